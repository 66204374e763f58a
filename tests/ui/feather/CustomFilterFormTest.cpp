// The custom filter window as a user meets it: opened from "&Imposta filtro", formulas typed,
// OK, Cancel, Clear and Help clicked, filter files loaded and saved through the answered file
// dialogs; then the picture, the texts, the buttons, the caption and the messages are read.
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QTimer>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "WindowFixture.h"
#include "support/RealDialogs.h"

namespace lf {
namespace {

using test::ShownMessage;

std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}
void WriteAll(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

class CustomFilterWindow : public test::WindowTest {
protected:
    TCustomFilterForm& Form() { return *custom_; }
    void Type(QLineEdit* edit, const QString& text) {
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Delete);
        QTest::keyClicks(edit, text);
    }
    void TypeAll(const QString& r, const QString& g, const QString& b) {
        Type(Form().REdit, r);
        Type(Form().GEdit, g);
        Type(Form().BEdit, b);
    }
    std::string Caption() { return Form().windowTitle().toStdString(); }
    // OK, Save and Clear, which the button rule enables together.
    std::vector<bool> Buttons() {
        return {Form().OKButton->isEnabled(), Form().SaveButton->isEnabled(),
                Form().ClearButton->isEnabled()};
    }
    std::vector<std::string> Texts() {
        return {Form().REdit->text().toStdString(), Form().GEdit->text().toStdString(),
                Form().BEdit->text().toStdString()};
    }
};

// Its controls, captions, hints and places are checked with every window's declaration; here
// what they start as.
TEST_F(CustomFilterWindow, StartsEmptyWithOnlyLoadAndHelpEnabledAndTheWarningInRed) {
    TCustomFilterForm& f = Form();
    EXPECT_FALSE(f.isVisible());
    EXPECT_FALSE(f.windowFlags() & Qt::WindowCloseButtonHint);
    EXPECT_EQ(Texts(), (std::vector<std::string>{"", "", ""}));
    EXPECT_EQ(Buttons(), (std::vector<bool>{false, false, false}));
    for (QPushButton* button : {f.LoadButton, f.HelpButton, f.CancelButton}) {
        EXPECT_TRUE(button->isEnabled()) << button->objectName().toStdString();
    }
    for (QLineEdit* edit : {f.REdit, f.GEdit, f.BEdit}) {
        EXPECT_TRUE(edit->font().bold()) << edit->objectName().toStdString();
    }
    EXPECT_TRUE(f.Label4->wordWrap());
    EXPECT_EQ(f.Label4->palette().color(QPalette::WindowText), QColor(Qt::red));
}

TEST_F(CustomFilterWindow, TheButtonRuleFollowsAllThreeTexts) {
    const struct {
        const char *r, *g, *b;
        bool enabled;
    } cases[] = {
        {"R1", "G1", "B1", false},        {"R1 ", "G1", "B1", true}, {"r1", "G1", "B1", true},
        {"255-R1", "G1", "", false},      {"", "G1", "B1", false},   {" ", " ", " ", true},
        {"255-R1", "255-G1", "B1", true}, {"R1", "G1", "B1 ", true},
    };
    Arrive(test::SolidPicture(4, 4, 0));
    Choose("CustomfilterMenu");
    for (const auto& c : cases) {
        TypeAll(c.r, c.g, c.b);
        EXPECT_EQ(Buttons(), std::vector<bool>(3, c.enabled))
            << '"' << c.r << "\" \"" << c.g << "\" \"" << c.b << '"';
    }
}

TEST_F(CustomFilterWindow, OKRunsTheFilterWithSpacesRemovedAndGivesTheMainWindowBack) {
    Arrive(test::MakePicture(2, 1, {RGB(0, 128, 255), RGB(10, 20, 30)}));
    Choose("CustomfilterMenu");
    EXPECT_TRUE(Form().isVisible());
    EXPECT_FALSE(main_->isEnabled());
    EXPECT_FALSE(Enabled("UndoMenu"));
    TypeAll("255 - R1", "255 - G1", "2 55-B1");
    Click(Form().OKButton);
    EXPECT_EQ(MainBitmap.Pixel(0, 0), RGB(255, 127, 0));
    EXPECT_EQ(MainBitmap.Pixel(1, 0), RGB(245, 235, 225));
    EXPECT_FALSE(Form().isVisible());
    EXPECT_TRUE(main_->isEnabled());
    EXPECT_TRUE(Enabled("UndoMenu"));
    EXPECT_TRUE(dialogs.shown.empty());

    // Reopened, it shows the texts as they were left; Undo brings the picture back.
    Choose("UndoMenu");
    EXPECT_EQ(MainBitmap.Pixel(0, 0), RGB(0, 128, 255));
    Choose("CustomfilterMenu");
    EXPECT_EQ(Texts(), (std::vector<std::string>{"255 - R1", "255 - G1", "2 55-B1"}));
    EXPECT_EQ(Buttons(), std::vector<bool>(3, true));
}

TEST_F(CustomFilterWindow, FormulasThatChangeNothingOrFail) {
    const Bitmap picture = test::MakePicture(2, 1, {RGB(1, 2, 3), RGB(200, 7, 49)});
    Arrive(picture);
    Choose("CustomfilterMenu");
    // A trailing space makes the identity runnable; it changes nothing.
    TypeAll("R1 ", "G1", "B1");
    Click(Form().OKButton);
    EXPECT_EQ(test::Describe(MainBitmap), test::Describe(picture));
    // Spaces only: the channel is empty after the spaces go, fails, and becomes 0.
    Choose("CustomfilterMenu");
    TypeAll("R1", "   ", "r1");
    Click(Form().OKButton);
    EXPECT_EQ(MainBitmap.Pixel(0, 0), RGB(1, 0, 0));
    EXPECT_EQ(MainBitmap.Pixel(1, 0), RGB(200, 0, 0));
}

TEST_F(CustomFilterWindow, CancelLeavesThePictureAndTheUndoState) {
    const Bitmap picture = test::RandomPicture(3, 3, 4);
    Arrive(picture);
    Choose("CustomfilterMenu");
    TypeAll("0", "0", "0");
    Click(Form().CancelButton);
    EXPECT_FALSE(Form().isVisible());
    EXPECT_TRUE(main_->isEnabled());
    EXPECT_EQ(test::Describe(MainBitmap), test::Describe(picture));
    EXPECT_FALSE(Enabled("UndoMenu"));
    Choose("CustomfilterMenu");
    EXPECT_EQ(Texts(), (std::vector<std::string>{"0", "0", "0"}));
}

TEST_F(CustomFilterWindow, ClosingByTheWindowManagerIsCancelAndGivesTheMainWindowBack) {
    Arrive(test::RandomPicture(3, 3, 5));
    Choose("CustomfilterMenu");
    ASSERT_FALSE(main_->isEnabled());
    EXPECT_TRUE(Form().close());
    EXPECT_FALSE(Form().isVisible());
    EXPECT_TRUE(main_->isEnabled());
    EXPECT_FALSE(Enabled("UndoMenu"));
}

// The main window is disabled meanwhile: minimised by the window manager, the window comes back.
TEST_F(CustomFilterWindow, AMinimisedWindowComesBack) {
    Arrive(test::RandomPicture(3, 3, 5));
    Choose("CustomfilterMenu");
    Form().showMinimized();
    EXPECT_TRUE(QTest::qWaitFor([&] { return !Form().isMinimized(); }, 2000));
    EXPECT_TRUE(Form().isVisible());
    // A window manager that insists wins after a few tries within a second: no endless fight.
    for (int attempt = 0; attempt < 2; ++attempt) {
        Form().showMinimized();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !Form().isMinimized(); }, 2000)) << attempt;
    }
    Form().showMinimized();
    QTest::qWait(50);
    EXPECT_TRUE(Form().isMinimized());
}

TEST_F(CustomFilterWindow, ClearEmptiesTheTextsAndTheCaption) {
    const std::string path = dir.File("invert.fil");
    WriteAll(path, "255-R1\r\n255-G1\r\n255-B1\r\n");
    Arrive(test::SolidPicture(2, 2, 0));
    Choose("CustomfilterMenu");
    dialogs.fileAnswers.push_back(path);
    Click(Form().LoadButton);
    EXPECT_EQ(Caption(), "Custom filter - " + path);
    Click(Form().ClearButton);
    EXPECT_EQ(Texts(), (std::vector<std::string>{"", "", ""}));
    EXPECT_EQ(Caption(), "Custom filter");
    EXPECT_EQ(Buttons(), std::vector<bool>(3, false));
}

TEST_F(CustomFilterWindow, HelpShowsTheOperatorsAndFunctions) {
    Arrive(test::SolidPicture(2, 2, 0));
    Choose("CustomfilterMenu");
    Click(Form().HelpButton);
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].kind, ShownMessage::Information);
    EXPECT_EQ(
        dialogs.shown[0].text,
        "Scrivi i tuoi filtri!\r\n\r\nR1, G1 e B1 sono valori interi tra 0 e 255 corrispondenti ai canali "
        "Rosso, \r\nverde e Blu. E\u00b4 possibile usare i seguenti operatori e funzioni: \r\n\r\n+, -, *, "
        "/, "
        "^, (, ), ABS, ATAN, COS, EXP, LN, ROUND, SIN, SQR, SQRT, TRUNC");
    EXPECT_TRUE(Form().isVisible());
}

TEST_F(CustomFilterWindow, SavingWritesThreeLinesAndLoadingRestoresThem) {
    Arrive(test::SolidPicture(2, 2, 0));
    Choose("CustomfilterMenu");
    TypeAll("255 - R1", "G1", "B1");
    dialogs.fileAnswers.push_back(dir.File("invert.fil"));
    Click(Form().SaveButton);
    const std::string path = dir.File("invert.fil");
    EXPECT_EQ(ReadAll(path), "255 - R1\r\nG1\r\nB1\r\n");
    EXPECT_EQ(Caption(), "Custom filter - " + path);
    EXPECT_EQ(dialogs.fileDialogFilters.back(), "Filter files (*.fil)|*.fil");
    EXPECT_EQ(dialogs.fileDialogDefaultExtensions.back(), "fil");

    Click(Form().ClearButton);
    dialogs.fileAnswers.push_back(path);
    Click(Form().LoadButton);
    EXPECT_EQ(dialogs.fileDialogFilters.back(), "Filter files (*.fil)|*.fil");
    EXPECT_EQ(Texts(), (std::vector<std::string>{"255 - R1", "G1", "B1"}));
    EXPECT_EQ(Caption(), "Custom filter - " + path);
    EXPECT_EQ(Buttons(), std::vector<bool>(3, true));
    EXPECT_TRUE(dialogs.shown.empty());
}

TEST_F(CustomFilterWindow, LoadedFilesFillTheBoxesByTheLineRules) {
    const struct {
        const char* what;
        std::string bytes;
        std::vector<std::string> texts;
        bool enabled;
    } cases[] = {
        {"one line", "R1*2\r\n", {"R1*2", "", ""}, false},
        {"LF alone", "255-R1\nG1\nB1\n", {"255-R1\nG1\nB1\n", "", ""}, false},
        {"the identity", "R1\r\nG1\r\nB1\r\n", {"R1", "G1", "B1"}, false},
        {"lone CR and extra lines", "G1\rR1\rB1\rjunk\r", {"G1", "R1", "B1"}, true},
    };
    Arrive(test::SolidPicture(2, 2, 0));
    Choose("CustomfilterMenu");
    for (const auto& c : cases) {
        const std::string path = dir.File("case.fil");
        WriteAll(path, c.bytes);
        dialogs.fileAnswers.push_back(path);
        Click(Form().LoadButton);
        EXPECT_EQ(Texts(), c.texts) << c.what;
        EXPECT_EQ(Buttons(), std::vector<bool>(3, c.enabled)) << c.what;
    }
}

TEST_F(CustomFilterWindow, OverwritingAsksAndAFailedLoadChangesNothing) {
    const std::string path = dir.File("old.fil");
    WriteAll(path, "old\r\nG1\r\nB1\r\n");
    Arrive(test::SolidPicture(2, 2, 0));
    Choose("CustomfilterMenu");
    TypeAll("R1/2", "G1", "B1");

    // No: the file and the caption stay.
    dialogs.fileAnswers.push_back(path);
    dialogs.confirmAnswers.push_back(false);
    Click(Form().SaveButton);
    EXPECT_EQ(dialogs.shown, (std::vector<ShownMessage>{{ShownMessage::Confirm, "File exists. Overwrite?"}}));
    EXPECT_EQ(ReadAll(path), "old\r\nG1\r\nB1\r\n");
    EXPECT_EQ(Caption(), "Custom filter");
    // Yes: replaced.
    dialogs.fileAnswers.push_back(path);
    dialogs.confirmAnswers.push_back(true);
    Click(Form().SaveButton);
    EXPECT_EQ(ReadAll(path), "R1/2\r\nG1\r\nB1\r\n");
    EXPECT_EQ(Caption(), "Custom filter - " + path);

    // Cancel in the dialog does nothing; a file that cannot be read gives the error box and
    // leaves the texts and the caption.
    dialogs.shown.clear();
    dialogs.fileAnswers.push_back(std::nullopt);
    Click(Form().LoadButton);
    EXPECT_TRUE(dialogs.shown.empty());
    const std::string missing = dir.File("missing.fil");
    dialogs.fileAnswers.push_back(missing);
    Click(Form().LoadButton);
    EXPECT_EQ(dialogs.shown,
              (std::vector<ShownMessage>{{ShownMessage::Error, "Cannot open file " + missing + ": " +
                                                                   std::strerror(ENOENT) + "."}}));
    EXPECT_EQ(Texts(), (std::vector<std::string>{"R1/2", "G1", "B1"}));
    EXPECT_EQ(Caption(), "Custom filter - " + path);
}

// With the real boxes: the error after a failed Load belongs to the custom filter window, which
// stays on top of everything, so the box shows in front of it and not behind it where it could not
// be reached (after a file dialog closes, no window may be active yet).
TEST_F(CustomFilterWindow, BoxesAfterAFileDialogShowInFrontOfTheWindow) {
    test::RealDialogs installed;
    Arrive(test::SolidPicture(2, 2, 0));
    Choose("CustomfilterMenu");
    Form().activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&Form()));

    const QString missing = QString::fromStdString(dir.File("missing.fil"));
    QWidget* boxParent = nullptr;
    QString boxText;
    test::WhenModal<QFileDialog>([&](QFileDialog* dialog) {
        if (auto* edit = dialog->findChild<QLineEdit*>("fileNameEdit")) edit->setText(missing);
        static_cast<QDialog*>(dialog)->accept();
        // As under a real window manager, the window that opened the dialog is not yet active
        // again when the box comes.
        QT_WARNING_PUSH
        QT_WARNING_DISABLE_DEPRECATED
        QApplication::setActiveWindow(nullptr);
        QT_WARNING_POP
        test::WhenModal<QMessageBox>([&](QMessageBox* box) {
            boxParent = box->parentWidget();
            boxText = box->text();
            box->done(0);
        });
    });
    Click(Form().LoadButton);
    EXPECT_EQ(boxText.toStdString(),
              "Cannot open file " + missing.toStdString() + ": " + std::strerror(ENOENT) + ".");
    EXPECT_EQ(boxParent, &Form());
}

}  // namespace
}  // namespace lf
