// The amplification analysis: per-cycle fluorescence means and straight-line
// baselines of the closed data candidate sets, the threshold crossings, the
// amplification chart's display data, and the pass that drives them during a run
// (once per data-collection step, only what is new) and over an opened data file.
//
// The windows and the neighbouring subsystems are reached through the roles of
// analysis/analysis_roles.h, bound when the analysis is made and rebindable later.
#pragma once

#include "analysis/analysis_roles.h"
#include "analysis/da_advisories.h"
#include "analysis/data_candidate_sets.h"
#include "analysis/melt_prep.h"
#include "analysis/threshold_search.h"

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace common {
class frmProgressBar;
}

namespace analysis {

struct ODFileRead;

namespace ampstatus {
inline constexpr std::int32_t kEmptyDataSet = 1004;
inline constexpr std::int32_t kNoActiveWells = 1043;
inline constexpr std::int32_t kNoNewPoints = 1055;
inline constexpr std::int32_t kStatisticsFailed = 1145;
inline constexpr std::int32_t kNoSeriesOfWell = 1168;
inline constexpr std::int32_t kNoWellInfoList = 1230;
inline constexpr std::int32_t kNothingNew = 1231;
inline constexpr std::int32_t kNoClosedCycles = 1259;
inline constexpr std::int32_t kDCSNotClosed = 1262;
inline constexpr std::int32_t kDCSSkipped = 1297;
inline constexpr std::int32_t kNoDataReadings = 1299;
inline constexpr std::int32_t kMCReadingsInsufficient = 1327;
}  // namespace ampstatus

// A value above this is an invalid-reading marker.
inline constexpr double kInvalidReading = 0.9e38;

namespace modDAUtils {

// Index of the first reading at most kInvalidReading; -1 when there is none.
std::int32_t GetFirstValidReadingIndex(const SDLWellDataRec& well);
// From start = the first valid index: the first reading and the centre of the
// subset for the mean (MeanSubsetCount readings) at `position` (0 to 1).
void ComputeSubsetPopMeanIndexCenter(SDLWellDataRec& well, std::int32_t& start, double position);
void OptimizeSubsetPopMeanIndexCenter(std::int32_t& centre, std::int32_t readings, double position);
// From start = the first valid index: the first reading of the baseline subset
// (BaseLineSubsetCount readings) at `position`.
void ComputeSubsetPopPCRBLOffset(const SDLWellDataRec& well, std::int32_t& start, double position);
// The name an analysis mode goes by in its list and on printouts ("" for a number
// that is no mode).
std::string PCRAnalysisModeName(std::int32_t mode);
// A baseline exists: analysis mode 4 or above and BaseLineBegin + 4 sets closed.
bool IsPCRThresholdComputable(const AnalysisState& state);
bool IsPCRThresholdAvailable(const AnalysisState& state);
// ThresholdOverride when the user set one, else CurrentThreshold.
double ThresholdInEffect(const PCRBaseLineRec& baseLine);
// The line through (x[0], y[0]) and (x[1], y[1]); status 0.
std::int32_t TwoPointToSlopeInterceptForm(PCRThresholdCrossingRec& rec, const double (&y)[2],
                                          const double (&x)[2]);
// Least-squares baseline of a series: 0, or 1145 with the coefficients cleared.
std::int32_t SolvePCRBaseLineRegressionPerSeries(PCRBaseLineSeriesRec& rec, std::span<const double> y,
                                                 std::span<const double> x);
std::string FormatPCRBaseLineSeriesRec(std::int32_t index, const PCRBaseLineSeriesRec& rec);
std::string FormatRegressionFaultDiagnostic(const std::string& procedure, std::int32_t status,
                                            std::int32_t solveStatus);
void LogRegressionFaultDiagnostic(const std::string& procedure, std::int32_t status,
                                  std::int32_t solveStatus);
// The dump of a series whose fit failed, flushed to the diagnostics file.
void GenPCRBaseLineRegressionSeriesFaultRec(std::int32_t index, const PCRBaseLineSeriesRec& rec,
                                            std::span<const double> y, std::span<const double> x);

}  // namespace modDAUtils

// `count` series records as new ones, each keeping its point list's storage.
void ResetSeries(std::vector<PCRAmpSeriesRec>& series, std::int16_t count);

namespace modDataAnalyst {
// The curve-fit exchange lists emptied (the automatic-baseline input).
void ClearCurveFitBaselineData(AnalysisState& state);
// Position of the first dye layer of set `dcs` with wells; 0 when none.
std::int16_t QueryNonEmptyDyeLayerIndex(const AnalysisState& state, std::int32_t dcs);
}  // namespace modDataAnalyst

class AmpAnalysis final : public MeltPipeline, public ThresholdSearchHooks {
public:
    AmpAnalysis(DataAnalyst& analyst, DCSServices& dcs, const AmpAnalysisServices& services,
                const AmpAnalysisWindows& windows, common::frmProgressBar* progress = nullptr);
    ~AmpAnalysis() override;

    DataAnalyst& Analyst() { return *analyst_; }
    // The roles in use; a window that opens binds its own here.
    AmpAnalysisWindows& Windows() { return windows_; }
    AmpAnalysisServices& Services() { return services_; }
    const PCRAmpCycleData& DisplayData() const { return analyst_->State().DisplayData; }
    MeltCurvePreparer& Melt() { return *melt_; }

    // Means and baselines.
    double ComputePCRACSeriesTimeBasePoint(std::int32_t d, std::int16_t dl, std::int16_t s,
                                           std::int32_t position);
    std::int32_t ComputeRFUFromBaseLineCoefficients(double& value, std::int32_t position, std::int32_t d,
                                                    std::int16_t dl, std::int16_t s);
    std::int32_t ExtractSDLCountSubsetForMean(std::vector<double>& values, std::int32_t d, std::int16_t dl,
                                              std::int16_t s);
    std::int32_t ComputeFluorescenceMean(std::int32_t d, std::int16_t dl, std::int16_t s,
                                         std::int16_t wellInfo);
    std::int32_t ComputeFluorescenceMeans(std::int16_t dl);
    std::int32_t ExtractSDLCountSubsetForPCRBaseLineDataWindow(std::vector<double>& values, std::int32_t d,
                                                               std::int16_t dl, std::int16_t s);
    std::int32_t ExtractSDLCountSubsetForPCRBaseLineFullScan(std::vector<double>& values, std::int32_t d,
                                                             std::int16_t dl, std::int16_t s);
    std::int32_t ExtractSDLCountSubsetsForPCRSeriesBaseLine(std::vector<double>& y, std::int16_t dl,
                                                            std::int16_t s);
    std::int32_t ComputePCRACSeriesTimeBase(std::vector<double>& x, std::int16_t dl, std::int16_t s);
    std::int32_t ExtractPCRSeriesBaseLinePoints(std::vector<double>& y, std::vector<double>& x,
                                                std::int16_t dl, std::int16_t s, std::int16_t wellInfo);
    std::int32_t ComputePCRBaseLine(std::int16_t dl);
    bool IsPCRThresholdComputable() override;
    void AutoBaselineCycleMinMaxFunction();

    // Threshold crossings.
    void GetCrossingScanStartIndex(std::int32_t& index);
    std::int32_t ComputeThresholdCycleCnt();
    std::int32_t FindThresholdCrossings(std::int16_t dl);
    std::int32_t FindSeriesThresholdCrossing(std::int16_t dl, std::int16_t s);
    std::int32_t FindSeriesThresholdCrossingDataWindow(std::int16_t dl, std::int16_t s);
    std::int32_t LoadPCRThresholdCrossingRec(std::int16_t dl, std::int16_t s, std::int32_t c);
    void ComputeThresholdCycleDataWindow(std::int16_t s, double x0);
    std::int32_t FindSeriesDCSThresholdCrossingFullScan(std::int16_t dl, std::int16_t s, std::int32_t d);
    bool FindSeriesThresholdCrossingDataWindowT(std::int16_t dl, std::int16_t s);

    // Display data.
    std::int32_t PreparePCRAmpCycleDataACDStandard(std::int16_t seriesCount);
    std::int32_t PreparePCRAmpCycleDataAll(std::int16_t seriesCount);
    std::int32_t PopulatePCRAmpSeriesRecs(std::int16_t seriesCount, std::int32_t& pointCount,
                                          std::vector<PCRAmpSeriesRec>& series);
    std::int32_t PopulatePCRPointDataForDCS(std::int32_t pointIndex);
    std::int32_t PopulatePCRPointDataForDisplayLine(std::int32_t pointIndex);
    std::int32_t PopulatePCRPointDataRecACDStandard(std::int16_t s, std::int32_t p);
    std::int32_t PopulatePCRPointDataRecAll(std::int16_t s, std::int32_t p);
    void GetPCRBackgroundData(PCRAmpCycleData& data);
    void GetXPoints(PCRAmpCycleData& data);
    void BuildPCRChartXValues();
    void CapturePCRChartXValues();
    void ResetPCRChartXValues();
    double GetLastPCRChartXValue();
    void TransferPCRAmpCycleDataToPCRDataAnalystRec(const PCRAmpCycleData& curveFit);
    void CallTransfer();

    // The pass.
    std::int32_t UpdatePCRChart(std::int16_t head, std::int32_t dataType);
    // A data file read whole and checked for analysis before anything loaded
    // changes: 0, or the fault, told to the user in one box naming the file.
    std::int32_t ReadFileForAnalysis(const std::string& fileName, ODFileRead& read);
    // A file ReadFileForAnalysis read becomes the optical data record and is analysed.
    std::int32_t UpdatePCRChartFromRead(std::int16_t head, ODFileRead&& read);
    // Both: the file read, then analysed.
    std::int32_t UpdatePCRChartFromFile(std::int16_t head, const std::string& fileName);
    std::int32_t RedrawPCRChart(std::int16_t head);
    std::int32_t PreparePCRAmpCycleData();
    std::int32_t PreparePCRAmpCycleDataPostDCSLoad(std::int16_t wellCount, bool computableBefore) override;
    std::int32_t PreparePCRAmpCycleDataPostDecon(std::int16_t wellCount, bool computableBefore,
                                                 bool wellFactorCollecting);
    void CollectAfterRunData();
    void ResetAutoBaselineThresholdSettings();
    void SetBaselineThresholdAllCandidate();
    // Sets the progress bar and answers the percentage.
    std::int32_t ComputePCRACRecalcProgressPercentage(std::int16_t phase, std::int32_t step);
    std::int32_t QueryTypicalPointsPerCycle();
    // 1 amplification, 2 melt: the kind of data the last analysis of the file ran on.
    std::int32_t CurrentDataType() const { return currentDataType_; }

    // The analysis state's initialisation and resets.
    void InitPCRDataAnalysisRec(std::int16_t plateSetupUse, bool newAnalysis, bool resetWindow);
    void InitUserDataAnalysisRec();
    void RefreshPCRDARFromUserDataAnalysisRec(std::int32_t dyeLayer);
    void ReinitPCRDataAnalysisRecAfterWellFactors();
    // Discards the run's readings so that the acquisition starts over.
    void ReinitAfterWellFactors();
    void CleanAllVariables();

    // The melt pass's view of the sets.
    std::int32_t UpdatePCRDataCandidateSet() override;
    bool IsSemanticDataTypeChanged(std::int32_t reading) override;
    std::int32_t GetDCSCountQC() override;
    bool IsWellFactorCollecting() override;
    std::int32_t FilterRawDataGlobal(std::int32_t firstDCS, std::int32_t lastDCS) override;
    std::int32_t DeconvolveCompositeMasterRecList(std::int32_t dcs) override;
    std::int16_t DyeLayerToDeconDbDLIndex(std::int32_t dyeLayer) override;
    std::int32_t WellData(std::int32_t dcs, std::int16_t position, std::int32_t well,
                          MeltWellData& out) override;
    std::int32_t ManagePartialRecalc(std::int16_t head, std::int32_t mode) override;

    // The standard-curve threshold search's view of the crossings and the chart.
    bool FindSeriesThresholdCrossingDataWindowT(DataAnalyst& analyst, std::int16_t dyeLayerIndex,
                                                std::int16_t series) override;
    void SetThresholdMarker(double value) override { windows_.ampChart->SetThresholdMarker(value); }
    void SetRepaintSuspended(bool suspended) override { windows_.ampChart->SetRepaintSuspendedAC(suspended); }
    bool IsQuantificationTabSelected() override { return windows_.dataWindow->IsQuantificationTabSelected(); }
    void ResetBusyCursor() override { windows_.ampChart->SetMousePointerAC(0); }
    // The progress bar back to 0 and hidden.
    void HideProgress();

private:
    SDLWellDataRec& Well(std::int32_t d, std::int16_t dl, std::int16_t s);
    // The display data sized for `points` points of every series.
    void StartDisplayData(std::int16_t seriesCount, std::int32_t points);
    // Curve-fit values stand for the means: a display other than the first with
    // a baseline analysis from entry 2 on.
    bool UsesCurveFitData();
    void Trace(const std::string& text);
    void ShowProgress();
    bool HasPCRReadings() const;
    // The filter, the deconvolution and the pass over the loaded data.
    std::int32_t AnalyseLoadedData(std::int16_t head, bool openedFile);

    DataAnalyst* analyst_;
    DCSServices* dcs_;
    AmpAnalysisServices services_;
    AmpAnalysisWindows windows_;
    common::frmProgressBar* progress_;
    std::unique_ptr<MeltCurvePreparer> melt_;
    // The threshold of the previous crossing search; a change restarts the scan.
    double scanThreshold_ = 0.0;
    bool scanThresholdSet_ = false;
    std::int32_t currentDataType_ = 1;
    // The active well count of the progress report; -1 until fetched.
    std::int16_t progressWells_ = -1;
    // The subset of the well whose mean is being computed, kept between wells.
    std::vector<double> meanSubset_;
};

}  // namespace analysis
