// The shared colour controls: their rows and their handlers.
#include "widgets/ColourControls.h"

#include <QLabel>

#include "widgets/ColorGrid.h"
#include "widgets/ScrollBar.h"
#include "widgets/Shape.h"

namespace lf {
namespace {

constexpr int kColourPageStep = 10;

}  // namespace

std::vector<ControlDeclaration> ColourControls::Rows(const char* container, const ColourPlaces& p) {
    const auto down = [&](int row) { return QPoint(0, row * p.rowStep); };
    const auto letter = [&](int row) { return QRect(p.letter + down(row), QSize(0, 0)); };
    const auto number = [&](int row) { return QRect(p.number + down(row), QSize(0, 0)); };
    const BarRange range{0, 255, 0, kColourPageStep};
    using K = ControlKind;
    return {
        {K::Shape, "ColorShape", container, "", "Current color", p.shape, {}, Keep(Swatch)},
        {K::Label, "Label1", container, "R:", "", letter(0), {}, Keep(RedLetter)},
        {K::Label, "Label2", container, "G:", "", letter(1), {}, Keep(GreenLetter)},
        {K::Label, "Label3", container, "B:", "", letter(2), {}, Keep(BlueLetter)},
        {K::ScrollBar, "RScrollBar", container, "", "Red channel", p.bar,
         [this] { BarChanged(Red, RedLabel); }, Keep(Red), range},
        {K::ScrollBar, "GScrollBar", container, "", "Green channel", p.bar.translated(down(1)),
         [this] { BarChanged(Green, GreenLabel); }, Keep(Green), range},
        {K::ScrollBar, "BScrollBar", container, "", "Blue channel", p.bar.translated(down(2)),
         [this] { BarChanged(Blue, BlueLabel); }, Keep(Blue), range},
        {K::Label, "RLabel", container, "0", "", number(0), {}, Keep(RedLabel)},
        {K::Label, "GLabel", container, "0", "", number(1), {}, Keep(GreenLabel)},
        {K::Label, "BLabel", container, "0", "", number(2), {}, Keep(BlueLabel)},
    };
}

std::vector<ControlDeclaration> ColourControls::GridRows(const char* container, const ColourPlaces& p) {
    return {{ControlKind::ColourGrid, "ColorGrid", container, "", "", p.grid, [this] { GridChanged(); },
             Keep(Grid)}};
}

QColor ColourControls::Colour() const { return QColor(Red->Position(), Green->Position(), Blue->Position()); }

void ColourControls::ShowColour() const { Swatch->SetBrushColor(Colour()); }

void ColourControls::BarChanged(const ScrollBar* bar, QLabel* label) const {
    Swatch->SetBrushColor(Colour());
    label->setText(QString::number(bar->Position()));
    label->adjustSize();
}

void ColourControls::GridChanged() const {
    const QColor colour = Grid->ForegroundColor();
    Red->SetPosition(colour.red());
    Green->SetPosition(colour.green());
    Blue->SetPosition(colour.blue());
    Swatch->SetBrushColor(colour);
}

}  // namespace lf
