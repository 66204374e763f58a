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
    // Sets the foreground cell from code; OnChange runs when it actually changes. A left click
    // on a cell sets it and always runs OnChange.
    void SetForegroundIndex(int index);

    // The rectangle of cell index (0..15) in widget coordinates.
    QRect CellRect(int index) const;

    // Runs inside the command guard.
    std::function<void()> OnChange;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    int foreground_ = 0;
};

}  // namespace lf
