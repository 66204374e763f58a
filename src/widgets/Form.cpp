// The window base: controls made from the window's table, placed by the kit, tabbed in the
// table's order, and the window opened where its policy says.
#include "widgets/Form.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <set>
#include <utility>

#include "document/Document.h"
#include "widgets/ColorGrid.h"
#include "widgets/ScrollBar.h"
#include "widgets/Shape.h"

namespace lf {

Form::Form(QWidget* parent, FormHeader header) : QWidget(parent, header.flags) {
    declaration_.header = std::move(header);
    const FormHeader& h = declaration_.header;
    setObjectName(h.name);
    setWindowTitle(h.title);
    if (h.scaled)
        kit_ = new FormKit(this, h.client.width(), h.client.height());
    else
        setFixedSize(h.client);
    if (h.opening == Opening::FixedPlace) move(h.fixedPlace);
}

QWidget* Form::Control(const std::string& name) const {
    const auto found = controls_.find(name);
    return found == controls_.end() ? nullptr : found->second;
}

QWidget* Form::Make(const ControlDeclaration& row, QWidget* container) {
    FormKit& k = *kit_;
    const FormKit::Handler& handler = row.handler;
    switch (row.kind) {
        case ControlKind::Label:
            return k.Label(container, row.name, row.caption, row.place);
        case ControlKind::Button:
            return k.Button(container, row.name, row.caption, row.hint, row.place, handler);
        case ControlKind::CheckBox:
            return k.CheckBox(container, row.name, row.caption, row.place, handler);
        case ControlKind::RadioButton:
            return k.RadioButton(container, row.name, row.caption, row.place, handler);
        case ControlKind::GroupBox:
            return k.GroupBox(container, row.name, row.caption, row.place);
        case ControlKind::Edit:
            return k.Edit(container, row.name, row.caption, row.place, handler);
        case ControlKind::ComboBox:
            return k.ComboBox(container, row.name, row.place, handler);
        case ControlKind::ScrollBar: {
            ScrollBar* bar = k.HorizontalScrollBar(container, row.name, row.place, row.range.min,
                                                   row.range.max, row.range.position, handler);
            if (row.range.pageStep > 0) bar->setPageStep(row.range.pageStep);
            return bar;
        }
        case ControlKind::Shape:
            return k.ShapeControl(container, row.name, row.place);
        case ControlKind::Image:
            return k.Image(container, row.name, row.place);
        case ControlKind::Panel:
            return k.Panel(container, row.name, row.place);
        case ControlKind::PageControl:
            return k.PageControl(container, row.name, row.place);
        case ControlKind::TabSheet:
            return k.TabSheet(qobject_cast<QTabWidget*>(container), row.name, row.caption);
        case ControlKind::ColourGrid: {
            auto* grid = new ColorGrid(container);
            grid->setObjectName(row.name);
            grid->OnChange = handler;
            k.Place(grid, row.place);
            return grid;
        }
        case ControlKind::Placed: {
            QWidget* widget = row.make(container);
            widget->setObjectName(row.name);
            if (!row.place.isNull()) k.Place(widget, row.place);
            return widget;
        }
    }
    return nullptr;
}

void Form::Declare(std::vector<ControlDeclaration> rows) {
    for (ControlDeclaration& row : rows) {
        QWidget* container = this;
        if (*row.container) {
            container = Control(row.container);
            Q_ASSERT_X(container, row.name, "a container is declared before its controls");
        }
        QWidget* control = Make(row, container);
        // Buttons carry their hint from the kit already; for the rest it is set here.
        if (!row.hint.isEmpty()) control->setToolTip(row.hint);
        controls_[row.name] = control;
        if (row.keep) row.keep(control);
        declaration_.controls.push_back(std::move(row));
    }
}

void Form::Finish() {
    kit_->Arrange();
    // Tab walks the controls that take focus in the order the table declares them. The chain is
    // only mended where it differs: a pair already in order is left alone, so the parts of
    // compound controls (an editable list's text field, a page control's tab bar) keep their
    // places.
    std::set<const QWidget*> declared;
    std::vector<QWidget*> stops;
    for (const ControlDeclaration& row : declaration_.controls) {
        QWidget* control = Control(row.name);
        declared.insert(control);
        if (control->focusPolicy() & Qt::TabFocus) stops.push_back(control);
    }
    const auto nextStop = [&](QWidget* from) -> QWidget* {
        for (QWidget* w = from->nextInFocusChain(); w != from; w = w->nextInFocusChain())
            if (declared.count(w) && (w->focusPolicy() & Qt::TabFocus)) return w;
        return nullptr;
    };
    for (size_t i = 1; i < stops.size(); ++i)
        if (nextStop(stops[i - 1]) != stops[i]) setTabOrder(stops[i - 1], stops[i]);
    if (declaration_.header.opening == Opening::CentredWhenMade) CentreOnScreen(this);
}

void Form::Present() {
    switch (declaration_.header.opening) {
        case Opening::CentredAtFirstOpening:
            if (!opened_) CentreOnScreen(this);
            break;
        case Opening::CentredAtEveryOpening:
            CentreOnScreen(this);
            break;
        case Opening::InPlaceOfMainWindow: {
            const TPoint place = MainWindowPosition();
            ShowMainWindow(false);
            move(place.X, place.Y);
            show();
            // Moved again once shown: the window manager may have placed it on the way.
            move(place.X, place.Y);
            // Never reaching past the screen, so its buttons stay within reach.
            KeepOnScreen(this);
            raise();
            activateWindow();
            opened_ = true;
            return;
        }
        case Opening::FixedPlace:
        case Opening::CentredWhenMade:
            break;
    }
    opened_ = true;
    ShowActive(this);
}

}  // namespace lf
