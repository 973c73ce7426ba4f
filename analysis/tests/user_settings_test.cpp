/*
 * Checks how the analysis settings in the working state are stored in the open record, and when
 * that marks the record dirty. The update compares the state with the current dye layer's entry
 * and then stores it whatever the comparison said. The later tests cover plate edits made after a
 * run: they are merged into the stored settings and applied to the working plate setup and the
 * head's run plate setup, while the original stays as it was read.
 */
#include "analysis/user_settings.h"

#include "analyst_fixture.h"
#include "capture.h"
#include "od_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace analysis {
namespace {

using namespace opticaldata::testing;
using analysis::testing::FakeFiles;
using opticaldata::PlateSetupPostRunEditRec;
using opticaldata::UserDyeLayerParams;
using opticaldata::WellInfoRec;

// A data file of four dye layers analysed at dye layer 2 over wells 0, 5 and 12.
class UserSettingsTest : public ::testing::Test {
protected:
    // Entry i belongs to dye layer i + 1 and starts with a multiplier from 11 to 14, so a write to
    // the wrong entry is visible.
    void SetUp() override {
        auto& rec = analyst.Record();
        rec.PSDoc = Plate({Well(0, {1, 2}), Well(5, {2}), Well(12, {2, 4})}, 4);
        rec.PSDocOriginal = rec.PSDoc;
        for (std::int32_t layer = 1; layer <= 4; ++layer) {
            UserDyeLayerParams p;
            p.DyeLayer = layer;
            p.TCC.Multiplier = 10.0 + layer;
            rec.UserDataAnalysis.DyeLayerParams.push_back(p);
        }
        auto& state = analyst.State();
        state.DataAnalysis.DyeLayer = 2;
        state.ActiveWells.ActiveWellListAnalysis = {0, 5, 12};
        state.ActiveWells.ActiveWellListDisplay = {5, 12};
        // The settings as last stored: the record is clean and in step.
        UpdateUserDataAnalysisRec(analyst);
        // The update above replaces entry 1 with the state's settings and may set the flag, so the
        // flag is cleared last.
        rec.Dirty = false;
    }

    // analyst is constructed with files, so files must stay declared first.
    FakeFiles files;
    DataAnalyst analyst{files};
};

// Each case starts from the stored settings and changes at most one. Modes, the reading choice and
// the display wells are stored without making the record dirty; threshold settings, filters, data
// selection, the data window and the analysis wells do make it dirty.
TEST_F(UserSettingsTest, DirtyTable) {
    struct Case {
        const char* name;
        std::function<void(AnalysisState&)> change;
        bool dirty;
    } cases[] = {
        {"nothing changed", [](AnalysisState&) {}, false},
        {"analysis mode only",
         [](AnalysisState& s) { s.DataAnalysis.AnalysisMode = mode::kBaselineSubtracted; }, false},
        {"display mode only", [](AnalysisState& s) { s.DataAnalysis.DisplayMode = kDisplayAllCandidates; },
         false},
        {"reading select only", [](AnalysisState& s) { s.DataAnalysis.ReadingSelect = 7; }, false},
        {"display wells only", [](AnalysisState& s) { s.ActiveWells.ActiveWellListDisplay = {12}; }, false},
        {"multiplier", [](AnalysisState& s) { s.BaseLine.Multiplier = 12.5; }, true},
        {"baseline begin", [](AnalysisState& s) { s.BaseLine.BaseLineBegin = 3; }, true},
        {"baseline end", [](AnalysisState& s) { s.BaseLine.BaseLineEnd = 15; }, true},
        {"threshold override", [](AnalysisState& s) { s.BaseLine.ThresholdOverride = 120.0; }, true},
        {"user-defined threshold", [](AnalysisState& s) { s.BaseLine.UserDefinedThreshold = -1; }, true},
        {"automatic baseline", [](AnalysisState& s) { s.BaseLine.AutoBaseLine = -1; }, true},
        {"automatic threshold", [](AnalysisState& s) { s.BaseLine.AutoThreshold = -1; }, true},
        {"PCR filter", [](AnalysisState& s) { s.DataAnalysis.PCRDigitalFilter = filter::kWeightedMean; },
         true},
        {"melt filter", [](AnalysisState& s) { s.DataAnalysis.MCDigitalFilter = filter::kRollingBoxcar; },
         true},
        {"data select method", [](AnalysisState& s) { s.DataAnalysis.DataSelectMethod = kSelectFullScan; },
         true},
        {"PCR global filter", [](AnalysisState& s) { s.DataAnalysis.PCRGlobalFilter = -1; }, true},
        {"melt global filter", [](AnalysisState& s) { s.DataAnalysis.MCGlobalFilter = -1; }, true},
        {"data window position", [](AnalysisState& s) { s.DataAnalysis.DataWindowPosition = 0.5; }, true},
        {"data window width", [](AnalysisState& s) { s.DataAnalysis.DataWindowWidth = 0.9; }, true},
        {"a well fewer",
         [](AnalysisState& s) {
             s.ActiveWells.ActiveWellListAnalysis = {0, 12};
         },
         true},
        {"another well, same count",
         [](AnalysisState& s) {
             // Still three wells, so comparing the counts isn't enough: the indexes must be
             // compared to find 40 in place of 12.
             s.ActiveWells.ActiveWellListAnalysis = {0, 5, 40};
         },
         true},
        {"no wells", [](AnalysisState& s) { s.ActiveWells.ActiveWellListAnalysis.clear(); }, true},
    };
    // Copies, not references, since the loop below overwrites both.
    const AnalysisState start = analyst.State();
    const opticaldata::UserDataAnalysisRec stored = analyst.Record().UserDataAnalysis;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Changes that leave the record clean are stored too, so without this reset one case's
        // change would carry over into the next comparison.
        analyst.State() = start;
        analyst.Record().UserDataAnalysis = stored;
        analyst.Record().Dirty = false;
        c.change(analyst.State());
        // Must come before the update, which brings the stored entry in step with the state and
        // would leave no difference to find.
        EXPECT_EQ(QuerySetDirtyBitForUDARUpdate(analyst), c.dirty);
        CallUpdateUserDataAnalysisRec(analyst);
        EXPECT_EQ(analyst.Record().Dirty, c.dirty);
        // Stored whether compared or not.
        EXPECT_EQ(analyst.Record().UserDataAnalysis.DyeLayerParams[1], [&] {
            UserDyeLayerParams p = CurrentUserDyeLayerParams(analyst);
            // The update leaves the melt settings alone, so the expected entry takes them from the
            // stored one.
            p.MPDA = stored.DyeLayerParams[1].MPDA;
            return p;
        }());
    }
}

TEST_F(UserSettingsTest, ADirtyRecordStaysDirtyWhateverChanged) {
    analyst.Record().Dirty = true;
    // This change alone wouldn't set the flag, as the table shows; here it must not clear it
    // either.
    analyst.State().DataAnalysis.AnalysisMode = mode::kRaw;
    UpdateUserDataAnalysisRec(analyst);
    EXPECT_TRUE(analyst.Record().Dirty);
    EXPECT_EQ(analyst.Record().UserDataAnalysis.DyeLayerParams[1].PCRDA.AnalysisMode, mode::kRaw);
}

TEST_F(UserSettingsTest, WellsGoToEveryDyeLayerThresholdSettingsOnlyToTheCurrentOne) {
    analyst.State().ActiveWells.ActiveWellListAnalysis = {5, 12};
    analyst.State().ActiveWells.ActiveWellListDisplay = {12};
    analyst.State().BaseLine.Multiplier = 3.0;
    UpdateUserDataAnalysisRec(analyst);
    const auto& entries = analyst.Record().UserDataAnalysis.DyeLayerParams;
    EXPECT_EQ(analyst.Record().UserDataAnalysis.CurrentDyeLayerIndex, 1);
    for (std::size_t i = 0; i < entries.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(entries[i].DyeLayer, static_cast<std::int32_t>(i + 1));
        EXPECT_EQ(entries[i].PCRDA.WellCount, 2);
        EXPECT_EQ(entries[i].PCRDA.ActiveWellListAnalysis, (std::vector<std::int16_t>{5, 12}));
        EXPECT_EQ(entries[i].PCRDA.DisplayWellCount, 1);
        EXPECT_EQ(entries[i].PCRDA.ActiveWellListDisplay, (std::vector<std::int16_t>{12}));
        // The current entry takes 3.0 from the state; the others keep 11, 13 and 14 from SetUp.
        EXPECT_EQ(entries[i].TCC.Multiplier, i == 1 ? 3.0 : 10.0 + static_cast<double>(i + 1));
    }
}

TEST_F(UserSettingsTest, ADyeLayerWithoutAnEntryIsReportedAndStoresNothing) {
    common::testing::Capture capture;
    // Layer 3 lies within one to four, so it is looked up at index 2 instead of falling back to
    // the first entry, and with two entries left that lookup fails.
    analyst.Record().UserDataAnalysis.DyeLayerParams.resize(2);
    const auto before = analyst.Record().UserDataAnalysis.DyeLayerParams;
    analyst.State().DataAnalysis.DyeLayer = 3;
    analyst.State().BaseLine.Multiplier = 2.0;
    UpdateUserDataAnalysisRec(analyst);
    EXPECT_FALSE(analyst.Record().Dirty);  // the failed comparison found nothing
    EXPECT_EQ(analyst.Record().UserDataAnalysis.DyeLayerParams, before);
    // The comparison runs before the store, so its message comes first.
    EXPECT_EQ(capture.sink.lines.front(), "QuerySetDirtyBitForUDARUpdate: System Error = 9");
    EXPECT_NE(std::find(capture.sink.lines.begin(), capture.sink.lines.end(),
                        "UpdateUserDataAnalysisRec: System Error = 9"),
              capture.sink.lines.end());
}

TEST_F(UserSettingsTest, ADyeLayerOutsideOneToFourUsesTheFirstEntry) {
    analyst.State().DataAnalysis.DyeLayer = 7;
    analyst.State().BaseLine.Multiplier = 4.0;
    UpdateUserDataAnalysisRec(analyst);
    EXPECT_EQ(analyst.Record().UserDataAnalysis.DyeLayerParams[0].TCC.Multiplier, 4.0);
    EXPECT_EQ(analyst.Record().UserDataAnalysis.CurrentDyeLayerIndex, 0);
}

TEST_F(UserSettingsTest, MeltSettingsAreStoredForTheCurrentDyeLayer) {
    opticaldata::MPDARecUserParams melt;
    melt.Criteria.Threshold = 1.0;
    // Stored directly, so that the update right after it finds no difference and leaves the flag
    // alone.
    analyst.Record().UserDataAnalysis.DyeLayerParams[1].MPDA = melt;
    UpdateUserDataAnalysisRecMP(analyst, melt);
    EXPECT_FALSE(analyst.Record().Dirty);
    opticaldata::MeltPeakOverrideRecEx o;
    o.WellId = "B7";
    o.PeakTemp = 82.0;
    melt.Overrides = {o};
    melt.OverrideCount = 1;
    UpdateUserDataAnalysisRecMP(analyst, melt);
    EXPECT_TRUE(analyst.Record().Dirty);
    EXPECT_EQ(analyst.Record().UserDataAnalysis.DyeLayerParams[1].MPDA, melt);
    // Melt settings go to the current dye layer's entry only, unlike the well lists, which go to
    // every entry.
    EXPECT_EQ(analyst.Record().UserDataAnalysis.DyeLayerParams[0].MPDA, opticaldata::MPDARecUserParams{});
}

TEST_F(UserSettingsTest, AutoSaveChoiceMarksTheRecordDirty) {
    std::int16_t flag = -1;
    UpdateUDARAutoSaveOPDFile(analyst, flag);
    EXPECT_EQ(analyst.Record().UserDataAnalysis.AutoSaveOPDFile, -1);
    EXPECT_TRUE(analyst.Record().Dirty);
}

// Post-run edits.
WellInfoRec Edited(std::int16_t well, std::int32_t sampleType) {
    WellInfoRec w = Well(well, {2});
    w.Samples[0].SampleTypeId = sampleType;
    w.Samples[0].Quantity = 100.0 * sampleType;
    return w;
}

TEST_F(UserSettingsTest, NoEditsChangeNothingNotEvenTheDirtyFlag) {
    const auto before = analyst.Record().PSDoc;
    UpdatePSPostRunEditRec(analyst, PlateSetupPostRunEditRec{});
    // The record above has the default count and this one a negative count; both must return
    // before anything is stored.
    PlateSetupPostRunEditRec negative;
    negative.EditedWellCount = -1;
    UpdatePSPostRunEditRec(analyst, negative);
    EXPECT_FALSE(analyst.Record().Dirty);
    EXPECT_EQ(analyst.Record().PSDoc, before);
    EXPECT_EQ(analyst.Record().UserDataAnalysis.PlateSetupPostRunEdit.EditedWellCount, 0);
}

TEST_F(UserSettingsTest, EditsMergeAndReachTheWorkingAndRunPlateSetupsButNotTheOriginal) {
    auto& rec = analyst.Record();
    // The edited plate setup is copied to the head that the record names, hence the check of
    // HeadState(1) below.
    rec.Head = 1;
    rec.PSDoc = Plate({Well(3, {2}), Well(5, {2}), Well(12, {2})}, 4);
    rec.PSDocOriginal = rec.PSDoc;
    UpdatePSPostRunEditRec(analyst, Edits({Edited(3, 1), Edited(12, 1)}));
    // Well 12 is edited twice and the later edit wins, type 2 replacing type 1. Well 5 arrives
    // after 12 yet is stored between 3 and 12, as the merged list is in order of well index.
    UpdatePSPostRunEditRec(analyst, Edits({Edited(12, 2), Edited(5, 2)}));
    EXPECT_TRUE(rec.Dirty);
    const auto& stored = rec.UserDataAnalysis.PlateSetupPostRunEdit;
    ASSERT_EQ(stored.EditedWellCount, 3);
    EXPECT_EQ(stored.Wells, (std::vector<WellInfoRec>{Edited(3, 1), Edited(5, 2), Edited(12, 2)}));
    EXPECT_EQ(rec.PSDoc.WellInfos, stored.Wells);
    EXPECT_EQ(rec.PSDocOriginal.WellInfos[0], Well(3, {2}));
    EXPECT_EQ(analyst.HeadState(1).RunPlateSetup, rec.PSDoc);

    PlateSetupPostRunEditRec copy;
    QueryOD_UDARPlateSetupPostRunEditRec(analyst, copy);
    EXPECT_EQ(copy.Wells, stored.Wells);
}

TEST_F(UserSettingsTest, OpeningAFileWhoseEditNamesAMissingWellAppliesTheOthers) {
    common::testing::Capture capture;
    // The hook fills the original plate setup and the stored edits, not the working plate setup.
    // Opening the file builds that one by applying the edits to the original's wells.
    files.onOpen = [](opticaldata::ODDocRec& rec) {
        rec.Version = "02.00";
        rec.OriginalFileVersion = "02.00";
        rec.PSDocOriginal = Plate({Well(0, {2}), Well(5, {2}), Well(12, {2})});
        // Well 7 stands between two valid edits, so the result for well 12 shows that the work
        // goes on after the skip.
        rec.UserDataAnalysis.PlateSetupPostRunEdit = Edits({Edited(0, 4), Edited(7, 4), Edited(12, 4)});
    };
    ASSERT_EQ(analyst.OpenODMasterRec(0, "/d/edited.odm"), 0);
    const auto& rec = analyst.Record();
    EXPECT_EQ(rec.PSDoc.WellInfos, (std::vector<WellInfoRec>{Edited(0, 4), Well(5, {2}), Edited(12, 4)}));
    EXPECT_EQ(rec.PSDocOriginal.WellInfos[0], Well(0, {2}));
    EXPECT_EQ(analyst.HeadState(0).RunPlateSetup, rec.PSDoc);
    EXPECT_NE(
        std::find(
            capture.sink.lines.begin(), capture.sink.lines.end(),
            "UpdatePSDocRecFromUDAR: Edit of well index 7 skipped, the well is not in the plate setup."),
        capture.sink.lines.end());
    // A skipped edit is only logged; the user gets no message box.
    EXPECT_TRUE(capture.boxes().empty());
}

TEST_F(UserSettingsTest, DyeLayerQueryCopiesTheEntry) {
    UserDyeLayerParams p;
    // The last argument is a zero-based entry index, so 3 gives the entry of dye layer 4.
    EXPECT_EQ(QueryOD_UDARUserDyeLayerParams(analyst, p, 3), 0);
    EXPECT_EQ(p, analyst.Record().UserDataAnalysis.DyeLayerParams[3]);
}

}  // namespace
}  // namespace analysis
