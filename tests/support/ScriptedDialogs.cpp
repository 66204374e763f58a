// The test dialog script.
#include "support/ScriptedDialogs.h"

#include <gtest/gtest.h>

namespace lf::test {

// Stores whatever InstallDialogs returns when this script is installed, and the destructor
// installs that again, so nested scripts unwind in reverse order of construction.
ScriptedDialogs::ScriptedDialogs() : previous_(InstallDialogs(this)) {}
ScriptedDialogs::~ScriptedDialogs() { InstallDialogs(previous_); }

// Keeps only the text of each entry of shown, in the order the boxes came, and drops the kind and
// the caption.
std::vector<std::string> ScriptedDialogs::Texts() const {
    std::vector<std::string> texts;
    for (const ShownMessage& m : shown) texts.push_back(m.text);
    return texts;
}

void ScriptedDialogs::Information(const std::string& text) {
    shown.push_back({ShownMessage::Information, text});
}

bool ScriptedDialogs::Confirm(const std::string& text) {
    // The text is recorded before the queue is checked, so an unexpected confirmation still
    // appears in shown next to its test failure.
    shown.push_back({ShownMessage::Confirm, text});
    if (confirmAnswers.empty()) {
        ADD_FAILURE() << "unexpected confirmation: " << text;
        return false;
    }
    const bool answer = confirmAnswers.front();
    confirmAnswers.pop_front();
    return answer;
}

void ScriptedDialogs::ErrorBox(const std::string& text) { shown.push_back({ShownMessage::Error, text}); }

void ScriptedDialogs::MessageBox(const std::string& caption, const std::string& text, Icon icon) {
    // Only this kind fills caption. messageIcons grows in step with the Message entries of shown,
    // so its n-th icon belongs to the n-th Message box.
    shown.push_back({ShownMessage::Message, text, caption});
    messageIcons.push_back(icon);
}

std::optional<std::string> ScriptedDialogs::OpenFileName(const std::string& filter,
                                                         const std::string& defaultExtension) {
    // The filter and extension are recorded before an answer is taken, so an unexpected dialog
    // still leaves them. Open and save dialogs draw from the same fileAnswers queue, so a test
    // queues their answers in the order the dialogs will appear.
    fileDialogFilters.push_back(filter);
    fileDialogDefaultExtensions.push_back(defaultExtension);
    if (fileAnswers.empty()) {
        ADD_FAILURE() << "unexpected open dialog";
        return std::nullopt;
    }
    auto answer = fileAnswers.front();
    fileAnswers.pop_front();
    return answer;
}

std::optional<std::string> ScriptedDialogs::SaveFileName(const std::string& filter,
                                                         const std::string& defaultExtension) {
    fileDialogFilters.push_back(filter);
    fileDialogDefaultExtensions.push_back(defaultExtension);
    if (fileAnswers.empty()) {
        ADD_FAILURE() << "unexpected save dialog";
        return std::nullopt;
    }
    auto answer = fileAnswers.front();
    fileAnswers.pop_front();
    return answer;
}

}  // namespace lf::test
