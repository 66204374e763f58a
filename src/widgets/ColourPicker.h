// The colour controls the colour window and the retouch window share: three bars with their
// number labels, the shape that shows the colour, and the colour grid. Each window places them
// where its own layout says and calls these from its handlers.
#pragma once

#include <QColor>

class QLabel;

namespace lf {

class ColorGrid;
class ScrollBar;
class Shape;

struct ColourPicker {
    ScrollBar* Red = nullptr;
    ScrollBar* Green = nullptr;
    ScrollBar* Blue = nullptr;
    QLabel* RedLabel = nullptr;
    QLabel* GreenLabel = nullptr;
    QLabel* BlueLabel = nullptr;
    Shape* Swatch = nullptr;
    ColorGrid* Grid = nullptr;

    // The colour the three bars make.
    QColor Colour() const;
    // A bar moved: the shape shows the new colour and the bar's label its position.
    void BarChanged(const ScrollBar* bar, QLabel* label) const;
    // A grid cell was chosen: the bars (and so the labels and the shape) take its colour.
    void GridChanged() const;
};

}  // namespace lf
