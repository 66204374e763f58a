// The main window's client area: painted straight from the picture's rows, with the selection
// frame and the two size texts of the last redraw over them, and the mouse handed on to the
// window's handlers.
#pragma once

#include <QFont>
#include <QImage>
#include <QPoint>
#include <QWidget>
#include <vector>

#include "platform/Rect.h"

class QPainter;

namespace lf {

class TMainForm;

class Canvas : public QWidget {
    Q_OBJECT

public:
    explicit Canvas(TMainForm* form, QWidget* parent = nullptr);

    // The font of the two size texts.
    static QFont TextFont();

    // What a redraw puts over the picture until the next one: the frame of selection (corners
    // in order) and its size texts. The start markers go.
    void ShowSelection(const TRect& selection);
    // The start marker of a press at (x, y), shown until the next redraw.
    void AddStartMarker(int x, int y);

    // Paints area (client coordinates, within the client area) of what the client area shows,
    // onto a painter in client coordinates: the picture as it is now, grey beside it, the
    // frame, the texts and the markers.
    void Render(QPainter& painter, const QRect& area) const;
    // The same as an image of area's size; what lies outside the client area is black.
    QImage Image(const QRect& area) const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    // The part of the picture (client coordinates, within the picture) onto painter.
    void DrawPicture(QPainter& painter, const QRect& part) const;

    TMainForm* form_;
    QFont font_;
    TRect frame_{};
    std::vector<QPoint> markers_;
    mutable QImage band_;  // a few rows of the picture as screen pixels, on their way to the screen
};

}  // namespace lf
