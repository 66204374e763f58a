// Pictures dropped on the main window: a dropped file opens exactly as "&Apri" with that name;
// anything else gets the open refusal; of several files the first counts.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>
#include <fstream>
#include <optional>

#include "app/Main.h"
#include "document/Document.h"
#include "platform/BmpCodec.h"
#include "platform/JpegCodec.h"
#include "support/Forms.h"
#include "support/ScriptedDialogs.h"
#include "support/TestData.h"

namespace lf {
namespace {

using test::ShownMessage;

// The open menu and a drop must refuse a name with this same text, so the tests compare it
// exactly.
constexpr const char* kRefusal = "You must specify a BMP or JPG file.";

// What a user can see of the program after an open: the picture, the selection, the name, the
// title, the menu state and the boxes shown.
struct Outcome {
    Bitmap picture;
    TRect selection;
    std::string currentFile;
    QString title;
    bool saveEnabled;
    bool undoEnabled;
    std::vector<ShownMessage> shown;
    // The defaulted comparison covers every field, the shown boxes included, so one EXPECT_EQ
    // checks everything a user could see.
    friend bool operator==(const Outcome&, const Outcome&) = default;
};

// Lets gtest print an Outcome when a comparison fails; the picture is printed only as its size.
std::ostream& operator<<(std::ostream& out, const Outcome& o) {
    out << o.picture.Width() << "x" << o.picture.Height() << " sel " << o.selection.Left << ","
        << o.selection.Top << "," << o.selection.Right << "," << o.selection.Bottom << " file '"
        << o.currentFile << "' title '" << o.title.toStdString() << "' save " << o.saveEnabled << " undo "
        << o.undoEnabled;
    for (const ShownMessage& m : o.shown) out << " [" << m.kind << ": " << m.text << "]";
    return out;
}

// The returned QMimeData is new and has no owner yet; Drop takes it over.
QMimeData* Files(const std::vector<std::string>& paths) {
    auto* data = new QMimeData;
    QList<QUrl> urls;
    for (const std::string& path : paths) urls.push_back(QUrl::fromLocalFile(QString::fromStdString(path)));
    data->setUrls(urls);
    return data;
}

class DropTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetDocument();
        start = test::RandomPicture(12, 8, 5);
        // The start picture is written as a BMP so that Restart can open it from the command line.
        startPath = temp.File("start.bmp");
        SaveBmpFile(start, startPath);
    }
    void TearDown() override {
        // The windows are destroyed before the document is reset.
        forms.reset();
        ResetDocument();
    }

    // A fresh program showing the start picture with a part of it selected.
    TMainForm& Restart() {
        // The previous windows are destroyed first, so each restart begins with fresh forms and an
        // empty document before the start picture is opened.
        forms.reset();
        ResetDocument();
        forms.emplace(QStringList{QString::fromStdString(startPath)});
        MainForm->show();
        // A partial selection: an open that succeeds shows up as a whole-picture selection, and
        // one that fails leaves 2, 2, 6, 5.
        SelRect = Rect(2, 2, 6, 5);
        ReDraw();
        // Boxes shown during start-up are forgotten, so only those of the following command count.
        dialogs.shown.clear();
        return *MainForm;
    }

    Outcome Seen() {
        return {MainBitmap,
                SelRect,
                CurrentFile,
                MainForm->windowTitle(),
                MainForm->Action("SaveasMenu")->isEnabled(),
                MainForm->Action("UndoMenu")->isEnabled(),
                dialogs.shown};
    }

    // Drags the data over the window and drops it there, as the desktop delivers a drop.
    // Returns whether the window took the drag.
    bool Drop(QMimeData* data) {
        // The events only borrow the data. The unique_ptr frees it when Drop returns, whichever
        // way it returns.
        std::unique_ptr<QMimeData> owned(data);
        const QPoint at(5, 5);
        QDragEnterEvent enter(at, Qt::CopyAction | Qt::MoveAction | Qt::LinkAction, data, Qt::LeftButton,
                              Qt::NoModifier);
        QApplication::sendEvent(MainForm, &enter);
        // A refused drag enter ends here. No drop is sent, and the caller sees false.
        if (!enter.isAccepted()) return false;
        // The drop carries the action that the window chose while accepting the enter.
        QDropEvent drop(at, enter.dropAction(), data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(MainForm, &drop);
        EXPECT_TRUE(drop.isAccepted());
        // Anything the drop queued runs before the caller reads the program's state.
        QApplication::processEvents();
        return true;
    }

    test::TempDir temp;
    test::ScriptedDialogs dialogs;
    std::optional<test::ProgramForms> forms;
    Bitmap start;
    std::string startPath;
};

TEST_F(DropTest, ADroppedFileOpensAsTheOpenMenuWithThatName) {
    const Bitmap bmp = test::RandomPicture(30, 20, 7);
    const std::string bmpPath = temp.File("dropped.bmp");
    SaveBmpFile(bmp, bmpPath);
    const std::string jpgPath = temp.File("photo one.JPG");
    SaveJpegFile(test::RandomPicture(16, 9, 8), jpgPath);
    const std::string broken = temp.File("broken.bmp");
    // The file starts like a BMP but holds no picture, so it reaches the loader and gets the error
    // box rather than the refusal.
    std::ofstream(broken, std::ios::binary) << "BM this is no bitmap";
    const std::string refused = temp.File("picture.png");
    std::ofstream(refused) << "x";
    const std::string folder = temp.File("folder.bmp");
    std::filesystem::create_directory(folder);

    // For every name the menu runs on a fresh program first, then the drop runs on another fresh
    // one, and the two outcomes must match.
    for (const std::string& name : {bmpPath, jpgPath, broken, refused, temp.File("missing.jpg"), folder}) {
        Restart();
        dialogs.fileAnswers.push_back(name);
        MainForm->Action("OpenMenu")->trigger();
        const Outcome fromMenu = Seen();

        Restart();
        ASSERT_TRUE(Drop(Files({name}))) << name;
        EXPECT_EQ(Seen(), fromMenu) << name;
        // The dropped name becomes the current file even when nothing loads.
        EXPECT_EQ(CurrentFile, name);
    }
    // The cases above are not all alike: the first opens, the refused one says so.
    Restart();
    Drop(Files({bmpPath}));
    EXPECT_EQ(MainBitmap, bmp);
    // Selection corners are inclusive, so the whole 30 × 20 picture is 0, 0 to 29, 19.
    EXPECT_EQ(SelRect, Rect(0, 0, 29, 19));
    EXPECT_TRUE(dialogs.shown.empty());
    Restart();
    Drop(Files({refused}));
    EXPECT_EQ(dialogs.shown, (std::vector<ShownMessage>{{ShownMessage::Information, kRefusal}}));
    EXPECT_EQ(MainBitmap, start);
}

TEST_F(DropTest, AnythingButAFileGetsTheOpenRefusal) {
    auto text = [] {
        auto* data = new QMimeData;
        data->setText("holiday.bmp");
        return data;
    };
    auto web = [] {
        auto* data = new QMimeData;
        data->setUrls({QUrl("https://example.org/holiday.bmp")});
        return data;
    };
    auto image = [] {
        auto* data = new QMimeData;
        QImage picture(4, 4, QImage::Format_RGB32);
        picture.fill(Qt::red);
        data->setImageData(picture);
        return data;
    };
    // Unary plus turns each captureless lambda into a plain function pointer, so all three have
    // one type in the list.
    for (QMimeData* (*make)() : {+text, +web, +image}) {
        Restart();
        // The window accepts the drag itself and refuses only at the drop.
        ASSERT_TRUE(Drop(make()));
        EXPECT_EQ(dialogs.shown, (std::vector<ShownMessage>{{ShownMessage::Information, kRefusal}}));
        EXPECT_EQ(MainBitmap, start);
        EXPECT_EQ(SelRect, Rect(2, 2, 6, 5));
        // Unlike a refused file name, data that is no file leaves the current name as it was.
        EXPECT_EQ(CurrentFile, startPath);
    }
}

TEST_F(DropTest, OfSeveralFilesTheFirstCounts) {
    const Bitmap first = test::RandomPicture(10, 10, 1);
    const std::string firstPath = temp.File("first.bmp");
    SaveBmpFile(first, firstPath);
    const std::string secondPath = temp.File("second.bmp");
    SaveBmpFile(test::RandomPicture(20, 5, 2), secondPath);
    const std::string refused = temp.File("notes.txt");
    std::ofstream(refused) << "x";

    Restart();
    // Only the first path is opened; the second file is not loaded.
    ASSERT_TRUE(Drop(Files({firstPath, secondPath})));
    EXPECT_EQ(MainBitmap, first);
    EXPECT_EQ(CurrentFile, firstPath);
    EXPECT_TRUE(dialogs.shown.empty());

    Restart();
    ASSERT_TRUE(Drop(Files({refused, secondPath})));
    EXPECT_EQ(dialogs.shown, (std::vector<ShownMessage>{{ShownMessage::Information, kRefusal}}));
    EXPECT_EQ(MainBitmap, start);
    // The refused first name becomes the current file although the picture stays; the second,
    // loadable file is ignored.
    EXPECT_EQ(CurrentFile, refused);
}

}  // namespace
}  // namespace lf
