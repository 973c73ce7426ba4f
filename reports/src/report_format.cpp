/*
 * Turns a report value and an optional format string into the text shown in the report.
 * FormatReportValue picks a path by value type: strings go to the text patterns or are parsed and
 * treated as numbers, while numeric values go to formatNumber, which separates dates, currency and
 * plain number patterns. The order of the pattern tests matters, because the names of number
 * formats contain letters that also serve as date codes. Text that fits no path is returned
 * unchanged, and a value that is neither string nor number becomes empty text.
 */
#include "reports/report_format.h"

#include "platform/vbdate.h"
#include "platform/vbnum.h"

#include <array>
#include <cctype>
#include <cmath>

namespace reports {

using common::ReportValue;
using common::VarType;

namespace {

bool equalsNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

constexpr std::array<std::string_view, 7> kNamedDateFormats = {
    "General Date", "Long Date", "Medium Date", "Short Date", "Long Time", "Medium Time", "Short Time"};

constexpr std::array<std::string_view, 8> kNamedNumberFormats = {
    "General Number", "Fixed", "Standard", "Percent", "Scientific", "Yes/No", "True/False", "On/Off"};

bool isNamedNumberFormat(std::string_view format) {
    for (auto name : kNamedNumberFormats)
        if (equalsNoCase(format, name)) return true;
    return false;
}

bool isNamedDateFormat(std::string_view format) {
    for (auto name : kNamedDateFormats)
        if (equalsNoCase(format, name)) return true;
    return false;
}

// A pattern of date and time letters (outside quotes and escapes).
bool isDatePattern(std::string_view format) {
    if (isNamedDateFormat(format)) return true;
    // Named number formats must be ruled out before the letters are scanned: Standard holds s and
    // d, and Percent holds n, so either would pass for a date.
    if (isNamedNumberFormat(format)) return false;
    for (std::size_t i = 0; i < format.size(); ++i) {
        char c = static_cast<char>(std::tolower(static_cast<unsigned char>(format[i])));
        if (c == '"') {
            // Quoted text is jumped over, so its letters don't count. A quote with no partner
            // makes the whole format a non-date.
            std::size_t end = format.find('"', i + 1);
            if (end == std::string_view::npos) return false;
            i = end;
        } else if (c == '\\') {
            ++i;
        } else if (c == 'e' && i + 1 < format.size() && (format[i + 1] == '+' || format[i + 1] == '-')) {
            ++i;  // exponent of a digit pattern
        } else if (c == 'd' || c == 'm' || c == 'y' || c == 'h' || c == 'n' || c == 's' || c == 'w' ||
                   c == 'q') {
            return true;
        }
    }
    return false;
}

// Besides placeholder patterns, this accepts a format made up entirely of !, < and >. An empty
// format is no text pattern.
bool isTextPattern(std::string_view format) {
    return format.find_first_of("@&") != std::string_view::npos ||
           (!format.empty() && format.find_first_not_of("!<>") == std::string_view::npos);
}

// "@" shows a character or a blank, "&" a character or nothing; characters fill the
// placeholders from the right unless the pattern holds "!"; "<" and ">" change case.
std::string formatText(const std::string& text, std::string_view format) {
    bool leftToRight = false;
    int caseShift = 0;
    std::string pattern;
    for (char c : format) {
        if (c == '!')
            leftToRight = true;
        else if (c == '<')
            caseShift = -1;
        else if (c == '>')
            caseShift = 1;
        else
            pattern += c;
    }
    std::string src = text;
    for (char& c : src) {
        if (caseShift < 0) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (caseShift > 0) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    std::size_t slots = 0;
    for (char c : pattern)
        if (c == '@' || c == '&') ++slots;
    if (slots == 0) return src;
    std::string out;
    if (leftToRight) {
        std::size_t next = 0;
        for (char c : pattern) {
            if (c == '@' || c == '&') {
                if (next < src.size())
                    out += src[next++];
                else if (c == '@')
                    out += ' ';
            } else {
                out += c;
            }
        }
        // Characters left over follow the pattern: 12345 in !@@-@@ gives 12-345.
        if (next < src.size()) out += src.substr(next);
        return out;
    }
    // From the right: the characters beyond the placeholders lead.
    std::size_t extra = src.size() > slots ? src.size() - slots : 0;
    std::size_t missing = src.size() < slots ? slots - src.size() : 0;
    // With 12345 in @@-@@ there are four slots, so extra is 1 and the result is 1 followed by
    // 23-45, which reads 123-45. With AB in @@@@, missing is 2 and two blanks lead.
    std::size_t next = extra;
    std::size_t slot = 0;
    out = src.substr(0, extra);
    for (char c : pattern) {
        if (c == '@' || c == '&') {
            if (slot++ < missing) {
                if (c == '@') out += ' ';
            } else {
                out += src[next++];
            }
        } else {
            out += c;
        }
    }
    return out;
}

std::string generalDate(double serial) {
    platform::vb::DateParts p = platform::vb::FromDateSerial(serial);
    double whole = std::trunc(serial);
    // 45000.5 has both parts and uses General Date, 45000 is a date alone, and 0.5 is a time
    // alone. Zero counts as a date.
    bool hasTime = serial != whole;
    if (whole == 0.0 && hasTime) return platform::vb::FormatDate(p, "Long Time");
    if (!hasTime) return platform::vb::FormatDate(p, "Short Date");
    return platform::vb::FormatDate(p, "General Date");
}

std::string formatNumber(const ReportValue& value, std::string_view format) {
    double x = value.Number();
    if (format.empty()) {
        switch (value.Type()) {
            case VarType::Boolean:
                return x != 0.0 ? "True" : "False";
            case VarType::Date:
                return generalDate(x);
            case VarType::Single:
                return platform::vb::ToTextSingle(static_cast<float>(x));
            default:
                return platform::vb::ToText(x);
        }
    }
    // Currency is caught before the date test, since its n and y would be read as date letters.
    if (equalsNoCase(format, "Currency")) return platform::vb::Format(x, "$#,##0.00;($#,##0.00)");
    if (isDatePattern(format)) return platform::vb::FormatDate(platform::vb::FromDateSerial(x), format);
    return platform::vb::Format(x, format);
}

}  // namespace

std::string FormatReportValue(const ReportValue& value, std::string_view format) {
    if (value.Type() == VarType::String) {
        const std::string& text = value.TextValue();
        if (format.empty()) return text;
        if (isTextPattern(format)) return formatText(text, format);
        // Text that parses as a number takes the number's format, so 0.5 stored as text can appear
        // as a percentage; abc under the same format stays abc.
        double number = 0.0;
        if (platform::vb::ParseNumber(text, number) == 0)
            return formatNumber(ReportValue::Double(number), format);
        return text;
    }
    if (value.IsNumber()) {
        // A text pattern needs characters to place, so the number is first written in its default
        // form.
        if (isTextPattern(format)) return formatText(formatNumber(value, ""), format);
        return formatNumber(value, format);
    }
    return "";
}

}  // namespace reports
