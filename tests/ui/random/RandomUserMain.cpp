// main() of the random user's test: a folder of its own for everything the program may write
// (home, configuration, caches, temporary files and the working directory all point into it),
// every write outside it watched, then the offscreen QApplication and the tests.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QApplication>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "RandomUser.h"
#include "WriteWatch.h"

int main(int argc, char** argv) {
    namespace fs = std::filesystem;
    std::string pattern = (fs::temp_directory_path() / "lumaforge-random-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) return 2;
    const fs::path folder = pattern;
    struct Remove {
        fs::path folder;
        ~Remove() {
            std::error_code ignored;
            fs::remove_all(folder, ignored);
        }
    } remove{folder};

    const fs::path home = folder / "home";
    const std::pair<const char*, fs::path> places[] = {
        {"HOME", home},
        {"XDG_CONFIG_HOME", home / ".config"},
        {"XDG_CACHE_HOME", home / ".cache"},
        {"XDG_DATA_HOME", home / ".local/share"},
        {"XDG_STATE_HOME", home / ".local/state"},
        {"XDG_RUNTIME_DIR", folder / "runtime"},
        {"TMPDIR", folder / "tmp"},
    };
    for (const auto& [variable, path] : places) {
        fs::create_directories(path);
        ::setenv(variable, path.c_str(), 1);
    }
    fs::permissions(folder / "runtime", fs::perms::owner_all);
    // The private scheduler's backend runs as another user and must reach its folder in here.
    for (const fs::path& open : {folder, folder / "tmp"})
        fs::permissions(open, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                  fs::perms::others_read | fs::perms::others_exec);
    fs::create_directories(folder / "cwd");
    if (::chdir((folder / "cwd").c_str()) != 0) return 2;
    lf::test::SetRandomUserFolder(folder.string());
    lf::test::WatchWritesOutside(folder.string());

    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
