// The webcam's costs: one 640 × 480 frame copied out of the camera's buffer and scaled into
// the preview area (a 30-frame-a-second preview pays this 30 times a second), and a 1920 × 1080
// snapshot from the button to the new picture on the main window. Each beside a memcpy of the
// same frame's bytes in the same run.
#include <QApplication>
#include <QComboBox>
#include <QPushButton>
#include <chrono>
#include <cstring>
#include <vector>

#include "BenchSupport.h"
#include "WindowBench.h"
#include "app/Main.h"
#include "capture/CaptureDriver.h"
#include "capture/FrameConvert.h"
#include "capture/SyntheticDriver.h"
#include "capture/Video.h"
#include "capture/Webcam.h"

namespace {

using lf::Bitmap;

// A camera buffer as libv4l2 hands it out: packed 24-bit rows.
std::vector<uint8_t> CameraBuffer(int width, int height) {
    // The size is worked out in size_t, so 640 × 480 gives 640 × 3 × 480 = 921 600 bytes: three
    // bytes a pixel, no row padding.
    std::vector<uint8_t> buffer(static_cast<size_t>(width) * 3 * height);
    // The bytes change from one to the next, so the copy and conversion below never work on a
    // constant buffer.
    for (size_t i = 0; i < buffer.size(); ++i) buffer[i] = static_cast<uint8_t>(i * 7 + i / 3);
    return buffer;
}

void BM_MemcpyOf640x480Frame(benchmark::State& state) {
    Bitmap frame(640, 480);
    lf::bench::TimedMemcpy(state, frame);
}

// Each iteration times two things apart: a memcpy of the raw buffer, kept only for the counters,
// then conversion plus scaling. Only the second becomes the iteration time.
void BM_PreviewFrame640x480(benchmark::State& state) {
    const std::vector<uint8_t> buffer = CameraBuffer(640, 480);
    Bitmap frame;
    Bitmap view;
    std::vector<uint8_t> copy(buffer.size());
    double total = 0, copies = 0;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        std::memcpy(copy.data(), buffer.data(), buffer.size());
        // Makes the copy count as used, so the memcpy being timed is not optimised away.
        benchmark::ClobberMemory();
        copies += lf::bench::Seconds(t0);
        t0 = std::chrono::steady_clock::now();
        // The row stride is 640 × 3 = 1920 bytes, the packed layout CameraBuffer builds.
        lf::CopyFrame(buffer.data(), 640, 480, 640 * 3, lf::FrameOrder::Bgr, frame);
        // Halves each side, 640 × 480 to 320 × 240, into view.
        lf::ScaleForPreview(frame, 320, 240, view);
        benchmark::DoNotOptimize(view.Bits());
        const double t = lf::bench::Seconds(t0);
        total += t;
        state.SetIterationTime(t);
    }
    state.counters["memcpy_ms"] = copies / static_cast<double>(state.iterations()) * 1e3;
    state.counters["x_memcpy"] = total / copies;
    // Mean seconds a frame × 30 frames × 100. For example, 2 ms a frame gives 0.002 × 30 × 100 = 6
    // %.
    state.counters["core_at_30fps_%"] = total / static_cast<double>(state.iterations()) * 30 * 100;
}

// The synthetic camera at full HD as the only driver.
class FullHdCamera final : public lf::CaptureDrivers {
public:
    // Only index 0 has a description, so the driver list holds this one entry.
    std::optional<lf::DriverDescription> Describe(int index) override {
        if (index != 0) return std::nullopt;
        return lf::DriverDescription{"Full HD", "1.0.0"};
    }
    // Every call opens a new synthetic camera at 1920 × 1080, whatever the index.
    std::unique_ptr<lf::CaptureDevice> Open(int) override { return lf::OpenSyntheticCamera(1920, 1080); }
};

void BM_MemcpyOf1920x1080Frame(benchmark::State& state) {
    Bitmap frame(1920, 1080);
    lf::bench::TimedMemcpy(state, frame);
}

void BM_Snapshot1920x1080(benchmark::State& state) {
    FullHdCamera camera;
    // The previous drivers are kept so they can be put back at the end.
    lf::CaptureDrivers* previous = lf::InstallCaptureDrivers(&camera);
    lf::ResetDocument();
    {
        lf::bench::ProgramForms forms;
        lf::TMainForm& mainForm = *lf::MainForm;
        mainForm.show();
        lf::VideoForm->show();
        lf::VideoForm->DriversComboBox->setCurrentIndex(0);
        // The handler is called directly because Qt signals an index change only when the index
        // actually changes.
        lf::VideoForm->DriversComboBoxChange();
        int frames = 0;
        lf::VideoForm->VideoSource->SetOnVideoStream([&](lf::TVideo*, lf::PVIDEOHDR) { ++frames; });
        while (frames == 0) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        lf::VideoForm->VideoSource->SetVideoPreview(false);  // the frame buffer now holds still
        // A fresh bitmap of the snapshot's size, used only as the source of the memcpy baseline.
        Bitmap frame(1920, 1080);
        std::vector<uint8_t> copy(frame.SizeInBytes());
        double total = 0, copies = 0;
        for (auto _ : state) {
            auto t0 = std::chrono::steady_clock::now();
            std::memcpy(copy.data(), frame.Bits(), frame.SizeInBytes());
            benchmark::ClobberMemory();
            copies += lf::bench::Seconds(t0);
            t0 = std::chrono::steady_clock::now();
            lf::VideoForm->SnapshotButton->click();
            // repaint() paints at once, so the new picture is on the screen before the clock
            // stops.
            mainForm.repaint();  // the new picture on the screen
            const double t = lf::bench::Seconds(t0);
            total += t;
            state.SetIterationTime(t);
        }
        // Checked once, after all iterations, against the width the synthetic camera delivers.
        if (lf::MainBitmap.Width() != 1920) state.SkipWithError("the snapshot did not arrive");
        state.counters["memcpy_ms"] = copies / static_cast<double>(state.iterations()) * 1e3;
        state.counters["x_memcpy"] = total / copies;
    }
    lf::ResetDocument();
    lf::InstallCaptureDrivers(previous);
}

}  // namespace

// With UseManualTime, the times passed to SetIterationTime are what gets reported.
BENCHMARK(BM_MemcpyOf640x480Frame)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PreviewFrame640x480)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MemcpyOf1920x1080Frame)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Snapshot1920x1080)->UseManualTime()->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) { return lf::bench::RunWindowBenchmarks(argc, argv); }
