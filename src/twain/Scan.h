// The scan command: the user chooses a scanner or camera, acquires from it, and the first image
// acquired becomes the picture, with undo. The file name in the title stays as it was.
#pragma once

#include "platform/Bitmap.h"

namespace lf {

// The surface on which the first acquired image becomes a picture; empty between commands.
extern Bitmap ScannedImage;

void ScanCommand();

}  // namespace lf
