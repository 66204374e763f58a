// The coloured feather and the custom filter window's OK on a 6000 × 4000 photo-like picture with
// the whole of it selected, each figure beside a plain memcpy of the picture's bytes measured in
// the same run.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <random>
#include <string>

#include "BenchSupport.h"
#include "Photo.h"
#include "customfilter/CustomFilter.h"
#include "document/Document.h"
#include "expr/Parser.h"
#include "filters/Feather.h"

namespace {

constexpr int kWidth = lf::bench::kPhotoWidth, kHeight = lf::bench::kPhotoHeight;

// Smooth gradients in every channel plus grain.
using lf::bench::Photo;

void BM_Memcpy(benchmark::State& state) { lf::bench::TimedMemcpy(state, Photo()); }

// Feather(colour) as the colour window's OK runs it (the snapshot was taken when the window
// opened; the redraw is the window's).
void BM_Feather(benchmark::State& state, uint32_t colour) {
    lf::bench::TimeAgainstRestore(state, Photo(), [colour] { lf::Feather(colour); });
}

// The literal arithmetic, a square root and two divisions in extended precision per pixel, on
// 60 rows of the same selection, for comparison.
void BM_FeatherLiteral(benchmark::State& state) {
    const lf::Bitmap& original = Photo();
    std::vector<uint8_t> rows(static_cast<size_t>(kWidth) * 3 * 60);
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        for (int y = 0; y < 60; ++y) {
            const uint8_t* p = original.ScanLine(y + 1000);
            uint8_t* o = rows.data() + static_cast<size_t>(y) * kWidth * 3;
            for (int x = 0; x < kWidth; ++x) {
                const double d = lf::FeatherDistance(x, y + 1000, kWidth, kHeight);
                for (int k = 0; k < 3; ++k) o[3 * x + k] = d > 1.0 ? 0 : lf::FeatherBlend(0, p[3 * x + k], d);
            }
        }
        benchmark::DoNotOptimize(rows.data());
        state.SetIterationTime(lf::bench::Seconds(t0));
    }
    state.counters["ns_per_pixel"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * kWidth * 60,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// The custom filter window's OK: spaces removed, the undo snapshot, CustomFilter through the main
// window's parser (the redraw is the window's).
void BM_CustomFilterOK(benchmark::State& state, std::string r, std::string g, std::string b) {
    lf::TMathParser parser;
    lf::bench::TimeAgainstRestore(state, Photo(), [&] {
        std::string rs = r, gs = g, bs = b;
        std::erase(rs, ' ');
        std::erase(gs, ' ');
        std::erase(bs, ' ');
        lf::UpdateUndo();
        lf::CustomFilter(rs, gs, bs, parser);
    });
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RegisterBenchmark("memcpy", BM_Memcpy)->UseManualTime()->Unit(benchmark::kMillisecond);
    const struct {
        const char* name;
        uint32_t colour;
    } colours[] = {{"feather_black", lf::RGB(0, 0, 0)},
                   {"feather_white", lf::RGB(255, 255, 255)},
                   {"feather_orange", lf::RGB(255, 128, 0)}};
    for (const auto& c : colours)
        benchmark::RegisterBenchmark(c.name, BM_Feather, c.colour)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond)
            ->MinTime(0.5);
    benchmark::RegisterBenchmark("feather_literal_60_rows", BM_FeatherLiteral)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
    const struct {
        const char* name;
        const char* r;
        const char* g;
        const char* b;
    } filters[] = {
        {"custom_ok_invert", "255 - R1", "255 - G1", "255 - B1"},
        {"custom_ok_mean_sqrt_power", "(R1 + G1 + B1) / 3", "SQRT(R1 * G1)", "B1 ^ 0.5 * 16"},
    };
    for (const auto& f : filters)
        benchmark::RegisterBenchmark(f.name, BM_CustomFilterOK, f.r, f.g, f.b)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond)
            ->MinTime(0.5);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
}
