#include "run/result_handlers.h"

#include "amp_fixture.h"
#include "common/fault_services.h"
#include "diagnostics_capture.h"
#include "fake_instrument.h"
#include "platform/clock.h"
#include "platform/ui_service.h"
#include "run_parts.h"

#include <gtest/gtest.h>

#include <functional>

#include <string>
#include <vector>

namespace {

using analysis::testing::AmpFixture;

constexpr std::int32_t kMeltSet = 2;

class ResultHandlersTest : public testing::Test {
protected:
    ResultHandlersTest() { common::DAFault() = {}; }
    ~ResultHandlersTest() override { common::DAFault() = {}; }

    // `pcr` closed PCR sets of two readings each over three wells, then `melt`
    // closed melt sets; the analysis of the data has started.
    void Sets(int pcr, int melt = 0) {
        for (int c = 1; c <= pcr + melt; ++c) {
            const std::int32_t first = fixture.analyst.Record().DataCount;
            fixture.AddSet(static_cast<std::int16_t>(c), {{10, 11}, {20, 21}, {30, 31}});
            analysis::DCSRec& set = fixture.analyst.State().DCSList.back();
            set.ODBBeg = first;
            set.ODBEnd = first + 1;
            if (c > pcr) set.DCSSemanticDataType = kMeltSet;
        }
        analysis::PCRDataAnalysisRec& da = fixture.DA();
        da.ClosedQCDCSCount = pcr;
        da.ClosedMCDCSCount = melt;
        fixture.analyst.Record().QCDataCount = 2 * pcr;
        fixture.analyst.Record().MCDataCount = 2 * melt;
        da.AnalysisActive = -1;
    }
    std::size_t Readings() const { return fixture.analyst.Record().OpticalDataList.size(); }

    platform::ScopedRecordingUi ui;
    common::testing::DiagnosticsCapture log;
    AmpFixture fixture{3};
    platform::FakeClock clock;
    run::testing::RecordingRunView view;
    run::testing::TestRunParts parts;
    run::RunState state{view, parts.parts()};
    run::NullRunData data;
    run::NullRunAnalysisWindows windows;
    run::NullRunCentral central;
    run::NullRunAcquisition acquisition;
    run::NullRunCalibration calibration;
    run::RunPoller poller{state, run::RunRoles{data, windows, central, acquisition, calibration}, clock};
    run::RunAnalysisHooks hooks{fixture.analyst, fixture.amp, state, poller};
};

TEST_F(ResultHandlersTest, ASkippedSetIsCutAwaySavedAndTheAnalysisRedone) {
    Sets(3);
    ASSERT_EQ(Readings(), 6u);
    EXPECT_EQ(hooks.HandleDCSSkipped(0), 0);
    // The last closed set goes with its readings; the file keeps what is left.
    EXPECT_EQ(Readings(), 4u);
    EXPECT_EQ(fixture.analyst.Record().DataCount, 4);
    EXPECT_EQ(fixture.DA().ClosedDCSCount, 2);
    // An opened file keeps its readings on disk until the user saves.
    EXPECT_TRUE(fixture.files.saved.empty());
    EXPECT_TRUE(fixture.analyst.Record().Dirty);
    // The sets are grouped again from the remaining readings and charted.
    EXPECT_EQ(fixture.DA().DCSCount, 2);
    EXPECT_NE(std::find(fixture.windows.log.begin(), fixture.windows.log.end(), "UpdateChartAC 3"),
              fixture.windows.log.end());
}

TEST_F(ResultHandlersTest, ASetNotClosedWithoutAnActiveAnalysisIsOnlyCut) {
    Sets(2);
    fixture.DA().AnalysisActive = 0;
    EXPECT_EQ(hooks.HandleDCSNotClosed(0), 0);
    EXPECT_EQ(Readings(), 2u);
    EXPECT_EQ(fixture.DA().ClosedDCSCount, 1);
    EXPECT_TRUE(fixture.files.saved.empty());
    EXPECT_TRUE(fixture.windows.log.empty());
}

// During a run the analysis has not started: the sets are not grouped again, so
// the set list itself must end with the sets kept. The readings of the next
// repeat then open a set after them, with no subscript fault.
TEST_F(ResultHandlersTest, AfterASetIsDroppedDuringARunTheNextReadingsOpenTheNextSet) {
    struct Case {
        const char* name;
        std::function<std::int32_t(run::RunAnalysisHooks&)> handle;
        std::size_t readingsLeft;
    };
    const Case cases[] = {
        {"skipped", [](run::RunAnalysisHooks& h) { return h.HandleDCSSkipped(0); }, 4},
        {"not closed", [](run::RunAnalysisHooks& h) { return h.HandleDCSNotClosed(0); }, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fixture.analyst.Record() = {};
        fixture.analyst.State().DCSList.clear();
        log.lines.clear();
        Sets(3);
        fixture.DA().AnalysisActive = 0;
        EXPECT_EQ(c.handle(hooks), 0);
        ASSERT_EQ(Readings(), c.readingsLeft);
        EXPECT_EQ(fixture.DA().DCSCount, 2);
        EXPECT_EQ(fixture.analyst.State().DCSList.size(), 2u);

        fixture.AddReadings(4, {{40, 41, 42}, {43, 44, 45}});
        const std::int32_t readings = fixture.analyst.Record().DataCount;
        std::int32_t status = 0;
        while (status == 0 && fixture.DA().LastScannedODB < readings)
            status = analysis::modDataAnalyst::UpdatePCRDataCandidateSet(fixture.analyst, fixture.dcs);
        EXPECT_EQ(status, 0);
        ASSERT_EQ(fixture.DA().DCSCount, 3);
        ASSERT_EQ(fixture.analyst.State().DCSList.size(), 3u);
        const analysis::DCSRec& next = fixture.analyst.State().DCSList.back();
        EXPECT_EQ(next.Cycle, 4);
        EXPECT_EQ(next.ODBBeg, 4);
        EXPECT_EQ(next.Pop, 2);
        for (const std::string& line : log.lines)
            EXPECT_EQ(line.find("System Error"), std::string::npos) << line;
    }
}

// A repeat whose step ended before one complete reading group: only its own
// readings go. The reading of the next repeat that closed it stays as that repeat's
// first, the run goes on, and its end names the dropped set in one box.
TEST_F(ResultHandlersTest, ASetDroppedDuringARunTakesOnlyItsOwnReadings) {
    Sets(2);
    fixture.DA().AnalysisActive = 0;
    state.SetProtocolRunningFlag(true);
    // Repeat 3: two readings, then the first of repeat 4 closes it incomplete.
    fixture.AddReadings(3, {{40, 41, 42}, {43, 44, 45}});
    fixture.AddReadings(4, {{50, 51, 52}});
    fixture.dcs.filterStatus = 1262;
    std::int32_t status = 0;
    while (status == 0 && fixture.DA().LastScannedODB < fixture.analyst.Record().DataCount)
        status = analysis::modDataAnalyst::UpdatePCRDataCandidateSet(fixture.analyst, fixture.dcs);
    ASSERT_EQ(status, 1262);
    fixture.dcs.filterStatus = 0;
    EXPECT_EQ(hooks.HandleDCSNotClosed(0), 0);

    const opticaldata::ODDocRec& rec = fixture.analyst.Record();
    ASSERT_EQ(Readings(), 5u);
    EXPECT_EQ(rec.DataCount, 5);
    EXPECT_EQ(rec.QCDataCount, 5);
    EXPECT_EQ(rec.OpticalDataList.back().Header.HeadStatus.Repeat, 4);
    EXPECT_EQ(fixture.DA().ClosedDCSCount, 2);
    EXPECT_EQ(fixture.DA().LastScannedODB, 4);
    // Written at once; the readings left out need no backup of the file.
    EXPECT_EQ(fixture.files.saved.size(), 1u);
    EXPECT_EQ(rec.DroppedReadings, 2);

    // Repeat 4 goes on; the first reading of repeat 5 closes it with both its readings.
    fixture.AddReadings(4, {{53, 54, 55}});
    fixture.AddReadings(5, {{60, 61, 62}});
    status = 0;
    while (status == 0 && fixture.DA().ClosedDCSCount < 3 &&
           fixture.DA().LastScannedODB < fixture.analyst.Record().DataCount)
        status = analysis::modDataAnalyst::UpdatePCRDataCandidateSet(fixture.analyst, fixture.dcs);
    EXPECT_EQ(status, 0);
    ASSERT_EQ(fixture.DA().ClosedDCSCount, 3);
    const analysis::DCSRec& four = fixture.analyst.State().DCSList.at(2);
    EXPECT_EQ(four.Cycle, 4);
    EXPECT_EQ(four.Pop, 2);
    EXPECT_EQ(four.ODBIndexList.at(0), 4);

    EXPECT_TRUE(ui.ui.boxes.empty());
    state.SetProtocolRunningFlag(false);
    poller.AdviseDroppedSets(false);
    ASSERT_EQ(ui.ui.boxes.size(), 1u);
    EXPECT_NE(ui.ui.boxes[0].text.find("\r\nStage 1, cycle 3"), std::string::npos) << ui.ui.boxes[0].text;
    // Told once.
    poller.AdviseDroppedSets(false);
    EXPECT_EQ(ui.ui.boxes.size(), 1u);
}

// A file opened for analysis is not the run's: nothing is noted for a run's end.
TEST_F(ResultHandlersTest, ASetDroppedFromAnOpenedFileIsNotNotedForTheRunsEnd) {
    Sets(3);
    fixture.DA().AnalysisActive = 0;
    EXPECT_EQ(hooks.HandleDCSNotClosed(0), 0);
    EXPECT_EQ(Readings(), 4u);
    EXPECT_EQ(fixture.analyst.Record().DroppedReadings, 0);
    poller.AdviseDroppedSets(false);
    EXPECT_TRUE(ui.ui.boxes.empty());
}

TEST_F(ResultHandlersTest, ASetNotClosedThatLeavesNoReadingEndsTheRunWithNoData) {
    Sets(1);
    EXPECT_EQ(hooks.HandleDCSNotClosed(0), 1299);
    EXPECT_EQ(Readings(), 0u);
    EXPECT_EQ(common::DAFault().errorNumber, 1299);
    EXPECT_TRUE(common::DAFault().fault);
}

TEST_F(ResultHandlersTest, TooFewMeltReadingsDropEveryMeltSet) {
    Sets(2, 2);
    EXPECT_EQ(hooks.HandleMCReadingsInsufficient(0), 0);
    EXPECT_EQ(Readings(), 4u);
    EXPECT_EQ(fixture.analyst.Record().MCDataCount, 0);
    EXPECT_EQ(fixture.analyst.Record().QCDataCount, 4);
    EXPECT_TRUE(fixture.files.saved.empty());
}

// A dropped set reaches the data file at once while the run takes the data, or
// when the user has the file saved automatically; otherwise only when the user saves.
TEST_F(ResultHandlersTest, ADroppedSetIsSavedOnlyDuringARunOrWithAutoSave) {
    struct Case {
        bool running;
        bool autoSave;
        bool saved;
    };
    for (const Case c : {Case{false, false, false}, Case{true, false, true}, Case{false, true, true}}) {
        SCOPED_TRACE(std::to_string(c.running) + " " + std::to_string(c.autoSave));
        fixture.analyst.Record() = {};
        fixture.analyst.State().DCSList.clear();
        fixture.files.saved.clear();
        Sets(3);
        state.SetProtocolRunningFlag(c.running);
        fixture.analyst.Record().UserDataAnalysis.AutoSaveOPDFile = c.autoSave ? -1 : 0;
        hooks.HandleDCSSkipped(0);
        EXPECT_EQ(fixture.files.saved.size(), c.saved ? 1u : 0u);
    }
    state.SetProtocolRunningFlag(false);
}

TEST_F(ResultHandlersTest, AnAbortedFirstMeltSetGoesOnlyAfterTwoClosedCycles) {
    Sets(1, 1);
    EXPECT_EQ(hooks.HandleFirstMeltCurveDCSAborted(0), 1259);
    EXPECT_EQ(Readings(), 4u);
    EXPECT_EQ(common::DAFault().errorNumber, 1259);

    common::DAFault() = {};
    fixture.analyst.Record() = {};
    fixture.analyst.State().DCSList.clear();
    Sets(2, 1);
    EXPECT_EQ(hooks.HandleFirstMeltCurveDCSAborted(0), 0);
    EXPECT_EQ(Readings(), 4u);
    EXPECT_EQ(fixture.DA().DCSCount, 2);
    EXPECT_FALSE(common::DAFault().fault);
}

TEST_F(ResultHandlersTest, APartialRecalculationRedrawsTheChartFromTheFirstSet) {
    Sets(3);
    analysis::PCRBaseLineSeriesRec crossed;
    crossed.ThresholdCrossed = -1;
    crossed.Crossing.CrossSlope = 2.5;
    fixture.BaseLine().SeriesList = {crossed};
    fixture.DA().LastAnalysedDCS = 3;
    EXPECT_EQ(hooks.ManagePartialRecalc(0, 1), 0);
    EXPECT_EQ(fixture.BaseLine().SeriesList[0].ThresholdCrossed, 0);
    EXPECT_EQ(fixture.BaseLine().SeriesList[0].Crossing, analysis::PCRThresholdCrossingRec{});
    const std::vector<std::string>& calls = fixture.windows.log;
    EXPECT_NE(std::find(calls.begin(), calls.end(), "CreateChartAC 3"), calls.end());
    EXPECT_NE(std::find(calls.begin(), calls.end(), "UpdateChartAC 3"), calls.end());
}

TEST_F(ResultHandlersTest, APartialRecalculationBeforeTheAnalysisStartedBuildsNoChart) {
    Sets(3);
    fixture.DA().AnalysisActive = 0;
    hooks.ManagePartialRecalc(0, 1);
    const std::vector<std::string>& calls = fixture.windows.log;
    EXPECT_EQ(std::find(calls.begin(), calls.end(), "CreateChartAC 3"), calls.end());
}

TEST(RunDiagnosticLines, DataAnalysisSetsAndDisplayData) {
    analysis::testing::FakeFiles files;
    analysis::DataAnalyst analyst{files};
    analysis::PCRDataAnalysisRec& a = analyst.State().DataAnalysis;
    a.DCSCount = 4;
    a.ClosedDCSCount = 3;
    a.LastScannedODB = 12;
    a.LastAnalysedDCS = 2;
    analyst.Record().DataCount = 13;
    EXPECT_EQ(run::FormatPCRDataAnalysisRecDiagnostic(analyst),
              "DAR: StCnt=4 ClStCnt=3 LstScnODB=12 LstODB=13 LstAnSt=2");

    analysis::DCSRec set;
    set.ODBBeg = 8;
    set.ODBEnd = 11;
    set.Pop = 4;
    set.Cycle = 3;
    EXPECT_EQ(run::FormatPCRDataCandidateSetDiagnostic(set), "DCS: ODBBeg=8 ODBEnd=11 Pop=4 Cycle=3 Cmplt=F");
    set.Complete = -1;
    EXPECT_EQ(run::FormatPCRDataCandidateSetDiagnostic(set), "DCS: ODBBeg=8 ODBEnd=11 Pop=4 Cycle=3 Cmplt=T");

    analysis::PCRAmpCycleData display;
    EXPECT_EQ(run::FormatPCRAmpCycleDataDiagnostic(display), "AC: NmSer=0 PPSer=0");
    display.NmSer = 2;
    display.PPSer = 5;
    display.TmBs = {1.5, 2.5};
    analysis::PCRAmpSeriesRec series;
    series.SerNum = 1;
    series.WlIdx = 7;
    series.FlrId = 11;
    series.Points = {{250.25, 1, 60.0}};
    display.Series = {series};
    EXPECT_EQ(run::FormatPCRAmpCycleDataDiagnostic(display),
              "AC: NmSer=2 PPSer=5 TmBs=1.5 SerNum=1 Amp=250.25 WlIdx=7 FlrId=11");
}

}  // namespace
