// The program's emblem, drawn by code rather than shipped as a picture: the About box's picture,
// the window icon and the icon files installed with the program all come from one drawing.
#pragma once

#include <QByteArray>
#include <QIcon>
#include <QImage>

class QPainter;

namespace lf {

// The emblem's own size in drawing units.
inline constexpr int kEmblemWidth = 111;
inline constexpr int kEmblemHeight = 87;

// Draws the emblem into the rectangle (0, 0)-(kEmblemWidth, kEmblemHeight) of the painter's
// coordinates. roundCorners: leave the corners outside the frame's rounding unpainted (icons have
// a transparent background; the About box has none).
void PaintEmblem(QPainter& painter, bool roundCorners);

// The emblem, 111 × 87 pixels, 24 bits: the About box's picture.
QImage EmblemImage();

// The emblem on a transparent size × size square, as wide as the square and centred in height:
// the program's icon at that size.
QImage EmblemIcon(int size);

// The emblem as the scalable icon: an SVG document, square as EmblemIcon is.
QByteArray EmblemSvg();

// The program's icon at the sizes a desktop asks for (16 to 256 pixels).
QIcon ProgramIcon();

}  // namespace lf
