/*
 * Checks the file functions on real temporary folders, above all that a save replaces a file whole
 * or leaves it as it was. WriteFileAtomic writes the new bytes to a hidden temporary file and then
 * puts that in the target's place, so the tests look at the folder's entries as well as at the
 * content. Failures come back as errno values and are compared as such. Saves cut short are made
 * with a fault hook or with a child process that is killed. File times are set by hand, because
 * age decides which leftovers a save removes and which one NewerLeftoverSave offers.
 */
#include "platform/files.h"

#include "killed_save.h"
#include "test_folder.h"

#include <gtest/gtest.h>
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace files = platform::files;
using platform::testing::TempFolder;

TEST(AtomicWrite, ReplacesContentAndKeepsNoTemporaryFile) {
    TempFolder dir;
    std::string path = dir.file("a.tmo");
    ASSERT_EQ(files::WriteFileAtomic(path, std::string("old")), 0);
    ASSERT_EQ(files::WriteFileAtomic(path, std::string("new content")), 0);
    std::string back;
    ASSERT_EQ(files::ReadWholeFile(path, back), 0);
    EXPECT_EQ(back, "new content");
    int count = 0;
    // The iterator also returns hidden names, so a temporary file left behind would raise the
    // count above 1.
    for (auto& e : std::filesystem::directory_iterator(dir.path())) {
        (void)e;
        ++count;
    }
    EXPECT_EQ(count, 1);
}

TEST(AtomicWrite, ReadOnlyTargetIsRefusedAndUntouched) {
    TempFolder dir;
    std::string path = dir.file("locked.psm");
    ASSERT_EQ(files::WriteFileAtomic(path, std::string("keep me")), 0);
    ASSERT_EQ(files::SetReadOnly(path, true), 0);
    EXPECT_TRUE(files::IsReadOnly(path));
    // Replacing a file by rename needs write permission on the folder, not on the file, so the
    // save has to check the target itself to refuse with EACCES.
    EXPECT_EQ(files::WriteFileAtomic(path, std::string("overwrite")), EACCES);
    std::string back;
    files::ReadWholeFile(path, back);
    EXPECT_EQ(back, "keep me");
    files::SetReadOnly(path, false);
}

TEST(AtomicWrite, FailureMidwayLeavesOldFile) {
    TempFolder dir;
    std::string path = dir.file("run.odm");
    std::string old(200000, 'o');
    ASSERT_EQ(files::WriteFileAtomic(path, old), 0);
    // The hook allows writing while it returns true. It stops the save once the count reaches
    // 65536, well short of the 300000 bytes, so the temporary file is partly written when the save
    // fails with EIO.
    files::SetWriteFaultHookForTesting([](std::size_t written) { return written < 65536; });
    EXPECT_EQ(files::WriteFileAtomic(path, std::string(300000, 'n')), EIO);
    // The hook is not tied to a path, so it has to be cleared or it would also fail saves made
    // later in this process.
    files::SetWriteFaultHookForTesting(nullptr);
    std::string back;
    files::ReadWholeFile(path, back);
    EXPECT_EQ(back, old);
    int count = 0;
    for (auto& e : std::filesystem::directory_iterator(dir.path())) {
        (void)e;
        ++count;
    }
    EXPECT_EQ(count, 1) << "the temporary file must be removed";
}

TEST(AtomicWrite, KeepsPermissionBits) {
    TempFolder dir;
    std::string path = dir.file("p.ini");
    ASSERT_EQ(files::WriteFileAtomic(path, std::string("x")), 0);
    std::filesystem::permissions(path, std::filesystem::perms(0640));
    // The second save puts a new file in place of the old one, so the mode 0640 survives only if
    // the save carries it over.
    ASSERT_EQ(files::WriteFileAtomic(path, std::string("y")), 0);
    EXPECT_EQ(std::filesystem::status(path).permissions(), std::filesystem::perms(0640));
}

TEST(ReadWholeFile, MissingFileAndDirectoryAnswerErrors) {
    TempFolder dir;
    std::string s;
    EXPECT_EQ(files::ReadWholeFile(dir.file("none"), s), ENOENT);
    EXPECT_EQ(files::ReadWholeFile(dir.path(), s), EISDIR);
}

// Each part of the path is matched in turn. INI/New.ini becomes Ini/New.ini: the folder takes its
// spelling on disk, and the missing file keeps the one asked for.
TEST(CaseInsensitivePath, FindsExistingSpellingOrKeepsGiven) {
    TempFolder dir;
    std::filesystem::create_directories(dir.file("Ini"));
    ASSERT_EQ(files::WriteFileAtomic(dir.file("Ini/Ruxo.ini"), std::string("[a]")), 0);
    struct Case {
        std::string asked;
        std::string found;
    } cases[] = {
        {"Ini/Ruxo.ini", "Ini/Ruxo.ini"}, {"Ini/Ruxo.Ini", "Ini/Ruxo.ini"}, {"ini/RUXO.INI", "Ini/Ruxo.ini"},
        {"Ini/New.ini", "Ini/New.ini"},   {"INI/New.ini", "Ini/New.ini"},   {"Other/x.ini", "Other/x.ini"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(files::ResolveCaseInsensitive(dir.file(c.asked)), dir.file(c.found)) << c.asked;
    }
}

namespace {

std::string contents(const std::string& path) {
    std::string s;
    files::ReadWholeFile(path, s);
    return s;
}

}  // namespace

TEST(AtomicWrite, SavesThroughLinksIntoTheirTargetAndKeepsTheLinks) {
    TempFolder dir;
    std::filesystem::create_directory(dir.file("real"));
    std::string target = dir.file("real/plate.psm");
    ASSERT_EQ(files::WriteFileAtomic(target, std::string("old")), 0);
    // An absolute link, and a relative link to that link in another folder.
    std::filesystem::create_symlink(target, dir.file("abs.psm"));
    std::filesystem::create_directory(dir.file("other"));
    // A relative link is read from the folder that holds it, so the chain goes from other/rel.psm
    // to abs.psm and on to real/plate.psm.
    std::filesystem::create_symlink("../abs.psm", dir.file("other/rel.psm"));

    struct Case {
        std::string through;
        std::string text;
    };
    for (const Case& c :
         {Case{dir.file("abs.psm"), "via absolute"}, Case{dir.file("other/rel.psm"), "via chain"}}) {
        SCOPED_TRACE(c.through);
        ASSERT_EQ(files::WriteFileAtomic(c.through, c.text), 0);
        EXPECT_EQ(contents(target), c.text);
        EXPECT_TRUE(std::filesystem::is_symlink(c.through));
        // Renaming onto the link's own path would have replaced the link and left the target with
        // its old text.
        EXPECT_FALSE(std::filesystem::is_symlink(target));
    }
    auto inOther = std::distance(std::filesystem::directory_iterator(dir.file("other")), {});
    EXPECT_EQ(inOther, 1) << "only the link, no temporary file beside it";

    // A dangling link creates the file it points at.
    std::filesystem::create_symlink("real/new.psm", dir.file("dangling.psm"));
    ASSERT_EQ(files::WriteFileAtomic(dir.file("dangling.psm"), std::string("fresh")), 0);
    EXPECT_EQ(contents(dir.file("real/new.psm")), "fresh");
    EXPECT_TRUE(std::filesystem::is_symlink(dir.file("dangling.psm")));

    // A loop of links is refused and creates nothing.
    std::filesystem::create_symlink("loop-b", dir.file("loop-a"));
    std::filesystem::create_symlink("loop-a", dir.file("loop-b"));
    EXPECT_EQ(files::WriteFileAtomic(dir.file("loop-a"), std::string("x")), ELOOP);
}

TEST(AtomicWrite, NextSaveRemovesOnlyStaleTemporariesOfItsOwnName) {
    TempFolder dir;
    auto make = [&](const std::string& name, bool stale) {
        std::string p = dir.file(name);
        std::ofstream(p) << "leftover";
        if (stale) {
            // An hour back counts as abandoned. A temporary file with a current time may belong to
            // a save still running, and removing it would break that save.
            auto old = std::filesystem::file_time_type::clock::now() - std::chrono::hours(1);
            std::filesystem::last_write_time(p, old);
        }
        return p;
    };
    std::string killed = make(".parvex-save-a1B2c3", true);
    std::string fresh = make(".parvex-save-Z9y8x7", false);     // a save of ours under way
    // The pattern wants six characters after the last hyphen, as in a1B2c3, and notes.txt is
    // longer.
    std::string longer = make(".parvex-save-notes.txt", true);  // not our pattern
    std::string user = make("parvex-save-a1B2c3", true);        // not hidden: not ours
    ASSERT_EQ(files::WriteFileAtomic(dir.file("run.odm"), std::string("data")), 0);
    EXPECT_FALSE(files::Exists(killed));
    EXPECT_TRUE(files::Exists(fresh));
    EXPECT_TRUE(files::Exists(longer));
    EXPECT_TRUE(files::Exists(user));
    EXPECT_EQ(contents(dir.file("run.odm")), "data");
}

namespace {

// This is the suite and test name of the child test below, by which the new process finds it.
// Rename both together.
constexpr const char* kSaveChild = "KilledSaveChild.SavesUntilKilled";

// A save of `path` in a process of its own, killed once every byte is in the
// temporary file and before it takes the file's place: what a crash leaves.
void KilledSave(const std::string& path, const std::string& text) {
    platform::testing::KilledSave(kSaveChild, path, text.data(), text.size());
}

void SetAge(const std::string& path, std::chrono::minutes age) {
    // Ages count back from now, so a larger number of minutes means an older file.
    std::filesystem::last_write_time(path, std::filesystem::file_time_type::clock::now() - age);
}

std::vector<std::string> Names(const TempFolder& dir) {
    std::vector<std::string> names;
    for (auto& e : std::filesystem::directory_iterator(dir.path())) names.push_back(e.path().filename());
    // The directory iterator gives no fixed order, so the names are sorted before they are
    // compared.
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace

// The save that KilledSave starts and kills.
TEST(KilledSaveChild, SavesUntilKilled) {
    // An ordinary run of all tests reaches this test too and has to skip it, since it is meant for
    // the process that gets killed.
    if (!platform::testing::IsKilledSave()) GTEST_SKIP() << "started by KilledSave only";
    platform::testing::SaveUntilKilled();
}

TEST(AtomicWrite, AKilledSaveLeavesItsDataUnderANameThatSaysWhichFileItWasFor) {
    TempFolder dir;
    const std::string path = dir.file("run 1.odm");
    ASSERT_EQ(files::WriteFileAtomic(path, std::string("saved readings")), 0);
    // The saved file is set two hours back so that the leftover is clearly newer, whatever the
    // resolution of the file times.
    SetAge(path, std::chrono::minutes(120));
    KilledSave(path, "newer readings");

    EXPECT_EQ(contents(path), "saved readings");
    const std::string leftover = files::NewerLeftoverSave(path);
    ASSERT_FALSE(leftover.empty());
    EXPECT_EQ(std::filesystem::path(leftover).parent_path(), std::filesystem::path(dir.path()));
    const std::string name = std::filesystem::path(leftover).filename();
    EXPECT_EQ(name.rfind(".run 1.odm.parvex-save-", 0), 0u) << name;
    // The name is a dot, the file's name, the marker and six characters that vary from save to
    // save.
    EXPECT_EQ(name.size(), std::string(".run 1.odm.parvex-save-").size() + 6) << name;
    EXPECT_EQ(contents(leftover), "newer readings");
    // Another file's name, and the file itself, have no leftover.
    EXPECT_EQ(files::NewerLeftoverSave(dir.file("run 1.od")), "");
    // The whole file name has to match: "run 1.od" is only the start of the real name, and "run
    // 10.odm" differs from it within the number.
    EXPECT_EQ(files::NewerLeftoverSave(dir.file("run 10.odm")), "");
}

TEST(AtomicWrite, ANewerLeftoverOfTheFileOutlivesItsSavesUntilTheFileIsNewer) {
    TempFolder dir;
    const std::string path = dir.file("run.odm");
    auto make = [&](const std::string& name, const std::string& text, int minutes) {
        std::ofstream(dir.file(name)) << text;
        SetAge(dir.file(name), std::chrono::minutes(minutes));
        return dir.file(name);
    };
    // The file is 120 minutes old, so the leftover of 180 minutes is out of date, while those of
    // 60 and 30 minutes may hold data that the file lacks.
    make("run.odm", "saved", 120);
    const std::string older = make(".run.odm.parvex-save-Old111", "older", 180);
    const std::string newer = make(".run.odm.parvex-save-New222", "newer", 60);
    const std::string newest = make(".run.odm.parvex-save-New333", "newest", 30);
    const std::string otherFile = make(".other.odm.parvex-save-abc123", "other", 240);
    make("other.odm", "other saved", 300);
    const std::string notOurs = make(".run.odm.parvex-save-toolong1", "x", 30);

    // Of the two newer leftovers the most recent is offered. The one ending in toolong1 is also 30
    // minutes old but has eight characters there, so it does not count.
    EXPECT_EQ(files::NewerLeftoverSave(path), newest);
    // The save removes only what is older than the file it replaces.
    ASSERT_EQ(files::WriteFileAtomic(path, std::string("saved again")), 0);
    EXPECT_FALSE(files::Exists(older));
    EXPECT_TRUE(files::Exists(newer));
    EXPECT_TRUE(files::Exists(newest));
    EXPECT_TRUE(files::Exists(otherFile));
    EXPECT_TRUE(files::Exists(notOurs));
    // Now the file is the newest: nothing is offered, and the next save clears them.
    EXPECT_EQ(files::NewerLeftoverSave(path), "");
    ASSERT_EQ(files::WriteFileAtomic(path, std::string("third")), 0);
    // The leftovers of 60 and 30 minutes are now older than run.odm and go. The one for other.odm
    // stays, as a save clears named leftovers of its own file alone.
    EXPECT_EQ(Names(dir),
              (std::vector<std::string>{".other.odm.parvex-save-abc123", ".run.odm.parvex-save-toolong1",
                                        "other.odm", "run.odm"}));
    EXPECT_EQ(contents(path), "third");
}
