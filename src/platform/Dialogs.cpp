// The dialog seam and its default, silent implementation.
#include "platform/Dialogs.h"

#include <utility>

#include "platform/Errors.h"

namespace lf {
namespace {

// Every question gets the negative answer: Confirm is false and both file dialogs give nothing.
// Code running with nothing installed therefore takes its No or Cancel branch.
class SilentDialogs final : public Dialogs {
public:
    void Information(const std::string&) override {}
    bool Confirm(const std::string&) override { return false; }
    void ErrorBox(const std::string&) override {}
    void MessageBox(const std::string&, const std::string&, Icon) override {}
    std::optional<std::string> OpenFileName(const std::string&, const std::string&) override {
        return std::nullopt;
    }
    std::optional<std::string> SaveFileName(const std::string&, const std::string&) override {
        return std::nullopt;
    }
};

SilentDialogs silentDialogs;
// The pointer starts at, and falls back to, this object, so CurrentDialogs never dereferences
// null.
Dialogs* installed = &silentDialogs;

}  // namespace

Dialogs& CurrentDialogs() { return *installed; }

Dialogs* InstallDialogs(Dialogs* d) {
    Dialogs* old = installed;
    // Passing null restores the silent implementation rather than leaving no dialogs.
    installed = d ? d : &silentDialogs;
    return old;
}

namespace {

std::function<void()>& AfterBox() {
    // The hook is constructed on first use, so setting it does not depend on the order in which
    // files' statics are built.
    static std::function<void()> hook;
    return hook;
}

void BoxClosed() {
    // An empty hook is skipped, since calling an empty std::function throws.
    if (AfterBox()) AfterBox()();
}

}  // namespace

void SetAfterBoxHook(std::function<void()> hook) { AfterBox() = std::move(hook); }

void ShowInformation(const std::string& text) {
    CurrentDialogs().Information(text);
    BoxClosed();
}

bool AskConfirmation(const std::string& text) {
    // The answer is taken before the hook runs, so a repaint in the hook cannot change it.
    const bool yes = CurrentDialogs().Confirm(text);
    BoxClosed();
    return yes;
}

void ShowErrorBox(const std::string& message) {
    CurrentDialogs().ErrorBox(ErrorBoxText(message));
    BoxClosed();
}

void ShowMessageBox(const std::string& caption, const std::string& text, Dialogs::Icon icon) {
    CurrentDialogs().MessageBox(caption, text, icon);
    BoxClosed();
}

std::string WithDefaultExtension(const std::string& name, const std::string& defaultExtension) {
    const size_t slash = name.find_last_of('/');
    const std::string base = slash == std::string::npos ? name : name.substr(slash + 1);
    // Only the part after the last slash is checked, so "dir.v2/photo" with "bmp|jpg" becomes
    // "dir.v2/photo.bmp". A name ending in a slash, a base such as ".hidden", or an empty default
    // is returned unchanged.
    if (base.empty() || base.find('.') != std::string::npos || defaultExtension.empty()) return name;
    return name + "." + defaultExtension.substr(0, 3);
}

}  // namespace lf
