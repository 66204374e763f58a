// The printer seam over the system's default CUPS queue. Before a job starts, CUPS is asked
// whether the queue takes jobs, so a stopped or rejecting queue gives its reason instead of a job
// that waits for ever. The page is a PdfPage streamed into the job as it is made.
#pragma once

#include <optional>
#include <string>

#include "platform/Printer.h"
#include "system/PdfPage.h"

typedef struct _http_s http_t;

namespace lf {

class CupsPrinter final : public Printer {
public:
    CupsPrinter() = default;
    ~CupsPrinter() override;
    CupsPrinter(const CupsPrinter&) = delete;
    CupsPrinter& operator=(const CupsPrinter&) = delete;

    void SetOrientation(Orientation orientation) override;
    void BeginDoc(const std::string& title) override;
    void StretchDraw(const TRect& dots, const Bitmap& picture) override;
    void EndDoc() override;
    void Abort() override;

private:
    void StartJob();
    void Close();

    Orientation orientation_ = Orientation::Portrait;
    bool begun_ = false;
    std::string queue_, title_;
    PageGeometry page_;

    http_t* http_ = nullptr;
    int job_ = 0;
    std::optional<PdfPage> pdf_;  // from the job's first drawing to its end
};

}  // namespace lf
