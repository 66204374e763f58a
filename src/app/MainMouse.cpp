// The mouse on the main window's client area: selecting with the left button, the zoom
// window with the others and the zoom feed on every movement; select-all, zoom and statistics.
#include <QAction>
#include <QImage>
#include <QRect>

#include "app/Canvas.h"
#include "app/Main.h"
#include "app/Zoom.h"
#include "document/Document.h"
#include "document/Selection.h"
#include "platform/CommandGuard.h"
#include "platform/Dialogs.h"

namespace lf {

namespace {

constexpr const char* kSelectingCaption = "Release mouse button to end selection!";
// The zoom feed's copy: 79 × 59 pixels with the pointer's at column 39, row 29.
constexpr int kFeedWidth = 79, kFeedHeight = 59, kFeedColumn = 39, kFeedRow = 29;

}  // namespace

// The mouse handlers run inside the command guard like the menu items: nothing that a redraw or
// the zoom feed might throw may escape into the event loop.
void TMainForm::FormMouseDown(Qt::MouseButton button, Qt::KeyboardModifiers, int x, int y) {
    RunGuarded([&] {
        if (button == Qt::LeftButton) {
            SelectionMouseDown(true, x, y);
            // On the screen only: the picture never gets it and the next redraw removes it.
            canvas_->AddStartMarker(x, y);
        } else {
            ZoomMenuClick();
        }
        SetCaption(kSelectingCaption);
    });
}

void TMainForm::FormMouseMove(Qt::KeyboardModifiers, int x, int y) {
    if (!ZoomForm) return;
    RunGuarded([&] {
        const QImage around = ClientImage(QRect(x - kFeedColumn, y - kFeedRow, kFeedWidth, kFeedHeight));
        ZoomForm->Feed(around, kFeedColumn, kFeedRow);
    });
}

void TMainForm::FormMouseUp(Qt::MouseButton button, Qt::KeyboardModifiers, int x, int y) {
    RunGuarded([&] { SelectionMouseUp(button == Qt::LeftButton, x, y); });
}

void TMainForm::ZoomMenuClick() {
    if (!ZoomForm) return;
    // A zoom window the user minimised counts as not shown: the command brings it back.
    if (ZoomForm->isMinimized())
        ZoomForm->setWindowState(ZoomForm->windowState() & ~Qt::WindowMinimized);
    else
        ZoomForm->setVisible(!ZoomForm->isVisible());
    if (QAction* item = Action("ZoomMenu")) item->setChecked(ZoomForm->isVisible());
}

}  // namespace lf
