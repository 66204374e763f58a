// The cameras behind the capture window: a driver set answers "which camera sits at index i"
// and opens one; an open camera streams frames that are taken off its queue one at a time.
// Qt-free: the event loop only watches the descriptor a camera hands out.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/Bitmap.h"

namespace lf {

struct DriverDescription {
    std::string name;
    std::string version;
};

// One open camera, with its frame size fixed when it was opened.
class CaptureDevice {
public:
    virtual ~CaptureDevice() = default;
    virtual int Width() const = 0;
    virtual int Height() const = 0;
    // Starts streaming. Throws lf::Error with the camera's reason (busy, unplugged).
    virtual void Start() = 0;
    // Stops streaming; never throws (an unplugged camera has already stopped).
    virtual void Stop() = 0;
    virtual bool Streaming() const = 0;
    // While streaming: a descriptor that becomes readable when a frame waits; otherwise -1.
    virtual int ReadyDescriptor() const = 0;
    // Waits up to timeoutMs for a frame; false when none came.
    virtual bool WaitForFrame(int timeoutMs) = 0;
    // Takes the waiting frame off the queue; false when none waits. With `into`, the frame's
    // pixels become that picture; without, the frame is only dropped (frames between two
    // preview updates). Throws lf::Error on a fault: a short or damaged frame, a lost camera.
    virtual bool TakeFrame(Bitmap* into) = 0;
};

// The cameras the program can choose from, by index.
class CaptureDrivers {
public:
    virtual ~CaptureDrivers() = default;
    // Nothing when no camera sits at that index.
    virtual std::optional<DriverDescription> Describe(int index) = 0;
    // Opens the camera at that index; throws lf::Error with the reason it cannot.
    virtual std::unique_ptr<CaptureDevice> Open(int index) = 0;
};

// The system's cameras (V4L2 through libv4l2), followed by the moving test pattern when the
// environment variable LUMAFORGE_TEST_CAMERA is set.
CaptureDrivers& SystemCaptureDrivers();

// The set the capture window uses: the system's, until a test installs its own.
CaptureDrivers& InstalledCaptureDrivers();
// Installs drivers (not owned; nullptr goes back to the system's) and returns the previous one.
CaptureDrivers* InstallCaptureDrivers(CaptureDrivers* drivers);

}  // namespace lf
