// The coloured feather. The literal arithmetic (a square root and two divisions in extended
// precision per pixel) costs far more than the rest of the filter, so the sweep works in single
// precision from per-column and per-row quotient tables, with error bounds that prove each byte:
// where the fast result could truncate to another byte than the extended one, or fall on the
// other side of the rim, that pixel is computed the literal way. Rows are independent, so they
// are cut into bands across the cores.
#include "filters/Feather.h"

#include <cmath>
#include <vector>

#include "filters/FeatherRows.h"
#include "platform/Errors.h"
#include "platform/Parallel.h"

namespace lf {
namespace {

// (i − centre)² / centre² for every i of 0..size−1, in extended precision.
std::vector<Extended> Quotients(int64_t size) {
    const int64_t centre = size / 2;
    const Extended square = static_cast<Extended>(centre * centre);
    std::vector<Extended> q(static_cast<size_t>(size));
    for (int64_t i = 0; i < size; ++i)
        q[static_cast<size_t>(i)] = static_cast<Extended>((i - centre) * (i - centre)) / square;
    return q;
}

}  // namespace

double FeatherRootOfSum(Extended qx, Extended qy) { return static_cast<double>(std::sqrt(qx + qy)); }

double FeatherDistance(int64_t x, int64_t y, int64_t w, int64_t h) {
    const int64_t a = w / 2, b = h / 2;
    const Extended qx = static_cast<Extended>((x - a) * (x - a)) / static_cast<Extended>(a * a);
    const Extended qy = static_cast<Extended>((y - b) * (y - b)) / static_cast<Extended>(b * b);
    return FeatherRootOfSum(qx, qy);
}

uint8_t FeatherBlend(uint8_t colourChannel, uint8_t pixelChannel, double d) {
    const double t = static_cast<double>(Extended{1.0} - d);
    const Extended u = Extended{1.0} - t;
    const Extended v =
        static_cast<Extended>(colourChannel) * u + static_cast<Extended>(pixelChannel) * Extended{t};
    return static_cast<uint8_t>(static_cast<int>(v));
}

void FeatherKernel(const PixelRows& rows, uint32_t colour) {
    const int32_t w = rows.Width, h = rows.Height;
    if (w <= 0 || h <= 0) return;
    if (w < 2 || h < 2) throw Error(kInvalidOperation);
    const std::vector<Extended> qxExact = Quotients(w), qyExact = Quotients(h);
    const std::vector<float> qx(qxExact.begin(), qxExact.end());
    const FeatherSweep sweep{
        qxExact.data(), qyExact.data(), qx.data(), {GetB(colour), GetG(colour), GetR(colour)}};
    const FeatherKernels& kernels = LF_ACTIVE_KERNELS(kFeatherKernels);
    ForEachRowBand(h, w, [&](int32_t first, int32_t last) { kernels.Rows(rows, first, last, sweep); });
}

void Feather(uint32_t colour) {
    FastSelectionPass([colour](const PixelRows& rows) { FeatherKernel(rows, colour); });
}

}  // namespace lf
