// The About box: the program's emblem, name, version and three credit lines.
#pragma once

#include "widgets/Emblem.h"
#include "widgets/Form.h"

class QFrame;
class QLabel;
class QPushButton;

namespace lf {

class TAboutBox : public Form {
    Q_OBJECT
public:
    // A stay-on-top dialog window, hidden until Open().
    explicit TAboutBox(QWidget* parent = nullptr);

    // Shows the box centred on the screen, without blocking the main window.
    void Open();

    void BitBtn1Click();

    QFrame* Panel1;
    QLabel* ProgramIcon;
    QLabel* ProductName;
    QLabel* Version;
    QLabel* Label1;
    QLabel* Copyright;
    QLabel* Comments;
    QPushButton* BitBtn1;
};

// Created hidden by the program entry, in the sixth place.
extern TAboutBox* AboutBox;

}  // namespace lf
