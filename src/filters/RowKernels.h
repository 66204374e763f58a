// The row primitives of one instruction-set path, as a table; RowKernels.cpp is compiled once per
// path and RowOps.cpp picks the active table.
#pragma once

#include <cstdint>

#include "platform/KernelTables.h"

namespace lf::rows {

struct RowKernels {
    void (*ApplyTables)(uint8_t* row, int32_t width, const uint8_t* blue, const uint8_t* green,
                        const uint8_t* red);
    void (*ShiftChannels)(uint8_t* row, int32_t width, const uint8_t down[3], const uint8_t up[3],
                          const uint8_t flip[3]);
    void (*Gray)(uint8_t* row, int32_t width, bool threshold);
    void (*RotateChannels)(uint8_t* row, int32_t width);
    void (*Intensities)(const uint8_t* row, int32_t width, uint8_t* intensities);
    void (*MinMax)(const uint8_t* row, int32_t width, int minimum[3], int maximum[3]);
    void (*SpreadGrey)(const uint8_t* grey, int32_t width, uint8_t* row);
    void (*Sharpen)(uint8_t* pixels, const uint8_t* means, int32_t count, bool soften);
    void (*AddNoise)(uint8_t* row, int32_t width, int amplitude, uint32_t& seed);
};

LF_KERNEL_TABLES(RowKernels, kRowKernels)

}  // namespace lf::rows
