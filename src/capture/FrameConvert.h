// The two pixel steps of a preview: a camera frame's rows into a picture, and a picture scaled
// into the preview area.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/Bitmap.h"

namespace lf {

enum class FrameOrder { Bgr, Rgb };

// Copies a frame of 24-bit pixels, rows bytesPerLine apart, into `into` (resized to the frame).
void CopyFrame(const uint8_t* data, int width, int height, size_t bytesPerLine, FrameOrder order,
               Bitmap& into);

// Scales source to width × height by nearest-neighbour sampling into `into`.
void ScaleForPreview(const Bitmap& source, int width, int height, Bitmap& into);

}  // namespace lf
