// A printer for tests: records every job it is given and, on request, refuses to start one.
// Installs itself for its lifetime.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/Errors.h"
#include "platform/Printer.h"

namespace lf::test {

class RecordingPrinter final : public Printer {
public:
    struct Job {
        std::string title;
        Orientation orientation = Orientation::Portrait;
        std::vector<std::pair<TRect, Bitmap>> drawings;
        bool ended = false;
        bool aborted = false;
    };

    RecordingPrinter() : previous_(InstallPrinter(this)) {}
    ~RecordingPrinter() override { InstallPrinter(previous_); }

    // When set, BeginDoc throws lf::Error with this text and starts nothing.
    std::optional<std::string> refusal;
    std::vector<Job> jobs;

    void SetOrientation(Orientation orientation) override { orientation_ = orientation; }
    void BeginDoc(const std::string& title) override {
        if (refusal) throw Error(*refusal);
        jobs.push_back(Job{title, orientation_, {}, false, false});
    }
    void StretchDraw(const TRect& dots, const Bitmap& picture) override {
        jobs.back().drawings.emplace_back(dots, picture);
    }
    void EndDoc() override { jobs.back().ended = true; }
    void Abort() override {
        if (!jobs.empty() && !jobs.back().ended) jobs.back().aborted = true;
    }

private:
    Orientation orientation_ = Orientation::Portrait;
    Printer* previous_;
};

}  // namespace lf::test
