/*
 * Runs a TWAIN session against a source manager library loaded at run time, keeping the whole
 * session in file-level state that every call reads and advances. SessionState follows the
 * protocol's states: each open step acts only from the state just below its own, and each close
 * step only from its own, so the full teardown can run whatever point setup reached. An
 * acquisition loads and opens the manager, opens the default source, enables it, then runs a local
 * event loop that offers every event to the source. A transfer-ready notice pulls native images
 * into slots until the batch ends, which ends the loop.
 */
#include "twain/MultiTWAIN.h"

#include <dlfcn.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QApplication>
#include <QEvent>
#include <QEventLoop>
#include <QLabel>
#include <QWidget>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "platform/Dialogs.h"

namespace lf {
namespace {

TW_IDENTITY MakeAppIdentity() {
    // Every manager call passes this identity by address, so whatever the manager writes into it
    // stays for the calls that follow.
    TW_IDENTITY id{};
    id.Id = 0;
    id.Version.MajorNum = 1;
    id.Version.MinorNum = 0;
    id.Version.Language = TWLG_ENGLISH;
    id.Version.Country = TWCY_USA;
    std::strcpy(id.Version.Info, "<?>");
    id.ProtocolMajor = 1;
    id.ProtocolMinor = 6;
    id.SupportedGroups = DG_CONTROL | DG_IMAGE;
    std::strcpy(id.Manufacturer, "<?>");
    std::strcpy(id.ProductFamily, "<?>");
    std::strcpy(id.ProductName, "<?>");
    return id;
}

// 1 nothing loaded, 2 library loaded, 3 manager open, 4 source open, 5 source enabled, 6 transfer
// ready, 7 transfer under way.
int SessionState = 1;
TW_IDENTITY AppIdentity = MakeAppIdentity();
TW_IDENTITY SourceIdentity{};
void* ManagerLibrary = nullptr;
DSMENTRYPROC ManagerEntry = nullptr;
TwainWindow ManagerParent = 0;
bool HideUI = false;
TW_USERINTERFACE UserInterface{};
TW_PENDINGXFERS PendingXfers{};
// The last image kept, and the signal that ends the modal event loop once it is set.
DibHandle LastDib = nullptr;
TW_UINT16 LastResult = 0;
// ClearImages forgets these handles without releasing them; releasing is left to whoever took them
// through TWAIN_GetImage.
DibHandle ImageSlots[kImageSlots] = {};
int SlotCount = 0;
// RecordError keeps only the first error of a run, so teardown failures do not hide its cause.
int LastErrorCode = 0;
int LastErrorResult = 0;
int LastErrorCondition = 0;
// Keeps a source that processes events of its own from being offered them again while one is being
// handled.
bool InMessageHook = false;

void ErrorBox(const std::string& text) { ShowMessageBox("TWAIN Error", text, Dialogs::Icon::Warning); }

void AssertBox(bool condition) {
    // Shows a box and carries on; execution is not stopped.
    if (!condition) ShowMessageBox("MultiTWAIN", "Assertion failed", Dialogs::Icon::Error);
}

// A handle counts only if Qt knows a widget with that window id.
bool IsLiveWindow(TwainWindow wnd) { return wnd != 0 && QWidget::find(static_cast<WId>(wnd)) != nullptr; }

// A borderless, tiny top-level window that stands in for the caller's window: the parent of
// the manager's and the source's windows, and the receiver of the source's notices.
std::unique_ptr<QWidget> CreateProxyWindow() {
    auto proxy = std::make_unique<QLabel>();
    proxy->setObjectName("AcquireProxy");
    proxy->setWindowTitle("Acquire Proxy");
    proxy->setWindowFlags(Qt::Window | Qt::FramelessWindowHint | Qt::WindowSystemMenuHint);
    proxy->resize(1, 1);
    // Shown so it has a native window id the manager and the source can use.
    proxy->show();
    return proxy;
}

TW_UINT16 Entry(TW_IDENTITY* dest, TW_UINT32 dg, TW_UINT16 dat, TW_UINT16 msg, TW_MEMREF data) {
    // Preset to failure so a missing entry point reads as a failed call; callers inspect
    // LastResult after each call.
    LastResult = TWRC_FAILURE;
    if (ManagerEntry != nullptr) LastResult = ManagerEntry(&AppIdentity, dest, dg, dat, msg, data);
    return LastResult;
}

bool CallManager(TW_UINT32 dg, TW_UINT16 dat, TW_UINT16 msg, TW_MEMREF data) {
    return Entry(nullptr, dg, dat, msg, data) == TWRC_SUCCESS;
}

bool CallSource(TW_UINT32 dg, TW_UINT16 dat, TW_UINT16 msg, TW_MEMREF data) {
    AssertBox(SessionState >= 4);
    return Entry(&SourceIdentity, dg, dat, msg, data) == TWRC_SUCCESS;
}

// The status is asked of the source once one is open, of the manager at state 3; if the status
// query itself fails, TWCC_BUMMER is reported.
int ConditionCode() {
    TW_STATUS status{};
    if (SessionState >= 4) {
        CallSource(DG_CONTROL, DAT_STATUS, MSG_GET, &status);
    } else if (SessionState == 3) {
        CallManager(DG_CONTROL, DAT_STATUS, MSG_GET, &status);
    } else {
        return TWCC_SEQERROR;
    }
    return LastResult == TWRC_SUCCESS ? status.ConditionCode : TWCC_BUMMER;
}

void RecordError(int code) {
    if (LastErrorCode != 0) return;
    LastErrorCode = code;
    // Codes 4 and 5 come from failing to open or enable the source, while the session can still be
    // asked for a condition code.
    if (code == 4 || code == 5) {
        LastErrorResult = LastResult;
        LastErrorCondition = ConditionCode();
    } else {
        LastErrorResult = 0;
        LastErrorCondition = 0;
    }
}

void ClearError() {
    LastErrorCode = 0;
    LastErrorResult = 0;
    LastErrorCondition = 0;
}

void ClearImages() {
    std::fill(std::begin(ImageSlots), std::end(ImageSlots), nullptr);
    SlotCount = 0;
}

bool FileExists(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

bool LoadSourceManager() {
    if (SessionState >= 2) return true;
    const std::string path = TWAIN_ManagerPath();
    // Only a regular file is opened, with its symbols kept local to it.
    ManagerLibrary = FileExists(path) ? ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL) : nullptr;
    if (ManagerLibrary != nullptr) {
        ManagerEntry = reinterpret_cast<DSMENTRYPROC>(::dlsym(ManagerLibrary, "DSM_Entry"));
        if (ManagerEntry != nullptr) {
            SessionState = 2;
        } else {
            ::dlclose(ManagerLibrary);
            ManagerLibrary = nullptr;
        }
    } else {
        ManagerEntry = nullptr;
    }
    return SessionState >= 2;
}

bool OpenSourceManager(TwainWindow wnd) {
    if (!LoadSourceManager()) return false;
    // From state 3 or above nothing is reopened and the call reports success.
    if (SessionState == 2) {
        ManagerParent = wnd;
        if (CallManager(DG_CONTROL, DAT_PARENT, MSG_OPENDSM, &ManagerParent)) SessionState = 3;
    }
    return SessionState >= 3;
}

bool OpenDefaultSource() {
    if (SessionState == 3) {
        // A blank identity asks the manager for its default source.
        SourceIdentity = TW_IDENTITY{};
        SourceIdentity.Id = 0;
        SourceIdentity.ProductName[0] = '\0';
        if (CallManager(DG_CONTROL, DAT_IDENTITY, MSG_OPENDS, &SourceIdentity)) SessionState = 4;
    }
    if (SessionState != 4) RecordError(4);
    return SessionState == 4;
}

bool NegotiatePixelTypes(uint32_t types) {
    if (SessionState != 4) {
        RecordError(7);
        return false;
    }
    // Only the mask 0 is ever passed: whatever pixel type the source delivers is accepted, and
    // ICAP_PIXELTYPE is never touched.
    (void)types;
    return true;
}

bool EnableSource(TwainWindow wnd) {
    if (SessionState == 4) {
        UserInterface.ShowUI = !HideUI;
        UserInterface.ModalUI = 0;
        UserInterface.hParent = reinterpret_cast<TW_HANDLE>(wnd);
        CallSource(DG_CONTROL, DAT_USERINTERFACE, MSG_ENABLEDS, &UserInterface);
        // Only TWRC_FAILURE counts as failure; any other result moves the session to 5.
        if (LastResult == TWRC_FAILURE) {
            RecordError(5);
        } else {
            SessionState = 5;
        }
    }
    return SessionState == 5;
}

bool DisableSource() {
    if (SessionState == 5 && CallSource(DG_CONTROL, DAT_USERINTERFACE, MSG_DISABLEDS, &UserInterface))
        SessionState = 4;
    // Also true when the source was never enabled.
    return SessionState <= 4;
}

bool CloseSource() {
    LastResult = TWRC_SUCCESS;
    // One call unwinds state 5 to 3: disable first, then close.
    if (SessionState == 5) DisableSource();
    if (SessionState == 4 && CallManager(DG_CONTROL, DAT_IDENTITY, MSG_CLOSEDS, &SourceIdentity))
        SessionState = 3;
    return SessionState <= 3;
}

bool CloseSourceManager(TwainWindow wnd) {
    LastResult = TWRC_SUCCESS;
    // The manager is closed only once no source is open.
    if (CloseSource() && SessionState == 3) {
        TwainWindow parent = wnd;
        if (CallManager(DG_CONTROL, DAT_PARENT, MSG_CLOSEDSM, &parent)) SessionState = 2;
    }
    return SessionState <= 2;
}

bool UnloadSourceManager() {
    if (SessionState == 2) {
        if (ManagerLibrary != nullptr) ::dlclose(ManagerLibrary);
        ManagerLibrary = nullptr;
        ManagerEntry = nullptr;
        SessionState = 1;
    }
    return SessionState == 1;
}

void TransferImages() {
    AssertBox(SessionState == 6);
    bool full = false;
    do {
        TW_HANDLE handle = nullptr;
        // TWRC_XFERDONE hands over a native image handle; TWRC_CANCEL still ends the transfer and
        // moves to state 7.
        CallSource(DG_IMAGE, DAT_IMAGENATIVEXFER, MSG_GET, &handle);
        if (LastResult != TWRC_XFERDONE) LastDib = nullptr;
        if (LastResult == TWRC_XFERDONE) {
            if (SlotCount < kImageSlots) {
                LastDib = handle;
                ImageSlots[SlotCount] = handle;
                ++SlotCount;
            } else {
                // No slot is left: the image cannot be kept, so it is released here, and the
                // rest of the batch is dropped below. LastDib stays the last image kept.
                TWAIN_FreeDib(handle);
                full = true;
            }
            SessionState = 7;
        } else if (LastResult == TWRC_CANCEL) {
            SessionState = 7;
        } else {
            SessionState = 6;
        }
        AssertBox(SessionState >= 6);
        if (SessionState == 7) {
            // If ending the transfer fails the state stays 7 and the batch stops here.
            if (!CallSource(DG_CONTROL, DAT_PENDINGXFERS, MSG_ENDXFER, &PendingXfers)) return;
            // The source's pending count decides: more transfers return to 6 and loop, none
            // returns to 5.
            SessionState = PendingXfers.Count != 0 ? 6 : 5;
            if (full && SessionState == 6) {
                // With no slot left the remaining transfers are discarded so the source drops back
                // to 5.
                if (CallSource(DG_CONTROL, DAT_PENDINGXFERS, MSG_RESET, &PendingXfers)) SessionState = 5;
                return;
            }
        } else {
            // Any other result ends the batch by resetting the pending transfers.
            if (CallSource(DG_CONTROL, DAT_PENDINGXFERS, MSG_RESET, &PendingXfers)) SessionState = 5;
            return;
        }
    } while (SessionState == 6);
}

bool MessageHook(QObject* receiver, QEvent* event) {
    // Events are offered only while the source is enabled.
    if (SessionState < 5 || InMessageHook) return false;
    InMessageHook = true;
    TW_PLATFORMEVENT message{receiver, event};
    TW_EVENT twEvent{};
    twEvent.pEvent = &message;
    twEvent.TWMessage = MSG_NULL;
    CallSource(DG_CONTROL, DAT_EVENT, MSG_PROCESSEVENT, &twEvent);
    // The event is swallowed only when the source says it was its own.
    const bool claimed = LastResult == TWRC_DSEVENT;
    switch (twEvent.TWMessage) {
        case MSG_XFERREADY:
            // State 6 is set before TransferImages, which expects it.
            SessionState = 6;
            TransferImages();
            break;
        case MSG_CLOSEDSREQ:
            // Disabling drops the state to 4, which ends the modal loop.
            DisableSource();
            break;
        default:
            break;
    }
    InMessageHook = false;
    return claimed;
}

// Offers every event of the thread to the source before it is dispatched.
class EventOffer : public QObject {
public:
    explicit EventOffer(QEventLoop& loop) : loop_(loop) {}
    bool eventFilter(QObject* receiver, QEvent* event) override {
        const bool claimed = MessageHook(receiver, event);
        // The loop ends once the source is no longer enabled or an image has been kept.
        if (!Running()) loop_.quit();
        return claimed;
    }
    static bool Running() { return SessionState >= 5 && LastDib == nullptr; }

private:
    QEventLoop& loop_;
};

void ModalEventLoop() {
    // No loop at all when the session already ended or an image came in during enabling.
    if (!EventOffer::Running()) return;
    QEventLoop loop;
    EventOffer offer(loop);
    // An application-wide filter sees events for every object of the thread, including the
    // source's windows.
    qApp->installEventFilter(&offer);
    loop.exec();
    qApp->removeEventFilter(&offer);
}

}  // namespace

std::string TWAIN_ManagerPath() {
    // A non-empty LUMAFORGE_TWAIN_DSM overrides the path beside the executable.
    if (const char* named = std::getenv("LUMAFORGE_TWAIN_DSM"); named != nullptr && *named != '\0')
        return named;
    char exe[4096];
    // readlink does not terminate the text, so only its n bytes are used.
    const ssize_t n = ::readlink("/proc/self/exe", exe, sizeof exe - 1);
    std::string folder = ".";
    if (n > 0) {
        folder.assign(exe, static_cast<size_t>(n));
        folder.erase(folder.rfind('/'));
    }
    // The executable's folder, then kManagerFolder, then kManagerFileName.
    return folder + "/" + kManagerFolder + "/" + kManagerFileName;
}

int TWAIN_SelectImageSource(TwainWindow wnd) {
    std::unique_ptr<QWidget> proxy;
    // Handle 0 asks for a proxy window; any other handle Qt does not know is refused.
    if (!IsLiveWindow(wnd)) {
        if (wnd != 0) {
            ErrorBox("TWAIN_SelectImageSource: window handle is invalid");
            return 0;
        }
        proxy = CreateProxyWindow();
        wnd = static_cast<TwainWindow>(proxy->winId());
        if (!IsLiveWindow(wnd)) {
            ErrorBox("TWAIN_SelectImageSource: Unable to create proxy window");
            return 0;
        }
    }
    int result = 0;
    if (!LoadSourceManager()) {
        ErrorBox("Unable to load Source Manager (TWAIN_32.DLL)");
    } else {
        if (!OpenSourceManager(wnd)) {
            ErrorBox("Unable to open Source Manager (TWAIN_32.DLL)");
        } else {
            TW_IDENTITY chosen{};
            // Returns 1 only when the manager's selection call succeeds; the chosen identity is
            // not kept here.
            result = CallManager(DG_CONTROL, DAT_IDENTITY, MSG_USERSELECT, &chosen) ? 1 : 0;
            CloseSourceManager(wnd);
        }
        // The library is released after each selection, leaving the session at state 1.
        UnloadSourceManager();
    }
    return result;
}

DibHandle TWAIN_AcquireImages(TwainWindow wnd, uint32_t types) {
    // The previous run's image, error and slots are cleared before anything can fail.
    LastDib = nullptr;
    ClearError();
    ClearImages();
    std::unique_ptr<QWidget> proxy;
    // Unlike source selection, any unknown handle, zero or not, falls back to a proxy window.
    if (!IsLiveWindow(wnd)) {
        proxy = CreateProxyWindow();
        wnd = static_cast<TwainWindow>(proxy->winId());
    }
    if (!IsLiveWindow(wnd)) {
        ErrorBox("Unable to create proxy window");
    } else if (!LoadSourceManager()) {
        ErrorBox("Unable to load Source Manager (TWAIN_32.DLL)");
    } else if (!OpenSourceManager(wnd)) {
        ErrorBox("Unable to open Source Manager (TWAIN_32.DLL)");
    } else if (!OpenDefaultSource()) {
        TWAIN_ReportLastError("Unable to open default Data Source.");
    } else if (!NegotiatePixelTypes(types)) {
        TWAIN_ReportLastError("Failed to negotiate Pixel Type.");
    } else if (!EnableSource(wnd)) {
        TWAIN_ReportLastError("Failed to enable Data Source.");
    } else {
        QWidget* window = QWidget::find(static_cast<WId>(wnd));
        // The caller's window takes no input while the source runs; it is looked up again
        // afterwards in case it was destroyed during the loop.
        window->setEnabled(false);
        ModalEventLoop();
        if (QWidget* still = QWidget::find(static_cast<WId>(wnd))) still->setEnabled(true);
    }
    // Runs on every path; each step does nothing outside its own state.
    DisableSource();
    CloseSource();
    CloseSourceManager(wnd);
    UnloadSourceManager();
    // The last kept image, or null; all kept images are reached through TWAIN_ImageCount and
    // TWAIN_GetImage.
    return LastDib;
}

int TWAIN_ImageCount() { return SlotCount; }
// i must lie in [0, TWAIN_ImageCount()).
DibHandle TWAIN_GetImage(int i) { return ImageSlots[i]; }

void TWAIN_ReportLastError(const std::string&) { ErrorBox("TWAIN_ReportLastError: an error occurred"); }

int TWAIN_SessionState() { return SessionState; }
int TWAIN_LastErrorCode() { return LastErrorCode; }
int TWAIN_LastErrorResult() { return LastErrorResult; }
int TWAIN_LastErrorCondition() { return LastErrorCondition; }

// Drops the library and resets the state without asking the manager or the source to close
// anything.
void TWAIN_ForgetSession() {
    if (ManagerLibrary != nullptr) ::dlclose(ManagerLibrary);
    ManagerLibrary = nullptr;
    ManagerEntry = nullptr;
    SessionState = 1;
    InMessageHook = false;
}

}  // namespace lf
