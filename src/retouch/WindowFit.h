// The size of the retouch window for a picture: the picture at one to one beside the tool column,
// within the room the screen leaves. Qt-free, so the rule is tested without a window.
#pragma once

#include <cstdint>

namespace lf {

// The window's fixed lengths in pixels at the form's current scale; at scale 1 they are 160
// (the tool column, the panel's borders and the right margin), 48 (the top margin, the panel's
// borders and the bottom margin), 417 and 453.
struct RetouchFrameLengths {
    int32_t besidePicture = 160;
    int32_t besidePictureHeight = 48;
    int32_t tallPicture = 417;  // from this picture height on the window grows with the picture
    int32_t shortClient = 453;  // the client height below it
};

struct RetouchWindowFit {
    int32_t clientWidth = 0;
    int32_t clientHeight = 0;
    // The picture area: the picture, or the part the screen leaves room for with its scroll bars.
    int32_t areaWidth = 0;
    int32_t areaHeight = 0;
    bool horizontalBar = false;
    bool verticalBar = false;
};

// The client is the picture's width + 160 wide and 453 high below a picture height of 417, else
// the height + 48. A picture that does not fit in maxClientWidth × maxClientHeight keeps the
// window within them and scrolls, each bar taking barExtent pixels from the other direction.
RetouchWindowFit FitRetouchWindow(int32_t pictureWidth, int32_t pictureHeight,
                                  const RetouchFrameLengths& lengths, int32_t maxClientWidth,
                                  int32_t maxClientHeight, int32_t barExtent);

}  // namespace lf
