// The document variables and their routines.
#include "document/Document.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <utility>

namespace lf {

std::string CurrentFile;
Bitmap MainBitmap;
Bitmap WorkBitmap;
Bitmap UndoBitmap;
// Built at its fixed size before any code runs; ResetDocument sets that size again.
Bitmap ZoomBitmap(kZoomBitmapWidth, kZoomBitmapHeight);
TRect SelRect;
bool UndoAvailable = false;

namespace {

// The view in place until a window installs its own, and again after SetDocumentView(nullptr): a
// redraw only orders the selection's corners, and the undo and picture notices do nothing.
class HeadlessView final : public DocumentView {
public:
    void ReDraw() override { OrderSelection(); }
    void UndoEnabledChanged(bool) override {}
    void PictureArrived() override {}
};

HeadlessView headlessView;
DocumentView* view = &headlessView;

}  // namespace

// Null falls back to the headless view, so view is never null and every view-> call below needs no
// check.
void SetDocumentView(DocumentView* v) { view = v ? v : &headlessView; }
DocumentView& CurrentView() { return *view; }

void ResetDocument() {
    CurrentFile.clear();
    MainBitmap.FreeImage();
    WorkBitmap.FreeImage();
    UndoBitmap.FreeImage();
    ZoomBitmap.SetSize(kZoomBitmapWidth, kZoomBitmapHeight);
    SelRect = TRect{};
    UndoAvailable = false;
}

// Inclusive corners: a 640 × 480 picture gives (0, 0, 639, 479); an empty picture gives (0, 0, -1,
// -1).
void SelectAll() { SelRect = Rect(0, 0, MainBitmap.Width() - 1, MainBitmap.Height() - 1); }

bool NothingSelected() {
    // Sizes are counted in 64 bits so extreme corners cannot overflow; one pixel wide or high
    // counts as nothing selected, as do reversed corners (Left 5, Right 5 gives width 1).
    return int64_t{SelRect.Right} - SelRect.Left + 1 <= 1 || int64_t{SelRect.Bottom} - SelRect.Top + 1 <= 1;
}

uint8_t Clamp(int32_t v) { return v < 0 ? 0 : v > 255 ? 255 : static_cast<uint8_t>(v); }

void CopySelection(const Bitmap& picture, const TRect& selection, Bitmap& target) {
    const int64_t width = int64_t{selection.Right} - selection.Left + 1;
    const int64_t height = int64_t{selection.Bottom} - selection.Top + 1;
    CheckPictureSize(width, height);  // also refuses a negative size
    target.SetSizeUninitialised(static_cast<int32_t>(width), static_cast<int32_t>(height));
    const size_t rowBytes = static_cast<size_t>(width) * 3;
    // A zero-width selection has no bytes to copy or clear.
    if (rowBytes == 0) return;
    // The columns and rows of the selection that lie inside the picture.
    const int64_t x0 = std::max<int64_t>(selection.Left, 0);
    const int64_t x1 = std::min<int64_t>(int64_t{selection.Left} + width, picture.Width());
    const int64_t y0 = std::max<int64_t>(selection.Top, 0);
    const int64_t y1 = std::min<int64_t>(int64_t{selection.Top} + height, picture.Height());
    const bool any = x0 < x1 && y0 < y1;
    // Bytes of black before the picture's columns begin, or the whole row when nothing overlaps.
    // Example: Left -2, Right 4 on a 10-wide picture: width 7, x0 0, x1 5, before 6, inside 15,
    // after 0.
    const size_t before = any ? static_cast<size_t>(x0 - selection.Left) * 3 : rowBytes;
    const size_t inside = any ? static_cast<size_t>(x1 - x0) * 3 : 0;
    for (int32_t j = 0; j < target.Height(); ++j) {
        uint8_t* row = target.ScanLine(j);
        const int64_t y = int64_t{selection.Top} + j;
        // Rows above or below the picture, or every row when the selection misses it, are all
        // black.
        if (!any || y < y0 || y >= y1) {
            std::memset(row, 0, rowBytes);
            continue;
        }
        std::memset(row, 0, before);
        std::memcpy(row + before, picture.ScanLine(static_cast<int32_t>(y)) + static_cast<size_t>(x0) * 3,
                    inside);
        std::memset(row + before + inside, 0, rowBytes - before - inside);
    }
}

void OrderSelection() {
    if (SelRect.Right < SelRect.Left) std::swap(SelRect.Right, SelRect.Left);
    if (SelRect.Bottom < SelRect.Top) std::swap(SelRect.Bottom, SelRect.Top);
}

void UpdateUndo() {
    // A full copy: the previous snapshot is replaced.
    UndoBitmap = MainBitmap;
    UndoAvailable = true;
    view->UndoEnabledChanged(true);
}

void DisableUndo() {
    UndoAvailable = false;
    view->UndoEnabledChanged(false);
}

void RestoreUndo() {
    // Undo is then disabled, so only one level can be undone; the whole picture is selected since
    // the snapshot may differ in size from the picture it replaces.
    MainBitmap = UndoBitmap;
    DisableUndo();
    SelectAll();
    ReDraw();
}

void ReDraw() { view->ReDraw(); }

void PictureArrives(Bitmap&& picture) {
    // The old picture's buffer is dropped; the undo snapshot is not touched.
    MainBitmap = std::move(picture);
    SelectAll();
    ReDraw();
    view->PictureArrived();
}

namespace {
MainWindowHooks mainWindowHooks;
}

void InstallMainWindowHooks(MainWindowHooks hooks) { mainWindowHooks = std::move(hooks); }
void EnableMainWindow(bool enabled) {
    if (mainWindowHooks.setEnabled) mainWindowHooks.setEnabled(enabled);
}
void ShowMainWindow(bool visible) {
    if (mainWindowHooks.setVisible) mainWindowHooks.setVisible(visible);
}
void MoveMainWindow(int left, int top) {
    if (mainWindowHooks.move) mainWindowHooks.move(left, top);
}
void CloseMainWindow() {
    if (mainWindowHooks.close) mainWindowHooks.close();
}
TPoint MainWindowPosition() { return mainWindowHooks.position ? mainWindowHooks.position() : TPoint{}; }

std::string WindowCaption() {
    return CurrentFile.empty() ? std::string(kApplicationTitle)
                               : std::string(kApplicationTitle) + " - " + CurrentFile;
}

namespace {

// UpdateUndo for a command about to build a new picture from the old one: the snapshot takes the
// picture's own buffer, and MainBitmap the old snapshot's (stale content) to be built into.
void UpdateUndoKeepingPicture() {
    // A swap, not a copy: MainBitmap now holds the old snapshot's stale bytes, which the rebuild
    // must overwrite entirely.
    std::swap(MainBitmap, UndoBitmap);
    UndoAvailable = true;
    view->UndoEnabledChanged(true);
}

// After the build failed: the picture comes back, and the snapshot is a copy of it, as UpdateUndo
// leaves it (undo is disabled when no memory is left for that copy).
void RecoverPictureFromUndo() {
    // The picture returns to MainBitmap, then the copy makes the snapshot match it; if that copy
    // runs out of memory the snapshot is freed and undo disabled, so a stale snapshot is never
    // offered.
    std::swap(MainBitmap, UndoBitmap);
    try {
        UndoBitmap = MainBitmap;
    } catch (const std::bad_alloc&) {
        UndoBitmap.FreeImage();
        DisableUndo();
    }
}

}  // namespace

void RunEditingCommand(const EditingCommand& command) {
    switch (command.snapshot) {
        case Snapshot::Copy:
            UpdateUndo();
            break;
        case Snapshot::KeepPicture:
            UpdateUndoKeepingPicture();
            try {
                // The rebuild reads the old picture from UndoBitmap and writes into MainBitmap;
                // any exception restores the picture and is rethrown, so no stage runs.
                command.rebuild(UndoBitmap, MainBitmap);
            } catch (...) {
                RecoverPictureFromUndo();
                throw;
            }
            // The new picture may have another size, so the whole of it is selected.
            SelectAll();
            break;
        case Snapshot::TakenEarlier:
        case Snapshot::None:
            break;
    }
    // In order after the snapshot; a stage that throws skips the remaining stages and the redraw,
    // and the snapshot stays.
    for (const Stage& stage : command.stages) stage();
    if (command.redraw) ReDraw();
}

void RunEditingCommand(const std::vector<Stage>& stages) {
    RunEditingCommand(EditingCommand{.snapshot = Snapshot::Copy, .stages = stages});
}

}  // namespace lf
