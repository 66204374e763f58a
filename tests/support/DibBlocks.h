// DIB memory blocks for tests, made the way a source's native transfer makes them: a header,
// a colour table and bottom-up rows padded to 4 bytes, in a block the receiver frees.
#pragma once

#include <cstdint>
#include <cstring>
#include <functional>
#include <vector>

#include "platform/Bitmap.h"
#include "twain/Twain.h"

namespace lf::test {

struct DibSpec {
    int32_t width = 5;
    int32_t height = 5;  // negative: rows stored top row first
    uint16_t bits = 24;
    uint32_t compression = 0;
    uint32_t clrUsed = 0;
    std::vector<uint32_t> table;  // entries as $00RRGGBB in memory order blue, green, red, 0
    uint32_t headerSize = 40;
};

inline void Put16(std::vector<uint8_t>& b, size_t at, uint16_t v) { std::memcpy(&b[at], &v, 2); }
inline void Put32(std::vector<uint8_t>& b, size_t at, uint32_t v) { std::memcpy(&b[at], &v, 4); }

// The packed DIB's bytes. pixel(x, y) gives the stored value of the picture's pixel (x, y),
// y = 0 at the top: an index for 1, 4 and 8 bits, the 16-bit word, or $00RRGGBB for 24 and 32.
inline std::vector<uint8_t> DibBytes(const DibSpec& s, const std::function<uint32_t(int, int)>& pixel) {
    const int32_t rows = s.height < 0 ? -s.height : s.height;
    const size_t stride = ((size_t(s.width) * s.bits + 31) / 32) * 4;
    const size_t tableBytes = 4 * s.table.size();
    std::vector<uint8_t> b(s.headerSize + tableBytes + stride * size_t(rows), 0);
    Put32(b, 0, s.headerSize);
    Put32(b, 4, uint32_t(s.width));
    Put32(b, 8, uint32_t(s.height));
    Put16(b, 12, 1);
    Put16(b, 14, s.bits);
    Put32(b, 16, s.compression);
    Put32(b, 20, uint32_t(stride * size_t(rows)));
    Put32(b, 32, s.clrUsed);
    for (size_t i = 0; i < s.table.size(); ++i) Put32(b, s.headerSize + 4 * i, s.table[i]);
    uint8_t* bits = b.data() + s.headerSize + tableBytes;
    for (int32_t y = 0; y < rows; ++y) {
        uint8_t* row = bits + stride * size_t(s.height < 0 ? y : rows - 1 - y);
        for (int32_t x = 0; x < s.width; ++x) {
            const uint32_t v = pixel(x, y);
            switch (s.bits) {
                case 1:
                    row[x / 8] |= uint8_t((v & 1) << (7 - x % 8));
                    break;
                case 4:
                    row[x / 2] |= uint8_t((v & 15) << (x % 2 ? 0 : 4));
                    break;
                case 8:
                    row[x] = uint8_t(v);
                    break;
                case 16:
                    std::memcpy(row + 2 * x, &v, 2);
                    break;
                case 24:
                    std::memcpy(row + 3 * x, &v, 3);
                    break;
                case 32:
                    std::memcpy(row + 4 * x, &v, 4);
                    break;
            }
        }
    }
    return b;
}

// A block holding bytes, as a native transfer hands it over.
inline TW_HANDLE DibBlock(const std::vector<uint8_t>& bytes) {
    TW_HANDLE h = twain::AllocHandle(bytes.size());
    std::memcpy(twain::LockHandle(h), bytes.data(), bytes.size());
    return h;
}

// A 24-bit block holding picture.
inline TW_HANDLE DibOf(const Bitmap& picture) {
    DibSpec s;
    s.width = picture.Width();
    s.height = picture.Height();
    return DibBlock(DibBytes(s, [&](int x, int y) {
        const uint32_t c = picture.Pixel(x, y);  // $00BBGGRR
        return uint32_t(GetB(c)) | uint32_t(GetG(c)) << 8 | uint32_t(GetR(c)) << 16;
    }));
}

}  // namespace lf::test
