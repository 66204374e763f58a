// The form kit: a window is its controls plus its handlers. Each control is placed at its
// documented position and size, given in design units (the pixels of a layout made for an
// 8-point "MS Sans Serif": about 5 pixels an average character, a 13-pixel line), and the kit
// scales the whole form, by one factor in both directions, to the font in use, as the original
// toolkit scaled a form by its font's metrics. The scale grows further where a text would not
// fit its control, so no text is ever clipped whatever the font; a font change re-places
// everything.
#pragma once

#include <QElapsedTimer>
#include <QMargins>
#include <QObject>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>
#include <functional>
#include <vector>

class QCheckBox;
class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QWidget;

namespace lf {

class ScrollBar;
class Shape;

inline constexpr double kDesignCharWidth = 5.0;
inline constexpr double kDesignLineHeight = 13.0;

// Whether a control's text shows whole: the room the style gives its text against what the
// text needs, at the control's current size and font. Labels, buttons, check boxes, radio
// buttons and group box titles; other widgets always fit.
bool TextFits(const QWidget* control);

// Puts a window in the middle of the primary screen's available area.
void CentreOnScreen(QWidget* window);
// Shows a window, raised above the others and active, as a command that opens it does.
void ShowActive(QWidget* window);
// The window manager's frame around a window: as measured once it is known, before that (until
// the window is first shown and framed) a usual title bar and border.
QMargins WindowFrame(const QWidget* window);
// Moves a window that reaches past its screen's right or bottom edge back onto the screen; its
// top-left corner stays where it was when there is room.
void KeepOnScreen(QWidget* window);

class FormKit : public QObject {
    Q_OBJECT
public:
    // form: the window; its client area is clientWidth × clientHeight design units.
    FormKit(QWidget* form, int clientWidth, int clientHeight);

    using Handler = std::function<void()>;

    // A label. With a size of 0 × 0 it is sized to its text (the platform's AutoSize).
    QLabel* Label(QWidget* parent, const char* name, const QString& text, QRect place);
    QLabel* Label(QWidget* parent, const char* name, const QString& text, QPoint at) {
        return Label(parent, name, text, QRect(at, QSize(0, 0)));
    }
    QPushButton* Button(QWidget* parent, const char* name, const QString& text, const QString& hint,
                        QRect place, Handler onClick);
    // A check box; onClick runs whenever its tick changes, by the user or by code.
    QCheckBox* CheckBox(QWidget* parent, const char* name, const QString& text, QRect place,
                        Handler onClick = {});
    // A radio button; the buttons with one parent form a group. onClick runs when it is chosen.
    QRadioButton* RadioButton(QWidget* parent, const char* name, const QString& text, QRect place,
                              Handler onClick = {});
    QGroupBox* GroupBox(QWidget* parent, const char* name, const QString& title, QRect place);
    // A horizontal bar with min..max and position; onChange runs on every real change.
    ScrollBar* HorizontalScrollBar(QWidget* parent, const char* name, QRect place, int min, int max,
                                   int position, Handler onChange = {});
    // A one-line edit box; onChange runs on every change of its text, by the user or by code.
    QLineEdit* Edit(QWidget* parent, const char* name, const QString& text, QRect place,
                    Handler onChange = {});
    // A drop-down list; onChange runs when the user chooses a line.
    QComboBox* ComboBox(QWidget* parent, const char* name, QRect place, Handler onChange = {});
    lf::Shape* ShapeControl(QWidget* parent, const char* name, QRect place);
    // An image: a label that shows a picture, stretched to its place.
    QLabel* Image(QWidget* parent, const char* name, QRect place);
    QFrame* Panel(QWidget* parent, const char* name, QRect place);
    QTabWidget* PageControl(QWidget* parent, const char* name, QRect place);
    QWidget* TabSheet(QTabWidget* pages, const char* name, const QString& caption);

    // Places a widget made elsewhere (a colour grid, a preview area) at a design rectangle.
    void Place(QWidget* control, QRect place);

    // Places everything again for the form's current font; the constructor's caller runs it
    // once all controls exist, and a font change runs it again.
    void Arrange();

    double ScaleX() const { return scaleX_; }
    double ScaleY() const { return scaleY_; }
    // A design rectangle at the current scale.
    QRect Scaled(QRect place) const;
    QSize ClientSize() const;

    // Runs handler inside the command guard (an error reaches the error box).
    static void RunHandler(const Handler& handler);

    // Escape presses this button (a Cancel or Close), as it does in a desktop's dialogs, wherever
    // the focus is in the window, unless the focused control takes Escape itself.
    void EscapePresses(QPushButton* button) { escapeButton_ = button; }

    // For a window that has no minimise button and holds the program while it is open (the main
    // window disabled or hidden): a window manager that minimises it anyway sees it come straight
    // back, since nothing would be left on the screen to bring it back with.
    void RefuseMinimise() { refuseMinimise_ = true; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Placed {
        QWidget* control;
        QRect place;
        bool autoSize;
    };
    void Apply();

    QWidget* form_;
    QSize client_;
    std::vector<Placed> placed_;
    double scaleX_ = 1.0;
    double scaleY_ = 1.0;
    bool arranging_ = false;
    bool refuseMinimise_ = false;
    QPushButton* escapeButton_ = nullptr;
    int refusals_ = 0;
    QElapsedTimer lastRefusal_;
};

}  // namespace lf
