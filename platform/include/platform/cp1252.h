// The program's single-byte code page 1252 and UTF-8, the encoding of the names of
// the file system and of the print system's texts.
#pragma once

#include <string>
#include <string_view>
#include <vector>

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

// The letters of a UTF-8 text one by one, each as its UTF-8 bytes, in the places a
// typed text gives them: a letter beyond the first 65536 characters takes two, the
// second empty. A byte that is no UTF-8 is a letter of its own.
std::vector<std::string> Letters(std::string_view utf8);
// The letters of a UTF-8 text that have no byte in the code page, each once, in the
// order they come.
std::string LettersWithoutByte(std::string_view utf8);

// Letters as the system or the keyboard spells them (UTF-8), carried inside the
// program's text for a view to show: between Shift Out and Shift In, as ISO 2022
// switches between sets. No text the program keeps holds those two bytes; a view
// shows such a text with qt::FromProgramText.
inline constexpr char kSpelledBegin = '\x0E';
inline constexpr char kSpelledEnd = '\x0F';
std::string Spelled(std::string_view utf8);
// A text of the system (UTF-8) that the program only shows, a printer's name or its
// words: in the code page where every letter has its byte, else spelled, so no
// letter turns into "?".
std::string Shown(std::string_view utf8);
// A text of the program for a file of the code page: its spelled parts as their
// bytes, "?" for a letter without one.
std::string Plain(std::string_view text);

}  // namespace platform::cp1252
