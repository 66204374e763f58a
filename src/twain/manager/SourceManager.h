// Lumaforge's TWAIN source manager: a shared library whose one C entry point, DSM_Entry, serves
// the SANE devices of this system (USB and network scanners, the test device) as TWAIN data
// sources. It is loaded and unloaded for every operation, so nothing it must remember lives in
// its memory.
//
// What it does with the triplets:
// - MSG_OPENDSM / MSG_CLOSEDSM start and end SANE (sane_init, sane_exit).
// - MSG_USERSELECT shows a dialog listing every device (sane_get_devices); the choice becomes
//   the default source, kept as the device's SANE name in the file DefaultSourceFile() (the
//   user's configuration folder, so it outlives the library); Cancel gives TWRC_CANCEL.
// - MSG_OPENDS opens the default source, or the first device when none was chosen or the one
//   chosen is gone. MSG_CLOSEDS closes it.
// - MSG_ENABLEDS shows the source's window: the device, its scan modes, resolution, the
//   document source when it has a feeder, "Scan" with a progress bar and Cancel, and "Close".
//   MSG_DISABLEDS hides it.
// - DG_IMAGE / DAT_IMAGENATIVEXFER / MSG_GET hands over one page as a packed DIB (24 bits for
//   colour, 8 bits with a grey table for grey, 1 bit with a white-black table for line-art;
//   16-bit samples are reduced to 8) in a block laid out as Twain.h says. A feeder's pages are
//   the pending transfers of one MSG_XFERREADY.
// - DAT_STATUS / MSG_GET reports the condition of the last failure.
//
// How the source wakes the application: when a scan has produced its pages, or the user asks
// to close the window, the source posts a plain QEvent of type kXferReadyEvent or
// kCloseRequestEvent to the window named by TW_USERINTERFACE.hParent (the application object
// when that window is gone). The application offers every event of its thread to the source
// through MSG_PROCESSEVENT (TW_EVENT.pEvent -> TW_PLATFORMEVENT); the source claims those two
// (TWRC_DSEVENT, TWMessage MSG_XFERREADY or MSG_CLOSEDSREQ) and no other. The events carry no
// code of this library, so one left in the queue after an unload is harmless.
#pragma once

#include <QEvent>
#include <QString>

namespace twaindsm {

inline constexpr QEvent::Type kXferReadyEvent = QEvent::Type(QEvent::User + 0x3A1);
inline constexpr QEvent::Type kCloseRequestEvent = QEvent::Type(QEvent::User + 0x3A2);

// $XDG_CONFIG_HOME/lumaforge/twain-default-source (or ~/.config/...).
QString DefaultSourceFile();

}  // namespace twaindsm
