// The geometry commands: pixel kernels that walk rows directly, and the thin routines and menu
// handlers over the document.
#include "filters/Geometry.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>
#include <string_view>
#include <utility>

#include "filters/Filters.h"
#include "filters/GeometryKernels.h"
#include "platform/Cursor.h"
#include "platform/Errors.h"
#include "platform/Parallel.h"

namespace lf {

// ---- Kernels ----

Bitmap CropPicture(const Bitmap& picture, const TRect& selection) {
    // An empty bitmap that CopySelection sizes and fills from the selection.
    Bitmap result;
    CopySelection(picture, selection, result);
    return result;
}

namespace {
// Picks the kernel table for the instruction-set path in use.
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
    // Width and height trade places, so a w × h picture becomes h × w.
    result.SetSizeUninitialised(h, w);
    // An empty source still gives a correctly sized, empty result.
    if (w == 0 || h == 0) return;
    // Bands of whole 8-row blocks of the new picture; the last band takes the rows left over.
    const int32_t blocks = (w + 7) / 8;
    const int bands = BandCount(int64_t{w} * h, blocks);
    const GeometryKernels& kernels = Active();
    ForEachBand(bands, [&](int band) {
        const RowRange r = BandRows(blocks, band, bands);
        // Each band covers the new rows from r.first × 8 up to r.last × 8, capped at w. With w =
        // 20, the last block covers rows 16 to 19, because min(20, 24) = 20.
        kernels.RotateRows(picture, result, right, r.first * 8, std::min(w, r.last * 8));
    });
}

void StretchPicture(const Bitmap& source, Bitmap& target) {
    // If either picture is empty there is nothing to sample or fill, so the target is left as it
    // was.
    if (source.Width() == 0 || source.Height() == 0 || target.Width() == 0 || target.Height() == 0) return;
    const GeometryKernels& kernels = Active();
    // The target's rows are split into bands across the cores, and each band calls the kernel on
    // its own rows.
    ForEachRowBand(target.Height(), target.Width(),
                   [&](int32_t first, int32_t last) { kernels.StretchRows(source, target, first, last); });
}

// ---- Routines over the document ----

void Mirror(bool vertical) {
    HourglassCursor busy;
    MirrorPicture(MainBitmap, vertical);
    // The selection is reset after mirroring, so it covers the whole picture.
    SelectAll();
}

void Reflect(bool vertical) {
    HourglassCursor busy;
    // Unlike Mirror, the selection is reset before the kernel runs.
    SelectAll();
    ReflectPicture(MainBitmap, vertical);
}

namespace {

// source scaled into result at width × height (a black picture when there is nothing to scale).
void ScalePicture(const Bitmap& source, Bitmap& result, int width, int height) {
    // With no source pixels, SetSize alone gives the black picture at the new size.
    if (source.Empty()) {
        result.SetSize(width, height);
        return;
    }
    // The pixels stay uninitialised here because StretchPicture fills the target.
    result.SetSizeUninitialised(width, height);
    StretchPicture(source, result);
}

}  // namespace

void Resize(int newWidth, int newHeight) {
    // The size is checked before anything is built, so a throw leaves MainBitmap unchanged.
    CheckPictureSize(newWidth, newHeight);
    Bitmap scaled;
    ScalePicture(MainBitmap, scaled, newWidth, newHeight);
    // MainBitmap is replaced only once scaling has finished.
    MainBitmap = std::move(scaled);
    SelectAll();
}

void ResizeOK(int oldWidth, int oldHeight, int width, int height, bool interpolate) {
    EditingCommand resize{
        .snapshot = Snapshot::KeepPicture,
        .rebuild = [&](const Bitmap& old, Bitmap& result) { ScalePicture(old, result, width, height); }};
    // Radius-1 smoothing is added only when either side grows. For example, 100×80 to 120×60 gets
    // it because the width grows, while 100×80 to 50×40 does not.
    if (interpolate && (oldWidth < width || oldHeight < height)) resize.stages.push_back([] { Mean(1); });
    RunEditingCommand(resize);
}

void ResizeOK(int width, int height, bool interpolate) {
    // The old size is read from MainBitmap as it stands.
    ResizeOK(MainBitmap.Width(), MainBitmap.Height(), width, height, interpolate);
}

// ---- Menu handlers ----

namespace {

// Crop and the quarter turns build a new picture: the snapshot keeps the old one's buffer.
void CropCommand() {
    RunEditingCommand({.snapshot = Snapshot::KeepPicture, .rebuild = [](const Bitmap& old, Bitmap& result) {
                           // Copies from the raw SelRect, not the visible part of the selection.
                           CopySelection(old, SelRect, result);
                       }});
}

void RotateCommand(bool right) {
    RunEditingCommand(
        {.snapshot = Snapshot::KeepPicture, .rebuild = [right](const Bitmap& old, Bitmap& result) {
             HourglassCursor busy;
             RotatePicture(old, result, right);
         }});
}

}  // namespace

const std::vector<GeometryCommand>& GeometryCommands() {
    static const std::vector<GeometryCommand> commands = {
        {"CropMenu", CropCommand},
        {"HorisontallyMenu", [] { RunEditingCommand({[] { Mirror(false); }}); }},
        {"VerticallyMenu", [] { RunEditingCommand({[] { Mirror(true); }}); }},
        {"ReflectionHorisontallyMenu",
         [] {
             // Reflect and Optimize run as two stages of one editing command.
             RunEditingCommand({[] { Reflect(false); }, Optimize});
         }},
        {"ReflectionVerticallyMenu",
         [] {
             RunEditingCommand({[] { Reflect(true); }, Optimize});
         }},
        {"LeftMenu", [] { RotateCommand(false); }},
        {"RightMenu", [] { RotateCommand(true); }},
    };
    return commands;
}

// Matches case-sensitively against the names as spelled, such as "HorisontallyMenu", and returns
// nullptr when no row matches.
const GeometryCommand* FindGeometryCommand(const char* component) {
    for (const GeometryCommand& c : GeometryCommands())
        if (std::string_view(c.component) == component) return &c;
    return nullptr;
}

}  // namespace lf
