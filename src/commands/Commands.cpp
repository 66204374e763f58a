// The registry of window-less menu commands, built from the filter and geometry tables.
#include "commands/Commands.h"

#include "commands/MenuTable.h"
#include "document/Document.h"
#include "filters/FilterCommands.h"
#include "filters/Geometry.h"

namespace lf {
namespace {

std::vector<NamedCommand> BuildCommands() {
    std::vector<NamedCommand> commands;
    commands.push_back({"SelectallMenu", MenuPath("SelectallMenu"),
                        [] {
                            SelectAll();
                            ReDraw();
                        },
                        [] { return true; }});
    commands.push_back(
        {"UndoMenu", MenuPath("UndoMenu"), [] { RestoreUndo(); }, [] { return UndoAvailable; }});
    for (const FilterCommand& f : FilterCommands()) {
        const std::vector<Stage> stages = f.stages;
        commands.push_back({f.component, MenuPath(f.component), [stages] { RunEditingCommand(stages); },
                            [] { return true; }});
    }
    for (const GeometryCommand& g : GeometryCommands())
        commands.push_back({g.component, MenuPath(g.component), g.run, [] { return true; }});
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
