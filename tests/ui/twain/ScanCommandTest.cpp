// "&Scanner / camera digitale" from the main window's menu, with a scripted source behind the
// scripted manager: the first page becomes the picture with undo, nothing changes when no page
// arrives, every failure shows its box.
#include <gtest/gtest.h>

#include <QAction>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ScriptedManager.h"
#include "app/Main.h"
#include "document/Document.h"
#include "document/PictureFiles.h"
#include "support/DibBlocks.h"
#include "support/Forms.h"
#include "support/ScriptedDialogs.h"
#include "support/TestData.h"
#include "twain/MultiTWAIN.h"

namespace lf {
namespace {

using test::ShownMessage;
using test::Transfer;

// Commands expected to be disabled while there is no picture and enabled once a scan has supplied
// one; ScanningWithNoPictureYetEnablesTheCommandsThatNeedOne checks each by name.
const char* const kPictureMenus[] = {"SaveasMenu", "PrintMenu", "FiltersMenu",
                                     "DeformMenu", "CopyMenu",  "SelectallMenu"};

// Builds a finished transfer whose block is made only when the transfer runs; the lambda holds its
// own copy of the bitmap, so a temporary such as PageOf(test::RandomPicture(9, 9, 3)) stays valid
// until then.
Transfer PageOf(const Bitmap& picture) {
    return {TWRC_XFERDONE, [picture] { return test::DibOf(picture); }};
}

// Runs the program's forms over the fixture's ScriptedManager. Members are built in declaration
// order, so the manager has already named the scripted library in LUMAFORGE_TWAIN_DSM before a
// test starts the program.
class ScanMenu : public ::testing::Test {
protected:
    void SetUp() override { ResetDocument(); }
    // Closes the forms first, then forgets the TWAIN session and resets the document, so no
    // window, session state or picture carries over into the next test.
    void TearDown() override {
        forms_.reset();
        TWAIN_ForgetSession();
        ResetDocument();
    }
    // With a picture, writes it to start.bmp through the global MainBitmap and SaveFile, then
    // resets the document, so the picture comes back only by loading the file passed as the
    // program's parameter. With null the program starts with no picture.
    TMainForm& Start(const Bitmap* picture) {
        QStringList parameters;
        if (picture) {
            const std::string path = temp_.File("start.bmp");
            MainBitmap = *picture;
            SaveFile(path);
            ResetDocument();
            parameters << QString::fromStdString(path);
        }
        forms_.emplace(parameters);
        // MainForm is the global main window created by the forms; main_ stays usable only while
        // forms_ holds them.
        main_ = MainForm;
        main_->show();
        return *main_;
    }
    // The tests read their results right after this returns, so the whole scan, including the
    // scripted source's posted events, runs inside the trigger.
    void Scan() { main_->Action("ScanMenu")->trigger(); }
    bool Enabled(const char* name) { return main_->Action(name)->isEnabled(); }

    test::TempDir temp_;
    test::ScriptedDialogs dialogs_;
    test::ScriptedManager manager_;
    std::optional<test::ProgramForms> forms_;
    TMainForm* main_ = nullptr;
};

TEST_F(ScanMenu, TheFirstPageBecomesThePictureWithUndoAndTheTitleStays) {
    const Bitmap old = test::RandomPicture(7, 6, 1);
    Start(&old);
    const QString title = main_->windowTitle();
    const Bitmap first = test::RandomPicture(5, 4, 2);
    // One batch of three pages: all three reach the layer's slots (ImageCount 3), but only the
    // first becomes the picture.
    manager_.batches = {
        {PageOf(first), PageOf(test::RandomPicture(9, 9, 3)), PageOf(test::RandomPicture(2, 2, 4))}};
    Scan();
    EXPECT_EQ(manager_.calls.front().msg, MSG_OPENDSM);
    EXPECT_EQ(TWAIN_ImageCount(), 3);
    EXPECT_EQ(MainBitmap, first) << test::Describe(MainBitmap);
    // The selection covers the new 5 × 4 picture with right and bottom at the last pixel: 5 - 1 =
    // 4 and 4 - 1 = 3.
    EXPECT_EQ(SelRect, (TRect{0, 0, 4, 3}));
    EXPECT_EQ(main_->windowTitle(), title);
    EXPECT_TRUE(Enabled("UndoMenu"));
    EXPECT_TRUE(dialogs_.shown.empty());
    // Undo brings back the picture from before the scan.
    main_->Action("UndoMenu")->trigger();
    EXPECT_EQ(MainBitmap, old);
}

TEST_F(ScanMenu, ScanningWithNoPictureYetEnablesTheCommandsThatNeedOne) {
    Start(nullptr);
    for (const char* name : kPictureMenus) ASSERT_FALSE(Enabled(name)) << name;
    manager_.batches = {{PageOf(test::RandomPicture(3, 3, 5))}};
    Scan();
    for (const char* name : kPictureMenus) EXPECT_TRUE(Enabled(name)) << name;
    EXPECT_EQ(MainBitmap.Width(), 3);
}

TEST_F(ScanMenu, TwoScansInARowGiveEachImagesSize) {
    Start(nullptr);
    manager_.batches = {{PageOf(test::RandomPicture(8, 3, 6))}};
    Scan();
    EXPECT_EQ(MainBitmap.Width(), 8);
    EXPECT_EQ(MainBitmap.Height(), 3);
    // Constructing a second ScriptedManager makes it the answerer, so the second scan is played by
    // its script, not by manager_. Its destructor at the end of the test clears the answerer and
    // the variable before manager_'s does.
    test::ScriptedManager second;
    const Bitmap small = test::RandomPicture(2, 5, 7);
    second.batches = {{PageOf(small)}};
    Scan();
    EXPECT_EQ(MainBitmap, small);
}

// The command chosen again while the source's window is open (its loop keeps the menus alive)
// leaves the running acquisition alone, which then delivers its page as usual.
TEST_F(ScanMenu, ChoosingItAgainDuringAnAcquisitionLeavesThatOneRunning) {
    Start(nullptr);
    const Bitmap page = test::RandomPicture(4, 3, 12);
    size_t callsBefore = 0, callsAfter = 0;
    int stateDuring = 0;
    // The transfer chooses the command again while the first scan is inside the acquisition. The
    // lambda captures the locals by reference and runs only inside the Scan call below, while they
    // still exist.
    manager_.batches = {{Transfer{TWRC_XFERDONE, [&] {
                                      stateDuring = TWAIN_SessionState();
                                      callsBefore = manager_.calls.size();
                                      Scan();
                                      callsAfter = manager_.calls.size();
                                      return test::DibOf(page);
                                  }}}};
    Scan();
    // A state above 1 shows that the nested choice came while a session was open. Equal call
    // counts show that it sent nothing to the manager.
    EXPECT_GT(stateDuring, 1);
    EXPECT_EQ(callsAfter, callsBefore) << "the second choice made no call of its own";
    EXPECT_EQ(MainBitmap, page);
    EXPECT_EQ(TWAIN_SessionState(), 1);
    EXPECT_TRUE(dialogs_.shown.empty());
}

// A session left open by a failed end of transfer does not make the command a dead item: the
// next choice runs again and the layer reports why nothing arrives.
TEST_F(ScanMenu, AfterASessionLeftOpenTheNextChoiceStillRunsAndReports) {
    Start(nullptr);
    const Bitmap page = test::RandomPicture(3, 2, 13);
    manager_.batches = {{PageOf(page)}};
    // A failed MSG_ENDXFER leaves the session at state 7 although the page was delivered; the
    // ASSERT stops the test if that precondition does not hold.
    manager_.endXfer = TWRC_FAILURE;
    Scan();
    EXPECT_EQ(MainBitmap, page);
    ASSERT_EQ(TWAIN_SessionState(), 7);
    // Clearing the record makes the next check count only what the second choice sends.
    manager_.calls.clear();
    Scan();
    EXPECT_FALSE(manager_.calls.empty()) << "the second choice reached the layer";
    EXPECT_EQ(dialogs_.Texts(), std::vector<std::string>{"TWAIN_ReportLastError: an error occurred"});
    EXPECT_EQ(MainBitmap, page);
}

TEST_F(ScanMenu, CancellingTheChoiceStillScansFromTheSourceChosenBefore) {
    Start(nullptr);
    // Cancelling the source choice does not stop the scan: the scripted source still delivers its
    // batch.
    manager_.userSelect = TWRC_CANCEL;
    const Bitmap page = test::RandomPicture(4, 4, 8);
    manager_.batches = {{PageOf(page)}};
    Scan();
    EXPECT_EQ(MainBitmap, page);
}

TEST_F(ScanMenu, ClosingTheSourceOrCancellingThePageLeavesEverythingAsItWas) {
    const Bitmap old = test::RandomPicture(6, 6, 9);
    Start(&old);
    SelRect = {1, 1, 3, 2};
    // In round one there is no batch, so the source only asks to close; in round two it delivers
    // one cancelled page, then asks to close. Each round's local ScriptedManager takes over from
    // manager_. When it is destroyed at the end of the round, it clears the answerer and
    // LUMAFORGE_TWAIN_DSM until the next round builds a new one.
    for (bool cancelPage : {false, true}) {
        test::ScriptedManager script;
        if (cancelPage) script.batches = {{Transfer{TWRC_CANCEL, {}}}};
        script.closeAfter = true;
        Scan();
        EXPECT_EQ(MainBitmap, old);
        // The selection set before the scans survives both rounds.
        EXPECT_EQ(SelRect, (TRect{1, 1, 3, 2}));
        EXPECT_FALSE(Enabled("UndoMenu"));
        EXPECT_TRUE(dialogs_.shown.empty());
    }
}

TEST_F(ScanMenu, NoManagerShowsItsMessageOncePerBoxAndChangesNothing) {
    const Bitmap old = test::RandomPicture(6, 6, 10);
    Start(&old);
    ::setenv("LUMAFORGE_TWAIN_DSM", temp_.File("none.so").c_str(), 1);
    // LUMAFORGE_TWAIN_DSM now names a file that was never created, so loading the manager fails; a
    // single choice of the command is expected to show the same load box twice.
    Scan();
    const ShownMessage load{ShownMessage::Message, "Unable to load Source Manager (TWAIN_32.DLL)",
                            "TWAIN Error"};
    EXPECT_EQ(dialogs_.shown, (std::vector<ShownMessage>{load, load}));
    EXPECT_EQ(MainBitmap, old);
    EXPECT_FALSE(Enabled("UndoMenu"));
}

TEST_F(ScanMenu, APageThatIsNoReadableImageGivesTheErrorBoxAndKeepsThePicture) {
    const Bitmap old = test::RandomPicture(6, 6, 11);
    Start(&old);
    // The first page is a block of 2 bits per pixel with every pixel zero. The readable second
    // page behind it is not used, so the picture stays as it was.
    manager_.batches = {{Transfer{TWRC_XFERDONE,
                                  [] {
                                      test::DibSpec s;
                                      s.bits = 2;
                                      return test::DibBlock(test::DibBytes(s, [](int, int) { return 0u; }));
                                  }},
                         PageOf(test::RandomPicture(3, 3, 12))}};
    Scan();
    // Exactly one box, of the Error kind, giving the reason the block could not be read.
    ASSERT_EQ(dialogs_.shown.size(), 1u);
    EXPECT_EQ(dialogs_.shown[0].kind, ShownMessage::Error);
    EXPECT_EQ(dialogs_.shown[0].text,
              "The scanned image cannot be read: the image has 2 bits per pixel, which is not supported.");
    EXPECT_EQ(MainBitmap, old);
}

}  // namespace
}  // namespace lf
