// The benchmarks' photograph-like picture: smooth gradients with a little grain, so it compresses
// like a photograph rather than like a flat test card and most neighbouring pixels differ.
#pragma once

#include <algorithm>
#include <random>

#include "platform/Bitmap.h"

namespace lf::bench {

inline Bitmap MakePhoto(int width, int height) {
    Bitmap b(width, height);
    std::mt19937 noise(1);
    for (int y = 0; y < height; ++y) {
        uint8_t* row = b.ScanLine(y);
        for (int x = 0; x < width; ++x) {
            const int n = static_cast<int>(noise() % 13) - 6;
            const int blue = 40 + 160 * y / height + n;
            const int green = 30 + 120 * (x + y) / (width + height) + n;
            const int red = 200 - 150 * x / width + n;
            row[3 * x] = static_cast<uint8_t>(std::clamp(blue, 0, 255));
            row[3 * x + 1] = static_cast<uint8_t>(std::clamp(green, 0, 255));
            row[3 * x + 2] = static_cast<uint8_t>(std::clamp(red, 0, 255));
        }
    }
    return b;
}

// Random bytes: a picture where no two neighbouring pixels agree, for the kernels whose speed must
// not depend on the content.
inline Bitmap MakeNoise(int width, int height) {
    Bitmap b(width, height);
    std::mt19937 random(1);
    for (int y = 0; y < height; ++y) {
        uint8_t* row = b.ScanLine(y);
        for (int x = 0; x < 3 * width; ++x) row[x] = static_cast<uint8_t>(random());
    }
    return b;
}

// The 6000 × 4000 photo every benchmark program measures on, made once.
inline constexpr int kPhotoWidth = 6000;
inline constexpr int kPhotoHeight = 4000;
inline const Bitmap& Photo() {
    static const Bitmap picture = MakePhoto(kPhotoWidth, kPhotoHeight);
    return picture;
}

// The same size in random bytes, made once.
inline const Bitmap& Noise() {
    static const Bitmap picture = MakeNoise(kPhotoWidth, kPhotoHeight);
    return picture;
}

}  // namespace lf::bench
