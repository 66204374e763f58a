// The menu tree of the main window.
#include "commands/MenuTable.h"

#include <string_view>

namespace lf {

const std::vector<MenuEntry>& MenuTable() {
    static const std::vector<MenuEntry> table = {
        // component, parent, caption, shortcut, glyph, enabled, checkable
        {"FileMenu", "", "&File", "", -1, true, false},
        {"OpenMenu", "FileMenu", "&Apri", "Ctrl+O", 0, true, false},
        {"SaveasMenu", "FileMenu", "&Salva come", "Ctrl+S", 1, false, false},
        {"N1", "FileMenu", "-", "", -1, true, false},
        {"PrintMenu", "FileMenu", "&Stampa", "", 2, false, false},
        {"N7", "FileMenu", "-", "", -1, true, false},
        {"ExitMenu", "FileMenu", "&Esci", "", 3, true, false},

        {"EditMenu", "", "&Edita", "", -1, true, false},
        {"UndoMenu", "EditMenu", "&Annulla", "Ctrl+Z", 4, false, false},
        {"N2", "EditMenu", "-", "", -1, true, false},
        {"CopyMenu", "EditMenu", "&Copia", "Ctrl+C", 5, false, false},
        {"PasteMenu", "EditMenu", "&Incolla", "Ctrl+V", 6, true, false},
        {"SelectallMenu", "EditMenu", "&Seleziona tutto", "Ctrl+A", -1, false, false},

        {"FiltersMenu", "", "F&iltri", "", -1, false, false},
        {"StatisticsMenu", "FiltersMenu", "&Statistiche", "", 7, true, false},
        {"ZoomMenu", "FiltersMenu", "&Zoom", "", 8, true, true},
        {"N3", "FiltersMenu", "-", "", -1, true, false},
        {"RetouchMenu", "FiltersMenu", "&Ritocco", "", 12, true, false},
        {"N9", "FiltersMenu", "-", "", -1, true, false},
        {"CustomfilterMenu", "FiltersMenu", "&Imposta filtro", "", -1, true, false},
        {"N10", "FiltersMenu", "-", "", -1, true, false},
        {"BlackandwhiteMenu", "FiltersMenu", "&Bianco e nero", "", -1, true, false},
        {"BrightnessMenu", "FiltersMenu", "Luminosità", "", -1, true, false},
        {"IncreaseBrightnessMenu", "BrightnessMenu", "&Incrementa", "", -1, true, false},
        {"DecreaseBrightnessMenu", "BrightnessMenu", "&Decrementa", "", -1, true, false},
        {"ChannelsMenu", "FiltersMenu", "&Canali", "", -1, true, false},
        {"RedMenu", "ChannelsMenu", "&Rosso", "", -1, true, false},
        {"IncreaseRedMenu", "RedMenu", "&Incrementa", "", -1, true, false},
        {"DecreaseRedMenu", "RedMenu", "&Decrementa", "", -1, true, false},
        {"Greenmenu", "ChannelsMenu", "&Verde", "", -1, true, false},
        {"IncreaseGreenMenu", "Greenmenu", "&Incrementa", "", -1, true, false},
        {"DecreaseGreenMenu", "Greenmenu", "&Decrementa", "", -1, true, false},
        {"BlueMenu", "ChannelsMenu", "&Blu", "", -1, true, false},
        {"IncreaseBlueMenu", "BlueMenu", "&Incrementa", "", -1, true, false},
        {"DecreaseBlueMenu", "BlueMenu", "&Decrementa", "", -1, true, false},
        {"GrayscaleMenu", "FiltersMenu", "&Scala di grigi", "", -1, true, false},
        {"InvertMenu", "FiltersMenu", "&Inverti", "", -1, true, false},
        {"InvertAllmenu", "InvertMenu", "&Tutto", "", -1, true, false},
        {"N8", "InvertMenu", "-", "", -1, true, false},
        {"InvertRedMenu", "InvertMenu", "&Rosso", "", -1, true, false},
        {"InvertGreenMenu", "InvertMenu", "&Verde", "", -1, true, false},
        {"InvertBlueMenu", "InvertMenu", "&Blu", "", -1, true, false},
        {"LogaritmizeMenu", "FiltersMenu", "&Effetto logaritmico", "", -1, true, false},
        {"LogaritmizeAllMenu", "LogaritmizeMenu", "&Tutto", "", -1, true, false},
        {"N4", "LogaritmizeMenu", "-", "", -1, true, false},
        {"LogaritmizeRedMenu", "LogaritmizeMenu", "&Rosso", "", -1, true, false},
        {"LogaritmizeGreenMenu", "LogaritmizeMenu", "&Verde", "", -1, true, false},
        {"LogaritmizeBlueMenu", "LogaritmizeMenu", "&Blu", "", -1, true, false},
        {"MirrorMenu", "FiltersMenu", "&Specchia", "", -1, true, false},
        {"HorisontallyMenu", "MirrorMenu", "&Orizzontale", "", -1, true, false},
        {"VerticallyMenu", "MirrorMenu", "&Verticale", "", -1, true, false},
        {"OptimizeMenu", "FiltersMenu", "&Ottimizza", "", -1, true, false},
        {"SepiaMenu", "FiltersMenu", "&Seppia", "", -1, true, false},
        {"N5", "FiltersMenu", "-", "", -1, true, false},
        {"ContrastMenu", "FiltersMenu", "Co&ntrasto", "", -1, true, false},
        {"IncreaseContrastmenu", "ContrastMenu", "&Incrementa", "", -1, true, false},
        {"DecreaseContrastmenu", "ContrastMenu", "&Decrementa", "", -1, true, false},
        {"FindEdgesMenu", "FiltersMenu", "&Trova bordi", "", -1, true, false},
        {"MeanvalueMenu", "FiltersMenu", "&Valore medio", "", -1, true, false},
        {"NoiseMenu", "FiltersMenu", "&Disturbo", "", -1, true, false},
        {"AddNoiseMenu", "NoiseMenu", "&Aggiungi", "", -1, true, false},
        {"RemoveNoiseMenu", "NoiseMenu", "&Rimuovi", "", -1, true, false},
        {"SharpnessMenu", "FiltersMenu", "M&essa a fuoco", "", -1, true, false},
        {"IncreaseSharpnessMenu", "SharpnessMenu", "&Incrementa", "", -1, true, false},
        {"DecreaseSharpnessMenu", "SharpnessMenu", "&Decrementa", "", -1, true, false},
        {"N6", "FiltersMenu", "-", "", -1, true, false},
        {"DrawnMenu", "FiltersMenu", "&Carboncino", "", -1, true, false},
        {"FeatherMenu", "FiltersMenu", "&Sfumatura colorata", "", -1, true, false},
        {"PhotoMenu", "FiltersMenu", "&Effetti fotografici", "", -1, true, false},
        {"Early20thCenturyMenu", "PhotoMenu", "&Inizio del 20esimo secolo", "", -1, true, false},
        {"CheapcolorcameraMenu", "PhotoMenu", "&Macchina fotografica a colori poco costosa", "", -1, true,
         false},
        {"ReflectionMenu", "FiltersMenu", "R&iflessione", "", -1, true, false},
        {"ReflectionHorisontallyMenu", "ReflectionMenu", "&Orizzontale", "", -1, true, false},
        {"ReflectionVerticallyMenu", "ReflectionMenu", "&Verticale", "", -1, true, false},
        {"SwapchannelsMenu", "FiltersMenu", "I&nverti canali", "", -1, true, false},

        {"DeformMenu", "", "&Deforma", "", -1, false, false},
        {"CropMenu", "DeformMenu", "&Ritaglia", "", -1, true, false},
        {"ResizeMenu", "DeformMenu", "&Ridimensiona", "", -1, true, false},
        {"Rotate1", "DeformMenu", "R&uota", "", -1, true, false},
        {"LeftMenu", "Rotate1", "&Sinistra", "", -1, true, false},
        {"RightMenu", "Rotate1", "&Destra", "", -1, true, false},

        {"SourcesMenu", "", "&Sorgenti", "", -1, true, false},
        {"WebcameraMenu", "SourcesMenu", "&Webcam", "", 9, true, true},
        {"ScanMenu", "SourcesMenu", "&Scanner / camera digitale", "", 10, true, false},

        {"HelpMenu", "", "&Aiuto", "", -1, true, false},
        {"AboutMenu", "HelpMenu", "&Informazioni", "", 11, true, false},
    };
    return table;
}

std::string MenuPath(std::string_view component) {
    std::string path;
    for (std::string_view name = component; !name.empty();) {
        const MenuEntry* entry = nullptr;
        for (const MenuEntry& e : MenuTable())
            if (name == e.component) entry = &e;
        if (!entry) return {};
        path = path.empty() ? std::string(entry->caption) : std::string(entry->caption) + " > " + path;
        name = entry->parent;
    }
    std::erase(path, '&');
    return path;
}

const std::vector<const char*>& PictureCommands() {
    static const std::vector<const char*> names = {"SaveasMenu", "PrintMenu", "FiltersMenu",
                                                   "DeformMenu", "CopyMenu",  "SelectallMenu"};
    return names;
}

}  // namespace lf
