// Test helpers.
#include "support/TestData.h"

#include <cstdlib>
#include <random>
#include <sstream>
#include <stdexcept>

namespace lf::test {

std::filesystem::path TestDataDir() {
    std::filesystem::path dir;
    // A non-empty LUMAFORGE_TESTDATA environment variable wins over the built-in
    // LUMAFORGE_TESTDATA path. A variable set to the empty string falls back to the built-in path.
    if (const char* env = std::getenv("LUMAFORGE_TESTDATA"); env && *env)
        dir = env;
    else
        dir = LUMAFORGE_TESTDATA;
    std::error_code ec;
    // A missing folder and a failing check both give an empty path, which LF_REQUIRE_TESTDATA
    // turns into a skip.
    if (!std::filesystem::is_directory(dir, ec)) return {};
    return dir;
}

TempDir::TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "lumaforge-test-XXXXXX").string();
    // mkdtemp overwrites the trailing XXXXXX of the buffer in place, so the string's own data is
    // passed. Afterwards that buffer holds the name of the created folder.
    if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
}

TempDir::~TempDir() {
    std::error_code ec;
    // The error_code overload keeps the destructor from throwing when the removal fails.
    std::filesystem::remove_all(path_, ec);
}

Bitmap MakePicture(int width, int height, std::initializer_list<uint32_t> pixels) {
    // The product is computed in size_t. The pixels are then consumed row by row, left to right.
    if (pixels.size() != static_cast<size_t>(width) * height)
        throw std::invalid_argument("MakePicture: wrong pixel count");
    Bitmap b(width, height);
    auto it = pixels.begin();
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) b.SetPixel(x, y, *it++);
    return b;
}

Bitmap SolidPicture(int width, int height, uint32_t color) {
    Bitmap b(width, height);
    b.Fill(Rect(0, 0, width, height), color);
    return b;
}

Bitmap RandomPicture(int width, int height, uint32_t seed) {
    Bitmap b(width, height);
    std::mt19937 gen(seed);
    for (int y = 0; y < height; ++y) {
        uint8_t* row = b.ScanLine(y);
        // Only the first width * 3 bytes of each scan line are written, each the low byte of one
        // generator output. The same seed therefore gives the same picture on every run.
        for (int x = 0; x < width * 3; ++x) row[x] = static_cast<uint8_t>(gen());
    }
    return b;
}

std::string Describe(const Bitmap& picture) {
    std::ostringstream out;
    out << picture.Width() << " x " << picture.Height() << "\n";
    // Both loops stop at 16, so a large picture is described only by its top-left 16 x 16 pixels.
    for (int y = 0; y < picture.Height() && y < 16; ++y) {
        for (int x = 0; x < picture.Width() && x < 16; ++x) {
            const uint32_t c = picture.Pixel(x, y);
            out << "(" << int(GetR(c)) << "," << int(GetG(c)) << "," << int(GetB(c)) << ") ";
        }
        out << "\n";
    }
    return out.str();
}

}  // namespace lf::test
