// A camera without hardware: colour bars that slide one step a frame, 30 frames a second, for
// a person without a camera and for the window's tests.
#pragma once

#include <memory>
#include <string>

#include "capture/CaptureDriver.h"

namespace lf {

inline constexpr const char* kTestCameraVariable = "LUMAFORGE_TEST_CAMERA";
inline constexpr const char* kTestCameraName = "Lumaforge test camera";
inline constexpr const char* kTestCameraVersion = "1.0.0";
inline constexpr int kTestCameraFramesPerSecond = 30;

// Frame n of the pattern: eight bars (white, yellow, cyan, green, magenta, red, blue, black)
// moved 4 × n pixels to the left, so every frame differs from the one before it.
void DrawTestPattern(Bitmap& frame, int width, int height, uint32_t frameNumber);

// A synthetic camera of that frame size. Its frames come from a timer descriptor, so the event
// loop waits on it exactly as on a real camera.
std::unique_ptr<CaptureDevice> OpenSyntheticCamera(int width, int height);

// The frame size LUMAFORGE_TEST_CAMERA asks for ("1280x720"); 640 × 480 for any other value.
void TestCameraSize(const std::string& value, int& width, int& height);

}  // namespace lf
