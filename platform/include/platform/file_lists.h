// Drive, folder and file list boxes without a display. As the controls did,
// setting a list's Drive or Path from code raises its change at once, inside the
// call, and selecting a file-list entry from code raises its click.
//
// Linux has no drive letters: the drive list holds the places a user browses
// from (the root of the file system and the user's home), and each drive keeps
// the folder last shown on it as its current folder.
#pragma once

#include "platform/list_model.h"

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace platform {

namespace fileerr {
inline constexpr std::int32_t DeviceUnavailable = 68;
inline constexpr std::int32_t PermissionDenied = 70;
inline constexpr std::int32_t DiskNotReady = 71;
inline constexpr std::int32_t PathNotFound = 76;
}  // namespace fileerr

// 0 when `folder` is a folder that can be listed, else the number above that
// says why not.
std::int32_t CheckFolder(const std::string& folder);

// An entry out of a list's range is no name at all.
inline bool heldAt(const std::vector<bool>& held, int index) {
    return index >= 0 && static_cast<std::size_t>(index) < held.size() &&
           held[static_cast<std::size_t>(index)];
}

inline std::string spelledAt(const std::vector<std::string>& spelled, int index) {
    return index >= 0 && static_cast<std::size_t>(index) < spelled.size()
               ? spelled[static_cast<std::size_t>(index)]
               : std::string();
}

class DriveListModel {
public:
    DriveListModel();
    const std::vector<std::string>& Drives() const { return drives_; }
    const std::string& Drive() const { return drive_; }
    // Selects the drive that holds `path` (the longest drive that is a prefix of
    // it); another drive than before raises change.
    void SetDrive(const std::string& path);
    // The folder last shown on a drive; the drive itself at first.
    std::string CurrentFolder(const std::string& drive) const;
    void SetCurrentFolder(const std::string& folder);

    std::function<void()> change;

private:
    std::string driveOf(const std::string& path) const;

    std::vector<std::string> drives_;
    std::string drive_;
    std::map<std::string, std::string> current_;
};

class DirListModel {
public:
    const std::string& Path() const { return path_; }
    // Shows `folder` and raises change. 0, or a number of fileerr when it cannot
    // be listed (nothing changes then).
    std::int32_t SetPath(const std::string& folder);
    // The subfolders of the folder shown, sorted.
    const std::vector<std::string>& Folders() const { return folders_; }
    // False for the subfolder at `index` of Folders() when the program's text cannot
    // hold its name (see FileListModel).
    bool NameHeld(int index) const { return heldAt(held_, index); }
    // Such a subfolder's name as the system spells it (UTF-8); Folders() carries it
    // spelled for the view (cp1252::Spelled). Empty for a name the program holds.
    std::string SpelledName(int index) const { return spelledAt(spelled_, index); }

    std::function<void()> change;

private:
    std::string path_;
    std::vector<std::string> folders_;
    std::vector<bool> held_;
    std::vector<std::string> spelled_;
};

class FileListModel {
public:
    FileListModel();

    const std::string& Path() const { return path_; }
    // Lists the files of `folder` that match the pattern; the selection goes. 0, or
    // a number of fileerr when it cannot be listed (nothing changes then).
    std::int32_t SetPath(const std::string& folder);
    const std::string& Pattern() const { return pattern_; }
    // "*.tmo": the extension is matched without regard to letter case.
    void SetPattern(const std::string& pattern);
    // Reads the folder again; the selection goes.
    void Refresh();

    // The file names, sorted without regard to letter case.
    ListModel list;
    int ListCount() const { return list.ListCount(); }
    int ListIndex() const { return list.ListIndex(); }
    std::int32_t SetListIndex(int index) { return list.SetListIndex(index); }
    const std::string& FileName(int index) const { return list.List(index); }
    // False for the entry at `index` when its name has characters the program's text
    // cannot hold (they show as "?"): the program cannot name that file, and must not
    // open another. Asked by entry, not by name: the program's own "?mega.tmo" is held
    // beside another program's "Ωmega.tmo", which lists alike.
    bool NameHeld(int index) const { return heldAt(held_, index); }
    // Such an entry's name as the system spells it (UTF-8), so that it lists apart from
    // the program's own "?mega.tmo" and its refusal names it; the list carries it
    // spelled for the view (cp1252::Spelled). Empty for a name the program holds.
    std::string SpelledName(int index) const { return spelledAt(spelled_, index); }

private:
    void reload();

    std::vector<bool> held_;
    std::vector<std::string> spelled_;

    std::string path_;
    std::string pattern_ = "*.*";
};

}  // namespace platform
