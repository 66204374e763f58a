// The handlers of the menu items that are not filters or geometry, without a window of their own:
// the File and Edit commands, the statistics, the commands that take their snapshot as their
// window opens, and the printing of the picture.
#pragma once

#include "platform/Printer.h"

namespace lf {

// "&Apri": the open dialog, then the chosen file becomes the picture; CurrentFile is set first.
void OpenMenuClick();
// "&Salva come": the save dialog (a name without extension gets ".bmp"), the question before
// an existing file is replaced, then the picture is written; CurrentFile is set first.
void SaveasMenuClick();
// "&Esci": asks "Uscire ora?" and closes the main window on Yes.
void ExitMenuClick();
void SelectallMenuClick();
// The selection onto the clipboard; no redraw, no snapshot.
void CopyMenuClick();
// The clipboard's picture arrives, without a snapshot; the file name is cleared.
void PasteMenuClick();
void StatisticsMenuClick();
// The snapshot as the colour window opens; its OK runs the feather.
void FeatherMenuClick();
// The snapshot as the retouch window opens; its OK brings the retouched picture back.
void RetouchMenuClick();

// Prints the whole picture on the default printer, three dots a pixel from the top-left corner
// of the printable area, on one page of that orientation, titled with the file's name.
void PrintPicture(Orientation orientation);

}  // namespace lf
