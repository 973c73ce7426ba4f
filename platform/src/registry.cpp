/*
 * Keeps a tree of keys and values in one text file and offers calls in the style of the Windows
 * registry. Each key or value operation first builds one spelled path with fullPath, then calls
 * load, which reads the file again only when its stat data differ from those remembered. Entries
 * are found by their upper-cased path or name, while the stored spelling is what gets written and
 * listed. Changes are made on a copy of the tree and passed to save, which writes the file at once
 * or, while a write batch is open, keeps the tree until the outermost Commit.
 */
#include "platform/registry.h"

#include "platform/files.h"
#include "platform/paths.h"

#include <sys/stat.h>
#include <cerrno>
#include <cstdio>
#include <utility>
#include <vector>

namespace platform::registry {

namespace {

// The order must match the values of Root, because rootName uses the enum value as the index. The
// names stay in upper case, since knownRoot compares them with an upper-cased name.
constexpr const char* kRootNames[] = {"HKEY_CLASSES_ROOT", "HKEY_CURRENT_USER", "HKEY_LOCAL_MACHINE",
                                      "HKEY_USERS"};

const char* rootName(Root root) {
    return kRootNames[static_cast<int>(root)];
}

// Upper case in code page 1252, so names with accented letters match too.
unsigned char upper1252(unsigned char c) {
    if (c >= 'a' && c <= 'z') return static_cast<unsigned char>(c - 32);
    // 0xE9 (e acute) becomes 0xC9. 0xF7 is the division sign and is left out, or it would turn
    // into 0xD7, the multiplication sign.
    if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return static_cast<unsigned char>(c - 32);
    // The capitals of these four do not lie 32 below them, so they are mapped one by one.
    switch (c) {
        case 0x9A:
            return 0x8A;
        case 0x9C:
            return 0x8C;
        case 0x9E:
            return 0x8E;
        case 0xFF:
            return 0x9F;
        default:
            return c;
    }
}

// Gives the form used as map key for both keys and values. One byte maps to one byte, so the
// length stays the same.
std::string upper(const std::string& s) {
    std::string u = s;
    for (auto& c : u) c = static_cast<char>(upper1252(static_cast<unsigned char>(c)));
    return u;
}

// The full spelled path of a key ("HKEY_LOCAL_MACHINE\SOFTWARE\..."). Empty
// components are skipped; a name with a control character cannot be stored.
int fullPath(Root root, const std::string& keyPath, std::string& out) {
    // An HKEY_LOCAL_MACHINE root with the path "\SOFTWARE\\App\" gives
    // "HKEY_LOCAL_MACHINE\SOFTWARE\App". An empty path gives the bare root name, which the callers
    // recognise by its missing backslash. After InvalidParameter, out holds only the part built so
    // far.
    out = rootName(root);
    std::size_t start = 0;
    while (start <= keyPath.size()) {
        std::size_t end = keyPath.find('\\', start);
        if (end == std::string::npos) end = keyPath.size();
        std::string part = keyPath.substr(start, end - start);
        // The bytes must be read as unsigned: with a signed char, accented letters would be
        // negative and count as control characters.
        for (unsigned char c : part) {
            if (c < 0x20 || c == 0x7F) return status::InvalidParameter;
        }
        if (!part.empty()) out += "\\" + part;
        start = end + 1;
    }
    return status::Success;
}

// Answers an empty string for a bare root.
std::string parentPath(const std::string& path) {
    auto slash = path.find_last_of('\\');
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

// ---- the file format ----

const char* kHeader =
    "; Parvex registry. One section per key; values as \"name\"=\"text\" (string),\n"
    "; \"name\"=dword:0000001c or \"name\"=hex(<type>):0a,0b (other types).\n";

// Keeps a value on one line whatever it holds: a line feed becomes \x0a, and quotes and
// backslashes get a backslash in front. Bytes from 0x80 up are written unchanged. unquote must
// accept each escape produced here.
std::string quote(const std::string& s) {
    std::string q = "\"";
    for (unsigned char c : s) {
        if (c == '\\' || c == '"') {
            q += '\\';
            q += static_cast<char>(c);
        } else if (c < 0x20 || c == 0x7F) {
            char buf[5];
            std::snprintf(buf, sizeof buf, "\\x%02x", c);
            q += buf;
        } else {
            q += static_cast<char>(c);
        }
    }
    return q + "\"";
}

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Reads a quoted text at `pos`; answers false on a malformed one.
bool unquote(const std::string& line, std::size_t& pos, std::string& out) {
    // On success pos ends just past the closing quote, so parseValue can look for the equals sign
    // or check that the line is finished. On failure out may hold part of the text.
    out.clear();
    if (pos >= line.size() || line[pos] != '"') return false;
    for (++pos; pos < line.size(); ++pos) {
        char c = line[pos];
        if (c == '"') {
            ++pos;
            return true;
        }
        if (c != '\\') {
            out += c;
            continue;
        }
        if (++pos >= line.size()) return false;
        c = line[pos];
        if (c == '\\' || c == '"') {
            out += c;
        } else if (c == 'x' && pos + 2 < line.size() && hexDigit(line[pos + 1]) >= 0 &&
                   hexDigit(line[pos + 2]) >= 0) {
            // "\x1f" gives 1 * 16 + 15 = 31; the loop's own increment then steps past the second
            // digit.
            out += static_cast<char>(hexDigit(line[pos + 1]) * 16 + hexDigit(line[pos + 2]));
            pos += 2;
        } else {
            return false;
        }
    }
    return false;
}

// Picks the most readable form that parseValue can turn back into exactly the same type and bytes;
// whatever does not fit the text or dword form is written as hex.
std::string formatValue(const std::string& name, std::uint32_t valueType, const std::string& data) {
    std::string line = quote(name) + "=";
    // The final NUL is dropped here and added again by parseValue. A string stored without one
    // must go the hex way, or it would come back one byte longer.
    if (valueType == type::String && !data.empty() && data.back() == '\0') {
        return line + quote(data.substr(0, data.size() - 1));
    }
    if (valueType == type::Dword && data.size() == 4) {
        std::uint32_t v = 0;
        // The data is little-endian, so the loop starts at the highest byte: 1c 00 00 00 gives
        // dword:0000001c.
        for (int i = 3; i >= 0; --i)
            v = (v << 8) | static_cast<unsigned char>(data[static_cast<std::size_t>(i)]);
        char buf[16];
        std::snprintf(buf, sizeof buf, "dword:%08x", v);
        return line + buf;
    }
    line += "hex(" + std::to_string(valueType) + "):";
    for (std::size_t i = 0; i < data.size(); ++i) {
        char buf[4];
        std::snprintf(buf, sizeof buf, i ? ",%02x" : "%02x", static_cast<unsigned char>(data[i]));
        line += buf;
    }
    return line;
}

// Accepts the three forms formatValue writes and nothing after them. One line that fails makes
// load treat the whole file as corrupt.
bool parseValue(const std::string& line, std::string& name, std::uint32_t& valueType, std::string& data) {
    std::size_t pos = 0;
    if (!unquote(line, pos, name)) return false;
    if (pos >= line.size() || line[pos] != '=') return false;
    ++pos;
    data.clear();
    if (pos < line.size() && line[pos] == '"') {
        if (!unquote(line, pos, data) || pos != line.size()) return false;
        valueType = type::String;
        data += '\0';
        return true;
    }
    std::string rest = line.substr(pos);
    if (rest.rfind("dword:", 0) == 0) {
        // Six characters for "dword:" and exactly eight hex digits.
        if (rest.size() != 14) return false;
        std::uint32_t v = 0;
        for (std::size_t i = 6; i < 14; ++i) {
            int d = hexDigit(rest[i]);
            if (d < 0) return false;
            v = v * 16 + static_cast<std::uint32_t>(d);
        }
        valueType = type::Dword;
        for (int i = 0; i < 4; ++i) data += static_cast<char>((v >> (8 * i)) & 0xFF);
        return true;
    }
    if (rest.rfind("hex(", 0) != 0) return false;
    std::size_t close = rest.find("):");
    // close == 4 means there is no type number. The limit of 14 allows ten digits, enough for
    // 4294967295 and too few to overflow the 64-bit t.
    if (close == std::string::npos || close == 4 || close > 14) return false;
    std::uint64_t t = 0;
    for (std::size_t i = 4; i < close; ++i) {
        if (rest[i] < '0' || rest[i] > '9') return false;
        t = t * 10 + static_cast<std::uint64_t>(rest[i] - '0');
    }
    if (t > 0xFFFFFFFFu) return false;
    valueType = static_cast<std::uint32_t>(t);
    std::size_t p = close + 2;
    // "0a,0b" gives two bytes, while "0a," and "0a0b" are refused. Nothing after the colon is
    // valid and means empty data.
    while (p < rest.size()) {
        if (p + 2 > rest.size()) return false;
        int hi = hexDigit(rest[p]), lo = hexDigit(rest[p + 1]);
        if (hi < 0 || lo < 0) return false;
        data += static_cast<char>(hi * 16 + lo);
        p += 2;
        if (p < rest.size()) {
            if (rest[p] != ',' || p + 1 == rest.size()) return false;
            ++p;
        }
    }
    return true;
}

bool knownRoot(const std::string& spelledPath) {
    std::string first = upper(spelledPath.substr(0, spelledPath.find('\\')));
    for (const char* r : kRootNames) {
        if (first == r) return true;
    }
    return false;
}

// What load accepts between the brackets: a known root, then names that are not
// empty. Save writes nothing else, so a saved store always loads again.
bool loadableSection(const std::string& spelled) {
    // "HKEY_USERS\A" passes; "HKEY_USERS\" and "HKEY_USERS\\A" do not. The path must already have
    // the form fullPath gives it.
    return !spelled.empty() && knownRoot(spelled) && spelled.back() != '\\' &&
           spelled.find("\\\\") == std::string::npos;
}

// Adds the key and every key above it that is missing.
template <class Tree, class Key>
void addKeyChain(Tree& tree, const std::string& spelled) {
    // Works upwards from the key: for "HKEY_USERS\A\B" it adds that key, then "HKEY_USERS\A", and
    // stops at the bare root, which gets no entry.
    std::string p = spelled;
    while (p.find('\\') != std::string::npos) {
        std::string u = upper(p);
        // A key that is present already has its parents, because keys are added through this
        // function and DeleteKey refuses a key with subkeys.
        if (tree.count(u)) break;
        Key k;
        k.path = p;
        tree.emplace(u, std::move(k));
        p = parentPath(p);
    }
}

}  // namespace

bool SameName(const std::string& a, const std::string& b) {
    return upper(a) == upper(b);
}

std::string StatusText(int code) {
    switch (code) {
        case status::Success:
            return "The operation completed successfully.";
        case status::NotFound:
            return "The key or value was not found.";
        case status::AccessDenied:
            return "Access is denied.";
        case status::InvalidParameter:
            return "The parameter is incorrect.";
        case status::MoreData:
            return "More data is available.";
        case status::NoMoreItems:
            return "No more data is available.";
        case status::Corrupt:
            return "The registry file is damaged; it was left unchanged.";
        case status::IoFailed:
            return "The registry file could not be read or written.";
        // An unknown code gives an empty text.
        default:
            return "";
    }
}

Store::Store(std::string path) : path_(std::move(path)) {}

std::string Store::path() const {
    // An empty path_ is resolved on each call, so load compares the result with loadedFrom_ to
    // notice when the location has changed.
    return path_.empty() ? paths::RegistryFile() : path_;
}

// Brings tree_ up to date and must run before any operation reads it. A missing file counts as an
// empty registry and a malformed one as Corrupt, which makes each operation stop before it could
// overwrite the file.
int Store::load() {
    // Changes not yet written are newer than the file.
    if (pending_ && loaded_) return status::Success;
    // Once a batch has checked the file, later calls in it use the cached tree without another
    // stat.
    if (batchChecked_ && loaded_) return corrupt_ ? status::Corrupt : status::Success;
    batchChecked_ = batchDepth_ > 0;
    const std::string file = path();
    struct stat st {};
    bool exists = ::stat(files::SystemPath(file).c_str(), &st) == 0;
    // The cache holds while the path, the existence and, for an existing file, device, inode, size
    // and modification time are unchanged. The inode also reveals a file replaced by another of
    // equal size.
    if (loaded_ && loadedFrom_ == file && exists == fileExisted_ &&
        (!exists ||
         (st.st_dev == dev_ && st.st_ino == ino_ && st.st_size == size_ &&
          static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec == mtimeNs_))) {
        return corrupt_ ? status::Corrupt : status::Success;
    }
    // Cleared before reading, so that after IoFailed the next call tries the file again instead of
    // using the old tree.
    loaded_ = false;
    Tree tree;
    bool corrupt = false;
    if (exists) {
        std::string text;
        if (files::ReadWholeFile(file, text) != 0) return status::IoFailed;
        Key* current = nullptr;
        std::size_t start = 0;
        while (start < text.size() && !corrupt) {
            std::size_t end = text.find('\n', start);
            if (end == std::string::npos) end = text.size();
            std::string line = text.substr(start, end - start);
            start = end + 1;
            // Accepts files with CR LF line ends too.
            if (!line.empty() && line.back() == '\r') line.pop_back();
            if (line.empty() || line[0] == ';') continue;
            if (line[0] == '[') {
                std::string spelled =
                    line.size() >= 2 && line.back() == ']' ? line.substr(1, line.size() - 2) : "";
                if (!loadableSection(spelled)) {
                    corrupt = true;
                    break;
                }
                addKeyChain<Tree, Key>(tree, spelled);
                // A bare root section holds the root's own values under the root's spelling.
                Key& key = tree[upper(spelled)];
                if (key.path.empty()) key.path = spelled;
                current = &key;
                continue;
            }
            std::string name, data;
            std::uint32_t valueType = 0;
            if (!current || !parseValue(line, name, valueType, data)) {
                corrupt = true;
                break;
            }
            // When two names differ only in case, the later line wins.
            current->values[upper(name)] = Value{name, valueType, data};
        }
    }
    // A damaged file leaves no partial tree behind, and corrupt_ makes calls served from the cache
    // report Corrupt again.
    tree_ = corrupt ? Tree{} : std::move(tree);
    corrupt_ = corrupt;
    remember(file);
    return corrupt ? status::Corrupt : status::Success;
}

void Store::remember(const std::string& file) {
    struct stat st {};
    // When the file is missing, st stays zero; load does not compare those fields in that case.
    fileExisted_ = ::stat(files::SystemPath(file).c_str(), &st) == 0;
    loaded_ = true;
    loadedFrom_ = file;
    dev_ = st.st_dev;
    ino_ = st.st_ino;
    size_ = st.st_size;
    mtimeNs_ = static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
}

int Store::save(Tree tree) {
    // Checked before anything is kept or written, so one path that load would refuse cannot make
    // the whole file unreadable.
    for (const auto& [u, key] : tree) {
        if (!loadableSection(key.path)) return status::InvalidParameter;
    }
    // Inside a write batch the new tree is visible to later calls at once, but a write error shows
    // up only in Commit.
    if (writeDepth_ > 0) {
        tree_ = std::move(tree);
        pending_ = true;
        return status::Success;
    }
    return write(tree);
}

// Ends this batch once; further calls do nothing. With nested batches only the outermost one
// writes, so Success from an inner Commit does not mean that the data is on disk.
int Store::WriteBatch::Commit() {
    if (ended_) return status::Success;
    ended_ = true;
    if (--store_.writeDepth_ > 0 || !store_.pending_) return status::Success;
    // Cleared before writing. If the write fails, loaded_ is false as well, so the next load reads
    // the file and the changes of the batch are dropped.
    store_.pending_ = false;
    const Tree tree = store_.tree_;
    return store_.write(tree);
}

// The tree is sorted by upper-cased path, so equal content with equal spelling always gives the
// same text, which the comparison further down relies on.
int Store::write(const Tree& tree) {
    std::string text = kHeader;
    for (const auto& [u, key] : tree) {
        text += "\n[" + key.path + "]\n";
        for (const auto& [vu, v] : key.values) text += formatValue(v.name, v.type, v.data) + "\n";
    }
    const std::string file = path();
    // "/data/reg.txt" gives "/data"; a name without a slash gives an empty folder, and none is
    // created.
    std::string folder =
        file.substr(0, file.find_last_of('/') == std::string::npos ? 0 : file.find_last_of('/'));
    if (!folder.empty() && !files::IsDirectory(folder) && files::CreateDirectories(folder) != 0) {
        return status::IoFailed;
    }
    // The same text again is no change: the file and its time stay as they are.
    std::string current;
    if (files::ReadWholeFile(file, current) == 0 && current == text) {
        tree_ = tree;
        corrupt_ = false;
        remember(file);
        return status::Success;
    }
    int e = files::WriteFileAtomic(file, text);
    if (e != 0) {
        loaded_ = false;  // read again next time rather than trust the cache
        return e == EACCES || e == EPERM || e == EROFS ? status::AccessDenied : status::IoFailed;
    }
    // tree_ takes the new content only after the file has been written.
    tree_ = tree;
    corrupt_ = false;
    remember(file);
    return status::Success;
}

int Store::CreateKey(Root root, const std::string& keyPath, std::uint32_t /*access*/) {
    std::string spelled;
    if (int s = fullPath(root, keyPath, spelled)) return s;
    if (int s = load()) return s;
    // A root or an existing key is a success without a write, and the existing spelling stays.
    if (spelled.find('\\') == std::string::npos || tree_.count(upper(spelled))) return status::Success;
    Tree tree = tree_;
    addKeyChain<Tree, Key>(tree, spelled);
    return save(std::move(tree));
}

int Store::OpenKey(Root root, const std::string& keyPath) {
    std::string spelled;
    if (int s = fullPath(root, keyPath, spelled)) return s;
    if (int s = load()) return s;
    // Roots count as present even without an entry in the tree.
    if (spelled.find('\\') == std::string::npos) return status::Success;
    return tree_.count(upper(spelled)) ? status::Success : status::NotFound;
}

// Lists direct subkeys in the order of their upper-cased names. Callers raise index from 0 until
// NoMoreItems; a change to the keys in between can shift the positions.
int Store::EnumKey(Root root, const std::string& keyPath, std::uint32_t index, std::string& name,
                   std::size_t capacity) {
    name.clear();
    std::string spelled;
    if (int s = fullPath(root, keyPath, spelled)) return s;
    if (int s = load()) return s;
    if (spelled.find('\\') != std::string::npos && !tree_.count(upper(spelled))) return status::NotFound;
    // The closing backslash keeps "HKEY_USERS\AB" out of the list for "HKEY_USERS\A". Keys sharing
    // this prefix are neighbours in the sorted map.
    const std::string prefix = upper(spelled) + "\\";
    std::uint32_t i = 0;
    for (auto it = tree_.lower_bound(prefix);
         it != tree_.end() && it->first.compare(0, prefix.size(), prefix) == 0; ++it) {
        if (it->first.find('\\', prefix.size()) != std::string::npos) continue;  // deeper down
        if (i++ != index) continue;
        name = it->second.path.substr(it->second.path.find_last_of('\\') + 1);
        // capacity counts a terminator: a name of 5 characters needs 6. With less, the name is cut
        // to capacity - 1 characters.
        if (name.size() >= capacity) {
            name.resize(capacity > 0 ? capacity - 1 : 0);
            return status::MoreData;
        }
        return status::Success;
    }
    return status::NoMoreItems;
}

int Store::QueryValue(Root root, const std::string& keyPath, const std::string& valueName,
                      std::uint32_t& valueType, std::string& data, std::size_t capacity) {
    data.clear();
    valueType = type::None;
    std::string spelled;
    if (int s = fullPath(root, keyPath, spelled)) return s;
    if (int s = load()) return s;
    auto key = tree_.find(upper(spelled));
    if (key == tree_.end()) return status::NotFound;
    auto value = key->second.values.find(upper(valueName));
    if (value == key->second.values.end()) return status::NotFound;
    valueType = value->second.type;
    // data stays empty here, unlike the shortened name in EnumKey, but valueType is already set.
    // capacity counts bytes, including a string's stored NUL.
    if (value->second.data.size() > capacity) return status::MoreData;
    data = value->second.data;
    return status::Success;
}

int Store::SetValue(Root root, const std::string& keyPath, const std::string& valueName,
                    std::uint32_t valueType, const std::string& data) {
    std::string spelled;
    if (int s = fullPath(root, keyPath, spelled)) return s;
    if (int s = load()) return s;
    // The key must exist; it is not created here.
    if (!tree_.count(upper(spelled))) return status::NotFound;
    // Edited as a copy, so a refused or failed save leaves tree_ as it was.
    Tree tree = tree_;
    auto& values = tree[upper(spelled)].values;
    auto existing = values.find(upper(valueName));
    // A value keeps the spelling of its name; only its type and data change.
    std::string name = existing == values.end() ? valueName : existing->second.name;
    values[upper(valueName)] = Value{name, valueType, data};
    return save(std::move(tree));
}

int Store::DeleteKey(Root root, const std::string& keyPath) {
    std::string spelled;
    if (int s = fullPath(root, keyPath, spelled)) return s;
    if (int s = load()) return s;
    if (spelled.find('\\') == std::string::npos) return status::AccessDenied;  // a root stays
    const std::string u = upper(spelled);
    auto it = tree_.find(u);
    if (it == tree_.end()) return status::NotFound;
    // The entry right after u need not be a subkey: "A B" sorts between "A" and "A\C", because a
    // space comes before the backslash. The search therefore starts at u plus a backslash.
    auto child = tree_.lower_bound(u + "\\");
    if (child != tree_.end() && child->first.compare(0, u.size() + 1, u + "\\") == 0)
        return status::AccessDenied;
    Tree tree = tree_;
    tree.erase(u);
    return save(std::move(tree));
}

namespace {

// Returns a reference to the pointer so that SetRegistry can assign through it; null selects the
// store inside Registry.
Store*& installed() {
    static Store* store = nullptr;
    return store;
}

}  // namespace

Store& Registry() {
    static Store programFolderStore;
    return installed() ? *installed() : programFolderStore;
}

// Returns the previous pointer so that a caller can put it back; null brings back the built-in
// store. The store is not owned here and must live for as long as it is installed.
Store* SetRegistry(Store* store) {
    Store* previous = installed();
    installed() = store;
    return previous;
}

}  // namespace platform::registry
