// The About box: the program's emblem, name, version and three credit lines.
#pragma once

#include <QWidget>

#include "widgets/Emblem.h"

class QFrame;
class QLabel;
class QPushButton;

namespace lf {

class FormKit;

class TAboutBox : public QWidget {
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

    FormKit* Kit() const { return kit_; }

private:
    FormKit* kit_;
};

// Created hidden by the program entry, in the sixth place.
extern TAboutBox* AboutBox;

}  // namespace lf
