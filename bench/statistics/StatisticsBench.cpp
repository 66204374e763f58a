// The statistics sweep over a 6000 × 4000 picture beside a plain memcpy of the same bytes in
// the same run: the sweep reads every byte once, so memcpy's speed is the figure to approach.
#include <benchmark/benchmark.h>

#include <random>

#include "BenchSupport.h"
#include "Photo.h"
#include "filters/Statistics.h"

namespace {

constexpr int kWidth = lf::bench::kPhotoWidth, kHeight = lf::bench::kPhotoHeight;

const lf::Bitmap& Picture() { return lf::bench::Noise(); }

void BM_MeasurePicture(benchmark::State& state) {
    const lf::Bitmap& picture = Picture();
    for (auto _ : state) {
        lf::PictureStatistics s = lf::MeasurePicture(picture);
        benchmark::DoNotOptimize(s);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * picture.SizeInBytes());
}

void BM_MemcpySameBytes(benchmark::State& state) { lf::bench::MemcpyThroughput(state, Picture()); }

BENCHMARK(BM_MemcpySameBytes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MeasurePicture)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
