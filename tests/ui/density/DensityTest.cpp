// The program on a high-density screen, two device pixels to a logical one (ctest runs these with
// QT_SCALE_FACTOR=2): a drag selects the picture pixels under the pointer, the selection frame is
// drawn on them, and every text of every window shows whole.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>
#include <optional>

#include "app/Main.h"
#include "document/Document.h"
#include "support/Forms.h"
#include "support/ScriptedDialogs.h"
#include "support/TestData.h"
#include "support/TextFit.h"

namespace lf {
namespace {

class HighDensity : public ::testing::Test {
protected:
    void SetUp() override {
        ResetDocument();
        forms_.emplace();
        MainForm->show();
        if (MainForm->devicePixelRatioF() != 2.0)
            GTEST_SKIP() << "the screen's device pixel ratio is " << MainForm->devicePixelRatioF()
                         << ": these tests need QT_SCALE_FACTOR=2, as ctest runs them";
    }
    void TearDown() override {
        forms_.reset();
        ResetDocument();
    }

    // The pointer over a device pixel: half-way positions in logical coordinates, as such a screen
    // reports them.
    static void Mouse(QWidget* canvas, QEvent::Type type, QPoint devicePixel, Qt::MouseButtons buttons) {
        const QPointF at = QPointF(devicePixel) / 2.0;
        QMouseEvent event(type, at, canvas->mapToGlobal(at), Qt::LeftButton, buttons, Qt::NoModifier);
        QApplication::sendEvent(canvas, &event);
    }

    test::ScriptedDialogs dialogs_;
    std::optional<test::ProgramForms> forms_;
};

TEST_F(HighDensity, ADragSelectsThePixelsUnderThePointerAndTheFrameIsDrawnOnThem) {
    const Bitmap picture = test::RandomPicture(120, 100, 5);
    PictureArrives(Bitmap(picture));
    QWidget* canvas = MainForm->findChild<QWidget*>("ClientArea");
    ASSERT_NE(canvas, nullptr);

    // Each picture pixel covers 2 × 2 device pixels: the press on the second device pixel of
    // picture pixel (40, 50), the release on the second of (69, 74).
    Mouse(canvas, QEvent::MouseButtonPress, QPoint(81, 101), Qt::LeftButton);
    Mouse(canvas, QEvent::MouseMove, QPoint(120, 130), Qt::LeftButton);
    Mouse(canvas, QEvent::MouseButtonRelease, QPoint(139, 149), Qt::NoButton);
    EXPECT_EQ(SelRect, (TRect{40, 50, 69, 74}));
    EXPECT_TRUE(dialogs_.shown.empty());

    // On the screen: each picture pixel is its 2 × 2 device pixels, and the frame (a black line
    // three pixels wide with a yellow dotted middle) covers picture columns 39 to 41 and 67 to 69
    // and rows 49 to 51 and 72 to 74, its middle on the selection's first column and row.
    const QImage shown = canvas->grab().toImage().convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(shown.size(), canvas->size() * 2);
    const auto frame = [](int p, int first, int last) {
        return (p >= first - 1 && p <= first + 1) || (p >= last - 2 && p <= last);
    };
    const auto expectShown = [&](int x, int y, bool onFrame) {
        for (const QPoint d : {QPoint(0, 0), QPoint(1, 0), QPoint(0, 1), QPoint(1, 1)}) {
            const QRgb p = shown.pixel(2 * x + d.x(), 2 * y + d.y());
            const uint32_t colour = RGB(qRed(p), qGreen(p), qBlue(p));
            if (onFrame)
                EXPECT_TRUE(colour == RGB(0, 0, 0) || colour == RGB(255, 255, 0)) << x << ", " << y;
            else
                EXPECT_EQ(colour, picture.Pixel(x, y)) << x << ", " << y;
        }
    };
    for (int x = 35; x <= 74; ++x) expectShown(x, 62, frame(x, 40, 69));
    for (int y = 45; y <= 79; ++y) expectShown(55, y, frame(y, 50, 74));
}

TEST_F(HighDensity, EveryTextOfEveryWindowShowsWhole) {
    PictureArrives(test::RandomPicture(120, 100, 5));
    test::ExpectEveryTextWhole("device pixel ratio 2");
}

}  // namespace
}  // namespace lf
