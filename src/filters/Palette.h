// The colour window ("Palette") of the coloured feather: three bars and the sixteen-colour grid
// pick a colour; OK fades the selection toward it.
#pragma once

#include <QWidget>
#include <cstdint>

class QGroupBox;
class QLabel;
class QPushButton;

namespace lf {

struct ColourPicker;

class ColorGrid;
class FormKit;
class ScrollBar;
class Shape;

class TPaletteForm : public QWidget {
    Q_OBJECT
public:
    // A stay-on-top tool window, hidden until Open(); it keeps its colour between uses.
    explicit TPaletteForm(QWidget* parent = nullptr);

    // Shows the window, or brings it to the front when it is open already.
    void Open();

    // The colour $00BBGGRR of the three bars' positions.
    uint32_t Colour() const;

    // Event handlers, named after their components.
    void RScrollBarChange();
    void GScrollBarChange();
    void BScrollBarChange();
    void ColorGridChange();
    void OKButtonClick();
    void CancelButtonClick();

    QGroupBox* AirbrushGroupBox;
    Shape* ColorShape;
    QLabel* Label1;
    QLabel* Label2;
    QLabel* Label3;
    ScrollBar* RScrollBar;
    ScrollBar* GScrollBar;
    ScrollBar* BScrollBar;
    QLabel* RLabel;
    QLabel* GLabel;
    QLabel* BLabel;
    lf::ColorGrid* ColorGrid;
    QPushButton* OKButton;
    QPushButton* CancelButton;

    FormKit* Kit() const { return kit_; }

private:
    ColourPicker Picker() const;

    FormKit* kit_;
    bool placed_ = false;  // centred on the screen at the first opening
};

// Created hidden by the program entry, in the eighth place.
extern TPaletteForm* PaletteForm;

}  // namespace lf
