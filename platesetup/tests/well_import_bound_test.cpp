// The well-identifier import never reads without end: devices and pipes are
// refused before they are read, and a plain file stops at the import's size bound.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <string>

#include "platesetup/well_import.h"
#include "test_support.h"

namespace platesetup {
namespace {

using modWellSampleFileImport::ReadWellSampleFile;

TEST(WellImportBound, EndlessStreamsEndWithTheImportError) {
    kessrin::testing::TempFolder dir;
    const std::string fifo = dir.file("wells.csv");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    struct Case {
        const char* name;
        std::string path;
        std::int32_t status;
    };
    const Case cases[] = {
        {"a device without end", "/dev/zero", 75},
        {"a pipe nobody writes", fifo, 75},
        {"a terminal-like device", "/dev/null", 75},
    };
    for (const Case& c : cases) {
        WellIdentifiers ids;
        ids[0] = "kept";
        EXPECT_EQ(ReadWellSampleFile(c.path, ids), c.status) << c.name;
        EXPECT_EQ(ids[0], "kept") << c.name;
    }
}

TEST(WellImportBound, APlainFileStopsAtTheSizeBound) {
    kessrin::testing::TempFolder dir;
    struct Case {
        const char* name;
        std::string text;
        std::int32_t status;
        std::size_t lastWell;  // a well with text when read
    };
    std::string longLines;  // 95 lines, then one that never ends within the bound
    for (int i = 0; i < 95; ++i) longLines += "S" + std::to_string(i) + "\r\n";
    const Case cases[] = {
        {"one line past the bound", std::string(kMaxImportBytes + 1, 'x'), kImportFileUnexpectedFormat, 0},
        {"the last line runs past the bound", longLines + std::string(kMaxImportBytes, 'y'),
         kImportFileUnexpectedFormat, 0},
        {"a line as long as the bound", std::string(kMaxImportBytes, 'x'), 0, 0},
        // 96 lines are taken; what follows is never read.
        {"96 lines and a tail past the bound", longLines + "last\n" + std::string(kMaxImportBytes, 'z'), 0,
         95},
    };
    for (const Case& c : cases) {
        const std::string path = dir.file("import.csv");
        std::ofstream(path, std::ios::binary) << c.text;
        WellIdentifiers ids;
        EXPECT_EQ(ReadWellSampleFile(path, ids), c.status) << c.name;
        if (c.status == 0) {
            EXPECT_FALSE(ids[c.lastWell].empty()) << c.name;
        }
    }
}

}  // namespace
}  // namespace platesetup
