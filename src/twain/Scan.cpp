#include "twain/Scan.h"

#include <QApplication>
#include <QWidget>

#include "document/Document.h"
#include "twain/MultiTWAIN.h"

namespace lf {

Bitmap ScannedImage;

namespace {

bool scanning = false;

// Brings the windows of the acquisition under way to the front (our manager's source window).
void RaiseSourceWindows() {
    for (QWidget* window : QApplication::topLevelWidgets())
        if (window->isVisible() && window->objectName() == "SourceForm") {
            window->raise();
            window->activateWindow();
        }
}

}  // namespace

void ScanCommand() {
    // The source's window of an acquisition under way keeps the program's windows alive, so this
    // command can be chosen again meanwhile; a second session on top of the first would tear it
    // down. The running acquisition goes on, its window brought to the front.
    if (scanning) {
        RaiseSourceWindows();
        return;
    }
    scanning = true;
    struct Done {
        ~Done() { scanning = false; }
    } done;
    // Cancelling the choice does not cancel the command: the source chosen earlier is used.
    TWAIN_SelectImageSource(0);
    TWAIN_AcquireImages(0, 0);
    const int count = TWAIN_ImageCount();
    if (count < 1) return;
    // Every image is released, also when the snapshot or the first image cannot be had.
    struct ReleaseImages {
        int count;
        ~ReleaseImages() {
            for (int i = 0; i < count; ++i) TWAIN_FreeDib(TWAIN_GetImage(i));
            ScannedImage.FreeImage();
        }
    } release{count};
    // The snapshot comes once an image has been acquired, before it replaces the picture; its
    // arrival redraws.
    RunEditingCommand({.stages = {[] {
                           DibToImage(TWAIN_GetImage(0), ScannedImage);
                           PictureArrives(std::move(ScannedImage));
                       }},
                       .redraw = false});
}

}  // namespace lf
