/*
 * Checks the text box rules as plain functions, with no field object or widget: which keys a type
 * of field takes, which finished entries it accepts, how a mask turns text into display text, and
 * how a number is cut out of mixed text. The tests walk tables whose rows carry all their own
 * inputs, so one row never builds on another. The exception is the scientific entry typed key by
 * key, where each character is judged against the text the earlier ones built.
 */
#include "common/text_box_rules.h"
#include "common/clean_numeric.h"

#include <gtest/gtest.h>

using namespace common;

namespace {

// One key press: the text and selection are those before the key takes effect, with selStart
// counted from 0. key is an int so that a row can hold a negative code such as -5 as well as a
// character.
struct KeyCase {
    std::int32_t type;
    int key;
    const char* text;
    int selStart;
    int selLength;
    KeyAction action;
};

TEST(TextBoxKeys, FilterTable) {
    const auto T = KeyAction::Type, S = KeyAction::Swallow, N = KeyAction::NextField;
    // The caret decides as much as the key. A minus is typed at the start of "12" but swallowed at
    // position 1; in "1.5E" it is typed at position 4, right after the exponent mark, while at the
    // end of "1.5" it is swallowed. One exponent mark is allowed in either case of letter, so E is
    // refused in "1e5".
    const KeyCase cases[] = {
        // Enter moves on in every kind of field.
        {0, 13, "abc", 3, 0, N},
        {1, 13, "12", 2, 0, N},
        {4, 13, "", 0, 0, N},
        // Free text types everything, negative codes too.
        {0, 'x', "", 0, 0, T},
        {3, '+', "ab", 1, 0, T},
        {3, -5, "ab", 1, 0, T},
        // Whole numbers.
        {1, '7', "12", 2, 0, T},
        {1, 8, "12", 2, 0, T},  // backspace
        {1, '-', "12", 0, 0, T},
        {1, '-', "-12", 0, 0, S},
        {1, '-', "-12", 0, 3, T},  // replaces the selection
        {1, '-', "12", 1, 0, S},
        {1, '-', "", 0, 0, T},
        {1, '+', "12", 0, 0, S},
        {1, 'E', "12", 2, 0, S},
        {1, '.', "12", 2, 0, S},
        {1, 'a', "12", 2, 0, S},
        {1, -3, "12", 2, 0, S},
        // Decimal numbers: any number of separators.
        {2, '.', "1.2", 3, 0, T},
        {2, '-', "1.2", 0, 0, T},
        {2, '-', "1.2", 2, 0, S},
        {2, 'e', "1.2", 3, 0, S},
        {2, ',', "1", 1, 0, S},
        // Scientific.
        {4, 'E', "1.5", 3, 0, T},
        {4, 'e', "1.5E", 4, 0, S},
        {4, 'E', "1e5", 1, 0, S},
        {4, '-', "1.5E", 4, 0, T},
        {4, '-', "1.5e", 4, 0, T},
        {4, '-', "1.5", 3, 0, S},
        {4, '-', "1.5E3", 0, 0, T},
        {4, '-', "-1.5E3", 0, 0, S},
        {4, '+', "", 0, 0, S},
        {4, '+', "1E", 2, 0, T},
        {4, '+', "1E3", 3, 0, S},
        {4, '.', "1", 1, 0, T},
        {4, 'x', "1", 1, 0, S},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "type " << c.type << " key " << c.key << " text '" << c.text
                                          << "' caret " << c.selStart << "+" << c.selLength);
        EXPECT_EQ(FilterTextBoxKey(c.type, c.key, c.text, c.selStart, c.selLength), c.action);
    }
}

TEST(TextBoxKeys, ScientificTypedKeyByKey) {
    std::string text;
    for (char c : std::string("1.5E-3")) {
        int caret = static_cast<int>(text.size());
        // Stops at the first refused character, because the rest would then be judged against a
        // text that was never typed. The minus, for example, is accepted only because "1.5E"
        // already stands before the caret.
        ASSERT_EQ(FilterTextBoxKey(kTextScientific, c, text, caret, 0), KeyAction::Type) << c;
        text.push_back(c);
    }
}

struct ValidateCase {
    std::int32_t type;
    const char* text;
    FieldValue min;
    FieldValue max;
    bool valid;
};

TEST(TextBoxValidate, Table) {
    // A default FieldValue means no limit on that side.
    const FieldValue none;
    // Limits are compared after rounding in whole number fields: "4.5" becomes 4 and fails a
    // minimum of 5, "5.5" becomes 6 and fails a maximum of 5, "4.6" becomes 5 and passes. In plain
    // text "10" fails a minimum of 9, since the character 1 sorts before 9.
    const ValidateCase cases[] = {
        {0, "", none, none, true},
        {0, "abc", std::int32_t{5}, std::int32_t{9}, true},  // never tested
        {1, "12", none, none, true},
        {1, "", none, none, false},
        {1, "1,250", none, none, true},
        {1, "12a", none, none, false},
        {1, "-", none, none, false},
        {2, "1.2.3", none, none, false},
        {2, " -0.5 ", none, none, true},
        {2, ".5", none, none, true},
        {4, "1.5E-3", none, none, true},
        {4, "1E999", none, none, false},  // numeric, but beyond a double
        {4, "1E", none, none, false},
        // Whole numbers round halves to even before the comparison.
        {1, "4.5", std::int32_t{5}, none, false},
        {1, "5.5", none, std::int32_t{5}, false},
        {1, "4.6", std::int32_t{5}, none, true},
        {1, "3000000000", none, none, true},
        {1, "3000000000", std::int32_t{0}, none, false},  // beyond 32 bits: no comparison possible
        {2, "-9999999.5", -9999999.0, 999999.0, false},
        {2, "-9999999", -9999999.0, 999999.0, true},
        {2, "999999.01", -9999999.0, std::int32_t{999999}, false},
        {4, "2E3", none, 1000.0, false},
        {2, "5", std::string("x"), none, false},  // a limit that is not a number
        // Plain text compares byte by byte.
        {3, "B", std::string("a"), none, false},
        {3, "b", std::string("a"), std::string("c"), true},
        {3, "10", std::int32_t{9}, none, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "type " << c.type << " '" << c.text << "'");
        EXPECT_EQ(ValidateTextBoxEntry(c.type, c.text, c.min, c.max), c.valid);
    }
}

TEST(TextBoxFormat, Masks) {
    // Halves round away from zero here, so 2.5 shows as 3, unlike the half-to-even rounding in
    // validation. Rounding has to follow the decimal digits: the double nearest 0.15 lies just
    // below it and would give 0.1. A result of zero loses its minus sign, and text that is not a
    // number, or a mask that is not known, leaves the text as it was.
    struct Case {
        const char* text;
        const char* mask;
        const char* shown;
    } cases[] = {
        {"1250", "#,##0", "1,250"},
        {"1,250", "#,##0", "1,250"},
        {"1234567.5", "#,##0", "1,234,568"},
        {"2.5", "#,##0", "3"},
        {"-2.5", "#,##0", "-3"},
        {"-0.4", "#,##0", "0"},
        {"999.5", "#,##0", "1,000"},
        {"0.15", "#0.0", "0.2"},
        {"12", "#0.0", "12.0"},
        {"-0.04", "#0.0", "0.0"},
        {"1,250.75", "General Number", "1250.75"},
        {"1e20", "General Number", "1E+20"},
        {"1234", "Scientific", "1.23E+03"},
        {"-0.000123", "Scientific", "-1.23E-04"},
        {"abc", "#,##0", "abc"},
        {"", "#0.0", ""},
        {"12", "Currency", "12"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.text << " with " << c.mask);
        EXPECT_EQ(FormatWithMask(c.text, c.mask), c.shown);
    }
}

TEST(CleanNumeric, KeepsNumericCharacters) {
    using modReportUtilities::CleanNumericString;
    // Digits, points and minus signs stay wherever they stand, so the result need not be a number.
    // Trimming removes zeros only behind a point, then a point left at the end: "2.000" becomes
    // "2", while "100" keeps its zeros.
    struct Case {
        const char* text;
        bool trim;
        const char* result;
    } cases[] = {
        {"1,234.50 kg", false, "1234.50"},
        {"1,234.50 kg", true, "1234.5"},
        {"2.000", true, "2"},
        {"100", true, "100"},
        {"-0.500", true, "-0.5"},
        {"3.", true, "3"},
        {"a-1-2..3", false, "-1-2..3"},
        {"", true, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(CleanNumericString(c.text, c.trim), c.result);
    }
}

}  // namespace
