// A menu bar that wraps: the menus that do not fit the window's width go on to another row, as
// the original platform's menu bar does, instead of hiding behind an overflow button. Each row
// is a QMenuBar of its own, so the menus keep their keyboard handling.
#pragma once

#include <QList>
#include <QWidget>

class QMenu;
class QMenuBar;
class QVBoxLayout;

namespace lf {

class WrappingMenuBar : public QWidget {
    Q_OBJECT
public:
    explicit WrappingMenuBar(QWidget* parent = nullptr);

    // A new top-level menu at the end of the bar.
    QMenu* AddMenu(const QString& title);

    // Spreads the menus over as many rows as the width needs and returns the bar's height.
    int Wrap(int width);

    const QList<QMenuBar*>& Rows() const { return rows_; }
    // The top-level menus' actions in order, whatever row they are on.
    QList<QAction*> MenuActions() const;

private:
    QMenuBar* NewRow();

    QVBoxLayout* layout_;
    QList<QMenu*> menus_;
    QList<QMenuBar*> rows_;
};

}  // namespace lf
