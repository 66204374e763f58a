// The brushes byte for byte: the documented cases on small pictures, and the fast walk against a
// plain per-pixel form on random dabs around the picture's edges.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <string>

#include "document/Document.h"
#include "retouch/Brushes.h"
#include "support/TestData.h"

namespace lf {
namespace {

// A channel triple with defaulted equality and a stream operator (73), so EXPECT_EQ can compare
// probed pixels and print both sides when they differ.
struct Rgb {
    int r, g, b;
    friend bool operator==(const Rgb&, const Rgb&) = default;
};
// Splits the packed pixel with GetR, GetG and GetB, so a comparison sees the three channels and
// ignores any other bits of the word.
Rgb At(const Bitmap& picture, int x, int y) {
    const uint32_t c = picture.Pixel(x, y);
    return {GetR(c), GetG(c), GetB(c)};
}
std::ostream& operator<<(std::ostream& out, const Rgb& c) {
    return out << "(" << c.r << ", " << c.g << ", " << c.b << ")";
}

// Chooses the brush that Dab and PlainDab apply; Lighten and Darken share LightenDarken and differ
// only in the sign of the strength.
enum class Tool { Air, Lighten, Darken };

// Each case dabs once at the centre (20, 20) of a solid 41 × 41 picture and probes one pixel, so
// every pixel in the disc starts at the same colour.
struct BrushCase {
    const char* name;
    Tool tool;
    int size;
    int strength;  // the opacity bar's position
    Rgb colour;    // the current colour (airbrush)
    Rgb under;     // every pixel of the 41 × 41 picture before the dab
    int dx, dy;    // the probed pixel, relative to the centre (20, 20)
    Rgb expected;
};

// Returns the rectangle the brush reports as changed. Darken calls LightenDarken with the strength
// negated, so strength 20 subtracts up to 20 from each channel.
TRect Dab(Bitmap& picture, Tool tool, int x, int y, int size, int strength, Rgb colour) {
    switch (tool) {
        case Tool::Air:
            return AirBrush(picture, x, y, size, strength, static_cast<uint8_t>(colour.r),
                            static_cast<uint8_t>(colour.g), static_cast<uint8_t>(colour.b));
        case Tool::Lighten:
            return LightenDarken(picture, x, y, size, strength);
        case Tool::Darken:
            return LightenDarken(picture, x, y, size, -strength);
    }
    // Reached only for a value outside the three enumerators, and then reports an empty rectangle.
    return TRect{};
}

// The expected values follow f = 1 - d / size and, for the airbrush, w = f × strength / 20. For
// size 10, strength 20 and dx = 5, f = 0.5 and w = 0.5, so 200 × 0.5 = 100. Darken at size 4,
// strength 3 and dx = 1 gives f = 0.75 and 10 - 2.25 = 7.75, which truncates to 7; lighten gives
// 12.25, which truncates to 12.
TEST(Brushes, DocumentedCases) {
    const BrushCase cases[] = {
        {"airbrush full opacity: centre takes the colour",
         Tool::Air,
         10,
         20,
         {200, 100, 0},
         {9, 9, 9},
         0,
         0,
         {200, 100, 0}},
        {"airbrush full opacity at half the radius",
         Tool::Air,
         10,
         20,
         {200, 100, 0},
         {0, 0, 0},
         5,
         0,
         {100, 50, 0}},
        {"airbrush half the radius, vertically",
         Tool::Air,
         10,
         20,
         {200, 100, 0},
         {0, 0, 0},
         0,
         -5,
         {100, 50, 0}},
        {"airbrush opacity 10 truncates 127.5",
         Tool::Air,
         10,
         10,
         {255, 255, 255},
         {0, 0, 0},
         0,
         0,
         {127, 127, 127}},
        {"airbrush rim is untouched", Tool::Air, 10, 20, {255, 255, 255}, {7, 8, 9}, 10, 0, {7, 8, 9}},
        {"airbrush outside the disc", Tool::Air, 10, 20, {255, 255, 255}, {7, 8, 9}, 8, 7, {7, 8, 9}},
        {"airbrush on the rim at (6, 8)", Tool::Air, 10, 20, {255, 255, 255}, {0, 0, 0}, 6, 8, {0, 0, 0}},
        {"airbrush d = 5: w = 0.5 at opacity 20",
         Tool::Air,
         10,
         20,
         {255, 255, 255},
         {0, 0, 0},
         3,
         4,
         {127, 127, 127}},
        {"lighten opacity 10 at the centre",
         Tool::Lighten,
         10,
         10,
         {0, 0, 0},
         {100, 50, 0},
         0,
         0,
         {110, 60, 10}},
        {"lighten opacity 10 at half the radius",
         Tool::Lighten,
         10,
         10,
         {0, 0, 0},
         {100, 50, 0},
         -5,
         0,
         {105, 55, 5}},
        {"lighten clamps at 255", Tool::Lighten, 10, 10, {0, 0, 0}, {250, 250, 250}, 0, 0, {255, 255, 255}},
        {"darken a black pixel stays black", Tool::Darken, 10, 10, {0, 0, 0}, {0, 0, 0}, 0, 0, {0, 0, 0}},
        {"darken clamps at 0", Tool::Darken, 10, 20, {0, 0, 0}, {30, 10, 5}, 0, 0, {10, 0, 0}},
        {"darken truncates toward zero", Tool::Darken, 4, 3, {0, 0, 0}, {10, 10, 10}, 1, 0, {7, 7, 7}},
        // The weights are doubles and the sum is not rounded before it is truncated: w' = 0.95
        // lies just below 0.95, and f at distance 1 of 3 just above 2/3.
        {"airbrush opacity 1 keeps w' below 0.95",
         Tool::Air,
         1,
         1,
         {0, 0, 0},
         {20, 40, 60},
         0,
         0,
         {18, 37, 56}},
        {"darken where f x A lies just beyond 12",
         Tool::Darken,
         3,
         18,
         {0, 0, 0},
         {30, 30, 30},
         1,
         0,
         {17, 17, 17}},
        {"lighten truncates toward zero", Tool::Lighten, 4, 3, {0, 0, 0}, {10, 10, 10}, 1, 0, {12, 12, 12}},
    };
    // Each case gets a fresh picture, so one case's dab cannot leak into the next.
    for (const BrushCase& c : cases) {
        Bitmap picture = test::SolidPicture(41, 41, RGB(c.under.r, c.under.g, c.under.b));
        Dab(picture, c.tool, 20, 20, c.size, c.strength, c.colour);
        EXPECT_EQ(At(picture, 20 + c.dx, 20 + c.dy), c.expected) << c.name;
    }
}

// At size 1 the four neighbours lie at distance 1, inside the disc but with f = 0. The airbrush
// weight there is 0, and the lighten or darken amount is 0, so only the centre, where f = 1, may
// change.
TEST(Brushes, SizeOneChangesOnlyTheCentre) {
    for (Tool tool : {Tool::Air, Tool::Lighten, Tool::Darken}) {
        const Bitmap before = test::RandomPicture(5, 5, 7);
        Bitmap picture = before;
        Dab(picture, tool, 2, 2, 1, 20, {200, 100, 0});
        for (int y = 0; y < 5; ++y)
            for (int x = 0; x < 5; ++x)
                if (x != 2 || y != 2) {
                    EXPECT_EQ(At(picture, x, y), At(before, x, y)) << x << "," << y;
                }
        EXPECT_NE(At(picture, 2, 2), At(before, 2, 2)) << static_cast<int>(tool);
    }
}

// Dabs are not capped per stroke: each call adds again. At (25, 20) f = 0.5, so each event adds 5,
// and three events give 15.
TEST(Brushes, StrokesBuildUpWithRepeatedEvents) {
    Bitmap picture = test::SolidPicture(41, 41, RGB(0, 0, 0));
    for (int event = 0; event < 3; ++event) LightenDarken(picture, 20, 20, 10, 10);
    EXPECT_EQ(At(picture, 20, 20), (Rgb{30, 30, 30}));
    EXPECT_EQ(At(picture, 25, 20), (Rgb{15, 15, 15}));

    Bitmap sprayed = test::SolidPicture(41, 41, RGB(0, 0, 0));
    for (int event = 0; event < 2; ++event) AirBrush(sprayed, 20, 20, 10, 10, 255, 255, 255);
    // 127, then 255 * 0.5 + 127 * 0.5 = 191
    EXPECT_EQ(At(sprayed, 20, 20), (Rgb{191, 191, 191}));
}

// The rectangle runs from the centre minus the size to one past the centre plus the size, clipped
// to the 41 × 41 picture. For (40, 3, 5), x covers 35 to 46 and is clipped to 41, and y covers -2
// to 9 and is clipped to 0. The INT32 extremes check that the bounds still come out empty when
// they overflow.
TEST(Brushes, ChangedRectangleIsTheDiscClippedToThePicture) {
    struct Case {
        int x, y, size;
        TRect expected;
    } cases[] = {
        {20, 20, 10, Rect(10, 10, 31, 31)},
        {0, 0, 20, Rect(0, 0, 21, 21)},
        {40, 3, 5, Rect(35, 0, 41, 9)},
        {-5, 20, 5, Rect(0, 15, 1, 26)},  // only the rim column reaches the picture
        {-6, 20, 5, TRect{}},
        {20, 46, 5, TRect{}},
        {INT32_MAX, INT32_MIN, 20, TRect{}},
    };
    for (const Case& c : cases) {
        Bitmap picture = test::SolidPicture(41, 41, 0);
        EXPECT_EQ(LightenDarken(picture, c.x, c.y, c.size, 5), c.expected) << c.x << "," << c.y;
        EXPECT_EQ(AirBrush(picture, c.x, c.y, c.size, 5, 1, 2, 3), c.expected) << c.x << "," << c.y;
    }
}

// The airbrush at (3, -5) reaches row 0 only on its rim, where f = 0. The dab at (100, 100) with
// size 20 starts at x = 80, beyond the 9-pixel width.
TEST(Brushes, DiscOutsideThePictureChangesNothing) {
    const Bitmap before = test::RandomPicture(9, 6, 3);
    Bitmap picture = before;
    // The rim column x = -5 + 5 = 0 lies in the picture, but with falloff 0.
    LightenDarken(picture, -5, 3, 5, 20);
    AirBrush(picture, 3, -5, 5, 20, 255, 0, 0);
    AirBrush(picture, 100, 100, 20, 20, 255, 0, 0);
    EXPECT_EQ(picture, before);
}

// Any coordinate outside the picture, including on an empty bitmap, reads as white rather than
// failing.
TEST(Brushes, PickColorReadsThePixelAndWhiteOutside) {
    Bitmap picture = test::SolidPicture(4, 3, 0);
    picture.SetPixel(3, 2, RGB(12, 34, 56));
    EXPECT_EQ(PickColor(picture, 3, 2), RGB(12, 34, 56));
    EXPECT_EQ(PickColor(picture, 0, 0), RGB(0, 0, 0));
    for (auto [x, y] : {std::pair{-1, 0}, {0, -1}, {4, 0}, {0, 3}, {INT32_MIN, INT32_MAX}})
        EXPECT_EQ(PickColor(picture, x, y), RGB(255, 255, 255)) << x << "," << y;
    EXPECT_EQ(PickColor(Bitmap(), 0, 0), RGB(255, 255, 255));
}

// The brushes as the window's text puts them: every point of the square, distance, test, then
// the colour read and written through the bitmap's pixel access.
void PlainDab(Bitmap& picture, Tool tool, int x, int y, int size, int strength, Rgb colour) {
    // Visits the whole bounding square of the disc, even where it lies off the picture, so
    // clipping is tested only by the bounds check below.
    for (int i = x - size; i <= x + size; ++i)
        for (int j = y - size; j <= y + size; ++j) {
            const double d = std::sqrt(static_cast<double>((i - x) * (i - x) + (j - y) * (j - y)));
            // A point exactly on the rim (d == size) is kept, but its f is 0, so it is written
            // back with its old value.
            if (d > size || i < 0 || j < 0 || i >= picture.Width() || j >= picture.Height()) continue;
            const double f = 1 - d / size;
            const uint32_t p = picture.Pixel(i, j);
            const int channels[3] = {GetR(p), GetG(p), GetB(p)};
            const int current[3] = {colour.r, colour.g, colour.b};
            int out[3];
            for (int c = 0; c < 3; ++c) {
                if (tool == Tool::Air) {
                    // Full strength (20) at the centre gives w = 1, which replaces the pixel with
                    // the colour outright.
                    const double w = f * (strength / 20.0);
                    const double rest = 1 - w;
                    // The sum is truncated, not rounded, so 127.5 becomes 127. Both the brush and
                    // this form must agree on every such half.
                    out[c] = static_cast<int>(std::trunc(static_cast<long double>(current[c]) * w +
                                                         static_cast<long double>(channels[c]) * rest));
                } else {
                    const int amount = tool == Tool::Lighten ? strength : -strength;
                    // Clamp keeps lightened channels at 255 and darkened ones at 0 before they are
                    // narrowed to a byte.
                    out[c] = Clamp(
                        static_cast<int>(std::trunc(channels[c] + static_cast<long double>(f) * amount)));
                }
            }
            picture.SetPixel(i, j,
                             RGB(static_cast<uint8_t>(out[0]), static_cast<uint8_t>(out[1]),
                                 static_cast<uint8_t>(out[2])));
        }
}

TEST(Brushes, MatchThePlainFormOnRandomDabsNearTheEdges) {
    // A fixed seed makes every run replay the same 1500 events per picture size, so a failure
    // names a reproducible event.
    std::mt19937 random(20240611);
    // The 1 × 1, 1 × 30 and 45 × 2 pictures are so thin that most discs overhang them on several
    // sides.
    for (auto [width, height] : {std::pair{37, 23}, {1, 1}, {1, 30}, {45, 2}}) {
        Bitmap fast = test::RandomPicture(width, height, 11);
        Bitmap plain = fast;
        for (int event = 0; event < 1500; ++event) {
            const Tool tool = static_cast<Tool>(random() % 3);
            const int size = 1 + static_cast<int>(random() % 20);
            const int strength = 1 + static_cast<int>(random() % 20);
            // Centres range from 25 before the picture to 24 past it, so many discs are only
            // partly inside the picture or miss it entirely.
            const int x = static_cast<int>(random() % (width + 50)) - 25;
            const int y = static_cast<int>(random() % (height + 50)) - 25;
            const Rgb colour{static_cast<int>(random() % 256), static_cast<int>(random() % 256),
                             static_cast<int>(random() % 256)};
            // Kept so the dab's effect can be compared against the reported rectangle below.
            const Bitmap before = fast;
            const TRect changed = Dab(fast, tool, x, y, size, strength, colour);
            PlainDab(plain, tool, x, y, size, strength, colour);
            ASSERT_EQ(fast, plain) << width << "x" << height << " event " << event << " at " << x << "," << y
                                   << " size " << size;
            // Nothing outside the reported rectangle changed.
            Bitmap outside = fast;
            // Copying the reported rectangle back from before undoes everything inside it. If the
            // dab changed any pixel outside that rectangle, outside still differs from before.
            outside.CopyRect(changed, before, changed);
            EXPECT_EQ(outside, before) << "event " << event;
        }
    }
}

}  // namespace
}  // namespace lf
