// The retouch window's size for a picture.
#include "retouch/WindowFit.h"

#include <algorithm>

namespace lf {

RetouchWindowFit FitRetouchWindow(int32_t pictureWidth, int32_t pictureHeight,
                                  const RetouchFrameLengths& lengths, int32_t maxClientWidth,
                                  int32_t maxClientHeight, int32_t barExtent) {
    RetouchWindowFit fit;
    // The room left for the picture area; a screen too small even for the tool column still
    // leaves one pixel, so the area never becomes negative.
    const int32_t roomWidth = std::max(1, maxClientWidth - lengths.besidePicture);
    const int32_t roomHeight = std::max(1, maxClientHeight - lengths.besidePictureHeight);
    fit.horizontalBar = pictureWidth > roomWidth;
    fit.verticalBar = pictureHeight > roomHeight;
    // A bar along one edge can make the other direction too small as well.
    if (fit.horizontalBar && !fit.verticalBar) fit.verticalBar = pictureHeight + barExtent > roomHeight;
    if (fit.verticalBar && !fit.horizontalBar) fit.horizontalBar = pictureWidth + barExtent > roomWidth;
    fit.areaWidth = fit.horizontalBar ? roomWidth : pictureWidth + (fit.verticalBar ? barExtent : 0);
    fit.areaHeight = fit.verticalBar ? roomHeight : pictureHeight + (fit.horizontalBar ? barExtent : 0);
    fit.clientWidth = fit.areaWidth + lengths.besidePicture;
    fit.clientHeight = fit.areaHeight < lengths.tallPicture ? lengths.shortClient
                                                            : fit.areaHeight + lengths.besidePictureHeight;
    return fit;
}

}  // namespace lf
