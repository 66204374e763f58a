// The client area widget and its painting.
#include "app/Canvas.h"

#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPolygon>
#include <QRegion>
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "app/Main.h"
#include "document/Document.h"

namespace lf {
namespace {

const QColor kGrey(128, 128, 128);
const QColor kBlack(0, 0, 0);
const QColor kYellow(255, 255, 0);
const QColor kWhite(255, 255, 255);

// Client coordinates as whole pixels; during a drag they may be negative, so round down.
QPoint PixelOf(const QMouseEvent* event) {
    const QPointF p = event->position();
    return QPoint(static_cast<int>(std::floor(p.x())), static_cast<int>(std::floor(p.y())));
}

// Fills the inclusive pixel range, cut to area. The frame's corners may lie anywhere a 32-bit
// coordinate reaches, so the cut is made in 64 bits before anything reaches the painter.
void FillClipped(QPainter& painter, const QRect& area, int64_t x0, int64_t y0, int64_t x1, int64_t y1,
                 const QColor& colour) {
    x0 = std::max<int64_t>(x0, area.left());
    y0 = std::max<int64_t>(y0, area.top());
    x1 = std::min<int64_t>(x1, area.right());
    y1 = std::min<int64_t>(y1, area.bottom());
    if (x0 > x1 || y0 > y1) return;
    painter.fillRect(QRect(static_cast<int>(x0), static_cast<int>(y0), static_cast<int>(x1 - x0 + 1),
                           static_cast<int>(y1 - y0 + 1)),
                     colour);
}

// The dots of one side of the outline from (x0, y0) to (x1, y1) (a row or a column): every pixel
// whose x + y is even, within area.
void AddDots(QPolygon& dots, const QRect& area, int64_t x0, int64_t y0, int64_t x1, int64_t y1) {
    x0 = std::max<int64_t>(x0, area.left());
    y0 = std::max<int64_t>(y0, area.top());
    x1 = std::min<int64_t>(x1, area.right());
    y1 = std::min<int64_t>(y1, area.bottom());
    if (x0 > x1 || y0 > y1) return;
    if (y0 == y1) {
        for (int64_t x = x0 + ((x0 + y0) & 1); x <= x1; x += 2)
            dots.append(QPoint(static_cast<int>(x), static_cast<int>(y0)));
    } else {
        for (int64_t y = y0 + ((x0 + y0) & 1); y <= y1; y += 2)
            dots.append(QPoint(static_cast<int>(x0), static_cast<int>(y)));
    }
}

// The selection's rectangle as a drawing call with exclusive right and bottom edges draws it:
// its outline runs through columns Left and Right - 1 and rows Top and Bottom - 1; a black pen
// of width 3 covers one pixel either side, then a dotted yellow pen of width 1 the outline itself.
void DrawFrame(QPainter& painter, const QRect& area, const TRect& selection) {
    const int64_t left = selection.Left;
    const int64_t top = selection.Top;
    const int64_t right = std::max<int64_t>(left, int64_t{selection.Right} - 1);
    const int64_t bottom = std::max<int64_t>(top, int64_t{selection.Bottom} - 1);
    FillClipped(painter, area, left - 1, top - 1, right + 1, top + 1, kBlack);
    FillClipped(painter, area, left - 1, bottom - 1, right + 1, bottom + 1, kBlack);
    FillClipped(painter, area, left - 1, top - 1, left + 1, bottom + 1, kBlack);
    FillClipped(painter, area, right - 1, top - 1, right + 1, bottom + 1, kBlack);
    QPolygon dots;
    AddDots(dots, area, left, top, right, top);
    AddDots(dots, area, left, bottom, right, bottom);
    AddDots(dots, area, left, top, left, bottom);
    AddDots(dots, area, right, top, right, bottom);
    if (dots.isEmpty()) return;
    painter.setPen(QPen(kYellow, 1));
    painter.drawPoints(dots);
}

}  // namespace

Canvas::Canvas(TMainForm* form, QWidget* parent) : QWidget(parent), form_(form), font_(TextFont()) {
    setObjectName("ClientArea");
    setCursor(Qt::CrossCursor);
    // The zoom feed follows every movement, not only drags.
    setMouseTracking(true);
    setAttribute(Qt::WA_OpaquePaintEvent);
}

QFont Canvas::TextFont() {
    QFont font("DejaVu Sans");
    font.setPixelSize(11);
    font.setBold(true);
    // Plain white pixels, as the texts have no background to blend with.
    font.setStyleStrategy(QFont::NoAntialias);
    return font;
}

void Canvas::ShowSelection(const TRect& selection) {
    frame_ = selection;
    markers_.clear();
}

void Canvas::AddStartMarker(int x, int y) {
    markers_.emplace_back(x, y);
    update(QRect(x, y, 10, 10));
}

void Canvas::Render(QPainter& painter, const QRect& area) const {
    const QRect visible = area & rect();
    if (visible.isEmpty()) return;
    painter.save();
    painter.setClipRect(visible, Qt::IntersectClip);

    // The picture's own rows, seen as an image without a copy: Qt converts only what it paints.
    // A repaint in the middle of a command shows the picture as it is at that moment.
    const QRect picture = visible & QRect(0, 0, MainBitmap.Width(), MainBitmap.Height());
    if (!picture.isEmpty()) {
        const QImage rows(MainBitmap.ScanLine(picture.top()) + static_cast<size_t>(picture.left()) * 3,
                          picture.width(), picture.height(), static_cast<qsizetype>(MainBitmap.Stride()),
                          QImage::Format_BGR888);
        painter.drawImage(picture.topLeft(), rows);
    }
    for (const QRect& margin : QRegion(visible).subtracted(QRegion(picture))) painter.fillRect(margin, kGrey);

    DrawFrame(painter, visible, frame_);

    // The texts lie within the top 40 rows; most paints of a large picture do not reach them.
    if (visible.top() < 60) {
        const int64_t selectionWidth = int64_t{frame_.Right} - frame_.Left + 1;
        const int64_t selectionHeight = int64_t{frame_.Bottom} - frame_.Top + 1;
        painter.setFont(font_);
        painter.setPen(kWhite);
        const int flags = Qt::AlignLeft | Qt::AlignTop | Qt::TextDontClip | Qt::TextSingleLine;
        painter.drawText(QRect(10, 10, width(), 15), flags,
                         QString("Selezione larghezza: %1").arg(selectionWidth));
        painter.drawText(QRect(10, 25, width(), 15), flags,
                         QString("             Altezza: %1").arg(selectionHeight));
    }

    // Two white strokes of ten pixels from each press point, right and down.
    for (const QPoint& m : markers_) {
        FillClipped(painter, visible, m.x(), m.y(), int64_t{m.x()} + 9, m.y(), kWhite);
        FillClipped(painter, visible, m.x(), m.y(), m.x(), int64_t{m.y()} + 9, kWhite);
    }
    painter.restore();
}

QImage Canvas::Image(const QRect& area) const {
    QImage image(area.size(), QImage::Format_RGB32);
    if (image.isNull()) return image;
    image.fill(kBlack);
    QPainter painter(&image);
    painter.translate(-area.topLeft());
    Render(painter, area);
    return image;
}

void Canvas::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    for (const QRect& area : event->region()) Render(painter, area);
}

void Canvas::mousePressEvent(QMouseEvent* event) {
    const QPoint p = PixelOf(event);
    form_->FormMouseDown(event->button(), event->modifiers(), p.x(), p.y());
}

void Canvas::mouseMoveEvent(QMouseEvent* event) {
    const QPoint p = PixelOf(event);
    form_->FormMouseMove(event->modifiers(), p.x(), p.y());
}

void Canvas::mouseReleaseEvent(QMouseEvent* event) {
    const QPoint p = PixelOf(event);
    form_->FormMouseUp(event->button(), event->modifiers(), p.x(), p.y());
}

}  // namespace lf
