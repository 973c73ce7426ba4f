#include "platform/files.h"

#include "platform/cp1252.h"

#include <dirent.h>
#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>

namespace platform::files {

namespace {

bool ascii(const std::string& text) {
    for (char c : text)
        if (static_cast<unsigned char>(c) >= 0x80) return false;
    return true;
}

bool onDisk(const std::string& systemPath) {
    struct stat st {};
    return ::lstat(systemPath.c_str(), &st) == 0;
}

// Calls `each` with every name of `path` and answers what it made of them, joined
// again with the same slashes.
template <class Each>
std::string nameByName(const std::string& path, Each each) {
    std::string out;
    std::size_t start = 0;
    for (;;) {
        const std::size_t slash = path.find('/', start);
        const std::string name =
            path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        out += ascii(name) ? name : each(out, name);
        if (slash == std::string::npos) return out;
        out += '/';
        start = slash + 1;
    }
}

WriteFaultHook& faultHook() {
    static WriteFaultHook hook;
    return hook;
}

std::string parentOf(const std::string& path) {
    auto slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

constexpr char kTempPrefix[] = ".parvex-save-";
constexpr std::size_t kTempPrefixLength = sizeof kTempPrefix - 1;
constexpr char kTempMark[] = ".parvex-save-";
constexpr std::size_t kTempMarkLength = sizeof kTempMark - 1;
constexpr std::size_t kTempSuffixLength = 6;  // mkstemp's XXXXXX
constexpr std::size_t kLongestName = 255;

// Taken as the program starts: a temporary file older than this was left by a save
// that never finished, not by one of ours still under way.
const std::int64_t kProcessStartNs = [] {
    timespec ts{};
    ::clock_gettime(CLOCK_REALTIME, &ts);
    return static_cast<std::int64_t>(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}();

std::string baseOf(const std::string& path) {
    auto slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool isSuffix(const char* rest) {
    if (std::strlen(rest) != kTempSuffixLength) return false;
    for (const char* c = rest; *c; ++c) {
        bool alnum = (*c >= '0' && *c <= '9') || (*c >= 'a' && *c <= 'z') || (*c >= 'A' && *c <= 'Z');
        if (!alnum) return false;
    }
    return true;
}

// A temporary that does not say which file it was for (an older save's, or one
// whose file name left no room for its own).
bool isUnnamedTempName(const char* name) {
    return std::strncmp(name, kTempPrefix, kTempPrefixLength) == 0 && isSuffix(name + kTempPrefixLength);
}

// "." + the saved file's name + ".parvex-save-" + six letters or digits.
bool isTempNameOf(const char* name, const std::string& base) {
    if (name[0] != '.' || std::strncmp(name + 1, base.c_str(), base.size()) != 0) return false;
    const char* rest = name + 1 + base.size();
    return std::strncmp(rest, kTempMark, kTempMarkLength) == 0 && isSuffix(rest + kTempMarkLength);
}

std::string tempTemplateFor(const std::string& dir, const std::string& base) {
    if (1 + base.size() + kTempMarkLength + kTempSuffixLength > kLongestName)
        return dir + "/" + kTempPrefix + std::string(kTempSuffixLength, 'X');
    return dir + "/." + base + kTempMark + std::string(kTempSuffixLength, 'X');
}

std::int64_t mtimeNs(const struct stat& st) {
    return static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
}

// Removes what a save killed between write and rename left in `dir`: unnamed
// temporaries, and those of the file being saved that are not newer than it. A
// newer one of its own holds data that never reached the file: it stays, for the
// open to offer.
void removeStaleTemporaries(const std::string& dir, const std::string& target) {
    DIR* d = ::opendir(dir.c_str());
    if (!d) return;
    const std::string base = baseOf(target);
    struct stat targetStat {};
    const bool targetExists = ::stat(target.c_str(), &targetStat) == 0;
    while (dirent* e = ::readdir(d)) {
        const bool unnamed = isUnnamedTempName(e->d_name);
        if (!unnamed && !isTempNameOf(e->d_name, base)) continue;
        std::string full = dir + "/" + e->d_name;
        struct stat st {};
        if (::lstat(full.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
        if (mtimeNs(st) >= kProcessStartNs) continue;
        if (!unnamed && (!targetExists || mtimeNs(st) > mtimeNs(targetStat))) continue;
        ::unlink(full.c_str());
    }
    ::closedir(d);
}

// The file a path names once symbolic links are followed, so a save through a link
// replaces the link's target and leaves the link itself in place. A dangling link
// names the file it would point at; a loop answers ELOOP.
int followLinks(const std::string& path, std::string& out) {
    out = path;
    for (int hops = 0; hops < 40; ++hops) {
        struct stat st {};
        if (::lstat(out.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return 0;
        std::vector<char> buf(static_cast<std::size_t>(st.st_size > 0 ? st.st_size : 255) + 1);
        ssize_t n = ::readlink(out.c_str(), buf.data(), buf.size());
        if (n < 0) return errno;
        if (static_cast<std::size_t>(n) >= buf.size()) return ENAMETOOLONG;
        std::string link(buf.data(), static_cast<std::size_t>(n));
        out = link[0] == '/' ? link : parentOf(out) + "/" + link;
    }
    return ELOOP;
}

int syncFolder(const std::string& dir) {
    int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return errno;
    int e = ::fsync(fd) == 0 ? 0 : errno;
    ::close(fd);
    return e == EINVAL ? 0 : e;  // some file systems cannot sync a folder at all
}

}  // namespace

std::string SystemPath(const std::string& path) {
    if (ascii(path)) return path;
    return nameByName(path, [](const std::string& folder, const std::string& name) {
        std::string utf8 = cp1252::ToUtf8(name);
        std::string ignored;
        // A name that is UTF-8 as it stands would list as what it reads in UTF-8,
        // never as this text: it is not the older name of this one.
        const bool older = cp1252::FromUtf8(name, ignored) == cp1252::Decoded::NotUtf8;
        if (older && !onDisk(folder + utf8) && onDisk(folder + name)) return name;
        return utf8;
    });
}

ProgramName FromSystemName(const std::string& name) {
    ProgramName out;
    switch (cp1252::FromUtf8(name, out.text)) {
        case cp1252::Decoded::Exact:
            break;
        case cp1252::Decoded::Lossy:
            out.held = false;
            out.spelled = name;
            break;
        case cp1252::Decoded::NotUtf8:
            out.text = name;
            break;
    }
    return out;
}

ProgramName PathFromSystem(const std::string& path) {
    ProgramName out;
    if (ascii(path)) {
        out.text = path;
        return out;
    }
    bool held = true;
    out.text = nameByName(path, [&held](const std::string&, const std::string& name) {
        ProgramName shown = FromSystemName(name);
        held = held && shown.held;
        return shown.text;
    });
    out.held = held;
    return out;
}

std::string FromSystemPath(const std::string& path) {
    return PathFromSystem(path).text;
}

std::string ProgramPathOf(const std::string& systemPath) {
    const ProgramName text = PathFromSystem(systemPath);
    if (!text.held || SystemPath(text.text) != systemPath) return {};
    return text.text;
}

std::string NameNotHeldText(const std::string& spelledName, bool folder) {
    const std::string letters = cp1252::LettersWithoutByte(spelledName);
    const std::string what = folder ? "the folder " : "";
    const std::string instruction =
        folder ? " cannot be kept in a file name. Rename the folder or choose another."
               : " cannot be kept in a file name. Rename the file or choose another name.";
    // Short words, so that they read whole on the error bar at 1024 pixels beside a
    // name of some length; a longer name is elided there, never the words.
    if (letters.empty()) return "Letters shown as \"?\" in " + what + "\"" + spelledName + "\"" + instruction;
    const bool one = std::count_if(letters.begin(), letters.end(), [](char c) {
                         return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
                     }) == 1;
    return std::string(one ? "The letter \"" : "The letters \"") + cp1252::Spelled(letters) + "\" in " +
           what + "\"" + cp1252::Spelled(spelledName) + "\"" + instruction;
}

std::string NewerLeftoverSave(const std::string& given) {
    std::string path;
    if (followLinks(SystemPath(given), path) != 0) return {};
    struct stat target {};
    if (::stat(path.c_str(), &target) != 0 || !S_ISREG(target.st_mode)) return {};
    const std::string dir = parentOf(path);
    const std::string base = baseOf(path);
    DIR* d = ::opendir(dir.c_str());
    if (!d) return {};
    std::string newest;
    std::int64_t newestNs = mtimeNs(target);
    while (dirent* e = ::readdir(d)) {
        if (!isTempNameOf(e->d_name, base)) continue;
        std::string full = dir + "/" + e->d_name;
        struct stat st {};
        if (::lstat(full.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
        if (mtimeNs(st) > newestNs) {
            newestNs = mtimeNs(st);
            newest = full;
        }
    }
    ::closedir(d);
    return FromSystemPath(newest);
}

void SetWriteFaultHookForTesting(WriteFaultHook hook) {
    faultHook() = std::move(hook);
}

int ReadWholeFile(const std::string& path, std::vector<std::uint8_t>& out) {
    out.clear();
    int fd = ::open(SystemPath(path).c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return errno;
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        int e = errno;
        ::close(fd);
        return e;
    }
    if (S_ISDIR(st.st_mode)) {
        ::close(fd);
        return EISDIR;
    }
    std::uint8_t block[65536];
    for (;;) {
        ssize_t n = ::read(fd, block, sizeof block);
        if (n < 0) {
            if (errno == EINTR) continue;
            int e = errno;
            ::close(fd);
            out.clear();
            return e;
        }
        if (n == 0) break;
        out.insert(out.end(), block, block + n);
    }
    ::close(fd);
    return 0;
}

int ReadWholeFile(const std::string& path, std::string& out) {
    std::vector<std::uint8_t> bytes;
    int r = ReadWholeFile(path, bytes);
    out.assign(bytes.begin(), bytes.end());
    return r;
}

bool Exists(const std::string& path) {
    struct stat st {};
    return ::stat(SystemPath(path).c_str(), &st) == 0;
}

bool IsDirectory(const std::string& path) {
    struct stat st {};
    return ::stat(SystemPath(path).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool IsReadOnly(const std::string& path) {
    struct stat st {};
    if (::stat(SystemPath(path).c_str(), &st) != 0) return false;
    return (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0;
}

int SetReadOnly(const std::string& given, bool readOnly) {
    const std::string path = SystemPath(given);
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return errno;
    mode_t mode = st.st_mode & 07777;
    if (readOnly) {
        mode &= static_cast<mode_t>(~(S_IWUSR | S_IWGRP | S_IWOTH));
    } else {
        mode |= S_IWUSR;
    }
    return ::chmod(path.c_str(), mode) == 0 ? 0 : errno;
}

int CreateDirectories(const std::string& path) {
    std::error_code ec;
    std::filesystem::create_directories(SystemPath(path), ec);
    if (ec) return ec.value();
    return IsDirectory(path) ? 0 : ENOTDIR;
}

// A path through symbolic links saves into the file they lead to; the links stay.
// After the rename the folder is synced, and temporary files that a killed save left
// in the folder before this program started are removed.
int WriteFileAtomic(const std::string& given, const void* data, std::size_t size) {
    std::string path;
    if (int e = followLinks(SystemPath(given), path)) return e;
    struct stat target {};
    bool exists = ::stat(path.c_str(), &target) == 0;
    if (exists && S_ISDIR(target.st_mode)) return EISDIR;
    if (exists && (target.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) return EACCES;

    std::string dir = parentOf(path);
    removeStaleTemporaries(dir, path);
    std::string tmpl = tempTemplateFor(dir, baseOf(path));
    std::vector<char> name(tmpl.begin(), tmpl.end());
    name.push_back('\0');
    int fd = ::mkstemp(name.data());
    if (fd < 0) return errno;
    std::string tmp(name.data());

    auto fail = [&](int e) {
        ::close(fd);
        ::unlink(tmp.c_str());
        return e;
    };

    const auto* p = static_cast<const std::uint8_t*>(data);
    std::size_t written = 0;
    constexpr std::size_t kBlock = 65536;
    while (written < size) {
        if (faultHook() && !faultHook()(written)) return fail(EIO);
        std::size_t chunk = std::min(kBlock, size - written);
        ssize_t n = ::write(fd, p + written, chunk);
        if (n < 0) {
            if (errno == EINTR) continue;
            return fail(errno);
        }
        written += static_cast<std::size_t>(n);
    }
    if (faultHook() && !faultHook()(written)) return fail(EIO);
    if (::fsync(fd) != 0) return fail(errno);
    mode_t mode = exists ? (target.st_mode & 07777) : 0644;
    if (::fchmod(fd, mode) != 0) return fail(errno);
    if (::close(fd) != 0) {
        int e = errno;
        ::unlink(tmp.c_str());
        return e;
    }
    if (::rename(tmp.c_str(), path.c_str()) != 0) {
        int e = errno;
        ::unlink(tmp.c_str());
        return e;
    }
    // The new name is durable only once the folder itself reaches the disk.
    return syncFolder(dir);
}

int WriteFileAtomic(const std::string& path, const std::string& data) {
    return WriteFileAtomic(path, data.data(), data.size());
}

int WriteFileAtomic(const std::string& path, const std::vector<std::uint8_t>& data) {
    return WriteFileAtomic(path, data.data(), data.size());
}

std::string ResolveCaseInsensitive(const std::string& path) {
    if (path.empty() || Exists(path)) return path;
    std::string resolved;
    std::size_t start = 0;
    if (path[0] == '/') {
        resolved = "/";
        start = 1;
    }
    bool matching = true;
    while (start <= path.size()) {
        std::size_t slash = path.find('/', start);
        std::string part = path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        std::string base = resolved.empty() ? "." : resolved;
        std::string next = part;
        if (matching && !part.empty() && part != "." && part != "..") {
            std::string direct =
                (resolved.empty() || resolved.back() == '/') ? resolved + part : resolved + "/" + part;
            if (!Exists(direct)) {
                matching = false;
                if (DIR* d = ::opendir(SystemPath(base).c_str())) {
                    while (dirent* e = ::readdir(d)) {
                        const ProgramName name = FromSystemName(e->d_name);
                        if (name.held && ::strcasecmp(name.text.c_str(), part.c_str()) == 0) {
                            next = name.text;
                            matching = true;
                            break;
                        }
                    }
                    ::closedir(d);
                }
            }
        }
        if (!resolved.empty() && resolved.back() != '/') resolved += '/';
        resolved += next;
        if (slash == std::string::npos) break;
        start = slash + 1;
    }
    return resolved;
}

}  // namespace platform::files
