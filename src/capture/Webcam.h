// The webcam window ("Video"): a chooser of the computer's cameras, the live preview, and the
// snapshot that makes the current frame the picture being edited.
#pragma once

#include <functional>

#include "widgets/Form.h"

class QComboBox;
class QPushButton;

namespace lf {

class TVideo;

class TVideoForm : public Form {
    Q_OBJECT
public:
    // A stay-on-top tool window, hidden until Open().
    explicit TVideoForm(QWidget* parent = nullptr);

    // What "&Webcam" does: shows the window, or brings it to the front.
    void Open();

    // Event handlers, named after their components.
    void FormCreate();
    void DriversComboBoxChange();
    void SnapshotButtonClick();
    void OkButtonClick();

    TVideo* VideoSource;
    QComboBox* DriversComboBox;
    QPushButton* SnapshotButton;
    QPushButton* OkButton;

signals:
    // The window was shown or hidden: the main window's "&Webcam" check mark follows it.
    void VisibilityChanged(bool visible);

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    // The user typed into the chooser's text field since the last line chosen.
    bool typed_ = false;
};

// Created hidden with the other forms, in the third place.
extern TVideoForm* VideoForm;

// The platform's default beep; tests replace it to hear it.
void SetBeepHook(std::function<void()> beep);

}  // namespace lf
