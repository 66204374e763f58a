// Cameras through V4L2 and libv4l2, which hands out 24-bit pixels whatever the camera's own
// format (YUYV, MJPEG, ...). The driver reaches a device only through the calls below, so that
// tests can answer them with a scripted camera.
#pragma once

#include <poll.h>
#include <sys/types.h>

#include <chrono>
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "capture/CaptureDriver.h"

namespace lf {

// The system-call seam: libv4l2's calls by default.
struct V4l2Calls {
    std::function<int(const char* path, int flags)> open;
    std::function<int(int fd)> close;
    std::function<int(int fd, unsigned long request, void* argument)> ioctl;
    std::function<void*(void* start, size_t length, int protection, int flags, int fd, int64_t offset)> mmap;
    std::function<int(void* start, size_t length)> munmap;
    std::function<int(pollfd* fds, nfds_t count, int timeoutMs)> poll;
};
const V4l2Calls& LibV4l2Calls();

// The largest frame a camera is asked for.
inline constexpr int kMaxFrameWidth = 1920;
inline constexpr int kMaxFrameHeight = 1080;

// The video-capture devices among /dev/video0 ... /dev/video63, in number order; nodes that
// cannot capture (metadata nodes) are skipped. Index i is the i-th such device.
class V4l2Drivers : public CaptureDrivers {
public:
    explicit V4l2Drivers(const V4l2Calls& calls = LibV4l2Calls());
    std::optional<DriverDescription> Describe(int index) override;
    std::unique_ptr<CaptureDevice> Open(int index) override;
    // How many cameras there are now.
    int Count();

private:
    struct Found {
        std::string path;
        DriverDescription description;
    };
    // Looks again when the last look is older than a moment (a list is described ten times in a row).
    const std::vector<Found>& Look();

    const V4l2Calls& calls_;
    std::vector<Found> found_;
    std::chrono::steady_clock::time_point lookedAt_{};
    bool looked_ = false;
};

// Opens one device node as a camera: the largest frame up to 1920 × 1080 that it offers in
// any format, 24-bit pixels, memory-mapped streaming buffers. Throws lf::Error with the reason.
std::unique_ptr<CaptureDevice> OpenV4l2Device(const V4l2Calls& calls, const std::string& path);

// "major.minor.patch" of a V4L2 version number.
std::string V4l2Version(uint32_t version);

}  // namespace lf
