#include "raised.h"

#include <cmath>

namespace protocol::detail {

void RaiseRunTime(std::int32_t number, const std::string& source) {
    const char* text = "Invalid procedure call or argument";
    switch (number) {
        case 6:
            text = "Overflow";
            break;
        case 9:
            text = "Subscript out of range";
            break;
        case 11:
            text = "Division by zero";
            break;
        default:
            break;
    }
    common::Raise(number, source, text);
}

std::int16_t RoundInt16(double value, const std::string& source) {
    // nearbyint follows the default rounding mode: to nearest, halves to even.
    double r = std::nearbyint(value);
    if (!(r >= -32768.0 && r <= 32767.0)) RaiseRunTime(6, source);
    return static_cast<std::int16_t>(r);
}

}  // namespace protocol::detail
