// The retouch window on a 6000 × 4000 picture: one size-20 brush event with the repaint it causes
// (target: at most 1 ms), and the whole round trip from "&Ritocco" to the main window showing the
// result (target: at most 3 × saving and opening the same picture as BMP). Each figure stands
// beside a memcpy of the picture's bytes measured in the same run. Runs on the offscreen platform.
#include <benchmark/benchmark.h>

#include <QAction>
#include <QApplication>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <algorithm>
#include <chrono>
#include <cstring>
#include <optional>
#include <random>
#include <vector>

#include "BenchSupport.h"
#include "Photo.h"
#include "WindowBench.h"
#include "app/Main.h"
#include "document/Document.h"
#include "document/ExchangeFiles.h"
#include "document/PictureFiles.h"
#include "retouch/Brushes.h"
#include "retouch/Retouch.h"
#include "widgets/ScrollBar.h"

namespace {

constexpr int kWidth = lf::bench::kPhotoWidth, kHeight = lf::bench::kPhotoHeight;

const lf::Bitmap& Picture() { return lf::bench::Noise(); }

// The program's two windows, made once as the program entry makes them.
struct Windows {
    Windows() {
        main.move(0, 0);
        lf::PictureArrives(lf::Bitmap(Picture()));
        main.show();
        QApplication::processEvents();
    }
    lf::bench::ProgramForms forms;
    lf::TMainForm& main = *lf::MainForm;
    lf::TRetouchForm& retouch = *lf::RetouchForm;
};
// Made by the first benchmark that needs them, gone before the application ends.
std::optional<Windows>& KeptWindows() {
    static std::optional<Windows> windows;
    return windows;
}
Windows& TheWindows() {
    if (!KeptWindows()) KeptWindows().emplace();
    return *KeptWindows();
}

void SendMouse(QWidget* target, QEvent::Type type, QPoint at, Qt::MouseButtons buttons) {
    QMouseEvent event(type, QPointF(at), target->mapToGlobal(QPointF(at)), Qt::LeftButton, buttons,
                      Qt::NoModifier);
    QApplication::sendEvent(target, &event);
}

// Means of the baselines measured earlier in the run, for the ratios of the later figures.
double memcpySeconds = 0;
double saveAndOpenSeconds = 0;

void BM_Memcpy(benchmark::State& state) {
    lf::bench::TimedMemcpy(state, Picture());
    std::vector<uint8_t> target(Picture().SizeInBytes(), 1);
    double best = 1e9;
    for (int i = 0; i < 5; ++i) {
        const auto t1 = std::chrono::steady_clock::now();
        std::memcpy(target.data(), Picture().Bits(), Picture().SizeInBytes());
        benchmark::DoNotOptimize(target.data());
        best = std::min(best, lf::bench::Seconds(t1));
    }
    memcpySeconds = best;
}

// total seconds over the run's iterations, as a multiple of the memcpy.
void RatioToMemcpy(benchmark::State& state, double total) {
    state.counters["x_memcpy"] = total / static_cast<double>(state.iterations()) / memcpySeconds;
}

// The brush alone on the picture, no window.
void BM_AirBrushKernel(benchmark::State& state) {
    lf::Bitmap picture = Picture();
    int step = 0;
    double total = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        lf::AirBrush(picture, 100 + step % 400, 100 + step % 300, 20, 10, 200, 100, 0);
        const double t = lf::bench::Seconds(t0);
        total += t;
        state.SetIterationTime(t);
        ++step;
    }
    RatioToMemcpy(state, total);
}

// A drag over the visible part of the picture: each iteration is one mouse move with the left
// button held, the brush, and the repaint that the event loop then runs.
void BM_BrushEventWithRepaint(benchmark::State& state) {
    Windows& w = TheWindows();
    w.main.Action("RetouchMenu")->trigger();
    QApplication::processEvents();
    lf::TRetouchForm& form = w.retouch;
    form.SizeScrollBar->SetPosition(20);
    (state.range(0) == 0 ? form.AirBrushRadioButton : form.LightenRadioButton)->setChecked(true);
    QWidget* image = form.Image;
    SendMouse(image, QEvent::MouseButtonPress, QPoint(100, 100), Qt::LeftButton);
    QApplication::processEvents();
    int step = 0;
    double total = 0;
    for (auto _ : state) {
        const QPoint at(30 + step % 400, 30 + (step / 400) % 300);
        const auto t0 = std::chrono::steady_clock::now();
        SendMouse(image, QEvent::MouseMove, at, Qt::LeftButton);
        QApplication::processEvents();
        const double t = lf::bench::Seconds(t0);
        total += t;
        state.SetIterationTime(t);
        ++step;
    }
    RatioToMemcpy(state, total);
    SendMouse(image, QEvent::MouseButtonRelease, QPoint(100, 100), Qt::NoButton);
    form.CancelButton->click();
    QApplication::processEvents();
}

// "&Ritocco" until the retouch window has shown the picture, then OK until the main window has
// shown the result.
void BM_RoundTrip(benchmark::State& state) {
    Windows& w = TheWindows();
    double total = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        w.main.Action("RetouchMenu")->trigger();
        QApplication::processEvents();
        w.retouch.OKButton->click();
        QApplication::processEvents();
        const double t = lf::bench::Seconds(t0);
        total += t;
        state.SetIterationTime(t);
    }
    RatioToMemcpy(state, total);
    state.counters["x_save_open"] = total / static_cast<double>(state.iterations()) / saveAndOpenSeconds;
}

// What it is set against: saving the picture as BMP and opening it again through the File menu's
// routines, with the same window redrawing.
void BM_SaveAndOpenBmp(benchmark::State& state) {
    TheWindows();
    const std::string file = lf::ExchangeFolder() + "/bench.bmp";
    double total = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        lf::SaveFile(file);
        QApplication::processEvents();
        lf::OpenFile(file);
        QApplication::processEvents();
        const double t = lf::bench::Seconds(t0);
        total += t;
        state.SetIterationTime(t);
    }
    RatioToMemcpy(state, total);
    saveAndOpenSeconds = total / static_cast<double>(state.iterations());
}

BENCHMARK(BM_Memcpy)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AirBrushKernel)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BrushEventWithRepaint)->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SaveAndOpenBmp)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RoundTrip)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    return lf::bench::RunWindowBenchmarks(argc, argv, {}, [] { KeptWindows().reset(); });
}
