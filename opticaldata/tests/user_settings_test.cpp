/*
 * Checks how user edits to plate wells are merged into a stored edit list and then applied to a
 * plate document, how a change of melt-peak settings is detected, and how the stored settings are
 * read and updated. The first helpers stamp a version into an edit and read back pairs of well and
 * version, so a test can tell which of two edits to one well survived. Tests that expect an error
 * or a skipped edit create their capture object before the call, then compare the return code, the
 * data and the logged text.
 */
#include "opticaldata/user_settings.h"

#include "capture.h"
#include "od_fixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace opticaldata {
namespace {

using namespace opticaldata::testing;

// A well edit; `version` (kept in Flag1) tells the edits of one well apart.
WellInfoRec Edit(std::int16_t well, std::int16_t version = 0,
                 std::initializer_list<std::int32_t> dyes = {1}) {
    WellInfoRec w = Well(well, dyes);
    w.Flag1 = version;
    return w;
}

// Well index and version of each stored edit.
std::vector<std::pair<int, int>> Keys(const PlateSetupPostRunEditRec& r) {
    std::vector<std::pair<int, int>> keys;
    // Walks the count rather than the vector, so spare entries beyond EditedWellCount do not
    // appear in the result.
    for (std::int32_t i = 0; i < r.EditedWellCount; ++i)
        keys.emplace_back(r.Wells[i].WellIndex, r.Wells[i].Flag1);
    return keys;
}

TEST(PostRunEditMerge, CaseTable) {
    using K = std::vector<std::pair<int, int>>;
    struct Case {
        const char* name;
        std::vector<WellInfoRec> stored;
        std::vector<WellInfoRec> given;
        K result;
    } cases[] = {
        {"nothing stored: the given edits, sorted", {}, {Edit(12, 1), Edit(5, 1)}, K{{5, 1}, {12, 1}}},
        {"new well between, newer version of a stored well",
         {Edit(3), Edit(12)},
         {Edit(5, 1), Edit(12, 1)},
         K{{3, 0}, {5, 1}, {12, 1}}},
        {"new well before all", {Edit(3), Edit(12)}, {Edit(1, 1)}, K{{1, 1}, {3, 0}, {12, 0}}},
        {"new wells after all, given unsorted",
         {Edit(3)},
         {Edit(40, 1), Edit(20, 1)},
         K{{3, 0}, {20, 1}, {40, 1}}},
        {"the same well replaced", {Edit(5)}, {Edit(5, 1)}, K{{5, 1}}},
        {"stored wells after the given ones",
         {Edit(30), Edit(31)},
         {Edit(2, 1)},
         K{{2, 1}, {30, 0}, {31, 0}}},
        {"two edits of one well in one call: the later wins",
         {Edit(9)},
         {Edit(7, 1), Edit(7, 2)},
         K{{7, 2}, {9, 0}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PlateSetupPostRunEditRec stored = Edits(c.stored);
        // The first argument is both input and output. With wells 3 and 12 stored and version 1 of
        // wells 5 and 12 given, it ends as 3, 5, 12, where only well 3 still has version 0.
        ASSERT_EQ(MergePlateSetupPostRunEdits(stored, Edits(c.given)), 0);
        EXPECT_EQ(Keys(stored), c.result);
        // Keys cannot see entries beyond the count, so the vector's size is checked separately.
        // Versions 1 and 2 of well 7 merged with stored well 9 must leave two entries, not three.
        EXPECT_EQ(stored.Wells.size(), c.result.size());
    }
}

TEST(PostRunEditMerge, OnlyTheCountedEntriesOfBothListsTakePart) {
    PlateSetupPostRunEditRec stored = Edits({Edit(3), Edit(50)});
    stored.EditedWellCount = 1;  // well 50 is a spare entry
    PlateSetupPostRunEditRec given = Edits({Edit(8, 1), Edit(60, 1)});
    given.EditedWellCount = 1;
    ASSERT_EQ(MergePlateSetupPostRunEdits(stored, given), 0);
    // Wells 50 and 60 are physically in the vectors but outside the counts, so neither may show up
    // in the merged list.
    EXPECT_EQ(Keys(stored), (std::vector<std::pair<int, int>>{{3, 0}, {8, 1}}));
}

TEST(PostRunEditMerge, SamplesInUseAreSortedByDyeCode) {
    WellInfoRec well = Edit(4, 1, {8, 1, 2});
    // Appending to the vector directly leaves the well's other fields as they were, so this fourth
    // record is not counted as in use.
    well.Samples.push_back(WellSampleRecord{});  // a spare entry after the samples in use
    well.Samples.back().SampleId = "spare";
    PlateSetupPostRunEditRec stored;
    ASSERT_EQ(MergePlateSetupPostRunEdits(stored, Edits({well})), 0);
    const auto& samples = stored.Wells[0].Samples;
    ASSERT_EQ(samples.size(), 4u);
    EXPECT_EQ(samples[0].PSCDyeCode, 1);
    EXPECT_EQ(samples[1].PSCDyeCode, 2);
    EXPECT_EQ(samples[2].PSCDyeCode, 8);
    // The spare record keeps its place behind the sorted codes 1, 2, 8 and is not dropped.
    EXPECT_EQ(samples[3].SampleId, "spare");
}

TEST(PostRunEditMerge, ACountBeyondItsListChangesNothing) {
    common::testing::Capture capture;
    PlateSetupPostRunEditRec stored = Edits({Edit(3)});
    PlateSetupPostRunEditRec given = Edits({Edit(5, 1)});
    // One entry but a count of two. The call must fail as a whole: well 5 is a valid entry, yet it
    // may not reach the stored list.
    given.EditedWellCount = 2;
    EXPECT_EQ(MergePlateSetupPostRunEdits(stored, given), 9);
    EXPECT_EQ(Keys(stored), (std::vector<std::pair<int, int>>{{3, 0}}));
    EXPECT_EQ(capture.sink.lines.front(), "UpdatePSPostRunEditRec: System Error = 9");
}

TEST(PostRunEditApply, AnEditOfAMissingWellIsSkippedAndLoggedTheOthersApply) {
    common::testing::Capture capture;
    PSDocRec working = Plate({Well(0, {1}), Well(5, {1}), Well(12, {1})});
    const PlateSetupPostRunEditRec edits = Edits({Edit(0, 1, {1, 2}), Edit(7, 1), Edit(12, 1, {4})});
    EXPECT_EQ(ApplyPlateSetupPostRunEdits(working, edits), 1168);
    EXPECT_EQ(working.WellInfos[0], edits.Wells[0]);
    // Edits are matched by well index, not by position: the edit for well 7 and the plate's well 5
    // are both second in their lists, and well 5 must stay as it was.
    EXPECT_EQ(working.WellInfos[1], Well(5, {1}));
    EXPECT_EQ(working.WellInfos[2], edits.Wells[2]);  // applied although an earlier edit was skipped
    EXPECT_EQ(capture.sink.lines,
              std::vector<std::string>{"UpdatePSDocRecFromUDAR: Edit of well index 7 skipped, "
                                       "the well is not in the plate setup."});
    // A skipped edit is only logged; no message box may appear.
    EXPECT_TRUE(capture.boxes().empty());
}

TEST(PostRunEditApply, AllEditsFoundAnswersZeroAndLogsNothing) {
    common::testing::DiagnosticsCapture log;
    PSDocRec working = Plate({Well(5, {1})});
    EXPECT_EQ(ApplyPlateSetupPostRunEdits(working, Edits({Edit(5, 3)})), 0);
    EXPECT_EQ(working.WellInfos[0].Flag1, 3);
    EXPECT_TRUE(log.lines.empty());
}

// Melt-peak settings of one dye layer.
MeltPeakOverrideRecEx Override(const std::string& well, double peakTemp, const std::string& name = "P1") {
    MeltPeakOverrideRecEx o;
    o.WellId = well;
    o.PeakTemp = peakTemp;
    o.PeakName = name;
    o.OverrideFlag = -1;
    // The peak window reaches two degrees to either side, so a peak at 80.0 runs from 78.0 to
    // 82.0.
    o.BeginTemp = peakTemp - 2.0;
    o.EndTemp = peakTemp + 2.0;
    return o;
}

MPDARecUserParams Melt(std::vector<MeltPeakOverrideRecEx> overrides) {
    MPDARecUserParams m;
    m.Criteria.Threshold = 1.0;
    m.Criteria.IncludePositivePeaks = -1;
    // The count must be taken before the move below, which leaves the parameter without dependable
    // contents.
    m.OverrideCount = static_cast<std::int32_t>(overrides.size());
    m.Overrides = std::move(overrides);
    return m;
}

TEST(MeltSettingsDirty, CaseTable) {
    UserDataAnalysisRec udar;
    udar.DyeLayerParams.resize(2);
    // The settings go into entry 1 while entry 0 keeps its defaults, so comparing against the
    // wrong layer would make the unchanged case report a difference.
    udar.DyeLayerParams[1].MPDA = Melt({Override("A1", 80.0), Override("B2", 84.5)});
    struct Case {
        const char* name;
        std::function<void(MPDARecUserParams&)> change;
        bool dirty;
    } cases[] = {
        {"the same settings", [](MPDARecUserParams&) {}, false},
        {"the same overrides in another order",
         [](MPDARecUserParams& m) { std::swap(m.Overrides[0], m.Overrides[1]); }, false},
        {"peak index alone", [](MPDARecUserParams& m) { m.Overrides[0].PeakIndex = 3; }, false},
        {"threshold", [](MPDARecUserParams& m) { m.Criteria.Threshold = 2.0; }, true},
        {"negative peaks", [](MPDARecUserParams& m) { m.Criteria.IncludeNegativePeaks = -1; }, true},
        {"minimum width", [](MPDARecUserParams& m) { m.Criteria.MinimumWidth = 0.5; }, true},
        {"one override fewer",
         [](MPDARecUserParams& m) {
             // List and count shrink together, so the case tests a removed override and not a
             // mismatch between the two.
             m.Overrides.pop_back();
             m.OverrideCount = 1;
         },
         true},
        {"equal content, another peak name", [](MPDARecUserParams& m) { m.Overrides[1].PeakName = "P2"; },
         true},
        {"end temperature", [](MPDARecUserParams& m) { m.Overrides[0].EndTemp += 0.1; }, true},
        {"deleted", [](MPDARecUserParams& m) { m.Overrides[1].Deleted = -1; }, true},
        {"another peak of the well", [](MPDARecUserParams& m) { m.Overrides[1].PeakTemp = 86.0; }, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh copy per case keeps one change from carrying over into the next comparison.
        MPDARecUserParams next = udar.DyeLayerParams[1].MPDA;
        c.change(next);
        EXPECT_EQ(QuerySetDirtyBitForUDARUpdateMP(udar, 1, next), c.dirty);
    }
}

TEST(MeltSettingsDirty, AMissingEntryIsReportedAndAnswersFalse) {
    common::testing::Capture capture;
    UserDataAnalysisRec udar;
    udar.DyeLayerParams.resize(1);
    // Index 2 lies beyond the single entry. The answer false is also what unchanged settings give,
    // so only the logged error tells the two apart.
    EXPECT_FALSE(QuerySetDirtyBitForUDARUpdateMP(udar, 2, Melt({})));
    EXPECT_EQ(capture.sink.lines.front(), "QuerySetDirtyBitForUDARUpdateMP: System Error = 9");
}

TEST(UserSettingsQueries, CopiesAndTheAutoSaveChoice) {
    ODDocRec rec;
    rec.UserDataAnalysis.DyeLayerParams.resize(2);
    rec.UserDataAnalysis.DyeLayerParams[1].DyeLayer = 2;
    rec.UserDataAnalysis.DyeLayerParams[1].TCC.Multiplier = 7.0;
    rec.UserDataAnalysis.PlateSetupPostRunEdit = Edits({Edit(4, 2)});

    UserDyeLayerParams params;
    EXPECT_EQ(QueryOD_UDARUserDyeLayerParams(rec, params, 1), 0);
    EXPECT_EQ(params, rec.UserDataAnalysis.DyeLayerParams[1]);
    PlateSetupPostRunEditRec edits;
    QueryOD_UDARPlateSetupPostRunEditRec(rec, edits);
    EXPECT_EQ(Keys(edits), (std::vector<std::pair<int, int>>{{4, 2}}));

    {
        common::testing::Capture capture;
        UserDyeLayerParams untouched;
        untouched.DyeLayer = 9;
        // Indexes start at zero, so 2 is just past the two entries. The call returns 9 and must
        // leave the caller's record alone, which the preset DyeLayer shows.
        EXPECT_EQ(QueryOD_UDARUserDyeLayerParams(rec, untouched, 2), 9);
        EXPECT_EQ(untouched.DyeLayer, 9);
    }

    // Checked after the queries and before the update: reading must not mark the document dirty,
    // and the flag found set below can then only come from the update.
    EXPECT_FALSE(rec.Dirty);
    UpdateUDARAutoSaveOPDFile(rec, -1);
    EXPECT_EQ(rec.UserDataAnalysis.AutoSaveOPDFile, -1);
    EXPECT_TRUE(rec.Dirty);
}

}  // namespace
}  // namespace opticaldata
