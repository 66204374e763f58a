// A one-page PDF written as it is made: each picture goes in once, at its own size, row by row,
// through a buffer into a sink (the print job), without a copy of it in memory.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/Bitmap.h"
#include "platform/Rect.h"

namespace lf {

// The sheet in PDF points (1/72 inch), its printable area as margins, and the printer's dots
// per inch across and down, all as the page is seen in the job's orientation.
struct PageGeometry {
    double width = 0, height = 0;
    double left = 0, top = 0, right = 0, bottom = 0;
    double xDpi = 0, yDpi = 0;
};

class PdfPage {
public:
    // Takes the document's bytes in order, a buffer at a time; throws to stop the page.
    using Sink = std::function<void(const char* data, size_t size)>;

    // Starts the document: the header goes into the buffer.
    PdfPage(const PageGeometry& page, std::string title, Sink sink);

    // The picture stretched over dots, the printer's dots counted from the printable area's
    // top-left corner. An empty picture draws nothing.
    void Draw(const TRect& dots, const Bitmap& picture);
    // Writes the page, the objects that close the document and its cross-reference, and hands
    // the sink everything still buffered.
    void Finish();

private:
    struct Placement {
        int object;
        double x, y, width, height;  // in points, from the sheet's bottom-left corner
    };

    void Put(const void* data, size_t size);
    void Put(const std::string& text) { Put(text.data(), text.size()); }
    void PutPixels(const Bitmap& picture);
    void Flush();
    int StartObject();

    PageGeometry page_;
    std::string title_;
    Sink sink_;
    std::vector<char> buffer_;
    size_t used_ = 0;
    uint64_t written_ = 0;           // bytes of the document so far, for the cross-reference
    std::vector<uint64_t> offsets_;  // where each object starts; object 0 is none
    std::vector<Placement> placements_;
};

}  // namespace lf
