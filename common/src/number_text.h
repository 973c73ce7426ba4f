// The few number texts the core services write: locale-independent, "." as the
// decimal separator. (The program's full formatter lives elsewhere.)
#pragma once

#include <charconv>
#include <cmath>
#include <string>

namespace common::detail {

// General form with at most `significant` digits (15 for a double, 7 for a single).
inline std::string GeneralNumber(double value, int significant = 15) {
    char buffer[64];
    auto r = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, significant);
    std::string text(buffer, r.ptr);
    for (char& c : text) {
        if (c == 'e') c = 'E';
    }
    return text;
}

// Fixed with three decimals ("0.000"), halves away from zero as the format mask does.
inline std::string Fixed3(double value) {
    if (!std::isfinite(value)) return GeneralNumber(value);
    const double thousandths = std::round(std::fabs(value) * 1000.0);
    char buffer[64];
    auto r = std::to_chars(buffer, buffer + sizeof buffer, thousandths, std::chars_format::fixed, 0);
    std::string digits(buffer, r.ptr);
    if (digits.size() < 4) digits.insert(0, 4 - digits.size(), '0');
    std::string text = digits.substr(0, digits.size() - 3) + "." + digits.substr(digits.size() - 3);
    return (value < 0 && thousandths != 0) ? "-" + text : text;
}

}  // namespace common::detail
