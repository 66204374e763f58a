// The shared colour controls.
#include "widgets/ColourPicker.h"

#include <QLabel>

#include "widgets/ColorGrid.h"
#include "widgets/ScrollBar.h"
#include "widgets/Shape.h"

namespace lf {

// Each bar's position is one channel, red, green and blue in that order, passed straight to
// QColor's integer constructor.
QColor ColourPicker::Colour() const { return QColor(Red->Position(), Green->Position(), Blue->Position()); }

void ColourPicker::BarChanged(const ScrollBar* bar, QLabel* label) const {
    Swatch->SetBrushColor(Colour());
    label->setText(QString::number(bar->Position()));
    label->adjustSize();
}

// The shape is given the grid's colour directly, so it matches the chosen cell whatever setting
// the bars' positions goes on to do.
void ColourPicker::GridChanged() const {
    const QColor colour = Grid->ForegroundColor();
    Red->SetPosition(colour.red());
    Green->SetPosition(colour.green());
    Blue->SetPosition(colour.blue());
    Swatch->SetBrushColor(colour);
}

}  // namespace lf
