// File-name, string and byte helpers shared across the program.
//
// Positions are 1-based and searches are exact (case-sensitive), as the callers
// (save dialogs, notes, version texts) expect. Text is code page 1252 bytes.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace common {

namespace modFileHandling {

// Splits `fileName` into base and extension: a name whose last four characters
// start with "." gives a three-letter extension, otherwise the first "." of the
// last path component splits. One trailing "." of the base goes. The base is stored
// back into `fileName` and returned. Stored Windows paths use "\" and "/" alike.
std::string SplitFileExtension(std::string& fileName, std::string& extension);

// Gives `fileName` the extension in `extension`; `extension` receives the old one.
std::string ChangeFileExtension(std::string& fileName, std::string& extension);

// folder + separator + file; no separator is added when the folder ends with one.
// The separator is "/" for a folder written with "/", else "\".
std::string JoinPathAndFile(const std::string& folder, const std::string& file);

}  // namespace modFileHandling

namespace modStrHandling {

// Takes the text before the first `delimiter` off `text` and answers it; `position`
// gets the delimiter's 1-based position (0 when absent, and then the whole text is
// taken). An empty text or delimiter, or a text shorter than the delimiter, is
// answered unchanged with position 0.
std::string ExtractToken(std::string& text, const std::string& delimiter, std::int32_t& position);

std::string LTrimSubstring(const std::string& text, const std::string& substring);
std::string RTrimSubstring(const std::string& text, const std::string& substring);
std::string TrimSubstring(const std::string& text, const std::string& substring);

// Finds `find` at or after the 1-based `start`. An empty replacement removes it;
// otherwise the replacement overwrites the text in place from there, never past
// the end (the text keeps its length). Answers the position, 0 when not found.
// `start` below 1 is a run-time fault (5) for the caller's trap.
std::int32_t ReplaceSubstring(std::string& text, const std::string& find, const std::string& replacement,
                              std::int32_t start);

}  // namespace modStrHandling

namespace MBytes {

// Byte 186 of code page 1252 shows as the degree mark of temperature units.
inline constexpr char kDegreeMark = '\xBA';

// The bytes as text of the same length, zero bytes included.
std::string ByteArrayToString(std::span<const std::uint8_t> bytes);

// The low 16 bits read as a signed number.
std::int16_t UnsignedToInteger(std::uint32_t value);

// Code page 1252 text to UTF-8 for display, and back for what users type
// (characters the code page lacks become "?").
std::string Cp1252ToUtf8(const std::string& text);
std::string Utf8ToCp1252(const std::string& text);

}  // namespace MBytes

namespace MUtility {

// An empty list stands for an array that was never dimensioned.
template <class T>
bool IsArrayUnallocated(const std::vector<T>& list) {
    return list.empty();
}

}  // namespace MUtility

namespace MDebug {

// Preconditions worth stating where they are assumed; not enforced.
inline void DebugAssert(bool /*condition*/, const char* /*message*/) {}

}  // namespace MDebug

}  // namespace common
