// The form kit: controls at their design places, scaled to the font in use.
#include "widgets/FormKit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFontMetrics>
#include <QFontMetricsF>
#include <QFrame>
#include <QGroupBox>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionGroupBox>
#include <QTabWidget>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <optional>

#include "platform/CommandGuard.h"
#include "widgets/ScrollBar.h"
#include "widgets/Shape.h"

namespace lf {
namespace {

// The text as it shows: "&&" is a literal ampersand, a single "&" only underlines.
QString ShownText(const QString& text) {
    // For example, "Save && &Quit" shows as "Save & Quit". A lone "&" at the end is dropped.
    QString shown;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == '&') {
            if (i + 1 < text.size() && text[i + 1] == '&') shown += '&';
            ++i;
            // After a single "&", the character that follows it is kept. After "&&", i now sits on
            // the second ampersand, which this test skips.
            if (i < text.size() && text[i] != '&') shown += text[i];
            continue;
        }
        shown += text[i];
    }
    return shown;
}

struct Room {
    // Both sizes are in pixels at the control's current geometry. Arrange compares them after each
    // Apply.
    QSize room;  // where the style lets the text go
    QSize need;  // what the text takes
};

QStyleOptionButton ButtonOption(const QAbstractButton* button) {
    QStyleOptionButton option;
    option.initFrom(button);
    option.text = button->text();
    option.icon = button->icon();
    option.iconSize = button->iconSize();
    return option;
}

// The room a control gives its text and what the text needs; nothing when it has no text.
std::optional<Room> TextRoom(const QWidget* control) {
    const QFontMetrics metrics(control->font());
    if (const auto* label = qobject_cast<const QLabel*>(control)) {
        if (label->text().isEmpty()) return std::nullopt;
        const QRect room = label->contentsRect().marginsRemoved(
            QMargins(label->margin(), label->margin(), label->margin(), label->margin()));
        const int flags = Qt::AlignLeft | Qt::AlignTop | (label->wordWrap() ? Qt::TextWordWrap : 0);
        // Only a label with a buddy treats its ampersands as mnemonics; any other label shows them
        // as they are, so it is measured that way.
        const QString text = label->buddy() ? ShownText(label->text()) : label->text();
        // A very tall box is given so that only the width limits the text. A wrapping label then
        // reports the height its lines take. The width is at least 1, so a label with no room
        // still measures.
        const QRect need = metrics.boundingRect(QRect(0, 0, std::max(1, room.width()), 1 << 20), flags, text);
        return Room{room.size(), need.size()};
    }
    if (const auto* button = qobject_cast<const QAbstractButton*>(control)) {
        if (button->text().isEmpty()) return std::nullopt;
        const QStyleOptionButton option = ButtonOption(button);
        QStyle::SubElement element = QStyle::SE_PushButtonContents;
        if (qobject_cast<const QCheckBox*>(button)) element = QStyle::SE_CheckBoxContents;
        if (qobject_cast<const QRadioButton*>(button)) element = QStyle::SE_RadioButtonContents;
        const QRect room = button->style()->subElementRect(element, &option, button);
        QSize need(metrics.horizontalAdvance(ShownText(button->text())), metrics.height());
        if (!button->icon().isNull()) {
            // The 4 pixels allow a gap between the icon and the text.
            need.rwidth() += button->iconSize().width() + 4;
            need.setHeight(std::max(need.height(), button->iconSize().height()));
        }
        return Room{room.size(), need};
    }
    if (const auto* box = qobject_cast<const QGroupBox*>(control)) {
        if (box->title().isEmpty()) return std::nullopt;
        QStyleOptionGroupBox option;
        option.initFrom(box);
        option.text = box->title();
        option.lineWidth = 1;
        option.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
        option.textAlignment = box->alignment();
        const QRect label =
            box->style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, box);
        // The title's room runs from where the style puts it to the box's right edge.
        const QSize room(box->width() - std::max(0, label.left()) - 2, std::max(label.height(), 0));
        return Room{room, QSize(metrics.horizontalAdvance(ShownText(box->title())), metrics.height())};
    }
    return std::nullopt;
}

}  // namespace

// A control with no text always fits.
bool TextFits(const QWidget* control) {
    const std::optional<Room> room = TextRoom(control);
    return !room || (room->need.width() <= room->room.width() && room->need.height() <= room->room.height());
}

// The window is centred on the primary screen's available area, not on the screen it is on. For
// example, an area of 1920 × 1040 and a 400 × 300 window gives the top-left corner (760, 370).
void CentreOnScreen(QWidget* window) {
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        window->move(screen->availableGeometry().center() -
                     QPoint(window->width() / 2, window->height() / 2));
}

void ShowActive(QWidget* window) {
    // A window the user minimised comes back as it was.
    if (window->isMinimized()) window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
    window->show();
    window->raise();
    window->activateWindow();
}

// The real frame can be read only once the window is shown and decorated. Until then a typical
// frame of 8 pixels on the sides and bottom and 32 for the title bar is assumed.
QMargins WindowFrame(const QWidget* window) {
    const QRect inner = window->geometry();
    const QRect outer = window->frameGeometry();
    if (window->isVisible() && outer != inner)
        return QMargins(inner.left() - outer.left(), inner.top() - outer.top(), outer.right() - inner.right(),
                        outer.bottom() - inner.bottom());
    return QMargins(8, 32, 8, 8);
}

// Only the right and bottom edges are checked. A move is clamped so the left or top edge never
// leaves the available area. For example, the right edge 1919, an outer width of 816 and x at 1500
// give the new x max(0, 1919 − 816 + 1) = 1104.
void KeepOnScreen(QWidget* window) {
    const QScreen* screen = window->screen();
    if (!screen) return;
    const QRect available = screen->availableGeometry();
    const QMargins frame = WindowFrame(window);
    const QRect outer(window->pos(), window->size().grownBy(frame));
    QPoint to = outer.topLeft();
    if (outer.right() > available.right())
        to.setX(std::max(available.left(), available.right() - outer.width() + 1));
    if (outer.bottom() > available.bottom())
        to.setY(std::max(available.top(), available.bottom() - outer.height() + 1));
    if (to != outer.topLeft()) window->move(to);
}

// With the form as its parent, the kit is destroyed with the form. The filter lets it see the
// form's font, key and window-state events.
FormKit::FormKit(QWidget* form, int clientWidth, int clientHeight)
    : QObject(form), form_(form), client_(clientWidth, clientHeight) {
    form->installEventFilter(this);
}

void FormKit::RunHandler(const Handler& handler) {
    // Controls declared with no handler connect an empty one; it is skipped here.
    if (handler) RunGuarded(handler);
}

QLabel* FormKit::Label(QWidget* parent, const char* name, const QString& text, QRect place) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    // With plain text, markup in a caption is shown as written, not rendered.
    label->setTextFormat(Qt::PlainText);
    // A place of 0 × 0 marks the label as sizing itself. Apply then moves it and lets it take its
    // text's size, instead of setting its geometry.
    placed_.push_back({label, place, place.width() == 0 && place.height() == 0});
    return label;
}

QPushButton* FormKit::Button(QWidget* parent, const char* name, const QString& text, const QString& hint,
                             QRect place, Handler onClick) {
    auto* button = new QPushButton(text, parent);
    button->setObjectName(name);
    // With auto-default off, a focused button does not become the default button that Enter
    // presses.
    button->setAutoDefault(false);
    if (!hint.isEmpty()) button->setToolTip(hint);
    connect(button, &QPushButton::clicked, button, [onClick = std::move(onClick)] { RunHandler(onClick); });
    Place(button, place);
    return button;
}

QCheckBox* FormKit::CheckBox(QWidget* parent, const char* name, const QString& text, QRect place,
                             Handler onClick) {
    auto* box = new QCheckBox(text, parent);
    box->setObjectName(name);
    // toggled fires both when the box is ticked and when it is cleared, whether by the user or by
    // setChecked, so the handler runs for each change.
    connect(box, &QCheckBox::toggled, box, [onClick = std::move(onClick)] { RunHandler(onClick); });
    Place(box, place);
    return box;
}

QRadioButton* FormKit::RadioButton(QWidget* parent, const char* name, const QString& text, QRect place,
                                   Handler onClick) {
    auto* button = new QRadioButton(text, parent);
    button->setObjectName(name);
    // In a group, switching from one button to another toggles both. Running only on the one that
    // turns on calls a handler once per choice.
    connect(button, &QRadioButton::toggled, button, [onClick = std::move(onClick)](bool on) {
        if (on) RunHandler(onClick);
    });
    Place(button, place);
    return button;
}

QGroupBox* FormKit::GroupBox(QWidget* parent, const char* name, const QString& title, QRect place) {
    auto* box = new QGroupBox(title, parent);
    box->setObjectName(name);
    Place(box, place);
    return box;
}

ScrollBar* FormKit::HorizontalScrollBar(QWidget* parent, const char* name, QRect place, int min, int max,
                                        int position, Handler onChange) {
    auto* bar = new ScrollBar(Qt::Horizontal, parent);
    bar->setObjectName(name);
    // The range is set before the value, so a starting position outside the bar's default range is
    // not clamped. The page step defaults to a tenth of the range and is at least 1; for example,
    // 0 to 255 gives 25.
    bar->setRange(min, max);
    bar->setValue(position);
    bar->setSingleStep(1);
    bar->setPageStep(std::max(1, (max - min) / 10));
    bar->OnChange = std::move(onChange);
    Place(bar, place);
    return bar;
}

QLineEdit* FormKit::Edit(QWidget* parent, const char* name, const QString& text, QRect place,
                         Handler onChange) {
    auto* edit = new QLineEdit(text, parent);
    edit->setObjectName(name);
    // textChanged fires on changes made in code as well as by typing, so setting an edit's text
    // runs its handler.
    connect(edit, &QLineEdit::textChanged, edit, [onChange = std::move(onChange)] { RunHandler(onChange); });
    Place(edit, place);
    return edit;
}

QComboBox* FormKit::ComboBox(QWidget* parent, const char* name, QRect place, Handler onChange) {
    auto* box = new QComboBox(parent);
    box->setObjectName(name);
    // activated fires only on the user's choice, not when the current item is set in code.
    connect(box, &QComboBox::activated, box, [onChange = std::move(onChange)] { RunHandler(onChange); });
    Place(box, place);
    return box;
}

Shape* FormKit::ShapeControl(QWidget* parent, const char* name, QRect place) {
    auto* shape = new lf::Shape(parent);
    shape->setObjectName(name);
    Place(shape, place);
    return shape;
}

QLabel* FormKit::Image(QWidget* parent, const char* name, QRect place) {
    auto* image = new QLabel(parent);
    image->setObjectName(name);
    // A picture shown in it stretches to fill the scaled place.
    image->setScaledContents(true);
    Place(image, place);
    return image;
}

QFrame* FormKit::Panel(QWidget* parent, const char* name, QRect place) {
    auto* panel = new QFrame(parent);
    panel->setObjectName(name);
    panel->setFrameStyle(QFrame::Panel | QFrame::Raised);
    panel->setLineWidth(1);
    Place(panel, place);
    return panel;
}

QTabWidget* FormKit::PageControl(QWidget* parent, const char* name, QRect place) {
    auto* pages = new QTabWidget(parent);
    pages->setObjectName(name);
    Place(pages, place);
    return pages;
}

QWidget* FormKit::TabSheet(QTabWidget* pages, const char* name, const QString& caption) {
    // The sheet is made without a parent; addTab reparents it into the page control, which sizes
    // it. That is why it is never added to placed_.
    auto* sheet = new QWidget();
    sheet->setObjectName(name);
    pages->addTab(sheet, caption);
    return sheet;
}

void FormKit::Place(QWidget* control, QRect place) { placed_.push_back({control, place, false}); }

// Each edge is rounded on its own, not the size, so controls that touch in design units still
// touch when scaled. For example, at scale 1.25 a place at x 10 and 10 wide runs from 13 to 25,
// and the next one at x 20 starts at 25.
QRect FormKit::Scaled(QRect place) const {
    const int left = static_cast<int>(std::lround(place.x() * scaleX_));
    const int top = static_cast<int>(std::lround(place.y() * scaleY_));
    const int right = static_cast<int>(std::lround((place.x() + place.width()) * scaleX_));
    const int bottom = static_cast<int>(std::lround((place.y() + place.height()) * scaleY_));
    return QRect(left, top, right - left, bottom - top);
}

QSize FormKit::ClientSize() const { return Scaled(QRect(QPoint(0, 0), client_)).size(); }

// Each pass resets every control from its design place, so repeated passes at growing scales do
// not compound.
void FormKit::Apply() {
    for (const Placed& p : placed_) {
        if (p.autoSize) {
            p.control->move(Scaled(p.place).topLeft());
            p.control->adjustSize();
            continue;
        }
        QRect place = Scaled(p.place);
        // Edit boxes and drop-down lists cannot be lower than their text needs.
        if (qobject_cast<QLineEdit*>(p.control) || qobject_cast<QComboBox*>(p.control))
            place.setHeight(std::max(place.height(), p.control->minimumSizeHint().height()));
        p.control->setGeometry(place);
    }
    // The window's size follows the same scale, so it grows with its controls and cannot be
    // resized by the user.
    form_->setFixedSize(ClientSize());
}

void FormKit::Arrange() {
    // A call that arrives while arranging, as from the font-change filter, returns at once instead
    // of nesting.
    if (arranging_) return;
    arranging_ = true;
    const QFontMetricsF metrics(form_->font());
    const double average =
        metrics.horizontalAdvance(QStringLiteral("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ")) /
        52.0;
    // One scale for both directions, as the original toolkit scaled a form: shapes stay square
    // and a picture area keeps its proportions. It is the larger of what the characters' width
    // and the line's height ask for, so text has room both ways.
    scaleX_ = scaleY_ = std::max({0.5, average / kDesignCharWidth, metrics.height() / kDesignLineHeight});
    // Grow the scale until every text fits its control; a handful of steps always suffice,
    // the bound only guards against a style that never reports enough room.
    for (int step = 0; step < 60; ++step) {
        Apply();
        bool wider = false;
        bool taller = false;
        for (const Placed& p : placed_) {
            const std::optional<Room> room = TextRoom(p.control);
            if (!room) continue;
            wider |= room->need.width() > room->room.width();
            taller |= room->need.height() > room->room.height();
        }
        if (!wider && !taller) break;
        // Both directions grow together by 4% a step, keeping the single scale. Sixty steps allow
        // up to about 10.5 times the starting scale.
        scaleX_ *= 1.04;
        scaleY_ *= 1.04;
    }
    arranging_ = false;
}

bool FormKit::eventFilter(QObject* watched, QEvent* event) {
    if (watched == form_ && event->type() == QEvent::FontChange) Arrange();
    // A key reaches the window itself when the focused control has passed it on.
    if (watched == form_ && event->type() == QEvent::KeyPress && escapeButton_) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // Escape alone, or from the keypad, presses the button. The key is consumed even when the
        // button is disabled or hidden, so it does not pass further up.
        if (key->key() == Qt::Key_Escape && (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
            if (escapeButton_->isEnabled() && escapeButton_->isVisible()) escapeButton_->click();
            return true;
        }
    }
    if (watched == form_ && event->type() == QEvent::WindowStateChange && refuseMinimise_ &&
        form_->isMinimized()) {
        // A window manager that insists (it minimises the whole program, say) wins after a few
        // tries within a second, rather than the two trading the window back and forth.
        QTimer::singleShot(0, form_, [this] {
            if (!form_->isVisible() || !form_->isMinimized()) return;
            // The count restarts at 1 when more than a second has passed since the last refusal.
            // So the fourth minimise within a second of the one before it is left to stand.
            refusals_ = lastRefusal_.isValid() && lastRefusal_.elapsed() < 1000 ? refusals_ + 1 : 1;
            lastRefusal_.start();
            if (refusals_ <= 3) ShowActive(form_);
        });
    }
    return QObject::eventFilter(watched, event);
}

}  // namespace lf
