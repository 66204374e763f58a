// The colour grid.
#include "widgets/ColorGrid.h"

#include <QMouseEvent>
#include <QPainter>

#include "platform/CommandGuard.h"

namespace lf {

QColor ColorGrid::StandardColor(int index) {
    static const QRgb colours[16] = {0x000000, 0x800000, 0x008000, 0x808000, 0x000080, 0x800080,
                                     0x008080, 0x808080, 0xC0C0C0, 0xFF0000, 0x00FF00, 0xFFFF00,
                                     0x0000FF, 0xFF00FF, 0x00FFFF, 0xFFFFFF};
    return QColor(colours[index & 15]);
}

ColorGrid::ColorGrid(QWidget* parent) : QWidget(parent) { setFocusPolicy(Qt::StrongFocus); }

QRect ColorGrid::CellRect(int index) const {
    const int column = index % 4;
    const int row = index / 4;
    const int x0 = width() * column / 4;
    const int x1 = width() * (column + 1) / 4;
    const int y0 = height() * row / 4;
    const int y1 = height() * (row + 1) / 4;
    return QRect(x0, y0, x1 - x0, y1 - y0);
}

void ColorGrid::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    for (int i = 0; i < 16; ++i) {
        const QRect cell = CellRect(i);
        painter.fillRect(cell, StandardColor(i));
        painter.setPen(QColor(0x808080));
        painter.drawRect(cell.adjusted(0, 0, -1, -1));
    }
    // The foreground cell: a sunken frame and "FG" in a colour that stands out on it.
    const QRect cell = CellRect(foreground_);
    const QColor colour = StandardColor(foreground_);
    const QColor contrast = qGray(colour.rgb()) < 128 ? Qt::white : Qt::black;
    painter.setPen(QPen(contrast, 2));
    painter.drawRect(cell.adjusted(1, 1, -2, -2));
    QFont font = painter.font();
    font.setPixelSize(std::max(6, std::min(cell.height(), cell.width() / 2) - 4));
    painter.setFont(font);
    painter.drawText(cell, Qt::AlignCenter, "FG");
}

void ColorGrid::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    for (int i = 0; i < 16; ++i)
        if (CellRect(i).contains(event->position().toPoint())) {
            // A click always raises the change, also on the cell already chosen: it puts that
            // colour back after the bars were moved away from it.
            foreground_ = i;
            update();
            if (OnChange) RunGuarded(OnChange);
            return;
        }
}

}  // namespace lf
