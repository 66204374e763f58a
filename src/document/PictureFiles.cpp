// Opening and saving picture files over the BMP and JPEG codecs.
#include "document/PictureFiles.h"

#include "document/Document.h"
#include "platform/BmpCodec.h"
#include "platform/Dialogs.h"
#include "platform/JpegCodec.h"

namespace lf {

// Only the ASCII letters a–z are upper-cased, byte by byte.
PictureFileKind ClassifyFileName(const std::string& fileName) {
    std::string upper = fileName;
    for (char& c : upper)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    // ".BMP" is tested before ".JPG", so a name containing both counts as a bitmap.
    if (upper.find(".BMP") != std::string::npos) return PictureFileKind::Bitmap;
    if (upper.find(".JPG") != std::string::npos) return PictureFileKind::Jpeg;
    return PictureFileKind::Refused;
}

void OpenFile(const std::string& fileName) {
    const PictureFileKind kind = ClassifyFileName(fileName);
    if (kind == PictureFileKind::Refused) {
        ShowInformation(kOpenRefusal);
        return;
    }
    // The loader runs before PictureArrives is called. A throw while decoding therefore never
    // reaches the document.
    PictureArrives(kind == PictureFileKind::Bitmap ? LoadBmpFile(fileName) : LoadJpegFile(fileName));
}

void SaveFile(const std::string& fileName) {
    const PictureFileKind kind = ClassifyFileName(fileName);
    if (kind == PictureFileKind::Refused) {
        ShowInformation(kSaveRefusal);
        return;
    }
    // Writes MainBitmap as a whole, whatever the selection covers.
    if (kind == PictureFileKind::Bitmap)
        SaveBmpFile(MainBitmap, fileName);
    else
        SaveJpegFile(MainBitmap, fileName);
    // Reached only after a successful write, because a throw skips the redraw.
    ReDraw();
}

}  // namespace lf
