/*
 * Checks how the program decides which PCR step's readings are analysed. Step lists are built from
 * the stored protocol or, without one, from the readings themselves, and each list also yields a
 * preselected reading select code. Such a code is the step number plus 4, and the later tests
 * apply it to single readings and to the saved settings of dye layers. The last tests cover the
 * sorting of readings into PCR and melt stages and the defaults for peak finding. Most functions
 * report through a status and output arguments, with 1055 when no step collects and 9 for a
 * subscript fault.
 */
#include "opticaldata/reading_select.h"

#include "capture.h"
#include "od_fixture.h"

#include <gtest/gtest.h>

namespace opticaldata {
namespace {

using namespace opticaldata::testing;
namespace du = modDAUtils2;

// These need to be constants: C | MC has type int, and inside braces an int may be narrowed to
// int16_t only if it is a constant that fits.
constexpr std::int16_t C = collect::kCollect;
constexpr std::int16_t RT = collect::kRealTimeAnalysis;
constexpr std::int16_t WF = collect::kWellFactor;
constexpr std::int16_t MC = collect::kMeltCurve;

// One protocol with its expected result. The selected value is a reading select code, so 7 means
// step 3, and 0 means that nothing was selected. The name becomes part of the test name, so it may
// hold only letters, digits and underscores and must be unique.
struct StepListCase {
    const char* name;
    std::vector<ThermalTableRec> rows;
    std::vector<std::int16_t> steps;
    std::int32_t selected;
    std::int32_t status;
};

class ProtocolStepList : public ::testing::TestWithParam<StepListCase> {};

TEST_P(ProtocolStepList, ListsTheCollectEnabledStepsOfTheFirstStageThatHasAny) {
    const StepListCase& c = GetParam();
    ODDocRec rec;
    SetProtocol(rec, c.rows);
    std::vector<CollectEnabledStepRec> list;
    // Starting at -1 proves that the function writes both outputs even when it finds no step,
    // where 0 is expected.
    std::int16_t count = -1;
    std::int32_t selected = -1;
    EXPECT_EQ(du::GetCollectEnabledPCRStepListFromProtocol(rec, list, count, selected), c.status);
    ASSERT_EQ(count, static_cast<std::int16_t>(c.steps.size()));
    // The list never comes back empty: with no collecting step it still holds one blank entry.
    // Callers must therefore go by the count and not by the list size.
    ASSERT_EQ(list.size(), std::max<std::size_t>(1, c.steps.size()));
    for (std::size_t i = 0; i < c.steps.size(); ++i) {
        EXPECT_EQ(list[i].Step, c.steps[i]);
        EXPECT_EQ(list[i].ReadingSelectCode, c.steps[i] + 4);
    }
    if (c.steps.empty()) {
        EXPECT_EQ(list[0], CollectEnabledStepRec{});
    }
    EXPECT_EQ(selected, c.selected);
}

// The cases fix the order of preference for the selected step: the first one flagged for real-time
// analysis, then step 2, then the last entry. With steps 1 and 3 and no flag the result is 3 + 4 =
// 7; with the flag on both it is 1 + 4 = 5.
INSTANTIATE_TEST_SUITE_P(
    Cases, ProtocolStepList,
    ::testing::Values(
        // Steps 2 and 3 of stage 2 collect, step 3 is the analysis step; then a melt stage.
        StepListCase{"analysis_step_selected",
                     {Row(1, 1, 0), Row(2, 1, 0), Row(X, 2, C), Row(X, 3, C | RT), Row(3, 1, C | MC)},
                     {2, 3},
                     7,
                     0},
        StepListCase{"step_two_preferred", {Row(2, 1, 0), Row(X, 2, C), Row(X, 3, C)}, {2, 3}, 6, 0},
        StepListCase{"last_entry_without_step_two", {Row(2, 1, C), Row(X, 3, C)}, {1, 3}, 7, 0},
        StepListCase{"first_selected_wins", {Row(2, 1, C | RT), Row(X, 3, C | RT)}, {1, 3}, 5, 0},
        // The walk stops at the next stage once a step was found.
        StepListCase{"second_stage_not_listed", {Row(2, 1, C), Row(3, 2, C | RT)}, {1}, 5, 0},
        // Well-factor and melt rows are skipped without stopping the walk.
        StepListCase{
            "skips_other_collections", {Row(2, 1, C | WF), Row(X, 2, C | MC), Row(X, 3, C)}, {3}, 7, 0},
        StepListCase{"nothing_collects", {Row(1, 1, 0), Row(2, 1, MC | C)}, {}, 0, 1055},
        StepListCase{"single_step", {Row(1, 1, C)}, {1}, 5, 0}),
    [](const ::testing::TestParamInfo<StepListCase>& p) { return std::string(p.param.name); });

// The upper temperature is the set point plus the increment only for a gradient row: 55 + 10 = 65.
// The second row has an increment of 4 but an ordinary begin cycle, so its upper value stays at
// 72.
TEST(ProtocolStepList, GradientStepCarriesItsUpperTemperature) {
    ODDocRec rec;
    ThermalTableRec gradient = Row(1, 2, C, 55.0f);
    gradient.BeginCycle = kGradientBeginCycle;
    gradient.TempIncrement = 10.0f;
    ThermalTableRec plain = Row(X, 3, C, 72.0f);
    plain.TempIncrement = 4.0f;
    SetProtocol(rec, {Row(1, 1, 0), gradient, plain});
    std::vector<CollectEnabledStepRec> list;
    std::int16_t count = 0;
    std::int32_t selected = 0;
    ASSERT_EQ(du::GetCollectEnabledPCRStepListFromProtocol(rec, list, count, selected), 0);
    ASSERT_EQ(count, 2);
    EXPECT_EQ(list[0].Stage, 1);
    EXPECT_FLOAT_EQ(list[0].SetpointHigh, 65.0f);
    EXPECT_FLOAT_EQ(list[1].SetpointHigh, 72.0f);
}

// Steps 1 to 9 are the range that reading select codes can express, so the tenth row must be
// refused with a status, not written past the end.
TEST(ProtocolStepList, TenCollectingStepsAreASubscriptFault) {
    common::testing::Capture capture;
    ODDocRec rec;
    std::vector<ThermalTableRec> rows{Row(1, 1, C)};
    for (std::int16_t s = 2; s <= 10; ++s) rows.push_back(Row(X, s, C));
    SetProtocol(rec, rows);
    std::vector<CollectEnabledStepRec> list;
    std::int16_t count = 0;
    std::int32_t selected = 0;
    EXPECT_EQ(du::GetCollectEnabledPCRStepListFromProtocol(rec, list, count, selected), 9);
    // Must stop here if nothing was logged, because front() on an empty container is undefined.
    ASSERT_FALSE(capture.sink.lines.empty());
    EXPECT_NE(capture.sink.lines.front().find("GetCollectEnabledPCRStepListFromProtocol"), std::string::npos);
}

// Repeated readings of a step give a single entry, so four readings in cycle 1 make two entries.
// Step 3 is selected through its real-time flag although step 2 is in the list.
TEST(OpticalDataStepList, FirstCycleOfTheFirstStageInStepOrder) {
    ODDocRec rec;
    // Step 3 arrives before step 2 in cycle 1; cycle 2 ends the walk.
    AddReadings(rec, {Reading(2, 3, 1, C | RT), Reading(2, 3, 1, C | RT), Reading(2, 2, 1, C),
                      Reading(2, 2, 1, C), Reading(2, 4, 2, C), Reading(2, 2, 2, C)});
    std::vector<CollectEnabledStepRec> list;
    std::int16_t count = 0;
    std::int32_t selected = 0;
    ASSERT_EQ(du::GetCollectEnabledPCRStepListFromOpticalData(rec, list, count, selected), 0);
    ASSERT_EQ(count, 2);
    EXPECT_EQ(list[0].Step, 2);
    EXPECT_EQ(list[1].Step, 3);
    EXPECT_EQ(list[0].Stage, 2);
    EXPECT_EQ(selected, 7);
}

// A melt reading ends this walk, whereas a melt row in the protocol is merely skipped. A change of
// stage or repeat ends it only after a step has been found; well-factor readings are passed over
// in both walks.
TEST(OpticalDataStepList, StopRules) {
    struct Case {
        const char* name;
        std::vector<OpticalDataListEntry> readings;
        std::vector<std::int16_t> steps;
    };
    const Case cases[] = {
        {"melt_reading_stops", {Reading(1, 1, 1, C | MC), Reading(1, 2, 1, C)}, {}},
        {"later_stage_stops", {Reading(1, 1, 1, C), Reading(2, 2, 1, C)}, {1}},
        {"stage_before_first_step_is_passed", {Reading(1, 1, 1, 0), Reading(2, 2, 1, C)}, {2}},
        {"well_factor_readings_skipped", {Reading(1, 1, 1, C | WF), Reading(1, 2, 1, C)}, {2}},
        {"later_repeat_stops", {Reading(1, 1, 1, C), Reading(1, 2, 2, C)}, {1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ODDocRec rec;
        rec.OpticalDataList = c.readings;
        // The list is assigned directly here, so the count has to be set to match it.
        rec.DataCount = static_cast<std::int32_t>(c.readings.size());
        std::vector<CollectEnabledStepRec> list;
        std::int16_t count = 0;
        std::int32_t selected = 0;
        EXPECT_EQ(du::GetCollectEnabledPCRStepListFromOpticalData(rec, list, count, selected),
                  c.steps.empty() ? 1055 : 0);
        ASSERT_EQ(count, static_cast<std::int16_t>(c.steps.size()));
        for (std::size_t i = 0; i < c.steps.size(); ++i) EXPECT_EQ(list[i].Step, c.steps[i]);
    }
}

// Step 10 is the first value above the range, and a single such reading is enough to fail the
// call.
TEST(OpticalDataStepList, StepOutsideOneToNineIsASubscriptFault) {
    common::testing::Capture capture;
    ODDocRec rec;
    AddReadings(rec, {Reading(1, 10, 1, C)});
    std::vector<CollectEnabledStepRec> list;
    std::int16_t count = 0;
    std::int32_t selected = 0;
    EXPECT_EQ(du::GetCollectEnabledPCRStepListFromOpticalData(rec, list, count, selected), 9);
}

TEST(StepList, ReadingsServeWhenNoProtocolIsStored) {
    ODDocRec rec;  // protocol header version empty
    AddReadings(rec, {Reading(2, 2, 1, C), Reading(2, 3, 1, C)});
    std::vector<CollectEnabledStepRec> list;
    std::int16_t count = 0;
    std::int32_t selected = 0;
    EXPECT_EQ(du::GetCollectEnabledPCRStepList(rec, list, count, selected), 0);
    EXPECT_EQ(count, 2);
    EXPECT_EQ(selected, 6);

    // A stored protocol is preferred to the readings.
    SetProtocol(rec, {Row(2, 1, C)});
    EXPECT_EQ(du::GetCollectEnabledPCRStepList(rec, list, count, selected), 0);
    EXPECT_EQ(count, 1);
    EXPECT_EQ(selected, 5);
}

// State 2 marks the selected entry and 1 the others. Two marks are cut down to the first. With no
// mark, the entries 1, 2, 3 get it on 2, while 1, 3 get it on the last, matching the preference
// used for the step lists. Even a lone blank entry ends up selected.
TEST(CorrectReadingSelectRecList, LeavesExactlyOneSelected) {
    struct Case {
        std::vector<ReadingSelectRec> in;
        std::vector<std::int32_t> states;
    };
    const Case cases[] = {
        {{{1, 1}, {2, 2}, {3, 2}}, {1, 2, 1}},
        {{{1, 1}, {2, 1}, {3, 1}}, {1, 2, 1}},
        {{{1, 1}, {3, 1}}, {1, 2}},
        {{{0, 0}}, {2}},
    };
    for (const Case& c : cases) {
        // The function changes its argument in place, so it works on a copy of the constant case.
        auto list = c.in;
        du::CorrectReadingSelectRecList(list);
        ASSERT_EQ(list.size(), c.states.size());
        for (std::size_t i = 0; i < list.size(); ++i) EXPECT_EQ(list[i].SelectState, c.states[i]) << i;
    }
}

// A code from 5 to 13 enables only its own step: code 6 names step 2, so an ordinary reading of
// step 3 is refused. Melt and well-factor readings, and the calibration use, pass without regard
// to the step.
TEST(IsDataAnalysisEnabledForReading, Table) {
    struct Case {
        std::int16_t flags;
        std::int16_t step;
        std::int32_t code;
        std::int16_t use;
        bool enabled;
    };
    const Case cases[] = {
        {C, 2, 3, kUseRegularPCR, true},          // select all
        {C, 2, 6, kUseRegularPCR, true},          // step 2
        {C, 3, 6, kUseRegularPCR, false},         // another step
        {C | MC, 3, 6, kUseRegularPCR, true},     // melt readings always
        {C | WF, 3, 6, kUseRegularPCR, true},     // well-factor readings always
        {C, 3, 6, kUsePureDyeCalibration, true},  // calibration: everything
        {C, 1, 0, kUseRegularPCR, false},         // no step named
        {C, 1, 1, kUseRegularPCR, false},         // legacy codes enable nothing
        {C, 2, 2, kUseRegularPCR, false},
    };
    for (const Case& c : cases) {
        OpticalDataListHeaderB h = Reading(1, c.step, 1, c.flags).Header;
        EXPECT_EQ(du::IsDataAnalysisEnabledForReading(h, c.code, c.use), c.enabled)
            << "flags " << c.flags << " step " << c.step << " code " << c.code << " use " << c.use;
    }
}

// The two conversions are inverse for steps 1 to 9 and codes 5 to 13. Outside these ranges both
// return 0, which is neither a valid step nor a code that names one.
TEST(ReadingSelectCodes, StepConversions) {
    EXPECT_EQ(GetPCRReadingSelectCodeFromStep(1), 5);
    EXPECT_EQ(GetPCRReadingSelectCodeFromStep(9), 13);
    EXPECT_EQ(GetPCRReadingSelectCodeFromStep(0), 0);
    EXPECT_EQ(GetPCRReadingSelectCodeFromStep(10), 0);
    EXPECT_EQ(GetStepFromPCRReadingSelectCode(5), 1);
    EXPECT_EQ(GetStepFromPCRReadingSelectCode(13), 9);
    EXPECT_EQ(GetStepFromPCRReadingSelectCode(4), 0);
    EXPECT_EQ(GetStepFromPCRReadingSelectCode(14), 0);
}

TEST(FilterPCRReadingSelectValues, ReplacesOnlyCodesThatNameNoStep) {
    ODDocRec rec;
    SetProtocol(rec, {Row(2, 1, C), Row(X, 2, C | RT)});
    // Must not be zero: without PCR readings the filter would leave the legacy codes as they are.
    rec.QCDataCount = 4;
    std::vector<UserDyeLayerParams> layers(3);
    layers[0].PCRDA.ReadingSelect = 2;  // legacy
    layers[1].PCRDA.ReadingSelect = 5;
    layers[2].PCRDA.ReadingSelect = 3;  // select all names no step either
    du::FilterPCRReadingSelectValues(rec, layers);
    // Step 2 carries the real-time flag, so 2 + 4 = 6 is the replacement. The layer with code 5
    // keeps it although step 1 is not the preferred step.
    EXPECT_EQ(layers[0].PCRDA.ReadingSelect, 6);
    EXPECT_EQ(layers[1].PCRDA.ReadingSelect, 5);
    EXPECT_EQ(layers[2].PCRDA.ReadingSelect, 6);
}

TEST(FilterPCRReadingSelectValues, NoStepSetsZeroAndNoPCRReadingsChangeNothing) {
    ODDocRec rec;
    std::vector<UserDyeLayerParams> layers(1);
    layers[0].PCRDA.ReadingSelect = 1;
    du::FilterPCRReadingSelectValues(rec, layers);  // QCDataCount 0
    EXPECT_EQ(layers[0].PCRDA.ReadingSelect, 1);
    // Only the count says that there are PCR readings; protocol and reading list stay empty, so no
    // replacement code can be found.
    rec.QCDataCount = 2;
    du::FilterPCRReadingSelectValues(rec, layers);  // no collect-enabled step anywhere
    EXPECT_EQ(layers[0].PCRDA.ReadingSelect, 0);
}

// The final reading returns to stage 2, which must be counted but not listed a second time. That
// makes four PCR readings in two stages.
TEST(PartitionODBData, FilesStagesByKind) {
    ODDocRec rec;
    const OpticalDataListEntry stream[] = {Reading(2, 1, 1, C),      Reading(2, 1, 2, C),
                                           Reading(3, 1, 1, C | MC), Reading(3, 1, 2, C | MC),
                                           Reading(4, 1, 1, C),      Reading(2, 1, 1, C)};
    for (const auto& r : stream) du::PartitionODBData(rec, r.Header);
    EXPECT_EQ(rec.QCDataCount, 4);
    EXPECT_EQ(rec.MCDataCount, 2);
    EXPECT_EQ(rec.StagePartition.PCRStages, (std::vector<std::int16_t>{2, 4}));
    EXPECT_EQ(rec.StagePartition.PCRStageCount, 2);
    EXPECT_EQ(rec.StagePartition.MeltStages, (std::vector<std::int16_t>{3}));
    EXPECT_EQ(rec.StagePartition.MeltStageCount, 1);
    // None of these readings has the real-time flag, so the melt readings alone switch analysis
    // on. True is stored as -1.
    EXPECT_EQ(rec.StagePartition.AnalysisEnabled, -1);
}

// Both calls work on the same record, since the partition builds up one reading at a time.
TEST(PartitionODBData, AnalysisEnabledOnlyByMeltOrRealTimeReadings) {
    ODDocRec rec;
    du::PartitionODBData(rec, Reading(1, 1, 1, C).Header);
    EXPECT_EQ(rec.StagePartition.AnalysisEnabled, 0);
    du::PartitionODBData(rec, Reading(1, 1, 1, C | RT).Header);
    EXPECT_EQ(rec.StagePartition.AnalysisEnabled, -1);
}

// The fields are first given values other than the defaults, so the checks prove a real reset and
// not just a fresh object.
TEST(InitMPDataAnalysisRecUserParams, DefaultsOfThePeakFinding) {
    MPDARecUserParams p;
    p.OverrideCount = 2;
    p.Overrides.resize(2);
    p.Criteria.IncludeNegativePeaks = -1;
    p.Criteria.MaximumWidth = 3.0;
    du::InitMPDataAnalysisRecUserParams(p);
    EXPECT_EQ(p.Criteria.Threshold, 1.0);
    EXPECT_EQ(p.Criteria.IncludePositivePeaks, -1);
    EXPECT_EQ(p.Criteria.IncludeNegativePeaks, 0);
    EXPECT_EQ(p.Criteria.MaximumWidth, 0.0);
    EXPECT_EQ(p.Criteria.MinimumWidth, 0.0);
    EXPECT_EQ(p.OverrideCount, 0);
    EXPECT_TRUE(p.Overrides.empty());
}

}  // namespace
}  // namespace opticaldata
