// Opening and saving a 6000 × 4000 photograph-like picture as JPEG and BMP, in memory and
// through files, each beside a plain memcpy of the picture's bytes measured in the same run.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "BenchSupport.h"
#include "Photo.h"
#include "platform/Bitmap.h"
#include "platform/BmpCodec.h"
#include "platform/JpegCodec.h"

namespace {

using lf::bench::Photo;

// Both encodings are built from Photo() on the first call and kept for the whole process, because
// control passes both static declarations before the return; the decode benchmarks therefore never
// pay for encoding inside their timed loops.
const std::vector<uint8_t>& Encoded(bool jpeg) {
    static const std::vector<uint8_t> bmpFile = [] {
        std::vector<uint8_t> f;
        lf::WriteBmp(Photo(), f);
        return f;
    }();
    static const std::vector<uint8_t> jpegFile = [] {
        std::vector<uint8_t> f;
        lf::WriteJpeg(Photo(), f);
        return f;
    }();
    return jpeg ? jpegFile : bmpFile;
}

// One directory per process: mkdtemp replaces the X's of the pattern in place, and any failure
// aborts. Each later call only appends the name to the same directory.
std::string TempPath(const char* name) {
    static const std::string dir = [] {
        std::string pattern = (std::filesystem::temp_directory_path() / "lumaforge-bench-XXXXXX").string();
        if (!mkdtemp(pattern.data())) std::abort();
        return pattern;
    }();
    return dir + "/" + name;
}

// Throughput is counted in the picture's uncompressed bytes, not the file's, so every row compares
// on one basis; for example, 10 iterations record 10 × SizeInBytes() whatever the file size.
void SetPictureBytes(benchmark::State& state) {
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                            static_cast<int64_t>(Photo().SizeInBytes()));
}

void BM_MemcpyOfThePicture(benchmark::State& state) { lf::bench::MemcpyThroughput(state, Photo()); }

void BM_DecodeJpeg(benchmark::State& state) {
    const std::vector<uint8_t>& file = Encoded(true);
    for (auto _ : state) benchmark::DoNotOptimize(lf::ReadJpeg(file));
    SetPictureBytes(state);
    // The compressed size in decimal megabytes, which shows how much smaller the JPEG is than the
    // pixels it decodes to.
    state.counters["file_MB"] = static_cast<double>(file.size()) / 1e6;
}

void BM_EncodeJpeg(benchmark::State& state) {
    // Declared outside the loop so that each iteration passes the same vector; DoNotOptimize on
    // its data keeps the encode's writes from being discarded.
    std::vector<uint8_t> file;
    for (auto _ : state) {
        lf::WriteJpeg(Photo(), file);
        benchmark::DoNotOptimize(file.data());
    }
    SetPictureBytes(state);
}

void BM_DecodeBmp(benchmark::State& state) {
    const std::vector<uint8_t>& file = Encoded(false);
    for (auto _ : state) benchmark::DoNotOptimize(lf::ReadBmp(file));
    SetPictureBytes(state);
}

void BM_EncodeBmp(benchmark::State& state) {
    std::vector<uint8_t> file;
    for (auto _ : state) {
        lf::WriteBmp(Photo(), file);
        benchmark::DoNotOptimize(file.data());
    }
    SetPictureBytes(state);
}

// Through the file system: the save includes the fsync that makes the replacement safe.
void BM_OpenJpegFile(benchmark::State& state) {
    const std::string path = TempPath("photo.jpg");
    // Written once before the loop, so that only loading is timed.
    lf::SaveJpegFile(Photo(), path);
    for (auto _ : state) benchmark::DoNotOptimize(lf::LoadJpegFile(path));
    SetPictureBytes(state);
}

void BM_SaveJpegFile(benchmark::State& state) {
    const std::string path = TempPath("saved.jpg");
    // Every iteration saves over the same path.
    for (auto _ : state) lf::SaveJpegFile(Photo(), path);
    SetPictureBytes(state);
}

void BM_OpenBmpFile(benchmark::State& state) {
    const std::string path = TempPath("photo.bmp");
    lf::SaveBmpFile(Photo(), path);
    for (auto _ : state) benchmark::DoNotOptimize(lf::LoadBmpFile(path));
    SetPictureBytes(state);
}

void BM_SaveBmpFile(benchmark::State& state) {
    const std::string path = TempPath("saved.bmp");
    for (auto _ : state) lf::SaveBmpFile(Photo(), path);
    SetPictureBytes(state);
}

BENCHMARK(BM_MemcpyOfThePicture)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecodeJpeg)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EncodeJpeg)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecodeBmp)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EncodeBmp)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenJpegFile)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveJpegFile)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenBmpFile)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveBmpFile)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // Asking for any name yields the mkdtemp directory as its parent; if no benchmark ran, this
    // call creates the directory first, so there is always one to remove.
    std::filesystem::remove_all(std::filesystem::path(TempPath("x")).parent_path());
    return 0;
}
