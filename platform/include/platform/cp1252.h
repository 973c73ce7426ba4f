// The program's single-byte code page 1252 and UTF-8, the encoding of the names of
// the file system and of the print system's texts.
#pragma once

#include <string>
#include <string_view>

namespace platform::cp1252 {

// The character a byte stands for; the five bytes the code page leaves unassigned
// keep their own value, so every byte comes back.
char32_t CodePoint(unsigned char byte);
// The byte of a character, or -1 when the code page has none.
int ByteOf(char32_t codePoint);

std::string ToUtf8(std::string_view text);

enum class Decoded {
    Exact,    // every character has its byte
    Lossy,    // characters outside the code page became "?"
    NotUtf8,  // bytes that are no UTF-8 became "?"
};
Decoded FromUtf8(std::string_view utf8, std::string& out);
// Lossy and not UTF-8 alike: "?" for what has no byte.
std::string FromUtf8(std::string_view utf8);

}  // namespace platform::cp1252
