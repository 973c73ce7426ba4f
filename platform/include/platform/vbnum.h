// Number rules the program's texts and records were written with: rounding of
// halves to the even neighbour, whole-number conversion with overflow checks, the
// Format digit patterns and Val-style reading of texts. Everything here is
// locale-independent: "." is the decimal separator, "," groups thousands.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace platform::vb {

// Run-time numbers these functions answer.
inline constexpr std::int32_t kOverflow = 6;
inline constexpr std::int32_t kTypeMismatch = 13;

// Nearest whole number, halves to the even neighbour (2.5 -> 2, 3.5 -> 4, -2.5 -> -2).
double RoundHalfEven(double x);
// Round(x, decimals): halves to even on the scaled value; decimals 0 to 22.
double Round(double x, int decimals = 0);

// Whole-number conversion (rounding halves to even). Statuses: 0, or kOverflow when
// the rounded value (or a NaN) does not fit; `out` is left alone then.
std::int32_t ToInt16(double x, std::int16_t& out);
std::int32_t ToInt32(double x, std::int32_t& out);
// Throwing forms for trapped procedure bodies: std::overflow_error, which the
// failure trap reports as run-time error 6.
std::int16_t CInt(double x);
std::int32_t CLng(double x);

// Val: reads the leading number of a text and ignores the rest. Blanks, tabs and
// line feeds are skipped anywhere; "&H" and "&O" prefixes read hex and octal; "D"
// is accepted as exponent letter. A text without a leading number gives 0.
// TryVal answers kOverflow when the number is beyond a double.
std::int32_t TryVal(std::string_view text, double& out);
double Val(std::string_view text);  // throws std::overflow_error on overflow

// IsNumeric: the whole text (surrounding blanks allowed) is one number: optional
// sign, digits with optional "," thousands groups, optional decimal part, optional
// exponent; or "&H"/"&O" followed by digits.
bool IsNumeric(std::string_view text);
// CDbl of a text: 0 and the number when IsNumeric, kTypeMismatch otherwise,
// kOverflow when beyond a double.
std::int32_t ParseNumber(std::string_view text, double& out);

// Format(value, pattern): named formats ("General Number", "Fixed", "Standard",
// "Percent", "Scientific", "Yes/No", "True/False", "On/Off") and digit patterns of
// "0", "#", ".", ",", "%", "E+"/"E-"/"e+"/"e-", quoted and "\" escaped literals, with
// up to three ";" sections (positive; negative; zero). The digits left of the point
// are always shown in full, also where the pattern has no digit place there (".00"
// gives "1.00" for 1, "12.35" for 12.345, ".50" for 0.5). The value is first taken to
// 15 significant digits and then rounded half away from zero at the last shown
// digit (1.25 with "0.0" gives "1.3"), as the format function of the platform did;
// where halves must go to the even neighbour, Round first (Format(Round(1.25, 1),
// "0.0") gives "1.2"). An empty pattern gives the plain text of ToText.
std::string Format(double value, std::string_view pattern);
// Format for a figure the user reads: a negative value that shows as zero shows
// without its sign ("0", "0.00", not "-0", "-0.00").
std::string FormatUnsignedZero(double value, std::string_view pattern);

// Plain text of a number: up to 15 significant digits (7 for a single), no trailing
// zeros, exponent form "1E+15" / "1.5E-07" for very large or small magnitudes.
std::string ToText(double value);
std::string ToTextSingle(float value);

}  // namespace platform::vb
