#include "twain/Scan.h"

#include "document/Document.h"
#include "twain/MultiTWAIN.h"

namespace lf {

Bitmap ScannedImage;

void ScanCommand() {
    // The source's window of an acquisition under way keeps the program's windows alive, so this
    // command can be chosen again meanwhile: the session is in use and a second one on top of it
    // would tear it down under the first. The running acquisition goes on.
    if (TWAIN_SessionState() > 1) return;
    // Cancelling the choice does not cancel the command: the source chosen earlier is used.
    TWAIN_SelectImageSource(0);
    TWAIN_AcquireImages(0, 0);
    const int count = TWAIN_ImageCount();
    if (count < 1) return;
    UpdateUndo();
    // Every image is released, also when the first one cannot be read.
    struct ReleaseImages {
        int count;
        ~ReleaseImages() {
            for (int i = 0; i < count; ++i) TWAIN_FreeDib(TWAIN_GetImage(i));
            ScannedImage.FreeImage();
        }
    } release{count};
    DibToImage(TWAIN_GetImage(0), ScannedImage);
    PictureArrives(std::move(ScannedImage));
}

}  // namespace lf
