// Every window against its own declaration, at the usual font and a large one: each declared
// control is there under its name, of its kind, with its caption and hint, in its container and
// inside it, placed where the table says, its text whole, and Tab walks the controls in the
// table's order.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>
#include <string>
#include <vector>

#include "document/Document.h"
#include "support/Forms.h"
#include "support/ScriptedDialogs.h"
#include "support/TextFit.h"
#include "widgets/ColorGrid.h"
#include "widgets/Form.h"
#include "widgets/ScrollBar.h"
#include "widgets/Shape.h"

namespace lf {
namespace {

bool OfKind(const QWidget* w, ControlKind kind) {
    switch (kind) {
        case ControlKind::Label:
            return qobject_cast<const QLabel*>(w);
        case ControlKind::Button:
            return qobject_cast<const QPushButton*>(w);
        case ControlKind::CheckBox:
            return qobject_cast<const QCheckBox*>(w);
        case ControlKind::RadioButton:
            return qobject_cast<const QRadioButton*>(w);
        case ControlKind::GroupBox:
            return qobject_cast<const QGroupBox*>(w);
        case ControlKind::Edit:
            return qobject_cast<const QLineEdit*>(w);
        case ControlKind::ComboBox:
            return qobject_cast<const QComboBox*>(w);
        case ControlKind::ScrollBar:
            return qobject_cast<const ScrollBar*>(w);
        case ControlKind::Shape:
            return qobject_cast<const Shape*>(w);
        case ControlKind::Image:
            return qobject_cast<const QLabel*>(w) && static_cast<const QLabel*>(w)->hasScaledContents();
        case ControlKind::Panel:
            return qobject_cast<const QFrame*>(w);
        case ControlKind::PageControl:
            return qobject_cast<const QTabWidget*>(w);
        case ControlKind::TabSheet:
            return true;  // a plain page; its page control is checked below
        case ControlKind::ColourGrid:
            return qobject_cast<const ColorGrid*>(w);
        case ControlKind::Placed:
            return true;
    }
    return false;
}

// The text a control shows for its caption; a tab sheet's is its tab's.
QString Caption(const QWidget* w, const ControlDeclaration& row, const QTabWidget* pages) {
    if (row.kind == ControlKind::TabSheet) return pages ? pages->tabText(pages->indexOf(w)) : QString();
    if (auto* edit = qobject_cast<const QLineEdit*>(w)) return edit->text();
    return test::TextOf(w);
}

// The room a container gives its controls: a tab sheet's is its page control's below the tabs.
QRect Room(const QWidget* container, const QTabWidget* pages) {
    if (pages) return QRect(QPoint(0, 0), pages->size() - QSize(0, pages->tabBar()->sizeHint().height()));
    return container->rect();
}

void ExpectAsDeclared(const Form& form, const std::string& when) {
    const FormDeclaration& d = form.Declaration();
    const std::string window = d.header.name;
    SCOPED_TRACE(window + " at " + when);
    EXPECT_EQ(form.objectName().toStdString(), window);
    EXPECT_EQ(form.windowTitle(), d.header.title);
    EXPECT_EQ(form.windowFlags() & d.header.flags, d.header.flags);
    if (!d.header.scaled) {
        EXPECT_EQ(form.size(), d.header.client);
        EXPECT_TRUE(d.controls.empty());
        return;
    }
    ASSERT_NE(form.Kit(), nullptr);
    EXPECT_EQ(form.size(), form.Kit()->ClientSize());

    std::vector<QWidget*> stops;
    for (const ControlDeclaration& row : d.controls) {
        const std::string name = row.name;
        QWidget* w = form.Control(name);
        ASSERT_NE(w, nullptr) << name;
        EXPECT_EQ(w->objectName().toStdString(), name);
        EXPECT_EQ(form.findChildren<QWidget*>(row.name).size(), 1u)
            << name << " is not the only one so named";
        EXPECT_TRUE(OfKind(w, row.kind)) << name << " is a " << w->metaObject()->className();

        QWidget* container = *row.container ? form.Control(row.container) : const_cast<Form*>(&form);
        ASSERT_NE(container, nullptr) << name << " in " << row.container;
        const ControlDeclaration* containerRow = nullptr;
        for (const ControlDeclaration& other : d.controls)
            if (std::string(other.name) == row.container) containerRow = &other;
        // A tab sheet lives in its page control's stack; a control on a sheet in the sheet.
        const QTabWidget* pages = nullptr;
        if (row.kind == ControlKind::TabSheet) {
            pages = qobject_cast<QTabWidget*>(container);
            ASSERT_NE(pages, nullptr) << name << ": a tab sheet belongs to a page control";
            EXPECT_GE(pages->indexOf(w), 0) << name;
        } else {
            EXPECT_EQ(w->parentWidget(), container) << name << " is not in " << row.container;
        }

        EXPECT_EQ(Caption(w, row, pages), row.caption) << name;
        EXPECT_EQ(w->toolTip(), row.hint) << name;
        EXPECT_TRUE(TextFits(w)) << name << " \"" << test::TextOf(w).toStdString() << "\" in " << w->width()
                                 << " x " << w->height();

        if (!row.place.isNull()) {
            const QRect scaled = form.Kit()->Scaled(row.place);
            EXPECT_EQ(w->pos(), scaled.topLeft()) << name;
            if (!row.place.size().isEmpty()) {
                EXPECT_EQ(w->width(), scaled.width()) << name;
                // Edit boxes and lists are never lower than their text needs.
                if (row.kind == ControlKind::Edit || row.kind == ControlKind::ComboBox) {
                    EXPECT_GE(w->height(), scaled.height()) << name;
                } else {
                    EXPECT_EQ(w->height(), scaled.height()) << name;
                }
            }
            const QTabWidget* sheetPages =
                containerRow && containerRow->kind == ControlKind::TabSheet
                    ? qobject_cast<QTabWidget*>(form.Control(containerRow->container))
                    : nullptr;
            EXPECT_TRUE(Room(container, sheetPages).contains(w->geometry()))
                << name << " at " << w->x() << ", " << w->y() << " " << w->width() << " x " << w->height()
                << " reaches outside " << container->objectName().toStdString();
        }
        if (w->focusPolicy() & Qt::TabFocus) stops.push_back(w);
    }

    // Tab meets the declared controls that take focus in the table's order.
    if (stops.empty()) return;
    std::vector<QWidget*> met;
    QWidget* w = stops.front();
    do {
        if (std::find(stops.begin(), stops.end(), w) != stops.end()) met.push_back(w);
        w = w->nextInFocusChain();
    } while (w != stops.front());
    std::vector<std::string> metNames, declaredNames;
    for (QWidget* s : met) metNames.push_back(s->objectName().toStdString());
    for (QWidget* s : stops) declaredNames.push_back(s->objectName().toStdString());
    EXPECT_EQ(metNames, declaredNames);
}

TEST(WindowDeclarations, EveryWindowIsAsItsTableDeclaresAtTheUsualFontAndALargeOne) {
    test::ScriptedDialogs dialogs;
    ResetDocument();
    test::ProgramForms forms;
    std::vector<Form*> windows;
    for (QWidget* w : test::ProgramWindows())
        if (auto* form = qobject_cast<Form*>(w)) windows.push_back(form);
    // Every window but the main one.
    EXPECT_EQ(windows.size() + 1, test::ProgramWindows().size());
    for (Form* form : windows) ExpectAsDeclared(*form, "the usual font");
    for (Form* form : windows) {
        QFont large = form->font();
        large.setPointSize(16);
        form->setFont(large);
        ExpectAsDeclared(*form, "16 points");
    }
}

}  // namespace
}  // namespace lf
