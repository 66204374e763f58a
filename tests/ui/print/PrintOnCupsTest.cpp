// Printing on a real CUPS: a private scheduler whose default queue keeps each job as a file.
// The print window is driven as a user drives it, then the job's PDF is read with poppler's
// tools: its page, the picture embedded once at its own size and its pixels on the page, on a
// queue that says nothing of its sheet and on one whose driver description gives sheet,
// printable area and resolution.
#include <cups/cups.h>

#include <QPushButton>
#include <QRadioButton>
#include <cmath>
#include <fstream>
#include <sstream>

#include "PrintFixture.h"
#include "support/Locale.h"
#include "support/PrivateCups.h"
#include "system/CupsPrinter.h"

namespace lf {
namespace {

using test::ShownMessage;
using namespace std::chrono_literals;

constexpr const char* kQueue = "Lumaforge_Test";

// A colour printer on US Letter (612 × 792 points) printing within 18 points of the sides and 36
// of the top and bottom, at 300 dpi. Its jobs reach the printer as the PDF they are.
constexpr const char* kLetterPrinter = R"ppd(*PPD-Adobe: "4.3"
*FormatVersion: "4.3"
*FileVersion: "1.0"
*LanguageVersion: English
*LanguageEncoding: ISOLatin1
*PCFileName: "LFLETTER.PPD"
*Manufacturer: "Lumaforge"
*Product: "(Letter)"
*ModelName: "Lumaforge Letter"
*ShortNickName: "Lumaforge Letter"
*NickName: "Lumaforge Letter"
*PSVersion: "(3010.000) 0"
*LanguageLevel: "3"
*ColorDevice: True
*DefaultColorSpace: RGB
*cupsFilter2: "application/pdf application/vnd.cups-pdf 0 -"
*OpenUI *PageSize/Media Size: PickOne
*OrderDependency: 10 AnySetup *PageSize
*DefaultPageSize: Letter
*PageSize Letter/US Letter: ""
*CloseUI: *PageSize
*OpenUI *PageRegion: PickOne
*OrderDependency: 10 AnySetup *PageRegion
*DefaultPageRegion: Letter
*PageRegion Letter/US Letter: ""
*CloseUI: *PageRegion
*DefaultImageableArea: Letter
*ImageableArea Letter: "18 36 594 756"
*DefaultPaperDimension: Letter
*PaperDimension Letter: "612 792"
*OpenUI *Resolution/Resolution: PickOne
*OrderDependency: 10 AnySetup *Resolution
*DefaultResolution: 300dpi
*Resolution 300dpi/300 DPI: ""
*CloseUI: *Resolution
)ppd";

struct Ppm {
    int width = 0;
    int height = 0;
    std::string rgb;
    // $00BBGGRR, as the picture's pixels are written.
    uint32_t Pixel(int x, int y) const {
        const auto* p =
            reinterpret_cast<const uint8_t*>(rgb.data()) + (static_cast<size_t>(y) * width + x) * 3;
        return p[0] | (p[1] << 8) | (p[2] << 16);
    }
};

Ppm ReadPpm(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::string magic;
    int maximum = 0;
    Ppm ppm;
    in >> magic >> ppm.width >> ppm.height >> maximum;
    in.get();
    ppm.rgb.assign(std::istreambuf_iterator<char>(in), {});
    EXPECT_EQ(magic, "P6");
    EXPECT_EQ(ppm.rgb.size(), static_cast<size_t>(ppm.width) * ppm.height * 3) << path;
    return ppm;
}

// One line of `pdfimages -list`: page num type width height color comp bpc enc interp object ID
// x-ppi y-ppi size ratio.
struct ListedImage {
    int width = 0, height = 0;
    std::string color, encoding, interpolated;
    int xPpi = 0, yPpi = 0;
};

std::vector<ListedImage> ListImages(const std::string& pdf) {
    std::istringstream lines(test::RunCommand("pdfimages -list " + test::ShellQuoted(pdf)));
    std::vector<ListedImage> images;
    std::string line;
    std::getline(lines, line);
    std::getline(lines, line);
    while (std::getline(lines, line)) {
        std::istringstream fields(line);
        std::string page, num, type, comp, bpc, object, id;
        ListedImage image;
        fields >> page >> num >> type >> image.width >> image.height >> image.color >> comp >> bpc >>
            image.encoding >> image.interpolated >> object >> id >> image.xPpi >> image.yPpi;
        if (fields) images.push_back(image);
    }
    return images;
}

// pdfinfo's value of one key ("Pages", "Page size").
std::string PdfInfo(const std::string& pdf, const std::string& key) {
    std::istringstream lines(test::RunCommand("pdfinfo " + test::ShellQuoted(pdf)));
    for (std::string line; std::getline(lines, line);)
        if (line.rfind(key + ":", 0) == 0) return line.substr(line.find_first_not_of(' ', key.size() + 1));
    return {};
}

class PrintOnCups : public test::PrintFixture {
protected:
    static void SetUpTestSuite() { cups_ = new test::PrivateCups(); }
    static void TearDownTestSuite() {
        delete cups_;
        cups_ = nullptr;
    }
    void SetUp() override {
        if (!cups_->Running()) GTEST_SKIP() << "no private CUPS scheduler: " << cups_->Why();
        if (!test::RunCommand("command -v pdfimages pdfinfo pdftoppm").size())
            GTEST_SKIP() << "poppler-utils are not installed (scripts/setup installs them)";
        PrintFixture::SetUp();
        cups_->Reset();
        cups_->AddQueue(kQueue, true);
        previous_ = InstallPrinter(&printer_);
    }
    void TearDown() override {
        if (!cups_->Running()) return;
        InstallPrinter(previous_);
        PrintFixture::TearDown();
    }
    // Every job the scheduler has seen, finished or not.
    static std::string SchedulerJobs() { return cups_->Tool({"lpstat", "-W", "all", "-o"}); }

    static test::PrivateCups* cups_;
    CupsPrinter printer_;
    Printer* previous_ = nullptr;
};

test::PrivateCups* PrintOnCups::cups_ = nullptr;

TEST_F(PrintOnCups, OkPutsThePictureOnOnePageOfTheDefaultQueueAtThreeDotsAPixel) {
    // The sheet in points as it lies in portrait, the printable area's corner in points for each
    // orientation, and the printer's dots per inch.
    struct Queue {
        const char* what;
        std::string description;
        double width, height;
        double portraitLeft, portraitTop, landscapeLeft, landscapeTop;
        int dpi;
    } queues[] = {
        // Nothing described: A4 with 10 points all round, at 1200 dpi.
        {"raw", "", 595, 842, 10, 10, 10, 10, 1200},
        {"letter", kLetterPrinter, 612, 792, 18, 36, 36, 18, 300},
    };
    for (const Queue& queue : queues)
        for (Orientation orientation : {Orientation::Landscape, Orientation::Portrait}) {
            SCOPED_TRACE(std::string(queue.what) +
                         (orientation == Orientation::Landscape ? " landscape" : " portrait"));
            cups_->Reset();
            cups_->AddQueue(kQueue, true, queue.description);
            const Bitmap picture = test::RandomPicture(7, 5, 3);
            StartWith(picture, "card.bmp");
            PrintAs(orientation);
            ASSERT_TRUE(dialogs_.shown.empty()) << dialogs_.Texts().front();
            EXPECT_FALSE(PrintForm->isVisible());

            const std::vector<test::PrivateCups::Job> jobs = cups_->WaitForJobs(1, 20s);
            ASSERT_EQ(jobs.size(), 1u);
            const std::string pdf = jobs[0].document.string();
            EXPECT_EQ(jobs[0].title, "card.bmp");
            EXPECT_EQ(PdfInfo(pdf, "Pages"), "1");
            double pageWidth = 0, pageHeight = 0;
            std::istringstream size(PdfInfo(pdf, "Page size"));
            std::string x;
            size >> pageWidth >> x >> pageHeight;
            const bool landscape = orientation == Orientation::Landscape;
            EXPECT_NEAR(pageWidth, landscape ? queue.height : queue.width, 0.5) << PdfInfo(pdf, "Page size");
            EXPECT_NEAR(pageHeight, landscape ? queue.width : queue.height, 0.5) << PdfInfo(pdf, "Page size");

            // Embedded once, at its own size, in colour, losslessly, not smoothed; its resolution
            // is a third of the printer's, so each pixel takes 3 × 3 dots.
            const int dpi = queue.dpi;
            const std::vector<ListedImage> images = ListImages(pdf);
            ASSERT_EQ(images.size(), 1u);
            EXPECT_EQ(images[0].width, 7);
            EXPECT_EQ(images[0].height, 5);
            EXPECT_EQ(images[0].color, "rgb");
            EXPECT_EQ(images[0].encoding, "image");
            EXPECT_EQ(images[0].interpolated, "no");
            EXPECT_EQ(images[0].xPpi, dpi / 3);
            EXPECT_EQ(images[0].yPpi, dpi / 3);

            const std::string prefix = temp_.File("image");
            test::RunCommand("pdfimages " + test::ShellQuoted(pdf) + " " + test::ShellQuoted(prefix));
            const Ppm embedded = ReadPpm(prefix + "-000.ppm");
            ASSERT_EQ(embedded.width, 7);
            for (int y = 0; y < 5; ++y)
                for (int xx = 0; xx < 7; ++xx)
                    EXPECT_EQ(embedded.Pixel(xx, y), picture.Pixel(xx, y)) << xx << "," << y;

            // On the page: rendered at four pixels a picture pixel (where poppler does not smooth),
            // the picture starts at the printable area's corner and each block is its pixel.
            const double cornerX = (landscape ? queue.landscapeLeft : queue.portraitLeft) * dpi / 72.0;
            const double cornerY = (landscape ? queue.landscapeTop : queue.portraitTop) * dpi / 72.0;
            const double scale = 4.0 / 3.0;
            const int left = static_cast<int>(cornerX * scale) - 8,
                      top = static_cast<int>(cornerY * scale) - 8;
            const std::string render = temp_.File("page");
            test::RunCommand("pdftoppm -singlefile -r " + std::to_string(dpi * 4 / 3) + " -x " +
                             std::to_string(left) + " -y " + std::to_string(top) + " -W 60 -H 60 " +
                             test::ShellQuoted(pdf) + " " + test::ShellQuoted(render));
            const Ppm page = ReadPpm(render + ".ppm");
            auto at = [&](double dotX, double dotY) {
                return page.Pixel(static_cast<int>(std::floor((cornerX + dotX) * scale)) - left,
                                  static_cast<int>(std::floor((cornerY + dotY) * scale)) - top);
            };
            for (int y = 0; y < 5; ++y)
                for (int xx = 0; xx < 7; ++xx)
                    EXPECT_EQ(at(3 * xx + 1.5, 3 * y + 1.5), picture.Pixel(xx, y)) << xx << "," << y;
            EXPECT_EQ(at(-1.5, 1.5), 0xFFFFFFu);
            EXPECT_EQ(at(1.5, -1.5), 0xFFFFFFu);
            EXPECT_EQ(at(22.5, 1.5), 0xFFFFFFu);
            EXPECT_EQ(at(1.5, 16.5), 0xFFFFFFu);
        }
}

// The job is for a machine: on a desktop whose numbers have a decimal comma it is the same file,
// byte for byte, as under C, and poppler reads its page.
TEST_F(PrintOnCups, AJobPrintedUnderAnItalianDesktopIsTheSameFileAsUnderC) {
    if (!test::LocaleAvailable(test::kItalian)) GTEST_SKIP() << test::LocaleMissing(test::kItalian);
    cups_->Reset();
    cups_->AddQueue(kQueue, true, kLetterPrinter);
    StartWith(test::RandomPicture(7, 5, 3), "card.bmp");
    std::vector<std::string> jobs;
    for (const char* locale : {"C.UTF-8", test::kItalian}) {
        SCOPED_TRACE(locale);
        {
            const test::ScopedLocale scoped(locale);
            ASSERT_TRUE(scoped.Available());
            PrintAs(Orientation::Landscape);
        }
        ASSERT_TRUE(dialogs_.shown.empty()) << dialogs_.Texts().front();
        const std::vector<test::PrivateCups::Job> kept = cups_->WaitForJobs(jobs.size() + 1, 20s);
        ASSERT_EQ(kept.size(), jobs.size() + 1);
        const std::string pdf = kept.back().document.string();
        EXPECT_EQ(PdfInfo(pdf, "Page size"), "792 x 612 pts (letter)");
        EXPECT_EQ(ListImages(pdf).size(), 1u);
        std::ifstream in(pdf, std::ios::binary);
        jobs.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    EXPECT_EQ(jobs[0], jobs[1]);
}

TEST_F(PrintOnCups, CancelSendsNothing) {
    StartWith(test::RandomPicture(4, 4, 1), "card.bmp");
    Choose("PrintMenu");
    Click(PrintForm->PortraitRadioButton);
    Click(PrintForm->Button2);
    EXPECT_EQ(SchedulerJobs(), "");
    EXPECT_TRUE(cups_->Jobs().empty());
}

TEST_F(PrintOnCups, AQueueThatCannotPrintGivesItsReasonAndNoJob) {
    const std::string quoted = std::string("Printer \"") + kQueue + "\"";
    struct Case {
        const char* what;
        std::function<void()> arrange;
        std::string text;
    } cases[] = {
        {"no printer at all", [] { cups_->Reset(); }, "No printer is installed."},
        {"no default printer",
         [] {
             cups_->Reset();
             cups_->AddQueue("Another", false);
         },
         "There is no default printer."},
        {"stopped",
         [] {
             cups_->Tool({"cupsdisable", "-r", "Out of paper", kQueue});
         },
         quoted + " is stopped: Out of paper."},
        {"rejecting jobs",
         [] {
             cups_->Tool({"cupsreject", "-r", "Closed for the night", kQueue});
         },
         quoted + " is not accepting jobs: Closed for the night."},
    };
    StartWith(test::RandomPicture(4, 4, 1), "card.bmp");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        cups_->Reset();
        cups_->AddQueue(kQueue, true);
        c.arrange();
        dialogs_.shown.clear();
        PrintAs(Orientation::Landscape);
        EXPECT_EQ(dialogs_.shown, (std::vector<ShownMessage>{{ShownMessage::Error, c.text}}));
        EXPECT_EQ(SchedulerJobs(), "");
        PrintForm->close();
    }
}

TEST_F(PrintOnCups, AJobThatCannotBeSpooledGivesItsErrorAndAnAbortedJobSendsNothing) {
    StartWith(test::RandomPicture(4, 4, 1), "card.bmp");
    // The queue looks ready, but the scheduler refuses to create the job.
    cups_->RefuseJobs(kQueue);
    PrintAs(Orientation::Landscape);
    EXPECT_EQ(dialogs_.Texts(),
              std::vector<std::string>{std::string("Printer \"") + kQueue + "\" cannot start a print job: " +
                                       httpStatus(HTTP_STATUS_FORBIDDEN) + "."});
    EXPECT_EQ(SchedulerJobs(), "");

    cups_->Reset();
    cups_->AddQueue(kQueue, true);
    // A job dropped before its drawing (a picture that could not be prepared) leaves no trace.
    printer_.BeginDoc("dropped");
    printer_.Abort();
    EXPECT_EQ(SchedulerJobs(), "");
    // One dropped while its picture is on the way is cancelled; the printer gets nothing.
    printer_.BeginDoc("dropped on the way");
    printer_.StretchDraw(Rect(0, 0, 12, 12), test::RandomPicture(4, 4, 1));
    printer_.Abort();
    EXPECT_EQ(cups_->Tool({"lpstat", "-W", "not-completed", "-o"}), "");
    EXPECT_TRUE(cups_->WaitForJobs(1, 1s).empty());
}

}  // namespace
}  // namespace lf
