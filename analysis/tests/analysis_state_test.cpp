/*
 * Drives a DataAnalyst through its setters, then reads the state back through its queries or
 * through State(), which hands out the live record. Together the tests pin down defaults, codes
 * that leave a field alone, accepted ranges and what stays untouched. The protocol tests first
 * fill Record() with rows, because the checks on reading select and on failing data sets depend on
 * the collecting steps found there. Message boxes land in the fixture's capture, while faults go
 * to common::DAFault(), which lies outside the fixture.
 */
#include "analysis/data_analyst.h"

#include "analyst_fixture.h"
#include "capture.h"
#include "common/fault_services.h"
#include "od_fixture.h"

#include <gtest/gtest.h>

#include <cstring>

namespace analysis {
namespace {

using namespace opticaldata::testing;
using analysis::testing::FakeFiles;

// C and RT are bit flags for the third argument of Row and can be joined as C | RT; X goes in the
// first argument instead.
constexpr std::int16_t C = opticaldata::collect::kCollect;
constexpr std::int16_t RT = opticaldata::collect::kRealTimeAnalysis;
constexpr std::int16_t X = opticaldata::kContinuesCycle;

class AnalysisStateTest : public ::testing::Test {
protected:
    // Must stay declared before analyst, which is constructed from it; members are built in
    // declaration order.
    FakeFiles files;
    DataAnalyst analyst{files};
    common::testing::Capture capture;
};

TEST_F(AnalysisStateTest, DefaultsOfANewAnalysis) {
    PCRDataAnalysisRec r;
    analyst.QueryPCRDataAnalysisRec(r);
    EXPECT_EQ(r.AnalysisMode, 2);
    EXPECT_EQ(r.DisplayMode, 1);
    EXPECT_EQ(r.ReadingSelect, 2);
    EXPECT_EQ(r.DataSelectMethod, 1);
    EXPECT_EQ(r.SettingsInitialized, -1);
    EXPECT_EQ(r.DataWindowPosition, 1.0);
    EXPECT_EQ(r.DataWindowWidth, 0.95);
    PCRBaseLineRec b;
    analyst.QueryPCRBaseLineRec(b);
    EXPECT_EQ(b.BaseLineBegin, 1);
    EXPECT_EQ(b.BaseLineEnd, 9);
    // This value means that no threshold is set; the settings grid test below expects the same
    // number to show as "N/A".
    EXPECT_EQ(b.CurrentThreshold, -9999999.0);
    EXPECT_EQ(b.ThresholdOverride, -9999999.0);
    EXPECT_EQ(b.Multiplier, 10.0);
}

TEST_F(AnalysisStateTest, SetPCRDataAnalysisRecLeavesNoChangeFields) {
    // None of these is a no-change code for its position, so the record moves off its defaults and
    // the next call has something to preserve.
    analyst.SetPCRDataAnalysisRec(4, 2, 3, 2, 2, 7, 2);
    PCRDataAnalysisRec before;
    analyst.QueryPCRDataAnalysisRec(before);
    // Each argument has its own no-change code, one past the values in use for that field: 6, 4,
    // 4, 5, 3, 4, 3 in order. The same number can therefore be a real value in another position.
    analyst.SetPCRDataAnalysisRec(6, 4, 4, 5, 3, 4, 3);
    PCRDataAnalysisRec after;
    analyst.QueryPCRDataAnalysisRec(after);
    EXPECT_EQ(after, before);

    // Only the fourth argument differs from the no-change list (3 instead of 5), so DyeLayer alone
    // may move.
    analyst.SetPCRDataAnalysisRec(6, 4, 4, 3, 3, 4, 3);
    PCRDataAnalysisRec expected = before;
    expected.DyeLayer = 3;
    analyst.QueryPCRDataAnalysisRec(after);
    EXPECT_EQ(after, expected);

    // Values are not range-checked.
    analyst.SetPCRDataAnalysisRec(99, 0, -1, 0, 0, 0, 0);
    analyst.QueryPCRDataAnalysisRec(after);
    EXPECT_EQ(after.AnalysisMode, 99);
    EXPECT_EQ(after.MCDigitalFilter, -1);
    EXPECT_EQ(after.DataSelectMethod, 0);
}

TEST_F(AnalysisStateTest, DataWindowPositionPercent) {
    // A value out of range becomes 1.0 and is not clamped to the nearer end: -0.1 gives 1.0, not
    // 0.0. There is a small tolerance at both ends, and a value inside it is stored as given, so
    // 1.004 stays 1.004 while 1.006 falls back to 1.0.
    const std::pair<double, double> cases[] = {{0.5, 0.5},   {1.2, 1.0},       {-0.1, 1.0}, {1.004, 1.004},
                                               {1.006, 1.0}, {-0.004, -0.004}, {0.0, 0.0}};
    for (auto [given, stored] : cases) {
        // Without this reset, a stored 1.0 could just be the default or the result of the previous
        // case.
        analyst.SetDataWindowPositionPercent(0.25);
        analyst.SetDataWindowPositionPercent(given);
        PCRDataAnalysisRec r;
        analyst.QueryPCRDataAnalysisRec(r);
        EXPECT_EQ(r.DataWindowPosition, stored) << given;
    }
}

class FakeThresholdControls : public ThresholdControls {
public:
    std::string ThresholdOverrideText() override { return box; }
    void SetThresholdCells(bool c6, const std::string& c7) override {
        column6 = c6;
        column7 = c7;
    }
    std::string box;
    bool column6 = false;
    // A start value that no case expects, so a first call that never reaches the grid fails the
    // comparison.
    std::string column7 = "unset";
};

TEST_F(AnalysisStateTest, AutoThresholdKeepsTheSettingsGridInStep) {
    FakeThresholdControls controls;
    analyst.SetThresholdControls(&controls);
    // Text that is not a number, empty text and the no-threshold number all give "N/A". A usable
    // number is passed on as typed, blanks included, so " 40 " is not trimmed.
    const std::pair<const char*, const char*> cases[] = {
        {"-9999999", "N/A"}, {"abc", "N/A"}, {"", "N/A"}, {"125.5", "125.5"}, {" 40 ", " 40 "}};
    for (auto [box, cell] : cases) {
        controls.box = box;
        analyst.SetAutoThresholdState(-1);
        EXPECT_EQ(controls.column7, cell) << box;
        EXPECT_FALSE(controls.column6);
        EXPECT_EQ(analyst.QueryAutoThresholdState(), -1);
    }
    analyst.SetAutoThresholdState(0);
    EXPECT_TRUE(controls.column6);
    // The analyst belongs to the fixture and outlives the local controls, so the pointer is
    // detached before they go out of scope.
    analyst.SetThresholdControls(nullptr);
    analyst.SetAutoThresholdState(-1);  // no windows yet: only the state
    EXPECT_EQ(analyst.QueryAutoThresholdState(), -1);
}

TEST_F(AnalysisStateTest, BaselineAndThresholdSetters) {
    analyst.SetPCRBaseLineThresholdParams(2, 12, 300.0, 8.0, -1);
    analyst.SetCurrentThresholdValue(42.0);
    analyst.SetAutoBaselineState(-1);
    PCRBaseLineRec b;
    analyst.QueryPCRBaseLineRec(b);
    EXPECT_EQ(b.BaseLineBegin, 2);
    EXPECT_EQ(b.BaseLineEnd, 12);
    EXPECT_EQ(b.ThresholdOverride, 300.0);
    EXPECT_EQ(b.Multiplier, 8.0);
    EXPECT_EQ(b.UserDefinedThreshold, -1);
    EXPECT_EQ(analyst.GetCurrentThresholdValue(), 42.0);
    EXPECT_EQ(analyst.QueryAutoBaselineState(), -1);
    EXPECT_EQ(analyst.QueryPCRBaseLineBegin(), 2);
    analyst.SetThresholdOverRideValue(kNoThreshold);
    analyst.QueryPCRBaseLineRec(b);
    EXPECT_EQ(b.ThresholdOverride, kNoThreshold);
}

TEST_F(AnalysisStateTest, ThresholdAccessorsReadTheirOwnFields) {
    // Every field a different value, so an accessor reading a neighbour shows.
    PCRBaseLineRec& b = analyst.State().BaseLine;
    b.BaseLineThreshold = 65.0;
    b.CurrentThreshold = 70.0;
    b.ThresholdOverride = 300.0;
    b.BaseLineBegin = 2;
    b.BaseLineEnd = 14;
    EXPECT_EQ(analyst.GetThresholdValue(), 65.0);
    EXPECT_EQ(analyst.GetThresholdOverRideValue(), 300.0);
    EXPECT_EQ(analyst.GetBaselineDCSIndexEnd(), 14);
    analyst.SetThresholdOverRideValue(kNoThreshold);
    EXPECT_EQ(analyst.GetThresholdOverRideValue(), kNoThreshold);
    const std::int16_t autoThreshold = b.AutoThreshold;
    for (const std::int16_t flag : {std::int16_t{-1}, std::int16_t{0}}) {
        analyst.SetUserDefinedThresholdState(flag);
        EXPECT_EQ(b.UserDefinedThreshold, flag);
        // Nothing else of the record moves.
        EXPECT_EQ(b.ThresholdOverride, kNoThreshold);
        EXPECT_EQ(b.CurrentThreshold, 70.0);
        EXPECT_EQ(b.AutoThreshold, autoThreshold);
    }
}

TEST_F(AnalysisStateTest, AnalystWellFactorRecIsItsOwnCopy) {
    opticaldata::WellFactorRec out{};
    analyst.QueryDAWellFactorRec(out);
    EXPECT_EQ(out.WellFactorMode, 0);
    opticaldata::WellFactorRec run{};
    run.WellFactorMode = 4;
    run.StepNumber = 2;
    run.StageNumber = 3;
    run.Rest[4] = 0xFF;  // the collecting flag
    run.Rest[5] = 0xFF;
    analyst.SetDAWellFactorRec(run);
    analyst.QueryDAWellFactorRec(out);
    // Comparing bytes covers the Rest array as well as the named fields.
    EXPECT_EQ(std::memcmp(&out, &run, sizeof run), 0);
    // The data file's record is another one.
    opticaldata::WellFactorRec stored{};
    analyst.QueryODWellFactorRec(stored);
    EXPECT_EQ(stored.WellFactorMode, 0);
}

TEST_F(AnalysisStateTest, StdCurveCopiesAndClears) {
    // All seven values differ, so two swapped fields would break the comparison.
    PCRStdCurveRec curve{1.5, 0.98, 0.999, -3.3, -1, 0.01, 12};
    analyst.UpdatePCRStdCurveRec(curve);
    PCRStdCurveRec out;
    analyst.QueryPCRStdCurveRec(out);
    EXPECT_EQ(out, curve);
    analyst.InitPCRStdCurveRec();
    analyst.QueryPCRStdCurveRec(out);
    EXPECT_EQ(out, PCRStdCurveRec{});
}

TEST_F(AnalysisStateTest, SaturationControlFollowsTheHighestExposure) {
    ::CameraPreferencesRec prefs{};
    prefs.SatPixelCountThreshold = 12;
    prefs.SWFThreshTrigger = 0.25f;
    prefs.SWFTBoost = 0.5f;
    prefs.SWFTElim = 0.75f;
    analyst.InitSaturationControlRec(prefs);
    opticaldata::SaturationControlRec s;
    analyst.QueryODSaturationControlRec(s);
    EXPECT_EQ(s.MaxExposureCode, -1);
    EXPECT_EQ(s.SatPixelCountThreshold, 12);
    EXPECT_EQ(s.SWFTElim, 0.75f);
    // The code starts at -1 and only a higher one replaces it: -1, 3, 2 leaves 3.
    analyst.UpdateSaturationControlRec(-1);
    analyst.UpdateSaturationControlRec(3);
    analyst.UpdateSaturationControlRec(2);
    analyst.QueryODSaturationControlRec(s);
    EXPECT_EQ(s.MaxExposureCode, 3);
}

TEST_F(AnalysisStateTest, InvalidReadingSelectRaises1296) {
    opticaldata::ODDocRec& rec = analyst.Record();
    rec.FilePath = "/d/run.odm";
    SetProtocol(rec, {Row(2, 1, C), Row(X, 2, C | RT)});
    // The other six arguments are no-change codes, so only ReadingSelect is set.
    analyst.SetPCRDataAnalysisRec(6, 4, 4, 5, 3, 2, 3);  // a legacy code
    analyst.ValidateQCDataSelectionCriteria();
    ASSERT_EQ(capture.boxes().size(), 1u);
    EXPECT_NE(capture.boxes()[0].text.find("has an invalid reading select value (2)."), std::string::npos);
    EXPECT_NE(capture.boxes()[0].text.find("/d/run.odm"), std::string::npos);
    EXPECT_TRUE(common::DAFault().fault);
    EXPECT_EQ(common::DAFault().errorNumber, 1296);
    PCRDataAnalysisRec r;
    analyst.QueryPCRDataAnalysisRec(r);
    EXPECT_EQ(r.ReadingSelect, 2);  // not changed
    // Cleared by hand so that the fault raised here is not still set when a later test looks at
    // it.
    common::DAFault() = {};
}

TEST_F(AnalysisStateTest, ValidReadingSelectOrNoStepsRaiseNothing) {
    opticaldata::ODDocRec& rec = analyst.Record();
    SetProtocol(rec, {Row(2, 1, C)});
    analyst.SetPCRDataAnalysisRec(6, 4, 4, 5, 3, 5, 3);
    analyst.ValidateQCDataSelectionCriteria();
    SetProtocol(rec, {Row(2, 1, 0)});  // no collect-enabled step
    // Reading select 0 goes unreported here because the protocol has no collecting step to check
    // it against.
    analyst.SetPCRDataAnalysisRec(6, 4, 4, 5, 3, 0, 3);
    analyst.ValidateQCDataSelectionCriteria();
    EXPECT_TRUE(capture.boxes().empty());
}

TEST_F(AnalysisStateTest, RealTimeReadingSelectTakesTheSelectedStep) {
    SetProtocol(analyst.Record(), {Row(2, 1, C), Row(X, 2, C | RT)});
    analyst.SetPCRDataAnalysisRec(4, 2, 2, 2, 2, 3, 2);
    analyst.SetPCRDataAnalysisRecForReadingSelectRealTime();
    PCRDataAnalysisRec r;
    analyst.QueryPCRDataAnalysisRec(r);
    // The real-time flag is on the second collecting step, which has code 6; the one-step protocol
    // above accepts 5 for the first.
    EXPECT_EQ(r.ReadingSelect, 6);
    EXPECT_EQ(r.AnalysisMode, 4);
    EXPECT_EQ(r.DyeLayer, 2);
}

TEST_F(AnalysisStateTest, FailingDCSTruncatable) {
    struct Case {
        const char* name;
        bool active;
        std::int32_t index;
        std::int32_t kind;
        std::int32_t closedMelt;
        std::int16_t pcrSteps;
        bool truncatable;
    };
    // A set can be truncated if it is the first, if the analysis is not active or if it is a melt
    // set. A later PCR set qualifies only with no closed melt sets and a single collecting step.
    // The "pcr_after_melt_sets" case keeps one step so that the melt count alone decides.
    const Case cases[] = {
        {"first_set", true, 0, kDCSPCRCycle, 1, 2, true},
        {"not_active", false, 1, kDCSPCRCycle, 1, 2, true},
        {"melt_set", true, 1, kDCSMeltCurve, 1, 2, true},
        {"pcr_after_melt_sets", true, 1, kDCSPCRCycle, 1, 1, false},
        {"pcr_of_two_steps", true, 1, kDCSPCRCycle, 0, 2, false},
        {"pcr_of_one_step", true, 1, kDCSPCRCycle, 0, 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh analyst for each case keeps one case's protocol and data sets out of the next.
        DataAnalyst a{files};
        std::vector<opticaldata::ThermalTableRec> rows{Row(2, 1, C)};
        if (c.pcrSteps > 1) rows.push_back(Row(X, 2, C));
        SetProtocol(a.Record(), rows);
        a.State().DataAnalysis.AnalysisActive = c.active ? -1 : 0;
        a.State().DataAnalysis.ClosedMCDCSCount = c.closedMelt;
        a.State().DCSList.resize(2);
        a.State().DCSList[1].DCSSemanticDataType = c.kind;
        EXPECT_EQ(a.IsFailingDCSTruncatable(c.index), c.truncatable);
    }
}

TEST_F(AnalysisStateTest, ReadingInRepeat) {
    DCSRec dcs;
    dcs.Stage = 2;
    dcs.Cycle = 5;
    opticaldata::PCRHeadStatusB s{};
    s.Stage = 2;
    s.Repeat = 5;
    EXPECT_TRUE(analyst.IsReadingInRepeat(s, dcs));
    s.Repeat = 6;
    EXPECT_FALSE(analyst.IsReadingInRepeat(s, dcs));
    // Back to the matching repeat, so that the stage is the only difference; both must match.
    s.Repeat = 5;
    s.Stage = 3;
    EXPECT_FALSE(analyst.IsReadingInRepeat(s, dcs));
}

}  // namespace
}  // namespace analysis
