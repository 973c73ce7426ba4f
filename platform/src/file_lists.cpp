#include "platform/file_lists.h"

#include "platform/files.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <set>

namespace platform {

namespace {

std::string lower(std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

bool lessByLowerCase(const std::string& a, const std::string& b) {
    return lower(a) < lower(b);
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
            return fileerr::PathNotFound;
    }
}

// Entries of a folder: its subfolders or its files (no "." or ".."), as the
// program's text; the names it cannot hold also go into `unheld` when given.
std::int32_t readFolder(const std::string& folder, bool folders, std::vector<std::string>& names,
                        std::set<std::string>* unheld = nullptr) {
    const std::string systemFolder = files::SystemPath(folder);
    DIR* dir = ::opendir(systemFolder.c_str());
    if (!dir) return errnoNumber(errno);
    names.clear();
    if (unheld) unheld->clear();
    while (dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        if (name == "." || name == "..") continue;
        struct stat st {};
        if (::stat((systemFolder + "/" + name).c_str(), &st) != 0) continue;
        if (S_ISDIR(st.st_mode) != folders) continue;
        files::ProgramName shown = files::FromSystemName(name);
        if (!shown.held && unheld) unheld->insert(shown.text);
        names.push_back(std::move(shown.text));
    }
    ::closedir(dir);
    std::sort(names.begin(), names.end(), lessByLowerCase);
    return 0;
}

std::string withoutTrailingSlash(std::string folder) {
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    return folder;
}

bool matches(const std::string& name, const std::string& pattern) {
    if (pattern == "*.*" || pattern == "*") return true;
    if (pattern.rfind("*.", 0) != 0) return lower(name) == lower(pattern);
    const std::string ext = "." + lower(pattern.substr(2));
    const std::string n = lower(name);
    return n.size() > ext.size() && n.compare(n.size() - ext.size(), ext.size(), ext) == 0;
}

}  // namespace

std::int32_t CheckFolder(const std::string& folder) {
    std::vector<std::string> names;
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
        if (d.size() > best.size() && (path == d || path.rfind(d + "/", 0) == 0)) best = d;
    }
    return best;
}

void DriveListModel::SetDrive(const std::string& path) {
    const std::string drive = driveOf(withoutTrailingSlash(path));
    if (drive == drive_) return;
    drive_ = drive;
    if (change) change();
}

std::string DriveListModel::CurrentFolder(const std::string& drive) const {
    const auto it = current_.find(drive);
    return it == current_.end() ? drive : it->second;
}

void DriveListModel::SetCurrentFolder(const std::string& folder) {
    const std::string f = withoutTrailingSlash(folder);
    current_[driveOf(f)] = f;
}

std::int32_t DirListModel::SetPath(const std::string& folder) {
    const std::string f = withoutTrailingSlash(folder);
    std::vector<std::string> names;
    std::set<std::string> unheld;
    if (std::int32_t e = readFolder(f, true, names, &unheld)) return e;
    path_ = f;
    folders_ = std::move(names);
    unheld_ = std::move(unheld);
    if (change) change();
    return 0;
}

FileListModel::FileListModel() : list(ListStyle::ListBox) {}

std::int32_t FileListModel::SetPath(const std::string& folder) {
    const std::string f = withoutTrailingSlash(folder);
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
    std::vector<std::string> names;
    unheld_.clear();
    if (path_.empty() || readFolder(path_, false, names, &unheld_) != 0) return;
    for (const std::string& name : names) {
        if (matches(name, pattern_)) list.AddItem(name);
    }
}

}  // namespace platform
