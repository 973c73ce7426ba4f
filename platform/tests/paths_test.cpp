#include "platform/paths.h"
#include "platform/files.h"

#include "test_folder.h"

#include <gtest/gtest.h>
#include <cstdlib>
#include <filesystem>

namespace paths = platform::paths;
namespace files = platform::files;
using platform::testing::TempFolder;

namespace {

class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old, had_ = true;
        if (value)
            ::setenv(name, value, 1);
        else
            ::unsetenv(name);
    }
    ~ScopedEnv() {
        if (had_)
            ::setenv(name_, old_.c_str(), 1);
        else
            ::unsetenv(name_);
    }

private:
    const char* name_;
    std::string old_;
    bool had_ = false;
};

}  // namespace

TEST(ProgramFolder, FromEnvironment) {
    {
        ScopedEnv home("PARVEX_HOME", "/data/px");
        EXPECT_EQ(paths::ProgramFolder(), "/data/px");
        EXPECT_EQ(paths::IniFolder(), "/data/px/Ini");
        EXPECT_EQ(paths::ReportTemplatesFolder(), "/data/px/Report Templates");
    }
    {
        ScopedEnv home("PARVEX_HOME", nullptr);
        ScopedEnv xdg("XDG_DATA_HOME", "/x/share");
        EXPECT_EQ(paths::ProgramFolder(), "/x/share/Parvex");
    }
    {
        ScopedEnv home("PARVEX_HOME", nullptr);
        ScopedEnv xdg("XDG_DATA_HOME", nullptr);
        ScopedEnv user("HOME", "/home/lab");
        EXPECT_EQ(paths::ProgramFolder(), "/home/lab/.local/share/Parvex");
    }
}

TEST(ProgramFolder, AnEmptyFolderMadeBeforehandIsSeededLikeANewOne) {
    TempFolder dir;
    std::string root = dir.file("Parvex");
    ASSERT_EQ(files::CreateDirectories(root), 0);
    ScopedEnv home("PARVEX_HOME", root.c_str());
    ASSERT_EQ(paths::EnsureProgramFolder(), 0);
    // Every default, the program folder's own files (the marker bitmaps) among them.
    for (const auto& f : paths::DefaultFiles()) {
        EXPECT_TRUE(files::Exists(paths::Join(root, f.relativePath))) << f.relativePath;
    }
}

TEST(ProgramFolder, FirstStartSeedsDefaultsAndSecondStartChangesNothing) {
    TempFolder dir;
    std::string root = dir.file("Parvex");
    ScopedEnv home("PARVEX_HOME", root.c_str());
    ASSERT_EQ(paths::EnsureProgramFolder(), 0);
    for (const char* sub : {"Ini", "User1", "Diags", "Report Templates"}) {
        EXPECT_TRUE(files::IsDirectory(paths::Join(root, sub))) << sub;
    }
    for (const auto& f : paths::DefaultFiles()) {
        std::string content;
        ASSERT_EQ(files::ReadWholeFile(paths::Join(root, f.relativePath), content), 0) << f.relativePath;
        EXPECT_EQ(content, f.content);
    }

    // A changed file and a removed file stay as the user left them.
    ASSERT_FALSE(paths::DefaultFiles().empty());
    std::string first = paths::Join(root, paths::DefaultFiles().front().relativePath);
    ASSERT_EQ(files::WriteFileAtomic(first, std::string("edited")), 0);
    std::string removed;
    if (paths::DefaultFiles().size() > 1) {
        removed = paths::Join(root, paths::DefaultFiles()[1].relativePath);
        std::filesystem::remove(removed);
    }
    ASSERT_EQ(paths::EnsureProgramFolder(), 0);
    std::string content;
    files::ReadWholeFile(first, content);
    EXPECT_EQ(content, "edited");
    if (!removed.empty()) {
        EXPECT_FALSE(files::Exists(removed));
    }
}
