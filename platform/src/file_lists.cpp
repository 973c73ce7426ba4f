/*
 * Fills the models behind a drive, a folder and a file picker. The folder and file models read the
 * disk through readFolder, which hands back sorted names, and keep for each entry whether the
 * program's text can hold its name and, if not, the spelled name. Failures come back as fileerr
 * numbers, with 0 for success. No model calls another, so a path chosen in one has to be passed to
 * the next by the caller.
 */
#include "platform/file_lists.h"

#include "platform/cp1252.h"
#include "platform/files.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>

namespace platform {

namespace {

std::string lower(std::string text) {
    // The cast matters: tolower is undefined for negative values, which bytes from 0x80 up would
    // be where char is signed.
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

std::int32_t errnoNumber(int e) {
    switch (e) {
        case EACCES:
        case EPERM:
            return fileerr::PermissionDenied;
        case ENODEV:
        case ENXIO:
            return fileerr::DeviceUnavailable;
        case EIO:
#ifdef ENOMEDIUM
        case ENOMEDIUM:
#endif
            return fileerr::DiskNotReady;
        default:
            // Also takes ENOENT and ENOTDIR.
            return fileerr::PathNotFound;
    }
}

// Entries of a folder: its subfolders or its files (no "." or ".."), as the
// program's text, each with whether the text names it. Two entries may have the
// same text (the program's own "?mega.tmo" and another program's "Ωmega.tmo"): the
// one the text names comes first.
std::int32_t readFolder(const std::string& folder, bool folders, std::vector<files::ProgramName>& names) {
    const std::string systemFolder = files::SystemPath(folder);
    DIR* dir = ::opendir(systemFolder.c_str());
    // The caller's names are left untouched when the folder cannot be opened.
    if (!dir) return errnoNumber(errno);
    names.clear();
    while (dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        if (name == "." || name == "..") continue;
        struct stat st {};
        // stat follows links, so a link to a folder counts as a folder; a dangling link is left
        // out.
        if (::stat((systemFolder + "/" + name).c_str(), &st) != 0) continue;
        if (S_ISDIR(st.st_mode) != folders) continue;
        names.push_back(files::FromSystemName(name));
    }
    ::closedir(dir);
    std::sort(names.begin(), names.end(), [](const files::ProgramName& a, const files::ProgramName& b) {
        const std::string la = lower(a.text);
        const std::string lb = lower(b.text);
        // Case is ignored first, so "a" sorts before "B"; the exact text then settles "A" against
        // "a", which std::sort could otherwise leave in either order.
        if (la != lb) return la < lb;
        if (a.text != b.text) return a.text < b.text;
        return a.held && !b.held;
    });
    return 0;
}

// The root "/" keeps its slash: "/tmp//" becomes "/tmp", but "//" becomes "/".
std::string withoutTrailingSlash(std::string folder) {
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    return folder;
}

bool matches(const std::string& name, const std::string& pattern) {
    if (pattern == "*.*" || pattern == "*") return true;
    // rfind from position 0 is a prefix test. Patterns of other shapes are compared as whole
    // names, so a "*" elsewhere is an ordinary character.
    if (pattern.rfind("*.", 0) != 0) return lower(name) == lower(pattern);
    const std::string ext = "." + lower(pattern.substr(2));
    const std::string n = lower(name);
    // "*.TMO" gives ".tmo", which fits "Mega.tmo"; a file named just ".tmo" fails, as something
    // must precede the extension.
    return n.size() > ext.size() && n.compare(n.size() - ext.size(), ext.size(), ext) == 0;
}

}  // namespace

std::int32_t CheckFolder(const std::string& folder) {
    std::vector<files::ProgramName> names;
    // The listing itself is the test; the names are dropped.
    return readFolder(withoutTrailingSlash(folder), true, names);
}

DriveListModel::DriveListModel() {
    drives_.push_back("/");
    // A home whose name the program's text cannot hold would stand for another folder.
    if (const char* home = std::getenv("HOME"); home && *home && std::string(home) != "/") {
        const std::string text = files::ProgramPathOf(home);
        if (!text.empty()) drives_.push_back(withoutTrailingSlash(text));
    }
    drive_ = drives_.front();
}

std::string DriveListModel::driveOf(const std::string& path) const {
    std::string best = drives_.front();
    for (const std::string& d : drives_) {
        // The longest drive wins. With "/" and "/home/me", the path "/home/me/x" belongs to
        // "/home/me", but "/home/mex" to "/", because the prefix includes the slash.
        if (d.size() > best.size() && (path == d || path.rfind(d + "/", 0) == 0)) best = d;
    }
    return best;
}

void DriveListModel::SetDrive(const std::string& path) {
    const std::string drive = driveOf(withoutTrailingSlash(path));
    // A path within the current drive changes nothing and sends no notification.
    if (drive == drive_) return;
    drive_ = drive;
    if (change) change();
}

std::string DriveListModel::CurrentFolder(const std::string& drive) const {
    const auto it = current_.find(drive);
    // A drive with no remembered folder starts at its own root.
    return it == current_.end() ? drive : it->second;
}

void DriveListModel::SetCurrentFolder(const std::string& folder) {
    const std::string f = withoutTrailingSlash(folder);
    // Filed under the drive the folder lies on, which need not be the selected one.
    current_[driveOf(f)] = f;
}

std::int32_t DirListModel::SetPath(const std::string& folder) {
    const std::string f = withoutTrailingSlash(folder);
    std::vector<files::ProgramName> names;
    // Reading comes before any member is changed, so a failure keeps the old path and lists.
    if (std::int32_t e = readFolder(f, true, names)) return e;
    path_ = f;
    folders_.clear();
    held_.clear();
    spelled_.clear();
    for (files::ProgramName& name : names) {
        // Must read name.spelled before it is moved away below.
        folders_.push_back(name.held ? std::move(name.text) : cp1252::Spelled(name.spelled));
        held_.push_back(name.held);
        spelled_.push_back(std::move(name.spelled));
    }
    if (change) change();
    return 0;
}

FileListModel::FileListModel() : list(ListStyle::ListBox) {}

std::int32_t FileListModel::SetPath(const std::string& folder) {
    const std::string f = withoutTrailingSlash(folder);
    // Checked first, so a bad folder leaves the old path and list in place; reload itself reports
    // no error.
    if (std::int32_t e = CheckFolder(f)) return e;
    path_ = f;
    reload();
    return 0;
}

void FileListModel::SetPattern(const std::string& pattern) {
    pattern_ = pattern;
    reload();
}

void FileListModel::Refresh() {
    reload();
}

void FileListModel::reload() {
    list.Clear();
    held_.clear();
    spelled_.clear();
    std::vector<files::ProgramName> names;
    // With no path set yet, or a folder that has become unreadable, the lists stay empty.
    if (path_.empty() || readFolder(path_, false, names) != 0) return;
    for (const files::ProgramName& name : names) {
        // The pattern is tested on the plain text, since the end marker of a spelled name would
        // hide its extension. Skipped names enter none of the three lists, which keeps them in
        // step.
        if (!matches(name.text, pattern_)) continue;
        list.AddItem(name.held ? name.text : cp1252::Spelled(name.spelled));
        held_.push_back(name.held);
        spelled_.push_back(name.spelled);
    }
}

}  // namespace platform
