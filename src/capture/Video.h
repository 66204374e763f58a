// TVideo: a control that hosts a capture window as its only child and exposes one camera
// through properties: which driver, open or not, live preview, how the picture is fitted, the
// preview rate, and the file a single frame is written to.
#pragma once

#include <QWidget>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "capture/AviCap.h"
#include "platform/Errors.h"

namespace lf {

class ENoDriverException : public Error {
public:
    ENoDriverException() : Error("No capture driver selected") {}
};
class ENoCapWindowException : public Error {
public:
    ENoCapWindowException() : Error("Can not create capture window") {}
};
class ENotConnectException : public Error {
public:
    ENotConnectException() : Error("Can not connect capture driver with capture window") {}
};
class ENoOverlayException : public Error {
public:
    ENoOverlayException() : Error("Driver has no overlay mode") {}
};

class TVideo;
using TCapStatusProc = std::function<void(TVideo* Sender)>;
using TCapStatusCallback = std::function<void(TVideo* Sender, int nID, const std::string& status)>;
using TVideoStream = std::function<void(TVideo* sender, PVIDEOHDR lpVhdr)>;
using TAudioStream = std::function<void(TVideo* sender, PWaveHdr lpWHdr)>;

class TVideo : public QWidget {
    Q_OBJECT
public:
    explicit TVideo(QWidget* parent = nullptr);
    ~TVideo() override;

    bool DriverOpen() const { return CapWnd != nullptr; }
    void SetDriverOpen(bool open);
    int DriverIndex() const { return driverIndex_; }
    void SetDriverIndex(int index);
    const std::string& DriverName() const { return driverName_; }
    void SetDriverName(const std::string& name);
    bool VideoOverlay() const;
    void SetVideoOverlay(bool on);
    bool VideoPreview() const;
    void SetVideoPreview(bool on);
    bool PreviewScaleToWindow() const { return scaleToWindow_; }
    void SetPreviewScaleToWindow(bool on);
    bool PreviewScaleProportional() const { return scaleProportional_; }
    void SetPreviewScaleProportional(bool on);
    uint16_t PreviewRate() const { return previewRate_; }
    void SetPreviewRate(uint16_t framesPerSecond);
    uint32_t MicroSecPerFrame() const { return microSecPerFrame_; }
    void SetMicroSecPerFrame(uint32_t microseconds);
    uint16_t FrameRate() const;
    void SetFrameRate(uint16_t framesPerSecond);
    bool CapAudio() const { return capAudio_; }
    void SetCapAudio(bool on) { capAudio_ = on; }
    const std::string& VideoFileName() const { return videoFileName_; }
    void SetVideoFileName(const std::string& name) { videoFileName_ = name; }
    const std::string& SingleImageFile() const { return singleImageFile_; }
    void SetSingleImageFile(const std::string& name) { singleImageFile_ = name; }
    uint16_t CapTimeLimit() const { return capTimeLimit_; }
    void SetCapTimeLimit(uint16_t seconds) { capTimeLimit_ = seconds; }
    uint32_t CapIndexSize() const { return capIndexSize_; }
    void SetCapIndexSize(uint32_t size);
    bool CapToFile() const { return capToFile_; }
    void SetCapToFile(bool on) { capToFile_ = on; }

    const TCapStatusProc& OnStatus() const { return onStatus_; }
    void SetOnStatus(TCapStatusProc handler) { onStatus_ = std::move(handler); }
    const TCapStatusCallback& OnStatusCallback() const { return onStatusCallback_; }
    void SetOnStatusCallback(TCapStatusCallback handler);
    const TVideoStream& OnVideoStream() const { return onVideoStream_; }
    void SetOnVideoStream(TVideoStream handler);
    const TAudioStream& OnAudioStream() const { return onAudioStream_; }
    void SetOnAudioStream(TAudioStream handler);

    // Writes the frame buffer (the frame last shown) to SingleImageFile; false when the driver
    // is closed or the file cannot be written.
    bool SaveSingleImage();

    bool OpenDriver();
    void CloseDriver();
    void FreeCapRecords();
    void SizeCapWindow();
    bool UpdateCapStatus(bool Fire);
    bool GetDriverCaps();
    bool HasOverlay();
    bool GrabFrame();
    uint16_t ImageWidth() const;
    uint16_t ImageHeight() const;

    // The capture window, or null while the driver is closed.
    CaptureWindow* CapWnd = nullptr;

    // Milliseconds between preview frames for a rate: 1 / rate × 1000, halves to even.
    static uint16_t PreviewInterval(uint16_t framesPerSecond);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    static intptr_t CapStatusCallbackProc(CaptureWindow* window, int nID, const char* text);
    static intptr_t CapVideoStreamCallbackProc(CaptureWindow* window, PVIDEOHDR header);
    static intptr_t CapWaveStreamCallbackProc(CaptureWindow* window, PWaveHdr header);

    int driverIndex_ = -1;
    std::string driverName_;
    bool scaleToWindow_ = false;
    bool scaleProportional_ = false;
    uint16_t previewRate_ = 30;
    uint32_t microSecPerFrame_ = 66667;
    bool capAudio_ = false;
    std::string videoFileName_ = "Video.avi";
    std::string singleImageFile_ = "Capture.bmp";
    uint16_t capTimeLimit_ = 0;
    uint32_t capIndexSize_ = 0;
    bool capToFile_ = true;
    TCapStatusProc onStatus_;
    TCapStatusCallback onStatusCallback_;
    TVideoStream onVideoStream_;
    TAudioStream onAudioStream_;
    std::unique_ptr<CAPDRIVERCAPS> DriverCaps;
    std::unique_ptr<CAPSTATUS> CapStatus;
};

// Ten lines, line i describing driver index i: name, a blank, version; empty where no driver is.
std::vector<std::string> GetDriverList();

// The preview window's size inside a control of controlWidth × controlHeight for a frame of
// imageWidth × imageHeight, as SizeCapWindow places it.
struct CapWindowSize {
    int width;
    int height;
};
CapWindowSize FitCapWindow(bool scaleToWindow, bool proportional, int controlWidth, int controlHeight,
                           int imageWidth, int imageHeight);

}  // namespace lf
