// The amplification chart's points (one per cycle or one per reading), the
// automatic-baseline input and the chart x value list.
#include "analysis/amp_analysis.h"

#include "common/checked_index.h"
#include "common/failure.h"

#include <limits>

namespace analysis {

using common::detail::At;

// Fills the chart's display records from the closed data sets that have not been analysed yet. The
// Prepare methods size the series and time base through StartDisplayData, then descend from set to
// reading to series, down to the two methods that write a point. Those take no set index: they
// work on the set at LastAnalysedDCS, which moves on by one after a set succeeds, so sets must be
// handled in order. The remaining methods move set means, curve-fit values and x values between
// the analysis state and the chart records.
void ResetSeries(std::vector<PCRAmpSeriesRec>& series, std::int16_t count) {
    // A negative count is clamped to 0 and empties the list; cast directly to size_t it would
    // become a huge size.
    series.resize(static_cast<std::size_t>(std::max<std::int16_t>(0, count)));
    for (PCRAmpSeriesRec& s : series) {
        // New records that keep their point storage for the points that follow.
        std::vector<PCRPointDataRec> points = std::move(s.Points);
        points.clear();
        s = PCRAmpSeriesRec{};
        s.Points = std::move(points);
    }
}

// The series list is resized before PopulatePCRAmpSeriesRecs runs, because that method indexes it
// up to seriesCount. TmBs is one list shared by all series, with one x per point. Both callers
// have checked that points is above zero, which the cast to size_t relies on.
void AmpAnalysis::StartDisplayData(std::int16_t seriesCount, std::int32_t points) {
    PCRAmpCycleData& data = analyst_->State().DisplayData;
    ResetSeries(data.Series, seriesCount);
    data.NmSer = seriesCount;
    data.TmBs.assign(static_cast<std::size_t>(points), 0.0);
    PopulatePCRAmpSeriesRecs(seriesCount, points, data.Series);
    data.PPSer = points;
}

// Gives each new set one point per series. With LastAnalysedDCS at 5 and ClosedQCDCSCount at 8, n
// is 3 and sets 5, 6 and 7 fill points 0, 1 and 2.
std::int32_t AmpAnalysis::PreparePCRAmpCycleDataACDStandard(std::int16_t seriesCount) {
    return common::Trapped("PreparePCRAmpCycleDataACDStandard", [&]() -> std::int32_t {
        AnalysisState& state = analyst_->State();
        const PCRDataAnalysisRec& da = state.DataAnalysis;
        std::int32_t n = da.ClosedQCDCSCount - da.LastAnalysedDCS;
        if (n <= 0) return ampstatus::kNoNewPoints;
        StartDisplayData(seriesCount, n);
        std::int32_t status = 0;
        const std::int32_t last = da.ClosedQCDCSCount;
        // The first failing set ends the pass: a later set must not hide it, and a
        // set that was not analysed must not be drawn at the next set's place.
        for (std::int32_t i = 0, d = da.LastAnalysedDCS; d < last && status == 0; ++i, ++d) {
            // Only the point index is passed; the set comes from LastAnalysedDCS, which stays in
            // step with d because both move by one for each set that succeeds.
            status = PopulatePCRPointDataForDCS(i);
            if (da.AnalysisActive != 0) ComputePCRACRecalcProgressPercentage(6, d + 1);
        }
        return status;
    });
}

// Gives each reading of the new sets its own point, with the reading count taken from the first
// well entry. Populations of 10, 12 and 11 make 33 points, and the sets start at points 0, 10 and
// 22.
std::int32_t AmpAnalysis::PreparePCRAmpCycleDataAll(std::int16_t seriesCount) {
    return common::Trapped("PreparePCRAmpCycleDataAll", [&]() -> std::int32_t {
        AnalysisState& state = analyst_->State();
        const PCRDataAnalysisRec& da = state.DataAnalysis;
        const std::int16_t dl = services_.passes->DyeLayerToDeconDbDLIndex(da.DyeLayer);
        const std::int32_t from = da.LastAnalysedDCS;
        const std::int32_t to = da.ClosedQCDCSCount;
        // Summed in 64 bits so that a total beyond the int32 range is noticed before it is
        // narrowed.
        std::int64_t total = 0;
        for (std::int32_t d = from; d < to; ++d) total += Well(d, dl, 0).Population;
        if (total <= 0) return ampstatus::kNoNewPoints;
        if (total > std::numeric_limits<std::int32_t>::max()) throw std::overflow_error("Overflow");
        auto n = static_cast<std::int32_t>(total);
        StartDisplayData(seriesCount, n);
        std::int32_t status = 0;
        std::int32_t p = 0;
        for (std::int32_t d = from; d < to && status == 0; ++d) {
            // Read before the point pass moves LastAnalysedDCS on.
            const std::int32_t population = Well(d, dl, 0).Population;
            status = PopulatePCRPointDataForDCS(p);
            p += population;
            if (da.AnalysisActive != 0) ComputePCRACRecalcProgressPercentage(6, d + 1);
        }
        return status;
    });
}

// Series s belongs to entry s of the active well list, and its well index is looked up in the
// first reading of the set at LastAnalysedDCS. This has to run before the point pass moves that
// index on, while it still names a set to be drawn.
std::int32_t AmpAnalysis::PopulatePCRAmpSeriesRecs(std::int16_t seriesCount, std::int32_t& pointCount,
                                                   std::vector<PCRAmpSeriesRec>& series) {
    return common::Trapped("PopulatePCRAmpSeriesRecs", [&]() -> std::int32_t {
        const AnalysisState& state = analyst_->State();
        const opticaldata::ODDocRec& rec = analyst_->Record();
        const std::int32_t dyeLayer = state.DataAnalysis.DyeLayer;
        const std::int16_t dl = services_.passes->DyeLayerToDeconDbDLIndex(dyeLayer);
        std::int16_t position = 0;
        modDAUtils::DyeLayerToSelectedFluorTableIndex(position, dyeLayer);
        const std::int32_t fluorId = At(rec.PSDoc.SelFluors, position).FluorId;
        std::int16_t count = 0;
        std::vector<std::int16_t> wellInfos;
        analyst_->GetSDLActiveWellInfoListAnalysis(count, wellInfos, 0);
        const DCSRec& next = At(state.DCSList, state.DataAnalysis.LastAnalysedDCS);
        const opticaldata::OpticalDataListEntry& reading = At(rec.OpticalDataList, At(next.ODBIndexList, 0));
        for (std::int16_t s = 0; s < seriesCount; ++s) {
            PCRAmpSeriesRec& entry = At(series, s);
            entry.Points.assign(static_cast<std::size_t>(std::max(0, pointCount)), PCRPointDataRec{});
            entry.DeconDLIndex = dl;
            entry.FlrId = fluorId;
            entry.SerNum = static_cast<std::int16_t>(s + 1);
            entry.WellInfoIndex = At(wellInfos, s);
            entry.WlIdx = At(reading.Wells, entry.WellInfoIndex).WellIndex;
        }
        return 0;
    });
}

// Writes the points of the set at LastAnalysedDCS, then moves that index on. In single-point mode
// the set takes one chart position, otherwise one per reading: 10 readings with pointIndex 20 fill
// points 20 to 29.
std::int32_t AmpAnalysis::PopulatePCRPointDataForDCS(std::int32_t pointIndex) {
    return common::Trapped("PopulatePCRPointDataForDCS", [&]() -> std::int32_t {
        AnalysisState& state = analyst_->State();
        PCRDataAnalysisRec& da = state.DataAnalysis;
        std::int32_t status = 0;
        if (da.DisplayMode == kDisplaySinglePoint) {
            status = PopulatePCRPointDataForDisplayLine(pointIndex);
        } else {
            const std::int16_t dl = services_.passes->DyeLayerToDeconDbDLIndex(da.DyeLayer);
            DCSRec& set = At(state.DCSList, da.LastAnalysedDCS);
            // PointCount is the reading position that PopulatePCRPointDataRecAll reads, so it
            // starts at 0 and goes up only after the series have taken the current reading.
            set.PointCount = 0;
            const std::int32_t readings = Well(da.LastAnalysedDCS, dl, 0).Population;
            for (std::int32_t r = 0; r < readings && status == 0; ++r) {
                status = PopulatePCRPointDataForDisplayLine(pointIndex + r);
                set.PointCount += 1;
            }
        }
        // After a failure the index stays on the failing set.
        if (status == 0) da.LastAnalysedDCS = static_cast<std::int16_t>(da.LastAnalysedDCS + 1);
        return status;
    });
}

std::int32_t AmpAnalysis::PopulatePCRPointDataForDisplayLine(std::int32_t pointIndex) {
    return common::Trapped("PopulatePCRPointDataForDisplayLine", [&]() -> std::int32_t {
        const PCRAmpCycleData& data = analyst_->State().DisplayData;
        const bool single = analyst_->State().DataAnalysis.DisplayMode == kDisplaySinglePoint;
        std::int32_t status = 0;
        for (std::int16_t s = 0; s < data.NmSer && status == 0; ++s) {
            status = single ? PopulatePCRPointDataRecACDStandard(s, pointIndex)
                            : PopulatePCRPointDataRecAll(s, pointIndex);
        }
        return status;
    });
}

// Plots the mean of a set as one point. ComputeFluorescenceMean must have filled MeanRFU and
// MeanSubsetCenter before; a baseline subtraction is already part of that mean and is not repeated
// here.
std::int32_t AmpAnalysis::PopulatePCRPointDataRecACDStandard(std::int16_t s, std::int32_t p) {
    return common::Trapped("PopulatePCRPointDataRecACDStandard", [&]() -> std::int32_t {
        AnalysisState& state = analyst_->State();
        const std::int32_t d = state.DataAnalysis.LastAnalysedDCS;
        const std::int16_t dl = services_.passes->DyeLayerToDeconDbDLIndex(state.DataAnalysis.DyeLayer);
        const SDLWellDataRec& well = Well(d, dl, s);
        DCSRec& set = At(state.DCSList, d);
        PCRPointDataRec& point = At(At(state.DisplayData.Series, s).Points, p);
        point.Amp = well.MeanRFU;
        // The repeat number is that of the last reading in the set, at position Pop - 1, so Pop
        // must be at least 1.
        point.Rep = At(analyst_->Record().OpticalDataList, At(set.ODBIndexList, set.Pop - 1))
                        .Header.HeadStatus.Repeat;
        set.PointCount = well.MeanSubsetCenter;
        // Each series writes the same time base slot, and the value of the last one stays.
        At(state.DisplayData.TmBs, p) = ComputePCRACSeriesTimeBasePoint(d, dl, s, well.MeanSubsetCenter);
        return 0;
    });
}

// Plots a single reading, found at the set's PointCount. RFUList is not changed by the mean
// computation, so the baseline is subtracted here, with the line evaluated at this reading's own x
// instead of the window centre.
std::int32_t AmpAnalysis::PopulatePCRPointDataRecAll(std::int16_t s, std::int32_t p) {
    return common::Trapped("PopulatePCRPointDataRecAll", [&]() -> std::int32_t {
        AnalysisState& state = analyst_->State();
        const std::int32_t d = state.DataAnalysis.LastAnalysedDCS;
        const std::int16_t dl = services_.passes->DyeLayerToDeconDbDLIndex(state.DataAnalysis.DyeLayer);
        const SDLWellDataRec& well = Well(d, dl, s);
        if (well.Population == 0) return ampstatus::kEmptyDataSet;
        DCSRec& set = At(state.DCSList, d);
        const std::int32_t position = set.PointCount;
        double amp = At(well.RFUList, position);
        if (modDAUtils::IsPCRThresholdComputable(state) && modDAUtils::IsPCRThresholdAvailable(state)) {
            double base = 0.0;
            // This call and the time base call below both store position back into PointCount. It
            // is the same value, so the next series still finds the same reading.
            const std::int32_t status = ComputeRFUFromBaseLineCoefficients(base, position, d, dl, s);
            if (status != 0) return status;
            amp -= base;
        }
        PCRPointDataRec& point = At(At(state.DisplayData.Series, s).Points, p);
        point.Amp = amp;
        point.Rep =
            At(analyst_->Record().OpticalDataList, At(set.ODBIndexList, position)).Header.HeadStatus.Repeat;
        At(state.DisplayData.TmBs, p) = ComputePCRACSeriesTimeBasePoint(d, dl, s, position);
        return 0;
    });
}

// Copies set means into the input, with the set index as point index. Sets that are incomplete or
// not PCR cycles are passed over: their points keep the values they had, and later sets do not
// move up.
void AmpAnalysis::GetPCRBackgroundData(PCRAmpCycleData& data) {
    common::TrappedVoid("GetPCRBackgroundData", [&] {
        const AnalysisState& state = analyst_->State();
        const PCRDataAnalysisRec& da = state.DataAnalysis;
        if (da.ClosedQCDCSCount < 1 || da.AnalysisMode == mode::kRaw) return;
        const std::int16_t dl = services_.passes->DyeLayerToDeconDbDLIndex(da.DyeLayer);
        for (std::int32_t d = 0; d < da.ClosedQCDCSCount; ++d) {
            const DCSRec& set = At(state.DCSList, d);
            if (set.DCSSemanticDataType != kDCSPCRCycle || set.Complete == 0) continue;
            const auto& wells = At(set.SDLMasterRecList, dl).SDLWellDataRecList;
            for (std::size_t k = 0; k < wells.size(); ++k) {
                // An entry the input has no room for is skipped.
                if (k >= data.Series.size() || static_cast<std::size_t>(d) >= data.Series[k].Points.size())
                    continue;
                data.Series[k].Points[static_cast<std::size_t>(d)].Amp = wells[k].MeanRFU;
            }
        }
        data.NmSer = At(At(state.DCSList, 0).SDLMasterRecList, dl).WellCount;
    });
}

// Copies chart x values into the time base, up to the shorter of the closed set count and the x
// list. A first x of -1.0 leaves the data untouched.
void AmpAnalysis::GetXPoints(PCRAmpCycleData& data) {
    common::TrappedVoid("GetXPoints", [&] {
        const AnalysisState& state = analyst_->State();
        const PCRDataAnalysisRec& da = state.DataAnalysis;
        if (At(state.ChartXValues, 0).X == -1.0 || da.ClosedQCDCSCount < 1 || da.AnalysisMode == mode::kRaw) {
            return;
        }
        for (std::int32_t d = 0; d < da.ClosedQCDCSCount; ++d) {
            if (static_cast<std::size_t>(d) >= state.ChartXValues.size()) break;
            if (data.TmBs.size() < static_cast<std::size_t>(d) + 1)
                data.TmBs.resize(static_cast<std::size_t>(d) + 1);
            data.TmBs[static_cast<std::size_t>(d)] = state.ChartXValues[static_cast<std::size_t>(d)].X;
        }
        data.PPSer = static_cast<std::int32_t>(data.TmBs.size());
    });
}

// Makes one x value per closed set, at the centre of the mean window of the first well entry, so
// the means must have been computed first. All closed sets are done again, not just the new ones.
void AmpAnalysis::BuildPCRChartXValues() {
    common::TrappedVoid("BuildPCRChartXValues", [&] {
        AnalysisState& state = analyst_->State();
        const PCRDataAnalysisRec& da = state.DataAnalysis;
        const opticaldata::ODDocRec& rec = analyst_->Record();
        if (da.ClosedQCDCSCount <= da.LastAnalysedDCS || da.DisplayMode != kDisplaySinglePoint ||
            rec.PSDoc.Header.PlateSetupUse == opticaldata::kUsePureDyeCalibration ||
            services_.run->IsProtocolRunning(rec.Head)) {
            return;
        }
        const std::int16_t dl = services_.passes->DyeLayerToDeconDbDLIndex(da.DyeLayer);
        std::vector<PCRChartXValueRec> list(static_cast<std::size_t>(da.ClosedQCDCSCount));
        for (std::int32_t d = 0; d < da.ClosedQCDCSCount; ++d) {
            const SDLWellDataRec& first = Well(d, dl, 0);
            list[static_cast<std::size_t>(d)] = {
                d, ComputePCRACSeriesTimeBasePoint(d, dl, 0, first.MeanSubsetCenter)};
        }
        // Moved in only when complete, so an exception in the loop leaves the earlier list in
        // place.
        state.ChartXValues = std::move(list);
    });
}

// Takes the x values from the chart itself. The reset list goes in first and stays if the chart
// has none to give.
void AmpAnalysis::CapturePCRChartXValues() {
    common::TrappedVoid("CapturePCRChartXValues", [&] {
        std::vector<PCRChartXValueRec>& list = analyst_->State().ChartXValues;
        list = ResetChartXValues();
        const std::vector<double> xs = windows_.ampChart->ChartXValuesAC();
        if (xs.empty()) return;
        list.clear();
        for (std::size_t i = 0; i < xs.size(); ++i) list.push_back({static_cast<std::int32_t>(i), xs[i]});
    });
}

void AmpAnalysis::ResetPCRChartXValues() {
    analyst_->State().ChartXValues = ResetChartXValues();
}

// Single-point mode reads the chart list, the other case the time base; an empty list gives -1.0.
double AmpAnalysis::GetLastPCRChartXValue() {
    const AnalysisState& state = analyst_->State();
    if (state.DataAnalysis.DisplayMode == kDisplaySinglePoint) {
        return state.ChartXValues.empty() ? -1.0 : state.ChartXValues.back().X;
    }
    return state.DisplayData.TmBs.empty() ? -1.0 : state.DisplayData.TmBs.back();
}

// Overwrites the stored set means with the fitted curve, so later readers of MeanRFU get fitted
// values. Well entry i takes series i, and set k takes point k.
void AmpAnalysis::TransferPCRAmpCycleDataToPCRDataAnalystRec(const PCRAmpCycleData& curveFit) {
    common::TrappedVoid("TransferPCRAmpCycleDataToPCRDataAnalystRec", [&] {
        AnalysisState& state = analyst_->State();
        const PCRDataAnalysisRec& da = state.DataAnalysis;
        const bool allowed = (windows_.ampControls->GetPrevAnalysisMode() <= 1 &&
                              !windows_.ampControls->GetRecalculateStatus()) ||
                             state.BaseLine.ThresholdValid != 0;
        if (!allowed || da.DCSCount == 0) return;
        const std::int16_t dl = services_.passes->DyeLayerToDeconDbDLIndex(da.DyeLayer);
        // The last set of the list may still be open: it keeps its means.
        for (std::int32_t k = 0; k <= da.DCSCount - 2; ++k) {
            DCSRec& set = At(state.DCSList, k);
            if (set.DCSSemanticDataType != kDCSPCRCycle) continue;
            auto& wells = At(set.SDLMasterRecList, dl).SDLWellDataRecList;
            for (std::size_t i = 0; i < wells.size(); ++i) {
                wells[i].MeanRFU = static_cast<float>(At(At(curveFit.Series, i).Points, k).Amp);
            }
        }
    });
}

// A fit with NmSer at 0 is not transferred, and the means stay as they are.
void AmpAnalysis::CallTransfer() {
    const PCRAmpCycleData& fit = analyst_->State().CurveFitData;
    if (fit.NmSer != 0) TransferPCRAmpCycleDataToPCRDataAnalystRec(fit);
}

}  // namespace analysis
