// The geometry commands and the resize window reached as a user reaches them: from the main
// window's menu, on a picture opened at start-up, with the window's size and undo read after.
#include <gtest/gtest.h>

#include <QAction>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <memory>
#include <optional>
#include <string>

#include "app/Main.h"
#include "app/Resize.h"
#include "document/Document.h"
#include "document/PictureFiles.h"
#include "filters/Geometry.h"
#include "filters/Neighbourhood.h"
#include "support/Forms.h"
#include "support/ScriptedDialogs.h"
#include "support/TestData.h"

namespace lf {
namespace {

// Each test starts and ends on an empty document. The windows are destroyed before the document is
// reset.
class GeometryMenu : public ::testing::Test {
protected:
    void SetUp() override { ResetDocument(); }
    void TearDown() override {
        forms_.reset();
        ResetDocument();
    }

    // The picture as a file named on the command line, as a user starts the program with it.
    TMainForm& StartWith(const Bitmap& picture) {
        // The picture is saved through the document and the document is then cleared, so only the
        // command-line argument brings it back.
        const std::string path = temp_.File("picture.bmp");
        MainBitmap = picture;
        SaveFile(path);
        ResetDocument();
        forms_.emplace(QStringList{QString::fromStdString(path)});
        // The program's main window exists only once forms_ has been built.
        main_ = MainForm;
        main_->show();
        return *main_;
    }
    void Choose(const char* name) {
        QAction* action = main_->findChild<QAction*>(name);
        // An ASSERT inside a helper leaves only Choose. The calling test carries on.
        ASSERT_NE(action, nullptr) << name;
        action->trigger();
    }
    // The action is dereferenced unchecked, so the name must exist.
    bool Enabled(const char* name) { return main_->findChild<QAction*>(name)->isEnabled(); }
    void Drag(QPoint from, QPoint to) {
        // A press at one point and a release at another make a selection, such as (10,10) to
        // (50,40).
        QTest::mousePress(main_->ClientArea(), Qt::LeftButton, Qt::NoModifier, from);
        QTest::mouseRelease(main_->ClientArea(), Qt::LeftButton, Qt::NoModifier, to);
    }

    test::TempDir temp_;
    test::ScriptedDialogs dialogs_;
    std::optional<test::ProgramForms> forms_;
    TMainForm* main_ = nullptr;
};

// Stripes the 3 × 3 mean visibly changes.
Bitmap Stripes(int w, int h) {
    // Three-pixel columns cross two-pixel rows. For example, (0,0) is 0x102030, (3,0) is 0xFFFFFF
    // and (3,2) is 0x102030 again.
    Bitmap picture(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) picture.SetPixel(x, y, (x / 3 + y / 2) % 2 ? 0xFFFFFF : 0x102030);
    return picture;
}

TEST_F(GeometryMenu, ResizeFromTheMenuScalesThePictureTheWindowShowsAndUndoes) {
    const Bitmap old = Stripes(400, 300);
    TMainForm& form = StartWith(old);
    // A partial selection is made first. The resize still scales the whole picture and selects all
    // of the result.
    Drag({10, 10}, {50, 40});
    Choose("ResizeMenu");
    ASSERT_NE(ResizeForm, nullptr);
    ASSERT_TRUE(ResizeForm->isVisible());
    EXPECT_EQ(ResizeForm->WidthLabel->text().toStdString(), "400");
    EXPECT_EQ(ResizeForm->HeightLabel->text().toStdString(), "300");
    // This preset gives 640 × 480. That is an enlargement with smoothing ticked, so the expected
    // picture is stretched and then meaned with radius 1.
    QTest::mouseClick(ResizeForm->Button2, Qt::LeftButton);
    QTest::mouseClick(ResizeForm->OKButton, Qt::LeftButton);

    EXPECT_FALSE(ResizeForm->isVisible());
    Bitmap expected(640, 480);
    StretchPicture(old, expected);
    MeanKernel(expected, 1);
    EXPECT_EQ(MainBitmap, expected);
    // The corners are inclusive: a width of 640 spans 0 to 639.
    EXPECT_EQ(SelRect, Rect(0, 0, 639, 479));
    EXPECT_EQ(form.ClientArea()->size(), QSize(640, 480));
    EXPECT_TRUE(Enabled("UndoMenu"));

    Choose("UndoMenu");
    EXPECT_EQ(MainBitmap, old);
    EXPECT_EQ(form.ClientArea()->size(), QSize(400, 300));
    EXPECT_TRUE(dialogs_.shown.empty());
}

TEST_F(GeometryMenu, ATurnIgnoresThePartialSelectionAndResizesTheWindow) {
    const Bitmap old = test::RandomPicture(300, 280, 4);
    TMainForm& form = StartWith(old);
    Drag({20, 30}, {60, 70});
    ASSERT_EQ(SelRect, Rect(20, 30, 60, 70));
    Choose("LeftMenu");
    EXPECT_EQ(MainBitmap, RotatePicture(old, false));
    // A quarter turn swaps the sides, 300 × 280 becoming 280 × 300, so the full selection ends at
    // (279, 299).
    EXPECT_EQ(SelRect, Rect(0, 0, 279, 299));
    EXPECT_EQ(form.ClientArea()->size(), QSize(280, 300));
    Choose("UndoMenu");
    EXPECT_EQ(MainBitmap, old);
    // Undoing the only step leaves nothing to undo.
    EXPECT_FALSE(Enabled("UndoMenu"));
}

TEST_F(GeometryMenu, AReflectionWithoutRedShowsTheErrorAndUndoesToTheOriginal) {
    // Every pixel has red 0, so the vertical reflection raises its error.
    Bitmap old(4, 3);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x) old.SetPixel(x, y, RGB(0, 20 * x + y, 200 - 30 * y));
    StartWith(old);
    Choose("ReflectionVerticallyMenu");
    ASSERT_EQ(dialogs_.shown.size(), 1u);
    EXPECT_EQ(dialogs_.shown[0].kind, test::ShownMessage::Error);
    EXPECT_EQ(dialogs_.shown[0].text, "Floating point division by zero.");
    // Only the reflection is expected. Nothing after the error alters the picture.
    Bitmap reflected = old;  // reflected, not stretched
    ReflectPicture(reflected, true);
    EXPECT_EQ(MainBitmap, reflected);
    ASSERT_TRUE(Enabled("UndoMenu"));
    Choose("UndoMenu");
    EXPECT_EQ(MainBitmap, old);
}

}  // namespace
}  // namespace lf
