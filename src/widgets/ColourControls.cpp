// The shared colour controls: their rows and their handlers.
#include "widgets/ColourControls.h"

#include <QLabel>

#include "widgets/ColorGrid.h"
#include "widgets/ScrollBar.h"
#include "widgets/Shape.h"

namespace lf {
namespace {

// A page click moves a channel by 10 within its 0 to 255 range.
constexpr int kColourPageStep = 10;

}  // namespace

// Letters and numbers get a zero-size rectangle at their point, and each row is offset by rowStep,
// e.g. a rowStep of 24 places G 24 pixels and B 48 pixels below R.
std::vector<ControlDeclaration> ColourControls::ColourRows(const char* container, const ColourPlaces& p) {
    const auto down = [&](int row) { return QPoint(0, row * p.rowStep); };
    const auto letter = [&](int row) { return QRect(p.letter + down(row), QSize(0, 0)); };
    const auto number = [&](int row) { return QRect(p.number + down(row), QSize(0, 0)); };
    const BarRange range{0, 255, 0, kColourPageStep};
    using K = ControlKind;
    return {
        {K::Shape, "ColorShape", container, "", "Current color", p.shape, {}, Keep(ColorShape)},
        {K::Label, "Label1", container, "R:", "", letter(0), {}, Keep(Label1)},
        {K::Label, "Label2", container, "G:", "", letter(1), {}, Keep(Label2)},
        {K::Label, "Label3", container, "B:", "", letter(2), {}, Keep(Label3)},
        {K::ScrollBar, "RScrollBar", container, "", "Red channel", p.bar,
         [this] { BarChanged(RScrollBar, RLabel); }, Keep(RScrollBar), range},
        {K::ScrollBar, "GScrollBar", container, "", "Green channel", p.bar.translated(down(1)),
         [this] { BarChanged(GScrollBar, GLabel); }, Keep(GScrollBar), range},
        {K::ScrollBar, "BScrollBar", container, "", "Blue channel", p.bar.translated(down(2)),
         [this] { BarChanged(BScrollBar, BLabel); }, Keep(BScrollBar), range},
        {K::Label, "RLabel", container, "0", "", number(0), {}, Keep(RLabel)},
        {K::Label, "GLabel", container, "0", "", number(1), {}, Keep(GLabel)},
        {K::Label, "BLabel", container, "0", "", number(2), {}, Keep(BLabel)},
    };
}

std::vector<ControlDeclaration> ColourControls::ColourGridRows(const char* container, const ColourPlaces& p) {
    return {{ControlKind::ColourGrid, "ColorGrid", container, "", "", p.grid, [this] { GridChanged(); },
             Keep(ColorGrid)}};
}

// Reads the three bar positions directly as red, green and blue, which the 0 to 255 range makes
// valid channel values.
QColor ColourControls::BarsColour() const {
    return QColor(RScrollBar->Position(), GScrollBar->Position(), BScrollBar->Position());
}

void ColourControls::ShowColour() const { ColorShape->SetBrushColor(BarsColour()); }

// The label is declared with zero size, so adjustSize is needed to fit each new number.
void ColourControls::BarChanged(const ScrollBar* bar, QLabel* label) const {
    ColorShape->SetBrushColor(BarsColour());
    label->setText(QString::number(bar->Position()));
    label->adjustSize();
}

// Sets each bar to the grid colour's channel, e.g. olive gives 128, 128, 0, and paints the shape
// directly rather than through BarsColour.
void ColourControls::GridChanged() const {
    const QColor colour = ColorGrid->ForegroundColor();
    RScrollBar->SetPosition(colour.red());
    GScrollBar->SetPosition(colour.green());
    BScrollBar->SetPosition(colour.blue());
    ColorShape->SetBrushColor(colour);
}

}  // namespace lf
