// The feather's sweep over a band of rows, one table per instruction-set path
// (FeatherKernels.cpp is compiled once per path).
#pragma once

#include <cstdint>

#include "filters/SelectionPass.h"
#include "platform/Extended.h"
#include "platform/KernelTables.h"

namespace lf {

struct FeatherSweep {
    const Extended* QxExact;  // (x − centre)² / centre² per column, and per row below
    const Extended* QyExact;
    const float* Qx;    // the column quotients in single precision
    uint8_t Colour[3];  // blue, green, red
};

struct FeatherKernels {
    // Rows first .. last − 1 of rows, in place.
    void (*Rows)(const PixelRows& rows, int32_t first, int32_t last, const FeatherSweep& sweep);
};

LF_KERNEL_TABLES(FeatherKernels, kFeatherKernels)

}  // namespace lf
