// The feather's sweep, compiled once per instruction-set path.
#include <cmath>
#include <cstring>
#include <vector>

#include "filters/Feather.h"
#include "filters/FeatherRows.h"
#include "platform/KernelPath.h"

namespace lf::LF_KERNEL_NS {
namespace {

// The sweep's single-precision distance lies within 2.3e-7 of the exact one, and its blended
// value within 1.2e-4 of the extended one; the margins are four times that or more. Where a
// blend lands that close to a whole number (a pixel equal to the colour, the centre) or d that
// close to 1, the pixel is computed the literal way.
constexpr float kRimMargin = 1e-6f;
constexpr float kByteMargin = 1.0f / 2048;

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

void SweepRows(const PixelRows& rows, int32_t first, int32_t last, const FeatherSweep& s) {
    const int32_t w = rows.Width;
    std::vector<uint8_t> out(static_cast<size_t>(w) * 3), doubtful(static_cast<size_t>(w));
    for (int32_t y = first; y < last; ++y) {
        uint8_t* row = rows.Row(y);
        const Extended qyRow = s.QyExact[y];
        SweepRow(row, out.data(), doubtful.data(), s.Qx, static_cast<float>(qyRow), w, s.Colour);
        for (int32_t x = 0; x < w; ++x) {
            if (!doubtful[static_cast<size_t>(x)]) continue;
            const double d = FeatherRootOfSum(s.QxExact[x], qyRow);
            const uint8_t* p = row + 3 * static_cast<size_t>(x);
            uint8_t* o = out.data() + 3 * static_cast<size_t>(x);
            for (int k = 0; k < 3; ++k) o[k] = d > 1.0 ? s.Colour[k] : FeatherBlend(s.Colour[k], p[k], d);
        }
        std::memcpy(row, out.data(), out.size());
    }
}

}  // namespace

constinit const FeatherKernels kFeatherKernels = {SweepRows};

}  // namespace lf::LF_KERNEL_NS
