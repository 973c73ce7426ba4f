// The quantity texts of standards: plain numbers, or the compact scientific form
// users type (2e5, 2.000E-05). The Workshop's quantity boxes, Data Analysis and the
// analysis coordinator share these rules. Positions count from 1.
//
// Each operation traps its failures (reported under its own name); a check that
// failed answers False.
#pragma once

#include <cstdint>
#include <string>

namespace common {

// True when `number` is a valid quantity in the form asked for. In scientific form an
// exponent beyond 99 is clamped to 99 and a value then above 1E+38 becomes "1E+38".
bool IsNumberStringValid(std::string& number, bool scientific);
// The position of the first character matching `token` ("E" matches E and e, "+"
// matches + and -); `position` is left alone when none does.
void SciNumGetTokenPosition(const std::string& sciNo, char token, std::int16_t& position);
// Whether one more digit may be typed into the exponent (checkExpNumber) or the mantissa.
bool SciNumIsAddNumberValid(bool checkExpNumber, const std::string& sciNo, const std::string& selText);
// Whether the key may be typed at `insertion` (the caret's offset plus 1).
bool SciNumKeyPressValidate(std::int16_t keyAscii, std::int16_t insertion, const std::string& selText,
                            const std::string& sciNo);
// Whether the text a paste would leave is a valid quantity; `newNumber` receives that
// text unless it is longer than 9 characters. `insertion` is the selection start.
bool ValidateNumericPaste(std::int16_t insertion, std::string& newNumber, const std::string& selText,
                          const std::string& sciNo, bool sciNotation);

}  // namespace common
