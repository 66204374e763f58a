// The custom filter window: its controls, the rule that enables OK, Save and Clear, and the
// handlers that load, save and run the three formulas.
#include "customfilter/Custom.h"

#include <QCloseEvent>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <filesystem>
#include <limits>
#include <string>

#include "customfilter/CustomFilter.h"
#include "customfilter/FilterFile.h"
#include "document/Document.h"
#include "platform/Dialogs.h"
#include "widgets/FormKit.h"

namespace lf {

// The single parser that OKButtonClick hands to CustomFilter for every pass.
TMathParser MathParser;
TCustomFilterForm* CustomFilterForm = nullptr;

namespace {

constexpr const char* kHelpText =
    "Scrivi i tuoi filtri!\r\n\r\nR1, G1 e B1 sono valori interi tra 0 e 255 corrispondenti ai canali Rosso, "
    "\r\nverde e Blu. E\u00b4 possibile usare i seguenti operatori e funzioni: \r\n\r\n+, -, *, /, ^, (, ), "
    "ABS, ATAN, COS, EXP, LN, ROUND, SIN, SQR, SQRT, TRUNC";

// The label receives this through QString::fromUtf8, so the accented letters in the literal are
// read as UTF-8.
constexpr const char* kWarning =
    "Attenzione! I filtri impostati sono lenti perchè è necessario del tempo per calcolare la funzione. "
    "Un'immagine di dimensioni normali può impiegare alcuni minuti per essere ridisegnata!";

// The formulas are 8-bit text, as filter files hold them.
std::string Bytes(const QLineEdit* edit) { return edit->text().toLatin1().toStdString(); }
// The reverse of Bytes: each byte becomes one Latin-1 character, and the explicit size keeps any
// zero bytes in the text.
QString Text(const std::string& bytes) {
    return QString::fromLatin1(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

FilterTexts Texts(const TCustomFilterForm& form) {
    // Always in red, green, blue order, matching the three fields of FilterTexts.
    return {Bytes(form.REdit), Bytes(form.GEdit), Bytes(form.BEdit)};
}

std::string WithoutSpaces(std::string text) {
    // Only plain spaces are removed; "R1 + 10" becomes "R1+10", while tabs stay.
    std::erase(text, ' ');
    return text;
}

}  // namespace

TCustomFilterForm::TCustomFilterForm(QWidget* parent)
    : Form(parent, {"CustomFilterForm",
                    kCustomFilterCaption,
                    Qt::Tool | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint,
                    {487, 166},
                    Opening::CentredAtFirstOpening}) {
    using K = ControlKind;
    // The parent name for the rows that sit inside the group box.
    const char* g = "GroupBox1";
    // clang-format off
    Declare({
        {K::GroupBox, "GroupBox1", "", "Opzioni filtro", "", {8, 8, 473, 105}, {}, Keep(GroupBox1)},
        {K::Label, "Label1", g, "R2 = ", "", {16, 27, 0, 0}, {}, Keep(Label1)},
        {K::Label, "Label2", g, "G2 = ", "", {16, 51, 0, 0}, {}, Keep(Label2)},
        {K::Label, "Label3", g, "B2 = ", "", {16, 75, 0, 0}, {}, Keep(Label3)},
        {K::Edit, "REdit", g, "", "This expression controls the Red channel", {48, 24, 313, 24},
         [this] { REditChange(); }, Keep(REdit)},
        {K::Edit, "GEdit", g, "", "This expression controls the Green channel", {48, 48, 313, 24},
         [this] { GEditChange(); }, Keep(GEdit)},
        {K::Edit, "BEdit", g, "", "This expression controls the Blue channel", {48, 72, 313, 24},
         [this] { BEditChange(); }, Keep(BEdit)},
        {K::Button, "LoadButton", g, "&Carica", "Load filter file", {368, 16, 75, 25},
         [this] { LoadButtonClick(); }, Keep(LoadButton)},
        {K::Button, "SaveButton", g, "&Salva", "Save filter file", {368, 40, 75, 25},
         [this] { SaveButtonClick(); }, Keep(SaveButton)},
        {K::Button, "ClearButton", g, "&Pulisci", "", {368, 72, 75, 25},
         [this] { ClearButtonClick(); }, Keep(ClearButton)},
        {K::Button, "HelpButton", g, "?", "Help", {456, 8, 14, 17},
         [this] { HelpButtonClick(); }, Keep(HelpButton)},
        {K::Label, "Label4", "", QString::fromUtf8(kWarning), "", {24, 120, 288, 39}, {}, Keep(Label4)},
        {K::Button, "OKButton", "", "&OK", "OK", {328, 120, 75, 25},
         [this] { OKButtonClick(); }, Keep(OKButton)},
        {K::Button, "CancelButton", "", "&Cancella", "Cancel", {408, 120, 75, 25},
         [this] { CancelButtonClick(); }, Keep(CancelButton)},
    });
    // clang-format on
    for (QLineEdit* edit : {REdit, GEdit, BEdit}) {
        edit->setMaxLength(std::numeric_limits<int>::max());  // formulas have no length limit
        QFont bold = edit->font();
        bold.setBold(true);
        edit->setFont(bold);
    }
    Label4->setWordWrap(true);
    QPalette red = Label4->palette();
    red.setColor(QPalette::WindowText, Qt::red);
    Label4->setPalette(red);
    // All three start disabled because the formulas start empty; ButtonRule turns them on again.
    SaveButton->setEnabled(false);
    ClearButton->setEnabled(false);
    OKButton->setEnabled(false);
    // Applied before Finish, together with the other settings of the window.
    Kit()->RefuseMinimise();
    Finish();
}

void TCustomFilterForm::Open() { Present(); }

void TCustomFilterForm::ButtonRule() {
    // One result sets all three buttons, so they always agree after this call.
    const bool enabled = FilterButtonsEnabled(Texts(*this));
    SaveButton->setEnabled(enabled);
    OKButton->setEnabled(enabled);
    ClearButton->setEnabled(enabled);
}

void TCustomFilterForm::OKButtonClick() {
    const FilterTexts texts = Texts(*this);
    // An error in the pass ends the handler here: the window stays open, the main window disabled.
    RunEditingCommand({[&] {
        CustomFilter(WithoutSpaces(texts.red), WithoutSpaces(texts.green), WithoutSpaces(texts.blue),
                     MathParser);
    }});
    // Reached only when the pass returned; the main window is enabled again before the window
    // hides, the same order Cancel uses.
    EnableMainWindow(true);
    hide();
}

void TCustomFilterForm::CancelButtonClick() {
    EnableMainWindow(true);
    hide();
}

void TCustomFilterForm::closeEvent(QCloseEvent* event) {
    // The isVisible check keeps the close of an already hidden window from enabling the main
    // window a second time; the event is accepted either way.
    if (isVisible()) CancelButtonClick();
    event->accept();
}

void TCustomFilterForm::ClearButtonClick() {
    REdit->clear();
    GEdit->clear();
    BEdit->clear();
    // Drops any " - name" suffix left by Load or Save.
    setWindowTitle(kCustomFilterCaption);
    // Only Clear is disabled here; Save and OK keep whatever state they last had.
    ClearButton->setEnabled(false);
}

void TCustomFilterForm::HelpButtonClick() { ShowInformation(kHelpText); }

void TCustomFilterForm::LoadButtonClick() {
    const std::optional<std::string> chosen =
        CurrentDialogs().OpenFileName(kFilterFileFilter, kFilterFileExtension);
    if (!chosen) return;
    // The default extension is added before reading, so a name typed without one is read from the
    // file with the extension.
    const std::string name = WithDefaultExtension(*chosen, kFilterFileExtension);
    // Read first: a file that cannot be read leaves the texts and the caption as they were.
    const FilterTexts texts = ReadFilterFile(name);
    REdit->setText(Text(texts.red));
    GEdit->setText(Text(texts.green));
    BEdit->setText(Text(texts.blue));
    // The caption becomes "caption - name", with the name decoded from the file system's 8-bit
    // encoding.
    setWindowTitle(QString(kCustomFilterCaption) + " - " +
                   QFile::decodeName(QByteArray::fromStdString(name)));
}

void TCustomFilterForm::SaveButtonClick() {
    const std::optional<std::string> name =
        CurrentDialogs().SaveFileName(kFilterFileFilter, kFilterFileExtension);
    if (!name) return;
    std::error_code error;
    // If the check itself fails, the file counts as absent and is written without asking.
    if (std::filesystem::exists(*name, error) && !AskConfirmation("File exists. Overwrite?")) return;
    // Written under the name exactly as the dialog returned it, in red, green, blue order.
    WriteFilterFile(*name, Texts(*this));
    setWindowTitle(QString(kCustomFilterCaption) + " - " +
                   QFile::decodeName(QByteArray::fromStdString(*name)));
}

}  // namespace lf
