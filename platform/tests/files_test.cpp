#include "platform/files.h"

#include "test_folder.h"

#include <gtest/gtest.h>
#include <cerrno>
#include <filesystem>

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
