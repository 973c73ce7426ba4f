/*
 * Checks the models behind the file, folder and drive lists against real temporary folders.
 * SetPath reads a folder and answers 0 or a fileerr code, and the list is then read back by index
 * or as a whole. The click and change callbacks are counted to pin down when a model reports to
 * its owner. The drive model takes its second drive from HOME, so that test sets the variable
 * before it builds the model.
 */
#include "platform/file_lists.h"

#include "platform/files.h"
#include "test_folder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

using namespace platform;

std::vector<std::string> Names(const FileListModel& files) {
    std::vector<std::string> names;
    for (int i = 0; i < files.ListCount(); ++i) names.push_back(files.FileName(i));
    return names;
}

TEST(FileLists, TheFileListShowsTheMatchingFilesSortedAndRaisesClickForCodeSelections) {
    platform::testing::TempFolder folder;
    // The names probe the pattern: A.TMO matches *.tmo despite its case, while notes.tmo.txt has
    // to match to its end and fails. The folder sub.tmo matches by name but is no file.
    for (const char* name : {"b.tmo", "A.TMO", "c.psm", "notes.tmo.txt", "d.tmo"})
        ASSERT_EQ(files::WriteFileAtomic(folder.file(name), "x"), 0);
    ASSERT_EQ(files::CreateDirectories(folder.file("sub.tmo")), 0);

    FileListModel files;
    files.SetPattern("*.tmo");
    int clicks = 0;
    files.list.click = [&] { ++clicks; };
    // The slash at the end is dropped, as the next check of Path shows.
    ASSERT_EQ(files.SetPath(folder.path() + "/"), 0);
    EXPECT_EQ(files.Path(), folder.path());
    EXPECT_EQ(Names(files), (std::vector<std::string>{"A.TMO", "b.tmo", "d.tmo"}));
    EXPECT_EQ(files.ListIndex(), -1);

    EXPECT_EQ(files.SetListIndex(1), 0);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(files.FileName(files.ListIndex()), "b.tmo");

    // A file removed from the disk goes with the next refresh, and so does the selection.
    ASSERT_EQ(::unlink(folder.file("b.tmo").c_str()), 0);
    files.Refresh();
    EXPECT_EQ(Names(files), (std::vector<std::string>{"A.TMO", "d.tmo"}));
    EXPECT_EQ(files.ListIndex(), -1);

    files.SetPattern("*.psm");
    EXPECT_EQ(Names(files), (std::vector<std::string>{"c.psm"}));
}

TEST(FileLists, AFolderThatCannotBeListedChangesNothing) {
    platform::testing::TempFolder folder;
    ASSERT_EQ(files::CreateDirectories(folder.file("inner")), 0);
    FileListModel files;
    DirListModel dirs;
    int changes = 0;
    dirs.change = [&] { ++changes; };
    ASSERT_EQ(files.SetPath(folder.path()), 0);
    ASSERT_EQ(dirs.SetPath(folder.path()), 0);
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(dirs.Folders(), (std::vector<std::string>{"inner"}));

    // A failed SetPath keeps the old folder and raises no change, so the count stays at 1.
    EXPECT_EQ(files.SetPath(folder.file("missing")), fileerr::PathNotFound);
    EXPECT_EQ(dirs.SetPath(folder.file("missing")), fileerr::PathNotFound);
    EXPECT_EQ(files.Path(), folder.path());
    EXPECT_EQ(dirs.Path(), folder.path());
    EXPECT_EQ(changes, 1);

    if (::geteuid() != 0) {  // root lists any folder
        ASSERT_EQ(::chmod(folder.file("inner").c_str(), 0), 0);
        EXPECT_EQ(dirs.SetPath(folder.file("inner")), fileerr::PermissionDenied);
        ::chmod(folder.file("inner").c_str(), 0755);
    }
}

TEST(FileLists, EachDriveRemembersItsCurrentFolder) {
    platform::testing::TempFolder home;
    const char* oldHome = std::getenv("HOME");
    // The value is copied because setenv may invalidate the pointer that getenv returned.
    const std::string kept = oldHome ? oldHome : "";
    ::setenv("HOME", home.path().c_str(), 1);
    // The model has to read HOME while it is built, since the old value is put back right after.
    DriveListModel drives;
    if (oldHome) ::setenv("HOME", kept.c_str(), 1);
    ASSERT_EQ(drives.Drives(), (std::vector<std::string>{"/", home.path()}));
    EXPECT_EQ(drives.Drive(), "/");
    int changes = 0;
    drives.change = [&] { ++changes; };
    // SetDrive picks the drive that a path lies on. The folders below home do not exist here and
    // are not needed, and they do not become the drive's current folder.
    drives.SetDrive(home.path() + "/inner/deeper");
    EXPECT_EQ(drives.Drive(), home.path());
    EXPECT_EQ(changes, 1);
    drives.SetDrive(home.path());  // the same drive: no change
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(drives.CurrentFolder(home.path()), home.path());
    drives.SetCurrentFolder(home.path() + "/inner");
    EXPECT_EQ(drives.CurrentFolder(home.path()), home.path() + "/inner");
    EXPECT_EQ(drives.CurrentFolder("/"), "/");
    drives.SetDrive("/usr");
    EXPECT_EQ(drives.Drive(), "/");
    EXPECT_EQ(changes, 2);
}

}  // namespace
