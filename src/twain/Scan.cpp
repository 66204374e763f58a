#include "twain/Scan.h"

#include "document/Document.h"
#include "twain/MultiTWAIN.h"

namespace lf {

Bitmap ScannedImage;

void ScanCommand() {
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
