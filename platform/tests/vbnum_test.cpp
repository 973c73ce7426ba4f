/*
 * Checks the Basic-style number rules: rounding, conversion to whole numbers, formatting by
 * pattern, plain text, and reading numbers from text. Two rounding rules live side by side: Round
 * and the integer conversions send halves to the even neighbour, while Format sends them away from
 * zero on the decimal digits. The order of calls therefore matters when a value is rounded and
 * then formatted. Conversions come in pairs, one returning an error number and filling an output
 * argument, the other returning the value and throwing on overflow.
 */
#include "platform/vbnum.h"

#include <gtest/gtest.h>

#include <cmath>
#include <iterator>
#include <limits>
#include <stdexcept>

using namespace platform::vb;

TEST(VbRound, HalvesGoToTheEvenNeighbour) {
    // An exact half goes to the even side, so 1.5 and 2.5 both give 2 and -2.5 gives -2; anything
    // off the half goes to the nearest whole number, as 2.51 does to 3.
    struct Case {
        double in;
        double out;
    } cases[] = {{0.5, 0},  {1.5, 2},  {2.5, 2},   {-2.5, -2}, {3.5, 4},           {7.5, 8},  {-0.5, 0},
                 {2.49, 2}, {2.51, 3}, {-1.5, -2}, {0.0, 0},   {1e15 + 0.5, 1e15}, {-3.2, -3}};
    for (const auto& c : cases) EXPECT_EQ(RoundHalfEven(c.in), c.out) << c.in;
    // -0.0 compares equal to 0.0, so the table above can't catch a stray sign; signbit can.
    EXPECT_FALSE(std::signbit(RoundHalfEven(-0.4))) << "no negative zero";
    // The even rule applies to the last kept digit: 1.25 lies between 1.2 and 1.3 and takes the
    // even 2, while 1.35 takes the even 4.
    EXPECT_DOUBLE_EQ(Round(1.25, 1), 1.2);
    EXPECT_DOUBLE_EQ(Round(1.35, 1), 1.4);
    EXPECT_DOUBLE_EQ(Round(12.5), 12.0);
}

TEST(VbRound, WholeNumberConversionChecksOverflow) {
    std::int16_t i16 = 99;
    // Rounding comes before the range check, so a value slightly past the limit still fits if it
    // rounds back into range: 32767.4 becomes 32767, but 32767.5 below goes to the even 32768 and
    // overflows.
    EXPECT_EQ(ToInt16(32767.4, i16), 0);
    EXPECT_EQ(i16, 32767);
    EXPECT_EQ(ToInt16(-32768.5, i16), 0) << "-32768.5 rounds to the even -32768";
    EXPECT_EQ(i16, -32768);
    i16 = 5;
    EXPECT_EQ(ToInt16(32767.5, i16), kOverflow);
    EXPECT_EQ(i16, 5) << "left alone on overflow";
    // NaN has no whole-number value and is reported as an overflow too.
    EXPECT_EQ(ToInt16(std::nan(""), i16), kOverflow);
    std::int32_t i32 = 0;
    EXPECT_EQ(ToInt32(2147483647.0, i32), 0);
    EXPECT_EQ(ToInt32(2147483648.0, i32), kOverflow);
    EXPECT_EQ(ToInt32(-2.5, i32), 0);
    EXPECT_EQ(i32, -2);
    // CInt and CLng round the same way but have no error number to return, so a value out of range
    // throws.
    EXPECT_EQ(CInt(2.5), 2);
    EXPECT_THROW(CInt(40000.0), std::overflow_error);
    EXPECT_THROW(CLng(1e10), std::overflow_error);
    EXPECT_EQ(CLng(-1e9), -1000000000);
}

TEST(VbFormat, DigitPatterns) {
    // Rounding works on the decimal digits and not on the binary value: 1.005 is stored slightly
    // below 1.005 and still shows 1.01. A carry can run through to the exponent, as 9.9996 becomes
    // 1.000e+01. A "0" place is filled even when empty, a "#" place is not, so 95.0 under "##.#"
    // keeps its point but loses the zero, while in "0.#0" the final "0" forces both decimals. "%"
    // multiplies by 100 first, and quoted or backslashed characters are copied as they are.
    struct Case {
        double value;
        const char* pattern;
        const char* text;
    } cases[] = {
        // one decimal: halves away from zero on the shown digits
        {1.25, "0.0", "1.3"},
        {0.05, "0.0", "0.1"},
        {-1.25, "0.0", "-1.3"},
        {95.0, "0.0", "95.0"},
        {3.3, "0.0", "3.3"},
        {0.0, "0.0", "0.0"},
        {1.005, "0.00", "1.01"},
        {2.675, "0.00", "2.68"},
        {0.5, "0.00", "0.50"},
        {0.9996, "0.000", "1.000"},
        {1500.0, "0.00e+00", "1.50e+03"},
        {1234.5, "0.00e+00", "1.23e+03"},
        {0.0, "0.00e+00", "0.00e+00"},
        {0.00012345, "0.000e+00", "1.235e-04"},
        {9.9996, "0.000e+00", "1.000e+01"},
        {-2.5e-7, "0.00e+00", "-2.50e-07"},
        {1500.0, "0.00E+00", "1.50E+03"},
        {1.0, "0.000000E+000", "1.000000E+000"},
        {23.456, "###0.0", "23.5"},
        {0.25, "###0.0", "0.3"},
        {12345.67, "###0.0", "12345.7"},
        {0.25, "#0.0", "0.3"},
        {-4.0, "#0.0", "-4.0"},
        {123.456, "#0.00", "123.46"},
        {12.5, "#0", "13"},
        {13.5, "#0", "14"},
        {0.4, "#0", "0"},
        {95.0, "##.#", "95."},
        {94.5, "##.#", "94.5"},
        {0.5, "#.##", ".5"},
        {0.456, ".00", ".46"},
        {7.0, "00", "07"},
        {5.0, "000", "005"},
        {5.25, "000.0", "005.3"},
        {12.34, "00.00", "12.34"},
        {1.5, "0.#0", "1.50"},
        {1.0, "0.#0", "1.00"},
        {12345.0, "#,##0", "12,345"},
        {1234567.891, "#,##0.00", "1,234,567.89"},
        {5.0, "#,##0", "5"},
        {0.953, "#.#%", "95.3%"},
        {0.5, "0%", "50%"},
        {3.0, "\"x\"0", "x3"},
        {3.0, "0\\h", "3h"},
    };
    for (const auto& c : cases) EXPECT_EQ(Format(c.value, c.pattern), c.text) << c.value << " " << c.pattern;
}

// Every pattern the program formats numbers with, over the same values, as the
// Basic rules show them: whole digits always in full (a pattern without a digit
// place before the point still shows them, without a leading "0" where it has none),
// decimals rounded half away from zero at the last shown digit.
TEST(VbFormat, PatternsTheProgramUsesShowEveryValueByTheRules) {
    // Rows are matched to these values by position. A value added here needs a larger texts array
    // and one more text in each row.
    const double values[] = {0.0, 0.5, 1.0, 1.5, 12.345, 1234.5};
    // The value 12.345 tells the roundings apart: one decimal drops the 4 and gives 12.3, two
    // decimals meet the 5 and give 12.35, and "0.00e+00" works on 1.2345 and gives 1.23. Named
    // formats stand beside the patterns they agree with, such as "Fixed" with "0.00", and an empty
    // pattern acts as "General Number".
    struct Row {
        const char* pattern;
        const char* texts[6];  // of `values`, in order
    } rows[] = {
        {".00", {".00", ".50", "1.00", "1.50", "12.35", "1234.50"}},
        {"##.00", {".00", ".50", "1.00", "1.50", "12.35", "1234.50"}},
        {"##.#", {".", ".5", "1.", "1.5", "12.3", "1234.5"}},
        {"#.#%", {".%", "50.%", "100.%", "150.%", "1234.5%", "123450.%"}},
        {"0", {"0", "1", "1", "2", "12", "1235"}},
        {"#0", {"0", "1", "1", "2", "12", "1235"}},
        {"000", {"000", "001", "001", "002", "012", "1235"}},
        {"0.0", {"0.0", "0.5", "1.0", "1.5", "12.3", "1234.5"}},
        {"#0.0", {"0.0", "0.5", "1.0", "1.5", "12.3", "1234.5"}},
        {"###0.0", {"0.0", "0.5", "1.0", "1.5", "12.3", "1234.5"}},
        {"000.0", {"000.0", "000.5", "001.0", "001.5", "012.3", "1234.5"}},
        {"0.00", {"0.00", "0.50", "1.00", "1.50", "12.35", "1234.50"}},
        {"#0.00", {"0.00", "0.50", "1.00", "1.50", "12.35", "1234.50"}},
        {"00.00", {"00.00", "00.50", "01.00", "01.50", "12.35", "1234.50"}},
        {"0.#0", {"0.00", "0.50", "1.00", "1.50", "12.35", "1234.50"}},
        {"0.000", {"0.000", "0.500", "1.000", "1.500", "12.345", "1234.500"}},
        {"#,##0.0", {"0.0", "0.5", "1.0", "1.5", "12.3", "1,234.5"}},
        {"Standard", {"0.00", "0.50", "1.00", "1.50", "12.35", "1,234.50"}},
        {"Fixed", {"0.00", "0.50", "1.00", "1.50", "12.35", "1234.50"}},
        {"Percent", {"0.00%", "50.00%", "100.00%", "150.00%", "1234.50%", "123450.00%"}},
        {"$#,##0.00;($#,##0.00)", {"$0.00", "$0.50", "$1.00", "$1.50", "$12.35", "$1,234.50"}},
        {"0.00e+00", {"0.00e+00", "5.00e-01", "1.00e+00", "1.50e+00", "1.23e+01", "1.23e+03"}},
        {"0.000e+00", {"0.000e+00", "5.000e-01", "1.000e+00", "1.500e+00", "1.235e+01", "1.235e+03"}},
        {"0.00E+00", {"0.00E+00", "5.00E-01", "1.00E+00", "1.50E+00", "1.23E+01", "1.23E+03"}},
        {"Scientific", {"0.00E+00", "5.00E-01", "1.00E+00", "1.50E+00", "1.23E+01", "1.23E+03"}},
        {"0.000000E+000",
         {"0.000000E+000", "5.000000E-001", "1.000000E+000", "1.500000E+000", "1.234500E+001",
          "1.234500E+003"}},
        {"General Number", {"0", "0.5", "1", "1.5", "12.345", "1234.5"}},
        {"", {"0", "0.5", "1", "1.5", "12.345", "1234.5"}},
        {"Yes/No", {"No", "Yes", "Yes", "Yes", "Yes", "Yes"}},
        {"On/Off", {"Off", "On", "On", "On", "On", "On"}},
    };
    for (const Row& row : rows)
        for (std::size_t i = 0; i < std::size(values); ++i)
            EXPECT_EQ(Format(values[i], row.pattern), row.texts[i])
                << values[i] << " \"" << row.pattern << "\"";

    // The patterns that format values below zero too: the sign before the digits, or
    // the negative section in its place.
    const double negatives[] = {-0.5, -1.5, -12.345, -1234.5};
    // Halves go away from zero here too, so -0.5 under "#0" is -1 and not 0. With a negative
    // section the digits are shown without a minus, since the section brings its own marking: -0.5
    // gives ($0.50).
    struct NegativeRow {
        const char* pattern;
        const char* texts[4];  // of `negatives`, in order
    } negativeRows[] = {
        {".00", {"-.50", "-1.50", "-12.35", "-1234.50"}},
        {"#0", {"-1", "-2", "-12", "-1235"}},
        {"0.0", {"-0.5", "-1.5", "-12.3", "-1234.5"}},
        {"#0.0", {"-0.5", "-1.5", "-12.3", "-1234.5"}},
        {"0.00", {"-0.50", "-1.50", "-12.35", "-1234.50"}},
        {"Standard", {"-0.50", "-1.50", "-12.35", "-1,234.50"}},
        {"0.00E+00", {"-5.00E-01", "-1.50E+00", "-1.23E+01", "-1.23E+03"}},
        {"$#,##0.00;($#,##0.00)", {"($0.50)", "($1.50)", "($12.35)", "($1,234.50)"}},
    };
    for (const NegativeRow& row : negativeRows)
        for (std::size_t i = 0; i < std::size(negatives); ++i)
            EXPECT_EQ(Format(negatives[i], row.pattern), row.texts[i])
                << negatives[i] << " \"" << row.pattern << "\"";
}

TEST(VbFormat, NamedFormatsAndSections) {
    EXPECT_EQ(Format(1234.5, "Standard"), "1,234.50");
    EXPECT_EQ(Format(1234.5, "Fixed"), "1234.50");
    EXPECT_EQ(Format(0.1234, "Percent"), "12.34%");
    EXPECT_EQ(Format(1234.5, "Scientific"), "1.23E+03");
    EXPECT_EQ(Format(1234.5, "General Number"), "1234.5");
    // Any value other than zero counts as Yes, negative ones included, and the name is matched
    // without regard to case.
    EXPECT_EQ(Format(-1.0, "Yes/No"), "Yes");
    EXPECT_EQ(Format(0.0, "yes/no"), "No");
    EXPECT_EQ(Format(1.0, "On/Off"), "On");
    EXPECT_EQ(Format(-5.0, "0.0;(0.0)"), "(5.0)");
    // Sections are split by ";" in the order positive, negative, zero. With only two of them, a
    // zero uses the first.
    EXPECT_EQ(Format(0.0, "0.0;(0.0);\"zero\""), "zero");
    EXPECT_EQ(Format(-5.0, "0.0;"), "-5.0") << "an empty negative section uses the first";
    EXPECT_EQ(Format(2.5, ""), "2.5");
    // Format alone turns 1.25 into 1.3; after Round it only sees 1.2, so the even rule wins.
    EXPECT_EQ(Format(Round(1.25, 1), "0.0"), "1.2") << "rounding first gives halves to even";
    EXPECT_EQ(Format(Round(2.5), "0"), "2");
    // Infinity and NaN skip the pattern and come out as words, whether it asks for decimals or an
    // exponent.
    EXPECT_EQ(Format(std::numeric_limits<double>::infinity(), "0.0"), "Inf") << "never a number it is not";
    EXPECT_EQ(Format(std::nan(""), "0.00e+00"), "NaN");
}

// What the user reads never carries a sign on a zero; true negatives keep theirs.
TEST(VbFormat, UnsignedZeroForTheUser) {
    // The sign depends on the digits shown, not on the value. -0.004 shows only zeros under "0.00"
    // and loses its sign, -0.005 rounds to -0.01 and keeps it, and -1e-9 keeps it under an
    // exponent pattern because its digits don't vanish.
    struct Case {
        double value;
        const char* pattern;
        const char* text;
    } cases[] = {
        {-0.3, "#0", "0"},         {-0.0, "#0", "0"},         {-0.004, "0.00", "0.00"},
        {-0.6, "#0", "-1"},        {-0.005, "0.00", "-0.01"}, {-1e-9, "0.00E+00", "-1.00E-09"},
        {-1e-120, "0.00", "0.00"}, {2.0, "#0", "2"},
    };
    EXPECT_EQ(Format(-0.3, "#0"), "-0") << "the platform's own format keeps the sign";
    for (const auto& c : cases)
        EXPECT_EQ(FormatUnsignedZero(c.value, c.pattern), c.text) << c.value << " " << c.pattern;
}

TEST(VbText, PlainTextOfNumbers) {
    // Text carries at most 15 significant digits, which is why a third ends after fifteen 3s. A
    // whole number of 15 digits is still written out, while 1e15 needs 16 and switches to the
    // exponent form. Small values such as 0.00001 stay plain, but 1.5e-7 does not.
    struct Case {
        double value;
        const char* text;
    } cases[] = {{0.0, "0"},
                 {2.5, "2.5"},
                 {-3.0, "-3"},
                 {0.1, "0.1"},
                 {1.0 / 3.0, "0.333333333333333"},
                 {1e15, "1E+15"},
                 {123456789012345.0, "123456789012345"},
                 {0.00001, "0.00001"},
                 {1.5e-7, "1.5E-07"},
                 {-2.5e20, "-2.5E+20"}};
    for (const auto& c : cases) EXPECT_EQ(ToText(c.value), c.text) << c.value;
    // Widened to a double, 0.1f would read 0.100000001490116 at 15 digits, so singles need their
    // own shorter limit.
    EXPECT_EQ(ToTextSingle(0.1f), "0.1") << "a single shows its 7 digits, not its binary tail";
    EXPECT_EQ(ToTextSingle(95.3f), "95.3");
}

TEST(VbVal, ReadsTheLeadingNumber) {
    // Reading stops at the first character that can't continue the number, and gives 0 if none was
    // read. Blanks are skipped even between digits, so "1 2 3" is 123, but a comma ends the number
    // and "1,000" is 1. "D" marks an exponent like "e", and an exponent without digits is dropped.
    // Four hex digits are read as a signed 16-bit number, so &HFFFF is -1; &O17 is octal, 8 + 7 =
    // 15.
    struct Case {
        const char* text;
        double value;
    } cases[] = {{"12abc", 12}, {"  -3.5e2x", -350}, {"1 2 3", 123}, {"", 0},        {"abc", 0},
                 {".5", 0.5},   {"1.2.3", 1.2},      {"&HFF", 255},  {"&HFFFF", -1}, {"&O17", 15},
                 {"1,000", 1},  {"2D3", 2000},       {"5e", 5},      {"+7", 7},      {"--5", 0},
                 {"05:07", 5},  {"\t9\n", 9},        {"99:59", 99}};
    for (const auto& c : cases) EXPECT_DOUBLE_EQ(Val(c.text), c.value) << c.text;
    double v = 0;
    // Trailing text is harmless, but a number too large for a double is an error: TryVal returns
    // it and Val throws.
    EXPECT_EQ(TryVal("1e999", v), kOverflow);
    EXPECT_THROW(Val("-1e400"), std::overflow_error);
}

TEST(VbVal, NumericTexts) {
    // Unlike Val, the whole text has to be a number: "12abc" and "1e" fail here. Blanks may
    // surround it but not split it, so "1 2" fails, and commas are accepted between digits, making
    // "1,000" a thousand, but not in front as in ",5".
    struct Case {
        const char* text;
        bool numeric;
        double value;
    } cases[] = {{"12", true, 12},    {" 12.5 ", true, 12.5}, {"-0.5", true, -0.5},
                 {"1e3", true, 1000}, {"1,000", true, 1000},  {"10,000.5", true, 10000.5},
                 {"&H10", true, 16},  {".5", true, 0.5},      {"5.", true, 5},
                 {"", false, 0},      {" ", false, 0},        {"N/A", false, 0},
                 {"12abc", false, 0}, {"1e", false, 0},       {",5", false, 0},
                 {"1 2", false, 0},   {"-", false, 0},        {"MAX", false, 0}};
    for (const auto& c : cases) {
        EXPECT_EQ(IsNumeric(c.text), c.numeric) << c.text;
        double v = -1;
        // IsNumeric and ParseNumber have to agree on each text. The value is compared on success
        // alone, so nothing here fixes what v holds after a type mismatch.
        EXPECT_EQ(ParseNumber(c.text, v), c.numeric ? 0 : kTypeMismatch) << c.text;
        if (c.numeric) {
            EXPECT_DOUBLE_EQ(v, c.value) << c.text;
        }
    }
    double v = 0;
    // Well formed but too large is an overflow, kept apart from the type mismatch that malformed
    // text gives.
    EXPECT_EQ(ParseNumber("1e999", v), kOverflow);
}
