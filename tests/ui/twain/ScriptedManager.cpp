/*
 * Plays a TWAIN source manager and its one source for the tests. The library's DSM_Entry forwards
 * every call to ScriptedDsmEntry, which passes it to the ScriptedManager set as current. Entry
 * records calls, returns the scripted results, and drives an acquisition by posting Qt events to
 * the window named in MSG_ENABLEDS. When the layer passes those events back through DAT_EVENT, the
 * script claims them as MSG_XFERREADY or MSG_CLOSEDSREQ. A claimed batch fills pending_, which
 * DAT_IMAGENATIVEXFER empties one transfer per call.
 */
#include "ScriptedManager.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEvent>
#include <QWidget>
#include <cstdlib>
#include <sstream>

namespace lf::test {
namespace {

// The script that ScriptedDsmEntry hands calls to. Each constructor replaces it and each
// destructor sets it to null, so destroying a newer script leaves none even while an older one is
// alive.
ScriptedManager* current = nullptr;

// The scripted source's notices to the application, posted to the window it was enabled with.
constexpr QEvent::Type kXferReadyNotice = QEvent::Type(QEvent::User + 401);
constexpr QEvent::Type kCloseNotice = QEvent::Type(QEvent::User + 402);

}  // namespace

// Writes one line per call, "dsm " or "src " followed by group, data type and message in hex, for
// the failure output of call-order checks.
std::string Describe(const std::vector<TwainCall>& calls) {
    std::ostringstream out;
    out << std::hex;
    for (const TwainCall& c : calls)
        out << (c.toSource ? "src " : "dsm ") << c.dg << "/" << c.dat << "/" << c.msg << "\n";
    return out.str();
}

// Both paths come from compile definitions of the test build.
std::string ScriptedManagerPath() { return LUMAFORGE_SCRIPTED_DSM; }
std::string NoEntryLibraryPath() { return LUMAFORGE_NO_ENTRY_DSM; }

ScriptedManager::ScriptedManager() {
    current = this;
    ::setenv("LUMAFORGE_TWAIN_DSM", LUMAFORGE_SCRIPTED_DSM, 1);
}

ScriptedManager::~ScriptedManager() {
    current = nullptr;
    ::unsetenv("LUMAFORGE_TWAIN_DSM");
}

// The origin is copied on every call, so lastOrigin holds the identity sent with the most recent
// one. DAT_EVENT calls are recorded only when the script claims the event, because the layer
// offers it every event it handles.
TW_UINT16 ScriptedManager::Entry(TW_IDENTITY* origin, TW_IDENTITY* dest, TW_UINT32 dg, TW_UINT16 dat,
                                 TW_UINT16 msg, TW_MEMREF data) {
    lastOrigin = *origin;
    const TwainCall call{dg, dat, msg, dest != nullptr};
    if (dat != DAT_EVENT) calls.push_back(call);
    switch (dat) {
        case DAT_PARENT:
            if (msg == MSG_OPENDSM) {
                // For MSG_OPENDSM the data points to a window handle; the window is looked up
                // among the program's widgets to record whether it existed and its title.
                openDsmParent = *static_cast<uintptr_t*>(data);
                QWidget* parent = QWidget::find(static_cast<WId>(openDsmParent));
                parentWasLive = parent != nullptr;
                if (parent) parentTitle = parent->windowTitle().toStdString();
                return openDsm;
            }
            return TWRC_SUCCESS;
        case DAT_IDENTITY:
            if (msg == MSG_USERSELECT) {
                userSelectIdentity = *static_cast<TW_IDENTITY*>(data);
                return userSelect;
            }
            if (msg == MSG_OPENDS) {
                openDsIdentity = *static_cast<TW_IDENTITY*>(data);
                return openDs;
            }
            return TWRC_SUCCESS;
        // Every status request, whether to the manager or to the source, reports the one scripted
        // condition.
        case DAT_STATUS:
            static_cast<TW_STATUS*>(data)->ConditionCode = condition;
            return TWRC_SUCCESS;
        case DAT_USERINTERFACE:
            if (msg == MSG_ENABLEDS) {
                enableUi = *static_cast<TW_USERINTERFACE*>(data);
                // A failing enable returns before any notice is posted, so no batch is announced.
                if (enableDs == TWRC_FAILURE) return enableDs;
                QWidget* parent = QWidget::find(reinterpret_cast<WId>(enableUi.hParent));
                // Notices go to the window given in hParent, or to the application object when no
                // widget has that handle. Because they are posted, they arrive through the event
                // loop after MSG_ENABLEDS has returned: one ready notice per batch, then the close
                // notice.
                QObject* receiver = parent ? static_cast<QObject*>(parent) : QCoreApplication::instance();
                for (size_t i = 0; i < batches.size(); ++i)
                    QCoreApplication::postEvent(receiver, new QEvent(kXferReadyNotice));
                if (closeAfter) QCoreApplication::postEvent(receiver, new QEvent(kCloseNotice));
                return enableDs;
            }
            return TWRC_SUCCESS;
        case DAT_EVENT: {
            auto* event = static_cast<TW_EVENT*>(data);
            auto* platform = static_cast<TW_PLATFORMEVENT*>(event->pEvent);
            // pEvent points to the platform event, whose event field is the QEvent the layer is
            // handling.
            const QEvent::Type type = static_cast<QEvent*>(platform->event)->type();
            if (type == kXferReadyNotice) {
                calls.push_back(call);
                event->TWMessage = MSG_XFERREADY;
                // batch_ is never reset, so each batch is announced once per script. The batch's
                // transfers replace whatever was still pending.
                const std::vector<Transfer>& batch = batches.at(batch_++);
                pending_.assign(batch.begin(), batch.end());
                return TWRC_DSEVENT;
            }
            if (type == kCloseNotice) {
                calls.push_back(call);
                event->TWMessage = MSG_CLOSEDSREQ;
                return TWRC_DSEVENT;
            }
            return TWRC_NOTDSEVENT;
        }
        case DAT_IMAGENATIVEXFER: {
            QWidget* parent = QWidget::find(reinterpret_cast<WId>(enableUi.hParent));
            // parentEnabledDuringTransfer starts true and is only ever cleared, so it ends false
            // if any transfer found the parent window disabled.
            if (parent && !parent->isEnabled()) parentEnabledDuringTransfer = false;
            if (pending_.empty()) {
                ADD_FAILURE() << "a transfer with none pending";
                return TWRC_FAILURE;
            }
            // Transfers are handed out front first. make runs only for TWRC_XFERDONE, and its
            // handle is written where the layer asked for it.
            Transfer t = pending_.front();
            pending_.pop_front();
            if (t.result == TWRC_XFERDONE) *static_cast<TW_HANDLE*>(data) = t.make();
            return t.result;
        }
        case DAT_PENDINGXFERS:
            if (msg == MSG_ENDXFER) {
                // Count is what remains after the transfer just taken: in a three-page batch it
                // reports 2, then 1, then 0. The scripted endXfer result is returned whatever the
                // count.
                static_cast<TW_PENDINGXFERS*>(data)->Count = static_cast<TW_UINT16>(pending_.size());
                return endXfer;
            }
            if (msg == MSG_RESET) {
                // MSG_RESET drops every pending transfer, so the layer sees none left.
                pending_.clear();
                static_cast<TW_PENDINGXFERS*>(data)->Count = 0;
            }
            return TWRC_SUCCESS;
        default:
            return TWRC_SUCCESS;
    }
}

}  // namespace lf::test

extern "C" __attribute__((visibility("default"))) TW_UINT16 ScriptedDsmEntry(TW_IDENTITY* origin,
                                                                             TW_IDENTITY* dest, TW_UINT32 dg,
                                                                             TW_UINT16 dat, TW_UINT16 msg,
                                                                             TW_MEMREF data) {
    // Reached through the scripted library's DSM_Entry; with no script installed, the call fails
    // and the test is marked failed.
    if (lf::test::current == nullptr) {
        ADD_FAILURE() << "the scripted manager was called with no script";
        return TWRC_FAILURE;
    }
    return lf::test::current->Entry(origin, dest, dg, dat, msg, data);
}
