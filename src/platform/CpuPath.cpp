// The processor's features, read once, and the path the kernels take.
#include "platform/CpuPath.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace lf {
namespace {

// Both checks need every listed feature: the wide path needs avx2, bmi2, fma and popcnt, and the
// widest needs all of those plus six AVX-512 subsets. Any other compiler or processor family
// always gets Plain.
CpuPath DetectedPath() {
#if defined(__x86_64__) && defined(__GNUC__)
    // GCC's documentation requires this before __builtin_cpu_supports when the check may run
    // before its own start-up code, such as from a static constructor.
    __builtin_cpu_init();
    // The compiler's checks include the operating system's saving of the wide registers.
    const bool avx2 = __builtin_cpu_supports("avx2") && __builtin_cpu_supports("bmi2") &&
                      __builtin_cpu_supports("fma") && __builtin_cpu_supports("popcnt");
    const bool avx512 = avx2 && __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
                        __builtin_cpu_supports("avx512vl") && __builtin_cpu_supports("avx512dq") &&
                        __builtin_cpu_supports("avx512cd") && __builtin_cpu_supports("avx512vbmi");
#if !defined(LUMAFORGE_WIDE_PATHS)
    // A build without the wide kernels (another compiler) has only the plain path.
    (void)avx2, (void)avx512;
    return CpuPath::Plain;
#else
    // The highest path whose whole feature set is present wins.
    return avx512 ? CpuPath::Avx512 : avx2 ? CpuPath::Avx2 : CpuPath::Plain;
#endif
#else
    return CpuPath::Plain;
#endif
}

// This relies on the enum values rising from Plain to Avx512 and returns the lower of cap and the
// best path; Avx512 asked for on an avx2-only machine gives Avx2.
CpuPath Capped(CpuPath cap) {
    return static_cast<int>(cap) < static_cast<int>(BestCpuPath()) ? cap : BestCpuPath();
}

// Names match exactly and are case-sensitive. Unset or empty means the best path, a known name
// above the best is warned about and capped, and an unknown name is warned about and ignored.
CpuPath FromEnvironment() {
    const char* value = std::getenv("LUMAFORGE_CPU");
    const CpuPath best = BestCpuPath();
    if (value == nullptr || *value == '\0') return best;
    const std::string_view name(value);
    for (CpuPath path : {CpuPath::Plain, CpuPath::Avx2, CpuPath::Avx512}) {
        if (name != CpuPathName(path)) continue;
        if (static_cast<int>(path) > static_cast<int>(best))
            std::fprintf(stderr, "lumaforge: LUMAFORGE_CPU=%s: this processor has no %s path; using %s\n",
                         value, CpuPathName(path), CpuPathName(best));
        return Capped(path);
    }
    std::fprintf(stderr, "lumaforge: LUMAFORGE_CPU=%s is not plain, avx2 or avx512; using %s\n", value,
                 CpuPathName(best));
    return best;
}

std::atomic<int>& ActiveSlot() {
    // The local static is initialised once, on first use, so the environment is read once even
    // when SetCpuPath comes first. It then overwrites that value. Relaxed order suffices because
    // only this one int is shared.
    static std::atomic<int> slot{static_cast<int>(FromEnvironment())};
    return slot;
}

}  // namespace

const char* CpuPathName(CpuPath path) {
    switch (path) {
        case CpuPath::Avx512:
            return "avx512";
        case CpuPath::Avx2:
            return "avx2";
        case CpuPath::Plain:
            break;
    }
    return "plain";
}

CpuPath BestCpuPath() {
    // Detection runs once; every later call returns the cached result.
    static const CpuPath best = DetectedPath();
    return best;
}

std::vector<CpuPath> SupportedCpuPaths() {
    std::vector<CpuPath> paths;
    // This needs the enum values to run 0, 1, 2 without gaps; a best path of Avx2 gives {Plain,
    // Avx2}.
    for (int p = 0; p <= static_cast<int>(BestCpuPath()); ++p) paths.push_back(static_cast<CpuPath>(p));
    return paths;
}

CpuPath ActiveCpuPath() { return static_cast<CpuPath>(ActiveSlot().load(std::memory_order_relaxed)); }

CpuPath SetCpuPath(CpuPath cap) {
    // The capped value is both stored and returned, so a caller can see when its request was
    // lowered.
    const CpuPath path = Capped(cap);
    ActiveSlot().store(static_cast<int>(path), std::memory_order_relaxed);
    return path;
}

}  // namespace lf
