// Melt curves after acquisition: ordering and smoothing of the melt data set,
// the -dF/dT data and their peaks, the carry-over of the user's peak edits, the
// PCR correction factors and the melt charts' scales.
//
// Every operation traps its failures and reports them under its own name; those
// with a status then answer the failure's number.
#pragma once

#include "analysis/melt_data.h"

#include <cstdint>
#include <span>
#include <vector>

namespace analysis {

namespace modDDMeltCurve {

// --- Ordering and smoothing of a melt data set (all series move together) ---

// Mode 1, 2 or 3 (any other does nothing); then, when smoothFilterWidth (the
// analysis record's SmoothFilterWidth) is not 0, the trailing four-point mean.
std::int32_t PrefilterMeltCurveDataSet(PCRAmpCycleData& set, std::int16_t mode,
                                       std::int32_t smoothFilterWidth);
std::int32_t SortMeltCurveDataSet(PCRAmpCycleData& set);
std::int32_t SwapMeltCurvePointData(PCRAmpCycleData& set, std::int32_t a, std::int32_t b);
std::int32_t MoveMeltCurvePointData(PCRAmpCycleData& set, std::int32_t target, std::int32_t source);
std::int32_t ConsolidateMultivaluedMCData(PCRAmpCycleData& set);
std::int32_t WindowMCDataLastPointPerDCS(PCRAmpCycleData& set);
void FindLastMCPointDataRecInDCS(const std::vector<PCRPointDataRec>& points, std::int32_t& position);
std::int32_t AverageMCDataPerDCS(PCRAmpCycleData& set);
std::int32_t AverageMCDataForDCS(PCRAmpCycleData& set, std::int32_t target, std::int32_t& position);
std::int32_t AverageMCDataForSeriesDCS(double& mean, const std::vector<PCRPointDataRec>& points,
                                       std::int32_t first, std::int32_t last);
void FilterMeltCurvePointData(PCRAmpCycleData& set, std::int32_t width);

// --- -dF/dT data and peak finding ---

void ComputeMeltPeakDataSetForDyeLayer(PCRAmpCycleData& peakData, const PCRAmpCycleData& meltData,
                                       std::int32_t smoothFilterWidth);
std::int32_t LoadMeltPeakListRec(MeltPeakListRec& list, const PCRAmpSeriesRec& series, double& threshold);
std::int32_t AnalyzeMeltPeakSeries(MeltPeakSeriesRec& work, const PCRAmpSeriesRec& series, double& threshold);
void ComputeSequenceDerivative(std::vector<double>& out, std::span<const double> y, std::span<const double> x,
                               double fixedStep);
void ScanForValidPeaks(MeltPeakListRec& list, const MeltPeakSeriesRec& work);
std::int32_t ScanForNextRelativeMaximum(MeltPeakRec& scan, std::int32_t start, const MeltPeakSeriesRec& work);
bool IsRelativeMaximum(std::span<const double> values, std::int32_t index, std::int32_t width);
bool IsRelativeMinimum(std::span<const double> values, std::int32_t index, std::int32_t width);
std::int32_t ScanForPeakBoundaryPoints(MeltPeakRec& scan, const MeltPeakSeriesRec& work);
std::int32_t ScanForRelativeMinimumUnconditional(std::int32_t& index, std::span<const double> values,
                                                 std::int32_t first, std::int32_t last);
std::int32_t RefinePeakScan(MeltPeakRec& scan, const MeltPeakSeriesRec& work);
std::int32_t ScanForRelativeMaximumBetweenLimits(MeltPeakRec& peak, const MeltPeakSeriesRec& work);
std::int32_t TrimPlateauLeading(MeltPeakRec& scan, const MeltPeakSeriesRec& work);
std::int32_t TrimPlateauTrailing(MeltPeakRec& scan, const MeltPeakSeriesRec& work);
bool IsValidScannedPeak(MeltPeakRec& scan, const MeltPeakSeriesRec& work);
bool IsValidScannedPeakArea(const MeltPeakRec& peak, const MeltPeakSeriesRec& work);
double ComputeMeltPeakArea(std::int32_t first, std::int32_t last, const MeltPeakSeriesRec& work,
                           bool positiveOnly);
std::int32_t LoadMeltPeakRecFromScan(MeltPeakRec& scan, const MeltPeakSeriesRec& work);
void ComputePeakAreaSelected(MeltPeakListRec& list);
void ComputePeakAreaFractionalSelected(MeltPeakListRec& list);
void LoadMeltPeakIds(MeltPeakListRec& list);

// --- The user's peak edits and the PCR correction factors ---

bool IsUserOverrideActive(const MeltPeakRec& peak);
bool IsUserOverrideActiveInList(std::span<const MeltPeakRec> peaks);
bool IsMeltPeakRecOverridden(const MeltPeakRec& scanned, const MeltPeakRec& override_);
bool IsMeltPeakRecBeyondOverrideRange(const MeltPeakRec& scanned, const MeltPeakRec& override_);
std::int32_t FindNextOverrideRecord(std::span<const MeltPeakRec> previous, std::int32_t& position,
                                    const MeltPeakRec& scanned);
std::int32_t CorrectMeltPeakRecForOverrides(MeltPeakRec& peak, const MeltPeakSeriesRec& work);
std::int32_t DegreesToIndex(std::span<const double> temps, std::int32_t start, double temperature);
void ApplyOverrideToScannedPeaks(std::vector<MeltPeakRec>& peaks, MeltPeakListRec& previous,
                                 const MeltPeakSeriesRec& work);
void GetSDLDataCountCorrection(double& factor, std::span<const MeltPeakRec> peaks, std::int32_t count);
void GetSDLDataCountCorrectionList(std::vector<double>& factors, std::vector<std::int16_t>& positions,
                                   std::span<const MeltPeakListRec> lists);

// --- Chart scales ---

void InitPlotScaleRecMC(PlotScaleRec& scale, std::int32_t& plotType);
void DetermineTickSpacingMC(std::vector<TickSpacingRec>& spacings, const PlotScaleRec& scale);

}  // namespace modDDMeltCurve

namespace modDDPCRAmpCycle {
// Leading digit and decade of a chart range; a range that is not positive gives
// digit 0 and decade 0.
void DetermineRangeDecade(std::int32_t& digit, double& decade, double range);
// The spacings of an X axis from its span (whole units) and its decade (whole
// units, 0 allowed): grid a tenth, numbers a fifth of the decade, at least 1,
// numbering every grid line when there are fewer than 10 numbered intervals and
// every half decade when there are more than 30.
void XAxisSpacing(TickSpacingRec& x, std::int32_t span, std::int32_t decade);
// The spacings of a Y axis by the leading digit of its span; no guards against 0.
void YAxisSpacing(TickSpacingRec& y, std::int32_t digit, std::int32_t decade);
}  // namespace modDDPCRAmpCycle

}  // namespace analysis
