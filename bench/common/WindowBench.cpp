// The window benchmarks' main().
#include "WindowBench.h"

#include <benchmark/benchmark.h>

#include <QApplication>

#include "app/Forms.h"

namespace lf::bench {

int RunWindowBenchmarks(int argc, char** argv, const std::function<void()>& prepare,
                        const std::function<void()>& finish) {
    // The platform must be chosen before QApplication is constructed. A platform already set in
    // the environment is left as it is.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    if (prepare) prepare();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (finish) finish();
    return 0;
}

// Makes the forms with an empty argument list.
ProgramForms::ProgramForms() { CreateForms({}); }

ProgramForms::~ProgramForms() { DestroyForms(); }

}  // namespace lf::bench
