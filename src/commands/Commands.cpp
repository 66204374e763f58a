// The batch tool's steps: the menu items whose handlers reach only the document.
#include "commands/Commands.h"

#include "commands/MenuTable.h"
#include "document/Document.h"

namespace lf {
namespace {

std::vector<NamedCommand> BuildCommands() {
    std::vector<NamedCommand> commands;
    for (const MenuEntry& entry : MenuTable()) {
        if (entry.reach != Reach::Document || !entry.handler) continue;
        const std::string_view component = entry.component;
        // The document disables only "&Annulla" (while there is no snapshot); the other items
        // that reach only the document are enabled whenever their menu is.
        std::function<bool()> available = [] { return true; };
        if (component == "UndoMenu") available = [] { return UndoAvailable; };
        commands.push_back({entry.component, MenuPath(component), entry.handler, available});
    }
    return commands;
}

}  // namespace

const std::vector<NamedCommand>& HeadlessCommands() {
    static const std::vector<NamedCommand> commands = BuildCommands();
    return commands;
}

const NamedCommand* FindHeadlessCommand(std::string_view component) {
    for (const NamedCommand& c : HeadlessCommands())
        if (c.component == component) return &c;
    return nullptr;
}

}  // namespace lf
