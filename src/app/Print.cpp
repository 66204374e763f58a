// The print window: two radio buttons beside pictures of the two sheets, OK and Cancel.
#include "app/Print.h"

#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>

#include "commands/EditorCommands.h"
#include "widgets/FormKit.h"
#include "widgets/Shape.h"

namespace lf {

TPrintForm* PrintForm = nullptr;

// Each control is declared by its kind, component name, containing group, caption, a second text,
// its box, an optional click handler and Keep with the member it fills.
TPrintForm::TPrintForm(QWidget* parent)
    : Form(parent, {"PrintForm",
                    QStringLiteral("Print"),
                    Qt::Tool | Qt::WindowStaysOnTopHint,
                    {177, 128},
                    Opening::CentredWhenMade}) {
    using K = ControlKind;
    // The radio buttons and both shapes name this group box as their parent.
    const char* g = "GroupBox1";
    // The sheets are shapes in their default look: white, outlined in black.
    // clang-format off
    Declare({
        {K::GroupBox, "GroupBox1", "", QStringLiteral("Opzioni di stampa"), "", {8, 8, 161, 81},
         {}, Keep(GroupBox1)},
        {K::RadioButton, "RadioButton2", g, QStringLiteral("&Foglio orizzontale"), "", {16, 24, 105, 17},
         {}, Keep(RadioButton2)},
        {K::RadioButton, "PortraitRadioButton", g, QStringLiteral("&Foglio verticale"), "", {16, 56, 105, 17},
         {}, Keep(PortraitRadioButton)},
        {K::Shape, "Shape2", g, "", "", {128, 24, 25, 17}, {}, Keep(Shape2)},
        {K::Shape, "Shape1", g, "", "", {128, 48, 17, 25}, {}, Keep(Shape1)},
        {K::Button, "Button1", "", QStringLiteral("&OK"), QStringLiteral("OK"), {8, 96, 75, 25},
         [this] { Button1Click(); }, Keep(Button1)},
        {K::Button, "Button2", "", QStringLiteral("&Cancella"), QStringLiteral("Cancel"), {96, 96, 75, 25},
         [this] { Button2Click(); }, Keep(Button2)},
    });
    // clang-format on
    RadioButton2->setChecked(true);
    // Escape acts as Cancel and closes without printing.
    Kit()->EscapePresses(Button2);
    // Called after every control is declared and the landscape button checked.
    Finish();
}

void TPrintForm::Open() { Present(); }

void TPrintForm::Button1Click() {
    // Only a checked portrait button gives Portrait, so the landscape default set in the
    // constructor prints landscape; should PrintPicture throw, close is skipped and the window
    // stays shown.
    PrintPicture(PortraitRadioButton->isChecked() ? Orientation::Portrait : Orientation::Landscape);
    close();
}

void TPrintForm::Button2Click() { close(); }

}  // namespace lf
