// A scan of the test device's colour pattern page at 300 dpi (944 × 1181): from the click on
// "Scan" to the picture shown in the main window, beside `scanimage` writing the same page, and
// a memcpy of the page's bytes, all in the same run. A second figure counts how often the
// progress bar moves during a scan slowed by the backend's read delay.
#include <benchmark/benchmark.h>

#include <QAction>
#include <QApplication>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "BenchSupport.h"
#include "WindowBench.h"
#include "app/Main.h"
#include "document/Document.h"
#include "platform/Dialogs.h"
#include "twain/MultiTWAIN.h"

namespace {

using Clock = std::chrono::steady_clock;

// Named after the process id and made only once; dll.conf lists only the test backend for SANE to
// load.
std::filesystem::path ConfigFolder() {
    static const std::filesystem::path folder = [] {
        auto path =
            std::filesystem::temp_directory_path() / ("lumaforge-twain-bench-" + std::to_string(::getpid()));
        std::filesystem::create_directories(path / "sane");
        std::ofstream(path / "sane" / "dll.conf") << "test\n";
        return path;
    }();
    return folder;
}

// Each call rewrites test.conf, with the extra lines after the fixed settings, and points SANE and
// the XDG config at this folder. It must run before the scan that should see these settings.
void Configure(const std::string& extra) {
    std::ofstream(ConfigFolder() / "sane" / "test.conf")
        << "number_of_devices 1\nmode Color\ndepth 8\nresolution 300\ntest-picture \"Color pattern\"\n"
           "br_x 80.0\nbr_y 100.0\n"
        << extra;
    ::setenv("SANE_CONFIG_DIR", (ConfigFolder() / "sane").c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", (ConfigFolder() / "config").c_str(), 1);
    ::setenv("LUMAFORGE_TWAIN_DSM", LUMAFORGE_SANE_DSM, 1);
}

// Returns the first visible top-level widget with that object name, or nullptr if there is none.
QWidget* Window(const char* name) {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == name && w->isVisible()) return w;
    return nullptr;
}

// One scan from the menu: the dialog answered, Scan clicked as soon as the source's window
// shows. Returns the time from the click to the command's end (the picture redrawn).
double ScanOnce(lf::TMainForm& main, const std::function<void(QWidget*)>& onSourceWindow = {}) {
    Clock::time_point clicked;
    // A zero-interval timer fires while the menu command runs and stands in for the user: it
    // answers the source dialog with OK, then waits for the source window's Scan button.
    QTimer user;
    user.setInterval(0);
    QObject::connect(&user, &QTimer::timeout, [&] {
        if (QWidget* dialog = Window("SelectSourceDialog")) {
            dialog->findChild<QPushButton*>("OKButton")->click();
        } else if (QWidget* source = Window("SourceForm")) {
            auto* scan = source->findChild<QPushButton*>("ScanButton");
            // Returning here leaves the timer running, so the button is checked again on the next
            // pass.
            if (!scan->isEnabled()) return;
            // The timer stops before the click so that Scan is not clicked a second time while the
            // scan runs.
            user.stop();
            // The hook runs before the click, so any connection it makes sees the whole scan.
            if (onSourceWindow) onSourceWindow(source);
            clicked = Clock::now();
            scan->click();
        }
    });
    user.start();
    main.Action("ScanMenu")->trigger();
    // trigger() returns at the command's end, so this is the time from the click until the picture
    // is redrawn.
    return lf::bench::Seconds(clicked);
}

double ScanimageSeconds() {
    const auto t0 = Clock::now();
    // The time includes starting the shell; the page itself goes to /dev/null.
    const int status = std::system(
        "scanimage -d test:0 --mode Color --resolution 300 --test-picture 'Color pattern' > /dev/null 2>&1");
    benchmark::DoNotOptimize(status);
    return lf::bench::Seconds(t0);
}

class Silent : public lf::Dialogs {
    void Information(const std::string&) override {}
    bool Confirm(const std::string&) override { return false; }
    // Errors are printed instead of shown, so that no box waits for an answer.
    void ErrorBox(const std::string& text) override { std::fprintf(stderr, "error: %s\n", text.c_str()); }
    void MessageBox(const std::string&, const std::string& text, Icon) override {
        std::fprintf(stderr, "box: %s\n", text.c_str());
    }
    std::optional<std::string> OpenFileName(const std::string&, const std::string&) override { return {}; }
    std::optional<std::string> SaveFileName(const std::string&, const std::string&) override { return {}; }
};

void BM_ScanToPictureShown(benchmark::State& state) {
    Configure("");
    Silent silent;
    lf::InstallDialogs(&silent);
    lf::bench::ProgramForms forms;
    lf::TMainForm& main = *lf::MainForm;
    main.show();
    double ours = 0, theirs = 0, copies = 0;
    for (auto _ : state) {
        const double t = ScanOnce(main);
        ours += t;
        state.SetIterationTime(t);
        theirs += ScanimageSeconds();
        // The copy's buffer is allocated before the clock starts, so only the memcpy is timed;
        // ClobberMemory keeps its writes from being dropped.
        lf::Bitmap copy(lf::MainBitmap.Width(), lf::MainBitmap.Height());
        const auto t0 = Clock::now();
        std::memcpy(copy.Bits(), lf::MainBitmap.Bits(), lf::MainBitmap.SizeInBytes());
        benchmark::ClobberMemory();
        copies += lf::bench::Seconds(t0);
    }
    const double n = static_cast<double>(state.iterations());
    // Checks the last page only. The size follows from the scan area: 80 mm at 300 dpi gives 80 /
    // 25.4 × 300 ≈ 944.9, so 944 columns, and 100 mm gives ≈ 1181.1, so 1181 rows.
    if (lf::MainBitmap.Width() != 944 || lf::MainBitmap.Height() != 1181)
        state.SkipWithError("no 944 x 1181 page arrived");
    state.counters["scanimage_ms"] = theirs / n * 1e3;
    // The mean extra time per scan: for example, 20 scans taking 3.0 s against 2.0 s for scanimage
    // give 50 ms.
    state.counters["extra_ms"] = (ours - theirs) / n * 1e3;
    state.counters["memcpy_ms"] = copies / n * 1e3;
    // Both totals cover the same number of iterations, so this ratio of totals equals the ratio of
    // the means.
    state.counters["x_memcpy"] = ours / copies;
    // Uninstalls the dialogs, so the local object is not left installed after it goes out of
    // scope.
    lf::InstallDialogs(nullptr);
}

void BM_ProgressMovesDuringASlowScan(benchmark::State& state) {
    // The backend's read delay slows the scan, so that the progress bar has time to move between
    // reads.
    Configure("read-delay true\nread-delay-duration 20000\n");
    Silent silent;
    lf::InstallDialogs(&silent);
    lf::bench::ProgramForms forms;
    lf::TMainForm& main = *lf::MainForm;
    main.show();
    int moves = 0;
    for (auto _ : state) {
        // Reset for each scan, so the counter below reports the last scan alone.
        moves = 0;
        const double t = ScanOnce(main, [&](QWidget* source) {
            // Connected before the click, so every change of the bar's value during the scan is
            // counted.
            QObject::connect(source->findChild<QProgressBar*>("ProgressBar"), &QProgressBar::valueChanged,
                             [&](int) { ++moves; });
        });
        state.SetIterationTime(t);
    }
    state.counters["progress_moves"] = moves;
    lf::InstallDialogs(nullptr);
}

BENCHMARK(BM_ScanToPictureShown)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_ProgressMovesDuringASlowScan)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace

int main(int argc, char** argv) {
    // The status is kept so that it can be returned after the config folder is removed.
    const int status = lf::bench::RunWindowBenchmarks(argc, argv);
    std::filesystem::remove_all(ConfigFolder());
    return status;
}
