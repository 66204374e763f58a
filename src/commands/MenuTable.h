// The main window's menu tree as data: one row per menu item, in menu order. Qt-free.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace lf {

struct MenuEntry {
    const char* component;  // the item's objectName; separators are named too ("N1")
    const char* parent;     // component of the menu it sits in; "" for the menu bar
    const char* caption;    // with "&" before the accelerator; "-" is a separator
    const char* shortcut;   // portable key text ("Ctrl+O") or ""
    int glyph;              // index into the glyph list, or -1
    bool enabledAtStart;
    bool checkable;
};

// The tree as data; the window adds the handlers, and the batch tool its step list and help.
const std::vector<MenuEntry>& MenuTable();

// Where a user finds an item, without accelerator marks: "Filtri > Luminosità > Incrementa".
// Empty for a name that is not in the table.
std::string MenuPath(std::string_view component);

// The items that need a picture, in the order a picture's arrival enables them.
const std::vector<const char*>& PictureCommands();

}  // namespace lf
