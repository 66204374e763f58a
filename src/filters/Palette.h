// The colour window ("Palette") of the coloured feather: three bars and the sixteen-colour grid
// pick a colour; OK fades the selection toward it.
#pragma once

#include <cstdint>

#include "widgets/ColourControls.h"
#include "widgets/Form.h"

class QGroupBox;
class QPushButton;

namespace lf {

class TPaletteForm : public Form, public ColourControls {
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

    QGroupBox* AirbrushGroupBox;
    QPushButton* OKButton;
    QPushButton* CancelButton;
};

// Created hidden by the program entry, in the eighth place.
extern TPaletteForm* PaletteForm;

}  // namespace lf
