// The printer, behind a seam: the program installs the system's default printer, tests install
// a recorder. A job is one page: the orientation, then BeginDoc, the drawing, EndDoc.
#pragma once

#include <string>

#include "platform/Bitmap.h"
#include "platform/Rect.h"

namespace lf {

// The values are the printer's own orientation codes.
enum class Orientation { Portrait = 0, Landscape = 1 };

inline constexpr const char* kNoPrinterInstalled = "No printer is installed";
inline constexpr const char* kNoDefaultPrinter = "There is no default printer";

class Printer {
public:
    virtual ~Printer() = default;
    // The orientation of the next job's page.
    virtual void SetOrientation(Orientation orientation) = 0;
    // Starts a job titled `title` on the default printer. Throws lf::Error with the reason, having
    // started nothing, when there is no printer, no default one, or it cannot take jobs now.
    virtual void BeginDoc(const std::string& title) = 0;
    // Draws the picture stretched into `dots`, a rectangle of printer dots counted from the
    // top-left corner of the printable area, right and bottom exclusive. Whatever falls beyond
    // the page is cut off at its edges.
    virtual void StretchDraw(const TRect& dots, const Bitmap& picture) = 0;
    // Ends the job and sends its page. Throws lf::Error when the job cannot be handed over.
    virtual void EndDoc() = 0;
    // Drops a started job without sending anything; harmless when none is started.
    virtual void Abort() = 0;
};

// The installed printer; until one is installed, one that finds no printer at all.
Printer& CurrentPrinter();
Printer* InstallPrinter(Printer* printer);

}  // namespace lf
