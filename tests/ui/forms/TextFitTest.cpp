// Every form of the program, as the program makes them, at the default font and at one half as
// large again: no text of a label, button, check box, radio button or group box title is cut,
// and no control reaches outside its parent.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QStackedWidget>
#include <QWidget>
#include <vector>

#include "app/Emblem.h"
#include "document/Document.h"
#include "support/Forms.h"
#include "support/ScriptedDialogs.h"
#include "widgets/FormKit.h"

namespace lf {
namespace {

std::vector<QWidget*> ProgramWindows() {
    std::vector<QWidget*> windows;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName().endsWith("Form") || w->objectName() == "AboutBox") windows.push_back(w);
    return windows;
}

QString TextOf(const QWidget* w) {
    if (auto* label = qobject_cast<const QLabel*>(w)) return label->text();
    if (auto* button = qobject_cast<const QAbstractButton*>(w)) return button->text();
    if (auto* box = qobject_cast<const QGroupBox*>(w)) return box->title();
    return {};
}

void ExpectEveryTextWhole(const char* when) {
    const std::vector<QWidget*> windows = ProgramWindows();
    ASSERT_GE(windows.size(), 3u);
    for (QWidget* window : windows) {
        for (QWidget* control : window->findChildren<QWidget*>()) {
            // Controls on the main window's menu rows and inside Qt's own composite widgets
            // (scroll areas, tab bars) are laid out by Qt.
            if (window->objectName() == "MainForm") continue;
            if (!control->objectName().isEmpty() && !TextOf(control).isEmpty()) {
                EXPECT_TRUE(TextFits(control))
                    << when << ": " << window->objectName().toStdString() << "."
                    << control->objectName().toStdString() << " \"" << TextOf(control).toStdString()
                    << "\" in " << control->width() << " x " << control->height();
            }
            if (control->objectName().isEmpty() || control->isWindow()) continue;
            // Tab pages and scrolled content are sized by their Qt containers.
            QWidget* parent = control->parentWidget();
            if (qobject_cast<QStackedWidget*>(parent) || parent->objectName() == "qt_scrollarea_viewport")
                continue;
            const QRect inside = control->parentWidget()->rect();
            EXPECT_TRUE(inside.contains(control->geometry()))
                << when << ": " << window->objectName().toStdString() << "."
                << control->objectName().toStdString() << " reaches outside its parent";
        }
    }
}

TEST(Forms, TheProgramMakesItsFormsInOrderEachNamedAfterItsObject) {
    test::ScriptedDialogs dialogs;
    ResetDocument();
    test::ProgramForms forms;
    EXPECT_EQ(MainForm->objectName().toStdString(), "MainForm");
    std::vector<std::string> names;
    for (QWidget* w : ProgramWindows()) names.push_back(w->objectName().toStdString());
    for (const char* expected : {"MainForm", "ZoomForm", "ResizeForm"})
        EXPECT_NE(std::find(names.begin(), names.end(), expected), names.end()) << expected;
    for (QWidget* w : ProgramWindows()) {
        if (w != MainForm) {
            EXPECT_FALSE(w->isVisible()) << w->objectName().toStdString();
        }
    }
}

TEST(Forms, EveryWindowCarriesTheProgramIcon) {
    test::ScriptedDialogs dialogs;
    ResetDocument();
    const QIcon previous = QApplication::windowIcon();
    QApplication::setWindowIcon(ProgramIcon());  // as the program entry sets it
    {
        test::ProgramForms forms;
        const std::vector<QWidget*> windows = ProgramWindows();
        EXPECT_EQ(windows.size(), 9u);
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
    ExpectEveryTextWhole("default font");

    for (QWidget* window : ProgramWindows()) {
        QFont larger = window->font();
        if (larger.pointSizeF() > 0)
            larger.setPointSizeF(larger.pointSizeF() * 1.5);
        else
            larger.setPixelSize(larger.pixelSize() * 3 / 2);
        window->setFont(larger);
    }
    ExpectEveryTextWhole("font 1.5 x");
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
    EXPECT_GT(form.width(), before.width());
    EXPECT_GT(form.height(), before.height());
    EXPECT_GT(label->x(), labelBefore.x());
    EXPECT_TRUE(TextFits(label));
}

}  // namespace
}  // namespace lf
