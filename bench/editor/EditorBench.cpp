// The editor on the 24-megapixel photo, in a window whose picture area is about 1600 × 1000: for
// each menu command, the time from triggering its item to the end of the paint it causes, beside
// the command's kernel alone and its undo snapshot, measured in the same iterations. Target: the
// whole at most kernel + snapshot + 3 ms. Runs on the offscreen platform.
#include <benchmark/benchmark.h>

#include <QAction>
#include <QApplication>
#include <QEvent>
#include <QFile>
#include <QScrollArea>
#include <algorithm>
#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "BenchSupport.h"
#include "EditorScreen.h"
#include "Photo.h"
#include "WindowBench.h"
#include "app/Forms.h"
#include "app/Main.h"
#include "document/Document.h"
#include "filters/FilterCommands.h"
#include "filters/Geometry.h"
#include "platform/Cursor.h"

namespace {

using lf::bench::Seconds;
using Clock = std::chrono::steady_clock;

// Counts the paints of the client area, so a run can wait for the one its command causes.
class PaintCounter : public QObject {
public:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) ++paints;
        return false;
    }
    int paints = 0;
};
PaintCounter paintCounter;

// Until the client area has been painted again; the paint is over when the event that carried
// it has been handled.
void WaitForPaint(int paintsBefore) {
    for (int i = 0; i < 1000 && paintCounter.paints == paintsBefore; ++i) QApplication::processEvents();
}

enum class Snapshot { None, Copy, KeptBuffer };

struct Command {
    const char* component;
    std::function<void()> kernel;  // the command's own work on MainBitmap: no snapshot, redraw or paint
    Snapshot snapshot;
};

void RunStages(const char* component) {
    for (const lf::Stage& stage : lf::FindFilterCommand(component)->stages) stage();
}

lf::Bitmap turned;  // the quarter turn's kernel writes into a buffer that exists, as the command does

const std::vector<Command>& Commands() {
    static const std::vector<Command> commands = {
        {"SelectallMenu", [] { lf::SelectAll(); }, Snapshot::None},
        {"InvertAllmenu", [] { RunStages("InvertAllmenu"); }, Snapshot::Copy},
        {"IncreaseBrightnessMenu", [] { RunStages("IncreaseBrightnessMenu"); }, Snapshot::Copy},
        {"GrayscaleMenu", [] { RunStages("GrayscaleMenu"); }, Snapshot::Copy},
        {"OptimizeMenu", [] { RunStages("OptimizeMenu"); }, Snapshot::Copy},
        {"MeanvalueMenu", [] { RunStages("MeanvalueMenu"); }, Snapshot::Copy},
        {"HorisontallyMenu", [] { lf::Mirror(false); }, Snapshot::Copy},
        {"RightMenu", [] { lf::RotatePicture(lf::MainBitmap, turned, true); }, Snapshot::KeptBuffer},
        {"UndoMenu", [] { lf::MainBitmap = lf::UndoBitmap; }, Snapshot::None},
    };
    return commands;
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

void BM_Command(benchmark::State& state, const Command& command) {
    lf::TMainForm& form = *lf::MainForm;
    QAction* item = form.Action(command.component);
    lf::PictureArrives(lf::Bitmap(lf::bench::Photo()));
    lf::UpdateUndo();
    QApplication::processEvents();

    std::vector<double> whole, kernel, snapshot;
    for (auto _ : state) {
        // Undo can be chosen only with a snapshot; this one is not part of its time.
        if (!lf::UndoAvailable) lf::UpdateUndo();

        auto t0 = Clock::now();
        command.kernel();
        kernel.push_back(Seconds(t0));

        t0 = Clock::now();
        if (command.snapshot == Snapshot::Copy) lf::UpdateUndo();
        snapshot.push_back(Seconds(t0));

        const int paints = paintCounter.paints;
        t0 = Clock::now();
        item->trigger();
        WaitForPaint(paints);
        const double t = Seconds(t0);
        whole.push_back(t);
        state.SetIterationTime(t);
        if (paintCounter.paints == paints) state.SkipWithError("the command caused no paint");
    }
    const double wholeMs = Median(whole) * 1e3, kernelMs = Median(kernel) * 1e3,
                 snapshotMs = Median(snapshot) * 1e3;
    state.counters["whole_ms"] = wholeMs;
    state.counters["kernel_ms"] = kernelMs;
    state.counters["snapshot_ms"] = snapshotMs;
    state.counters["beyond_ms"] = wholeMs - kernelMs - snapshotMs;  // target: at most 3
    const QWidget* view = qobject_cast<QScrollArea*>(form.centralWidget())->viewport();
    state.SetLabel(std::to_string(view->width()) + "x" + std::to_string(view->height()) + " shown");
}

}  // namespace

int main(int argc, char** argv) {
    const QString screen = lf::bench::UseEditorScreen();
    return lf::bench::RunWindowBenchmarks(argc, argv, [&] {
        if (!screen.isEmpty()) QFile::remove(screen);
        // As the program entry has them: the hourglass, the forms, the main window shown.
        lf::SetCursorHooks([] { QApplication::setOverrideCursor(Qt::WaitCursor); },
                           [] { QApplication::restoreOverrideCursor(); });
        lf::CreateForms({});
        lf::MainForm->move(0, 0);
        lf::MainForm->show();
        lf::MainForm->ClientArea()->installEventFilter(&paintCounter);
        lf::bench::Photo();
        QApplication::processEvents();
        for (const Command& command : Commands())
            benchmark::RegisterBenchmark(command.component, BM_Command, command)
                ->UseManualTime()
                ->Unit(benchmark::kMillisecond)
                ->Iterations(25);
    });
}
