// The window base: a window is declared as data (its name, title, flags, design size and opening
// policy, and a table of its controls) and built from it by the form kit; its tab order is the
// table's order, and it opens where its policy says.
#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>
#include <QWidget>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "widgets/FormKit.h"

namespace lf {

enum class ControlKind {
    Label,
    Button,
    CheckBox,
    RadioButton,
    GroupBox,
    Edit,
    ComboBox,
    ScrollBar,
    Shape,
    Image,
    Panel,
    PageControl,
    TabSheet,
    ColourGrid,
    Placed,  // a widget the window makes itself (a colour grid, a preview area)
};

// Where a window goes when it opens.
enum class Opening {
    FixedPlace,             // at its declared place, from the start; the program shows and hides it
    CentredWhenMade,        // centred on the screen once, when made; then where the user leaves it
    CentredAtFirstOpening,  // centred the first time it opens; then where the user leaves it
    CentredAtEveryOpening,  // centred on the screen each time it opens
    InPlaceOfMainWindow,    // at the main window's place, the main window hidden; kept on the screen
};

// A scroll bar's range, starting position and page step (0: a tenth of the range).
struct BarRange {
    int min = 0;
    int max = 100;
    int position = 0;
    int pageStep = 0;
};

// One row of a window's table of controls.
struct ControlDeclaration {
    ControlKind kind;
    const char* name;       // the object name
    const char* container;  // a control declared earlier, by name; "" for the window itself
    QString caption;        // a label's, button's or box's text, an edit's first text, a tab's title
    QString hint;           // the tooltip
    // In design units within the container. A label of size 0 × 0 takes its text's size; a placed
    // widget with a null rectangle is sized by its window, not by the kit. A tab sheet's
    // rectangle is its page control's page, so it stays null.
    QRect place;
    FormKit::Handler handler = {};                // click, tick, choice or change
    std::function<void(QWidget*)> keep = {};      // stores the control in the window's member
    BarRange range = {};                          // scroll bars only
    std::function<QWidget*(QWidget*)> make = {};  // placed widgets only: makes it in its container
};

// The keep column: the row's control goes into the window's member.
template <class T>
std::function<void(QWidget*)> Keep(T*& member) {
    return [&member](QWidget* control) { member = static_cast<T*>(control); };
}

// The header of a window's declaration.
struct FormHeader {
    const char* name;
    QString title;
    Qt::WindowFlags flags;
    QSize client;  // design units (pixels when not scaled)
    Opening opening;
    QPoint fixedPlace = {};  // Opening::FixedPlace only
    bool scaled = true;      // false: a window of fixed pixels with no controls and no kit
};

struct FormDeclaration {
    FormHeader header;
    std::vector<ControlDeclaration> controls;
};

class Form : public QWidget {
    Q_OBJECT
public:
    Form(QWidget* parent, FormHeader header);

    const FormDeclaration& Declaration() const { return declaration_; }
    FormKit* Kit() const { return kit_; }
    // A declared control by name; null when there is none.
    QWidget* Control(const std::string& name) const;

    // Shows the window where its opening policy says, raised and active.
    void Present();

protected:
    // Makes the rows' controls in their containers, in order; may run more than once before
    // Finish, each time appending to the table.
    void Declare(std::vector<ControlDeclaration> rows);
    // Places everything for the current font, sets the tab order to the table's order of the
    // controls that take focus, and puts a window centred when made in the middle of the screen.
    void Finish();

private:
    QWidget* Make(const ControlDeclaration& row, QWidget* container);

    FormDeclaration declaration_;
    FormKit* kit_ = nullptr;
    std::map<std::string, QWidget*> controls_;
    bool opened_ = false;
};

}  // namespace lf
