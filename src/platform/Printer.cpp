// The printer seam and its default, which has no printer to offer.
#include "platform/Printer.h"

#include "platform/Errors.h"

namespace lf {
namespace {

class NoPrinter final : public Printer {
public:
    void SetOrientation(Orientation) override {}
    void BeginDoc(const std::string&) override { throw Error(kNoPrinterInstalled); }
    void StretchDraw(const TRect&, const Bitmap&) override { throw Error(kNoPrinterInstalled); }
    void EndDoc() override { throw Error(kNoPrinterInstalled); }
    void Abort() override {}
};

NoPrinter noPrinter;
Printer* installed = &noPrinter;

}  // namespace

Printer& CurrentPrinter() { return *installed; }

Printer* InstallPrinter(Printer* printer) {
    Printer* old = installed;
    installed = printer ? printer : &noPrinter;
    return old;
}

}  // namespace lf
