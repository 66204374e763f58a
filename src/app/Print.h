// The print window: the sheet's orientation, and OK, which prints the main window's picture.
#pragma once

#include "widgets/Form.h"

class QGroupBox;
class QPushButton;
class QRadioButton;

namespace lf {

class Shape;

class TPrintForm : public Form {
    Q_OBJECT
public:
    // A stay-on-top tool window, centred on the screen, hidden until Open(); parent is optional.
    explicit TPrintForm(QWidget* parent = nullptr);

    // Shows the window without blocking the main window; the last choice is still selected.
    void Open();

    // Event handlers, named after their components.
    void Button1Click();
    void Button2Click();

    QGroupBox* GroupBox1;
    QRadioButton* RadioButton2;
    QRadioButton* PortraitRadioButton;
    Shape* Shape2;
    Shape* Shape1;
    QPushButton* Button1;
    QPushButton* Button2;
};

// Created hidden by the program entry, in the fifth place.
extern TPrintForm* PrintForm;

}  // namespace lf
