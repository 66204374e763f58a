// Locale-free numbers: std::to_chars and std::from_chars never consult a locale.
#include "platform/Numbers.h"

#include <charconv>

namespace lf {

std::string MachineDecimal(double value, int decimals) {
    char text[64];
    const auto [end, error] =
        std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, decimals);
    // When the fixed text does not fit in the 64-character buffer (1e70 needs 71 digits before the
    // stop), the result is "0".
    if (error != std::errc()) return "0";
    return std::string(text, end);
}

std::optional<int32_t> ParseMachineWhole(std::string_view text) {
    int32_t value = 0;
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    // A trailing character ("12a"), a leading plus or space, or a value beyond int32_t range all
    // give nullopt.
    if (text.empty() || error != std::errc() || stop != end) return std::nullopt;
    return value;
}

}  // namespace lf
