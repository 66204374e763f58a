// The noise filter's random generator: the step and the draw that the filter and every kernel
// path share. Kernel sources include it before their path's target pragma, so the copies of it
// that the linker keeps run on any processor.
#pragma once

#include <cstdint>

namespace lf {

// One 32-bit seed, advanced as seed × 134775813 + 1 before each draw.
struct RandomGenerator {
    static constexpr uint32_t kMultiplier = 134775813u;
    static constexpr uint32_t kIncrement = 1u;

    uint32_t Seed = 0;
    // A number in 0..n − 1: the upper half of the 64-bit product of the new seed and n.
    uint32_t Below(uint32_t n) {
        Seed = Seed * kMultiplier + kIncrement;
        return static_cast<uint32_t>((uint64_t{Seed} * n) >> 32);
    }
    // Advances the seed as `count` draws would; the generator repeats after 2³² draws, so any
    // larger count can be taken modulo 2³².
    void Skip(uint32_t count);
};

}  // namespace lf
