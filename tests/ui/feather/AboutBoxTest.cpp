// The About box as a user meets it: "&Informazioni" shows it centred and on top without blocking
// the main window; its texts, the emblem and OK.
#include <QFrame>
#include <QGuiApplication>
#include <QScreen>

#include "WindowFixture.h"

namespace lf {
namespace {

// Adds nothing to the shared window fixture; the tests reach the box through its about_ member.
class AboutWindow : public test::WindowTest {};

TEST_F(AboutWindow, ShowsTheEmblemNameVersionAndCreditsUntilOK) {
    TAboutBox& f = *about_;
    EXPECT_FALSE(f.isVisible());
    Choose("AboutMenu");
    EXPECT_TRUE(f.isVisible());
    // Not modal and the main window still enabled, so the box does not block the main window while
    // shown.
    EXPECT_FALSE(f.isModal());
    EXPECT_TRUE(main_->isEnabled());
    EXPECT_EQ(f.windowTitle().toStdString(), "About");
    EXPECT_TRUE(f.windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_FALSE(f.windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
    // Equal minimum and maximum sizes keep the box from being resized.
    EXPECT_EQ(f.minimumSize(), f.maximumSize());
    // Skipped without a primary screen; otherwise the box's centre may lie at most 8 pixels, x and
    // y distances summed, from the available area's centre.
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        EXPECT_LE((f.geometry().center() - screen->availableGeometry().center()).manhattanLength(), 8);
    }

    EXPECT_EQ(Text(f.ProductName), "Lumaforge");
    EXPECT_TRUE(f.ProductName->font().bold());
    EXPECT_EQ(Text(f.Version), "Version 3.2.2");
    for (QLabel* credit : {f.Label1, f.Copyright, f.Comments}) EXPECT_FALSE(credit->text().isEmpty());
    // The shown pixmap and the emblem image are both 111 by 87, the image at 24 bits per pixel.
    EXPECT_EQ(f.ProgramIcon->pixmap().size(), QSize(111, 87));
    EXPECT_EQ(EmblemImage().size(), QSize(111, 87));
    EXPECT_EQ(EmblemImage().depth(), 24);
    EXPECT_EQ(f.Panel1->palette().color(QPalette::Window), QColor(Qt::white));
    EXPECT_EQ(f.BitBtn1->text().toStdString(), "&OK");
    EXPECT_FALSE(f.BitBtn1->icon().isNull());

    Click(f.BitBtn1);
    EXPECT_FALSE(f.isVisible());
    // Closing with OK records no message box.
    EXPECT_TRUE(dialogs.shown.empty());
}

TEST_F(AboutWindow, EnterClosesIt) {
    Choose("AboutMenu");
    ASSERT_TRUE(about_->isVisible());
    // Return goes to whichever control has focus first, so Enter must close the box from there.
    QTest::keyClick(about_->focusWidget(), Qt::Key_Return);
    EXPECT_FALSE(about_->isVisible());
}

}  // namespace
}  // namespace lf
