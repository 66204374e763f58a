// The webcam window as a user meets it: "&Webcam" from the menu, the chooser's lines, a
// choice and its live picture, "&Scatta foto" and the picture it leaves, "&Ok", reopening, and
// the faults of a camera that goes away.
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <optional>

#include "app/Main.h"
#include "capture/AviCap.h"
#include "capture/FrameConvert.h"
#include "capture/Video.h"
#include "capture/Webcam.h"
#include "document/Document.h"
#include "document/ExchangeFiles.h"
#include "support/Forms.h"
#include "support/Grab.h"
#include "support/ScriptedCamera.h"
#include "support/ScriptedDialogs.h"
#include "support/TestData.h"

namespace lf {
namespace {

using test::ScriptedCamera;
using test::Shown;
using test::ShownMessage;

// SetUp gives camera node 0 a single 64 x 48 YUYV format and counts beeps through the hook.
// TearDown destroys the forms before it clears the hook and resets the document.
class WebcamWindow : public ::testing::Test {
protected:
    void SetUp() override {
        ResetDocument();
        SetBeepHook([this] { ++beeps; });
        camera.nodes[0].formats = {{V4L2_PIX_FMT_YUYV, {{64, 48}}}};
    }
    void TearDown() override {
        forms_.reset();
        SetBeepHook({});
        ResetDocument();
    }

    // The program's start, with the drivers of the test: its forms, the main window shown.
    void Start() {
        // The forms are built in place. Drivers must be added before this call for the chooser to
        // list them, and main_ takes MainForm after the forms exist.
        forms_.emplace();
        main_ = MainForm;
        main_->show();
    }
    // Dereferences the global VideoForm, so this is valid only after Start.
    TVideoForm& Form() { return *VideoForm; }
    QAction* Item(const char* name) { return main_->Action(name); }

    void OpenWebcam() { Item("WebcameraMenu")->trigger(); }

    // Chooses the line as a user does: opens the list and clicks the line.
    void ChooseLine(int line) {
        // Opens the drop-down, scrolls the line into view and clicks the centre of its rectangle
        // in the viewport. If the click leaves the list open, it is closed, so the next call
        // starts with it closed.
        QComboBox* box = Form().DriversComboBox;
        box->showPopup();
        QAbstractItemView* view = box->view();
        const QModelIndex index = view->model()->index(line, 0);
        view->scrollTo(index);
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(index).center());
        if (box->view()->isVisible()) box->hidePopup();
    }

    QStringList Lines() {
        QStringList lines;
        for (int i = 0; i < Form().DriversComboBox->count(); ++i)
            lines << Form().DriversComboBox->itemText(i);
        return lines;
    }

    // framesShown rises only after CountFrames has installed its handler. Without it this waits
    // the full 2000 ms and returns false.
    bool DeliverAndShow() {
        const int before = framesShown;
        if (!camera.Deliver()) return false;
        return QTest::qWaitFor([&] { return framesShown > before; }, 2000);
    }
    void CountFrames() {
        // Replaces the stream handler of the form's video control with one that only counts
        // frames.
        Form().VideoSource->SetOnVideoStream([this](TVideo*, PVIDEOHDR) { ++framesShown; });
    }

    test::ScriptedDialogs dialogs;
    test::TestDrivers drivers;
    ScriptedCamera camera;
    std::optional<test::ProgramForms> forms_;
    TMainForm* main_ = nullptr;
    int beeps = 0;
    int framesShown = 0;
};

// Its controls, captions, hints and places are checked with every window's declaration; here
// what they start as.
TEST_F(WebcamWindow, StartsWithNoDriverChosenAndTheCaptureSettings) {
    Start();
    TVideoForm& form = Form();
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(form.minimumSize(), form.maximumSize()) << "it cannot be resized";
    EXPECT_EQ(form.DriversComboBox->currentText().toStdString(), "Scegli dispositivo");
    EXPECT_TRUE(form.DriversComboBox->isEditable());
    EXPECT_FALSE(form.SnapshotButton->isEnabled());
    EXPECT_TRUE(form.OkButton->isEnabled());
    // Tab walks the chooser, the snapshot button and Ok (the chooser's own text field inside it).
    std::vector<QWidget*> order;
    // Walks the focus chain once round, back to the chooser, and keeps only the three controls of
    // interest. Other widgets in the chain, such as the chooser's own text field, are skipped.
    QWidget* w = form.DriversComboBox;
    do {
        if (w == form.DriversComboBox || w == form.SnapshotButton || w == form.OkButton) order.push_back(w);
        w = w->nextInFocusChain();
    } while (w != form.DriversComboBox);
    EXPECT_EQ(order, (std::vector<QWidget*>{form.DriversComboBox, form.SnapshotButton, form.OkButton}));

    TVideo& video = *form.VideoSource;
    EXPECT_FALSE(video.DriverOpen());
    EXPECT_EQ(video.DriverIndex(), -1);
    EXPECT_TRUE(video.PreviewScaleToWindow());
    EXPECT_TRUE(video.PreviewScaleProportional());
    EXPECT_EQ(video.PreviewRate(), 30);
    EXPECT_EQ(video.MicroSecPerFrame(), 66667u);
    EXPECT_EQ(video.FrameRate(), 15);
    EXPECT_EQ(video.SingleImageFile(), "Capture.bmp");
    EXPECT_EQ(video.VideoFileName(), "Video.avi");
    EXPECT_TRUE(video.CapToFile());
}

TEST_F(WebcamWindow, TheChooserListsTheDriversAtTheirIndexes) {
    drivers.AddSynthetic(0, 64, 48, "Camera A");
    drivers.AddScripted(2, camera);
    Start();
    EXPECT_EQ(Lines(), (QStringList{"Camera A 1.0.0", "", "UVC Camera (046d:0825) 6.1.27", "", "", "", "", "",
                                    "", ""}));
    OpenWebcam();
    // Choosing a filled line opens its driver and starts the preview with no box, and the snapshot
    // button becomes enabled.
    ChooseLine(2);
    EXPECT_TRUE(dialogs.shown.empty());
    EXPECT_EQ(Form().VideoSource->DriverIndex(), 2);
    EXPECT_TRUE(Form().VideoSource->VideoPreview());
    EXPECT_TRUE(Form().SnapshotButton->isEnabled());
    EXPECT_EQ(drivers.opened, 1);

    // drivers.opened staying at 1 shows that the same line does not reopen the driver.
    ChooseLine(2);  // the running driver again: nothing changes
    EXPECT_EQ(drivers.opened, 1);
    EXPECT_TRUE(Form().VideoSource->VideoPreview());

    ChooseLine(3);  // an empty line
    EXPECT_EQ(dialogs.Texts(), (std::vector<std::string>{"No capture driver selected."}));
    EXPECT_FALSE(Form().VideoSource->DriverOpen());
    EXPECT_EQ(Form().VideoSource->DriverIndex(), -1);
    EXPECT_TRUE(Form().SnapshotButton->isEnabled()) << "stays enabled after a failed choice";
    EXPECT_EQ(camera.OpenFiles(), 0) << "the camera of line 2 was let go";
}

TEST_F(WebcamWindow, WithoutCamerasEveryLineIsEmpty) {
    Start();
    // Ten lines even with no driver at all.
    EXPECT_EQ(Lines(), QStringList(10, QString()));
    OpenWebcam();
    // The first and last lines, which are both empty, raise the same error box.
    for (int line : {0, 9}) {
        dialogs.shown.clear();
        ChooseLine(line);
        EXPECT_EQ(dialogs.shown,
                  (std::vector<ShownMessage>{{ShownMessage::Error, "No capture driver selected."}}))
            << line;
    }
}

TEST_F(WebcamWindow, TypingIntoTheChooserSelectsNoDriver) {
    drivers.AddSynthetic(0, 64, 48);
    Start();
    OpenWebcam();
    ChooseLine(0);
    ASSERT_TRUE(Form().VideoSource->DriverOpen());
    // Any typing changes the editable chooser's text away from a driver's line, which deselects
    // and closes the running driver.
    QTest::keyClick(Form().DriversComboBox->lineEdit(), Qt::Key_X);
    EXPECT_EQ(dialogs.Texts(), (std::vector<std::string>{"No capture driver selected."}));
    EXPECT_EQ(Form().VideoSource->DriverIndex(), -1);
    EXPECT_FALSE(Form().VideoSource->DriverOpen());
}

TEST_F(WebcamWindow, ASnapshotBecomesThePictureWithoutUndo) {
    drivers.AddScripted(0, camera);
    Start();
    // A 7 x 5 picture with seed 3 stands as the current picture, with the whole of it selected and
    // an undo step pending.
    const Bitmap before = test::RandomPicture(7, 5, 3);
    MainBitmap = before;
    CurrentFile = "/pictures/holiday.bmp";
    SelectAll();
    ReDraw();
    UpdateUndo();  // an earlier command left something to undo
    ASSERT_TRUE(Item("UndoMenu")->isEnabled());
    const QString title = main_->windowTitle();

    OpenWebcam();
    ChooseLine(0);
    CountFrames();
    ASSERT_TRUE(DeliverAndShow());
    Bitmap preview;
    const Bitmap frame = ScriptedCamera::ExpectedFrame(1, 64, 48);
    QWidget* window = CaptureWidget(Form().VideoSource->CapWnd);
    ScaleForPreview(frame, window->width(), window->height(), preview);
    EXPECT_EQ(Shown(window), preview);
    EXPECT_EQ(window->pos(), QPoint(0, 0));
    const QSize area = Form().VideoSource->size();
    // The capture window's size must equal what FitCapWindow gives for the control's current size
    // and the 64 x 48 frame.
    const CapWindowSize fitted = FitCapWindow(true, true, area.width(), area.height(), 64, 48);
    EXPECT_EQ(window->size(), QSize(fitted.width, fitted.height));

    // A successful snapshot shows no box and beeps once. It replaces the picture with the unscaled
    // frame and selects it from 0,0 to 63,47. It disables undo and leaves the file name and title
    // untouched.
    QTest::mouseClick(Form().SnapshotButton, Qt::LeftButton);
    EXPECT_TRUE(dialogs.shown.empty()) << dialogs.Texts().front();
    EXPECT_EQ(beeps, 1);
    EXPECT_EQ(MainBitmap, frame);
    EXPECT_EQ(SelRect.Left, 0);
    EXPECT_EQ(SelRect.Right, 63);
    EXPECT_EQ(SelRect.Bottom, 47);
    EXPECT_FALSE(Item("UndoMenu")->isEnabled());
    EXPECT_FALSE(UndoAvailable);
    EXPECT_EQ(CurrentFile, "/pictures/holiday.bmp");
    EXPECT_EQ(main_->windowTitle(), title);
    // The snapshot passes through the exchange folder, which is empty again afterwards.
    EXPECT_TRUE(std::filesystem::is_empty(ExchangeFolder())) << "the exchange file is gone";
    EXPECT_TRUE(Form().isVisible());
    EXPECT_TRUE(Form().VideoSource->VideoPreview());
}

TEST_F(WebcamWindow, ASnapshotWithoutAFrameChangesNothing) {
    drivers.AddScripted(0, camera);
    Start();
    const Bitmap before = test::RandomPicture(7, 5, 3);
    MainBitmap = before;
    SelectAll();
    UpdateUndo();
    OpenWebcam();
    // The scripted camera delivers only when the test asks, so no frame exists at the click.
    ChooseLine(0);  // the preview runs, but no frame has come yet
    QTest::mouseClick(Form().SnapshotButton, Qt::LeftButton);
    // Without a frame the click shows one error box and beeps not at all. The picture, the undo
    // step and the exchange folder stay as they were.
    EXPECT_EQ(beeps, 0);
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].kind, ShownMessage::Error);
    EXPECT_EQ(MainBitmap, before);
    EXPECT_TRUE(Item("UndoMenu")->isEnabled());
    EXPECT_TRUE(std::filesystem::is_empty(ExchangeFolder()));
}

TEST_F(WebcamWindow, OkHidesTheWindowAndTheCameraKeepsRunning) {
    drivers.AddSynthetic(0, 64, 48);
    Start();
    QAction* item = Item("WebcameraMenu");
    // The menu item's check mark follows the window's visibility.
    EXPECT_FALSE(item->isChecked());
    OpenWebcam();
    EXPECT_TRUE(Form().isVisible());
    EXPECT_TRUE(item->isChecked());
    ChooseLine(0);
    CountFrames();
    ASSERT_TRUE(QTest::qWaitFor([&] { return framesShown > 0; }, 2000));

    // Ok only hides the window. The preview keeps running, and frames keep arriving while the
    // window is hidden.
    QTest::mouseClick(Form().OkButton, Qt::LeftButton);
    EXPECT_FALSE(Form().isVisible());
    EXPECT_FALSE(item->isChecked());
    EXPECT_TRUE(Form().VideoSource->VideoPreview());
    const int hiddenAt = framesShown;
    EXPECT_TRUE(QTest::qWaitFor([&] { return framesShown > hiddenAt; }, 2000)) << "frames still come";

    // Reopening shows the same running preview without opening the driver again.
    OpenWebcam();
    EXPECT_TRUE(Form().isVisible());
    EXPECT_TRUE(item->isChecked());
    EXPECT_TRUE(Form().VideoSource->VideoPreview());
    EXPECT_EQ(drivers.opened, 1) << "no new choice was needed";
    const int shownAt = framesShown;
    EXPECT_TRUE(QTest::qWaitFor([&] { return framesShown > shownAt; }, 2000));

    // Closing through the close box clears the check mark but leaves the driver open.
    Form().close();  // the close box
    EXPECT_FALSE(item->isChecked());
    EXPECT_TRUE(Form().VideoSource->DriverOpen());
}

TEST_F(WebcamWindow, TheCommandBringsBackAMinimisedWindow) {
    drivers.AddSynthetic(0, 64, 48);
    Start();
    OpenWebcam();
    Form().showMinimized();
    // The menu command restores a minimised window and shows it.
    OpenWebcam();
    EXPECT_FALSE(Form().isMinimized());
    EXPECT_TRUE(Form().isVisible());
    EXPECT_TRUE(Item("WebcameraMenu")->isChecked());
}

TEST_F(WebcamWindow, AnUnpluggedCameraEndsThePreviewAndLeavesThePicture) {
    drivers.AddScripted(0, camera);
    Start();
    const Bitmap before = test::RandomPicture(7, 5, 3);
    MainBitmap = before;
    SelectAll();
    UpdateUndo();
    OpenWebcam();
    ChooseLine(0);
    CountFrames();
    ASSERT_TRUE(DeliverAndShow());
    // Unplugging raises one error box naming ENODEV. The picture and its undo step stay as they
    // were.
    camera.Unplug();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !dialogs.shown.empty(); }, 2000));
    EXPECT_EQ(
        dialogs.Texts(),
        (std::vector<std::string>{"UVC Camera (046d:0825): " + std::string(std::strerror(ENODEV)) + "."}));
    EXPECT_EQ(MainBitmap, before);
    EXPECT_TRUE(Item("UndoMenu")->isEnabled());
    // Ok still hides the window after the fault.
    QTest::mouseClick(Form().OkButton, Qt::LeftButton);
    EXPECT_FALSE(Form().isVisible()) << "the window still answers";
}

}  // namespace
}  // namespace lf
