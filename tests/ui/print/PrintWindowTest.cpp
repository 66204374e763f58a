// The print window as a user meets it, printing on a recording printer: how it starts, OK in
// either orientation, the choice kept, Cancel, and a printer that refuses the job.
#include <QGuiApplication>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>

#include "PrintFixture.h"
#include "platform/Clipboard.h"
#include "support/RecordingPrinter.h"
#include "widgets/Shape.h"

namespace lf {
namespace {

using test::ShownMessage;

class PrintWindow : public test::PrintFixture {
protected:
    test::RecordingPrinter printer_;
};

// Its controls, captions and places are checked with every window's declaration; here what they
// start as.
TEST_F(PrintWindow, StartsLandscapeBesideTwoWhiteSheetsCentredOnTheScreen) {
    forms_.emplace();
    TPrintForm& form = *PrintForm;
    EXPECT_FALSE(form.isVisible());
    EXPECT_TRUE(form.RadioButton2->isChecked());
    EXPECT_FALSE(form.PortraitRadioButton->isChecked());
    // White sheets with a black outline, the landscape one lying, the portrait one standing.
    for (Shape* sheet : {form.Shape2, form.Shape1}) {
        EXPECT_EQ(sheet->ShapeKind(), Shape::Kind::Rectangle);
        EXPECT_EQ(sheet->BrushColor(), QColor(Qt::white));
        EXPECT_EQ(sheet->PenColor(), QColor(Qt::black));
    }
    EXPECT_GT(form.Shape2->width(), form.Shape2->height());
    EXPECT_LT(form.Shape1->width(), form.Shape1->height());
    const QPoint centre = QGuiApplication::primaryScreen()->availableGeometry().center();
    EXPECT_LE((form.geometry().center() - centre).manhattanLength(), 2);
}

TEST_F(PrintWindow, OkPrintsTheWholePictureAtThreeDotsAPixelInTheChosenOrientation) {
    for (Orientation orientation : {Orientation::Landscape, Orientation::Portrait}) {
        SCOPED_TRACE(static_cast<int>(orientation));
        printer_.jobs.clear();
        const Bitmap picture = test::RandomPicture(5, 3, 7);
        StartWith(picture, "card.bmp");
        // Only part of it selected: the whole picture is printed all the same.
        SelRect = Rect(1, 1, 2, 2);
        PrintAs(orientation);

        ASSERT_EQ(printer_.jobs.size(), 1u);
        const test::RecordingPrinter::Job& job = printer_.jobs[0];
        EXPECT_EQ(job.title, "card.bmp");
        EXPECT_EQ(job.orientation, orientation);
        ASSERT_EQ(job.drawings.size(), 1u);
        EXPECT_EQ(job.drawings[0].first, Rect(0, 0, 15, 9));
        EXPECT_EQ(test::Describe(job.drawings[0].second), test::Describe(picture));
        EXPECT_TRUE(job.ended);
        EXPECT_FALSE(PrintForm->isVisible());
        // Nothing of the document changes.
        EXPECT_EQ(test::Describe(MainBitmap), test::Describe(picture));
        EXPECT_EQ(SelRect, Rect(1, 1, 2, 2));
        EXPECT_FALSE(UndoAvailable);
        EXPECT_TRUE(dialogs_.shown.empty());
    }
}

TEST_F(PrintWindow, TheChoiceIsKeptAndAPictureWithoutAFileIsTitledLumaforge) {
    StartWith(test::RandomPicture(4, 4, 1), "first.bmp");
    PrintAs(Orientation::Portrait);
    CurrentClipboard().SetPicture(test::SolidPicture(2, 3, 0x00FF00));
    Choose("PasteMenu");

    Choose("PrintMenu");
    EXPECT_TRUE(PrintForm->PortraitRadioButton->isChecked());
    EXPECT_FALSE(PrintForm->RadioButton2->isChecked());
    Click(PrintForm->Button1);

    ASSERT_EQ(printer_.jobs.size(), 2u);
    EXPECT_EQ(printer_.jobs[1].title, "Lumaforge");
    EXPECT_EQ(printer_.jobs[1].orientation, Orientation::Portrait);
    EXPECT_EQ(printer_.jobs[1].drawings.at(0).first, Rect(0, 0, 6, 9));
}

TEST_F(PrintWindow, CancelPrintsNothing) {
    StartWith(test::RandomPicture(4, 4, 1), "card.bmp");
    Choose("PrintMenu");
    Click(PrintForm->PortraitRadioButton);
    Click(PrintForm->Button2);
    EXPECT_TRUE(printer_.jobs.empty());
    EXPECT_FALSE(PrintForm->isVisible());
}

TEST_F(PrintWindow, APrinterErrorReachesTheErrorBoxAndStartsNoJob) {
    StartWith(test::RandomPicture(4, 4, 1), "card.bmp");
    printer_.refusal = kNoDefaultPrinter;
    PrintAs(Orientation::Landscape);
    EXPECT_TRUE(printer_.jobs.empty());
    EXPECT_EQ(dialogs_.shown,
              (std::vector<ShownMessage>{{ShownMessage::Error, "There is no default printer."}}));
    // The window stays for another try or Cancel.
    EXPECT_TRUE(PrintForm->isVisible());
}

}  // namespace
}  // namespace lf
