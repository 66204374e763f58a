// manager-probe: finds the scanner source manager as the program does (beside the executable's
// folder, or LUMAFORGE_TWAIN_DSM), prints the path and loads it. Status 0 when the library loads
// and has DSM_Entry. The install tests copy it into an installed bin folder.
#include <dlfcn.h>

#include <cstdio>
#include <string>

#include "twain/MultiTWAIN.h"

int main() {
    const std::string path = lf::TWAIN_ManagerPath();
    std::printf("%s\n", path.c_str());
    void* library = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) {
        std::printf("%s\n", ::dlerror());
        return 1;
    }
    const bool found = ::dlsym(library, "DSM_Entry") != nullptr;
    ::dlclose(library);
    return found ? 0 : 1;
}
