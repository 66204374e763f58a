// A band of rows that a neighbourhood kernel rewrites in place while other bands of the same
// picture are rewritten at once: the band's own rows are read before they are written, and the
// few rows beyond its edges that it reads come from copies taken before any band started.
#pragma once

#include <cstddef>
#include <cstdint>

#include "filters/SelectionPass.h"
#include "platform/KernelTables.h"

namespace lf {

struct NeighbourhoodBand {
    PixelRows Rows;               // the whole picture or selection
    int32_t First = 0, Last = 0;  // the rows this band writes: [First, Last)
    // Copies of rows First − Halo .. First − 1 and Last .. Last + Halo − 1 (those that exist).
    const uint8_t* Above = nullptr;
    const uint8_t* Below = nullptr;
    int32_t Halo = 0;

    // Row y as it was before any band wrote: y lies within First − Halo .. Last + Halo − 1.
    const uint8_t* Input(int32_t y) const {
        const size_t bytes = static_cast<size_t>(Rows.Width) * 3;
        if (y < First) return Above + static_cast<size_t>(y - (First - Halo)) * bytes;
        if (y >= Last) return Below + static_cast<size_t>(y - Last) * bytes;
        return Rows.Row(y);
    }
};

// The neighbourhood kernels of one instruction-set path (NeighbourhoodKernels.cpp is compiled
// once per path).
struct NeighbourhoodKernels {
    void (*EdgeImage)(const NeighbourhoodBand& band);
    void (*Mean)(const NeighbourhoodBand& band, int radius);
    void (*Sharpness)(const NeighbourhoodBand& band, bool soften);
};

LF_KERNEL_TABLES(NeighbourhoodKernels, kNeighbourhoodKernels)

}  // namespace lf
