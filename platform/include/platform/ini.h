// Private-profile INI files, as the settings and calibration files are kept.
//
// Section and key names match without regard to case, and so does the file name
// ("Ruxo.Ini" and "Ruxo.ini" are one file). CR LF and LF files both read; a write
// keeps every other line of the file and the file's line ending, and replaces the
// file atomically. Lines that are not "key=value" inside a section are kept but
// never match a key.
#pragma once

#include <cstddef>
#include <limits>
#include <string>
#include <utility>
#include <vector>

namespace platform::ini {

inline constexpr std::size_t kUnlimited = std::numeric_limits<std::size_t>::max();

// The value of `key` in `section`, or `def` when the file, section or key is missing.
// An empty value is a present value of 0 characters. Surrounding blanks and one pair
// of enclosing double quotes are removed. As with a caller's fixed buffer of
// `capacity` characters, at most capacity - 1 characters are returned.
std::string ReadString(const std::string& file, const std::string& section, const std::string& key,
                       const std::string& def, std::size_t capacity = kUnlimited);

// True when the key is present (even with an empty value).
bool HasKey(const std::string& file, const std::string& section, const std::string& key);

// The integer reading of a value: `def` when the key is missing or empty; otherwise
// optional blanks and sign, then decimal digits ("0x" hexadecimal); 0 when no digit.
int ReadInt(const std::string& file, const std::string& section, const std::string& key, int def);

// Writes key=value, creating the file and the section as needed. Answers false when
// the file cannot be written (it is then unchanged).
bool WriteString(const std::string& file, const std::string& section, const std::string& key,
                 const std::string& value);

// Removes one key, or a whole section with its lines. Missing keys, sections or files
// count as success; false only when the file cannot be rewritten.
bool DeleteKey(const std::string& file, const std::string& section, const std::string& key);
bool DeleteSection(const std::string& file, const std::string& section);

// Names in file order (as spelled in the file); empty when the file is missing.
std::vector<std::string> SectionNames(const std::string& file);
std::vector<std::string> KeyNames(const std::string& file, const std::string& section);
// Key and value pairs of a section in file order.
std::vector<std::pair<std::string, std::string>> SectionEntries(const std::string& file,
                                                                const std::string& section);

// The same rules over text already in memory (used by the file functions and by
// callers that parse shipped defaults).
class IniText {
public:
    IniText() = default;
    explicit IniText(const std::string& text);
    // The file's text, read once for many values; false (and an empty text) when
    // the file cannot be read, which reads as a missing file.
    static bool Load(const std::string& file, IniText& out);

    bool find(const std::string& section, const std::string& key, std::string& value) const;
    void set(const std::string& section, const std::string& key, const std::string& value);
    void removeKey(const std::string& section, const std::string& key);
    void removeSection(const std::string& section);
    std::vector<std::string> sections() const;
    std::vector<std::pair<std::string, std::string>> entries(const std::string& section) const;
    std::string text() const;

private:
    struct Line {
        std::string raw;
        std::string section;  // set on a section header line
        std::string key;      // set on a key line
        std::string value;
        bool isHeader = false;
        bool isKey = false;
    };
    static Line parse(const std::string& raw);
    // Index of the header line of the first section of that name, or -1.
    long findSection(const std::string& section) const;
    // One past the last line that belongs to the section starting at `header`.
    std::size_t sectionEnd(std::size_t header) const;

    std::vector<Line> lines_;
    std::string eol_ = "\r\n";
    bool finalEol_ = true;
};

// ReadString and ReadInt over a text already read (IniText::Load): the same answers
// as the file functions, without reading the file for each value.
std::string ReadString(const IniText& ini, const std::string& section, const std::string& key,
                       const std::string& def, std::size_t capacity = kUnlimited);
int ReadInt(const IniText& ini, const std::string& section, const std::string& key, int def);

}  // namespace platform::ini
