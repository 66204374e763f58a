// The editor on a Wayland desktop: weston's headless compositor with Xwayland, in a private runtime
// folder. With an X server there the editor's windows are X11 windows on Xwayland's display, where
// they can stay on top and be placed; without one the editor still starts, on Wayland.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QLibraryInfo>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/BmpCodec.h"
#include "support/PrivateCups.h"
#include "support/TestData.h"

namespace lf {
namespace {

// The display in weston's "xserver listening on display :N" line, or "" before that line.
std::string ListeningDisplay(const std::string& log) {
    const std::string line = "xserver listening on display :";
    const size_t at = log.find(line);
    if (at == std::string::npos) return "";
    size_t end = at + line.size();
    while (end < log.size() && log[end] >= '0' && log[end] <= '9') ++end;
    return end == at + line.size() ? "" : log.substr(at + line.size() - 1, end - (at + line.size() - 1));
}

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using test::RunCommand;
using test::ShellQuoted;

std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

bool Installed(const std::string& program) {
    bool ok = false;
    RunCommand("command -v " + program, &ok);
    return ok;
}

// Waits for `ready`, checking every 100 ms, up to `timeout`.
bool WaitFor(const std::function<bool()>& ready, std::chrono::milliseconds timeout) {
    const auto end = std::chrono::steady_clock::now() + timeout;
    while (!ready()) {
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(100ms);
    }
    return true;
}

// A program the test starts in a process group of its own, with its output in a file. The group
// (the program and whatever it starts, as weston starts Xwayland) is stopped when the object goes,
// and gets SIGTERM when the test itself dies.
class Child {
public:
    // environment: variables to set (an empty value unsets one) over the test's own.
    Child(const std::vector<std::string>& argv, const std::map<std::string, std::string>& environment,
          const fs::path& workingDirectory, const fs::path& output)
        : output_(output) {
        const pid_t parent = getpid();
        pid_ = fork();
        if (pid_ != 0) {
            group_ = pid_;
            return;
        }
        setpgid(0, 0);
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        if (getppid() != parent) _exit(1);
        for (const auto& [name, value] : environment) {
            if (value.empty())
                unsetenv(name.c_str());
            else
                setenv(name.c_str(), value.c_str(), 1);
        }
        if (chdir(workingDirectory.c_str()) != 0) _exit(126);
        if (!freopen(output.c_str(), "w", stdout) || dup2(fileno(stdout), STDERR_FILENO) < 0) _exit(126);
        std::vector<char*> args;
        for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        execvp(args[0], args.data());
        _exit(127);
    }
    ~Child() { Stop(); }
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;

    bool Running() {
        if (pid_ <= 0) return false;
        if (waitpid(pid_, nullptr, WNOHANG) == 0) return true;
        pid_ = -1;
        return false;
    }
    std::string Output() const { return ReadFile(output_); }
    // The libraries the program has loaded, from its memory map.
    std::string Maps() const { return pid_ > 0 ? ReadFile("/proc/" + std::to_string(pid_) + "/maps") : ""; }

    void Stop() {
        if (group_ <= 0) return;
        const pid_t group = group_;
        group_ = -1;
        kill(-group, SIGTERM);
        if (!WaitFor([this] { return !Running(); }, 5s)) kill(-group, SIGKILL);
        // What the program started may outlive it for a moment (Xwayland after weston); as orphans
        // they come to this process, which reaps them.
        const auto gone = [group] {
            while (waitpid(-group, nullptr, WNOHANG) > 0) {
            }
            return kill(-group, 0) != 0;
        };
        if (!WaitFor(gone, 5s)) {
            kill(-group, SIGKILL);
            WaitFor(gone, 5s);
        }
        pid_ = -1;
    }

private:
    fs::path output_;
    pid_t pid_ = -1;
    pid_t group_ = -1;
};

constexpr const char* kPackages = "scripts/setup installs weston, xwayland and qt6-wayland";

class WaylandDesktop : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // Orphans of the programs started here (Xwayland, weston's clients) are reaped by the test.
        prctl(PR_SET_CHILD_SUBREAPER, 1);
        why_.clear();
        if (!Installed("weston"))
            why_ = std::string("weston is not installed (") + kPackages + ")";
        else if (!Installed("Xwayland"))
            why_ = std::string("Xwayland is not installed (") + kPackages + ")";
        else if (!fs::exists(QLibraryInfo::path(QLibraryInfo::PluginsPath).toStdString() +
                             "/platforms/libqwayland-generic.so"))
            why_ = std::string("Qt's Wayland platform is not installed (") + kPackages + ")";
        else if (!Installed("xwininfo"))
            why_ = "xwininfo is not installed (scripts/setup installs x11-utils)";
        else if (!Installed("xdotool"))
            why_ = "xdotool is not installed (scripts/setup installs it)";
        if (!why_.empty()) return;

        folder_ = new test::TempDir();
        runtime_ = folder_->path() / "runtime";
        fs::create_directories(runtime_);
        chmod(runtime_.c_str(), 0700);
        // Where X servers put their sockets; weston makes its own there but not the folder.
        std::error_code error;
        if (!fs::exists("/tmp/.X11-unix") && fs::create_directory("/tmp/.X11-unix", error))
            chmod("/tmp/.X11-unix", 01777);
        // A picture as large as fits the screen, so the windows cover its middle.
        SaveBmpFile(test::SolidPicture(800, 560, 0x306090), (folder_->path() / "picture.bmp").string());

        socket_ = "lumaforge-test-" + std::to_string(getpid());
        const fs::path log = folder_->path() / "weston.log";
        weston_ = new Child(
            {"weston", "--backend=headless-backend.so", "--xwayland", "--no-config", "--idle-time=0",
             "--width=1024", "--height=768", "--socket=" + socket_, "--log=" + log.string()},
            {{"XDG_RUNTIME_DIR", runtime_.string()},
             {"WAYLAND_DISPLAY", ""},
             {"WAYLAND_SOCKET", ""},
             {"DISPLAY", ""}},
            folder_->path(), folder_->path() / "weston.out");
        // The log names the X display once Xwayland's sockets listen; Xwayland itself starts when
        // the first X client comes.
        std::string text, display;
        const bool ready = WaitFor(
            [&] {
                text = ReadFile(log);
                display = ListeningDisplay(text);
                return !display.empty() || !weston_->Running();
            },
            20s);
        if (ready && weston_->Running()) {
            display_ = display;
            return;
        }
        why_ = "weston did not start with Xwayland: " + text + weston_->Output();
        TearDownTestSuite();
    }
    static void TearDownTestSuite() {
        delete weston_;
        weston_ = nullptr;
        delete folder_;
        folder_ = nullptr;
    }
    void SetUp() override {
        if (!why_.empty()) GTEST_SKIP() << why_;
    }

    // The built editor on the picture, in this desktop's session, with the display named or none.
    std::unique_ptr<Child> StartEditor(const std::string& display,
                                       const std::vector<std::string>& options = {},
                                       const std::string& userPlatform = "") {
        std::vector<std::string> argv = {LUMAFORGE_EDITOR};
        argv.insert(argv.end(), options.begin(), options.end());
        argv.push_back((folder_->path() / "picture.bmp").string());
        return std::make_unique<Child>(argv,
                                       std::map<std::string, std::string>{
                                           {"XDG_RUNTIME_DIR", runtime_.string()},
                                           {"XDG_SESSION_TYPE", "wayland"},
                                           {"WAYLAND_DISPLAY", socket_},
                                           {"DISPLAY", display},
                                           {"QT_QPA_PLATFORM", userPlatform},
                                           {"XDG_CONFIG_HOME", (folder_->path() / "config").string()},
                                           {"XDG_CACHE_HOME", (folder_->path() / "cache").string()},
                                       },
                                       folder_->path(), folder_->path() / "editor.out");
    }

    // The id of a shown top-level X11 window of Xwayland's display whose title matches.
    static std::optional<std::string> ShownXWindow(const std::string& titlePattern) {
        std::istringstream ids(RunCommand("DISPLAY=" + display_ + " xdotool search --onlyvisible --name " +
                                          ShellQuoted(titlePattern) + " 2>/dev/null"));
        std::string id;
        if (!std::getline(ids, id) || id.empty()) return std::nullopt;
        return id;
    }
    static std::string XWindowTree() { return RunCommand("DISPLAY=" + display_ + " xwininfo -root -tree"); }

    static inline std::string why_;
    static inline test::TempDir* folder_ = nullptr;
    static inline fs::path runtime_;
    static inline std::string socket_;
    static inline std::string display_;
    static inline Child* weston_ = nullptr;
};

TEST_F(WaylandDesktop, WithXwaylandTheMainAndZoomWindowsAreX11WindowsOnItsDisplay) {
    auto editor = StartEditor(display_);
    std::optional<std::string> main;
    ASSERT_TRUE(WaitFor(
        [&] { return (main = ShownXWindow("^Lumaforge - .*picture\\.bmp$")) || !editor->Running(); }, 30s))
        << "the main window never showed on " << display_ << "\n"
        << XWindowTree() << editor->Output();
    ASSERT_TRUE(main) << "the editor ended: " << editor->Output();
    EXPECT_NE(editor->Maps().find("libqxcb.so"), std::string::npos);
    EXPECT_EQ(editor->Maps().find("libqwayland"), std::string::npos);

    // A click of the right button on the picture shows the zoom window. The pointer rests in the
    // middle of the screen, which the main window covers wherever the compositor puts it.
    RunCommand("DISPLAY=" + display_ + " xdotool click --window " + *main + " 3");
    EXPECT_TRUE(WaitFor([] { return ShownXWindow("^Zoom$").has_value(); }, 10s))
        << "no zoom window on " << display_ << "\n"
        << XWindowTree() << editor->Output();
    EXPECT_TRUE(editor->Running()) << editor->Output();
}

TEST_F(WaylandDesktop, WithoutAnXServerTheEditorStartsOnWayland) {
    auto editor = StartEditor("");
    // Qt's Wayland platform is loaded, and its shell integration, which it loads with the first
    // window it shows; the X11 one never is.
    EXPECT_TRUE(WaitFor([&] { return editor->Maps().find("libxdg-shell.so") != std::string::npos; }, 30s))
        << editor->Output();
    std::this_thread::sleep_for(2s);
    ASSERT_TRUE(editor->Running()) << editor->Output();
    EXPECT_NE(editor->Maps().find("libqwayland-generic.so"), std::string::npos);
    EXPECT_EQ(editor->Maps().find("libqxcb.so"), std::string::npos);
}

TEST_F(WaylandDesktop, APlatformTheUserNamesWinsOverXwayland) {
    struct Case {
        const char* what;
        std::vector<std::string> options;
        std::string variable;
    } cases[] = {{"-platform", {"-platform", "wayland"}, ""}, {"QT_QPA_PLATFORM", {}, "wayland"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto editor = StartEditor(display_, c.options, c.variable);
        EXPECT_TRUE(WaitFor([&] { return editor->Maps().find("libxdg-shell.so") != std::string::npos; }, 30s))
            << editor->Output();
        ASSERT_TRUE(editor->Running()) << editor->Output();
        EXPECT_EQ(editor->Maps().find("libqxcb.so"), std::string::npos);
        EXPECT_FALSE(ShownXWindow("^Lumaforge").has_value()) << XWindowTree();
    }
}

}  // namespace
}  // namespace lf
