// The menu tree of the main window and each item's handler.
#include "commands/MenuTable.h"

#include <string_view>

#include "commands/EditorCommands.h"
#include "commands/Windows.h"
#include "filters/FilterCommands.h"
#include "filters/Geometry.h"

namespace lf {
namespace {

// Short names for the reach column of the table rows.
constexpr Reach kDocument = Reach::Document;
constexpr Reach kDesktop = Reach::Desktop;

// The row of the filter table of that name, run as the editing-command pattern; nothing for a
// name the table lacks.
MenuHandler Filter(std::string_view component) {
    // The lookup runs once, when MenuTable builds its rows; the handler then keeps the row
    // pointer.
    const FilterCommand* command = FindFilterCommand(component);
    // An empty handler makes the row behave like a submenu or separator to HeadlessCommands, which
    // skips rows without a handler.
    if (!command) return {};
    // Only the stages are passed, so the snapshot and redraw settings are the defaults of
    // RunEditingCommand.
    return [command] { RunEditingCommand(command->stages); };
}

MenuHandler Geometry(const char* component) {
    const GeometryCommand* command = FindGeometryCommand(component);
    // The geometry row's own handler is returned as it is, without the RunEditingCommand wrapping
    // that Filter adds; a missing name gives an empty handler.
    return command ? command->run : MenuHandler();
}

MenuHandler Opens(FeatureWindow window) {
    // The opener is looked up when the item is chosen, not when the table is built, so openers
    // installed later still apply; with none installed the choice does nothing.
    return [window] { OpenFeatureWindow(window); };
}

}  // namespace

const std::vector<MenuEntry>& MenuTable() {
    // Built on the first call, and that is also when every Filter and Geometry lookup runs. Rows
    // that stop after the checkable column are submenus or separators: they take Reach::Document
    // and an empty handler. The rows that start disabled are those named by PictureCommands, plus
    // UndoMenu, which the undo snapshot governs instead. Order matters: MenuPath and the batch
    // list follow it, and a parent is always listed before its children.
    static const std::vector<MenuEntry> table = {
        // component, parent, caption, shortcut, glyph, enabled, checkable, reach, handler
        {"FileMenu", "", "&File", "", -1, true, false},
        {"OpenMenu", "FileMenu", "&Apri", "Ctrl+O", 0, true, false, kDesktop, OpenMenuClick},
        {"SaveasMenu", "FileMenu", "&Salva come", "Ctrl+S", 1, false, false, kDesktop, SaveasMenuClick},
        {"N1", "FileMenu", "-", "", -1, true, false},
        {"PrintMenu", "FileMenu", "&Stampa", "", 2, false, false, kDesktop, Opens(FeatureWindow::Print)},
        {"N7", "FileMenu", "-", "", -1, true, false},
        {"ExitMenu", "FileMenu", "&Esci", "", 3, true, false, kDesktop, ExitMenuClick},

        {"EditMenu", "", "&Edita", "", -1, true, false},
        {"UndoMenu", "EditMenu", "&Annulla", "Ctrl+Z", 4, false, false, kDocument, RestoreUndo},
        {"N2", "EditMenu", "-", "", -1, true, false},
        {"CopyMenu", "EditMenu", "&Copia", "Ctrl+C", 5, false, false, kDesktop, CopyMenuClick},
        {"PasteMenu", "EditMenu", "&Incolla", "Ctrl+V", 6, true, false, kDesktop, PasteMenuClick},
        {"SelectallMenu", "EditMenu", "&Seleziona tutto", "Ctrl+A", -1, false, false, kDocument,
         SelectallMenuClick},

        {"FiltersMenu", "", "F&iltri", "", -1, false, false},
        {"StatisticsMenu", "FiltersMenu", "&Statistiche", "", 7, true, false, kDesktop, StatisticsMenuClick},
        {"ZoomMenu", "FiltersMenu", "&Zoom", "", 8, true, true, kDesktop, Opens(FeatureWindow::Zoom)},
        {"N3", "FiltersMenu", "-", "", -1, true, false},
        {"RetouchMenu", "FiltersMenu", "&Ritocco", "", 12, true, false, kDesktop, RetouchMenuClick},
        {"N9", "FiltersMenu", "-", "", -1, true, false},
        {"CustomfilterMenu", "FiltersMenu", "&Imposta filtro", "", -1, true, false, kDesktop,
         Opens(FeatureWindow::CustomFilter)},
        {"N10", "FiltersMenu", "-", "", -1, true, false},
        {"BlackandwhiteMenu", "FiltersMenu", "&Bianco e nero", "", -1, true, false, kDocument,
         Filter("BlackandwhiteMenu")},
        {"BrightnessMenu", "FiltersMenu", "Luminosità", "", -1, true, false},
        {"IncreaseBrightnessMenu", "BrightnessMenu", "&Incrementa", "", -1, true, false, kDocument,
         Filter("IncreaseBrightnessMenu")},
        {"DecreaseBrightnessMenu", "BrightnessMenu", "&Decrementa", "", -1, true, false, kDocument,
         Filter("DecreaseBrightnessMenu")},
        {"ChannelsMenu", "FiltersMenu", "&Canali", "", -1, true, false},
        {"RedMenu", "ChannelsMenu", "&Rosso", "", -1, true, false},
        {"IncreaseRedMenu", "RedMenu", "&Incrementa", "", -1, true, false, kDocument,
         Filter("IncreaseRedMenu")},
        {"DecreaseRedMenu", "RedMenu", "&Decrementa", "", -1, true, false, kDocument,
         Filter("DecreaseRedMenu")},
        {"Greenmenu", "ChannelsMenu", "&Verde", "", -1, true, false},
        {"IncreaseGreenMenu", "Greenmenu", "&Incrementa", "", -1, true, false, kDocument,
         Filter("IncreaseGreenMenu")},
        {"DecreaseGreenMenu", "Greenmenu", "&Decrementa", "", -1, true, false, kDocument,
         Filter("DecreaseGreenMenu")},
        {"BlueMenu", "ChannelsMenu", "&Blu", "", -1, true, false},
        {"IncreaseBlueMenu", "BlueMenu", "&Incrementa", "", -1, true, false, kDocument,
         Filter("IncreaseBlueMenu")},
        {"DecreaseBlueMenu", "BlueMenu", "&Decrementa", "", -1, true, false, kDocument,
         Filter("DecreaseBlueMenu")},
        {"GrayscaleMenu", "FiltersMenu", "&Scala di grigi", "", -1, true, false, kDocument,
         Filter("GrayscaleMenu")},
        {"InvertMenu", "FiltersMenu", "&Inverti", "", -1, true, false},
        {"InvertAllmenu", "InvertMenu", "&Tutto", "", -1, true, false, kDocument, Filter("InvertAllmenu")},
        {"N8", "InvertMenu", "-", "", -1, true, false},
        {"InvertRedMenu", "InvertMenu", "&Rosso", "", -1, true, false, kDocument, Filter("InvertRedMenu")},
        {"InvertGreenMenu", "InvertMenu", "&Verde", "", -1, true, false, kDocument,
         Filter("InvertGreenMenu")},
        {"InvertBlueMenu", "InvertMenu", "&Blu", "", -1, true, false, kDocument, Filter("InvertBlueMenu")},
        {"LogaritmizeMenu", "FiltersMenu", "&Effetto logaritmico", "", -1, true, false},
        {"LogaritmizeAllMenu", "LogaritmizeMenu", "&Tutto", "", -1, true, false, kDocument,
         Filter("LogaritmizeAllMenu")},
        {"N4", "LogaritmizeMenu", "-", "", -1, true, false},
        {"LogaritmizeRedMenu", "LogaritmizeMenu", "&Rosso", "", -1, true, false, kDocument,
         Filter("LogaritmizeRedMenu")},
        {"LogaritmizeGreenMenu", "LogaritmizeMenu", "&Verde", "", -1, true, false, kDocument,
         Filter("LogaritmizeGreenMenu")},
        {"LogaritmizeBlueMenu", "LogaritmizeMenu", "&Blu", "", -1, true, false, kDocument,
         Filter("LogaritmizeBlueMenu")},
        {"MirrorMenu", "FiltersMenu", "&Specchia", "", -1, true, false},
        {"HorisontallyMenu", "MirrorMenu", "&Orizzontale", "", -1, true, false, kDocument,
         Geometry("HorisontallyMenu")},
        {"VerticallyMenu", "MirrorMenu", "&Verticale", "", -1, true, false, kDocument,
         Geometry("VerticallyMenu")},
        {"OptimizeMenu", "FiltersMenu", "&Ottimizza", "", -1, true, false, kDocument, Filter("OptimizeMenu")},
        {"SepiaMenu", "FiltersMenu", "&Seppia", "", -1, true, false, kDocument, Filter("SepiaMenu")},
        {"N5", "FiltersMenu", "-", "", -1, true, false},
        {"ContrastMenu", "FiltersMenu", "Co&ntrasto", "", -1, true, false},
        {"IncreaseContrastmenu", "ContrastMenu", "&Incrementa", "", -1, true, false, kDocument,
         Filter("IncreaseContrastmenu")},
        {"DecreaseContrastmenu", "ContrastMenu", "&Decrementa", "", -1, true, false, kDocument,
         Filter("DecreaseContrastmenu")},
        {"FindEdgesMenu", "FiltersMenu", "&Trova bordi", "", -1, true, false, kDocument,
         Filter("FindEdgesMenu")},
        {"MeanvalueMenu", "FiltersMenu", "&Valore medio", "", -1, true, false, kDocument,
         Filter("MeanvalueMenu")},
        {"NoiseMenu", "FiltersMenu", "&Disturbo", "", -1, true, false},
        {"AddNoiseMenu", "NoiseMenu", "&Aggiungi", "", -1, true, false, kDocument, Filter("AddNoiseMenu")},
        {"RemoveNoiseMenu", "NoiseMenu", "&Rimuovi", "", -1, true, false, kDocument,
         Filter("RemoveNoiseMenu")},
        {"SharpnessMenu", "FiltersMenu", "M&essa a fuoco", "", -1, true, false},
        {"IncreaseSharpnessMenu", "SharpnessMenu", "&Incrementa", "", -1, true, false, kDocument,
         Filter("IncreaseSharpnessMenu")},
        {"DecreaseSharpnessMenu", "SharpnessMenu", "&Decrementa", "", -1, true, false, kDocument,
         Filter("DecreaseSharpnessMenu")},
        {"N6", "FiltersMenu", "-", "", -1, true, false},
        {"DrawnMenu", "FiltersMenu", "&Carboncino", "", -1, true, false, kDocument, Filter("DrawnMenu")},
        {"FeatherMenu", "FiltersMenu", "&Sfumatura colorata", "", -1, true, false, kDesktop,
         FeatherMenuClick},
        {"PhotoMenu", "FiltersMenu", "&Effetti fotografici", "", -1, true, false},
        {"Early20thCenturyMenu", "PhotoMenu", "&Inizio del 20esimo secolo", "", -1, true, false, kDocument,
         Filter("Early20thCenturyMenu")},
        {"CheapcolorcameraMenu", "PhotoMenu", "&Macchina fotografica a colori poco costosa", "", -1, true,
         false, kDocument, Filter("CheapcolorcameraMenu")},
        {"ReflectionMenu", "FiltersMenu", "R&iflessione", "", -1, true, false},
        {"ReflectionHorisontallyMenu", "ReflectionMenu", "&Orizzontale", "", -1, true, false, kDocument,
         Geometry("ReflectionHorisontallyMenu")},
        {"ReflectionVerticallyMenu", "ReflectionMenu", "&Verticale", "", -1, true, false, kDocument,
         Geometry("ReflectionVerticallyMenu")},
        {"SwapchannelsMenu", "FiltersMenu", "I&nverti canali", "", -1, true, false, kDocument,
         Filter("SwapchannelsMenu")},

        {"DeformMenu", "", "&Deforma", "", -1, false, false},
        {"CropMenu", "DeformMenu", "&Ritaglia", "", -1, true, false, kDocument, Geometry("CropMenu")},
        {"ResizeMenu", "DeformMenu", "&Ridimensiona", "", -1, true, false, kDesktop,
         Opens(FeatureWindow::Resize)},
        {"Rotate1", "DeformMenu", "R&uota", "", -1, true, false},
        {"LeftMenu", "Rotate1", "&Sinistra", "", -1, true, false, kDocument, Geometry("LeftMenu")},
        {"RightMenu", "Rotate1", "&Destra", "", -1, true, false, kDocument, Geometry("RightMenu")},

        {"SourcesMenu", "", "&Sorgenti", "", -1, true, false},
        {"WebcameraMenu", "SourcesMenu", "&Webcam", "", 9, true, true, kDesktop, Opens(FeatureWindow::Video)},
        {"ScanMenu", "SourcesMenu", "&Scanner / camera digitale", "", 10, true, false, kDesktop,
         Opens(FeatureWindow::Scanner)},

        {"HelpMenu", "", "&Aiuto", "", -1, true, false},
        {"AboutMenu", "HelpMenu", "&Informazioni", "", 11, true, false, kDesktop,
         Opens(FeatureWindow::About)},
    };
    // The same static vector on every call, so pointers into it, such as the ones MenuPath keeps,
    // stay valid.
    return table;
}

// Scans the whole table for each call. The comparison goes through string_view, so it compares the
// text of the names; comparing the two const char* pointers would compare addresses.
bool IsSubmenu(const MenuEntry& entry) {
    for (const MenuEntry& e : MenuTable())
        if (std::string_view(e.parent) == entry.component) return true;
    return false;
}

// For example, "N1" (caption "-") and "FileMenu" (a parent of other rows) are not leaves, while
// "OpenMenu" is.
bool IsLeaf(const MenuEntry& entry) { return std::string_view(entry.caption) != "-" && !IsSubmenu(entry); }

// Walks from the item up through its parents to the menu bar and puts each caption in front of the
// path built so far.
std::string MenuPath(std::string_view component) {
    std::string path;
    // An empty component never enters the loop and gives "".
    for (std::string_view name = component; !name.empty();) {
        const MenuEntry* entry = nullptr;
        for (const MenuEntry& e : MenuTable())
            if (name == e.component) entry = &e;
        // A name missing anywhere on the chain, the item itself or one of its parents, makes the
        // whole result empty.
        if (!entry) return {};
        // Traced for "IncreaseBrightnessMenu": "&Incrementa", then "Luminosità > &Incrementa",
        // then "F&iltri > Luminosità > &Incrementa"; the parent of FiltersMenu is "", so the loop
        // stops there.
        path = path.empty() ? std::string(entry->caption) : std::string(entry->caption) + " > " + path;
        name = entry->parent;
    }
    // Every '&' is removed, so the trace above ends as "Filtri > Luminosità > Incrementa".
    std::erase(path, '&');
    return path;
}

const std::vector<const char*>& PictureCommands() {
    // These are exactly the rows whose enabledAtStart is false, apart from UndoMenu; two of them,
    // FiltersMenu and DeformMenu, are whole submenus.
    static const std::vector<const char*> names = {"SaveasMenu", "PrintMenu", "FiltersMenu",
                                                   "DeformMenu", "CopyMenu",  "SelectallMenu"};
    return names;
}

}  // namespace lf
