// The colour controls the colour window and the retouch window share: the shape that shows the
// colour, three bars with their letters and number labels, and the sixteen-colour grid, declared
// into a window's table at the places that window gives, with the handlers that keep them in step.
#pragma once

#include <QColor>
#include <QPoint>
#include <QRect>
#include <vector>

#include "widgets/Form.h"

class QLabel;

namespace lf {

class ColorGrid;
class ScrollBar;
class Shape;

// Where the controls go, in design units within their containers; the three rows of letter, bar
// and number lie `rowStep` apart, red first.
struct ColourPlaces {
    QRect shape;
    QPoint letter;  // "R:"
    QRect bar;
    QPoint number;
    int rowStep = 16;
    QRect grid;
};

// A window that has them derives from this as well as from Form.
class ColourControls {
public:
    // The rows of the shape, the letters, the bars and the numbers, in `container`.
    std::vector<ControlDeclaration> ColourRows(const char* container, const ColourPlaces& places);
    // The grid's row, in `container` (it may lie on another page than the bars).
    std::vector<ControlDeclaration> ColourGridRows(const char* container, const ColourPlaces& places);

    // The colour the three bars make.
    QColor BarsColour() const;
    // The shape shows the bars' colour; a window runs it once its controls are made.
    void ShowColour() const;

    // Event handlers: a bar moved (the shape shows the new colour and the bar's label its
    // position); a grid cell was chosen (the bars, and so the labels and the shape, take its colour).
    void BarChanged(const ScrollBar* bar, QLabel* label) const;
    void GridChanged() const;

    // Named as the windows name these components.
    Shape* ColorShape = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* Label3 = nullptr;
    ScrollBar* RScrollBar = nullptr;
    ScrollBar* GScrollBar = nullptr;
    ScrollBar* BScrollBar = nullptr;
    QLabel* RLabel = nullptr;
    QLabel* GLabel = nullptr;
    QLabel* BLabel = nullptr;
    lf::ColorGrid* ColorGrid = nullptr;
};

}  // namespace lf
