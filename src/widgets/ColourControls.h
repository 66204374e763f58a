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

class ColourControls {
public:
    // The rows of the shape, the letters, the bars and the numbers, in `container`.
    std::vector<ControlDeclaration> Rows(const char* container, const ColourPlaces& places);
    // The grid's row, in `container` (it may lie on another page than the bars).
    std::vector<ControlDeclaration> GridRows(const char* container, const ColourPlaces& places);

    // The colour the three bars make.
    QColor Colour() const;
    // The shape shows the bars' colour; a window runs it once its controls are made.
    void ShowColour() const;

    // Event handlers: a bar moved (the shape shows the new colour and the bar's label its
    // position); a grid cell was chosen (the bars, and so the labels and the shape, take its colour).
    void BarChanged(const ScrollBar* bar, QLabel* label) const;
    void GridChanged() const;

    Shape* Swatch = nullptr;
    QLabel* RedLetter = nullptr;
    QLabel* GreenLetter = nullptr;
    QLabel* BlueLetter = nullptr;
    ScrollBar* Red = nullptr;
    ScrollBar* Green = nullptr;
    ScrollBar* Blue = nullptr;
    QLabel* RedLabel = nullptr;
    QLabel* GreenLabel = nullptr;
    QLabel* BlueLabel = nullptr;
    ColorGrid* Grid = nullptr;
};

}  // namespace lf
