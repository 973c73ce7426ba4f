/*
 * Drives DataAnalyst through opening, saving, editing and querying its optical data record. Most
 * tests put FakeFiles beneath it: onOpen fills the record, the status fields choose success or
 * failure, and the opened and saved lists show which calls arrived. The last test uses ODMFiles
 * and a temporary folder for a round trip through disk. Results are read from return codes, the
 * record itself, and the log lines and message boxes held by a capture object. The dirty flag,
 * which marks unsaved changes, runs through many of the cases.
 */
#include "analysis/data_analyst.h"
#include "analysis/odm_files.h"

#include "analyst_fixture.h"
#include "capture.h"
#include "od_fixture.h"
#include "odf_records.h"
#include "test_folder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

namespace analysis {
namespace {

using namespace opticaldata::testing;
using analysis::testing::FakeFiles;
using opticaldata::ODDocRec;

// Collection flags are masks combined with |, so one reading can be both collected and analysed in
// real time.
constexpr std::int16_t C = opticaldata::collect::kCollect;
constexpr std::int16_t RT = opticaldata::collect::kRealTimeAnalysis;
constexpr std::int16_t MC = opticaldata::collect::kMeltCurve;
constexpr std::int16_t X = opticaldata::kContinuesCycle;

// A current file: one PCR stage of two cycles.
void CurrentFile(ODDocRec& rec) {
    // The two versions steer different things: Version decides about conversion, and
    // OriginalFileVersion about logging the platform information. Tests below override one and
    // leave the other.
    rec.Version = "02.00";
    rec.OriginalFileVersion = "02.00";
    AddReadings(rec, {Reading(2, 2, 1, C | RT), Reading(2, 2, 2, C | RT)});
    // Has to agree with the readings added above; a count beyond the stored readings ends in a
    // subscript error, as a later test shows.
    rec.QCDataCount = 2;
    rec.StagePartition.AnalysisEnabled = -1;
    // The stage number matches the first argument of both readings, and the separate count has to
    // be kept in step with the list.
    rec.StagePartition.PCRStages = {2};
    rec.StagePartition.PCRStageCount = 1;
    // Well 5 is the second entry, so later checks reach it as WellInfos[1], not WellInfos[5].
    rec.PSDocOriginal = Plate({Well(0, {1}), Well(5, {1})});
}

// The analyst keeps a reference to the fake files, so tests can change a status after
// construction. Members are built in declaration order, hence files must stay above analyst.
class DataAnalystTest : public ::testing::Test {
protected:
    FakeFiles files;
    DataAnalyst analyst{files};
    common::testing::Capture capture;
};

// Each operation, started from a clean and from a dirty record, and the flag it leaves.
TEST_F(DataAnalystTest, DirtyStateTable) {
    struct Case {
        const char* name;
        std::function<void(DataAnalyst&, FakeFiles&)> op;
        bool fromClean;
        bool fromDirty;
    };
    // Read the last two values as a pair: true, true means the operation sets the flag; false,
    // false that it clears it; false, true that it leaves the flag alone. Failures belong to the
    // last group, so a failed open or save does not lose track of unsaved changes.
    const Case cases[] = {
        {"description", [](DataAnalyst& a, FakeFiles&) { a.SetODMasterRecDescription(0, "new"); }, true,
         true},
        {"set_dirty", [](DataAnalyst& a, FakeFiles&) { a.SetODMasterRecDirtyState(true); }, true, true},
        {"set_clean", [](DataAnalyst& a, FakeFiles&) { a.SetODMasterRecDirtyState(false); }, false, false},
        {"open",
         [](DataAnalyst& a, FakeFiles& f) {
             f.onOpen = CurrentFile;
             // A failing ASSERT inside the lambda leaves only the lambda; the loop below still
             // goes on to check the flag.
             ASSERT_EQ(a.OpenODMasterRec(0, "/d/a.odm"), 0);
         },
         false, false},
        {"open_fails",
         [](DataAnalyst& a, FakeFiles& f) {
             f.openStatus = 1061;
             EXPECT_EQ(a.OpenODMasterRec(0, "/d/a.odm"), 1061);
         },
         false, true},
        {"open_empty_path", [](DataAnalyst& a, FakeFiles&) { EXPECT_EQ(a.OpenODMasterRec(0, ""), 1058); },
         false, true},
        {"save_odm",
         [](DataAnalyst& a, FakeFiles&) {
             // SaveODMasterRec takes no format argument and uses the one stored in the record, so
             // the format is set first. Format 2 is the data file.
             a.SetFileFormat(2);
             EXPECT_EQ(a.SaveODMasterRec(0), 0);
         },
         false, false},
        {"save_odm_fails",
         [](DataAnalyst& a, FakeFiles& f) {
             a.SetFileFormat(2);
             f.saveStatus = 75;
             EXPECT_EQ(a.SaveODMasterRec(0), 75);
         },
         false, true},
        {"save_csv",
         [](DataAnalyst& a, FakeFiles&) {
             // Format 1 writes successfully but does not count as saving the record, so a dirty
             // record stays dirty.
             a.SetFileFormat(1);
             EXPECT_EQ(a.SaveODMasterRec(0), 0);
         },
         false, true},
        {"save_as_odm",
         [](DataAnalyst& a, FakeFiles&) { EXPECT_EQ(a.SaveODMasterRecToFile(0, "/d/b.odm", 2), 0); }, false,
         false},
        {"export_csv",
         [](DataAnalyst& a, FakeFiles&) { EXPECT_EQ(a.SaveODMasterRecToFile(0, "/d/b.csv", 1), 0); }, false,
         true},
        {"save_with_plate_setups",
         [](DataAnalyst& a, FakeFiles&) {
             a.SetFileFormat(2);
             EXPECT_EQ(a.SaveODMasterRecWithPSDocRecs(Plate({Well(1, {1})}), Plate({Well(2, {1})})), 0);
         },
         false, false},
        {"file_name", [](DataAnalyst& a, FakeFiles&) { a.SetODMasterRecFileName(0, "/d/c.odm"); }, false,
         true},
        {"file_format", [](DataAnalyst& a, FakeFiles&) { a.SetFileFormat(1); }, false, true},
        {"clear", [](DataAnalyst& a, FakeFiles&) { opticaldata::modDAUtils::ClearODMasterRec(a.Record()); },
         false, false},
    };
    for (const Case& c : cases) {
        for (bool startDirty : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (startDirty ? " from dirty" : " from clean"));
            // New objects for each run keep an onOpen handler or an error status set by one
            // operation from reaching the next.
            FakeFiles f;
            DataAnalyst a{f};
            // Written straight to the record, because the setter is itself one of the operations
            // in the table.
            a.Record().Dirty = startDirty;
            c.op(a, f);
            EXPECT_EQ(a.QueryODMasterRecDirtyState(0), startDirty ? c.fromDirty : c.fromClean);
        }
    }
}

TEST_F(DataAnalystTest, ExportKeepsTheDataFileAndSaveAsMovesIt) {
    analyst.SetODMasterRecFileName(0, "/d/run.odm");
    analyst.SetFileFormat(2);
    // An export writes to the given path, yet the record keeps its own name and format, so the
    // next plain save still goes to the data file.
    EXPECT_EQ(analyst.SaveODMasterRecToFile(0, "/d/run.csv", 1), 0);
    EXPECT_EQ(analyst.QueryODMasterRecFileName(0), "/d/run.odm");
    EXPECT_EQ(analyst.Record().FileFormat, 2);

    files.saveStatus = 1116;  // a failed export restores them just the same
    EXPECT_EQ(analyst.SaveODMasterRecToFile(0, "/d/other.csv", 1), 1116);
    EXPECT_EQ(analyst.QueryODMasterRecFileName(0), "/d/run.odm");
    EXPECT_EQ(analyst.Record().FileFormat, 2);

    files.saveStatus = 0;
    // Saving in format 2 makes the new path the record's file, unlike the exports above.
    EXPECT_EQ(analyst.SaveODMasterRecToFile(0, "/d/copy.odm", 2), 0);
    EXPECT_EQ(analyst.QueryODMasterRecFileName(0), "/d/copy.odm");
    // The failed export is listed too: the fake notes each call that reaches it, whatever status
    // it returns.
    EXPECT_EQ(files.saved,
              (std::vector<FakeFiles::Save>{{"/d/run.csv", 1}, {"/d/other.csv", 1}, {"/d/copy.odm", 2}}));
}

// Bad arguments are turned away before the file layer is called, and the record's name stays as it
// was. Formats 0 and 3 lie just outside the accepted 1 and 2.
TEST_F(DataAnalystTest, SaveToFileRefusesEmptyPathAndUnknownFormat) {
    analyst.SetODMasterRecFileName(0, "/d/run.odm");
    EXPECT_EQ(analyst.SaveODMasterRecToFile(0, "", 2), 1058);
    EXPECT_EQ(analyst.SaveODMasterRecToFile(0, "/d/x.txt", 3), 1082);
    EXPECT_EQ(analyst.SaveODMasterRecToFile(0, "/d/x.txt", 0), 1082);
    EXPECT_TRUE(files.saved.empty());
    EXPECT_EQ(analyst.QueryODMasterRecFileName(0), "/d/run.odm");
}

TEST_F(DataAnalystTest, OpenResetsTheWorkingPlateSetupAndAppliesTheEdits) {
    files.onOpen = [](ODDocRec& rec) {
        CurrentFile(rec);
        auto& edits = rec.UserDataAnalysis.PlateSetupPostRunEdit;
        // The edit names well 5 and gives it two samples where the file has one. Merging goes by
        // well number, so it changes the second entry and adds no third.
        edits.Wells = {Well(5, {1, 2})};
        edits.EditedWellCount = 1;
    };
    // Left over from earlier work; well 40 must be gone after the open, which the size of 2 below
    // confirms.
    analyst.Record().PSDoc = Plate({Well(40, {4})});
    ASSERT_EQ(analyst.OpenODMasterRec(1, "/d/a.odm"), 0);
    EXPECT_EQ(files.opened, std::vector<std::string>{"/d/a.odm"});
    const auto& ps = analyst.Record().PSDoc;
    ASSERT_EQ(ps.WellInfos.size(), 2u);
    EXPECT_EQ(ps.WellInfos[1].Samples.size(), 2u);
    EXPECT_EQ(analyst.Record().PSDocOriginal.WellInfos[1].Samples.size(), 1u);  // never edited
    // The edited plate is also handed to the state of head 0, although the open call passed 1 as
    // its first argument.
    EXPECT_EQ(analyst.HeadState(0).RunPlateSetup, ps);
}

TEST_F(DataAnalystTest, OpenRefusesAnIllegalStageLayout) {
    files.onOpen = [](ODDocRec& rec) {
        CurrentFile(rec);
        // The file layer reports success here; the refusal comes from the stage check that follows
        // the read, since two PCR stages are more than the analysis accepts.
        rec.StagePartition.PCRStages = {2, 4};
        rec.StagePartition.PCRStageCount = 2;
    };
    // Starts dirty so that a refused open which cleared the flag would be noticed.
    analyst.Record().Dirty = true;
    EXPECT_EQ(analyst.OpenODMasterRec(0, "/d/two.odm"), 1290);
    EXPECT_TRUE(analyst.Record().Dirty);
    ASSERT_EQ(capture.boxes().size(), 1u);
    EXPECT_NE(capture.boxes()[0].text.find("contains multiple PCR quantification stages."),
              std::string::npos);
}

TEST_F(DataAnalystTest, OpenConvertsEveryVersionButOnePointTwentyTwo) {
    struct Case {
        const char* version;
        std::int32_t status;
        std::int32_t firstGroup;  // set by the conversion of 01.10 and 01.11
    };
    // Versions 01.10 and 01.11 are converted and leave the first reading in group 1. Version 01.00
    // is too old to convert and gives status 1128; the others open with group 0.
    const Case cases[] = {
        {"01.22", 0, 0}, {"02.00", 0, 0}, {"01.10", 0, 1}, {"01.11", 0, 1}, {"01.00", 1128, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version);
        FakeFiles f;
        DataAnalyst a{f};
        f.onOpen = [&](ODDocRec& rec) {
            CurrentFile(rec);
            rec.Version = c.version;
            rec.PSDocOriginal.Header.SelFluorCount = 1;
        };
        EXPECT_EQ(a.OpenODMasterRec(0, "/d/v.odm"), c.status);
        if (c.status != 0) {
            // A file that cannot be converted leaves the record as it was.
            EXPECT_TRUE(a.Record().FilePath.empty());
            // The file's readings were not taken over, so there is no reading group to check.
            continue;
        }
        EXPECT_EQ(a.Record().OpticalDataList[0].Header.ReadingGroup, c.firstGroup);
    }
}

TEST_F(DataAnalystTest, OpenLogsPlatformInformationFromOnePointSeventeen) {
    for (const char* original : {"01.16", "01.17", "02.00"}) {
        SCOPED_TRACE(original);
        // A capture for each version, so a platform line logged by one open cannot satisfy the
        // check for the next.
        common::testing::Capture local;
        FakeFiles f;
        DataAnalyst a{f};
        f.onOpen = [&](ODDocRec& rec) {
            CurrentFile(rec);
            rec.OriginalFileVersion = original;
        };
        ASSERT_EQ(a.OpenODMasterRec(0, "/d/p.odm"), 0);
        const bool logged =
            std::any_of(local.sink.lines.begin(), local.sink.lines.end(),
                        [](const std::string& l) { return l.find("(File)") != std::string::npos; });
        // Plain string comparison orders these versions correctly because both parts are padded to
        // two digits.
        EXPECT_EQ(logged, std::string(original) >= "01.17");
        EXPECT_FALSE(local.sink.lines.empty());  // the file versions are always logged
    }
}

// The auto-save predicate: a running head in its dwell, with time left for a save.
TEST_F(DataAnalystTest, AutoSavePredicateTable) {
    struct Case {
        const char* name;
        std::int32_t runState;
        std::int32_t stepState;
        std::int16_t remaining;
        std::int32_t lastSaveTenths;
        std::int16_t use;
        std::int16_t stepFlags;
        bool separatePlate;
        bool wfCollected;
        bool enabled;
    };
    // The time rows find the limit. A remaining 3 s is 30 tenths; a last save of 25 tenths plus a
    // margin of 5 just fits, 26 does not. For long dwells the limit lies at 59985 + 5 = 59990
    // tenths, so 32767 s is treated as 5999 s. A step that collects data blocks the save. Step
    // flag 4 blocks it only while well factors come from a separate plate and are not yet
    // collected.
    const Case cases[] = {
        {"dwell", 1, 2, 30, 0, 1, 0, false, false, true},
        {"calibration", 1, 2, 30, 0, 5, 0, false, false, true},
        {"end_point", 1, 2, 30, 0, 2, 0, false, false, false},
        {"ramp", 1, 1, 30, 0, 1, 0, false, false, false},
        {"paused", 2, 2, 30, 0, 1, 0, false, false, false},
        {"collecting_step", 1, 2, 30, 0, 1, C, false, false, false},
        {"exactly_enough_time", 1, 2, 3, 25, 1, 0, false, false, true},
        {"half_a_second_short", 1, 2, 3, 26, 1, 0, false, false, false},
        {"long_dwell_capped", 1, 2, 32767, 59986, 1, 0, false, false, false},
        {"long_dwell_capped_enough", 1, 2, 32767, 59985, 1, 0, false, false, true},
        {"well_factor_step_own_plate", 1, 2, 30, 0, 1, 4, false, false, true},
        {"well_factor_from_separate_plate", 1, 2, 30, 0, 1, 4, true, false, false},
        {"separate_plate_factors_collected", 1, 2, 30, 0, 1, 4, true, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DataAnalyst a{files};
        HeadRunState& h = a.HeadState(1);
        h.Status.RunState = c.runState;
        h.Status.StepState = c.stepState;
        h.Status.DwellTimeRemaining = c.remaining;
        h.LastAutoSaveTenths = c.lastSaveTenths;
        h.RunPlateSetup.Header.PlateSetupUse = c.use;
        h.StepCollectionFlags = c.stepFlags;
        h.WellFactorsFromSeparatePlate = c.separatePlate;
        h.WellFactorsCollected = c.wfCollected;
        EXPECT_EQ(a.IsODMRAutoSaveEnabled(1), c.enabled);
        EXPECT_FALSE(a.IsODMRAutoSaveEnabled(0));  // the other head is idle
    }
}

TEST_F(DataAnalystTest, AutoSaveForAnUnknownHeadIsReportedAndFalse) {
    // Valid heads are 0 and 1. The subscript error, number 9, is caught inside the call and
    // logged, so the caller sees only false and no exception.
    EXPECT_FALSE(analyst.IsODMRAutoSaveEnabled(2));
    ASSERT_FALSE(capture.sink.lines.empty());
    EXPECT_NE(capture.sink.lines.front().find("IsODMRAutoSaveEnabled: System Error = 9"), std::string::npos);
}

TEST_F(DataAnalystTest, QueriesCopyOut) {
    ODDocRec& rec = analyst.Record();
    CurrentFile(rec);
    rec.Description = "desc";
    rec.Owner = "lab";
    rec.FilterWheelSetup.name = "Standard";
    rec.TODoc.Header.ProtocolUsage = 3;
    // Opening a file normally fills the working plate setup; this test builds the record by hand,
    // so it makes the copy itself.
    rec.PSDoc = rec.PSDocOriginal;
    EXPECT_EQ(analyst.QueryODMasterRecDescription(1), "desc");
    EXPECT_EQ(analyst.QueryODMasterRecOwner(), "lab");
    EXPECT_EQ(analyst.QueryODMasterRecFilterWheelSetup(0), "Standard");
    EXPECT_EQ(analyst.QueryODMasterRecProtocolUsage(), 3);

    // Outputs start at a value that a correct answer cannot have, so a query that leaves one
    // untouched fails the check.
    std::int32_t count = -1;
    std::vector<opticaldata::OpticalDataListEntry> list;
    analyst.QueryODOpticalDataList(count, list);
    EXPECT_EQ(count, 2);
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[1], rec.OpticalDataList[1]);

    std::int16_t wells = -1;
    std::vector<std::int16_t> indexes;
    analyst.QueryODWellIndexList(wells, indexes);
    EXPECT_EQ(wells, 2);
    EXPECT_EQ(indexes, (std::vector<std::int16_t>{0, 5}));
    analyst.QueryODWellInfoIndexList(wells, indexes);
    // The same two wells, now as positions in WellInfos instead of well numbers: well 5 is entry
    // 1.
    EXPECT_EQ(indexes, (std::vector<std::int16_t>{0, 1}));

    std::int32_t closed = -1;
    analyst.QueryODClosedQCDCSCount(closed);
    EXPECT_EQ(closed, 1);  // the last PCR reading is in cycle 2
}

TEST_F(DataAnalystTest, EmptyListsKeepOneEntry) {
    std::int16_t wells = -1;
    std::vector<std::int16_t> indexes;
    analyst.QueryODWellIndexList(wells, indexes);
    EXPECT_EQ(wells, 0);
    // An empty result is a list with one default entry beside a count of 0. Callers must loop by
    // the count; the size of the list would give them one entry too many.
    EXPECT_EQ(indexes, std::vector<std::int16_t>{0});
    std::int32_t count = -1;
    std::vector<opticaldata::OpticalDataListEntry> list;
    analyst.QueryODOpticalDataList(count, list);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(list.size(), 1u);
    std::int32_t closed = -1;
    analyst.QueryODClosedQCDCSCount(closed);
    EXPECT_EQ(closed, 0);
}

TEST_F(DataAnalystTest, MoreReadingsThanASixteenBitListHoldsOverflow) {
    ODDocRec& rec = analyst.Record();
    // With 32769 readings the last index is 32768, one more than a signed 16-bit integer holds.
    rec.OpticalDataList.resize(32769);
    rec.DataCount = 32769;
    std::int32_t count = -1;
    std::vector<opticaldata::OpticalDataListEntry> list;
    analyst.QueryODOpticalDataList(count, list);
    // On overflow the count keeps its old value and the list gets no partial copy; error 6 goes to
    // the log.
    EXPECT_EQ(count, -1);
    EXPECT_TRUE(list.empty());
    ASSERT_FALSE(capture.sink.lines.empty());
    EXPECT_NE(capture.sink.lines.front().find("QueryODOpticalDataList: System Error = 6"), std::string::npos);

    // One reading fewer puts the last index at 32767, which still fits. The count itself is 32-bit
    // and can return 32768.
    rec.OpticalDataList.resize(32768);
    rec.DataCount = 32768;
    analyst.QueryODOpticalDataList(count, list);
    EXPECT_EQ(count, 32768);
}

TEST_F(DataAnalystTest, ACountBeyondTheStoredReadingsIsASubscriptFault) {
    ODDocRec& rec = analyst.Record();
    rec.QCDataCount = 3;  // no readings behind it
    std::int32_t closed = 7;
    analyst.QueryODClosedQCDCSCount(closed);
    // The fault leaves the output as the caller set it, so 7 here is the starting value and not a
    // result.
    EXPECT_EQ(closed, 7);
    ASSERT_FALSE(capture.sink.lines.empty());
    EXPECT_NE(capture.sink.lines.front().find("System Error = 9"), std::string::npos);
}

TEST_F(DataAnalystTest, ProtocolCopyWithoutInsertedSteps) {
    SetProtocol(analyst.Record(), {Row(1, 1, 0), Row(2, 1, 16), Row(X, 2, C)});
    opticaldata::TODocRec doc;
    // Three rows go in and two come out when the second argument is true. The copy is handed to
    // the caller's document, with the file path included.
    EXPECT_EQ(analyst.QueryODMasterRecTODocRec(doc, true), 0);
    EXPECT_EQ(doc.ThermalRows.size(), 2u);
    EXPECT_EQ(doc.FilePath, "run.tmo");
}

}  // namespace
}  // namespace analysis

namespace analysis {
namespace {

// Writer and reader are separate objects, so whatever the reader holds must have passed through
// the file on disk.
TEST(DataAnalystFiles, SaveAndOpenADataFile) {
    common::testing::Capture capture;
    platform::testing::TempFolder folder;
    ODMFiles files;
    DataAnalyst writer{files};
    writer.Record() = opticaldata::testing::SmallRun();
    // Made dirty first, so the clean flag after the save is the work of the save. The reader below
    // is prepared in the same way for the open.
    writer.SetODMasterRecDirtyState(true);
    ASSERT_EQ(writer.SaveODMasterRecToFile(0, folder.file("run.odm"), 2), 0);
    EXPECT_FALSE(writer.QueryODMasterRecDirtyState(0));

    DataAnalyst reader{files};
    reader.SetODMasterRecDirtyState(true);
    ASSERT_EQ(reader.OpenODMasterRec(0, folder.file("run.odm")), 0);
    EXPECT_FALSE(reader.QueryODMasterRecDirtyState(0));
    EXPECT_EQ(reader.QueryODMasterRecDataCount(0), 1);
    EXPECT_EQ(reader.QueryODMasterRecQCDataCount(0), 1);
    // The post-run edit of well 5 is applied to the working plate setup only.
    EXPECT_EQ(reader.Record().PSDoc.WellInfos[1].Samples.size(), 1u);
    // The original setup still has no sample in well 5, so the edit travels in the file as an edit
    // and is applied again at each open.
    EXPECT_EQ(reader.Record().PSDocOriginal.WellInfos[1].SampleCount, 0);
    EXPECT_TRUE(capture.boxes().empty());
}

}  // namespace
}  // namespace analysis
