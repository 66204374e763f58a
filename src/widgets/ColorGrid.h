// The colour grid: the sixteen standard colours of the default palette in four rows of four,
// with a foreground colour chosen by a left click and marked "FG" in its cell.
#pragma once

#include <QColor>
#include <QWidget>
#include <functional>

namespace lf {

class ColorGrid : public QWidget {
    Q_OBJECT
public:
    // Black, maroon, green, olive, navy, purple, teal, grey, silver, red, lime, yellow, blue,
    // fuchsia, aqua, white, row by row.
    static QColor StandardColor(int index);

    explicit ColorGrid(QWidget* parent = nullptr);

    int ForegroundIndex() const { return foreground_; }
    QColor ForegroundColor() const { return StandardColor(foreground_); }
    // The rectangle of cell index (0..15) in widget coordinates.
    QRect CellRect(int index) const;

    // Runs inside the command guard after every left click on a cell, also on the cell already
    // chosen.
    std::function<void()> OnChange;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    int foreground_ = 0;
};

}  // namespace lf
