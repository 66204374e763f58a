// Scanning as a user does it, through our source manager and SANE's test backend: the menu
// command, the selection dialog, the source's window with its modes, resolution, feeder, Scan,
// Cancel and Close, and the backend's simulated failures. Pages are compared with what
// `scanimage` writes for the same settings.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <QTimer>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "app/Main.h"
#include "document/Document.h"
#include "document/PictureFiles.h"
#include "support/Forms.h"
#include "support/Locale.h"
#include "support/ScriptedDialogs.h"
#include "support/TestData.h"
#include "twain/MultiTWAIN.h"

namespace lf {
namespace {

using test::ShownMessage;

// A visible top-level window of that name, or nullptr.
QWidget* Window(const char* name) {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == name && w->isVisible()) return w;
    return nullptr;
}
template <class T>
T* Control(const char* window, const char* name) {
    QWidget* w = Window(window);
    return w ? w->findChild<T*>(name) : nullptr;
}
// The window is shown and has the keyboard's focus, as a user waits for before typing.
bool Active(const char* window) {
    QWidget* w = Window(window);
    return w != nullptr && w->isActiveWindow();
}
// A key as the user presses it: to the control with the focus in that window, or to the window.
void Press(const char* window, Qt::Key key) {
    QWidget* w = Window(window);
    ASSERT_NE(w, nullptr) << window;
    QWidget* focus = w->focusWidget();
    QTest::keyClick(focus && focus->isEnabled() ? focus : w, key);
}
void Click(const char* window, const char* name) {
    QPushButton* button = Control<QPushButton>(window, name);
    ASSERT_NE(button, nullptr) << window << "." << name;
    ASSERT_TRUE(button->isEnabled()) << window << "." << name;
    QTest::mouseClick(button, Qt::LeftButton);
}

// What the user does, one step after another, each when its moment has come; run by a timer
// inside whatever event loop is running (the selection dialog's, the scanner layer's).
class User {
public:
    User() {
        timer_.setInterval(2);
        QObject::connect(&timer_, &QTimer::timeout, [this] { Poll(); });
    }
    struct Step {
        std::string what;
        std::function<bool()> ready;
        std::function<void()> act;
    };
    void Then(std::string what, std::function<bool()> ready, std::function<void()> act) {
        steps_.push_back({std::move(what), std::move(ready), std::move(act)});
    }
    void Start() {
        started_ = std::chrono::steady_clock::now();
        timer_.start();
    }
    // Every step was done.
    void ExpectDone() {
        timer_.stop();
        EXPECT_EQ(next_, steps_.size())
            << "stuck before: " << (next_ < steps_.size() ? steps_[next_].what : "");
    }

private:
    void Poll() {
        if (busy_ || next_ >= steps_.size()) return;
        if (std::chrono::steady_clock::now() - started_ > std::chrono::seconds(30)) {
            // Give up without hanging: close whatever is open.
            timer_.stop();
            ADD_FAILURE() << "timed out waiting for: " << steps_[next_].what;
            if (QWidget* dialog = Window("SelectSourceDialog")) dialog->close();
            if (QPushButton* close = Control<QPushButton>("SourceForm", "CloseButton")) close->click();
            return;
        }
        if (!steps_[next_].ready()) return;
        busy_ = true;
        Step& step = steps_[next_++];
        step.act();
        busy_ = false;
    }
    std::vector<Step> steps_;
    size_t next_ = 0;
    bool busy_ = false;
    QTimer timer_;
    std::chrono::steady_clock::time_point started_;
};

// A picture as `scanimage` writes it (PNM: P4 line-art, P5 grey of 8 or 16 bits, P6 colour).
Bitmap ReadPnm(const std::string& bytes) {
    std::istringstream in(bytes);
    std::string magic;
    int w = 0, h = 0, maxval = 1;
    auto number = [&in] {
        in >> std::ws;
        while (in.peek() == '#') {
            std::string comment;
            std::getline(in, comment);
            in >> std::ws;
        }
        int n = 0;
        in >> n;
        return n;
    };
    in >> magic;
    w = number();
    h = number();
    if (magic != "P4") maxval = number();
    in.get();
    Bitmap picture(w, h);
    const int sampleBytes = maxval > 255 ? 2 : 1;
    for (int y = 0; y < h; ++y) {
        if (magic == "P4") {
            std::string row(size_t((w + 7) / 8), '\0');
            in.read(row.data(), std::streamsize(row.size()));
            for (int x = 0; x < w; ++x)
                picture.SetPixel(x, y,
                                 (uint8_t(row[size_t(x / 8)]) >> (7 - x % 8)) & 1 ? 0x000000 : 0xFFFFFF);
            continue;
        }
        const int channels = magic == "P6" ? 3 : 1;
        std::string row(size_t(w * channels * sampleBytes), '\0');
        in.read(row.data(), std::streamsize(row.size()));
        for (int x = 0; x < w; ++x) {
            uint8_t c[3];
            for (int k = 0; k < channels; ++k) c[k] = uint8_t(row[size_t((x * channels + k) * sampleBytes)]);
            picture.SetPixel(x, y, channels == 3 ? RGB(c[0], c[1], c[2]) : RGB(c[0], c[0], c[0]));
        }
    }
    return picture;
}

class SaneScan : public ::testing::Test {
protected:
    // SANE's library and its test backend stay loaded to the end of the program, although the
    // manager unloads them with itself, so that the sanitizer build's leak check at exit can name
    // them: an unloaded library shows up as an unknown module, which no suppression matches.
    // Loaded, they read SANE_CONFIG_DIR only once, so all tests of the program configure one
    // folder.
    static void SetUpTestSuite() {
        void* sane = ::dlopen("libsane.so.1", RTLD_NOW | RTLD_NODELETE);
        Dl_info info{};
        if (sane != nullptr && ::dladdr(::dlsym(sane, "sane_init"), &info) != 0 &&
            info.dli_fname != nullptr) {
            const auto backends = std::filesystem::canonical(info.dli_fname).parent_path() / "sane";
            ::dlopen((backends / "libsane-test.so.1").c_str(), RTLD_NOW | RTLD_NODELETE);
        }
        if (!saneConfig_) saneConfig_ = std::make_unique<test::TempDir>();
        ::setenv("SANE_CONFIG_DIR", saneConfig_->path().c_str(), 1);
    }
    static std::filesystem::path Sane() { return saneConfig_->path(); }
    void SetUp() override {
        ResetDocument();
        std::ofstream(Sane() / "dll.conf") << "test\n";
        ::setenv("XDG_CONFIG_HOME", (temp_.path() / "config").c_str(), 1);
        ::setenv("LUMAFORGE_TWAIN_DSM", LUMAFORGE_SANE_DSM, 1);
        Configure({});
    }
    void TearDown() override {
        forms_.reset();
        TWAIN_ForgetSession();
        ::unsetenv("LUMAFORGE_TWAIN_DSM");
        ResetDocument();
    }
    // The test devices' start-up options; extra lines override them.
    void Configure(const std::vector<std::string>& extra) {
        std::ofstream conf(Sane() / "test.conf");
        conf << "number_of_devices 2\nmode Gray\ndepth 8\nresolution 50\n"
                "test-picture \"Color pattern\"\nbr_x 80.0\nbr_y 100.0\n";
        for (const std::string& line : extra) conf << line << "\n";
    }
    void Start() {
        const std::string path = temp_.File("start.bmp");
        MainBitmap = old_;
        SaveFile(path);
        ResetDocument();
        forms_.emplace(QStringList{QString::fromStdString(path)});
        main_ = MainForm;
        main_->show();
    }
    // The user picks device `row` in the selection dialog (or cancels it with row -1).
    void ChooseSource(int row) {
        user_.Then(
            "the selection dialog", [] { return Window("SelectSourceDialog") != nullptr; },
            [row] {
                QListWidget* list = Control<QListWidget>("SelectSourceDialog", "SourceList");
                if (row >= 0) list->setCurrentRow(row);
                Click("SelectSourceDialog", row >= 0 ? "OKButton" : "CancelButton");
            });
    }
    void WhenSourceWindowOpens(std::function<void()> act) {
        user_.Then(
            "the source's window", [] { return Window("SourceForm") != nullptr; }, std::move(act));
    }
    static void Choose(const char* box, const QString& text) {
        QComboBox* combo = Control<QComboBox>("SourceForm", box);
        ASSERT_NE(combo, nullptr) << box;
        const int i = combo->findText(text);
        ASSERT_GE(i, 0) << box << " has no " << text.toStdString();
        combo->setCurrentIndex(i);
    }
    static void SetResolution(int dpi) {
        Control<QSpinBox>("SourceForm", "ResolutionSpinBox")->setValue(dpi);
    }
    static QString Status() { return Control<QLabel>("SourceForm", "StatusLabel")->text(); }
    static bool ScanEnded() {
        QPushButton* scan = Control<QPushButton>("SourceForm", "ScanButton");
        return scan != nullptr && scan->isEnabled();
    }
    void Scan() {
        user_.Start();
        main_->Action("ScanMenu")->trigger();
        user_.ExpectDone();
    }
    // What scanimage writes for test:0 with these options.
    Bitmap ScanImage(const std::string& options) {
        const std::string command =
            "scanimage -d test:0 --test-picture 'Color pattern' " + options + " 2>/dev/null";
        FILE* pipe = ::popen(command.c_str(), "r");
        std::string bytes;
        char buffer[65536];
        size_t n;
        while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) bytes.append(buffer, n);
        ::pclose(pipe);
        return ReadPnm(bytes);
    }

    // A key that should start a scan: if it did not, the window is closed so the test ends.
    static void PressToScan(Qt::Key key) {
        Press("SourceForm", key);
        if (ScanEnded()) {
            ADD_FAILURE() << "the key did not scan";
            Click("SourceForm", "CloseButton");
        }
    }
    // A key that should close the source's window, which goes when the scanner layer next looks:
    // if it is still there a while later, Close ends the test.
    void PressToClose(Qt::Key key) {
        Press("SourceForm", key);
        watchdog_.setSingleShot(true);
        watchdog_.callOnTimeout([] {
            if (Window("SourceForm") == nullptr) return;
            ADD_FAILURE() << "the key did not close the source's window";
            Click("SourceForm", "CloseButton");
        });
        watchdog_.start(5000);
    }

    static inline std::unique_ptr<test::TempDir> saneConfig_;
    test::TempDir temp_;
    test::ScriptedDialogs dialogs_;
    std::optional<test::ProgramForms> forms_;
    TMainForm* main_ = nullptr;
    User user_;
    QTimer watchdog_;
    const Bitmap old_ = test::RandomPicture(6, 5, 1);
};

struct PageCase {
    const char* name;
    const char* depth;  // the device's bits a sample
    const char* mode;
    const char* scanimageOptions;
};

class SanePages : public SaneScan, public ::testing::WithParamInterface<PageCase> {};

TEST_P(SanePages, TheScannedPageBecomesThePictureAsScanimageWritesIt) {
    const PageCase& c = GetParam();
    Configure({std::string("depth ") + c.depth});
    Start();
    ChooseSource(0);
    WhenSourceWindowOpens([&] {
        EXPECT_EQ(Control<QLabel>("SourceForm", "DeviceLabel")->text().toStdString(),
                  "Noname frontend-tester (test:0)");
        Choose("ModeComboBox", c.mode);
        SetResolution(50);
        Click("SourceForm", "ScanButton");
    });
    Scan();
    const Bitmap expected = ScanImage(c.scanimageOptions);
    ASSERT_EQ(MainBitmap.Width(), 157);
    ASSERT_EQ(MainBitmap.Height(), 196);
    EXPECT_EQ(MainBitmap, expected);
    EXPECT_TRUE(dialogs_.shown.empty());
    EXPECT_EQ(Window("SourceForm"), nullptr) << "the source's window is gone";
    EXPECT_EQ(TWAIN_SessionState(), 1);
    // The choice is kept where the next load of the manager finds it.
    std::ifstream remembered(temp_.path() / "config" / "lumaforge" / "twain-default-source");
    std::string name;
    remembered >> name;
    EXPECT_EQ(name, "test:0");
    main_->Action("UndoMenu")->trigger();
    EXPECT_EQ(MainBitmap, old_);
}

INSTANTIATE_TEST_SUITE_P(
    Modes, SanePages,
    ::testing::Values(
        PageCase{"Colour", "8", "Color", "--mode Color --depth 8 --resolution 50"},
        PageCase{"Grey", "8", "Gray", "--mode Gray --depth 8 --resolution 50"},
        PageCase{"SixteenBitColourReducedToEight", "16", "Color", "--mode Color --depth 16 --resolution 50"},
        PageCase{"SixteenBitGreyReducedToEight", "16", "Gray", "--mode Gray --depth 16 --resolution 50"},
        PageCase{"LineArt", "1", "Gray", "--mode Gray --depth 1 --resolution 50"}),
    [](const ::testing::TestParamInfo<PageCase>& info) { return std::string(info.param.name); });

// SANE's backends run inside the program and read their settings files through the C library: on
// a desktop whose numbers have a decimal comma the device still reads its scan area as written,
// 80.7 × 100.6 mm, at 50 dpi 158 × 198 pixels (not 80 × 100 mm, 157 × 196).
TEST_F(SaneScan, UnderAnItalianDesktopTheDeviceReadsItsSettingsAsWritten) {
    if (!test::LocaleAvailable(test::kItalian)) GTEST_SKIP() << test::LocaleMissing(test::kItalian);
    Configure({"br_x 80.7", "br_y 100.6"});
    Start();
    ChooseSource(0);
    WhenSourceWindowOpens([] {
        Choose("ModeComboBox", "Gray");
        SetResolution(50);
        Click("SourceForm", "ScanButton");
    });
    {
        const test::ScopedLocale italian(test::kItalian);
        Scan();
    }
    EXPECT_EQ(MainBitmap.Width(), 158);
    EXPECT_EQ(MainBitmap.Height(), 198);
}

// From the keyboard alone: in the selection dialog an arrow moves to the second device and Return
// selects it; in its window Return scans.
TEST_F(SaneScan, ReturnSelectsTheSourceAndScans) {
    Start();
    user_.Then(
        "the selection dialog with the focus", [] { return Active("SelectSourceDialog"); },
        [] {
            Press("SelectSourceDialog", Qt::Key_Down);
            Press("SelectSourceDialog", Qt::Key_Return);
        });
    WhenSourceWindowOpens([] {
        EXPECT_EQ(Control<QLabel>("SourceForm", "DeviceLabel")->text().toStdString(),
                  "Noname frontend-tester (test:1)");
        SetResolution(25);
        PressToScan(Qt::Key_Return);
    });
    Scan();
    EXPECT_EQ(MainBitmap.Width(), 78);
    EXPECT_EQ(MainBitmap.Height(), 98);
    EXPECT_EQ(Window("SourceForm"), nullptr);
    EXPECT_TRUE(dialogs_.shown.empty());
}

// Escape cancels the selection dialog (the first device opens, as with Cancel), stops a scan in
// progress, and then closes the source's window without a picture.
TEST_F(SaneScan, EscapeCancelsTheChoiceStopsTheScanAndClosesTheWindow) {
    // About fifty buffers, 20 ms apart.
    Configure({"read-delay true", "read-delay-duration 20000"});
    Start();
    user_.Then(
        "the selection dialog with the focus", [] { return Active("SelectSourceDialog"); },
        [] { Press("SelectSourceDialog", Qt::Key_Escape); });
    WhenSourceWindowOpens([] {
        EXPECT_EQ(Control<QLabel>("SourceForm", "DeviceLabel")->text().toStdString(),
                  "Noname frontend-tester (test:0)");
        Choose("ModeComboBox", "Color");
        SetResolution(300);
        PressToScan(Qt::Key_Return);
    });
    user_.Then(
        "the scan to run", [] { return Control<QProgressBar>("SourceForm", "ProgressBar")->value() > 0; },
        [] { Press("SourceForm", Qt::Key_Escape); });
    user_.Then("the scan to stop", ScanEnded, [this] {
        EXPECT_EQ(Status().toStdString(), "Cancelled");
        PressToClose(Qt::Key_Escape);
    });
    Scan();
    EXPECT_EQ(TWAIN_ImageCount(), 0);
    EXPECT_EQ(MainBitmap, old_);
    EXPECT_EQ(Window("SourceForm"), nullptr);
    EXPECT_TRUE(dialogs_.shown.empty());
}

TEST_F(SaneScan, AFeedersPagesArriveInOneBatchAndTheFirstIsThePicture) {
    Start();
    ChooseSource(1);
    WhenSourceWindowOpens([] {
        Choose("ModeComboBox", "Color");
        Choose("SourceComboBox", "Automatic Document Feeder");
        SetResolution(25);
        Click("SourceForm", "ScanButton");
    });
    Scan();
    // The test device's feeder holds ten pages.
    EXPECT_EQ(TWAIN_ImageCount(), 10);
    EXPECT_EQ(MainBitmap.Width(), 78);
    EXPECT_EQ(MainBitmap.Height(), 98);
    EXPECT_TRUE(dialogs_.shown.empty());
}

TEST_F(SaneScan, CancelDuringAScanThenCloseLeavesEverythingAsItWas) {
    // About fifty buffers, 20 ms apart.
    Configure({"read-delay true", "read-delay-duration 20000"});
    Start();
    SelRect = {1, 1, 2, 2};
    ChooseSource(0);
    int moves = 0, last = 0;
    WhenSourceWindowOpens([] {
        Choose("ModeComboBox", "Color");
        SetResolution(300);
        Click("SourceForm", "ScanButton");
    });
    user_.Then(
        "the progress bar moving",
        [&] {
            const int value = Control<QProgressBar>("SourceForm", "ProgressBar")->value();
            if (value != last) ++moves;
            last = value;
            return moves >= 3;
        },
        [] {
            EXPECT_FALSE(Control<QPushButton>("SourceForm", "ScanButton")->isEnabled());
            Click("SourceForm", "CancelButton");
        });
    user_.Then("the scan to stop", ScanEnded, [] {
        EXPECT_EQ(Status().toStdString(), "Cancelled");
        EXPECT_EQ(Control<QProgressBar>("SourceForm", "ProgressBar")->value(), 0);
        Click("SourceForm", "CloseButton");
    });
    Scan();
    EXPECT_EQ(TWAIN_ImageCount(), 0);
    EXPECT_EQ(MainBitmap, old_);
    EXPECT_EQ(SelRect, (TRect{1, 1, 2, 2}));
    EXPECT_FALSE(main_->Action("UndoMenu")->isEnabled());
    EXPECT_TRUE(dialogs_.shown.empty());
}

TEST_F(SaneScan, TheBackendsFailuresShowTheSourcesMessageAndThePictureStays) {
    struct Failure {
        const char* status;
        const char* source;
        const char* text;
    };
    for (const Failure& f :
         {Failure{"SANE_STATUS_IO_ERROR", "Flatbed", "Error during device I/O"},
          Failure{"SANE_STATUS_JAMMED", "Automatic Document Feeder", "Document feeder jammed"},
          Failure{"SANE_STATUS_COVER_OPEN", "Flatbed", "Scanner cover is open"},
          Failure{"SANE_STATUS_NO_MEM", "Flatbed", "Out of memory"}}) {
        SCOPED_TRACE(f.status);
        Configure({std::string("read-status-code \"") + f.status + "\""});
        Start();
        User user;
        std::string message;
        user.Then(
            "the selection dialog", [] { return Window("SelectSourceDialog") != nullptr; },
            [] { Click("SelectSourceDialog", "OKButton"); });
        user.Then(
            "the source's window", [] { return Window("SourceForm") != nullptr; },
            [&] {
                Choose("SourceComboBox", f.source);
                Click("SourceForm", "ScanButton");
            });
        user.Then("the scan to stop", ScanEnded, [&] {
            message = Status().toStdString();
            Click("SourceForm", "CloseButton");
        });
        user.Start();
        main_->Action("ScanMenu")->trigger();
        user.ExpectDone();
        EXPECT_EQ(message, std::string("The scanner reports: ") + f.text);
        EXPECT_EQ(MainBitmap, old_);
        EXPECT_FALSE(main_->Action("UndoMenu")->isEnabled());
        EXPECT_TRUE(dialogs_.shown.empty());
        forms_.reset();
    }
}

TEST_F(SaneScan, WithNoDeviceTheChoiceIsEmptyAndTheAcquisitionReportsIt) {
    std::ofstream(Sane() / "dll.conf") << "# no backends\n";
    Start();
    user_.Then(
        "the selection dialog", [] { return Window("SelectSourceDialog") != nullptr; },
        [] {
            EXPECT_EQ(Control<QListWidget>("SelectSourceDialog", "SourceList")->count(), 0);
            EXPECT_FALSE(Control<QPushButton>("SelectSourceDialog", "OKButton")->isEnabled());
            Click("SelectSourceDialog", "CancelButton");
        });
    Scan();
    EXPECT_EQ(dialogs_.shown,
              (std::vector<ShownMessage>{
                  {ShownMessage::Message, "TWAIN_ReportLastError: an error occurred", "TWAIN Error"}}));
    EXPECT_EQ(TWAIN_LastErrorCode(), 4);
    EXPECT_EQ(TWAIN_LastErrorCondition(), TWCC_NODS);
    EXPECT_EQ(MainBitmap, old_);
}

// At a large font the selection dialog still shows every device's name whole.
TEST_F(SaneScan, TheChoiceShowsEveryNameWholeAtALargeFont) {
    const QFont usual = QApplication::font();
    QFont large = usual;
    large.setPointSize(20);
    QApplication::setFont(large);
    struct Restore {
        QFont font;
        ~Restore() { QApplication::setFont(font); }
    } restore{usual};
    Start();
    user_.Then(
        "the selection dialog", [] { return Window("SelectSourceDialog") != nullptr; },
        [] {
            QListWidget* list = Control<QListWidget>("SelectSourceDialog", "SourceList");
            ASSERT_GT(list->count(), 0);
            const QFontMetrics metrics(list->font());
            for (int i = 0; i < list->count(); ++i)
                EXPECT_LE(metrics.horizontalAdvance(list->item(i)->text()), list->viewport()->width())
                    << list->item(i)->text().toStdString();
            Click("SelectSourceDialog", "CancelButton");
        });
    WhenSourceWindowOpens([] { Click("SourceForm", "CloseButton"); });
    Scan();
    EXPECT_EQ(MainBitmap, old_);
}

TEST_F(SaneScan, CancellingTheChoiceKeepsTheDefaultAndTheSourceWindowStillScans) {
    Start();
    ChooseSource(1);
    WhenSourceWindowOpens([] { Click("SourceForm", "CloseButton"); });
    Scan();
    EXPECT_EQ(MainBitmap, old_);
    // The next run: the dialog is cancelled, the source chosen before (test:1) opens.
    ChooseSource(-1);
    WhenSourceWindowOpens([] {
        EXPECT_EQ(Control<QLabel>("SourceForm", "DeviceLabel")->text().toStdString(),
                  "Noname frontend-tester (test:1)");
        SetResolution(10);
        Click("SourceForm", "ScanButton");
    });
    Scan();
    EXPECT_EQ(MainBitmap.Width(), 31);
    EXPECT_EQ(MainBitmap.Height(), 39);
}

}  // namespace
}  // namespace lf
