// The four pictures beside the retouch tools: eyedropper, airbrush, lighten and darken.
#pragma once

#include <QPixmap>

namespace lf {

enum class RetouchGlyph { Eyedropper, Airbrush, Lighten, Darken };

// A 33 × 33 picture drawn for the tool.
QPixmap RetouchToolPicture(RetouchGlyph glyph);

}  // namespace lf
