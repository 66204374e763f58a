// The editor's display connection for the desktops it meets: X11 through Xwayland on a Wayland
// session, Wayland where no X server is there, and the user's own choice always.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "app/Platform.h"

namespace lf {
namespace {

// Saves the four display variables as found and writes them back when it goes, so the cases below
// leave the process's environment as it was.
class Environment {
public:
    // Only set variables are saved; one set to an empty string is non-null from getenv, so it is
    // restored as empty, not unset.
    Environment() {
        for (const char* name : kNames)
            if (const char* value = std::getenv(name)) saved_.push_back({name, value});
    }
    // Unsetting all four first removes any variable a case added that was absent at the start; the
    // saved ones are then written back with overwrite on.
    ~Environment() {
        for (const char* name : kNames) unsetenv(name);
        for (const auto& [name, value] : saved_) setenv(name.c_str(), value.c_str(), 1);
    }
    // Only these variables of the session, the others unset.
    void Set(const std::vector<std::pair<const char*, const char*>>& variables) {
        // Clearing all four first keeps a variable from an earlier case out of the next one.
        for (const char* name : kNames) unsetenv(name);
        for (const auto& [name, value] : variables) setenv(name, value, 1);
    }

private:
    static constexpr const char* kNames[] = {"QT_QPA_PLATFORM", "XDG_SESSION_TYPE", "WAYLAND_DISPLAY",
                                             "DISPLAY"};
    std::vector<std::pair<std::string, std::string>> saved_;
};

// PreferredPlatform gives "xcb" only where a Wayland session type or display and an X display are
// both there and the user named no platform. Naming one means a non-empty QT_QPA_PLATFORM, or
// -platform or --platform among the arguments. Everywhere else it gives the empty string.
TEST(Platform, WaylandSessionsGoThroughXwaylandWhenThereAndTheUsersChoiceWins) {
    using Variables = std::vector<std::pair<const char*, const char*>>;
    const Variables gnomeOnWayland = {
        {"XDG_SESSION_TYPE", "wayland"}, {"WAYLAND_DISPLAY", "wayland-0"}, {"DISPLAY", ":0"}};
    struct Case {
        const char* what;
        Variables variables;
        std::vector<const char*> arguments;
        const char* platform;
    } cases[] = {
        {"Wayland session with Xwayland", gnomeOnWayland, {}, "xcb"},
        {"Wayland display without a session type",
         {{"WAYLAND_DISPLAY", "wayland-1"}, {"DISPLAY", ":1"}},
         {},
         "xcb"},
        {"Wayland session without an X server",
         {{"XDG_SESSION_TYPE", "wayland"}, {"WAYLAND_DISPLAY", "wayland-0"}},
         {},
         ""},
        {"X11 session", {{"XDG_SESSION_TYPE", "x11"}, {"DISPLAY", ":0"}}, {}, ""},
        {"no desktop at all", {}, {}, ""},
        {"the user's QT_QPA_PLATFORM",
         {{"XDG_SESSION_TYPE", "wayland"},
          {"WAYLAND_DISPLAY", "wayland-0"},
          {"DISPLAY", ":0"},
          {"QT_QPA_PLATFORM", "wayland"}},
         {},
         ""},
        {"an empty QT_QPA_PLATFORM names none",
         {{"XDG_SESSION_TYPE", "wayland"}, {"DISPLAY", ":0"}, {"QT_QPA_PLATFORM", ""}},
         {},
         "xcb"},
        {"the user's -platform", gnomeOnWayland, {"-platform", "wayland"}, ""},
        {"the user's --platform", gnomeOnWayland, {"photo.jpg", "--platform", "wayland"}, ""},
        {"a picture named like an option's value", gnomeOnWayland, {"platform"}, "xcb"},
    };
    // Built after the table and before any Set, so it saves the variables the process started
    // with.
    Environment environment;
    for (const Case& c : cases) {
        environment.Set(c.variables);
        // argv[0] is the program name and the case's arguments follow it. So "photo.jpg" before
        // "--platform" checks the option is found past a file name, and a bare "platform" is not
        // taken as one.
        std::vector<const char*> argv = {"lumaforge"};
        argv.insert(argv.end(), c.arguments.begin(), c.arguments.end());
        EXPECT_EQ(PreferredPlatform(static_cast<int>(argv.size()), argv.data()).toStdString(), c.platform)
            << c.what;
    }
}

}  // namespace
}  // namespace lf
