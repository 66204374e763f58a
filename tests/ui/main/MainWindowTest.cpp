// The main window as a user meets it: start-up, the redrawn client area, the menus, files,
// clipboard, undo and leaving, driven through the menu items by name and the answered dialogs.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QFileDialog>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <set>

#include "app/Glyphs.h"
#include "app/Main.h"
#include "commands/MenuTable.h"
#include "document/Document.h"
#include "filters/FilterCommands.h"
#include "filters/Geometry.h"
#include "platform/Clipboard.h"
#include "platform/Clock.h"
#include "support/Forms.h"
#include "support/RealDialogs.h"
#include "support/ScriptedDialogs.h"
#include "support/TestData.h"
#include "system/QtClipboard.h"
#include "system/QtDialogs.h"
#include "widgets/MenuBar.h"

namespace lf {
namespace {

using test::ShownMessage;

// Opaque mid-grey, the colour the client area shows to the right of a narrow picture.
constexpr QRgb kGreyPixel = 0xFF808080;

// A 24-bit bottom-up BMP written here, so the fixtures do not depend on the writer under test.
void WriteBmpFile(const std::string& path, const Bitmap& picture) {
    // Each BMP row is padded to a multiple of four bytes. A width of 13 gives 39 bytes, and (39 +
    // 3) & ~3 = 40.
    const uint32_t stride = (static_cast<uint32_t>(picture.Width()) * 3 + 3) & ~3u;
    const uint32_t imageBytes = stride * static_cast<uint32_t>(picture.Height());
    // 54 bytes is the 14-byte file header plus the 40-byte info header. Everything starts at zero,
    // so fields left unset, such as the compression, stay zero.
    std::vector<uint8_t> file(54 + imageBytes, 0);
    auto put = [&](size_t at, uint32_t v, int bytes) {
        for (int i = 0; i < bytes; ++i) file[at + i] = static_cast<uint8_t>(v >> (8 * i));
    };
    file[0] = 'B';
    file[1] = 'M';
    // Little-endian fields: the file size, the pixel offset, the info header size, the width, a
    // positive height (which means rows are stored bottom-up), one plane and 24 bits per pixel.
    put(2, static_cast<uint32_t>(file.size()), 4);
    put(10, 54, 4);
    put(14, 40, 4);
    put(18, static_cast<uint32_t>(picture.Width()), 4);
    put(22, static_cast<uint32_t>(picture.Height()), 4);
    put(26, 1, 2);
    put(28, 24, 2);
    put(34, imageBytes, 4);
    // Picture row y goes to file row Height - 1 - y, because the file stores the bottom row first.
    // Width * 3 bytes are copied from each ScanLine and the padding stays zero.
    for (int y = 0; y < picture.Height(); ++y)
        std::copy_n(picture.ScanLine(y), picture.Width() * 3,
                    file.begin() + 54 + static_cast<ptrdiff_t>(picture.Height() - 1 - y) * stride);
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(file.data()), file.size());
}

// Reads the whole file as bytes; a file that cannot be opened gives an empty string.
std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The client area as its paint shows it.
QImage ClientShown(TMainForm& form) {
    // grab renders the client area through its own paint. RGB32 drops alpha, so pixel() can be
    // compared with qRgb values.
    return form.ClientArea()->grab().toImage().convertToFormat(QImage::Format_RGB32);
}
QRgb ScreenPixel(TMainForm& form, int x, int y) { return ClientShown(form).pixel(x, y); }
// Builds an opaque QRgb from the channels of a stored colour, for comparison with screen and
// clipboard pixels.
QRgb ToQRgb(uint32_t colour) { return qRgb(GetR(colour), GetG(colour), GetB(colour)); }

class MainWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetDocument();
        // InstallClipboard returns the clipboard it replaces, which TearDown puts back after the
        // windows are gone.
        previousClipboard_ = InstallClipboard(&clipboard_);
        // Emptied, so that content left by an earlier test cannot make a paste succeed.
        QGuiApplication::clipboard()->clear();
    }
    void TearDown() override {
        forms_.reset();
        InstallClipboard(previousClipboard_);
        ResetDocument();
    }

    TMainForm& Start(const QStringList& parameters = {}) {
        // emplace destroys any windows from an earlier Start in the same test before making new
        // ones. The parameters act as the command line.
        forms_.emplace(parameters);
        form_ = MainForm;
        form_->show();
        return *form_;
    }

    // The menu item as a user finds it: by its component name among the window's children.
    QAction* Item(const char* name) {
        // A missing item records a failure but returns nullptr, which Choose and Enabled then
        // handle without crashing.
        QAction* action = form_->findChild<QAction*>(name);
        EXPECT_NE(action, nullptr) << name;
        return action;
    }
    void Choose(const char* name) {
        if (QAction* action = Item(name)) action->trigger();
    }
    bool Enabled(const char* name) {
        QAction* action = Item(name);
        return action && action->isEnabled();
    }

    // A picture file in the temporary folder.
    std::string PictureFile(const std::string& name, const Bitmap& picture) {
        const std::string path = temp_.File(name);
        WriteBmpFile(path, picture);
        return path;
    }

    test::TempDir temp_;
    test::ScriptedDialogs dialogs_;
    QtClipboard clipboard_;
    Clipboard* previousClipboard_ = nullptr;
    std::optional<test::ProgramForms> forms_;
    TMainForm* form_ = nullptr;
};

// Commands that these tests expect disabled with no picture and enabled once one is loaded.
const char* const kPictureCommands[] = {"SaveasMenu", "PrintMenu", "FiltersMenu",
                                        "DeformMenu", "CopyMenu",  "SelectallMenu"};

TEST_F(MainWindowTest, StartsEmptyWithoutParameters) {
    TMainForm& form = Start();
    // With no picture the client area keeps its minimum width of 260 and has no height.
    EXPECT_EQ(form.ClientSize(), QSize(260, 0));
    EXPECT_EQ(form.centralWidget()->size(), QSize(260, 0));
    EXPECT_EQ(form.windowTitle(), "Lumaforge");
    for (const char* name : kPictureCommands) EXPECT_FALSE(Enabled(name)) << name;
    EXPECT_FALSE(Enabled("UndoMenu"));
    for (const char* name : {"OpenMenu", "ExitMenu", "PasteMenu", "EditMenu", "SourcesMenu", "AboutMenu"})
        EXPECT_TRUE(Enabled(name)) << name;
    EXPECT_TRUE(dialogs_.shown.empty());
    // The user cannot resize or maximise it; the client area shows a cross-hair.
    EXPECT_EQ(form.minimumSize(), form.maximumSize());
    EXPECT_FALSE(form.windowFlags() & Qt::WindowMaximizeButtonHint);
    EXPECT_TRUE(form.windowFlags() & Qt::WindowMinimizeButtonHint);
    EXPECT_EQ(form.ClientArea()->cursor().shape(), Qt::CrossCursor);
}

// A few bytes that start like a BMP but cannot be loaded, so start-up must show exactly one error
// box.
TEST_F(MainWindowTest, BrokenFileOnTheCommandLineGivesTheErrorBoxAndAnEmptyStart) {
    const std::string broken = temp_.File("broken.bmp");
    std::ofstream(broken, std::ios::binary) << "BM\x10\x00";
    TMainForm& form = Start({QString::fromStdString(broken)});
    ASSERT_EQ(dialogs_.shown.size(), 1u);
    EXPECT_EQ(dialogs_.shown[0].kind, ShownMessage::Error);
    EXPECT_EQ(form.ClientSize(), QSize(260, 0));
    // The name was taken before the load failed, and the first redraw shows it.
    EXPECT_EQ(form.windowTitle().toStdString(), "Lumaforge - " + broken);
    for (const char* name : kPictureCommands) EXPECT_FALSE(Enabled(name)) << name;
}

TEST_F(MainWindowTest, StartsWithThePictureNamedOnTheCommandLine) {
    const Bitmap picture = test::SolidPicture(100, 50, RGB(0x99, 0x66, 0x33));
    const std::string path = PictureFile("start.bmp", picture);
    TMainForm& form = Start({QString::fromStdString(path), "ignored-second-parameter"});

    EXPECT_TRUE(dialogs_.shown.empty());
    // The picture is 100 wide, under the minimum, so the client area is 260 × 50.
    EXPECT_EQ(form.ClientSize(), QSize(260, 50));
    EXPECT_EQ(form.centralWidget()->size(), QSize(260, 50));
    EXPECT_EQ(form.windowTitle().toStdString(), "Lumaforge - " + path);
    EXPECT_EQ(CurrentFile, path);
    // The whole picture is selected after loading: 100 × 50 gives inclusive corners 0, 0 and 99,
    // 49.
    EXPECT_EQ(SelRect, Rect(0, 0, 99, 49));
    for (const char* name : kPictureCommands) EXPECT_TRUE(Enabled(name)) << name;
    EXPECT_FALSE(Enabled("UndoMenu"));

    // The picture one to one (away from the frame and the texts), grey to its right.
    const QRgb colour = qRgb(0x99, 0x66, 0x33);
    // Sample points lie outside the frame band along the picture's edges and away from the size
    // texts at the top left.
    for (QPoint p : {QPoint(5, 45), QPoint(50, 40), QPoint(96, 3), QPoint(96, 46)})
        EXPECT_EQ(ScreenPixel(form, p.x(), p.y()), colour) << p.x() << "," << p.y();
    // Columns 100 to 259 lie beyond the picture and must be grey, at the top row, the bottom row
    // and in between.
    for (QPoint p : {QPoint(100, 0), QPoint(100, 49), QPoint(259, 0), QPoint(259, 49), QPoint(200, 45)})
        EXPECT_EQ(ScreenPixel(form, p.x(), p.y()), kGreyPixel) << p.x() << "," << p.y();
}

// The frame around the whole 100 × 50 picture: a black band three pixels wide whose middle line
// carries yellow dots, inside the picture's edge on every side.
TEST_F(MainWindowTest, FrameIsABlackBandWithYellowDots) {
    // A flat blue picture, so any pixel of the frame stands out from it.
    const std::string path = PictureFile("frame.bmp", test::SolidPicture(100, 50, RGB(0, 0, 255)));
    TMainForm& form = Start({QString::fromStdString(path)});
    const QRgb black = qRgb(0, 0, 0), yellow = qRgb(255, 255, 0), blue = qRgb(0, 0, 255);
    // A band pixel is either black or a yellow dot, so both colours count.
    auto isBand = [&](int x, int y) {
        const QRgb p = ScreenPixel(form, x, y);
        return p == black || p == yellow;
    };
    // Each side: the band's pixels, then the first pixel inside it, which is the picture again.
    for (int y : {40, 45}) {
        EXPECT_TRUE(isBand(0, y) && isBand(1, y)) << y;
        EXPECT_EQ(ScreenPixel(form, 2, y), blue);
        EXPECT_TRUE(isBand(97, y) && isBand(98, y) && isBand(99, y)) << y;
        EXPECT_EQ(ScreenPixel(form, 96, y), blue);
    }
    // The same check on columns 60 and 80 for the top band (y 0 and 1) and the bottom band (y 47
    // to 49).
    for (int x : {60, 80}) {
        EXPECT_TRUE(isBand(x, 0) && isBand(x, 1)) << x;
        EXPECT_EQ(ScreenPixel(form, x, 2), blue);
        EXPECT_TRUE(isBand(x, 47) && isBand(x, 48) && isBand(x, 49)) << x;
        EXPECT_EQ(ScreenPixel(form, x, 46), blue);
    }
    // The middle line alternates yellow and black; the band's edges are black only.
    int yellowOnMiddle = 0, yellowOnEdge = 0;
    for (int x = 50; x < 90; ++x) {
        yellowOnMiddle += ScreenPixel(form, x, 48) == yellow;
        yellowOnEdge += ScreenPixel(form, x, 47) == yellow || ScreenPixel(form, x, 49) == yellow;
        EXPECT_NE(ScreenPixel(form, x, 48), ScreenPixel(form, x + 1, 48)) << x;
    }
    EXPECT_EQ(yellowOnMiddle, 20);
    EXPECT_EQ(yellowOnEdge, 0);
    // Nothing of the frame enters the picture itself.
    EXPECT_EQ(MainBitmap, test::SolidPicture(100, 50, RGB(0, 0, 255)));
}

// Renders text as the window writes it, and tells whether every pixel the text sets is white
// on the screen image.
bool ScreenShowsText(TMainForm& form, QPoint at, const QString& text) {
    // Draws the text white on a black mask in the window's text font, then requires every inked
    // mask pixel to be white in the grab.
    const QImage shown = ClientShown(form);
    QImage mask(shown.size(), QImage::Format_RGB32);
    mask.fill(Qt::black);
    QPainter painter(&mask);
    painter.setFont(form.TextFont());
    painter.setPen(Qt::white);
    // One 15-pixel line is allowed from the given point. TextDontClip keeps glyph parts that reach
    // below that line.
    painter.drawText(QRect(at, QSize(mask.width(), 15)), Qt::AlignLeft | Qt::AlignTop | Qt::TextDontClip,
                     text);
    painter.end();
    int inked = 0;
    for (int y = 0; y < mask.height(); ++y)
        for (int x = 0; x < mask.width(); ++x)
            if (mask.pixel(x, y) == qRgb(255, 255, 255)) {
                ++inked;
                if (shown.pixel(x, y) != qRgb(255, 255, 255)) return false;
            }
    // More than 20 inked pixels are required, so a text that draws nothing cannot pass by default.
    return inked > 20;
}

TEST_F(MainWindowTest, SizeTextsShowTheSelectionsWidthAndHeight) {
    const std::string path = PictureFile("texts.bmp", test::SolidPicture(100, 50, RGB(20, 20, 20)));
    TMainForm& form = Start({QString::fromStdString(path)});
    EXPECT_TRUE(ScreenShowsText(form, {10, 10}, "Selezione larghezza: 100"));
    EXPECT_TRUE(ScreenShowsText(form, {10, 25}, "             Altezza: 50"));
    // A wrong last digit must fail, which shows the check can tell one number from another.
    EXPECT_FALSE(ScreenShowsText(form, {10, 10}, "Selezione larghezza: 108"));
    EXPECT_FALSE(ScreenShowsText(form, {10, 25}, "             Altezza: 58"));

    // Inclusive corners: columns 10 to 19 give a width of 10, rows 10 to 29 a height of 20.
    SelRect = Rect(10, 10, 19, 29);
    ReDraw();
    EXPECT_TRUE(ScreenShowsText(form, {10, 10}, "Selezione larghezza: 10"));
    EXPECT_TRUE(ScreenShowsText(form, {10, 25}, "             Altezza: 20"));
    EXPECT_FALSE(ScreenShowsText(form, {10, 25}, "             Altezza: 50"));
}

TEST_F(MainWindowTest, ClientWidthIsAtLeast260AndHeightThePictures) {
    struct Case {
        int width, height, clientWidth;
    };
    // The client width is the larger of 260 and the picture's width: 259 and 260 give 260, 261
    // gives 261 and 500 gives 500. The height is always the picture's.
    for (const Case c :
         {Case{1, 1, 260}, Case{259, 30, 260}, Case{260, 31, 260}, Case{261, 32, 261}, Case{500, 7, 500}}) {
        // Each case resets the document, then Start replaces the windows. The same file name is
        // rewritten every time.
        ResetDocument();
        const std::string path = PictureFile("w.bmp", test::SolidPicture(c.width, c.height, 0));
        TMainForm& form = Start({QString::fromStdString(path)});
        EXPECT_EQ(form.ClientSize(), QSize(c.clientWidth, c.height)) << c.width;
        EXPECT_EQ(form.centralWidget()->size(), QSize(c.clientWidth, c.height)) << c.width;
        EXPECT_EQ(ClientShown(form).size(), QSize(c.clientWidth, c.height)) << c.width;
    }
}

TEST_F(MainWindowTest, CommandLineNamingNoFileSaysSoAndStartsEmpty) {
    const std::string existing = PictureFile("exists.bmp", test::SolidPicture(4, 4, 0));
    // A missing file and a folder. The existing second parameter must not be opened in their
    // place.
    for (const std::string& parameter : {temp_.File("missing.bmp"), temp_.path().string()}) {
        dialogs_.shown.clear();
        Start({QString::fromStdString(parameter), QString::fromStdString(existing)});
        // The box names the first parameter. Nothing loads, the name is not kept and the picture
        // commands stay disabled.
        EXPECT_EQ(dialogs_.shown,
                  (std::vector<ShownMessage>{{ShownMessage::Information, parameter + " does not exist."}}));
        EXPECT_EQ(form_->ClientSize(), QSize(260, 0));
        EXPECT_EQ(form_->windowTitle(), "Lumaforge");
        EXPECT_TRUE(CurrentFile.empty());
        EXPECT_FALSE(Enabled("FiltersMenu"));
    }
}

TEST_F(MainWindowTest, RepaintShowsTheSameAndKeepsTheWindowsSize) {
    const std::string path = PictureFile("paint.bmp", test::RandomPicture(120, 40, 7));
    TMainForm& form = Start({QString::fromStdString(path)});
    const QImage before = ClientShown(form);
    const QSize windowSize = form.size();
    // repaint paints synchronously, so the grab right after it must match the earlier one pixel
    // for pixel.
    form.ClientArea()->repaint();
    EXPECT_EQ(ClientShown(form), before);
    // ClientImage over the whole client rectangle must give the same pixels as the grab.
    EXPECT_EQ(form.ClientImage(QRect(QPoint(0, 0), form.ClientSize())), before);
    EXPECT_EQ(form.size(), windowSize);
}

TEST_F(MainWindowTest, RedrawPutsReversedCornersInOrder) {
    const std::string path = PictureFile("order.bmp", test::SolidPicture(60, 50, 0));
    Start({QString::fromStdString(path)});
    // The corners are given in reverse. ReDraw swaps them, and 50 - 10 + 1 = 41 is the width
    // shown.
    SelRect = Rect(50, 40, 10, 5);
    ReDraw();
    EXPECT_EQ(SelRect, Rect(10, 5, 50, 40));
    EXPECT_TRUE(ScreenShowsText(*form_, {10, 10}, "Selezione larghezza: 41"));
}

TEST_F(MainWindowTest, PictureLargerThanTheScreenScrollsInsteadOfGrowingTheWindow) {
    const QSize screen = QGuiApplication::primaryScreen()->availableGeometry().size();
    // The picture exceeds the available screen by 400 × 300, so the client area must scroll while
    // the window stays within the screen.
    const int width = screen.width() + 400, height = screen.height() + 300;
    const std::string path = PictureFile("large.bmp", test::RandomPicture(width, height, 3));
    TMainForm& form = Start({QString::fromStdString(path)});
    EXPECT_EQ(form.ClientSize(), QSize(width, height));
    EXPECT_LE(form.width(), screen.width());
    EXPECT_LE(form.height(), screen.height());
    auto* area = qobject_cast<QScrollArea*>(form.centralWidget());
    ASSERT_NE(area, nullptr);
    EXPECT_TRUE(area->horizontalScrollBar()->isVisible());
    EXPECT_TRUE(area->verticalScrollBar()->isVisible());
    // One to one from the top-left corner.
    EXPECT_EQ(form.ClientArea()->pos(), QPoint(0, 0));
    // grab renders the whole client widget, including the part scrolled out of view, so a pixel
    // near the far corner can be compared with the bitmap.
    EXPECT_EQ(ScreenPixel(form, width - 5, height - 5), ToQRgb(MainBitmap.Pixel(width - 5, height - 5)));
}

// A picture that makes the window grow near the screen's edge moves the window back onto the
// screen, so its scroll bars and lower part stay within reach.
TEST_F(MainWindowTest, AWindowThatGrowsStaysOnTheScreen) {
    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
    TMainForm& form =
        Start({QString::fromStdString(PictureFile("small.bmp", test::SolidPicture(40, 30, 0)))});
    // The window is placed 300 × 200 from the bottom-right of the available area, so growing in
    // place would push it off the screen.
    form.move(available.right() - 300, available.bottom() - 200);
    // The new picture is 100 pixels smaller than the available area each way, so the grown window
    // still fits on the screen once moved.
    PictureArrives(test::RandomPicture(available.width() - 100, available.height() - 100, 4));
    EXPECT_TRUE(available.contains(QRect(form.pos(), form.size())))
        << "window at " << form.x() << ", " << form.y();

    // Moved partly off the screen by the user, it stays there through redraws that do not grow it.
    const QPoint moved(available.right() - 200, available.top() + 10);
    // Select all and the redraw do not change the size, so the window keeps the position the user
    // gave it even though part of it is off the screen.
    form.move(moved);
    Choose("SelectallMenu");
    ReDraw();
    EXPECT_EQ(form.pos(), moved);
}

TEST_F(MainWindowTest, OpenMenuLoadsTheChosenFile) {
    const Bitmap picture = test::RandomPicture(30, 20, 11);
    const std::string path = PictureFile("open.bmp", picture);
    TMainForm& form = Start();
    dialogs_.fileAnswers.push_back(path);
    Choose("OpenMenu");
    // The filter is passed in a pipe notation: a description, then patterns separated by
    // semicolons.
    EXPECT_EQ(dialogs_.fileDialogFilters, std::vector<std::string>{"Images|*.bmp;*.jpg;*.jpeg"});
    // gtest evaluates the streamed text only on failure, so Texts()[0] is read only when a box was
    // shown.
    EXPECT_TRUE(dialogs_.shown.empty()) << dialogs_.Texts()[0];
    EXPECT_EQ(MainBitmap, picture);
    EXPECT_EQ(CurrentFile, path);
    EXPECT_EQ(form.windowTitle().toStdString(), "Lumaforge - " + path);
    EXPECT_EQ(form.ClientSize(), QSize(260, 20));
    EXPECT_EQ(SelRect, Rect(0, 0, 29, 19));
    for (const char* name : kPictureCommands) EXPECT_TRUE(Enabled(name)) << name;
}

TEST_F(MainWindowTest, OpenCancelledOrRefusedOrBrokenLeavesThePicture) {
    const Bitmap first = test::RandomPicture(12, 8, 5);
    const std::string firstPath = PictureFile("first.bmp", first);
    TMainForm& form = Start({QString::fromStdString(firstPath)});
    SelRect = Rect(2, 2, 6, 5);
    ReDraw();

    const std::string broken = temp_.File("broken.bmp");
    std::ofstream(broken, std::ios::binary) << "BM this is no bitmap";
    struct Case {
        std::optional<std::string> answer;
        std::vector<ShownMessage> messages;  // empty: nothing shown; else the kinds and texts
        bool errorBox;
    };
    // A one-byte file named .jpeg. This case expects the information refusal, not the error box.
    const std::string refused = temp_.File("photo.jpeg");
    std::ofstream(refused) << "x";
    for (const Case& c :
         {Case{std::nullopt, {}, false},
          Case{refused, {{ShownMessage::Information, "You must specify a BMP or JPG file."}}, false},
          Case{broken, {}, true}}) {
        dialogs_.shown.clear();
        // An empty answer means the user cancelled the file dialog.
        dialogs_.fileAnswers.push_back(c.answer);
        Choose("OpenMenu");
        if (c.errorBox) {
            ASSERT_EQ(dialogs_.shown.size(), 1u);
            EXPECT_EQ(dialogs_.shown[0].kind, ShownMessage::Error);
            // The error text must end with its full stop.
            EXPECT_EQ(dialogs_.shown[0].text.back(), '.');
        } else {
            EXPECT_EQ(dialogs_.shown, c.messages);
        }
        EXPECT_EQ(MainBitmap, first);
        EXPECT_EQ(SelRect, Rect(2, 2, 6, 5));
        // Cancelling keeps the first name. The refused and broken names become the current file
        // although the picture, selection and client size stay.
        EXPECT_EQ(CurrentFile, c.answer.value_or(firstPath));
        EXPECT_EQ(form.ClientSize(), QSize(260, 8));
    }
}

TEST_F(MainWindowTest, SaveAsWritesTheFileAndCompletesAMissingExtension) {
    const Bitmap picture = test::RandomPicture(9, 7, 21);
    TMainForm& form = Start({QString::fromStdString(PictureFile("in.bmp", picture))});
    const std::string typed = temp_.File("saved");
    dialogs_.fileAnswers.push_back(typed);
    Choose("SaveasMenu");
    EXPECT_EQ(dialogs_.fileDialogFilters,
              std::vector<std::string>{"Bitmap (*.bmp)|*.bmp|JPEG (*.jpg)|*.jpg"});
    // With the default extensions "bmp|jpg", a name typed without an extension gets .bmp, the
    // first one listed.
    EXPECT_EQ(dialogs_.fileDialogDefaultExtensions, std::vector<std::string>{"bmp|jpg"});
    EXPECT_TRUE(dialogs_.shown.empty());
    EXPECT_EQ(CurrentFile, typed + ".bmp");
    EXPECT_EQ(form.windowTitle().toStdString(), "Lumaforge - " + typed + ".bmp");
    ASSERT_TRUE(std::filesystem::exists(typed + ".bmp"));

    // The written file opens as the same picture.
    ResetDocument();
    dialogs_.fileAnswers.push_back(typed + ".bmp");
    Choose("OpenMenu");
    EXPECT_EQ(MainBitmap, picture);
}

TEST_F(MainWindowTest, SaveOverAnExistingFileAsksFirst) {
    TMainForm& form = Start({QString::fromStdString(PictureFile("pic.bmp", test::RandomPicture(6, 6, 1)))});
    const std::string target = PictureFile("old.bmp", test::SolidPicture(3, 3, 0));
    const std::string oldBytes = ReadAll(target);
    const std::string before = CurrentFile;

    dialogs_.fileAnswers.push_back(target);
    // The user answers No: the old file keeps its bytes and the current name does not change.
    dialogs_.confirmAnswers.push_back(false);
    Choose("SaveasMenu");
    EXPECT_EQ(dialogs_.shown,
              (std::vector<ShownMessage>{{ShownMessage::Confirm, "File exists. Overwrite?"}}));
    EXPECT_EQ(ReadAll(target), oldBytes);
    EXPECT_EQ(CurrentFile, before);

    dialogs_.shown.clear();
    dialogs_.fileAnswers.push_back(target);
    // This time the user answers Yes: the same question is asked, the file is rewritten and its
    // name becomes the current file and the title.
    dialogs_.confirmAnswers.push_back(true);
    Choose("SaveasMenu");
    EXPECT_EQ(dialogs_.shown,
              (std::vector<ShownMessage>{{ShownMessage::Confirm, "File exists. Overwrite?"}}));
    EXPECT_NE(ReadAll(target), oldBytes);
    EXPECT_EQ(CurrentFile, target);
    EXPECT_EQ(form.windowTitle().toStdString(), "Lumaforge - " + target);
}

TEST_F(MainWindowTest, SaveUnderARefusedNameWritesNothing) {
    Start({QString::fromStdString(PictureFile("pic.bmp", test::RandomPicture(6, 6, 1)))});
    const std::string png = temp_.File("picture.png");
    dialogs_.fileAnswers.push_back(png);
    Choose("SaveasMenu");
    EXPECT_EQ(dialogs_.shown,
              (std::vector<ShownMessage>{{ShownMessage::Information,
                                          "You must specify a .BMP or .JPG file.\r\nexample: MyPic.bmp"}}));
    // The refused name writes no file, but the name still becomes the current file.
    EXPECT_FALSE(std::filesystem::exists(png));
    EXPECT_EQ(CurrentFile, png);
}

TEST_F(MainWindowTest, CopiedSelectionPastesBackUnchanged) {
    const Bitmap picture = test::RandomPicture(40, 35, 9);
    TMainForm& form = Start({QString::fromStdString(PictureFile("copy.bmp", picture))});
    SelRect = Rect(10, 10, 19, 29);
    ReDraw();
    Choose("CopyMenu");
    EXPECT_TRUE(dialogs_.shown.empty());
    // What other programs see: an image of exactly the selection.
    const QImage onClipboard = QGuiApplication::clipboard()->image();
    // Selection 10..19 × 10..29 gives a 10 × 20 image.
    ASSERT_EQ(onClipboard.size(), QSize(10, 20));
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 10; ++x)
            ASSERT_EQ(onClipboard.pixel(x, y) | 0xFF000000u, ToQRgb(picture.Pixel(10 + x, 10 + y)));
    // Copying changes nothing of the document.
    EXPECT_EQ(MainBitmap, picture);
    EXPECT_EQ(SelRect, Rect(10, 10, 19, 29));
    // Copying does not touch the work bitmap or offer an undo.
    EXPECT_TRUE(WorkBitmap.Empty());
    EXPECT_FALSE(Enabled("UndoMenu"));

    Choose("PasteMenu");
    Bitmap expected(10, 20);
    // Drawing the picture at -10, -10 puts its pixel (10, 10) at (0, 0), so the 10 × 20 bitmap
    // holds exactly the copied part.
    expected.Draw(-10, -10, picture);
    EXPECT_EQ(MainBitmap, expected) << test::Describe(MainBitmap);
    // A paste is no file: the name is cleared and the title loses it.
    EXPECT_TRUE(CurrentFile.empty());
    EXPECT_EQ(form.windowTitle(), "Lumaforge");
    EXPECT_EQ(SelRect, Rect(0, 0, 9, 19));
    EXPECT_EQ(form.ClientSize(), QSize(260, 20));
    EXPECT_FALSE(Enabled("UndoMenu"));
}

TEST_F(MainWindowTest, CopyOfASelectionReachingOutsideIsBlackThere) {
    const Bitmap picture = test::SolidPicture(20, 10, RGB(200, 100, 50));
    Start({QString::fromStdString(PictureFile("edge.bmp", picture))});
    // The selection 15..24 × 5..14 reaches past the 20 × 10 picture. Only columns 15 to 19 and
    // rows 5 to 9 lie inside, which are x < 5 and y < 5 in the copy.
    SelRect = Rect(15, 5, 24, 14);
    Choose("CopyMenu");
    const Bitmap copied = FromImage(QGuiApplication::clipboard()->image());
    ASSERT_EQ(copied.Width(), 10);
    ASSERT_EQ(copied.Height(), 10);
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x)
            EXPECT_EQ(copied.Pixel(x, y), x < 5 && y < 5 ? RGB(200, 100, 50) : 0u) << x << "," << y;
}

TEST_F(MainWindowTest, PasteTakesAnotherProgramsImage) {
    TMainForm& form = Start();
    QImage image(640, 480, QImage::Format_ARGB32);
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x) image.setPixel(x, y, qRgba(x % 256, y % 256, (x + y) % 256, 255));
    QGuiApplication::clipboard()->setImage(image);
    Choose("PasteMenu");
    ASSERT_EQ(MainBitmap.Width(), 640);
    ASSERT_EQ(MainBitmap.Height(), 480);
    // At (300, 200) red is 300 % 256 = 44, green 200 and blue 500 % 256 = 244.
    EXPECT_EQ(MainBitmap.Pixel(300, 200), RGB(300 % 256, 200, 500 % 256));
    EXPECT_EQ(SelRect, Rect(0, 0, 639, 479));
    // The picture is 640 wide, over the minimum of 260, so the client area takes its full size.
    EXPECT_EQ(form.ClientSize(), QSize(640, 480));
    for (const char* name : kPictureCommands) EXPECT_TRUE(Enabled(name)) << name;
}

TEST_F(MainWindowTest, PasteWithAnEmptyClipboardChangesNothing) {
    const Bitmap picture = test::RandomPicture(8, 8, 2);
    const std::string path = PictureFile("keep.bmp", picture);
    Start({QString::fromStdString(path)});
    SelRect = Rect(1, 1, 4, 4);
    // Text on the clipboard is no image, so the paste shows the information box and keeps the
    // picture, the name and the selection.
    QGuiApplication::clipboard()->setText("words, not a picture");
    Choose("PasteMenu");
    EXPECT_EQ(dialogs_.shown,
              (std::vector<ShownMessage>{{ShownMessage::Information, "No clipboard data available."}}));
    EXPECT_EQ(MainBitmap, picture);
    EXPECT_EQ(CurrentFile, path);
    EXPECT_EQ(SelRect, Rect(1, 1, 4, 4));
}

TEST_F(MainWindowTest, UndoAfterOpeningASecondFileBringsBackThePictureBeforeTheEdit) {
    const Bitmap first = test::SolidPicture(10, 6, RGB(10, 20, 30));
    const Bitmap second = test::SolidPicture(25, 15, RGB(90, 90, 90));
    TMainForm& form = Start({QString::fromStdString(PictureFile("first.bmp", first))});
    Choose("IncreaseBrightnessMenu");
    // Each channel rises by 25: 10, 20, 30 becomes 35, 45, 55.
    EXPECT_EQ(MainBitmap, test::SolidPicture(10, 6, RGB(35, 45, 55)));
    EXPECT_TRUE(Enabled("UndoMenu"));

    const std::string secondPath = PictureFile("second.bmp", second);
    dialogs_.fileAnswers.push_back(secondPath);
    Choose("OpenMenu");
    EXPECT_EQ(MainBitmap, second);
    // Opening a file leaves the snapshot taken before the brightness change, so undo is still
    // offered.
    EXPECT_TRUE(Enabled("UndoMenu"));

    Choose("UndoMenu");
    // Undo restores that earlier picture, with its whole-picture selection and client height,
    // while the title keeps the second file's name.
    EXPECT_EQ(MainBitmap, first);
    EXPECT_EQ(SelRect, Rect(0, 0, 9, 5));
    EXPECT_EQ(form.ClientSize(), QSize(260, 6));
    EXPECT_EQ(form.windowTitle().toStdString(), "Lumaforge - " + secondPath);
    // Only one snapshot is kept: after one undo the item is disabled, and choosing it again
    // changes nothing.
    EXPECT_FALSE(Enabled("UndoMenu"));
    // A second undo is not possible.
    Choose("UndoMenu");
    EXPECT_EQ(MainBitmap, first);
}

TEST_F(MainWindowTest, ExitAsksAndLeavesOnlyOnYes) {
    TMainForm& form = Start();
    // First answer No: the window stays. Then Yes: it is hidden, with a box recorded for each
    // attempt.
    dialogs_.confirmAnswers.push_back(false);
    Choose("ExitMenu");
    EXPECT_EQ(dialogs_.shown, (std::vector<ShownMessage>{{ShownMessage::Confirm, "Uscire ora?"}}));
    EXPECT_TRUE(form.isVisible());

    dialogs_.confirmAnswers.push_back(true);
    Choose("ExitMenu");
    EXPECT_EQ(dialogs_.shown.size(), 2u);
    EXPECT_FALSE(form.isVisible());
}

TEST_F(MainWindowTest, ClosingByTheTitleBarAsksNothing) {
    TMainForm& form = Start();
    // Closing by the title bar asks nothing and shows no box.
    EXPECT_TRUE(form.close());
    EXPECT_FALSE(form.isVisible());
    EXPECT_TRUE(dialogs_.shown.empty());
}

// A 5 × 5 picture with the middle 3 × 3 selected: a filter changes only the selection, undo
// brings the picture back, and a fault reaches the error box with its full stop.
TEST_F(MainWindowTest, FilterItemsRunOnTheSelectionWithUndo) {
    const Bitmap picture = test::MakePicture(
        5, 5,
        {
            RGB(0, 0, 0),       RGB(10, 20, 30), RGB(250, 240, 230), RGB(5, 5, 5),    RGB(100, 0, 200),
            RGB(1, 2, 3),       RGB(4, 5, 6),    RGB(7, 8, 9),       RGB(10, 11, 12), RGB(13, 14, 15),
            RGB(240, 250, 235), RGB(16, 17, 18), RGB(19, 20, 21),    RGB(22, 23, 24), RGB(25, 26, 27),
            RGB(28, 29, 30),    RGB(31, 32, 33), RGB(34, 35, 36),    RGB(37, 38, 39), RGB(40, 41, 42),
            RGB(43, 44, 45),    RGB(46, 47, 48), RGB(49, 50, 51),    RGB(52, 53, 54), RGB(55, 56, 57),
        });
    Start({QString::fromStdString(PictureFile("five.bmp", picture))});
    // Only the middle 3 × 3 is selected, and the border pixels must not change.
    SelRect = Rect(1, 1, 3, 3);
    ReDraw();
    Choose("IncreaseBrightnessMenu");
    EXPECT_TRUE(dialogs_.shown.empty());
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 5; ++x) {
            const uint32_t p = picture.Pixel(x, y);
            const bool inside = x >= 1 && x <= 3 && y >= 1 && y <= 3;
            // Inside the selection each channel gains 25, clamped by Clamp.
            const uint32_t expected =
                inside ? RGB(Clamp(GetR(p) + 25), Clamp(GetG(p) + 25), Clamp(GetB(p) + 25)) : p;
            EXPECT_EQ(MainBitmap.Pixel(x, y), expected) << x << "," << y;
        }
    Choose("UndoMenu");
    EXPECT_EQ(MainBitmap, picture);
}

TEST_F(MainWindowTest, OptimizeOnAFlatPictureShowsTheDivisionError) {
    const Bitmap flat = test::SolidPicture(6, 6, RGB(70, 70, 70));
    Start({QString::fromStdString(PictureFile("flat.bmp", flat))});
    // A flat picture makes the command divide by zero. The error box shows, the picture stays, and
    // the undo snapshot from before the command remains.
    Choose("OptimizeMenu");
    EXPECT_EQ(dialogs_.shown,
              (std::vector<ShownMessage>{{ShownMessage::Error, "Floating point division by zero."}}));
    EXPECT_EQ(MainBitmap, flat);
    // The snapshot taken before the failing command stays.
    EXPECT_TRUE(Enabled("UndoMenu"));
}

TEST_F(MainWindowTest, ItemsUnderADisabledMenuCannotBeChosen) {
    Start();
    // The picture is put in place directly, not by an open or a paste. The menus stay as the empty
    // start left them, and choosing these items must change neither the picture, nor the undo
    // state, nor the clipboard.
    MainBitmap = test::SolidPicture(4, 4, RGB(1, 1, 1));
    SelectAll();
    Choose("IncreaseBrightnessMenu");
    Choose("CopyMenu");
    EXPECT_EQ(MainBitmap, test::SolidPicture(4, 4, RGB(1, 1, 1)));
    EXPECT_FALSE(Enabled("UndoMenu"));
    EXPECT_TRUE(QGuiApplication::clipboard()->image().isNull());
}

// Every command of the filter and geometry tables is an item of the menu, where a user finds it
// by the path the batch tool's help names.
TEST_F(MainWindowTest, EveryTableCommandIsAMenuItemAtItsPath) {
    TMainForm& form = Start();
    std::vector<const char*> components;
    for (const FilterCommand& row : FilterCommands()) components.push_back(row.component);
    for (const GeometryCommand& row : GeometryCommands()) components.push_back(row.component);
    // Each component of the filter and geometry tables must exist as an action of the window.
    for (const char* component : components) {
        QAction* action = form.findChild<QAction*>(component);
        ASSERT_NE(action, nullptr) << component;
        // Walk up from the item through the menus that hold it.
        QString path = action->text();
        // Climbs the menus: it finds a titled menu whose actions hold the item, puts that title in
        // front, and goes on with the menu's own action. The climb ends at the menu bar, which is
        // no QMenu.
        for (QAction* item = action;;) {
            QMenu* holder = nullptr;
            for (QMenu* menu : form.findChildren<QMenu*>())
                if (!menu->title().isEmpty() && menu->actions().contains(item)) holder = menu;
            if (!holder) break;
            path = holder->title() + " > " + path;
            item = holder->menuAction();
        }
        // Accelerator ampersands are dropped, so a caption such as "R&uota" counts as "Ruota" in
        // the path.
        path.remove('&');
        EXPECT_EQ(path.toStdString(), MenuPath(component)) << component;
        EXPECT_FALSE(MenuPath(component).empty()) << component;
    }
}

// Every command in the window's menus is a row of the menu table, and choosing one that reaches
// only the document does to the picture, the selection and the undo state exactly what that
// row's handler does.
TEST_F(MainWindowTest, EveryMenuCommandRunsItsTableHandler) {
    // The noise filter seeds from the clock: the handler and the item draw the same noise.
    SetClock([] { return TimeOfDay{9, 8, 7, 600}; });
    struct RestoreClock {
        // The destructor resets the clock even when an ASSERT leaves the test early.
        ~RestoreClock() { SetClock({}); }
    } restoreClock;
    // Scattered pixels, so that no filter's stretch meets a flat channel.
    const Bitmap picture = test::RandomPicture(7, 6, 2024);
    TMainForm& form = Start({QString::fromStdString(PictureFile("scattered.bmp", picture))});
    // Every run starts from the same picture, selection and empty undo. For UndoMenu a snapshot is
    // taken first and pixel (0, 0) is then changed, so undoing has something to restore.
    auto prepare = [&](const std::string& component) {
        MainBitmap = picture;
        SelRect = Rect(1, 1, 5, 4);
        DisableUndo();
        if (component == "UndoMenu") {
            UpdateUndo();
            MainBitmap.SetPixel(0, 0, RGB(1, 2, 3));
        }
    };

    std::vector<QAction*> commands;
    // Recurses into submenus and collects every action that is neither a submenu nor a separator.
    std::function<void(QMenu*)> walk = [&](QMenu* menu) {
        for (QAction* action : menu->actions())
            if (action->menu())
                walk(action->menu());
            else if (!action->isSeparator())
                commands.push_back(action);
    };
    for (QAction* a : form.MenuBar()->MenuActions()) walk(a->menu());
    std::set<std::string> walked, leaves;
    for (QAction* action : commands) walked.insert(action->objectName().toStdString());
    for (const MenuEntry& e : MenuTable())
        if (IsLeaf(e)) leaves.insert(e.component);
    // The walked items and the table's leaves must be the same set, with none missing on either
    // side.
    EXPECT_EQ(walked, leaves);

    for (QAction* action : commands) {
        const std::string component = action->objectName().toStdString();
        const MenuEntry* entry = nullptr;
        for (const MenuEntry& e : MenuTable())
            if (component == e.component) entry = &e;
        ASSERT_NE(entry, nullptr) << component << " is in the window's menus but not in the table";
        ASSERT_TRUE(entry->handler) << component;
        // Commands that reach beyond the document are skipped; only those that act on the document
        // alone are compared.
        if (entry->reach != Reach::Document) continue;

        prepare(component);
        entry->handler();
        const Bitmap byHandler = MainBitmap;
        const TRect selectionByHandler = SelRect;
        const bool undoByHandler = UndoAvailable;
        // The handler must change the picture, the selection or the undo state, or the comparison
        // would prove nothing.
        EXPECT_TRUE(byHandler != picture || selectionByHandler != Rect(1, 1, 5, 4) || undoByHandler)
            << component << " changed nothing";

        prepare(component);
        Choose(component.c_str());
        EXPECT_TRUE(dialogs_.shown.empty()) << component;
        EXPECT_EQ(MainBitmap, byHandler) << component;
        EXPECT_EQ(SelRect, selectionByHandler) << component;
        EXPECT_EQ(UndoAvailable, undoByHandler) << component;
        // The Undo item's enabled state must follow UndoAvailable as the handler left it.
        EXPECT_EQ(Enabled("UndoMenu"), undoByHandler) << component;
    }
}

TEST_F(MainWindowTest, MenuItemsCarryTheirCaptionsShortcutsAndGlyphs) {
    TMainForm& form = Start();
    struct Case {
        const char* name;
        const char* caption;
        const char* shortcut;
        bool glyph;
    };
    for (const Case& c :
         {Case{"OpenMenu", "&Apri", "Ctrl+O", true}, Case{"SaveasMenu", "&Salva come", "Ctrl+S", true},
          Case{"PrintMenu", "&Stampa", "", true}, Case{"ExitMenu", "&Esci", "", true},
          Case{"UndoMenu", "&Annulla", "Ctrl+Z", true}, Case{"CopyMenu", "&Copia", "Ctrl+C", true},
          Case{"PasteMenu", "&Incolla", "Ctrl+V", true},
          Case{"SelectallMenu", "&Seleziona tutto", "Ctrl+A", false},
          Case{"StatisticsMenu", "&Statistiche", "", true}, Case{"ZoomMenu", "&Zoom", "", true},
          Case{"RetouchMenu", "&Ritocco", "", true}, Case{"WebcameraMenu", "&Webcam", "", true},
          Case{"ScanMenu", "&Scanner / camera digitale", "", true},
          Case{"AboutMenu", "&Informazioni", "", true}, Case{"BrightnessMenu", "Luminosità", "", false},
          Case{"CropMenu", "&Ritaglia", "", false}, Case{"Rotate1", "R&uota", "", false}}) {
        QAction* action = form.findChild<QAction*>(c.name);
        ASSERT_NE(action, nullptr) << c.name;
        EXPECT_EQ(action->text(), QString::fromUtf8(c.caption)) << c.name;
        // An empty shortcut text gives an empty QKeySequence, which means the item has no
        // shortcut.
        EXPECT_EQ(action->shortcut(), QKeySequence(c.shortcut)) << c.name;
        EXPECT_EQ(!action->icon().isNull(), c.glyph) << c.name;
    }
    QStringList bar;
    for (QAction* a : form.MenuBar()->MenuActions()) bar << a->objectName();
    // The bar's menus must appear in this order.
    EXPECT_EQ(bar,
              QStringList({"FileMenu", "EditMenu", "FiltersMenu", "DeformMenu", "SourcesMenu", "HelpMenu"}));
    EXPECT_TRUE(form.findChild<QAction*>("ZoomMenu")->isCheckable());
    EXPECT_TRUE(form.findChild<QAction*>("WebcameraMenu")->isCheckable());
}

TEST_F(MainWindowTest, JpegSavedThroughTheMenuOpensAgain) {
    const Bitmap picture = test::SolidPicture(33, 17, RGB(200, 120, 40));
    Start({QString::fromStdString(PictureFile("in.bmp", picture))});
    // A mixed-case extension must still be accepted as a JPEG name.
    const std::string jpeg = temp_.File("out.JpG");
    dialogs_.fileAnswers.push_back(jpeg);
    Choose("SaveasMenu");
    EXPECT_TRUE(dialogs_.shown.empty());
    // A JPEG file begins with the start-of-image marker bytes FF D8.
    EXPECT_EQ(ReadAll(jpeg).substr(0, 2), "\xFF\xD8");

    dialogs_.fileAnswers.push_back(jpeg);
    Choose("OpenMenu");
    ASSERT_EQ(MainBitmap.Width(), 33);
    ASSERT_EQ(MainBitmap.Height(), 17);
    // A flat colour survives quality 90 within a few levels.
    const uint32_t p = MainBitmap.Pixel(16, 8);
    // A tolerance of 4 levels per channel for the flat colour after compression.
    EXPECT_NEAR(GetR(p), 200, 4);
    EXPECT_NEAR(GetG(p), 120, 4);
    EXPECT_NEAR(GetB(p), 40, 4);
}

TEST_F(MainWindowTest, ResizeItemShowsTheResizeWindow) {
    Start({QString::fromStdString(PictureFile("r.bmp", test::SolidPicture(40, 30, 0)))});
    Choose("ResizeMenu");
    QWidget* window = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == "ResizeForm") window = w;
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    // Hidden again, so it does not stay open into later checks.
    window->hide();
}

// The client area hands the mouse to the window in client coordinates, also when the button
// comes up outside it.
TEST_F(MainWindowTest, DragOnTheClientAreaSelects) {
    TMainForm& form =
        Start({QString::fromStdString(PictureFile("drag.bmp", test::SolidPicture(100, 60, 0)))});
    QWidget* area = form.ClientArea();
    QTest::mousePress(area, Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
    // While the button is down the title asks the user to release it.
    EXPECT_EQ(form.windowTitle(), "Release mouse button to end selection!");
    QTest::mouseMove(area, QPoint(15, 20));
    // The release point becomes the inclusive second corner: 10..19 × 10..29.
    QTest::mouseRelease(area, Qt::LeftButton, Qt::NoModifier, QPoint(19, 29));
    EXPECT_EQ(SelRect, Rect(10, 10, 19, 29));
    EXPECT_TRUE(ScreenShowsText(form, {10, 10}, "Selezione larghezza: 10"));
    EXPECT_TRUE(ScreenShowsText(form, {10, 25}, "             Altezza: 20"));
    EXPECT_NE(form.windowTitle(), "Release mouse button to end selection!");

    QTest::mousePress(area, Qt::LeftButton, Qt::NoModifier, QPoint(50, 40));
    // A release far outside the 100 × 60 client area still ends the selection, and the corner is
    // kept as given, at 400, 300.
    QTest::mouseRelease(area, Qt::LeftButton, Qt::NoModifier, QPoint(400, 300));
    EXPECT_EQ(SelRect, Rect(50, 40, 400, 300));
    EXPECT_TRUE(dialogs_.shown.empty());
}

TEST(GlyphsTest, ThirteenDistinctSmallPictures) {
    std::set<QByteArray> seen;
    // Each glyph must be 16 × 16 and have more than 20 pixels with some opacity.
    for (int i = 0; i < kGlyphCount; ++i) {
        const QImage glyph = GlyphImage(i);
        ASSERT_EQ(glyph.size(), QSize(16, 16)) << i;
        int opaque = 0;
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x) opaque += qAlpha(glyph.pixel(x, y)) > 0;
        EXPECT_GT(opaque, 20) << i;
        // The raw bytes of each glyph go into a set, so two identical glyphs would make the count
        // fall short.
        seen.insert(QByteArray(reinterpret_cast<const char*>(glyph.constBits()), glyph.sizeInBytes()));
    }
    EXPECT_EQ(seen.size(), static_cast<size_t>(kGlyphCount));
    // An index one past the last glyph gives a null image.
    EXPECT_TRUE(GlyphImage(kGlyphCount).isNull());
}

// The real boxes, looked at while they are open and answered with a key.
struct SeenBox {
    QString caption, text;
    // NoIcon by default, so a box that was never read is easy to spot.
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QStringList buttons;
    QString defaultButton;
};

TEST(QtDialogsTest, BoxesHaveTheirCaptionsIconsAndButtons) {
    QtDialogs dialogs;
    // The shared_ptr is copied into the timer lambda, which runs inside the box's modal loop while
    // the dialog call is still blocked.
    auto seen = std::make_shared<SeenBox>();
    auto look = [&](int key) {
        // A zero timer fires once the box's own event loop runs, which is after the box has shown.
        QTimer::singleShot(0, [seen, key] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            ASSERT_NE(box, nullptr);
            *seen = SeenBox{box->windowTitle(), box->text(), box->icon(), {}, {}};
            for (QAbstractButton* b : box->buttons()) seen->buttons << b->text();
            if (box->defaultButton()) seen->defaultButton = box->defaultButton()->text();
            // The key answers the box: Escape gives No, so Confirm returns false, and Return
            // presses the default button.
            QTest::keyClick(box, static_cast<Qt::Key>(key));
        });
    };

    look(Qt::Key_Escape);
    EXPECT_FALSE(dialogs.Confirm("Uscire ora?"));
    EXPECT_EQ(seen->caption, "Confirm");
    EXPECT_EQ(seen->text, "Uscire ora?");
    EXPECT_EQ(seen->icon, QMessageBox::Question);
    EXPECT_EQ(seen->buttons.size(), 2);
    EXPECT_TRUE(seen->buttons.contains("&Yes") && seen->buttons.contains("&No"));
    // Yes is the default button, so Return confirms.
    EXPECT_EQ(seen->defaultButton, "&Yes");

    look(Qt::Key_Return);
    EXPECT_TRUE(dialogs.Confirm("File exists. Overwrite?"));

    look(Qt::Key_Return);
    dialogs.Information("No clipboard data available.");
    EXPECT_EQ(seen->caption, "Information");
    EXPECT_EQ(seen->icon, QMessageBox::Information);
    EXPECT_EQ(seen->buttons.size(), 1);
    EXPECT_EQ(seen->text, "No clipboard data available.");

    look(Qt::Key_Return);
    dialogs.ErrorBox("Floating point division by zero.");
    // The error box's caption is the program's title rather than a word like the other boxes.
    EXPECT_EQ(seen->caption, "Lumaforge");
    EXPECT_EQ(seen->icon, QMessageBox::Critical);
    EXPECT_EQ(seen->buttons.size(), 1);
    EXPECT_EQ(seen->text, "Floating point division by zero.");
}

TEST(QtDialogsTest, FilterNotationBecomesQtsFilters) {
    // The pipe separates the description from the patterns, and the semicolons become spaces. The
    // patterns go in parentheses after a description that has none of its own.
    EXPECT_EQ(QtFileFilter("Images|*.bmp;*.jpg;*.jpeg"), "Images (*.bmp *.jpg *.jpeg)");
    // A description that already shows its patterns is kept, and separate pairs are joined with
    // ";;".
    EXPECT_EQ(QtFileFilter("Bitmap (*.bmp)|*.bmp|JPEG (*.jpg)|*.jpg"), "Bitmap (*.bmp);;JPEG (*.jpg)");
}

TEST(QtDialogsTest, DefaultExtensionOnlyForNamesWithoutOne) {
    struct Case {
        const char* typed;
        const char* result;
    };
    // An extension is added only when the file name has none: a dot in a folder name does not
    // count, and .png is kept as typed.
    for (const Case& c : {Case{"/tmp/pic", "/tmp/pic.bmp"}, Case{"/tmp/pic.jpg", "/tmp/pic.jpg"},
                          Case{"/tmp/pic.png", "/tmp/pic.png"},
                          Case{"/tmp/dir.v2/pic", "/tmp/dir.v2/pic.bmp"}, Case{"pic", "pic.bmp"}})
        EXPECT_EQ(WithDefaultExtension(c.typed, "bmp|jpg"), c.result) << c.typed;
}

TEST(QtClipboardTest, ConversionIsLosslessBothWays) {
    // 13 × 3 = 39 bytes per row, padded to 40.
    const Bitmap picture = test::RandomPicture(13, 7, 77);  // odd width: padded rows
    const QImage image = ToImage(picture);
    ASSERT_EQ(image.size(), QSize(13, 7));
    EXPECT_EQ(image.pixel(12, 6) | 0xFF000000u, ToQRgb(picture.Pixel(12, 6)));
    EXPECT_EQ(FromImage(image), picture);
    // An ARGB32 copy must convert back to the same picture as well.
    EXPECT_EQ(FromImage(image.convertToFormat(QImage::Format_ARGB32)), picture);
}

// What the picture holds at (x, y), as 0xRRGGBB.
uint32_t Held(int x, int y) {
    const uint32_t c = MainBitmap.Pixel(x, y);  // 0x00BBGGRR
    // Swaps red and blue: RGB(40, 90, 200) is stored as 0x00C85A28 and returned as 0x285AC8.
    return ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF);
}

TEST_F(MainWindowTest, AfterTheErrorBoxTheWindowShowsThePictureAsItNowIs) {
    // Charcoal on a flat picture changes it in its first stages and then stops with the
    // division error, before its own redraw: the repaint after the box shows the change.
    TMainForm& form = Start(
        {QString::fromStdString(PictureFile("flat.bmp", test::SolidPicture(60, 60, RGB(40, 90, 200))))});
    Choose("InvertAllmenu");
    // Earlier boxes are cleared, so only the box of the charcoal command is checked.
    dialogs_.shown.clear();
    const Bitmap before = MainBitmap;
    Choose("DrawnMenu");
    ASSERT_EQ(dialogs_.shown,
              (std::vector<ShownMessage>{{ShownMessage::Error, "Floating point division by zero."}}));
    // The failing command must have changed the picture before it stopped.
    ASSERT_NE(MainBitmap, before);
    // Below the size texts and inside the frame.
    const QImage shown = ClientShown(form);
    // Only this area is compared. The alpha byte is masked off, and the screen must match the
    // bitmap as it now is.
    for (int y = 45; y < 55; ++y)
        for (int x = 5; x < 55; ++x) ASSERT_EQ(shown.pixel(x, y) & 0xFFFFFF, Held(x, y)) << x << "," << y;
}

TEST_F(MainWindowTest, ARefusedSaveNameIsInTheTitleOnceTheBoxCloses) {
    TMainForm& form = Start({QString::fromStdString(PictureFile("pic.bmp", test::SolidPicture(4, 4, 0)))});
    const std::string refused = temp_.File("picture.png");
    dialogs_.fileAnswers.push_back(refused);
    Choose("SaveasMenu");
    ASSERT_EQ(dialogs_.Texts(),
              std::vector<std::string>{"You must specify a .BMP or .JPG file.\r\nexample: MyPic.bmp"});
    // The title shows the refused name after the box, although no file was written.
    EXPECT_EQ(form.windowTitle().toStdString(), "Lumaforge - " + refused);
    EXPECT_FALSE(std::filesystem::exists(refused));
}

TEST_F(MainWindowTest, AllSixMenusStayOnTheBarAtTheNarrowestWidth) {
    TMainForm& form = Start();
    ASSERT_EQ(form.ClientSize(), QSize(260, 0));
    WrappingMenuBar* bar = form.MenuBar();
    QStringList shown;
    int rowsInUse = 0;
    // Only visible rows of the wrapping bar count as in use.
    for (QMenuBar* row : bar->Rows()) {
        if (!row->isVisible()) continue;
        ++rowsInUse;
        // At the narrowest window each row must fit within 260 pixels.
        EXPECT_LE(row->sizeHint().width(), 260);
        for (QAction* a : row->actions()) {
            shown << a->objectName();
            // Every menu title lies whole inside the bar: none behind an overflow button.
            const QRect title = row->actionGeometry(a);
            // Every menu title must lie wholly inside its row.
            EXPECT_TRUE(QRect(0, 0, 260, row->height()).contains(title)) << a->objectName().toStdString();
        }
        // QMenuBar's overflow button must stay hidden, so no menu is out of reach.
        for (QWidget* child : row->findChildren<QWidget*>("qt_menubar_ext_button"))
            EXPECT_FALSE(child->isVisible());
    }
    EXPECT_EQ(shown,
              QStringList({"FileMenu", "EditMenu", "FiltersMenu", "DeformMenu", "SourcesMenu", "HelpMenu"}));
    EXPECT_GE(rowsInUse, 1);
    EXPECT_EQ(form.width(), 260);
    // With no picture the client area has no height, so the window is as tall as the bar.
    EXPECT_EQ(form.height(), bar->height());

    // A wide picture puts them back on one row.
    const std::string wide = PictureFile("wide.bmp", test::SolidPicture(900, 20, 0));
    dialogs_.fileAnswers.push_back(wide);
    Choose("OpenMenu");
    int rowsNow = 0;
    for (QMenuBar* row : bar->Rows()) rowsNow += row->isVisible();
    EXPECT_EQ(rowsNow, 1);
    EXPECT_EQ(form.ClientSize(), QSize(900, 20));
}

TEST_F(MainWindowTest, MenuShortcutsWorkFromAToolWindowButNotWhileTheMainWindowIsDisabled) {
    TMainForm& form =
        Start({QString::fromStdString(PictureFile("pic.bmp", test::SolidPicture(40, 30, RGB(9, 9, 9))))});
    // Waits until the window is on screen before any key is sent.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    SelRect = Rect(5, 5, 10, 10);
    form.ReDraw();
    Choose("ResizeMenu");
    QWidget* resize =
        QApplication::topLevelWidgets().size() ? form.findChild<QWidget*>("ResizeForm") : nullptr;
    if (!resize)
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->objectName() == "ResizeForm") resize = w;
    ASSERT_NE(resize, nullptr);
    ASSERT_TRUE(resize->isVisible());

    // Ctrl+A typed in the resize window still reaches the main window's Select all: 40 × 30 gives
    // 0, 0, 39, 29.
    QTest::keyClick(resize, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(SelRect, Rect(0, 0, 39, 29));

    SelRect = Rect(5, 5, 10, 10);
    // While the main window is disabled the same shortcut must do nothing.
    form.setEnabled(false);
    QTest::keyClick(resize, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(SelRect, Rect(5, 5, 10, 10));
    form.setEnabled(true);
}

// The real boxes: answered by a timer once they show, their place and size read meanwhile.
TEST_F(MainWindowTest, RealBoxesAreCentredOnTheirWindowAndFileDialogsAreReadable) {
    TMainForm& form =
        Start({QString::fromStdString(PictureFile("pic.bmp", test::SolidPicture(600, 400, 0)))});
    // The window is placed and activated, so the box has a known window to centre on.
    form.move(40, 30);
    form.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    // The real dialogs are used for as long as this object lives.
    test::RealDialogs installed;
    QtDialogs& real = installed.Real();

    QRect boxFrame;
    // The callback reads the box's geometry while it is open, then closes it so the call returns.
    test::WhenModal<QMessageBox>([&](QMessageBox* box) {
        boxFrame = box->geometry();
        box->close();
    });
    ShowInformation("Una prova.");
    ASSERT_FALSE(boxFrame.isNull());
    // Wide enough for its caption beside the title bar's buttons.
    QFont titleFont = QApplication::font();
    titleFont.setBold(true);
    const QFontMetrics title(titleFont);
    // The box must be wide enough for its bold caption plus six title heights of room for the
    // title bar's buttons.
    EXPECT_GE(boxFrame.width(), title.horizontalAdvance("Information") + title.height() * 6);
    const QPoint offset = boxFrame.center() - form.geometry().center();
    // Centred horizontally within 2 pixels; vertically only within half the window's height.
    EXPECT_LE(std::abs(offset.x()), 2);
    EXPECT_LE(std::abs(offset.y()), form.geometry().height() / 2);

    QSize dialogSize;
    test::WhenModal<QFileDialog>([&](QFileDialog* dialog) {
        dialogSize = dialog->size();
        dialog->close();
    });
    // Closing the dialog without a choice gives no name.
    EXPECT_FALSE(real.OpenFileName("Images|*.bmp;*.jpg;*.jpeg", ""));
    const QFontMetrics metrics(QApplication::font());
    // The file dialog must be at least 80 average characters wide and 20 lines tall.
    EXPECT_GE(dialogSize.width(), metrics.averageCharWidth() * 80);
    EXPECT_GE(dialogSize.height(), metrics.lineSpacing() * 20);
}

// The filter files' open dialog takes a name that does not exist (the reader reports it) and
// completes a name typed without an extension; the picture open dialog wants an existing file.
TEST_F(MainWindowTest, RealOpenDialogWithADefaultExtensionTakesAMissingNameAndCompletesIt) {
    QtDialogs real;
    const auto typeAndAccept = [&](const QString& typed) {
        test::WhenModal<QFileDialog>([typed](QFileDialog* dialog) {
            dialog->setDirectory(QString());
            auto* edit = dialog->findChild<QLineEdit*>("fileNameEdit");
            if (edit) edit->setText(typed);
            // The accept is queued, so it runs after this callback returns, inside the dialog's
            // own loop.
            QMetaObject::invokeMethod(dialog, "accept", Qt::QueuedConnection);
            // A dialog that refused the name is still open: close it, so the test goes on.
            QTimer::singleShot(200, dialog, [dialog] {
                if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) box->done(0);
                if (dialog->isVisible()) dialog->reject();
            });
        });
    };
    const QString missing = QString::fromStdString(temp_.File("negativo"));
    typeAndAccept(missing);
    // The missing name, typed with no extension, comes back with ".fil" added although no such
    // file exists.
    EXPECT_EQ(real.OpenFileName("Filter files (*.fil)|*.fil", "fil"), temp_.File("negativo") + ".fil");
    typeAndAccept(QString::fromStdString(temp_.File("assente.bmp")));
    // The picture dialog does not accept a missing file, so it ends rejected and gives no name.
    EXPECT_FALSE(real.OpenFileName("Images|*.bmp;*.jpg;*.jpeg", ""));
}

}  // namespace
}  // namespace lf
