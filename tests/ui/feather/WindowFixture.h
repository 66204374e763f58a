// The main window with the custom filter window, the colour window and the About box made as the
// program makes them, a picture arrived, the main-window hooks installed and the dialogs scripted.
#pragma once

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <memory>
#include <optional>

#include "app/About.h"
#include "app/Main.h"
#include "customfilter/Custom.h"
#include "document/Document.h"
#include "filters/Palette.h"
#include "support/Forms.h"
#include "support/ScriptedDialogs.h"
#include "support/TestData.h"

namespace lf::test {

class WindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetDocument();
        forms_.emplace();
        main_ = MainForm;
        about_ = AboutBox;
        palette_ = PaletteForm;
        custom_ = CustomFilterForm;
        main_->show();
    }
    void TearDown() override {
        forms_.reset();
        ResetDocument();
    }

    // A picture arrives as a pasted one does: all of it selected, the filter menu enabled.
    void Arrive(const Bitmap& picture) { PictureArrives(Bitmap(picture)); }

    void Choose(const char* name) {
        QAction* action = main_->Action(name);
        ASSERT_NE(action, nullptr) << name;
        ASSERT_TRUE(action->isEnabled()) << name;
        action->trigger();
    }
    bool Enabled(const char* name) { return main_->Action(name)->isEnabled(); }
    static void Click(QWidget* widget) { QTest::mouseClick(widget, Qt::LeftButton); }
    static std::string Text(const QLabel* label) { return label->text().toStdString(); }

    ScriptedDialogs dialogs;
    TempDir dir;
    std::optional<ProgramForms> forms_;
    TMainForm* main_ = nullptr;
    TAboutBox* about_ = nullptr;
    TPaletteForm* palette_ = nullptr;
    TCustomFilterForm* custom_ = nullptr;
};

}  // namespace lf::test
