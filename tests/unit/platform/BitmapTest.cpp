// The picture buffer: layout, pixel access, and clipping and scaling of the drawing calls.
#include <gtest/gtest.h>

#include "platform/Bitmap.h"
#include "platform/Errors.h"
#include "support/TestData.h"

namespace lf {
namespace {

using test::MakePicture;
using test::SolidPicture;

// Each row holds 5 pixels of 3 bytes, which is 15 bytes, rounded up to the next multiple of 4,
// giving 16. Pixel 1 starts at byte 3 with blue first, so bytes 3, 4 and 5 hold 30, 20 and 10.
// Pixel() packs red into the low byte: 0x0A, then 0x14, then 0x1E.
TEST(Bitmap, RowsAreBlueGreenRedPaddedToFourBytes) {
    Bitmap b(5, 2);
    EXPECT_EQ(b.Stride(), 16u);  // 15 bytes of pixels, one of padding
    b.SetPixel(1, 1, RGB(10, 20, 30));
    const uint8_t* row = b.ScanLine(1);
    EXPECT_EQ(row[3], 30);
    EXPECT_EQ(row[4], 20);
    EXPECT_EQ(row[5], 10);
    EXPECT_EQ(b.Pixel(1, 1), 0x001E140Au);
    EXPECT_EQ(b.Pixel(0, 0), 0u);  // new pixels are black
}

// Writes at x = -1 or x = width are dropped, and reads outside the picture give 0. Comparing with
// a fresh solid picture shows that no pixel inside was touched.
TEST(Bitmap, PixelAccessOutsideIsHarmless) {
    Bitmap b = SolidPicture(2, 2, RGB(1, 2, 3));
    b.SetPixel(-1, 0, RGB(9, 9, 9));
    b.SetPixel(2, 1, RGB(9, 9, 9));
    EXPECT_EQ(b.Pixel(-1, 0), 0u);
    EXPECT_EQ(b.Pixel(0, 2), 0u);
    EXPECT_EQ(b, SolidPicture(2, 2, RGB(1, 2, 3)));
}

// FreeImage leaves a 0 × 0 picture that SetSize can size again, and the new pixel starts black.
TEST(Bitmap, EmptyAndFreed) {
    Bitmap b;
    EXPECT_TRUE(b.Empty());
    b.SetSize(3, 3);
    b.FreeImage();
    EXPECT_EQ(b.Width(), 0);
    EXPECT_EQ(b.Height(), 0);
    b.SetSize(1, 1);  // usable again
    EXPECT_EQ(b.Pixel(0, 0), 0u);
}

// A width of 65501 is refused on its own, and 65000 × 65000 is refused as a whole even though each
// side passes. Negative sides are refused too, and after each refusal the picture is still empty.
TEST(Bitmap, SizeLimitsAreCheckedBeforeAllocating) {
    Bitmap b;
    EXPECT_THROW(b.SetSize(65501, 1), Error);
    EXPECT_THROW(b.SetSize(65000, 65000), Error);
    EXPECT_THROW(b.SetSize(-1, 5), Error);
    EXPECT_TRUE(b.Empty());
}

TEST(Bitmap, DrawClipsAtEveryEdge) {
    const Bitmap source = MakePicture(2, 2, {RGB(1, 0, 0), RGB(2, 0, 0), RGB(3, 0, 0), RGB(4, 0, 0)});
    struct Case {
        int x, y;
        // Each case draws the 2 × 2 source with its top-left corner at (x, y). At (-1, -1) only
        // source pixel (1, 1), red 4, lands, at target (0, 0). At (2, 2) only source (0, 0) lands,
        // on the last corner. At (3, 0) and (-5, -5) nothing overlaps.
        uint32_t expected[9];  // 3 × 3 target, row by row
    } cases[] = {
        {0, 0, {RGB(1, 0, 0), RGB(2, 0, 0), 0, RGB(3, 0, 0), RGB(4, 0, 0), 0, 0, 0, 0}},
        {-1, -1, {RGB(4, 0, 0), 0, 0, 0, 0, 0, 0, 0, 0}},
        {2, 2, {0, 0, 0, 0, 0, 0, 0, 0, RGB(1, 0, 0)}},
        {3, 0, {0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {-5, -5, {0, 0, 0, 0, 0, 0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        Bitmap target(3, 3);
        target.Draw(c.x, c.y, source);
        // i walks the target row by row: i % 3 is x and i / 3 is y.
        for (int i = 0; i < 9; ++i)
            EXPECT_EQ(target.Pixel(i % 3, i / 3), c.expected[i])
                << "at " << c.x << "," << c.y << " pixel " << i;
    }
}

TEST(Bitmap, CopyRectOneToOneClipsTheSource) {
    const Bitmap source = MakePicture(2, 1, {RGB(7, 0, 0), RGB(8, 0, 0)});
    Bitmap target = SolidPicture(3, 1, RGB(0, 0, 9));
    // The source rectangle reaches one pixel past the source's right edge: that target pixel keeps its value.
    target.CopyRect(Rect(0, 0, 3, 1), source, Rect(0, 0, 3, 1));
    EXPECT_EQ(target.Pixel(0, 0), RGB(7, 0, 0));
    EXPECT_EQ(target.Pixel(1, 0), RGB(8, 0, 0));
    EXPECT_EQ(target.Pixel(2, 0), RGB(0, 0, 9));
}

TEST(Bitmap, NearestNeighbourScalingTakesOneSourcePixelEach) {
    const Bitmap source = MakePicture(2, 2, {RGB(1, 0, 0), RGB(2, 0, 0), RGB(3, 0, 0), RGB(4, 0, 0)});
    Bitmap doubled(4, 4);
    // Doubling maps target (x, y) to source (x / 2, y / 2), so target (3, 1) reads source (1, 0),
    // which is red 2.
    doubled.StretchDraw(Rect(0, 0, 4, 4), source);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) EXPECT_EQ(doubled.Pixel(x, y), source.Pixel(x / 2, y / 2));

    Bitmap shrunk(1, 1);
    // The single target pixel samples the 4 × 4 picture at its centre (2, 2), which came from
    // source (1, 1), red 4. An average of the four would give red 2 instead.
    shrunk.CopyRect(Rect(0, 0, 1, 1), doubled, Rect(0, 0, 4, 4));
    EXPECT_EQ(GetR(shrunk.Pixel(0, 0)), 4);  // the centre sample, not a blend

    // A scaled copy partly outside the target is clipped there.
    Bitmap small(3, 3);
    // The 4 × 4 rectangle from -2 doubles the source, so source (1, 1) covers target 0..1 on both
    // axes. Target (2, 2) lies outside the rectangle and stays black.
    small.StretchDraw(Rect(-2, -2, 2, 2), source);
    EXPECT_EQ(small.Pixel(0, 0), RGB(4, 0, 0));
    EXPECT_EQ(small.Pixel(1, 1), RGB(4, 0, 0));
    EXPECT_EQ(small.Pixel(2, 2), 0u);
}

TEST(Bitmap, CopyAndMoveKeepThePixels) {
    const Bitmap a = test::RandomPicture(7, 3, 1);
    Bitmap b = a;
    EXPECT_EQ(a, b);
    Bitmap c = std::move(b);
    EXPECT_EQ(a, c);
    // A move leaves the source empty, while the copy made first still compares equal.
    EXPECT_TRUE(b.Empty());
}

// A full stop is added only when the last character sorts after '.': '5' and 'o' do, '!' does not,
// and an empty text stays empty.
TEST(ErrorBoxText, AppendsAFullStopAfterCharactersThatSortAfterIt) {
    EXPECT_EQ(ErrorBoxText("Floating point division by zero"), "Floating point division by zero.");
    EXPECT_EQ(ErrorBoxText("Done."), "Done.");
    EXPECT_EQ(ErrorBoxText("Really!"), "Really!");  // '!' sorts before '.'
    EXPECT_EQ(ErrorBoxText("Size 5"), "Size 5.");
    EXPECT_EQ(ErrorBoxText(""), "");
}

}  // namespace
}  // namespace lf
