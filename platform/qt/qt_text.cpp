#include "qt_text.h"

namespace platform::qt {

namespace {

// 0x80-0x9F of code page 1252; 0 where the code page has no character.
const char16_t kHigh[32] = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                            0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
                            0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                            0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

}  // namespace

QString FromCp1252(const std::string& text) {
    QString out;
    out.reserve(static_cast<qsizetype>(text.size()));
    for (char c : text) {
        auto b = static_cast<unsigned char>(c);
        if (b >= 0x80 && b < 0xA0)
            out += QChar(kHigh[b - 0x80] ? kHigh[b - 0x80] : static_cast<char16_t>(b));
        else
            out += QChar(static_cast<char16_t>(b));
    }
    return out;
}

std::string ToCp1252(const QString& text) {
    std::string out;
    out.reserve(static_cast<std::size_t>(text.size()));
    for (QChar qc : text) {
        char16_t u = qc.unicode();
        if (u < 0x80 || (u >= 0xA0 && u <= 0xFF)) {
            out += static_cast<char>(u);
            continue;
        }
        char mapped = '?';
        for (int i = 0; i < 32; ++i)
            if (kHigh[i] == u && u != 0) mapped = static_cast<char>(0x80 + i);
        out += mapped;
    }
    return out;
}

QColor ToQColor(VbColor color) {
    Rgb rgb = ToRgb(color);
    return QColor(rgb.r, rgb.g, rgb.b);
}

int Cp1252Code(QChar c) {
    std::string byte = ToCp1252(QString(c));
    if (byte == "?" && c != QChar('?')) return -1;
    return static_cast<unsigned char>(byte[0]);
}

}  // namespace platform::qt
