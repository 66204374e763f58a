// The custom filter window ("Custom filter"): three formulas typed, loaded from and saved to
// filter files, and run on the selection by OK. The main window stays disabled while it is open.
#pragma once

#include "expr/Parser.h"
#include "widgets/Form.h"

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace lf {

inline constexpr const char* kFilterFileFilter = "Filter files (*.fil)|*.fil";
inline constexpr const char* kFilterFileExtension = "fil";
inline constexpr const char* kCustomFilterCaption = "Custom filter";

class TCustomFilterForm : public Form {
    Q_OBJECT
public:
    // A stay-on-top tool window without a close button, hidden until Open().
    explicit TCustomFilterForm(QWidget* parent = nullptr);

    // Shows the window (the menu command disables the main window first).
    void Open();

    // Event handlers, named after their components.
    void REditChange() { ButtonRule(); }
    void GEditChange() { ButtonRule(); }
    void BEditChange() { ButtonRule(); }
    void OKButtonClick();
    void CancelButtonClick();
    void ClearButtonClick();
    void HelpButtonClick();
    void LoadButtonClick();
    void SaveButtonClick();

    QGroupBox* GroupBox1;
    QLabel* Label1;
    QLabel* Label2;
    QLabel* Label3;
    QLineEdit* REdit;
    QLineEdit* GEdit;
    QLineEdit* BEdit;
    QPushButton* LoadButton;
    QPushButton* SaveButton;
    QPushButton* ClearButton;
    QPushButton* HelpButton;
    QLabel* Label4;
    QPushButton* OKButton;
    QPushButton* CancelButton;

protected:
    // A window manager that draws a close button anyway: closing there is Cancel, so the main
    // window is never left disabled behind a hidden dialog.
    void closeEvent(QCloseEvent* event) override;

private:
    void ButtonRule();
};

// The main window's expression parser, through which the custom filter parses what it cannot
// compile.
extern TMathParser MathParser;

// Created hidden by the program entry, in the ninth place.
extern TCustomFilterForm* CustomFilterForm;

}  // namespace lf
