// Every filter command, the geometry kernels, the feather and the custom filter on the 6000 × 4000
// photo, on each kernel path this processor has and on one and on all cores, each figure beside
// a memcpy of the picture measured in the same run. Names read path/threads/operation.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "BenchSupport.h"
#include "Photo.h"
#include "customfilter/CustomFilter.h"
#include "document/Document.h"
#include "filters/Feather.h"
#include "filters/FilterCommands.h"
#include "filters/Geometry.h"
#include "platform/CpuPath.h"
#include "platform/Parallel.h"

namespace {

const lf::Bitmap& Original() { return lf::bench::Photo(); }

struct Case {
    std::string name;
    std::function<void()> work;  // on MainBitmap, the whole picture selected
};

std::vector<Case> Cases() {
    std::vector<Case> cases;
    for (const lf::FilterCommand& command : lf::FilterCommands())
        cases.push_back({command.component, [&command] {
                             for (const lf::Stage& stage : command.stages) stage();
                         }});
    // The turn's and the resizes' targets exist, written once, before any run: the first run of
    // each would otherwise also pay for the new memory's first touch.
    static lf::Bitmap turned, half, doubled;
    turned.SetSize(lf::bench::kPhotoHeight, lf::bench::kPhotoWidth);
    half.SetSize(lf::bench::kPhotoWidth / 2, lf::bench::kPhotoHeight / 2);
    doubled.SetSize(lf::bench::kPhotoWidth, lf::bench::kPhotoHeight);
    cases.push_back({"mirror horizontal", [] { lf::MirrorPicture(lf::MainBitmap, false); }});
    cases.push_back({"mirror vertical", [] { lf::MirrorPicture(lf::MainBitmap, true); }});
    cases.push_back({"quarter turn left", [] { lf::RotatePicture(lf::MainBitmap, turned, false); }});
    cases.push_back({"quarter turn right", [] { lf::RotatePicture(lf::MainBitmap, turned, true); }});
    cases.push_back({"resize to half", [] { lf::StretchPicture(lf::MainBitmap, half); }});
    cases.push_back({"resize half to double", [] { lf::StretchPicture(half, doubled); }});
    cases.push_back({"feather black", [] { lf::FeatherKernel(lf::RowsOf(lf::MainBitmap), 0x000000u); }});
    cases.push_back({"feather orange", [] { lf::FeatherKernel(lf::RowsOf(lf::MainBitmap), 0x0080FFu); }});
    cases.push_back({"custom 255-R1, G1, B1", [] { lf::CustomFilter("255-R1", "G1", "B1"); }});
    cases.push_back({"custom (R1+G1+B1)/3, SQRT(R1*G1), B1^0.5*16",
                     [] { lf::CustomFilter("(R1+G1+B1)/3", "SQRT(R1*G1)", "B1^0.5*16"); }});
    return cases;
}

void Run(benchmark::State& state, lf::CpuPath path, int threads, const std::function<void()>& work) {
    lf::SetCpuPath(path);
    lf::SetThreadLimit(threads);
    lf::bench::TimeAgainstRestore(state, Original(), work);
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    const int cores = lf::ThreadLimit();
    std::printf("kernel paths:");
    for (lf::CpuPath path : lf::SupportedCpuPaths()) std::printf(" %s", lf::CpuPathName(path));
    std::printf("; cores: %d\n", cores);
    benchmark::RegisterBenchmark("memcpy",
                                 [](benchmark::State& state) { lf::bench::TimedMemcpy(state, Original()); })
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
    static const std::vector<Case> cases = Cases();
    for (const Case& c : cases)
        for (lf::CpuPath path : lf::SupportedCpuPaths())
            for (int threads : cores > 1 ? std::vector<int>{1, cores} : std::vector<int>{1}) {
                const std::string name =
                    std::string(lf::CpuPathName(path)) + "/" + std::to_string(threads) + "/" + c.name;
                benchmark::RegisterBenchmark(
                    name.c_str(),
                    [&c, path, threads](benchmark::State& state) { Run(state, path, threads, c.work); })
                    ->UseManualTime()
                    ->Unit(benchmark::kMillisecond)
                    ->MinTime(0.2);
            }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
}
