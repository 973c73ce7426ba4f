// The rules of the validated text box as pure functions: which keys are typed, which
// entries are valid, and how a format mask shows a number.
#pragma once

#include <cstdint>
#include <string>
#include <variant>

namespace common {

// Kinds of value a validated text box holds.
inline constexpr std::int32_t kTextAny = 0;
inline constexpr std::int32_t kTextWholeNumber = 1;
inline constexpr std::int32_t kTextDecimalNumber = 2;
inline constexpr std::int32_t kTextPlain = 3;
inline constexpr std::int32_t kTextScientific = 4;

// A limit or a stored property: Empty (no value), a whole number, a double or a text.
using FieldValue = std::variant<std::monostate, std::int32_t, double, std::string>;

enum class KeyAction { Type, Swallow, NextField };

// What a key does in a field of textType, with the caret at selStart and selLength
// characters selected. Enter (13) moves to the next field.
KeyAction FilterTextBoxKey(std::int32_t textType, int keyAscii, const std::string& text, int selStart,
                           int selLength);

// A number as users type it: blanks around, a sign, digits with "," between them, a
// "." fraction and an exponent ("1,250", "-.5", "1.5E-3").
bool IsNumericText(const std::string& text);
// False when the text is not numeric or leaves the double range.
bool TextToDouble(const std::string& text, double& value);
// Rounded to the nearest whole number, halves to even; false beyond 32 bits.
bool TextToLong(const std::string& text, std::int32_t& value);

// Whether the entry passes: a number where one is asked for, within Min and Max
// when they are given (whole numbers after rounding, texts compared byte by byte).
bool ValidateTextBoxEntry(std::int32_t textType, const std::string& text, const FieldValue& min,
                          const FieldValue& max);

// The masks in use: "General Number", "Scientific", "#,##0" and "#0.0". A text that is
// not a number, and any other mask, leave the text as it is.
std::string FormatWithMask(const std::string& text, const std::string& mask);

}  // namespace common
