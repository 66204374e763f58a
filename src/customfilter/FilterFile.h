// Filter files (".fil"): the red, green and blue formulas as three text lines, each ended by
// CR LF, in the system's 8-bit character set. Qt-free; the texts are bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace lf {

struct FilterTexts {
    std::string red;
    std::string green;
    std::string blue;
    friend bool operator==(const FilterTexts&, const FilterTexts&) = default;
};

// The three lines of a file's bytes, read as the filter window has always read them: a line
// ends at CR (the break is CR LF or a lone CR), a lone LF stays in the line, byte 26 ends the
// file, missing lines are empty, anything after the third line is ignored, no length limit.
FilterTexts ParseFilterFile(const uint8_t* bytes, size_t size);
inline FilterTexts ParseFilterFile(const std::string& bytes) {
    return ParseFilterFile(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
}

// The bytes of a filter file: each text as it is (spaces kept), followed by CR LF.
std::string FormatFilterFile(const FilterTexts& texts);

// The filter window's rule for its OK, Save and Clear buttons: enabled when all three texts are
// non-empty, unless they are exactly "R1", "G1" and "B1" (the filter that changes nothing).
bool FilterButtonsEnabled(const FilterTexts& texts);

// Reads a filter file. Throws lf::Error with the system's reason when it cannot be read.
FilterTexts ReadFilterFile(const std::string& path);

// Replaces path with the filter file atomically: a save that fails leaves the old file (or
// none) and no partial file behind. Throws lf::Error with the system's reason.
void WriteFilterFile(const std::string& path, const FilterTexts& texts);

}  // namespace lf
