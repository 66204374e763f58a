// The windows that menu commands open, reached without their classes: the editor installs what
// opening each one does. Until it has (the batch tool, unit tests) opening one does nothing.
#pragma once

#include <functional>
#include <map>

namespace lf {

enum class FeatureWindow { Zoom, Retouch, CustomFilter, Palette, Resize, Print, Video, Scanner, About };

using WindowOpeners = std::map<FeatureWindow, std::function<void()>>;

// Replaces every opener; an empty map removes them.
void InstallWindowOpeners(WindowOpeners openers);
void OpenFeatureWindow(FeatureWindow window);

}  // namespace lf
