// A scripted V4L2 camera behind the driver's call seam, answering as a UVC camera under libv4l2
// does: the capabilities, its own formats (YUYV, MJPEG) and sizes with the 24-bit formats that
// libv4l2 adds, size adjustment, memory-mapped buffers, frames of a known pattern, EAGAIN while
// no frame waits, and, on request, EBUSY, ENODEV (unplugged), short and damaged frames. Each
// open file has a real event descriptor, readable while a frame waits, so poll and the event
// loop wait on it as on a real device.
#pragma once

#include <linux/videodev2.h>

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "capture/CaptureDriver.h"
#include "capture/V4l2Driver.h"
#include "platform/Bitmap.h"

namespace lf::test {

class ScriptedCamera {
public:
    struct FrameSize {
        uint32_t width, height;
        // A range instead of one size: min is width × height, max and step below.
        bool stepwise = false;
        uint32_t maxWidth = 0, maxHeight = 0, stepWidth = 0, stepHeight = 0;
    };
    struct Format {
        uint32_t pixelFormat;
        std::vector<FrameSize> sizes;
    };
    struct Node {
        std::string card = "UVC Camera (046d:0825)";
        uint32_t version = (6u << 16) | (1u << 8) | 27u;
        uint32_t deviceCaps = V4L2_CAP_VIDEO_CAPTURE | V4L2_CAP_STREAMING;
        std::vector<Format> formats = {
            {V4L2_PIX_FMT_YUYV, {{640, 480}, {1280, 720}}},
            {V4L2_PIX_FMT_MJPEG, {{640, 480}, {1920, 1080}, {2592, 1944}}},
        };
        // What S_FMT gives whatever is asked: libv4l2 converts to BGR24 or RGB24; 0 keeps the request.
        uint32_t givenFormat = 0;
        // The size S_FMT settles on; nothing: the listed size nearest below the request.
        std::optional<std::pair<uint32_t, uint32_t>> adjustTo;
        uint32_t bytesPerLinePadding = 0;
        // errno of S_FMT (another program holds the camera: EBUSY), of STREAMON, of open.
        int formatError = 0;
        int streamOnError = 0;
        int openError = 0;
    };

    ScriptedCamera();
    ~ScriptedCamera();

    // /dev/video<number> and what answers there.
    std::map<int, Node> nodes;

    // The seam answered by this script.
    const V4l2Calls& Calls() const { return *calls_; }

    // The streaming file puts frame number n (counting from 1) into its next queued buffer and
    // signals it; false when no buffer was queued (the frame is lost, as on a real camera).
    enum class Delivery { Whole, Short, Damaged };
    bool Deliver(Delivery kind = Delivery::Whole);
    // The camera goes away: every later call on its files fails with ENODEV.
    void Unplug();

    // The picture that frame n carries, at the given size.
    static Bitmap ExpectedFrame(uint32_t n, int width, int height);

    // What the driver did.
    v4l2_pix_format lastRequest{};  // the format asked for by the last S_FMT
    int OpenFiles() const { return static_cast<int>(files_.size()); }
    int MappedBuffers() const { return mapped_; }
    uint32_t FramesDelivered() const { return frameNumber_; }

private:
    struct Buffer {
        std::vector<uint8_t> memory;
        uint32_t bytesUsed = 0;
        uint32_t flags = 0;
        uint32_t sequence = 0;
    };
    struct File {
        int node;
        v4l2_pix_format format{};
        std::vector<Buffer> buffers;
        std::deque<uint32_t> queued;
        std::deque<uint32_t> done;
        bool streaming = false;
    };
    int Open(const char* path);
    int Close(int fd);
    int Ioctl(int fd, unsigned long request, void* argument);
    void* Map(size_t length, int fd, int64_t offset);
    int Unmap(void* start, size_t length);
    File* Streaming();
    void Signal(int fd);
    void Drain(int fd);

    std::unique_ptr<V4l2Calls> calls_;
    std::map<int, File> files_;
    bool unplugged_ = false;
    int mapped_ = 0;
    uint32_t frameNumber_ = 0;
};

// A driver set made in the test: index → description and how to open it. Installed for its
// lifetime.
class TestDrivers : public CaptureDrivers {
public:
    TestDrivers();
    ~TestDrivers() override;
    struct Entry {
        DriverDescription description;
        std::function<std::unique_ptr<CaptureDevice>()> open;
    };
    std::map<int, Entry> entries;
    int opened = 0;

    std::optional<DriverDescription> Describe(int index) override;
    std::unique_ptr<CaptureDevice> Open(int index) override;

    // The scripted camera's /dev/video<node> as a driver.
    void AddScripted(int index, ScriptedCamera& camera, int node = 0);
    // The synthetic camera of that frame size.
    void AddSynthetic(int index, int width, int height, const std::string& name = "Synthetic");

private:
    CaptureDrivers* previous_;
};

}  // namespace lf::test
