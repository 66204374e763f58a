// The capture window (a child widget that reads frames when the camera's descriptor says one
// waits, never by polling, and shows every frame due at the preview rate) and the message layer.
#include "capture/AviCap.h"

#include <QImage>
#include <QPainter>
#include <QSocketNotifier>
#include <QWidget>
#include <algorithm>
#include <chrono>
#include <cstring>
#include <exception>
#include <memory>
#include <string>

#include "capture/CaptureDriver.h"
#include "capture/FrameConvert.h"
#include "platform/BmpCodec.h"
#include "platform/Dialogs.h"

namespace lf {

// Owns the open camera, the frame buffer and the preview state. Handle is the only way in from the
// message layer; FrameReady is driven by the socket notifier, and paintEvent by Qt.
class CaptureWindow final : public QWidget {
public:
    CaptureWindow(QWidget* parent, int id) : QWidget(parent), id_(id) {
        // paintEvent fills the whole rectangle black before drawing, so Qt need not clear the
        // background first.
        setAttribute(Qt::WA_OpaquePaintEvent);
    }
    ~CaptureWindow() override { Disconnect(); }

    intptr_t Handle(uint32_t message, uintptr_t wParam, intptr_t lParam);
    // StopPreview must come before reset: it calls device_->Stop() and drops the notifier while
    // the camera still exists.
    void Disconnect() {
        StopPreview();
        device_.reset();
    }

protected:
    // The picture is drawn at the top-left corner, over black. When scaling is on, view_ is
    // rebuilt only after a new frame arrives (viewStale_) or after the window changes size; every
    // other repaint reuses it.
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.fillRect(rect(), Qt::black);
        if (frame_.Empty()) return;
        const Bitmap* shown = &frame_;
        if (scale_) {
            if (viewStale_ || view_.Width() != width() || view_.Height() != height()) {
                ScaleForPreview(frame_, width(), height(), view_);
                viewStale_ = false;
            }
            shown = &view_;
        }
        // The QImage wraps the bitmap's bytes without copying them. The stride lets it skip each
        // row's padding, and Format_BGR888 matches the blue, green, red byte order of the frame
        // buffer.
        const QImage image(shown->Bits(), shown->Width(), shown->Height(),
                           static_cast<qsizetype>(shown->Stride()), QImage::Format_BGR888);
        painter.drawImage(0, 0, image);
    }

private:
    using Clock = std::chrono::steady_clock;

    // All three must hold. A camera that stopped streaming on its own therefore reads as not
    // previewing, even though preview_ is still set.
    bool Previewing() const { return preview_ && device_ && device_->Streaming(); }

    // Returns 1 once the camera streams and the notifier watches its descriptor. Returns 0 when
    // there is no camera, or when Start threw, in which case Fault has already reported the
    // reason.
    intptr_t StartPreview() {
        if (!device_) return 0;
        try {
            device_->Start();
        } catch (const std::exception& error) {
            Fault(error.what());
            return 0;
        }
        preview_ = true;
        previewStart_ = Clock::now();
        // Clearing shownAny_ lets the first frame after a start show at once, whatever rateMs_ is.
        shownAny_ = false;
        // A notifier can still be set here when preview_ stayed true but the camera stopped by
        // itself. It goes the same deferred way as in StopPreview, so only one notifier watches
        // the descriptor.
        if (notifier_) notifier_->deleteLater();
        notifier_ = new QSocketNotifier(device_->ReadyDescriptor(), QSocketNotifier::Read, this);
        QObject::connect(notifier_, &QSocketNotifier::activated, this, [this] { FrameReady(); });
        Status(IDS_CAP_STAT_VIDEOCURRENT, "Preview");
        return 1;
    }

    void StopPreview() {
        preview_ = false;
        if (notifier_) {
            // This may run inside the notifier's own signal: it goes once the signal returns.
            notifier_->setEnabled(false);
            notifier_->deleteLater();
            notifier_ = nullptr;
        }
        if (device_) device_->Stop();
    }

    // The camera's descriptor is readable: take the frame, and show it when the preview rate says
    // one is due; frames in between are only taken off the queue.
    void FrameReady() {
        // An activation already queued can still arrive after the preview stopped or the camera
        // went away.
        if (!Previewing()) return;
        const Clock::time_point now = Clock::now();
        // With rateMs_ 66 and the last frame shown at 100 ms, a frame at 150 ms (50 < 66) is only
        // dropped, while one at 170 ms (70 ≥ 66) is shown.
        const bool due = !shownAny_ || now - lastShown_ >= std::chrono::milliseconds(rateMs_);
        try {
            // False means no frame was waiting after all, so nothing is counted.
            if (!device_->TakeFrame(due ? &frame_ : nullptr)) return;
        } catch (const std::exception& error) {
            Fault(error.what());
            return;
        }
        // frames_ counts every frame taken off the queue, and dropped_ counts those not shown.
        // WM_CAP_GET_STATUS reports both.
        ++frames_;
        if (!due) {
            ++dropped_;
            return;
        }
        shownAny_ = true;
        lastShown_ = now;
        FrameArrived();
    }

    // Marks the scaled view stale and schedules a repaint. The header handed to the video-stream
    // callback points straight at frame_'s own bytes.
    void FrameArrived() {
        viewStale_ = true;
        update();
        if (!videoStream_) return;
        VIDEOHDR header{};
        header.lpData = frame_.Bits();
        // The length includes the padding at the end of each row, and all of it counts as used.
        header.dwBufferLength = static_cast<uint32_t>(frame_.SizeInBytes());
        header.dwBytesUsed = header.dwBufferLength;
        header.dwTimeCaptured = static_cast<uint32_t>(
            std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - previewStart_).count());
        header.dwWidth = static_cast<uint32_t>(frame_.Width());
        header.dwHeight = static_cast<uint32_t>(frame_.Height());
        videoStream_(this, &header);
    }

    // A camera that fails (busy, unplugged, short or damaged frames) ends the preview; nobody
    // waits on this window, so the reason goes to the error box.
    void Fault(const std::string& reason) {
        StopPreview();
        Status(IDS_CAP_STAT_FAULT, reason);
        ShowErrorBox(reason);
    }

    // Without a status callback, the text goes nowhere.
    void Status(int id, const std::string& text) {
        if (status_) status_(this, id, text.c_str());
    }

    // Takes one frame into frame_ on demand. The camera is started only if it was not already
    // streaming, and it is left in the same state afterwards. A fault goes only to the status
    // callback: no error box appears, and a running preview is not stopped.
    intptr_t Grab() {
        if (!device_) return 0;
        const bool wasStreaming = device_->Streaming();
        bool grabbed = false;
        try {
            if (!wasStreaming) device_->Start();
            // There are at most three waits of 2000 ms each. The first wait that times out ends
            // the loop; a wait that wakes but finds no frame to take tries again.
            for (int attempt = 0; attempt < 3 && !grabbed; ++attempt) {
                if (!device_->WaitForFrame(2000)) break;
                grabbed = device_->TakeFrame(&frame_);
            }
        } catch (const std::exception& error) {
            Status(IDS_CAP_STAT_FAULT, error.what());
        }
        // This runs even when Start or TakeFrame threw, so a camera started here does not keep
        // streaming.
        if (!wasStreaming) device_->Stop();
        if (!grabbed) return 0;
        ++frames_;
        FrameArrived();
        return 1;
    }

    int id_;
    std::unique_ptr<CaptureDevice> device_;
    // Stays -1 until a connect succeeds; WM_CAP_DRIVER_GET_CAPS reports it.
    int driverIndex_ = -1;
    Bitmap frame_;  // the frame buffer: the frame last shown or grabbed
    Bitmap view_;   // frame_ scaled to the window
    bool viewStale_ = true;
    bool preview_ = false;
    bool scale_ = false;
    // The shortest gap between shown frames. 66 ms allows about 15 previews a second, and 0 makes
    // every frame due.
    unsigned rateMs_ = 66;
    // Created with this window as its Qt parent. It is non-null only while a preview set it up.
    QSocketNotifier* notifier_ = nullptr;
    Clock::time_point previewStart_{};
    Clock::time_point lastShown_{};
    bool shownAny_ = false;
    uint32_t frames_ = 0;
    uint32_t dropped_ = 0;
    // An opaque value kept for the control. It is returned as is and never read here.
    intptr_t userData_ = 0;
    CapStatusCallback status_ = nullptr;
    CapVideoStreamCallback videoStream_ = nullptr;
    CapWaveStreamCallback waveStream_ = nullptr;
};

// Most messages return 1 on success and 0 otherwise. WM_CAP_GET_USER_DATA returns the stored value
// instead, and unknown messages give 0.
intptr_t CaptureWindow::Handle(uint32_t message, uintptr_t wParam, intptr_t lParam) {
    switch (message) {
        case WM_CAP_SET_CALLBACK_STATUS:
            status_ = reinterpret_cast<CapStatusCallback>(lParam);
            return 1;
        case WM_CAP_SET_CALLBACK_VIDEOSTREAM:
            videoStream_ = reinterpret_cast<CapVideoStreamCallback>(lParam);
            return 1;
        case WM_CAP_SET_CALLBACK_WAVESTREAM:
            waveStream_ = reinterpret_cast<CapWaveStreamCallback>(lParam);
            return 1;
        case WM_CAP_GET_USER_DATA:
            return userData_;
        case WM_CAP_SET_USER_DATA:
            userData_ = lParam;
            return 1;
        case WM_CAP_DRIVER_CONNECT:
            // The old camera is released first, so after a failed open the window has no camera at
            // all.
            Disconnect();
            try {
                // Only the low 16 bits of wParam select the camera. The counters below restart
                // with each connection.
                device_ = InstalledCaptureDrivers().Open(static_cast<int>(wParam & 0xFFFF));
            } catch (const std::exception& error) {
                Status(IDS_CAP_STAT_FAULT, error.what());
                return 0;
            }
            driverIndex_ = static_cast<int>(wParam & 0xFFFF);
            frames_ = dropped_ = 0;
            return 1;
        case WM_CAP_DRIVER_DISCONNECT:
            Disconnect();
            return 1;
        case WM_CAP_DRIVER_GET_CAPS: {
            // wParam carries the size of the caller's record. If there is no camera, or the record
            // is smaller than 44 bytes, the call returns 0 and nothing is written.
            if (!device_ || wParam < sizeof(CAPDRIVERCAPS)) return 0;
            auto* caps = reinterpret_cast<CAPDRIVERCAPS*>(lParam);
            *caps = CAPDRIVERCAPS{};
            caps->wDeviceIndex = static_cast<uint32_t>(driverIndex_);
            caps->fCaptureInitialized = 1;
            return 1;
        }
        case WM_CAP_FILE_SAVEDIB:
            // lParam is the file name. Saving needs at least one frame taken since the window was
            // made.
            if (frame_.Empty()) return 0;
            try {
                SaveBmpFile(frame_, reinterpret_cast<const char*>(lParam));
            } catch (const std::exception& error) {
                Status(IDS_CAP_STAT_FAULT, error.what());
                return 0;
            }
            return 1;
        case WM_CAP_SET_PREVIEW:
            // A preview that already runs returns 1 without restarting.
            if (wParam) return Previewing() ? 1 : StartPreview();
            StopPreview();
            return 1;
        case WM_CAP_SET_OVERLAY:
            return 0;  // no camera here draws straight to the screen
        case WM_CAP_SET_PREVIEWRATE:
            rateMs_ = static_cast<unsigned>(wParam & 0xFFFF);
            return 1;
        case WM_CAP_SET_SCALE:
            scale_ = wParam != 0;
            // The scaled view is rebuilt at the next paint.
            viewStale_ = true;
            update();
            return 1;
        case WM_CAP_GET_STATUS: {
            // Without a camera the sizes read 0, and the call still succeeds; only a record
            // smaller than 76 bytes is refused.
            if (wParam < sizeof(CAPSTATUS)) return 0;
            auto* status = reinterpret_cast<CAPSTATUS*>(lParam);
            *status = CAPSTATUS{};
            status->uiImageWidth = device_ ? static_cast<uint32_t>(device_->Width()) : 0;
            status->uiImageHeight = device_ ? static_cast<uint32_t>(device_->Height()) : 0;
            status->fLiveWindow = Previewing();
            status->fScale = scale_;
            status->dwCurrentVideoFrame = frames_;
            status->dwCurrentVideoFramesDropped = dropped_;
            return 1;
        }
        case WM_CAP_GRAB_FRAME:
            return Grab();
        default:
            return 0;
    }
}

intptr_t SendCapMessage(CaptureWindow* window, uint32_t message, uintptr_t wParam, intptr_t lParam) {
    return window ? window->Handle(message, wParam, lParam) : 0;
}

// Each wrapper puts sizes, flags and indices in wParam, and pointers or data in lParam, which is
// where Handle reads them.
intptr_t capSetCallbackOnStatus(CaptureWindow* window, CapStatusCallback proc) {
    return SendCapMessage(window, WM_CAP_SET_CALLBACK_STATUS, 0, reinterpret_cast<intptr_t>(proc));
}
intptr_t capSetCallbackOnVideoStream(CaptureWindow* window, CapVideoStreamCallback proc) {
    return SendCapMessage(window, WM_CAP_SET_CALLBACK_VIDEOSTREAM, 0, reinterpret_cast<intptr_t>(proc));
}
intptr_t capSetCallbackOnWaveStream(CaptureWindow* window, CapWaveStreamCallback proc) {
    return SendCapMessage(window, WM_CAP_SET_CALLBACK_WAVESTREAM, 0, reinterpret_cast<intptr_t>(proc));
}
intptr_t capSetUserData(CaptureWindow* window, intptr_t data) {
    return SendCapMessage(window, WM_CAP_SET_USER_DATA, 0, data);
}
intptr_t capGetUserData(CaptureWindow* window) { return SendCapMessage(window, WM_CAP_GET_USER_DATA, 0, 0); }
intptr_t capDriverConnect(CaptureWindow* window, uint16_t index) {
    return SendCapMessage(window, WM_CAP_DRIVER_CONNECT, index, 0);
}
intptr_t capDriverDisconnect(CaptureWindow* window) {
    return SendCapMessage(window, WM_CAP_DRIVER_DISCONNECT, 0, 0);
}
intptr_t capDriverGetCaps(CaptureWindow* window, CAPDRIVERCAPS* record, uint16_t size) {
    return SendCapMessage(window, WM_CAP_DRIVER_GET_CAPS, size, reinterpret_cast<intptr_t>(record));
}
intptr_t capFileSaveDIB(CaptureWindow* window, const char* name) {
    return SendCapMessage(window, WM_CAP_FILE_SAVEDIB, 0, reinterpret_cast<intptr_t>(name));
}
intptr_t capPreview(CaptureWindow* window, bool on) {
    return SendCapMessage(window, WM_CAP_SET_PREVIEW, on, 0);
}
intptr_t capPreviewRate(CaptureWindow* window, uint16_t milliseconds) {
    return SendCapMessage(window, WM_CAP_SET_PREVIEWRATE, milliseconds, 0);
}
intptr_t capOverlay(CaptureWindow* window, bool on) {
    return SendCapMessage(window, WM_CAP_SET_OVERLAY, on, 0);
}
intptr_t capPreviewScale(CaptureWindow* window, bool on) {
    return SendCapMessage(window, WM_CAP_SET_SCALE, on, 0);
}
intptr_t capGetStatus(CaptureWindow* window, CAPSTATUS* record, uint16_t size) {
    return SendCapMessage(window, WM_CAP_GET_STATUS, size, reinterpret_cast<intptr_t>(record));
}
intptr_t capGrabFrame(CaptureWindow* window) { return SendCapMessage(window, WM_CAP_GRAB_FRAME, 0, 0); }

// Each text is cut to fit its buffer. With nameSize 5, "Camera X" becomes "Came" plus a NUL. A
// null buffer or a size of 0 or less leaves that buffer untouched, and the call still returns
// true.
bool capGetDriverDescriptionA(unsigned index, char* name, int nameSize, char* version, int versionSize) {
    const std::optional<DriverDescription> found =
        InstalledCaptureDrivers().Describe(static_cast<int>(index));
    if (!found) return false;
    auto copy = [](const std::string& text, char* into, int size) {
        if (!into || size <= 0) return;
        const size_t length = std::min(text.size(), static_cast<size_t>(size - 1));
        std::memcpy(into, text.data(), length);
        into[length] = '\0';
    };
    copy(found->name, name, nameSize);
    copy(found->version, version, versionSize);
    return true;
}

CaptureWindow* capCreateCaptureWindowA(const char* title, uint32_t style, int x, int y, int width, int height,
                                       QWidget* parent, int id) {
    // A capture window needs both a parent and WS_CHILD; without either, nothing is created.
    if (!parent || !(style & WS_CHILD)) return nullptr;
    auto* window = new CaptureWindow(parent, id);
    // The title becomes the widget's object name, and a null title gives an empty name.
    window->setObjectName(QString::fromUtf8(title ? title : ""));
    window->setGeometry(x, y, width, height);
    if (style & WS_VISIBLE) window->show();
    return window;
}

void MoveCaptureWindow(CaptureWindow* window, int x, int y, int width, int height, bool repaint) {
    if (!window) return;
    window->setGeometry(x, y, width, height);
    if (repaint) window->update();
}

void DestroyCaptureWindow(CaptureWindow* window) {
    if (!window) return;
    // The camera lets go now; the widget goes once the event that asked for this returns,
    // since a status or frame callback may be running inside it.
    window->Disconnect();
    // Hiding takes the window off the screen at once, before the deferred delete runs.
    window->hide();
    window->deleteLater();
}

// CaptureWindow is a QWidget, so this is a plain upcast.
QWidget* CaptureWidget(CaptureWindow* window) { return window; }

}  // namespace lf
