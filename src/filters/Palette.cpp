// The colour window: the bars, their labels and the colour shape kept in step, the grid that
// sets the bars, and OK, which runs the feather on the main window's selection.
#include "filters/Palette.h"

#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>

#include "document/Document.h"
#include "filters/Feather.h"
#include "platform/Bitmap.h"
#include "widgets/ColorGrid.h"
#include "widgets/ColourPicker.h"
#include "widgets/FormKit.h"
#include "widgets/ScrollBar.h"
#include "widgets/Shape.h"

namespace lf {

TPaletteForm* PaletteForm = nullptr;

TPaletteForm::TPaletteForm(QWidget* parent) : QWidget(parent, Qt::Tool | Qt::WindowStaysOnTopHint) {
    setObjectName("PaletteForm");
    setWindowTitle("Palette");
    kit_ = new FormKit(this, 242, 128);
    FormKit& k = *kit_;

    AirbrushGroupBox = k.GroupBox(this, "AirbrushGroupBox", "Opzioni colore", QRect(8, 8, 225, 81));
    QWidget* g = AirbrushGroupBox;
    ColorShape = k.ShapeControl(g, "ColorShape", QRect(8, 24, 41, 41));
    ColorShape->SetBrushColor(Qt::black);
    ColorShape->setToolTip("Current color");
    Label1 = k.Label(g, "Label1", "R:", QPoint(56, 24));
    Label2 = k.Label(g, "Label2", "G:", QPoint(56, 40));
    Label3 = k.Label(g, "Label3", "B:", QPoint(56, 56));
    RScrollBar = k.HorizontalScrollBar(g, "RScrollBar", QRect(72, 24, 57, 13), 0, 255, 0,
                                       [this] { RScrollBarChange(); });
    GScrollBar = k.HorizontalScrollBar(g, "GScrollBar", QRect(72, 40, 57, 13), 0, 255, 0,
                                       [this] { GScrollBarChange(); });
    BScrollBar = k.HorizontalScrollBar(g, "BScrollBar", QRect(72, 56, 57, 13), 0, 255, 0,
                                       [this] { BScrollBarChange(); });
    const std::pair<ScrollBar*, const char*> hints[] = {
        {RScrollBar, "Red channel"}, {GScrollBar, "Green channel"}, {BScrollBar, "Blue channel"}};
    for (auto [bar, hint] : hints) {
        bar->setToolTip(hint);
        bar->setPageStep(10);
    }
    RLabel = k.Label(g, "RLabel", "0", QPoint(136, 24));
    GLabel = k.Label(g, "GLabel", "0", QPoint(136, 40));
    BLabel = k.Label(g, "BLabel", "0", QPoint(136, 56));
    ColorGrid = new lf::ColorGrid(g);
    ColorGrid->setObjectName("ColorGrid");
    ColorGrid->OnChange = [this] { ColorGridChange(); };
    k.Place(ColorGrid, QRect(160, 16, 56, 56));
    OKButton = k.Button(this, "OKButton", "&OK", "OK", QRect(64, 96, 75, 25), [this] { OKButtonClick(); });
    CancelButton = k.Button(this, "CancelButton", "&Cancel", "Cancel", QRect(152, 96, 75, 25),
                            [this] { CancelButtonClick(); });
    k.EscapePresses(CancelButton);
    k.Arrange();
}

void TPaletteForm::Open() {
    if (!placed_) {
        placed_ = true;
        CentreOnScreen(this);
    }
    ShowActive(this);
}

uint32_t TPaletteForm::Colour() const {
    return RGB(static_cast<uint8_t>(RScrollBar->Position()), static_cast<uint8_t>(GScrollBar->Position()),
               static_cast<uint8_t>(BScrollBar->Position()));
}

void TPaletteForm::RScrollBarChange() { Picker().BarChanged(RScrollBar, RLabel); }
void TPaletteForm::GScrollBarChange() { Picker().BarChanged(GScrollBar, GLabel); }
void TPaletteForm::BScrollBarChange() { Picker().BarChanged(BScrollBar, BLabel); }
void TPaletteForm::ColorGridChange() { Picker().GridChanged(); }

ColourPicker TPaletteForm::Picker() const {
    return {RScrollBar, GScrollBar, BScrollBar, RLabel, GLabel, BLabel, ColorShape, ColorGrid};
}

void TPaletteForm::OKButtonClick() {
    hide();
    // The snapshot was taken when the feather command opened this window.
    RunEditingCommand(
        {.snapshot = Snapshot::TakenEarlier, .stages = {[colour = Colour()] { Feather(colour); }}});
}

void TPaletteForm::CancelButtonClick() { hide(); }

}  // namespace lf
