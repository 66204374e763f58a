// The synthetic camera: a timer descriptor paces the frames, the pattern is drawn on demand.
#include "capture/SyntheticDriver.h"

#include <poll.h>
#include <sys/timerfd.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/Errors.h"
#include "platform/Numbers.h"

namespace lf {
namespace {

// Eight packed colours, one for each bar, read back byte by byte with GetB, GetG and GetR.
constexpr uint32_t kBars[8] = {RGB(255, 255, 255), RGB(255, 255, 0), RGB(0, 255, 255), RGB(0, 255, 0),
                               RGB(255, 0, 255),   RGB(255, 0, 0),   RGB(0, 0, 255),   RGB(0, 0, 0)};

// The timer descriptor becomes readable once per frame period, and that descriptor is what the
// capture window watches. A frame exists only as a timer expiration; its pixels are drawn when it
// is taken.
class SyntheticCamera final : public CaptureDevice {
public:
    SyntheticCamera(int width, int height) : width_(width), height_(height) {
        // The size is checked before the timer is created. A bad size therefore throws before any
        // descriptor is open, which matters because the destructor does not run when the
        // constructor throws.
        CheckPictureSize(width, height);
        timer_ = timerfd_create(CLOCK_MONOTONIC, TFD_NONBLOCK | TFD_CLOEXEC);
        if (timer_ < 0) throw Error(std::string(kTestCameraName) + ": " + std::strerror(errno));
    }
    ~SyntheticCamera() override { close(timer_); }

    int Width() const override { return width_; }
    int Height() const override { return height_; }
    bool Streaming() const override { return streaming_; }
    int ReadyDescriptor() const override { return streaming_ ? timer_ : -1; }

    void Start() override {
        if (streaming_) return;
        itimerspec period{};
        // The period is one second divided by the frame rate; at 25 frames a second it would be
        // 40,000,000 ns. Setting it_value to the same period means the first frame comes one
        // period after Start.
        period.it_interval.tv_nsec = 1000000000L / kTestCameraFramesPerSecond;
        period.it_value = period.it_interval;
        if (timerfd_settime(timer_, 0, &period, nullptr) < 0)
            throw Error(std::string(kTestCameraName) + ": " + std::strerror(errno));
        streaming_ = true;
    }

    void Stop() override {
        if (!streaming_) return;
        const itimerspec stopped{};
        // An all-zero itimerspec disarms the timer.
        timerfd_settime(timer_, 0, &stopped, nullptr);
        streaming_ = false;
    }

    bool WaitForFrame(int timeoutMs) override {
        if (!streaming_) return false;
        pollfd ready{timer_, POLLIN, 0};
        // A timeout (0) and an error (-1) both read as no frame.
        return ::poll(&ready, 1, timeoutMs) > 0;
    }

    bool TakeFrame(Bitmap* into) override {
        if (!streaming_) return false;
        uint64_t expirations = 0;
        // The descriptor does not block, so a read with no expiration pending fails and gives
        // false. Several expirations since the last read still count as one frame.
        if (read(timer_, &expirations, sizeof expirations) != sizeof expirations) return false;
        ++frameNumber_;
        // The frame number advances even for dropped frames, so the pattern keeps moving at the
        // camera's rate, not at the preview's.
        if (into) DrawTestPattern(*into, width_, height_, frameNumber_);
        return true;
    }

private:
    int width_;
    int height_;
    int timer_ = -1;
    bool streaming_ = false;
    uint32_t frameNumber_ = 0;
};

}  // namespace

void DrawTestPattern(Bitmap& frame, int width, int height, uint32_t frameNumber) {
    if (frame.Width() != width || frame.Height() != height) frame.SetSize(width, height);
    // Bars are width/8 pixels wide, but at least 1. The pattern moves 4 pixels per frame and wraps
    // after 8 bars. At width 640, bars are 80 wide, and frame 170 gives a shift of 680 % 640 = 40.
    const int bar = std::max(1, width / 8);
    const int shift = static_cast<int>((uint64_t{frameNumber} * 4) % static_cast<uint64_t>(bar * 8));
    for (int y = 0; y < height; ++y) {
        uint8_t* p = frame.ScanLine(y);
        for (int x = 0; x < width; ++x, p += 3) {
            // The modulo repeats the eight bars when the width is under 8, since each bar is then
            // 1 pixel wide.
            const uint32_t colour = kBars[((x + shift) / bar) % 8];
            // Bytes are stored blue, green, red, which is the frame buffer's order.
            p[0] = GetB(colour);
            p[1] = GetG(colour);
            p[2] = GetR(colour);
        }
    }
}

std::unique_ptr<CaptureDevice> OpenSyntheticCamera(int width, int height) {
    return std::make_unique<SyntheticCamera>(width, height);
}

// The value is read as "WxH". If either side fails to parse, is 0 or less, or exceeds
// kMaxPictureSide, both sides keep 640 × 480. "320x240" gives 320 × 240, and "0x240" gives 640 ×
// 480.
void TestCameraSize(const std::string& value, int& width, int& height) {
    width = 640;
    height = 480;
    const size_t x = value.find('x');
    if (x == std::string::npos) return;
    const std::optional<int32_t> w = ParseMachineWhole(std::string_view(value).substr(0, x));
    const std::optional<int32_t> h = ParseMachineWhole(std::string_view(value).substr(x + 1));
    if (w && h && *w > 0 && *h > 0 && *w <= kMaxPictureSide && *h <= kMaxPictureSide) {
        width = *w;
        height = *h;
    }
}

}  // namespace lf
