// The print window: two radio buttons beside pictures of the two sheets, OK and Cancel.
#include "app/Print.h"

#include <QGroupBox>
#include <QGuiApplication>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>

#include "commands/EditorCommands.h"
#include "widgets/FormKit.h"
#include "widgets/Shape.h"

namespace lf {

TPrintForm* PrintForm = nullptr;

TPrintForm::TPrintForm(QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::WindowStaysOnTopHint), kit_(new FormKit(this, 177, 128)) {
    setObjectName("PrintForm");
    setWindowTitle(QStringLiteral("Print"));

    GroupBox1 = kit_->GroupBox(this, "GroupBox1", QStringLiteral("Opzioni di stampa"), QRect(8, 8, 161, 81));
    RadioButton2 = kit_->RadioButton(GroupBox1, "RadioButton2", QStringLiteral("&Foglio orizzontale"),
                                     QRect(16, 24, 105, 17));
    PortraitRadioButton = kit_->RadioButton(GroupBox1, "PortraitRadioButton",
                                            QStringLiteral("&Foglio verticale"), QRect(16, 56, 105, 17));
    RadioButton2->setChecked(true);
    // White sheets outlined in black: the default look of a shape.
    Shape2 = kit_->ShapeControl(GroupBox1, "Shape2", QRect(128, 24, 25, 17));
    Shape1 = kit_->ShapeControl(GroupBox1, "Shape1", QRect(128, 48, 17, 25));
    Button1 = kit_->Button(this, "Button1", QStringLiteral("&OK"), QStringLiteral("OK"), QRect(8, 96, 75, 25),
                           [this] { Button1Click(); });
    Button2 = kit_->Button(this, "Button2", QStringLiteral("&Cancella"), QStringLiteral("Cancel"),
                           QRect(96, 96, 75, 25), [this] { Button2Click(); });
    kit_->EscapePresses(Button2);
    kit_->Arrange();

    CentreOnScreen(this);
}

void TPrintForm::Open() { ShowActive(this); }

void TPrintForm::Button1Click() {
    PrintPicture(PortraitRadioButton->isChecked() ? Orientation::Portrait : Orientation::Landscape);
    close();
}

void TPrintForm::Button2Click() { close(); }

}  // namespace lf
