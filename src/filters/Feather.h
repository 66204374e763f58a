// The coloured feather: an ellipse inscribed in the selection keeps the picture at its centre
// and fades it toward a colour as the rim approaches; beyond the rim the plain colour.
#pragma once

#include <cstdint>

#include "filters/SelectionPass.h"
#include "platform/Extended.h"

namespace lf {

// The normalised distance of pixel (x, y) of a w × h selection from the ellipse's centre
// (w div 2, h div 2): the two quotients, their sum and the root in extended precision, the
// root then rounded to double. Needs w, h >= 2.
double FeatherDistance(int64_t x, int64_t y, int64_t w, int64_t h);
// The distance from its two quotients: their sum's root in extended precision, rounded to double.
double FeatherRootOfSum(Extended qx, Extended qy);

// One channel of a pixel inside the ellipse: Trunc(colour × (1 − t) + pixel × t), t = 1 − d,
// every step in extended precision as the feather has always computed it.
uint8_t FeatherBlend(uint8_t colourChannel, uint8_t pixelChannel, double d);

// The kernel over the whole selection's rows (rows.Width × rows.Height pixels). A selection
// one pixel wide or high throws lf::Error(kInvalidOperation) before any pixel changes: its
// first distance is 0 / 0. colour is $00BBGGRR.
void FeatherKernel(const PixelRows& rows, uint32_t colour);

// TMainForm.Feather: the kernel on the selection of MainBitmap.
void Feather(uint32_t colour);

}  // namespace lf
