// The registry of window-less menu commands, built from the filter and geometry tables.
#include "app/Commands.h"

#include "app/Geometry.h"
#include "document/Document.h"
#include "filters/FilterCommands.h"

namespace lf {
namespace {

// "F&iltri", {"Luminosità"}, "&Incrementa" → "Filtri > Luminosità > Incrementa".
std::string MenuPath(const char* top, const std::vector<const char*>& submenu, const char* caption) {
    // Segments are joined first and every '&' is dropped afterwards, so accelerator marks vanish
    // from the top menu, each submenu and the caption alike.
    std::string path = top;
    for (const char* s : submenu) path += std::string(" > ") + s;
    path += std::string(" > ") + caption;
    std::erase(path, '&');
    return path;
}

// The list is built in a fixed order: select all, undo, then the filter table, then the geometry
// table. Because lookup takes the first match, an earlier entry wins when two share a component
// name.
std::vector<NamedCommand> BuildCommands() {
    std::vector<NamedCommand> commands;
    commands.push_back({"SelectallMenu", "Edita > Seleziona tutto",
                        [] {
                            SelectAll();
                            ReDraw();
                        },
                        [] { return true; }});
    // Undo is enabled only while UndoAvailable is true, read each time the predicate is called.
    commands.push_back({"UndoMenu", "Edita > Annulla", [] { RestoreUndo(); }, [] { return UndoAvailable; }});
    for (const FilterCommand& f : FilterCommands()) {
        // The lambda captures its own copy of the stages, so the command does not depend on f
        // outliving this loop.
        const std::vector<Stage> stages = f.stages;
        commands.push_back({f.component, MenuPath("F&iltri", f.submenu, f.caption),
                            [stages] { RunEditingCommand(stages); }, [] { return true; }});
    }
    for (const GeometryCommand& g : GeometryCommands())
        commands.push_back({g.component, g.menuPath, g.run, [] { return true; }});
    return commands;
}

}  // namespace

const std::vector<NamedCommand>& HeadlessCommands() {
    // The list is built once, on the first call. It lives to the end of the program, so pointers
    // from FindHeadlessCommand stay valid.
    static const std::vector<NamedCommand> commands = BuildCommands();
    return commands;
}

// This is a linear search that returns nullptr when no command has that component name.
const NamedCommand* FindHeadlessCommand(std::string_view component) {
    for (const NamedCommand& c : HeadlessCommands())
        if (c.component == component) return &c;
    return nullptr;
}

}  // namespace lf
