// Numbers written and read for machines (the print job, file formats, command lines, a device's
// settings): a full stop before the decimals and no grouping, whatever the user's locale.
#pragma once

#include <locale.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace lf {

// The value with exactly `decimals` digits after the full stop.
std::string MachineDecimal(double value, int decimals);
// A whole number written as digits with an optional leading minus, and nothing else.
std::optional<int32_t> ParseMachineWhole(std::string_view text);

// While it lives, the C library's own number formatting and reading on this thread (printf,
// strtod, and through them a library's settings files, as SANE's backends read theirs) follows
// the C locale; everything else keeps the thread's locale. Header-only, so the scanner manager,
// which links nothing of the program, can use it too.
class MachineNumbers {
public:
    MachineNumbers() {
        const locale_t current = uselocale(static_cast<locale_t>(nullptr));
        if (const locale_t copy = duplocale(current)) {
            numbers_ = newlocale(LC_NUMERIC_MASK, "C", copy);
            if (numbers_ == static_cast<locale_t>(nullptr)) freelocale(copy);
        }
        if (numbers_ != static_cast<locale_t>(nullptr)) previous_ = uselocale(numbers_);
    }
    ~MachineNumbers() {
        if (numbers_ == static_cast<locale_t>(nullptr)) return;
        uselocale(previous_);
        freelocale(numbers_);
    }
    MachineNumbers(const MachineNumbers&) = delete;
    MachineNumbers& operator=(const MachineNumbers&) = delete;

private:
    locale_t numbers_ = static_cast<locale_t>(nullptr);
    locale_t previous_ = static_cast<locale_t>(nullptr);
};

}  // namespace lf
