// V4L2 cameras: the device list, the choice of frame size and format at opening, and streaming
// through memory-mapped buffers, all through the call seam.
#include "capture/V4l2Driver.h"

#include <fcntl.h>
#include <libv4l2.h>
#include <linux/videodev2.h>
#include <sys/mman.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "capture/FrameConvert.h"
#include "platform/Errors.h"

namespace lf {
namespace {

// Every node from /dev/video0 to /dev/video63 is opened and queried on each fresh look; nodes that
// fail to open are skipped.
constexpr int kDeviceNodes = 64;
// The count asked for in VIDIOC_REQBUFS. The driver writes back the count it actually grants, and
// buffers_ is sized from that figure.
constexpr unsigned kBuffers = 4;
// Enumerations stop here even if a device never says "no more".
constexpr unsigned kEnumerationLimit = 256;

// Device name fields are fixed-size arrays that need not end in a NUL. strnlen stops at size, so a
// 32-byte field filled to the end yields 32 characters and no overread.
std::string Text(const uint8_t* text, size_t size) {
    return std::string(reinterpret_cast<const char*>(text),
                       strnlen(reinterpret_cast<const char*>(text), size));
}

// A zero width means no size has been accepted yet. LargestSize uses this both for its area
// comparison and for its fallback.
struct Size {
    int width = 0;
    int height = 0;
};

// The largest step-aligned value of min + k × step that is at most limit.
uint32_t StepBelow(uint32_t min, uint32_t max, uint32_t step, uint32_t limit) {
    // Example: min 160, max 2592, step 16, limit 1920 gives top 1920, then (1920 − 160) / 16 × 16
    // + 160 = 1920. With min 176 and limit 1080, 904 / 16 truncates to 56, giving 176 + 896 =
    // 1072. When top is below min the result is 0, which consider rejects. A zero step returns top
    // unchanged.
    const uint32_t top = std::min(max, limit);
    if (top < min) return 0;
    if (step == 0) return top;
    return min + (top - min) / step * step;
}

// A camera's lifetime: the constructor opens the node and Connect fixes the format and maps the
// buffers. Start queues every buffer and begins streaming, WaitForFrame and TakeFrame take frames,
// and Stop ends streaming. Release undoes everything, in reverse order.
class V4l2Device final : public CaptureDevice {
public:
    // name_ starts out as the node path, so errors before VIDIOC_QUERYCAP name the path. After
    // that query, Connect replaces it with the camera's card name.
    V4l2Device(const V4l2Calls& calls, const std::string& path) : calls_(calls), name_(path) {
        // The non-blocking open makes VIDIOC_DQBUF fail with EAGAIN instead of waiting. TakeFrame
        // turns that failure into false.
        fd_ = calls_.open(path.c_str(), O_RDWR | O_NONBLOCK);
        if (fd_ < 0) throw Error(path + ": " + std::strerror(errno));
        // When the constructor throws, the destructor does not run. The catch calls Release so
        // that already mapped buffers, requested buffers and the descriptor are still given back.
        try {
            Connect();
        } catch (...) {
            Release();
            throw;
        }
    }
    ~V4l2Device() override { Release(); }

    int Width() const override { return width_; }
    int Height() const override { return height_; }
    bool Streaming() const override { return streaming_; }
    // While stopped this returns -1, not the open descriptor.
    int ReadyDescriptor() const override { return streaming_ ? fd_ : -1; }

    // Every mapped buffer is queued before VIDIOC_STREAMON, and a second Start does nothing. Fail
    // throws, so streaming_ becomes true only after STREAMON succeeds.
    void Start() override {
        if (streaming_) return;
        for (unsigned i = 0; i < buffers_.size(); ++i) Queue(i);
        int type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
        if (Ioctl(VIDIOC_STREAMON, &type) < 0) {
            // The error is saved because the STREAMOFF call below can overwrite errno.
            const int error = errno;
            Ioctl(VIDIOC_STREAMOFF, &type);  // takes back the buffers queued above
            Fail(error);
        }
        streaming_ = true;
    }

    // streaming_ is cleared before the ioctl, so the device counts as stopped even if STREAMOFF
    // fails. STREAMOFF also takes back all queued buffers, which is why Start queues each one
    // again.
    void Stop() override {
        if (!streaming_) return;
        streaming_ = false;
        int type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
        Ioctl(VIDIOC_STREAMOFF, &type);
    }

    bool WaitForFrame(int timeoutMs) override {
        if (!streaming_) return false;
        pollfd ready{fd_, POLLIN, 0};
        // The result is true only when poll reports an event before the timeout. Errors and
        // hang-ups count as ready, just like new data.
        return calls_.poll(&ready, 1, timeoutMs) > 0 && (ready.revents & (POLLIN | POLLERR | POLLHUP));
    }

    // Returns false when not streaming or when no frame is waiting (EAGAIN). A null into dequeues
    // and re-queues a frame without copying it.
    bool TakeFrame(Bitmap* into) override {
        if (!streaming_) return false;
        v4l2_buffer buffer{};
        buffer.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
        buffer.memory = V4L2_MEMORY_MMAP;
        if (Ioctl(VIDIOC_DQBUF, &buffer) < 0) {
            if (errno == EAGAIN) return false;
            Fail(errno);
        }
        // The index is checked before it is used to reach buffers_.
        if (buffer.index >= buffers_.size())
            throw Error(name_ + ": the camera returned a buffer it was never given");
        // The last row needs only width × 3 bytes, not a full padded line. Example: 640 × 480 with
        // 2048 bytes per line needs 2048 × 479 + 1920 = 982912 bytes.
        const size_t needed =
            bytesPerLine_ * static_cast<size_t>(height_ - 1) + static_cast<size_t>(width_) * 3;
        // bytesused is capped at the mapped length, so a larger claim from the driver cannot lead
        // to reading past the mapping.
        const size_t used = std::min<size_t>(buffer.bytesused, buffers_[buffer.index].length);
        std::string problem;
        if (buffer.flags & V4L2_BUF_FLAG_ERROR) {
            problem = "the camera delivered a damaged frame";
        } else if (used < needed) {
            problem = "the camera delivered a short frame (" + std::to_string(used) + " of " +
                      std::to_string(needed) + " bytes)";
        } else if (into) {
            CopyFrame(static_cast<const uint8_t*>(buffers_[buffer.index].start), width_, height_,
                      bytesPerLine_, order_, *into);
        }
        // The buffer goes back to the camera before any error is thrown, so a damaged or short
        // frame does not take a buffer out of the rotation.
        Queue(buffer.index);
        if (!problem.empty()) throw Error(name_ + ": " + problem);
        return true;
    }

private:
    struct Buffer {
        void* start = MAP_FAILED;
        size_t length = 0;
    };

    // Calls interrupted by a signal are retried. On any other failure errno is left for the caller
    // to read.
    int Ioctl(unsigned long request, void* argument) {
        int result;
        do result = calls_.ioctl(fd_, request, argument);
        while (result < 0 && errno == EINTR);
        return result;
    }

    // Takes the error number explicitly so callers can pass a value saved before later calls
    // changed errno.
    [[noreturn]] void Fail(int error) { throw Error(name_ + ": " + std::strerror(error)); }

    void Queue(unsigned index) {
        v4l2_buffer buffer{};
        buffer.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
        buffer.memory = V4L2_MEMORY_MMAP;
        buffer.index = index;
        if (Ioctl(VIDIOC_QBUF, &buffer) < 0) Fail(errno);
    }

    // The steps run in order: query the name, choose a size, request BGR24 and read back what was
    // granted. Next come validating the size, deriving the line length, requesting buffers, and
    // querying and mapping each one.
    void Connect() {
        v4l2_capability capability{};
        if (Ioctl(VIDIOC_QUERYCAP, &capability) < 0) Fail(errno);
        name_ = Text(capability.card, sizeof capability.card);

        const Size wanted = LargestSize();
        v4l2_format format{};
        format.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
        format.fmt.pix.width = static_cast<uint32_t>(wanted.width);
        format.fmt.pix.height = static_cast<uint32_t>(wanted.height);
        format.fmt.pix.pixelformat = V4L2_PIX_FMT_BGR24;
        format.fmt.pix.field = V4L2_FIELD_ANY;
        if (Ioctl(VIDIOC_S_FMT, &format) < 0) Fail(errno);
        // The camera may have adjusted the size; what it streams is what it now reports.
        if (Ioctl(VIDIOC_G_FMT, &format) < 0) Fail(errno);
        const v4l2_pix_format& pix = format.fmt.pix;
        // Either 24-bit order is accepted; order_ tells CopyFrame which way round the channels
        // are.
        if (pix.pixelformat == V4L2_PIX_FMT_BGR24)
            order_ = FrameOrder::Bgr;
        else if (pix.pixelformat == V4L2_PIX_FMT_RGB24)
            order_ = FrameOrder::Rgb;
        else
            throw Error(name_ + ": the camera offers no 24-bit picture format");
        // Zero or oversized dimensions are rejected before they are stored as int and used in size
        // arithmetic.
        if (pix.width == 0 || pix.height == 0 || pix.width > kMaxPictureSide || pix.height > kMaxPictureSide)
            throw Error(name_ + ": the camera reports a frame of " + std::to_string(pix.width) + " x " +
                        std::to_string(pix.height));
        width_ = static_cast<int>(pix.width);
        height_ = static_cast<int>(pix.height);
        // The line length is never taken below width × 3. A camera reporting 0 bytes per line at
        // 640 wide gets 1920.
        bytesPerLine_ = std::max<size_t>(pix.bytesperline, static_cast<size_t>(width_) * 3);

        v4l2_requestbuffers request{};
        request.count = kBuffers;
        request.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
        request.memory = V4L2_MEMORY_MMAP;
        if (Ioctl(VIDIOC_REQBUFS, &request) < 0) Fail(errno);
        // request.count now holds the number of buffers granted, which may differ from kBuffers.
        if (request.count == 0) throw Error(name_ + ": the camera gives no streaming buffers");
        // Set before mapping, so a mapping failure below still leads Release to free the buffers
        // with a zero-count request.
        requested_ = true;
        for (unsigned i = 0; i < request.count; ++i) {
            v4l2_buffer buffer{};
            buffer.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
            buffer.memory = V4L2_MEMORY_MMAP;
            buffer.index = i;
            if (Ioctl(VIDIOC_QUERYBUF, &buffer) < 0) Fail(errno);
            Buffer mapped;
            mapped.length = buffer.length;
            mapped.start =
                calls_.mmap(nullptr, buffer.length, PROT_READ | PROT_WRITE, MAP_SHARED, fd_, buffer.m.offset);
            if (mapped.start == MAP_FAILED) Fail(errno);
            // A buffer is recorded only after its mapping succeeds, so Release unmaps only real
            // mappings.
            buffers_.push_back(mapped);
        }
    }

    // The largest frame up to 1920 × 1080 in any of the camera's formats; 640 × 480 when the
    // camera lists no sizes (it then adjusts the request itself).
    Size LargestSize() {
        Size best;
        auto consider = [&](uint32_t width, uint32_t height) {
            // Sizes that are zero or exceed 1920 × 1080 are ignored. The largest area wins, and on
            // equal areas the first size seen stays.
            if (width == 0 || height == 0 || width > kMaxFrameWidth || height > kMaxFrameHeight) return;
            if (int64_t{width} * height > int64_t{best.width} * best.height)
                best = {static_cast<int>(width), static_cast<int>(height)};
        };
        // Each loop ends at the first failing ioctl, which marks the end of the list, or after 256
        // entries.
        for (unsigned f = 0; f < kEnumerationLimit; ++f) {
            v4l2_fmtdesc description{};
            description.index = f;
            description.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
            if (Ioctl(VIDIOC_ENUM_FMT, &description) < 0) break;
            for (unsigned s = 0; s < kEnumerationLimit; ++s) {
                v4l2_frmsizeenum size{};
                size.index = s;
                size.pixel_format = description.pixelformat;
                if (Ioctl(VIDIOC_ENUM_FRAMESIZES, &size) < 0) break;
                if (size.type == V4L2_FRMSIZE_TYPE_DISCRETE) {
                    consider(size.discrete.width, size.discrete.height);
                    continue;
                }
                const v4l2_frmsize_stepwise& range = size.stepwise;
                consider(StepBelow(range.min_width, range.max_width, range.step_width, kMaxFrameWidth),
                         StepBelow(range.min_height, range.max_height, range.step_height, kMaxFrameHeight));
                // Stepwise and continuous sizes come as a single entry, so the size loop ends
                // after considering one.
                break;  // a range is the format's only entry
            }
        }
        if (best.width == 0) best = {640, 480};
        return best;
    }

    // A closed descriptor makes a second call a no-op. The order is: stop streaming, unmap, free
    // the driver's buffers, close.
    void Release() {
        if (fd_ < 0) return;
        Stop();
        for (const Buffer& buffer : buffers_) calls_.munmap(buffer.start, buffer.length);
        buffers_.clear();
        if (requested_) {
            v4l2_requestbuffers none{};
            none.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
            none.memory = V4L2_MEMORY_MMAP;
            Ioctl(VIDIOC_REQBUFS, &none);
            requested_ = false;
        }
        calls_.close(fd_);
        fd_ = -1;
    }

    const V4l2Calls& calls_;
    std::string name_;
    int fd_ = -1;
    int width_ = 0;
    int height_ = 0;
    size_t bytesPerLine_ = 0;
    FrameOrder order_ = FrameOrder::Bgr;
    std::vector<Buffer> buffers_;
    bool requested_ = false;
    bool streaming_ = false;
};

}  // namespace

const V4l2Calls& LibV4l2Calls() {
    // Built once on first use and shared by every caller that takes the default.
    static const V4l2Calls calls{
        [](const char* path, int flags) { return v4l2_open(path, flags); },
        [](int fd) { return v4l2_close(fd); },
        [](int fd, unsigned long request, void* argument) { return v4l2_ioctl(fd, request, argument); },
        [](void* start, size_t length, int protection, int flags, int fd, int64_t offset) {
            return v4l2_mmap(start, length, protection, flags, fd, offset);
        },
        [](void* start, size_t length) { return v4l2_munmap(start, length); },
        [](pollfd* fds, nfds_t count, int timeoutMs) { return ::poll(fds, count, timeoutMs); },
    };
    return calls;
}

std::string V4l2Version(uint32_t version) {
    // Bytes 2, 1 and 0 give major, minor and patch: a value whose bytes are 5, 15, 2 yields
    // "5.15.2".
    return std::to_string((version >> 16) & 0xFF) + "." + std::to_string((version >> 8) & 0xFF) + "." +
           std::to_string(version & 0xFF);
}

std::unique_ptr<CaptureDevice> OpenV4l2Device(const V4l2Calls& calls, const std::string& path) {
    return std::make_unique<V4l2Device>(calls, path);
}

V4l2Drivers::V4l2Drivers(const V4l2Calls& calls) : calls_(calls) {}

// Each device index refers to this list's order, so the camera at an index can change after a
// fresh look.
const std::vector<V4l2Drivers::Found>& V4l2Drivers::Look() {
    const auto now = std::chrono::steady_clock::now();
    // Results younger than two seconds are reused rather than reopening every node.
    if (looked_ && now - lookedAt_ < std::chrono::seconds(2)) return found_;
    found_.clear();
    for (int n = 0; n < kDeviceNodes; ++n) {
        const std::string path = "/dev/video" + std::to_string(n);
        const int fd = calls_.open(path.c_str(), O_RDWR | O_NONBLOCK);
        if (fd < 0) continue;
        v4l2_capability capability{};
        if (calls_.ioctl(fd, VIDIOC_QUERYCAP, &capability) == 0) {
            // When V4L2_CAP_DEVICE_CAPS is set, device_caps describes this node alone, while
            // capabilities covers the whole physical device.
            const uint32_t caps = (capability.capabilities & V4L2_CAP_DEVICE_CAPS) ? capability.device_caps
                                                                                   : capability.capabilities;
            // Both capture and streaming are required, because V4l2Device uses memory-mapped
            // streaming.
            if ((caps & V4L2_CAP_VIDEO_CAPTURE) && (caps & V4L2_CAP_STREAMING))
                found_.push_back(
                    {path, {Text(capability.card, sizeof capability.card), V4l2Version(capability.version)}});
        }
        calls_.close(fd);
    }
    looked_ = true;
    lookedAt_ = now;
    return found_;
}

int V4l2Drivers::Count() { return static_cast<int>(Look().size()); }

std::optional<DriverDescription> V4l2Drivers::Describe(int index) {
    const std::vector<Found>& found = Look();
    if (index < 0 || index >= static_cast<int>(found.size())) return std::nullopt;
    // Out-of-range indices, negative ones included, give nullopt here, while Open throws for them.
    return found[static_cast<size_t>(index)].description;
}

std::unique_ptr<CaptureDevice> V4l2Drivers::Open(int index) {
    const std::vector<Found>& found = Look();
    if (index < 0 || index >= static_cast<int>(found.size()))
        throw Error("No camera at index " + std::to_string(index));
    return OpenV4l2Device(calls_, found[static_cast<size_t>(index)].path);
}

}  // namespace lf
