// The coloured feather against the arithmetic it is defined by: a plain per-pixel form in
// extended precision written here, the documented pixels of two selections, the error of a
// selection one pixel wide or high, and random selections across the picture's edges.
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "document/Document.h"
#include "filters/Feather.h"
#include "platform/Errors.h"
#include "support/TestData.h"

namespace lf {
namespace {

using test::MakePicture;
using test::RandomPicture;
using test::SolidPicture;

// One pixel of a w × h selection at (x, y) as written: d from extended quotients, sum and root
// rounded to double; beyond the rim the colour; else Trunc(Cc × (1 − t) + C × t) in extended.
uint32_t ReferencePixel(uint32_t pixel, uint32_t colour, long x, long y, long w, long h) {
    const long a = w / 2, b = h / 2;
    const long double qx = static_cast<long double>((x - a) * (x - a)) / static_cast<long double>(a * a);
    const long double qy = static_cast<long double>((y - b) * (y - b)) / static_cast<long double>(b * b);
    const long double sum = qx + qy;
    const double d = static_cast<double>(sqrtl(sum));
    if (d > 1.0) return colour;
    const double t = static_cast<double>(1.0L - d);
    auto channel = [&](uint8_t cc, uint8_t c) {
        const long double u = 1.0L - t;
        const long double p1 = static_cast<long double>(cc) * u;
        const long double p2 = static_cast<long double>(c) * static_cast<long double>(t);
        const long double v = p1 + p2;
        return static_cast<uint8_t>(static_cast<long>(v));
    };
    return RGB(channel(GetR(colour), GetR(pixel)), channel(GetG(colour), GetG(pixel)),
               channel(GetB(colour), GetB(pixel)));
}

// The same in double precision throughout: what the feather must not give.
uint32_t DoublePixel(uint32_t pixel, uint32_t colour, long x, long y, long w, long h) {
    const long a = w / 2, b = h / 2;
    const double d =
        std::sqrt(double((x - a) * (x - a)) / double(a * a) + double((y - b) * (y - b)) / double(b * b));
    if (d > 1.0) return colour;
    const double t = 1.0 - d;
    auto channel = [&](uint8_t cc, uint8_t c) {
        return static_cast<uint8_t>(static_cast<long>(cc * (1.0 - t) + c * t));
    };
    return RGB(channel(GetR(colour), GetR(pixel)), channel(GetG(colour), GetG(pixel)),
               channel(GetB(colour), GetB(pixel)));
}

// The picture after the reference feather on the selection [left..right] × [top..bottom].
Bitmap ReferenceFeather(const Bitmap& before, uint32_t colour, TRect sel) {
    Bitmap after = before;
    const long w = long{sel.Right} - sel.Left + 1, h = long{sel.Bottom} - sel.Top + 1;
    for (long y = 0; y < h; ++y)
        for (long x = 0; x < w; ++x) {
            const long px = sel.Left + x, py = sel.Top + y;
            if (px < 0 || py < 0 || px >= before.Width() || py >= before.Height()) continue;
            after.SetPixel(int(px), int(py),
                           ReferencePixel(before.Pixel(int(px), int(py)), colour, x, y, w, h));
        }
    return after;
}

class FeatherTest : public ::testing::Test {
protected:
    void SetUp() override { ResetDocument(); }
    void TearDown() override { ResetDocument(); }
};

TEST_F(FeatherTest, DocumentedPixelsOfAnOddAndAnEvenSelection) {
    // 101 × 51 toward black: the centre keeps its colour, d = 0.5 halves it, the rim and the
    // corner are black.
    MainBitmap = SolidPicture(101, 51, RGB(200, 101, 7));
    SelectAll();
    Feather(RGB(0, 0, 0));
    EXPECT_EQ(MainBitmap.Pixel(50, 25), RGB(200, 101, 7));
    EXPECT_EQ(MainBitmap.Pixel(25, 25), RGB(100, 50, 3));
    EXPECT_EQ(MainBitmap.Pixel(75, 25), RGB(100, 50, 3));
    EXPECT_EQ(MainBitmap.Pixel(0, 25), RGB(0, 0, 0));
    EXPECT_EQ(MainBitmap.Pixel(0, 0), RGB(0, 0, 0));

    // 100 × 50: column 0 meets the rim at row 25, column 99 keeps 2 % of its value; the corners
    // take the colour.
    MainBitmap = SolidPicture(100, 50, RGB(255, 255, 255));
    SelectAll();
    Feather(RGB(0, 0, 0));
    EXPECT_EQ(MainBitmap.Pixel(0, 25), RGB(0, 0, 0));
    EXPECT_EQ(MainBitmap.Pixel(99, 25), RGB(5, 5, 5));
    EXPECT_EQ(MainBitmap.Pixel(50, 25), RGB(255, 255, 255));
    EXPECT_EQ(MainBitmap.Pixel(99, 49), RGB(0, 0, 0));

    // Toward a colour: the pixel at d = 0.5 lies half way, truncated.
    MainBitmap = SolidPicture(101, 51, RGB(0, 100, 255));
    SelectAll();
    Feather(RGB(255, 0, 0));
    EXPECT_EQ(MainBitmap.Pixel(25, 25), RGB(127, 50, 127));
    EXPECT_EQ(MainBitmap.Pixel(100, 50), RGB(255, 0, 0));
}

TEST_F(FeatherTest, ASelectionOnePixelWideOrHighStopsBeforeAnyPixelChanges) {
    const struct { int w, h; } sizes[] = {{1, 1}, {1, 7}, {8, 1}};
    for (auto [w, h] : sizes) {
        const Bitmap picture = RandomPicture(w, h, 5);
        MainBitmap = picture;
        SelectAll();
        try {
            Feather(RGB(255, 0, 0));
            ADD_FAILURE() << w << " x " << h << ": no error";
        } catch (const Error& e) {
            EXPECT_EQ(std::string(e.what()), "Invalid floating point operation") << w << " x " << h;
        }
        EXPECT_EQ(test::Describe(MainBitmap), test::Describe(picture)) << w << " x " << h;
        EXPECT_TRUE(WorkBitmap.Empty());
    }
    // A 2 × 2 selection has semi-axes of 1 and works.
    MainBitmap = MakePicture(2, 2, {0x102030, 0x405060, 0x708090, 0xA0B0C0});
    SelectAll();
    Feather(RGB(1, 2, 3));
    EXPECT_EQ(MainBitmap.Pixel(1, 1), 0xA0B0C0u);
    EXPECT_EQ(MainBitmap.Pixel(0, 0), RGB(1, 2, 3));
}

// Pictures whose bytes often equal the colour's, or sit one apart, so that many blends land on
// or next to a whole number, where the truncation follows the last bit.
Bitmap NearColourPicture(int w, int h, uint32_t colour, std::mt19937& random) {
    Bitmap picture(w, h);
    const uint8_t channels[3] = {GetB(colour), GetG(colour), GetR(colour)};
    for (int y = 0; y < h; ++y) {
        uint8_t* row = picture.ScanLine(y);
        for (int i = 0; i < w * 3; ++i) {
            const int near = channels[i % 3] + static_cast<int>(random() % 5) - 2;
            row[i] = random() % 2 ? static_cast<uint8_t>(std::clamp(near, 0, 255))
                                  : static_cast<uint8_t>(random());
        }
    }
    return picture;
}

TEST_F(FeatherTest, RandomSelectionsMatchThePlainExtendedForm) {
    std::mt19937 random(20240611);
    long doubleDiffers = 0;
    for (int round = 0; round < 60; ++round) {
        const int pw = 20 + static_cast<int>(random() % 120), ph = 20 + static_cast<int>(random() % 120);
        const uint32_t colour = round % 3 == 0   ? RGB(0, 0, 0)
                                : round % 3 == 1 ? RGB(255, 255, 255)
                                                 : static_cast<uint32_t>(random() & 0xFFFFFF);
        const Bitmap before = round % 2 ? RandomPicture(pw, ph, static_cast<uint32_t>(round))
                                        : NearColourPicture(pw, ph, colour, random);
        // Odd and even sizes from 2 up, some reaching past the picture's edges on any side.
        const int w = 2 + static_cast<int>(random() % (pw + 20)),
                  h = 2 + static_cast<int>(random() % (ph + 20));
        const int left = static_cast<int>(random() % (pw + 10)) - 10,
                  top = static_cast<int>(random() % (ph + 10)) - 10;
        const TRect sel = Rect(left, top, left + w - 1, top + h - 1);
        MainBitmap = before;
        SelRect = sel;
        Feather(colour);
        const Bitmap expected = ReferenceFeather(before, colour, sel);
        for (int y = 0; y < ph; ++y)
            for (int x = 0; x < pw; ++x) {
                ASSERT_EQ(MainBitmap.Pixel(x, y), expected.Pixel(x, y))
                    << "pixel (" << x << ", " << y << ") of a " << w << " x " << h << " selection at ("
                    << left << ", " << top << ") on " << pw << " x " << ph << ", colour " << std::hex
                    << colour;
                const long sx = x - left, sy = y - top;
                if (sx >= 0 && sy >= 0 && sx < w && sy < h)
                    doubleDiffers +=
                        DoublePixel(before.Pixel(x, y), colour, sx, sy, w, h) != expected.Pixel(x, y);
            }
    }
    // The cases reach pixels where double precision throughout would give another byte.
    EXPECT_GT(doubleDiffers, 0);
}

TEST_F(FeatherTest, LargeSelectionsMatchThePlainExtendedForm) {
    // Sizes the fast path's margins must hold for, on a few rows and columns.
    const struct { int w, h; } sizes[] = {{6000, 3}, {3, 4001}, {4097, 2}};
    for (auto [w, h] : sizes) {
        const Bitmap before = RandomPicture(w, h, static_cast<uint32_t>(w + h));
        MainBitmap = before;
        SelectAll();
        Feather(RGB(17, 128, 255));
        const Bitmap expected = ReferenceFeather(before, RGB(17, 128, 255), Rect(0, 0, w - 1, h - 1));
        EXPECT_EQ(test::Describe(MainBitmap), test::Describe(expected)) << w << " x " << h;
    }
}

TEST_F(FeatherTest, PixelsAHairFromTheRimFallOnTheirOwnSide) {
    // Pixels whose exact d lies within 3e-7 of 1, on either side: single precision cannot tell
    // which side they are on (in these sizes it puts some on the wrong one). Each gets a small
    // picture around it under a large selection.
    const struct { int w, h; } sizes[] = {{3001, 2401}, {6000, 17}, {17, 6000}};
    int checked = 0;
    for (auto [w, h] : sizes) {
        const long a = w / 2, b = h / 2;
        const __int128 whole = static_cast<__int128>(a * a) * (b * b);
        int found = 0;
        for (long dx = -a; dx <= a && found < 6; ++dx) {
            const long dy = std::lround(b * std::sqrt(std::max(0.0, 1.0 - double(dx * dx) / double(a * a))));
            for (long y : {dy - 1, dy, dy + 1}) {
                const __int128 n =
                    static_cast<__int128>(dx * dx) * (b * b) + static_cast<__int128>(y * y) * (a * a);
                const long double off = static_cast<long double>(n - whole) / static_cast<long double>(whole);
                if (n == whole || std::fabs(static_cast<double>(off)) > 3e-7 || b + y >= h || b + y < 0)
                    continue;
                // The 8 × 8 picture's top-left pixel is selection pixel (a + dx, b + y).
                const Bitmap before = RandomPicture(8, 8, static_cast<uint32_t>(dx));
                MainBitmap = before;
                const TRect sel =
                    Rect(static_cast<int>(-(a + dx)), static_cast<int>(-(b + y)),
                         static_cast<int>(-(a + dx) + w - 1), static_cast<int>(-(b + y) + h - 1));
                SelRect = sel;
                Feather(RGB(90, 160, 230));
                EXPECT_EQ(test::Describe(MainBitmap),
                          test::Describe(ReferenceFeather(before, RGB(90, 160, 230), sel)))
                    << w << " x " << h << " at (" << a + dx << ", " << b + y << ")";
                ++found;
            }
        }
        checked += found;
    }
    EXPECT_GE(checked, 8);
}

}  // namespace
}  // namespace lf
