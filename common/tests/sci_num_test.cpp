/*
 * Checks the validation behind a number entry box at three moments: a finished text, a single key
 * press and a paste. The finished-text check and the paste both take their text by reference and
 * may rewrite it, so the tests compare the text as well as the answer. Key presses and pastes
 * count the insertion point differently, from one and from zero.
 */
#include "common/sci_num.h"

#include "platform/ui_service.h"

#include <gtest/gtest.h>

namespace common {
namespace {

TEST(SciNum, ScientificTexts) {
    // A valid mantissa is one nonzero digit with up to three decimals, and the exponent is whole.
    // Exponents beyond 99 are rewritten: "1E+100" becomes "1E+38", while "2.5E-123" keeps its
    // mantissa and becomes "2.5E-99".
    const struct {
        const char* in;
        bool valid;
        const char* out;
    } cases[] = {
        {"1E5", true, "1E5"},
        {"1e5", true, "1e5"},
        {"2e-5", true, "2e-5"},
        {"1.5E+05", true, "1.5E+05"},
        {"2.000e-05", true, "2.000e-05"},
        {"9.999E+99", true, "9.999E+99"},
        {"1E+50", true, "1E+50"},  // only a rewritten text is capped
        {"1E+099", true, "1E+099"},
        {"1E+100", true, "1E+38"},
        {"5E100", true, "1E+38"},
        {"2.5E-123", true, "2.5E-99"},
        {"1.234E+005", false, "1.234E+005"},
        {"0E5", false, "0E5"},
        {"0.5E2", false, "0.5E2"},
        {"12E3", false, "12E3"},
        {"1.E5", false, "1.E5"},
        {"1.2345E5", false, "1.2345E5"},
        {"1E+", false, "1E+"},
        {"1E", false, "1E"},
        {"1E5+1", false, "1E5+1"},
        {"1.2E5-3", false, "1.2E5-3"},
        {"1E+-5", false, "1E+-5"},
        {"1.2E3.4", false, "1.2E3.4"},
        {"1E5E5", false, "1E5E5"},
        {"1.5", false, "1.5"},
    };
    for (const auto& c : cases) {
        // The check may rewrite its argument, so it gets a fresh copy; refused texts must come
        // back unchanged.
        std::string text = c.in;
        EXPECT_EQ(IsNumberStringValid(text, true), c.valid) << c.in;
        EXPECT_EQ(text, c.out) << c.in;
    }
}

TEST(SciNum, PlainTexts) {
    // Plain mode also takes a thousands comma and an exponent, and it leaves the text as it was
    // even where scientific mode would cap it.
    const struct {
        const char* in;
        bool valid;
    } cases[] = {{"", false}, {"12.5", true}, {"-3", true}, {"1,250", true}, {"abc", false}, {"1e5", true}};
    for (const auto& c : cases) {
        std::string text = c.in;
        EXPECT_EQ(IsNumberStringValid(text, false), c.valid) << c.in;
        EXPECT_EQ(text, c.in);
    }
}

TEST(SciNum, TokenPositions) {
    std::int16_t p = 0;
    // Positions count from one, so the lower-case e in "1.5e-05" is at 4. Asking for '+' finds
    // either sign, here the minus at 5.
    SciNumGetTokenPosition("1.5e-05", 'E', p);
    EXPECT_EQ(p, 4);
    p = 0;
    SciNumGetTokenPosition("1.5e-05", '+', p);
    EXPECT_EQ(p, 5);
    p = 0;
    SciNumGetTokenPosition("1.5e-05", '.', p);
    EXPECT_EQ(p, 2);
    p = 7;
    SciNumGetTokenPosition("15", '.', p);
    EXPECT_EQ(p, 7);  // left alone
}

TEST(SciNum, KeyFilter) {
    // The insertion point counts from one: 2 means just after the single character of "1". The
    // same digit can pass in the mantissa and fail in the exponent, as '3' does in "1.5E05" at 4
    // and at 7.
    const struct {
        const char* text;
        const char* selected;
        char key;
        std::int16_t insertion;
        bool accepted;
    } cases[] = {
        {"", "", '1', 1, true},          {"", "", '-', 1, false},
        {"1", "", '.', 2, true},         {"1", "", 'E', 2, true},
        {"1", "", '5', 2, false},        {"1E", "", '-', 3, true},
        {"1E-", "", '-', 4, false},      {"1.5E05", "", '3', 7, false},  // the exponent keeps two digits
        {"1.5E05", "", '3', 4, true},    {"1.55E05", "", '3', 5, true},
        {"1.555E05", "", '3', 6, false},  // four mantissa digits
        {"1.5E05", "0", '3', 6, true},    // the selection is replaced
        {"1E+5", "+", '-', 3, true},     {"1.5", ".", '.', 2, true},
        {"1.5", "", '.', 2, false},      {"1", "", 8, 2, false},  // Backspace is the box's own
        {"12345", "", '6', 6, true},     {"123456", "", '7', 7, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SciNumKeyPressValidate(static_cast<std::int16_t>(c.key), c.insertion, c.selected, c.text),
                  c.accepted)
            << c.text << " key " << c.key << " at " << c.insertion;
}

TEST(SciNum, Paste) {
    // The pasted text is also the output and receives the merged text even when the answer is
    // false. Inserting "5" after one character of "1E5" gives "15E5", which has two digits before
    // the exponent.
    std::string pasted = "5";
    EXPECT_FALSE(ValidateNumericPaste(1, pasted, "", "1E5", true));
    EXPECT_EQ(pasted, "15E5");
    pasted = "+05";
    EXPECT_TRUE(ValidateNumericPaste(2, pasted, "5", "1E5", true));
    EXPECT_EQ(pasted, "1E+05");
    pasted = "1.234E+005";
    EXPECT_FALSE(ValidateNumericPaste(0, pasted, "", "", true));
    EXPECT_EQ(pasted, "1.234E+005");  // too long: left as it was
    pasted = "E-123";
    // The merged "2E-123" is capped in the same way as a typed text, so the caller gets "2E-99".
    EXPECT_TRUE(ValidateNumericPaste(1, pasted, "", "2", true));
    EXPECT_EQ(pasted, "2E-99");
}

TEST(SciNum, AFailedCheckAnswersFalse) {
    // Records message boxes, so the test can check that a failed check shows exactly one and still
    // returns false with the pasted text untouched.
    platform::ScopedRecordingUi ui;
    std::string pasted = "5";
    // An insertion point beyond the text.
    EXPECT_FALSE(ValidateNumericPaste(9, pasted, "", "1E5", true));
    EXPECT_EQ(pasted, "5");
    EXPECT_EQ(ui.ui.boxes.size(), 1u);
}

}  // namespace
}  // namespace common
