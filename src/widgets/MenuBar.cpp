// The wrapping menu bar.
#include "widgets/MenuBar.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QVBoxLayout>

namespace lf {

// Zero margins and spacing stack the rows flush. The first row is made here so that AddMenu's
// rows_.last() always has a row to use.
WrappingMenuBar::WrappingMenuBar(QWidget* parent) : QWidget(parent), layout_(new QVBoxLayout(this)) {
    setObjectName("MainMenu");
    layout_->setContentsMargins(0, 0, 0, 0);
    layout_->setSpacing(0);
    NewRow();
}

// Rows are named by their index, so the first is MenuRow0. Turning off the native menu bar keeps
// each row inside this widget.
QMenuBar* WrappingMenuBar::NewRow() {
    auto* row = new QMenuBar(this);
    row->setObjectName(QString("MenuRow%1").arg(rows_.size()));
    row->setNativeMenuBar(false);
    layout_->addWidget(row);
    rows_.append(row);
    return row;
}

// The menu goes on the last row without any measuring; it is placed where it fits only at the next
// Wrap.
QMenu* WrappingMenuBar::AddMenu(const QString& title) {
    auto* menu = new QMenu(title, this);
    menus_.append(menu);
    rows_.last()->addMenu(menu);
    return menu;
}

QList<QAction*> WrappingMenuBar::MenuActions() const {
    QList<QAction*> actions;
    for (QMenu* menu : menus_) actions.append(menu->menuAction());
    return actions;
}

// Every row is emptied, then the menus are refilled in order. A menu that makes a row holding
// others wider than width moves to the next row, which is made if none is free. Rows are never
// removed: rows past the last one used are hidden and add nothing to the height. For example, with
// three menus where only two fit, the third goes to row 1 and the height is the two rows' heights
// added.
int WrappingMenuBar::Wrap(int width) {
    for (QMenuBar* row : rows_)
        for (QAction* action : row->actions()) row->removeAction(action);
    int used = 0;
    for (QMenu* menu : menus_) {
        QMenuBar* row = rows_[used];
        row->addAction(menu->menuAction());
        // A row keeps at least one menu, however narrow the window.
        if (row->actions().size() > 1 && row->sizeHint().width() > width) {
            row->removeAction(menu->menuAction());
            ++used;
            if (used == rows_.size()) NewRow();
            rows_[used]->addAction(menu->menuAction());
        }
    }
    int height = 0;
    for (int i = 0; i < rows_.size(); ++i) {
        rows_[i]->setVisible(i <= used);
        if (i <= used) height += rows_[i]->sizeHint().height();
    }
    // The bar takes exactly the given width and the summed height of its visible rows.
    setFixedSize(width, height);
    return height;
}

}  // namespace lf
