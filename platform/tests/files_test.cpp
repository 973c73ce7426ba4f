#include "platform/files.h"

#include "test_folder.h"

#include <gtest/gtest.h>
#include <cerrno>
#include <chrono>
#include <filesystem>
#include <fstream>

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
    files::SetWriteFaultHookForTesting([](std::size_t written) { return written < 65536; });
    EXPECT_EQ(files::WriteFileAtomic(path, std::string(300000, 'n')), EIO);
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
    ASSERT_EQ(files::WriteFileAtomic(path, std::string("y")), 0);
    EXPECT_EQ(std::filesystem::status(path).permissions(), std::filesystem::perms(0640));
}

TEST(ReadWholeFile, MissingFileAndDirectoryAnswerErrors) {
    TempFolder dir;
    std::string s;
    EXPECT_EQ(files::ReadWholeFile(dir.file("none"), s), ENOENT);
    EXPECT_EQ(files::ReadWholeFile(dir.path(), s), EISDIR);
}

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
            auto old = std::filesystem::file_time_type::clock::now() - std::chrono::hours(1);
            std::filesystem::last_write_time(p, old);
        }
        return p;
    };
    std::string killed = make(".parvex-save-a1B2c3", true);
    std::string fresh = make(".parvex-save-Z9y8x7", false);     // a save of ours under way
    std::string longer = make(".parvex-save-notes.txt", true);  // not our pattern
    std::string user = make("parvex-save-a1B2c3", true);        // not hidden: not ours
    ASSERT_EQ(files::WriteFileAtomic(dir.file("run.odm"), std::string("data")), 0);
    EXPECT_FALSE(files::Exists(killed));
    EXPECT_TRUE(files::Exists(fresh));
    EXPECT_TRUE(files::Exists(longer));
    EXPECT_TRUE(files::Exists(user));
    EXPECT_EQ(contents(dir.file("run.odm")), "data");
}
