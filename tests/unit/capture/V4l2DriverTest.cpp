// The V4L2 driver against a scripted UVC camera: which nodes are cameras, the frame size and
// format chosen at opening, frames read through memory-mapped buffers, and every fault a real
// camera gives (busy, unplugged, short and damaged frames, no frame yet).
#include <gtest/gtest.h>
#include <linux/videodev2.h>

#include <string>

#include "capture/V4l2Driver.h"
#include "platform/Errors.h"
#include "support/ScriptedCamera.h"
#include "support/TestData.h"

namespace lf {
namespace {

using test::ScriptedCamera;
using Delivery = ScriptedCamera::Delivery;

// Opens node N's path through the calls the scripted camera provides.
std::unique_ptr<CaptureDevice> OpenNode(ScriptedCamera& camera, int node = 0) {
    return OpenV4l2Device(camera.Calls(), "/dev/video" + std::to_string(node));
}

// Runs the action and returns the message of the Error it throws, or an empty string when it
// throws none. Any other exception passes through.
std::string ErrorOf(const std::function<void()>& action) {
    try {
        action();
    } catch (const Error& error) {
        return error.what();
    }
    return "";
}

// Of nodes 0, 1, 4 and 7 only 0 and 4 count: node 1 offers metadata capture and node 7 cannot be
// opened. So index 0 is node 0 and index 1 is node 4, and gaps in the node numbers do not shift
// the indices.
TEST(V4l2Drivers, ListsTheCaptureNodesInNumberOrderAndSkipsTheOthers) {
    ScriptedCamera camera;
    ScriptedCamera::Node integrated;
    integrated.card = "Integrated Camera: Integrated C";
    // Major, minor and patch sit in bits 16 up, 8 to 15 and 0 to 7, and are read back as "6.1.5".
    integrated.version = (6u << 16) | (1u << 8) | 5u;
    ScriptedCamera::Node metadata = integrated;
    metadata.deviceCaps = V4L2_CAP_META_CAPTURE | V4L2_CAP_STREAMING;
    ScriptedCamera::Node usb;
    // The capability's card field is 32 bytes, so a 40-character name comes back as its first 32,
    // with no terminator to stop at.
    usb.card = std::string(40, 'U');  // a card name fills its 32 bytes with no NUL
    usb.version = (5u << 16) | (10u << 8) | 120u;
    camera.nodes = {{0, integrated}, {1, metadata}, {4, usb}};
    ScriptedCamera::Node busy = usb;
    busy.openError = EACCES;
    camera.nodes[7] = busy;

    V4l2Drivers drivers(camera.Calls());
    EXPECT_EQ(drivers.Count(), 2);
    ASSERT_TRUE(drivers.Describe(0));
    EXPECT_EQ(drivers.Describe(0)->name, "Integrated Camera: Integrated C");
    EXPECT_EQ(drivers.Describe(0)->version, "6.1.5");
    ASSERT_TRUE(drivers.Describe(1));
    EXPECT_EQ(drivers.Describe(1)->name, std::string(32, 'U'));
    EXPECT_EQ(drivers.Describe(1)->version, "5.10.120");
    EXPECT_FALSE(drivers.Describe(2));
    EXPECT_FALSE(drivers.Describe(-1));
    // Counting and describing open each node only for the query, and none stays open afterwards.
    EXPECT_EQ(camera.OpenFiles(), 0) << "looking leaves no device open";

    // Index 1 opens node 4, whose default scripted formats give a 1920-wide frame.
    std::unique_ptr<CaptureDevice> device = drivers.Open(1);
    EXPECT_EQ(device->Width(), 1920);
    // Index 2 is past the two cameras, so opening it throws rather than returning null.
    EXPECT_EQ(ErrorOf([&] { drivers.Open(2); }), "No camera at index 2");
}

TEST(V4l2Drivers, NoNodesNoCameras) {
    ScriptedCamera camera;
    V4l2Drivers drivers(camera.Calls());
    EXPECT_EQ(drivers.Count(), 0);
    EXPECT_FALSE(drivers.Describe(0));
}

// The device asks for the largest area no bigger than 1920 × 1080, always in BGR24 whatever
// formats are listed. It then reports the size the camera actually set.
TEST(V4l2Device, ChoosesTheLargestSizeUpTo1920x1080InAnyFormat) {
    using Format = ScriptedCamera::Format;
    struct Case {
        const char* what;
        std::vector<Format> formats;
        // The size the scripted camera sets in place of the request, if any.
        std::optional<std::pair<uint32_t, uint32_t>> adjustTo;
        // askedWidth and askedHeight are what the request carried; width and height are what the
        // opened device reports.
        uint32_t askedWidth, askedHeight;
        int width, height;
    } cases[] = {
        {"MJPEG beyond full HD",
         {{V4L2_PIX_FMT_YUYV, {{640, 480}, {1280, 720}}},
          {V4L2_PIX_FMT_MJPEG, {{1920, 1080}, {2592, 1944}, {3840, 1080}}}},
         {},
         1920,
         1080,
         1920,
         1080},
        {"YUYV only", {{V4L2_PIX_FMT_YUYV, {{352, 288}, {640, 480}, {320, 240}}}}, {}, 640, 480, 640, 480},
        {"a larger area wins over a wider frame",
         {{V4L2_PIX_FMT_YUYV, {{1920, 200}, {1024, 768}}}},
         {},
         1024,
         768,
         1024,
         768},
        {"a stepwise range",
         {{V4L2_PIX_FMT_YUYV, {{160, 120, true, 4096, 2160, 16, 8}}}},
         {},
         1920,
         1080,
         1920,
         1080},
        {"a stepwise range with coarse steps",
         {{V4L2_PIX_FMT_YUYV, {{100, 100, true, 4000, 4000, 300, 300}}}},
         {},
         1900,
         1000,
         1900,
         1000},
        {"the camera adjusts the request",
         {{V4L2_PIX_FMT_MJPEG, {{1920, 1080}}}},
         std::pair<uint32_t, uint32_t>{1280, 720},
         1920,
         1080,
         1280,
         720},
        {"no sizes listed",
         {{V4L2_PIX_FMT_YUYV, {}}},
         std::pair<uint32_t, uint32_t>{640, 480},
         640,
         480,
         640,
         480},
    };
    // 1920 × 200 loses to 1024 × 768 on area (384000 against 786432 pixels). A range from 100 in
    // steps of 300 reaches 1900 (100 + 6 × 300) and 1000 (100 + 3 × 300) under the limit. With no
    // sizes listed the request is 640 × 480.
    for (const Case& c : cases) {
        ScriptedCamera camera;
        ScriptedCamera::Node node;
        node.formats = c.formats;
        node.adjustTo = c.adjustTo;
        camera.nodes[0] = node;
        std::unique_ptr<CaptureDevice> device = OpenNode(camera);
        EXPECT_EQ(camera.lastRequest.width, c.askedWidth) << c.what;
        EXPECT_EQ(camera.lastRequest.height, c.askedHeight) << c.what;
        EXPECT_EQ(camera.lastRequest.pixelformat, uint32_t{V4L2_PIX_FMT_BGR24}) << c.what;
        EXPECT_EQ(device->Width(), c.width) << c.what;
        EXPECT_EQ(device->Height(), c.height) << c.what;
    }
}

// The camera may hand back a format other than the BGR24 asked for, and pad its rows past the 33 ×
// 3 = 99 bytes of colour. Each case checks the frames still match the scripted picture.
TEST(V4l2Device, FramesArriveAsTheCameraSentThem) {
    struct Case {
        const char* what;
        uint32_t givenFormat;
        uint32_t padding;
    } cases[] = {
        {"BGR24, rows packed", V4L2_PIX_FMT_BGR24, 0},
        {"RGB24, rows padded", V4L2_PIX_FMT_RGB24, 12},
        {"BGR24, rows padded", V4L2_PIX_FMT_BGR24, 1},
    };
    for (const Case& c : cases) {
        ScriptedCamera camera;
        ScriptedCamera::Node node;
        node.formats = {{V4L2_PIX_FMT_YUYV, {{33, 7}}}};  // odd width: the picture's rows are padded too
        node.givenFormat = c.givenFormat;
        node.bytesPerLinePadding = c.padding;
        camera.nodes[0] = node;
        std::unique_ptr<CaptureDevice> device = OpenNode(camera);
        // The ready descriptor is -1 until Start and a real descriptor after it.
        EXPECT_EQ(device->ReadyDescriptor(), -1) << c.what;
        device->Start();
        EXPECT_TRUE(device->Streaming());
        EXPECT_GE(device->ReadyDescriptor(), 0);

        Bitmap frame;
        EXPECT_FALSE(device->WaitForFrame(0)) << c.what << ": nothing delivered yet";
        EXPECT_FALSE(device->TakeFrame(&frame)) << c.what << ": EAGAIN is no frame, not a fault";
        for (uint32_t n = 1; n <= 6; ++n) {  // more frames than buffers: each one goes back to the queue
            ASSERT_TRUE(camera.Deliver()) << c.what << " frame " << n;
            EXPECT_TRUE(device->WaitForFrame(1000));
            ASSERT_TRUE(device->TakeFrame(&frame));
            EXPECT_EQ(frame, ScriptedCamera::ExpectedFrame(n, 33, 7)) << c.what << " frame " << n;
            // A 33-pixel row holds 99 bytes of colour and the picture pads its rows past that. So
            // byte 99 is the first padding byte and must be 0.
            EXPECT_EQ(frame.ScanLine(0)[99], 0) << "row padding is cleared";
        }
        ASSERT_TRUE(camera.Deliver());
        // With null, TakeFrame consumes the frame without copying it and still returns true.
        EXPECT_TRUE(device->TakeFrame(nullptr)) << "a frame dropped between previews";
        EXPECT_EQ(frame, ScriptedCamera::ExpectedFrame(6, 33, 7)) << "a dropped frame leaves the picture";
        // With nothing delivered since, TakeFrame returns false rather than throwing.
        EXPECT_FALSE(device->TakeFrame(&frame));
    }
}

// A frame delivered before Stop is not taken after it. After a fresh Start the next delivery, the
// camera's second, arrives at the default 1920 × 1080.
TEST(V4l2Device, StopsAndStartsAgain) {
    ScriptedCamera camera;
    camera.nodes[0] = {};
    std::unique_ptr<CaptureDevice> device = OpenNode(camera);
    device->Start();
    ASSERT_TRUE(camera.Deliver());
    device->Stop();
    EXPECT_FALSE(device->Streaming());
    EXPECT_FALSE(device->TakeFrame(nullptr));
    device->Start();
    ASSERT_TRUE(camera.Deliver());
    Bitmap frame;
    ASSERT_TRUE(device->TakeFrame(&frame));
    EXPECT_EQ(frame, ScriptedCamera::ExpectedFrame(2, 1920, 1080));
}

// While streaming, the device holds one open file and four mapped buffers; destroying it releases
// both.
TEST(V4l2Device, LetsGoOfEverythingWhenClosed) {
    ScriptedCamera camera;
    camera.nodes[0] = {};
    {
        std::unique_ptr<CaptureDevice> device = OpenNode(camera);
        device->Start();
        EXPECT_EQ(camera.OpenFiles(), 1);
        EXPECT_EQ(camera.MappedBuffers(), 4);
    }
    EXPECT_EQ(camera.OpenFiles(), 0);
    EXPECT_EQ(camera.MappedBuffers(), 0);
}

// A failed open is reported with the node's path; a failure at a later step is reported with the
// camera's card name. Either way no file stays open and no buffer stays mapped.
TEST(V4l2Device, RefusesWhatItCannotOpen) {
    struct Case {
        const char* what;
        std::function<void(ScriptedCamera::Node&)> script;
        std::string message;
    } cases[] = {
        {"another program holds the camera", [](auto& n) { n.formatError = EBUSY; },
         "UVC Camera (046d:0825): Device or resource busy"},
        {"no permission", [](auto& n) { n.openError = EACCES; }, "/dev/video0: Permission denied"},
        {"no 24-bit format", [](auto& n) { n.givenFormat = V4L2_PIX_FMT_YUYV; },
         "UVC Camera (046d:0825): the camera offers no 24-bit picture format"},
    };
    for (const Case& c : cases) {
        ScriptedCamera camera;
        ScriptedCamera::Node node;
        c.script(node);
        camera.nodes[0] = node;
        EXPECT_EQ(ErrorOf([&] { OpenNode(camera); }), c.message) << c.what;
        EXPECT_EQ(camera.OpenFiles(), 0) << c.what;
        EXPECT_EQ(camera.MappedBuffers(), 0) << c.what;
    }
    // A node number the scripted camera lacks fails at open with ENOENT's text after the path.
    EXPECT_EQ(ErrorOf([] {
                  ScriptedCamera camera;
                  OpenV4l2Device(camera.Calls(), "/dev/video3");
              }),
              "/dev/video3: No such file or directory");
}

// One good frame is taken, then the fault is injected. The wait must return true so the reader
// wakes, TakeFrame then throws with the reason, and the frame taken before stays as it was.
TEST(V4l2Device, FaultsWhileStreamingAreErrorsWithTheReason) {
    struct Case {
        const char* what;
        std::function<void(ScriptedCamera&)> fault;
        std::string message;
    } cases[] = {
        {"unplugged", [](ScriptedCamera& c) { c.Unplug(); }, "UVC Camera (046d:0825): No such device"},
        {"short frame", [](ScriptedCamera& c) { c.Deliver(Delivery::Short); },
         "UVC Camera (046d:0825): the camera delivered a short frame (3110400 of 6220800 bytes)"},
        {"damaged frame", [](ScriptedCamera& c) { c.Deliver(Delivery::Damaged); },
         "UVC Camera (046d:0825): the camera delivered a damaged frame"},
    };
    // A 1920 × 1080 frame at 3 bytes a pixel is 6220800 bytes. The short delivery gives half of
    // that, 3110400, and the message carries both numbers.
    for (const Case& c : cases) {
        ScriptedCamera camera;
        camera.nodes[0] = {};
        std::unique_ptr<CaptureDevice> device = OpenNode(camera);
        device->Start();
        ASSERT_TRUE(camera.Deliver());
        Bitmap frame;
        ASSERT_TRUE(device->TakeFrame(&frame));
        c.fault(camera);
        EXPECT_TRUE(device->WaitForFrame(1000)) << c.what << ": the reader wakes";
        EXPECT_EQ(ErrorOf([&] { device->TakeFrame(&frame); }), c.message) << c.what;
        EXPECT_EQ(frame, ScriptedCamera::ExpectedFrame(1, 1920, 1080))
            << c.what << ": the last good frame stays";
        device->Stop();
    }
}

// Eight short frames, twice the four buffers, each throw, yet the good frame after them is still
// taken. So each bad buffer went back to the queue.
TEST(V4l2Device, ABadFrameGoesBackToTheQueue) {
    ScriptedCamera camera;
    camera.nodes[0] = {};
    std::unique_ptr<CaptureDevice> device = OpenNode(camera);
    device->Start();
    for (int i = 0; i < 8; ++i) {  // twice the buffers: none is lost to the bad frames
        ASSERT_TRUE(camera.Deliver(Delivery::Short)) << i;
        EXPECT_THROW(device->TakeFrame(nullptr), Error);
    }
    ASSERT_TRUE(camera.Deliver());
    EXPECT_TRUE(device->TakeFrame(nullptr));
}

// A failure at stream-on throws with the card name and leaves the device not streaming.
TEST(V4l2Device, BusyWhenStreamingStarts) {
    ScriptedCamera camera;
    ScriptedCamera::Node node;
    node.streamOnError = EBUSY;
    camera.nodes[0] = node;
    std::unique_ptr<CaptureDevice> device = OpenNode(camera);
    EXPECT_EQ(ErrorOf([&] { device->Start(); }), "UVC Camera (046d:0825): Device or resource busy");
    EXPECT_FALSE(device->Streaming());
}

// 0x050A78 splits into 0x05, 0x0A and 0x78, that is 5, 10 and 120.
TEST(V4l2Version, IsMajorMinorPatch) {
    EXPECT_EQ(V4l2Version(0x060105), "6.1.5");
    EXPECT_EQ(V4l2Version(0x050A78), "5.10.120");
    EXPECT_EQ(V4l2Version(0), "0.0.0");
}

}  // namespace
}  // namespace lf
