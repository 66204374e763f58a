// The shape control: a rectangle or an ellipse filled with a brush colour and outlined with a pen.
#pragma once

#include <QColor>
#include <QWidget>

namespace lf {

class Shape : public QWidget {
    Q_OBJECT
public:
    enum class Kind { Rectangle, Ellipse };
    explicit Shape(QWidget* parent = nullptr);

    void SetBrushColor(QColor color);
    Kind ShapeKind() const { return kind_; }
    QColor BrushColor() const { return brush_; }
    QColor PenColor() const { return pen_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Kind kind_ = Kind::Rectangle;
    QColor brush_ = Qt::white;
    QColor pen_ = Qt::black;
};

}  // namespace lf
