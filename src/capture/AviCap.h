// The capture window and the thin layer through which the video control drives it: each
// operation sends one numbered message to the window and returns the message's result
// unchanged. The window talks to the installed cameras (CaptureDriver.h), shows the live
// picture and keeps the frame buffer.
#pragma once

#include <cstddef>
#include <cstdint>

class QWidget;

namespace lf {

class CaptureWindow;

// Message numbers.
inline constexpr uint32_t WM_CAP_START = 0x400;
inline constexpr uint32_t WM_CAP_SET_CALLBACK_STATUS = WM_CAP_START + 3;
inline constexpr uint32_t WM_CAP_SET_CALLBACK_VIDEOSTREAM = WM_CAP_START + 6;
inline constexpr uint32_t WM_CAP_SET_CALLBACK_WAVESTREAM = WM_CAP_START + 7;
inline constexpr uint32_t WM_CAP_GET_USER_DATA = WM_CAP_START + 8;
inline constexpr uint32_t WM_CAP_SET_USER_DATA = WM_CAP_START + 9;
inline constexpr uint32_t WM_CAP_DRIVER_CONNECT = WM_CAP_START + 10;
inline constexpr uint32_t WM_CAP_DRIVER_DISCONNECT = WM_CAP_START + 11;
inline constexpr uint32_t WM_CAP_DRIVER_GET_CAPS = WM_CAP_START + 14;
inline constexpr uint32_t WM_CAP_FILE_SAVEDIB = WM_CAP_START + 25;
inline constexpr uint32_t WM_CAP_SET_PREVIEW = WM_CAP_START + 50;
inline constexpr uint32_t WM_CAP_SET_OVERLAY = WM_CAP_START + 51;
inline constexpr uint32_t WM_CAP_SET_PREVIEWRATE = WM_CAP_START + 52;
inline constexpr uint32_t WM_CAP_SET_SCALE = WM_CAP_START + 53;
inline constexpr uint32_t WM_CAP_GET_STATUS = WM_CAP_START + 54;
inline constexpr uint32_t WM_CAP_GRAB_FRAME = WM_CAP_START + 60;

// Window styles the video control passes when it creates the capture window.
inline constexpr uint32_t WS_CHILD = 0x40000000;
inline constexpr uint32_t WS_VISIBLE = 0x10000000;

// What the driver can do. Only fHasOverlay is read by the control.
struct CAPDRIVERCAPS {
    uint32_t wDeviceIndex;
    uint32_t fHasOverlay;
    uint32_t fHasDlgVideoSource;
    uint32_t fHasDlgVideoFormat;
    uint32_t fHasDlgVideoDisplay;
    uint32_t fCaptureInitialized;
    uint32_t fDriverSuppliesPalettes;
    uint32_t reserved[4];
};
static_assert(sizeof(CAPDRIVERCAPS) == 44);

// The window's state. The control reads the frame size (taken as 16-bit values), whether the
// live preview runs and whether overlay runs.
struct CAPSTATUS {
    uint32_t uiImageWidth;
    uint32_t uiImageHeight;
    uint32_t fLiveWindow;
    uint32_t fOverlayWindow;
    uint32_t fScale;
    int32_t ptScrollX;
    int32_t ptScrollY;
    uint32_t fUsingDefaultPalette;
    uint32_t fAudioHardware;
    uint32_t fCapFileExists;
    uint32_t dwCurrentVideoFrame;
    uint32_t dwCurrentVideoFramesDropped;
    uint32_t dwCurrentWaveSamples;
    uint32_t dwCurrentTimeElapsedMS;
    uint32_t hPalCurrent;
    uint32_t fCapturingNow;
    uint32_t dwReturn;
    uint32_t wNumVideoAllocated;
    uint32_t wNumAudioAllocated;
};
static_assert(sizeof(CAPSTATUS) == 76);
static_assert(offsetof(CAPSTATUS, fLiveWindow) == 8 && offsetof(CAPSTATUS, fOverlayWindow) == 12);

// One frame handed to the video-stream callback: the frame buffer's rows (blue, green, red,
// each row padded to 4 bytes, top row first) and its size.
struct VIDEOHDR {
    uint8_t* lpData;
    uint32_t dwBufferLength;
    uint32_t dwBytesUsed;
    uint32_t dwTimeCaptured;  // milliseconds since the preview started
    uintptr_t dwUser;
    uint32_t dwFlags;
    uint32_t dwWidth;
    uint32_t dwHeight;
};
using PVIDEOHDR = VIDEOHDR*;

// One block of sound. The window captures no sound, so it never calls the wave-stream callback.
struct WAVEHDR {
    uint8_t* lpData;
    uint32_t dwBufferLength;
    uint32_t dwBytesRecorded;
    uintptr_t dwUser;
    uint32_t dwFlags;
};
using PWaveHdr = WAVEHDR*;

// Status texts the window reports through the status callback.
inline constexpr int IDS_CAP_BEGIN = 300;  // an empty text: the status is cleared
inline constexpr int IDS_CAP_END = 301;
inline constexpr int IDS_CAP_STAT_VIDEOCURRENT = 501;  // a preview started
inline constexpr int IDS_CAP_STAT_FAULT = 502;         // a fault ended the preview; the text is the reason

// The callbacks' shapes; each returns 1.
using CapStatusCallback = intptr_t (*)(CaptureWindow* window, int nID, const char* text);
using CapVideoStreamCallback = intptr_t (*)(CaptureWindow* window, PVIDEOHDR header);
using CapWaveStreamCallback = intptr_t (*)(CaptureWindow* window, PWaveHdr header);

// Sends one message to the window and returns its result; a null window gives 0.
intptr_t SendCapMessage(CaptureWindow* window, uint32_t message, uintptr_t wParam, intptr_t lParam);

intptr_t capSetCallbackOnStatus(CaptureWindow* window, CapStatusCallback proc);
intptr_t capSetCallbackOnVideoStream(CaptureWindow* window, CapVideoStreamCallback proc);
intptr_t capSetCallbackOnWaveStream(CaptureWindow* window, CapWaveStreamCallback proc);
intptr_t capSetUserData(CaptureWindow* window, intptr_t data);
intptr_t capGetUserData(CaptureWindow* window);
intptr_t capDriverConnect(CaptureWindow* window, uint16_t index);
intptr_t capDriverDisconnect(CaptureWindow* window);
intptr_t capDriverGetCaps(CaptureWindow* window, CAPDRIVERCAPS* record, uint16_t size);
intptr_t capFileSaveDIB(CaptureWindow* window, const char* name);
intptr_t capPreview(CaptureWindow* window, bool on);
intptr_t capPreviewRate(CaptureWindow* window, uint16_t milliseconds);
intptr_t capOverlay(CaptureWindow* window, bool on);
intptr_t capPreviewScale(CaptureWindow* window, bool on);
intptr_t capGetStatus(CaptureWindow* window, CAPSTATUS* record, uint16_t size);
intptr_t capGrabFrame(CaptureWindow* window);

// Where a result is a success flag, only its lowest byte counts.
inline bool CapSucceeded(intptr_t result) { return (result & 0xFF) != 0; }

// True when a camera sits at that index; fills name and version as NUL-terminated text of at
// most nameSize - 1 and versionSize - 1 characters.
bool capGetDriverDescriptionA(unsigned index, char* name, int nameSize, char* version, int versionSize);

// A new capture window inside parent (which owns it), or null when there is no parent.
CaptureWindow* capCreateCaptureWindowA(const char* title, uint32_t style, int x, int y, int width, int height,
                                       QWidget* parent, int id);
// MoveWindow and DestroyWindow for a capture window.
void MoveCaptureWindow(CaptureWindow* window, int x, int y, int width, int height, bool repaint);
void DestroyCaptureWindow(CaptureWindow* window);

// The capture window as a widget (what the preview shows), for tests and screenshots.
QWidget* CaptureWidget(CaptureWindow* window);

}  // namespace lf
