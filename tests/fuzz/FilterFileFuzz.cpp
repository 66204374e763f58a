// The filter file reader on arbitrary bytes: it must end cleanly, its lines hold no CR and no
// Ctrl-Z, and what it read saves and reads back as the same three texts.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "customfilter/FilterFile.h"

namespace {

void Check(bool condition, const char* what, size_t size) {
    if (condition) return;
    std::fprintf(stderr, "%s for a file of %zu bytes\n", what, size);
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const lf::FilterTexts texts = lf::ParseFilterFile(data, size);
    const std::string file(reinterpret_cast<const char*>(data), size);
    size_t total = 0;
    for (const std::string* text : {&texts.red, &texts.green, &texts.blue}) {
        Check(text->find('\r') == std::string::npos, "a line holds a CR", size);
        Check(text->find('\x1a') == std::string::npos, "a line holds a Ctrl-Z", size);
        Check(text->empty() || file.find(*text) != std::string::npos, "a line that is not in the file", size);
        total += text->size();
    }
    Check(total <= size, "more text than bytes", size);
    Check(lf::ParseFilterFile(lf::FormatFilterFile(texts)) == texts, "a saved file reads back otherwise",
          size);
    return 0;
}
