// The menu table as the batch tool reads it: each item's path as a user finds it.
#include <gtest/gtest.h>

#include <string>

#include "commands/Commands.h"
#include "commands/MenuTable.h"

namespace lf {
namespace {

TEST(MenuTable, PathsRunFromTheMenuBarDownWithoutAcceleratorMarks) {
    struct Case {
        const char* component;
        const char* path;
    } cases[] = {
        {"CheapcolorcameraMenu", "Filtri > Effetti fotografici > Macchina fotografica a colori poco costosa"},
        {"DecreaseGreenMenu", "Filtri > Canali > Verde > Decrementa"},
        {"IncreaseBrightnessMenu", "Filtri > Luminosità > Incrementa"},
        {"SelectallMenu", "Edita > Seleziona tutto"},
        {"RightMenu", "Deforma > Ruota > Destra"},
        {"FileMenu", "File"},
        {"NoSuchMenu", ""},
        {"", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(MenuPath(c.component), c.path) << c.component;
}

TEST(MenuTable, EveryBatchStepIsAMenuItem) {
    for (const NamedCommand& command : HeadlessCommands()) {
        EXPECT_EQ(command.caption, MenuPath(command.component)) << command.component;
        EXPECT_FALSE(command.caption.empty()) << command.component;
    }
}

}  // namespace
}  // namespace lf
