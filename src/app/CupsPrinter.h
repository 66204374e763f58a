// The printer seam over the system's default CUPS queue. Before a job starts, CUPS is asked
// whether the queue takes jobs, so a stopped or rejecting queue gives its reason instead of a job
// that waits for ever. The page is a one-page PDF written here and streamed to CUPS as it is
// made: the picture goes in once, at its own size, row by row, without a copy of it in memory.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/Printer.h"

typedef struct _http_s http_t;

namespace lf {

// The sheet in PDF points (1/72 inch), its printable area as margins, and the printer's dots
// per inch across and down, all as the page is seen in the job's orientation.
struct PageGeometry {
    double width = 0, height = 0;
    double left = 0, top = 0, right = 0, bottom = 0;
    double xDpi = 0, yDpi = 0;
};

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
    struct Placement {
        int object;
        double x, y, width, height;  // in points, from the sheet's bottom-left corner
    };

    void StartJob();
    void Put(const void* data, size_t size);
    void Put(const std::string& text) { Put(text.data(), text.size()); }
    void PutPixels(const Bitmap& picture);
    void Flush();
    int StartObject();
    void Close();

    Orientation orientation_ = Orientation::Portrait;
    bool begun_ = false;
    std::string queue_, title_;
    PageGeometry page_;

    http_t* http_ = nullptr;
    int job_ = 0;
    std::vector<char> buffer_;
    size_t used_ = 0;
    uint64_t written_ = 0;              // bytes of the document so far, for the cross-reference
    std::vector<uint64_t> offsets_{0};  // where each object starts; object 0 is none
    std::vector<Placement> placements_;
};

}  // namespace lf
