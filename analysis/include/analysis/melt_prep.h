// The melt half of the analysis pass: turns the closed melt data candidate sets
// into melt chart points, and applies the melt-derived correction to the PCR data.
//
// The data candidate sets, their filtering and deconvolution belong to the
// amplification pipeline; it serves them to this code through MeltPipeline.
#pragma once

#include "analysis/data_analyst.h"
#include "analysis/melt_data.h"

#include <cstdint>
#include <map>
#include <span>
#include <tuple>
#include <vector>

namespace common {
class frmProgressBar;
}

namespace analysis {

// The deconvolved values of one well in one data set of one dye layer.
struct MeltWellData {
    std::span<float> RFU;         // deconvolved RFU per value
    std::span<const float> X;     // mean head temperature behind each value
    std::int32_t Population = 0;  // values held
};

// What the melt pass asks of the amplification pipeline. Statuses are 0 or the
// failure's number.
class MeltPipeline {
public:
    virtual ~MeltPipeline() = default;
    // Attaches the next readings to the data candidate sets; advances the
    // analysis record's LastScannedODB and the closed-set counts.
    virtual std::int32_t UpdatePCRDataCandidateSet() = 0;
    virtual bool IsSemanticDataTypeChanged(std::int32_t reading) = 0;
    // Number of PCR-cycle sets: the index of the first melt set.
    virtual std::int32_t GetDCSCountQC() = 0;
    virtual bool IsPCRThresholdComputable() = 0;
    virtual std::int32_t PreparePCRAmpCycleDataPostDCSLoad(std::int16_t wells, bool computable) = 0;
    virtual bool IsWellFactorCollecting() = 0;
    virtual std::int32_t FilterRawDataGlobal(std::int32_t firstDCS, std::int32_t lastDCS) = 0;
    virtual std::int32_t DeconvolveCompositeMasterRecList(std::int32_t dcs) = 0;
    // Position of a dye layer in the deconvolution database.
    virtual std::int16_t DyeLayerToDeconDbDLIndex(std::int32_t dyeLayer) = 0;
    // Well data record `well` of dye-layer position `position` of set `dcs`;
    // 9 when there is no such record.
    virtual std::int32_t WellData(std::int32_t dcs, std::int16_t position, std::int32_t well,
                                  MeltWellData& out) = 0;
    // Recomputes and redraws the amplification analysis.
    virtual std::int32_t ManagePartialRecalc(std::int16_t head, std::int32_t mode) = 0;
};

// Time base of value `position` of series `series` in set `dcs`: the set's cycle
// less one plus the value's fractional position.
double ComputeMCSeriesTimeBasePoint(MeltPipeline& pipeline, const AnalysisState& state, std::int32_t dcs,
                                    std::int16_t position, std::int16_t series, std::int32_t& valuePosition);

class MeltCurvePreparer {
public:
    MeltCurvePreparer(DataAnalyst& analyst, MeltPipeline& pipeline,
                      common::frmProgressBar* progress = nullptr)
        : analyst_(&analyst), pipeline_(&pipeline), progress_(progress) {}

    // The melt pass of the pipeline; 1231 when there is nothing new.
    std::int32_t PrepareMeltCurveData();
    std::int32_t PrepareMeltCurveDataPostDCSLoad(std::int16_t wells);
    std::int32_t PrepareMeltCurveDataAll(std::int16_t seriesCount);
    std::int32_t PopulateMeltCurveSeriesRecs(std::int16_t seriesCount, std::int32_t& pointCount);
    std::int32_t PopulateMeltCurvePointDataForDCS(std::int32_t firstPoint);
    std::int32_t PopulateMeltCurvePointDataForDisplayLine(std::int32_t point);
    std::int32_t PopulateMeltCurvePointDataRecAll(std::int16_t series, std::int32_t point);
    void ComputeMCRecalcProgressPercentage(std::int32_t phase, std::int32_t step);

    // The points built by the last pass, for the melt window to append.
    const PCRAmpCycleData& MeltCurveData() const { return meltCurveData_; }

    // Multiplies the deconvolved PCR values of well j (series order) by factors[j]
    // and recalculates the amplification analysis. The factor always applies to
    // the values as deconvolved, so repeating a correction does not compound it.
    std::int32_t CorrectSDLDataCountsForMeltCurve(std::int16_t position, std::int32_t unused,
                                                  std::span<const double> factors);

private:
    void trace(const std::string& text);

    DataAnalyst* analyst_;
    MeltPipeline* pipeline_;
    common::frmProgressBar* progress_;
    PCRAmpCycleData meltCurveData_;

    // The values as deconvolved and as last corrected, per set, dye-layer
    // position and well; values that differ from the corrected ones were built anew.
    struct Uncorrected {
        std::vector<float> original;
        std::vector<float> corrected;
    };
    std::map<std::tuple<std::int32_t, std::int16_t, std::int32_t>, Uncorrected> uncorrected_;
};

}  // namespace analysis
