// The selection pass and its variants.
#include "filters/SelectionPass.h"

#include <algorithm>
#include <cstring>

#include "document/Document.h"
#include "platform/Cursor.h"

namespace lf {
namespace {

// Releases WorkBitmap's pixels when the pass ends, also when the kernel throws.
struct WorkRelease {
    // FreeImage leaves the bitmap 0 × 0 and still usable, so the next pass can size it again.
    ~WorkRelease() { WorkBitmap.FreeImage(); }
};

}  // namespace

// The corners are inclusive and the arithmetic is done in 64 bits, so Right − Left + 1 cannot
// overflow. For example, Left 10 and Right 19 give 10; reversed corners give zero or a negative
// width.
int64_t SelectionWidth() { return int64_t{SelRect.Right} - SelRect.Left + 1; }
int64_t SelectionHeight() { return int64_t{SelRect.Bottom} - SelRect.Top + 1; }

// Clips the inclusive selection to the picture and returns exclusive right and bottom edges. For
// example, Left −5 and Right 9 on a picture 8 wide give left 0 and right min(10, 8) = 8. When no
// pixel is visible it returns an empty TRect.
TRect VisibleSelection() {
    const int64_t left = std::max<int64_t>(SelRect.Left, 0);
    const int64_t top = std::max<int64_t>(SelRect.Top, 0);
    const int64_t right = std::min<int64_t>(int64_t{SelRect.Right} + 1, MainBitmap.Width());
    const int64_t bottom = std::min<int64_t>(int64_t{SelRect.Bottom} + 1, MainBitmap.Height());
    if (left >= right || top >= bottom) return TRect{};
    return Rect(static_cast<int32_t>(left), static_cast<int32_t>(top), static_cast<int32_t>(right),
                static_cast<int32_t>(bottom));
}

// Compares the visible area with the full selection area, both in 64 bits. For example, a 10 × 10
// selection with 4 columns left of the picture gives 6 × 10 = 60 ≠ 100, so the result is true. An
// empty or reversed selection gives false.
bool SelectionReachesOutside() {
    const int64_t w = SelectionWidth(), h = SelectionHeight();
    if (w <= 0 || h <= 0) return false;
    const TRect v = VisibleSelection();
    return int64_t{v.Right - v.Left} * (v.Bottom - v.Top) != w * h;
}

void CopySelectionToWork() {
    // Reversed corners (never after a redraw) select nothing: an empty copy.
    if (SelectionWidth() < 0 || SelectionHeight() < 0) {
        // Only the negative side is raised to 0. A width of −3 with a height of 5 gives a 0 × 5
        // work bitmap.
        WorkBitmap.SetSizeUninitialised(static_cast<int32_t>(std::max<int64_t>(SelectionWidth(), 0)),
                                        static_cast<int32_t>(std::max<int64_t>(SelectionHeight(), 0)));
        return;
    }
    CopySelection(MainBitmap, SelRect, WorkBitmap);
}

void WriteWorkToSelection() {
    const TRect v = VisibleSelection();
    if (v.Right <= v.Left || v.Bottom <= v.Top) return;
    // This is where the visible part starts inside a work row. With SelRect.Left −4, v.Left is 0
    // and the offset is 12 bytes, which skips the work pixels that lie left of the picture.
    const size_t offset = static_cast<size_t>(v.Left - int64_t{SelRect.Left}) * 3;
    const size_t bytes = static_cast<size_t>(v.Right - v.Left) * 3;
    for (int32_t y = v.Top; y < v.Bottom; ++y) {
        std::memcpy(MainBitmap.ScanLine(y) + size_t(v.Left) * 3,
                    WorkBitmap.ScanLine(static_cast<int32_t>(y - int64_t{SelRect.Top})) + offset, bytes);
    }
}

void SelectionPass(const Kernel& kernel) {
    SelectionPass(kernel, [](Bitmap&) { WriteWorkToSelection(); });
}

void SelectionPass(const Kernel& kernel, const std::function<void(Bitmap& work)>& writeBack) {
    HourglassCursor hourglass;
    // The releaser is declared before the copy, so WorkBitmap is freed when the pass ends, after
    // writeBack, and also when the copy, the kernel or writeBack throws.
    WorkRelease release;
    CopySelectionToWork();
    kernel(WorkBitmap);
    writeBack(WorkBitmap);
}

PixelRows RowsOf(Bitmap& bitmap) {
    return PixelRows{bitmap.Bits(), static_cast<ptrdiff_t>(bitmap.Stride()), bitmap.Width(), bitmap.Height()};
}

void FastSelectionPass(const RowsKernel& kernel) {
    // A selection that is partly outside the picture, or empty, goes through the copying pass.
    // Otherwise the kernel works on MainBitmap in place, with no copy.
    if (SelectionReachesOutside() || SelectionWidth() <= 0 || SelectionHeight() <= 0) {
        SelectionPass([&](Bitmap& work) { kernel(RowsOf(work)); });
        return;
    }
    HourglassCursor hourglass;
    const TRect v = VisibleSelection();
    // The pointer is the top-left visible pixel, and the stride is MainBitmap's, so the kernel
    // steps through the picture's own rows.
    kernel(PixelRows{MainBitmap.ScanLine(v.Top) + static_cast<size_t>(v.Left) * 3,
                     static_cast<ptrdiff_t>(MainBitmap.Stride()), v.Right - v.Left, v.Bottom - v.Top});
}

// There is no fallback here: the kernel always works in place on the visible part, even when the
// selection reaches outside. With nothing visible it receives a default PixelRows.
void PointPass(const RowsKernel& kernel) {
    HourglassCursor hourglass;
    const TRect v = VisibleSelection();
    if (v.Right <= v.Left || v.Bottom <= v.Top) {
        kernel(PixelRows{});
        return;
    }
    kernel(PixelRows{MainBitmap.ScanLine(v.Top) + static_cast<size_t>(v.Left) * 3,
                     static_cast<ptrdiff_t>(MainBitmap.Stride()), v.Right - v.Left, v.Bottom - v.Top});
}

}  // namespace lf
