// The resize window: its controls at their places, the handlers that keep the labels and bars in
// step, and OK, which scales the picture through the document's resize.
#include "app/Resize.h"

#include <QCheckBox>
#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <cstdint>

#include "document/Document.h"
#include "filters/Geometry.h"
#include "platform/CommandGuard.h"
#include "platform/Errors.h"
#include "widgets/FormKit.h"
#include "widgets/ScrollBar.h"

namespace lf {

// Stays null until the form is created; the header says the program entry creates it hidden.
TResizeForm* ResizeForm = nullptr;

namespace {

// The labels hold the old size as text; like every handler here we read it back as a number.
int LabelNumber(const QLabel* label) { return label->text().toInt(); }

}  // namespace

TResizeForm::TResizeForm(QWidget* parent)
    : Form(parent, {"ResizeForm",
                    QString::fromUtf8("Ridimensiona"),
                    Qt::Tool | Qt::WindowStaysOnTopHint,
                    {362, 253},
                    Opening::CentredWhenMade}) {
    using K = ControlKind;
    // Both size bars share one range, kResizeMinSide to kResizeMaxSide. These are the same bounds
    // the batch tool checks --resize and --resize-plain against.
    const BarRange side{kResizeMinSide, kResizeMaxSide, 10, 100};
    // Rows that name g as their parent are placed inside the "Proprietà" group box. OKButton and
    // CancelButton name no parent and sit on the window itself.
    const char* g = "GroupBox1";
    // clang-format off
    Declare({
        {K::GroupBox, "GroupBox1", "", QString::fromUtf8("Proprietà"), "", {8, 8, 345, 201},
         {}, Keep(GroupBox1)},
        {K::Label, "Label1", g, "Larghezza:", "", {24, 24, 0, 0}, {}, Keep(Label1)},
        {K::Label, "WidthLabel", g, "0", "", {80, 24, 0, 0}, {}, Keep(WidthLabel)},
        {K::Label, "Label2", g, "Altezza:", "", {24, 48, 0, 0}, {}, Keep(Label2)},
        {K::Label, "HeightLabel", g, "0", "", {80, 48, 0, 0}, {}, Keep(HeightLabel)},
        {K::Label, "Label5", g, "Dimensioni standard", "", {240, 32, 0, 0}, {}, Keep(Label5)},
        {K::CheckBox, "RatioCheckBox", g, "Mantieni proporzioni", "", {8, 80, 129, 17},
         [this] { RatioCheckBoxClick(); }, Keep(RatioCheckBox)},
        {K::CheckBox, "InterpolationCheckBox", g, "&Utilizza pseudo interpolazione quando ingrandisci",
         "", {8, 104, 249, 17}, [this] { RatioCheckBoxClick(); }, Keep(InterpolationCheckBox)},
        {K::Label, "Label4", g, "Nuova larghezza:", "", {8, 136, 0, 0}, {}, Keep(Label4)},
        {K::ScrollBar, "WidthScrollBar", g, "", "", {96, 136, 121, 13},
         [this] { WidthScrollBarChange(); }, Keep(WidthScrollBar), side},
        {K::Label, "NewWidthLabel", g, "0000", "", {224, 136, 0, 0}, {}, Keep(NewWidthLabel)},
        {K::Label, "Label3", g, "Nuova altezza:", "", {16, 168, 0, 0}, {}, Keep(Label3)},
        {K::ScrollBar, "HeightScrollBar", g, "", "", {96, 168, 121, 13},
         [this] { HeightScrollBarChange(); }, Keep(HeightScrollBar), side},
        {K::Label, "NewHeightLabel", g, "0000", "", {224, 168, 0, 0}, {}, Keep(NewHeightLabel)},
        {K::Button, "Button1", g, "&320 X 240", "", {264, 56, 65, 17},
         [this] { Button1Click(); }, Keep(Button1)},
        {K::Button, "Button2", g, "&640 X 480", "", {264, 80, 65, 17},
         [this] { Button2Click(); }, Keep(Button2)},
        {K::Button, "Button3", g, "&800 X 600", "", {264, 104, 65, 17},
         [this] { Button3Click(); }, Keep(Button3)},
        {K::Button, "Button4", g, "&1024 X 768", "", {264, 128, 65, 17},
         [this] { Button4Click(); }, Keep(Button4)},
        {K::Button, "Button5", g, "11&52 X 864", "", {264, 152, 65, 17},
         [this] { Button5Click(); }, Keep(Button5)},
        {K::Button, "Button6", g, "1&280 X 1024", "", {264, 176, 65, 17},
         [this] { Button6Click(); }, Keep(Button6)},
        {K::Button, "OKButton", "", "&OK", "OK", {184, 216, 75, 25},
         [this] { OKButtonClick(); }, Keep(OKButton)},
        {K::Button, "CancelButton", "", "&Cancella", "Cancel", {272, 216, 75, 25},
         [this] { CancelButtonClick(); }, Keep(CancelButton)},
    });
    // clang-format on
    {
        // Ticked at design time: no handler runs for it.
        const QSignalBlocker quiet(InterpolationCheckBox);
        InterpolationCheckBox->setChecked(true);
    }
    Kit()->EscapePresses(CancelButton);
    Finish();
}

// QString::toInt gives 0 for text that is not a number. It also gives 0 for the design-time "0",
// so before the first Open() both old sizes read as 0.
int TResizeForm::OldWidth() const { return LabelNumber(WidthLabel); }
int TResizeForm::OldHeight() const { return LabelNumber(HeightLabel); }

// The old height is scaled by the ratio of the new width to the old width, and the result is
// truncated toward zero. For example, an old size of 640 × 480 with the width bar at 800 gives 480
// × 800 / 640 = 600.
int TResizeForm::ProportionalHeight() const {
    // Only a window never opened on a picture shows an old width of 0.
    const int oldWidth = OldWidth();
    if (oldWidth == 0) throw Error("Division by zero");
    // The product of two sides is formed in 64 bits so it cannot overflow int before the division.
    return static_cast<int>(int64_t{OldHeight()} * WidthScrollBar->Position() / oldWidth);
}

void TResizeForm::Open() {
    // WidthLabel is written before the width bar moves. Moving the bar runs its handler, which may
    // call ProportionalHeight and so needs the new old width already in the label.
    WidthLabel->setText(QString::number(MainBitmap.Width()));
    WidthLabel->adjustSize();
    WidthScrollBar->SetPosition(MainBitmap.Width());
    HeightLabel->setText(QString::number(MainBitmap.Height()));
    HeightLabel->adjustSize();
    // The height bar is set last. If the ratio box is ticked, the width bar's handler already set
    // it from the previous height label, and that value is replaced here by the picture's own
    // height.
    HeightScrollBar->SetPosition(MainBitmap.Height());

    // Showing activates the window, now or later as the window system reports it; that one
    // activation is this opening's, whose handler runs here, once.
    activationHandled_ = !(isVisible() && isActiveWindow());
    Present();
    // FormActivate runs directly after presenting. A zero old width then goes through RunGuarded
    // instead of escaping Open().
    RunGuarded([this] { FormActivate(); });
}

// A deactivation clears any pending skip. The first activation after Open() is skipped once. Every
// later return to the window runs FormActivate again.
void TResizeForm::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() != QEvent::ActivationChange) return;
    if (!isActiveWindow()) {
        activationHandled_ = false;
    } else if (activationHandled_) {
        activationHandled_ = false;
    } else {
        RunGuarded([this] { FormActivate(); });
    }
}

void TResizeForm::FormActivate() {
    const int oldWidth = OldWidth();
    if (oldWidth == 0) throw Error("Division by zero");
    // The height bar's maximum becomes the height that keeps the proportion at the widest width.
    // With a width maximum of M, a 640 × 480 picture gives the height bar 480 × M / 640 = 0.75 ×
    // M.
    HeightScrollBar->SetMax(static_cast<int>(int64_t{OldHeight()} * WidthScrollBar->Max() / oldWidth));
}

void TResizeForm::WidthScrollBarChange() {
    NewWidthLabel->setText(QString::number(WidthScrollBar->Position()));
    NewWidthLabel->adjustSize();
    // With the proportion locked, the width bar drives the height bar. Its own handler then
    // updates NewHeightLabel.
    if (RatioCheckBox->isChecked()) HeightScrollBar->SetPosition(ProportionalHeight());
}

void TResizeForm::HeightScrollBarChange() {
    NewHeightLabel->setText(QString::number(HeightScrollBar->Position()));
    NewHeightLabel->adjustSize();
}

void TResizeForm::RatioCheckBoxClick() {
    if (RatioCheckBox->isChecked()) {
        // While locked, the height bar is hidden, since its position follows the width. Unticking
        // shows it again at the last proportional position.
        HeightScrollBar->hide();
        HeightScrollBar->SetPosition(ProportionalHeight());
    } else {
        HeightScrollBar->show();
    }
}

void TResizeForm::Preset(int width, int height) {
    // The lock is cleared first. Otherwise the width bar's handler would overwrite the preset
    // height with a proportional one.
    RatioCheckBox->setChecked(false);
    WidthScrollBar->SetPosition(width);
    HeightScrollBar->SetPosition(height);
}

void TResizeForm::OKButtonClick() {
    // Both positions are read before the window closes. The old size still comes from the labels
    // that Open() filled.
    const int width = WidthScrollBar->Position();
    const int height = HeightScrollBar->Position();
    close();
    ResizeOK(OldWidth(), OldHeight(), width, height, InterpolationCheckBox->isChecked());
}

// Cancel only closes the window; the picture and the bars stay as they are.
void TResizeForm::CancelButtonClick() { close(); }

}  // namespace lf
