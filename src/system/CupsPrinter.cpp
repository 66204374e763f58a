// Printing on the default CUPS queue: its state and page read from CUPS, then the PDF page written
// straight into the job.
#include "system/CupsPrinter.h"

#include <cups/cups.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "platform/Errors.h"

namespace lf {
namespace {

// What a queue that describes neither media nor resolution (one without a driver) gets: A4 with
// a margin of 10 points, at 1200 dpi.
constexpr double kA4Width = 595, kA4Height = 842, kFallbackMargin = 10, kFallbackDpi = 1200;

std::string Quoted(const std::string& queue) { return "Printer \"" + queue + "\""; }

struct Reply {
    ipp_t* ipp;
    ~Reply() { ippDelete(ipp); }
};

struct Dest {
    cups_dest_t* dest;
    ~Dest() {
        if (dest) cupsFreeDests(1, dest);
    }
};

struct DestInfo {
    cups_dinfo_t* info;
    ~DestInfo() {
        if (info) cupsFreeDestInfo(info);
    }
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
void CheckQueueTakesJobs(const std::string& queue, const cups_dest_t& dest) {
    const char* uri = cupsGetOption("printer-uri-supported", dest.num_options, dest.options);
    if (!uri || !*uri) return;

    ipp_t* request = ippNewRequest(IPP_OP_GET_PRINTER_ATTRIBUTES);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri);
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

// The default destination, or the error that there is none.
cups_dest_t* DefaultDest() {
    if (cups_dest_t* dest = cupsGetNamedDest(CUPS_HTTP_DEFAULT, nullptr, nullptr)) return dest;
    cups_dest_t* dests = nullptr;
    const int count = cupsGetDests2(CUPS_HTTP_DEFAULT, &dests);
    cupsFreeDests(count, dests);
    throw Error(count == 0 ? kNoPrinterInstalled : kNoDefaultPrinter);
}

// The queue's default sheet, printable area and resolution in portrait, as CUPS describes them.
PageGeometry PortraitPage(const cups_dest_t& dest) {
    PageGeometry page{kA4Width,        kA4Height,       kFallbackMargin, kFallbackMargin,
                      kFallbackMargin, kFallbackMargin, kFallbackDpi,    kFallbackDpi};
    cups_dest_t* d = const_cast<cups_dest_t*>(&dest);
    const DestInfo info{cupsCopyDestInfo(CUPS_HTTP_DEFAULT, d)};
    if (!info.info) return page;
    // CUPS gives sizes in hundredths of a millimetre.
    auto points = [](int hundredths) { return hundredths * 72.0 / 2540.0; };
    cups_size_t size{};
    if (cupsGetDestMediaDefault(CUPS_HTTP_DEFAULT, d, info.info, CUPS_MEDIA_FLAGS_DEFAULT, &size) &&
        size.width > 0 && size.length > 0) {
        page.width = points(size.width);
        page.height = points(size.length);
        page.left = points(size.left);
        page.top = points(size.top);
        page.right = points(size.right);
        page.bottom = points(size.bottom);
    }
    if (ipp_attribute_t* resolution =
            cupsFindDestDefault(CUPS_HTTP_DEFAULT, d, info.info, "printer-resolution");
        resolution && ippGetValueTag(resolution) == IPP_TAG_RESOLUTION) {
        int yRes = 0;
        ipp_res_t units = IPP_RES_PER_INCH;
        const int xRes = ippGetResolution(resolution, 0, &yRes, &units);
        const double perInch = units == IPP_RES_PER_CM ? 2.54 : 1.0;
        if (xRes > 0 && yRes > 0) {
            page.xDpi = std::round(xRes * perInch);
            page.yDpi = std::round(yRes * perInch);
        }
    }
    return page;
}

// A landscape page is the sheet turned a quarter: the sides swap. Which way the printer turns it
// is its own affair, so each margin is the larger of the two it could become.
PageGeometry Oriented(PageGeometry page, Orientation orientation) {
    if (orientation == Orientation::Portrait) return page;
    const double across = std::max(page.top, page.bottom), down = std::max(page.left, page.right);
    return PageGeometry{page.height, page.width, across, down, across, down, page.yDpi, page.xDpi};
}

}  // namespace

CupsPrinter::~CupsPrinter() { Abort(); }

void CupsPrinter::SetOrientation(Orientation orientation) { orientation_ = orientation; }

void CupsPrinter::BeginDoc(const std::string& title) {
    Abort();
    const Dest dest{DefaultDest()};
    const std::string queue = dest.dest->name;
    CheckQueueTakesJobs(queue, *dest.dest);
    page_ = Oriented(PortraitPage(*dest.dest), orientation_);
    queue_ = queue;
    title_ = title;
    begun_ = true;
}

// The job is created with the first drawing, so a job dropped before it leaves no trace in CUPS.
void CupsPrinter::StartJob() {
    if (job_) return;
    http_ = httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1, 30000, nullptr);
    if (!http_) throw Error(WithReason(Quoted(queue_) + " cannot be reached", cupsLastErrorString()));
    // A queue without a driver description defaults to grey scale; the picture is in colour.
    cups_option_t* options = nullptr;
    const int count = cupsAddOption("print-color-mode", "color", 0, &options);
    job_ = cupsCreateJob(http_, queue_.c_str(), title_.c_str(), count, options);
    cupsFreeOptions(count, options);
    if (!job_) throw Error(WithReason(Quoted(queue_) + " cannot start a print job", cupsLastErrorString()));
    if (cupsStartDocument(http_, queue_.c_str(), job_, title_.c_str(), CUPS_FORMAT_PDF, 1) !=
        HTTP_STATUS_CONTINUE)
        throw Error(WithReason(Quoted(queue_) + " cannot start a print job", cupsLastErrorString()));
    pdf_.emplace(page_, title_, [this](const char* data, size_t size) {
        if (cupsWriteRequestData(http_, data, size) != HTTP_STATUS_CONTINUE)
            throw Error(WithReason(Quoted(queue_) + " could not take the print job", cupsLastErrorString()));
    });
}

void CupsPrinter::StretchDraw(const TRect& dots, const Bitmap& picture) {
    if (!begun_) throw Error("No print job has been started");
    if (picture.Empty()) return;
    StartJob();
    pdf_->Draw(dots, picture);
}

void CupsPrinter::EndDoc() {
    if (!begun_) throw Error("No print job has been started");
    StartJob();
    pdf_->Finish();

    if (cupsFinishDocument(http_, queue_.c_str()) > IPP_STATUS_OK_CONFLICTING)
        throw Error(WithReason(Quoted(queue_) + " could not take the print job", cupsLastErrorString()));
    job_ = 0;
    Close();
}

// A job still being sent is dropped: the connection goes, so CUPS never gets its document, and
// the job itself is cancelled.
void CupsPrinter::Abort() {
    const int job = job_;
    job_ = 0;
    Close();
    if (job) cupsCancelJob2(CUPS_HTTP_DEFAULT, queue_.c_str(), job, 0);
}

void CupsPrinter::Close() {
    if (http_) httpClose(http_);
    http_ = nullptr;
    begun_ = false;
    pdf_.reset();
}

}  // namespace lf
