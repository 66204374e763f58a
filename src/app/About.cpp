// The About box.
#include "app/About.h"

#include <QFrame>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>

#include "platform/Version.h"
#include "widgets/FormKit.h"

namespace lf {

TAboutBox* AboutBox = nullptr;

namespace {

// The OK button's glyph: a green tick on a 25 × 25 transparent square.
QIcon TickGlyph() {
    QImage image(25, 25, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    QPen pen(QColor(0x00, 0x80, 0x00), 3.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    painter.setPen(pen);
    painter.drawPolyline(QPolygonF({QPointF(4, 13), QPointF(10, 19), QPointF(21, 6)}));
    painter.end();
    return QIcon(QPixmap::fromImage(image));
}

// A white panel with a lowered outer bevel and a raised inner one, one pixel each: the outer
// line is dark at the top and left and light at the bottom and right, the inner one the other
// way round, so the panel shows as a raised plate set into the window.
class BevelPanel final : public QFrame {
public:
    using QFrame::QFrame;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        const QRect r = rect();
        painter.fillRect(r, Qt::white);
        const QColor shadow = palette().color(QPalette::Active, QPalette::Mid);
        const QColor light = palette().color(QPalette::Active, QPalette::Light);
        const auto bevel = [&](QRect box, const QColor& topLeft, const QColor& bottomRight) {
            painter.setPen(topLeft);
            painter.drawLine(box.topLeft(), box.topRight());
            painter.drawLine(box.topLeft(), box.bottomLeft());
            painter.setPen(bottomRight);
            painter.drawLine(box.bottomLeft(), box.bottomRight());
            painter.drawLine(box.topRight(), box.bottomRight());
        };
        bevel(r, shadow, light);
        bevel(r.adjusted(1, 1, -1, -1), light, shadow);
    }
};

}  // namespace

TAboutBox::TAboutBox(QWidget* parent)
    : Form(parent, {"AboutBox",
                    "About",
                    Qt::Dialog | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                        Qt::WindowCloseButtonHint,
                    {298, 213},
                    Opening::CentredAtEveryOpening}) {
    using K = ControlKind;
    const auto whitePanel = [](QWidget* container) -> QWidget* {
        auto* panel = new BevelPanel(container);
        panel->setContentsMargins(2, 2, 2, 2);
        panel->setAutoFillBackground(true);
        QPalette white = panel->palette();
        white.setColor(QPalette::Window, Qt::white);
        white.setColor(QPalette::WindowText, Qt::black);
        panel->setPalette(white);
        return panel;
    };
    const char* p = "Panel1";
    // clang-format off
    Declare({
        {K::Placed, "Panel1", "", "", "", {8, 8, 281, 161}, {}, Keep(Panel1), {}, whitePanel},
        {K::Image, "ProgramIcon", p, "", "", {8, 8, 111, 87}, {}, Keep(ProgramIcon)},
        {K::Label, "ProductName", p, "Lumaforge", "", {128, 16, 0, 0}, {}, Keep(ProductName)},
        {K::Label, "Version", p, QString("Version ") + kVersion, "", {128, 40, 0, 0}, {}, Keep(Version)},
        {K::Label, "Label1", p, "Traduzione: team Lumaforge", "", {128, 56, 93, 26}, {}, Keep(Label1)},
        {K::Label, "Copyright", p, QString::fromUtf8("© 2024 Lumaforge team - info@lumaforge.org"),
         "", {8, 104, 0, 0}, {}, Keep(Copyright)},
        {K::Label, "Comments", p, "https://lumaforge.org", "", {8, 120, 265, 26}, {}, Keep(Comments)},
        {K::Button, "BitBtn1", "", "&OK", "", {112, 176, 75, 33}, [this] { BitBtn1Click(); }, Keep(BitBtn1)},
    });
    // clang-format on
    ProgramIcon->setPixmap(QPixmap::fromImage(EmblemImage()));
    QFont bold = ProductName->font();
    bold.setBold(true);
    ProductName->setFont(bold);
    Label1->setWordWrap(true);
    Comments->setWordWrap(true);
    BitBtn1->setIcon(TickGlyph());
    BitBtn1->setIconSize(QSize(25, 25));
    // OK is the box's default button: Enter or Space closes it, and so does Escape, since closing
    // is all it does.
    BitBtn1->setAutoDefault(true);
    BitBtn1->setDefault(true);
    Kit()->EscapePresses(BitBtn1);
    Finish();
}

void TAboutBox::Open() {
    Present();
    BitBtn1->setFocus();
}

void TAboutBox::BitBtn1Click() { close(); }

}  // namespace lf
