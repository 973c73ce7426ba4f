/*
 * Converts text between Windows-1252 bytes and UTF-8, and carries names that the one-byte set
 * cannot hold. CodePoint and ByteOf map single characters in the two directions; ToUtf8 and
 * FromUtf8 run them over whole strings, the latter reporting how much survived. Where a character
 * has no byte, Spelled keeps the UTF-8 between two markers, and Plain later turns such marked
 * stretches back into one-byte text.
 */
#include "platform/cp1252.h"

#include <algorithm>

namespace platform::cp1252 {

namespace {

// Indexed by byte minus 0x80. Five slots hold their own byte value (0x81 at index 1, for one), so
// each byte has a code point that ByteOf can reverse.
constexpr char32_t kHigh[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

// Three bytes are enough because the callers pass only CodePoint results, all below 0x10000.
// 0x20AC becomes E2 82 AC.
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

}  // namespace

char32_t CodePoint(unsigned char byte) {
    return byte >= 0x80 && byte < 0xA0 ? kHigh[byte - 0x80] : byte;
}

int ByteOf(char32_t cp) {
    // 0x80 to 0x9F must go through the table: 0x81 is found there, while 0x80 is not and gives -1.
    if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) return static_cast<int>(cp);
    for (int i = 0; i < 32; ++i)
        if (kHigh[i] == cp) return 0x80 + i;
    return -1;
}

std::string ToUtf8(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) appendUtf8(out, CodePoint(static_cast<unsigned char>(c)));
    return out;
}

namespace {

// The character at `i` of `text` and its length in bytes; 0 when the bytes there
// are no UTF-8 (the caller steps one byte).
std::size_t decodeAt(std::string_view text, std::size_t i, char32_t& cp) {
    const auto c = static_cast<unsigned char>(text[i]);
    const std::size_t length = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
    // The mask keeps the payload bits of the lead byte: 0x1F for two bytes, 0x0F for three, 0x07
    // for four.
    cp = length <= 1 ? c : (c & (0x7F >> length));
    if (length == 0 || i + length > text.size()) return 0;
    for (std::size_t k = 1; k < length; ++k) {
        const auto next = static_cast<unsigned char>(text[i + k]);
        if ((next & 0xC0) != 0x80) return 0;
        cp = (cp << 6) | (next & 0x3F);
    }
    // Overlong forms and surrogates are no UTF-8 either.
    static constexpr char32_t kLeast[5] = {0, 0, 0x80, 0x800, 0x10000};
    // C0 80 decodes to 0, below the least value 0x80 for two bytes, and is refused. By then cp is
    // already set, so callers must test the length before using it.
    if (cp < kLeast[length] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
    return length;
}

}  // namespace

Decoded FromUtf8(std::string_view text, std::string& out) {
    out.clear();
    out.reserve(text.size());
    Decoded result = Decoded::Exact;
    std::size_t i = 0;
    while (i < text.size()) {
        char32_t cp = 0;
        const std::size_t length = decodeAt(text, i, cp);
        if (length == 0) {
            // Each undecodable byte gives its own "?", and decoding resumes at the very next byte.
            out += '?';
            result = Decoded::NotUtf8;
            ++i;
            continue;
        }
        const int byte = ByteOf(cp);
        if (byte < 0) {
            out += '?';
            // NotUtf8 outranks Lossy: once set, it stays, whatever characters follow.
            if (result == Decoded::Exact) result = Decoded::Lossy;
        } else {
            out += static_cast<char>(byte);
        }
        i += length;
    }
    return result;
}

std::vector<std::string> Letters(std::string_view utf8) {
    std::vector<std::string> out;
    std::size_t i = 0;
    while (i < utf8.size()) {
        char32_t cp = 0;
        // A byte that is no UTF-8 becomes an entry of its own; without the minimum of 1 the loop
        // would never advance.
        const std::size_t length = std::max<std::size_t>(1, decodeAt(utf8, i, cp));
        out.emplace_back(utf8.substr(i, length));
        // Beyond the first 65536 characters a letter takes two places of a typed text.
        if (length == 4) out.emplace_back();
        i += length;
    }
    return out;
}

std::string LettersWithoutByte(std::string_view utf8) {
    std::string out;
    std::size_t i = 0;
    while (i < utf8.size()) {
        char32_t cp = 0;
        const std::size_t length = decodeAt(utf8, i, cp);
        if (length == 0) {
            ++i;
            continue;
        }
        const std::string_view letter = utf8.substr(i, length);
        // Keeps each missing letter once, in order of first appearance. The substring search
        // cannot match in the middle of a character, since lead and continuation bytes differ.
        if (ByteOf(cp) < 0 && out.find(letter) == std::string::npos) out += letter;
        i += length;
    }
    return out;
}

std::string Spelled(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size() + 2);
    out += kSpelledBegin;
    out += utf8;
    out += kSpelledEnd;
    return out;
}

std::string Shown(std::string_view utf8) {
    std::string out;
    return FromUtf8(utf8, out) == Decoded::Exact ? out : Spelled(utf8);
}

std::string Plain(std::string_view text) {
    std::string out;
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t begin = text.find(kSpelledBegin, at);
        // A missing begin marker passes on as npos, so the one test below covers both cases. An
        // unclosed marker is copied as it stands with the rest of the text.
        const std::size_t end = begin == std::string_view::npos ? begin : text.find(kSpelledEnd, begin);
        if (end == std::string_view::npos) {
            out += text.substr(at);
            break;
        }
        out += text.substr(at, begin - at);
        // The + 1 steps rely on markers one byte long. Characters without a byte come out as "?"
        // here.
        out += FromUtf8(text.substr(begin + 1, end - begin - 1));
        at = end + 1;
    }
    return out;
}

std::string FromUtf8(std::string_view utf8) {
    std::string out;
    FromUtf8(utf8, out);
    return out;
}

}  // namespace platform::cp1252
