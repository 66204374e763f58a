// Message boxes and file dialogs behind one seam: the program installs the Qt boxes, tests
// install a script that answers them and records every text, the batch tool prints them.
#pragma once

#include <functional>
#include <optional>
#include <string>

namespace lf {

class Dialogs {
public:
    virtual ~Dialogs() = default;
    // The information box: caption "Information", one OK button.
    virtual void Information(const std::string& text) = 0;
    // The confirmation box: caption "Confirm", Yes (the default) and No (Escape). True on Yes.
    virtual bool Confirm(const std::string& text) = 0;
    // The application's error box, captioned with the application title. The text is shown
    // as given: callers pass ErrorBoxText(message).
    virtual void ErrorBox(const std::string& text) = 0;
    // A message box with a caption and icon of its own (the scanner layer's "TWAIN Error" and
    // "MultiTWAIN" boxes) and one OK button.
    enum class Icon { Information, Warning, Error };
    virtual void MessageBox(const std::string& caption, const std::string& text, Icon icon) = 0;
    // File dialogs: the chosen path, or nothing on Cancel. The filter is in the
    // "Name|*.a;*.b|Name|*.c" notation; defaultExtension completes a name typed without one.
    // An open dialog with a default extension accepts a name that does not exist and completes
    // one typed without an extension; without one it takes existing files only.
    virtual std::optional<std::string> OpenFileName(const std::string& filter,
                                                    const std::string& defaultExtension) = 0;
    virtual std::optional<std::string> SaveFileName(const std::string& filter,
                                                    const std::string& defaultExtension) = 0;
};

// The installed implementation; until one is installed, a silent one that answers No/Cancel.
Dialogs& CurrentDialogs();
// Installs d (not owned) and returns the one it replaces.
Dialogs* InstallDialogs(Dialogs* d);

// Runs after every box that the shortcuts below show has closed: the window beneath repaints,
// as it does on the original platform when a box uncovers it. Empty by default.
void SetAfterBoxHook(std::function<void()> hook);

// Shortcuts for the boxes; each runs the after-box hook once the box has closed.
void ShowInformation(const std::string& text);
bool AskConfirmation(const std::string& text);
void ShowErrorBox(const std::string& message);  // applies the full-stop rule
void ShowMessageBox(const std::string& caption, const std::string& text, Dialogs::Icon icon);

// A name typed without an extension gets the default one: the first three letters of
// defaultExtension ("bmp|jpg" → ".bmp"). A name with an extension is kept as it is.
std::string WithDefaultExtension(const std::string& name, const std::string& defaultExtension);

}  // namespace lf
