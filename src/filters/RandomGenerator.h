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

    // The seed after one step.
    static constexpr uint32_t Step(uint32_t seed) { return seed * kMultiplier + kIncrement; }
    // The draw a stepped seed gives, a number in 0..n − 1: the upper half of the 64-bit product
    // of the seed and n.
    static constexpr uint32_t Draw(uint32_t seed, uint32_t n) {
        return static_cast<uint32_t>((uint64_t{seed} * n) >> 32);
    }

    uint32_t Seed = 0;
    // Steps the seed and draws a number in 0..n − 1 from it.
    uint32_t Below(uint32_t n) {
        Seed = Step(Seed);
        return Draw(Seed, n);
    }
    // Advances the seed as `count` draws would; the generator repeats after 2³² draws, so any
    // larger count can be taken modulo 2³².
    void Skip(uint32_t count);
};

}  // namespace lf
