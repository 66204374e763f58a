// The custom filter window: its controls, the rule that enables OK, Save and Clear, and the
// handlers that load, save and run the three formulas.
#include "customfilter/Custom.h"

#include <QCloseEvent>
#include <QFile>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <filesystem>
#include <limits>
#include <string>

#include "customfilter/CustomFilter.h"
#include "customfilter/FilterFile.h"
#include "document/Document.h"
#include "platform/Dialogs.h"
#include "widgets/FormKit.h"

namespace lf {

TMathParser MathParser;
TCustomFilterForm* CustomFilterForm = nullptr;

namespace {

constexpr const char* kHelpText =
    "Scrivi i tuoi filtri!\r\n\r\nR1, G1 e B1 sono valori interi tra 0 e 255 corrispondenti ai canali Rosso, "
    "\r\nverde e Blu. E\u00b4 possibile usare i seguenti operatori e funzioni: \r\n\r\n+, -, *, /, ^, (, ), "
    "ABS, ATAN, COS, EXP, LN, ROUND, SIN, SQR, SQRT, TRUNC";

constexpr const char* kWarning =
    "Attenzione! I filtri impostati sono lenti perchè è necessario del tempo per calcolare la funzione. "
    "Un'immagine di dimensioni normali può impiegare alcuni minuti per essere ridisegnata!";

// The formulas are 8-bit text, as filter files hold them.
std::string Bytes(const QLineEdit* edit) { return edit->text().toLatin1().toStdString(); }
QString Text(const std::string& bytes) {
    return QString::fromLatin1(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

FilterTexts Texts(const TCustomFilterForm& form) {
    return {Bytes(form.REdit), Bytes(form.GEdit), Bytes(form.BEdit)};
}

std::string WithoutSpaces(std::string text) {
    std::erase(text, ' ');
    return text;
}

}  // namespace

TCustomFilterForm::TCustomFilterForm(QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
    setObjectName("CustomFilterForm");
    setWindowTitle(kCustomFilterCaption);
    kit_ = new FormKit(this, 487, 166);
    kit_->RefuseMinimise();
    FormKit& k = *kit_;

    GroupBox1 = k.GroupBox(this, "GroupBox1", "Opzioni filtro", QRect(8, 8, 473, 105));
    QWidget* g = GroupBox1;
    Label1 = k.Label(g, "Label1", "R2 = ", QPoint(16, 27));
    Label2 = k.Label(g, "Label2", "G2 = ", QPoint(16, 51));
    Label3 = k.Label(g, "Label3", "B2 = ", QPoint(16, 75));
    REdit = k.Edit(g, "REdit", "", QRect(48, 24, 313, 24), [this] { REditChange(); });
    GEdit = k.Edit(g, "GEdit", "", QRect(48, 48, 313, 24), [this] { GEditChange(); });
    BEdit = k.Edit(g, "BEdit", "", QRect(48, 72, 313, 24), [this] { BEditChange(); });
    const std::pair<QLineEdit*, const char*> hints[] = {
        {REdit, "This expression controls the Red channel"},
        {GEdit, "This expression controls the Green channel"},
        {BEdit, "This expression controls the Blue channel"},
    };
    for (auto [edit, hint] : hints) {
        edit->setToolTip(hint);
        edit->setMaxLength(std::numeric_limits<int>::max());  // formulas have no length limit
        QFont bold = edit->font();
        bold.setBold(true);
        edit->setFont(bold);
    }
    LoadButton = k.Button(g, "LoadButton", "&Carica", "Load filter file", QRect(368, 16, 75, 25),
                          [this] { LoadButtonClick(); });
    SaveButton = k.Button(g, "SaveButton", "&Salva", "Save filter file", QRect(368, 40, 75, 25),
                          [this] { SaveButtonClick(); });
    ClearButton =
        k.Button(g, "ClearButton", "&Pulisci", "", QRect(368, 72, 75, 25), [this] { ClearButtonClick(); });
    HelpButton = k.Button(g, "HelpButton", "?", "Help", QRect(456, 8, 14, 17), [this] { HelpButtonClick(); });
    Label4 = k.Label(this, "Label4", QString::fromUtf8(kWarning), QRect(24, 120, 288, 39));
    Label4->setWordWrap(true);
    QPalette red = Label4->palette();
    red.setColor(QPalette::WindowText, Qt::red);
    Label4->setPalette(red);
    OKButton = k.Button(this, "OKButton", "&OK", "OK", QRect(328, 120, 75, 25), [this] { OKButtonClick(); });
    CancelButton = k.Button(this, "CancelButton", "&Cancella", "Cancel", QRect(408, 120, 75, 25),
                            [this] { CancelButtonClick(); });
    SaveButton->setEnabled(false);
    ClearButton->setEnabled(false);
    OKButton->setEnabled(false);
    k.Arrange();
}

void TCustomFilterForm::Open() {
    if (!placed_) {
        placed_ = true;
        CentreOnScreen(this);
    }
    ShowActive(this);
}

void TCustomFilterForm::ButtonRule() {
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
    EnableMainWindow(true);
    hide();
}

void TCustomFilterForm::CancelButtonClick() {
    EnableMainWindow(true);
    hide();
}

void TCustomFilterForm::closeEvent(QCloseEvent* event) {
    if (isVisible()) CancelButtonClick();
    event->accept();
}

void TCustomFilterForm::ClearButtonClick() {
    REdit->clear();
    GEdit->clear();
    BEdit->clear();
    setWindowTitle(kCustomFilterCaption);
    ClearButton->setEnabled(false);
}

void TCustomFilterForm::HelpButtonClick() { ShowInformation(kHelpText); }

void TCustomFilterForm::LoadButtonClick() {
    const std::optional<std::string> chosen =
        CurrentDialogs().OpenFileName(kFilterFileFilter, kFilterFileExtension);
    if (!chosen) return;
    const std::string name = WithDefaultExtension(*chosen, kFilterFileExtension);
    // Read first: a file that cannot be read leaves the texts and the caption as they were.
    const FilterTexts texts = ReadFilterFile(name);
    REdit->setText(Text(texts.red));
    GEdit->setText(Text(texts.green));
    BEdit->setText(Text(texts.blue));
    setWindowTitle(QString(kCustomFilterCaption) + " - " +
                   QFile::decodeName(QByteArray::fromStdString(name)));
}

void TCustomFilterForm::SaveButtonClick() {
    const std::optional<std::string> name =
        CurrentDialogs().SaveFileName(kFilterFileFilter, kFilterFileExtension);
    if (!name) return;
    std::error_code error;
    if (std::filesystem::exists(*name, error) && !AskConfirmation("File exists. Overwrite?")) return;
    WriteFilterFile(*name, Texts(*this));
    setWindowTitle(QString(kCustomFilterCaption) + " - " +
                   QFile::decodeName(QByteArray::fromStdString(*name)));
}

}  // namespace lf
