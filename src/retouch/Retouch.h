// The retouch window ("Finestra di ritocco"): the whole picture at one to one, painted by hand
// with the airbrush, the lighten and the darken brush, colours picked from it with any other
// mouse button; OK hands the picture back to the main window, Cancel discards it.
#pragma once

#include <QWidget>
#include <string>

#include "platform/Bitmap.h"
#include "platform/Rect.h"
#include "widgets/ColourControls.h"
#include "widgets/Form.h"

class QFrame;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QScrollArea;
class QTabWidget;

namespace lf {

class ScrollBar;
class TRetouchForm;

// The image control: the retouch picture at one to one, in picture coordinates, with a
// cross-hair. It repaints only the parts it is told have changed.
class TRetouchImage : public QWidget {
    Q_OBJECT
public:
    explicit TRetouchImage(TRetouchForm* form, QWidget* parent = nullptr);

    const Bitmap& Picture() const { return picture_; }
    Bitmap& Picture() { return picture_; }
    // The new picture; the control takes its size.
    void SetPicture(Bitmap&& picture);
    // Schedules a repaint of the changed rectangle (exclusive right and bottom).
    void Changed(const TRect& rect);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    TRetouchForm* form_;
    Bitmap picture_;
};

class TRetouchForm : public Form, public ColourControls {
    Q_OBJECT
public:
    // A stay-on-top tool window without title-bar buttons, hidden until Open().
    explicit TRetouchForm(QWidget* parent = nullptr);

    // What "&Ritocco" does once its command has taken the undo snapshot: the picture written to
    // the exchange file and loaded from it, the main window hidden and this window shown where it
    // stood.
    void Open();
    // Loads the picture file and fits the window to it.
    void Load(const std::string& fileName);

    // Event handlers, named after their components.
    void FormCreate();
    void ImageMouseDown(Qt::MouseButton button, int x, int y);
    void ImageMouseMove(int x, int y);
    void ImageMouseUp(Qt::MouseButton button);
    void ReloadButtonClick();
    void OKButtonClick();
    void CancelButtonClick();

    // The brushes and the eyedropper at a point of the picture, with the bars' settings.
    void AirBrush(int x, int y);
    void LightenDarken(int x, int y, int amount);
    void PickColor(int x, int y);

    bool Painting() const { return painting_; }
    bool Picking() const { return picking_; }

    QGroupBox* GroupBox1;
    QLabel* Image4;
    QLabel* Label6;
    QLabel* Image1;
    QRadioButton* AirBrushRadioButton;
    QLabel* Image2;
    QRadioButton* LightenRadioButton;
    QLabel* Image3;
    QRadioButton* DarkenRadioButton;
    QLabel* Label4;
    ScrollBar* SizeScrollBar;
    QLabel* Label7;
    ScrollBar* OpacityScrollBar;
    QTabWidget* PageControl;
    QWidget* RGB_page;
    QWidget* Standard_page;
    QPushButton* OKButton;
    QPushButton* CancelButton;
    QFrame* ImagePanel;
    // Holds the picture, and scrolls it when the screen has no room for all of it.
    QScrollArea* ImageScrollArea;
    TRetouchImage* Image;
    QPushButton* ReloadButton;

protected:
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void RunSelectedTool(int x, int y);
    // Sizes the picture area and the window for the picture, after every arrangement.
    void Fit();

    bool painting_ = false;
    bool picking_ = false;
};

// Created hidden by the program entry, in the seventh place.
extern TRetouchForm* RetouchForm;

}  // namespace lf
