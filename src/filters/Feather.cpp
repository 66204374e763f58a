// The coloured feather. The literal arithmetic (a square root and two divisions in extended
// precision per pixel) costs far more than the rest of the filter, so the sweep works in double
// precision from per-column and per-row quotient tables and proves each byte: where the double
// result could truncate to a different byte than the extended one, or could fall on the other
// side of the rim, that pixel is computed the literal way.
#include "filters/Feather.h"

#include <cmath>
#include <cstring>
#include <vector>

#include "platform/Errors.h"

namespace lf {
namespace {

// The double path's distance lies within 5 units in the last place of the extended one rounded
// to double (about 6e-16 for d <= 1.5); the blended value within 3e-13 of the extended one.
// The margins leave room of more than an order of magnitude.
constexpr double kRimMargin = 1e-14;
constexpr double kByteMargin = 1e-11;

// (i − centre)² / centre² for every i of 0..size−1, in extended precision.
std::vector<Extended> Quotients(int64_t size) {
    const int64_t centre = size / 2;
    const Extended square = static_cast<Extended>(centre * centre);
    std::vector<Extended> q(static_cast<size_t>(size));
    for (int64_t i = 0; i < size; ++i)
        q[static_cast<size_t>(i)] = static_cast<Extended>((i - centre) * (i - centre)) / square;
    return q;
}

double RootOfSum(Extended qx, Extended qy) { return static_cast<double>(std::sqrt(qx + qy)); }

}  // namespace

double FeatherDistance(int64_t x, int64_t y, int64_t w, int64_t h) {
    const int64_t a = w / 2, b = h / 2;
    const Extended qx = static_cast<Extended>((x - a) * (x - a)) / static_cast<Extended>(a * a);
    const Extended qy = static_cast<Extended>((y - b) * (y - b)) / static_cast<Extended>(b * b);
    return RootOfSum(qx, qy);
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
    const uint8_t colourBytes[3] = {GetB(colour), GetG(colour), GetR(colour)};
    const double colourB = colourBytes[0], colourG = colourBytes[1], colourR = colourBytes[2];

    const std::vector<Extended> qxExact = Quotients(w), qyExact = Quotients(h);
    std::vector<double> qx(qxExact.begin(), qxExact.end());
    std::vector<double> t(static_cast<size_t>(w));
    std::vector<uint8_t> out(static_cast<size_t>(w) * 3), doubtful(static_cast<size_t>(w));

    for (int32_t y = 0; y < h; ++y) {
        uint8_t* row = rows.Row(y);
        const double qy = static_cast<double>(qyExact[static_cast<size_t>(y)]);
        // The distances of the row, vectorised; the blend below reads t = 1 − d.
        for (int32_t x = 0; x < w; ++x) t[x] = 1.0 - std::sqrt(qx[x] + qy);
        for (int32_t x = 0; x < w; ++x) {
            const double tx = t[x];
            const double u = 1.0 - tx;
            const uint8_t* p = row + 3 * static_cast<size_t>(x);
            const double vb = colourB * u + p[0] * tx;
            const double vg = colourG * u + p[1] * tx;
            const double vr = colourR * u + p[2] * tx;
            const int ib = static_cast<int>(vb), ig = static_cast<int>(vg), ir = static_cast<int>(vr);
            const double fb = vb - ib, fg = vg - ig, fr = vr - ir;
            const bool outside = tx < -kRimMargin;
            const bool nearRim = tx <= kRimMargin && !outside;
            const bool nearByte = fb < kByteMargin || fb > 1.0 - kByteMargin || fg < kByteMargin ||
                                  fg > 1.0 - kByteMargin || fr < kByteMargin || fr > 1.0 - kByteMargin;
            doubtful[x] = nearRim || (!outside && nearByte);
            uint8_t* o = out.data() + 3 * static_cast<size_t>(x);
            o[0] = outside ? colourBytes[0] : static_cast<uint8_t>(ib);
            o[1] = outside ? colourBytes[1] : static_cast<uint8_t>(ig);
            o[2] = outside ? colourBytes[2] : static_cast<uint8_t>(ir);
        }
        for (int32_t x = 0; x < w; ++x) {
            if (!doubtful[x]) continue;
            const double d = RootOfSum(qxExact[static_cast<size_t>(x)], qyExact[static_cast<size_t>(y)]);
            const uint8_t* p = row + 3 * static_cast<size_t>(x);
            uint8_t* o = out.data() + 3 * static_cast<size_t>(x);
            for (int k = 0; k < 3; ++k)
                o[k] = d > 1.0 ? colourBytes[k] : FeatherBlend(colourBytes[k], p[k], d);
        }
        std::memcpy(row, out.data(), out.size());
    }
}

void Feather(uint32_t colour) {
    FastSelectionPass([colour](const PixelRows& rows) { FeatherKernel(rows, colour); });
}

}  // namespace lf
