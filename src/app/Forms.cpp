// The forms in their fixed order: main, zoom, video, resize, print, about, retouch, palette,
// custom filter.
#include "app/Forms.h"

#include "app/About.h"
#include "app/Main.h"
#include "app/Print.h"
#include "app/Resize.h"
#include "app/Zoom.h"
#include "capture/Webcam.h"
#include "customfilter/Custom.h"
#include "filters/Palette.h"
#include "retouch/Retouch.h"

namespace lf {

void CreateForms(const QStringList& parameters) {
    // The result isn't kept here; DestroyForms reaches this window later through MainForm.
    new TMainForm(parameters);
    ZoomForm = new TZoomForm();
    VideoForm = new TVideoForm();
    ResizeForm = new TResizeForm();
    PrintForm = new TPrintForm();
    AboutBox = new TAboutBox();
    RetouchForm = new TRetouchForm();
    PaletteForm = new TPaletteForm();
    CustomFilterForm = new TCustomFilterForm();
}

void DestroyForms() {
    // Forms go in the reverse of CreateForms' order. Each variable is set to nullptr right after
    // its delete, so no global is left pointing at a freed form.
    delete CustomFilterForm;
    CustomFilterForm = nullptr;
    delete PaletteForm;
    PaletteForm = nullptr;
    delete RetouchForm;
    RetouchForm = nullptr;
    delete AboutBox;
    AboutBox = nullptr;
    delete PrintForm;
    PrintForm = nullptr;
    delete ResizeForm;
    ResizeForm = nullptr;
    delete VideoForm;
    VideoForm = nullptr;
    delete ZoomForm;
    ZoomForm = nullptr;
    // Unlike the others, this one is not set to nullptr here.
    delete MainForm;  // clears MainForm itself
}

}  // namespace lf
