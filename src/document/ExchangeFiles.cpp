// The private exchange folder.
#include "document/ExchangeFiles.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <vector>

#include "platform/Errors.h"

namespace lf {
namespace {

class PrivateFolder {
public:
    // Runs during static destruction at exit and deletes the folder with everything in it. The
    // error_code form never throws, so a failed removal cannot end the program. An empty path
    // means the folder was never made, so nothing is touched.
    ~PrivateFolder() {
        if (path.empty()) return;
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
    std::string path;
};

// The only instance, so its destructor is what cleans up at program exit.
PrivateFolder folder;

}  // namespace

const std::string& ExchangeFolder() {
    // The first successful call caches the path, so every later call returns the same folder.
    if (!folder.path.empty()) return folder.path;
    std::error_code error;
    std::string base = std::filesystem::temp_directory_path(error).string();
    // Falls back to /tmp when the system reports no temporary folder.
    if (error || base.empty()) base = "/tmp";
    std::string pattern = base + "/lumaforge-XXXXXX";
    // mkdtemp replaces the six X's in place, so it needs a writable NUL-terminated copy.
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    // On failure the path stays empty, so the next call tries again.
    if (!mkdtemp(buffer.data()))
        throw Error("Cannot create a temporary folder in " + base + ": " + std::strerror(errno));
    folder.path = buffer.data();
    return folder.path;
}

// Both names sit in the private folder, so calling either creates the folder if needed and may
// throw.
std::string RetouchExchangeFile() { return ExchangeFolder() + "/temp00.bmp"; }
std::string WebcamExchangeFile() { return ExchangeFolder() + "/webcam00.bmp"; }

}  // namespace lf
