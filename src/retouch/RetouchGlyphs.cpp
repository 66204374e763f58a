// The tool pictures, drawn here rather than shipped as files: the theme icons are not found on
// every system.
#include "retouch/RetouchGlyphs.h"

#include <QPainter>
#include <QPainterPath>
#include <cmath>

namespace lf {

QPixmap RetouchToolPicture(RetouchGlyph glyph) {
    QPixmap pixmap(33, 33);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::black, 1.2));
    switch (glyph) {
        case RetouchGlyph::Eyedropper: {
            // A pipette lying from the top right to the bottom left, a drop at its tip.
            p.translate(16.5, 16.5);
            p.rotate(45);
            p.setBrush(QColor(0x40, 0x40, 0x40));
            p.drawRoundedRect(QRectF(-4, -14, 8, 8), 2, 2);
            p.setBrush(QColor(0xD0, 0xE8, 0xF8));
            p.drawRect(QRectF(-2.5, -6, 5, 14));
            p.drawLine(QPointF(0, 8), QPointF(0, 12));
            p.resetTransform();
            p.setBrush(QColor(0xC0, 0x20, 0x20));
            p.setPen(Qt::NoPen);
            p.drawEllipse(QPointF(6, 28), 2.5, 2.5);
            break;
        }
        case RetouchGlyph::Airbrush: {
            // A spray can with a cloud of dots before its nozzle.
            p.setBrush(QColor(0x30, 0x60, 0xC0));
            p.drawRoundedRect(QRectF(15, 11, 11, 19), 2, 2);
            p.setBrush(QColor(0x90, 0x90, 0x90));
            p.drawRect(QRectF(18, 6, 5, 5));
            p.setPen(Qt::NoPen);
            p.setBrush(Qt::black);
            const QPointF dots[] = {{13, 7}, {10, 5}, {9, 9}, {6, 6}, {5, 11}, {11, 12}, {7, 3}, {3, 8}};
            for (const QPointF& dot : dots) p.drawEllipse(dot, 0.9, 0.9);
            break;
        }
        case RetouchGlyph::Lighten: {
            // A sun.
            p.setBrush(QColor(0xFF, 0xD0, 0x20));
            p.drawEllipse(QPointF(16.5, 16.5), 7, 7);
            for (int ray = 0; ray < 8; ++ray) {
                const double a = ray * M_PI / 4;
                p.drawLine(QPointF(16.5 + 10 * std::cos(a), 16.5 + 10 * std::sin(a)),
                           QPointF(16.5 + 14 * std::cos(a), 16.5 + 14 * std::sin(a)));
            }
            break;
        }
        case RetouchGlyph::Darken: {
            // A crescent moon.
            QPainterPath moon;
            moon.addEllipse(QPointF(16.5, 16.5), 12, 12);
            QPainterPath bite;
            bite.addEllipse(QPointF(22.5, 12.5), 10, 10);
            p.setBrush(QColor(0x30, 0x30, 0x50));
            p.drawPath(moon.subtracted(bite));
            break;
        }
    }
    return pixmap;
}

}  // namespace lf
