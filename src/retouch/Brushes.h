// The retouch brushes on a picture: the disc both brushes paint, the airbrush, the lighten and
// darken brush, and the eyedropper. Qt-free, so the tests and benchmarks run them without a window.
#pragma once

#include <cstdint>

#include "platform/Bitmap.h"
#include "platform/Rect.h"

namespace lf {

inline constexpr int kBrushMinSize = 1;
inline constexpr int kBrushMaxSize = 20;
inline constexpr int kBrushMaxOpacity = 20;

// Paints the current colour (red, green, blue) over the disc of radius size around (x, y),
// strongest at the centre: opacity 1..20 gives 5 %..100 % there, nothing on the rim. Returns the
// rectangle (exclusive right and bottom) of the picture the disc may have changed, empty when the
// disc misses the picture.
TRect AirBrush(Bitmap& picture, int32_t x, int32_t y, int size, int opacity, uint8_t red, uint8_t green,
               uint8_t blue);

// Adds amount (-20..-1 darkens, 1..20 lightens) to every channel at the centre of the disc,
// fading to nothing on its rim, clamped to 0..255. Returns the rectangle as AirBrush does.
TRect LightenDarken(Bitmap& picture, int32_t x, int32_t y, int size, int amount);

// The colour at (x, y) as $00BBGGRR; white outside the picture.
uint32_t PickColor(const Bitmap& picture, int32_t x, int32_t y);

}  // namespace lf
