// Filter files: the reader and the writer.
#include "customfilter/FilterFile.h"

#include <algorithm>

#include "platform/FileIO.h"

namespace lf {

namespace {
constexpr uint8_t kCR = 13;
constexpr uint8_t kLF = 10;
constexpr uint8_t kEndOfFile = 26;
}  // namespace

FilterTexts ParseFilterFile(const uint8_t* bytes, size_t size) {
    // The first byte 26 cuts the data short, so nothing after it is read, not even a CR; without
    // one, end is bytes + size.
    const uint8_t* end = std::find(bytes, bytes + size, kEndOfFile);
    const uint8_t* at = bytes;
    // Each call takes the bytes from at up to the next CR, then steps past that CR and one LF just
    // after it; at the end it returns an empty text, which is how missing lines become empty.
    // Example: "a\r\nb\rc\n" gives "a", "b" and "c\n", the lone LF staying in the third line.
    auto line = [&] {
        const uint8_t* stop = std::find(at, end, kCR);
        std::string text(reinterpret_cast<const char*>(at), static_cast<size_t>(stop - at));
        at = stop;
        if (at != end) {
            ++at;  // the CR
            if (at != end && *at == kLF) ++at;
        }
        return text;
    };
    FilterTexts texts;
    texts.red = line();
    texts.green = line();
    texts.blue = line();
    return texts;
}

std::string FormatFilterFile(const FilterTexts& texts) {
    std::string file;
    // Six more bytes for the three CR LF pairs, so the string is allocated once.
    file.reserve(texts.red.size() + texts.green.size() + texts.blue.size() + 6);
    for (const std::string* text : {&texts.red, &texts.green, &texts.blue}) {
        file += *text;
        file += "\r\n";
    }
    return file;
}

bool FilterButtonsEnabled(const FilterTexts& texts) {
    // Only the exact texts match: " R1" with a space is not the identity and enables the buttons.
    if (texts.red == "R1" && texts.green == "G1" && texts.blue == "B1") return false;
    return !texts.red.empty() && !texts.green.empty() && !texts.blue.empty();
}

FilterTexts ReadFilterFile(const std::string& path) {
    const std::vector<uint8_t> bytes = ReadWholeFile(path);
    return ParseFilterFile(bytes.data(), bytes.size());
}

void WriteFilterFile(const std::string& path, const FilterTexts& texts) {
    const std::string file = FormatFilterFile(texts);
    WriteFileAtomically(path, reinterpret_cast<const uint8_t*>(file.data()), file.size());
}

}  // namespace lf
