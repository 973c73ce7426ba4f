/*
 * Rounds doubles, turns numeric text into doubles and turns doubles back into text, either plainly
 * or by a pattern. Text output first passes through Decimal, a string of decimal digits with a
 * point position, so rounding and layout work on the digits a reader sees rather than on binary
 * fractions. Format picks a section of the pattern, tokenizes it and lets formatSection lay the
 * digits into its places. In the other direction TryVal reads as much of a text as makes a number,
 * while numericText accepts only a text that is a number as a whole; ParseNumber runs the second
 * before the first. Failures come back as codes, and CInt, CLng and Val turn these into
 * exceptions.
 */
#include "platform/vbnum.h"

#include "text_case.h"

#include <locale.h>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <stdexcept>
#include <vector>

namespace platform::vb {

// Ties go to the even neighbour: for 2.5, twice round(1.25) gives 2, and for 3.5, twice
// round(1.75) gives 4. Halving first makes the even numbers the only possible results. NaN and
// infinities come back as they are.
double RoundHalfEven(double x) {
    if (!std::isfinite(x)) return x;
    double r = std::round(x);  // halves away from zero
    if (std::fabs(x - std::trunc(x)) == 0.5) r = 2.0 * std::round(x / 2.0);
    // A result such as -0.0, from rounding -0.4, is turned into plain zero so that no sign is left
    // on it.
    return r == 0.0 ? 0.0 : r;
}

// Scales, rounds to a whole number with ties to even, and scales back. A count of zero or less
// rounds to a whole number, so negative counts do not round to tens or hundreds.
double Round(double x, int decimals) {
    if (decimals <= 0) return RoundHalfEven(x);
    // 10^22 is the largest power of ten that a double holds exactly.
    if (decimals > 22) decimals = 22;
    double scale = std::pow(10.0, decimals);
    double scaled = x * scale;
    // The scaling can overflow for a huge x, which is then returned unrounded.
    if (!std::isfinite(scaled)) return x;
    return RoundHalfEven(scaled) / scale;
}

namespace {

// Shared by the 16-bit and 32-bit conversions; the type of `out` sets the range. `out` is written
// only on success.
template <class Int>
std::int32_t toInt(double x, Int& out) {
    // NaN needs its own test because both range comparisons below are false for it, and casting it
    // to an integer is undefined.
    if (std::isnan(x)) return kOverflow;
    double r = RoundHalfEven(x);
    // The range is checked after rounding: for 16 bits 32767.4 becomes 32767 and fits, while
    // 32767.5 becomes 32768 and overflows. Infinities fail here too.
    if (r < static_cast<double>(std::numeric_limits<Int>::min()) ||
        r > static_cast<double>(std::numeric_limits<Int>::max()))
        return kOverflow;
    out = static_cast<Int>(r);
    return 0;
}

bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n';
}
bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// A number's decimal digits: value = 0.d1d2...dn x 10^point. Digits carry no
// leading zeros; an empty digit string is zero.
struct Decimal {
    // 1234.5 is "12345" with point 4, and 0.05 is "5" with point -1. The sign is not kept here;
    // callers pass a magnitude and add the sign themselves.
    std::string digits;
    int point = 0;
};

// The value to 15 (or `significant`) significant digits, trailing zeros dropped.
Decimal toDecimal(double magnitude, int significant = 15) {
    Decimal d;
    if (magnitude == 0.0 || !std::isfinite(magnitude)) return d;
    char buf[64];
    // One digit stands before the point in this notation, hence the precision of one less. Cutting
    // to 15 digits also hides binary noise: 0.1 + 0.2 becomes "3" with point 0.
    std::snprintf(buf, sizeof buf, "%.*e", significant - 1, magnitude);
    std::string s(buf);
    std::size_t e = s.find('e');
    // Taking digits alone skips the decimal separator, whatever character the current locale
    // prints for it.
    for (std::size_t i = 0; i < e; ++i)
        if (isDigit(s[i])) d.digits += s[i];
    // The exponent counts from after the first digit and `point` from before it, so 1234.5,
    // printed with e+03, gets point 4.
    d.point = std::atoi(s.c_str() + e + 1) + 1;
    while (!d.digits.empty() && d.digits.back() == '0') d.digits.pop_back();
    if (d.digits.empty()) d.point = 0;
    return d;
}

// Keeps `keep` leading digits, rounding the rest half away from zero.
void roundKeep(Decimal& d, int keep) {
    int n = static_cast<int>(d.digits.size());
    // There is nothing to round when all digits are kept; no zeros are added to reach `keep`.
    if (keep >= n) return;
    // The cut lies at least one place to the left of the first digit, so the value is below a
    // tenth of the rounding unit and becomes zero. With `keep` 0 the first digit still decides, so
    // 0.6 can become 1.
    if (keep < 0) {
        d = {};
        return;
    }
    bool up = d.digits[static_cast<std::size_t>(keep)] >= '5';
    d.digits.resize(static_cast<std::size_t>(keep));
    if (up) {
        int i = keep - 1;
        // Carries through a run of nines. For 9.6 kept to one digit, the 9 turns to 0, a 1 is put
        // in front and the point moves from 1 to 2; after the trailing zero is dropped, "1" with
        // point 2 is 10.
        while (i >= 0 && d.digits[static_cast<std::size_t>(i)] == '9') {
            d.digits[static_cast<std::size_t>(i)] = '0';
            --i;
        }
        if (i < 0) {
            d.digits.insert(d.digits.begin(), '1');
            ++d.point;
        } else {
            ++d.digits[static_cast<std::size_t>(i)];
        }
    }
    while (!d.digits.empty() && d.digits.back() == '0') d.digits.pop_back();
    if (d.digits.empty()) d.point = 0;
}

// Rounds to `fraction` digits after the point.
void roundFraction(Decimal& d, int fraction) {
    if (d.digits.empty()) return;
    // Digits to keep are those before the point plus the wanted fraction. For 2.675 to two places
    // that is 1 + 2 = 3, and the fourth digit, 5, rounds it up to 2.68.
    roundKeep(d, d.point + fraction);
}

// Digits left of the point, or an empty string for a value below 1, so that callers decide whether
// to show a "0". Dropped trailing zeros are put back: "15" with point 4 gives "1500".
std::string integerDigits(const Decimal& d) {
    if (d.digits.empty() || d.point <= 0) return "";
    std::string s = d.digits.substr(0, static_cast<std::size_t>(std::min<int>(d.point, d.digits.size())));
    s.append(static_cast<std::size_t>(std::max<int>(0, d.point - static_cast<int>(d.digits.size()))), '0');
    return s;
}

// Exactly `count` digits after the point.
std::string fractionDigits(const Decimal& d, int count) {
    std::string s;
    for (int k = 0; k < count; ++k) {
        // Places outside the stored digits read as zero. For 0.05 the index starts at -1, which
        // gives '0', and then reaches the 5.
        int index = d.point + k;
        s += (index >= 0 && index < static_cast<int>(d.digits.size()))
                 ? d.digits[static_cast<std::size_t>(index)]
                 : '0';
    }
    return s;
}

// Text without a pattern. Zero and negative zero both give "0", since only a non-empty digit
// string gets as far as the sign.
std::string plainText(double value, int significant) {
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value < 0 ? "-Inf" : "Inf";
    Decimal d = toDecimal(std::fabs(value), significant);
    if (d.digits.empty()) return "0";
    std::string sign = value < 0 ? "-" : "";
    int e10 = d.point - 1;
    // Exponent form starts where the whole part would need more than `significant` digits, or
    // below 0.00001. With 15 digits, 1e14 is written out and 1e15 becomes "1E+15"; 0.000001
    // becomes "1E-06".
    if (e10 >= significant || e10 < -5) {
        std::string s = sign + d.digits.substr(0, 1);
        if (d.digits.size() > 1) s += "." + d.digits.substr(1);
        char exp[16];
        std::snprintf(exp, sizeof exp, "E%c%02d", e10 < 0 ? '-' : '+', std::abs(e10));
        return s + exp;
    }
    std::string whole = integerDigits(d);
    // Negative or zero for whole numbers, whose trailing zeros integerDigits has already restored;
    // they get no point.
    int fraction = static_cast<int>(d.digits.size()) - d.point;
    std::string s = sign + (whole.empty() ? "0" : whole);
    if (fraction > 0) s += "." + fractionDigits(d, fraction);
    return s;
}

// ---- Format ---------------------------------------------------------------

enum class Tok { Zero, Hash, Point, Comma, Percent, Exp, Literal };

// One element of a pattern section. Digit places stay separate tokens because formatSection fills
// and counts them one by one.
struct Token {
    Tok kind;
    std::string text;  // Literal text; Exp: "E+", "e-" ...
};

std::vector<Token> tokenize(std::string_view section) {
    std::vector<Token> out;
    // Joins neighbouring literal characters into one token.
    auto literal = [&](std::string s) {
        if (!out.empty() && out.back().kind == Tok::Literal)
            out.back().text += s;
        else
            out.push_back({Tok::Literal, std::move(s)});
    };
    for (std::size_t i = 0; i < section.size(); ++i) {
        char c = section[i];
        switch (c) {
            case '0':
                out.push_back({Tok::Zero, {}});
                break;
            case '#':
                out.push_back({Tok::Hash, {}});
                break;
            case '.':
                out.push_back({Tok::Point, {}});
                break;
            case ',':
                out.push_back({Tok::Comma, {}});
                break;
            case '%':
                out.push_back({Tok::Percent, {}});
                break;
            case '\\':
                if (i + 1 < section.size()) literal(std::string(1, section[++i]));
                break;
            case '"': {
                std::size_t end = section.find('"', i + 1);
                // A quote that is never closed runs to the end of the section, and setting `i` to
                // that end also finishes the loop.
                if (end == std::string_view::npos) end = section.size();
                literal(std::string(section.substr(i + 1, end - i - 1)));
                i = end;
                break;
            }
            case 'E':
            case 'e':
                // E or e is an exponent mark only when a sign follows it; otherwise it is an
                // ordinary letter of the text.
                if (i + 1 < section.size() && (section[i + 1] == '+' || section[i + 1] == '-')) {
                    out.push_back({Tok::Exp, std::string{c, section[i + 1]}});
                    ++i;
                } else {
                    literal(std::string(1, c));
                }
                break;
            default:
                literal(std::string(1, c));
                break;
        }
    }
    return out;
}

// Cuts a pattern at each ";" that is neither quoted nor escaped by a backslash. There is at least
// one section, and sections may be empty. The results are views into `pattern`, which must outlive
// them.
std::vector<std::string_view> splitSections(std::string_view pattern) {
    std::vector<std::string_view> sections;
    std::size_t start = 0;
    bool quoted = false;
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        char c = pattern[i];
        if (c == '"') quoted = !quoted;
        if (quoted) continue;
        if (c == '\\') {
            // Steps over the escaped character, so an escaped quote does not open a quoted run and
            // an escaped ";" does not split.
            ++i;
            continue;
        }
        if (c == ';') {
            sections.push_back(pattern.substr(start, i - start));
            start = i + 1;
        }
    }
    sections.push_back(pattern.substr(start));
    return sections;
}

std::string groupThousands(const std::string& digits) {
    std::string out;
    int n = static_cast<int>(digits.size());
    for (int i = 0; i < n; ++i) {
        out += digits[static_cast<std::size_t>(i)];
        int left = n - 1 - i;
        // A comma follows a digit when the count of digits still to come is a multiple of three:
        // in "1234567" after the 1 (six left) and after the 4 (three left).
        if (left > 0 && left % 3 == 0) out += ',';
    }
    return out;
}

// Formats a non-negative magnitude with one section's tokens.
std::string formatSection(double magnitude, const std::vector<Token>& toks) {
    // Split into integer, fraction and exponent parts.
    std::size_t pointAt = toks.size(), expAt = toks.size();
    bool percent = false;
    for (std::size_t i = 0; i < toks.size(); ++i) {
        // Only the first point counts, and only if it stands before the exponent mark. An index
        // equal to toks.size() means the section has none.
        if (toks[i].kind == Tok::Point && pointAt == toks.size() && expAt == toks.size()) pointAt = i;
        if (toks[i].kind == Tok::Exp && expAt == toks.size()) expAt = i;
        if (toks[i].kind == Tok::Percent) percent = true;
    }
    std::size_t intEnd = std::min(pointAt, expAt);
    int intZeros = 0, intHashes = 0, fracCount = 0, fracMin = 0, expZeros = 0;
    bool grouping = false;
    // First and last digit place of the integer part. The first one takes all surplus digits, and
    // a comma asks for grouping only when it stands between the two; other commas have no effect.
    int firstPlaceholder = -1, lastPlaceholder = -1;
    for (std::size_t i = 0; i < intEnd; ++i) {
        Tok k = toks[i].kind;
        if (k == Tok::Zero || k == Tok::Hash) {
            (k == Tok::Zero ? intZeros : intHashes)++;
            if (firstPlaceholder < 0) firstPlaceholder = static_cast<int>(i);
            lastPlaceholder = static_cast<int>(i);
        }
    }
    for (std::size_t i = 0; i < intEnd; ++i)
        if (toks[i].kind == Tok::Comma && static_cast<int>(i) > firstPlaceholder &&
            static_cast<int>(i) < lastPlaceholder)
            grouping = true;
    std::size_t fracEnd = expAt;
    if (pointAt < toks.size()) {
        for (std::size_t i = pointAt + 1; i < fracEnd; ++i) {
            if (toks[i].kind == Tok::Zero || toks[i].kind == Tok::Hash) {
                ++fracCount;
                // Position of the last "0" after the point, not the number of zeros: "0.0##"
                // requires one fraction digit, "0.#0" two.
                if (toks[i].kind == Tok::Zero) fracMin = fracCount;
            }
        }
    }
    if (expAt < toks.size())
        for (std::size_t i = expAt + 1; i < toks.size(); ++i)
            if (toks[i].kind == Tok::Zero) ++expZeros;

    // Scaled before the digits are taken, so rounding applies to the percentage shown: 0.125 under
    // "0.0%" gives "12.5%".
    if (percent) magnitude *= 100.0;
    Decimal d = toDecimal(magnitude);
    std::string expText;
    if (expAt < toks.size()) {
        int intPlaces = std::max(1, intZeros + intHashes);
        int exponent = 0;
        if (!d.digits.empty()) {
            // Round first, then read the exponent, because a carry can move the point. Under
            // "0.00E+00", 9.996 keeps three digits and becomes "1" with point 2, so the exponent
            // is 1 and the text "1.00E+01".
            roundKeep(d, intPlaces + fracCount);
            exponent = d.point - intPlaces;
            d.point = intPlaces;
        }
        const std::string& e = toks[expAt].text;
        // A negative exponent always shows its sign; a positive one shows "+" only when the
        // pattern has "E+" or "e+".
        std::string sign = exponent < 0 ? "-" : (e[1] == '+' ? "+" : "");
        std::string digits = std::to_string(std::abs(exponent));
        while (static_cast<int>(digits.size()) < std::max(1, expZeros)) digits.insert(digits.begin(), '0');
        expText = std::string(1, e[0]) + sign + digits;
    } else {
        roundFraction(d, fracCount);
    }

    // Integer part, filled right to left into its placeholders.
    std::string whole = integerDigits(d);
    std::string out;
    // Grouped digits are built as one block, padded with zeros up to the number of "0" places: 5
    // under "0,000" gives "0,005". Literals cannot keep a place inside that block, so those after
    // the first digit place go behind it.
    if (grouping) {
        std::string digits = whole;
        while (static_cast<int>(digits.size()) < intZeros) digits.insert(digits.begin(), '0');
        std::string prefix, suffix;
        for (std::size_t i = 0; i < intEnd; ++i) {
            if (toks[i].kind != Tok::Literal && toks[i].kind != Tok::Percent) continue;
            std::string t = toks[i].kind == Tok::Percent ? "%" : toks[i].text;
            (static_cast<int>(i) < firstPlaceholder ? prefix : suffix) += t;
        }
        out = prefix + groupThousands(digits) + suffix;
    } else {
        std::string built;
        int next = static_cast<int>(whole.size()) - 1;
        for (int i = static_cast<int>(intEnd) - 1; i >= 0; --i) {
            const Token& t = toks[static_cast<std::size_t>(i)];
            switch (t.kind) {
                case Tok::Zero:
                case Tok::Hash: {
                    std::string piece;
                    if (next >= 0)
                        piece = std::string(1, whole[static_cast<std::size_t>(next--)]);
                    else if (t.kind == Tok::Zero)
                        piece = "0";
                    // The leftmost digit place takes all digits that remain: 1234 under "0-00"
                    // fills 4 and 3, then "12" at the front, giving "12-34".
                    if (i == firstPlaceholder && next >= 0) {
                        piece = whole.substr(0, static_cast<std::size_t>(next + 1)) + piece;
                        next = -1;
                    }
                    built.insert(0, piece);
                    break;
                }
                case Tok::Literal:
                    built.insert(0, t.text);
                    break;
                case Tok::Percent:
                    built.insert(0, "%");
                    break;
                // A comma lands here and adds nothing to the text.
                default:
                    break;
            }
        }
        // Whole digits are never dropped: without a digit place before the point they
        // stand right before it (".00" shows 12.345 as "12.35"), or at the end of a
        // pattern without any.
        if (firstPlaceholder < 0 && !whole.empty() && expAt == toks.size()) built += whole;
        out = built;
    }

    if (pointAt < toks.size()) {
        // Zeros are trimmed only down to the last required place. The point itself stays even when
        // no digit is left, so 5 under "0.##" gives "5.".
        std::string frac = fractionDigits(d, fracCount);
        while (static_cast<int>(frac.size()) > fracMin && frac.back() == '0') frac.pop_back();
        out += '.';
        std::size_t used = 0;
        for (std::size_t i = pointAt + 1; i < fracEnd; ++i) {
            const Token& t = toks[i];
            if (t.kind == Tok::Zero || t.kind == Tok::Hash) {
                // Places whose digits were trimmed print nothing, while literals between them
                // still appear.
                if (used < frac.size()) out += frac[used];
                ++used;
            } else if (t.kind == Tok::Literal) {
                out += t.text;
            } else if (t.kind == Tok::Percent) {
                out += '%';
            }
        }
    }
    if (expAt < toks.size()) {
        out += expText;
        for (std::size_t i = expAt + 1; i < toks.size(); ++i) {
            if (toks[i].kind == Tok::Literal) out += toks[i].text;
            if (toks[i].kind == Tok::Percent) out += '%';
        }
    }
    return out;
}

}  // namespace

std::int32_t ToInt16(double x, std::int16_t& out) {
    return toInt(x, out);
}
std::int32_t ToInt32(double x, std::int32_t& out) {
    return toInt(x, out);
}

// For callers that want the value directly: the overflow code becomes an exception.
std::int16_t CInt(double x) {
    std::int16_t v = 0;
    if (ToInt16(x, v) != 0) throw std::overflow_error("Overflow");
    return v;
}

std::int32_t CLng(double x) {
    std::int32_t v = 0;
    if (ToInt32(x, v) != 0) throw std::overflow_error("Overflow");
    return v;
}

// Reads the longest number at the start of the text and ignores what follows, so "12abc" gives 12.
// Blanks are removed first, even between digits. Text without a number gives 0 and counts as
// success; only a value out of range fails, and `out` is then 0.
std::int32_t TryVal(std::string_view text, double& out) {
    std::string s;
    for (char c : text)
        if (!isBlank(c)) s += c;
    out = 0.0;
    if (s.size() >= 2 && s[0] == '&') {
        int base = (s[1] == 'H' || s[1] == 'h') ? 16 : (s[1] == 'O' || s[1] == 'o') ? 8 : 0;
        if (base == 0) return 0;
        std::uint64_t v = 0;
        std::size_t i = 2;
        for (; i < s.size(); ++i) {
            int digit =
                std::isxdigit(static_cast<unsigned char>(s[i]))
                    ? (isDigit(s[i]) ? s[i] - '0' : std::tolower(static_cast<unsigned char>(s[i])) - 'a' + 10)
                    : 99;
            if (digit >= base) break;
            v = v * static_cast<std::uint64_t>(base) + static_cast<std::uint64_t>(digit);
            // Checked after each digit, so `v` stays within 32 bits before the next multiplication
            // and the 64-bit sum cannot wrap.
            if (v > 0xFFFFFFFFull) return kOverflow;
        }
        // Up to four hex digits are a 16-bit value, more a 32-bit one; both signed.
        std::size_t used = i - 2;
        // Octal goes by value instead of digit count. "&HFFFF" has four digits and gives -1,
        // "&H0FFFF" has five and gives 65535, while "&O177777" gives -1.
        bool shortForm = base == 16 ? used <= 4 : v <= 0xFFFF;
        if (shortForm)
            out = static_cast<std::int16_t>(static_cast<std::uint16_t>(v));
        else
            out = static_cast<std::int32_t>(static_cast<std::uint32_t>(v));
        return 0;
    }
    std::string number;
    std::size_t i = 0;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) number += s[i++];
    bool digits = false;
    while (i < s.size() && isDigit(s[i])) number += s[i++], digits = true;
    if (i < s.size() && s[i] == '.') {
        number += s[i++];
        while (i < s.size() && isDigit(s[i])) number += s[i++], digits = true;
    }
    if (!digits) return 0;
    if (i < s.size() && (s[i] == 'E' || s[i] == 'e' || s[i] == 'D' || s[i] == 'd')) {
        // The exponent is collected apart and added only if it has digits, so "1E" reads as 1. A
        // "D" mark is written as "e", the form strtod_l understands.
        std::string exp = "e";
        std::size_t j = i + 1;
        if (j < s.size() && (s[j] == '+' || s[j] == '-')) exp += s[j++];
        bool expDigits = false;
        while (j < s.size() && isDigit(s[j])) exp += s[j++], expDigits = true;
        if (expDigits) number += exp;
    }
    // Numbers in files and cells always use "."; the user's locale must not change that.
    static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
    errno = 0;
    double v = strtod_l(number.c_str(), nullptr, cLocale);
    // ERANGE is also reported for values too small to hold; those are accepted as the tiny number
    // or zero that strtod_l returns.
    if (errno == ERANGE && std::isinf(v)) return kOverflow;
    out = v == 0.0 ? 0.0 : v;
    return 0;
}

double Val(std::string_view text) {
    double v = 0.0;
    if (TryVal(text, v) != 0) throw std::overflow_error("Overflow");
    return v;
}

namespace {

// The digits of a numeric text without its "," groups, or false when the text is
// not one number.
bool numericText(std::string_view text, std::string& clean) {
    std::size_t b = 0, e = text.size();
    while (b < e && isBlank(text[b])) ++b;
    while (e > b && isBlank(text[e - 1])) --e;
    std::string_view s = text.substr(b, e - b);
    if (s.empty()) return false;
    clean.clear();
    std::size_t i = 0;
    if (s.size() >= 3 && s[0] == '&') {
        bool hex = s[1] == 'H' || s[1] == 'h';
        bool oct = s[1] == 'O' || s[1] == 'o';
        if (!hex && !oct) return false;
        for (i = 2; i < s.size(); ++i) {
            char c = s[i];
            // One wrong digit rejects the whole text, where TryVal would stop there and keep the
            // digits before it.
            if (hex ? !std::isxdigit(static_cast<unsigned char>(c)) : !(c >= '0' && c <= '7')) return false;
        }
        // The prefix is kept because TryVal needs it to choose the base.
        clean = std::string(s);
        return true;
    }
    if (s[i] == '+' || s[i] == '-') clean += s[i++];
    bool digits = false;
    // Commas are dropped anywhere after the first digit, without a check of group lengths. A
    // leading comma is not accepted.
    while (i < s.size() && (isDigit(s[i]) || (s[i] == ',' && digits))) {
        if (s[i] != ',') clean += s[i], digits = true;
        ++i;
    }
    if (i < s.size() && s[i] == '.') {
        clean += s[i++];
        while (i < s.size() && isDigit(s[i])) clean += s[i++], digits = true;
    }
    if (!digits) return false;
    if (i < s.size() && (s[i] == 'E' || s[i] == 'e' || s[i] == 'D' || s[i] == 'd')) {
        clean += 'e';
        ++i;
        if (i < s.size() && (s[i] == '+' || s[i] == '-')) clean += s[i++];
        bool expDigits = false;
        while (i < s.size() && isDigit(s[i])) clean += s[i++], expDigits = true;
        if (!expDigits) return false;
    }
    // Anything left over, such as a unit or an inner blank, means the text is not a number.
    return i == s.size();
}

}  // namespace

bool IsNumeric(std::string_view text) {
    std::string clean;
    return numericText(text, clean);
}

// Tells three results apart: kTypeMismatch leaves `out` untouched, kOverflow leaves it 0, and 0
// means success. Cleaning first matters for "1,234.5", which TryVal alone would read as 1.
std::int32_t ParseNumber(std::string_view text, double& out) {
    std::string clean;
    if (!numericText(text, clean)) return kTypeMismatch;
    return TryVal(clean, out);
}

std::string Format(double value, std::string_view pattern) {
    if (pattern.empty() || detail::EqualsNoCase(pattern, "General Number")) return ToText(value);
    // Infinities and NaN have no digits to lay out, so they are shown as plain text whatever the
    // pattern.
    if (!std::isfinite(value)) return ToText(value);
    if (detail::EqualsNoCase(pattern, "Yes/No")) return value != 0.0 ? "Yes" : "No";
    if (detail::EqualsNoCase(pattern, "True/False")) return value != 0.0 ? "True" : "False";
    if (detail::EqualsNoCase(pattern, "On/Off")) return value != 0.0 ? "On" : "Off";
    // These names stand for patterns and go on through the normal path below, unlike the word
    // pairs above, which return at once.
    if (detail::EqualsNoCase(pattern, "Fixed")) pattern = "0.00";
    if (detail::EqualsNoCase(pattern, "Standard")) pattern = "#,##0.00";
    if (detail::EqualsNoCase(pattern, "Percent")) pattern = "0.00%";
    if (detail::EqualsNoCase(pattern, "Scientific")) pattern = "0.00E+00";

    std::vector<std::string_view> sections = splitSections(pattern);
    // The section is chosen by the value before rounding. An empty zero or negative section falls
    // back to the first one.
    if (value == 0.0 && sections.size() >= 3 && !sections[2].empty())
        return formatSection(0.0, tokenize(sections[2]));
    // The negative section gets the magnitude and must show the sign itself: "0;(0)" turns -5 into
    // "(5)". Without such a section a "-" is put in front below.
    if (value < 0 && sections.size() >= 2 && !sections[1].empty())
        return formatSection(-value, tokenize(sections[1]));
    std::string text = formatSection(std::fabs(value), tokenize(sections[0]));
    return value < 0 ? "-" + text : text;
}

// Drops the minus of a value that rounds to nothing: -0.001 under "0.00" comes from Format as
// "-0.00" and leaves as "0.00". Any digit from 1 to 9 in the text keeps the sign.
std::string FormatUnsignedZero(double value, std::string_view pattern) {
    std::string shown = Format(value, pattern);
    if (!shown.empty() && shown.front() == '-' && shown.find_first_of("123456789") == std::string::npos)
        shown.erase(0, 1);
    return shown;
}

std::string ToText(double value) {
    return plainText(value, 15);
}
// Seven digits suit a float: 0.1f widened to double is about 0.10000000149, which still shows as
// "0.1".
std::string ToTextSingle(float value) {
    return plainText(static_cast<double>(value), 7);
}

}  // namespace platform::vb
