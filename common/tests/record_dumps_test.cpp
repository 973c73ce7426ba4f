/*
 * Checks the text dumps of file versions and well factors by comparing the captured log lines in
 * full. A well is shown as its name, its position in the list and its well index, so the lists
 * here use positions that differ from the indexes. A bad position in the formatter is reported as
 * an error, whereas a factor list that is too short just ends the dump.
 */
#include "common/record_dumps.h"
#include "capture.h"

#include <gtest/gtest.h>

using namespace common;
using namespace common::modTCUtilities;
using common::testing::Capture;

namespace {

// The dump functions accept any list of records with these members; the tests vary WellIndex
// alone.
struct Well {
    std::int16_t Flag1 = 0;
    std::int16_t Flag2 = 0;
    std::int16_t WellIndex = 0;
};

// Only the original version of the run file varies between calls, because that is what decides the
// number of lines.
ODFileVersions Versions(const std::string& original) {
    return {"/u/run.odm", "01.22", original, "plate.psm", "02.01", "02.00", "cycle.tmo", "03.05", "03.01"};
}

}  // namespace

TEST(RecordDumps, FileVersionsFiveOrSixLines) {
    Capture capture;
    LogFileVersions(Versions("01.18"));
    EXPECT_EQ(capture.sink.lines, (std::vector<std::string>{
                                      "Read in odm file: /u/run.odm",
                                      "Current odm version : 01.22  Original version: 01.18",
                                      "Plate Setup     : plate.psm",
                                      "Current psm version : 02.01  Original version: 02.00",
                                      "Protocol        : cycle.tmo",
                                  }));
    capture.sink.lines.clear();
    // 01.19 is the first version here that also gets the protocol version line; 01.18 just below
    // it stops at five lines.
    LogFileVersions(Versions("01.19"));
    ASSERT_EQ(capture.sink.lines.size(), 6u);
    EXPECT_EQ(capture.sink.lines[5], "Current TMO version : 03.05  Original version: 03.01");
    capture.sink.lines.clear();
    LogFileVersions(Versions("02.00"));
    EXPECT_EQ(capture.sink.lines.size(), 6u);
    EXPECT_TRUE(capture.boxes().empty());
}

// Index 95 is 7 full rows of 12 plus 11, so H12. The factor has three decimals, and a half is
// rounded away from zero: 0.0625, which a float holds exactly, becomes 0.063.
TEST(RecordDumps, FormatWellFactor) {
    Capture capture;
    const std::vector<Well> wells{{0, 0, 0}, {0, 0, 95}, {0, 0, 13}};
    struct Case {
        std::int16_t position;
        float factor;
        std::string text;
    } cases[] = {
        {0, 1.2f, " (A1/0/0) Well Factor=1.200 "},
        {1, 0.0625f, " (H12/1/95) Well Factor=0.063 "},
        {2, -0.5f, " (B2/2/13) Well Factor=-0.500 "},
        {2, 12.34567f, " (B2/2/13) Well Factor=12.346 "},
    };
    for (const auto& c : cases) EXPECT_EQ(FormatWellFactor(wells, c.position, c.factor), c.text);
    EXPECT_TRUE(capture.boxes().empty());
    // The list has positions 0 to 2, so 3 gives an empty text and a logged error 9 instead of an
    // exception.
    EXPECT_EQ(FormatWellFactor(wells, 3, 1.0f), "");
    EXPECT_EQ(capture.sink.lines.at(0), "FormatWellFactor: System Error = 9");
}

TEST(RecordDumps, WellFactorLines) {
    Capture capture;
    const std::vector<Well> wells{{0, 0, 0}, {0, 0, 1}};
    const std::vector<float> factors{1.0f, 0.98f};
    LogWellFactors(wells, "FAM-490", factors);
    EXPECT_EQ(capture.sink.lines, (std::vector<std::string>{"Fluor=FAM-490", " (A1/0/0) Well Factor=1.000 ",
                                                            " (A2/1/1) Well Factor=0.980 "}));
    capture.sink.lines.clear();
    // The stored variant replaces the fluorophore line with three lines for file, section and
    // date; the well lines are the same.
    LogPersistentWellFactors(wells, factors, "pwf.ini", "FAM_!_530", "20261213");
    EXPECT_EQ(
        capture.sink.lines,
        (std::vector<std::string>{"PWF File Name=pwf.ini", "PWF Section Name=FAM_!_530", "PWF Date=20261213",
                                  " (A1/0/0) Well Factor=1.000 ", " (A2/1/1) Well Factor=0.980 "}));

    // Fewer factors than wells: the dump ends silently.
    capture.sink.lines.clear();
    LogWellFactors(wells, "FAM-490", std::vector<float>{1.0f});
    // One heading and the first well: the second well has no factor and gets no line.
    EXPECT_EQ(capture.sink.lines.size(), 2u);
    EXPECT_TRUE(capture.boxes().empty());
}
