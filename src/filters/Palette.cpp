// The colour window: the bars, their labels and the colour shape kept in step, the grid that
// sets the bars, and OK, which runs the feather on the main window's selection.
#include "filters/Palette.h"

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

#include "document/Document.h"
#include "filters/Feather.h"
#include "platform/Bitmap.h"
#include "widgets/ColorGrid.h"
#include "widgets/FormKit.h"
#include "widgets/ScrollBar.h"
#include "widgets/Shape.h"

namespace lf {

TPaletteForm* PaletteForm = nullptr;

TPaletteForm::TPaletteForm(QWidget* parent)
    : Form(parent, {"PaletteForm",
                    "Palette",
                    Qt::Tool | Qt::WindowStaysOnTopHint,
                    {242, 128},
                    Opening::CentredAtFirstOpening}) {
    using K = ControlKind;
    const char* g = "AirbrushGroupBox";
    const ColourPlaces places{{8, 24, 41, 41}, {56, 24}, {72, 24, 57, 13}, {136, 24}, 16, {160, 16, 56, 56}};
    Declare({{K::GroupBox, g, "", "Opzioni colore", "", {8, 8, 225, 81}, {}, Keep(AirbrushGroupBox)}});
    Declare(ColourRows(g, places));
    Declare(ColourGridRows(g, places));
    // clang-format off
    Declare({
        {K::Button, "OKButton", "", "&OK", "OK", {64, 96, 75, 25},
         [this] { OKButtonClick(); }, Keep(OKButton)},
        {K::Button, "CancelButton", "", "&Cancel", "Cancel", {152, 96, 75, 25},
         [this] { CancelButtonClick(); }, Keep(CancelButton)},
    });
    // clang-format on
    ShowColour();
    Kit()->EscapePresses(CancelButton);
    Finish();
}

void TPaletteForm::Open() { Present(); }

uint32_t TPaletteForm::Colour() const {
    return RGB(static_cast<uint8_t>(RScrollBar->Position()), static_cast<uint8_t>(GScrollBar->Position()),
               static_cast<uint8_t>(BScrollBar->Position()));
}

void TPaletteForm::OKButtonClick() {
    hide();
    // The snapshot was taken when the feather command opened this window.
    RunEditingCommand(
        {.snapshot = Snapshot::TakenEarlier, .stages = {[colour = Colour()] { Feather(colour); }}});
}

void TPaletteForm::CancelButtonClick() { hide(); }

}  // namespace lf
