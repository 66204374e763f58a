// The program's own layer over a TWAIN source manager: loads the manager for each operation,
// walks the session from state 1 to 7 and back one step at a time, lets the user choose a data
// source and acquires images from the default source by native transfer, while its own event
// loop keeps every window of the program alive.
//
// The manager is the shared library named by the environment variable LUMAFORGE_TWAIN_DSM
// when that is set, otherwise kManagerFileName in the program's own library folder
// (kManagerFolder, relative to the executable's folder).
#pragma once

#include <cstdint>
#include <string>

#include "twain/Dib.h"
#include "twain/Twain.h"

namespace lf {

// A window handle: the platform window id of a QWidget (QWidget::winId()), 0 for none.
using TwainWindow = uintptr_t;

inline constexpr const char* kManagerFileName = "libtwaindsm.so";
inline constexpr const char* kManagerFolder = "../lib/lumaforge";

// 1 when the user chose a source (it becomes the manager's default), else 0. wnd 0: the layer
// makes a proxy window for the manager's dialog.
int TWAIN_SelectImageSource(TwainWindow wnd);
// Acquires from the default source; types is a mask of acceptable pixel types (bit n = TWPT
// value n), 0 for whatever the source delivers. Returns the image of the last transfer, or 0.
// The caller owns every image of TWAIN_GetImage and releases each with TWAIN_FreeDib.
DibHandle TWAIN_AcquireImages(TwainWindow wnd, uint32_t types);
int TWAIN_ImageCount();
DibHandle TWAIN_GetImage(int i);  // 0 <= i < TWAIN_ImageCount(), not checked
// Shows the layer's error box for a failure of opening, negotiating or enabling.
void TWAIN_ReportLastError(const std::string& text);

// The session, read by tests.
inline constexpr int kImageSlots = 999;
int TWAIN_SessionState();
int TWAIN_LastErrorCode();
int TWAIN_LastErrorResult();
int TWAIN_LastErrorCondition();
// The file the manager is loaded from.
std::string TWAIN_ManagerPath();
// Takes the session back to state 1 whatever state it was left in (tests only: a failed end of
// transfer otherwise keeps the session in state 7 until the program ends).
void TWAIN_ForgetSession();

}  // namespace lf
