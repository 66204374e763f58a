// The main window's menu tree as data: one row per menu item, in menu order, with what each item
// does. Qt-free: the window connects its actions to these handlers, the batch tool runs them.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace lf {

// What choosing an item does, run inside the command guard.
using MenuHandler = std::function<void()>;

// What a handler needs besides the document.
enum class Reach {
    Document,  // the picture, the selection and the undo snapshot alone: also a batch step
    Desktop,   // a window, a dialog or box, the clipboard or the printer: the editor only
};

struct MenuEntry {
    const char* component;  // the item's objectName; separators are named too ("N1")
    const char* parent;     // component of the menu it sits in; "" for the menu bar
    const char* caption;    // with "&" before the accelerator; "-" is a separator
    const char* shortcut;   // portable key text ("Ctrl+O") or ""
    int glyph;              // index into the glyph list, or -1
    bool enabledAtStart;
    bool checkable;
    Reach reach = Reach::Document;
    MenuHandler handler{};  // empty for a submenu or a separator
};

// The tree as data; the batch tool takes its step list and help from it.
const std::vector<MenuEntry>& MenuTable();

// Whether the item opens a submenu (some other row names it as its parent).
bool IsSubmenu(const MenuEntry& entry);
// A command the user can choose: neither a submenu nor a separator.
bool IsLeaf(const MenuEntry& entry);

// Where a user finds an item, without accelerator marks: "Filtri > Luminosità > Incrementa".
// Empty for a name that is not in the table.
std::string MenuPath(std::string_view component);

// The items that need a picture, in the order a picture's arrival enables them.
const std::vector<const char*>& PictureCommands();

}  // namespace lf
