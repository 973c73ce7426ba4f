#include "qt_text.h"

#include "platform/cp1252.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace platform::qt {

QString FromCp1252(const std::string& text) {
    QString out;
    out.reserve(static_cast<qsizetype>(text.size()));
    for (char c : text) out += QChar(static_cast<char16_t>(cp1252::CodePoint(static_cast<unsigned char>(c))));
    return out;
}

namespace {

// The text in parts, each as the view shows it and whether it was spelled.
std::vector<std::pair<QString, bool>> programTextParts(const std::string& text) {
    std::vector<std::pair<QString, bool>> parts;
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t begin = text.find(cp1252::kSpelledBegin, at);
        const std::size_t end =
            begin == std::string::npos ? std::string::npos : text.find(cp1252::kSpelledEnd, begin);
        if (end == std::string::npos) {
            parts.emplace_back(FromCp1252(text.substr(at)), false);
            break;
        }
        if (begin > at) parts.emplace_back(FromCp1252(text.substr(at, begin - at)), false);
        parts.emplace_back(
            QString::fromUtf8(text.data() + begin + 1, static_cast<qsizetype>(end - begin - 1)), true);
        at = end + 1;
    }
    return parts;
}

}  // namespace

QString FromProgramText(const std::string& text) {
    QString out;
    for (const auto& part : programTextParts(text)) out += part.first;
    return out;
}

QString FittedProgramText(const std::string& text, const QFontMetrics& metrics, int width) {
    const std::vector<std::pair<QString, bool>> parts = programTextParts(text);
    QString whole;
    for (const auto& part : parts) whole += part.first;
    if (metrics.horizontalAdvance(whole) <= width) return whole;
    std::vector<std::size_t> spelled;
    int words = 0;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (parts[i].second) {
            spelled.push_back(i);
        } else {
            words += metrics.horizontalAdvance(parts[i].first);
        }
    }
    // Words alone are shown as they are, however they fit.
    if (spelled.empty() || width <= 0) return whole;
    std::sort(spelled.begin(), spelled.end(), [&](std::size_t a, std::size_t b) {
        return metrics.horizontalAdvance(parts[a].first) < metrics.horizontalAdvance(parts[b].first);
    });
    // The room the words leave, shared among the spelled parts: each takes what it
    // needs up to an even share of what is left. Letters drawn side by side may take
    // a pixel more or less than apart: a little room is kept back, more if need be.
    QString out = whole;
    for (int kept = 2; kept < width + 4; kept += 4) {
        std::vector<std::pair<QString, bool>> fitted = parts;
        int room = width - words - kept;
        for (std::size_t k = 0; k < spelled.size(); ++k) {
            QString& part = fitted[spelled[k]].first;
            const int share = std::max(0, room) / static_cast<int>(spelled.size() - k);
            part = metrics.elidedText(part, Qt::ElideMiddle, share);
            room -= metrics.horizontalAdvance(part);
        }
        out.clear();
        for (const auto& part : fitted) out += part.first;
        if (metrics.horizontalAdvance(out) <= width) break;
    }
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
