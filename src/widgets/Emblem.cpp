// The emblem: a sunrise over two hills seen through a lens, with a feather stroke across the sky
// (the picture, the light and the gentle touch of the filters). The drawing is data, painted here
// and written out as the SVG icon at build time, so the two cannot drift apart.
#include "widgets/Emblem.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QRadialGradient>
#include <QString>
#include <QStringList>

namespace lf {
namespace {

// A gradient stop: a position from 0 to 1 along the gradient and an ARGB colour whose alpha
// becomes the stop's opacity.
struct Stop {
    double at;
    QRgb colour;  // with its alpha
};

// A path's steps: 'M' move, 'L' line, 'C' cubic curve (two control points, then the end), 'Z' close.
struct Step {
    char op;
    // Only the first two numbers are read for 'M' and 'L', all six for 'C' and none for 'Z'.
    double p[6];
};

// Top to bottom: the sky's first stop at y 0 and its last at the emblem's foot.
const Stop kSky[] = {{0.0, 0xff1d3b8c}, {0.55, 0xffe87a3c}, {1.0, 0xfff6d36b}};
constexpr double kSunX = 56, kSunY = 52, kSunRadius = 24;
// The last stop has alpha 0, so the sun's edge fades into the sky instead of ending in a hard rim.
const Stop kSun[] = {{0.0, 0xfffff8d0}, {0.7, 0xffffd040}, {1.0, 0x00ffa020}};
// The hills' outline starts and ends on the bottom edge, y 87, so the filled shape covers the
// whole foot of the picture.
const Step kHills[] = {
    {'M', {0, 87}},   {'L', {0, 62}}, {'C', {20, 48, 38, 56, 56, 66}}, {'C', {72, 54, 92, 50, 111, 60}},
    {'L', {111, 87}}, {'Z', {}}};
constexpr QRgb kHillsColour = 0xff2b4a2f;
// Two curves, out along the top and back along the bottom, make a closed sliver that is filled,
// not stroked.
const Step kFeather[] = {
    {'M', {14, 30}}, {'C', {36, 12, 70, 10, 98, 20}}, {'C', {72, 20, 40, 24, 14, 30}}, {'Z', {}}};
constexpr QRgb kFeatherColour = qRgba(255, 255, 255, 210);
// The frame: a 3-unit pen centred on a rectangle inset by 1.5, so its outer edge is the whole
// emblem with corners rounded by 11.5.
constexpr double kFrameInset = 1.5, kFrameRadius = 10, kFrameWidth = 3, kOutlineRadius = 11.5;
constexpr QRgb kFrameColour = 0xff101830;

// Both the painted picture and the SVG are built from the same step tables, which keeps them the
// same shape.
QPainterPath PathOf(const Step* steps, size_t count) {
    QPainterPath path;
    for (size_t i = 0; i < count; ++i) {
        const double* p = steps[i].p;
        switch (steps[i].op) {
            case 'M':
                path.moveTo(p[0], p[1]);
                break;
            case 'L':
                path.lineTo(p[0], p[1]);
                break;
            case 'C':
                path.cubicTo(p[0], p[1], p[2], p[3], p[4], p[5]);
                break;
            // Any op other than 'M', 'L' and 'C' closes the subpath, 'Z' among them.
            default:
                path.closeSubpath();
                break;
        }
    }
    return path;
}

template <size_t N>
QPainterPath PathOf(const Step (&steps)[N]) {
    return PathOf(steps, N);
}

// QColor::fromRgba keeps each stop's alpha, so the sun's transparent rim survives into the painted
// gradient.
template <typename Gradient, size_t N>
void SetStops(Gradient& gradient, const Stop (&stops)[N]) {
    for (const Stop& stop : stops) gradient.setColorAt(stop.at, QColor::fromRgba(stop.colour));
}

// SVG numbers: as short as they are exact, with a full stop whatever the locale.
QString Number(double value) { return QString::number(value, 'g', 10); }

// Each step becomes its letter followed by its numbers; for example {'C', {20, 48, 38, 56, 56,
// 66}} gives "C20 48 38 56 56 66" and {'Z'} gives "Z".
QString SvgPath(const Step* steps, size_t count) {
    QStringList parts;
    for (size_t i = 0; i < count; ++i) {
        const int points = steps[i].op == 'C' ? 6 : steps[i].op == 'Z' ? 0 : 2;
        QString part(QChar(steps[i].op));
        for (int k = 0; k < points; ++k) part += (k == 0 ? "" : " ") + Number(steps[i].p[k]);
        parts << part;
    }
    return parts.join(' ');
}

template <size_t N>
QString SvgPath(const Step (&steps)[N]) {
    return SvgPath(steps, N);
}

// HexRgb drops the alpha: 0xffe87a3c becomes "#e87a3c". The alpha is written separately by
// SvgOpacity.
QString SvgColour(QRgb colour) { return QColor::fromRgba(colour).name(QColor::HexRgb); }

// Opaque colours give an empty string, so callers leave out the opacity attribute; otherwise the
// alpha is rounded to four places, e.g. 210 gives 210 / 255 = 0.82353, written as 0.8235.
QString SvgOpacity(QRgb colour) {
    return qAlpha(colour) == 255 ? QString() : Number(qRound(qAlpha(colour) / 255.0 * 10000) / 10000.0);
}

template <size_t N>
QString SvgStops(const Stop (&stops)[N]) {
    QString text;
    for (const Stop& stop : stops) {
        text +=
            "      <stop offset=\"" + Number(stop.at) + "\" stop-color=\"" + SvgColour(stop.colour) + "\"";
        if (const QString opacity = SvgOpacity(stop.colour); !opacity.isEmpty())
            text += " stop-opacity=\"" + opacity + "\"";
        text += "/>\n";
    }
    return text;
}

}  // namespace

// save and restore leave the caller's painter as it was. The layers are painted back to front:
// sky, sun, hills, feather, then the frame on top of them all.
void PaintEmblem(QPainter& painter, bool roundCorners) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF whole(0, 0, kEmblemWidth, kEmblemHeight);
    if (roundCorners) {
        QPainterPath outline;
        outline.addRoundedRect(whole, kOutlineRadius, kOutlineRadius);
        painter.setClipPath(outline);
    }
    QLinearGradient sky(0, 0, 0, kEmblemHeight);
    SetStops(sky, kSky);
    painter.fillRect(whole, sky);

    QRadialGradient sun(QPointF(kSunX, kSunY), kSunRadius);
    SetStops(sun, kSun);
    // With no pen, the sun and the two paths are filled with no outline around them.
    painter.setPen(Qt::NoPen);
    painter.setBrush(sun);
    painter.drawEllipse(QPointF(kSunX, kSunY), kSunRadius, kSunRadius);

    painter.setBrush(QColor::fromRgba(kHillsColour));
    painter.drawPath(PathOf(kHills));
    painter.setBrush(QColor::fromRgba(kFeatherColour));
    painter.drawPath(PathOf(kFeather));

    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(QColor::fromRgba(kFrameColour), kFrameWidth));
    painter.drawRoundedRect(
        QRectF(kFrameInset, kFrameInset, kEmblemWidth - 2 * kFrameInset, kEmblemHeight - 2 * kFrameInset),
        kFrameRadius, kFrameRadius);
    painter.restore();
}

// The document is square, 111 × 111. The 87-unit-high drawing is moved down by (111 − 87) / 2 = 12
// and clipped to the rounded outline, as EmblemIcon does with roundCorners on.
QByteArray EmblemSvg() {
    const QString w = Number(kEmblemWidth), h = Number(kEmblemHeight);
    QString svg;
    svg += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    svg +=
        "<!-- The program's icon: the emblem of the About box, as wide as the square and centred in "
        "height. -->\n";
    svg += "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + w + "\" height=\"" + w +
           "\" viewBox=\"0 0 " + w + " " + w + "\">\n";
    svg += "  <defs>\n";
    svg +=
        "    <linearGradient id=\"sky\" gradientUnits=\"userSpaceOnUse\" x1=\"0\" y1=\"0\" x2=\"0\" y2=\"" +
        h + "\">\n" + SvgStops(kSky) + "    </linearGradient>\n";
    svg += "    <radialGradient id=\"sun\" gradientUnits=\"userSpaceOnUse\" cx=\"" + Number(kSunX) +
           "\" cy=\"" + Number(kSunY) + "\" r=\"" + Number(kSunRadius) + "\">\n" + SvgStops(kSun) +
           "    </radialGradient>\n";
    svg += "    <clipPath id=\"outline\">\n      <rect x=\"0\" y=\"0\" width=\"" + w + "\" height=\"" + h +
           "\" rx=\"" + Number(kOutlineRadius) + "\" ry=\"" + Number(kOutlineRadius) +
           "\"/>\n    </clipPath>\n";
    svg += "  </defs>\n";
    svg += "  <g transform=\"translate(0 " + Number((kEmblemWidth - kEmblemHeight) / 2.0) + ")\">\n";
    svg += "    <g clip-path=\"url(#outline)\">\n";
    svg += "      <rect x=\"0\" y=\"0\" width=\"" + w + "\" height=\"" + h + "\" fill=\"url(#sky)\"/>\n";
    svg += "      <circle cx=\"" + Number(kSunX) + "\" cy=\"" + Number(kSunY) + "\" r=\"" +
           Number(kSunRadius) + "\" fill=\"url(#sun)\"/>\n";
    // The same loop writes both paths, each with its colour and, for the feather's alpha of 210, a
    // fill-opacity.
    for (const auto& [d, colour] :
         {std::pair{SvgPath(kHills), kHillsColour}, std::pair{SvgPath(kFeather), kFeatherColour}}) {
        svg += "      <path d=\"" + d + "\" fill=\"" + SvgColour(colour) + "\"";
        if (const QString opacity = SvgOpacity(colour); !opacity.isEmpty())
            svg += " fill-opacity=\"" + opacity + "\"";
        svg += "/>\n";
    }
    svg += "      <rect x=\"" + Number(kFrameInset) + "\" y=\"" + Number(kFrameInset) + "\" width=\"" +
           Number(kEmblemWidth - 2 * kFrameInset) + "\" height=\"" + Number(kEmblemHeight - 2 * kFrameInset) +
           "\" rx=\"" + Number(kFrameRadius) + "\" ry=\"" + Number(kFrameRadius) +
           "\" fill=\"none\" stroke=\"" + SvgColour(kFrameColour) + "\" stroke-width=\"" +
           Number(kFrameWidth) + "\"/>\n";
    svg += "    </g>\n  </g>\n</svg>\n";
    return svg.toUtf8();
}

// A 24-bit image has no alpha, so it is painted without rounded corners; the sky fills every
// pixel, so the image needs no clearing first.
QImage EmblemImage() {
    QImage image(kEmblemWidth, kEmblemHeight, QImage::Format_RGB888);
    QPainter painter(&image);
    PaintEmblem(painter, false);
    painter.end();
    return image;
}

// For example, size 32: scale is 32 / 111 ≈ 0.288, the emblem is about 25.1 pixels high, and it is
// moved down by about 3.5 pixels. The transparent fill leaves the bands above and below, and the
// rounded corners, see-through.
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

// Each size is painted afresh rather than scaled from one image, so small icons stay sharp.
QIcon ProgramIcon() {
    QIcon icon;
    for (const int size : {16, 24, 32, 48, 64, 128, 256})
        icon.addPixmap(QPixmap::fromImage(EmblemIcon(size)));
    return icon;
}

}  // namespace lf
