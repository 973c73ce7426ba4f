// Melt chart points from the closed melt data candidate sets, built incrementally
// from the next set to analyse; and the melt-derived correction of the PCR data.
#include "analysis/melt_prep.h"

#include "common/checked_index.h"
#include "common/diagnostics_log.h"
#include "common/failure.h"
#include "common/frmDiagnosticsMngr.h"
#include "common/progress_window.h"
#include "platform/vbnum.h"

#include <algorithm>
#include <limits>
#include <stdexcept>
#include <string>

namespace analysis {

namespace {

using common::Trapped;

constexpr std::int32_t kNoActiveWells = 1043;
constexpr std::int32_t kNoMeltValues = 1055;
constexpr std::int32_t kEmptyDataSet = 1004;
constexpr std::int32_t kNothingNew = 1231;
constexpr std::int32_t kNoClosedCycles = 1259;

// Passes a nonzero status to Raise, so callers use the returned data without a status check of
// their own. RFU in the result is a view, not a copy: writing through it changes the underlying
// readings.
MeltWellData Well(MeltPipeline& pipeline, std::int32_t dcs, std::int16_t position, std::int32_t well) {
    MeltWellData data;
    const std::int32_t status = pipeline.WellData(dcs, position, well, data);
    if (status != 0) common::Raise(status, "", "Subscript out of range");
    return data;
}

using common::detail::At;

}  // namespace

// Places a value in the middle of its equal share of the cycle. With Cycle 3, four values and
// valuePosition 1 the result is 2 + 1.5 / 4 = 2.375. An empty population gives the start of the
// cycle, here 2.
double ComputeMCSeriesTimeBasePoint(MeltPipeline& pipeline, const AnalysisState& state, std::int32_t dcs,
                                    std::int16_t position, std::int16_t series, std::int32_t& valuePosition) {
    double result = 0.0;
    common::TrappedVoid("ComputeMCSeriesTimeBasePoint", [&] {
        const std::int32_t c = Well(pipeline, dcs, position, series).Population;
        const auto& set = state.DCSList.at(static_cast<std::size_t>(dcs));
        result = (set.Cycle - 1) + (c != 0 ? (valuePosition + 0.5) / c : 0.0);
    });
    return result;
}

void MeltCurvePreparer::trace(const std::string& text) {
    if (!common::DADiagnostics().Trace) return;
    std::string line = text;
    common::modTCUtilities::AddDiagnosticLineWithTime(line);
}

// Works in two stages: it first assigns the unscanned readings to candidate sets, then builds
// points if a closed melt set is still unanalysed. LastScannedODB and LastAnalysedDCS in the
// shared state carry the progress from one call to the next.
std::int32_t MeltCurvePreparer::PrepareMeltCurveData() {
    return Trapped("PrepareMeltCurveData", [&]() -> std::int32_t {
        std::int16_t wells = 0;
        analyst_->GetSDLActiveWellListAnalysisPop(wells);
        if (wells == 0) return kNoActiveWells;
        const bool computable = pipeline_->IsPCRThresholdComputable();
        trace("PrepareMeltCurveData: Enter DCS partitioning.");
        const opticaldata::ODDocRec& rec = analyst_->Record();
        PCRDataAnalysisRec& da = analyst_->State().DataAnalysis;
        std::int32_t status = 0;
        while (da.LastScannedODB < rec.MCDataCount + rec.QCDataCount) {
            const std::int32_t scanned = da.LastScannedODB;
            status = pipeline_->UpdatePCRDataCandidateSet();
            if (status != 0) break;
            // The first melt reading closes the last PCR cycle: analyse it first.
            if (rec.QCDataCount > 0 && rec.MCDataCount == 1 &&
                pipeline_->IsSemanticDataTypeChanged(rec.DataCount - 1) &&
                da.LastAnalysedDCS < da.ClosedQCDCSCount) {
                // PCR and melt sets share one index range and one LastAnalysedDCS cursor. If a
                // closed PCR set were left behind here, the melt walk, which starts at that
                // cursor, would begin with PCR data.
                status = pipeline_->PreparePCRAmpCycleDataPostDCSLoad(wells, computable);
                if (status != 0) break;
            }
            if (da.AnalysisActive != 0) ComputeMCRecalcProgressPercentage(2, 0);
            // A pass that attaches no reading would never end the walk.
            if (da.LastScannedODB == scanned) break;
        }
        // Melt sets follow the PCR sets, so the closed ones occupy first up to first +
        // ClosedMCDCSCount - 1. With 40 PCR sets and 3 closed melt sets, a cursor of 42 leaves set
        // 42 to do, and 43 leaves nothing.
        const std::int32_t first = pipeline_->GetDCSCountQC();
        if (first + da.ClosedMCDCSCount > da.LastAnalysedDCS && status == 0) {
            status = PrepareMeltCurveDataPostDCSLoad(wells);
        } else if (da.AnalysisActive != 0 && status == 0 && da.ClosedMCDCSCount < 1) {
            // During an active analysis the absence of any closed melt set is reported separately
            // from having nothing new.
            status = kNoClosedCycles;
        } else if (status == 0) {
            status = kNothingNew;
        }
        return status;
    });
}

// Filters and deconvolves before any points are built, since the points are read from the
// resulting well data. While well factors are being collected only the filter runs: no set is
// deconvolved, no point is built and the cursor stays put.
std::int32_t MeltCurvePreparer::PrepareMeltCurveDataPostDCSLoad(std::int16_t wells) {
    return Trapped("PrepareMeltCurveDataPostDCSLoad", [&]() -> std::int32_t {
        if (wells == 0) return kNoActiveWells;
        const std::int32_t first = pipeline_->GetDCSCountQC();
        trace("PrepareMeltCurveDataPostDCSLoad: Leave DCS partitioning.");
        const bool collecting = pipeline_->IsWellFactorCollecting();
        const PCRDataAnalysisRec& da = analyst_->State().DataAnalysis;
        const std::int32_t last = first + da.ClosedMCDCSCount - 1;
        std::int32_t status = 0;
        if (da.MCGlobalFilter != 0) {
            status = pipeline_->FilterRawDataGlobal(first, last);
            if (status == 0 && !collecting) {
                // Starts at the first melt set rather than at LastAnalysedDCS, because the global
                // filter has just covered the whole closed range, including sets analysed earlier.
                for (std::int32_t k = first; k <= last; ++k) {
                    status = pipeline_->DeconvolveCompositeMasterRecList(k);
                    if (status != 0) break;
                }
            }
        }
        if (!collecting && status == 0) status = PrepareMeltCurveDataAll(wells);
        return status;
    });
}

// Sizes the chart data for all pending sets first, then fills it set by set. Populations of 5, 4
// and 5 give 14 points, with the sets starting at points 0, 5 and 9.
std::int32_t MeltCurvePreparer::PrepareMeltCurveDataAll(std::int16_t seriesCount) {
    return Trapped("PrepareMeltCurveDataAll", [&]() -> std::int32_t {
        const PCRDataAnalysisRec& da = analyst_->State().DataAnalysis;
        const std::int16_t dl = pipeline_->DyeLayerToDeconDbDLIndex(da.DyeLayer);
        const std::int32_t first = pipeline_->GetDCSCountQC();
        trace("PrepareMeltCurveDataAll: Enter");
        // Taken as a copy because da refers to live state, and PopulateMeltCurvePointDataForDCS
        // advances LastAnalysedDCS during the walk below.
        const std::int32_t from = da.LastAnalysedDCS;
        const std::int32_t to = first + da.ClosedMCDCSCount - 1;
        std::int64_t total = 0;
        // Well 0 stands for all wells, so the other series are expected to hold as many values per
        // set. The 64-bit sum lets the range check below detect a total too large for the 32-bit
        // point count.
        for (std::int32_t k = from; k <= to; ++k) total += Well(*pipeline_, k, dl, 0).Population;
        if (total <= 0) return kNoMeltValues;
        if (total > std::numeric_limits<std::int32_t>::max()) throw std::overflow_error("overflow");
        // Earlier chart points are discarded here, so the result covers only the sets of this
        // pass. Both exits above come first, and therefore leave the previous data intact.
        meltCurveData_.Series.assign(static_cast<std::size_t>(seriesCount > 0 ? seriesCount : 0), {});
        meltCurveData_.NmSer = seriesCount;
        meltCurveData_.TmBs.assign(static_cast<std::size_t>(total), 0.0);
        auto points = static_cast<std::int32_t>(total);
        PopulateMeltCurveSeriesRecs(seriesCount, points);
        meltCurveData_.PPSer = static_cast<std::int32_t>(total);
        std::int32_t status = 0;
        std::int32_t p = 0;
        for (std::int32_t k = from; k <= to; ++k) {
            status = PopulateMeltCurvePointDataForDCS(p);
            p += Well(*pipeline_, k, dl, 0).Population;
            if (da.AnalysisActive != 0) ComputeMCRecalcProgressPercentage(6, k + 1);
        }
        trace("PrepareMeltCurveDataAll: Leave");
        return status;
    });
}

// Must run before any points are filled: it takes the well layout from the set at LastAnalysedDCS,
// which moves on as sets are completed. Fewer active wells than seriesCount is a subscript fault.
std::int32_t MeltCurvePreparer::PopulateMeltCurveSeriesRecs(std::int16_t seriesCount,
                                                            std::int32_t& pointCount) {
    return Trapped("PopulateMeltCurveSeriesRecs", [&]() -> std::int32_t {
        const AnalysisState& state = analyst_->State();
        const opticaldata::ODDocRec& rec = analyst_->Record();
        const std::int16_t dl = pipeline_->DyeLayerToDeconDbDLIndex(state.DataAnalysis.DyeLayer);
        std::int16_t fluorPosition = 0;
        modDAUtils::DyeLayerToSelectedFluorTableIndex(fluorPosition, state.DataAnalysis.DyeLayer);
        const std::int32_t fluorId = rec.PSDoc.SelFluors.at(static_cast<std::size_t>(fluorPosition)).FluorId;
        const DCSRec& set = state.DCSList.at(static_cast<std::size_t>(state.DataAnalysis.LastAnalysedDCS));
        // The first reading of the set supplies the well indexes for every series.
        const std::int32_t r0 = set.ODBIndexList.at(0);
        std::int16_t count = 0;
        std::vector<std::int16_t> positions;
        analyst_->GetSDLActiveWellInfoListAnalysis(count, positions, state.DataAnalysis.DyeLayer);
        const auto& reading = rec.OpticalDataList.at(static_cast<std::size_t>(r0));
        meltCurveData_.Series.resize(static_cast<std::size_t>(seriesCount > 0 ? seriesCount : 0));
        for (std::int16_t s = 0; s < seriesCount; ++s) {
            PCRAmpSeriesRec& series = meltCurveData_.Series[static_cast<std::size_t>(s)];
            series.Points.assign(static_cast<std::size_t>(pointCount > 0 ? pointCount : 0), {});
            series.DeconDLIndex = dl;
            series.FlrId = fluorId;
            series.SerNum = static_cast<std::int16_t>(s + 1);
            // Maps the series to its place in the reading's well list. With positions 2 and 5,
            // series 1 gets SerNum 2, WellInfoIndex 5 and the WellIndex stored in Wells[5].
            series.WellInfoIndex = positions.at(static_cast<std::size_t>(s));
            series.WlIdx = reading.Wells.at(static_cast<std::size_t>(series.WellInfoIndex)).WellIndex;
        }
        return 0;
    });
}

// Runs two positions in step: q counts points in the whole chart, PointCount counts values within
// the set. With firstPoint 5 and four values, q goes from 5 to 8 while PointCount goes from 0 to
// 3.
std::int32_t MeltCurvePreparer::PopulateMeltCurvePointDataForDCS(std::int32_t firstPoint) {
    return Trapped("PopulateMeltCurvePointDataForDCS", [&]() -> std::int32_t {
        AnalysisState& state = analyst_->State();
        const std::int32_t d = state.DataAnalysis.LastAnalysedDCS;
        const std::int16_t dl = pipeline_->DyeLayerToDeconDbDLIndex(state.DataAnalysis.DyeLayer);
        const std::int32_t m = Well(*pipeline_, d, dl, 0).Population;
        DCSRec& set = At(state.DCSList, d);
        // PopulateMeltCurvePointDataRecAll reads PointCount as its value index, so a count left
        // from an earlier run would start it at the wrong value.
        set.PointCount = 0;
        std::int32_t status = 0;
        for (std::int32_t q = firstPoint; q <= firstPoint + m - 1; ++q) {
            status = PopulateMeltCurvePointDataForDisplayLine(q);
            // Incremented only after the whole line is filled, so that all series read the same
            // value position.
            ++set.PointCount;
            if (status != 0) break;
        }
        // The cursor moves on success only, so a failed set remains the next one to analyse. A set
        // without values counts as done.
        if (status == 0) ++state.DataAnalysis.LastAnalysedDCS;
        return status;
    });
}

std::int32_t MeltCurvePreparer::PopulateMeltCurvePointDataForDisplayLine(std::int32_t point) {
    return Trapped("PopulateMeltCurvePointDataForDisplayLine", [&]() -> std::int32_t {
        std::int32_t status = 0;
        for (std::int16_t s = 0; s < meltCurveData_.NmSer; ++s)
            status = PopulateMeltCurvePointDataRecAll(s, point);
        return status;
    });
}

// One index r selects the value, its temperature and the optical reading it came from, so RFU, X
// and ODBIndexList must run parallel. Rep is the reading's repeat number, by which the per-DCS
// prefilter modes form their groups.
std::int32_t MeltCurvePreparer::PopulateMeltCurvePointDataRecAll(std::int16_t series, std::int32_t point) {
    return Trapped("PopulateMeltCurvePointDataRecAll", [&]() -> std::int32_t {
        AnalysisState& state = analyst_->State();
        const std::int32_t d = state.DataAnalysis.LastAnalysedDCS;
        const DCSRec& set = At(state.DCSList, d);
        if (set.Pop <= 0) return kEmptyDataSet;
        std::int32_t r = set.PointCount;
        PCRAmpSeriesRec& s = At(meltCurveData_.Series, series);
        const MeltWellData w = Well(*pipeline_, d, s.DeconDLIndex, series);
        const std::int32_t reading = set.ODBIndexList.at(static_cast<std::size_t>(r));
        PCRPointDataRec& p = At(s.Points, point);
        p.Amp = At(w.RFU, r);
        p.Rep =
            analyst_->Record().OpticalDataList.at(static_cast<std::size_t>(reading)).Header.HeadStatus.Repeat;
        p.Temp = At(w.X, r);
        // The time base has one slot per point, shared by all series; each series writes it in
        // turn and the last value stays.
        At(meltCurveData_.TmBs, point) =
            ComputeMCSeriesTimeBasePoint(*pipeline_, state, d, s.DeconDLIndex, series, r);
        return 0;
    });
}

// Scanning covers 5 to 50 percent and point building 50 to 100. An unlisted phase reports 0.
void MeltCurvePreparer::ComputeMCRecalcProgressPercentage(std::int32_t phase, std::int32_t step) {
    common::TrappedVoid("ComputeMCRecalcProgressPercentage", [&] {
        const PCRDataAnalysisRec& da = analyst_->State().DataAnalysis;
        const std::int32_t n = analyst_->Record().DataCount;
        const std::int32_t scanned = da.LastScannedODB;
        double value = 0.0;
        switch (phase) {
            case 0:
                value = 5.0;
                break;
            case 2:
                // With 80 of 200 readings scanned this is (0.18 + 0.05) * 100 = 23. No readings,
                // or all of them scanned, gives 50 and avoids a division by zero.
                value = n > 0 && scanned < n ? (0.45 * scanned / n + 0.05) * 100.0 : 50.0;
                break;
            case 6: {
                // step counts sets from the start of the PCR range, so those are taken off first.
                // With 40 PCR sets, 5 melt sets and step 42, melt is 2 and the value is 70.
                const std::int32_t melt = step - da.ClosedQCDCSCount;
                value = melt > 0 && da.ClosedMCDCSCount > 0
                            ? (0.05 + 0.45 + 0.5 * melt / da.ClosedMCDCSCount) * 100.0
                            : 100.0;
                break;
            }
            default:
                break;
        }
        std::int32_t percent = platform::vb::CLng(value);
        if (percent < 0) percent = 0;
        if (percent > 100) percent = 100;
        if (progress_ != nullptr) progress_->UpdateProgressIndicator(percent);
    });
}

// Scales the PCR readings in place by one factor per well, always from the stored originals, so
// repeated calls do not compound. A reading of 100 with factor 1.5 becomes 150; a later call with
// 2 gives 200, not 300.
std::int32_t MeltCurvePreparer::CorrectSDLDataCountsForMeltCurve(std::int16_t position, std::int32_t,
                                                                 std::span<const double> factors) {
    return Trapped("CorrectSDLDataCountsForMeltCurve", [&]() -> std::int32_t {
        PCRDataAnalysisRec& da = analyst_->State().DataAnalysis;
        for (std::int32_t k = 0; k < da.ClosedQCDCSCount; ++k) {
            for (std::size_t j = 0; j < factors.size(); ++j) {
                const auto well = static_cast<std::int32_t>(j);
                MeltWellData w = Well(*pipeline_, k, position, well);
                // Checked beforehand because taking more elements than a span holds is undefined
                // behaviour, and a negative count would convert to a huge one.
                if (w.Population < 0 || static_cast<std::size_t>(w.Population) > w.RFU.size()) {
                    throw std::out_of_range("subscript");
                }
                const std::span<float> values = w.RFU.first(static_cast<std::size_t>(w.Population));
                // The first access creates an empty entry, which differs from any non-empty
                // readings, so these are then saved as originals. The key includes the dye
                // position, which keeps corrections of different dyes apart.
                Uncorrected& saved = uncorrected_[{k, position, well}];
                // Values other than those last written were deconvolved anew.
                if (!std::equal(values.begin(), values.end(), saved.corrected.begin(),
                                saved.corrected.end())) {
                    saved.original.assign(values.begin(), values.end());
                }
                for (std::size_t r = 0; r < values.size(); ++r) {
                    values[r] = static_cast<float>(static_cast<double>(saved.original[r]) * factors[j]);
                }
                // Stores the rounded floats exactly as written, since the next call recognises its
                // own output by exact comparison.
                saved.corrected.assign(values.begin(), values.end());
            }
        }
        // Set before the recalculation starts, so that code testing for a nonzero AnalysisActive,
        // such as the progress updates, sees the run as active.
        da.AnalysisActive = -1;
        return pipeline_->ManagePartialRecalc(analyst_->Record().Head, 1);
    });
}

}  // namespace analysis
