/*
 * Gives the program one current UiService, and a recording one that shows nothing. Ui returns
 * whatever SetUi installed, or else the shared RecordingUi. That one logs each request and takes
 * its reply from a queue, falling back to a default when the queue is empty.
 */
#include "platform/ui_service.h"

namespace platform {

namespace {

RecordingUi& standIn() {
    static RecordingUi ui;
    return ui;
}

UiService*& currentUi() {
    static UiService* ui = nullptr;
    return ui;
}

// The answer of the default button of a style.
int defaultAnswer(int style) {
    int buttons = style & 7;
    int which = (style & mb::DefaultButton3) ? 2 : (style & mb::DefaultButton2) ? 1 : 0;
    // The row is the button set and the column the default button; shorter sets repeat their last
    // button. Set 3 with the second button as default answers IdNo.
    static const int answers[6][3] = {
        {mb::IdOK, mb::IdOK, mb::IdOK},           {mb::IdOK, mb::IdCancel, mb::IdCancel},
        {mb::IdAbort, mb::IdRetry, mb::IdIgnore}, {mb::IdYes, mb::IdNo, mb::IdCancel},
        {mb::IdYes, mb::IdNo, mb::IdNo},          {mb::IdRetry, mb::IdCancel, mb::IdCancel},
    };
    if (buttons > 5) buttons = 0;
    return answers[buttons][which];
}

}  // namespace

UiService& Ui() {
    return currentUi() ? *currentUi() : standIn();
}

// Returns the former service so that a caller can put it back; null brings back the recording one.
UiService* SetUi(UiService* ui) {
    UiService* previous = currentUi();
    currentUi() = ui;
    return previous;
}

int RecordingUi::MsgBox(const std::string& text, int style, const std::string& title) {
    boxes.push_back({text, style, title});
    if (boxAnswers.empty()) return defaultAnswer(style);
    int answer = boxAnswers.front();
    boxAnswers.pop_front();
    return answer;
}

std::optional<std::string> RecordingUi::OpenFileDialog(const FileDialogRequest& request) {
    dialogs.push_back(request);
    if (dialogAnswers.empty()) return std::nullopt;
    auto answer = dialogAnswers.front();
    dialogAnswers.pop_front();
    return answer;
}

std::optional<std::string> RecordingUi::SaveFileDialog(const FileDialogRequest& request) {
    // Open and save requests share one log and one answer queue, so answers must be queued in call
    // order.
    return OpenFileDialog(request);
}

void RecordingUi::ErrorBarMessage(const std::string& text, int type, bool beep) {
    barLines.push_back({text, type, beep});
    if (beep) ++beeps;
}

}  // namespace platform
