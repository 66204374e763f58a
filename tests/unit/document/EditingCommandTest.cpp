// The editing-command runner: when each kind of command has its snapshot, what undo then brings
// back, and when the window is redrawn.
#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>

#include "document/Document.h"
#include "platform/Errors.h"
#include "support/DocumentFixture.h"
#include "support/TestData.h"

namespace lf {
namespace {

class EditingCommandTest : public test::DocumentTest {
protected:
    void SetUp() override {
        DocumentTest::SetUp();
        MainBitmap = original;
        SelRect = Rect(0, 0, 1, 1);
    }
    const Bitmap original = test::MakePicture(3, 2,
                                              {RGB(1, 2, 3), RGB(4, 5, 6), RGB(7, 8, 9),  //
                                               RGB(10, 11, 12), RGB(13, 14, 15), RGB(16, 17, 18)});
    const Bitmap earlier = test::SolidPicture(2, 2, RGB(99, 98, 97));
};

TEST_F(EditingCommandTest, EachSnapshotKindIsTakenBeforeTheStagesAndUndoBringsItBack) {
    struct Case {
        Snapshot snapshot;
        bool redraw;
        bool snapshotBeforeStages;  // the stages see "&Annulla" enabled with the picture in it
    } cases[] = {
        {Snapshot::Copy, true, true},
        {Snapshot::KeepPicture, true, true},
        {Snapshot::TakenEarlier, true, false},
        {Snapshot::None, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.snapshot));
        ResetDocument();
        MainBitmap = original;
        SelRect = Rect(0, 0, 1, 1);
        const int redraws = view.redraws;
        std::optional<bool> undoInStage;
        std::optional<bool> snapshotIsPicture;
        EditingCommand command{.snapshot = c.snapshot,
                               .stages = {[&] {
                                   undoInStage = UndoAvailable;
                                   snapshotIsPicture = UndoBitmap == original;
                                   MainBitmap.SetPixel(0, 0, RGB(200, 200, 200));
                               }},
                               .redraw = c.redraw};
        if (c.snapshot == Snapshot::KeepPicture)
            command.rebuild = [](const Bitmap& old, Bitmap& result) {
                // One column narrower than the old picture, which the snapshot now holds.
                result.SetSize(old.Width() - 1, old.Height());
            };
        RunEditingCommand(command);
        EXPECT_EQ(undoInStage, c.snapshotBeforeStages);
        EXPECT_EQ(snapshotIsPicture, c.snapshotBeforeStages);
        EXPECT_EQ(view.redraws - redraws, c.redraw ? 1 : 0);
        if (c.snapshot == Snapshot::KeepPicture) {
            EXPECT_EQ(MainBitmap.Width(), 2);
            EXPECT_EQ(SelRect, Rect(0, 0, 1, 1));  // the whole new picture
        }
        if (c.snapshotBeforeStages) {
            RestoreUndo();
            EXPECT_EQ(MainBitmap, original);
        }
    }
}

// A rebuild that fails leaves the picture as it was and a snapshot of it; the stages and the
// redraw do not run. A stage that fails keeps the snapshot taken before it.
TEST_F(EditingCommandTest, AFailureEndsTheCommandWhereItHappens) {
    bool stageRan = false;
    const int redraws = view.redraws;
    EXPECT_THROW(
        RunEditingCommand({.snapshot = Snapshot::KeepPicture,
                           .rebuild = [](const Bitmap&, Bitmap&) { throw Error("Picture too large"); },
                           .stages = {[&] { stageRan = true; }}}),
        Error);
    EXPECT_FALSE(stageRan);
    EXPECT_EQ(view.redraws, redraws);
    EXPECT_EQ(MainBitmap, original);
    EXPECT_TRUE(UndoAvailable);
    EXPECT_EQ(UndoBitmap, original);

    MainBitmap = earlier;
    EXPECT_THROW(RunEditingCommand({[] { MainBitmap.SetPixel(0, 0, 0); }, [] { throw Error("broken"); },
                                    [&] { stageRan = true; }}),
                 Error);
    EXPECT_FALSE(stageRan);
    EXPECT_EQ(view.redraws, redraws);
    EXPECT_EQ(UndoBitmap, earlier);
}

}  // namespace
}  // namespace lf
