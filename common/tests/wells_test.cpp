/*
 * Covers well names and indexes, dye numberings, well lists, exposure tables, INI identification,
 * time texts and the log line for a refused well factor. Most tests run a table of cases through
 * one function and back through its inverse where there is one. Output variables start at values
 * no correct answer has, such as 9 or 99, so that a call's writing or not writing can be seen.
 * File tests work in a temporary folder. Tests that replace the library's clock or the write hook
 * put it back at their end, because both outlive the test.
 */
#include "common/wells.h"
#include "../../platform/tests/test_folder.h"
#include "capture.h"
#include "common/library_clock.h"
#include "diagnostics_capture.h"
#include "platform/clock.h"
#include "platform/files.h"

#include <gtest/gtest.h>
#include <array>
#include <stdexcept>

using namespace common;
using namespace common::modTCUtilities;

namespace {

// The list functions accept this type although it is defined only here, so they are templates and
// reach the fields by name; renaming one can break the build.
struct Well {
    std::int16_t Flag1 = 0;
    std::int16_t Flag2 = 0;
    std::int16_t WellIndex = 0;
    std::int16_t SampleCount = 0;
    // Marks each record so that its place can be followed through a sort, even between equal
    // wells.
    int tag = 0;
};

// The dye code is the sort key; the id only shows where each record ended up.
struct Sample {
    std::string SampleId;
    std::int32_t PSCDyeCode = 0;
};

}  // namespace

// Rows and columns count from 1 and the index from 0, with 12 wells to a row: C7 is (3 - 1) * 12 +
// (7 - 1) = 30.
TEST(Wells, IndexRowColumnAndName) {
    struct Case {
        std::int16_t row, column, index;
        std::string name;
    } cases[] = {
        {1, 1, 0, "A1"}, {1, 12, 11, "A12"}, {2, 1, 12, "B1"}, {8, 12, 95, "H12"}, {3, 7, 30, "C7"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(WellIndexFromRowCol(c.row, c.column), c.index);
        std::int16_t row = 0, column = 0;
        WellRowColFromIndex(c.index, row, column);
        EXPECT_EQ(row, c.row);
        EXPECT_EQ(column, c.column);
        // The pair counts from 0, unlike row and column above: C7 fills it with row 2 and column
        // 6. WellNameFromRowCol below reads the pair this call fills, so the order matters.
        RowColPair pair{-1, -1};
        EXPECT_EQ(WellNameFromIndex(pair, c.index), c.name);
        EXPECT_EQ(pair.column, c.column - 1);
        EXPECT_EQ(pair.row, c.row - 1);
        EXPECT_EQ(WellNameFromRowCol(pair), c.name);
    }
    EXPECT_EQ(RowLetter(0), "A");
    EXPECT_EQ(RowLetter(7), "H");
}

// The row is the first character's distance from 'A' plus 1, with no folding of case: 'a' gives 97
// - 65 + 1 = 33 and still answers 0. The row is written before the column is read, so a failure
// with 1146 has already changed the row while the column keeps its old value.
TEST(Wells, ParseWellName) {
    struct Case {
        std::string name;
        std::int32_t result;
        std::int16_t row, column;  // column 99 = left unchanged
    } cases[] = {
        {"B12", 0, 2, 12}, {"C7", 0, 3, 7},  {"AX", 1146, 1, 99}, {"A100", 1146, 1, 99},
        {"H1", 0, 8, 1},   {"a1", 0, 33, 1}, {"A", 1146, 1, 99},  {"B 9", 0, 2, 9},
    };
    for (const auto& c : cases) {
        std::int16_t row = 0, column = 99;
        EXPECT_EQ(ParseWellName(c.name, row, column), c.result) << c.name;
        EXPECT_EQ(row, c.row) << c.name;
        EXPECT_EQ(column, c.column) << c.name;
    }
}

// An empty name has no row letter and throws instead of answering a status. Trapped turns the
// exception into number 5 and logs it under the caller's name.
TEST(Wells, EmptyNameFailsIntoTheCallersTrap) {
    common::testing::Capture capture;
    std::int16_t row = 0, column = 0;
    EXPECT_THROW(ParseWellName("", row, column), std::invalid_argument);
    EXPECT_EQ(Trapped("ImportWellIds", [&] { return ParseWellName("", row, column); }), 5);
    EXPECT_EQ(capture.sink.lines.at(0), "ImportWellIds: System Error = 5");
}

// A code has one bit per dye, the index is that bit's position, and the layer is the index plus 1:
// code 4 is index 2 and layer 3.
TEST(DyeLayers, Numberings) {
    struct Case {
        std::int32_t code;
        std::int16_t index;
        std::int32_t layer;
    } cases[] = {{1, 0, 1}, {2, 1, 2}, {4, 2, 3}, {8, 3, 4}};
    for (const auto& c : cases) {
        std::int16_t index = 9;
        EXPECT_EQ(SelFluorCodeToSelFluorIndex(index, c.code), 0);
        EXPECT_EQ(index, c.index);
        std::int32_t layer = 9, code = 9;
        EXPECT_EQ(SelFluorIndexToDyeLayer(layer, c.index), 0);
        EXPECT_EQ(layer, c.layer);
        EXPECT_EQ(SelFluorIndexToSelFluorCode(code, c.index), 0);
        EXPECT_EQ(code, c.code);
    }
    // None, two bits at once, a bit past the fourth, and a negative code are all refused. The
    // index is set to -1 on failure, while the two functions below set their output to 0.
    for (std::int32_t bad : {0, 3, 16, -1}) {
        std::int16_t index = 9;
        EXPECT_EQ(SelFluorCodeToSelFluorIndex(index, bad), 1050) << bad;
        EXPECT_EQ(index, -1);
    }
    for (std::int16_t bad : {-1, 4}) {
        std::int32_t layer = 9, code = 9;
        EXPECT_EQ(SelFluorIndexToDyeLayer(layer, bad), 1050);
        EXPECT_EQ(layer, 0);
        EXPECT_EQ(SelFluorIndexToSelFluorCode(code, bad), 1050);
        EXPECT_EQ(code, 0);
    }
}

TEST(WellLists, FindSortAndTrim) {
    // The third number is the well index. Well 40 appears twice, and the search answers the first,
    // at position 0.
    std::vector<Well> list{{0, 0, 40, 0, 1}, {0, 0, 5, 0, 2}, {0, 0, 40, 0, 3}, {0, 0, 0, 0, 4}};
    std::int16_t position = 7;
    EXPECT_EQ(FindRecordIndexByKey(position, 40, list), 0);
    EXPECT_EQ(position, 0);
    // The position is 0 after a miss too, so only the status tells a miss from a hit on the first
    // record.
    EXPECT_EQ(FindRecordIndexByKey(position, 13, list), 1168);
    EXPECT_EQ(position, 0);

    SortListWellInfo(list);
    std::vector<int> tags;
    for (const auto& w : list) tags.push_back(w.tag);
    EXPECT_EQ(tags, (std::vector<int>{4, 2, 1, 3}));  // equal wells keep their order

    std::vector<Sample> samples{{"c", 8}, {"a", 1}, {"b", 4}, {"a2", 1}};
    SortListWellSampleRecord(samples);
    EXPECT_EQ(samples[0].SampleId, "a");
    EXPECT_EQ(samples[1].SampleId, "a2");
    EXPECT_EQ(samples[3].SampleId, "c");

    // The list is cut only when the given index is its last: with four entries, 3 drops the spare
    // one. A list of one entry is left whole even though 0 is its last index.
    std::vector<Well> built(4);
    TrimWellInfoList(built, 3);  // three wells and the spare entry
    EXPECT_EQ(built.size(), 3u);
    TrimWellInfoList(built, 1);  // not the last index: unchanged
    EXPECT_EQ(built.size(), 3u);
    std::vector<Well> one(1);
    TrimWellInfoList(one, 0);
    EXPECT_EQ(one.size(), 1u);
}

// Both tables hold eight times, each double the one before. A model without a table gets an empty
// list, so a caller has to check for that before indexing.
TEST(Exposure, TablesPerCameraModel) {
    const std::vector<std::int16_t> own{32, 64, 128, 256, 512, 1024, 2048, 4096};
    const std::vector<std::int16_t> earlier{10, 20, 40, 80, 160, 320, 640, 1280};
    EXPECT_EQ(modTCStd::GetExposureTimesForCameraModel(0), own);
    EXPECT_EQ(modTCStd::GetExposureTimesForCameraModel(-1), own);
    for (std::int16_t m : {1, 2, 3}) EXPECT_EQ(modTCStd::GetExposureTimesForCameraModel(m), earlier);
    EXPECT_TRUE(modTCStd::GetExposureTimesForCameraModel(4).empty());
    EXPECT_TRUE(modTCStd::GetExposureTimesForCameraModel(-2).empty());
}

TEST(IniIdentification, CreatesTheSectionInANewFile) {
    platform::testing::TempFolder folder;
    const std::string path = folder.file("Gains.ini");
    EXPECT_EQ(EnsureIniIdentification(path, "GAIN", 3, false), 0);
    std::string text;
    ASSERT_EQ(platform::files::ReadWholeFile(path, text), 0);
    EXPECT_EQ(text, "[Identification]\r\nIniFileType=GAIN\r\nIniFileRevision=3\r\n");

    const std::string pwf = folder.file("pwf.ini");
    EXPECT_EQ(EnsurePWFIniFile(pwf), 0);
    ASSERT_EQ(platform::files::ReadWholeFile(pwf, text), 0);
    EXPECT_EQ(text, "[Identification]\r\nIniFileType=PWF\r\nIniFileRevision=1\r\n");
}

TEST(IniIdentification, ExistingFileKeepsItsContentsAndLosesOnlyReadOnly) {
    platform::testing::TempFolder folder;
    const std::string path = folder.file("pwf.ini");
    // This file has no identification section, and none is added: a file that exists is not
    // rewritten.
    const std::string content = "[FAM_!_ROX]\r\nW0=1.0\r\n";
    ASSERT_EQ(platform::files::WriteFileAtomic(path, content), 0);
    ASSERT_EQ(platform::files::SetReadOnly(path, true), 0);

    // With false as the last argument the read-only mark stays; EnsurePWFIniFile is the call that
    // clears it.
    EXPECT_EQ(EnsureIniIdentification(path, "PWF", 1, false), 0);
    EXPECT_TRUE(platform::files::IsReadOnly(path));
    EXPECT_EQ(EnsurePWFIniFile(path), 0);
    EXPECT_FALSE(platform::files::IsReadOnly(path));
    std::string text;
    ASSERT_EQ(platform::files::ReadWholeFile(path, text), 0);
    EXPECT_EQ(text, content);
}

TEST(IniIdentification, FailureAnswersItsNumberAndShowsNothing) {
    common::testing::Capture capture;
    platform::testing::TempFolder folder;
    EXPECT_EQ(EnsurePWFIniFile(folder.file("missing/pwf.ini")), 76);
    EXPECT_EQ(CurrentFailure().number, 76);

    // The hook makes the write fail, which answers 57 and leaves no file behind. It is global, so
    // leaving it set would also fail the writes of later tests.
    platform::files::SetWriteFaultHookForTesting([](std::size_t) { return false; });
    EXPECT_EQ(EnsurePWFIniFile(folder.file("pwf.ini")), 57);
    platform::files::SetWriteFaultHookForTesting(nullptr);
    EXPECT_FALSE(platform::files::Exists(folder.file("pwf.ini")));
    EXPECT_TRUE(capture.boxes().empty());
    EXPECT_TRUE(capture.sink.lines.empty());
}

TEST(Time, FormatSecondsAsMinSec) {
    struct Case {
        double seconds;
        std::string text;
    } cases[] = {
        {125.4, "2:05"}, {59.5, "1:00"}, {58.5, "0:58"}, {0, "0:00"},
        {3600, "60:00"}, {0.5, "0:00"},  {1.5, "0:02"},  {599.49, "9:59"},
    };
    for (const auto& c : cases) EXPECT_EQ(FormatSecondsAsMinSec(c.seconds), c.text) << c.seconds;
}

TEST(Time, SystemTimeMinutesReadsTheLibraryClock) {
    platform::FakeClock clock(0, 1'700'000'040);
    SetLibrarySystemTimeClock(clock);
    EXPECT_DOUBLE_EQ(GetSystemTimeMinutes(), 1'700'000'040 / 60.0);
    // Advance takes milliseconds: 90,000 adds 90 seconds. The library sees the change, so it
    // refers to this local clock and must be reset before the clock goes away.
    clock.Advance(90'000);
    EXPECT_DOUBLE_EQ(GetSystemTimeMinutes(), 1'700'000'130 / 60.0);
    SetLibrarySystemTimeSource(nullptr);
}

// The factors as the calibration library leaves them after a refusal, in a zeroed
// buffer: read in well order, a value it cannot read left unwritten (1324), one not
// above 0 written and the reading gone on (1234).
TEST(LogRefusedWellFactor, NamesTheFirstWellWithoutAFactorAboveZero) {
    struct Case {
        const char* name;
        std::int32_t status;
        std::int16_t well;      // written 'bad' below; -1: none
        float bad;              // the value at that well
        std::int16_t readUpTo;  // wells read before the library stopped (96: all)
        const char* expected;   // the line, or "" for none
    };
    const Case cases[] = {
        {"not a number at B6", 1324, 17, 0.0f, 17,
         "PWF: Ini/pwf.ini [485DF22_!_535RDF45] well B6: no well factor above 0, return code = 1324"},
        {"negative at H12", 1234, 95, -1.0f, 96,
         "PWF: Ini/pwf.ini [485DF22_!_535RDF45] well H12: no well factor above 0, return code = 1234"},
        {"zero at A1", 1234, 0, 0.0f, 96,
         "PWF: Ini/pwf.ini [485DF22_!_535RDF45] well A1: no well factor above 0, return code = 1234"},
        {"missing at A12", 1324, 11, 0.0f, 11,
         "PWF: Ini/pwf.ini [485DF22_!_535RDF45] well A12: no well factor above 0, return code = 1324"},
        {"too old: no well at fault", 1326, -1, 0.0f, 96, ""},
        {"not a PWF file", 1323, 40, -1.0f, 96, ""},
        {"read", 0, -1, 0.0f, 96, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::array<float, 96> factors{};
        // The bad value is written after the fill because it may lie among the wells read, as at
        // H12. For B6, index 12 + 5 = 17, the fill stops at 16 and the factor stays 0.
        for (std::int16_t i = 0; i < c.readUpTo; ++i) factors[static_cast<std::size_t>(i)] = 1.5f;
        if (c.well >= 0) factors[static_cast<std::size_t>(c.well)] = c.bad;
        common::testing::DiagnosticsCapture log;
        LogRefusedWellFactor("PWF", c.status, "Ini/pwf.ini", "485DF22_!_535RDF45", factors.data(), 96);
        // The status decides before the factors do: 1323 logs nothing although well 40 holds -1.
        if (*c.expected == '\0') {
            EXPECT_TRUE(log.lines.empty());
        } else {
            ASSERT_EQ(log.lines.size(), 1u);
            EXPECT_EQ(log.lines[0], c.expected);
        }
    }
}
