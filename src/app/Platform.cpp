// The editor's display connection: X11 through Xwayland on a Wayland session where it can.
#include "app/Platform.h"

#include <QtGlobal>
#include <cstring>

namespace lf {

QByteArray PreferredPlatform(int argc, const char* const* argv) {
    if (!qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) return {};
    // Qt takes the option with one dash or two, its value as the next argument.
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "-platform") == 0 || std::strcmp(argv[i], "--platform") == 0) return {};
    const bool wayland =
        qgetenv("XDG_SESSION_TYPE") == "wayland" || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
    if (wayland && !qEnvironmentVariableIsEmpty("DISPLAY")) return "xcb";
    return {};
}

}  // namespace lf
