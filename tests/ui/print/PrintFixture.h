// What the print tests share: the main window started on a picture file, the print window made
// as the program entry makes it, the menu reached by component name and clicks on controls.
#pragma once

#include <gtest/gtest.h>

#include <QAction>
#include <QTest>
#include <memory>
#include <string>

#include "app/Main.h"
#include "app/Print.h"
#include "document/Document.h"
#include "document/PictureFiles.h"
#include "support/ScriptedDialogs.h"
#include "support/TestData.h"

namespace lf::test {

class PrintFixture : public ::testing::Test {
protected:
    void SetUp() override {
        ResetDocument();
        PrintForm = new TPrintForm();
    }
    void TearDown() override {
        main_.reset();
        delete PrintForm;
        PrintForm = nullptr;
        ResetDocument();
    }

    // The picture saved as `fileName` and named on the command line, as a user starts with it.
    TMainForm& StartWith(const Bitmap& picture, const std::string& fileName) {
        const std::string path = temp_.File(fileName);
        MainBitmap = picture;
        SaveFile(path);
        ResetDocument();
        main_ = std::make_unique<TMainForm>(QStringList{QString::fromStdString(path)});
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
    std::unique_ptr<TMainForm> main_;
};

}  // namespace lf::test
