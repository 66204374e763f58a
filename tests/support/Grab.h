// What a widget shows on the screen, as a picture whose pixels the tests compare.
#pragma once

#include <QImage>
#include <QWidget>

#include "platform/Bitmap.h"

namespace lf::test {

inline Bitmap Shown(QWidget* widget) {
    const QImage image = widget->grab().toImage().convertToFormat(QImage::Format_RGB32);
    Bitmap shown(image.width(), image.height());
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QRgb p = image.pixel(x, y);
            shown.SetPixel(x, y, RGB(qRed(p), qGreen(p), qBlue(p)));
        }
    return shown;
}

}  // namespace lf::test
