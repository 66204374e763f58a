// The printer seam over Qt's printing on the system's default CUPS queue. Before a job starts,
// CUPS is asked whether the queue takes jobs, so a stopped or rejecting queue gives its reason
// instead of a job that waits for ever.
#pragma once

#include <memory>
#include <string>

#include "platform/Printer.h"

class QPainter;
class QPrinter;

namespace lf {

class QtPrinter final : public Printer {
public:
    QtPrinter();
    ~QtPrinter() override;

    void SetOrientation(Orientation orientation) override;
    void BeginDoc(const std::string& title) override;
    void StretchDraw(const TRect& dots, const Bitmap& picture) override;
    void EndDoc() override;
    void Abort() override;

private:
    void StartPage();

    Orientation orientation_ = Orientation::Portrait;
    std::string queue_;
    std::unique_ptr<QPrinter> printer_;
    std::unique_ptr<QPainter> painter_;
};

// The default queue's name. Throws lf::Error when there is no printer, no default one, or the
// default one is stopped or refuses jobs (with the reason CUPS gives).
std::string DefaultQueueTakingJobs();

}  // namespace lf
