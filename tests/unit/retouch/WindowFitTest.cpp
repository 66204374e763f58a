// The retouch window's size for a picture, at the design scale: the documented heights, and the
// scrolling window for a picture larger than the screen.
#include <gtest/gtest.h>

#include "retouch/WindowFit.h"

namespace lf {
namespace {

TEST(RetouchWindowFit, SizesForPictures) {
    // Passed as the last argument; the scrolling cases add it to the area's other side, such as
    // the 300-pixel height becoming 315.
    constexpr int kBar = 15;
    struct Case {
        const char* name;
        int width, height, screenWidth, screenHeight;
        // Fields in order: client width and height, picture area width and height, then whether a
        // horizontal and a vertical scroll bar appear.
        RetouchWindowFit expected;
    } cases[] = {
        {"height 416 keeps the column's height", 300, 416, 2000, 2000, {460, 453, 300, 416, false, false}},
        {"height 417 grows the window", 300, 417, 2000, 2000, {460, 465, 300, 417, false, false}},
        {"a tiny picture", 1, 1, 2000, 2000, {161, 453, 1, 1, false, false}},
        {"exactly the screen", 840, 952, 1000, 1000, {1000, 1000, 840, 952, false, false}},
        {"too wide: scrolls sideways, the bar below",
         841,
         300,
         1000,
         1000,
         {1000, 453, 840, 315, true, false}},
        {"too tall: scrolls down, the bar beside", 300, 953, 1000, 1000, {475, 1000, 315, 952, false, true}},
        {"the bar below makes it too tall as well", 900, 940, 1000, 1000, {1000, 1000, 840, 952, true, true}},
        {"larger than the screen both ways", 6000, 4000, 1280, 1000, {1280, 1000, 1120, 952, true, true}},
    };
    for (const Case& c : cases) {
        // Every case uses the default frame lengths. With these, the client width is the picture
        // width plus 160: a width of 300 gives 460, and a width of 1 gives 161. A client height of
        // 453 is the least shown.
        const RetouchWindowFit fit =
            FitRetouchWindow(c.width, c.height, RetouchFrameLengths{}, c.screenWidth, c.screenHeight, kBar);
        // Each field is compared separately, so a failure names the exact field and the case.
        EXPECT_EQ(fit.clientWidth, c.expected.clientWidth) << c.name;
        EXPECT_EQ(fit.clientHeight, c.expected.clientHeight) << c.name;
        EXPECT_EQ(fit.areaWidth, c.expected.areaWidth) << c.name;
        EXPECT_EQ(fit.areaHeight, c.expected.areaHeight) << c.name;
        EXPECT_EQ(fit.horizontalBar, c.expected.horizontalBar) << c.name;
        EXPECT_EQ(fit.verticalBar, c.expected.verticalBar) << c.name;
    }
}

}  // namespace
}  // namespace lf
