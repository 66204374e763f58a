// What the print tests share: the program's forms made as the program entry makes them, the main
// window started on a picture file, the menu reached by component name and clicks on controls.
#pragma once

#include <gtest/gtest.h>

#include <QAction>
#include <QTest>
#include <optional>
#include <string>

#include "app/Main.h"
#include "app/Print.h"
#include "document/Document.h"
#include "document/PictureFiles.h"
#include "support/Forms.h"
#include "support/ScriptedDialogs.h"
#include "support/TestData.h"

namespace lf::test {

class PrintFixture : public ::testing::Test {
protected:
    void SetUp() override { ResetDocument(); }
    void TearDown() override {
        forms_.reset();
        ResetDocument();
    }

    // The picture saved as `fileName` and named on the command line, as a user starts with it.
    TMainForm& StartWith(const Bitmap& picture, const std::string& fileName) {
        forms_.reset();
        const std::string path = temp_.File(fileName);
        MainBitmap = picture;
        SaveFile(path);
        ResetDocument();
        forms_.emplace(QStringList{QString::fromStdString(path)});
        main_ = MainForm;
        main_->show();
        return *main_;
    }
    void Choose(const char* name) {
        QAction* action = main_->findChild<QAction*>(name);
        ASSERT_NE(action, nullptr) << name;
        action->trigger();
    }
    static void Click(QWidget* control) { QTest::mouseClick(control, Qt::LeftButton); }

    // "&Stampa", the sheet, then OK.
    void PrintAs(Orientation orientation) {
        Choose("PrintMenu");
        ASSERT_TRUE(PrintForm->isVisible());
        Click(orientation == Orientation::Portrait ? PrintForm->PortraitRadioButton
                                                   : PrintForm->RadioButton2);
        Click(PrintForm->Button1);
    }

    TempDir temp_;
    ScriptedDialogs dialogs_;
    std::optional<ProgramForms> forms_;
    TMainForm* main_ = nullptr;
};

}  // namespace lf::test
