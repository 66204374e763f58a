// The neighbourhood kernels of the active path, cut into row bands across the cores, and the
// noise kernel with its random generator.
#include "filters/Neighbourhood.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "filters/NeighbourhoodBand.h"
#include "filters/RowOps.h"
#include "platform/Parallel.h"

namespace lf {
namespace {

const NeighbourhoodKernels& Active() { return LF_ACTIVE_KERNELS(kNeighbourhoodKernels); }

// Runs kernel on bands of the rows, each reading up to `halo` rows beyond its edges. Bands are
// kept several times thicker than the halo so the copies stay small beside the work.
template <typename Kernel>
void InBands(const PixelRows& rows, int32_t halo, Kernel&& kernel) {
    const int64_t pixels = int64_t{rows.Width} * rows.Height;
    const int bands = BandCount(pixels, rows.Height, std::max<int32_t>(16, 4 * halo));
    if (bands <= 1) {
        kernel(NeighbourhoodBand{rows, 0, rows.Height});
        return;
    }
    const size_t bytes = static_cast<size_t>(rows.Width) * 3;
    const size_t haloBytes = static_cast<size_t>(halo) * bytes;
    std::vector<uint8_t> copies(static_cast<size_t>(bands) * 2 * haloBytes);
    std::vector<NeighbourhoodBand> parts(static_cast<size_t>(bands));
    for (int b = 0; b < bands; ++b) {
        const RowRange r = BandRows(rows.Height, b, bands);
        uint8_t* above = copies.data() + static_cast<size_t>(2 * b) * haloBytes;
        uint8_t* below = above + haloBytes;
        for (int32_t i = 0; i < halo; ++i) {
            const int32_t up = r.first - halo + i, down = r.last + i;
            if (up >= 0) std::memcpy(above + static_cast<size_t>(i) * bytes, rows.Row(up), bytes);
            if (down < rows.Height)
                std::memcpy(below + static_cast<size_t>(i) * bytes, rows.Row(down), bytes);
        }
        parts[static_cast<size_t>(b)] = NeighbourhoodBand{rows, r.first, r.last, above, below, halo};
    }
    ForEachBand(bands, [&](int b) { kernel(parts[static_cast<size_t>(b)]); });
}

}  // namespace

void EdgeImageRows(const PixelRows& rows) {
    InBands(rows, 2, [](const NeighbourhoodBand& band) { Active().EdgeImage(band); });
}

void MeanRows(const PixelRows& rows, int radius) {
    if (rows.Width <= 0 || rows.Height <= 0 || radius <= 0) return;
    InBands(rows, radius + 1, [radius](const NeighbourhoodBand& band) { Active().Mean(band, radius); });
}

void MeanKernel(Bitmap& work, int radius) { MeanRows(RowsOf(work), radius); }

void SharpnessRows(const PixelRows& rows, Direction direction) {
    const bool soften = direction == Direction::Decrease;
    InBands(rows, 1, [soften](const NeighbourhoodBand& band) { Active().Sharpness(band, soften); });
}

void RandomGenerator::Skip(uint32_t count) {
    // The step x -> a x + c raised to the count-th power by squaring.
    uint32_t a = kMultiplier, c = kIncrement;
    for (; count != 0; count >>= 1) {
        if (count & 1u) Seed = a * Seed + c;
        c = a * c + c;
        a = a * a;
    }
}

uint32_t ClockSeed(const TimeOfDay& t) {
    return static_cast<uint32_t>(((t.Hour * 60 + t.Minute) * 60 + t.Second) * 1000 + t.Millisecond);
}

void AddNoiseRows(const PixelRows& rows, int amplitude, RandomGenerator& generator) {
    if (amplitude <= 0) return;  // no draw below 0; callers pass 25
    for (int32_t y = 0; y < rows.Height; ++y)
        rows::AddNoise(rows.Row(y), rows.Width, amplitude, generator.Seed);
}

}  // namespace lf
