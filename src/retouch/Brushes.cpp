// The brushes walk the disc column by column as the mouse events of the retouch window expect:
// each pixel of the picture inside the disc is read and written once, nothing outside it is read.
#include "retouch/Brushes.h"

#include <algorithm>
#include <cmath>

#include "document/Document.h"

namespace lf {
namespace {

// The part of the disc's bounding square inside the picture, exclusive right and bottom. The
// bounds are worked out in 64 bits: a drag can carry the mouse far outside the picture.
TRect DiscBounds(const Bitmap& picture, int32_t x, int32_t y, int size) {
    const int64_t left = std::max<int64_t>(int64_t{x} - size, 0);
    const int64_t top = std::max<int64_t>(int64_t{y} - size, 0);
    const int64_t right = std::min<int64_t>(int64_t{x} + size + 1, picture.Width());
    const int64_t bottom = std::min<int64_t>(int64_t{y} + size + 1, picture.Height());
    if (left >= right || top >= bottom) return TRect{};
    return Rect(static_cast<int32_t>(left), static_cast<int32_t>(top), static_cast<int32_t>(right),
                static_cast<int32_t>(bottom));
}

// Runs paint(pixel, falloff) on each picture pixel of the disc, columns outer and rows inner.
// The falloff is 1 - d / size with d the distance in double precision; pixels with d > size
// are left out, so the four pixels at exactly the radius take part with falloff 0.
template <typename Paint>
TRect ForEachDiscPixel(Bitmap& picture, int32_t x, int32_t y, int size, Paint paint) {
    const TRect bounds = DiscBounds(picture, x, y, size);
    for (int32_t i = bounds.Left; i < bounds.Right; ++i) {
        const double dx = static_cast<double>(int64_t{i} - x);
        for (int32_t j = bounds.Top; j < bounds.Bottom; ++j) {
            const double dy = static_cast<double>(int64_t{j} - y);
            const double d = std::sqrt(dx * dx + dy * dy);
            if (d > size) continue;
            paint(picture.ScanLine(j) + 3 * static_cast<size_t>(i), 1.0 - d / size);
        }
    }
    return bounds;
}

// A channel value worked out in extended precision and truncated toward zero. A byte times a
// double is exact in the 64-bit significand, so the sum keeps the weights as they are: 20 × w'
// with w' = 0.95 in double (just below 0.95) is 18.99999... and gives 18, where a sum rounded to
// double would give 19.
inline int32_t Truncate(long double value) { return static_cast<int32_t>(value); }

}  // namespace

TRect AirBrush(Bitmap& picture, int32_t x, int32_t y, int size, int opacity, uint8_t red, uint8_t green,
               uint8_t blue) {
    const double o = static_cast<double>(opacity) / kBrushMaxOpacity;
    const long double colour[3] = {static_cast<long double>(blue), static_cast<long double>(green),
                                   static_cast<long double>(red)};
    return ForEachDiscPixel(picture, x, y, size, [&](uint8_t* pixel, double f) {
        const double w = f * o;
        const double rest = 1.0 - w;
        for (int c = 0; c < 3; ++c)
            pixel[c] =
                static_cast<uint8_t>(Truncate(colour[c] * w + static_cast<long double>(pixel[c]) * rest));
    });
}

TRect LightenDarken(Bitmap& picture, int32_t x, int32_t y, int size, int amount) {
    return ForEachDiscPixel(picture, x, y, size, [&](uint8_t* pixel, double f) {
        const long double step = static_cast<long double>(f) * amount;
        for (int c = 0; c < 3; ++c) pixel[c] = Clamp(Truncate(pixel[c] + step));
    });
}

uint32_t PickColor(const Bitmap& picture, int32_t x, int32_t y) {
    if (x < 0 || y < 0 || x >= picture.Width() || y >= picture.Height()) return RGB(255, 255, 255);
    return picture.Pixel(x, y);
}

}  // namespace lf
