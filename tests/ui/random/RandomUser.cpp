// The random user: the program's forms made as the program makes them, its devices (the test
// camera, SANE's test scanner, a private CUPS scheduler), boxes and file dialogs answered from a
// corpus of good, damaged and missing files, and one action after another drawn from a seeded
// generator: menus by name, by keyboard and by mouse, shortcuts, clicks and drags with either
// button on every window, typing, keys, closing windows and dropping files. After each action
// the model of what a user can rely on is checked against what the program shows.
//
// Each action draws its own generator from the run's one, so the n-th action of a seed draws the
// same numbers however many the ones before it used; what it does with them depends only on what
// the program shows. Waiting is deterministic too: an action that starts a scan waits for its
// end, one near a running camera waits for its first picture, a button clicked by its shortcut is
// waited for, and the events an action posts are delivered before the next one.
//
// The scan command runs event loops of its own (the device choice, the scanner's window); the
// actions go on inside them, as a user goes on using the program while the scanner's window is
// open. The action that started the scan finishes when the scan does.
#include "RandomUser.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QComboBox>
#include <QDropEvent>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPointer>
#include <QPushButton>
#include <QSpinBox>
#include <QTabBar>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <QUrl>
#include <QWindow>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <set>
#include <sstream>
#include <vector>

#include "Corpus.h"
#include "RunReport.h"
#include "WriteWatch.h"
#include "app/Main.h"
#include "app/Resize.h"
#include "app/Zoom.h"
#include "capture/AviCap.h"
#include "capture/SyntheticDriver.h"
#include "capture/Video.h"
#include "capture/Webcam.h"
#include "commands/MenuTable.h"
#include "customfilter/Custom.h"
#include "document/Document.h"
#include "document/ExchangeFiles.h"
#include "filters/FilterCommands.h"
#include "filters/Geometry.h"
#include "filters/Palette.h"
#include "platform/Clipboard.h"
#include "platform/Clock.h"
#include "platform/Cursor.h"
#include "retouch/Retouch.h"
#include "support/Forms.h"
#include "support/PrivateCups.h"
#include "support/RecordingPrinter.h"
#include "support/ScriptedDialogs.h"
#include "support/TestData.h"
#include "system/CupsPrinter.h"
#include "system/QtClipboard.h"
#include "twain/MultiTWAIN.h"
#include "widgets/ColorGrid.h"
#include "widgets/MenuBar.h"
#include "widgets/ScrollBar.h"

namespace lf::test {

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using Rng = std::mt19937_64;

// The folder under which each run's own folder is made. When it is empty, PlayRandomUser uses the
// system's temporary folder.
std::string randomUserFolder;

// A picture this large is the largest a user makes on purpose here: beyond it every filter
// under the sanitizers takes long enough to eat the run's time.
constexpr int64_t kLargePicture = 1'500'000;
// Nor does the user scan above this resolution: the scanner's resolution is lowered first.
constexpr int kMostDpi = 200;
// The frame size of the test camera.
constexpr const char* kCameraSize = "160x120";

// Reduces one 64-bit draw modulo n. When n is 0 it returns 0 without drawing, so the generator
// does not advance.
uint64_t Below(Rng& rng, uint64_t n) { return n == 0 ? 0 : rng() % n; }
// Draws 0..99 and compares it with percent. For example, Chance(rng, 25) is true for draws 0 to
// 24, which is 25 of the 100 values.
bool Chance(Rng& rng, int percent) { return static_cast<int>(Below(rng, 100)) < percent; }
// Both ends are included. Between(rng, -10, 10) draws from 21 values, and Between(rng, 0, 0)
// always gives 0.
int Between(Rng& rng, int low, int high) {
    return low + static_cast<int>(Below(rng, uint64_t(high - low + 1)));
}
template <class T>
const T& OneOf(Rng& rng, const std::vector<T>& items) {
    // Picks uniformly by index and returns a reference into the list, so the caller expects a
    // non-empty list.
    return items[Below(rng, items.size())];
}
// An index into weights, each drawn in proportion to its weight.
size_t Weighted(Rng& rng, std::initializer_list<int> weights) {
    // Walks the weights, subtracting each from the draw until it falls inside one. With {30, 8,
    // 8}, the total is 46; a draw of 35 passes 30, leaves 5, which is below 8, so index 1 is
    // returned. A weight of 0 is never chosen, because the remaining draw is never negative.
    int total = 0;
    for (int w : weights) total += w;
    int r = static_cast<int>(Below(rng, uint64_t(total)));
    size_t i = 0;
    for (int w : weights) {
        if (r < w) return i;
        r -= w;
        ++i;
    }
    return 0;
}

// Escapes CR and LF so that filter texts and box messages stay on a single line of the action log.
std::string Quoted(const std::string& text) {
    std::string shown = "\"";
    for (char c : text) {
        if (c == '\r')
            shown += "\\r";
        else if (c == '\n')
            shown += "\\n";
        else
            shown += c;
    }
    return shown + "\"";
}
std::string Str(const QString& text) { return text.toStdString(); }
std::string Str(QPoint p) { return "(" + std::to_string(p.x()) + ", " + std::to_string(p.y()) + ")"; }

// ---- The windows as a user finds them. ----

const char* const kWindowNames[] = {"MainForm",         "ZoomForm",           "VideoForm",   "ResizeForm",
                                    "PrintForm",        "AboutBox",           "RetouchForm", "PaletteForm",
                                    "CustomFilterForm", "SelectSourceDialog", "SourceForm"};

// Every visible window of the program, in a fixed order (Qt's own list follows addresses).
std::vector<QWidget*> VisibleWindows() {
    // Walks kWindowNames in their listed order and keeps only visible, unminimized windows. Two
    // runs of one seed therefore see the same windows in the same order, which the weighted choice
    // in Act depends on.
    std::vector<QWidget*> found;
    const QWidgetList all = QApplication::topLevelWidgets();
    for (const char* name : kWindowNames)
        for (QWidget* w : all)
            if (w->objectName() == name && w->isVisible() && !w->isMinimized()) found.push_back(w);
    return found;
}

// True while any button in a visible window is held down. Step uses it to wait for a click that a
// keyboard shortcut started.
bool AnyButtonDown() {
    for (QWidget* w : VisibleWindows())
        for (QAbstractButton* b : w->findChildren<QAbstractButton*>())
            if (b->isDown()) return true;
    return false;
}

// Looks only among visible windows, so a window that exists but is hidden gives nullptr.
QWidget* VisibleWindow(const char* name) {
    for (QWidget* w : VisibleWindows())
        if (w->objectName() == name) return w;
    return nullptr;
}

// The controls a user can point at in a window, in the window's own order.
std::vector<QWidget*> Controls(QWidget* window) {
    // Skips hidden and zero-sized widgets, since a user cannot point at them. findChildren returns
    // every descendant, not only direct children.
    std::vector<QWidget*> found;
    for (QWidget* c : window->findChildren<QWidget*>()) {
        if (!c->isVisibleTo(window) || c->width() <= 0 || c->height() <= 0) continue;
        // The text field inside a spin box or an editable list is the box's own.
        if (qobject_cast<QLineEdit*>(c) && (qobject_cast<QAbstractSpinBox*>(c->parentWidget()) ||
                                            qobject_cast<QComboBox*>(c->parentWidget())))
            continue;
        // Keeps only the kinds a user presses, drags or types into. Labels, frames and containers
        // are left out, so a click lands on something that reacts.
        if (qobject_cast<QAbstractButton*>(c) || qobject_cast<QAbstractSlider*>(c) ||
            qobject_cast<QComboBox*>(c) || qobject_cast<QLineEdit*>(c) ||
            qobject_cast<QAbstractSpinBox*>(c) || qobject_cast<ColorGrid*>(c) ||
            qobject_cast<TRetouchImage*>(c) || qobject_cast<QTabBar*>(c) ||
            qobject_cast<QAbstractItemView*>(c))
            found.push_back(c);
    }
    return found;
}

// The text fields of a window.
std::vector<QLineEdit*> Edits(QWidget* window) {
    // Leaves out zero-width fields. Unlike Controls, it keeps the line edits inside spin boxes and
    // combo boxes, because those are where typing goes.
    std::vector<QLineEdit*> found;
    for (QLineEdit* e : window->findChildren<QLineEdit*>())
        if (e->isVisibleTo(window) && e->width() > 0) found.push_back(e);
    return found;
}

// Types the text key by key, letters beyond ASCII as a keyboard with them sends them.
void TypeText(QWidget* widget, const QString& text) {
    // ASCII characters go through keyClick. Any other character is sent with its uppercase code as
    // the key and itself as the text. For 'é', the key is the code of 'É' and the text is "é".
    for (const QChar c : text) {
        if (c.unicode() < 128)
            QTest::keyClick(widget, char(c.unicode()));
        else
            QTest::sendKeyEvent(QTest::Click, widget, static_cast<Qt::Key>(c.toUpper().unicode()), QString(c),
                                Qt::NoModifier);
    }
}

QPoint RandomPointIn(Rng& rng, QSize size) {
    // The std::max guards keep the range valid for an empty size. A 0 x 0 widget gives (0, 0).
    return {Between(rng, 0, std::max(0, size.width() - 1)), Between(rng, 0, std::max(0, size.height() - 1))};
}

// The mnemonic letter of a caption ("F&iltri" → 'I'), or 0.
QChar Mnemonic(const QString& text) {
    // A doubled "&&" is skipped as a literal ampersand. A caption with no mnemonic, or one ending
    // in '&', gives a null QChar.
    for (qsizetype i = 0; i + 1 < text.size(); ++i)
        if (text[i] == '&' && text[i + 1] != '&') return text[i + 1].toUpper();
    return QChar();
}

// Qt's letter keys are consecutive from Key_A, so 'C' maps to Key_A + 2. The letter is expected to
// be an uppercase A to Z.
Qt::Key LetterKey(QChar letter) { return static_cast<Qt::Key>(Qt::Key_A + (letter.unicode() - 'A')); }

// A key, its modifiers and the name written to the action log.
struct KeyChoice {
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    std::string name;
};

// Picks one of the plain keys 55% of the time. Otherwise it picks a digit (15%) or a letter, with
// Alt 30%, Ctrl 20%, Shift 5% or no modifier 45%.
KeyChoice RandomKey(Rng& rng) {
    static const std::vector<std::pair<Qt::Key, const char*>> plain = {
        {Qt::Key_Tab, "Tab"},       {Qt::Key_Backtab, "Shift+Tab"},
        {Qt::Key_Space, "Space"},   {Qt::Key_Return, "Return"},
        {Qt::Key_Enter, "Enter"},   {Qt::Key_Escape, "Escape"},
        {Qt::Key_Up, "Up"},         {Qt::Key_Down, "Down"},
        {Qt::Key_Left, "Left"},     {Qt::Key_Right, "Right"},
        {Qt::Key_PageUp, "PageUp"}, {Qt::Key_PageDown, "PageDown"},
        {Qt::Key_Home, "Home"},     {Qt::Key_End, "End"},
        {Qt::Key_Delete, "Delete"}, {Qt::Key_Backspace, "Backspace"},
        {Qt::Key_F1, "F1"},         {Qt::Key_F10, "F10"},
    };
    if (Chance(rng, 55)) {
        const auto& [key, name] = OneOf(rng, plain);
        return {key, Qt::NoModifier, name};
    }
    const bool digit = Chance(rng, 15);
    // The same offset gives both the Qt key and its log name. A digit offset of 7 gives Key_0 + 7
    // and the name "7".
    const int offset = digit ? Between(rng, 0, 9) : Between(rng, 0, 25);
    const Qt::Key key = static_cast<Qt::Key>(digit ? Qt::Key_0 + offset : Qt::Key_A + offset);
    const std::string letter(1, char(digit ? '0' + offset : 'A' + offset));
    switch (Weighted(rng, {45, 30, 20, 5})) {
        case 1:
            return {key, Qt::AltModifier, "Alt+" + letter};
        case 2:
            return {key, Qt::ControlModifier, "Ctrl+" + letter};
        case 3:
            return {key, Qt::ShiftModifier, "Shift+" + letter};
        default:
            return {key, Qt::NoModifier, letter};
    }
}

// Pieces of formulas, numbers and words typed into the text fields.
const std::vector<std::string> kFormulaTokens = {
    "R1",    "G1",  "B1",   "255",  "-",      "+",    "*",     "/",      "^",    "(", ")",
    "SQRT(", "LN(", "ABS(", "EXP(", "ROUND(", "SIN(", "ATAN(", "TRUNC(", "SQR(", "0", "1",
    "128",   ".5",  "1E9",  " ",    "x",      "2R1",  "R1G1",  "é",      "%",    ","};
// Typed into spin boxes: digits, round values, and a lone "-" that can make the text invalid.
const std::vector<std::string> kNumberTokens = {"0",  "1",   "5",   "10", "25", "50",
                                                "75", "100", "300", "-",  "9"};

// ---- The model: what the user expects from what they did. ----

struct Model {
    // False once the user has left the program through "&Esci" or the main window's close box,
    // until Play starts it again.
    bool running = false;
    bool arrived = false;          // a picture has come in since the start
    std::string file;              // the name the caption shows
    bool undo = false;             // "&Annulla" can be chosen
    Bitmap undoPicture;            // what it brings back
    std::optional<Bitmap> copied;  // what "&Incolla" pastes (the clipboard outlives a restart)
    Bitmap lastPicture;            // the picture at the last check
};

// The value is nullopt for Cancel. For a confirmation it is "yes" or an empty string (see
// AnswerConfirm).
struct Answer {
    std::string question;  // "open", "save" or a confirmation's text
    std::optional<std::string> value;
};

// One action, from its choice to its checks.
struct Frame {
    // The action's number, counted from 1 over the whole run, including restarts of the program.
    int index = 0;
    Rng rng;
    // The event loop depth when the action began. Tick starts a nested action only from a loop
    // deeper than this, such as the scan command's own.
    int loopLevel = 0;
    Bitmap picture;  // the picture when it began
    TRect selection;
    // Taken before the action, so Update ignores items that fired while they could not have run.
    std::map<std::string, bool> runnable;  // menu item → it would run if chosen now
    std::vector<std::string> fired;        // menu items triggered and buttons clicked, in order
    // The index into dialogs_.shown where this action's boxes begin.
    size_t firstMessage = 0;
    std::vector<Answer> answers;
    // Outer empty means no drop was taken. Inner empty means a drop of text or a web address,
    // which names no file.
    std::optional<std::optional<std::string>> dropped;  // a drop taken: its file, if it was one
    bool closedMain = false;
};

}  // namespace

// Set before PlayRandomUser is called, so the run's folder is made under it.
void SetRandomUserFolder(const std::string& folder) { randomUserFolder = folder; }
const std::string& RandomUserFolder() { return randomUserFolder; }

// "random" joins two 32-bit draws into one 64-bit seed. Any other text is read as a decimal
// number, which strtoull turns into 0 when it is not one. Variables that are unset or empty leave
// the given settings as they are.
RandomUserSettings RandomUserSettingsFromEnvironment(RandomUserSettings s) {
    if (const char* seed = std::getenv("LUMAFORGE_RANDOM_SEED"); seed && *seed) {
        if (std::string(seed) == "random")
            s.seed = std::random_device()() | (uint64_t(std::random_device()()) << 32);
        else
            s.seed = std::strtoull(seed, nullptr, 10);
    }
    if (const char* n = std::getenv("LUMAFORGE_RANDOM_ACTIONS"); n && *n) s.actions = std::atoi(n);
    if (const char* t = std::getenv("LUMAFORGE_RANDOM_SECONDS"); t && *t) s.seconds = std::atof(t);
    if (const char* h = std::getenv("LUMAFORGE_RANDOM_HANG_SECONDS"); h && *h) s.hangSeconds = std::atof(h);
    return s;
}

namespace {

class RandomUser;

// One scheduler for every run of the process: libcups keeps the first server it was pointed at.
PrivateCups& SharedCups() {
    // A function-local static, so it is made on first use and then kept for every run the process
    // plays.
    static PrivateCups cups;
    return cups;
}

// The boxes and file dialogs, answered from the current action's generator and the corpus, and
// every text shown recorded.
class AnsweringDialogs final : public ScriptedDialogs {
public:
    // Each override first queues the random user's answer for the dialog, then hands the call to
    // ScriptedDialogs with that answer waiting.
    explicit AnsweringDialogs(RandomUser& user) : user_(user) {}
    bool Confirm(const std::string& text) override;
    std::optional<std::string> OpenFileName(const std::string& filter, const std::string& extension) override;
    std::optional<std::string> SaveFileName(const std::string& filter, const std::string& extension) override;

private:
    RandomUser& user_;
};

// Owns one run: the corpus, the devices' environment, the program's forms, the model and the stack
// of actions under way. Tick starts each action and Step carries it through to its checks.
class RandomUser {
public:
    RandomUser(const RandomUserSettings& settings, const fs::path& folder);
    ~RandomUser();
    RandomUserOutcome Play();

    // The dialogs ask.
    std::optional<std::string> AnswerOpen(const std::string& filter);
    std::optional<std::string> AnswerSave(const std::string& filter);
    bool AnswerConfirm(const std::string& text);

private:
    // The program.
    void Start(const std::optional<std::string>& parameter);
    void Stop();
    void Watch();
    // The run.
    void Tick();
    bool Over() const;
    void Step();
    void Act(Frame& f);
    void WindDown(Frame& f);
    // Actions.
    void MainWindowAction(Frame& f);
    void MenuByName(Frame& f);
    void Shortcut(Frame& f);
    void MenuByKeyboard(Frame& f);
    void MenuByMouse(Frame& f);
    void OnTheCanvas(Frame& f);
    void Drop(Frame& f);
    void WindowAction(Frame& f, QWidget* window);
    void ClickAt(Frame& f, QWidget* window, QPoint at, Qt::MouseButton button);
    void ClickControl(Frame& f, QWidget* control, Qt::MouseButton button);
    void Drag(Frame& f, QWidget* window);
    void Paint(Frame& f);
    void Type(Frame& f, QWidget* window);
    void Key(Frame& f, QWidget* window);
    void CloseByTitleBar(Frame& f, QWidget* window);
    void PressNamed(Frame& f, QWidget* window);
    void PopupAction(Frame& f, QWidget* popup);
    void ClosePopups();
    // Helpers.
    void Activate(QWidget* window);
    QWidget* RouteClick(QWidget* window, QPoint at, QPoint* local) const;
    QWidget* Guard(Frame& f, QWidget* target);
    bool OversizedResize() const;
    void LowerResolution(Frame& f, QWidget* source);
    void Say(Frame& f, const std::string& text);
    void Settle();
    bool WaitFor(const std::function<bool()>& done, int milliseconds);
    void WaitForCameraPicture();
    void FinishScan(Frame& f);
    // The model and the checks.
    void Fired(const std::string& name);
    std::map<std::string, bool> Runnable() const;
    void Update(Frame& f);
    void Check();
    void Fail(const std::string& what);
    std::string Expected(const char* what, const std::string& expected, const std::string& seen) const;

    RandomUserSettings settings_;
    fs::path folder_;
    Corpus corpus_;
    Rng master_;

    // Held for the whole run.
    QuietUnacceptedInput quiet_;
    CrashReport crashReport_;
    AnsweringDialogs dialogs_;
    QtClipboard clipboard_;
    Clipboard* previousClipboard_ = nullptr;
    std::unique_ptr<CupsPrinter> cupsPrinter_;
    std::unique_ptr<RecordingPrinter> recordingPrinter_;
    Printer* previousPrinter_ = nullptr;
    std::optional<std::string> previousConfig_;
    std::optional<ProgramForms> forms_;
    QObject connections_;

    Model model_;
    // The actions under way, innermost last. There is more than one only while an action runs
    // inside the scan command's event loops.
    std::vector<std::unique_ptr<Frame>> frames_;
    QTimer tick_;
    // While true, Tick does not start an action. It is set around Settle and WaitFor, which pump
    // events on behalf of the current action.
    bool waiting_ = false;
    bool verbose_ = false;
    // How many boxes in dialogs_.shown are already logged, so a nested action's boxes are not
    // logged twice by the action around it.
    size_t boxesTold_ = 0;
    int actions_ = 0;
    Clock::time_point started_;
    std::string failure_;
    std::unique_ptr<Watchdog> watchdog_;
    std::set<std::string> windowsSeen_;
    std::set<std::string> itemsRun_;
};

bool AnsweringDialogs::Confirm(const std::string& text) {
    confirmAnswers.push_back(user_.AnswerConfirm(text));
    return ScriptedDialogs::Confirm(text);
}
std::optional<std::string> AnsweringDialogs::OpenFileName(const std::string& filter,
                                                          const std::string& extension) {
    fileAnswers.push_back(user_.AnswerOpen(filter));
    return ScriptedDialogs::OpenFileName(filter, extension);
}
std::optional<std::string> AnsweringDialogs::SaveFileName(const std::string& filter,
                                                          const std::string& extension) {
    fileAnswers.push_back(user_.AnswerSave(filter));
    return ScriptedDialogs::SaveFileName(filter, extension);
}

// Makes the corpus, then points SANE, the configuration folder, the test camera and the printer at
// test-owned places. All of this happens before Start creates the forms that use them.
RandomUser::RandomUser(const RandomUserSettings& settings, const fs::path& folder)
    : settings_(settings), folder_(folder), master_(settings.seed), dialogs_(*this) {
    corpus_ = MakeCorpus(folder_);

    // The devices: SANE's test scanner through our manager, the test camera, a private CUPS.
    const fs::path sane = folder_ / "sane";
    fs::create_directories(sane);
    // Only the test backend is loaded. The test backend's settings give two devices, colour at 8
    // bits and 50 dpi over a small scan area.
    WriteBytes(sane / "dll.conf", "test\n");
    WriteBytes(sane / "test.conf",
               "number_of_devices 2\nmode Color\ndepth 8\nresolution 50\ntest-picture \"Color pattern\"\n"
               "br_x 40.0\nbr_y 30.0\n");
    ::setenv("SANE_CONFIG_DIR", sane.c_str(), 1);
    // The scanner chosen is remembered in the configuration folder: each run starts without one.
    if (const char* config = std::getenv("XDG_CONFIG_HOME")) previousConfig_ = config;
    ::setenv("XDG_CONFIG_HOME", (folder_ / "config").c_str(), 1);
    ::setenv("LUMAFORGE_TWAIN_DSM", LUMAFORGE_SANE_DSM, 1);
    ::setenv(kTestCameraVariable, kCameraSize, 1);
    // With the shared scheduler up, its queues are reset and a single queue is added, and the
    // program prints through CUPS. Otherwise the reason is printed and a RecordingPrinter is made.
    PrivateCups& cups = SharedCups();
    if (cups.Running()) {
        cups.Reset();
        cups.AddQueue("Lumaforge_Random", true);
        cupsPrinter_ = std::make_unique<CupsPrinter>();
        previousPrinter_ = InstallPrinter(cupsPrinter_.get());
    } else {
        std::printf("random user: printing to a recording printer, as %s\n", cups.Why().c_str());
        recordingPrinter_ = std::make_unique<RecordingPrinter>();
    }
    // The previous clipboard is kept for the destructor. The system clipboard is emptied so that
    // nothing from before the run can be pasted.
    previousClipboard_ = InstallClipboard(&clipboard_);
    QGuiApplication::clipboard()->clear();
    // The hourglass becomes Qt's override cursor, so Check can tell when a command left it set.
    SetCursorHooks([] { QApplication::setOverrideCursor(Qt::WaitCursor); },
                   [] { QApplication::restoreOverrideCursor(); });
    // The noise filter's seed comes from the clock: the action's number makes it repeatable.
    SetClock([this] {
        // The time is derived from the action count, so the same action of a seed gives the same
        // time. At action 61234 it is 0:01:01.234.
        return TimeOfDay{0, (actions_ / 60000) % 60, (actions_ / 1000) % 60, actions_ % 1000};
    });

    // Single-shot, so each timeout is one Tick, and Tick starts the timer again itself.
    tick_.setSingleShot(true);
    QObject::connect(&tick_, &QTimer::timeout, [this] { Tick(); });
}

// Undoes the constructor in reverse: the program is stopped while the clock, cursor hooks and
// clipboard are still in place, and only then are they removed.
RandomUser::~RandomUser() {
    tick_.stop();
    Stop();
    SetClock({});
    SetCursorHooks({}, {});
    InstallClipboard(previousClipboard_);
    if (cupsPrinter_) InstallPrinter(previousPrinter_);
    recordingPrinter_.reset();
    cupsPrinter_.reset();
    ::unsetenv("LUMAFORGE_TWAIN_DSM");
    ::unsetenv(kTestCameraVariable);
    if (previousConfig_)
        ::setenv("XDG_CONFIG_HOME", previousConfig_->c_str(), 1);
    else
        ::unsetenv("XDG_CONFIG_HOME");
}

// ---- The program. ----

void RandomUser::Start(const std::optional<std::string>& parameter) {
    // The model starts over, except for the copied picture, which the clipboard keeps across a
    // restart. The caption is expected to name the parameter only when it is an existing regular
    // file.
    ResetDocument();
    model_.running = true;
    model_.arrived = false;
    model_.undo = false;
    model_.undoPicture = Bitmap();
    std::error_code error;
    model_.file = parameter && fs::is_regular_file(*parameter, error) ? *parameter : "";
    const int index = actions_;
    TheActionLog().Begin(
        index, "   the program starts" + (parameter ? " with " + Quoted(*parameter) : std::string()));
    // Boxes the program shows while it starts are logged under this start's entry.
    const size_t firstMessage = dialogs_.shown.size();
    QStringList parameters;
    if (parameter) parameters << QFile::decodeName(QByteArray::fromStdString(*parameter));
    // The parameter is the forms' command line. It is decoded from local 8-bit bytes so that names
    // such as "spazio e città.bmp" arrive intact.
    forms_.emplace(parameters);
    MainForm->show();
    // Must follow the forms' creation, because it connects to the new forms' actions and buttons.
    Watch();
    Settle();
    for (size_t i = firstMessage; i < dialogs_.shown.size(); ++i)
        TheActionLog().Append(index, " | box: " + Quoted(dialogs_.shown[i].text));
    // A parameter that opened gives a picture, and with it the picture commands the model expects
    // enabled.
    model_.arrived = !MainBitmap.Empty();
    model_.lastPicture = MainBitmap;
    Check();
}

// Popups are closed before the forms are destroyed. A scanner session not back in state 1 is
// dropped so the next start begins without one.
void RandomUser::Stop() {
    ClosePopups();
    forms_.reset();
    if (TWAIN_SessionState() != 1) TWAIN_ForgetSession();
    ResetDocument();
    model_.running = false;
}

// Every menu item and the three buttons whose confirmation the model follows report when they
// are triggered.
void RandomUser::Watch() {
    // Skips entries that are menus of their own and separators, leaving the items that run
    // commands. connections_ is the context, so destroying the forms also drops these connections.
    for (const MenuEntry& entry : MenuTable()) {
        QAction* action = MainForm->Action(entry.component);
        if (action == nullptr || MainForm->Menu(entry.component) != nullptr || action->isSeparator())
            continue;
        const std::string name = entry.component;
        QObject::connect(action, &QAction::triggered, &connections_, [this, name] { Fired(name); });
    }
    // The three buttons whose effect on undo or the picture Update follows.
    const std::pair<QAbstractButton*, const char*> buttons[] = {
        {ResizeForm->OKButton, "ResizeForm.OKButton"},
        {CustomFilterForm->OKButton, "CustomFilterForm.OKButton"},
        {VideoForm->SnapshotButton, "VideoForm.SnapshotButton"},
    };
    for (const auto& [button, name] : buttons) {
        const std::string n = name;
        QObject::connect(button, &QAbstractButton::clicked, &connections_, [this, n] { Fired(n); });
    }
}

// ---- The run. ----

RandomUserOutcome RandomUser::Play() {
    // The header gives the seed and how to replay it. Any value of LUMAFORGE_RANDOM_VERBOSE other
    // than empty or "0" logs each action as it runs.
    std::ostringstream header;
    header << "random user: seed " << settings_.seed
           << " (replay with LUMAFORGE_RANDOM_SEED=" << settings_.seed << ")";
    const char* verbose = std::getenv("LUMAFORGE_RANDOM_VERBOSE");
    verbose_ = verbose != nullptr && *verbose != '\0' && *verbose != '0';
    TheActionLog().Reset(header.str(), verbose_, settings_.keepLog);
    std::printf("%s, up to %d actions in %.0f s\n", header.str().c_str(), settings_.actions,
                settings_.seconds);
    std::fflush(stdout);
    // Writes made before the run are reported but not failed, and taking them empties the list, so
    // Check sees only writes made during the run.
    for (const std::string& path : TakeWritesOutside())
        std::printf("random user: written outside its folder before the run: %s\n", path.c_str());

    started_ = Clock::now();
    watchdog_ = std::make_unique<Watchdog>(settings_.hangSeconds);
    // The start's choices come from master_ itself: a parameter half the time, picked from the
    // corpus.
    Start(Chance(master_, 50) ? std::optional<std::string>(OneOf(master_, corpus_.parameters))
                              : std::nullopt);
    // Each exec lasts until Tick quits the loop, or until the program quits it itself by leaving.
    while (failure_.empty()) {
        tick_.start(1);
        QApplication::exec();
        // The run ended normally, with the time or action budget used up and the program still
        // running.
        if (!failure_.empty() || (Over() && model_.running)) break;
        // The loop ended though the model says the program is still running, so nothing the user
        // did should have ended it.
        if (model_.running) {
            Fail(
                "the program ended by itself: its event loop was told to quit, though neither \"&Esci\" nor "
                "the main window's close box was used");
            break;
        }
        // Left by "&Esci" or the close box: the user starts it again.
        Stop();
        if (Over()) break;
        Start(Chance(master_, 50) ? std::optional<std::string>(OneOf(master_, corpus_.parameters))
                                  : std::nullopt);
    }
    tick_.stop();
    // The longest gap between two watchdog beats, reported below.
    const double longest = watchdog_->LongestGap();
    watchdog_.reset();

    RandomUserOutcome outcome;
    outcome.actions = actions_;
    outcome.seconds = std::chrono::duration<double>(Clock::now() - started_).count();
    outcome.failure = failure_;
    if (settings_.keepLog) outcome.log = TheActionLog().All();
    std::string windows;
    for (const std::string& w : windowsSeen_) windows += " " + w;
    if (verbose_) std::printf("\n");
    std::printf(
        "random user: %d actions in %.1f s (the longest %.2f s); windows used:%s; %zu menu items run\n",
        actions_, outcome.seconds, longest, windows.c_str(), itemsRun_.size());
    // Stops the program while the user, and with it the environment and devices, still exists.
    Stop();
    return outcome;
}

// True on the first failure, when the action count is reached, or when the time is up.
bool RandomUser::Over() const {
    return !failure_.empty() || actions_ >= settings_.actions ||
           Clock::now() - started_ >= std::chrono::duration<double>(settings_.seconds);
}

// Exactly one tick is pending at any time. It starts the next action, unless an action is under
// way and has not gone into one of the program's own event loops (the user waits, or a QTest
// helper lets events through for a moment).
void RandomUser::Tick() {
    // Waits while Settle or WaitFor is pumping events, or while the innermost action is at or
    // above the current loop depth. For example, an action begun at depth 1 that is inside QTest's
    // event processing at depth 1 is waited for. A scan dialog's loop at depth 2 lets a nested
    // action start.
    if (waiting_ ||
        (!frames_.empty() && QThread::currentThread()->loopLevel() <= frames_.back()->loopLevel)) {
        tick_.start(2);
        return;
    }
    if (!model_.running) {
        // The program is ending (its event loop has been told to quit); the run starts it again.
        QCoreApplication::exit(0);
        return;
    }
    if (Over() && frames_.empty()) {
        QCoreApplication::exit(0);
        return;
    }
    // Started before Step, so a tick is pending even when Step enters one of the program's event
    // loops and stays there.
    tick_.start(1);
    Step();
}

void RandomUser::Step() {
    // Taken before the action is counted, so the action that crosses the budget still winds down
    // instead of acting.
    const bool over = Over();
    frames_.push_back(std::make_unique<Frame>());
    Frame& f = *frames_.back();
    f.index = ++actions_;
    // Each action takes exactly one number from master_ to seed its own generator, so the numbers
    // an action uses do not shift those of later actions.
    f.rng.seed(master_());
    f.loopLevel = QThread::currentThread()->loopLevel();
    watchdog_->Beat();
    // Nothing ran since the last check, so the picture must be the one recorded then.
    if (model_.running && !(MainBitmap == model_.lastPicture))
        Fail("the picture changed between two actions, with nobody doing anything");
    f.picture = MainBitmap;
    f.selection = SelRect;
    f.runnable = Runnable();
    f.firstMessage = dialogs_.shown.size();
    TheActionLog().Begin(f.index,
                         "#" + std::to_string(f.index) + (frames_.size() > 1 ? " (inside the scan)" : ""));
    // Windows are noted before the action, for the summary at the end of the run.
    for (QWidget* w : VisibleWindows()) windowsSeen_.insert(Str(w->objectName()));
    if (verbose_) {
        // What is on the screen as the action begins: two runs of one seed show the same.
        std::string shown = " {";
        for (QWidget* w : VisibleWindows()) shown += " " + Str(w->objectName());
        QWidget* active = QApplication::activeWindow();
        Say(f, shown + ", active " + (active ? Str(active->objectName()) : "none") + " }");
    }

    if (over)
        WindDown(f);
    else
        Act(f);
    // A button's shortcut clicks it a moment later (the toolkit shows it pressed meanwhile): the
    // click comes within this action, not at whatever moment a later one runs.
    if (!WaitFor([] { return !AnyButtonDown(); }, 3000)) Fail("a button stays pressed");
    // A scan started by this action must end before the checks. Otherwise the next action would
    // meet a picture still arriving.
    FinishScan(f);
    Settle();
    // Starts from boxesTold_ when a nested action already logged some of this action's range, so
    // no box is logged twice.
    for (size_t i = std::max(f.firstMessage, boxesTold_); i < dialogs_.shown.size(); ++i)
        Say(f, " | box: " + Quoted(dialogs_.shown[i].text));
    boxesTold_ = dialogs_.shown.size();
    if (!(MainBitmap == f.picture))
        Say(f, " | the picture is now " + std::to_string(MainBitmap.Width()) + " x " +
                   std::to_string(MainBitmap.Height()));
    // The model is updated from what the action fired before Check compares it with the program.
    // The picture is recorded afterwards for the next Step's check.
    Update(f);
    Check();
    model_.lastPicture = MainBitmap;
    // The list is cleared only when the outermost action ends, because nested frames keep indices
    // into it.
    if (frames_.size() == 1) {
        dialogs_.shown.clear();
        boxesTold_ = 0;
    }
    frames_.pop_back();
    watchdog_->Beat();
}

// The camera's first picture is awaited first. An open popup takes the action, since it holds the
// mouse and keys, then a modal window, and only then any visible window.
void RandomUser::Act(Frame& f) {
    WaitForCameraPicture();
    if (QWidget* popup = QApplication::activePopupWidget()) return PopupAction(f, popup);
    if (QWidget* modal = QApplication::activeModalWidget()) return WindowAction(f, modal);
    const std::vector<QWidget*> windows = VisibleWindows();
    if (windows.empty()) {
        Say(f, " nothing is on the screen");
        return;
    }
    QWidget* main = MainForm;
    const bool mainUsable = main->isVisible() && main->isEnabled();
    // The main window is where most of the work is done.
    std::vector<int> weights;
    // The zoom window has nothing to click; a window with buttons gets the usual share.
    for (QWidget* w : windows)
        weights.push_back(w == main && mainUsable ? int(windows.size()) * 2 + 2 : w == ZoomForm ? 1 : 2);
    int total = 0;
    for (int w : weights) total += w;
    int r = static_cast<int>(Below(f.rng, uint64_t(total)));
    size_t i = 0;
    while (r >= weights[i]) r -= weights[i++];
    if (windows[i] == main)
        MainWindowAction(f);
    else
        WindowAction(f, windows[i]);
}

// At the end of the run, inside the scan command: the user closes the scanner's windows.
void RandomUser::WindDown(Frame& f) {
    // No new work is started. The modal dialog is cancelled, or the scanner's window is closed, so
    // the scan command can return and Play can end.
    ClosePopups();
    if (QWidget* dialog = QApplication::activeModalWidget()) {
        Say(f, " [" + Str(dialog->objectName()) + "] the run is over: Cancel");
        if (auto* cancel = dialog->findChild<QPushButton*>("CancelButton"))
            QTest::mouseClick(cancel, Qt::LeftButton);
        else
            dialog->close();
        return;
    }
    if (QWidget* source = VisibleWindow("SourceForm")) {
        Say(f, " [SourceForm] the run is over: Close");
        if (auto* close = source->findChild<QPushButton*>("CloseButton"))
            QTest::mouseClick(close, Qt::LeftButton);
        return;
    }
    Say(f, " the run is over; waiting for the scan command to end");
}

// ---- Actions on the main window. ----

void RandomUser::MainWindowAction(Frame& f) {
    const QWidget* canvas = MainForm->ClientArea();
    const bool canvasShown = canvas->width() > 0 && canvas->height() > 0;
    // In order: a menu by name 30, a shortcut 8, a menu by keyboard 8, a menu by mouse 6, the
    // canvas 26 (0 when it has no area), a drop 3, a key 5, a click 4, the close box 1.
    switch (Weighted(f.rng, {30, 8, 8, 6, canvasShown ? 26 : 0, 3, 5, 4, 1})) {
        case 0:
            return MenuByName(f);
        case 1:
            return Shortcut(f);
        case 2:
            return MenuByKeyboard(f);
        case 3:
            return MenuByMouse(f);
        case 4:
            return OnTheCanvas(f);
        case 5:
            return Drop(f);
        case 6:
            return Key(f, MainForm);
        case 7: {
            Activate(MainForm);
            const QPoint at = RandomPointIn(f.rng, MainForm->size());
            return ClickAt(f, MainForm, at, Chance(f.rng, 80) ? Qt::LeftButton : Qt::RightButton);
        }
        default:
            return CloseByTitleBar(f, MainForm);
    }
}

void RandomUser::MenuByName(Frame& f) {
    // Every window is opened often, the file and edit commands now and then, and the rest of the
    // time a filter or a change of the whole picture.
    static const std::vector<std::string> windowItems = {"PrintMenu",        "ZoomMenu",    "RetouchMenu",
                                                         "CustomfilterMenu", "FeatherMenu", "ResizeMenu",
                                                         "WebcameraMenu",    "ScanMenu",    "AboutMenu"};
    static const std::vector<std::string> fileItems = {"OpenMenu",      "SaveasMenu",    "ExitMenu",
                                                       "UndoMenu",      "CopyMenu",      "PasteMenu",
                                                       "SelectallMenu", "StatisticsMenu"};
    // Built once, from the menu table: every item that is a filter or a geometry command.
    static const std::vector<std::string> pictureItems = [] {
        std::vector<std::string> names;
        for (const MenuEntry& e : MenuTable())
            if (FindFilterCommand(e.component) || FindGeometryCommand(e.component))
                names.push_back(e.component);
        return names;
    }();
    // Picks a group first, with window items 35, file items 25 and picture items 40, and then an
    // item within it.
    const std::string& name =
        OneOf(f.rng, *std::array{&windowItems, &fileItems, &pictureItems}[Weighted(f.rng, {35, 25, 40})]);
    Say(f, " [MainForm] menu " + MenuPath(name) + " (" + name + ")");
    // Triggered directly. Whether it counts as run is decided in Update from the runnable map
    // taken before the action.
    MainForm->Action(QString::fromStdString(name))->trigger();
}

void RandomUser::Shortcut(Frame& f) {
    static const std::vector<std::pair<Qt::Key, const char*>> keys = {
        {Qt::Key_O, "Ctrl+O"}, {Qt::Key_S, "Ctrl+S"}, {Qt::Key_Z, "Ctrl+Z"},
        {Qt::Key_C, "Ctrl+C"}, {Qt::Key_V, "Ctrl+V"}, {Qt::Key_A, "Ctrl+A"}};
    const auto& [key, name] = OneOf(f.rng, keys);
    // Pressed in whichever of the program's windows is active.
    QWidget* window = QApplication::activeWindow();
    if (window == nullptr) window = MainForm;
    QWidget* target = window->focusWidget() ? window->focusWidget() : window;
    Say(f, " [" + Str(window->objectName()) + "] shortcut " + name);
    QTest::keyClick(target, key, Qt::ControlModifier);
}

void RandomUser::MenuByKeyboard(Frame& f) {
    // A menu title is picked and its mnemonic pressed with Alt, opening that menu.
    const QList<QAction*> titles = MainForm->MenuBar()->MenuActions();
    if (titles.isEmpty()) return;
    QAction* title = titles[qsizetype(Below(f.rng, uint64_t(titles.size())))];
    const QChar letter = Mnemonic(title->text());
    Activate(MainForm);
    QWidget* target = MainForm->focusWidget() ? MainForm->focusWidget() : MainForm;
    Say(f, " [MainForm] Alt+" + Str(QString(letter)) + " (" + Str(title->objectName()) + ")");
    QTest::keyClick(target, LetterKey(letter), Qt::AltModifier);
    // Then, most often, the letters of an item or two.
    for (int n = 0; n < 3 && Chance(f.rng, 60); ++n) {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (menu == nullptr) break;
        const QList<QAction*> items = menu->actions();
        QAction* item = items[qsizetype(Below(f.rng, uint64_t(items.size())))];
        const QChar key = Mnemonic(item->text());
        // An item without a mnemonic letter, or with a non-letter one, is skipped without a key.
        if (key.isNull() || key < 'A' || key > 'Z') continue;
        Say(f, " " + Str(QString(key)));
        QTest::keyClick(menu, LetterKey(key));
    }
}

void RandomUser::MenuByMouse(Frame& f) {
    // Collects the titles of every visible row of the menu bar, so a click can hit any row.
    std::vector<std::pair<QMenuBar*, QAction*>> titles;
    for (QMenuBar* row : MainForm->MenuBar()->Rows())
        if (row->isVisible())
            for (QAction* a : row->actions()) titles.push_back({row, a});
    if (titles.empty()) return;
    const auto& [row, title] = OneOf(f.rng, titles);
    Activate(MainForm);
    Say(f, " [MainForm] click on the menu " + Str(title->objectName()));
    QTest::mouseClick(row, Qt::LeftButton, Qt::NoModifier, row->actionGeometry(title).center());
}

void RandomUser::OnTheCanvas(Frame& f) {
    QWidget* canvas = MainForm->ClientArea();
    // The area is computed in 64 bits. A 1300 x 1200 picture, at 1,560,000 pixels, counts as
    // large.
    const bool large = int64_t{MainBitmap.Width()} * MainBitmap.Height() > kLargePicture;
    // Mostly on the picture, often in the grey margin and past the window's edges, where the
    // selection is not clamped; on a large picture only inside it, so nothing grows further.
    const int margin = large ? 0 : 60;
    // 70% of points fall inside the canvas. The rest fall up to 60 pixels beyond its edges, or
    // only inside when the picture is large.
    auto point = [&] {
        if (large || Chance(f.rng, 70)) return RandomPointIn(f.rng, canvas->size());
        return QPoint(Between(f.rng, -margin, canvas->width() + margin),
                      Between(f.rng, -margin, canvas->height() + margin));
    };
    const Qt::MouseButton button =
        std::array{Qt::LeftButton, Qt::RightButton, Qt::MiddleButton}[Weighted(f.rng, {80, 14, 6})];
    const char* buttonName = button == Qt::LeftButton    ? "left"
                             : button == Qt::RightButton ? "right"
                                                         : "middle";
    Activate(MainForm);
    const QPoint from = point();
    // Eight in a hundred canvas actions are a double click.
    if (Chance(f.rng, 8)) {
        Say(f, " [MainForm] double click " + std::string(buttonName) + " at " + Str(from));
        // As the window system delivers it: press, release, the double click's press, release.
        QTest::mouseClick(canvas, button, Qt::NoModifier, from);
        QTest::mouseDClick(canvas, button, Qt::NoModifier, from);
        QTest::mouseRelease(canvas, button, Qt::NoModifier, from);
        return;
    }
    // A click 20% of the time. Otherwise a drag with 0 to 3 intermediate moves before the end
    // point.
    const bool click = Chance(f.rng, 20);
    const QPoint to = click ? from : point();
    Say(f, " [MainForm] " + std::string(click ? "click " : "drag ") + buttonName + " " + Str(from) +
               (click ? "" : " to " + Str(to)));
    QTest::mousePress(canvas, button, Qt::NoModifier, from);
    for (int moves = click ? 0 : Between(f.rng, 0, 3); moves > 0; --moves) {
        const QPoint via = point();
        QTest::mouseMove(canvas, via);
    }
    if (!click) QTest::mouseMove(canvas, to);
    QTest::mouseRelease(canvas, button, Qt::NoModifier, to);
}

void RandomUser::Drop(Frame& f) {
    QMimeData data;
    std::optional<std::string> file;
    // One picture 75%, a picture with a filter file 10%, plain text 10%, a web address 5%. Only
    // the first two name a file.
    switch (Weighted(f.rng, {75, 10, 10, 5})) {
        case 0:
            file = OneOf(f.rng, corpus_.pictures);
            // The name is decoded from local 8-bit bytes, as in Start, so non-ASCII picture names
            // become the right URL.
            data.setUrls({QUrl::fromLocalFile(QFile::decodeName(QByteArray::fromStdString(*file)))});
            break;
        case 1: {
            file = OneOf(f.rng, corpus_.pictures);
            const std::string second = OneOf(f.rng, corpus_.filters);
            data.setUrls({QUrl::fromLocalFile(QFile::decodeName(QByteArray::fromStdString(*file))),
                          QUrl::fromLocalFile(QString::fromStdString(second))});
            break;
        }
        case 2:
            data.setText("holiday.bmp");
            break;
        default:
            data.setUrls({QUrl("https://example.org/holiday.bmp")});
            break;
    }
    Say(f, " [MainForm] drop " + (file ? Quoted(*file) : Str(data.hasUrls() ? "a web address" : "a text")));
    const QPoint at = RandomPointIn(f.rng, MainForm->size());
    QDragEnterEvent enter(at, Qt::CopyAction | Qt::MoveAction | Qt::LinkAction, &data, Qt::LeftButton,
                          Qt::NoModifier);
    QApplication::sendEvent(MainForm, &enter);
    // A refused drop changes nothing, so f.dropped stays empty and the model's caption is left
    // alone.
    if (!enter.isAccepted()) {
        Say(f, " refused");
        return;
    }
    QDropEvent drop(at, enter.dropAction(), &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(MainForm, &drop);
    // Only the first file is recorded. Update makes it the expected caption.
    f.dropped = file;
    // The window opens it once the drop is over.
    Settle();
}

// ---- Actions on any window. ----

void RandomUser::WindowAction(Frame& f, QWidget* window) {
    const bool retouch = window == RetouchForm;
    const bool edits = !Edits(window).empty();
    // In order: a click anywhere 26, a control 18, a named button 14, a drag 10, typing 12 (only
    // with text fields), a key 14, the close box 4, a brush stroke 18 (only in the retouch
    // window).
    switch (Weighted(f.rng, {26, 18, 14, 10, edits ? 12 : 0, 14, 4, retouch ? 18 : 0})) {
        case 0:
            Activate(window);
            return ClickAt(f, window, RandomPointIn(f.rng, window->size()),
                           Chance(f.rng, 85) ? Qt::LeftButton : Qt::RightButton);
        case 1: {
            const std::vector<QWidget*> controls = Controls(window);
            if (controls.empty()) return Key(f, window);
            Activate(window);
            return ClickControl(f, OneOf(f.rng, controls),
                                Chance(f.rng, 90) ? Qt::LeftButton : Qt::RightButton);
        }
        case 2:
            return PressNamed(f, window);
        case 3:
            return Drag(f, window);
        case 4:
            return Type(f, window);
        case 5:
            return Key(f, window);
        case 6:
            return CloseByTitleBar(f, window);
        default:
            return Paint(f);
    }
}

// The buttons a user goes for in each window, clicked more often than a click anywhere would.
void RandomUser::PressNamed(Frame& f, QWidget* window) {
    // Keyed by window object name. Each list names the controls a user reaches for in that window.
    static const std::map<std::string, std::vector<const char*>> named = {
        {"ResizeForm",
         {"OKButton", "CancelButton", "Button1", "Button2", "Button3", "Button6", "RatioCheckBox",
          "InterpolationCheckBox"}},
        {"PrintForm", {"Button1", "Button2", "RadioButton2", "PortraitRadioButton"}},
        {"AboutBox", {"BitBtn1"}},
        {"PaletteForm", {"OKButton", "CancelButton", "ColorGrid"}},
        {"CustomFilterForm",
         {"OKButton", "CancelButton", "LoadButton", "SaveButton", "ClearButton", "HelpButton"}},
        {"RetouchForm",
         {"OKButton", "CancelButton", "ReloadButton", "AirBrushRadioButton", "LightenRadioButton",
          "DarkenRadioButton", "ColorGrid"}},
        {"VideoForm", {"SnapshotButton", "OkButton", "DriversComboBox"}},
        {"SourceForm", {"ScanButton", "CancelButton", "CloseButton", "ModeComboBox", "SourceComboBox"}},
        {"SelectSourceDialog", {"OKButton", "CancelButton", "SourceList"}},
    };
    const auto found = named.find(Str(window->objectName()));
    // A window not in the map, or a control that is missing or hidden, gets a key press instead.
    if (found == named.end()) return Key(f, window);
    QWidget* control = window->findChild<QWidget*>(OneOf(f.rng, found->second));
    if (control == nullptr || !control->isVisibleTo(window)) return Key(f, window);
    Activate(window);
    // The test camera is the first line of the webcam window's list: choosing it is the way to
    // a picture, so the list is opened and a line clicked at once.
    if (auto* box = qobject_cast<QComboBox*>(control); box && window == VideoForm && Chance(f.rng, 70)) {
        const int line = Chance(f.rng, 80) ? 0 : Between(f.rng, 0, std::max(0, box->count() - 1));
        Say(f, " [VideoForm] choose line " + std::to_string(line) + " of DriversComboBox");
        box->showPopup();
        QAbstractItemView* view = box->view();
        const QModelIndex index = view->model()->index(line, 0);
        view->scrollTo(index);
        QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, view->visualRect(index).center());
        // If the click left the list open, it is closed, so the next action does not start as a
        // popup action.
        if (box->view()->isVisible()) box->hidePopup();
        return;
    }
    ClickControl(f, control, Qt::LeftButton);
}

void RandomUser::ClickControl(Frame& f, QWidget* control, Qt::MouseButton button) {
    QWidget* target = control;
    QPoint at;
    // An item view with rows is clicked on the centre of a random row, through its viewport. A
    // button is clicked at its centre, and anything else at a random point.
    if (auto* view = qobject_cast<QAbstractItemView*>(control); view && view->model()->rowCount() > 0) {
        const QModelIndex index = view->model()->index(Between(f.rng, 0, view->model()->rowCount() - 1), 0);
        target = view->viewport();
        at = view->visualRect(index).center();
    } else if (qobject_cast<QAbstractButton*>(control)) {
        at = control->rect().center();
    } else {
        at = RandomPointIn(f.rng, control->size());
    }
    target = Guard(f, target);
    // When Guard swapped the target for Cancel, the point is moved to Cancel's centre, since the
    // old one belongs to another widget.
    if (target != control && qobject_cast<QAbstractButton*>(target)) at = target->rect().center();
    Say(f, " [" + Str(control->window()->objectName()) + "] " +
               (button == Qt::LeftButton ? "click " : "right click ") +
               Str(target->objectName().isEmpty() ? QString(target->metaObject()->className())
                                                  : target->objectName()) +
               " at " + Str(at));
    QTest::mouseClick(target, button, Qt::NoModifier, at);
}

void RandomUser::ClickAt(Frame& f, QWidget* window, QPoint at, Qt::MouseButton button) {
    QPoint local;
    QWidget* target = Guard(f, RouteClick(window, at, &local));
    // A click routed or swapped onto a button is moved to the button's centre when the point lies
    // outside it.
    if (qobject_cast<QAbstractButton*>(target) && !target->rect().contains(local))
        local = target->rect().center();
    Say(f, " [" + Str(window->objectName()) + "] " + (button == Qt::LeftButton ? "click" : "right click") +
               " at " + Str(at) + " on " +
               Str(target->objectName().isEmpty() ? QString(target->metaObject()->className())
                                                  : target->objectName()));
    QTest::mouseClick(target, button, Qt::NoModifier, local);
}

void RandomUser::Drag(Frame& f, QWidget* window) {
    Activate(window);
    const QPoint from = RandomPointIn(f.rng, window->size());
    QPoint local;
    QWidget* target = RouteClick(window, from, &local);
    if (qobject_cast<QAbstractButton*>(target)) target = Guard(f, target);
    const Qt::MouseButton button = Chance(f.rng, 85) ? Qt::LeftButton : Qt::RightButton;
    // The widget pressed keeps the mouse until the release, wherever the pointer goes.
    std::vector<QPoint> path;
    // One to four points anywhere in the window, mapped into the pressed widget's coordinates,
    // since it keeps the mouse for the whole drag.
    for (int n = Between(f.rng, 1, 4); n > 0; --n)
        path.push_back(target->mapFrom(window, RandomPointIn(f.rng, window->size())));
    Say(f, " [" + Str(window->objectName()) + "] drag " + (button == Qt::LeftButton ? "left" : "right") +
               " on " +
               Str(target->objectName().isEmpty() ? QString(target->metaObject()->className())
                                                  : target->objectName()) +
               " from " + Str(local) + " to " + Str(path.back()));
    // The press may destroy the target, for example by closing its window. The guard skips the
    // moves and release once it is gone.
    QPointer<QWidget> alive(target);
    QTest::mousePress(target, button, Qt::NoModifier, local);
    for (QPoint p : path)
        if (alive) QTest::mouseMove(target, p);
    if (alive) QTest::mouseRelease(target, button, Qt::NoModifier, path.back());
}

// Strokes of the brushes, or the eyedropper, on the retouch window's picture.
void RandomUser::Paint(Frame& f) {
    QWidget* image = RetouchForm->Image;
    if (!image->isVisible()) return Key(f, RetouchForm);
    Activate(RetouchForm);
    const Qt::MouseButton button = Chance(f.rng, 80) ? Qt::LeftButton : Qt::RightButton;
    // Points reach 10 pixels past each edge, so strokes also start and end outside the picture.
    auto point = [&] {
        return QPoint(Between(f.rng, -10, image->width() + 10), Between(f.rng, -10, image->height() + 10));
    };
    const QPoint from = point();
    std::vector<QPoint> path;
    // Zero to six points. With none, the release is at the press point.
    for (int n = Between(f.rng, 0, 6); n > 0; --n) path.push_back(point());
    Say(f, std::string(" [RetouchForm] ") + (button == Qt::LeftButton ? "paint" : "pick a colour") +
               " from " + Str(from) + " through " + std::to_string(path.size()) + " points");
    QTest::mousePress(image, button, Qt::NoModifier, from);
    for (QPoint p : path) QTest::mouseMove(image, p);
    QTest::mouseRelease(image, button, Qt::NoModifier, path.empty() ? from : path.back());
}

// Only reached when Edits found a field, since WindowAction gives typing a weight of 0 otherwise.
void RandomUser::Type(Frame& f, QWidget* window) {
    const std::vector<QLineEdit*> edits = Edits(window);
    QLineEdit* edit = OneOf(f.rng, edits);
    const bool number = qobject_cast<QAbstractSpinBox*>(edit->parentWidget()) != nullptr;
    Activate(window);
    QTest::mouseClick(edit, Qt::LeftButton, Qt::NoModifier, RandomPointIn(f.rng, edit->size()));
    Say(f, " [" + Str(window->objectName()) + "] in " +
               Str(edit->objectName().isEmpty() ? edit->parentWidget()->objectName() : edit->objectName()));
    // Cases 0 and 2 both type, so typing is chosen 80% of the time and editing keys 20%.
    switch (Weighted(f.rng, {55, 20, 25})) {
        case 0:
        case 2: {
            // A spin box's text is always selected first. Other fields are selected on an even
            // draw, otherwise the text is added where the click put the cursor.
            if (f.rng() % 2 == 0 || number) {
                Say(f, " select all,");
                QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
            }
            std::string text;
            for (int n = Between(f.rng, 1, 5); n > 0; --n)
                text += OneOf(f.rng, number ? kNumberTokens : kFormulaTokens);
            Say(f, " type " + Quoted(text));
            TypeText(edit, QString::fromStdString(text));
            break;
        }
        default: {
            static const std::vector<std::pair<Qt::Key, const char*>> editing = {
                {Qt::Key_Backspace, "Backspace"},
                {Qt::Key_Delete, "Delete"},
                {Qt::Key_Home, "Home"},
                {Qt::Key_End, "End"},
                {Qt::Key_Left, "Left"},
                {Qt::Key_Up, "Up"},
                {Qt::Key_Down, "Down"}};
            Say(f, " keys");
            for (int n = Between(f.rng, 1, 6); n > 0; --n) {
                const auto& [key, name] = OneOf(f.rng, editing);
                Say(f, std::string(" ") + name);
                // In a spin box the keys go to the box itself, so Up and Down step its value.
                QTest::keyClick(number ? edit->parentWidget() : static_cast<QWidget*>(edit), key);
            }
            break;
        }
    }
}

void RandomUser::Key(Frame& f, QWidget* window) {
    Activate(window);
    QWidget* target = window->focusWidget() ? window->focusWidget() : window;
    KeyChoice key = RandomKey(f.rng);
    // A resize the user would not confirm: Cancel's letter in place of OK's.
    if (window == ResizeForm && OversizedResize() &&
        ((key.key == Qt::Key_O && key.modifiers == Qt::AltModifier) ||
         (target == ResizeForm->OKButton &&
          (key.key == Qt::Key_Space || key.key == Qt::Key_Return || key.key == Qt::Key_Enter)))) {
        Say(f, " (a resize of " + std::to_string(ResizeForm->WidthScrollBar->Position()) + " x " +
                   std::to_string(ResizeForm->HeightScrollBar->Position()) + " is not confirmed)");
        key = {Qt::Key_C, Qt::AltModifier, "Alt+C"};
    }
    // A key that presses the focused Scan button first lowers the resolution, as a click would
    // through Guard.
    if (target->objectName() == "ScanButton" &&
        (key.key == Qt::Key_Space || key.key == Qt::Key_Return || key.key == Qt::Key_Enter))
        LowerResolution(f, window);
    Say(f, " [" + Str(window->objectName()) + "] key " + key.name + " on " +
               Str(target->objectName().isEmpty() ? QString(target->metaObject()->className())
                                                  : target->objectName()));
    QTest::keyClick(target, key.key, key.modifiers);
}

// The window manager's close button, which openbox draws on every window.
void RandomUser::CloseByTitleBar(Frame& f, QWidget* window) {
    Say(f, " [" + Str(window->objectName()) + "] close box");
    // Recorded before the event is sent. Update ends the model's program only if it is still
    // running.
    if (window == MainForm) f.closedMain = true;
    QWindow* handle = window->windowHandle();
    // A window never shown has no native window to close.
    if (handle == nullptr) return;
    QCloseEvent close;
    QApplication::sendEvent(handle, &close);
}

// An open menu or list: only it takes the mouse and the keys until it closes.
void RandomUser::PopupAction(Frame& f, QWidget* popup) {
    if (auto* menu = qobject_cast<QMenu*>(popup)) {
        const QList<QAction*> items = menu->actions();
        // A click on an item 50%, a key 35%, and otherwise a click outside that closes the menus.
        switch (Weighted(f.rng, {50, 35, 15})) {
            case 0: {
                if (items.isEmpty()) break;
                QAction* item = items[qsizetype(Below(f.rng, uint64_t(items.size())))];
                const QRect place = menu->actionGeometry(item);
                // An item with no place in the menu, such as a hidden one, cannot be clicked. The
                // switch falls through to closing the menus.
                if (place.isEmpty()) break;
                Say(f, " [" + Str(menu->objectName()) + "] click " +
                           Str(item->objectName().isEmpty() ? item->text() : item->objectName()));
                QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier, place.center());
                return;
            }
            case 1: {
                static const std::vector<std::pair<Qt::Key, const char*>> keys = {
                    {Qt::Key_Up, "Up"},       {Qt::Key_Down, "Down"},     {Qt::Key_Left, "Left"},
                    {Qt::Key_Right, "Right"}, {Qt::Key_Return, "Return"}, {Qt::Key_Escape, "Escape"}};
                // 40% of the time the key is an item's mnemonic letter, if it has one from A to Z.
                if (Chance(f.rng, 40) && !items.isEmpty()) {
                    const QChar letter =
                        Mnemonic(items[qsizetype(Below(f.rng, uint64_t(items.size())))]->text());
                    if (!letter.isNull() && letter >= 'A' && letter <= 'Z') {
                        Say(f, " [" + Str(menu->objectName()) + "] key " + Str(QString(letter)));
                        QTest::keyClick(menu, LetterKey(letter));
                        return;
                    }
                }
                const auto& [key, name] = OneOf(f.rng, keys);
                Say(f, " [" + Str(menu->objectName()) + "] key " + name);
                QTest::keyClick(menu, key);
                return;
            }
            default:
                break;
        }
        Say(f, " [" + Str(menu->objectName()) + "] click elsewhere: the menus close");
        ClosePopups();
        return;
    }
    // The open list of a drop-down box.
    if (auto* view = popup->findChild<QAbstractItemView*>(); view && view->model()->rowCount() > 0) {
        if (Chance(f.rng, 60)) {
            const QModelIndex index =
                view->model()->index(Between(f.rng, 0, view->model()->rowCount() - 1), 0);
            Say(f, " [list] click line " + std::to_string(index.row()));
            view->scrollTo(index);
            QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier,
                              view->visualRect(index).center());
            return;
        }
        if (Chance(f.rng, 60)) {
            static const std::vector<std::pair<Qt::Key, const char*>> keys = {{Qt::Key_Up, "Up"},
                                                                              {Qt::Key_Down, "Down"},
                                                                              {Qt::Key_Return, "Return"},
                                                                              {Qt::Key_Escape, "Escape"}};
            const auto& [key, name] = OneOf(f.rng, keys);
            Say(f, std::string(" [list] key ") + name);
            QTest::keyClick(view, key);
            return;
        }
    }
    Say(f, " [list] click elsewhere: it closes");
    ClosePopups();
}

void RandomUser::ClosePopups() {
    // At most eight rounds. Each round closes the innermost popup, so a menu with open submenus
    // closes one level at a time.
    for (int n = 0; n < 8; ++n) {
        QWidget* popup = QApplication::activePopupWidget();
        if (popup == nullptr) return;
        popup->close();
    }
}

// ---- Helpers. ----

// A click on a window makes it the active one, as the window manager does.
void RandomUser::Activate(QWidget* window) {
    // An active or hidden window is left alone. Otherwise the activation's events are delivered
    // before the action goes on.
    if (QApplication::activeWindow() == window || !window->isVisible()) return;
    window->activateWindow();
    Settle();
}

QWidget* RandomUser::RouteClick(QWidget* window, QPoint at, QPoint* local) const {
    // The deepest child under the point, or the window itself. The point is mapped into that
    // widget's coordinates for the click.
    QWidget* child = window->childAt(at);
    QWidget* target = child ? child : window;
    *local = target->mapFrom(window, at);
    return target;
}

void RandomUser::LowerResolution(Frame& f, QWidget* source) {
    auto* resolution = source->findChild<QSpinBox*>("ResolutionSpinBox");
    // Only an enabled resolution above kMostDpi is lowered. 300 dpi becomes 150, and 200 stays.
    if (!resolution || !resolution->isEnabled() || resolution->value() <= kMostDpi) return;
    Say(f, " [SourceForm] in ResolutionSpinBox select all, type \"150\" (not " +
               std::to_string(resolution->value()) + " dpi)");
    QTest::keyClick(resolution, Qt::Key_A, Qt::ControlModifier);
    TypeText(resolution, "150");
}

// The product is taken in 64 bits. A 1300 x 1200 resize exceeds the limit, and 1000 x 1000 does
// not.
bool RandomUser::OversizedResize() const {
    return int64_t{ResizeForm->WidthScrollBar->Position()} * ResizeForm->HeightScrollBar->Position() >
           kLargePicture;
}

// The user does not confirm a resize to a picture beyond the large size (Cancel instead), and
// lowers the scanner's resolution before a scan that would be larger.
QWidget* RandomUser::Guard(Frame& f, QWidget* target) {
    // Any Scan button gets its resolution lowered before it is pressed. OK on an oversized resize
    // is replaced by Cancel, and the click then goes there.
    if (target && target->objectName() == "ScanButton") LowerResolution(f, target->window());
    if (ResizeForm && target == ResizeForm->OKButton && OversizedResize()) {
        Say(f, " (a resize of " + std::to_string(ResizeForm->WidthScrollBar->Position()) + " x " +
                   std::to_string(ResizeForm->HeightScrollBar->Position()) + " is not confirmed)");
        return ResizeForm->CancelButton;
    }
    return target;
}

void RandomUser::Say(Frame& f, const std::string& text) { TheActionLog().Append(f.index, text); }

// Delivers what the action posted (a window's activation, a dropped file's opening, the scanner's
// notices) before anything else happens.
void RandomUser::Settle() {
    // waiting_ stops Tick from starting an action inside this pumping. The old value is restored
    // so nested calls keep it set. Three rounds deliver events posted by the events of the round
    // before.
    const bool was = waiting_;
    waiting_ = true;
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }
    waiting_ = was;
}

// Checks done first, then pumps events for up to 10 ms at a time with a 1 ms sleep, until done()
// holds or time runs out. It returns whether done() held.
bool RandomUser::WaitFor(const std::function<bool()>& done, int milliseconds) {
    const bool was = waiting_;
    waiting_ = true;
    const Clock::time_point until = Clock::now() + std::chrono::milliseconds(milliseconds);
    bool ok = done();
    while (!ok && Clock::now() < until) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        ok = done();
    }
    waiting_ = was;
    return ok;
}

// Before acting near the webcam window whose camera was just chosen, the user waits for its
// picture to show.
void RandomUser::WaitForCameraPicture() {
    // Only while the webcam window shows a live preview with a capture window.
    if (!VideoForm || !VideoForm->isVisible() || !VideoForm->VideoSource->VideoPreview()) return;
    CaptureWindow* window = VideoForm->VideoSource->CapWnd;
    if (window == nullptr) return;
    auto shown = [window] {
        CAPSTATUS status{};
        // The camera has shown a picture once its frame counter is above zero.
        return capGetStatus(window, &status, sizeof status) != 0 && status.dwCurrentVideoFrame > 0;
    };
    WaitFor(shown, 3000);
}

// A scan that this action started runs to its end, or is cancelled at once, before the next action.
void RandomUser::FinishScan(Frame& f) {
    // A scan is under way when Scan is disabled and Cancel enabled. QPointer guards are used
    // because the scan can close the window while WaitFor pumps events.
    QPointer<QWidget> source = VisibleWindow("SourceForm");
    if (!source) return;
    QPointer<QPushButton> scan = source->findChild<QPushButton*>("ScanButton");
    QPushButton* cancel = source->findChild<QPushButton*>("CancelButton");
    if (!scan || scan->isEnabled() || !cancel || !cancel->isEnabled()) return;
    // 15% of scans are cancelled at once, before waiting for them to end.
    if (Chance(f.rng, 15)) {
        Say(f, " | the scan is cancelled at once");
        QTest::mouseClick(cancel, Qt::LeftButton);
    }
    if (!WaitFor([&] { return !source || !scan || scan->isEnabled() || !source->isVisible(); }, 8000))
        Fail("a scan did not end within 8 s");
    if (source && source->isVisible())
        if (auto* status = source->findChild<QLabel*>("StatusLabel"))
            Say(f, " | scanner: " + Quoted(Str(status->text())));
}

// ---- The model and the checks. ----

void RandomUser::Fired(const std::string& name) {
    // A trigger outside any action, for example while the program starts, is not recorded.
    if (!frames_.empty()) frames_.back()->fired.push_back(name);
}

// Each menu item: whether choosing it now would run its command, as the user sees it: the item
// and every menu above it enabled, and the main window too.
std::map<std::string, bool> RandomUser::Runnable() const {
    // Follows each item's parents up to an empty parent name. The item counts only if the main
    // window and every step of that chain are enabled, so an enabled item in a disabled menu is
    // not runnable.
    std::map<std::string, bool> runnable;
    if (!MainForm) return runnable;
    std::map<std::string, std::string> parentOf;
    for (const MenuEntry& e : MenuTable()) parentOf[e.component] = e.parent;
    for (const MenuEntry& e : MenuTable()) {
        bool can = MainForm->isEnabled();
        for (std::string name = e.component; can && !name.empty(); name = parentOf[name])
            can = MainForm->Action(QString::fromStdString(name))->isEnabled();
        runnable[e.component] = can;
    }
    return runnable;
}

void RandomUser::Update(Frame& f) {
    std::vector<std::string> texts;
    for (size_t i = f.firstMessage; i < dialogs_.shown.size(); ++i) texts.push_back(dialogs_.shown[i].text);
    auto shown = [&](const std::string& text) {
        return std::find(texts.begin(), texts.end(), text) != texts.end();
    };
    bool errorBox = false;
    for (size_t i = f.firstMessage; i < dialogs_.shown.size(); ++i)
        errorBox |= dialogs_.shown[i].kind == ShownMessage::Error;
    // Returns the first answer to that question. Outer nullopt means the question was not asked
    // this action.
    auto answer = [&](const std::string& question) -> std::optional<std::optional<std::string>> {
        for (const Answer& a : f.answers)
            if (a.question == question) return a.value;
        return std::nullopt;
    };
    auto snapshot = [&](const Bitmap& picture) {
        model_.undo = true;
        model_.undoPicture = picture;
    };

    if (f.dropped && *f.dropped) model_.file = **f.dropped;
    for (const std::string& name : f.fired) {
        const auto runnable = f.runnable.find(name);
        // Menu items not runnable at the action's start are skipped. Watched buttons are not in
        // the map and always count.
        if (runnable != f.runnable.end()) {
            if (!runnable->second) continue;
            itemsRun_.insert(name);
        }
        // An editing command makes the picture from before the action the one "&Annulla" brings
        // back.
        if (FindFilterCommand(name) || FindGeometryCommand(name.c_str()) || name == "FeatherMenu" ||
            name == "RetouchMenu" || name == "ResizeForm.OKButton" || name == "CustomFilterForm.OKButton") {
            snapshot(f.picture);
        } else if (name == "UndoMenu") {
            if (!(MainBitmap == model_.undoPicture))
                Fail("\"&Annulla\" did not bring back the picture from before the last editing command: " +
                     Expected("picture", Describe(model_.undoPicture), Describe(MainBitmap)));
            model_.undo = false;
        } else if (name == "VideoForm.SnapshotButton") {
            // After a snapshot nothing can be undone, unless an error box showed.
            if (!errorBox) model_.undo = false;  // a snapshot cannot be undone
        } else if (name == "ScanMenu" && frames_.size() == 1) {
            // The first page replaces the picture with a snapshot of the one before it.
            if (TWAIN_ImageCount() > 0) snapshot(model_.lastPicture);
        } else if (name == "OpenMenu") {
            if (const auto chosen = answer("open"); chosen && *chosen) model_.file = **chosen;
        } else if (name == "SaveasMenu") {
            // The typed name is mapped to the written one. For example, "senza estensione" becomes
            // "senza estensione.bmp".
            if (const auto chosen = answer("save"); chosen && *chosen) {
                std::string written = **chosen;
                for (const SaveName& s : corpus_.pictureSaves)
                    if (s.typed == written) written = s.written;
                const auto overwrite = answer("File exists. Overwrite?");
                // With no overwrite question, or a Yes ("yes" is not empty), the caption names the
                // written file. A No (empty) leaves it unchanged.
                if (!overwrite || (*overwrite && !(*overwrite)->empty())) model_.file = written;
            }
        } else if (name == "PasteMenu") {
            // A paste that found clipboard data clears the name, and must give back the last copy
            // if one was made.
            if (!shown("No clipboard data available.")) {
                model_.file.clear();
                if (model_.copied && !(MainBitmap == *model_.copied))
                    Fail("\"&Incolla\" did not give back what \"&Copia\" copied: " +
                         Expected("picture", Describe(*model_.copied), Describe(MainBitmap)));
            }
        } else if (name == "CopyMenu") {
            if (!errorBox) {
                // The selection as a picture of its own, black where it lies outside the picture.
                const TRect s = f.selection;
                // The selection's edges are inclusive. Left 1 and Right 2 give a width of 2, and
                // pixels are read from the picture as it was when the action began.
                Bitmap copy(s.Right - s.Left + 1, s.Bottom - s.Top + 1);
                for (int y = 0; y < copy.Height(); ++y)
                    for (int x = 0; x < copy.Width(); ++x)
                        copy.SetPixel(x, y, f.picture.Pixel(s.Left + x, s.Top + y));
                model_.copied = std::move(copy);
            }
        } else if (name == "ExitMenu") {
            // Only a Yes to this confirmation ends the program in the model.
            const auto leave = answer("Uscire ora?");
            if (leave && *leave && !(*leave)->empty()) {
                Say(f, " | the program ends");
                model_.running = false;
            }
        }
    }
    // A close box on the main window ends the program even without the exit confirmation.
    if (f.closedMain && model_.running) {
        Say(f, " | the program ends");
        model_.running = false;
    }
    // Once a picture has come in, the flag stays set until the next start.
    model_.arrived |= !MainBitmap.Empty();
}

std::string RandomUser::Expected(const char* what, const std::string& expected,
                                 const std::string& seen) const {
    return std::string(what) + " expected " + expected + ", shown " + seen;
}

// Each check returns at the first failure, and Fail keeps only the first message.
void RandomUser::Check() {
    if (!MainForm) return;
    if (!model_.running) {
        if (MainForm->isVisible()) Fail("the program was left, yet the main window is still shown");
        return;
    }
    // Files written outside the run's folder fail the run at once.
    const std::vector<std::string> written = TakeWritesOutside();
    if (!written.empty()) {
        std::string list;
        for (const std::string& path : written) list += "\n  " + path;
        return Fail("files were written outside the test's folder:" + list);
    }
    // The main window is hidden exactly while the retouch window is shown.
    const bool retouching = RetouchForm->isVisible();
    if (MainForm->isVisible() == retouching)
        return Fail(retouching ? "the main window shows beside the retouch window"
                               : "the main window is gone, though the program did not end");
    // The main window is disabled exactly while the custom filter window is open.
    if (MainForm->isEnabled() == CustomFilterForm->isVisible())
        return Fail(MainForm->isEnabled()
                        ? "the main window can be used while the custom filter window is open"
                        : "the main window is disabled, with no custom filter window open");

    const QString caption =
        model_.file.empty()
            ? QString(kApplicationTitle)
            : QString(kApplicationTitle) + " - " + QFile::decodeName(QByteArray::fromStdString(model_.file));
    if (MainForm->windowTitle() != caption)
        return Fail(Expected("caption", Quoted(Str(caption)), Quoted(Str(MainForm->windowTitle()))));

    // The width is at least 260 and the height is the picture's. A 64 x 48 picture gives 260 x 48,
    // and 300 x 40 gives 300 x 40.
    const QSize client(std::max(260, MainBitmap.Width()), MainBitmap.Height());
    if (MainForm->ClientSize() != client)
        return Fail("the client area does not have the picture's size: " +
                    Expected("size", Str(QPoint(client.width(), client.height())),
                             Str(QPoint(MainForm->ClientSize().width(), MainForm->ClientSize().height()))));

    // (A disabled window's menus are disabled with it.)
    for (const char* name : PictureCommands())
        if (MainForm->isEnabled() && MainForm->Action(name)->isEnabled() != model_.arrived)
            return Fail(std::string(name) + (model_.arrived ? " is disabled, though a picture has arrived"
                                                            : " is enabled, though no picture has arrived"));
    // The undo item's enabled state must match the model's.
    if (MainForm->Action("UndoMenu")->isEnabled() != model_.undo)
        return Fail(model_.undo ? "\"&Annulla\" is disabled after an editing command"
                                : "\"&Annulla\" is enabled with nothing to undo");

    if (MainForm->Action("ZoomMenu")->isChecked() != ZoomForm->isVisible())
        return Fail("the check mark of \"&Zoom\" does not show whether the zoom window is open");
    if (MainForm->Action("WebcameraMenu")->isChecked() != VideoForm->isVisible())
        return Fail("the check mark of \"&Webcam\" does not show whether the webcam window is open");

    std::error_code error;
    // The exchange folder must be empty unless the retouch window is using it. The listing names
    // what is left there.
    if (!retouching && !fs::is_empty(ExchangeFolder(), error)) {
        std::string left;
        for (const fs::directory_entry& e : fs::directory_iterator(ExchangeFolder(), error))
            left += " " + e.path().filename().string();
        return Fail("the exchange folder still holds" + left + " with no window using it");
    }

    // Only outside a nested action. Inside the scan command, the hourglass and an open session are
    // expected.
    if (frames_.size() <= 1) {
        if (HourglassShown() || QApplication::overrideCursor() != nullptr)
            return Fail("the hourglass is still shown after the command ended");
        if (TWAIN_SessionState() != 1)
            return Fail("the scanner session is left in state " + std::to_string(TWAIN_SessionState()) +
                        " after the scan command ended");
    }
}

// Only the first failure is kept. The message ends with the recent log and how to replay up to
// this action.
void RandomUser::Fail(const std::string& what) {
    if (!failure_.empty()) return;
    std::ostringstream text;
    text << "random user, action #" << actions_ << ": " << what << "\nwindows shown:";
    for (QWidget* w : VisibleWindows())
        text << " " << Str(w->objectName()) << (w->isEnabled() ? "" : " (disabled)");
    if (QApplication::activeModalWidget()) text << " (a modal one open)";
    text << "\n"
         << TheActionLog().Recent() << "replay: LUMAFORGE_RANDOM_SEED=" << settings_.seed
         << " LUMAFORGE_RANDOM_ACTIONS=" << actions_ << "\n";
    failure_ = text.str();
}

// ---- The dialogs' answers. ----

std::optional<std::string> RandomUser::AnswerOpen(const std::string& filter) {
    // Draws from the current action's generator, or from master_ while the program starts. Cancel
    // is chosen 10% of the time. Otherwise 8% of answers come from the other list: a picture
    // filter with the flag set gives a filter file.
    Rng& rng = frames_.empty() ? master_ : frames_.back()->rng;
    std::optional<std::string> answer;
    const bool pictures = filter.find("*.bmp") != std::string::npos;
    if (!Chance(rng, 10)) {
        const bool other = Chance(rng, 8);
        answer = OneOf(rng, pictures != other ? corpus_.pictures : corpus_.filters);
    }
    if (!frames_.empty()) {
        frames_.back()->answers.push_back({"open", answer});
        Say(*frames_.back(), " | open dialog: " + (answer ? Quoted(*answer) : std::string("Cancel")));
    }
    return answer;
}

std::optional<std::string> RandomUser::AnswerSave(const std::string& filter) {
    Rng& rng = frames_.empty() ? master_ : frames_.back()->rng;
    std::optional<std::string> answer;
    const bool pictures = filter.find("*.bmp") != std::string::npos;
    // Cancel 10% of the time. Otherwise a picture filter gets a typed picture name and any other
    // filter gets a filter save name.
    if (!Chance(rng, 10))
        answer = pictures ? OneOf(rng, corpus_.pictureSaves).typed : OneOf(rng, corpus_.filterSaves);
    if (!frames_.empty()) {
        frames_.back()->answers.push_back({"save", answer});
        Say(*frames_.back(), " | save dialog: " + (answer ? Quoted(*answer) : std::string("Cancel")));
    }
    return answer;
}

bool RandomUser::AnswerConfirm(const std::string& text) {
    Rng& rng = frames_.empty() ? master_ : frames_.back()->rng;
    // Leaving the program is confirmed 25% of the time, and every other question 50%.
    const bool yes = Chance(rng, text == "Uscire ora?" ? 25 : 50);
    if (!frames_.empty()) {
        // An empty text stands for No, so that a Yes reads as a value.
        frames_.back()->answers.push_back(
            {text, yes ? std::optional<std::string>("yes") : std::optional<std::string>("")});
        Say(*frames_.back(), " | " + Quoted(text) + " " + (yes ? "Yes" : "No"));
    }
    return yes;
}

}  // namespace

// The run's folder, named after the seed, is emptied before and removed after. The user lives in
// an inner scope, so its destructor stops the program and restores the environment before the
// folder goes.
RandomUserOutcome PlayRandomUser(const RandomUserSettings& settings) {
    const fs::path folder =
        fs::path(RandomUserFolder().empty() ? fs::temp_directory_path().string() : RandomUserFolder()) /
        ("run-" + std::to_string(settings.seed));
    std::error_code error;
    fs::remove_all(folder, error);
    fs::create_directories(folder);
    RandomUserOutcome outcome;
    {
        RandomUser user(settings, folder);
        outcome = user.Play();
    }
    fs::remove_all(folder, error);
    return outcome;
}

}  // namespace lf::test
