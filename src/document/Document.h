// The document: one picture, one selection, one undo snapshot and the scratch buffers, held
// as namespace-level variables, and the small routines over them. Qt-free, so the filters,
// the batch tool and the unit tests use it without a window.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/Bitmap.h"
#include "platform/Rect.h"

namespace lf {

// The size of ZoomBitmap, set at start-up and never changed.
inline constexpr int32_t kZoomBitmapWidth = 80;
inline constexpr int32_t kZoomBitmapHeight = 60;

extern std::string CurrentFile;  // path the picture was last opened from or saved to
extern Bitmap MainBitmap;        // the picture being edited
extern Bitmap WorkBitmap;        // scratch copy of the selection while a command works on it
extern Bitmap UndoBitmap;        // the one-level undo snapshot
extern Bitmap ZoomBitmap;        // source of the zoom window
extern TRect SelRect;            // the selection, inclusive corners, not clamped to the picture
extern bool UndoAvailable;       // mirrors whether "&Annulla" is enabled

// What the window (or the batch tool) does when the document asks for it. The main window
// paints; the batch tool only orders the selection's corners.
class DocumentView {
public:
    virtual ~DocumentView() = default;
    virtual void ReDraw() = 0;
    virtual void UndoEnabledChanged(bool enabled) = 0;
    // A picture has arrived: enable the six commands that need one.
    virtual void PictureArrived() = 0;
};

// Installs the view (not owned); nullptr installs a headless one.
void SetDocumentView(DocumentView* view);
DocumentView& CurrentView();

// Back to the start-up state (tests and the batch tool): empty buffers, ZoomBitmap at its size,
// no file, no undo, selection (0, 0, 0, 0).
void ResetDocument();

void SelectAll();
bool NothingSelected();
uint8_t Clamp(int32_t v);
// (R + G + B) div 3 of the pixel at p.
inline int Intensity(const uint8_t* p) { return (p[0] + p[1] + p[2]) / 3; }

// The part of picture under selection (inclusive corners, which may lie outside the picture) as a
// picture of its own in target, black wherever the selection lies outside. Throws lf::Error
// ("Picture too large") before allocating when the selection exceeds the picture limits or its
// corners are reversed.
void CopySelection(const Bitmap& picture, const TRect& selection, Bitmap& target);

// Puts the selection's corners in order, as every redraw does.
void OrderSelection();

void UpdateUndo();
void RestoreUndo();
// "&Annulla" disabled without restoring anything (a webcam snapshot cannot be undone).
void DisableUndo();
void ReDraw();  // asks the installed view

// A picture arrives (a file, a paste, the retouch result, a webcam snapshot, a scan): it becomes
// the picture, the whole of it is selected, the window redraws and the six commands that need a
// picture are enabled. Neither the file name nor the undo state changes.
void PictureArrives(Bitmap&& picture);

// What a feature window may do to the main window, without knowing its class: the main window
// installs these; until then (the batch tool, unit tests) they do nothing.
struct MainWindowHooks {
    std::function<void(bool enabled)> setEnabled;
    std::function<void(bool visible)> setVisible;
    std::function<void(int left, int top)> move;  // the frame's top-left corner on the screen
    std::function<TPoint()> position;             // the same corner
    std::function<void()> close;                  // closing it ends the program
};
void InstallMainWindowHooks(MainWindowHooks hooks);
void EnableMainWindow(bool enabled);
void ShowMainWindow(bool visible);
void MoveMainWindow(int left, int top);
TPoint MainWindowPosition();  // (0, 0) without a window
void CloseMainWindow();

// Title rule: "Lumaforge", or "Lumaforge - " and the file.
std::string WindowCaption();
inline constexpr const char* kApplicationTitle = "Lumaforge";

// The editing-command pattern: the undo snapshot, the operation, the redraw. Every command that
// changes the picture runs through RunEditingCommand; what differs between commands is when the
// snapshot is taken and how the picture is rebuilt, said here once.
using Stage = std::function<void()>;

enum class Snapshot {
    // Now, as a copy of the picture (UpdateUndo).
    Copy,
    // Now, for a command that builds a new picture from the old one: the old picture's own
    // buffer becomes the snapshot (UpdateUndoKeepingPicture), so the command never holds a third
    // picture. A build that fails brings the picture back with a snapshot of it, as Copy leaves it.
    KeepPicture,
    // Already taken, when the command's window opened (the coloured feather, retouch).
    TakenEarlier,
    // None: a picture arrives in place of the old one (paste).
    None,
};

struct EditingCommand {
    Snapshot snapshot = Snapshot::Copy;
    // With KeepPicture: writes the new picture into result from old (the snapshot); the whole new
    // picture is then selected.
    std::function<void(const Bitmap& old, Bitmap& result)> rebuild{};
    // Then these, in order. A stage that throws ends the command there; the snapshot stays.
    std::vector<Stage> stages{};
    // False where the stages end in a picture's arrival, which redraws by itself, or open a
    // window over a picture they have not changed.
    bool redraw = true;
};

void RunEditingCommand(const EditingCommand& command);
// The plain pattern of the menu's filters: a copy as the snapshot, the stages, the redraw.
void RunEditingCommand(const std::vector<Stage>& stages);

}  // namespace lf
