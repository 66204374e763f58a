// Frame copy and preview scaling: row pointers fetched once per line, column offsets once a call.
#include "capture/FrameConvert.h"

#include <cstring>
#include <vector>

namespace lf {

// The bitmap is resized only when the frame size changes. The uninitialised resize is enough
// because every byte of every row, padding included, is written below.
void CopyFrame(const uint8_t* data, int width, int height, size_t bytesPerLine, FrameOrder order,
               Bitmap& into) {
    if (into.Width() != width || into.Height() != height) into.SetSizeUninitialised(width, height);
    // Each row is width times 3 bytes; a width of 5 gives 15. Whatever lies between that and
    // Stride() is padding and is zeroed on each row.
    const size_t rowBytes = static_cast<size_t>(width) * 3;
    for (int y = 0; y < height; ++y) {
        const uint8_t* source = data + static_cast<size_t>(y) * bytesPerLine;
        uint8_t* target = into.ScanLine(y);
        if (order == FrameOrder::Bgr) {
            std::memcpy(target, source, rowBytes);
        } else {
            // For Rgb frames, the first and third byte of each pixel change places.
            for (size_t x = 0; x < rowBytes; x += 3) {
                target[x] = source[x + 2];
                target[x + 1] = source[x + 1];
                target[x + 2] = source[x];
            }
        }
        std::memset(target + rowBytes, 0, into.Stride() - rowBytes);
    }
}

void ScaleForPreview(const Bitmap& source, int width, int height, Bitmap& into) {
    // The resize comes before the empty check, so `into` always ends up at the requested size.
    if (into.Width() != width || into.Height() != height) into.SetSize(width, height);
    if (source.Empty() || width <= 0 || height <= 0) return;
    std::vector<uint32_t> columns(static_cast<size_t>(width));
    for (int x = 0; x < width; ++x)
        columns[x] = static_cast<uint32_t>(int64_t{x} * source.Width() / width) * 3;
    for (int y = 0; y < height; ++y) {
        // Rows use the same mapping, so 480 source rows shown in 240 take every second row.
        const uint8_t* row = source.ScanLine(static_cast<int>(int64_t{y} * source.Height() / height));
        uint8_t* target = into.ScanLine(y);
        for (int x = 0; x < width; ++x, target += 3) {
            const uint8_t* p = row + columns[x];
            target[0] = p[0];
            target[1] = p[1];
            target[2] = p[2];
        }
    }
}

}  // namespace lf
