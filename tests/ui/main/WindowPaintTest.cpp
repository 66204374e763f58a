// What the main window shows, pixel for pixel: grabs of the window set against an image built
// here from the picture and the documented drawing (grey ground, the picture one to one, the
// selection frame, the two size texts, the start marker), scrolled and unscrolled.
#include <gtest/gtest.h>

#include <QAction>
#include <QGuiApplication>
#include <QPainter>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "app/Main.h"
#include "document/Document.h"
#include "support/Forms.h"
#include "support/ScriptedDialogs.h"
#include "support/TestData.h"

namespace lf {
namespace {

constexpr QRgb kGrey = 0xFF808080;
constexpr QRgb kBlack = 0xFF000000;
constexpr QRgb kYellow = 0xFFFFFF00;
constexpr QRgb kWhite = 0xFFFFFFFF;

// The client area as documented: grey, the picture one to one from the top-left corner, the
// frame of selection, the two texts in the window's text font, and the start markers of presses
// since the last redraw.
QImage Documented(const Bitmap& picture, QSize client, const TRect& selection, const QFont& font,
                  const std::vector<QPoint>& markers = {}) {
    QImage image(client, QImage::Format_RGB32);
    for (int y = 0; y < client.height(); ++y)
        for (int x = 0; x < client.width(); ++x) {
            const uint32_t c = picture.Pixel(x, y);
            image.setPixel(
                x, y, x < picture.Width() && y < picture.Height() ? qRgb(GetR(c), GetG(c), GetB(c)) : kGrey);
        }

    // The rectangle is drawn with exclusive right and bottom edges, so its outline runs through
    // columns Left and Right - 1 and rows Top and Bottom - 1. The black band is everything within
    // one pixel of the outline; the outline's pixels with an even x + y are yellow dots.
    const int64_t left = selection.Left, top = selection.Top;
    const int64_t right = std::max<int64_t>(left, int64_t{selection.Right} - 1);
    const int64_t bottom = std::max<int64_t>(top, int64_t{selection.Bottom} - 1);
    const auto onOutline = [&](int64_t x, int64_t y) {
        const bool sideColumn = (x == left || x == right) && y >= top && y <= bottom;
        const bool sideRow = (y == top || y == bottom) && x >= left && x <= right;
        return sideColumn || sideRow;
    };
    for (int y = 0; y < client.height(); ++y)
        for (int x = 0; x < client.width(); ++x) {
            bool band = false;
            for (int dy = -1; dy <= 1 && !band; ++dy)
                for (int dx = -1; dx <= 1 && !band; ++dx) band = onOutline(x + dx, y + dy);
            if (band) image.setPixel(x, y, onOutline(x, y) && (x + y) % 2 == 0 ? kYellow : kBlack);
        }

    // White text without a background: the pixels a white pen sets on a transparent sheet.
    QImage sheet(client, QImage::Format_ARGB32);
    sheet.fill(Qt::transparent);
    {
        QPainter painter(&sheet);
        painter.setFont(font);
        painter.setPen(Qt::white);
        const int flags = Qt::AlignLeft | Qt::AlignTop | Qt::TextDontClip | Qt::TextSingleLine;
        const int64_t width = int64_t{selection.Right} - selection.Left + 1;
        const int64_t height = int64_t{selection.Bottom} - selection.Top + 1;
        painter.drawText(QRect(10, 10, client.width(), 15), flags,
                         QString("Selezione larghezza: %1").arg(width));
        painter.drawText(QRect(10, 25, client.width(), 15), flags,
                         QString("             Altezza: %1").arg(height));
    }
    for (int y = 0; y < client.height(); ++y)
        for (int x = 0; x < client.width(); ++x)
            if (qAlpha(sheet.pixel(x, y)) != 0) image.setPixel(x, y, kWhite);

    // Ten pixels right and ten down from the press point, the end points left out.
    for (QPoint m : markers)
        for (int i = 0; i < 10; ++i)
            for (QPoint p : {m + QPoint(i, 0), m + QPoint(0, i)})
                if (image.rect().contains(p)) image.setPixel(p, kWhite);
    return image;
}

QImage Grab(QWidget* widget) { return widget->grab().toImage().convertToFormat(QImage::Format_RGB32); }

// The first pixel where two images differ, for a readable failure.
std::string FirstDifference(const QImage& shown, const QImage& expected) {
    if (shown.size() != expected.size())
        return "sizes " + std::to_string(shown.width()) + "x" + std::to_string(shown.height()) + " and " +
               std::to_string(expected.width()) + "x" + std::to_string(expected.height());
    for (int y = 0; y < shown.height(); ++y)
        for (int x = 0; x < shown.width(); ++x)
            if (shown.pixel(x, y) != expected.pixel(x, y))
                return "at " + std::to_string(x) + "," + std::to_string(y) + ": shown " +
                       QString::number(shown.pixel(x, y), 16).toStdString() + ", expected " +
                       QString::number(expected.pixel(x, y), 16).toStdString();
    return "none";
}

class WindowPaintTest : public ::testing::Test {
protected:
    void SetUp() override { ResetDocument(); }
    void TearDown() override {
        forms_.reset();
        ResetDocument();
    }

    TMainForm& Start(const Bitmap& picture) {
        forms_.emplace();
        form_ = MainForm;
        MainBitmap = picture;
        SelectAll();
        form_->PictureArrived();
        form_->ReDraw();
        form_->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(form_));
        return *form_;
    }

    QScrollArea* Area() const { return qobject_cast<QScrollArea*>(form_->centralWidget()); }

    // The whole window grabbed; its viewport must show expected from the scroll position on,
    // and its scroll bars themselves, untouched by the picture's paint.
    void ExpectWindowShows(const QImage& expected) {
        QScrollArea* area = Area();
        ASSERT_NE(area, nullptr);
        QCoreApplication::processEvents();
        const QImage window = Grab(form_);
        QWidget* viewport = area->viewport();
        const QRect shownArea(viewport->mapTo(form_, QPoint(0, 0)), viewport->size());
        const QPoint scrolled(area->horizontalScrollBar()->value(), area->verticalScrollBar()->value());
        const QImage wanted = expected.copy(QRect(scrolled, viewport->size()));
        const QImage shown = window.copy(shownArea);
        EXPECT_TRUE(shown == wanted) << "scrolled to " << scrolled.x() << "," << scrolled.y()
                                     << ", first difference " << FirstDifference(shown, wanted);
        for (QScrollBar* bar : {area->horizontalScrollBar(), area->verticalScrollBar()}) {
            if (!bar->isVisible()) continue;
            const QImage barShown = window.copy(QRect(bar->mapTo(form_, QPoint(0, 0)), bar->size()));
            EXPECT_TRUE(barShown == Grab(bar)) << "scroll bar " << FirstDifference(barShown, Grab(bar));
        }
    }

    void ScrollTo(QPoint p) {
        Area()->horizontalScrollBar()->setValue(p.x());
        Area()->verticalScrollBar()->setValue(p.y());
    }

    test::ScriptedDialogs dialogs_;
    std::optional<test::ProgramForms> forms_;
    TMainForm* form_ = nullptr;
};

// A picture larger than the screen, so the window scrolls, with a selection made by a drag.
TEST_F(WindowPaintTest, AScrolledWindowShowsThePictureTheFrameAndTheTexts) {
    const QSize screen = QGuiApplication::primaryScreen()->availableGeometry().size();
    const int width = screen.width() + 300, height = screen.height() + 200;
    TMainForm& form = Start(test::RandomPicture(width, height, 11));
    ASSERT_TRUE(Area()->horizontalScrollBar()->isVisible());
    ASSERT_TRUE(Area()->verticalScrollBar()->isVisible());

    QTest::mousePress(form.ClientArea(), Qt::LeftButton, {}, QPoint(30, 41));
    QTest::mouseMove(form.ClientArea(), QPoint(100, 100));
    QTest::mouseRelease(form.ClientArea(), Qt::LeftButton, {}, QPoint(width - 150, height - 120));
    ASSERT_EQ(SelRect, Rect(30, 41, width - 150, height - 120));

    const QSize client(width, height);
    const QPoint ends(Area()->horizontalScrollBar()->maximum(), Area()->verticalScrollBar()->maximum());
    struct Case {
        const char* what;
        QPoint scroll;
    } cases[] = {
        {"top-left", {0, 0}},
        {"middle", {ends.x() / 2 + 1, ends.y() / 3}},
        {"bottom-right, the frame's far corner in view", ends},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScrollTo(c.scroll);
        ExpectWindowShows(Documented(MainBitmap, client, SelRect, form.TextFont()));
    }

    // A command through its menu item: the window shows the new picture and the same frame.
    ScrollTo({0, 0});
    form.Action("InvertAllmenu")->trigger();
    ASSERT_EQ(MainBitmap.Pixel(100, 100), 0xFFFFFF ^ test::RandomPicture(width, height, 11).Pixel(100, 100));
    ExpectWindowShows(Documented(MainBitmap, client, SelRect, form.TextFont()));
    ScrollTo(ends);
    ExpectWindowShows(Documented(MainBitmap, client, SelRect, form.TextFont()));

    // A press stores the new anchor but leaves the frame and texts of the last redraw; only the
    // marker joins them, until the release redraws.
    ScrollTo({0, 0});
    const TRect framed = SelRect;
    QTest::mousePress(form.ClientArea(), Qt::LeftButton, {}, QPoint(60, 70));
    ExpectWindowShows(Documented(MainBitmap, client, framed, form.TextFont(), {QPoint(60, 70)}));
    form.ClientArea()->repaint();
    ExpectWindowShows(Documented(MainBitmap, client, framed, form.TextFont(), {QPoint(60, 70)}));
    QTest::mouseRelease(form.ClientArea(), Qt::LeftButton, {}, QPoint(300, 200));
    ASSERT_EQ(SelRect, Rect(60, 70, 300, 200));
    ExpectWindowShows(Documented(MainBitmap, client, SelRect, form.TextFont()));
}

// A narrow picture leaves a grey margin, and frames may lie partly or wholly outside the
// picture, also far outside the window.
TEST_F(WindowPaintTest, FramesReachingIntoTheMarginAndBeyondTheWindow) {
    TMainForm& form = Start(test::RandomPicture(100, 50, 5));
    const QSize client(260, 50);
    ASSERT_EQ(form.ClientSize(), client);
    const TRect selections[] = {
        Rect(0, 0, 99, 49),                            // the whole picture
        Rect(90, 10, 200, 30),                         // into the margin
        Rect(-20, -30, 400, 300),                      // around the whole window
        Rect(150, 20, 151, 21),                        // two pixels in the margin
        Rect(-2000000000, 5, 2000000000, 2000000000),  // far away on three sides
        Rect(7, 7, 7, 7),                              // one pixel
    };
    for (const TRect& selection : selections) {
        SCOPED_TRACE(testing::Message() << selection.Left << "," << selection.Top << "," << selection.Right
                                        << "," << selection.Bottom);
        SelRect = selection;
        form.ReDraw();
        ExpectWindowShows(Documented(MainBitmap, client, SelRect, form.TextFont()));
    }
}

}  // namespace
}  // namespace lf
