// Which of Qt's display connections the editor asks for, decided before the application starts.
#pragma once

#include <QByteArray>

namespace lf {

// "xcb" on a Wayland session that has an X server beside it (Xwayland): through X11 a window can
// stay on top of the others and the program can place and activate its windows, which Wayland
// allows none of. Empty leaves the choice to Qt: outside a Wayland session, on one without an X
// server (Qt then takes Wayland), and whenever the user named a platform (QT_QPA_PLATFORM or
// -platform), which always wins.
QByteArray PreferredPlatform(int argc, const char* const* argv);

}  // namespace lf
