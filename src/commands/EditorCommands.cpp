// The File and Edit commands, the statistics, the window commands that snapshot first, printing.
#include "commands/EditorCommands.h"

#include <filesystem>
#include <optional>
#include <string>
#include <utility>

#include "commands/Windows.h"
#include "document/Document.h"
#include "document/PictureFiles.h"
#include "filters/Statistics.h"
#include "platform/Clipboard.h"
#include "platform/Dialogs.h"

namespace lf {
namespace {

constexpr const char* kOpenFilter = "Images|*.bmp;*.jpg;*.jpeg";
constexpr const char* kSaveFilter = "Bitmap (*.bmp)|*.bmp|JPEG (*.jpg)|*.jpg";
constexpr const char* kSaveDefaultExtension = "bmp|jpg";

// The snapshot, then the window opens over the picture it has not changed.
void SnapshotAndOpen(FeatureWindow window) {
    // The window opening is the only stage, and with the default snapshot the undo state is taken
    // before the window appears; redraw is off because nothing in the picture has changed yet.
    RunEditingCommand({.stages = {[window] { OpenFeatureWindow(window); }}, .redraw = false});
}

}  // namespace

void OpenMenuClick() {
    const std::optional<std::string> name = CurrentDialogs().OpenFileName(kOpenFilter, "");
    // A cancelled dialog returns before CurrentFile is touched, so the previous name stays.
    if (!name) return;
    CurrentFile = *name;
    OpenFile(CurrentFile);
}

void SaveasMenuClick() {
    const std::optional<std::string> chosen =
        CurrentDialogs().SaveFileName(kSaveFilter, kSaveDefaultExtension);
    if (!chosen) return;
    // The extension is added before the existence check, so the overwrite question is about the
    // file that will actually be written.
    const std::string name = WithDefaultExtension(*chosen, kSaveDefaultExtension);
    std::error_code error;
    // With the error_code overload, a check that fails counts as "does not exist", and the save
    // goes ahead without asking.
    if (std::filesystem::exists(name, error) && !AskConfirmation("File exists. Overwrite?")) return;
    CurrentFile = name;
    SaveFile(CurrentFile);
}

void ExitMenuClick() {
    if (AskConfirmation("Uscire ora?")) CloseMainWindow();
}

void SelectallMenuClick() {
    SelectAll();
    ReDraw();
}

void CopyMenuClick() {
    // The destructor frees WorkBitmap when the function leaves, also if CopySelection or
    // SetPicture throws, so the work bitmap never keeps the copied area.
    struct Release {
        ~Release() { WorkBitmap.FreeImage(); }
    } release;
    CopySelection(MainBitmap, SelRect, WorkBitmap);
    CurrentClipboard().SetPicture(WorkBitmap);
}

void PasteMenuClick() {
    std::optional<Bitmap> picture = CurrentClipboard().GetPicture();
    if (!picture) {
        ShowInformation("No clipboard data available.");
        return;
    }
    // The picture is captured by reference and moved into PictureArrives inside the stage; the
    // file name is cleared first, so a later title or save does not use the old file's name.
    RunEditingCommand({.snapshot = Snapshot::None,
                       .stages = {[&] {
                           CurrentFile.clear();
                           PictureArrives(std::move(*picture));
                       }},
                       .redraw = false});
}

void StatisticsMenuClick() { ShowInformation(StatisticsReport()); }

void FeatherMenuClick() { SnapshotAndOpen(FeatureWindow::Palette); }

void RetouchMenuClick() { SnapshotAndOpen(FeatureWindow::Retouch); }

void PrintPicture(Orientation orientation) {
    Printer& printer = CurrentPrinter();
    printer.SetOrientation(orientation);
    // An empty CurrentFile gives the application title; otherwise only the last path part, so
    // "/pics/cat.bmp" prints as "cat.bmp".
    const std::string title = CurrentFile.empty() ? std::string(kApplicationTitle)
                                                  : std::filesystem::path(CurrentFile).filename().string();
    printer.BeginDoc(title);
    // A drawing that fails leaves no half-made job behind.
    struct AbortUnlessEnded {
        Printer& printer;
        bool ended = false;
        ~AbortUnlessEnded() {
            if (!ended) printer.Abort();
        }
    } job{printer};
    // Each pixel covers three printer dots: a 100 x 50 picture is drawn into the rectangle from
    // 0,0 to 300,150.
    printer.StretchDraw(Rect(0, 0, 3 * MainBitmap.Width(), 3 * MainBitmap.Height()), MainBitmap);
    printer.EndDoc();
    // Set only after EndDoc returns, so a throw from StretchDraw or EndDoc leaves it false and the
    // destructor aborts the job.
    job.ended = true;
}

}  // namespace lf
