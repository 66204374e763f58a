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
// UpdateUndo for a command about to replace the picture with a new one built from it: the
// snapshot takes the picture's own buffer instead of a copy, and MainBitmap takes the old
// snapshot's buffer (stale content) for the new picture to be built into, so such a command
// holds two pictures at a time, not three. UndoBitmap is then the picture to build from.
void UpdateUndoKeepingPicture();
// After the build that followed UpdateUndoKeepingPicture failed: the picture comes back, and the
// snapshot is a copy of it, as UpdateUndo leaves it (undo is disabled when no memory is left
// for that copy).
void RecoverPictureFromUndo();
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
};
void InstallMainWindowHooks(MainWindowHooks hooks);
void EnableMainWindow(bool enabled);
void ShowMainWindow(bool visible);
void MoveMainWindow(int left, int top);
TPoint MainWindowPosition();  // (0, 0) without a window

// Title rule: "Lumaforge", or "Lumaforge - " and the file.
std::string WindowCaption();
inline constexpr const char* kApplicationTitle = "Lumaforge";

// The editing-command pattern: snapshot, the stages in order, redraw. A stage that throws
// ends the command there; the snapshot stays.
using Stage = std::function<void()>;
void RunEditingCommand(const std::vector<Stage>& stages);

}  // namespace lf
