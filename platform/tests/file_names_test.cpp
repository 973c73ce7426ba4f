// File and folder names cross between the program's code page 1252 text and the
// file system's UTF-8 in the file functions and the file lists, nowhere else.
#include "platform/cp1252.h"
#include "platform/file_lists.h"
#include "platform/files.h"
#include "platform/paths.h"

#include "test_folder.h"

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>
#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

using platform::testing::TempFolder;
namespace files = platform::files;

std::vector<std::string> NamesOnDisk(const std::string& folder) {
    std::vector<std::string> names;
    if (DIR* dir = ::opendir(folder.c_str())) {
        while (const dirent* entry = ::readdir(dir))
            if (entry->d_name[0] != '.') names.emplace_back(entry->d_name);
        ::closedir(dir);
    }
    std::sort(names.begin(), names.end());
    return names;
}

// A file made under `systemName` exactly, as another program makes it.
void MakeOnDisk(const std::string& folder, const std::string& systemName, const std::string& content) {
    const int fd = ::open((folder + "/" + systemName).c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ASSERT_GE(fd, 0) << systemName;
    ASSERT_EQ(::write(fd, content.data(), content.size()), static_cast<ssize_t>(content.size()));
    ::close(fd);
}

std::vector<std::string> Listed(const platform::FileListModel& list) {
    std::vector<std::string> names;
    for (int i = 0; i < list.ListCount(); ++i) names.push_back(list.FileName(i));
    return names;
}

struct NameCase {
    const char* program;  // the program's text, code page 1252
    const char* system;   // the name on disk, UTF-8
};

const NameCase kNames[] = {
    {"Pr\xFC"
     "fung S\xFC"
     "d.tmo",
     "Pr\xC3\xBC"
     "fung S\xC3\xBC"
     "d.tmo"},
    {"\xE4\xF6\xFC\xDF\xE9 \x80.psm", "\xC3\xA4\xC3\xB6\xC3\xBC\xC3\x9F\xC3\xA9 \xE2\x82\xAC.psm"},
    // The letters of 0x80-0x9F are no Latin-1: "–", "Œ", "™".
    {"\x96\x8C\x99.odm", "\xE2\x80\x93\xC5\x92\xE2\x84\xA2.odm"},
    {"plain.tmo", "plain.tmo"},
};

TEST(FileNames, ASavedNameIsUtf8OnDiskAndListsReadsAndSavesAgainAsTheProgramsText) {
    TempFolder folder;
    for (const NameCase& k : kNames) {
        SCOPED_TRACE(k.system);
        const std::string path = folder.file(k.program);
        ASSERT_EQ(files::WriteFileAtomic(path, std::string("one")), 0);
        EXPECT_EQ(files::SystemPath(path), folder.file(k.system));
        EXPECT_TRUE(files::Exists(path));
        std::string text;
        ASSERT_EQ(files::ReadWholeFile(path, text), 0);
        EXPECT_EQ(text, "one");
        ASSERT_EQ(files::WriteFileAtomic(path, std::string("two")), 0);
        ASSERT_EQ(files::ReadWholeFile(path, text), 0);
        EXPECT_EQ(text, "two");
        EXPECT_EQ(files::FromSystemName(k.system).text, k.program);
        EXPECT_TRUE(files::FromSystemName(k.system).held);
    }
    std::vector<std::string> expected;
    for (const NameCase& k : kNames) expected.emplace_back(k.system);
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(NamesOnDisk(folder.path()), expected);
}

TEST(FileNames, AFolderOfLettersBeyondAsciiIsMadeListedAndReadThrough) {
    TempFolder folder;
    const std::string sub = folder.file("M\xFCller \x80");
    ASSERT_EQ(files::CreateDirectories(sub + "/S\xFC"
                                             "d"),
              0);
    EXPECT_EQ(NamesOnDisk(folder.path()), std::vector<std::string>{"M\xC3\xBCller \xE2\x82\xAC"});
    ASSERT_EQ(files::WriteFileAtomic(sub + "/S\xFC"
                                           "d/a.tmo",
                                     std::string("x")),
              0);
    EXPECT_TRUE(files::IsDirectory(sub));
    platform::DirListModel dirs;
    ASSERT_EQ(dirs.SetPath(sub), 0);
    EXPECT_EQ(dirs.Folders(), std::vector<std::string>{"S\xFC"
                                                       "d"});
    platform::FileListModel list;
    ASSERT_EQ(list.SetPath(sub + "/S\xFC"
                                 "d"),
              0);
    EXPECT_EQ(Listed(list), std::vector<std::string>{"a.tmo"});
}

TEST(FileNames, AnOlderSingleByteNameStillListsOpensAndIsSavedOverUnderItsOwnName) {
    TempFolder folder;
    MakeOnDisk(folder.path(),
               "Alt S\xFC"
               "d.psm",
               "old");
    platform::FileListModel list;
    list.SetPattern("*.psm");
    ASSERT_EQ(list.SetPath(folder.path()), 0);
    const std::string name =
        "Alt S\xFC"
        "d.psm";
    ASSERT_EQ(Listed(list), std::vector<std::string>{name});
    EXPECT_TRUE(list.NameHeld(name));
    const std::string path = folder.file(name);
    std::string text;
    ASSERT_EQ(files::ReadWholeFile(path, text), 0);
    EXPECT_EQ(text, "old");
    EXPECT_FALSE(files::IsReadOnly(path));
    ASSERT_EQ(files::WriteFileAtomic(path, std::string("new")), 0);
    // Saved over, not beside it under a second name.
    EXPECT_EQ(NamesOnDisk(folder.path()), std::vector<std::string>{"Alt S\xFC"
                                                                   "d.psm"});
    ASSERT_EQ(files::ReadWholeFile(path, text), 0);
    EXPECT_EQ(text, "new");
    // The same name in UTF-8 beside it is the one the program means by that text.
    MakeOnDisk(folder.path(),
               "Alt S\xC3\xBC"
               "d.psm",
               "utf8");
    ASSERT_EQ(files::ReadWholeFile(path, text), 0);
    EXPECT_EQ(text, "utf8");
}

TEST(FileNames, ANameThatTheProgramsTextCannotHoldIsListedAsSuchAndNeverTakenForAnother) {
    TempFolder folder;
    // "Ω" and "✓" have no byte in code page 1252.
    MakeOnDisk(folder.path(), "\xCE\xA9mega.psm", "omega");
    MakeOnDisk(folder.path(), "ok \xE2\x9C\x93.psm", "tick");
    MakeOnDisk(folder.path(), "Plain.psm", "plain");
    platform::FileListModel list;
    list.SetPattern("*.psm");
    ASSERT_EQ(list.SetPath(folder.path()), 0);
    EXPECT_EQ(Listed(list), (std::vector<std::string>{"?mega.psm", "ok ?.psm", "Plain.psm"}));
    EXPECT_FALSE(list.NameHeld("?mega.psm"));
    EXPECT_FALSE(list.NameHeld("ok ?.psm"));
    EXPECT_TRUE(list.NameHeld("Plain.psm"));
    EXPECT_FALSE(files::FromSystemName("\xCE\xA9mega.psm").held);
    // The text it shows names no file.
    std::string text;
    EXPECT_NE(files::ReadWholeFile(folder.file("?mega.psm"), text), 0);
    EXPECT_EQ(files::NameNotHeldText("?mega.psm"),
              "The name \"?mega.psm\" has characters this program cannot keep in a file name; they show as "
              "\"?\". Rename the file, or choose another name.");
    // Such names are no match when a name is looked up without regard to case.
    EXPECT_EQ(files::ResolveCaseInsensitive(folder.file("?MEGA.psm")), folder.file("?MEGA.psm"));
    EXPECT_EQ(files::ResolveCaseInsensitive(folder.file("PLAIN.PSM")), folder.file("Plain.psm"));
}

TEST(FileNames, TheProgramFolderFromTheEnvironmentIsTheProgramsText) {
    platform::testing::ScopedHomeFolder home;
    const std::string system = home.folder().path() +
                               "/Pr\xC3\xBC"
                               "fung";
    ::setenv("PARVEX_HOME", system.c_str(), 1);
    EXPECT_EQ(platform::paths::ProgramFolder(), home.folder().path() +
                                                    "/Pr\xFC"
                                                    "fung");
    ASSERT_EQ(files::CreateDirectories(platform::paths::UserFolder()), 0);
    EXPECT_EQ(NamesOnDisk(home.folder().path()), std::vector<std::string>{"Pr\xC3\xBC"
                                                                          "fung"});
}

TEST(Cp1252, Utf8IsReadExactlyLossilyOrAsNoUtf8) {
    using platform::cp1252::Decoded;
    struct Case {
        const char* utf8;
        const char* text;
        Decoded decoded;
    };
    const Case cases[] = {
        {"S\xC3\xBC"
         "d \xE2\x80\x93 \xE2\x82\xAC",
         "S\xFC"
         "d \x96 \x80",
         Decoded::Exact},
        {"\xCE\xA9", "?", Decoded::Lossy},
        {"\xF0\x9F\x98\x80", "?", Decoded::Lossy},  // beyond the first 65536 characters
        {"S\xFC"
         "d",
         "S?d", Decoded::NotUtf8},
        {"\xC3", "?", Decoded::NotUtf8},
        {"\xC0\xAF", "??", Decoded::NotUtf8},       // an overlong "/"
        {"\xED\xA0\x80", "???", Decoded::NotUtf8},  // a surrogate
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.utf8);
        std::string out;
        EXPECT_EQ(platform::cp1252::FromUtf8(c.utf8, out), c.decoded);
        EXPECT_EQ(out, c.text);
    }
    for (int b = 1; b < 256; ++b) {
        const std::string one(1, static_cast<char>(b));
        std::string back;
        EXPECT_EQ(platform::cp1252::FromUtf8(platform::cp1252::ToUtf8(one), back), Decoded::Exact) << b;
        EXPECT_EQ(back, one) << b;
    }
}

}  // namespace
