// main() of the benchmark programs that need windows: a QApplication on the offscreen platform
// unless the environment names another, then every registered benchmark.
#pragma once

#include <functional>

namespace lf::bench {

// Runs the benchmarks; prepare runs once the application exists, before the first of them.
int RunWindowBenchmarks(int argc, char** argv, const std::function<void()>& prepare = {});

}  // namespace lf::bench
