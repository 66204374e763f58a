// The colour window ("Palette") of the coloured feather: three bars and the sixteen-colour grid
// pick a colour; OK fades the selection toward it.
#pragma once

#include <cstdint>

#include "widgets/ColourControls.h"
#include "widgets/Form.h"

class QGroupBox;
class QLabel;
class QPushButton;

namespace lf {

class ColorGrid;
class ScrollBar;
class Shape;

class TPaletteForm : public Form {
    Q_OBJECT
public:
    // A stay-on-top tool window, hidden until Open(); it keeps its colour between uses.
    explicit TPaletteForm(QWidget* parent = nullptr);

    // Shows the window, or brings it to the front when it is open already.
    void Open();

    // The colour $00BBGGRR of the three bars' positions.
    uint32_t Colour() const;

    // Event handlers, named after their components.
    void OKButtonClick();
    void CancelButtonClick();

    // The shape, the bars with their labels and the grid, with their handlers.
    ColourControls Colours;

    QGroupBox* AirbrushGroupBox;
    Shape*& ColorShape = Colours.Swatch;
    QLabel*& Label1 = Colours.RedLetter;
    QLabel*& Label2 = Colours.GreenLetter;
    QLabel*& Label3 = Colours.BlueLetter;
    ScrollBar*& RScrollBar = Colours.Red;
    ScrollBar*& GScrollBar = Colours.Green;
    ScrollBar*& BScrollBar = Colours.Blue;
    QLabel*& RLabel = Colours.RedLabel;
    QLabel*& GLabel = Colours.GreenLabel;
    QLabel*& BLabel = Colours.BlueLabel;
    lf::ColorGrid*& ColorGrid = Colours.Grid;
    QPushButton* OKButton;
    QPushButton* CancelButton;
};

// Created hidden by the program entry, in the eighth place.
extern TPaletteForm* PaletteForm;

}  // namespace lf
