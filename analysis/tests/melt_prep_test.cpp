/*
 * Checks how melt curve data is built from closed data sets, and how the area factors are applied
 * to the PCR values. The fixture sets up two PCR and two melt data sets, and FakePipeline stands
 * in for the real pipeline: it serves scripted well values, returns statuses set by the test and
 * logs its calls, so that the order of the steps can be checked. LastAnalysedDCS links the stages,
 * since a pass goes on from there and moves it forward only after building. Data set indices count
 * from 0, so the melt sets are 2 and 3.
 */
#include "analysis/melt_prep.h"

#include "analyst_fixture.h"
#include "capture.h"
#include "common/progress_window.h"
#include "od_fixture.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <tuple>
#include <vector>

namespace analysis {
namespace {

using namespace opticaldata::testing;
using analysis::testing::FakeFiles;

constexpr std::int16_t kDL = 2;  // deconvolution position of dye layer 1 in these tests

// A pipeline over scripted well data that logs what it is asked.
class FakePipeline : public MeltPipeline {
public:
    explicit FakePipeline(DataAnalyst& analyst) : analyst_(analyst) {}

    std::int32_t UpdatePCRDataCandidateSet() override {
        log.push_back("update");
        auto& da = analyst_.State().DataAnalysis;
        // Stands in for the scan of new readings: all of them count as scanned, and the closed
        // counts are those the test has chosen. Values that a test writes to these fields itself
        // are lost when a pass asks for this update.
        da.LastScannedODB = analyst_.Record().MCDataCount + analyst_.Record().QCDataCount;
        da.ClosedQCDCSCount = closedQC;
        da.ClosedMCDCSCount = closedMC;
        return updateStatus;
    }
    bool IsSemanticDataTypeChanged(std::int32_t reading) override {
        log.push_back("semantic " + std::to_string(reading));
        return semanticChanged;
    }
    std::int32_t GetDCSCountQC() override { return closedQC; }
    bool IsPCRThresholdComputable() override { return true; }
    std::int32_t PreparePCRAmpCycleDataPostDCSLoad(std::int16_t wells, bool) override {
        log.push_back("pcr " + std::to_string(wells));
        // Acts as if the PCR part had analysed all its closed sets, which is the state the melt
        // part needs before it can go on.
        analyst_.State().DataAnalysis.LastAnalysedDCS = static_cast<std::int16_t>(closedQC);
        return 0;
    }
    bool IsWellFactorCollecting() override { return collecting; }
    std::int32_t FilterRawDataGlobal(std::int32_t first, std::int32_t last) override {
        log.push_back("filter " + std::to_string(first) + "-" + std::to_string(last));
        return filterStatus;
    }
    std::int32_t DeconvolveCompositeMasterRecList(std::int32_t dcs) override {
        log.push_back("decon " + std::to_string(dcs));
        return 0;
    }
    std::int16_t DyeLayerToDeconDbDLIndex(std::int32_t) override { return kDL; }
    std::int32_t WellData(std::int32_t dcs, std::int16_t position, std::int32_t well,
                          MeltWellData& out) override {
        auto it = data.find({dcs, position, well});
        // A missing entry answers 9, like a subscript out of range. An entry with empty vectors is
        // found and answers 0 with a population of 0, and the tests depend on that difference.
        if (it == data.end()) return 9;
        // The correction tests read their results back from data, so writes through out.RFU have
        // to reach the vectors in the map.
        out.RFU = it->second.rfu;
        out.X = it->second.x;
        out.Population = static_cast<std::int32_t>(it->second.rfu.size());
        return 0;
    }
    std::int32_t ManagePartialRecalc(std::int16_t head, std::int32_t mode) override {
        log.push_back("recalc " + std::to_string(head) + " " + std::to_string(mode));
        return recalcStatus;
    }

    struct Values {
        std::vector<float> rfu;
        std::vector<float> x;
    };
    // The key is data set index, deconvolution position and position in the well table. The last
    // is not the plate well: well 5 has position 1.
    std::map<std::tuple<std::int32_t, std::int16_t, std::int32_t>, Values> data;
    std::vector<std::string> log;
    std::int32_t closedQC = 2;
    std::int32_t closedMC = 2;
    std::int32_t updateStatus = 0;
    std::int32_t filterStatus = 0;
    std::int32_t recalcStatus = 0;
    bool semanticChanged = false;
    bool collecting = false;

private:
    // Held by reference, so the analyst must outlive the pipeline.
    DataAnalyst& analyst_;
};

// Two PCR cycles of one reading each, then two melt data sets of four readings;
// wells 0 and 5 carry dye layer 1 (well-table positions 0 and 1), well 7 layer 2.
class MeltPrepTest : public ::testing::Test {
protected:
    MeltPrepTest() {
        opticaldata::ODDocRec& rec = analyst.Record();
        rec.PSDoc = Plate({Well(0, {1}), Well(5, {1}), Well(7, {2})}, 4);
        rec.PSDoc.SelFluors.clear();
        // Dye layer 1 takes the first entry, which is why the built series carry fluorophore 11.
        for (std::int32_t id : {11, 22, 33, 44}) rec.PSDoc.SelFluors.push_back({id, 0, 0, 0});
        rec.Head = 1;
        analyst.SetPCRDataAnalysisRec(6, 4, 4, 1, 3, 4, 3);
        analyst.InitActiveWellRec();
        auto& dcs = analyst.State().DCSList;
        for (std::int16_t c = 1; c <= 2; ++c) AddSet(c, 1, 1);
        AddSet(3, 4, 7);
        AddSet(4, 4, 8);
        // These have to match the readings added above: two sets of one and two sets of four.
        rec.QCDataCount = 2;
        rec.MCDataCount = 8;
        for (std::int32_t k = 0; k < 4; ++k) {
            const std::size_t n = dcs[static_cast<std::size_t>(k)].ODBIndexList.size();
            for (std::int32_t w = 0; w < 3; ++w) {
                FakePipeline::Values v;
                for (std::size_t r = 0; r < n; ++r) {
                    // The value tells where it came from: set 2, position 1, reading 3 gives 2103
                    // at 62.75 degrees. All these numbers are exact in a float, so the tests can
                    // compare for equality.
                    v.rfu.push_back(static_cast<float>(1000 * k + 100 * w + r));
                    v.x.push_back(static_cast<float>(60 + k + 0.25 * r));
                }
                pipeline.data[{k, kDL, w}] = v;
            }
        }
    }

    // A data set of `count` readings taken at `repeat`.
    void AddSet(std::int16_t cycle, std::int32_t count, std::int16_t repeat) {
        DCSRec set;
        set.Cycle = cycle;
        set.Complete = -1;
        for (std::int32_t i = 0; i < count; ++i) {
            opticaldata::OpticalDataListEntry e = Reading(1, 1, repeat, 8);
            for (std::int16_t w : {0, 5, 7}) e.Wells.push_back({w, 0.0f, 0.0f, 0});
            // The size before the reading is added is the index the reading will have, so this
            // must come before AddReadings.
            set.ODBIndexList.push_back(static_cast<std::int32_t>(analyst.Record().OpticalDataList.size()));
            AddReadings(analyst.Record(), {e});
        }
        set.Pop = count;
        analyst.State().DCSList.push_back(set);
    }

    PCRDataAnalysisRec& DA() { return analyst.State().DataAnalysis; }
    float& Rfu(std::int32_t dcs, std::int32_t well, std::size_t r) {
        return pipeline.data.at({dcs, kDL, well}).rfu.at(r);
    }

    // The order of these members matters: each is built from ones declared above it, and the
    // constructor body needs the analyst and the pipeline ready.
    FakeFiles files;
    DataAnalyst analyst{files};
    FakePipeline pipeline{analyst};
    common::frmProgressBar bar;
    MeltCurvePreparer prep{analyst, pipeline, &bar};
    common::testing::Capture capture;
};

TEST_F(MeltPrepTest, APassBuildsOnePointPerValueOfEveryClosedMeltSet) {
    DA().LastAnalysedDCS = 2;  // the amplification part has passed the PCR sets
    ASSERT_EQ(prep.PrepareMeltCurveData(), 0);
    const PCRAmpCycleData& d = prep.MeltCurveData();
    ASSERT_EQ(d.NmSer, 2);
    ASSERT_EQ(d.PPSer, 8);
    // A time base is the set index plus the middle of the value's share of the set: the first of
    // four values in set 2 lies at 2 + 0.5 / 4 = 2.125.
    EXPECT_EQ(d.TmBs, (std::vector<double>{2.125, 2.375, 2.625, 2.875, 3.125, 3.375, 3.625, 3.875}));
    const std::int16_t wells[] = {0, 5};
    for (std::size_t s = 0; s < 2; ++s) {
        const PCRAmpSeriesRec& series = d.Series[s];
        EXPECT_EQ(series.SerNum, static_cast<std::int16_t>(s + 1));
        EXPECT_EQ(series.WellInfoIndex, static_cast<std::int16_t>(s));
        EXPECT_EQ(series.WlIdx, wells[s]);
        EXPECT_EQ(series.FlrId, 11);
        EXPECT_EQ(series.DeconDLIndex, kDL);
        ASSERT_EQ(series.Points.size(), 8u);
        for (std::size_t q = 0; q < 8; ++q) {
            // Points run through the sets in order, four values each: q = 6 is set 3, reading 2.
            const std::size_t k = 2 + q / 4;
            const std::size_t r = q % 4;
            EXPECT_EQ(series.Points[q].Amp, 1000.0 * k + 100.0 * s + r) << s << " " << q;
            EXPECT_EQ(series.Points[q].Rep, k == 2 ? 7 : 8);
            EXPECT_EQ(series.Points[q].Temp, 60.0 + k + 0.25 * r);
        }
    }
    EXPECT_EQ(DA().LastAnalysedDCS, 4);
    EXPECT_EQ(analyst.State().DCSList[2].PointCount, 4);
    EXPECT_EQ(analyst.State().DCSList[3].PointCount, 4);
    // Nothing new closes: the next pass reports it.
    EXPECT_EQ(prep.PrepareMeltCurveData(), 1231);
}

TEST_F(MeltPrepTest, TheFirstMeltReadingHasTheLastPCRCycleAnalysedFirst) {
    analyst.Record().MCDataCount = 1;
    pipeline.semanticChanged = true;
    pipeline.closedMC = 1;
    DA().LastAnalysedDCS = 1;  // PCR set 1 closed with this reading
    ASSERT_EQ(prep.PrepareMeltCurveData(), 0);
    // Reading 9 is the last of the ten in the list. The PCR part has to run before the melt set is
    // built, because PCR set 2 is still open for analysis when the pass begins.
    EXPECT_EQ(pipeline.log, (std::vector<std::string>{"update", "semantic 9", "pcr 2"}));
    // The PCR part moved this to 2, and the one closed melt set takes it to 3.
    EXPECT_EQ(DA().LastAnalysedDCS, 3);
    EXPECT_EQ(prep.MeltCurveData().PPSer, 4);
}

TEST_F(MeltPrepTest, StatusesOfPassesWithNothingToBuild) {
    // No melt set closed while analysing live.
    pipeline.closedMC = 0;
    DA().LastAnalysedDCS = 2;
    // The same empty pass has two answers: 1259 while an analysis is active and 1231 otherwise.
    DA().AnalysisActive = -1;
    EXPECT_EQ(prep.PrepareMeltCurveData(), 1259);
    DA().AnalysisActive = 0;
    EXPECT_EQ(prep.PrepareMeltCurveData(), 1231);
    // No analysed well carries the dye layer.
    analyst.SetActiveWellListAnalysis({});
    EXPECT_EQ(prep.PrepareMeltCurveData(), 1043);
    EXPECT_EQ(prep.PrepareMeltCurveDataPostDCSLoad(0), 1043);
}

TEST_F(MeltPrepTest, MeltSetsWithoutValuesAnswer1055) {
    DA().LastAnalysedDCS = 2;
    DA().ClosedMCDCSCount = 2;
    for (std::int32_t k : {2, 3}) {
        // The entries stay in the map without values, so the pipeline still answers 0 and the
        // preparer has to notice the empty sets itself.
        for (std::int32_t w = 0; w < 3; ++w) pipeline.data[{k, kDL, w}] = {};
    }
    EXPECT_EQ(prep.PrepareMeltCurveDataAll(2), 1055);
    // Nothing was built, so the position stays and a later pass tries the same sets again.
    EXPECT_EQ(DA().LastAnalysedDCS, 2);
}

TEST_F(MeltPrepTest, ASetWithoutReadingsLeavesTheNextSetToAnalyse) {
    DA().LastAnalysedDCS = 2;
    DA().ClosedMCDCSCount = 2;
    // The set without readings also holds back the complete one after it, since sets are built in
    // order and none may be skipped.
    analyst.State().DCSList[2].Pop = 0;
    EXPECT_EQ(prep.PopulateMeltCurvePointDataRecAll(0, 0), 1004);
    EXPECT_EQ(prep.PrepareMeltCurveDataAll(2), 1004);
    EXPECT_EQ(DA().LastAnalysedDCS, 2);
    // Once it has its readings the next pass builds both sets.
    analyst.State().DCSList[2].Pop = 4;
    EXPECT_EQ(prep.PrepareMeltCurveDataAll(2), 0);
    EXPECT_EQ(DA().LastAnalysedDCS, 4);
}

TEST_F(MeltPrepTest, TheGlobalFilterRunsOverAllClosedMeltSetsBeforeTheirDeconvolution) {
    DA().LastAnalysedDCS = 2;
    // This way in does not ask the pipeline for an update, as the log below shows, so the count
    // has to be set by hand.
    DA().ClosedMCDCSCount = 2;
    DA().MCGlobalFilter = -1;
    EXPECT_EQ(prep.PrepareMeltCurveDataPostDCSLoad(2), 0);
    // The filter runs once over the whole range. Deconvolution then goes set by set and must come
    // after it to work on filtered data.
    EXPECT_EQ(pipeline.log, (std::vector<std::string>{"filter 2-3", "decon 2", "decon 3"}));
    EXPECT_EQ(prep.MeltCurveData().PPSer, 8);

    // During a well-factor collection nothing is deconvolved or built.
    pipeline.log.clear();
    DA().LastAnalysedDCS = 2;
    pipeline.collecting = true;
    pipeline.filterStatus = 1062;
    // The status of the filter is passed on to the caller, and the sets stay unanalysed.
    EXPECT_EQ(prep.PrepareMeltCurveDataPostDCSLoad(2), 1062);
    EXPECT_EQ(pipeline.log, (std::vector<std::string>{"filter 2-3"}));
    EXPECT_EQ(DA().LastAnalysedDCS, 2);
}

TEST_F(MeltPrepTest, ProgressOfPartitioningAndOfBuilding) {
    struct Case {
        std::int32_t phase, step, dataCount, scanned, closedQC, closedMC, percent;
    };
    // Phase 2 runs from 5 to 50 with the share of readings scanned: 5 + 45 * 50 / 100 = 27.5,
    // shown as 28. Phase 6 runs on to 100 over the melt sets: step 25 after 20 PCR sets, with 10
    // melt sets, gives 50 + 50 * 5 / 10 = 75. Other phases, such as 3, leave the bar alone.
    const std::vector<Case> cases = {
        {0, 0, 100, 0, 0, 0, 5},    {2, 0, 100, 50, 0, 0, 28},  // 27.5 to even
        {2, 0, 100, 100, 0, 0, 50}, {2, 0, 0, 0, 0, 0, 50},     {6, 25, 0, 0, 20, 10, 75},
        {6, 20, 0, 0, 20, 10, 100}, {6, 30, 0, 0, 20, 10, 100}, {6, 31, 0, 0, 20, 5, 100},  // limited
        {3, 0, 100, 50, 0, 0, 0},
    };
    for (const auto& c : cases) {
        // A new bar for each case starts at 0, so a value left by the case before cannot pass for
        // a result.
        common::frmProgressBar fresh;
        fresh.Show();
        MeltCurvePreparer p(analyst, pipeline, &fresh);
        analyst.Record().DataCount = c.dataCount;
        DA().LastScannedODB = c.scanned;
        DA().ClosedQCDCSCount = c.closedQC;
        DA().ClosedMCDCSCount = c.closedMC;
        p.ComputeMCRecalcProgressPercentage(c.phase, c.step);
        EXPECT_EQ(fresh.Value(), static_cast<float>(c.percent)) << c.phase << " " << c.step;
    }
}

TEST_F(MeltPrepTest, TimeBaseOfAValueIsItsFractionalPositionInTheCycle) {
    for (std::int32_t r = 0; r < 4; ++r) {
        std::int32_t position = r;
        EXPECT_EQ(ComputeMCSeriesTimeBasePoint(pipeline, analyst.State(), 3, kDL, 1, position),
                  3.0 + (r + 0.5) / 4);
    }
    // With no values there is no share to work out, and the time base is the bare set index.
    pipeline.data[{3, kDL, 1}] = {};
    std::int32_t position = 2;
    EXPECT_EQ(ComputeMCSeriesTimeBasePoint(pipeline, analyst.State(), 3, kDL, 1, position), 3.0);
}

TEST_F(MeltPrepTest, CorrectingTwiceAppliesTheFactorOnceToTheDeconvolvedValues) {
    DA().ClosedQCDCSCount = 2;
    const std::vector<double> factors = {0.5, 0.25};
    EXPECT_EQ(prep.CorrectSDLDataCountsForMeltCurve(kDL, 0, factors), 0);
    // The second call must give 500 for a value of 1000 again and not 250, so the factor is
    // applied to the deconvolved value and not to the corrected one.
    EXPECT_EQ(prep.CorrectSDLDataCountsForMeltCurve(kDL, 0, factors), 0);
    for (std::int32_t k = 0; k < 2; ++k) {
        EXPECT_EQ(Rfu(k, 0, 0), 0.5f * (1000.0f * k));
        EXPECT_EQ(Rfu(k, 1, 0), 0.25f * (1000.0f * k + 100.0f));
        EXPECT_EQ(Rfu(k, 2, 0), 1000.0f * k + 200.0f);  // no factor
    }
    EXPECT_EQ(Rfu(2, 0, 0), 2000.0f);  // melt sets are not touched
    EXPECT_EQ(DA().AnalysisActive, -1);
    EXPECT_EQ(pipeline.log, (std::vector<std::string>{"recalc 1 1", "recalc 1 1"}));

    // Values deconvolved anew are corrected from what they are now.
    Rfu(1, 0, 0) = 3000.0f;
    // The corrected 500 was overwritten with 3000, so the factor has to start from 3000 and not
    // from the 1000 of the earlier calls.
    EXPECT_EQ(prep.CorrectSDLDataCountsForMeltCurve(kDL, 0, std::vector<double>{0.5}), 0);
    EXPECT_EQ(Rfu(1, 0, 0), 1500.0f);
}

TEST_F(MeltPrepTest, MoreFactorsThanWellsIsASubscriptFaultAfterTheWellsBefore) {
    DA().ClosedQCDCSCount = 2;
    pipeline.recalcStatus = 1231;
    // The fourth factor asks for position 3, which has no entry, and the 9 comes back to the
    // caller.
    EXPECT_EQ(prep.CorrectSDLDataCountsForMeltCurve(kDL, 0, std::vector<double>{0.5, 0.5, 0.5, 0.5}), 9);
    EXPECT_EQ(Rfu(0, 2, 0), 0.5f * 200.0f);
    // All wells of set 0 were corrected before the fault, but set 1 was never reached, so the work
    // goes set by set with the wells inside. The recalculation is left out as well.
    EXPECT_EQ(Rfu(1, 0, 0), 1000.0f);
    EXPECT_TRUE(pipeline.log.empty());
    // When the factors fit, the result is whatever the recalculation answers.
    EXPECT_EQ(prep.CorrectSDLDataCountsForMeltCurve(kDL, 0, std::vector<double>{1.0}), 1231);
}

}  // namespace
}  // namespace analysis
