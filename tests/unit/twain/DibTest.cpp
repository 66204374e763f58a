// DIB blocks: the colour-table size rule, the copy into a picture for every bit count we read,
// and the blocks that lie about themselves.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/Errors.h"
#include "support/DibBlocks.h"
#include "twain/Dib.h"

namespace lf {
namespace {

using test::DibBlock;
using test::DibBytes;
using test::DibSpec;

// One header to build: its size field chooses the layout, then the bit count and ClrUsed decide
// the expected number of table entries.
struct ColorCountCase {
    const char* name;
    uint32_t headerSize;
    uint16_t bits;
    uint32_t clrUsed;
    int expected;
};

class DibColorCountTable : public ::testing::TestWithParam<ColorCountCase> {};

// Builds a zeroed 40-byte header, so any field the case does not set reads as 0.
TEST_P(DibColorCountTable, GivesTheTableSizeAndWhereThePixelsStart) {
    const ColorCountCase& c = GetParam();
    std::vector<uint8_t> header(40, 0);
    test::Put32(header, 0, c.headerSize);
    // A 12-byte core header keeps its bit count at offset 10 and has no ClrUsed. The 40-byte form
    // keeps the bit count at 14 and ClrUsed at 32.
    if (c.headerSize == 12) {
        test::Put16(header, 10, c.bits);
    } else {
        test::Put16(header, 14, c.bits);
        test::Put32(header, 32, c.clrUsed);
    }
    EXPECT_EQ(DibColorCount(header.data()), c.expected);
    // The pixels start after the header and 4 bytes per table entry. At 8 bits with a 40-byte
    // header, that is 40 + 4 × 256 = 1064 bytes in.
    EXPECT_EQ(DibBits(header.data()), header.data() + c.headerSize + 4 * c.expected);
}

// The lambda names each instance after its case, so a failure reads as, for example,
// ClrUsed16WithOneBit.
INSTANTIATE_TEST_SUITE_P(
    Cases, DibColorCountTable,
    ::testing::Values(ColorCountCase{"TwentyFourBitsHaveNoTable", 40, 24, 0, 0},
                      ColorCountCase{"ThirtyTwoBitsWithoutClrUsedHaveNone", 40, 32, 0, 0},
                      ColorCountCase{"SixteenBitsWithoutClrUsedHaveNone", 40, 16, 0, 0},
                      ColorCountCase{"OneBitHasTwo", 40, 1, 0, 2},
                      ColorCountCase{"FourBitsHaveSixteen", 40, 4, 0, 16},
                      ColorCountCase{"EightBitsHave256", 40, 8, 0, 256},
                      ColorCountCase{"ClrUsed16WithEightBits", 40, 8, 16, 16},
                      ColorCountCase{"ClrUsed16WithTwentyFourBits", 40, 24, 16, 16},
                      ColorCountCase{"ClrUsed16WithOneBit", 40, 1, 16, 16},
                      ColorCountCase{"ClrUsed256IsKept", 40, 8, 256, 256},
                      ColorCountCase{"ClrUsedAbove256MeansNone", 40, 8, 257, 0},
                      ColorCountCase{"LargerHeaderCountsTheSameWay", 108, 4, 0, 16},
                      ColorCountCase{"CoreHeaderEightBits", 12, 8, 0, 256},
                      ColorCountCase{"CoreHeaderOneBit", 12, 1, 0, 2},
                      ColorCountCase{"CoreHeaderTwentyFourBits", 12, 24, 0, 0}),
    [](const ::testing::TestParamInfo<ColorCountCase>& info) { return std::string(info.param.name); });

// A 5 × 5 test card: each pixel's colour says where it is.
uint32_t Card(int x, int y) { return RGB(uint8_t(40 * x + 1), uint8_t(40 * y + 2), uint8_t(x * y + 3)); }
// $00BBGGRR to the $00RRGGBB of a DIB's 24- and 32-bit pixels and table entries.
uint32_t Stored(uint32_t c) { return uint32_t(GetB(c)) | uint32_t(GetG(c)) << 8 | uint32_t(GetR(c)) << 16; }

// Frees the block when the scope ends, including when an ASSERT leaves the test early.
struct Owned {
    TW_HANDLE h;
    ~Owned() { TWAIN_FreeDib(h); }
};

// A positive height stores rows bottom-up and a negative one top-down; both must give the same
// picture. The 25 × 25 target checks that DibToImage resizes it to 5 × 5.
TEST(DibToImage, CopiesTrueColourBlocksBottomUpAndTopDown) {
    for (uint16_t bits : {24, 32}) {
        for (int32_t height : {5, -5}) {
            DibSpec s;
            s.bits = bits;
            s.height = height;
            Owned dib{DibBlock(DibBytes(s, [](int x, int y) { return Stored(Card(x, y)); }))};
            Bitmap image(25, 25);
            DibToImage(dib.h, image);
            ASSERT_EQ(image.Width(), 5);
            ASSERT_EQ(image.Height(), 5);
            for (int y = 0; y < 5; ++y)
                for (int x = 0; x < 5; ++x)
                    ASSERT_EQ(image.Pixel(x, y), Card(x, y))
                        << bits << " bits, height " << height << " at " << x << "," << y;
        }
    }
}

TEST(DibToImage, LooksUpIndexedPixelsInTheTable) {
    // A grey ramp for 8 bits, sixteen colours for 4, black and white for 1; an index past the
    // table's end (ClrUsed smaller than the bit count allows) reads as black.
    struct Case {
        uint16_t bits;
        uint32_t clrUsed;
        std::vector<uint32_t> table;
    };
    std::vector<uint32_t> grey(256), sixteen(16);
    for (uint32_t i = 0; i < 256; ++i) grey[i] = i * 0x010101;
    for (uint32_t i = 0; i < 16; ++i) sixteen[i] = Stored(RGB(uint8_t(i * 16), uint8_t(255 - i), uint8_t(i)));
    const std::vector<Case> cases = {
        {8, 0, grey}, {4, 0, sixteen}, {1, 0, {0x000000, 0xFFFFFF}}, {8, 3, {0x0000FF, 0x00FF00, 0xFF0000}}};
    for (const Case& c : cases) {
        DibSpec s;
        s.bits = c.bits;
        s.clrUsed = c.clrUsed;
        s.table = c.table;
        // The highest index the bit count allows, plus one: 256, 16 or 2.
        const unsigned limit = c.bits == 8 ? 256 : 1u << c.bits;
        // For the case with 8 bits and ClrUsed 3, the pixel (1, 0) has index 7, past the three
        // entries, so it must read as black.
        auto index = [&](int x, int y) { return uint32_t((x * 7 + y * 3) % limit); };
        Owned dib{DibBlock(DibBytes(s, index))};
        Bitmap image;
        DibToImage(dib.h, image);
        for (int y = 0; y < 5; ++y)
            for (int x = 0; x < 5; ++x) {
                const uint32_t i = index(x, y);
                const uint32_t entry = i < c.table.size() ? c.table[i] : 0;
                ASSERT_EQ(image.Pixel(x, y), RGB(uint8_t(entry >> 16), uint8_t(entry >> 8), uint8_t(entry)))
                    << c.bits << " bits at " << x << "," << y;
            }
    }
}

// Channels of 5 bits each: red at bit 10, green at bit 5 and blue at bit 0. The expected bytes
// equal v × 8 + v / 4, truncated: 31 gives 255, 16 gives 132 and 1 gives 8.
TEST(DibToImage, SpreadsFiveBitChannelsOfSixteenBitPixels) {
    DibSpec s;
    s.bits = 16;
    s.width = 3;
    s.height = 1;
    // Red 31, green 0, blue 0; red 0, green 16, blue 1; all 0.
    const uint32_t words[3] = {31u << 10, (16u << 5) | 1u, 0};
    Owned dib{DibBlock(DibBytes(s, [&](int x, int) { return words[x]; }))};
    Bitmap image;
    DibToImage(dib.h, image);
    EXPECT_EQ(image.Pixel(0, 0), RGB(255, 0, 0));
    EXPECT_EQ(image.Pixel(1, 0), RGB(0, 132, 8));
    EXPECT_EQ(image.Pixel(2, 0), RGB(0, 0, 0));
}

TEST(DrawDib, DrawsPartOfTheBlockOneToOneClippedToTheTarget) {
    DibSpec s;
    Owned dib{DibBlock(DibBytes(s, [](int x, int y) { return Stored(Card(x, y)); }))};
    EXPECT_EQ(DibWidth(dib.h), 5);
    EXPECT_EQ(DibHeight(dib.h), 5);
    Bitmap target(4, 4);
    target.Fill({0, 0, 4, 4}, 0x777777);
    // Source (2, 1) and on, to (1, 2): only 3 × 2 of the 3 × 4 asked for fits the target.
    DrawDib(target, 1, 2, 3, 4, dib.h, 2, 1);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) {
            const bool inside = x >= 1 && y >= 2;
            // Target (x, y) inside the drawn area shows source (x + 1, y - 1), because target (1,
            // 2) receives source (2, 1). Everything else keeps the fill.
            EXPECT_EQ(target.Pixel(x, y), inside ? Card(x + 1, y - 1) : 0x777777u) << x << "," << y;
        }
    // A block that cannot be read draws nothing.
    Bitmap untouched = target;
    // A null handle must leave the target exactly as it was.
    DrawDib(target, 0, 0, 4, 4, nullptr, 0, 0);
    EXPECT_EQ(target, untouched);
}

// Each case damages one field of an otherwise valid 5 × 5 block: offset 0 is the header size, 4
// the width, 8 the height, 14 the bit count and 16 the compression. A 12-byte core header is
// refused here, though DibColorCount reads one.
TEST(DibToImage, RefusesABlockThatLiesAboutItself) {
    struct Case {
        const char* name;
        std::function<void(std::vector<uint8_t>&)> damage;
    };
    const std::vector<Case> cases = {
        {"header size 0", [](auto& b) { test::Put32(b, 0, 0); }},
        {"core header", [](auto& b) { test::Put32(b, 0, 12); }},
        {"header larger than the block", [](auto& b) { test::Put32(b, 0, 5000); }},
        {"width 0", [](auto& b) { test::Put32(b, 4, 0); }},
        {"negative width", [](auto& b) { test::Put32(b, 4, uint32_t(-5)); }},
        {"height 0", [](auto& b) { test::Put32(b, 8, 0); }},
        {"width beyond the picture limit", [](auto& b) { test::Put32(b, 4, 70000); }},
        {"height beyond the picture limit", [](auto& b) { test::Put32(b, 8, 0x7FFFFFFF); }},
        {"most negative height", [](auto& b) { test::Put32(b, 8, 0x80000000u); }},
        {"2 bits a pixel", [](auto& b) { test::Put16(b, 14, 2); }},
        {"run-length compression", [](auto& b) { test::Put32(b, 16, 1); }},
        {"more rows than the block holds", [](auto& b) { test::Put32(b, 8, 6); }},
        {"a colour table past the end", [](auto& b) { test::Put16(b, 14, 8); }},
        {"block cut short", [](auto& b) { b.resize(b.size() - 1); }},
        {"three bytes", [](auto& b) { b.resize(3); }},
    };
    for (const Case& c : cases) {
        DibSpec s;
        std::vector<uint8_t> bytes = DibBytes(s, [](int x, int y) { return Stored(Card(x, y)); });
        c.damage(bytes);
        Owned dib{DibBlock(bytes)};
        Bitmap image(2, 3);
        image.SetPixel(1, 1, 0x123456);
        const Bitmap before = image;
        // The block must be refused before any change, so the 2 × 3 picture with its marked pixel
        // must come through unchanged.
        EXPECT_THROW(DibToImage(dib.h, image), Error) << c.name;
        EXPECT_EQ(image, before) << c.name;
        // Besides the thrown Error, DibProblem must describe the fault for the same handle.
        EXPECT_FALSE(DibProblem(dib.h).empty()) << c.name;
    }
    Bitmap image;
    // A null handle is refused with the same Error as a damaged block.
    EXPECT_THROW(DibToImage(nullptr, image), Error);
}

TEST(TWAIN_FreeDib, ReleasesABlockAndIgnoresNone) {
    // A null handle must be accepted and do nothing.
    TWAIN_FreeDib(nullptr);
    TWAIN_FreeDib(DibBlock(std::vector<uint8_t>(64)));  // the sanitizer build sees a leak otherwise
}

}  // namespace
}  // namespace lf
