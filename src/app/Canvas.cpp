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
#include <cstring>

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

// Rows are converted for the screen this many at a time, into a band that stays in the cache.
constexpr int kBandRows = 32;

// count pixels of blue, green, red as the screen's 32-bit pixels. Each pixel but the last is
// read as four bytes, its own and the next pixel's blue, which the opaque alpha then covers.
void ToScreenPixels(const uint8_t* source, uint32_t* target, int count) {
    for (int x = 0; x + 1 < count; ++x, source += 3) {
        uint32_t bgrx;
        std::memcpy(&bgrx, source, 4);
        target[x] = bgrx | 0xFF000000u;
    }
    if (count > 0)
        target[count - 1] = 0xFF000000u | source[0] | (source[1] << 8) | (uint32_t{source[2]} << 16);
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

void Canvas::DrawPicture(QPainter& painter, const QRect& part) const {
    const int width = part.width();
    if (band_.width() < width) band_ = QImage(width, kBandRows, QImage::Format_RGB32);
    if (band_.isNull()) {
        // No memory for the band: Qt converts the rows itself, seen as an image without a copy.
        const QImage rows(MainBitmap.ScanLine(part.top()) + static_cast<size_t>(part.left()) * 3, width,
                          part.height(), static_cast<qsizetype>(MainBitmap.Stride()), QImage::Format_BGR888);
        painter.drawImage(part.topLeft(), rows);
        return;
    }
    for (int top = part.top(); top <= part.bottom(); top += kBandRows) {
        const int rows = std::min(kBandRows, part.bottom() + 1 - top);
        for (int i = 0; i < rows; ++i)
            ToScreenPixels(MainBitmap.ScanLine(top + i) + static_cast<size_t>(part.left()) * 3,
                           reinterpret_cast<uint32_t*>(band_.scanLine(i)), width);
        painter.drawImage(QPoint(part.left(), top), band_, QRect(0, 0, width, rows));
    }
}

void Canvas::Render(QPainter& painter, const QRect& area) const {
    const QRect visible = area & rect();
    if (visible.isEmpty()) return;
    painter.save();
    painter.setClipRect(visible, Qt::IntersectClip);

    // Straight from the picture's rows, only the part in view. A repaint in the middle of a
    // command shows the picture as it is at that moment.
    const QRect picture = visible & QRect(0, 0, MainBitmap.Width(), MainBitmap.Height());
    if (!picture.isEmpty()) DrawPicture(painter, picture);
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
