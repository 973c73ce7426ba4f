/*
 * Checks the text of a numeric entry box, key by key and as a whole, against a narrow scientific
 * format such as "1.25E+10". The key press and digit count checks locate the mark, sign and point
 * through SciNumGetTokenPosition and reason in 1-based positions, with 0 for absent. A paste is
 * first merged into the current text and then judged by the same full check that
 * IsNumberStringValid applies. That check may rewrite the string it is given, so a caller must go
 * on with the changed text.
 */
#include "common/sci_num.h"

#include "common/failure.h"
#include "common/text_box_rules.h"

#include <cctype>

namespace common {

namespace {

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}
bool IsMark(char c) {
    return c == 'E' || c == 'e';
}
bool IsSign(char c) {
    return c == '+' || c == '-';
}

std::int16_t Position(const std::string& text, char token) {
    std::int16_t p = 0;
    // SciNumGetTokenPosition leaves its output untouched when nothing matches, so the 0 set above
    // is what marks an absent token.
    SciNumGetTokenPosition(text, token, p);
    return p;
}

bool ScientificValid(std::string& text) {
    const std::size_t length = text.size();
    if (length < 3 || length > 9) return false;
    std::string mantissa;
    std::string sign;
    std::string exponent;
    bool marked = false;
    // The mark can stand at position 2, 4, 5 or 6 and a sign only right after it. So "1E5" and
    // "1.25E+10" pass, while "12E5" fails at position 2.
    for (std::size_t pos = 1; pos <= length; ++pos) {
        const char c = text[pos - 1];
        const bool afterMark = pos >= 2 && IsMark(text[pos - 2]);
        bool ok = false;
        switch (pos) {
            case 1:
                ok = c >= '1' && c <= '9';
                break;
            case 2:
                ok = IsMark(c) || c == '.';
                break;
            case 3:
                ok = IsDigit(c) || (IsSign(c) && afterMark);
                break;
            case 4:
                ok = IsDigit(c) || (IsMark(c) && !marked);
                break;
            case 5:
            case 6:
                ok = IsDigit(c) || (IsMark(c) && !marked) || (IsSign(c) && afterMark);
                break;
            case 7:
                ok = IsDigit(c) || (IsSign(c) && afterMark);
                break;
            default:
                ok = IsDigit(c);
                break;
        }
        if (!ok) return false;
        if (IsMark(c)) {
            marked = true;
        } else if (IsSign(c)) {
            if (!sign.empty()) return false;
            sign = std::string(1, c);
        } else if (marked) {
            exponent += c;
        } else {
            mantissa += c;
        }
    }
    if (!marked || exponent.empty() || mantissa.empty() || !IsDigit(mantissa.back())) return false;
    // Nine characters leave at most seven exponent digits, so stol stays in range. "2E+123"
    // becomes "2E+99" and then, being above 1e38, "1E+38"; "2E-123" stops at "2E-99".
    if (std::stol(exponent) > 99) {
        text = mantissa + "E" + sign + "99";
        double value = 0.0;
        if (TextToDouble(text, value) && value > 1e38) text = "1E+38";
    }
    return true;
}

}  // namespace

bool IsNumberStringValid(std::string& number, bool scientific) {
    bool valid = false;
    const bool done = TrappedVoid("IsNumberStringValid", [&] {
        if (scientific) {
            valid = ScientificValid(number);
        } else {
            double value = 0.0;
            valid = !number.empty() && TextToDouble(number, value);
        }
    });
    return done && valid;
}

void SciNumGetTokenPosition(const std::string& sciNo, char token, std::int16_t& position) {
    TrappedVoid("SciNumGetTokenPosition", [&] {
        for (std::size_t i = 0; i < sciNo.size(); ++i) {
            const char c = sciNo[i];
            // 'E' finds either case of the mark and '+' finds either sign. Other tokens must match
            // exactly, so '-' finds only a minus.
            const bool match = token == 'E' ? IsMark(c) : token == '+' ? IsSign(c) : c == token;
            if (match) {
                position = static_cast<std::int16_t>(i + 1);
                return;
            }
        }
    });
}

bool SciNumIsAddNumberValid(bool checkExpNumber, const std::string& sciNo, const std::string& selText) {
    bool valid = true;
    const bool done = TrappedVoid("SciNumIsAddNumberValid", [&] {
        const std::int16_t mark = Position(sciNo, 'E');
        const auto selected = static_cast<int>(selText.size());
        // Counts the digits in a zero-based range that excludes its end. Because mark is 1-based,
        // index mark is the first character after the E.
        auto digits = [&](std::size_t from, std::size_t to) {
            int n = 0;
            for (std::size_t i = from; i < to && i < sciNo.size(); ++i) n += IsDigit(sciNo[i]);
            return n;
        };
        if (mark > 0 && checkExpNumber) {
            // At most two exponent digits fit. "1.5E+12" already has two, so another is refused
            // unless something is selected; the selection counts with its full length, not just
            // its digits.
            valid = digits(static_cast<std::size_t>(mark), sciNo.size()) - selected < 2;
        } else if (mark > 0) {
            // Four mantissa digits are the limit here: "1.234E5" takes no further one without a
            // selection.
            valid = digits(0, static_cast<std::size_t>(mark - 1)) - selected < 4;
        } else if (checkExpNumber) {
            valid = false;
        } else if (const std::int16_t sign = Position(sciNo, '+'); sign > 0) {
            valid = digits(0, static_cast<std::size_t>(sign - 1)) < 4;
        } else {
            valid = digits(0, sciNo.size()) < 6;
        }
    });
    return done && valid;
}

bool SciNumKeyPressValidate(std::int16_t keyAscii, std::int16_t insertion, const std::string& selText,
                            const std::string& sciNo) {
    bool accepted = false;
    TrappedVoid("SciNumKeyPressValidate", [&] {
        const std::int16_t mark = Position(sciNo, 'E');
        const std::int16_t sign = Position(sciNo, '+');
        const std::int16_t point = Position(sciNo, '.');
        const std::int16_t selectedMark = selText.empty() ? 0 : Position(selText, 'E');
        if (keyAscii >= '0' && keyAscii <= '9') {
            // Position 2 is kept for the point or the mark, as in ScientificValid.
            if (insertion == 2) return;
            if (mark > 0 && mark < insertion) {
                // A digit typed here would land between the mark and its sign.
                if (sign > 0 && sign >= insertion) return;
                accepted = SciNumIsAddNumberValid(true, sciNo, selText);
            } else if (mark > 0) {
                accepted = SciNumIsAddNumberValid(false, sciNo, selText);
            } else {
                if (sign > 0 && sign < insertion) return;
                accepted = SciNumIsAddNumberValid(false, sciNo, selText);
            }
        } else if (keyAscii == 'E' || keyAscii == 'e') {
            // A second mark is let in only when the selection covers the old one.
            accepted = (mark == 0 || selectedMark > 0) && !(sign > 0 && sign < insertion) &&
                       (insertion == 2 || insertion == 4 || insertion == 5 || insertion == 6);
        } else if (keyAscii == '+' || keyAscii == '-') {
            // The sign must directly follow the mark: in "1E" the mark is at 2, so only insertion
            // 3 takes it. An existing sign can only be replaced while selected.
            accepted =
                mark > 0 && mark == insertion - 1 && (sign == 0 || (sign == insertion && !selText.empty()));
        } else if (keyAscii == '.') {
            accepted = insertion == 2 && (point == 0 || (point == 2 && !selText.empty()));
        }
    });
    return accepted;
}

bool ValidateNumericPaste(std::int16_t insertion, std::string& newNumber, const std::string& selText,
                          const std::string& sciNo, bool sciNotation) {
    bool valid = false;
    TrappedVoid("ValidateNumericPaste", [&] {
        // std::string::substr refuses an insertion point beyond the text (a trapped 9).
        const auto at = static_cast<std::size_t>(insertion);
        // Here insertion is a zero-based offset, and only the length of selText matters. With
        // "1.5E3", insertion 2, selection "5" and paste "25", the result is "1.25E3".
        std::string candidate = sciNo.substr(0, at) + newNumber + sciNo.substr(at).substr(selText.size());
        if (candidate.size() > 9) return;
        valid = IsNumberStringValid(candidate, sciNotation);
        // The caller receives the whole merged text, not just the pasted part, even when it was
        // judged invalid. Only the length limit above leaves newNumber as it was.
        newNumber = candidate;
    });
    return valid;
}

}  // namespace common
