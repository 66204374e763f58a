// The openers the editor installs for its feature windows.
#include "commands/Windows.h"

#include <utility>

namespace lf {
namespace {
WindowOpeners installed;
}  // namespace

void InstallWindowOpeners(WindowOpeners openers) { installed = std::move(openers); }

void OpenFeatureWindow(FeatureWindow window) {
    const auto found = installed.find(window);
    if (found != installed.end() && found->second) found->second();
}

}  // namespace lf
