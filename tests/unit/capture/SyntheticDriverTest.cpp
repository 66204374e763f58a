// The synthetic camera, its place in the system's list, and the two pixel steps of a preview.
#include <gtest/gtest.h>
#include <stdlib.h>

#include "capture/CaptureDriver.h"
#include "capture/FrameConvert.h"
#include "capture/SyntheticDriver.h"
#include "capture/V4l2Driver.h"
#include "support/TestData.h"

namespace lf {
namespace {

// A 64 × 8 synthetic camera gives no frame before Start and two different frames once started.
// After Stop it has no ready descriptor and no frame.
TEST(SyntheticCamera, FramesComeFromItsTimerAndMove) {
    std::unique_ptr<CaptureDevice> camera = OpenSyntheticCamera(64, 8);
    EXPECT_EQ(camera->Width(), 64);
    EXPECT_EQ(camera->Height(), 8);
    Bitmap first;
    EXPECT_FALSE(camera->TakeFrame(&first)) << "not streaming";
    camera->Start();
    ASSERT_TRUE(camera->WaitForFrame(1000));
    ASSERT_TRUE(camera->TakeFrame(&first));
    ASSERT_TRUE(camera->WaitForFrame(1000));
    Bitmap second;
    ASSERT_TRUE(camera->TakeFrame(&second));
    EXPECT_NE(first, second);
    // Bars of 8 pixels moved 4 pixels to the left between frames.
    for (int x = 0; x + 4 < 64; ++x) EXPECT_EQ(second.Pixel(x, 3), first.Pixel(x + 4, 3)) << x;
    // The first frame is already shifted by 4 pixels, so pixel 0 shows the second half of the
    // 8-pixel white bar and pixel 4 the next bar.
    EXPECT_EQ(first.Pixel(0, 0), RGB(255, 255, 255));  // frame 1: half of the white bar left
    EXPECT_EQ(first.Pixel(4, 0), RGB(255, 255, 0));
    camera->Stop();
    // After Stop the descriptor is -1 and a 50 ms wait returns false instead of blocking.
    EXPECT_EQ(camera->ReadyDescriptor(), -1);
    EXPECT_FALSE(camera->WaitForFrame(50));
}

// TestCameraSize reads WIDTHxHEIGHT. An empty value, a lone number, a zero side, trailing text or
// a side of 70000 each leave the default 640 × 480.
TEST(SyntheticCamera, FrameSizeFromTheEnvironment) {
    struct Case {
        const char* value;
        int width, height;
    } cases[] = {{"", 640, 480},     {"1", 640, 480},        {"1920x1080", 1920, 1080}, {"352x288", 352, 288},
                 {"0x10", 640, 480}, {"100x100x", 640, 480}, {"70000x10", 640, 480}};
    for (const Case& c : cases) {
        int width = 0, height = 0;
        TestCameraSize(c.value, width, height);
        EXPECT_EQ(width, c.width) << c.value;
        EXPECT_EQ(height, c.height) << c.value;
    }
}

// The test camera sits at the index just past the V4L2 cameras, and only while kTestCameraVariable
// is set. Its value, here "320x200", sets the frame size, and the index after it has no camera.
TEST(SystemCaptureDrivers, TheTestCameraFollowsTheRealOnesWhenAskedFor) {
    const int cameras = V4l2Drivers().Count();
    unsetenv(kTestCameraVariable);
    EXPECT_FALSE(SystemCaptureDrivers().Describe(cameras));
    setenv(kTestCameraVariable, "320x200", 1);
    const std::optional<DriverDescription> test = SystemCaptureDrivers().Describe(cameras);
    ASSERT_TRUE(test);
    EXPECT_EQ(test->name, "Lumaforge test camera");
    EXPECT_EQ(test->version, "1.0.0");
    std::unique_ptr<CaptureDevice> camera = SystemCaptureDrivers().Open(cameras);
    EXPECT_EQ(camera->Width(), 320);
    EXPECT_EQ(camera->Height(), 200);
    EXPECT_FALSE(SystemCaptureDrivers().Describe(cameras + 1));
    // Unset again so no later test meets the test camera.
    unsetenv(kTestCameraVariable);
}

// Each target pixel takes the source pixel at (x × source width / target width, y × source height
// / target height), rounded down.
TEST(FrameConvert, ScalesByNearestNeighbour) {
    // 4 × 2 onto 2 × 1 takes columns 0 and 2 of row 0; onto 8 × 4 doubles every pixel.
    const Bitmap source = test::MakePicture(4, 2, {1, 2, 3, 4, 5, 6, 7, 8});
    Bitmap half;
    ScaleForPreview(source, 2, 1, half);
    EXPECT_EQ(half, test::MakePicture(2, 1, {1, 3}));
    Bitmap twice;
    ScaleForPreview(source, 8, 4, twice);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 8; ++x) EXPECT_EQ(twice.Pixel(x, y), source.Pixel(x / 2, y / 2)) << x << "," << y;
    // Onto 3 × 3, columns 0, 1, 2 read 0, 1, 2 (0, 4/3, 8/3) and rows 0, 1, 2 read 0, 0, 1 (0,
    // 2/3, 4/3), giving 1 2 3 / 1 2 3 / 5 6 7.
    Bitmap odd;
    ScaleForPreview(source, 3, 3, odd);
    EXPECT_EQ(odd, test::MakePicture(3, 3, {1, 2, 3, 1, 2, 3, 5, 6, 7}));
}

}  // namespace
}  // namespace lf
