#include "common/str_utils.h"

#include <algorithm>
#include <stdexcept>

namespace common {

namespace {

bool isSeparator(char c) {
    return c == '\\' || c == '/';
}

}  // namespace

namespace modFileHandling {

std::string SplitFileExtension(std::string& fileName, std::string& extension) {
    extension.clear();
    std::string base = fileName;
    const std::size_t n = fileName.size();
    // A dot in a folder name never splits.
    std::size_t componentStart = 0;
    for (std::size_t i = n; i > 0; --i) {
        if (isSeparator(fileName[i - 1])) {
            componentStart = i;
            break;
        }
    }
    if (n >= 4 && fileName[n - 4] == '.' && n - 4 >= componentStart) {
        extension = fileName.substr(n - 3);
        base = fileName.substr(0, n - 4);
    } else {
        std::size_t dot = fileName.find('.', componentStart);
        if (dot != std::string::npos) {
            base = fileName.substr(0, dot);
            extension = fileName.substr(dot + 1);
        }
    }
    if (!base.empty() && base.back() == '.') base.pop_back();
    fileName = base;
    return base;
}

std::string ChangeFileExtension(std::string& fileName, std::string& extension) {
    std::string old;
    SplitFileExtension(fileName, old);
    fileName += "." + extension;
    extension = old;
    return fileName;
}

std::string JoinPathAndFile(const std::string& folder, const std::string& file) {
    if (!folder.empty() && isSeparator(folder.back())) return folder + file;
    const bool slashes = folder.find('/') != std::string::npos && folder.find('\\') == std::string::npos;
    return folder + (slashes ? "/" : "\\") + file;
}

}  // namespace modFileHandling

namespace modStrHandling {

std::string ExtractToken(std::string& text, const std::string& delimiter, std::int32_t& position) {
    position = 0;
    if (text.empty() || delimiter.empty() || text.size() < delimiter.size()) return text;
    std::size_t at = text.find(delimiter);
    if (at == std::string::npos) {
        std::string token = text;
        text.clear();
        return token;
    }
    position = static_cast<std::int32_t>(at + 1);
    std::string token = text.substr(0, at);
    text.erase(0, at + delimiter.size());
    return token;
}

std::string LTrimSubstring(const std::string& text, const std::string& substring) {
    if (text.empty() || substring.empty() || text.size() < substring.size()) return text;
    std::size_t start = 0;
    while (text.compare(start, substring.size(), substring) == 0) start += substring.size();
    return text.substr(start);
}

std::string RTrimSubstring(const std::string& text, const std::string& substring) {
    if (text.empty() || substring.empty() || text.size() < substring.size()) return text;
    std::string result = text;
    while (result.size() >= substring.size() &&
           result.compare(result.size() - substring.size(), substring.size(), substring) == 0) {
        result.resize(result.size() - substring.size());
    }
    return result;
}

std::string TrimSubstring(const std::string& text, const std::string& substring) {
    return RTrimSubstring(LTrimSubstring(text, substring), substring);
}

std::int32_t ReplaceSubstring(std::string& text, const std::string& find, const std::string& replacement,
                              std::int32_t start) {
    if (start < 1) throw std::invalid_argument("ReplaceSubstring start");
    // An empty pattern would "match" forever in the callers' until-0 loops.
    if (find.empty() || static_cast<std::size_t>(start) > text.size()) return 0;
    std::size_t at = text.find(find, static_cast<std::size_t>(start - 1));
    if (at == std::string::npos) return 0;
    if (replacement.empty()) {
        text.erase(at, find.size());
    } else {
        std::size_t count = std::min(replacement.size(), text.size() - at);
        text.replace(at, count, replacement, 0, count);
    }
    return static_cast<std::int32_t>(at + 1);
}

}  // namespace modStrHandling

namespace MBytes {

namespace {

// Code points of bytes 0x80 to 0x9F; the five unassigned bytes keep their own value.
constexpr char32_t kHigh[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

void appendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

char toCp1252(char32_t cp) {
    if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) return static_cast<char>(cp);
    for (int i = 0; i < 32; ++i) {
        if (kHigh[i] == cp) return static_cast<char>(0x80 + i);
    }
    return '?';
}

}  // namespace

std::string ByteArrayToString(std::span<const std::uint8_t> bytes) {
    return std::string(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

std::int16_t UnsignedToInteger(std::uint32_t value) {
    return static_cast<std::int16_t>(value & 0xFFFFu);
}

std::string Cp1252ToUtf8(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (unsigned char c : text) appendUtf8(out, (c >= 0x80 && c < 0xA0) ? kHigh[c - 0x80] : c);
    return out;
}

std::string Utf8ToCp1252(const std::string& text) {
    std::string out;
    std::size_t i = 0;
    while (i < text.size()) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        std::size_t length = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
        if (length == 0 || i + length > text.size()) {
            out += '?';
            ++i;
            continue;
        }
        char32_t cp = length == 1 ? c : (c & (0x7F >> length));
        bool valid = true;
        for (std::size_t k = 1; k < length; ++k) {
            unsigned char next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0) != 0x80) valid = false;
            cp = (cp << 6) | (next & 0x3F);
        }
        if (!valid) {
            out += '?';
            ++i;
            continue;
        }
        out += toCp1252(cp);
        i += length;
    }
    return out;
}

}  // namespace MBytes

}  // namespace common
