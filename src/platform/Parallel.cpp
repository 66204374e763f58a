// The parallel loop is OpenMP's: the compiler's own runtime, which sizes its team from the
// process's CPU affinity (or OMP_NUM_THREADS) and keeps its threads between commands.
#include "platform/Parallel.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <mutex>

#if defined(_OPENMP)
#include <omp.h>
#endif

namespace lf {
namespace {
std::atomic<int> threadCap{0};
}  // namespace

int ThreadLimit() {
#if defined(_OPENMP)
    // OpenMP's own count: the processors of the process's CPU affinity, or OMP_NUM_THREADS.
    const int available = std::max(1, omp_get_max_threads());
#else
    const int available = 1;
#endif
    const int cap = threadCap.load(std::memory_order_relaxed);
    return cap > 0 ? cap : available;
}

void SetThreadLimit(int threads) { threadCap.store(std::max(0, threads), std::memory_order_relaxed); }

int BandCount(int64_t pixels, int32_t rows, int32_t minimumRows) {
    if (pixels < kParallelMinimumPixels || rows <= 0) return 1;
    const int32_t thickest = std::max<int32_t>(1, rows / std::max<int32_t>(1, minimumRows));
    return std::max(1, std::min<int>(ThreadLimit(), thickest));
}

RowRange BandRows(int32_t rows, int band, int bands) {
    const int64_t first = int64_t{rows} * band / bands, last = int64_t{rows} * (band + 1) / bands;
    return {static_cast<int32_t>(first), static_cast<int32_t>(last)};
}

void ForEachBand(int bands, const std::function<void(int band)>& body) {
    if (bands <= 1) {
        if (bands == 1) body(0);
        return;
    }
    std::exception_ptr failure;
    std::mutex failureLock;
    // No exception may leave a parallel region: each band keeps its own, the first is rethrown.
#if defined(_OPENMP)
#pragma omp parallel for num_threads(bands) schedule(static, 1)
#endif
    for (int band = 0; band < bands; ++band) {
        try {
            body(band);
        } catch (...) {
            const std::lock_guard<std::mutex> lock(failureLock);
            if (!failure) failure = std::current_exception();
        }
    }
    if (failure) std::rethrow_exception(failure);
}

void ForEachRowBand(int32_t rows, int64_t pixelsPerRow,
                    const std::function<void(int32_t first, int32_t last)>& body) {
    const int bands = BandCount(int64_t{rows} * pixelsPerRow, rows);
    ForEachBand(bands, [&](int band) {
        const RowRange r = BandRows(rows, band, bands);
        body(r.first, r.last);
    });
}

}  // namespace lf
