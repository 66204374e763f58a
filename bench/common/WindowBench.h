// main() of the benchmark programs that need windows: a QApplication on the offscreen platform
// unless the environment names another, then every registered benchmark.
#pragma once

#include <functional>

namespace lf::bench {

// Runs the benchmarks; prepare runs once the application exists, before the first of them, and
// finish after the last, while the application still exists (windows kept across benchmarks go
// there).
int RunWindowBenchmarks(int argc, char** argv, const std::function<void()>& prepare = {},
                        const std::function<void()>& finish = {});

// The program's forms for as long as this lives, made and destroyed in the one place the program
// makes them; the main window is lf::MainForm, the others their global variables.
class ProgramForms {
public:
    ProgramForms();
    ~ProgramForms();
    ProgramForms(const ProgramForms&) = delete;
    ProgramForms& operator=(const ProgramForms&) = delete;
};

}  // namespace lf::bench
