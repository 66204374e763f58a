// The geometry commands: pixel kernels that walk rows directly, and the thin routines and menu
// handlers over the document.
#include "app/Geometry.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <string_view>
#include <utility>

#include "app/GeometryKernels.h"
#include "filters/Filters.h"
#include "platform/Cursor.h"
#include "platform/Errors.h"
#include "platform/Parallel.h"

namespace lf {

// ---- Kernels ----

Bitmap CropPicture(const Bitmap& picture, const TRect& selection) {
    // CopySelection fills the empty result with the selected part of picture.
    Bitmap result;
    CopySelection(picture, selection, result);
    return result;
}

namespace {
// Every kernel call in this file goes through the set returned here.
const GeometryKernels& Active() { return LF_ACTIVE_KERNELS(kGeometryKernels); }
}  // namespace

void MirrorPicture(Bitmap& picture, bool vertical) { Active().Mirror(picture, vertical); }

void ReflectPicture(Bitmap& picture, bool vertical) { Active().Reflect(picture, vertical); }

Bitmap RotatePicture(const Bitmap& picture, bool right) {
    Bitmap result;
    RotatePicture(picture, result, right);
    return result;
}

void RotatePicture(const Bitmap& picture, Bitmap& result, bool right) {
    const int32_t w = picture.Width(), h = picture.Height();
    // Width and height swap, so a 20 × 10 picture becomes 10 × 20. No clearing is needed, as the
    // bands write every pixel.
    result.SetSizeUninitialised(h, w);
    // A zero dimension leaves a result sized 0 × w or h × 0, with nothing to turn.
    if (w == 0 || h == 0) return;
    // Bands of whole 8-row blocks of the new picture; the last band takes the rows left over.
    const int32_t blocks = (w + 7) / 8;
    const int bands = BandCount(int64_t{w} * h, blocks);
    const GeometryKernels& kernels = Active();
    ForEachBand(bands, [&](int band) {
        const RowRange r = BandRows(blocks, band, bands);
        kernels.RotateRows(picture, result, right, r.first * 8, std::min(w, r.last * 8));
    });
}

void StretchPicture(const Bitmap& source, Bitmap& target) {
    // Any zero dimension returns at once and leaves target as it is.
    if (source.Width() == 0 || source.Height() == 0 || target.Width() == 0 || target.Height() == 0) return;
    const GeometryKernels& kernels = Active();
    // Each band writes only its own target rows and may read the source anywhere.
    ForEachRowBand(target.Height(), target.Width(),
                   [&](int32_t first, int32_t last) { kernels.StretchRows(source, target, first, last); });
}

// ---- Routines over the document ----

void Crop() {
    // The move hands the cropped rows to MainBitmap. FreeImage then releases whatever the
    // moved-from WorkBitmap still holds.
    WorkBitmap = CropPicture(MainBitmap, SelRect);
    MainBitmap = std::move(WorkBitmap);
    WorkBitmap.FreeImage();
    SelectAll();
}

void Mirror(bool vertical) {
    HourglassCursor busy;
    MirrorPicture(MainBitmap, vertical);
    SelectAll();
}

void Reflect(bool vertical) {
    HourglassCursor busy;
    // Here the selection is reset before the picture changes; Mirror and Rotate reset it
    // afterwards.
    SelectAll();
    ReflectPicture(MainBitmap, vertical);
}

void Rotate(bool right) {
    HourglassCursor busy;
    // The turned picture is complete before MainBitmap changes, so a failed allocation leaves
    // the picture as it was.
    MainBitmap = RotatePicture(MainBitmap, right);
    SelectAll();
}

void Resize(int newWidth, int newHeight) {
    // The sizes are checked before anything is allocated or MainBitmap changes.
    CheckPictureSize(newWidth, newHeight);
    Bitmap scaled;
    if (MainBitmap.Empty())
        scaled.SetSize(newWidth, newHeight);  // nothing to draw: a black picture
    else
        scaled.SetSizeUninitialised(newWidth, newHeight);
    // With an empty MainBitmap this returns at once, leaving the black picture made by SetSize.
    StretchPicture(MainBitmap, scaled);
    MainBitmap = std::move(scaled);
    SelectAll();
}

void ResizeOK(int oldWidth, int oldHeight, int width, int height, bool interpolate) {
    // The undo copy is taken before the resize, so RestoreUndo brings back the old size. Mean(1)
    // runs only when a side grows: 100 × 80 → 200 × 80 smooths, 100 × 80 → 50 × 40 does not.
    UpdateUndo();
    Resize(width, height);
    if (interpolate && (oldWidth < width || oldHeight < height)) Mean(1);
    ReDraw();
}

void ResizeOK(int width, int height, bool interpolate) {
    // The old size is read from MainBitmap before Resize replaces it.
    ResizeOK(MainBitmap.Width(), MainBitmap.Height(), width, height, interpolate);
}

// ---- Menu handlers ----

const std::vector<GeometryCommand>& GeometryCommands() {
    static const std::vector<GeometryCommand> commands = {
        {"CropMenu", [] { RunEditingCommand({Crop}); }},
        {"HorisontallyMenu", [] { RunEditingCommand({[] { Mirror(false); }}); }},
        {"VerticallyMenu", [] { RunEditingCommand({[] { Mirror(true); }}); }},
        {"ReflectionHorisontallyMenu",
         [] {
             // Reflection adds Optimize as a second stage, which the mirror and turn commands do
             // not run.
             RunEditingCommand({[] { Reflect(false); }, Optimize});
         }},
        {"ReflectionVerticallyMenu",
         [] {
             RunEditingCommand({[] { Reflect(true); }, Optimize});
         }},
        {"LeftMenu", [] { RunEditingCommand({[] { Rotate(false); }}); }},
        {"RightMenu", [] { RunEditingCommand({[] { Rotate(true); }}); }},
    };
    return commands;
}

// Comparing through string_view matches the names' contents, not pointers. The result is nullptr
// when no command matches.
const GeometryCommand* FindGeometryCommand(const char* component) {
    for (const GeometryCommand& c : GeometryCommands())
        if (std::string_view(c.component) == component) return &c;
    return nullptr;
}

}  // namespace lf
