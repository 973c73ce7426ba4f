/*
 * Checks how stored readings are grouped into sets, one per PCR cycle or melt-curve repeat, each
 * covering a stretch of the reading list. A test feeds readings into the analyst's record, calls
 * UpdatePCRDataCandidateSet until the scan position reaches the reading count, then compares the
 * analyst's set list and counters. A fake takes the place of the filter and deconvolution passes
 * and notes which sets it was handed, so grouping, closing and the order of the passes are tested
 * without real signal processing. The last tests cover storing a new reading from the services and
 * fetching the first thermal row.
 */
#include "analysis/data_candidate_sets.h"

#include "analyst_fixture.h"
#include "capture.h"
#include "common/frmDiagnosticsMngr.h"
#include "od_fixture.h"

#include <gtest/gtest.h>

namespace analysis {
namespace {

using namespace opticaldata::testing;
using analysis::testing::FakeFiles;
using opticaldata::collect::kCollect;
using opticaldata::collect::kMeltCurve;

// Both passes record the ODBBeg of the set they get, so a test can tell which sets were handed
// over and in what order. The flags and statuses are plain members that a test sets before it
// starts grouping.
class FakeServices : public DCSServices {
public:
    // The values depend on the well number so that a mix-up between wells shows: well 7 gives 107,
    // 17 and 7 % 3 = 1. The leading 0 is not the well's index; the stored reading must carry the
    // real one.
    opticaldata::ODLWellValueRec LastWellValue(std::int16_t w) override {
        return {0, 100.0f + w, 10.0f + w, static_cast<std::int16_t>(w % 3)};
    }
    // Echoes the well count it was asked for, so the stored header shows what the caller passed
    // in.
    std::int32_t LoadOpticalDataListHeader(opticaldata::OpticalDataListHeaderB& h, std::int16_t,
                                           std::int16_t wellCount) override {
        h.WellCount = wellCount;
        h.ExposureCode = 3;
        h.DataCollectionFlags = kCollect;
        return headerStatus;
    }
    bool IsProtocolRunning(std::int16_t) override { return running; }
    bool IsWellFactorCollecting() override { return collectingWellFactors; }
    std::int32_t UpdateRawDataFilter(const opticaldata::ODDocRec&, DCSRec& dcs) override {
        filtered.push_back(dcs.ODBBeg);
        return filterStatus;
    }
    std::int32_t DeconvolveCompositeMasterRecList(DCSRec& dcs, std::int16_t) override {
        deconvolved.push_back(dcs.ODBBeg);
        return 0;
    }
    bool running = false;
    bool collectingWellFactors = false;
    std::int32_t headerStatus = 0;
    std::int32_t filterStatus = 0;
    std::vector<std::int32_t> filtered;
    std::vector<std::int32_t> deconvolved;
};

struct R {
    std::int16_t stage, step, repeat, flags;
};

// What a closed or open set looks like at the end.
struct Set {
    std::int16_t stage, cycle;
    // beg and end are positions in the reading list, both included. type is 1 for a PCR cycle, 2
    // for a melt curve and 0 while no reading has been attached.
    std::int32_t beg, end, type;
    // Can hold fewer positions than beg to end spans, because unselected readings widen the span
    // without being attached.
    std::vector<std::int32_t> readings;
    bool complete;
};

class DCSTest : public ::testing::Test {
protected:
    DCSTest() {
        analyst.Record().PSDoc = Plate({Well(0, {1})});
        analyst.SetPCRDataAnalysisRec(6, 4, 4, 5, 3, opticaldata::reading_select::kSelectAll, 3);
    }
    // Each reading is appended in the order given, so its place in the braces is its list
    // position. A second call continues after the first, which lets a test group, add readings and
    // group again.
    void Feed(std::initializer_list<R> readings) {
        for (const R& r : readings)
            AddReadings(analyst.Record(), {Reading(r.stage, r.step, r.repeat, r.flags)});
    }
    // The pipeline's loop: again and again while readings are left to examine.
    std::int32_t Group() {
        // One call may stop after closing a set, so several are needed. The guard turns a scan
        // position that no longer moves into a test failure instead of an endless loop.
        for (int guard = 0; guard < 1000; ++guard) {
            if (analyst.State().DataAnalysis.LastScannedODB >= analyst.Record().DataCount) return 0;
            const std::int32_t status = modDataAnalyst::UpdatePCRDataCandidateSet(analyst, services);
            if (status != 0) return status;
        }
        ADD_FAILURE() << "grouping does not advance";
        return -1;
    }
    void ExpectSets(const std::vector<Set>& sets) {
        const auto& list = analyst.State().DCSList;
        ASSERT_EQ(analyst.State().DataAnalysis.DCSCount, static_cast<std::int32_t>(sets.size()));
        // The counter and the list are separate and must agree; the list's size also has to be
        // right before the loop below indexes it.
        ASSERT_EQ(list.size(), sets.size());
        for (std::size_t i = 0; i < sets.size(); ++i) {
            SCOPED_TRACE(i);
            const DCSRec& d = list[i];
            EXPECT_EQ(d.Stage, sets[i].stage);
            EXPECT_EQ(d.Cycle, sets[i].cycle);
            EXPECT_EQ(d.ODBBeg, sets[i].beg);
            EXPECT_EQ(d.ODBEnd, sets[i].end);
            EXPECT_EQ(d.DCSSemanticDataType, sets[i].type);
            EXPECT_EQ(d.Pop, static_cast<std::int32_t>(sets[i].readings.size()));
            // Only the first Pop entries count, since the index list of an open set may be longer
            // than its population.
            std::vector<std::int32_t> attached(d.ODBIndexList.begin(), d.ODBIndexList.begin() + d.Pop);
            EXPECT_EQ(attached, sets[i].readings);
            EXPECT_EQ(d.Complete != 0, sets[i].complete);
            // Closing trims the capacity to the population; an open set may still have room to
            // grow, so it is not checked.
            if (sets[i].complete) {
                EXPECT_EQ(d.ODBCapacity, d.Pop);
            }
        }
    }

    FakeFiles files;
    DataAnalyst analyst{files};
    FakeServices services;
    common::testing::Capture capture;
};

TEST_F(DCSTest, NoReadingsMakeNoSet) {
    EXPECT_EQ(modDataAnalyst::UpdatePCRDataCandidateSet(analyst, services), 0);
    EXPECT_EQ(analyst.State().DataAnalysis.DCSCount, 0);
    EXPECT_TRUE(analyst.State().DCSList.empty());
}

TEST_F(DCSTest, CyclesOfAFinishedRun) {
    // Two readings (two filter pairs) per cycle; the run has ended.
    Feed({{2, 1, 1, kCollect},
          {2, 1, 1, kCollect},
          {2, 1, 2, kCollect},
          {2, 1, 2, kCollect},
          {2, 1, 3, kCollect},
          {2, 1, 3, kCollect}});
    // The protocol is not running, so the end of the data closes cycle 3 although no reading of a
    // fourth cycle follows.
    ASSERT_EQ(Group(), 0);
    ExpectSets({{2, 1, 0, 1, 1, {0, 1}, true}, {2, 2, 2, 3, 1, {2, 3}, true}, {2, 3, 4, 5, 1, {4, 5}, true}});
    const auto& da = analyst.State().DataAnalysis;
    EXPECT_EQ(da.ClosedDCSCount, 3);
    EXPECT_EQ(da.ClosedQCDCSCount, 3);
    EXPECT_EQ(da.ClosedMCDCSCount, 0);
    // Each pass sees each set once, in cycle order, identified by its first position.
    EXPECT_EQ(services.filtered, (std::vector<std::int32_t>{0, 2, 4}));
    EXPECT_EQ(services.deconvolved, (std::vector<std::int32_t>{0, 2, 4}));
}

TEST_F(DCSTest, RunningProtocolKeepsTheLastCycleOpen) {
    services.running = true;
    Feed({{2, 1, 1, kCollect}, {2, 1, 1, kCollect}, {2, 1, 2, kCollect}, {2, 1, 2, kCollect}});
    ASSERT_EQ(Group(), 0);
    ExpectSets({{2, 1, 0, 1, 1, {0, 1}, true}, {2, 2, 2, 3, 1, {2, 3}, false}});
    // The QC count includes the open cycle, whereas the closed count below leaves it out: 2
    // against 1.
    EXPECT_EQ(modDataAnalyst::GetDCSCountQC(analyst), 2);
    // Starts at a value the query cannot give, so that an output left unwritten is noticed.
    std::int32_t closed = -1;
    modDataAnalyst::QueryClosedQCDCSCount(analyst, closed);
    EXPECT_EQ(closed, 1);
}

TEST_F(DCSTest, OneRepeatStageFollowedByAnotherCollectingStage) {
    // Stage 2 runs once; stage 3 starts again at repeat 1. Its first reading must
    // start the next set and belong to no other.
    Feed({{2, 1, 1, kCollect},
          {2, 1, 1, kCollect},
          {3, 1, 1, kCollect},
          {3, 1, 1, kCollect},
          {3, 1, 2, kCollect},
          {3, 1, 2, kCollect}});
    // Readings 1 and 2 both have repeat 1 and differ only in stage, so a comparison of repeats
    // alone would merge them into one set.
    ASSERT_EQ(Group(), 0);
    ExpectSets({{2, 1, 0, 1, 1, {0, 1}, true}, {3, 1, 2, 3, 1, {2, 3}, true}, {3, 2, 4, 5, 1, {4, 5}, true}});
}

TEST_F(DCSTest, MeltStageAfterPCRStageClosesByStage) {
    Feed({{2, 1, 1, kCollect},
          {2, 1, 2, kCollect},
          {3, 1, 1, kMeltCurve},
          {3, 1, 2, kMeltCurve},
          {3, 1, 3, kMeltCurve}});
    ASSERT_EQ(Group(), 0);
    // The repeat falls from 2 back to 1 at position 2, and the type changes from 1 to 2 with the
    // stage. The last melt set closes because the run has ended.
    ExpectSets({{2, 1, 0, 0, 1, {0}, true},
                {2, 2, 1, 1, 1, {1}, true},
                {3, 1, 2, 2, 2, {2}, true},
                {3, 2, 3, 3, 2, {3}, true},
                {3, 3, 4, 4, 2, {4}, true}});
    const auto& da = analyst.State().DataAnalysis;
    EXPECT_EQ(da.ClosedQCDCSCount, 2);
    EXPECT_EQ(da.ClosedMCDCSCount, 3);
    EXPECT_EQ(modDataAnalyst::GetDCSCountQC(analyst), 2);
    EXPECT_EQ(modDataAnalyst::QueryDCSSemanticDataType(analyst, 2), kDCSMeltCurve);
    // The question compares a set with the one before it: sets 0 and 1 are both PCR cycles, set 2
    // is the first melt set. Set 0 has no predecessor and counts as unchanged.
    EXPECT_FALSE(modDataAnalyst::IsSemanticDataTypeChanged(analyst, 1));
    EXPECT_TRUE(modDataAnalyst::IsSemanticDataTypeChanged(analyst, 2));
    EXPECT_FALSE(modDataAnalyst::IsSemanticDataTypeChanged(analyst, 0));
}

TEST_F(DCSTest, UnselectedReadingsAdvanceButAreNotAttached) {
    // Reading select names step 2: the step 1 readings are skipped.
    analyst.SetPCRDataAnalysisRec(6, 4, 4, 5, 3, opticaldata::GetPCRReadingSelectCodeFromStep(2), 3);
    // With the protocol running, only a later reading can close a set. Cycle 2 is therefore closed
    // by the reading at position 4, although that reading is itself unselected.
    services.running = true;
    Feed({{2, 1, 1, kCollect},
          {2, 2, 1, kCollect},
          {2, 1, 2, kCollect},
          {2, 2, 2, kCollect},
          {2, 1, 3, kCollect}});
    ASSERT_EQ(Group(), 0);
    // Stage, cycle and type come from attached readings, so the last set spans position 4 but
    // still has zeros in all three.
    ExpectSets({{2, 1, 0, 1, 1, {1}, true}, {2, 2, 2, 3, 1, {3}, true}, {0, 0, 4, 4, 0, {}, false}});
}

TEST_F(DCSTest, SetWithoutReadingsNeverCloses) {
    analyst.SetPCRDataAnalysisRec(6, 4, 4, 5, 3, opticaldata::GetPCRReadingSelectCodeFromStep(3), 3);
    Feed({{2, 1, 1, kCollect}, {2, 1, 2, kCollect}});
    ASSERT_EQ(Group(), 0);
    // Repeat 2 does not start a second set while the first has nothing attached; the one set just
    // widens to 0..1, and even the end of the run leaves it open.
    ExpectSets({{0, 0, 0, 1, 0, {}, false}});
    // The scan position must still reach the reading count, otherwise the grouping loop would
    // never finish.
    EXPECT_EQ(analyst.State().DataAnalysis.LastScannedODB, 2);
    EXPECT_TRUE(services.filtered.empty());
}

TEST_F(DCSTest, WellFactorsAndGlobalFilterSkipTheDeconvolution) {
    struct Case {
        bool collecting;
        std::int16_t globalFilter;
        std::int32_t filterStatus;
        bool deconvolved;
    };
    // The first row is the plain case in which both passes run. Each other row changes one thing
    // that must stop the deconvolution: well factors being collected, the global filter switched
    // on, or a failing filter pass.
    const Case cases[] = {
        {false, 0, 0, true}, {true, 0, 0, false}, {false, -1, 0, false}, {false, 0, 1004, false}};
    for (const Case& c : cases) {
        // A new analyst for each case, because sets and scan position stay in its state.
        FakeFiles f;
        DataAnalyst a{f};
        a.SetPCRDataAnalysisRec(6, 4, 4, 5, 3, 3, 3);
        a.SetPCRDigitalFilterGlobal(c.globalFilter);
        AddReadings(a.Record(), {Reading(2, 1, 1, kCollect), Reading(2, 1, 2, kCollect)});
        FakeServices s;
        s.running = true;
        s.collectingWellFactors = c.collecting;
        s.filterStatus = c.filterStatus;
        // Cycle 1 closes at the first reading of cycle 2.
        EXPECT_EQ(modDataAnalyst::UpdatePCRDataCandidateSet(a, s), c.filterStatus);
        EXPECT_EQ(s.filtered.size(), 1u);
        EXPECT_EQ(s.deconvolved.size(), c.deconvolved ? 1u : 0u);
        EXPECT_NE(a.State().DCSList[0].Complete, 0);  // closed whatever the passes said
    }
}

TEST_F(DCSTest, ClosingAnEarlyCycleInvalidatesTheThreshold) {
    // Set to valid by hand so that a reset by the closing of a cycle can be seen.
    analyst.State().BaseLine.ThresholdValid = -1;
    analyst.State().BaseLine.BaseLineEnd = 0;
    Feed({{2, 1, 1, kCollect}, {2, 1, 2, kCollect}, {2, 1, 3, kCollect}});
    services.running = true;
    ASSERT_EQ(Group(), 0);  // cycle 1 closes: 1 - 1 <= 0
    EXPECT_EQ(analyst.State().BaseLine.ThresholdValid, 0);
    analyst.State().BaseLine.ThresholdValid = -1;
    // This reading closes cycle 3: 3 - 1 = 2 lies above the baseline end of 0, so the flag set by
    // hand must survive.
    Feed({{2, 1, 4, kCollect}});
    ASSERT_EQ(Group(), 0);  // cycles 2 and 3 are past the baseline
    EXPECT_EQ(analyst.State().BaseLine.ThresholdValid, -1);
}

TEST_F(DCSTest, TransferAppendsOneReadingPerWell) {
    // Head 1 rather than 0 shows that the plate is taken from the head passed in. Well 95 is the
    // highest index used here; TransferRefusals shows 96 being refused.
    analyst.HeadState(1).RunPlateSetup = Plate({Well(4, {1}), Well(7, {1}), Well(95, {1})});
    // The flag is shared by the whole process, so it is switched off again after the one call
    // whose log line is checked.
    common::DADiagnostics().TransferData = true;
    ASSERT_EQ(modDataAnalyst::TransferData(analyst, services, 1), 0);
    common::DADiagnostics().TransferData = false;
    const opticaldata::ODDocRec& rec = analyst.Record();
    ASSERT_EQ(rec.DataCount, 1);
    EXPECT_TRUE(rec.Dirty);
    EXPECT_EQ(rec.Head, 1);
    const auto& wells = rec.OpticalDataList[0].Wells;
    ASSERT_EQ(wells.size(), 3u);
    EXPECT_EQ(wells[1], (opticaldata::ODLWellValueRec{7, 107.0f, 17.0f, 1}));
    EXPECT_EQ(rec.OpticalDataList[0].Header.WellCount, 3);
    EXPECT_EQ(rec.QCDataCount, 1);
    EXPECT_EQ(capture.sink.lines.back(), "TD: ODMRB record 0 is 3 subrecords.");
}

// An emptied list keeps a spare entry (an opened file without readings, a restart
// after well factors): the first new reading still goes to position 0.
TEST_F(DCSTest, TransferAfterAnEmptiedListStoresAtTheCount) {
    analyst.HeadState(0).RunPlateSetup = Plate({Well(4, {1})});
    opticaldata::ODDocRec& rec = analyst.Record();
    // The list has one entry but the count is 0. Appending to the list would leave two entries and
    // put the reading where the count does not reach.
    rec.OpticalDataList.assign(1, opticaldata::OpticalDataListEntry{});
    rec.DataCount = 0;
    ASSERT_EQ(modDataAnalyst::TransferData(analyst, services, 0), 0);
    ASSERT_EQ(rec.DataCount, 1);
    ASSERT_EQ(rec.OpticalDataList.size(), 1u);
    EXPECT_EQ(rec.OpticalDataList[0].Wells.size(), 1u);
}

TEST_F(DCSTest, TransferRefusals) {
    analyst.HeadState(0).RunPlateSetup = Plate({Well(0, {1})});
    analyst.HeadState(0).RunPlateSetup.Header.PlateSetupUse = opticaldata::kUseEndPoint;
    EXPECT_EQ(modDataAnalyst::TransferData(analyst, services, 0), 1116);
    // A fresh plate also drops the end-point mark, so this refusal comes from the well index
    // alone.
    analyst.HeadState(0).RunPlateSetup = Plate({Well(96, {1})});
    EXPECT_EQ(modDataAnalyst::TransferData(analyst, services, 0), 9);
    // A refused transfer must not leave a half-stored reading behind.
    EXPECT_EQ(analyst.Record().DataCount, 0);
}

TEST_F(DCSTest, FirstThermalRow) {
    opticaldata::TODocRec doc;
    opticaldata::ThermalTableRec row{};
    // Without any thermal row the lookup reports 1057 and there is no row to read.
    EXPECT_EQ(modDataAnalyst::GetFirstThermalTableRec(doc, 0, row), 1057);
    doc.Header.ThermalRowCount = 1;
    doc.ThermalRows = {Row(1, 1, 0, 95.0f)};
    EXPECT_EQ(modDataAnalyst::GetFirstThermalTableRec(doc, 0, row), 0);
    EXPECT_EQ(row.Setpoint, 95.0f);
}

}  // namespace
}  // namespace analysis
