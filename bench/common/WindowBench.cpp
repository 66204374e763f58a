// The window benchmarks' main().
#include "WindowBench.h"

#include <benchmark/benchmark.h>

#include <QApplication>

namespace lf::bench {

int RunWindowBenchmarks(int argc, char** argv, const std::function<void()>& prepare) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    if (prepare) prepare();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

}  // namespace lf::bench
