// The size of the retouch window for a picture: the picture at one to one beside the tool column,
// within the room the screen leaves. Qt-free, so the rule is tested without a window.
#pragma once

#include <cstdint>

namespace lf {

// The window's fixed lengths at the design scale, in pixels: beside the picture (the tool column,
// the panel's borders and the right margin), above and below it (the top margin, the panel's
// borders and the bottom margin), the picture height from which on the window grows with the
// picture, and the client height below that.
inline constexpr int32_t kRetouchBesidePicture = 160;
inline constexpr int32_t kRetouchBesidePictureHeight = 48;
inline constexpr int32_t kRetouchTallPicture = 417;
inline constexpr int32_t kRetouchShortClient = 453;

// The same lengths at the form's current scale.
struct RetouchFrameLengths {
    int32_t besidePicture = kRetouchBesidePicture;
    int32_t besidePictureHeight = kRetouchBesidePictureHeight;
    int32_t tallPicture = kRetouchTallPicture;
    int32_t shortClient = kRetouchShortClient;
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

// The client is the picture's width + besidePicture wide, and shortClient high below a picture
// height of tallPicture, else the height + besidePictureHeight. A picture that does not fit in
// maxClientWidth × maxClientHeight keeps the window within them and scrolls, each bar taking
// barExtent pixels from the other direction.
RetouchWindowFit FitRetouchWindow(int32_t pictureWidth, int32_t pictureHeight,
                                  const RetouchFrameLengths& lengths, int32_t maxClientWidth,
                                  int32_t maxClientHeight, int32_t barExtent);

}  // namespace lf
