/*
 * Reads the packed DIB blocks a scanner hands over and copies their pixels into pictures as blue,
 * green, red rows. Examine checks a block once and fills a Layout with where its colour table and
 * rows start, its row stride and its direction. Draw clips a source rectangle against the block
 * and the target together, then ConvertRow turns each stored row into picture pixels. DrawDib,
 * DibToImage and DibProblem all go through Examine, so they accept and refuse exactly the same
 * blocks.
 */
#include "twain/Dib.h"

#include <algorithm>
#include <cstring>

#include "platform/Errors.h"

namespace lf {
namespace {

// Little-endian reads byte by byte, so the result does not depend on the host's byte order or on
// alignment.
uint16_t Get16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
uint32_t Get32(const uint8_t* p) {
    return uint32_t{p[0]} | (uint32_t{p[1]} << 8) | (uint32_t{p[2]} << 16) | (uint32_t{p[3]} << 24);
}

// The 40-byte info header is the one read here; the 12-byte core header is only recognised so it
// can be refused by name.
constexpr uint32_t kInfoHeaderSize = 40;
constexpr uint32_t kCoreHeaderSize = 12;

// What a readable block holds, worked out once from its header.
struct Layout {
    const uint8_t* header = nullptr;
    int32_t width = 0;
    int32_t height = 0;  // rows, always positive
    // True when biHeight is positive: the first stored row is then the bottom row of the picture.
    bool bottomUp = true;
    int bits = 0;
    int colors = 0;
    const uint8_t* table = nullptr;
    const uint8_t* rows = nullptr;
    // Bytes per stored row, padded to a multiple of 4.
    size_t stride = 0;
};

// Fills layout and returns an empty text, or says what is wrong with the block.
std::string Examine(DibHandle dib, Layout& layout) {
    if (dib == nullptr) return "no image";
    const size_t size = twain::HandleSize(dib);
    const uint8_t* p = twain::LockHandle(dib);
    // The size is checked before each read, so no header field is read beyond the block.
    if (size < 4) return "the image block is too small for a bitmap header";
    const uint32_t biSize = Get32(p);
    if (biSize == kCoreHeaderSize) return "the image has an old-style bitmap header, which is not supported";
    if (biSize < kInfoHeaderSize || biSize > 1024) return "the image's bitmap header has an unknown size";
    if (size < biSize) return "the image block is smaller than its bitmap header";
    const int32_t width = static_cast<int32_t>(Get32(p + 4));
    const int32_t height = static_cast<int32_t>(Get32(p + 8));
    const int bits = Get16(p + 14);
    const uint32_t compression = Get32(p + 16);
    // INT32_MIN is refused because its row count, 2^31, would not fit back into layout.height.
    if (width <= 0 || height == 0 || height == INT32_MIN) return "the image has no pixels";
    const int64_t rows = height < 0 ? -int64_t{height} : height;
    try {
        // Only lf::Error is turned into text here, so a block beyond the picture limits gives a
        // reason instead of an exception.
        CheckPictureSize(width, rows);
    } catch (const Error& e) {
        return e.what();
    }
    if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32)
        return "the image has " + std::to_string(bits) + " bits per pixel, which is not supported";
    if (compression != 0) return "the image is compressed, which is not supported";
    // A biClrUsed above 256 gives 0 colours, so indexed pixels of such a block all come out black.
    const int colors = DibColorCount(p);
    const uint64_t tableEnd = uint64_t{biSize} + 4 * uint64_t(colors);
    // Rows are padded to whole 32-bit words: 3 pixels at 24 bits is 72 bits, (72 + 31) / 32 = 3
    // words, 12 bytes; 10 pixels at 1 bit is (10 + 31) / 32 = 1 word, 4 bytes.
    const uint64_t stride = ((uint64_t(width) * uint64_t(bits) + 31) / 32) * 4;
    if (tableEnd > size) return "the image's colour table runs past the end of its block";
    // The table is checked first, so size - tableEnd cannot wrap; the 64-bit product cannot
    // overflow for sizes that passed CheckPictureSize.
    if (stride * uint64_t(rows) > size - tableEnd) return "the image's rows run past the end of its block";
    layout.header = p;
    layout.width = width;
    layout.height = static_cast<int32_t>(rows);
    layout.bottomUp = height > 0;
    layout.bits = bits;
    layout.colors = colors;
    layout.table = p + biSize;
    layout.rows = p + tableEnd;
    layout.stride = static_cast<size_t>(stride);
    return {};
}

// Colour index i of the table as blue, green, red; black beyond the table.
inline void PutIndexed(const Layout& l, unsigned i, uint8_t* out) {
    // An index past the table gives black: an 8-bit block with biClrUsed 16 and a pixel value 200
    // draws black.
    if (i < unsigned(l.colors)) {
        // Table entries are blue, green, red and a spare byte; the first three already match the
        // picture's order.
        std::memcpy(out, l.table + 4 * i, 3);
    } else {
        out[0] = out[1] = out[2] = 0;
    }
}

// Pixels [first, first + count) of one DIB row as blue, green, red.
void ConvertRow(const Layout& l, const uint8_t* row, int32_t first, int32_t count, uint8_t* out) {
    switch (l.bits) {
        case 24:
            std::memcpy(out, row + size_t(first) * 3, size_t(count) * 3);
            return;
        case 32:
            // The fourth byte of each 32-bit pixel is dropped.
            for (int32_t i = 0; i < count; ++i) std::memcpy(out + 3 * i, row + 4 * size_t(first + i), 3);
            return;
        case 16:
            for (int32_t i = 0; i < count; ++i) {
                const unsigned v = Get16(row + 2 * size_t(first + i));
                // A 5-5-5 layout with the top bit ignored; each 5-bit value is widened by
                // repeating its top bits, so 31 becomes 248 | 7 = 255 and 16 becomes 128 | 4 =
                // 132.
                const unsigned b = v & 31, g = (v >> 5) & 31, r = (v >> 10) & 31;
                out[3 * i] = uint8_t(b << 3 | b >> 2);
                out[3 * i + 1] = uint8_t(g << 3 | g >> 2);
                out[3 * i + 2] = uint8_t(r << 3 | r >> 2);
            }
            return;
        case 8:
            for (int32_t i = 0; i < count; ++i) PutIndexed(l, row[first + i], out + 3 * i);
            return;
        case 4:
            for (int32_t i = 0; i < count; ++i) {
                const int32_t x = first + i;
                const uint8_t byte = row[x / 2];
                // The high nibble holds the even pixel.
                PutIndexed(l, x % 2 ? byte & 15 : byte >> 4, out + 3 * i);
            }
            return;
        case 1:
            for (int32_t i = 0; i < count; ++i) {
                const int32_t x = first + i;
                // The most significant bit holds the leftmost pixel.
                PutIndexed(l, (row[x / 8] >> (7 - x % 8)) & 1, out + 3 * i);
            }
            return;
    }
}

void Draw(Bitmap& target, int32_t x, int32_t y, int32_t w, int32_t h, const Layout& l, int32_t sx,
          int32_t sy) {
    // Clip the source rectangle to the DIB and the destination to the target, together.
    int64_t x0 = x, y0 = y, sx0 = sx, sy0 = sy, cw = w, ch = h;
    // Moves the destination and source starts together and shrinks the count: x = -5, w = 20 gives
    // x0 = 0, sx0 = sx + 5, cw = 15; then the count is cut to what is left in both target and DIB.
    auto clip = [](int64_t& d, int64_t& s, int64_t& n, int64_t dLimit, int64_t sLimit) {
        if (d < 0) {
            s -= d;
            n += d;
            d = 0;
        }
        if (s < 0) {
            d -= s;
            n += s;
            s = 0;
        }
        n = std::min({n, dLimit - d, sLimit - s});
    };
    clip(x0, sx0, cw, target.Width(), l.width);
    clip(y0, sy0, ch, target.Height(), l.height);
    if (cw <= 0 || ch <= 0) return;
    for (int64_t j = 0; j < ch; ++j) {
        const int64_t dibRow = sy0 + j;
        // In a bottom-up block of 100 rows, picture row 0 is stored row 99.
        const int64_t stored = l.bottomUp ? l.height - 1 - dibRow : dibRow;
        ConvertRow(l, l.rows + size_t(stored) * l.stride, int32_t(sx0), int32_t(cw),
                   target.ScanLine(int32_t(y0 + j)) + size_t(x0) * 3);
    }
}

}  // namespace

int DibColorCount(const uint8_t* header) {
    const uint32_t biSize = Get32(header);
    if (biSize == kCoreHeaderSize) {
        const unsigned bits = Get16(header + 10);
        return bits <= 8 ? 1 << bits : 0;
    }
    // Offset 32 of the info header is biClrUsed; a core header's bit count sits at offset 10
    // instead.
    const uint32_t used = Get32(header + 32);
    if (used != 0) return used <= 256 ? int(used) : 0;
    const unsigned bits = Get16(header + 14);
    return bits <= 8 ? 1 << bits : 0;
}

const uint8_t* DibBits(const uint8_t* header) {
    // Trusts the header's sizes; the caller must know the table and rows lie inside the block.
    return header + Get32(header) + 4 * size_t(DibColorCount(header));
}

int32_t DibWidth(DibHandle dib) {
    // 12 bytes hold biSize, biWidth and biHeight.
    if (twain::HandleSize(dib) < 12) return 0;
    return static_cast<int32_t>(Get32(twain::LockHandle(dib) + 4));
}

int32_t DibHeight(DibHandle dib) {
    if (twain::HandleSize(dib) < 12) return 0;
    return static_cast<int32_t>(Get32(twain::LockHandle(dib) + 8));
}

void DrawDib(Bitmap& target, int32_t x, int32_t y, int32_t w, int32_t h, DibHandle dib, int32_t sx,
             int32_t sy) {
    Layout layout;
    // An unreadable block draws nothing and reports nothing; DibProblem says why.
    if (!Examine(dib, layout).empty()) return;
    Draw(target, x, y, w, h, layout, sx, sy);
}

std::string DibProblem(DibHandle dib) {
    Layout layout;
    return Examine(dib, layout);
}

void DibToImage(DibHandle dib, Bitmap& image) {
    Layout layout;
    const std::string problem = Examine(dib, layout);
    if (!problem.empty()) throw Error("The scanned image cannot be read: " + problem);
    Bitmap picture;
    // The rows may start uninitialised because Draw below covers the whole picture: cw and ch
    // equal its width and height.
    picture.SetSizeUninitialised(layout.width, layout.height);
    Draw(picture, 0, 0, layout.width, layout.height, layout, 0, 0);
    // image changes only here, after every step that can throw.
    image = std::move(picture);
}

void TWAIN_FreeDib(DibHandle dib) {
    if (dib != nullptr) twain::FreeHandle(dib);
}

}  // namespace lf
