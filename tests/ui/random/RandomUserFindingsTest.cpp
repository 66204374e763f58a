// What the random user found, each as the short list of actions that shows it.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/About.h"
#include "app/Main.h"
#include "document/Document.h"
#include "retouch/Retouch.h"
#include "support/Forms.h"
#include "support/ScriptedDialogs.h"
#include "support/TestData.h"
#include "twain/MultiTWAIN.h"

namespace lf {
namespace {

namespace fs = std::filesystem;

QWidget* Window(const char* name) {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == name && w->isVisible()) return w;
    return nullptr;
}

// While "&Ritocco" has the main window hidden, the program's other windows come and go; none
// of them may end the program, which only "&Esci" and the main window's close box do.
class WhileRetouching : public ::testing::Test {
protected:
    void SetUp() override {
        ResetDocument();
        forms_.emplace();
        MainForm->show();
        PictureArrives(test::RandomPicture(40, 30, 3));
    }
    void TearDown() override {
        forms_.reset();
        ResetDocument();
    }
    void Choose(const char* name) { MainForm->Action(name)->trigger(); }
    // The toolkit ends a program only from inside its event loop: the steps run there, as the
    // user's do, and what they posted is delivered before the loop ends.
    static void InTheEventLoop(const std::function<void()>& steps) {
        QTimer::singleShot(0, [&] {
            steps();
            QCoreApplication::sendPostedEvents();
            QCoreApplication::exit(0);
        });
        QApplication::exec();
    }
    // The retouch window is still there to finish the work in (a program that ended has closed
    // every window), and OK brings the main window back.
    void ExpectTheProgramGoesOn() {
        EXPECT_TRUE(RetouchForm->isVisible());
        EXPECT_FALSE(MainForm->isVisible());
        QTest::mouseClick(RetouchForm->OKButton, Qt::LeftButton);
        EXPECT_TRUE(MainForm->isVisible());
    }

    test::ScriptedDialogs dialogs_;
    test::TempDir temp_;
    std::optional<test::ProgramForms> forms_;
};

TEST_F(WhileRetouching, TheAboutBoxClosesAndTheProgramGoesOn) {
    for (bool byCloseBox : {false, true}) {
        SCOPED_TRACE(byCloseBox ? "by its close box" : "by its button");
        InTheEventLoop([&] {
            Choose("AboutMenu");
            Choose("RetouchMenu");
            ASSERT_TRUE(AboutBox->isVisible());
            if (byCloseBox)
                AboutBox->close();
            else
                QTest::mouseClick(AboutBox->BitBtn1, Qt::LeftButton);
        });
        EXPECT_FALSE(AboutBox->isVisible());
        ExpectTheProgramGoesOn();
    }
}

// The scanner's window keeps the program usable, so the user may start retouching meanwhile;
// the end of the scan closes the scanner's windows.
TEST_F(WhileRetouching, AScanEndsAndTheProgramGoesOn) {
    fs::create_directories(temp_.path() / "sane");
    std::ofstream(temp_.path() / "sane" / "dll.conf") << "test\n";
    std::ofstream(temp_.path() / "sane" / "test.conf") << "resolution 25\nbr_x 20.0\nbr_y 20.0\n";
    // SANE's test scanner, and the scanner's choice remembered in a folder of the test's own.
    struct Environment {
        std::vector<std::pair<const char*, std::optional<std::string>>> previous;
        void Set(const char* name, const std::string& value) {
            const char* old = std::getenv(name);
            previous.push_back({name, old ? std::optional<std::string>(old) : std::nullopt});
            ::setenv(name, value.c_str(), 1);
        }
        ~Environment() {
            TWAIN_ForgetSession();
            for (const auto& [name, value] : previous)
                if (value)
                    ::setenv(name, value->c_str(), 1);
                else
                    ::unsetenv(name);
        }
    } environment;
    environment.Set("SANE_CONFIG_DIR", (temp_.path() / "sane").string());
    environment.Set("XDG_CONFIG_HOME", (temp_.path() / "config").string());
    environment.Set("LUMAFORGE_TWAIN_DSM", LUMAFORGE_SANE_DSM);

    // Each step once its window is there, from inside the scan command's own event loops.
    enum { Choosing, Retouching, Closing, Done, NoDevice } step = Choosing;
    QTimer user;
    user.setInterval(2);
    QObject::connect(&user, &QTimer::timeout, [&] {
        if (step == Choosing && Window("SelectSourceDialog")) {
            QWidget* dialog = Window("SelectSourceDialog");
            const bool device = dialog->findChild<QListWidget*>("SourceList")->count() > 0;
            step = device ? Retouching : NoDevice;
            QTest::mouseClick(dialog->findChild<QPushButton*>(device ? "OKButton" : "CancelButton"),
                              Qt::LeftButton);
        } else if (step == Retouching && Window("SourceForm")) {
            step = Closing;
            Choose("RetouchMenu");
        } else if (step == Closing) {
            step = Done;
            QTest::mouseClick(Window("SourceForm")->findChild<QPushButton*>("CloseButton"), Qt::LeftButton);
        }
    });
    user.start();
    QTimer::singleShot(20000, &user, [&] {
        if (QWidget* source = Window("SourceForm")) source->findChild<QPushButton*>("CloseButton")->click();
    });
    InTheEventLoop([&] { Choose("ScanMenu"); });
    user.stop();
    if (step == NoDevice) GTEST_SKIP() << "SANE's test device is missing (install libsane1)";
    ASSERT_EQ(step, Done);
    ExpectTheProgramGoesOn();
}

}  // namespace
}  // namespace lf
