// The geometry kernels of one instruction-set path, as a table; GeometryKernels.cpp is compiled
// once per path and Geometry.cpp picks the active table and cuts the work into row bands.
#pragma once

#include <cstdint>

#include "platform/Bitmap.h"
#include "platform/KernelTables.h"

namespace lf {

struct GeometryKernels {
    void (*Mirror)(Bitmap& picture, bool vertical);
    void (*Reflect)(Bitmap& picture, bool vertical);
    // New rows first .. last − 1 of the quarter turn into result (already sized).
    void (*RotateRows)(const Bitmap& picture, Bitmap& result, bool right, int32_t first, int32_t last);
    // Target rows first .. last − 1 of the nearest-neighbour scaling (both pictures non-empty).
    void (*StretchRows)(const Bitmap& source, Bitmap& target, int32_t first, int32_t last);
};

LF_KERNEL_TABLES(GeometryKernels, kGeometryKernels)

}  // namespace lf
