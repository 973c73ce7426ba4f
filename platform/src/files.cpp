#include "platform/files.h"

#include <dirent.h>
#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

namespace platform::files {

namespace {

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

}  // namespace

void SetWriteFaultHookForTesting(WriteFaultHook hook) {
    faultHook() = std::move(hook);
}

int ReadWholeFile(const std::string& path, std::vector<std::uint8_t>& out) {
    out.clear();
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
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
    return ::stat(path.c_str(), &st) == 0;
}

bool IsDirectory(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool IsReadOnly(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return false;
    return (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0;
}

int SetReadOnly(const std::string& path, bool readOnly) {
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
    std::filesystem::create_directories(path, ec);
    if (ec) return ec.value();
    return IsDirectory(path) ? 0 : ENOTDIR;
}

int WriteFileAtomic(const std::string& path, const void* data, std::size_t size) {
    struct stat target {};
    bool exists = ::stat(path.c_str(), &target) == 0;
    if (exists && S_ISDIR(target.st_mode)) return EISDIR;
    if (exists && (target.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) return EACCES;

    std::string dir = parentOf(path);
    std::string tmpl = dir + "/.parvex-save-XXXXXX";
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
    return 0;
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
                if (DIR* d = ::opendir(base.c_str())) {
                    while (dirent* e = ::readdir(d)) {
                        if (::strcasecmp(e->d_name, part.c_str()) == 0) {
                            next = e->d_name;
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
