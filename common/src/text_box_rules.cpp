/*
 * Decides which keys a typed field accepts, whether its text is a valid entry within limits, and
 * how a number is shown under a mask. Text is first reduced to a plain number, and the numeric
 * test, the conversions, the limit checks and the masks build on that one form, so they agree on
 * what a number is. The functions keep no state between calls. A field type outside the three
 * numeric ones takes whatever is typed.
 */
#include "common/text_box_rules.h"

#include "common/clean_numeric.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace common {

namespace {

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}
bool isBlank(char c) {
    return c == ' ' || c == '\t';
}

// The second loop stops at b, so text made up of blanks gives an empty string.
std::string trimBlanks(const std::string& s) {
    std::size_t b = 0, e = s.size();
    while (b < e && isBlank(s[b])) ++b;
    while (e > b && isBlank(s[e - 1])) --e;
    return s.substr(b, e - b);
}

// The number with its blanks, grouping commas and leading '+' removed, or empty when
// the text is not a number.
std::string plainNumber(const std::string& text) {
    // The result uses '.' and has no leading '+', as std::from_chars requires. Commas are dropped
    // without checking their spacing, so "1,234" gives "1234" and "1,2" gives "12", but a comma
    // before the first digit ends the scan and the text is refused.
    const std::string t = trimBlanks(text);
    std::size_t i = 0;
    std::string out;
    if (i < t.size() && (t[i] == '+' || t[i] == '-')) {
        if (t[i] == '-') out.push_back('-');
        ++i;
    }
    // Digits on both sides of the separator count together, so a number may begin or end with the
    // separator but cannot consist of it alone.
    std::size_t digits = 0;
    while (i < t.size() && (isDigit(t[i]) || (t[i] == ',' && digits > 0))) {
        if (t[i] != ',') {
            out.push_back(t[i]);
            ++digits;
        }
        ++i;
    }
    if (i < t.size() && t[i] == kDecimalSeparator) {
        out.push_back('.');
        ++i;
        while (i < t.size() && isDigit(t[i])) out.push_back(t[i++]), ++digits;
    }
    if (digits == 0) return {};
    if (i < t.size() && (t[i] == 'e' || t[i] == 'E')) {
        out.push_back('e');
        ++i;
        if (i < t.size() && (t[i] == '+' || t[i] == '-')) out.push_back(t[i++]);
        std::size_t expDigits = 0;
        while (i < t.size() && isDigit(t[i])) out.push_back(t[i++]), ++expDigits;
        // An exponent mark with no digits after it, as in "1E", makes the whole text invalid.
        if (expDigits == 0) return {};
    }
    if (i != t.size()) return {};
    return out;
}

// Limits compare as numbers for number fields; a limit that is not a number fails.
bool limitAsDouble(const FieldValue& limit, double& value) {
    // An unset limit ends in the last branch and fails; the range check sorts those out before it
    // calls here.
    if (const auto* i = std::get_if<std::int32_t>(&limit))
        value = *i;
    else if (const auto* d = std::get_if<double>(&limit))
        value = *d;
    else if (const auto* s = std::get_if<std::string>(&limit))
        return TextToDouble(*s, value);
    else
        return false;
    return true;
}

std::string shortest(double v, std::chars_format format) {
    // Fixed notation can be long: the largest double has 309 digits before the point, and tiny
    // ones need more than 300 places after it.
    char buffer[400];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, v, format);
    return std::string(buffer, result.ptr);
}

std::string upperExponent(std::string s) {
    for (char& c : s) {
        if (c == 'e') c = 'E';
    }
    return s;
}

std::string formatGeneral(double v) {
    char buffer[64];
    // Fifteen significant digits hide binary rounding noise: 0.1 + 0.2 shows as 0.3.
    auto result = std::to_chars(buffer, buffer + sizeof buffer, v, std::chars_format::general, 15);
    return upperExponent(std::string(buffer, result.ptr));
}

std::string limitAsText(const FieldValue& limit) {
    if (const auto* i = std::get_if<std::int32_t>(&limit)) return std::to_string(*i);
    if (const auto* d = std::get_if<double>(&limit)) return formatGeneral(*d);
    if (const auto* s = std::get_if<std::string>(&limit)) return *s;
    return {};
}

// Fixed notation rounded half away from zero on the number's shortest decimal form,
// so 0.15 shows as 0.2 and 2.5 as 3; thousands grouped when asked.
std::string formatFixed(double v, int decimals, bool group) {
    std::string s = shortest(std::fabs(v), std::chars_format::fixed);
    std::string whole = s, fraction;
    if (auto dot = s.find('.'); dot != std::string::npos) {
        whole = s.substr(0, dot);
        fraction = s.substr(dot + 1);
    }
    // Trace for 9.96 with one decimal: the fraction "96" is cut to "9" with a carry, the digits
    // "99" turn into "00", and the carry left over puts a 1 in front, giving "100" and so "10.0".
    bool carry = false;
    if (static_cast<int>(fraction.size()) > decimals) {
        carry = fraction[decimals] >= '5';
        fraction.resize(decimals);
    }
    // The fraction is no longer than decimals at this point, so the unsigned subtraction cannot
    // wrap.
    fraction.append(decimals - fraction.size(), '0');
    std::string digits = whole + fraction;
    for (std::size_t k = digits.size(); carry && k-- > 0;) {
        if (digits[k] == '9') {
            digits[k] = '0';
        } else {
            ++digits[k];
            carry = false;
        }
    }
    if (carry) digits.insert(digits.begin(), '1');
    // The split counts from the right because a carry may have made the whole part one digit
    // longer.
    whole = digits.substr(0, digits.size() - decimals);
    fraction = digits.substr(digits.size() - decimals);
    if (group) {
        // Working from right to left keeps the remaining positions valid: "1234567" becomes
        // "1234,567", then "1,234,567".
        for (int k = static_cast<int>(whole.size()) - 3; k > 0; k -= 3) whole.insert(k, ",");
    }
    std::string out = whole;
    if (decimals > 0) out += "." + fraction;
    // No "-0": a negative number that rounds to zero shows as zero.
    bool zero = digits.find_first_not_of('0') == std::string::npos;
    if (v < 0 && !zero) out.insert(out.begin(), '-');
    return out;
}

}  // namespace

// Judges a key against the text and selection as they stand before it is typed. Enter is handled
// before the type is looked at, so it moves on from a field of whatever type. Partial entries such
// as "-" must pass here, which leaves the check of the finished text to ValidateTextBoxEntry.
KeyAction FilterTextBoxKey(std::int32_t textType, int keyAscii, const std::string& text, int selStart,
                           int selLength) {
    if (keyAscii == 13) return KeyAction::NextField;
    if (textType != kTextWholeNumber && textType != kTextDecimalNumber && textType != kTextScientific) {
        return KeyAction::Type;
    }
    if (keyAscii < 0) return KeyAction::Swallow;
    // Control codes such as backspace have to pass, or the field could not be edited.
    if (keyAscii <= 31 || (keyAscii >= '0' && keyAscii <= '9')) return KeyAction::Type;

    const auto type = [](bool typed) { return typed ? KeyAction::Type : KeyAction::Swallow; };
    // A minus at the start: once, or over a selection that it replaces.
    const bool signAtStart = selStart == 0 && (selLength > 0 || text.empty() || text[0] != '-');
    // The range test guards the index when the caret is at the start or beyond the text. In "1.5E"
    // with the caret at 4, a sign is accepted.
    const bool afterExponent = selStart > 0 && selStart <= static_cast<int>(text.size()) &&
                               (text[selStart - 1] == 'E' || text[selStart - 1] == 'e');

    switch (textType) {
        case kTextWholeNumber:
            return type(keyAscii == '-' && signAtStart);
        case kTextDecimalNumber:
            if (keyAscii == '-') return type(signAtStart);
            return type(keyAscii == kDecimalSeparator);
        default:  // scientific
            if (keyAscii == '-') return type(selStart == 0 ? signAtStart : afterExponent);
            if (keyAscii == '+') return type(selStart != 0 && afterExponent);
            if (keyAscii == 'E' || keyAscii == 'e')
                return type(text.find_first_of("Ee") == std::string::npos);
            return type(keyAscii == kDecimalSeparator);
    }
}

bool IsNumericText(const std::string& text) {
    return !plainNumber(text).empty();
}

bool TextToDouble(const std::string& text, double& value) {
    const std::string plain = plainNumber(text);
    if (plain.empty()) return false;
    auto [end, ec] = std::from_chars(plain.data(), plain.data() + plain.size(), value);
    // A number too large for a double, such as "1E999", fails here although IsNumericText accepts
    // its form.
    return ec == std::errc() && end == plain.data() + plain.size() && std::isfinite(value);
}

bool TextToLong(const std::string& text, std::int32_t& value) {
    double d = 0;
    if (!TextToDouble(text, d)) return false;
    const double r = std::nearbyint(d);  // to nearest, halves to even
    // The range is tested on the rounded double before the cast, since casting a value outside the
    // 32-bit range is undefined. "2147483647.4" rounds down to the maximum and passes.
    if (r < std::numeric_limits<std::int32_t>::min() || r > std::numeric_limits<std::int32_t>::max()) {
        return false;
    }
    value = static_cast<std::int32_t>(r);
    return true;
}

// The form of the text is checked first and the limits after it, each limit just while the entry
// is still valid. An unset limit restricts nothing.
bool ValidateTextBoxEntry(std::int32_t textType, const std::string& text, const FieldValue& min,
                          const FieldValue& max) {
    bool valid = true;
    if (textType == kTextWholeNumber || textType == kTextDecimalNumber) {
        valid = IsNumericText(text);
    } else if (textType == kTextScientific) {
        double unused = 0;
        valid = TextToDouble(text, unused);
    }
    // True when the text lies beyond the limit, or cannot be compared with it.
    auto outside = [&](const FieldValue& limit, bool below) {
        if (std::holds_alternative<std::monostate>(limit)) return false;
        // Plain text is compared character by character, not by value, so "10" counts as below
        // "9".
        if (textType == kTextPlain) {
            const std::string bound = limitAsText(limit);
            return below ? text < bound : text > bound;
        }
        if (textType == kTextAny) return false;
        double bound = 0;
        if (!limitAsDouble(limit, bound)) return true;
        double value = 0;
        // Whole-number fields compare the rounded value: with a maximum of 10, "10.4" passes as 10
        // and "10.6" fails as 11.
        if (textType == kTextWholeNumber) {
            std::int32_t whole = 0;
            if (!TextToLong(text, whole)) return true;
            value = whole;
        } else if (!TextToDouble(text, value)) {
            return true;
        }
        return below ? value < bound : value > bound;
    };
    if (valid && outside(min, true)) valid = false;
    if (valid && outside(max, false)) valid = false;
    return valid;
}

std::string FormatWithMask(const std::string& text, const std::string& mask) {
    double v = 0;
    if (!TextToDouble(text, v)) return text;
    if (mask == "General Number") return formatGeneral(v);
    if (mask == "Scientific") {
        char buffer[64];
        // Two digits follow the point, so 1234.5 becomes "1.23E+03".
        auto result = std::to_chars(buffer, buffer + sizeof buffer, v, std::chars_format::scientific, 2);
        return upperExponent(std::string(buffer, result.ptr));
    }
    if (mask == "#,##0") return formatFixed(v, 0, true);
    if (mask == "#0.0") return formatFixed(v, 1, false);
    return text;
}

}  // namespace common
