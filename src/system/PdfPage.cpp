// The one-page PDF: the pictures as image objects streamed as they are drawn, then the page that
// places them, the document's closing objects and the cross-reference.
#include "system/PdfPage.h"

#include <QString>
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "platform/Numbers.h"

namespace lf {
namespace {

// The objects that close the document have fixed numbers; the pictures follow them.
enum : int { kCatalog = 1, kPages, kPage, kContents, kInfo, kFirstPicture };

// Enough to keep the socket busy without a copy of the picture.
constexpr size_t kBufferSize = 256 * 1024;

// A PDF number in points: a full stop before the decimals, whatever the user's locale.
std::string PdfNumber(double value) { return MachineDecimal(value, 4); }

// A PDF text string: UTF-16 with its byte-order mark, written in hex so no byte needs escaping.
std::string TextString(const std::string& utf8) {
    static const char digits[] = "0123456789ABCDEF";
    std::string hex = "<FEFF";
    for (char16_t unit : QString::fromStdString(utf8).toStdU16String())
        for (int shift : {12, 8, 4, 0}) hex += digits[(unit >> shift) & 0xF];
    return hex + ">";
}

}  // namespace

PdfPage::PdfPage(const PageGeometry& page, std::string title, Sink sink)
    : page_(page),
      title_(std::move(title)),
      sink_(std::move(sink)),
      buffer_(kBufferSize),
      offsets_(kFirstPicture, 0) {
    Put("%PDF-1.4\n%\xE2\xE3\xCF\xD3\n");
}

void PdfPage::Flush() {
    if (used_ == 0) return;
    sink_(buffer_.data(), used_);
    used_ = 0;
}

void PdfPage::Put(const void* data, size_t size) {
    const char* from = static_cast<const char*>(data);
    while (size > 0) {
        if (used_ == buffer_.size()) Flush();
        const size_t part = std::min(size, buffer_.size() - used_);
        std::memcpy(buffer_.data() + used_, from, part);
        used_ += part;
        written_ += part;
        from += part;
        size -= part;
    }
}

// The rows top to bottom, each pixel's blue, green, red turned into red, green, blue straight into
// the buffer that goes to CUPS.
void PdfPage::PutPixels(const Bitmap& picture) {
    for (int32_t y = 0; y < picture.Height(); ++y) {
        const uint8_t* from = picture.ScanLine(y);
        size_t left = static_cast<size_t>(picture.Width());
        while (left > 0) {
            if (buffer_.size() - used_ < 3) Flush();
            const size_t pixels = std::min(left, (buffer_.size() - used_) / 3);
            auto* to = reinterpret_cast<uint8_t*>(buffer_.data() + used_);
            for (size_t i = 0; i < pixels; ++i, from += 3, to += 3) {
                to[0] = from[2];
                to[1] = from[1];
                to[2] = from[0];
            }
            used_ += pixels * 3;
            written_ += pixels * 3;
            left -= pixels;
        }
    }
}

int PdfPage::StartObject() {
    offsets_.push_back(written_);
    return static_cast<int>(offsets_.size()) - 1;
}

void PdfPage::Draw(const TRect& dots, const Bitmap& picture) {
    if (picture.Empty()) return;
    const int object = StartObject();
    const uint64_t length =
        static_cast<uint64_t>(picture.Width()) * 3 * static_cast<uint64_t>(picture.Height());
    Put(std::to_string(object) + " 0 obj\n<< /Type /XObject /Subtype /Image /Width " +
        std::to_string(picture.Width()) + " /Height " + std::to_string(picture.Height()) +
        " /ColorSpace /DeviceRGB /BitsPerComponent 8 /Interpolate false /Length " + std::to_string(length) +
        " >>\nstream\n");
    PutPixels(picture);
    Put("\nendstream\nendobj\n");

    // Dots counted from the printable area's top-left corner, to points from the sheet's
    // bottom-left corner.
    const double xPoints = 72.0 / page_.xDpi, yPoints = 72.0 / page_.yDpi;
    const double width = (dots.Right - dots.Left) * xPoints, height = (dots.Bottom - dots.Top) * yPoints;
    placements_.push_back(Placement{object, page_.left + dots.Left * xPoints,
                                    page_.height - page_.top - dots.Top * yPoints - height, width, height});
}

void PdfPage::Finish() {
    std::string contents, pictures;
    for (const Placement& p : placements_) {
        contents += "q " + PdfNumber(p.width) + " 0 0 " + PdfNumber(p.height) + " " + PdfNumber(p.x) + " " +
                    PdfNumber(p.y) + " cm /Im" + std::to_string(p.object) + " Do Q\n";
        pictures += " /Im" + std::to_string(p.object) + " " + std::to_string(p.object) + " 0 R";
    }
    offsets_[kContents] = written_;
    Put(std::to_string(kContents) + " 0 obj\n<< /Length " + std::to_string(contents.size()) +
        " >>\nstream\n" + contents + "endstream\nendobj\n");
    offsets_[kPage] = written_;
    Put(std::to_string(kPage) + " 0 obj\n<< /Type /Page /Parent " + std::to_string(kPages) +
        " 0 R /MediaBox [0 0 " + PdfNumber(page_.width) + " " + PdfNumber(page_.height) +
        "] /Resources << /XObject <<" + pictures + " >> >> /Contents " + std::to_string(kContents) +
        " 0 R >>\nendobj\n");
    offsets_[kPages] = written_;
    Put(std::to_string(kPages) + " 0 obj\n<< /Type /Pages /Kids [" + std::to_string(kPage) +
        " 0 R] /Count 1 >>\nendobj\n");
    offsets_[kCatalog] = written_;
    Put(std::to_string(kCatalog) + " 0 obj\n<< /Type /Catalog /Pages " + std::to_string(kPages) +
        " 0 R >>\nendobj\n");
    offsets_[kInfo] = written_;
    Put(std::to_string(kInfo) + " 0 obj\n<< /Title " + TextString(title_) +
        " /Creator (Lumaforge) >>\nendobj\n");

    const uint64_t xref = written_;
    std::string table = "xref\n0 " + std::to_string(offsets_.size()) + "\n0000000000 65535 f \n";
    for (size_t i = 1; i < offsets_.size(); ++i) {
        char entry[24];
        std::snprintf(entry, sizeof entry, "%010llu 00000 n \n",
                      static_cast<unsigned long long>(offsets_[i]));
        table += entry;
    }
    Put(table + "trailer\n<< /Size " + std::to_string(offsets_.size()) + " /Root " +
        std::to_string(kCatalog) + " 0 R /Info " + std::to_string(kInfo) + " 0 R >>\nstartxref\n" +
        std::to_string(xref) + "\n%%EOF\n");
    Flush();
}

}  // namespace lf
