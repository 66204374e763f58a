// Printing through QPrinter on the default CUPS queue, whose state is read from CUPS first.
#include "app/QtPrinter.h"

#include <cups/cups.h>

#include <QImage>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>
#include <cstring>
#include <new>

#include "platform/Errors.h"

namespace lf {
namespace {

std::string Quoted(const std::string& queue) { return "Printer \"" + queue + "\""; }

struct Reply {
    ipp_t* ipp;
    ~Reply() { ippDelete(ipp); }
};

// What CUPS says about a queue that cannot print now: its message, else its reasons.
std::string Reason(ipp_t* attributes) {
    if (ipp_attribute_t* message = ippFindAttribute(attributes, "printer-state-message", IPP_TAG_TEXT)) {
        const char* text = ippGetString(message, 0, nullptr);
        if (text && *text) return text;
    }
    std::string reasons;
    if (ipp_attribute_t* list = ippFindAttribute(attributes, "printer-state-reasons", IPP_TAG_KEYWORD)) {
        for (int i = 0; i < ippGetCount(list); ++i) {
            const char* reason = ippGetString(list, i, nullptr);
            if (!reason || std::strcmp(reason, "none") == 0) continue;
            if (!reasons.empty()) reasons += ", ";
            reasons += reason;
        }
    }
    return reasons;
}

std::string WithReason(const std::string& text, const std::string& reason) {
    return reason.empty() ? text : text + ": " + reason;
}

// Asks CUPS for the queue's state; a queue it cannot describe is left for the job to report.
void CheckQueueTakesJobs(const std::string& queue) {
    cups_dest_t* dest = cupsGetNamedDest(CUPS_HTTP_DEFAULT, queue.c_str(), nullptr);
    if (!dest) throw Error(WithReason(Quoted(queue) + " cannot be reached", cupsLastErrorString()));
    std::string uri;
    if (const char* supported = cupsGetOption("printer-uri-supported", dest->num_options, dest->options))
        uri = supported;
    cupsFreeDests(1, dest);
    if (uri.empty()) return;

    ipp_t* request = ippNewRequest(IPP_OP_GET_PRINTER_ATTRIBUTES);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri.c_str());
    static const char* const wanted[] = {"printer-state", "printer-state-message", "printer-state-reasons",
                                         "printer-is-accepting-jobs"};
    ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes",
                  static_cast<int>(std::size(wanted)), nullptr, wanted);
    const Reply reply{cupsDoRequest(CUPS_HTTP_DEFAULT, request, "/")};
    if (!reply.ipp || cupsLastError() > IPP_STATUS_OK_CONFLICTING)
        throw Error(WithReason(Quoted(queue) + " cannot be reached", cupsLastErrorString()));

    if (ipp_attribute_t* accepting =
            ippFindAttribute(reply.ipp, "printer-is-accepting-jobs", IPP_TAG_BOOLEAN);
        accepting && !ippGetBoolean(accepting, 0))
        throw Error(WithReason(Quoted(queue) + " is not accepting jobs", Reason(reply.ipp)));
    if (ipp_attribute_t* state = ippFindAttribute(reply.ipp, "printer-state", IPP_TAG_ENUM);
        state && ippGetInteger(state, 0) == IPP_PSTATE_STOPPED)
        throw Error(WithReason(Quoted(queue) + " is stopped", Reason(reply.ipp)));
}

// The picture as the 32-bit image the PDF writer takes without converting it again: it reads
// that format directly, where from 24-bit rows it makes a 32-bit copy of its own, slower.
QImage ToPrintImage(const Bitmap& picture) {
    QImage image(picture.Width(), picture.Height(), QImage::Format_RGB32);
    if (image.isNull()) throw std::bad_alloc();
    for (int32_t y = 0; y < picture.Height(); ++y) {
        const uint8_t* from = picture.ScanLine(y);
        auto* to = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int32_t x = 0; x < picture.Width(); ++x, from += 3) to[x] = qRgb(from[2], from[1], from[0]);
    }
    return image;
}

}  // namespace

std::string DefaultQueueTakingJobs() {
    const QString name = QPrinterInfo::defaultPrinterName();
    if (name.isEmpty())
        throw Error(QPrinterInfo::availablePrinterNames().isEmpty() ? kNoPrinterInstalled
                                                                    : kNoDefaultPrinter);
    const std::string queue = name.toStdString();
    CheckQueueTakesJobs(queue);
    return queue;
}

QtPrinter::QtPrinter() = default;
QtPrinter::~QtPrinter() { Abort(); }

void QtPrinter::SetOrientation(Orientation orientation) { orientation_ = orientation; }

void QtPrinter::BeginDoc(const std::string& title) {
    Abort();
    const std::string queue = DefaultQueueTakingJobs();
    auto printer = std::make_unique<QPrinter>(QPrinterInfo::printerInfo(QString::fromStdString(queue)),
                                              QPrinter::HighResolution);
    // A queue without a driver description defaults to grey scale; the picture is in colour.
    printer->setColorMode(QPrinter::Color);
    printer->setPageOrientation(orientation_ == Orientation::Landscape ? QPageLayout::Landscape
                                                                       : QPageLayout::Portrait);
    printer->setDocName(QString::fromStdString(title));
    printer->setCreator(QStringLiteral("Lumaforge"));
    queue_ = queue;
    printer_ = std::move(printer);
}

// Qt cannot take back a page once its painter has begun: ending the painter hands the page to
// CUPS whatever happened. So the painter begins only when everything that can fail before the
// drawing has been done, and an abort before then leaves no trace.
void QtPrinter::StartPage() {
    if (painter_) return;
    auto painter = std::make_unique<QPainter>();
    if (!painter->begin(printer_.get())) throw Error(Quoted(queue_) + " cannot start a print job");
    // Without it the picture would be recompressed as JPEG; without smoothing each pixel stays a
    // sharp block of dots.
    painter->setRenderHint(QPainter::LosslessImageRendering, true);
    painter->setRenderHint(QPainter::SmoothPixmapTransform, false);
    painter_ = std::move(painter);
}

void QtPrinter::StretchDraw(const TRect& dots, const Bitmap& picture) {
    if (!printer_) throw Error("No print job has been started");
    if (picture.Empty()) return;
    const QImage image = ToPrintImage(picture);
    StartPage();
    // The image goes into the job once, at its own size, with the stretch as its placement.
    painter_->drawImage(QRect(dots.Left, dots.Top, dots.Right - dots.Left, dots.Bottom - dots.Top), image);
}

void QtPrinter::EndDoc() {
    if (!printer_) throw Error("No print job has been started");
    StartPage();
    const bool sent = painter_->end();
    painter_.reset();
    printer_.reset();
    if (!sent) throw Error(Quoted(queue_) + " could not take the print job");
}

void QtPrinter::Abort() {
    // A begun page cannot be withdrawn (see StartPage); it is ended as it stands.
    if (painter_) {
        printer_->abort();
        painter_->end();
    }
    painter_.reset();
    printer_.reset();
}

}  // namespace lf
