// The retouch window as a user meets it: opened from "&Ritocco", painted with presses and drags,
// colours chosen with the bars, the grid and the right button, then Reload, OK or Cancel; the
// pictures, labels, colour, undo state, windows and the exchange file are read afterwards.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QPaintEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <filesystem>
#include <fstream>
#include <optional>

#include "app/Main.h"
#include "document/Document.h"
#include "document/ExchangeFiles.h"
#include "retouch/Brushes.h"
#include "retouch/Retouch.h"
#include "support/Forms.h"
#include "support/ScriptedDialogs.h"
#include "support/TestData.h"
#include "widgets/ColorGrid.h"
#include "widgets/FormKit.h"
#include "widgets/ScrollBar.h"
#include "widgets/Shape.h"

namespace lf {
namespace {

namespace fs = std::filesystem;

// The label's text as a std::string, for comparing tuples of labels with string literals.
std::string Text(const QLabel* label) { return label->text().toStdString(); }

// Records the rectangles a widget repaints.
class PaintRecorder : public QObject {
public:
    // The recorder watches every event the widget gets, so each repaint's region passes through
    // eventFilter first.
    explicit PaintRecorder(QWidget* widget) { widget->installEventFilter(this); }
    // Union of all regions repainted since it was last reset; tests reset it by assigning an empty
    // QRegion.
    QRegion painted;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        // Returning false lets the paint event still reach the widget; the recorder only observes.
        if (event->type() == QEvent::Paint) painted += static_cast<QPaintEvent*>(event)->region();
        return false;
    }
};

class RetouchWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The document is reset before the forms are built and again after they are destroyed, so
        // no picture, undo snapshot or file name leaks between tests.
        ResetDocument();
        forms_.emplace();
        // main_ caches the global main window once the forms exist.
        main_ = MainForm;
        // A fixed start place lets tests check that the retouch window opens where the main window
        // stood.
        main_->move(120, 90);
    }
    void TearDown() override {
        forms_.reset();
        ResetDocument();
    }

    // The main window shows the picture; the user chooses "&Ritocco".
    void OpenOn(const Bitmap& picture) {
        // Bitmap(picture) hands over a copy, so the test's own picture stays as it was for later
        // comparisons.
        PictureArrives(Bitmap(picture));
        main_->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(main_));
        // The menu item is triggered by object name, as a user's choice would; a missing name
        // fails inside Choose.
        Choose("RetouchMenu");
        ASSERT_TRUE(form().isVisible());
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&form()));
    }
    void Choose(const char* name) {
        QAction* action = main_->findChild<QAction*>(name);
        // A fatal assertion here only returns from this helper; the calling test carries on.
        ASSERT_NE(action, nullptr) << name;
        action->trigger();
    }
    // The enabled state of a main-window action, as the user would see it in the menu.
    bool Enabled(const char* name) { return main_->findChild<QAction*>(name)->isEnabled(); }

    TRetouchForm& form() { return *RetouchForm; }
    // The retouch window's working picture, separate from MainBitmap until OK.
    const Bitmap& RetouchPicture() { return form().Image->Picture(); }
    static void Click(QWidget* widget) { QTest::mouseClick(widget, Qt::LeftButton); }
    void Press(Qt::MouseButton button, int x, int y) {
        // Coordinates are the Image widget's own, which are picture pixels since the widget has
        // the picture's size.
        QTest::mousePress(form().Image, button, {}, QPoint(x, y));
    }
    // A move carries whatever button is still held, so between Press and Release it paints or
    // picks, and after Release it is a plain move.
    void Drag(int x, int y) { QTest::mouseMove(form().Image, QPoint(x, y)); }
    void Release(Qt::MouseButton button, int x, int y) {
        QTest::mouseRelease(form().Image, button, {}, QPoint(x, y));
    }
    void ChooseGridCell(int index) {
        QTabBar* tabs = form().PageControl->tabBar();
        // The grid lives on the second tab (index 1), so that tab is clicked first and must then
        // be the current page.
        QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(1).center());
        ASSERT_EQ(form().PageControl->currentWidget(), form().Standard_page);
        // Clicks the centre of the cell with the given index; the index-to-colour names in the
        // tests come from the grid's own layout.
        QTest::mouseClick(form().ColorGrid, Qt::LeftButton, {}, form().ColorGrid->CellRect(index).center());
    }
    std::tuple<int, int, int> Bars() {
        return {form().RScrollBar->Position(), form().GScrollBar->Position(), form().BScrollBar->Position()};
    }
    std::tuple<std::string, std::string, std::string> Labels() {
        return {Text(form().RLabel), Text(form().GLabel), Text(form().BLabel)};
    }
    // An empty exchange folder shows the exchange file was removed and nothing else was left
    // behind.
    static bool ExchangeFolderEmpty() { return fs::is_empty(ExchangeFolder()); }

    test::ScriptedDialogs dialogs_;
    // Optional so the forms can be built in SetUp and destroyed in TearDown before the document is
    // reset.
    std::optional<test::ProgramForms> forms_;
    TMainForm* main_ = nullptr;
};

// Its controls, captions, hints and places are checked with every window's declaration; here
// what they start as.
TEST_F(RetouchWindowTest, StartsWithTheAirbrushBlackAndNoTitleBarButtons) {
    TRetouchForm& f = form();
    // No close, minimise or maximise button and no system menu: the window can only be left with
    // OK or Cancel.
    EXPECT_FALSE(f.windowFlags() & (Qt::WindowCloseButtonHint | Qt::WindowMinimizeButtonHint |
                                    Qt::WindowMaximizeButtonHint | Qt::WindowSystemMenuHint));
    EXPECT_FALSE(f.isVisible());
    EXPECT_TRUE(f.Label6->wordWrap());
    EXPECT_TRUE(f.AirBrushRadioButton->isChecked());
    EXPECT_FALSE(f.LightenRadioButton->isChecked());
    EXPECT_FALSE(f.DarkenRadioButton->isChecked());
    // The four illustration labels Image1 to Image4 each carry a pixmap.
    for (int i = 1; i <= 4; ++i) {
        auto* picture = f.findChild<QLabel*>(QString("Image%1").arg(i));
        EXPECT_FALSE(picture->pixmap().isNull()) << i;
    }
    // Size and opacity run from 1 to 20 starting at 10; the colour bars run from 0 to 255 starting
    // at 0, which is black; all have a page step of 10.
    struct Bar {
        ScrollBar* bar;
        int min, max, position;
    } bars[] = {{f.SizeScrollBar, 1, 20, 10},
                {f.OpacityScrollBar, 1, 20, 10},
                {f.RScrollBar, 0, 255, 0},
                {f.GScrollBar, 0, 255, 0},
                {f.BScrollBar, 0, 255, 0}};
    for (const Bar& b : bars) {
        EXPECT_EQ(b.bar->orientation(), Qt::Horizontal) << b.bar->objectName().toStdString();
        EXPECT_EQ(b.bar->Min(), b.min) << b.bar->objectName().toStdString();
        EXPECT_EQ(b.bar->Max(), b.max) << b.bar->objectName().toStdString();
        EXPECT_EQ(b.bar->Position(), b.position) << b.bar->objectName().toStdString();
        EXPECT_EQ(b.bar->pageStep(), 10) << b.bar->objectName().toStdString();
    }
    ASSERT_EQ(f.PageControl->count(), 2);
    // The RGB page is shown first; the colour grid sits on the other page.
    EXPECT_EQ(f.PageControl->currentWidget(), f.RGB_page);
    EXPECT_EQ(f.ColorShape->BrushColor(), QColor(Qt::black));
    EXPECT_EQ(f.ColorShape->ShapeKind(), Shape::Kind::Rectangle);
    EXPECT_EQ(f.Image->cursor().shape(), Qt::CrossCursor);
    EXPECT_FALSE(f.Painting());
    EXPECT_FALSE(f.Picking());
}

TEST_F(RetouchWindowTest, EveryTextShowsWholeAtTwoFontSizes) {
    // The font is changed before each opening, and Cancel at the end of each round closes the
    // window so the next round opens it afresh.
    for (int points : {9, 14}) {
        QFont font = form().font();
        font.setPointSize(points);
        form().setFont(font);
        OpenOn(test::SolidPicture(60, 40, 0));
        for (QWidget* w : form().findChildren<QWidget*>())
            EXPECT_TRUE(TextFits(w)) << w->objectName().toStdString() << " at " << points << " points";
        QTabBar* tabs = form().PageControl->tabBar();
        // Each tab's rectangle must lie inside the tab bar, else its caption would be cut.
        for (int i = 0; i < tabs->count(); ++i)
            EXPECT_TRUE(tabs->rect().contains(tabs->tabRect(i)))
                << "tab " << i << " at " << points << " points";
        // The picture lies wholly inside the window, below the reload button's corner.
        const QRect image(form().Image->mapTo(&form(), QPoint(0, 0)), form().Image->size());
        EXPECT_TRUE(form().rect().contains(image)) << points;
        Click(form().CancelButton);
    }
}

TEST_F(RetouchWindowTest, RetouchHidesTheMainWindowAndShowsThePictureInItsPlace) {
    const Bitmap picture = test::RandomPicture(40, 30, 5);
    OpenOn(picture);
    EXPECT_FALSE(main_->isVisible());
    // The place the main window was moved to in SetUp.
    EXPECT_EQ(form().pos(), QPoint(120, 90));
    EXPECT_EQ(RetouchPicture(), picture);
    // The Image widget has exactly the picture's size, one widget pixel per picture pixel.
    EXPECT_EQ(form().Image->size(), QSize(40, 30));
    // Opening takes the undo snapshot: Undo is enabled and UndoBitmap holds the picture as opened.
    EXPECT_TRUE(Enabled("UndoMenu"));
    EXPECT_EQ(UndoBitmap, picture);
    // Fitted: the picture's width beside the tool column, the column's height.
    EXPECT_EQ(form().size(), QSize(40 + form().Kit()->Scaled(QRect(0, 0, 160, 0)).width(),
                                   form().Kit()->Scaled(QRect(0, 0, 0, 453)).height()));
    // The reload button lies over the picture's top-left corner.
    EXPECT_EQ(form().ReloadButton->mapTo(&form(), QPoint(0, 0)), form().Image->mapTo(&form(), QPoint(0, 0)));
    // The exchange file is in the private folder, nowhere else.
    EXPECT_TRUE(fs::exists(RetouchExchangeFile()));
    // The file's folder is the exchange folder itself, not a subfolder or the working directory.
    EXPECT_EQ(fs::path(RetouchExchangeFile()).parent_path(), fs::path(ExchangeFolder()));
}

// The main window is hidden meanwhile: a window manager that minimises the retouch window
// anyway sees it come back, as nothing would be left on the screen to bring it back with.
TEST_F(RetouchWindowTest, AMinimisedWindowComesBack) {
    OpenOn(test::RandomPicture(10, 10, 6));
    form().showMinimized();
    // Polls for up to 2000 ms until the window is no longer minimised.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !form().isMinimized(); }, 2000));
    EXPECT_TRUE(form().isVisible());
}

// The window opens at the main window's place, moved back onto the screen where it would reach
// past its edge, so OK and Cancel stay within reach.
TEST_F(RetouchWindowTest, AWindowNearTheScreensEdgeOpensOnTheScreen) {
    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
    // The main window sits 100 pixels from the right and 80 from the bottom of the available area;
    // a retouch window opened at that exact spot would overhang the edge.
    main_->move(available.right() - 100, available.bottom() - 80);
    OpenOn(test::RandomPicture(60, 40, 7));
    EXPECT_TRUE(available.contains(QRect(form().pos(), form().size())))
        << "window at " << form().x() << ", " << form().y();
}

TEST_F(RetouchWindowTest, AirbrushPressAndDragPaintsTheRetouchPictureOnly) {
    const Bitmap picture = test::RandomPicture(40, 30, 6);
    OpenOn(picture);
    // After this cell the bars must read 255, 0, 0.
    ChooseGridCell(9);  // red
    EXPECT_EQ(Bars(), std::make_tuple(255, 0, 0));
    EXPECT_EQ(Labels(), std::make_tuple("255", "0", "0"));
    EXPECT_EQ(form().ColorShape->BrushColor(), QColor(255, 0, 0));
    form().SizeScrollBar->SetPosition(4);
    // 20 is the opacity bar's maximum.
    form().OpacityScrollBar->SetPosition(20);

    // The expected picture gets one AirBrush dab, with the same size, opacity and colour, for each
    // press and each move; an exact match proves each mouse event paints exactly one dab.
    Bitmap expected = picture;
    Press(Qt::LeftButton, 10, 10);
    EXPECT_TRUE(form().Painting());
    AirBrush(expected, 10, 10, 4, 20, 255, 0, 0);
    EXPECT_EQ(RetouchPicture(), expected);
    // At full opacity the centre pixel takes exactly the brush colour.
    EXPECT_EQ(RetouchPicture().Pixel(10, 10), RGB(255, 0, 0));
    // The last point lies outside the 40 × 30 picture; the dab is still applied to the expected
    // picture there, and the window must do the same.
    for (QPoint at : {QPoint(12, 11), QPoint(20, 11), QPoint(38, 29), QPoint(45, 35)}) {
        Drag(at.x(), at.y());
        AirBrush(expected, at.x(), at.y(), 4, 20, 255, 0, 0);
    }
    Release(Qt::LeftButton, 45, 35);
    EXPECT_FALSE(form().Painting());
    EXPECT_EQ(RetouchPicture(), expected);
    // Moves without a button paint nothing; the main picture is untouched until OK.
    Drag(5, 5);
    EXPECT_EQ(RetouchPicture(), expected);
    // MainBitmap is still the picture as opened.
    EXPECT_EQ(MainBitmap, picture);
}

TEST_F(RetouchWindowTest, EachMouseEventRepaintsOnlyTheChangedDisc) {
    OpenOn(test::SolidPicture(200, 150, RGB(10, 20, 30)));
    form().SizeScrollBar->SetPosition(3);
    // Flushes the repaints from opening and the size change so the recorder sees only what the
    // press causes.
    QApplication::processEvents();
    PaintRecorder recorder(form().Image);
    Press(Qt::LeftButton, 50, 40);
    QApplication::processEvents();
    // Size 3 around (50, 40): 47 to 53 in both directions, a 7 × 7 square.
    EXPECT_EQ(recorder.painted, QRegion(47, 37, 7, 7));
    recorder.painted = QRegion();
    Drag(198, 1);  // the disc is cut by the picture's corner
    QApplication::processEvents();
    // The 7 × 7 square around (198, 1) would span 195..201 by -2..4; cut to the 200 × 150 picture
    // it leaves 195..199 by 0..4.
    EXPECT_EQ(recorder.painted, QRegion(195, 0, 5, 5));
    Release(Qt::LeftButton, 198, 1);
    // What the screen shows is the painted picture.
    const QImage shown = form().Image->grab().toImage();
    // The grabbed widget shows the stored picture's colour at that point.
    EXPECT_EQ(shown.pixelColor(50, 40),
              QColor(GetR(RetouchPicture().Pixel(50, 40)), GetG(RetouchPicture().Pixel(50, 40)),
                     GetB(RetouchPicture().Pixel(50, 40))));
    // The press really changed the pixel, so the comparison above is not between two unpainted
    // pixels.
    EXPECT_NE(RetouchPicture().Pixel(50, 40), RGB(10, 20, 30));
}

TEST_F(RetouchWindowTest, LightenAndDarkenFollowTheRadioButtonsAndOpacity) {
    OpenOn(test::SolidPicture(41, 41, RGB(100, 100, 100)));
    Click(form().LightenRadioButton);
    ASSERT_TRUE(form().LightenRadioButton->isChecked());
    // Half of the opacity range.
    form().OpacityScrollBar->SetPosition(10);
    Press(Qt::LeftButton, 20, 20);
    Release(Qt::LeftButton, 20, 20);
    // Grey 100 lightens to 110 at the centre; with the default size of 10, (25, 20) lies 5 pixels
    // out and gets half that change, 105.
    EXPECT_EQ(RetouchPicture().Pixel(20, 20), RGB(110, 110, 110));
    EXPECT_EQ(RetouchPicture().Pixel(25, 20), RGB(105, 105, 105));  // half the radius of 10

    Click(form().DarkenRadioButton);
    ASSERT_TRUE(form().DarkenRadioButton->isChecked());
    form().OpacityScrollBar->SetPosition(20);
    Press(Qt::LeftButton, 20, 20);
    Drag(20, 20);  // a second event on the same spot builds up
    Release(Qt::LeftButton, 20, 20);
    // Two events on the same spot at opacity 20 darken 100 to 70 in total.
    EXPECT_EQ(RetouchPicture().Pixel(20, 20), RGB(70, 70, 70));
}

TEST_F(RetouchWindowTest, OtherButtonsPickTheColourAndWhiteOutsideThePicture) {
    Bitmap picture = test::SolidPicture(30, 20, RGB(1, 2, 3));
    // One distinct pixel, so a pick can be told from the solid background.
    picture.SetPixel(7, 5, RGB(12, 34, 56));
    OpenOn(picture);
    // A right press picks at once and enters picking mode.
    Press(Qt::RightButton, 7, 5);
    EXPECT_TRUE(form().Picking());
    EXPECT_EQ(Bars(), std::make_tuple(12, 34, 56));
    EXPECT_EQ(Labels(), std::make_tuple("12", "34", "56"));
    EXPECT_EQ(form().ColorShape->BrushColor(), QColor(12, 34, 56));
    // While the button is held, moves keep picking: (3, 3) has the background colour.
    Drag(3, 3);
    EXPECT_EQ(Bars(), std::make_tuple(1, 2, 3));
    Drag(-4, 3);  // the pointer left the picture while the button is held
    // A pick outside the picture gives white.
    EXPECT_EQ(Bars(), std::make_tuple(255, 255, 255));
    Release(Qt::RightButton, -4, 3);
    EXPECT_FALSE(form().Picking());
    // After the release moves no longer pick; the bars keep white.
    Drag(7, 5);
    EXPECT_EQ(Bars(), std::make_tuple(255, 255, 255));
    EXPECT_EQ(RetouchPicture(), picture);  // picking never paints

    // The middle button picks too, and the picked colour is the airbrush's.
    QTest::mousePress(form().Image, Qt::MiddleButton, {}, QPoint(7, 5));
    QTest::mouseRelease(form().Image, Qt::MiddleButton, {}, QPoint(7, 5));
    EXPECT_EQ(Bars(), std::make_tuple(12, 34, 56));
    form().OpacityScrollBar->SetPosition(20);
    Press(Qt::LeftButton, 20, 10);
    Release(Qt::LeftButton, 20, 10);
    // At full opacity a dab gives exactly the picked colour, proving the pick set the airbrush's
    // colour.
    EXPECT_EQ(RetouchPicture().Pixel(20, 10), RGB(12, 34, 56));
}

TEST_F(RetouchWindowTest, BarsMoveByTheirStepsAndShowTheColour) {
    OpenOn(test::SolidPicture(20, 20, 0));
    // A click in the bar's track beyond the thumb moves it by the large step.
    ScrollBar* green = form().GScrollBar;
    // Three quarters along the track lies past the thumb at 0, so the click moves one page step,
    // to 10.
    QTest::mouseClick(green, Qt::LeftButton, {}, QPoint(green->width() * 3 / 4, green->height() / 2));
    EXPECT_EQ(green->Position(), 10);
    green->setFocus();
    // One single step, 10 to 11.
    QTest::keyClick(green, Qt::Key_Right);
    EXPECT_EQ(green->Position(), 11);
    EXPECT_EQ(Labels(), std::make_tuple("0", "11", "0"));
    EXPECT_EQ(form().ColorShape->BrushColor(), QColor(0, 11, 0));
    // 300 is clamped to 255, the bar's maximum.
    form().BScrollBar->SetPosition(300);
    EXPECT_EQ(Labels(), std::make_tuple("0", "11", "255"));
    EXPECT_EQ(form().ColorShape->BrushColor(), QColor(0, 11, 255));
    // A click on the grid's foreground cell raises its change too: black comes back.
    ChooseGridCell(0);
    EXPECT_EQ(Bars(), std::make_tuple(0, 0, 0));
    // After this cell the bars must read 0, 255, 255.
    ChooseGridCell(14);  // aqua
    EXPECT_EQ(Bars(), std::make_tuple(0, 255, 255));
    EXPECT_EQ(form().ColorShape->BrushColor(), QColor(0, 255, 255));
}

TEST_F(RetouchWindowTest, ReloadBringsBackThePictureAsItWasOpened) {
    const Bitmap picture = test::RandomPicture(50, 40, 8);
    OpenOn(picture);
    // Lightening at the middle makes the picture differ from the one opened.
    Click(form().LightenRadioButton);
    Press(Qt::LeftButton, 25, 20);
    Release(Qt::LeftButton, 25, 20);
    ASSERT_NE(RetouchPicture(), picture);
    Click(form().ReloadButton);
    EXPECT_EQ(RetouchPicture(), picture);
    EXPECT_TRUE(form().isVisible());
    // The size is still the fitted size of a 50-pixel-wide picture.
    EXPECT_EQ(form().size(), QSize(50 + form().Kit()->Scaled(QRect(0, 0, 160, 0)).width(),
                                   form().Kit()->Scaled(QRect(0, 0, 0, 453)).height()));
}

TEST_F(RetouchWindowTest, OkHandsThePictureBackWhereTheWindowStood) {
    const Bitmap picture = test::RandomPicture(40, 30, 9);
    // OK must leave the file name as it was.
    CurrentFile = "/pictures/holiday.jpg";
    OpenOn(picture);
    Press(Qt::LeftButton, 5, 5);
    Release(Qt::LeftButton, 5, 5);
    const Bitmap retouched = RetouchPicture();
    // The main window must come back at this new place, not at its old one.
    form().move(300, 200);  // the user moved the window meanwhile
    Click(form().OKButton);

    EXPECT_FALSE(form().isVisible());
    EXPECT_TRUE(main_->isVisible());
    EXPECT_EQ(main_->pos(), QPoint(300, 200));
    EXPECT_EQ(MainBitmap, retouched);
    // The selection covers the whole 40 × 30 picture, with inclusive right and bottom edges: (0,
    // 0, 39, 29).
    EXPECT_EQ(SelRect, Rect(0, 0, 39, 29));
    EXPECT_EQ(CurrentFile, "/pictures/holiday.jpg");
    // The client height is the picture's 30 and its width at least the picture's 40.
    EXPECT_EQ(main_->ClientSize(), QSize(std::max(40, main_->ClientSize().width()), 30));
    EXPECT_FALSE(fs::exists(RetouchExchangeFile()));
    EXPECT_TRUE(ExchangeFolderEmpty());
    EXPECT_TRUE(dialogs_.shown.empty());

    ASSERT_TRUE(Enabled("UndoMenu"));
    Choose("UndoMenu");
    // Undo brings back the snapshot taken when the window opened, undoing the retouch as one step.
    EXPECT_EQ(MainBitmap, picture);
}

TEST_F(RetouchWindowTest, CancelDiscardsThePaintingAndKeepsTheUndoSnapshot) {
    const Bitmap picture = test::RandomPicture(40, 30, 10);
    OpenOn(picture);
    Press(Qt::LeftButton, 5, 5);
    Drag(30, 20);
    Release(Qt::LeftButton, 30, 20);
    form().move(250, 150);
    Click(form().CancelButton);

    EXPECT_FALSE(form().isVisible());
    EXPECT_TRUE(main_->isVisible());
    EXPECT_EQ(main_->pos(), QPoint(250, 150));
    // The painting never reached MainBitmap.
    EXPECT_EQ(MainBitmap, picture);
    EXPECT_FALSE(fs::exists(RetouchExchangeFile()));
    EXPECT_TRUE(ExchangeFolderEmpty());
    // The snapshot was taken when the window opened.
    EXPECT_TRUE(Enabled("UndoMenu"));
}

TEST_F(RetouchWindowTest, ToolColourSizeAndOpacityPersistBetweenOpenings) {
    OpenOn(test::SolidPicture(30, 30, 0));
    Click(form().DarkenRadioButton);
    form().SizeScrollBar->SetPosition(5);
    form().OpacityScrollBar->SetPosition(7);
    ChooseGridCell(12);  // blue
    // Cancel, not OK, so the settings below must survive even a discarded session.
    Click(form().CancelButton);

    OpenOn(test::SolidPicture(30, 30, RGB(100, 100, 100)));
    EXPECT_TRUE(form().DarkenRadioButton->isChecked());
    EXPECT_EQ(form().SizeScrollBar->Position(), 5);
    EXPECT_EQ(form().OpacityScrollBar->Position(), 7);
    EXPECT_EQ(Bars(), std::make_tuple(0, 0, 255));
    Press(Qt::LeftButton, 15, 15);
    Release(Qt::LeftButton, 15, 15);
    // Darkening at opacity 7 takes the centre from 100 to 93.
    EXPECT_EQ(RetouchPicture().Pixel(15, 15), RGB(93, 93, 93));
}

TEST_F(RetouchWindowTest, TallPicturesGrowTheWindowAtTheThreshold) {
    // The threshold is 417 picture pixels at the design scale, and scales with the form.
    const int threshold = form().Kit()->Scaled(QRect(0, 0, 0, 417)).height();
    const int column = form().Kit()->Scaled(QRect(0, 0, 0, 453)).height();
    const int below = form().Kit()->Scaled(QRect(0, 0, 0, 48)).height();
    const QSize room = QGuiApplication::primaryScreen()->availableGeometry().size();
    // A window of threshold plus the space below could not fit on this screen, so the case cannot
    // be shown here.
    if (threshold + below > room.height()) GTEST_SKIP() << "the screen is too small for the threshold";
    OpenOn(test::SolidPicture(20, threshold - 1, 0));
    // One pixel below the threshold the window keeps the tool column's height.
    EXPECT_EQ(form().height(), column);
    Click(form().CancelButton);
    OpenOn(test::SolidPicture(20, threshold, 0));
    EXPECT_EQ(form().height(), threshold + below);
}

TEST_F(RetouchWindowTest, PictureLargerThanTheScreenScrollsInsideAWindowThatFits) {
    const Bitmap picture = test::RandomPicture(2400, 1800, 11);
    main_->move(0, 0);
    OpenOn(picture);
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    // The frame geometry includes the title bar, so the whole window, decorations too, must fit.
    EXPECT_TRUE(screen.contains(form().frameGeometry()))
        << form().frameGeometry().width() << " x " << form().frameGeometry().height();
    EXPECT_TRUE(form().ImageScrollArea->horizontalScrollBar()->isVisible());
    EXPECT_TRUE(form().ImageScrollArea->verticalScrollBar()->isVisible());
    // The Image keeps the full picture size; only the scroll area is smaller.
    EXPECT_EQ(form().Image->size(), QSize(2400, 1800));

    // Scrolled to the far corner, a press on what shows there paints that part of the picture.
    form().ImageScrollArea->horizontalScrollBar()->setValue(
        form().ImageScrollArea->horizontalScrollBar()->maximum());
    form().ImageScrollArea->verticalScrollBar()->setValue(
        form().ImageScrollArea->verticalScrollBar()->maximum());
    QWidget* viewport = form().ImageScrollArea->viewport();
    // Ten pixels in from the viewport's bottom-right corner.
    const QPoint onScreen(viewport->width() - 10, viewport->height() - 10);
    const QPoint inPicture = form().Image->mapFrom(viewport, onScreen);
    // With both bars at their maximum, that viewport point maps to the picture's far corner
    // region.
    EXPECT_EQ(inPicture, QPoint(2390, 1790));
    // The press goes to whatever child lies under that viewport point, with Image coordinates, so
    // the pick is right only if that child is the Image.
    QTest::mousePress(viewport->childAt(onScreen), Qt::RightButton, {}, inPicture);
    QTest::mouseRelease(form().Image, Qt::RightButton, {}, inPicture);
    const uint32_t colour = picture.Pixel(2390, 1790);
    EXPECT_EQ(Bars(), std::make_tuple(int{GetR(colour)}, int{GetG(colour)}, int{GetB(colour)}));
    Bitmap expected = picture;
    Press(Qt::LeftButton, 2390, 1790);
    Release(Qt::LeftButton, 2390, 1790);
    // Fresh forms start with size and opacity at 10, so the dab uses the picked colour with those
    // values.
    AirBrush(expected, 2390, 1790, 10, 10, GetR(colour), GetG(colour), GetB(colour));
    EXPECT_EQ(RetouchPicture(), expected);
    Click(form().OKButton);
    EXPECT_EQ(MainBitmap, expected);
}

TEST_F(RetouchWindowTest, AFailedExchangeFileKeepsTheOpenWindowOpen) {
    // A folder in the exchange file's place: it can be neither written nor read as a picture.
    fs::create_directory(RetouchExchangeFile());
    PictureArrives(test::SolidPicture(20, 20, 0));
    main_->show();
    Choose("RetouchMenu");
    // Opening fails with one error box; the main window stays and the retouch window never shows.
    ASSERT_EQ(dialogs_.shown.size(), 1u);
    EXPECT_EQ(dialogs_.shown[0].kind, test::ShownMessage::Error);
    EXPECT_TRUE(main_->isVisible());
    EXPECT_FALSE(form().isVisible());
    // The folder is removed so the next opening succeeds.
    fs::remove(RetouchExchangeFile());

    OpenOn(test::SolidPicture(20, 20, 0xFFFFFF));
    Press(Qt::LeftButton, 10, 10);
    Release(Qt::LeftButton, 10, 10);
    fs::remove(RetouchExchangeFile());
    // The file made at opening is replaced by a folder again, so OK cannot read the picture back.
    fs::create_directory(RetouchExchangeFile());
    Click(form().OKButton);
    ASSERT_EQ(dialogs_.shown.size(), 2u);
    EXPECT_EQ(dialogs_.shown[1].kind, test::ShownMessage::Error);
    // The failed OK leaves the retouch window open and the main window hidden, with MainBitmap
    // still the white picture.
    EXPECT_TRUE(form().isVisible());
    EXPECT_FALSE(main_->isVisible());
    EXPECT_EQ(MainBitmap, test::SolidPicture(20, 20, 0xFFFFFF));
    fs::remove(RetouchExchangeFile());
    // With the folder gone a second OK succeeds and hands back the painted picture.
    Click(form().OKButton);
    EXPECT_TRUE(main_->isVisible());
    EXPECT_NE(MainBitmap, test::SolidPicture(20, 20, 0xFFFFFF));
    EXPECT_TRUE(ExchangeFolderEmpty());
}

TEST_F(RetouchWindowTest, NothingInTheWorkingFolderIsTouched) {
    test::TempDir work;
    // A file of the user's, named temp00.bmp, in the working folder.
    const std::string mine = work.File("temp00.bmp");
    std::ofstream(mine, std::ios::binary) << "the user's own file";
    const fs::path previous = fs::current_path();
    // The working folder becomes the current directory, so any file written by a relative name
    // would land beside the user's file.
    fs::current_path(work.path());
    OpenOn(test::SolidPicture(20, 20, 0xFFFFFF));
    Click(form().OKButton);
    OpenOn(test::SolidPicture(20, 20, 0));
    Click(form().CancelButton);
    fs::current_path(previous);
    std::ifstream in(mine, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "the user's own file");
    // The folder still holds exactly one entry, the user's file with its content unchanged.
    EXPECT_EQ(std::distance(fs::directory_iterator(work.path()), fs::directory_iterator()), 1);
}

}  // namespace
}  // namespace lf
