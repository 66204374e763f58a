// Which instruction-set path the pixel kernels take: the best this processor has, chosen once at
// start-up, capped by LUMAFORGE_CPU (plain, avx2, avx512) or by a test or benchmark.
#pragma once

#include <vector>

namespace lf {

enum class CpuPath { Plain = 0, Avx2 = 1, Avx512 = 2 };

// "plain", "avx2", "avx512".
const char* CpuPathName(CpuPath path);

// The best path both this processor (and its operating system) and this build support.
CpuPath BestCpuPath();
// Every path this machine can run, from plain up to the best.
std::vector<CpuPath> SupportedCpuPaths();

// The path the kernels take now. The first call reads LUMAFORGE_CPU; a path the processor lacks
// falls back to the best it has, and an unknown name to the best path, each said on standard error.
CpuPath ActiveCpuPath();
// Caps the path from now on (for tests and benchmarks); a path the processor lacks gives the best
// it has. Returns the path now active.
CpuPath SetCpuPath(CpuPath cap);

// The table of one kernel family for the active path. A path the build left out (a compiler
// without the target attributes) is a null pointer and falls back to the next lower one.
template <typename Table>
const Table& PickKernels(const Table& plain, const Table* avx2, const Table* avx512) {
    switch (ActiveCpuPath()) {
        case CpuPath::Avx512:
            if (avx512 != nullptr) return *avx512;
            [[fallthrough]];
        case CpuPath::Avx2:
            if (avx2 != nullptr) return *avx2;
            [[fallthrough]];
        case CpuPath::Plain:
            break;
    }
    return plain;
}

}  // namespace lf
