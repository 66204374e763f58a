// Row bands across the processor's cores. A command stays synchronous: the bands run at once and
// the call returns when all have ended. Small work stays on the calling thread.
#pragma once

#include <cstdint>
#include <functional>

namespace lf {

// Work below this many pixels runs on the calling thread: starting the other threads would cost
// more than they save.
constexpr int64_t kParallelMinimumPixels = 64 * 1024;

// How many threads the bands may use: as many as the processors the process may run on (its CPU
// affinity; OMP_NUM_THREADS when set), or the number set by SetThreadLimit.
int ThreadLimit();
// Sets the number of threads from now on, even beyond the processors (for tests and benchmarks);
// 0 goes back to the processors' count.
void SetThreadLimit(int threads);

// How many bands to cut `rows` rows of `pixels` pixels into: one for small work, else one per
// thread, and never a band thinner than minimumRows.
int BandCount(int64_t pixels, int32_t rows, int32_t minimumRows = 1);

// The rows of band `band` of `bands` over rows 0 .. rows − 1: [first, last).
struct RowRange {
    int32_t first, last;
};
RowRange BandRows(int32_t rows, int band, int bands);

// Runs body(band) for every band 0 .. bands − 1, on as many threads, and returns when all have
// ended. An exception thrown by a band is rethrown here after the others have ended (the first
// one, when several throw).
void ForEachBand(int bands, const std::function<void(int band)>& body);

// The common case: rows 0 .. rows − 1 of pixels each cut into bands, body(first, last) per band.
void ForEachRowBand(int32_t rows, int64_t pixelsPerRow,
                    const std::function<void(int32_t first, int32_t last)>& body);

}  // namespace lf
