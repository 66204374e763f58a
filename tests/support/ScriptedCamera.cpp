// The scripted camera's answers, one open file at a time.
#include "support/ScriptedCamera.h"

#include <sys/eventfd.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <tuple>

#include "capture/SyntheticDriver.h"
#include "platform/Errors.h"

namespace lf::test {
namespace {

// REQBUFS lowers any larger request to this many buffers.
constexpr uint32_t kMaxBuffers = 4;
// Buffer i is offered at offset (i + 1) × step, so offset 0 never names a buffer: index 0 gets
// 0x100000, and Map computes 0x100000 / 0x100000 - 1 = 0.
constexpr int64_t kOffsetStep = 0x100000;

// Sets errno and returns -1, as a failing system call does.
int Failure(int error) {
    errno = error;
    return -1;
}

// These formats are laid out at 3 bytes per pixel; S_FMT gives every other format 2 bytes per
// pixel.
bool TwentyFourBit(uint32_t format) { return format == V4L2_PIX_FMT_BGR24 || format == V4L2_PIX_FMT_RGB24; }

}  // namespace

ScriptedCamera::ScriptedCamera() {
    // open, close, ioctl, mmap and munmap are answered by this object; poll goes to the real poll
    // because each descriptor is a real eventfd. The lambdas capture this, so the camera must
    // outlive any device opened through Calls().
    calls_ = std::make_unique<V4l2Calls>(V4l2Calls{
        [this](const char* path, int) { return Open(path); },
        [this](int fd) { return Close(fd); },
        [this](int fd, unsigned long request, void* argument) { return Ioctl(fd, request, argument); },
        [this](void*, size_t length, int, int, int fd, int64_t offset) { return Map(length, fd, offset); },
        [this](void* start, size_t length) { return Unmap(start, length); },
        [](pollfd* fds, nfds_t count, int timeoutMs) { return ::poll(fds, count, timeoutMs); },
    });
}

ScriptedCamera::~ScriptedCamera() {
    // Closes the event descriptors of files the driver left open.
    for (auto& [fd, file] : files_) ::close(fd);
}

// Each byte depends on x, y and n, wrapping modulo 256, so consecutive frames differ: frame 1 at x
// 0, y 0 is 7, 1, 0.
Bitmap ScriptedCamera::ExpectedFrame(uint32_t n, int width, int height) {
    Bitmap frame(width, height);
    for (int y = 0; y < height; ++y) {
        uint8_t* p = frame.ScanLine(y);
        for (int x = 0; x < width; ++x, p += 3) {
            p[0] = static_cast<uint8_t>(x + 7 * n);
            p[1] = static_cast<uint8_t>(3 * y + n);
            p[2] = static_cast<uint8_t>(x ^ y);
        }
    }
    return frame;
}

int ScriptedCamera::Open(const char* path) {
    int number = -1;
    // Checks run in order: a /dev/video<n> path, a known node, the node's openError, then
    // unplugged.
    if (std::sscanf(path, "/dev/video%d", &number) != 1) return Failure(ENOENT);
    auto node = nodes.find(number);
    if (node == nodes.end()) return Failure(ENOENT);
    if (node->second.openError) return Failure(node->second.openError);
    if (unplugged_) return Failure(ENODEV);
    // Nonblocking with a counter of 0, so it is not readable until Deliver or Unplug signals it.
    const int fd = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    if (fd < 0) return -1;
    // A fresh file starts at 640×480 YUYV, 2 bytes per pixel: 1280 bytes per line.
    File file{number, {}, {}, {}, {}, false};
    file.format.width = 640;
    file.format.height = 480;
    file.format.pixelformat = V4L2_PIX_FMT_YUYV;
    file.format.bytesperline = 1280;
    file.format.sizeimage = 1280 * 480;
    files_.emplace(fd, std::move(file));
    return fd;
}

int ScriptedCamera::Close(int fd) {
    // Only descriptors this object opened are closed; any other gives EBADF and is left alone.
    if (!files_.erase(fd)) return Failure(EBADF);
    return ::close(fd);
}

void ScriptedCamera::Signal(int fd) {
    const uint64_t one = 1;
    // Adding 1 to the eventfd counter makes the descriptor readable for poll.
    if (::write(fd, &one, sizeof one) < 0) std::perror("scripted camera");
}

void ScriptedCamera::Drain(int fd) {
    uint64_t count;
    // Reads until the nonblocking read fails, leaving the counter at 0 so poll stops reporting it.
    while (::read(fd, &count, sizeof count) > 0) {
    }
}

int ScriptedCamera::Ioctl(int fd, unsigned long request, void* argument) {
    auto found = files_.find(fd);
    if (found == files_.end()) return Failure(EBADF);
    File& file = found->second;
    // Looked up before the unplugged check, so an unknown descriptor gives EBADF even after
    // Unplug.
    const Node& node = nodes.at(file.node);
    if (unplugged_) return Failure(ENODEV);

    switch (request) {
        case VIDIOC_QUERYCAP: {
            auto* capability = static_cast<v4l2_capability*>(argument);
            *capability = v4l2_capability{};
            std::snprintf(reinterpret_cast<char*>(capability->driver), sizeof capability->driver, "uvcvideo");
            std::memcpy(capability->card, node.card.data(),
                        std::min(node.card.size(), sizeof capability->card));
            capability->version = node.version;
            capability->device_caps = node.deviceCaps;
            // V4L2_CAP_DEVICE_CAPS in capabilities tells the reader that device_caps is filled in.
            capability->capabilities = node.deviceCaps | V4L2_CAP_DEVICE_CAPS;
            return 0;
        }
        case VIDIOC_ENUM_FMT: {
            auto* description = static_cast<v4l2_fmtdesc*>(argument);
            if (description->type != V4L2_BUF_TYPE_VIDEO_CAPTURE) return Failure(EINVAL);
            // Indexes below own give the node's formats, the next two give BGR24 then RGB24 marked
            // emulated, and anything beyond is EINVAL; the default node lists 4.
            const size_t own = node.formats.size();
            if (description->index < own) {
                description->pixelformat = node.formats[description->index].pixelFormat;
                description->flags =
                    description->pixelformat == V4L2_PIX_FMT_MJPEG ? V4L2_FMT_FLAG_COMPRESSED : 0;
            } else if (description->index < own + 2) {
                // The formats libv4l2 converts to.
                description->pixelformat =
                    description->index == own ? V4L2_PIX_FMT_BGR24 : V4L2_PIX_FMT_RGB24;
                description->flags = V4L2_FMT_FLAG_EMULATED;
            } else {
                return Failure(EINVAL);
            }
            return 0;
        }
        case VIDIOC_ENUM_FRAMESIZES: {
            auto* size = static_cast<v4l2_frmsizeenum*>(argument);
            std::vector<FrameSize> sizes;
            // A 24-bit format offers the sizes of every own format in turn, since either can be
            // converted; another format offers only its own sizes, and an unknown one none, so
            // index 0 is EINVAL.
            for (const Format& format : node.formats)
                if (format.pixelFormat == size->pixel_format || TwentyFourBit(size->pixel_format))
                    sizes.insert(sizes.end(), format.sizes.begin(), format.sizes.end());
            if (size->index >= sizes.size()) return Failure(EINVAL);
            const FrameSize& s = sizes[size->index];
            if (s.stepwise) {
                size->type = V4L2_FRMSIZE_TYPE_STEPWISE;
                // Order follows v4l2_frmsize_stepwise: minimum, maximum and step for width, then
                // for height.
                size->stepwise = {s.width, s.maxWidth, s.stepWidth, s.height, s.maxHeight, s.stepHeight};
            } else {
                size->type = V4L2_FRMSIZE_TYPE_DISCRETE;
                size->discrete = {s.width, s.height};
            }
            return 0;
        }
        case VIDIOC_S_FMT: {
            auto* format = static_cast<v4l2_format*>(argument);
            if (node.formatError) return Failure(node.formatError);
            for (auto& [otherFd, other] : files_)
                if (other.node == file.node && other.streaming) return Failure(EBUSY);
            v4l2_pix_format& pix = format->fmt.pix;
            // Recorded before adjustment, so tests see what the driver asked for.
            lastRequest = pix;
            uint32_t width = 0, height = 0;
            if (node.adjustTo) {
                std::tie(width, height) = *node.adjustTo;
            } else {
                // Across every format, the largest area that fits within the request wins, a range
                // clamped to the request first: asking 1000×800 from the default node gives
                // 640×480, since 1280 exceeds 1000. With nothing fitting it falls back to 160×120.
                for (const Format& f : node.formats)
                    for (const FrameSize& s : f.sizes) {
                        uint32_t w = s.width, h = s.height;
                        if (s.stepwise) {
                            w = std::clamp(pix.width, s.width, s.maxWidth);
                            h = std::clamp(pix.height, s.height, s.maxHeight);
                        }
                        if (w <= pix.width && h <= pix.height && uint64_t{w} * h > uint64_t{width} * height) {
                            width = w;
                            height = h;
                        }
                    }
                if (width == 0) {
                    width = 160;
                    height = 120;
                }
            }
            pix.width = width;
            pix.height = height;
            // Only the pixel format is overridden; the other requested fields not set below are
            // kept.
            if (node.givenFormat) pix.pixelformat = node.givenFormat;
            pix.field = V4L2_FIELD_NONE;
            // 24-bit lines take 3 bytes per pixel plus the padding, others 2 without it: BGR24 at
            // 640 wide with 16 padding gives 1936 bytes per line and 1936 × 480 per image.
            pix.bytesperline =
                TwentyFourBit(pix.pixelformat) ? width * 3 + node.bytesPerLinePadding : width * 2;
            pix.sizeimage = pix.bytesperline * height;
            // REQBUFS sizes buffers from this stored format, so buffers made earlier keep their
            // old size.
            file.format = pix;
            return 0;
        }
        case VIDIOC_G_FMT: {
            auto* format = static_cast<v4l2_format*>(argument);
            format->fmt.pix = file.format;
            return 0;
        }
        case VIDIOC_REQBUFS: {
            auto* requested = static_cast<v4l2_requestbuffers*>(argument);
            if (requested->memory != V4L2_MEMORY_MMAP) return Failure(EINVAL);
            if (file.streaming) return Failure(EBUSY);
            // The driver reads back a count of at most 4; 0 frees every buffer, and both queues
            // start empty.
            requested->count = std::min(requested->count, kMaxBuffers);
            file.buffers.assign(requested->count, Buffer{});
            for (Buffer& buffer : file.buffers) buffer.memory.assign(file.format.sizeimage, 0);
            file.queued.clear();
            file.done.clear();
            return 0;
        }
        case VIDIOC_QUERYBUF: {
            auto* buffer = static_cast<v4l2_buffer*>(argument);
            if (buffer->index >= file.buffers.size()) return Failure(EINVAL);
            buffer->length = static_cast<uint32_t>(file.buffers[buffer->index].memory.size());
            buffer->m.offset = static_cast<uint32_t>((buffer->index + 1) * kOffsetStep);
            return 0;
        }
        case VIDIOC_QBUF: {
            auto* buffer = static_cast<v4l2_buffer*>(argument);
            if (buffer->index >= file.buffers.size()) return Failure(EINVAL);
            auto has = [&](const std::deque<uint32_t>& q) {
                return std::find(q.begin(), q.end(), buffer->index) != q.end();
            };
            // A buffer already queued or waiting to be taken cannot be queued again.
            if (has(file.queued) || has(file.done)) return Failure(EINVAL);
            file.queued.push_back(buffer->index);
            return 0;
        }
        case VIDIOC_DQBUF: {
            auto* buffer = static_cast<v4l2_buffer*>(argument);
            if (!file.streaming) return Failure(EINVAL);
            // With no frame waiting the call fails with EAGAIN, as a nonblocking device does.
            if (file.done.empty()) return Failure(EAGAIN);
            const uint32_t index = file.done.front();
            file.done.pop_front();
            const Buffer& b = file.buffers[index];
            buffer->index = index;
            buffer->bytesused = b.bytesUsed;
            // DONE is added to what Deliver set, which is ERROR for a damaged frame.
            buffer->flags = b.flags | V4L2_BUF_FLAG_DONE;
            buffer->sequence = b.sequence;
            buffer->length = static_cast<uint32_t>(b.memory.size());
            // Drained only when the last waiting frame is taken, so the descriptor stays readable
            // while frames remain.
            if (file.done.empty()) Drain(fd);
            return 0;
        }
        case VIDIOC_STREAMON:
            if (node.streamOnError) return Failure(node.streamOnError);
            // Streaming needs buffers from REQBUFS first.
            if (file.buffers.empty()) return Failure(EINVAL);
            file.streaming = true;
            return 0;
        case VIDIOC_STREAMOFF:
            // Drops every queued and waiting buffer and clears readability; accepted even when not
            // streaming.
            file.streaming = false;
            file.queued.clear();
            file.done.clear();
            Drain(fd);
            return 0;
        default:
            // ENOTTY is what the kernel returns for an ioctl a device does not know.
            return Failure(ENOTTY);
    }
}

// Nothing is really mapped: the pointer is the buffer vector's own storage, valid until REQBUFS
// replaces the buffers.
void* ScriptedCamera::Map(size_t length, int fd, int64_t offset) {
    auto found = files_.find(fd);
    if (found == files_.end()) {
        errno = EBADF;
        return MAP_FAILED;
    }
    const int64_t index = offset / kOffsetStep - 1;
    std::vector<Buffer>& buffers = found->second.buffers;
    // Rejects offsets below the first buffer's, indexes past the last buffer, and lengths larger
    // than the buffer.
    if (index < 0 || index >= static_cast<int64_t>(buffers.size()) || length > buffers[index].memory.size()) {
        errno = EINVAL;
        return MAP_FAILED;
    }
    ++mapped_;
    return buffers[static_cast<size_t>(index)].memory.data();
}

int ScriptedCamera::Unmap(void*, size_t) {
    // Only the count changes; the memory stays owned by the buffer.
    --mapped_;
    return 0;
}

ScriptedCamera::File* ScriptedCamera::Streaming() {
    // The first streaming file in descriptor order.
    for (auto& [fd, file] : files_)
        if (file.streaming) return &file;
    return nullptr;
}

// Takes the oldest queued buffer; the frame number advances only when there is one, so a lost
// frame leaves no gap in FramesDelivered.
bool ScriptedCamera::Deliver(Delivery kind) {
    File* file = Streaming();
    if (!file || file->queued.empty()) return false;
    const uint32_t index = file->queued.front();
    file->queued.pop_front();
    Buffer& buffer = file->buffers[index];
    const uint32_t n = ++frameNumber_;
    const v4l2_pix_format& pix = file->format;
    const Bitmap frame = ExpectedFrame(n, static_cast<int>(pix.width), static_cast<int>(pix.height));
    // Filled with 0xEE first, so line padding and the bytes past the pixels show a fixed value
    // instead of the previous frame.
    std::fill(buffer.memory.begin(), buffer.memory.end(), 0xEE);
    for (uint32_t y = 0; y < pix.height; ++y) {
        const uint8_t* source = frame.ScanLine(static_cast<int>(y));
        // Each row starts at a multiple of bytesperline, skipping any padding.
        uint8_t* target = buffer.memory.data() + size_t{y} * pix.bytesperline;
        for (uint32_t x = 0; x < pix.width; ++x) {
            // BGR24 gets the pattern's bytes in their own order; RGB24 gets the first and third
            // swapped.
            const bool rgb = pix.pixelformat == V4L2_PIX_FMT_RGB24;
            target[3 * x] = source[3 * x + (rgb ? 2 : 0)];
            target[3 * x + 1] = source[3 * x + 1];
            target[3 * x + 2] = source[3 * x + (rgb ? 0 : 2)];
        }
    }
    // A short frame reports half of sizeimage as used.
    buffer.bytesUsed = kind == Delivery::Short ? pix.sizeimage / 2 : pix.sizeimage;
    buffer.flags = kind == Delivery::Damaged ? V4L2_BUF_FLAG_ERROR : 0;
    buffer.sequence = n;
    file->done.push_back(index);
    // files_ is keyed by descriptor, so the streaming file's descriptor is found by comparing
    // addresses.
    for (auto& [fd, f] : files_)
        if (&f == file) Signal(fd);
    return true;
}

// Open and Ioctl check this flag; Close, Map and Unmap go on working.
void ScriptedCamera::Unplug() {
    unplugged_ = true;
    // A waiting reader wakes and learns it from its next call.
    for (auto& [fd, file] : files_) Signal(fd);
}

// Installs itself and keeps the previous set, put back on destruction, so nested instances should
// end in reverse order.
TestDrivers::TestDrivers() : previous_(InstallCaptureDrivers(this)) {}
TestDrivers::~TestDrivers() { InstallCaptureDrivers(previous_); }

// An unknown index gives no description.
std::optional<DriverDescription> TestDrivers::Describe(int index) {
    auto found = entries.find(index);
    if (found == entries.end()) return std::nullopt;
    return found->second.description;
}

// An unknown index throws; opened is counted before open runs, so it also counts an open that
// throws.
std::unique_ptr<CaptureDevice> TestDrivers::Open(int index) {
    auto found = entries.find(index);
    if (found == entries.end()) throw Error("No camera at index " + std::to_string(index));
    ++opened;
    return found->second.open();
}

void TestDrivers::AddScripted(int index, ScriptedCamera& camera, int node) {
    const ScriptedCamera::Node& n = camera.nodes.at(node);
    // The camera is captured by reference and must outlive the entry; the node's packed version
    // number goes through V4l2Version for the description.
    entries[index] = {{n.card, V4l2Version(n.version)}, [&camera, node] {
                          return OpenV4l2Device(camera.Calls(), "/dev/video" + std::to_string(node));
                      }};
}

void TestDrivers::AddSynthetic(int index, int width, int height, const std::string& name) {
    // A synthetic entry always reports version 1.0.0.
    entries[index] = {{name, "1.0.0"}, [width, height] { return OpenSyntheticCamera(width, height); }};
}

}  // namespace lf::test
