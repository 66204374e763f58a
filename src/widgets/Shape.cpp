// The shape control.
#include "widgets/Shape.h"

#include <QPainter>

namespace lf {

Shape::Shape(QWidget* parent) : QWidget(parent) {}

// update() schedules a repaint so that the new fill shows.
void Shape::SetBrushColor(QColor color) {
    brush_ = color;
    update();
}

void Shape::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setPen(QPen(pen_, 1));
    painter.setBrush(brush_);
    // The outline is one pixel smaller on the right and bottom so that the 1-pixel pen's far edges
    // stay inside the widget.
    const QRect outline = rect().adjusted(0, 0, -1, -1);
    if (kind_ == Kind::Ellipse)
        painter.drawEllipse(outline);
    else
        painter.drawRect(outline);
}

}  // namespace lf
