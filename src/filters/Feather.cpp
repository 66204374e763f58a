// The coloured feather. The literal arithmetic (a square root and two divisions in extended
// precision per pixel) costs far more than the rest of the filter, so the sweep works in single
// precision from per-column and per-row quotient tables, with error bounds that prove each byte:
// where the fast result could truncate to another byte than the extended one, or fall on the
// other side of the rim, that pixel is computed the literal way.
#include "filters/Feather.h"

#include <cmath>
#include <cstring>
#include <vector>

#include "platform/Errors.h"

namespace lf {
namespace {

// The sweep's single-precision distance lies within 2.3e-7 of the exact one, and its blended
// value within 1.2e-4 of the extended one; the margins are four times that or more. Where a
// blend lands that close to a whole number (a pixel equal to the colour, the centre) or d that
// close to 1, the pixel is computed the literal way.
constexpr float kRimMargin = 1e-6f;
constexpr float kByteMargin = 1.0f / 2048;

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

// One row in single precision: out gets the bytes, doubtful[x] is set where pixel x must be
// computed the literal way. Written so that the compiler vectorises it.
void SweepRow(const uint8_t* __restrict pixels, uint8_t* __restrict out, uint8_t* __restrict doubtful,
              const float* __restrict qx, float qy, int32_t width, const uint8_t colour[3]) {
    const float cb = colour[0], cg = colour[1], cr = colour[2];
    const uint8_t ob = colour[0], og = colour[1], or_ = colour[2];
    for (int32_t x = 0; x < width; ++x) {
        const float t = 1.0f - std::sqrt(qx[x] + qy);
        const float u = 1.0f - t;
        const float vb = cb * u + static_cast<float>(pixels[3 * x]) * t;
        const float vg = cg * u + static_cast<float>(pixels[3 * x + 1]) * t;
        const float vr = cr * u + static_cast<float>(pixels[3 * x + 2]) * t;
        const int ib = static_cast<int>(vb), ig = static_cast<int>(vg), ir = static_cast<int>(vr);
        const float fb = vb - static_cast<float>(ib), fg = vg - static_cast<float>(ig),
                    fr = vr - static_cast<float>(ir);
        const bool outside = t < -kRimMargin;
        const bool nearRim = t <= kRimMargin;
        const bool nearByte = (fb < kByteMargin) | (fb > 1.0f - kByteMargin) | (fg < kByteMargin) |
                              (fg > 1.0f - kByteMargin) | (fr < kByteMargin) | (fr > 1.0f - kByteMargin);
        doubtful[x] = (!outside) & (nearRim | nearByte);
        out[3 * x] = outside ? ob : static_cast<uint8_t>(ib);
        out[3 * x + 1] = outside ? og : static_cast<uint8_t>(ig);
        out[3 * x + 2] = outside ? or_ : static_cast<uint8_t>(ir);
    }
}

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

    const std::vector<Extended> qxExact = Quotients(w), qyExact = Quotients(h);
    const std::vector<float> qx(qxExact.begin(), qxExact.end());
    std::vector<uint8_t> out(static_cast<size_t>(w) * 3), doubtful(static_cast<size_t>(w));

    for (int32_t y = 0; y < h; ++y) {
        uint8_t* row = rows.Row(y);
        const Extended qyRow = qyExact[static_cast<size_t>(y)];
        SweepRow(row, out.data(), doubtful.data(), qx.data(), static_cast<float>(qyRow), w, colourBytes);
        for (int32_t x = 0; x < w; ++x) {
            if (!doubtful[static_cast<size_t>(x)]) continue;
            const double d = RootOfSum(qxExact[static_cast<size_t>(x)], qyRow);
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
