// The emblem: a sunrise over two hills seen through a lens, with a feather stroke across the sky
// (the picture, the light and the gentle touch of the filters). data/lumaforge.svg is the same
// drawing by hand; keep the two alike.
#include "app/Emblem.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QRadialGradient>

namespace lf {

void PaintEmblem(QPainter& painter, bool roundCorners) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF whole(0, 0, kEmblemWidth, kEmblemHeight);
    if (roundCorners) {
        // The frame's outer edge: its 3-unit pen centred on a rectangle inset by 1.5.
        QPainterPath outline;
        outline.addRoundedRect(whole, 11.5, 11.5);
        painter.setClipPath(outline);
    }
    QLinearGradient sky(0, 0, 0, kEmblemHeight);
    sky.setColorAt(0.0, QColor(0x1d, 0x3b, 0x8c));
    sky.setColorAt(0.55, QColor(0xe8, 0x7a, 0x3c));
    sky.setColorAt(1.0, QColor(0xf6, 0xd3, 0x6b));
    painter.fillRect(whole, sky);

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
    painter.restore();
}

QImage EmblemImage() {
    QImage image(kEmblemWidth, kEmblemHeight, QImage::Format_RGB888);
    QPainter painter(&image);
    PaintEmblem(painter, false);
    painter.end();
    return image;
}

QImage EmblemIcon(int size) {
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    const qreal scale = static_cast<qreal>(size) / kEmblemWidth;
    painter.translate(0, (size - kEmblemHeight * scale) / 2);
    painter.scale(scale, scale);
    PaintEmblem(painter, true);
    painter.end();
    return image.convertToFormat(QImage::Format_ARGB32);
}

QIcon ProgramIcon() {
    QIcon icon;
    for (const int size : {16, 24, 32, 48, 64, 128, 256})
        icon.addPixmap(QPixmap::fromImage(EmblemIcon(size)));
    return icon;
}

}  // namespace lf
