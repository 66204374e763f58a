// The TWAIN session layer against a scripted manager: the calls of a source choice and of an
// acquisition in order, batches, cancelled and failed transfers, and every failure box.
#include <gtest/gtest.h>

#include <QWidget>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "ScriptedManager.h"
#include "support/DibBlocks.h"
#include "support/ScriptedDialogs.h"
#include "support/TestData.h"
#include "twain/MultiTWAIN.h"

namespace lf {
namespace {

using test::ScriptedManager;
using test::ShownMessage;
using test::Transfer;
using test::TwainCall;

// Expected calls. The last field is true only for calls with a destination identity, so MSG_OPENDS
// and MSG_CLOSEDS count as calls to the manager, while enabling, events and transfers go to the
// source.
constexpr TwainCall OpenDsm{DG_CONTROL, DAT_PARENT, MSG_OPENDSM, false};
constexpr TwainCall CloseDsm{DG_CONTROL, DAT_PARENT, MSG_CLOSEDSM, false};
constexpr TwainCall UserSelect{DG_CONTROL, DAT_IDENTITY, MSG_USERSELECT, false};
constexpr TwainCall OpenDs{DG_CONTROL, DAT_IDENTITY, MSG_OPENDS, false};
constexpr TwainCall CloseDs{DG_CONTROL, DAT_IDENTITY, MSG_CLOSEDS, false};
constexpr TwainCall EnableDs{DG_CONTROL, DAT_USERINTERFACE, MSG_ENABLEDS, true};
constexpr TwainCall DisableDs{DG_CONTROL, DAT_USERINTERFACE, MSG_DISABLEDS, true};
constexpr TwainCall ProcessEvent{DG_CONTROL, DAT_EVENT, MSG_PROCESSEVENT, true};
constexpr TwainCall NativeXfer{DG_IMAGE, DAT_IMAGENATIVEXFER, MSG_GET, true};
constexpr TwainCall EndXfer{DG_CONTROL, DAT_PENDINGXFERS, MSG_ENDXFER, true};
constexpr TwainCall Reset{DG_CONTROL, DAT_PENDINGXFERS, MSG_RESET, true};
// The two status calls differ only in destination: the source's status versus the manager's.
constexpr TwainCall SourceStatus{DG_CONTROL, DAT_STATUS, MSG_GET, true};
constexpr TwainCall ManagerStatus{DG_CONTROL, DAT_STATUS, MSG_GET, false};

// The same load box is expected both for a missing file and for a library without the entry point.
const ShownMessage LoadFailure{ShownMessage::Message, "Unable to load Source Manager (TWAIN_32.DLL)",
                               "TWAIN Error"};
const ShownMessage ReportedError{ShownMessage::Message, "TWAIN_ReportLastError: an error occurred",
                                 "TWAIN Error"};

// A page: a w × h block whose top-left pixel carries its number.
Transfer Page(int number, int w = 4, int h = 3) {
    // The number goes into the red channel of the top-left pixel on a grey background and is cut
    // to 8 bits by the uint8_t cast, so numbers must stay under 256.
    return {TWRC_XFERDONE, [=] {
                Bitmap page = test::SolidPicture(w, h, 0x808080);
                page.SetPixel(0, 0, RGB(uint8_t(number), 0, 0));
                return test::DibOf(page);
            }};
}
// No block is made: make is empty, and the scripted manager calls it only for TWRC_XFERDONE.
Transfer Cancelled() { return {TWRC_CANCEL, {}}; }
Transfer Failed() { return {TWRC_FAILURE, {}}; }

// Reads a page's number back by converting the block and taking the red channel at (0, 0).
int PageNumber(DibHandle dib) {
    Bitmap picture;
    DibToImage(dib, picture);
    return GetR(picture.Pixel(0, 0));
}

// Each test gets a fresh ScriptedManager, which points LUMAFORGE_TWAIN_DSM at the scripted
// library, and scripted dialogs that capture every box.
class Session : public ::testing::Test {
protected:
    // Frees every block still in a slot, then forgets the session, so a session left at state 7 by
    // one test does not reach the next.
    void TearDown() override {
        for (int i = 0; i < TWAIN_ImageCount(); ++i) TWAIN_FreeDib(TWAIN_GetImage(i));
        TWAIN_ForgetSession();
    }
    void Acquire() {
        // Without batches the source would post no notice at all, so closeAfter is forced on; a
        // script with pages keeps its own setting.
        manager.closeAfter = manager.closeAfter || manager.batches.empty();
        // Window 0 makes the layer use its own proxy window, as
        // ChoosingASourceOpensTheManagerOverAProxyWindowAsksAndClosesAgain shows.
        result = TWAIN_AcquireImages(0, 0);
    }
    std::vector<int> Pages() {
        std::vector<int> numbers;
        for (int i = 0; i < TWAIN_ImageCount(); ++i) numbers.push_back(PageNumber(TWAIN_GetImage(i)));
        return numbers;
    }

    test::ScriptedDialogs dialogs;
    ScriptedManager manager;
    DibHandle result = nullptr;
};

TEST_F(Session, ChoosingASourceOpensTheManagerOverAProxyWindowAsksAndClosesAgain) {
    EXPECT_EQ(TWAIN_SelectImageSource(0), 1);
    EXPECT_EQ(manager.calls, (std::vector<TwainCall>{OpenDsm, UserSelect, CloseDsm}))
        << Describe(manager.calls);
    // The proxy window named in MSG_OPENDSM existed during that call and is destroyed before
    // TWAIN_SelectImageSource returns.
    EXPECT_TRUE(manager.parentWasLive);
    EXPECT_EQ(manager.parentTitle, "Acquire Proxy");
    EXPECT_EQ(QWidget::find(static_cast<WId>(manager.openDsmParent)), nullptr) << "the proxy is gone";
    const TW_IDENTITY zero{};
    EXPECT_EQ(std::memcmp(&manager.userSelectIdentity, &zero, sizeof zero), 0);
    EXPECT_EQ(TWAIN_SessionState(), 1);
    EXPECT_TRUE(dialogs.shown.empty());

    // The application identity sent with the layer's last call, checked field by field.
    const TW_IDENTITY& app = manager.lastOrigin;
    EXPECT_EQ(app.Version.MajorNum, 1);
    EXPECT_EQ(app.Version.MinorNum, 0);
    EXPECT_EQ(app.Version.Language, 13);
    EXPECT_EQ(app.Version.Country, 1);
    EXPECT_STREQ(app.Version.Info, "<?>");
    EXPECT_EQ(app.ProtocolMajor, 1);
    EXPECT_EQ(app.ProtocolMinor, 6);
    EXPECT_EQ(uint32_t{app.SupportedGroups}, 3u);  // a copy: the packed field is not aligned
    EXPECT_STREQ(app.Manufacturer, "<?>");
    EXPECT_STREQ(app.ProductFamily, "<?>");
    EXPECT_STREQ(app.ProductName, "<?>");
}

TEST_F(Session, CancellingTheChoiceGivesZeroAndStillClosesTheManager) {
    manager.userSelect = TWRC_CANCEL;
    EXPECT_EQ(TWAIN_SelectImageSource(0), 0);
    EXPECT_EQ(manager.calls, (std::vector<TwainCall>{OpenDsm, UserSelect, CloseDsm}));
    EXPECT_EQ(TWAIN_SessionState(), 1);
    EXPECT_TRUE(dialogs.shown.empty());
}

TEST_F(Session, AChoiceForAWindowThatIsGoneIsRefused) {
    auto window = std::make_unique<QWidget>();
    // The id of a widget already destroyed: the layer refuses it with a box before loading or
    // calling the manager.
    const auto gone = static_cast<TwainWindow>(window->winId());
    window.reset();
    EXPECT_EQ(TWAIN_SelectImageSource(gone), 0);
    EXPECT_TRUE(manager.calls.empty());
    EXPECT_EQ(dialogs.shown, (std::vector<ShownMessage>{{ShownMessage::Message,
                                                         "TWAIN_SelectImageSource: window handle is invalid",
                                                         "TWAIN Error"}}));
}

TEST_F(Session, OnePageWalksTheStatesUpAndBackCallByCall) {
    manager.batches = {{Page(1)}};
    Acquire();
    // With one page and no closeAfter, the batch's last MSG_ENDXFER reports no pending transfers,
    // so the layer disables and closes without waiting for another event.
    EXPECT_EQ(manager.calls, (std::vector<TwainCall>{OpenDsm, OpenDs, EnableDs, ProcessEvent, NativeXfer,
                                                     EndXfer, DisableDs, CloseDs, CloseDsm}))
        << Describe(manager.calls);
    ASSERT_EQ(TWAIN_ImageCount(), 1);
    EXPECT_EQ(result, TWAIN_GetImage(0));
    EXPECT_EQ(PageNumber(result), 1);
    EXPECT_EQ(TWAIN_SessionState(), 1);
    EXPECT_EQ(TWAIN_LastErrorCode(), 0);
    // The default source is asked for by an empty identity; the source gets its window shown.
    EXPECT_EQ(manager.openDsIdentity.Id, 0u);
    EXPECT_STREQ(manager.openDsIdentity.ProductName, "");
    EXPECT_EQ(manager.enableUi.ShowUI, 1);
    EXPECT_EQ(manager.enableUi.ModalUI, 0);
    // The source's parent is the same proxy window the manager was opened over.
    EXPECT_EQ(reinterpret_cast<uintptr_t>(manager.enableUi.hParent), manager.openDsmParent);
    EXPECT_FALSE(manager.parentEnabledDuringTransfer) << "the window of the acquisition is disabled";
    EXPECT_TRUE(dialogs.shown.empty());
}

TEST_F(Session, TheCallersOwnWindowIsDisabledWhileTheSourceRunsAndEnabledAfter) {
    QWidget window;
    window.show();
    manager.batches = {{Page(1)}};
    // The caller's window is disabled during the transfer and enabled again once the acquisition
    // returns.
    result = TWAIN_AcquireImages(static_cast<TwainWindow>(window.winId()), 0);
    EXPECT_EQ(manager.openDsmParent, static_cast<uintptr_t>(window.winId()));
    EXPECT_FALSE(manager.parentEnabledDuringTransfer);
    EXPECT_TRUE(window.isEnabled());
}

TEST_F(Session, ThreePagesOfOneBatchFillTheSlotsInOrderAndTheThirdIsReturned) {
    manager.batches = {{Page(1), Page(2), Page(3)}};
    Acquire();
    EXPECT_EQ(Pages(), (std::vector<int>{1, 2, 3}));
    // The returned block is the last one transferred, here in slot 2.
    EXPECT_EQ(result, TWAIN_GetImage(2));
    EXPECT_EQ(manager.calls, (std::vector<TwainCall>{OpenDsm, OpenDs, EnableDs, ProcessEvent, NativeXfer,
                                                     EndXfer, NativeXfer, EndXfer, NativeXfer, EndXfer,
                                                     DisableDs, CloseDs, CloseDsm}))
        << Describe(manager.calls);
}

TEST_F(Session, ABatchWhoseLastPageIsCancelledWaitsForTheSourceToClose) {
    // After the third MSG_ENDXFER the count is 0, yet the layer waits: a second ProcessEvent, the
    // close notice, comes before MSG_DISABLEDS. Nothing is returned, although slots 0 and 1 hold
    // pages 1 and 2.
    manager.batches = {{Page(1), Page(2), Cancelled()}};
    manager.closeAfter = true;
    Acquire();
    EXPECT_EQ(result, nullptr);
    EXPECT_EQ(Pages(), (std::vector<int>{1, 2}));
    EXPECT_EQ(manager.calls, (std::vector<TwainCall>{OpenDsm, OpenDs, EnableDs, ProcessEvent, NativeXfer,
                                                     EndXfer, NativeXfer, EndXfer, NativeXfer, EndXfer,
                                                     ProcessEvent, DisableDs, CloseDs, CloseDsm}))
        << Describe(manager.calls);
    EXPECT_EQ(TWAIN_SessionState(), 1);
}

TEST_F(Session, AScanAfterACancelledOneStillArrives) {
    // Two batches and no close: the first brings only a cancelled page and the layer keeps
    // waiting, so the second ready notice delivers page 7 into slot 0.
    manager.batches = {{Cancelled()}, {Page(7)}};
    Acquire();
    EXPECT_EQ(Pages(), (std::vector<int>{7}));
    EXPECT_EQ(result, TWAIN_GetImage(0));
}

TEST_F(Session, AFailedTransferResetsThePendingOnesAndIsNotRetried) {
    // After the failed transfer the layer sends MSG_RESET instead of MSG_ENDXFER, which drops page
    // 2, and it ends only on the close notice; no box is shown.
    manager.batches = {{Failed(), Page(2)}};
    manager.closeAfter = true;
    Acquire();
    EXPECT_EQ(result, nullptr);
    EXPECT_EQ(TWAIN_ImageCount(), 0);
    EXPECT_EQ(manager.calls, (std::vector<TwainCall>{OpenDsm, OpenDs, EnableDs, ProcessEvent, NativeXfer,
                                                     Reset, ProcessEvent, DisableDs, CloseDs, CloseDsm}))
        << Describe(manager.calls);
    EXPECT_TRUE(dialogs.shown.empty());
}

TEST_F(Session, ClosingTheSourceWithoutScanningGivesNothing) {
    Acquire();
    EXPECT_EQ(result, nullptr);
    EXPECT_EQ(TWAIN_ImageCount(), 0);
    EXPECT_EQ(manager.calls, (std::vector<TwainCall>{OpenDsm, OpenDs, EnableDs, ProcessEvent, DisableDs,
                                                     CloseDs, CloseDsm}));
    EXPECT_TRUE(dialogs.shown.empty());
}

TEST_F(Session, AFailedEndOfTransferLeavesTheSessionInStateSevenAndTheNextAcquisitionFails) {
    manager.batches = {{Page(1)}};
    // The page arrives, but the failed end of transfer keeps the session at state 7.
    manager.endXfer = TWRC_FAILURE;
    Acquire();
    EXPECT_EQ(TWAIN_ImageCount(), 1);
    EXPECT_EQ(TWAIN_SessionState(), 7);
    EXPECT_TRUE(dialogs.shown.empty());
    // Freed here because the next acquisition empties the slots without releasing them, which
    // leaves TearDown nothing to free.
    TWAIN_FreeDib(TWAIN_GetImage(0));

    manager.calls.clear();
    // From state 7 the second acquisition sends only a status request to the source, then reports
    // that source's condition with code 4.
    manager.condition = TWCC_SEQERROR;
    result = TWAIN_AcquireImages(0, 0);
    EXPECT_EQ(result, nullptr);
    EXPECT_EQ(TWAIN_ImageCount(), 0);
    EXPECT_EQ(TWAIN_SessionState(), 7);
    EXPECT_EQ(dialogs.shown, (std::vector<ShownMessage>{ReportedError}));
    EXPECT_EQ(TWAIN_LastErrorCode(), 4);
    EXPECT_EQ(TWAIN_LastErrorCondition(), TWCC_SEQERROR);
    EXPECT_EQ(manager.calls, (std::vector<TwainCall>{SourceStatus})) << Describe(manager.calls);
}

TEST_F(Session, FailingToOpenTheSourceIsReportedWithTheManagersCondition) {
    // Opening fails at the manager, so the status request goes to the manager and only the manager
    // is closed; the error is code 4 with the manager's condition.
    manager.openDs = TWRC_FAILURE;
    manager.condition = TWCC_NODS;
    Acquire();
    EXPECT_EQ(dialogs.shown, (std::vector<ShownMessage>{ReportedError}));
    EXPECT_EQ(TWAIN_LastErrorCode(), 4);
    EXPECT_EQ(TWAIN_LastErrorResult(), TWRC_FAILURE);
    EXPECT_EQ(TWAIN_LastErrorCondition(), TWCC_NODS);
    EXPECT_EQ(manager.calls, (std::vector<TwainCall>{OpenDsm, OpenDs, ManagerStatus, CloseDsm}));
    EXPECT_EQ(TWAIN_SessionState(), 1);
}

TEST_F(Session, FailingToEnableTheSourceIsReportedWithTheSourcesCondition) {
    // Enabling fails at the source: the source is asked for status, then source and manager are
    // closed; the error is code 5 with the source's condition.
    manager.enableDs = TWRC_FAILURE;
    manager.condition = TWCC_PAPERJAM;
    Acquire();
    EXPECT_EQ(dialogs.shown, (std::vector<ShownMessage>{ReportedError}));
    EXPECT_EQ(TWAIN_LastErrorCode(), 5);
    EXPECT_EQ(TWAIN_LastErrorCondition(), TWCC_PAPERJAM);
    EXPECT_EQ(manager.calls,
              (std::vector<TwainCall>{OpenDsm, OpenDs, EnableDs, SourceStatus, CloseDs, CloseDsm}));
    EXPECT_EQ(TWAIN_SessionState(), 1);
}

TEST_F(Session, AManagerThatWillNotOpenIsReported) {
    manager.openDsm = TWRC_FAILURE;
    // The choice and the acquisition each show the open box, each with a warning icon.
    EXPECT_EQ(TWAIN_SelectImageSource(0), 0);
    Acquire();
    const ShownMessage openFailure{ShownMessage::Message, "Unable to open Source Manager (TWAIN_32.DLL)",
                                   "TWAIN Error"};
    EXPECT_EQ(dialogs.shown, (std::vector<ShownMessage>{openFailure, openFailure}));
    EXPECT_EQ(dialogs.messageIcons,
              (std::vector<Dialogs::Icon>{Dialogs::Icon::Warning, Dialogs::Icon::Warning}));
    EXPECT_EQ(TWAIN_SessionState(), 1);
}

TEST_F(Session, NoManagerFileOrALibraryWithoutTheEntryPointCannotBeLoaded) {
    test::TempDir temp;
    // A file that does not exist and a real library lacking the entry point fail the same way:
    // each call shows one load box and nothing reaches the script. Afterwards the variable is
    // pointed back at the scripted library.
    for (const std::string& path : {temp.File("missing.so"), test::NoEntryLibraryPath()}) {
        dialogs.shown.clear();
        ::setenv("LUMAFORGE_TWAIN_DSM", path.c_str(), 1);
        EXPECT_EQ(TWAIN_SelectImageSource(0), 0) << path;
        EXPECT_EQ(TWAIN_AcquireImages(0, 0), nullptr) << path;
        EXPECT_EQ(TWAIN_ImageCount(), 0);
        EXPECT_EQ(dialogs.shown, (std::vector<ShownMessage>{LoadFailure, LoadFailure})) << path;
        EXPECT_EQ(TWAIN_SessionState(), 1);
    }
    EXPECT_TRUE(manager.calls.empty());
    ::setenv("LUMAFORGE_TWAIN_DSM", test::ScriptedManagerPath().c_str(), 1);
}

TEST_F(Session, BeyondTheSlotsAnImageIsReleasedAndTheBatchEnds) {
    std::vector<Transfer> batch;
    // kImageSlots + 2 one-pixel pages, numbered i % 250 so that each number fits in the red byte.
    for (int i = 0; i < kImageSlots + 2; ++i) batch.push_back(Page(i % 250, 1, 1));
    manager.batches = {batch};
    Acquire();
    // The slots fill to kImageSlots; the last slot holds page (kImageSlots - 1) % 250, which is
    // also the returned block.
    ASSERT_EQ(TWAIN_ImageCount(), kImageSlots);
    EXPECT_EQ(result, TWAIN_GetImage(kImageSlots - 1));
    EXPECT_EQ(PageNumber(TWAIN_GetImage(kImageSlots - 1)), (kImageSlots - 1) % 250);
    // In the last six calls, one more transfer and its end are followed by MSG_RESET, which drops
    // what is still pending, and then the source and manager close.
    const std::vector<TwainCall> tail(manager.calls.end() - 6, manager.calls.end());
    EXPECT_EQ(tail, (std::vector<TwainCall>{NativeXfer, EndXfer, Reset, DisableDs, CloseDs, CloseDsm}))
        << Describe(tail);
}

TEST_F(Session, ANewAcquisitionEmptiesTheSlotsWithoutReleasingThem) {
    manager.batches = {{Page(1), Page(2)}};
    Acquire();
    const DibHandle first = TWAIN_GetImage(0), second = TWAIN_GetImage(1);
    // A second script takes over as answerer; with no batches and closeAfter set, the source
    // closes at once and nothing is returned.
    ScriptedManager again;  // a fresh script: the source is closed at once
    again.closeAfter = true;
    EXPECT_EQ(TWAIN_AcquireImages(0, 0), nullptr);
    // The slots are emptied, yet the earlier blocks stay readable and must be freed here, since
    // TearDown no longer sees them.
    EXPECT_EQ(TWAIN_ImageCount(), 0);
    EXPECT_EQ(PageNumber(first), 1) << "still ours to read and release";
    EXPECT_EQ(PageNumber(second), 2);
    TWAIN_FreeDib(first);
    TWAIN_FreeDib(second);
}

}  // namespace
}  // namespace lf
