/*
 * Drives a field bound to a text box model by calling its event methods in the order that focus
 * and keys would, then checks the text, the selection and the signals raised. Getting the focus
 * records the entry text; typing passes through the key filter; validation and losing the focus
 * then either keep the new text or put an earlier one back. The later tests place fields in an
 * item list, which passes their signals on together with the item they belong to, until that item
 * is removed.
 */
#include "common/text_box.h"
#include "common/object_items.h"

#include "platform/ui_service.h"

#include <gtest/gtest.h>
#include <optional>

using namespace common;

namespace {

// Binds one field to one box and counts the field's signals. A test sets cancelChange or
// replaceRestore before leaving the field to choose what the handlers answer.
class TextField : public ::testing::Test {
protected:
    void SetUp() override {
        field.SetTextBox(&box);
        field.Changed.Connect([this](bool& cancel) {
            ++changes;
            cancel = cancelChange;
        });
        field.ValidateError.Connect([this](bool& cancel, std::string& restore) {
            ++errors;
            // Recorded before any replacement, so restoreSeen holds the text the field itself
            // offered.
            restoreSeen = restore;
            if (replaceRestore) restore = *replaceRestore;
        });
        box.FocusNextRequested.Connect([this] { ++focusNext; });
        box.FocusRequested.Connect([this] { ++focusBack; });
    }
    // Validate then leave, as the focus moving to another field does.
    bool Leave() {
        // Losing the focus is skipped when validation cancels, since the focus then never moves.
        // The result tells only of validation; a cancel from the Changed handler does not show in
        // it.
        bool cancel = false;
        field.TextBox_Validate(cancel);
        if (!cancel) field.TextBox_LostFocus();
        return cancel;
    }
    void Type(const std::string& keys) {
        for (char c : keys) {
            // Going through unsigned char keeps character codes above 127 positive where char is
            // signed.
            std::int16_t key = static_cast<unsigned char>(c);
            field.TextBox_KeyPress(key);
            // The field swallows a key by setting it to 0, and the box must then stay as it is.
            if (key == 0) continue;
            // What the text box does with a typed key: replace the selection.
            std::string t = box.Text();
            t.replace(box.SelStart(), box.SelLength(), 1, static_cast<char>(key));
            // Read before SetText, so the new caret does not depend on what SetText does to the
            // selection.
            int caret = box.SelStart() + 1;
            box.SetText(t);
            box.SetSelection(caret, 0);
        }
    }

    platform::ScopedRecordingUi ui;
    // Declared before field and so destroyed after it, which keeps the pointer given to SetTextBox
    // valid for the field's whole life.
    TextBoxModel box;
    CTextBox field;
    int changes = 0;
    int errors = 0;
    int focusNext = 0;
    int focusBack = 0;
    bool cancelChange = false;
    std::string restoreSeen;
    // Unset means the offered text is left alone, which an empty string could not express.
    std::optional<std::string> replaceRestore;
};

TEST_F(TextField, ThousandsGoWhileEditingAndComeBackWithoutChanged) {
    field.TextType = kTextWholeNumber;
    field.FormatMask = "#,##0";
    box.SetText("1,250");
    field.TextBox_GotFocus();
    EXPECT_EQ(box.Text(), "1250");
    EXPECT_EQ(box.SelStart(), 0);
    EXPECT_EQ(box.SelLength(), 4);
    // The entry text keeps the separator although the box no longer shows it. On leaving, 1250 is
    // masked back to "1,250", which equals the entry text, so there is no change to report.
    EXPECT_EQ(field.EntryText(), "1,250");
    EXPECT_FALSE(Leave());
    EXPECT_EQ(box.Text(), "1,250");
    EXPECT_EQ(changes, 0);
}

TEST_F(TextField, EditedValueRaisesChanged) {
    field.TextType = kTextWholeNumber;
    field.FormatMask = "#,##0";
    box.SetText("1,250");
    field.TextBox_GotFocus();
    Type("2500");  // over the selection
    EXPECT_EQ(box.Text(), "2500");
    EXPECT_FALSE(Leave());
    EXPECT_EQ(box.Text(), "2,500");
    EXPECT_EQ(changes, 1);
}

TEST_F(TextField, CancelledChangePutsTheEntryBackAndKeepsFocus) {
    field.TextType = kTextDecimalNumber;
    box.SetText("1.5");
    field.TextBox_GotFocus();
    Type("2");
    cancelChange = true;
    // Validation passes here. The cancel comes from Changed while the focus is already being lost,
    // so the field has to ask for the focus back through FocusRequested.
    Leave();
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(box.Text(), "1.5");
    EXPECT_EQ(focusBack, 1);
}

TEST_F(TextField, KeysFilteredWhileTyping) {
    field.TextType = kTextWholeNumber;
    box.SetText("12");
    field.SelectOnEntry = false;
    field.TextBox_GotFocus();
    box.SetSelection(0, 0);
    Type("-");
    EXPECT_EQ(box.Text(), "-12");
    box.SetSelection(0, 0);
    // All five keys are swallowed: the text already has its sign, and the other four have no place
    // in a whole number.
    Type("-+E.a");
    EXPECT_EQ(box.Text(), "-12");
    // With all of "-12" selected the old sign would go too, so the minus is let through. It leaves
    // "-", which may be typed but would fail validation.
    box.SetSelection(0, 3);
    Type("-");
    EXPECT_EQ(box.Text(), "-");
}

TEST_F(TextField, EnterMovesOnAndTypesNothing) {
    for (std::int32_t type : {kTextAny, kTextWholeNumber, kTextScientific}) {
        field.TextType = type;
        // Set again for each type, because the key press writes 0 into it.
        std::int16_t key = 13;
        field.TextBox_KeyPress(key);
        EXPECT_EQ(key, 0);
    }
    EXPECT_EQ(focusNext, 3);
}

TEST_F(TextField, KeyPressHandlerMayCancel) {
    field.KeyPress.Connect([](std::int16_t& key, bool& cancel) { cancel = key == 'q'; });
    std::int16_t q = 'q', r = 'r';
    field.TextBox_KeyPress(q);
    field.TextBox_KeyPress(r);
    EXPECT_EQ(q, 0);
    EXPECT_EQ(r, 'r');
}

TEST_F(TextField, BelowMinBeepsAndRestores) {
    field.TextType = kTextWholeNumber;
    field.Min = std::int32_t{10};
    box.SetText("20");
    field.TextBox_GotFocus();
    Type("5");
    // The entry is put back without holding the focus, as CancelOnValidationError was not set. The
    // text then equals the entry text again, so Changed is not raised.
    EXPECT_FALSE(Leave());
    EXPECT_EQ(errors, 1);
    EXPECT_EQ(restoreSeen, "20");
    EXPECT_EQ(box.Text(), "20");
    EXPECT_EQ(ui.ui.beeps, 1);
    EXPECT_EQ(changes, 0);
}

TEST_F(TextField, HandlerReplacesTheRestoreTextAndCancelKeepsFocus) {
    field.TextType = kTextDecimalNumber;
    field.Min = 1.0;
    field.CancelOnValidationError = true;
    field.SuppressBeep = true;
    replaceRestore = "1";
    box.SetText("3");
    field.TextBox_GotFocus();
    // The limit is not applied while typing: "0" is already below 1.0, and the entry is refused
    // only on leaving.
    Type("0.5");
    EXPECT_TRUE(Leave());
    EXPECT_EQ(box.Text(), "1");
    EXPECT_EQ(box.SelLength(), 1);
    EXPECT_EQ(ui.ui.beeps, 0);
}

TEST_F(TextField, NotANumberComesBack) {
    field.TextType = kTextDecimalNumber;
    box.SetText("2.5");
    field.TextBox_GotFocus();
    // The key filter lets any number of points through, so this entry is caught only by
    // validation.
    Type("1.2.3");
    Leave();
    EXPECT_EQ(errors, 1);
    EXPECT_EQ(box.Text(), "2.5");
}

TEST_F(TextField, TrimmedTextField) {
    field.TextType = kTextPlain;
    field.FormatMask = CTextBox::TrimString();
    box.SetText("  name ");
    field.TextBox_GotFocus();
    // The entry text is kept trimmed, so trimming the box on leaving does not count as a change.
    EXPECT_EQ(field.EntryText(), "name");
    EXPECT_EQ(box.Text(), "  name ");  // text fields are not cleaned
    Leave();
    EXPECT_EQ(box.Text(), "name");
    EXPECT_EQ(changes, 0);
}

TEST(ObjectItems, EventsReachTheListWithTheirItem) {
    platform::ScopedRecordingUi ui;
    CColObjectItems items;
    // Sized once and never grown, because the fields keep pointers to its elements.
    std::vector<TextBoxModel> boxes(3);
    std::vector<std::shared_ptr<CTextBox>> fields;
    for (int i = 0; i < 3; ++i) {
        auto f = std::make_shared<CTextBox>();
        f->TextType = kTextDecimalNumber;
        f->SetTextBox(&boxes[i]);
        fields.push_back(f);
        auto item = items.Add(f);
        item->Properties()["Index"] = std::int32_t{i};
        EXPECT_EQ(item->TextBox(), f.get());
    }
    EXPECT_EQ(items.Count(), 3);
    std::vector<std::int32_t> changed;
    items.Changed.Connect([&](CObjectItem& item, bool& cancel) {
        // Stored as "Index" and read as "index": property names are found whatever their case.
        changed.push_back(std::get<std::int32_t>(item.GetProperty("index")));
        cancel = true;
    });
    boxes[1].SetText("4");
    fields[1]->TextBox_GotFocus();
    boxes[1].SetText("5");
    fields[1]->TextBox_LostFocus();
    EXPECT_EQ(changed, std::vector<std::int32_t>{1});
    EXPECT_EQ(boxes[1].Text(), "4");  // the list's cancel reached the field

    items.ValidateError.Connect([&](CObjectItem&, bool&, std::string& restore) { restore = "7"; });
    boxes[2].SetText("x");
    bool cancel = false;
    fields[2]->TextBox_Validate(cancel);
    EXPECT_EQ(boxes[2].Text(), "7");

    // A removed item no longer forwards.
    EXPECT_EQ(items.Remove(2), 0);
    EXPECT_EQ(items.Count(), 2);
    fields[1]->TextBox_GotFocus();
    boxes[1].SetText("6");
    fields[1]->TextBox_LostFocus();
    EXPECT_EQ(changed.size(), 1u);
}

TEST(ObjectItems, PositionsAndProperties) {
    CColObjectItems items;
    items.Add(std::string("a"));
    items.Add(42);
    // Positions below 1 and past the end both return 9, where a successful removal returns 0.
    EXPECT_EQ(items.Remove(0), 9);
    EXPECT_EQ(items.Remove(3), 9);
    EXPECT_EQ(items.Item(3), nullptr);
    auto second = items.Item(2);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(std::any_cast<int>(second->Object()), 42);
    EXPECT_EQ(second->TextBox(), nullptr);
    // A property that was never set comes back as monostate, unless the caller passes a default.
    EXPECT_TRUE(std::holds_alternative<std::monostate>(second->GetProperty("Index")));
    EXPECT_EQ(std::get<double>(second->GetProperty("Index", 2.5)), 2.5);
    int seen = 0;
    for (const auto& item : items) seen += item ? 1 : 0;
    EXPECT_EQ(seen, 2);
    items.Clear();
    EXPECT_EQ(items.Count(), 0);
}

}  // namespace
