// The system's cameras and the installed driver set.
#include "capture/CaptureDriver.h"

#include <cstdlib>

#include "capture/SyntheticDriver.h"
#include "capture/V4l2Driver.h"

namespace lf {
namespace {

// V4L2 cameras first; the test pattern, when asked for, right after them.
class SystemDrivers final : public CaptureDrivers {
public:
    // With two V4L2 cameras, indices 0 and 1 are those cameras, index 2 is the test pattern when
    // the variable is set, and anything else is nothing.
    std::optional<DriverDescription> Describe(int index) override {
        const int cameras = v4l2_.Count();
        if (index < cameras) return v4l2_.Describe(index);
        if (index == cameras && TestCameraWanted())
            return DriverDescription{kTestCameraName, kTestCameraVersion};
        return std::nullopt;
    }
    // Any index other than the test pattern's goes to v4l2_.Open.
    std::unique_ptr<CaptureDevice> Open(int index) override {
        const int cameras = v4l2_.Count();
        if (index == cameras && TestCameraWanted()) {
            int width, height;
            // The variable's value sets the size, for example "320x240"; any other value gives the
            // default size.
            TestCameraSize(std::getenv(kTestCameraVariable), width, height);
            return OpenSyntheticCamera(width, height);
        }
        return v4l2_.Open(index);
    }

private:
    // The environment is read on every call, so whether the test pattern is offered follows the
    // variable's current state.
    static bool TestCameraWanted() { return std::getenv(kTestCameraVariable) != nullptr; }
    V4l2Drivers v4l2_;
};

// Null means the system's set is in use; only InstallCaptureDrivers changes it.
CaptureDrivers* installed = nullptr;

}  // namespace

CaptureDrivers& SystemCaptureDrivers() {
    static SystemDrivers drivers;
    return drivers;
}

CaptureDrivers& InstalledCaptureDrivers() { return installed ? *installed : SystemCaptureDrivers(); }

// Returning the previous set lets a test put it back when it finishes.
CaptureDrivers* InstallCaptureDrivers(CaptureDrivers* drivers) {
    CaptureDrivers* previous = installed;
    installed = drivers;
    return previous;
}

}  // namespace lf
