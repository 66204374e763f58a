// The video control: its properties and their rules, the driver chosen by index or name, the
// exceptions of opening, the fit of the preview, the live picture, and the faults of a camera
// that ends the preview with the error box.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <cerrno>
#include <cstring>
#include <functional>
#include <string>

#include "capture/FrameConvert.h"
#include "capture/SyntheticDriver.h"
#include "capture/Video.h"
#include "platform/BmpCodec.h"
#include "support/Grab.h"
#include "support/ScriptedCamera.h"
#include "support/ScriptedDialogs.h"
#include "support/TestData.h"

namespace lf {
namespace {

using test::ScriptedCamera;
using test::Shown;
using Delivery = ScriptedCamera::Delivery;

// A scripted camera node offering a single YUYV format with exactly one frame size.
ScriptedCamera::Node SmallCamera(uint32_t width, uint32_t height) {
    ScriptedCamera::Node node;
    node.formats = {{V4L2_PIX_FMT_YUYV, {{width, height}}}};
    return node;
}

// The members are destroyed in reverse order: video goes first, then camera and drivers, and the
// dialog script last, so it stays installed for as long as the control exists.
class VideoControl : public ::testing::Test {
protected:
    void SetUp() override {
        video.SetOnStatus([this](TVideo*) { ++statusFired; });
        // The header is copied because only a pointer is passed, and the frame checks read it
        // after the handler has returned.
        video.SetOnVideoStream([this](TVideo*, PVIDEOHDR header) {
            ++framesShown;
            lastHeader = *header;
        });
        video.show();
    }

    // Delivers one frame of the scripted camera and waits until the control has shown it.
    bool DeliverAndShow(Delivery kind = Delivery::Whole) {
        // framesShown is sampled first so that only a frame shown after this delivery counts. The
        // result is false when the camera refuses to deliver or no frame is shown within 2000 ms
        // of event processing.
        const int before = framesShown;
        if (!camera.Deliver(kind)) return false;
        return QTest::qWaitFor([&] { return framesShown > before; }, 2000);
    }

    // Returns what() of a thrown Error, or an empty string when the action throws nothing. Any
    // other exception type passes through to the test.
    static std::string ErrorOf(const std::function<void()>& action) {
        try {
            action();
        } catch (const Error& error) {
            return error.what();
        }
        return "";
    }

    test::ScriptedDialogs dialogs;
    test::TestDrivers drivers;
    ScriptedCamera camera;
    TVideo video;
    int statusFired = 0;
    int framesShown = 0;
    VIDEOHDR lastHeader{};
};

TEST_F(VideoControl, StartsClosedWithItsStartValues) {
    // A separate control is built here, so the fixture's handlers and its show() play no part in
    // these values.
    TVideo fresh;
    EXPECT_EQ(fresh.size(), QSize(100, 100));
    EXPECT_EQ(fresh.palette().color(QPalette::Window), QColor(Qt::black));
    EXPECT_FALSE(fresh.DriverOpen());
    EXPECT_EQ(fresh.DriverIndex(), -1);
    EXPECT_EQ(fresh.DriverName(), "");
    EXPECT_FALSE(fresh.VideoOverlay());
    EXPECT_FALSE(fresh.VideoPreview());
    EXPECT_FALSE(fresh.PreviewScaleToWindow());
    EXPECT_FALSE(fresh.PreviewScaleProportional());
    EXPECT_EQ(fresh.PreviewRate(), 30);
    // 66667 us per frame matches the frame rate of 15 read below: 1000000 / 15 = 66666.7, rounded.
    EXPECT_EQ(fresh.MicroSecPerFrame(), 66667u);
    EXPECT_EQ(fresh.FrameRate(), 15);
    EXPECT_FALSE(fresh.CapAudio());
    EXPECT_EQ(fresh.VideoFileName(), "Video.avi");
    EXPECT_EQ(fresh.SingleImageFile(), "Capture.bmp");
    EXPECT_EQ(fresh.CapTimeLimit(), 0);
    EXPECT_EQ(fresh.CapIndexSize(), 0u);
    EXPECT_TRUE(fresh.CapToFile());
    EXPECT_EQ(fresh.ImageWidth(), 0);
    EXPECT_FALSE(fresh.SaveSingleImage());
    EXPECT_FALSE(fresh.GrabFrame());
    EXPECT_EQ(fresh.CapWnd, nullptr);
}

TEST_F(VideoControl, PropertyRules) {
    // Each case sets a value on a control of its own and then reads back one property, possibly a
    // different one from the one set.
    struct Case {
        const char* what;
        std::function<void(TVideo&)> set;
        std::function<uint32_t(const TVideo&)> read;
        uint32_t expected;
    } cases[] = {
        {"PreviewRate := 0", [](TVideo& v) { v.SetPreviewRate(0); }, [](auto& v) { return v.PreviewRate(); },
         1},
        {"PreviewRate := 31", [](TVideo& v) { v.SetPreviewRate(31); },
         [](auto& v) { return v.PreviewRate(); }, 30},
        {"PreviewRate := 65535", [](TVideo& v) { v.SetPreviewRate(65535); },
         [](auto& v) { return v.PreviewRate(); }, 30},
        {"PreviewRate := 16", [](TVideo& v) { v.SetPreviewRate(16); },
         [](auto& v) { return v.PreviewRate(); }, 16},
        {"MicroSecPerFrame := 1000", [](TVideo& v) { v.SetMicroSecPerFrame(1000); },
         [](auto& v) { return v.MicroSecPerFrame(); }, 33333},
        {"MicroSecPerFrame := 16667", [](TVideo& v) { v.SetMicroSecPerFrame(16667); },
         [](auto& v) { return v.MicroSecPerFrame(); }, 33333},
        {"MicroSecPerFrame := 40000", [](TVideo& v) { v.SetMicroSecPerFrame(40000); },
         [](auto& v) { return v.MicroSecPerFrame(); }, 40000},
        {"FrameRate := 0", [](TVideo& v) { v.SetFrameRate(0); }, [](auto& v) { return v.MicroSecPerFrame(); },
         100000},
        {"FrameRate := 15", [](TVideo& v) { v.SetFrameRate(15); },
         [](auto& v) { return v.MicroSecPerFrame(); }, 66667},
        {"FrameRate := 60 skips the floor", [](TVideo& v) { v.SetFrameRate(60); },
         [](auto& v) { return v.MicroSecPerFrame(); }, 16667},
        {"FrameRate read at 40000", [](TVideo& v) { v.SetMicroSecPerFrame(40000); },
         [](auto& v) { return v.FrameRate(); }, 25},
        {"FrameRate read after := 60", [](TVideo& v) { v.SetFrameRate(60); },
         [](auto& v) { return v.FrameRate(); }, 60},
        {"CapIndexSize := 1", [](TVideo& v) { v.SetCapIndexSize(1); },
         [](auto& v) { return v.CapIndexSize(); }, 1800},
        {"CapIndexSize := 400000", [](TVideo& v) { v.SetCapIndexSize(400000); },
         [](auto& v) { return v.CapIndexSize(); }, 324000},
        {"CapIndexSize := 0 after 5000",
         [](TVideo& v) {
             // Setting 0 after a nonzero size shows that 0 is accepted as is, while 1 is raised to
             // 1800 and 400000 is cut to 324000.
             v.SetCapIndexSize(5000);
             v.SetCapIndexSize(0);
         },
         [](auto& v) { return v.CapIndexSize(); }, 0},
        {"CapIndexSize := 5000", [](TVideo& v) { v.SetCapIndexSize(5000); },
         [](auto& v) { return v.CapIndexSize(); }, 5000},
    };
    // A new control for every case, so no case sees another case's settings. PreviewRate is held
    // to 1..30. A MicroSecPerFrame below 33333 is raised to 33333, yet SetFrameRate(60) stores
    // 16667. SetFrameRate(0) stores 100000, and 40000 us reads back as 25 frames per second.
    for (const Case& c : cases) {
        TVideo fresh;
        c.set(fresh);
        EXPECT_EQ(c.read(fresh), c.expected) << c.what;
    }
}

TEST_F(VideoControl, PreviewIntervalRoundsHalvesToEven) {
    // The interval is 1000 / rate ms, rounded half to even. For example, 15 gives 66.67 and
    // becomes 67, 16 gives exactly 62.5 and becomes 62, and 24 gives 41.67 and becomes 42.
    const std::pair<uint16_t, uint16_t> cases[] = {{30, 33},  {15, 67}, {16, 62},
                                                   {1, 1000}, {7, 143}, {24, 42}};
    for (auto [rate, interval] : cases) EXPECT_EQ(TVideo::PreviewInterval(rate), interval) << rate;
}

TEST_F(VideoControl, DriversByIndexAndByName) {
    // Slots 0 and 2 get drivers. The list always has ten entries: each filled slot shows the name
    // with a suffix, and each empty slot is an empty string.
    drivers.AddSynthetic(0, 64, 48, "Camera A");
    drivers.AddSynthetic(2, 64, 48, "Camera C");
    EXPECT_EQ(GetDriverList(),
              (std::vector<std::string>{"Camera A 1.0.0", "", "Camera C 1.0.0", "", "", "", "", "", "", ""}));

    // Selecting by index fills in the name, and selecting by name finds the index.
    video.SetDriverIndex(2);
    EXPECT_EQ(video.DriverIndex(), 2);
    EXPECT_EQ(video.DriverName(), "Camera C");
    EXPECT_FALSE(video.DriverOpen()) << "choosing a driver does not open it";
    video.SetDriverName("Camera A");
    EXPECT_EQ(video.DriverIndex(), 0);
    EXPECT_EQ(video.DriverName(), "Camera A");

    video.SetDriverOpen(true);
    ASSERT_TRUE(video.DriverOpen());
    EXPECT_NE(video.CapWnd, nullptr);
    // Selecting an empty slot clears the name and the index and closes the open driver.
    video.SetDriverIndex(1);  // no driver there
    EXPECT_EQ(video.DriverIndex(), -1);
    EXPECT_EQ(video.DriverName(), "");
    EXPECT_FALSE(video.DriverOpen()) << "changing the index closes the driver";

    video.SetDriverName("Camera C");
    EXPECT_EQ(video.DriverIndex(), 2);
    video.SetDriverName("camera c");  // names match case-sensitively
    EXPECT_EQ(video.DriverIndex(), -1);
    EXPECT_EQ(video.DriverName(), "");
}

TEST_F(VideoControl, OpeningFailuresRaiseTheirExceptionsAfterTheStatus) {
    // A format error of EBUSY makes the open of slot 0 fail as if another program held the camera.
    ScriptedCamera::Node busy;
    busy.formatError = EBUSY;
    camera.nodes[0] = busy;
    drivers.AddScripted(0, camera);
    struct Case {
        const char* what;
        int index;
        std::string message;
    } cases[] = {
        {"no driver selected", -1, "No capture driver selected"},
        {"another program holds the camera", 0, "Can not connect capture driver with capture window"},
    };
    // Outlives the loop: the handler stays installed for the calls after it.
    bool open = true;
    for (const Case& c : cases) {
        video.SetDriverIndex(c.index);
        statusFired = 0;
        // open is reset before each case, so a pass means the handler really saw the control
        // closed during this case.
        open = true;
        // Reinstalled on each pass. The handler captures statusFired and open by reference and
        // stays in place after the loop.
        video.SetOnStatus([&](TVideo* sender) {
            ++statusFired;
            open = sender->DriverOpen();
        });
        // The status handler fires exactly once, and the exception is thrown only after that.
        EXPECT_EQ(ErrorOf([&] { video.SetVideoPreview(true); }), c.message) << c.what;
        EXPECT_EQ(statusFired, 1) << c.what;
        EXPECT_FALSE(open) << c.what << ": the status handler sees the control closed";
        EXPECT_FALSE(video.DriverOpen()) << c.what;
        EXPECT_FALSE(video.VideoPreview()) << c.what;
    }
    // The same two failures seen as exception types: ENoDriverException for no slot, and
    // ENotConnectException when the driver is opened directly.
    video.SetDriverIndex(-1);
    EXPECT_THROW(video.SetVideoPreview(true), ENoDriverException);
    video.SetDriverIndex(0);
    EXPECT_THROW(video.SetDriverOpen(true), ENotConnectException);
    // The failed open leaves none of the scripted camera's files open.
    EXPECT_EQ(camera.OpenFiles(), 0);
}

TEST_F(VideoControl, NoCameraHasOverlay) {
    // The synthetic driver reports no overlay capability.
    drivers.AddSynthetic(0, 64, 48);
    video.SetDriverIndex(0);
    EXPECT_EQ(ErrorOf([&] { video.SetVideoOverlay(true); }), "Driver has no overlay mode");
    // The refusal itself fires no status; the brief opening for the capability query does.
    EXPECT_EQ(statusFired, 1);
    EXPECT_FALSE(video.DriverOpen()) << "the query opened the driver briefly";
    // drivers.opened counts driver openings, so it shows when the capabilities are fetched again.
    EXPECT_EQ(drivers.opened, 1);
    EXPECT_THROW(video.SetVideoOverlay(true), ENoOverlayException);
    EXPECT_EQ(drivers.opened, 1) << "the capabilities are cached";
    // Going through -1 and back to the same index drops the cached capabilities.
    video.SetDriverIndex(-1);
    video.SetDriverIndex(0);
    EXPECT_THROW(video.SetVideoOverlay(true), ENoOverlayException);
    EXPECT_EQ(drivers.opened, 2) << "a new index asks again";
    video.SetVideoOverlay(false);  // already off: nothing asked
    EXPECT_EQ(drivers.opened, 2);
}

TEST_F(VideoControl, ThePreviewIsFittedAtTheTopLeftCorner) {
    struct Case {
        int frameWidth, frameHeight;
        QRect window;
    } cases[] = {
        {640, 480, QRect(0, 0, 320, 240)},
        {352, 288, QRect(0, 0, 293, 240)},
        {640, 360, QRect(0, 0, 320, 180)},
        {240, 320, QRect(0, 0, 180, 240)},
    };
    // Every case fits its frame into this 320 x 240 control, scaled and proportional.
    video.resize(320, 240);
    video.SetPreviewScaleToWindow(true);
    video.SetPreviewScaleProportional(true);
    for (const Case& c : cases) {
        // Each case puts a new synthetic driver into slot 0. Reselecting through -1 then opens it
        // with the new frame size.
        drivers.AddSynthetic(0, c.frameWidth, c.frameHeight);
        video.SetDriverIndex(-1);
        video.SetDriverIndex(0);
        video.SetVideoPreview(true);
        ASSERT_TRUE(video.VideoPreview());
        EXPECT_EQ(video.ImageWidth(), c.frameWidth);
        // The window stays at the top-left corner. For example, 352 x 288 is bounded by the
        // height: 240 / 288 of 352 is 293.3, which gives 293 x 240.
        EXPECT_EQ(CaptureWidget(video.CapWnd)->geometry(), c.window)
            << c.frameWidth << " x " << c.frameHeight;
    }
    // The last frame (240 × 320) once more: the control grows, the window follows.
    video.resize(400, 400);
    EXPECT_EQ(CaptureWidget(video.CapWnd)->geometry(), QRect(0, 0, 300, 400));
    video.SetPreviewScaleProportional(false);
    // Without proportion the window fills the whole control.
    EXPECT_EQ(CaptureWidget(video.CapWnd)->geometry(), QRect(0, 0, 400, 400));
    video.SetPreviewScaleToWindow(false);
    EXPECT_EQ(CaptureWidget(video.CapWnd)->geometry(), QRect(0, 0, 240, 320)) << "the frame's own size";
}

TEST_F(VideoControl, FitRules) {
    struct Case {
        bool scale, proportional;
        int controlWidth, controlHeight, imageWidth, imageHeight;
        int width, height;
    } cases[] = {
        {true, true, 320, 240, 640, 480, 320, 240},
        {true, true, 320, 240, 352, 288, 293, 240},
        {true, true, 320, 240, 640, 360, 320, 180},
        {true, true, 320, 240, 0, 0, 320, 240},
        {true, true, 320, 0, 640, 480, 320, 0},
        {true, false, 320, 240, 640, 360, 320, 240},
        {false, true, 320, 240, 640, 360, 640, 360},
        {true, true, 3, 2, 4, 2, 3, 2},
        {true, true, 5, 4, 4, 2, 5, 2},  // 5 / 2 = 2.5 rounds to even
        {true, true, 10, 3, 2, 1, 6, 3},
    };
    for (const Case& c : cases) {
        // The rules in the cases below: an image of 0 x 0 takes the control's size, a control of
        // zero height gives zero height, and a fit that is not proportional fills the control.
        // Without scaling the image keeps its own size. Otherwise the smaller of the two ratios is
        // used and the result rounded half to even.
        const CapWindowSize size = FitCapWindow(c.scale, c.proportional, c.controlWidth, c.controlHeight,
                                                c.imageWidth, c.imageHeight);
        EXPECT_EQ(size.width, c.width) << c.controlWidth << "x" << c.controlHeight << " " << c.imageWidth;
        EXPECT_EQ(size.height, c.height) << c.controlWidth << "x" << c.controlHeight << " " << c.imageWidth;
    }
}

TEST_F(VideoControl, ThePreviewShowsTheCamerasFrameAndTheFileReceivesIt) {
    camera.nodes[0] = SmallCamera(64, 48);
    drivers.AddScripted(0, camera);
    video.resize(160, 120);
    video.SetPreviewScaleToWindow(true);
    // A 160 x 120 control holds 64 x 48 scaled by exactly 2.5 in both directions.
    video.SetPreviewScaleProportional(true);
    video.SetDriverIndex(0);
    EXPECT_EQ(video.DriverName(), "UVC Camera (046d:0825)");
    video.SetVideoPreview(true);
    ASSERT_TRUE(video.VideoPreview());
    EXPECT_EQ(video.ImageWidth(), 64);
    EXPECT_EQ(video.ImageHeight(), 48);
    const int statusAfterOpening = statusFired;
    // Status fires once for the opening and once for the preview change, possibly more.
    EXPECT_GE(statusAfterOpening, 2) << "after opening and after the preview change";

    ASSERT_TRUE(DeliverAndShow());
    Bitmap expected;
    // The first delivered frame is frame 1 of the scripted camera, scaled as the preview draws it.
    ScaleForPreview(ScriptedCamera::ExpectedFrame(1, 64, 48), 160, 120, expected);
    EXPECT_EQ(Shown(CaptureWidget(video.CapWnd)), expected);
    EXPECT_EQ(lastHeader.dwWidth, 64u);
    EXPECT_EQ(lastHeader.dwHeight, 48u);

    test::TempDir folder;
    video.SetSingleImageFile(folder.File("frame.bmp"));
    // The saved file holds the frame at its own 64 x 48 size, not the scaled preview.
    ASSERT_TRUE(video.SaveSingleImage());
    EXPECT_EQ(LoadBmpFile(folder.File("frame.bmp")), ScriptedCamera::ExpectedFrame(1, 64, 48));
    video.SetSingleImageFile(folder.File("no such folder/frame.bmp"));
    // A path inside a folder that does not exist makes the save return false rather than throw.
    EXPECT_FALSE(video.SaveSingleImage());

    // Turning the preview off keeps the driver open but stops the stream, so a further delivery is
    // refused.
    video.SetVideoPreview(false);
    EXPECT_FALSE(video.VideoPreview());
    EXPECT_TRUE(video.DriverOpen());
    EXPECT_FALSE(camera.Deliver()) << "the camera stopped streaming";
}

TEST_F(VideoControl, AGrabWithThePreviewOffTakesOneFrame) {
    drivers.AddSynthetic(0, 32, 16);
    video.SetDriverIndex(0);
    video.SetDriverOpen(true);
    test::TempDir folder;
    video.SetSingleImageFile(folder.File("grab.bmp"));
    // Nothing can be saved before any frame has arrived.
    EXPECT_FALSE(video.SaveSingleImage()) << "no frame yet";
    const int before = statusFired;
    // A grab fires exactly one status and takes frame 1 of the synthetic test pattern, without
    // starting the preview.
    ASSERT_TRUE(video.GrabFrame());
    EXPECT_EQ(statusFired, before + 1);
    EXPECT_FALSE(video.VideoPreview());
    ASSERT_TRUE(video.SaveSingleImage());
    Bitmap expected;
    DrawTestPattern(expected, 32, 16, 1);
    EXPECT_EQ(LoadBmpFile(folder.File("grab.bmp")), expected);
}

TEST_F(VideoControl, CameraFaultsEndThePreviewWithTheErrorBox) {
    struct Case {
        const char* what;
        std::function<void(ScriptedCamera&)> fault;
        std::string box;
    } cases[] = {
        {"unplugged", [](ScriptedCamera& c) { c.Unplug(); },
         "UVC Camera (046d:0825): " + std::string(std::strerror(ENODEV)) + "."},
        {"short frame", [](ScriptedCamera& c) { c.Deliver(Delivery::Short); },
         "UVC Camera (046d:0825): the camera delivered a short frame (4608 of 9216 bytes)"},  // ')' sorts
                                                                                              // before '.'

        {"damaged frame", [](ScriptedCamera& c) { c.Deliver(Delivery::Damaged); },
         "UVC Camera (046d:0825): the camera delivered a damaged frame."},
    };
    for (const Case& c : cases) {
        // Each case has its own camera in slot 0, so a camera left unplugged or broken by one case
        // does not carry into the next.
        ScriptedCamera local;
        local.nodes[0] = SmallCamera(64, 48);
        drivers.AddScripted(0, local);
        std::vector<std::pair<int, std::string>> statuses;
        // The callback records the id and text of every status, so the last entry can be checked
        // after the fault.
        video.SetOnStatusCallback([&](TVideo*, int id, const std::string& text) {
            statuses.push_back({id, text});
        });
        video.SetDriverIndex(-1);
        video.SetDriverIndex(0);
        video.SetVideoPreview(true);
        const int before = framesShown;
        // One good frame is shown first. It is the frame that must stay on screen after the fault.
        ASSERT_TRUE(local.Deliver()) << c.what;
        ASSERT_TRUE(QTest::qWaitFor([&] { return framesShown > before; }, 2000)) << c.what;
        // Cleared so that only boxes raised by the fault are counted.
        dialogs.shown.clear();
        c.fault(local);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !dialogs.shown.empty(); }, 2000)) << c.what;
        EXPECT_EQ(dialogs.Texts(), std::vector<std::string>{c.box}) << c.what;
        EXPECT_EQ(dialogs.shown[0].kind, test::ShownMessage::Error) << c.what;
        ASSERT_FALSE(statuses.empty());
        EXPECT_EQ(statuses.back().first, IDS_CAP_STAT_FAULT) << c.what;
        // rfind at position 0 returns 0 only when the status text is a prefix of the box text.
        EXPECT_EQ(c.box.rfind(statuses.back().second, 0), 0u) << c.what << ": the status carries the reason";
        video.UpdateCapStatus(true);
        EXPECT_FALSE(video.VideoPreview()) << c.what;
        EXPECT_TRUE(video.DriverOpen()) << c.what;
        // The last good frame stays in the frame buffer and on the screen, at its own size.
        EXPECT_EQ(Shown(CaptureWidget(video.CapWnd)), ScriptedCamera::ExpectedFrame(1, 64, 48)) << c.what;
        // Lets pending events run, so a repeated box would show up as a second entry.
        QTest::qWait(20);
        EXPECT_EQ(dialogs.shown.size(), 1u) << c.what << ": one box, no loop of them";
        // The callback refers to statuses, which dies at the end of this pass, so the callback is
        // removed first.
        video.SetOnStatusCallback({});
        // Deselecting closes the driver before local is destroyed, and the check after it confirms
        // the camera's files were released.
        video.SetDriverIndex(-1);
        EXPECT_EQ(local.OpenFiles(), 0) << c.what;
    }
}

TEST_F(VideoControl, ACameraBusyWhenThePreviewStarts) {
    ScriptedCamera::Node node = SmallCamera(64, 48);
    // A stream-on error of EBUSY lets the driver open but makes starting the preview fail.
    node.streamOnError = EBUSY;
    camera.nodes[0] = node;
    drivers.AddScripted(0, camera);
    video.SetDriverIndex(0);
    video.SetVideoPreview(true);
    // The box is read without waiting, so it is shown during SetVideoPreview itself. The driver
    // stays open while the preview stays off.
    EXPECT_EQ(
        dialogs.Texts(),
        (std::vector<std::string>{"UVC Camera (046d:0825): " + std::string(std::strerror(EBUSY)) + "."}));
    EXPECT_FALSE(video.VideoPreview());
    EXPECT_TRUE(video.DriverOpen());
}

}  // namespace
}  // namespace lf
