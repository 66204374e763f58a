// The About box and the emblem, drawn here rather than shipped as a picture.
#include "app/About.h"

#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPushButton>
#include <QRadialGradient>
#include <QScreen>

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

}  // namespace

QImage EmblemImage() {
    // A sunrise over two hills seen through a lens, with a feather stroke across the sky: the
    // picture, the light and the gentle touch of the filters.
    QImage image(111, 87, QImage::Format_RGB888);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    QLinearGradient sky(0, 0, 0, 87);
    sky.setColorAt(0.0, QColor(0x1d, 0x3b, 0x8c));
    sky.setColorAt(0.55, QColor(0xe8, 0x7a, 0x3c));
    sky.setColorAt(1.0, QColor(0xf6, 0xd3, 0x6b));
    painter.fillRect(image.rect(), sky);

    QRadialGradient sun(QPointF(56, 52), 24);
    sun.setColorAt(0.0, QColor(0xff, 0xf8, 0xd0));
    sun.setColorAt(0.7, QColor(0xff, 0xd0, 0x40));
    sun.setColorAt(1.0, QColor(0xff, 0xa0, 0x20, 0));
    painter.setPen(Qt::NoPen);
    painter.setBrush(sun);
    painter.drawEllipse(QPointF(56, 52), 24, 24);

    QPainterPath hills;
    hills.moveTo(0, 87);
    hills.lineTo(0, 62);
    hills.cubicTo(20, 48, 38, 56, 56, 66);
    hills.cubicTo(72, 54, 92, 50, 111, 60);
    hills.lineTo(111, 87);
    hills.closeSubpath();
    painter.setBrush(QColor(0x2b, 0x4a, 0x2f));
    painter.drawPath(hills);

    QPainterPath feather;
    feather.moveTo(14, 30);
    feather.cubicTo(36, 12, 70, 10, 98, 20);
    feather.cubicTo(72, 20, 40, 24, 14, 30);
    painter.setBrush(QColor(255, 255, 255, 210));
    painter.drawPath(feather);

    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(QColor(0x10, 0x18, 0x30), 3));
    painter.drawRoundedRect(QRectF(1.5, 1.5, 108, 84), 10, 10);
    painter.end();
    return image;
}

TAboutBox::TAboutBox(QWidget* parent)
    : QWidget(parent, Qt::Dialog | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint) {
    setObjectName("AboutBox");
    setWindowTitle("About");
    kit_ = new FormKit(this, 298, 213);
    FormKit& k = *kit_;

    Panel1 = k.Panel(this, "Panel1", QRect(8, 8, 281, 161));
    Panel1->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    Panel1->setLineWidth(2);
    Panel1->setAutoFillBackground(true);
    QPalette white = Panel1->palette();
    white.setColor(QPalette::Window, Qt::white);
    white.setColor(QPalette::WindowText, Qt::black);
    Panel1->setPalette(white);
    QWidget* p = Panel1;
    ProgramIcon = k.Image(p, "ProgramIcon", QRect(8, 8, 111, 87));
    ProgramIcon->setPixmap(QPixmap::fromImage(EmblemImage()));
    ProductName = k.Label(p, "ProductName", "Lumaforge", QPoint(128, 16));
    QFont bold = ProductName->font();
    bold.setBold(true);
    ProductName->setFont(bold);
    Version = k.Label(p, "Version", "Version 3.2.2", QPoint(128, 40));
    Label1 = k.Label(p, "Label1", "Traduzione: team Lumaforge", QRect(128, 56, 93, 26));
    Label1->setWordWrap(true);
    Copyright = k.Label(p, "Copyright", QString::fromUtf8("© 2024 Lumaforge team - info@lumaforge.org"),
                        QPoint(8, 104));
    Comments = k.Label(p, "Comments", "https://lumaforge.org", QRect(8, 120, 265, 26));
    Comments->setWordWrap(true);
    BitBtn1 = k.Button(this, "BitBtn1", "&OK", "", QRect(112, 176, 75, 33), [this] { BitBtn1Click(); });
    BitBtn1->setIcon(TickGlyph());
    BitBtn1->setIconSize(QSize(25, 25));
    k.Arrange();
}

void TAboutBox::Open() {
    if (QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - QPoint(width() / 2, height() / 2));
    show();
    raise();
    activateWindow();
}

void TAboutBox::BitBtn1Click() { close(); }

}  // namespace lf
