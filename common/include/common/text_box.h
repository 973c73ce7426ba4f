// The validated text box: a plain text box of a window made into a field for a whole
// number, a decimal number, a text or a number in scientific notation. It filters
// keys, selects the text on entry, formats it on exit, checks it against Min and Max
// and reports a changed value, which the window may cancel.
#pragma once

#include "common/text_box_rules.h"
#include "platform/event.h"

#include <cstdint>
#include <string>

namespace common {

// The window's text box: its text and selection, and the two focus moves the field
// asks of the window.
class TextBoxModel {
public:
    const std::string& Text() const { return text_; }
    // Puts the caret at the start with nothing selected.
    void SetText(const std::string& text);
    int SelStart() const { return selStart_; }
    int SelLength() const { return selLength_; }
    // Clamped to the text.
    void SetSelection(int start, int length);

    platform::Event<> Changed;             // text or selection, for the view
    platform::Event<> FocusNextRequested;  // move on as the Tab key does
    platform::Event<> FocusRequested;      // take the focus back

private:
    std::string text_;
    int selStart_ = 0;
    int selLength_ = 0;
};

class CTextBox {
public:
    static constexpr const char* TrimString() { return "Trim"; }

    std::int32_t TextType = kTextAny;
    std::string FormatMask;  // a mask of FormatWithMask, or TrimString()
    bool SelectOnEntry = true;
    FieldValue Min;
    FieldValue Max;
    bool CancelOnValidationError = false;
    bool SuppressBeep = false;

    TextBoxModel* TextBox() const { return textBox_; }
    void SetTextBox(TextBoxModel* box) { textBox_ = box; }
    // The text when the field got the focus, formatted.
    const std::string& EntryText() const { return entryText_; }

    // (cancel, restore text): the handler may keep the focus and change the text put back.
    platform::Event<bool&, std::string&> ValidateError;
    // (cancel): a cancel puts the entry text back and keeps the focus.
    platform::Event<bool&> Changed;
    // (key, cancel) for keys that pass the filter.
    platform::Event<std::int16_t&, bool&> KeyPress;

    // Events of the text box. A swallowed key comes back as 0.
    void TextBox_KeyPress(std::int16_t& keyAscii);
    void TextBox_GotFocus();
    // Before the focus moves on; cancel keeps it here.
    void TextBox_Validate(bool& cancel);
    void TextBox_LostFocus();

private:
    std::string formatted(const std::string& text) const;
    void selectAll();

    TextBoxModel* textBox_ = nullptr;
    std::string entryText_;
};

}  // namespace common
