// Printing a 6000 × 4000 photograph-like picture from the print window's OK until the job is in
// CUPS's hands (a private cupsd whose queue keeps jobs as files), and the memory it takes at
// its peak beyond what was in use before; beside saving the same picture as a BMP file, a
// memcpy of its bytes and handing the same bytes to the same cupsd as they are, measured in the
// same run. The last is the floor for any job of that size through the scheduler.
#include <benchmark/benchmark.h>
#include <cups/cups.h>

#include <QApplication>
#include <QPushButton>
#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>

#include "BenchSupport.h"
#include "Photo.h"
#include "WindowBench.h"
#include "app/Main.h"
#include "app/Print.h"
#include "document/PictureFiles.h"
#include "platform/Dialogs.h"
#include "support/PrivateCups.h"
#include "system/CupsPrinter.h"

namespace {

using namespace std::chrono_literals;

using lf::bench::Photo;

long StatusKilobytes(const char* key) {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind(key, 0) == 0) return std::stol(line.substr(std::string(key).size()));
    return 0;
}

// Starts a new peak: the kernel's high-water mark of resident memory drops to what is in use now.
long ResetPeak() {
    std::ofstream("/proc/self/clear_refs") << "5";
    return StatusKilobytes("VmRSS:");
}

// The peak beyond `before`, in megabytes and in copies of the picture.
void ReportPeak(benchmark::State& state, long before) {
    const double extra = static_cast<double>(StatusKilobytes("VmHWM:") - before) * 1024.0;
    state.counters["peak_extra_MB"] = extra / 1e6;
    state.counters["picture_copies"] = extra / static_cast<double>(Photo().SizeInBytes());
}

lf::test::PrivateCups* cups = nullptr;

// An error box during a benchmark is a failed run: it keeps the text to report.
class KeptErrors final : public lf::Dialogs {
public:
    std::string last;
    void Information(const std::string& text) override { last = text; }
    bool Confirm(const std::string&) override { return false; }
    void ErrorBox(const std::string& text) override { last = text; }
    void MessageBox(const std::string&, const std::string& text, Icon) override { last = text; }
    std::optional<std::string> OpenFileName(const std::string&, const std::string&) override {
        return std::nullopt;
    }
    std::optional<std::string> SaveFileName(const std::string&, const std::string&) override {
        return std::nullopt;
    }
};
KeptErrors errors;

void BM_MemcpyOfThePicture(benchmark::State& state) { lf::bench::MemcpyThroughput(state, Photo()); }

void BM_SaveBmpFile(benchmark::State& state) {
    const std::string path = (cups->Folder() / "saved.bmp").string();
    lf::MainBitmap = Photo();
    long peakBefore = 0;
    for (auto _ : state) {
        peakBefore = ResetPeak();
        const auto t0 = std::chrono::steady_clock::now();
        lf::SaveFile(path);
        state.SetIterationTime(lf::bench::Seconds(t0));
    }
    ReportPeak(state, peakBefore);
    std::filesystem::remove(path);
}

void BM_PrintFromOkToCups(benchmark::State& state) {
    if (!cups->Running()) {
        state.SkipWithError(("no private CUPS scheduler: " + cups->Why()).c_str());
        return;
    }
    cups->Reset();
    cups->AddQueue("Lumaforge_Bench", true);
    lf::CupsPrinter printer;
    lf::Printer* previous = lf::InstallPrinter(&printer);
    lf::bench::ProgramForms forms;
    lf::MainBitmap = Photo();
    lf::SelectAll();
    long peakBefore = 0;
    size_t sent = 0;
    for (auto _ : state) {
        lf::PrintForm->Open();
        peakBefore = ResetPeak();
        const auto t0 = std::chrono::steady_clock::now();
        lf::PrintForm->Button1->click();
        state.SetIterationTime(lf::bench::Seconds(t0));
        // The scheduler writes the job out before the next one, so it does not share the cores.
        ++sent;
        if (!errors.last.empty()) {
            state.SkipWithError(("printing failed: " + errors.last).c_str());
            break;
        }
        if (cups->WaitForJobs(sent, 60s).size() < sent) {
            state.SkipWithError("the job did not arrive");
            break;
        }
    }
    ReportPeak(state, peakBefore);
    const std::vector<lf::test::PrivateCups::Job> jobs = cups->Jobs();
    if (!jobs.empty())
        state.counters["job_MB"] = static_cast<double>(std::filesystem::file_size(jobs[0].document)) / 1e6;
    lf::InstallPrinter(previous);
    cups->Reset();
}

// The picture's bytes as one raw job, written from where they lie in pieces of the size the
// printer writes, until the scheduler has taken them.
void BM_HandTheBytesToCups(benchmark::State& state) {
    if (!cups->Running()) {
        state.SkipWithError(("no private CUPS scheduler: " + cups->Why()).c_str());
        return;
    }
    cups->Reset();
    cups->AddQueue("Lumaforge_Bench", true);
    const auto* bytes = reinterpret_cast<const char*>(Photo().ScanLine(0));
    const size_t size = Photo().SizeInBytes();
    long peakBefore = 0;
    size_t sent = 0;
    for (auto _ : state) {
        peakBefore = ResetPeak();
        const auto t0 = std::chrono::steady_clock::now();
        const int job = cupsCreateJob(CUPS_HTTP_DEFAULT, "Lumaforge_Bench", "bytes", 0, nullptr);
        bool ok = job && cupsStartDocument(CUPS_HTTP_DEFAULT, "Lumaforge_Bench", job, "bytes",
                                           CUPS_FORMAT_RAW, 1) == HTTP_STATUS_CONTINUE;
        for (size_t at = 0; ok && at < size; at += 256 * 1024)
            ok = cupsWriteRequestData(CUPS_HTTP_DEFAULT, bytes + at,
                                      std::min<size_t>(256 * 1024, size - at)) == HTTP_STATUS_CONTINUE;
        ok = ok && cupsFinishDocument(CUPS_HTTP_DEFAULT, "Lumaforge_Bench") <= IPP_STATUS_OK_CONFLICTING;
        state.SetIterationTime(lf::bench::Seconds(t0));
        ++sent;
        if (!ok) {
            state.SkipWithError(
                ("the scheduler did not take the bytes: " + std::string(cupsLastErrorString())).c_str());
            break;
        }
        if (cups->WaitForJobs(sent, 60s).size() < sent) {
            state.SkipWithError("the job did not arrive");
            break;
        }
    }
    ReportPeak(state, peakBefore);
    cups->Reset();
}

BENCHMARK(BM_MemcpyOfThePicture)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveBmpFile)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);
BENCHMARK(BM_HandTheBytesToCups)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);
BENCHMARK(BM_PrintFromOkToCups)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
    std::optional<lf::test::PrivateCups> scheduler;
    return lf::bench::RunWindowBenchmarks(argc, argv, [&] {
        lf::InstallDialogs(&errors);
        scheduler.emplace();
        cups = &*scheduler;
        Photo();
    });
}
