// The colour window as a user meets it: opened from "&Sfumatura colorata", bars moved, grid
// cells clicked, OK and Cancel; then the labels, the shape, the picture and the undo state.
#include "WindowFixture.h"
#include "filters/Feather.h"
#include "widgets/ColorGrid.h"
#include "widgets/ScrollBar.h"
#include "widgets/Shape.h"

namespace lf {
namespace {

class ColourWindow : public test::WindowTest {
protected:
    TPaletteForm& Form() { return *palette_; }
    std::vector<std::string> Labels() {
        return {Text(Form().RLabel), Text(Form().GLabel), Text(Form().BLabel)};
    }
    std::vector<int> Positions() {
        return {Form().RScrollBar->Position(), Form().GScrollBar->Position(), Form().BScrollBar->Position()};
    }
    void ClickCell(int index) {
        QTest::mouseClick(Form().ColorGrid, Qt::LeftButton, {}, Form().ColorGrid->CellRect(index).center());
    }
};

// Its controls, captions, hints and places are checked with every window's declaration; here
// what they start as.
TEST_F(ColourWindow, StartsBlack) {
    TPaletteForm& f = Form();
    EXPECT_FALSE(f.isVisible());
    for (ScrollBar* bar : {f.RScrollBar, f.GScrollBar, f.BScrollBar}) {
        EXPECT_EQ(bar->Min(), 0);
        EXPECT_EQ(bar->Max(), 255);
        EXPECT_EQ(bar->pageStep(), 10);
    }
    EXPECT_EQ(Labels(), (std::vector<std::string>{"0", "0", "0"}));
    EXPECT_EQ(Positions(), (std::vector<int>{0, 0, 0}));
    EXPECT_EQ(f.ColorShape->BrushColor(), QColor(Qt::black));
    EXPECT_EQ(f.ColorGrid->ForegroundIndex(), 0);
}

TEST_F(ColourWindow, GridCellsSetTheBarsLabelsAndShape) {
    const struct {
        int cell;
        std::vector<int> rgb;
    } cases[] = {
        {9, {255, 0, 0}}, {1, {128, 0, 0}}, {8, {192, 192, 192}}, {14, {0, 255, 255}}, {0, {0, 0, 0}}};
    Arrive(test::SolidPicture(4, 4, 0));
    Choose("FeatherMenu");
    for (const auto& c : cases) {
        ClickCell(c.cell);
        EXPECT_EQ(Positions(), c.rgb) << c.cell;
        EXPECT_EQ(Labels(), (std::vector<std::string>{std::to_string(c.rgb[0]), std::to_string(c.rgb[1]),
                                                      std::to_string(c.rgb[2])}))
            << c.cell;
        EXPECT_EQ(Form().ColorShape->BrushColor(), QColor(c.rgb[0], c.rgb[1], c.rgb[2])) << c.cell;
    }
}

TEST_F(ColourWindow, ClickingTheChosenCellAgainPutsItsColourBack) {
    Arrive(test::SolidPicture(4, 4, 0));
    Choose("FeatherMenu");
    // Black is the chosen cell at first; the bars moved away from it come back on a click.
    Form().GScrollBar->SetPosition(100);
    ClickCell(0);
    EXPECT_EQ(Positions(), (std::vector<int>{0, 0, 0}));
    ClickCell(9);
    Form().RScrollBar->SetPosition(10);
    ClickCell(9);
    EXPECT_EQ(Positions(), (std::vector<int>{255, 0, 0}));
    EXPECT_EQ(Form().ColorShape->BrushColor(), QColor(255, 0, 0));
}

TEST_F(ColourWindow, MovingOneBarChangesOnlyItsLabel) {
    Arrive(test::SolidPicture(4, 4, 0));
    Choose("FeatherMenu");
    Form().GScrollBar->setFocus();
    for (int i = 0; i < 128; ++i) QTest::keyClick(Form().GScrollBar, Qt::Key_Right);
    EXPECT_EQ(Labels(), (std::vector<std::string>{"0", "128", "0"}));
    EXPECT_EQ(Form().ColorShape->BrushColor(), QColor(0, 128, 0));
    // Page steps of 10.
    QTest::keyClick(Form().GScrollBar, Qt::Key_PageDown);
    EXPECT_EQ(Text(Form().GLabel), "138");
}

TEST_F(ColourWindow, OKFeathersTheSelectionTowardTheColourAndUndoGoesBack) {
    const Bitmap picture = test::SolidPicture(11, 7, RGB(100, 150, 200));
    Arrive(picture);
    EXPECT_FALSE(Enabled("UndoMenu"));
    Choose("FeatherMenu");
    EXPECT_TRUE(Form().isVisible());
    EXPECT_TRUE(main_->isEnabled());   // the colour window does not block the main window
    EXPECT_TRUE(Enabled("UndoMenu"));  // the snapshot is taken as the window opens
    ClickCell(9);                      // red
    Click(Form().OKButton);
    EXPECT_FALSE(Form().isVisible());
    EXPECT_EQ(MainBitmap.Pixel(0, 0), RGB(255, 0, 0));
    EXPECT_EQ(MainBitmap.Pixel(10, 6), RGB(255, 0, 0));
    EXPECT_EQ(MainBitmap.Pixel(5, 3), RGB(100, 150, 200));
    // d = 0.4: t is 0.6 less a hair in double, so 150 × t and 200 × t truncate to 89 and 119.
    EXPECT_EQ(MainBitmap.Pixel(3, 3), RGB(162, 89, 119));
    Choose("UndoMenu");
    EXPECT_EQ(test::Describe(MainBitmap), test::Describe(picture));

    // The colour stays chosen for the next use.
    Choose("FeatherMenu");
    EXPECT_EQ(Positions(), (std::vector<int>{255, 0, 0}));
    EXPECT_EQ(Form().ColorGrid->ForegroundIndex(), 9);
}

TEST_F(ColourWindow, OKUsesTheSelectionOfTheMomentAndCancelTouchesNothing) {
    const Bitmap picture = test::RandomPicture(12, 10, 8);
    Arrive(picture);
    Choose("FeatherMenu");
    Click(Form().CancelButton);
    EXPECT_FALSE(Form().isVisible());
    EXPECT_EQ(test::Describe(MainBitmap), test::Describe(picture));
    EXPECT_TRUE(Enabled("UndoMenu"));

    // The selection changes while the window is open: OK feathers the new one only.
    Choose("FeatherMenu");
    SelRect = Rect(2, 2, 6, 5);
    Click(Form().OKButton);
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 12; ++x) {
            const bool inside = x >= 2 && x <= 6 && y >= 2 && y <= 5;
            if (!inside) {
                EXPECT_EQ(MainBitmap.Pixel(x, y), picture.Pixel(x, y)) << x << "," << y;
            }
        }
    EXPECT_EQ(MainBitmap.Pixel(2, 2), RGB(0, 0, 0));         // a corner of the selection
    EXPECT_EQ(MainBitmap.Pixel(4, 4), picture.Pixel(4, 4));  // its centre
}

TEST_F(ColourWindow, AOnePixelHighPictureGivesTheErrorAndStaysAsItWas) {
    const Bitmap picture = test::RandomPicture(9, 1, 2);
    Arrive(picture);
    Choose("FeatherMenu");
    ClickCell(15);
    Click(Form().OKButton);
    EXPECT_EQ(
        dialogs.shown,
        (std::vector<test::ShownMessage>{{test::ShownMessage::Error, "Invalid floating point operation."}}));
    EXPECT_FALSE(Form().isVisible());
    EXPECT_EQ(test::Describe(MainBitmap), test::Describe(picture));
}

}  // namespace
}  // namespace lf
