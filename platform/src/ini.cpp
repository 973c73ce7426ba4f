/*
 * Reads and edits INI text as a list of lines, each holding its raw bytes beside the parsed
 * section, key and value. Edits touch just the lines they concern, and text() joins the raw lines
 * again, so comments, blank lines and spacing elsewhere survive. The functions that take a file
 * name load it into an IniText, query or change that, and store the result if it must be written.
 * Section and key names match without regard to case, and the first match wins.
 */
#include "platform/ini.h"

#include "platform/files.h"

#include <strings.h>
#include <cerrno>

namespace platform::ini {

namespace {

// CR counts as blank, so parsed names and values lose the CR that the raw line keeps.
bool blank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

std::string trim(const std::string& s) {
    std::size_t b = 0, e = s.size();
    while (b < e && blank(s[b])) ++b;
    while (e > b && blank(s[e - 1])) --e;
    return s.substr(b, e - b);
}

// The CRs that end a line's bytes (those of its CR LF ending, and any before them).
std::string trailingCRs(const std::string& raw) {
    std::size_t n = 0;
    while (n < raw.size() && raw[raw.size() - 1 - n] == '\r') ++n;
    return std::string(n, '\r');
}

// Lengths are compared first, so a name never matches a longer one that begins with it.
bool same(const std::string& a, const std::string& b) {
    return a.size() == b.size() && ::strncasecmp(a.data(), b.data(), a.size()) == 0;
}

// Assigns out only on success; on failure the caller's object stays as it was.
bool load(const std::string& file, IniText& out) {
    std::string text;
    if (files::ReadWholeFile(files::ResolveCaseInsensitive(file), text) != 0) return false;
    out = IniText(text);
    return true;
}

bool store(const std::string& file, const IniText& ini) {
    return files::WriteFileAtomic(files::ResolveCaseInsensitive(file), ini.text()) == 0;
}

}  // namespace

IniText::IniText(const std::string& text) {
    // A single CR LF anywhere makes this a CR LF file for lines added later. Text without a
    // newline leaves eol_ at its initial value.
    if (text.find("\r\n") == std::string::npos && text.find('\n') != std::string::npos) eol_ = "\n";
    // Empty text counts as terminated, so the first lines written into it end with a newline.
    finalEol_ = text.empty() || text.back() == '\n';
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t nl = text.find('\n', start);
        // A line keeps every byte before its newline, a CR of a CR LF ending too, so a
        // rewrite gives back each line it did not change as it was.
        std::string raw = text.substr(start, nl == std::string::npos ? std::string::npos : nl - start);
        lines_.push_back(parse(raw));
        if (nl == std::string::npos) break;
        start = nl + 1;
    }
}

// Sorts a line by its first character after trimming, on a copy, so raw stays exact. Blank lines,
// those starting with ';' and those without '=' are neither header nor key and live on as raw text
// alone.
IniText::Line IniText::parse(const std::string& raw) {
    Line line;
    line.raw = raw;
    std::string t = trim(raw);
    if (!t.empty() && t[0] == '[') {
        auto close = t.find(']');
        line.isHeader = true;
        // For "[Main] x" the bracket closes at 5, so 4 characters from position 1 give "Main".
        // Without a closing bracket the rest of the line is the name.
        line.section = trim(t.substr(1, close == std::string::npos ? std::string::npos : close - 1));
        return line;
    }
    if (t.empty() || t[0] == ';') return line;
    auto eq = t.find('=');
    if (eq == std::string::npos) return line;
    line.isKey = true;
    line.key = trim(t.substr(0, eq));
    std::string v = trim(t.substr(eq + 1));
    // Quotes come off after trimming, so blanks inside them are kept. The size check stops a lone
    // quote from counting as both ends. As the first '=' splits the line, a=b=c has the value b=c.
    if (v.size() >= 2 && v.front() == '"' && v.back() == '"') v = v.substr(1, v.size() - 2);
    line.value = v;
    return line;
}

// Returns the first header of that name, or -1. The keys of a later section with the same name are
// not reached while the first one stands.
long IniText::findSection(const std::string& section) const {
    for (std::size_t i = 0; i < lines_.size(); ++i) {
        if (lines_[i].isHeader && same(lines_[i].section, section)) return static_cast<long>(i);
    }
    return -1;
}

// The end is exclusive: the index of the next header, or the line count for the last section.
std::size_t IniText::sectionEnd(std::size_t header) const {
    std::size_t i = header + 1;
    while (i < lines_.size() && !lines_[i].isHeader) ++i;
    return i;
}

bool IniText::find(const std::string& section, const std::string& key, std::string& value) const {
    long h = findSection(section);
    if (h < 0) return false;
    for (std::size_t i = static_cast<std::size_t>(h) + 1; i < sectionEnd(static_cast<std::size_t>(h)); ++i) {
        if (lines_[i].isKey && same(lines_[i].key, key)) {
            value = lines_[i].value;
            return true;
        }
    }
    return false;
}

// Replaces the key's line if the section has one, else inserts a line into the section, else
// appends a new section at the end of the file.
void IniText::set(const std::string& section, const std::string& key, const std::string& value) {
    long h = findSection(section);
    // Stored lines carry their CR but not the LF, which text() adds, so new lines need the CR
    // here.
    const std::string cr = eol_ == "\r\n" ? "\r" : "";
    // Lines are about to follow an unterminated last line: it gets the file's ending
    // (a CR it already ends with serves as that ending's CR).
    auto terminateLast = [&] {
        if (finalEol_) return;
        finalEol_ = true;
        if (!cr.empty() && !lines_.empty() && trailingCRs(lines_.back().raw).empty())
            lines_.back().raw += '\r';
    };
    if (h < 0) {
        terminateLast();
        // A blank line separates the new section unless the text is empty or already ends in one.
        // Setting k=v in B on "[A]\na=1" gives "[A]\na=1\n\n[B]\nk=v\n".
        if (!lines_.empty() && !trim(lines_.back().raw).empty()) lines_.push_back(parse(cr));
        lines_.push_back(parse("[" + section + "]" + cr));
        lines_.push_back(parse(key + "=" + value + cr));
        return;
    }
    std::size_t end = sectionEnd(static_cast<std::size_t>(h));
    std::size_t lastKey = static_cast<std::size_t>(h);
    for (std::size_t i = static_cast<std::size_t>(h) + 1; i < end; ++i) {
        if (lines_[i].isKey && same(lines_[i].key, key)) {
            // The key keeps the spelling and the CRs it has in the file; spacing and quotes around
            // the old value go.
            lines_[i] = parse(lines_[i].key + "=" + value + trailingCRs(lines_[i].raw));
            return;
        }
        // Comments count as well as keys, so a new key lands after the section's last non-blank
        // line and before the blank lines that part it from the next header. In an empty section
        // it follows the header.
        if (!trim(lines_[i].raw).empty()) lastKey = i;
    }
    // The unterminated last line needs its ending only when the new line goes right after it.
    if (lastKey + 1 == lines_.size()) terminateLast();
    lines_.insert(lines_.begin() + static_cast<long>(lastKey) + 1, parse(key + "=" + value + cr));
}

void IniText::removeKey(const std::string& section, const std::string& key) {
    long h = findSection(section);
    if (h < 0) return;
    std::size_t end = sectionEnd(static_cast<std::size_t>(h));
    for (std::size_t i = static_cast<std::size_t>(h) + 1; i < end; ++i) {
        if (lines_[i].isKey && same(lines_[i].key, key)) {
            lines_.erase(lines_.begin() + static_cast<long>(i));
            return;
        }
    }
}

// Takes everything from the header up to the next one, comments and blank lines included.
void IniText::removeSection(const std::string& section) {
    long h = findSection(section);
    if (h < 0) return;
    std::size_t end = sectionEnd(static_cast<std::size_t>(h));
    lines_.erase(lines_.begin() + h, lines_.begin() + static_cast<long>(end));
}

std::vector<std::string> IniText::sections() const {
    std::vector<std::string> names;
    for (const auto& l : lines_) {
        if (l.isHeader) names.push_back(l.section);
    }
    return names;
}

std::vector<std::pair<std::string, std::string>> IniText::entries(const std::string& section) const {
    std::vector<std::pair<std::string, std::string>> out;
    long h = findSection(section);
    if (h < 0) return out;
    for (std::size_t i = static_cast<std::size_t>(h) + 1; i < sectionEnd(static_cast<std::size_t>(h)); ++i) {
        if (lines_[i].isKey) out.emplace_back(lines_[i].key, lines_[i].value);
    }
    return out;
}

// The last line gets a newline only if finalEol_ says so, which makes unedited text come back byte
// for byte.
std::string IniText::text() const {
    std::string out;
    for (std::size_t i = 0; i < lines_.size(); ++i) {
        out += lines_[i].raw;
        if (i + 1 < lines_.size() || finalEol_) out += '\n';
    }
    return out;
}

bool IniText::Load(const std::string& file, IniText& out) {
    // Emptied first, so a failed load does not leave earlier content in out.
    out = IniText();
    return load(file, out);
}

std::string ReadString(const std::string& file, const std::string& section, const std::string& key,
                       const std::string& def, std::size_t capacity) {
    IniText ini;
    // A failed load is not reported: ini stays empty and the default is returned.
    load(file, ini);
    return ReadString(ini, section, key, def, capacity);
}

std::string ReadString(const IniText& ini, const std::string& section, const std::string& key,
                       const std::string& def, std::size_t capacity) {
    std::string value;
    if (!ini.find(section, key, value)) value = def;
    // Capacity includes room for a terminator, so 4 cuts "abcdef" to "abc"; the default is cut
    // too. Zero must leave here, because capacity - 1 would wrap to a huge size.
    if (capacity == 0) return {};
    if (value.size() > capacity - 1) value.resize(capacity - 1);
    return value;
}

bool HasKey(const std::string& file, const std::string& section, const std::string& key) {
    IniText ini;
    std::string value;
    return load(file, ini) && ini.find(section, key, value);
}

int ReadInt(const std::string& file, const std::string& section, const std::string& key, int def) {
    IniText ini;
    load(file, ini);
    return ReadInt(ini, section, key, def);
}

// Reads the leading number and stops at the first other character: "12abc" gives 12, "-0x10" gives
// -16. The default serves a missing or empty value; text without digits gives 0.
int ReadInt(const IniText& ini, const std::string& section, const std::string& key, int def) {
    std::string value;
    if (!ini.find(section, key, value) || value.empty()) return def;
    std::size_t i = 0;
    while (i < value.size() && blank(value[i])) ++i;
    bool negative = false;
    if (i < value.size() && (value[i] == '+' || value[i] == '-')) negative = value[i++] == '-';
    int base = 10;
    if (i + 1 < value.size() && value[i] == '0' && (value[i + 1] == 'x' || value[i + 1] == 'X')) {
        base = 16;
        i += 2;
    }
    long long result = 0;
    for (; i < value.size(); ++i) {
        char c = value[i];
        int digit;
        if (c >= '0' && c <= '9')
            digit = c - '0';
        else if (base == 16 && c >= 'a' && c <= 'f')
            digit = c - 'a' + 10;
        else if (base == 16 && c >= 'A' && c <= 'F')
            digit = c - 'A' + 10;
        else
            break;
        result = result * base + digit;
        // Masking at each step also keeps the next multiplication within long long: 4294967297
        // ends as 1.
        if (result > 0xFFFFFFFFLL) result &= 0xFFFFFFFFLL;  // wraps like a 32-bit reading
    }
    if (negative) result = -result;
    // Going through unsigned keeps the low 32 bits, so 4294967295 reads as -1.
    return static_cast<int>(static_cast<unsigned int>(result));
}

bool WriteString(const std::string& file, const std::string& section, const std::string& key,
                 const std::string& value) {
    IniText ini;
    std::string path = files::ResolveCaseInsensitive(file);
    // A missing file starts empty and gets created, but one that exists and cannot be read stops
    // here; otherwise the store would replace its content with this one key.
    if (files::Exists(path) && !load(path, ini)) return false;
    ini.set(section, key, value);
    return store(path, ini);
}

bool DeleteKey(const std::string& file, const std::string& section, const std::string& key) {
    IniText ini;
    if (!load(file, ini)) return true;
    std::string before = ini.text();
    ini.removeKey(section, key);
    // Comparing the text avoids rewriting the file when the key was not there, which counts as
    // success.
    if (ini.text() == before) return true;
    return store(file, ini);
}

bool DeleteSection(const std::string& file, const std::string& section) {
    IniText ini;
    if (!load(file, ini)) return true;
    std::string before = ini.text();
    ini.removeSection(section);
    if (ini.text() == before) return true;
    return store(file, ini);
}

std::vector<std::string> SectionNames(const std::string& file) {
    IniText ini;
    if (!load(file, ini)) return {};
    return ini.sections();
}

// Names come in file order, and a key that occurs twice is listed twice.
std::vector<std::string> KeyNames(const std::string& file, const std::string& section) {
    std::vector<std::string> names;
    for (auto& [k, v] : SectionEntries(file, section)) names.push_back(k);
    return names;
}

std::vector<std::pair<std::string, std::string>> SectionEntries(const std::string& file,
                                                                const std::string& section) {
    IniText ini;
    if (!load(file, ini)) return {};
    return ini.entries(section);
}

}  // namespace platform::ini
