#include "platform/ini.h"

#include "platform/files.h"

#include <strings.h>
#include <cerrno>

namespace platform::ini {

namespace {

bool blank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

std::string trim(const std::string& s) {
    std::size_t b = 0, e = s.size();
    while (b < e && blank(s[b])) ++b;
    while (e > b && blank(s[e - 1])) --e;
    return s.substr(b, e - b);
}

bool same(const std::string& a, const std::string& b) {
    return a.size() == b.size() && ::strncasecmp(a.data(), b.data(), a.size()) == 0;
}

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
    if (text.find("\r\n") == std::string::npos && text.find('\n') != std::string::npos) eol_ = "\n";
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t nl = text.find('\n', start);
        std::string raw = text.substr(start, nl == std::string::npos ? std::string::npos : nl - start);
        std::string end;
        // Only a CR before the newline belongs to the ending; a last line without a
        // newline keeps all its bytes, so a rewrite gives them back unchanged.
        if (nl != std::string::npos) {
            end = "\n";
            if (!raw.empty() && raw.back() == '\r') {
                raw.pop_back();
                end = "\r\n";
            }
        }
        lines_.push_back(parse(raw));
        lines_.back().end = end;
        if (nl == std::string::npos) break;
        start = nl + 1;
    }
}

IniText::Line IniText::added(const std::string& raw) {
    Line line = parse(raw);
    line.end = eol_;
    return line;
}

void IniText::terminateLast() {
    if (!lines_.empty() && lines_.back().end.empty()) lines_.back().end = eol_;
}

IniText::Line IniText::parse(const std::string& raw) {
    Line line;
    line.raw = raw;
    std::string t = trim(raw);
    if (!t.empty() && t[0] == '[') {
        auto close = t.find(']');
        line.isHeader = true;
        line.section = trim(t.substr(1, close == std::string::npos ? std::string::npos : close - 1));
        return line;
    }
    if (t.empty() || t[0] == ';') return line;
    auto eq = t.find('=');
    if (eq == std::string::npos) return line;
    line.isKey = true;
    line.key = trim(t.substr(0, eq));
    std::string v = trim(t.substr(eq + 1));
    if (v.size() >= 2 && v.front() == '"' && v.back() == '"') v = v.substr(1, v.size() - 2);
    line.value = v;
    return line;
}

long IniText::findSection(const std::string& section) const {
    for (std::size_t i = 0; i < lines_.size(); ++i) {
        if (lines_[i].isHeader && same(lines_[i].section, section)) return static_cast<long>(i);
    }
    return -1;
}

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

void IniText::set(const std::string& section, const std::string& key, const std::string& value) {
    long h = findSection(section);
    if (h < 0) {
        terminateLast();
        if (!lines_.empty() && !trim(lines_.back().raw).empty()) lines_.push_back(added(""));
        lines_.push_back(added("[" + section + "]"));
        lines_.push_back(added(key + "=" + value));
        return;
    }
    std::size_t end = sectionEnd(static_cast<std::size_t>(h));
    std::size_t lastKey = static_cast<std::size_t>(h);
    for (std::size_t i = static_cast<std::size_t>(h) + 1; i < end; ++i) {
        if (lines_[i].isKey && same(lines_[i].key, key)) {
            std::string ending = lines_[i].end;
            lines_[i] = parse(lines_[i].key + "=" + value);
            lines_[i].end = ending;
            return;
        }
        if (!trim(lines_[i].raw).empty()) lastKey = i;
    }
    if (lastKey + 1 == lines_.size()) terminateLast();
    lines_.insert(lines_.begin() + static_cast<long>(lastKey) + 1, added(key + "=" + value));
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

std::string IniText::text() const {
    std::string out;
    for (const auto& line : lines_) out += line.raw + line.end;
    return out;
}

std::string ReadString(const std::string& file, const std::string& section, const std::string& key,
                       const std::string& def, std::size_t capacity) {
    IniText ini;
    std::string value;
    if (!load(file, ini) || !ini.find(section, key, value)) value = def;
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
    std::string value;
    if (!load(file, ini) || !ini.find(section, key, value) || value.empty()) return def;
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
        if (result > 0xFFFFFFFFLL) result &= 0xFFFFFFFFLL;  // wraps like a 32-bit reading
    }
    if (negative) result = -result;
    return static_cast<int>(static_cast<unsigned int>(result));
}

bool WriteString(const std::string& file, const std::string& section, const std::string& key,
                 const std::string& value) {
    IniText ini;
    std::string path = files::ResolveCaseInsensitive(file);
    if (files::Exists(path) && !load(path, ini)) return false;
    ini.set(section, key, value);
    return store(path, ini);
}

bool DeleteKey(const std::string& file, const std::string& section, const std::string& key) {
    IniText ini;
    if (!load(file, ini)) return true;
    std::string before = ini.text();
    ini.removeKey(section, key);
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
