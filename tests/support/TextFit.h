// Every text of the program's windows whole: what the window tests check at each font size and
// screen density.
#pragma once

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QStackedWidget>
#include <QWidget>
#include <vector>

#include "widgets/FormKit.h"

namespace lf::test {

// The program's forms that exist now, made as the program makes them.
inline std::vector<QWidget*> ProgramWindows() {
    std::vector<QWidget*> windows;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName().endsWith("Form") || w->objectName() == "AboutBox") windows.push_back(w);
    return windows;
}

inline QString TextOf(const QWidget* w) {
    if (auto* label = qobject_cast<const QLabel*>(w)) return label->text();
    if (auto* button = qobject_cast<const QAbstractButton*>(w)) return button->text();
    if (auto* box = qobject_cast<const QGroupBox*>(w)) return box->title();
    return {};
}

// No text of a label, button, check box, radio button or group box title is cut, and no control
// reaches outside its parent, in any of the program's forms but the main window.
inline void ExpectEveryTextWhole(const char* when) {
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

}  // namespace lf::test
