// A source manager and its one source, played by the test program behind the scripted manager
// library: it answers each call as the test scripts it and records the calls in order.
#pragma once

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "twain/Twain.h"

namespace lf::test {

struct TwainCall {
    TW_UINT32 dg;
    TW_UINT16 dat;
    TW_UINT16 msg;
    bool toSource;  // a destination identity was given
    friend bool operator==(const TwainCall&, const TwainCall&) = default;
};
std::string Describe(const std::vector<TwainCall>& calls);

// One native transfer: its result, and for TWRC_XFERDONE the block it hands over.
struct Transfer {
    TW_UINT16 result = TWRC_XFERDONE;
    std::function<TW_HANDLE()> make;  // called when the transfer happens
};

class ScriptedManager {
public:
    // Installs itself as the answerer and names its library in LUMAFORGE_TWAIN_DSM.
    ScriptedManager();
    ~ScriptedManager();

    // What the calls return.
    TW_UINT16 openDsm = TWRC_SUCCESS;
    TW_UINT16 userSelect = TWRC_SUCCESS;
    TW_UINT16 openDs = TWRC_SUCCESS;
    TW_UINT16 enableDs = TWRC_SUCCESS;
    TW_UINT16 endXfer = TWRC_SUCCESS;
    TW_UINT16 condition = TWCC_SUCCESS;  // what DAT_STATUS reports
    // What the source does once enabled: each batch is announced by one MSG_XFERREADY, in
    // order; closeAfter sends MSG_CLOSEDSREQ after the last batch (the user closes its window).
    std::vector<std::vector<Transfer>> batches;
    bool closeAfter = false;

    // Every call except the events the source did not claim, in order.
    std::vector<TwainCall> calls;
    TW_IDENTITY lastOrigin{};
    TW_IDENTITY userSelectIdentity{};  // as the layer passed it
    TW_IDENTITY openDsIdentity{};      // as the layer passed it
    TW_USERINTERFACE enableUi{};       // as the layer passed it
    uintptr_t openDsmParent = 0;       // the window MSG_OPENDSM named
    bool parentWasLive = false;        // that window existed
    bool parentEnabledDuringTransfer = true;
    std::string parentTitle;

    TW_UINT16 Entry(TW_IDENTITY* origin, TW_IDENTITY* dest, TW_UINT32 dg, TW_UINT16 dat, TW_UINT16 msg,
                    TW_MEMREF data);

private:
    size_t batch_ = 0;
    std::deque<Transfer> pending_;
};

// The library built beside the tests.
std::string ScriptedManagerPath();
std::string NoEntryLibraryPath();

}  // namespace lf::test
