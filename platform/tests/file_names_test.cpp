// File and folder names cross between the program's code page 1252 text and the
// file system's UTF-8 in the file functions and the file lists, nowhere else.
#include "platform/cp1252.h"
#include "platform/file_lists.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "platform/typed_name.h"

#include "test_folder.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <algorithm>
#include <cstdlib>
#include <filesystem>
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
    EXPECT_TRUE(list.NameHeld(0));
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
    // Such a name lists as the system spells it, carried for the view to show.
    EXPECT_EQ(Listed(list), (std::vector<std::string>{"\x0E\xCE\xA9mega.psm\x0F",
                                                      "\x0Eok \xE2\x9C\x93.psm\x0F", "Plain.psm"}));
    EXPECT_FALSE(list.NameHeld(0));
    EXPECT_FALSE(list.NameHeld(1));
    EXPECT_TRUE(list.NameHeld(2));
    EXPECT_FALSE(list.NameHeld(3));
    EXPECT_EQ(list.SpelledName(0), "\xCE\xA9mega.psm");
    EXPECT_EQ(list.SpelledName(2), "");
    EXPECT_FALSE(files::FromSystemName("\xCE\xA9mega.psm").held);
    EXPECT_EQ(files::FromSystemName("\xCE\xA9mega.psm").text, "?mega.psm");
    // The text it has names no file.
    std::string text;
    EXPECT_NE(files::ReadWholeFile(folder.file("?mega.psm"), text), 0);
    // The refusal names the letters and the name as spelled, each carried for the
    // view; a folder is named as one.
    const std::pair<std::pair<const char*, bool>, const char*> refusals[] = {
        {{"\xCE\xA9mega.psm", false},
         "The letter \"\x0E\xCE\xA9\x0F\" in \"\x0E\xCE\xA9mega.psm\x0F\" cannot be kept in a file name. "
         "Rename the "
         "file or choose another name."},
        {{"\xCE\xA9 \xC5\x82\xCE\xA9 \xE2\x82\xAC", false},
         "The letters \"\x0E\xCE\xA9\xC5\x82\x0F\" in \"\x0E\xCE\xA9 \xC5\x82\xCE\xA9 \xE2\x82\xAC\x0F\" "
         "cannot be kept "
         "in a file name. Rename the file or choose another name."},
        {{"\xCE\xA9rdner", true},
         "The letter \"\x0E\xCE\xA9\x0F\" in the folder \"\x0E\xCE\xA9rdner\x0F\" cannot be kept in a file "
         "name. "
         "Rename the folder or choose another."},
    };
    for (const auto& [name, told] : refusals)
        EXPECT_EQ(files::NameNotHeldText(name.first, name.second), told) << name.first;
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

// Another program's "Ωmega.psm" has the program's text "?mega.psm" of the program's own
// file: it lists apart, as the system spells it; the program's own opens, the other
// is the one refused; folders alike.
TEST(FileNames, TheProgramsOwnNameIsHeldBesideAnotherOfTheSameTextListedApart) {
    TempFolder folder;
    MakeOnDisk(folder.path(), "\xCE\xA9mega.psm", "omega");
    MakeOnDisk(folder.path(), "?mega.psm", "own");
    ASSERT_EQ(files::CreateDirectories(folder.file("?rdner")), 0);
    ASSERT_EQ(::mkdir(folder.file("\xCE\xA9rdner").c_str(), 0755), 0);
    platform::FileListModel list;
    list.SetPattern("*.psm");
    ASSERT_EQ(list.SetPath(folder.path()), 0);
    ASSERT_EQ(Listed(list), (std::vector<std::string>{"?mega.psm", "\x0E\xCE\xA9mega.psm\x0F"}));
    EXPECT_EQ(list.SpelledName(0), "");
    EXPECT_EQ(list.SpelledName(1), "\xCE\xA9mega.psm");
    EXPECT_TRUE(list.NameHeld(0));
    EXPECT_FALSE(list.NameHeld(1));
    for (const int outside : {-1, 2}) EXPECT_FALSE(list.NameHeld(outside)) << outside;
    std::string text;
    ASSERT_EQ(files::ReadWholeFile(folder.file(list.FileName(0)), text), 0);
    EXPECT_EQ(text, "own");
    platform::DirListModel dirs;
    ASSERT_EQ(dirs.SetPath(folder.path()), 0);
    ASSERT_EQ(dirs.Folders(), (std::vector<std::string>{"?rdner", "\x0E\xCE\xA9rdner\x0F"}));
    EXPECT_TRUE(dirs.NameHeld(0));
    EXPECT_FALSE(dirs.NameHeld(1));
    EXPECT_EQ(dirs.SpelledName(1), "\xCE\xA9rdner");
}

// The program folder that PARVEX_HOME, XDG_DATA_HOME or the home folder names is
// made and worked in byte for byte; one whose letters the program's text cannot
// hold, or whose name is no UTF-8, is refused with nothing written anywhere.
TEST(FileNames, TheProgramFolderIsTheOneTheEnvironmentNamesOrNone) {
    struct Case {
        const char* what;
        const char* parvexHome;        // under the test's folder; null: unset
        const char* dataHome;          // XDG_DATA_HOME, likewise
        const char* home;              // HOME, made beforehand as a home is
        const char* made;              // the folder that must hold Ini/ and User1/; null: refused
        const char* before = nullptr;  // a folder there beforehand
    };
    const Case cases[] = {
        {"Greek PARVEX_HOME", "/\xCE\xA9lab", nullptr, "/home", nullptr},
        {"Cyrillic XDG_DATA_HOME", nullptr, "/\xD0\x94\xD0\xB0\xD0\xBD\xD0\xBD\xD1\x8B\xD0\xB5", "/home",
         nullptr},
        {"Greek home folder", nullptr, nullptr, "/\xCE\xA3\xCE\xBF\xCF\x86\xCE\xAF\xCE\xB1", nullptr},
        {"PARVEX_HOME of letters the program has", "/M\xC3\xBCller \xE2\x82\xAC", nullptr, "/home",
         "/M\xC3\xBCller \xE2\x82\xAC"},
        {"XDG_DATA_HOME of letters the program has", nullptr, "/Daten \xC3\xA4", "/home",
         "/Daten \xC3\xA4/Parvex"},
        {"home folder of letters the program has", nullptr, nullptr, "/J\xC3\xBCrgen",
         "/J\xC3\xBCrgen/.local/share/Parvex"},
        // The file dialogs cannot name a folder that is no UTF-8.
        {"PARVEX_HOME of single bytes, no UTF-8", "/M\xFCller", nullptr, "/home", nullptr},
        {"PARVEX_HOME with a question mark of its own", "/?lab", nullptr, "/home", "/?lab"},
        {"single bytes beside the same name in UTF-8", "/M\xFCller", nullptr, "/home", nullptr,
         "/M\xC3\xBCller"},
        {"UTF-8 beside the same name in an older save's single bytes", "/M\xC3\xBCller", nullptr, "/home",
         "/M\xC3\xBCller", "/M\xFCller"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder root;
        ASSERT_EQ(::mkdir((root.path() + c.home).c_str(), 0755), 0);
        if (c.before) {
            ASSERT_EQ(::mkdir((root.path() + c.before).c_str(), 0755), 0);
        }
        const std::string parvexHome = c.parvexHome ? root.path() + c.parvexHome : std::string();
        const std::string dataHome = c.dataHome ? root.path() + c.dataHome : std::string();
        const std::string home = root.path() + c.home;
        platform::testing::ScopedEnv setHome("PARVEX_HOME", c.parvexHome ? parvexHome.c_str() : nullptr);
        platform::testing::ScopedEnv setData("XDG_DATA_HOME", c.dataHome ? dataHome.c_str() : nullptr);
        platform::testing::ScopedEnv setUser("HOME", home.c_str());
        const std::vector<std::string> before = platform::testing::Tree(root.path());
        EXPECT_EQ(platform::paths::ProgramFolderHeld(), c.made != nullptr);
        const int status = platform::paths::EnsureProgramFolder();
        if (c.made == nullptr) {
            EXPECT_EQ(status, platform::paths::kProgramFolderNotHeld);
            EXPECT_EQ(platform::paths::MakeProgramFolder(), platform::paths::kProgramFolderNotHeld);
            EXPECT_EQ(platform::testing::Tree(root.path()), before);
            continue;
        }
        ASSERT_EQ(status, 0);
        const std::string made = root.path() + c.made;
        EXPECT_EQ(platform::paths::ProgramFolderOnSystem(), made);
        EXPECT_EQ(files::SystemPath(platform::paths::UserFolder()), made + "/User1");
        for (const char* sub : {"/Ini", "/User1"})
            EXPECT_TRUE(std::filesystem::is_directory(made + sub)) << sub;
        // Nothing but the folder named and what leads to it.
        for (const std::string& path : platform::testing::Tree(root.path())) {
            if (std::find(before.begin(), before.end(), path) != before.end()) continue;
            EXPECT_TRUE((root.path() + path + "/").rfind(made + "/", 0) == 0 ||
                        (made + "/").rfind(root.path() + path, 0) == 0)
                << path;
        }
    }
}

// The home folder is a drive of the file lists only when the program's text names it.
TEST(FileNames, AHomeFolderTheProgramCannotNameIsNoDrive) {
    TempFolder root;
    const std::pair<std::string, std::vector<std::string>> cases[] = {
        {"/\xCE\xA3\xCE\xBF\xCF\x86\xCE\xAF\xCE\xB1", {"/"}},
        {"/J\xC3\xBCrgen", {"/", root.path() + "/J\xFCrgen"}},
    };
    for (const auto& [home, drives] : cases) {
        SCOPED_TRACE(home);
        ASSERT_EQ(::mkdir((root.path() + home).c_str(), 0755), 0);
        platform::testing::ScopedEnv setUser("HOME", (root.path() + home).c_str());
        EXPECT_EQ(platform::DriveListModel().Drives(), drives);
    }
}

// A name typed into a field: letters the program's text lacks come in as "?", and the
// name is refused until the user takes out every "?" that stands for them.
TEST(FileNames, ATypedNameWithLettersTheProgramLacksIsRefusedUntilTheyAreGone) {
    struct Step {
        enum Kind { Typed, Renamed, Loaded } kind;
        const char* now;
        bool held;            // of what was typed
        bool refused;         // the name as it stands after the step
        const char* spelled;  // UTF-8: as typed, and as the refusal names it
    };
    struct Case {
        const char* what;
        std::vector<Step> steps;
    };
    const Case cases[] = {
        {"letters the program has",
         {{Step::Typed,
           "Pr\xFC"
           "fung",
           true, false, ""}}},
        {"a question mark of the user's own", {{Step::Typed, "a?b", true, false, ""}}},
        {"a lacking letter", {{Step::Typed, "?mega", false, true, "Ωmega"}}},
        {"the extension added to it",
         {{Step::Typed, "?mega", false, true, "Ωmega"},
          {Step::Renamed, "?mega.tmo", true, true, "Ωmega.tmo"}}},
        {"the extension changed, a letter of the code page before the lacking one",
         {{Step::Typed, "\xFC?.txt", false, true, "üΩ.txt"},
          {Step::Renamed, "\xFC?.tmo", true, true, "üΩ.tmo"}}},
        {"the extension changed over the lacking letter",
         {{Step::Typed, "Probe.x?", false, true, "Probe.xΩ"}, {Step::Renamed, "Probe.tmo", true, false, ""}}},
        {"the extension changed over a lacking letter, another one left",
         {{Step::Typed, "?.x?", false, true, "Ł.xΩ"}, {Step::Renamed, "?.tmo", true, true, "Ł.tmo"}}},
        {"a letter beyond the first 65536 characters",
         {{Step::Typed, "a??", false, true, "a\xF0\x9F\x98\x80"},
          {Step::Renamed, "a??.tmo", true, true, "a\xF0\x9F\x98\x80.tmo"}}},
        {"typed on beside it",
         {{Step::Typed, "?mega", false, true, "Ωmega"}, {Step::Typed, "?megax", true, true, "Ωmegax"}}},
        {"its \"?\" taken out",
         {{Step::Typed, "?mega", false, true, "Ωmega"}, {Step::Typed, "mega", true, false, ""}}},
        {"a name the program put there",
         {{Step::Typed, "?mega", false, true, "Ωmega"}, {Step::Loaded, "2Step.tmo", true, false, ""}}},
        {"the extension added to a held name",
         {{Step::Typed, "a?b", true, false, ""}, {Step::Renamed, "a?b.tmo", true, false, ""}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        platform::TypedName typed;
        std::string name;
        for (const Step& step : c.steps) {
            if (step.kind == Step::Typed)
                typed.Typed(name, step.now, step.held, step.held ? "" : step.spelled);
            if (step.kind == Step::Renamed) typed.Renamed(name, step.now);
            name = step.now;
            EXPECT_EQ(typed.Held(name), !step.refused) << name;
            EXPECT_EQ(typed.Spelled(name), step.spelled) << name;
            EXPECT_EQ(typed.Refusal(name),
                      step.refused ? files::NameNotHeldText(step.spelled) : std::string())
                << name;
        }
    }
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

// A text of the system that the program only shows keeps its letters: in the code
// page where it can, spelled otherwise; a file of the code page gets "?" for those.
TEST(ShownText, TheSystemsLettersAreKeptToShowAndAreQuestionMarksOnlyInAFile) {
    struct Case {
        const char* system;
        const char* shown;
        const char* plain;
    };
    const Case cases[] = {
        {"HP LaserJet", "HP LaserJet", "HP LaserJet"},
        {"Dr\xC3\xBC"
         "cker \xE2\x82\xAC",
         "Dr\xFC"
         "cker \x80",
         "Dr\xFC"
         "cker \x80"},
        {"\xCE\xA9mega", "\x0E\xCE\xA9mega\x0F", "?mega"},
        {"", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.system);
        const std::string shown = platform::cp1252::Shown(c.system);
        EXPECT_EQ(shown, c.shown);
        EXPECT_EQ(platform::cp1252::Plain(shown), c.plain);
        EXPECT_EQ(platform::cp1252::Plain("The printer " + shown + " is stopped."),
                  std::string("The printer ") + c.plain + " is stopped.");
    }
}
