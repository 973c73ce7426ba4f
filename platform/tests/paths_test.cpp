#include "platform/paths.h"
#include "platform/files.h"
#include "platform/first_start.h"
#include "platform/ini.h"

#include "test_folder.h"

#include <unistd.h>

#include <gtest/gtest.h>
#include <cstdlib>
#include <ctime>
#include <filesystem>

namespace paths = platform::paths;
namespace files = platform::files;
using platform::testing::TempFolder;

using platform::testing::ScopedEnv;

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

// A relative folder in the environment names a folder from the working folder the
// program started in, written out whole, and stays that folder however the working
// folder moves afterwards.
TEST(ProgramFolder, ARelativeFolderIsTheStartFoldersForGood) {
    const std::filesystem::path start = std::filesystem::current_path();
    struct Case {
        std::string parvexHome;  // empty: unset
        std::string dataHome;    // XDG_DATA_HOME; empty: unset
        std::string home;
        std::string folder;  // under the start folder
    };
    const Case cases[] = {
        {"lab1", "", "/home/lab", "/lab1"},
        {"./lab1/", "", "/home/lab", "/lab1"},
        {"lab1//User1/..", "", "/home/lab", "/lab1"},
        {"../" + start.filename().string() + "/lab1", "", "/home/lab", "/lab1"},
        {"", "share", "/home/lab", "/share/Parvex"},
        {"", "", "lab", "/lab/.local/share/Parvex"},
    };
    auto orUnset = [](const std::string& value) { return value.empty() ? nullptr : value.c_str(); };
    TempFolder elsewhere;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.parvexHome + " " + c.dataHome + " " + c.home);
        ScopedEnv home("PARVEX_HOME", orUnset(c.parvexHome));
        ScopedEnv xdg("XDG_DATA_HOME", orUnset(c.dataHome));
        ScopedEnv user("HOME", c.home.c_str());
        const std::string expected = start.string() + c.folder;
        EXPECT_EQ(paths::ProgramFolderOnSystem(), expected);
        EXPECT_EQ(paths::UserFolder(), expected + "/User1");
        // The working folder moved: the program folder stays where it was.
        ASSERT_EQ(::chdir(elsewhere.path().c_str()), 0);
        EXPECT_EQ(paths::ProgramFolderOnSystem(), expected);
        ASSERT_EQ(::chdir(start.c_str()), 0);
    }
    // An absolute one byte for byte.
    ScopedEnv home("PARVEX_HOME", "/data/./px/");
    EXPECT_EQ(paths::ProgramFolderOnSystem(), "/data/./px/");
}

// Folders that already hold something (the serial link writes its log into the
// program folder before the program starts; a user kept only the Ini folder) get
// every default all the same.
TEST(ProgramFolder, EveryMissingDefaultIsSeededWhateverTheFolderHolds) {
    const std::vector<std::pair<const char*, const char*>> before = {
        {"", ""},   // no folder at all
        {".", ""},  // an empty folder made beforehand
        {"REMOTERR.LOG", "----------------\n"},
        {"Ini/notes.txt", "mine"},
        {"User1/Run 1.odm", "data"},
    };
    for (const auto& [file, text] : before) {
        TempFolder dir;
        const std::string root = dir.file("Parvex");
        if (*file) {
            ASSERT_EQ(files::CreateDirectories(root), 0);
            if (std::string(file) != ".") {
                const std::string path = paths::Join(root, file);
                ASSERT_EQ(files::CreateDirectories(path.substr(0, path.find_last_of('/'))), 0);
                ASSERT_EQ(files::WriteFileAtomic(path, std::string(text)), 0);
            }
        }
        ScopedEnv home("PARVEX_HOME", root.c_str());
        ASSERT_EQ(paths::EnsureProgramFolder(), 0) << file;
        for (const char* sub : {"Ini", "User1", "Diags", "Report Templates"})
            EXPECT_TRUE(files::IsDirectory(paths::Join(root, sub))) << file << ": " << sub;
        for (const auto& f : paths::DefaultFiles()) {
            std::string content;
            ASSERT_EQ(files::ReadWholeFile(paths::Join(root, f.relativePath), content), 0)
                << file << ": " << f.relativePath;
            EXPECT_EQ(content, f.content) << file << ": " << f.relativePath;
        }
        EXPECT_TRUE(files::Exists(paths::Join(paths::IniFolder(), paths::kFirstStartPWFFile))) << file;
        if (*file && std::string(file) != ".") {
            std::string content;
            ASSERT_EQ(files::ReadWholeFile(paths::Join(root, file), content), 0);
            EXPECT_EQ(content, text) << file;
        }
    }
}

TEST(ProgramFolder, AUsersFileIsNeverReplacedAndARemovedDefaultComesBack) {
    TempFolder dir;
    std::string root = dir.file("Parvex");
    ScopedEnv home("PARVEX_HOME", root.c_str());
    ASSERT_EQ(paths::EnsureProgramFolder(), 0);
    ASSERT_GT(paths::DefaultFiles().size(), 1u);
    const std::string edited = paths::Join(root, paths::DefaultFiles().front().relativePath);
    const std::string removed = paths::Join(root, paths::DefaultFiles()[1].relativePath);
    ASSERT_EQ(files::WriteFileAtomic(edited, std::string("edited")), 0);
    ASSERT_TRUE(std::filesystem::remove(removed));
    const std::string pwf = paths::Join(paths::IniFolder(), paths::kFirstStartPWFFile);
    ASSERT_EQ(files::WriteFileAtomic(pwf, std::string("[Identification]\r\nIniFileType=PWF\r\n")), 0);
    // The user's calibration under another spelling of its name is theirs too.
    const std::string rme = paths::Join(paths::IniFolder(), "RME.ini");
    ASSERT_TRUE(std::filesystem::remove(rme));
    ASSERT_EQ(files::WriteFileAtomic(paths::Join(paths::IniFolder(), "rme.INI"), std::string("[FAM]\r\n")),
              0);

    ASSERT_EQ(paths::EnsureProgramFolder(), 0);
    std::string content;
    ASSERT_EQ(files::ReadWholeFile(edited, content), 0);
    EXPECT_EQ(content, "edited");
    EXPECT_TRUE(files::Exists(removed));
    ASSERT_EQ(files::ReadWholeFile(pwf, content), 0);
    EXPECT_EQ(content, "[Identification]\r\nIniFileType=PWF\r\n");
    EXPECT_FALSE(files::Exists(rme));
}

// The persistent well factors of a new folder: every filter pair of the response
// matrix once, dated the day they were written, each well's factor the emulated
// camera's brightness of its row over the plate's mean (rows A to H: 140 down to 70
// by tens, mean 105), as a collection on that camera writes them.
TEST(ProgramFolder, FirstStartWellFactorsCoverEveryPairOfTheResponseMatrixForToday) {
    const std::string rme =
        "; comment\r\n[FAM/SYBR]\r\n485DF22_!_535RDF45=3.000000e+02\r\n"
        "[FAM-490]\r\n490/20X_!_530/30M=3.000000e+02\r\n"
        "[SYBR-490]\r\n490/20X_!_530/30M=3.000000e+02\r\nNotAPair=1\r\n";
    std::tm day{};
    day.tm_year = 126;
    day.tm_mon = 2;
    day.tm_mday = 7;
    day.tm_hour = 12;
    day.tm_isdst = -1;
    const std::time_t noon = std::mktime(&day);
    const platform::ini::IniText pwf(paths::FirstStartPersistentWellFactors(rme, noon));
    EXPECT_EQ(pwf.sections(),
              (std::vector<std::string>{"Identification", "485DF22_!_535RDF45", "490/20X_!_530/30M"}));
    std::string value;
    ASSERT_TRUE(pwf.find("Identification", "IniFileType", value));
    EXPECT_EQ(value, "PWF");
    for (const char* pair : {"485DF22_!_535RDF45", "490/20X_!_530/30M"}) {
        const auto entries = pwf.entries(pair);
        ASSERT_EQ(entries.size(), 97u) << pair;
        EXPECT_EQ(entries.front(), (std::pair<std::string, std::string>{"Date", "03/07/26"})) << pair;
        EXPECT_EQ(entries[1].first, "A1");
        EXPECT_EQ(entries[12].first, "A12");
        EXPECT_EQ(entries[96].first, "H12");
        const char* byRow[] = {"1.3333", "1.2381", "1.1429", "1.0476",
                               "0.9524", "0.8571", "0.7619", "0.6667"};
        for (std::size_t k = 1; k < entries.size(); ++k)
            EXPECT_EQ(entries[k].second, byRow[(k - 1) / 12]) << pair << " " << entries[k].first;
    }
}

TEST(PrintoutName, TheSourcesFileNameWithoutFolderAndExtensionThenTheKind) {
    struct Case {
        const char* source;
        const char* kind;
        const char* expected;
    };
    const Case cases[] = {
        {"/home/u/Parvex/User1/quant.odm", "Amplification Graph", "quant Amplification Graph"},
        {"C:\\data\\quant.odm", "Melt Peak Data", "quant Melt Peak Data"},
        {"2Step.tmo", "Protocol", "2Step Protocol"},
        {"persistentwf.psm", "FAM-490 Quantities", "persistentwf FAM-490 Quantities"},
        {"run.2024.odm", "Threshold Results", "run.2024 Threshold Results"},
        {".hidden", "Report", ".hidden Report"},
        {"", "Standard Curve Graph", "Untitled Standard Curve Graph"},
        {"Custom.tmo", "", "Custom"},
    };
    for (const Case& c : cases) EXPECT_EQ(paths::PrintoutName(c.source, c.kind), c.expected) << c.source;
}
