// The resize window as a user meets it: opened on a picture, bars moved, boxes ticked, presets
// and OK or Cancel clicked; then the labels, the bars, the picture and the undo state are read.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <optional>
#include <string>

#include "app/Resize.h"
#include "document/Document.h"
#include "filters/Geometry.h"
#include "filters/Neighbourhood.h"
#include "support/Forms.h"
#include "support/ScriptedDialogs.h"
#include "support/TestData.h"
#include "widgets/ScrollBar.h"

namespace lf {
namespace {

std::string Text(const QLabel* label) { return label->text().toStdString(); }

// A picture the 3 × 3 mean visibly changes, so a smoothed result differs from a blocky one.
Bitmap Stripes(int w, int h) {
    Bitmap picture(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) picture.SetPixel(x, y, (x / 3 + y / 2) % 2 ? 0xFFFFFF : 0x102030);
    return picture;
}

class ResizeWindow : public ::testing::Test {
protected:
    void SetUp() override {
        ResetDocument();
        forms_.emplace();
    }
    void TearDown() override {
        forms_.reset();
        ResetDocument();
    }
    static TResizeForm& form() { return *ResizeForm; }
    void OpenOn(const Bitmap& picture) {
        MainBitmap = picture;
        SelectAll();
        form().Open();
    }
    static void Click(QWidget* widget) { QTest::mouseClick(widget, Qt::LeftButton); }

    test::ScriptedDialogs dialogs;
    std::optional<test::ProgramForms> forms_;
};

// Its controls, captions and places are checked with every window's declaration; here what they
// start as.
TEST_F(ResizeWindow, StartsWithTheSmoothingTickedAndTheBarsAtTheirLimits) {
    EXPECT_FALSE(form().isVisible());
    EXPECT_FALSE(form().RatioCheckBox->isChecked());
    EXPECT_TRUE(form().InterpolationCheckBox->isChecked());
    for (ScrollBar* bar : {form().WidthScrollBar, form().HeightScrollBar}) {
        EXPECT_EQ(bar->Min(), 10);
        EXPECT_EQ(bar->Max(), 2500);
        EXPECT_EQ(bar->Position(), 10);
        EXPECT_EQ(bar->pageStep(), 100);
        EXPECT_EQ(bar->singleStep(), 1);
        EXPECT_EQ(bar->orientation(), Qt::Horizontal);
    }
}

TEST_F(ResizeWindow, TabWalksTheControlsInOrder) {
    OpenOn(test::SolidPicture(40, 30, 0));
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form()));
    form().RatioCheckBox->setFocus();
    const std::vector<QWidget*> order = {form().RatioCheckBox,  form().InterpolationCheckBox,
                                         form().WidthScrollBar, form().HeightScrollBar,
                                         form().Button1,        form().Button2,
                                         form().Button3,        form().Button4,
                                         form().Button5,        form().Button6};
    for (size_t i = 0; i < order.size(); ++i) {
        EXPECT_EQ(QApplication::focusWidget(), order[i]) << "stop " << i;
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    }
}

TEST_F(ResizeWindow, OpeningShowsTheOldSizeAndFitsTheHeightBar) {
    OpenOn(test::SolidPicture(400, 300, 0));
    EXPECT_TRUE(form().isVisible());
    EXPECT_EQ(Text(form().WidthLabel), "400");
    EXPECT_EQ(Text(form().HeightLabel), "300");
    EXPECT_EQ(form().WidthScrollBar->Position(), 400);
    EXPECT_EQ(form().HeightScrollBar->Position(), 300);
    EXPECT_EQ(Text(form().NewWidthLabel), "400");
    EXPECT_EQ(Text(form().NewHeightLabel), "300");
    EXPECT_EQ(form().HeightScrollBar->Max(), 1875);  // 300 × 2500 div 400
    EXPECT_TRUE(dialogs.shown.empty());
}

TEST_F(ResizeWindow, ATallPictureStartsAtTheMaximumLeftByTheLastOpening) {
    OpenOn(test::SolidPicture(400, 300, 0));
    form().CancelButton->click();
    OpenOn(test::SolidPicture(100, 2000, 0));
    EXPECT_EQ(form().HeightScrollBar->Position(), 1875);
    EXPECT_EQ(Text(form().NewHeightLabel), "1875");
    EXPECT_EQ(Text(form().HeightLabel), "2000");
    EXPECT_EQ(form().HeightScrollBar->Max(), 50000);
}

TEST_F(ResizeWindow, AVeryWidePictureRefusesTheHeightMaximum) {
    OpenOn(test::SolidPicture(400, 300, 0));
    form().CancelButton->click();
    OpenOn(test::SolidPicture(2600, 10, 0));  // 10 × 2500 div 2600 = 9, below the minimum
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].kind, test::ShownMessage::Error);
    EXPECT_EQ(dialogs.shown[0].text, "Scrollbar property out of range.");
    EXPECT_TRUE(form().isVisible());
    EXPECT_EQ(form().HeightScrollBar->Max(), 1875);
    EXPECT_EQ(form().WidthScrollBar->Position(), 2500);

    // The window system's report of that activation does not run the handler a second time;
    // coming back to the window from another one does.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form()));
    QCoreApplication::processEvents();
    EXPECT_EQ(dialogs.shown.size(), 1u);
    QWidget other;
    other.show();
    other.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    form().activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form()));
    EXPECT_EQ(dialogs.shown.size(), 2u);
}

TEST_F(ResizeWindow, KeepingTheProportionsFollowsTheWidthBar) {
    OpenOn(test::SolidPicture(400, 300, 0));
    Click(form().RatioCheckBox);
    EXPECT_TRUE(form().RatioCheckBox->isChecked());
    EXPECT_TRUE(form().HeightScrollBar->isHidden());
    EXPECT_EQ(form().HeightScrollBar->Position(), 300);

    form().WidthScrollBar->SetPosition(533);
    EXPECT_EQ(Text(form().NewWidthLabel), "533");
    EXPECT_EQ(form().HeightScrollBar->Position(), 399);  // 300 × 533 div 400, truncated
    EXPECT_EQ(Text(form().NewHeightLabel), "399");

    // The user's own step on the width bar keeps the height in proportion too.
    form().WidthScrollBar->setFocus();
    QTest::keyClick(form().WidthScrollBar, Qt::Key_Right);
    EXPECT_EQ(Text(form().NewWidthLabel), "534");
    EXPECT_EQ(Text(form().NewHeightLabel), "400");

    // A click on the interpolation box re-applies the proportion.
    form().HeightScrollBar->SetPosition(50);
    Click(form().InterpolationCheckBox);
    EXPECT_FALSE(form().InterpolationCheckBox->isChecked());
    EXPECT_EQ(form().HeightScrollBar->Position(), 400);

    Click(form().RatioCheckBox);
    EXPECT_FALSE(form().HeightScrollBar->isHidden());
}

TEST_F(ResizeWindow, PresetsScaleThePictureAndSmoothOnlyAnEnlargement) {
    struct Case {
        QPushButton* TResizeForm::*button;
        bool interpolate;
        int w, h;
        bool smoothed;
    } cases[] = {
        {&TResizeForm::Button2, true, 640, 480, true},
        {&TResizeForm::Button2, false, 640, 480, false},
        {&TResizeForm::Button1, true, 320, 240, false},
        {&TResizeForm::Button3, true, 800, 600, true},
    };
    for (const Case& c : cases) {
        ResetDocument();
        const Bitmap old = Stripes(400, 300);
        OpenOn(old);
        Click(form().RatioCheckBox);  // ticked: the preset unticks it again
        form().InterpolationCheckBox->setChecked(c.interpolate);
        Click(form().*c.button);
        EXPECT_FALSE(form().RatioCheckBox->isChecked());
        EXPECT_FALSE(form().HeightScrollBar->isHidden());
        EXPECT_EQ(Text(form().NewWidthLabel), std::to_string(c.w));
        EXPECT_EQ(Text(form().NewHeightLabel), std::to_string(c.h));
        EXPECT_FALSE(UndoAvailable);  // nothing happens before OK

        Click(form().OKButton);
        EXPECT_FALSE(form().isVisible());
        Bitmap expected(c.w, c.h);
        StretchPicture(old, expected);
        if (c.smoothed) MeanKernel(expected, 1);
        EXPECT_EQ(MainBitmap, expected) << c.w << "x" << c.h << " interpolate " << c.interpolate;
        EXPECT_EQ(SelRect, Rect(0, 0, c.w - 1, c.h - 1));
        EXPECT_TRUE(UndoAvailable);

        RestoreUndo();  // undo brings back the old size and pixels
        EXPECT_EQ(MainBitmap, old);
    }
    form().InterpolationCheckBox->setChecked(true);
}

TEST_F(ResizeWindow, ALargePresetIsHeldByTheHeightMaximum) {
    const Bitmap old = Stripes(2000, 400);
    OpenOn(old);
    EXPECT_EQ(form().HeightScrollBar->Max(), 500);
    Click(form().Button6);
    EXPECT_EQ(Text(form().NewWidthLabel), "1280");
    EXPECT_EQ(Text(form().NewHeightLabel), "500");
    Click(form().OKButton);
    ASSERT_EQ(MainBitmap.Width(), 1280);
    ASSERT_EQ(MainBitmap.Height(), 500);
    Bitmap expected(1280, 500);  // taller than before, so smoothed
    StretchPicture(old, expected);
    MeanKernel(expected, 1);
    EXPECT_EQ(MainBitmap, expected);
}

TEST_F(ResizeWindow, CancelLeavesThePictureAndTheUndoState) {
    const Bitmap old = Stripes(400, 300);
    OpenOn(old);
    Click(form().Button4);
    Click(form().CancelButton);
    EXPECT_FALSE(form().isVisible());
    EXPECT_EQ(MainBitmap, old);
    EXPECT_FALSE(UndoAvailable);
    EXPECT_TRUE(dialogs.shown.empty());
}

TEST_F(ResizeWindow, OKComparesWithTheSizeTheWindowWasOpenedOn) {
    // The window is modeless: a new picture arrives while it is open.
    OpenOn(Stripes(100, 100));
    MainBitmap = Stripes(400, 300);
    const Bitmap current = MainBitmap;
    form().WidthScrollBar->SetPosition(200);
    form().HeightScrollBar->SetPosition(150);
    Click(form().OKButton);
    Bitmap expected(200, 150);  // smaller than the picture, larger than the labels: smoothed
    StretchPicture(current, expected);
    MeanKernel(expected, 1);
    EXPECT_EQ(MainBitmap, expected);
}

}  // namespace
}  // namespace lf
