// The webcam window: its controls at their places, the chooser filled from the driver list, the
// preview started by a choice, and the snapshot's road through the private exchange file.
#include "capture/Webcam.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <cstdio>
#include <string>

#include "capture/Video.h"
#include "document/Document.h"
#include "document/ExchangeFiles.h"
#include "document/PictureFiles.h"
#include "platform/CommandGuard.h"
#include "widgets/FormKit.h"

namespace lf {

TVideoForm* VideoForm = nullptr;

namespace {

std::function<void()> beepHook;

void Beep() {
    if (beepHook)
        beepHook();
    else
        QApplication::beep();
}

}  // namespace

void SetBeepHook(std::function<void()> beep) { beepHook = std::move(beep); }

TVideoForm::TVideoForm(QWidget* parent)
    : Form(
          parent,
          {"VideoForm", "Video", Qt::Tool | Qt::WindowStaysOnTopHint, {320, 293}, Opening::CentredWhenMade}) {
    using K = ControlKind;
    const auto videoArea = [](QWidget* form) -> QWidget* {
        auto* video = new TVideo(form);
        video->setFocusPolicy(Qt::NoFocus);
        return video;
    };
    // clang-format off
    Declare({
        {K::Placed, "VideoSource", "", "", "", {0, 0, 320, 240}, {}, Keep(VideoSource), {}, videoArea},
        {K::ComboBox, "DriversComboBox", "", "", "", {8, 256, 145, 21},
         [this] { typed_ = false; DriversComboBoxChange(); }, Keep(DriversComboBox)},
    });
    // clang-format on
    // Editable before the buttons are made, so its text field comes next to it in the tab order.
    DriversComboBox->setEditable(true);
    DriversComboBox->setInsertPolicy(QComboBox::NoInsert);
    // clang-format off
    Declare({
        {K::Button, "SnapshotButton", "", "&Scatta foto", "Snapshot", {160, 256, 75, 25},
         [this] { SnapshotButtonClick(); }, Keep(SnapshotButton)},
        {K::Button, "OkButton", "", "&Ok", "OK", {240, 256, 75, 25},
         [this] { OkButtonClick(); }, Keep(OkButton)},
    });
    // clang-format on
    connect(DriversComboBox->lineEdit(), &QLineEdit::textEdited, this, [this] {
        typed_ = true;
        RunGuarded([this] { DriversComboBoxChange(); });
    });
    SnapshotButton->setEnabled(false);
    // "Ok" is the window's Close: it hides the window and the camera keeps running.
    Kit()->EscapePresses(OkButton);
    Finish();

    // The control's stored values, through its setters in their order: the driver stays closed
    // and the live picture is fitted into the video area with its proportions kept.
    VideoSource->SetDriverOpen(false);
    VideoSource->SetDriverIndex(-1);
    VideoSource->SetVideoOverlay(false);
    VideoSource->SetVideoPreview(false);
    VideoSource->SetPreviewScaleToWindow(true);
    VideoSource->SetPreviewScaleProportional(true);
    VideoSource->SetPreviewRate(30);
    VideoSource->SetMicroSecPerFrame(66667);
    VideoSource->SetFrameRate(15);
    VideoSource->SetCapAudio(false);
    VideoSource->SetVideoFileName("Video.avi");
    VideoSource->SetSingleImageFile("Capture.bmp");
    VideoSource->SetCapTimeLimit(0);
    VideoSource->SetCapIndexSize(0);
    VideoSource->SetCapToFile(true);

    RunGuarded([this] { FormCreate(); });
}

void TVideoForm::FormCreate() {
    // Ten lines, empty ones included, so that a line's position is its driver index.
    DriversComboBox->clear();
    for (const std::string& line : GetDriverList()) DriversComboBox->addItem(QString::fromStdString(line));
    DriversComboBox->setCurrentIndex(-1);
    DriversComboBox->setEditText("Scegli dispositivo");
}

void TVideoForm::Open() { Present(); }

void TVideoForm::DriversComboBoxChange() {
    VideoSource->SetDriverIndex(typed_ ? -1 : DriversComboBox->currentIndex());
    VideoSource->SetVideoPreview(true);
    SnapshotButton->setEnabled(true);
}

void TVideoForm::SnapshotButtonClick() {
    const std::string file = WebcamExchangeFile();
    VideoSource->SetSingleImageFile(file);
    if (VideoSource->SaveSingleImage()) Beep();
    // Without a frame written there is no file, and opening it reports the loader's error
    // with the picture and the undo state untouched.
    OpenFile(file);
    // The undo snapshot belongs to the picture just replaced.
    DisableUndo();
    std::remove(file.c_str());
}

void TVideoForm::OkButtonClick() {
    // Closing only hides the window; the camera keeps running for the next time it is shown.
    close();
}

void TVideoForm::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    emit VisibilityChanged(true);
}

void TVideoForm::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    emit VisibilityChanged(false);
}

}  // namespace lf
