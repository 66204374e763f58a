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

#include "app/About.h"
#include "app/Custom.h"
#include "app/Main.h"
#include "app/Palette.h"
#include "document/Document.h"
#include "support/ScriptedDialogs.h"
#include "support/TestData.h"
#include "widgets/FormKit.h"

namespace lf::test {

class WindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetDocument();
        main_ = std::make_unique<TMainForm>();
        InstallMainWindowHooks({[this](bool enabled) { main_->setEnabled(enabled); },
                                [this](bool visible) { main_->setVisible(visible); },
                                [this](int left, int top) { main_->move(left, top); },
                                [this] {
                                    return TPoint{main_->x(), main_->y()};
                                }});
        about_ = std::make_unique<TAboutBox>();
        palette_ = std::make_unique<TPaletteForm>();
        custom_ = std::make_unique<TCustomFilterForm>();
        AboutBox = about_.get();
        PaletteForm = palette_.get();
        CustomFilterForm = custom_.get();
        main_->show();
    }
    void TearDown() override {
        CustomFilterForm = nullptr;
        PaletteForm = nullptr;
        AboutBox = nullptr;
        custom_.reset();
        palette_.reset();
        about_.reset();
        InstallMainWindowHooks({});
        main_.reset();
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

    // Every text of the window shows whole, at the usual font and a large one.
    static void ExpectNoTextClipped(QWidget* form, FormKit* kit) {
        for (int pointSize : {9, 16}) {
            QFont font = form->font();
            font.setPointSize(pointSize);
            form->setFont(font);
            kit->Arrange();
            for (QWidget* control : form->findChildren<QWidget*>()) {
                if (control->objectName().isEmpty()) continue;
                EXPECT_TRUE(TextFits(control))
                    << control->objectName().toStdString() << " at " << pointSize << " pt";
                EXPECT_TRUE(form->rect().contains(
                    control->geometry().translated(control->parentWidget()->mapTo(form, QPoint(0, 0)))))
                    << control->objectName().toStdString() << " leaves the window at " << pointSize << " pt";
            }
        }
    }

    ScriptedDialogs dialogs;
    TempDir dir;
    std::unique_ptr<TMainForm> main_;
    std::unique_ptr<TAboutBox> about_;
    std::unique_ptr<TPaletteForm> palette_;
    std::unique_ptr<TCustomFilterForm> custom_;
};

}  // namespace lf::test
