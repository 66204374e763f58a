// The Qt message boxes and file dialogs.
#include "system/QtDialogs.h"

#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QSpacerItem>
#include <QStringList>

namespace lf {
namespace {

// The window the last file dialog was opened from. Just after a file dialog closes, the window
// manager may not have given the activation back yet, and the box that follows (a file that
// cannot be read, "File exists. Overwrite?") still belongs to that window.
QPointer<QWidget> fileDialogOwner;

// A box belongs to the window the user is working in, and is centred on it: the active window;
// else the window of the last file dialog; else the main window (a box during start-up). A box
// given to the main window while a tool window that stays on top is in use would open behind it.
QWidget* BoxParent() {
    if (QWidget* active = QApplication::activeWindow()) return active;
    if (fileDialogOwner && fileDialogOwner->isVisible() && fileDialogOwner->isEnabled())
        return fileDialogOwner;
    for (QWidget* window : QApplication::topLevelWidgets())
        if (window->objectName() == QLatin1String("MainForm") && window->isVisible()) return window;
    return nullptr;
}

// Qt's own file dialog opens at a size where the name column is cut; make it large enough for
// about 90 characters across and 28 lines, within the screen.
void SizeFileDialog(QFileDialog& dialog) {
    const QFontMetrics metrics(dialog.font());
    QSize wanted(metrics.averageCharWidth() * 90, metrics.lineSpacing() * 28);
    if (const QScreen* screen = dialog.screen())
        wanted = wanted.boundedTo(screen->availableGeometry().size() * 9 / 10);
    dialog.resize(wanted.expandedTo(dialog.sizeHint()));
}

std::optional<QString> RunFileDialog(QFileDialog& dialog) {
    fileDialogOwner = dialog.parentWidget();
    SizeFileDialog(dialog);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
    const QString name = dialog.selectedFiles().first();
    if (name.isEmpty()) return std::nullopt;
    return name;
}

// A box is at least wide enough for its caption and the title bar's buttons beside it: a short
// text ("Nothing selected. Selecting all.") would otherwise leave a cut caption.
void WidenForCaption(QMessageBox& box) {
    auto* grid = qobject_cast<QGridLayout*>(box.layout());
    if (!grid) return;
    QFont titleFont = box.font();
    titleFont.setBold(true);
    const QFontMetrics metrics(titleFont);
    const int width = metrics.horizontalAdvance(box.windowTitle()) + metrics.height() * 8;
    grid->addItem(new QSpacerItem(width, 0, QSizePolicy::Minimum, QSizePolicy::Fixed), grid->rowCount(), 0, 1,
                  grid->columnCount());
}

void ShowBox(QMessageBox::Icon icon, const char* caption, const std::string& text) {
    QMessageBox box(icon, caption, QString::fromStdString(text), QMessageBox::Ok, BoxParent());
    WidenForCaption(box);
    box.exec();
}

}  // namespace

void QtDialogs::Information(const std::string& text) {
    ShowBox(QMessageBox::Information, "Information", text);
}

bool QtDialogs::Confirm(const std::string& text) {
    QMessageBox box(QMessageBox::Question, "Confirm", QString::fromStdString(text), QMessageBox::NoButton,
                    BoxParent());
    QPushButton* yes = box.addButton("&Yes", QMessageBox::YesRole);
    QPushButton* no = box.addButton("&No", QMessageBox::NoRole);
    box.setDefaultButton(yes);
    box.setEscapeButton(no);
    WidenForCaption(box);
    box.exec();
    return box.clickedButton() == yes;
}

void QtDialogs::ErrorBox(const std::string& text) { ShowBox(QMessageBox::Critical, "Lumaforge", text); }

void QtDialogs::MessageBox(const std::string& caption, const std::string& text, Icon icon) {
    const QMessageBox::Icon shown = icon == Icon::Error     ? QMessageBox::Critical
                                    : icon == Icon::Warning ? QMessageBox::Warning
                                                            : QMessageBox::Information;
    ShowBox(shown, caption.c_str(), text);
}

std::optional<std::string> QtDialogs::OpenFileName(const std::string& filter,
                                                   const std::string& defaultExtension) {
    QFileDialog dialog(BoxParent(), QString(), lastFolder_, QtFileFilter(filter));
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    // With a default extension any name is taken (a missing file is the reader's to report),
    // and "negativo" means "negativo.fil"; without one the file must exist.
    dialog.setFileMode(defaultExtension.empty() ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    // A desktop's own open dialog takes existing files only, whatever the mode asks.
    if (!defaultExtension.empty()) dialog.setOption(QFileDialog::DontUseNativeDialog);
    const std::optional<QString> name = RunFileDialog(dialog);
    if (!name) return std::nullopt;
    lastFolder_ = QFileInfo(*name).absolutePath();
    return WithDefaultExtension(QFile::encodeName(*name).toStdString(), defaultExtension);
}

std::optional<std::string> QtDialogs::SaveFileName(const std::string& filter,
                                                   const std::string& defaultExtension) {
    // The program asks "File exists. Overwrite?" itself, after the default extension is added.
    QFileDialog dialog(BoxParent(), QString(), lastFolder_, QtFileFilter(filter));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    const std::optional<QString> name = RunFileDialog(dialog);
    if (!name) return std::nullopt;
    lastFolder_ = QFileInfo(*name).absolutePath();
    return WithDefaultExtension(QFile::encodeName(*name).toStdString(), defaultExtension);
}

QString QtFileFilter(const std::string& filter) {
    const QStringList parts = QString::fromStdString(filter).split('|');
    QStringList entries;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        const QString patterns = parts[i + 1].split(';', Qt::SkipEmptyParts).join(' ');
        const QString shown = "(" + patterns + ")";
        entries << (parts[i].endsWith(shown) ? parts[i] : parts[i] + " " + shown);
    }
    return entries.join(";;");
}

}  // namespace lf
