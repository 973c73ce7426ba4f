/*
 * Splits and joins file paths, cuts and trims text by substring, and converts bytes, integers and
 * code page text. Several helpers hand part of their result back through reference arguments, so a
 * caller's string changes even if the return value is ignored. Text positions exchanged with
 * callers are 1-based, and 0 means no match.
 */
#include "common/str_utils.h"

#include "platform/cp1252.h"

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
    // A dot before the last three characters wins over earlier dots, so "a.b.txt" gives "a.b" and
    // "txt".
    if (n >= 4 && fileName[n - 4] == '.' && n - 4 >= componentStart) {
        extension = fileName.substr(n - 3);
        base = fileName.substr(0, n - 4);
    } else {
        // Otherwise the first dot of the last path component splits: "archive.tar.gz" gives
        // "archive" and "tar.gz".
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
    // The dot is added here, so the extension is passed without one. "run.dat" with "bak" becomes
    // "run.bak", and extension comes back as "dat".
    fileName += "." + extension;
    extension = old;
    return fileName;
}

std::string JoinPathAndFile(const std::string& folder, const std::string& file) {
    if (!folder.empty() && isSeparator(folder.back())) return folder + file;
    // The forward slash is used only when the folder contains one and no backslash; a folder
    // without separators gets a backslash.
    const bool slashes = folder.find('/') != std::string::npos && folder.find('\\') == std::string::npos;
    return folder + (slashes ? "/" : "\\") + file;
}

}  // namespace modFileHandling

namespace modStrHandling {

std::string ExtractToken(std::string& text, const std::string& delimiter, std::int32_t& position) {
    position = 0;
    // In this case text keeps its content, unlike a failed search further down, which hands over
    // the whole text and empties it. Position is 0 in both.
    if (text.empty() || delimiter.empty() || text.size() < delimiter.size()) return text;
    std::size_t at = text.find(delimiter);
    if (at == std::string::npos) {
        std::string token = text;
        text.clear();
        return token;
    }
    // For "a,b" and "," the position is 2, the token "a" and the remaining text "b".
    position = static_cast<std::int32_t>(at + 1);
    std::string token = text.substr(0, at);
    text.erase(0, at + delimiter.size());
    return token;
}

std::string LTrimSubstring(const std::string& text, const std::string& substring) {
    // An empty substring would match at each step without moving start, so the loop below would
    // not end.
    if (text.empty() || substring.empty() || text.size() < substring.size()) return text;
    std::size_t start = 0;
    while (text.compare(start, substring.size(), substring) == 0) start += substring.size();
    return text.substr(start);
}

std::string RTrimSubstring(const std::string& text, const std::string& substring) {
    if (text.empty() || substring.empty() || text.size() < substring.size()) return text;
    std::string result = text;
    // The size test comes first because the subtraction would wrap around once the rest is shorter
    // than the substring.
    while (result.size() >= substring.size() &&
           result.compare(result.size() - substring.size(), substring.size(), substring) == 0) {
        result.resize(result.size() - substring.size());
    }
    return result;
}

std::string TrimSubstring(const std::string& text, const std::string& substring) {
    // The left side goes first, which matters when matches overlap: "ababa" trimmed by "aba"
    // leaves "ba", not "ab".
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
        // The replacement overwrites as many characters as it has itself, whatever the length of
        // find, and stops at the end of text. In "abcdef", replacing "cd" by "X" gives "abXdef"
        // and by "XYZ" gives "abXYZf".
        std::size_t count = std::min(replacement.size(), text.size() - at);
        text.replace(at, count, replacement, 0, count);
    }
    return static_cast<std::int32_t>(at + 1);
}

}  // namespace modStrHandling

namespace MBytes {

std::string ByteArrayToString(std::span<const std::uint8_t> bytes) {
    // The length comes from the span, so zero bytes are kept and no terminator is needed.
    return std::string(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

std::int16_t UnsignedToInteger(std::uint32_t value) {
    // Keeps the low 16 bits and reads them as signed: 65535 becomes -1 and 40000 becomes -25536.
    return static_cast<std::int16_t>(value & 0xFFFFu);
}

std::string Cp1252ToUtf8(const std::string& text) {
    return platform::cp1252::ToUtf8(text);
}

std::string Utf8ToCp1252(const std::string& text) {
    return platform::cp1252::FromUtf8(text);
}

}  // namespace MBytes

}  // namespace common
