// The resize window: its controls at their places, the handlers that keep the labels and bars in
// step, and OK, which scales the picture through the document's resize.
#include "app/Resize.h"

#include <QCheckBox>
#include <QEvent>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QSignalBlocker>
#include <cstdint>

#include "document/Document.h"
#include "filters/Geometry.h"
#include "platform/CommandGuard.h"
#include "platform/Errors.h"
#include "widgets/FormKit.h"
#include "widgets/ScrollBar.h"

namespace lf {

TResizeForm* ResizeForm = nullptr;

namespace {

// The labels hold the old size as text; like every handler here we read it back as a number.
int LabelNumber(const QLabel* label) { return label->text().toInt(); }

}  // namespace

TResizeForm::TResizeForm(QWidget* parent) : QWidget(parent, Qt::Tool | Qt::WindowStaysOnTopHint) {
    setObjectName("ResizeForm");
    setWindowTitle(QString::fromUtf8("Ridimensiona"));

    // Positions are in design units within each control's parent.
    auto* kit = new FormKit(this, 362, 253);
    GroupBox1 = kit->GroupBox(this, "GroupBox1", QString::fromUtf8("Proprietà"), QRect(8, 8, 345, 201));
    QWidget* g = GroupBox1;
    Label1 = kit->Label(g, "Label1", "Larghezza:", QPoint(24, 24));
    WidthLabel = kit->Label(g, "WidthLabel", "0", QPoint(80, 24));
    Label2 = kit->Label(g, "Label2", "Altezza:", QPoint(24, 48));
    HeightLabel = kit->Label(g, "HeightLabel", "0", QPoint(80, 48));
    Label5 = kit->Label(g, "Label5", "Dimensioni standard", QPoint(240, 32));
    RatioCheckBox = kit->CheckBox(g, "RatioCheckBox", "Mantieni proporzioni", QRect(8, 80, 129, 17),
                                  [this] { RatioCheckBoxClick(); });
    InterpolationCheckBox =
        kit->CheckBox(g, "InterpolationCheckBox", "&Utilizza pseudo interpolazione quando ingrandisci",
                      QRect(8, 104, 249, 17), [this] { RatioCheckBoxClick(); });
    {
        // Ticked at design time: no handler runs for it.
        const QSignalBlocker quiet(InterpolationCheckBox);
        InterpolationCheckBox->setChecked(true);
    }
    Label4 = kit->Label(g, "Label4", "Nuova larghezza:", QPoint(8, 136));
    WidthScrollBar = kit->HorizontalScrollBar(g, "WidthScrollBar", QRect(96, 136, 121, 13), kResizeMinSide,
                                              kResizeMaxSide, 10, [this] { WidthScrollBarChange(); });
    NewWidthLabel = kit->Label(g, "NewWidthLabel", "0000", QPoint(224, 136));
    Label3 = kit->Label(g, "Label3", "Nuova altezza:", QPoint(16, 168));
    HeightScrollBar = kit->HorizontalScrollBar(g, "HeightScrollBar", QRect(96, 168, 121, 13), kResizeMinSide,
                                               kResizeMaxSide, 10, [this] { HeightScrollBarChange(); });
    NewHeightLabel = kit->Label(g, "NewHeightLabel", "0000", QPoint(224, 168));
    WidthScrollBar->setPageStep(100);
    HeightScrollBar->setPageStep(100);
    Button1 = kit->Button(g, "Button1", "&320 X 240", "", QRect(264, 56, 65, 17), [this] { Button1Click(); });
    Button2 = kit->Button(g, "Button2", "&640 X 480", "", QRect(264, 80, 65, 17), [this] { Button2Click(); });
    Button3 =
        kit->Button(g, "Button3", "&800 X 600", "", QRect(264, 104, 65, 17), [this] { Button3Click(); });
    Button4 =
        kit->Button(g, "Button4", "&1024 X 768", "", QRect(264, 128, 65, 17), [this] { Button4Click(); });
    Button5 =
        kit->Button(g, "Button5", "11&52 X 864", "", QRect(264, 152, 65, 17), [this] { Button5Click(); });
    Button6 =
        kit->Button(g, "Button6", "1&280 X 1024", "", QRect(264, 176, 65, 17), [this] { Button6Click(); });
    OKButton =
        kit->Button(this, "OKButton", "&OK", "OK", QRect(184, 216, 75, 25), [this] { OKButtonClick(); });
    CancelButton = kit->Button(this, "CancelButton", "&Cancella", "Cancel", QRect(272, 216, 75, 25),
                               [this] { CancelButtonClick(); });
    kit->EscapePresses(CancelButton);
    kit->Arrange();

    setTabOrder(RatioCheckBox, InterpolationCheckBox);
    setTabOrder(InterpolationCheckBox, WidthScrollBar);
    setTabOrder(WidthScrollBar, HeightScrollBar);
    setTabOrder(HeightScrollBar, Button1);
    setTabOrder(Button1, Button2);
    setTabOrder(Button2, Button3);
    setTabOrder(Button3, Button4);
    setTabOrder(Button4, Button5);
    setTabOrder(Button5, Button6);
    setTabOrder(Button6, OKButton);
    setTabOrder(OKButton, CancelButton);

    // Centred on the screen.
    CentreOnScreen(this);
}

int TResizeForm::OldWidth() const { return LabelNumber(WidthLabel); }
int TResizeForm::OldHeight() const { return LabelNumber(HeightLabel); }

int TResizeForm::ProportionalHeight() const {
    // Only a window never opened on a picture shows an old width of 0.
    const int oldWidth = OldWidth();
    if (oldWidth == 0) throw Error("Division by zero");
    return static_cast<int>(int64_t{OldHeight()} * WidthScrollBar->Position() / oldWidth);
}

void TResizeForm::Open() {
    WidthLabel->setText(QString::number(MainBitmap.Width()));
    WidthLabel->adjustSize();
    WidthScrollBar->SetPosition(MainBitmap.Width());
    HeightLabel->setText(QString::number(MainBitmap.Height()));
    HeightLabel->adjustSize();
    HeightScrollBar->SetPosition(MainBitmap.Height());

    // Showing activates the window, now or later as the window system reports it; that one
    // activation is this opening's, whose handler runs here, once.
    activationHandled_ = !(isVisible() && isActiveWindow());
    ShowActive(this);
    RunGuarded([this] { FormActivate(); });
}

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
    HeightScrollBar->SetMax(static_cast<int>(int64_t{OldHeight()} * WidthScrollBar->Max() / oldWidth));
}

void TResizeForm::WidthScrollBarChange() {
    NewWidthLabel->setText(QString::number(WidthScrollBar->Position()));
    NewWidthLabel->adjustSize();
    if (RatioCheckBox->isChecked()) HeightScrollBar->SetPosition(ProportionalHeight());
}

void TResizeForm::HeightScrollBarChange() {
    NewHeightLabel->setText(QString::number(HeightScrollBar->Position()));
    NewHeightLabel->adjustSize();
}

void TResizeForm::RatioCheckBoxClick() {
    if (RatioCheckBox->isChecked()) {
        HeightScrollBar->hide();
        HeightScrollBar->SetPosition(ProportionalHeight());
    } else {
        HeightScrollBar->show();
    }
}

void TResizeForm::Preset(int width, int height) {
    RatioCheckBox->setChecked(false);
    WidthScrollBar->SetPosition(width);
    HeightScrollBar->SetPosition(height);
}

void TResizeForm::OKButtonClick() {
    const int width = WidthScrollBar->Position();
    const int height = HeightScrollBar->Position();
    close();
    ResizeOK(OldWidth(), OldHeight(), width, height, InterpolationCheckBox->isChecked());
}

void TResizeForm::CancelButtonClick() { close(); }

}  // namespace lf
