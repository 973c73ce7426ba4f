/*
 * Keeps a text box's text and selection, and controls editing through its focus, key and
 * validation events. On focus the current text is stored in entryText_, which validation and loss
 * of focus later put back when an entry is refused, so the focus handler has to run before those
 * two. Decisions on keys, ranges and masks come from the text box rules. The event handlers return
 * at once while no model is attached.
 */
#include "common/text_box.h"

#include "common/clean_numeric.h"
#include "platform/ui_service.h"

#include <algorithm>

namespace common {

void TextBoxModel::SetText(const std::string& text) {
    text_ = text;
    selStart_ = 0;
    selLength_ = 0;
    Changed.Raise();
}

void TextBoxModel::SetSelection(int start, int length) {
    const int size = static_cast<int>(text_.size());
    // The start is clamped first because the room left for the length depends on it: in "abc",
    // start 2 with length 5 selects one character.
    selStart_ = std::clamp(start, 0, size);
    selLength_ = std::clamp(length, 0, size - selStart_);
    Changed.Raise();
}

std::string CTextBox::formatted(const std::string& text) const {
    if (TextType == kTextPlain && FormatMask == TrimString()) {
        const std::size_t b = text.find_first_not_of(' ');
        if (b == std::string::npos) return {};
        return text.substr(b, text.find_last_not_of(' ') - b + 1);
    }
    return FormatWithMask(text, FormatMask);
}

void CTextBox::selectAll() {
    textBox_->SetSelection(0, static_cast<int>(textBox_->Text().size()));
}

void CTextBox::TextBox_KeyPress(std::int16_t& keyAscii) {
    if (!textBox_) return;
    switch (
        FilterTextBoxKey(TextType, keyAscii, textBox_->Text(), textBox_->SelStart(), textBox_->SelLength())) {
        case KeyAction::NextField:
            keyAscii = 0;
            textBox_->FocusNextRequested.Raise();
            return;
        case KeyAction::Swallow:
            keyAscii = 0;
            return;
        case KeyAction::Type:
            break;
    }
    if (keyAscii == 0) return;
    bool cancel = false;
    KeyPress.Raise(keyAscii, cancel);
    if (cancel) keyAscii = 0;
}

void CTextBox::TextBox_GotFocus() {
    if (!textBox_) return;
    entryText_ = textBox_->Text();
    // The entry text is kept in its masked form, because the text is masked again on leaving and
    // an untouched value must then compare equal.
    if (!FormatMask.empty()) entryText_ = formatted(entryText_);
    if (!SelectOnEntry) return;
    // Thousands separators and units go while the number is edited.
    if (TextType == kTextWholeNumber || TextType == kTextDecimalNumber) {
        textBox_->SetText(modReportUtilities::CleanNumericString(textBox_->Text(), false));
    }
    selectAll();
}

void CTextBox::TextBox_Validate(bool& cancel) {
    if (!textBox_) return;
    if (ValidateTextBoxEntry(TextType, textBox_->Text(), Min, Max)) return;
    cancel = CancelOnValidationError;
    if (!SuppressBeep) platform::Ui().Beep();
    ValidateError.Raise(cancel, entryText_);
    // The old text returns whether or not the focus is kept; cancel decides just the selection.
    textBox_->SetText(entryText_);
    if (cancel && SelectOnEntry) selectAll();
}

void CTextBox::TextBox_LostFocus() {
    if (!textBox_) return;
    if (!FormatMask.empty()) textBox_->SetText(formatted(textBox_->Text()));
    if (textBox_->Text() == entryText_) return;
    bool cancel = false;
    Changed.Raise(cancel);
    if (!cancel) return;
    textBox_->SetText(entryText_);
    textBox_->FocusRequested.Raise();
}

}  // namespace common
