// The row primitives of the active instruction-set path.
#include "filters/RowOps.h"

#include "filters/RowKernels.h"

namespace lf::rows {
namespace {
// Every public function below forwards its arguments unchanged to the entry of the same name in
// this table, so each call runs whichever path LF_ACTIVE_KERNELS picks from kRowKernels. Callers
// can ignore which path runs because every path gives the same bytes.
const RowKernels& Active() { return LF_ACTIVE_KERNELS(kRowKernels); }
}  // namespace

void ApplyTables(uint8_t* row, int32_t width, const uint8_t* b, const uint8_t* g, const uint8_t* r) {
    Active().ApplyTables(row, width, b, g, r);
}
void ShiftChannels(uint8_t* row, int32_t width, const uint8_t down[3], const uint8_t up[3],
                   const uint8_t flip[3]) {
    Active().ShiftChannels(row, width, down, up, flip);
}
void Gray(uint8_t* row, int32_t width, bool threshold) { Active().Gray(row, width, threshold); }
void RotateChannels(uint8_t* row, int32_t width) { Active().RotateChannels(row, width); }
void Intensities(const uint8_t* row, int32_t width, uint8_t* out) { Active().Intensities(row, width, out); }
void MinMax(const uint8_t* row, int32_t width, int minimum[3], int maximum[3]) {
    Active().MinMax(row, width, minimum, maximum);
}
void SpreadGrey(const uint8_t* grey, int32_t width, uint8_t* row) { Active().SpreadGrey(grey, width, row); }
// Here the length is `count` pixels, not a row width, and `means` holds one value per pixel.
void Sharpen(uint8_t* pixels, const uint8_t* means, int32_t count, bool soften) {
    Active().Sharpen(pixels, means, count, soften);
}
// `seed` is passed by reference, so the generator state the kernel leaves behind is what the next
// row's call starts from.
void AddNoise(uint8_t* row, int32_t width, int amplitude, uint32_t& seed) {
    Active().AddNoise(row, width, amplitude, seed);
}

}  // namespace lf::rows
