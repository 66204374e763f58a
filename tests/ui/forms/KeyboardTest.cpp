// The program's windows from the keyboard: Escape presses a window's Cancel or Close wherever the
// focus is in it, as in a desktop's dialogs, except in the custom filter and retouch windows,
// which only their OK and Cancel buttons leave.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QTest>
#include <filesystem>

#include "app/Main.h"
#include "document/Document.h"
#include "support/Forms.h"
#include "support/RecordingPrinter.h"
#include "support/ScriptedDialogs.h"
#include "support/TestData.h"

namespace lf {
namespace {

namespace fs = std::filesystem;

QWidget* TopLevel(const char* name) {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == name) return w;
    return nullptr;
}

TEST(Keyboard, EscapeLeavesAWindowByItsCancelOrCloseUnlessOnlyItsButtonsMayLeaveIt) {
    struct Case {
        const char* command;
        const char* window;
        const char* focus;  // the control the user has moved to
        bool escapeLeaves;
    } cases[] = {
        {"PrintMenu", "PrintForm", "PortraitRadioButton", true},
        {"ResizeMenu", "ResizeForm", "WidthScrollBar", true},
        {"FeatherMenu", "PaletteForm", "RScrollBar", true},
        {"AboutMenu", "AboutBox", "BitBtn1", true},
        {"WebcameraMenu", "VideoForm", "DriversComboBox", true},
        {"CustomfilterMenu", "CustomFilterForm", "REdit", false},
        {"RetouchMenu", "RetouchForm", "OKButton", false},
    };
    test::ScriptedDialogs dialogs;
    test::RecordingPrinter printer;
    test::TempDir work;  // the retouch window's exchange file goes to the working folder
    const fs::path previous = fs::current_path();
    fs::current_path(work.path());
    ResetDocument();
    {
        test::ProgramForms forms;
        TMainForm& main = forms.Main();
        main.show();
        const Bitmap picture = test::RandomPicture(40, 30, 7);
        PictureArrives(Bitmap(picture));
        for (const Case& c : cases) {
            SCOPED_TRACE(c.window);
            QAction* command = main.Action(c.command);
            ASSERT_TRUE(command && command->isEnabled());
            command->trigger();
            QWidget* window = TopLevel(c.window);
            ASSERT_TRUE(window && window->isVisible());
            QWidget* focus = window->findChild<QWidget*>(c.focus);
            ASSERT_NE(focus, nullptr);
            focus->setFocus();

            QTest::keyClick(window->focusWidget() ? window->focusWidget() : window, Qt::Key_Escape);
            EXPECT_EQ(window->isVisible(), !c.escapeLeaves);
            EXPECT_EQ(MainBitmap, picture);
            if (!c.escapeLeaves) {
                QTest::mouseClick(window->findChild<QWidget*>("CancelButton"), Qt::LeftButton);
                EXPECT_FALSE(window->isVisible());
            }
            EXPECT_TRUE(main.isVisible() && main.isEnabled());
        }
        EXPECT_FALSE(main.Action("WebcameraMenu")->isChecked());
        EXPECT_TRUE(printer.jobs.empty());
        EXPECT_TRUE(dialogs.shown.empty());
    }
    ResetDocument();
    fs::current_path(previous);
}

}  // namespace
}  // namespace lf
