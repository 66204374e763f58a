// An install into a temporary prefix, as `cmake --install` makes it: every file where the desktop
// and man look for it, the desktop entry and the AppStream metadata accepted by their validators,
// the installed programs running from there with nothing of the build around them, and an
// install moved as a whole still finding its scanner manager.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <QImage>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "platform/Bitmap.h"
#include "platform/BmpCodec.h"
#include "platform/JpegCodec.h"
#include "support/TestData.h"

namespace lf {
namespace {

namespace fs = std::filesystem;

constexpr const char* kDesktopEntry = "share/applications/org.lumaforge.Lumaforge.desktop";
constexpr const char* kMetainfo = "share/metainfo/org.lumaforge.Lumaforge.metainfo.xml";
constexpr const char* kManager = "lib/lumaforge/libtwaindsm.so";
constexpr int kIconSizes[] = {16, 32, 48, 128, 256};

struct Result {
    int status;          // the exit status, or 128 + the signal that ended the command
    std::string output;  // standard output and standard error together
};

std::string Quote(const std::string& text) {
    std::string quoted = "'";
    for (const char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

// Runs a shell command; its standard error is collected with its standard output unless the
// command redirects them itself.
Result Shell(const std::string& command) {
    FILE* pipe = ::popen(("{ " + command + " ; } 2>&1").c_str(), "r");
    if (pipe == nullptr) return {-1, "popen failed"};
    std::string output;
    char buffer[4096];
    for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) output.append(buffer, n);
    const int status = ::pclose(pipe);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status), output};
}

bool HaveTool(const std::string& name) {
    return Shell("command -v " + Quote(name) + " >/dev/null").status == 0;
}

#define REQUIRE_TOOL(name, package)                                                             \
    do {                                                                                        \
        if (!HaveTool(name)) GTEST_SKIP() << name << " is not installed (package " package ")"; \
    } while (0)

// A clean environment: the installed program must not lean on the build's variables.
std::string Clean(const std::string& command) {
    return "env -i PATH=/usr/bin:/bin HOME=/nonexistent LANG=C.UTF-8 " + command;
}

std::map<std::string, std::string> DesktopKeys(const fs::path& file) {
    std::map<std::string, std::string> keys;
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);)
        if (const size_t eq = line.find('='); eq != std::string::npos && line[0] != '#')
            keys[line.substr(0, eq)] = line.substr(eq + 1);
    return keys;
}

class InstalledTree : public ::testing::Test {
protected:
    void SetUp() override {
        prefix = temp.path() / "usr";
        const Result install = Shell(Quote(LUMAFORGE_CMAKE_COMMAND) + " --install " +
                                     Quote(LUMAFORGE_BINARY_DIR) + " --prefix " + Quote(prefix.string()));
        ASSERT_EQ(install.status, 0) << install.output;
    }

    std::string At(const std::string& relative) const { return (prefix / relative).string(); }

    test::TempDir temp;
    fs::path prefix;
};

TEST_F(InstalledTree, PutsEveryFileWhereTheDesktopLooksForIt) {
    for (const char* program : {"bin/lumaforge", "bin/lumaforge-batch"}) {
        const fs::perms perms = fs::status(At(program)).permissions();
        EXPECT_NE(perms & fs::perms::others_exec, fs::perms::none) << program;
        // A run path into the build folder works here and nowhere else.
        const Result dynamic = Shell("readelf -d " + Quote(At(program)));
        EXPECT_EQ(dynamic.output.find(LUMAFORGE_BINARY_DIR), std::string::npos) << program << dynamic.output;
    }
    EXPECT_TRUE(fs::is_regular_file(At(kManager)));
    for (const char* file :
         {kDesktopEntry, kMetainfo, "share/man/man1/lumaforge.1.gz", "share/man/man1/lumaforge-batch.1.gz",
          "share/icons/hicolor/scalable/apps/lumaforge.svg"})
        EXPECT_TRUE(fs::is_regular_file(At(file))) << file;

    for (const int size : kIconSizes) {
        const std::string name = std::to_string(size) + "x" + std::to_string(size);
        const QImage icon(QString::fromStdString(At("share/icons/hicolor/" + name + "/apps/lumaforge.png")));
        ASSERT_FALSE(icon.isNull()) << name;
        EXPECT_EQ(icon.size(), QSize(size, size));
        // The emblem is wider than high: clear above and below it, opaque in the middle.
        EXPECT_TRUE(icon.hasAlphaChannel()) << name;
        EXPECT_EQ(qAlpha(icon.pixel(size / 2, 0)), 0) << name;
        EXPECT_EQ(qAlpha(icon.pixel(size / 2, size / 2)), 255) << name;
    }
}

TEST_F(InstalledTree, DesktopEntryValidatesAndNamesTheInstalledProgramAndIcon) {
    REQUIRE_TOOL("desktop-file-validate", "desktop-file-utils");
    const Result check = Shell("desktop-file-validate " + Quote(At(kDesktopEntry)));
    EXPECT_EQ(check.status, 0) << check.output;
    EXPECT_EQ(check.output, "");

    std::map<std::string, std::string> keys = DesktopKeys(At(kDesktopEntry));
    EXPECT_EQ(keys["Exec"], "lumaforge %f");
    EXPECT_TRUE(fs::is_regular_file(At("bin/" + keys["Exec"].substr(0, keys["Exec"].find(' ')))));
    EXPECT_TRUE(fs::is_regular_file(At("share/icons/hicolor/48x48/apps/" + keys["Icon"] + ".png")));
    EXPECT_TRUE(fs::is_regular_file(At("share/icons/hicolor/scalable/apps/" + keys["Icon"] + ".svg")));
    EXPECT_EQ(keys["MimeType"], "image/bmp;image/x-bmp;image/jpeg;");
}

TEST_F(InstalledTree, AppStreamMetadataValidates) {
    REQUIRE_TOOL("appstreamcli", "appstream");
    const Result file = Shell("appstreamcli validate --no-net " + Quote(At(kMetainfo)));
    EXPECT_EQ(file.status, 0) << file.output;
    // The tree as a whole: the launchable names the installed desktop entry.
    const Result tree = Shell("appstreamcli validate-tree --no-net " + Quote(prefix.string()));
    EXPECT_EQ(tree.status, 0) << tree.output;
}

TEST_F(InstalledTree, ManualPagesFormatCleanlyAndListEveryBatchStep) {
    REQUIRE_TOOL("man", "man-db");
    for (const char* page : {"share/man/man1/lumaforge.1.gz", "share/man/man1/lumaforge-batch.1.gz"}) {
        const Result warnings = Shell("MANWIDTH=80 man --warnings -l " + Quote(At(page)) + " >/dev/null");
        EXPECT_EQ(warnings.status, 0) << page;
        EXPECT_EQ(warnings.output, "") << page;
    }
    const Result page =
        Shell("MANWIDTH=200 man -l " + Quote(At("share/man/man1/lumaforge-batch.1.gz")) + " 2>/dev/null");
    const Result help = Shell(Clean(Quote(At("bin/lumaforge-batch")) + " --help"));
    ASSERT_EQ(help.status, 0) << help.output;
    std::istringstream lines(help.output);
    int steps = 0;
    for (std::string line; std::getline(lines, line);) {
        // A step's line: two spaces, the step, at least two spaces, what it does.
        if (line.rfind("  ", 0) != 0 || line.size() < 3 || line[2] == ' ') continue;
        const std::string step = line.substr(2, line.find("  ", 2) - 2);
        ++steps;
        EXPECT_NE(page.output.find(step), std::string::npos) << "the manual page lacks " << step;
    }
    EXPECT_GT(steps, 40);
}

TEST_F(InstalledTree, ProgramStartsOffscreenOnAPicture) {
    const std::string picture = temp.File("start.bmp");
    SaveBmpFile(test::RandomPicture(40, 30, 4), picture);
    // Still running after three seconds (timeout's status 124): it started, opened the picture
    // and waits for the user.
    const Result run = Shell(
        "cd " + Quote(temp.path().string()) + " && " +
        Clean("QT_QPA_PLATFORM=offscreen timeout 3 " + Quote(At("bin/lumaforge")) + " " + Quote(picture)));
    EXPECT_EQ(run.status, 124) << run.output;
}

TEST_F(InstalledTree, BatchToolConvertsAPicture) {
    const Bitmap picture = test::RandomPicture(21, 13, 9);
    const std::string input = temp.File("in.bmp");
    SaveBmpFile(picture, input);
    Bitmap inverted = picture;
    for (int y = 0; y < inverted.Height(); ++y)
        for (int x = 0; x < inverted.Width() * 3; ++x)
            inverted.ScanLine(y)[x] = 255 - inverted.ScanLine(y)[x];

    const std::string bmp = temp.File("inverted.bmp");
    Result run = Shell(
        Clean(Quote(At("bin/lumaforge-batch")) + " " + Quote(input) + " " + Quote(bmp) + " InvertAllmenu"));
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(LoadBmpFile(bmp), inverted);

    const std::string jpg = temp.File("photo.jpg");
    run = Shell(Clean(Quote(At("bin/lumaforge-batch")) + " " + Quote(input) + " " + Quote(jpg)));
    ASSERT_EQ(run.status, 0) << run.output;
    const Bitmap decoded = LoadJpegFile(jpg);
    EXPECT_EQ(decoded.Width(), 21);
    EXPECT_EQ(decoded.Height(), 13);
}

TEST_F(InstalledTree, MovedInstallStillFindsItsScannerManager) {
    fs::copy_file(LUMAFORGE_MANAGER_PROBE, At("bin/manager-probe"));
    const fs::path moved = temp.path() / "elsewhere" / "opt";
    fs::create_directories(moved.parent_path());
    fs::rename(prefix, moved);

    const std::string probe = Quote((moved / "bin/manager-probe").string());
    const Result found = Shell(Clean(probe));
    EXPECT_EQ(found.status, 0) << found.output;
    const std::string path = found.output.substr(0, found.output.find('\n'));
    std::error_code error;
    EXPECT_TRUE(fs::equivalent(path, moved / kManager, error)) << path;

    const Result batch = Shell(Clean(Quote((moved / "bin/lumaforge-batch").string()) + " --help"));
    EXPECT_EQ(batch.status, 0) << batch.output;

    // Without the library the probe says so: the success above is the library's.
    fs::remove(moved / kManager);
    EXPECT_EQ(Shell(Clean(probe)).status, 1);
}

}  // namespace
}  // namespace lf
