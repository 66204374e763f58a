// Every form of the program, as the program makes them, at the default font and at one half as
// large again: no text of a label, button, check box, radio button or group box title is cut,
// and no control reaches outside its parent.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QWidget>
#include <vector>

#include "document/Document.h"
#include "support/Forms.h"
#include "support/ScriptedDialogs.h"
#include "support/TextFit.h"
#include "widgets/Emblem.h"
#include "widgets/FormKit.h"

namespace lf {
namespace {

// Building ProgramForms makes every window as the program does. The global MainForm must then
// point at the main window, and the three expected names must be among ProgramWindows.
TEST(Forms, TheProgramMakesItsFormsInOrderEachNamedAfterItsObject) {
    test::ScriptedDialogs dialogs;
    ResetDocument();
    test::ProgramForms forms;
    EXPECT_EQ(MainForm->objectName().toStdString(), "MainForm");
    std::vector<std::string> names;
    for (QWidget* w : test::ProgramWindows()) names.push_back(w->objectName().toStdString());
    for (const char* expected : {"MainForm", "ZoomForm", "ResizeForm"})
        EXPECT_NE(std::find(names.begin(), names.end(), expected), names.end()) << expected;
    // After construction only the main window may be visible; each other window waits for its menu
    // command.
    for (QWidget* w : test::ProgramWindows()) {
        if (w != MainForm) {
            EXPECT_FALSE(w->isVisible()) << w->objectName().toStdString();
        }
    }
}

TEST(Forms, EveryWindowCarriesTheProgramIcon) {
    test::ScriptedDialogs dialogs;
    ResetDocument();
    // The application icon is saved here and restored at the end, so later tests in the same
    // process see the icon they started with.
    const QIcon previous = QApplication::windowIcon();
    QApplication::setWindowIcon(ProgramIcon());  // as the program entry sets it
    {
        // The forms live in this block, so they are destroyed before the old icon is restored.
        test::ProgramForms forms;
        const std::vector<QWidget*> windows = test::ProgramWindows();
        EXPECT_EQ(windows.size(), 9u);
        // Each window's icon is rendered at 16, 32 and 48 pixels and converted to ARGB32 before it
        // is compared with EmblemIcon of the same size.
        for (QWidget* w : windows)
            for (const int size : {16, 32, 48})
                EXPECT_EQ(w->windowIcon().pixmap(size).toImage().convertToFormat(QImage::Format_ARGB32),
                          EmblemIcon(size))
                    << w->objectName().toStdString() << " at " << size;
    }
    QApplication::setWindowIcon(previous);
}

TEST(Forms, EveryTextFitsItsControlAtTheDefaultFontAndOneHalfLarger) {
    test::ScriptedDialogs dialogs;
    ResetDocument();
    test::ProgramForms forms;
    test::ExpectEveryTextWhole("default font");

    for (QWidget* window : test::ProgramWindows()) {
        QFont larger = window->font();
        // A font sized in pixels reports a point size of -1, so it is scaled through its pixel
        // size in integers instead: 13 px becomes 13 * 3 / 2 = 19 px.
        if (larger.pointSizeF() > 0)
            larger.setPointSizeF(larger.pointSizeF() * 1.5);
        else
            larger.setPixelSize(larger.pixelSize() * 3 / 2);
        // Children without a font of their own take the window's font, so the whole window is
        // checked at the larger size.
        window->setFont(larger);
    }
    test::ExpectEveryTextWhole("font 1.5 x");
}

TEST(Forms, TheKitScalesAFormWithItsFont) {
    QWidget form;
    auto* kit = new FormKit(&form, 100, 50);
    QLabel* label = kit->Label(&form, "Label", "Larghezza:", QPoint(10, 10));
    kit->Arrange();
    const QSize before = form.size();
    const QPoint labelBefore = label->pos();

    QFont larger = form.font();
    larger.setPointSizeF(larger.pointSizeF() * 2);
    form.setFont(larger);
    // Arrange is not called again: the form's size and the label's position must follow the font
    // change by themselves.
    EXPECT_GT(form.width(), before.width());
    EXPECT_GT(form.height(), before.height());
    EXPECT_GT(label->x(), labelBefore.x());
    EXPECT_TRUE(TextFits(label));
}

}  // namespace
}  // namespace lf
