#include "qt_text.h"

#include "platform/cp1252.h"

namespace platform::qt {

QString FromCp1252(const std::string& text) {
    QString out;
    out.reserve(static_cast<qsizetype>(text.size()));
    for (char c : text) out += QChar(static_cast<char16_t>(cp1252::CodePoint(static_cast<unsigned char>(c))));
    return out;
}

std::string ToCp1252(const QString& text) {
    std::string out;
    out.reserve(static_cast<std::size_t>(text.size()));
    for (QChar qc : text) {
        const int byte = cp1252::ByteOf(qc.unicode());
        out += byte < 0 ? '?' : static_cast<char>(byte);
    }
    return out;
}

QColor ToQColor(VbColor color) {
    Rgb rgb = ToRgb(color);
    return QColor(rgb.r, rgb.g, rgb.b);
}

int Cp1252Code(QChar c) {
    return cp1252::ByteOf(c.unicode());
}

}  // namespace platform::qt
