// TVideo: opening and closing the driver through the capture layer, the cached status and
// capability records, the property rules and the fit of the preview inside the control.
#include "capture/Video.h"

#include <QPalette>
#include <QResizeEvent>
#include <algorithm>
#include <cmath>
#include <cstring>

namespace lf {
namespace {

// The child identifier handed to capCreateCaptureWindowA.
constexpr int kCapWindowId = 5001;
constexpr int kDescriptionSize = 80;
// SaveSingleImage passes the file name in a buffer of this size, NUL included.
constexpr size_t kFileNameBuffer = 264;

// Rounds to the nearest integer, halves to even, in extended precision.
long RoundEven(long double value) { return std::lrint(value); }

// The exception is made first, then the status handler sees the control as the failure left it,
// then the caller gets the exception.
template <class Exception>
[[noreturn]] void Raise(TVideo& video) {
    // The exception is built before the status handler runs. That handler can then see the control
    // as it stands right after the failure.
    Exception error;
    video.UpdateCapStatus(true);
    throw error;
}

}  // namespace

CapWindowSize FitCapWindow(bool scaleToWindow, bool proportional, int controlWidth, int controlHeight,
                           int imageWidth, int imageHeight) {
    // Without scaling, the window takes the frame's own size and may be larger or smaller than the
    // control.
    if (!scaleToWindow) return {imageWidth, imageHeight};
    // Without a height on either side there is no aspect ratio to keep: fill the control.
    if (!proportional || controlHeight == 0 || imageHeight == 0) return {controlWidth, controlHeight};
    const float controlAspect = static_cast<float>(static_cast<long double>(controlWidth) / controlHeight);
    const float frameAspect = static_cast<float>(static_cast<long double>(imageWidth) / imageHeight);
    // A wider control keeps the full height and narrows the width. Example: a 400 × 200 control
    // and a 640 × 480 frame give round(200 × 1.3333334) = 267, so 267 × 200.
    if (controlAspect > frameAspect)
        return {static_cast<int>(RoundEven(controlHeight * static_cast<long double>(frameAspect))),
                controlHeight};
    // Guards the division below against a zero aspect.
    if (frameAspect == 0) return {controlWidth, controlHeight};
    // A taller control keeps the full width. Example: a 400 × 300 control and a 640 × 360 frame
    // give 400 / 1.7777778 = 225, so 400 × 225.
    return {controlWidth, static_cast<int>(RoundEven(controlWidth / static_cast<long double>(frameAspect)))};
}

TVideo::TVideo(QWidget* parent) : QWidget(parent) {
    // Starts at 100 × 100 with a black background that Qt fills.
    resize(100, 100);
    QPalette colours = palette();
    colours.setColor(QPalette::Window, Qt::black);
    setPalette(colours);
    setAutoFillBackground(true);
}

TVideo::~TVideo() {
    // The window is closed before the cached records are freed.
    CloseDriver();
    FreeCapRecords();
}

uint16_t TVideo::PreviewInterval(uint16_t framesPerSecond) {
    // A rate of 0 is treated as 1, giving 1000 ms. A rate of 30 gives 33.33, which rounds to 33
    // ms.
    return static_cast<uint16_t>(RoundEven(1.0L / std::max<uint16_t>(framesPerSecond, 1) * 1000));
}

bool TVideo::OpenDriver() {
    // Returns true when already open. Every failure throws through Raise, after the status handler
    // has run.
    if (CapWnd) return true;
    if (driverIndex_ == -1) Raise<ENoDriverException>(*this);
    CapWnd = capCreateCaptureWindowA(objectName().toUtf8().constData(), WS_CHILD | WS_VISIBLE, 0, 0, width(),
                                     height(), this, kCapWindowId);
    if (!CapWnd) Raise<ENoCapWindowException>(*this);
    // Stores this in the window so the static callback procedures can find the control.
    capSetUserData(CapWnd, reinterpret_cast<intptr_t>(this));
    // Only handlers already set are registered, and that happens before the driver is connected.
    if (onStatusCallback_) capSetCallbackOnStatus(CapWnd, CapStatusCallbackProc);
    if (onVideoStream_) capSetCallbackOnVideoStream(CapWnd, CapVideoStreamCallbackProc);
    if (onAudioStream_) capSetCallbackOnWaveStream(CapWnd, CapWaveStreamCallbackProc);
    if (!CapSucceeded(capDriverConnect(CapWnd, static_cast<uint16_t>(driverIndex_)))) {
        // The window is destroyed before raising, so the status handler sees a closed driver.
        CloseDriver();
        Raise<ENotConnectException>(*this);
    }
    capPreviewScale(CapWnd, scaleToWindow_);
    capPreviewRate(CapWnd, PreviewInterval(previewRate_));
    UpdateCapStatus(true);
    SizeCapWindow();
    return true;
}

void TVideo::CloseDriver() {
    // The cached status record is kept, so ImageWidth and ImageHeight still report the last known
    // size while closed.
    if (!CapWnd) return;
    capDriverDisconnect(CapWnd);
    DestroyCaptureWindow(CapWnd);
    CapWnd = nullptr;
}

void TVideo::FreeCapRecords() {
    DriverCaps.reset();
    CapStatus.reset();
}

uint16_t TVideo::ImageWidth() const { return CapStatus ? static_cast<uint16_t>(CapStatus->uiImageWidth) : 0; }
uint16_t TVideo::ImageHeight() const {
    return CapStatus ? static_cast<uint16_t>(CapStatus->uiImageHeight) : 0;
}

void TVideo::SizeCapWindow() {
    if (!CapWnd) return;
    const CapWindowSize size =
        FitCapWindow(scaleToWindow_, scaleProportional_, width(), height(), ImageWidth(), ImageHeight());
    MoveCaptureWindow(CapWnd, 0, 0, size.width, size.height, true);
}

// The record is allocated on first use. The handler fires whenever Fire is set, even with no
// window, while the return value reports only whether the status query succeeded.
bool TVideo::UpdateCapStatus(bool Fire) {
    bool result = false;
    if (CapWnd) {
        if (!CapStatus) CapStatus = std::make_unique<CAPSTATUS>();
        result = CapSucceeded(capGetStatus(CapWnd, CapStatus.get(), sizeof(CAPSTATUS)));
    }
    if (Fire && onStatus_) onStatus_(this);
    return result;
}

bool TVideo::GetDriverCaps() {
    // The capabilities are cached until FreeCapRecords runs, which SetDriverIndex does on every
    // driver change.
    if (DriverCaps) return true;
    if (driverIndex_ == -1) return false;
    const bool wasOpen = CapWnd != nullptr;
    // A closed driver is opened only to read the capabilities and is closed again afterwards.
    // OpenDriver throws if that opening fails.
    if (!wasOpen) OpenDriver();
    if (!CapWnd) return false;
    DriverCaps = std::make_unique<CAPDRIVERCAPS>();
    const bool result = CapSucceeded(capDriverGetCaps(CapWnd, DriverCaps.get(), sizeof(CAPDRIVERCAPS)));
    if (!result) DriverCaps.reset();
    if (!wasOpen) CloseDriver();
    return result;
}

bool TVideo::HasOverlay() { return GetDriverCaps() && DriverCaps->fHasOverlay != 0; }

bool TVideo::GrabFrame() {
    if (!CapWnd) return false;
    const bool grabbed = CapSucceeded(capGrabFrame(CapWnd));
    // A successful grab refreshes the status, and handlers are told.
    if (grabbed) UpdateCapStatus(true);
    return grabbed;
}

bool TVideo::SaveSingleImage() {
    if (!CapWnd) return false;
    char name[kFileNameBuffer] = {};
    // The zeroed buffer and the 263-byte cap keep the name NUL-terminated. Longer names are cut
    // short.
    std::memcpy(name, singleImageFile_.data(), std::min(singleImageFile_.size(), kFileNameBuffer - 1));
    return CapSucceeded(capFileSaveDIB(CapWnd, name));
}

void TVideo::SetDriverOpen(bool open) {
    if (open == DriverOpen()) return;
    if (open)
        OpenDriver();
    else
        CloseDriver();
}

void TVideo::SetDriverIndex(int index) {
    // Any value below -1 becomes -1, which means no driver.
    if (index < -1) index = -1;
    if (index == driverIndex_) return;
    // Closing and freeing come first so that no cached caps or status describe the previous
    // driver.
    CloseDriver();
    FreeCapRecords();
    if (index >= 0) {
        char name[kDescriptionSize] = {};
        char version[kDescriptionSize] = {};
        if (capGetDriverDescriptionA(static_cast<unsigned>(index), name, kDescriptionSize, version,
                                     kDescriptionSize))
            driverName_ = name;
        else
            index = -1;
    }
    if (index == -1) driverName_.clear();
    driverIndex_ = index;
}

void TVideo::SetDriverName(const std::string& name) {
    if (name == driverName_) return;
    // Only indices 0 to 9 are searched, and the name must match exactly.
    for (unsigned index = 0; index < 10; ++index) {
        char found[kDescriptionSize] = {};
        char version[kDescriptionSize] = {};
        if (capGetDriverDescriptionA(index, found, kDescriptionSize, version, kDescriptionSize) &&
            name == found) {
            // The name is set before SetDriverIndex because that call returns early when the index
            // is unchanged.
            driverName_ = name;
            SetDriverIndex(static_cast<int>(index));
            return;
        }
    }
    // An unknown name clears both the name and the index.
    driverName_.clear();
    SetDriverIndex(-1);
}

bool TVideo::VideoOverlay() const { return CapWnd && CapStatus && CapStatus->fOverlayWindow != 0; }
bool TVideo::VideoPreview() const { return CapWnd && CapStatus && CapStatus->fLiveWindow != 0; }

void TVideo::SetVideoPreview(bool on) {
    if (on == VideoPreview()) return;
    // Turning preview on opens a closed driver, which throws if it cannot open.
    if (on && !CapWnd) OpenDriver();
    capPreview(CapWnd, on);
    UpdateCapStatus(true);
    update();
}

void TVideo::SetVideoOverlay(bool on) {
    if (on == VideoOverlay()) return;
    // HasOverlay may open and close the driver briefly to read the capabilities.
    if (!HasOverlay()) throw ENoOverlayException();
    if (on) {
        if (!CapWnd) OpenDriver();
        // Grabbing one frame first gives the overlay a current picture.
        GrabFrame();
    }
    capOverlay(CapWnd, on);
    UpdateCapStatus(true);
    update();
}

void TVideo::SetPreviewScaleToWindow(bool on) {
    if (on == scaleToWindow_) return;
    scaleToWindow_ = on;
    if (CapWnd) {
        capPreviewScale(CapWnd, on);
        SizeCapWindow();
    }
    update();
}

void TVideo::SetPreviewScaleProportional(bool on) {
    if (on == scaleProportional_) return;
    scaleProportional_ = on;
    if (CapWnd) SizeCapWindow();
    update();
}

void TVideo::SetPreviewRate(uint16_t framesPerSecond) {
    if (framesPerSecond == previewRate_) return;
    // Rates are held between 1 and 30, so 0 becomes 1 and 60 becomes 30.
    previewRate_ = std::clamp<uint16_t>(framesPerSecond, 1, 30);
    if (CapWnd) capPreviewRate(CapWnd, PreviewInterval(previewRate_));
}

void TVideo::SetMicroSecPerFrame(uint32_t microseconds) {
    if (microseconds == microSecPerFrame_) return;
    // Values below 33333 µs are raised to 33333.
    microSecPerFrame_ = std::max<uint32_t>(microseconds, 33333);
}

uint16_t TVideo::FrameRate() const {
    if (microSecPerFrame_ == 0) return 0;
    // 66667 µs gives 1000000 / 66667 = 14.99993, which rounds to 15.
    return static_cast<uint16_t>(RoundEven(1.0L / microSecPerFrame_ * 1000000));
}

void TVideo::SetFrameRate(uint16_t framesPerSecond) {
    // A rate of 0 becomes 10, giving 100000 µs.
    if (framesPerSecond == 0) framesPerSecond = 10;
    microSecPerFrame_ = static_cast<uint32_t>(RoundEven(1.0L / framesPerSecond * 1000000));
}

void TVideo::SetCapIndexSize(uint32_t size) {
    // 0 stays 0. Other values are held between 1800 and 324000, so 100 becomes 1800 and 500000
    // becomes 324000.
    capIndexSize_ = size == 0 ? 0 : std::clamp<uint32_t>(size, 1800, 324000);
}

void TVideo::SetOnStatusCallback(TCapStatusCallback handler) {
    onStatusCallback_ = std::move(handler);
    // An empty handler unregisters the procedure on an open window.
    if (CapWnd) capSetCallbackOnStatus(CapWnd, onStatusCallback_ ? CapStatusCallbackProc : nullptr);
}

void TVideo::SetOnVideoStream(TVideoStream handler) {
    onVideoStream_ = std::move(handler);
    if (CapWnd) capSetCallbackOnVideoStream(CapWnd, onVideoStream_ ? CapVideoStreamCallbackProc : nullptr);
}

void TVideo::SetOnAudioStream(TAudioStream handler) {
    onAudioStream_ = std::move(handler);
    if (CapWnd) capSetCallbackOnWaveStream(CapWnd, onAudioStream_ ? CapWaveStreamCallbackProc : nullptr);
}

void TVideo::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // Without scaling, the window keeps the frame's size and needs no change on resize.
    if (CapWnd && scaleToWindow_) SizeCapWindow();
}

intptr_t TVideo::CapStatusCallbackProc(CaptureWindow* window, int nID, const char* text) {
    // The control comes from the user data set in OpenDriver and may be null if that was never
    // set.
    auto* control = reinterpret_cast<TVideo*>(capGetUserData(window));
    if (control && control->onStatusCallback_) control->onStatusCallback_(control, nID, text ? text : "");
    return 1;
}

intptr_t TVideo::CapVideoStreamCallbackProc(CaptureWindow* window, PVIDEOHDR header) {
    auto* control = reinterpret_cast<TVideo*>(capGetUserData(window));
    if (control && control->onVideoStream_) control->onVideoStream_(control, header);
    return 1;
}

intptr_t TVideo::CapWaveStreamCallbackProc(CaptureWindow* window, PWaveHdr header) {
    auto* control = reinterpret_cast<TVideo*>(capGetUserData(window));
    if (control && control->onAudioStream_) control->onAudioStream_(control, header);
    return 1;
}

// Always returns ten entries, with an empty string at each index that has no driver.
std::vector<std::string> GetDriverList() {
    std::vector<std::string> lines;
    lines.reserve(10);
    for (unsigned index = 0; index < 10; ++index) {
        char name[kDescriptionSize] = {};
        char version[kDescriptionSize] = {};
        if (capGetDriverDescriptionA(index, name, kDescriptionSize, version, kDescriptionSize))
            lines.push_back(std::string(name) + " " + version);
        else
            lines.emplace_back();
    }
    return lines;
}

}  // namespace lf
