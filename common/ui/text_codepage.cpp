/*
 * Converts between code page 1252 bytes and Qt's UTF-16 text, one character at a time. Bytes 0x80
 * to 0x9F go through a table; the others equal their Unicode value.
 */
#include "text_codepage.h"

namespace common::ui {

namespace {

// 0x80..0x9F differ from Latin-1; 0 marks the five bytes without a character.
constexpr char16_t kHigh[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178,
};

}  // namespace

QString FromCp1252(const std::string& text) {
    QString out;
    out.reserve(static_cast<qsizetype>(text.size()));
    for (char ch : text) {
        // char may be signed, and a byte such as 0xE9 would then be negative and miss the range
        // test.
        auto b = static_cast<unsigned char>(ch);
        if (b >= 0x80 && b <= 0x9F)
            out.append(kHigh[b - 0x80] ? QChar(kHigh[b - 0x80]) : QChar(u'?'));
        else
            out.append(QChar(b));
    }
    return out;
}

int Cp1252Code(QChar c) {
    const char16_t u = c.unicode();
    if (u < 0x80 || (u >= 0xA0 && u <= 0xFF)) return u;
    for (int k = 0; k < 32; ++k) {
        // The table is searched backwards from character to byte: U+20AC is found at index 0 and
        // gives 0x80.
        if (kHigh[k] != 0 && kHigh[k] == u) return 0x80 + k;
    }
    return -1;
}

std::string ToCp1252(const QString& text) {
    std::string out;
    out.reserve(static_cast<std::size_t>(text.size()));
    for (QChar c : text) {
        int code = Cp1252Code(c);
        out.push_back(code < 0 ? '?' : static_cast<char>(code));
    }
    return out;
}

}  // namespace common::ui
