// The menu table as the window and the batch tool read it: each item's path as a user finds it,
// each command's handler, and the windows the handlers open.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>

#include "commands/Commands.h"
#include "commands/MenuTable.h"
#include "commands/Windows.h"
#include "document/Document.h"
#include "filters/FilterCommands.h"
#include "filters/Geometry.h"
#include "platform/Clock.h"
#include "support/DocumentFixture.h"
#include "support/TestData.h"

namespace lf {
namespace {

const MenuEntry* Entry(std::string_view component) {
    for (const MenuEntry& e : MenuTable())
        if (component == e.component) return &e;
    return nullptr;
}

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

// A command the user can choose that does nothing is a fault no other test would see.
TEST(MenuTable, EveryCommandHasAHandlerAndNoSubmenuOrSeparatorHasOne) {
    for (const MenuEntry& entry : MenuTable()) {
        if (IsLeaf(entry))
            EXPECT_TRUE(entry.handler) << entry.component << " can be chosen but does nothing";
        else
            EXPECT_FALSE(entry.handler) << entry.component << " is a submenu or a separator";
    }
    // Every row of the filter and geometry tables is an item that reaches only the document.
    std::vector<const char*> tableCommands;
    for (const FilterCommand& row : FilterCommands()) tableCommands.push_back(row.component);
    for (const GeometryCommand& row : GeometryCommands()) tableCommands.push_back(row.component);
    for (const char* component : tableCommands) {
        const MenuEntry* entry = Entry(component);
        ASSERT_NE(entry, nullptr) << component;
        EXPECT_TRUE(IsLeaf(*entry)) << component;
        EXPECT_EQ(entry->reach, Reach::Document) << component;
    }
}

// The batch steps are exactly the items that reach only the document, in menu order, each the
// item's own handler under its menu path.
TEST(MenuTable, BatchStepsAreTheItemsThatReachOnlyTheDocument) {
    std::vector<std::string> items;
    for (const MenuEntry& entry : MenuTable())
        if (IsLeaf(entry) && entry.reach == Reach::Document) items.push_back(entry.component);
    std::vector<std::string> steps;
    for (const NamedCommand& command : HeadlessCommands()) {
        steps.push_back(command.component);
        EXPECT_EQ(command.caption, MenuPath(command.component)) << command.component;
        EXPECT_FALSE(command.caption.empty()) << command.component;
    }
    EXPECT_EQ(steps, items);
    for (const char* windowItem : {"OpenMenu", "PasteMenu", "FeatherMenu", "ResizeMenu", "StatisticsMenu"})
        EXPECT_EQ(FindHeadlessCommand(windowItem), nullptr) << windowItem;
}

class MenuHandlerTest : public test::DocumentTest {
protected:
    void SetUp() override {
        DocumentTest::SetUp();
        // The noise filter seeds from the clock: two runs of it give the same picture.
        SetClock([] { return TimeOfDay{10, 20, 30, 400}; });
    }
    void TearDown() override {
        SetClock({});
        InstallWindowOpeners({});
        DocumentTest::TearDown();
    }

    // A 7 × 6 picture of scattered pixels (so that no filter's stretch meets a flat channel) with
    // a part of it selected; for undo, a snapshot of it and one pixel changed since, otherwise no
    // snapshot.
    void Prepare(std::string_view component = "") {
        ResetDocument();
        MainBitmap = test::RandomPicture(7, 6, 12345);
        SelRect = Rect(1, 1, 5, 4);
        if (component == "UndoMenu") {
            UpdateUndo();
            MainBitmap.SetPixel(0, 0, RGB(1, 2, 3));
        }
    }
};

// Each item that reaches only the document changes the picture, the selection or the undo
// state, and the batch step of its name does exactly the same.
TEST_F(MenuHandlerTest, DocumentItemsChangeTheDocumentAsTheirBatchStepDoes) {
    for (const MenuEntry& entry : MenuTable()) {
        // An item without a handler is the fault the test above names.
        if (!IsLeaf(entry) || entry.reach != Reach::Document || !entry.handler) continue;
        const std::string component = entry.component;
        Prepare(component);
        const Bitmap before = MainBitmap;
        const TRect selectionBefore = SelRect;
        const bool undoBefore = UndoAvailable;
        entry.handler();
        EXPECT_TRUE(MainBitmap != before || UndoAvailable != undoBefore || SelRect != selectionBefore)
            << component << " changed nothing";
        const Bitmap byMenu = MainBitmap;
        const bool undoByMenu = UndoAvailable;

        Prepare(component);
        const NamedCommand* step = FindHeadlessCommand(component);
        ASSERT_NE(step, nullptr) << component;
        step->run();
        EXPECT_EQ(MainBitmap, byMenu) << component;
        EXPECT_EQ(UndoAvailable, undoByMenu) << component;
    }
}

// The items that open a window reach it through the opener the editor installs; the feather and
// retouch take the snapshot before their window opens, the others none.
TEST_F(MenuHandlerTest, WindowItemsOpenTheirWindowSnapshottingFirstWhereTheyEdit) {
    struct Case {
        const char* component;
        FeatureWindow window;
        bool snapshotFirst;
    } cases[] = {
        {"PrintMenu", FeatureWindow::Print, false},
        {"ZoomMenu", FeatureWindow::Zoom, false},
        {"RetouchMenu", FeatureWindow::Retouch, true},
        {"CustomfilterMenu", FeatureWindow::CustomFilter, false},
        {"FeatherMenu", FeatureWindow::Palette, true},
        {"ResizeMenu", FeatureWindow::Resize, false},
        {"WebcameraMenu", FeatureWindow::Video, false},
        {"ScanMenu", FeatureWindow::Scanner, false},
        {"AboutMenu", FeatureWindow::About, false},
    };
    for (const Case& c : cases) {
        Prepare();
        std::vector<FeatureWindow> opened;
        std::optional<bool> undoWhenOpened;
        WindowOpeners openers;
        for (const Case& other : cases)
            openers[other.window] = [&opened, &undoWhenOpened, window = other.window] {
                opened.push_back(window);
                undoWhenOpened = UndoAvailable;
            };
        InstallWindowOpeners(openers);
        const Bitmap before = MainBitmap;
        const int redraws = view.redraws;
        const MenuEntry* entry = Entry(c.component);
        ASSERT_NE(entry, nullptr) << c.component;
        EXPECT_EQ(entry->reach, Reach::Desktop) << c.component;
        entry->handler();
        EXPECT_EQ(opened, std::vector<FeatureWindow>{c.window}) << c.component;
        EXPECT_EQ(undoWhenOpened, c.snapshotFirst) << c.component;
        if (c.snapshotFirst) {
            EXPECT_EQ(UndoBitmap, before) << c.component;
        }
        // Opening a window changes no picture, so nothing is redrawn.
        EXPECT_EQ(view.redraws, redraws) << c.component;
        EXPECT_EQ(MainBitmap, before) << c.component;
    }
}

}  // namespace
}  // namespace lf
