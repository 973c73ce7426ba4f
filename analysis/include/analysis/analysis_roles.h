// The roles the analysis needs of the windows, the run code, the imaging code and
// the coordinator, one small interface each. The higher layers implement them;
// analysis/null_roles.h has the null object of each for a role nothing fills yet.
#pragma once

#include "analysis/analysis_records.h"
#include "analysis/da_advisories.h"
#include "analysis/threshold_search.h"
#include "common/roles.h"
#include "opticaldata/file_checks.h"
#include "opticaldata/od_doc.h"

#include <cstdint>
#include <string>
#include <vector>

namespace common {
class DiagnosticsLog;
}

namespace analysis {

// ---- Windows ----

// The amplification window's chart.
class AmpChart {
public:
    virtual ~AmpChart() = default;
    virtual std::int32_t CreateChartAC(std::int16_t head, std::int16_t count,
                                       const std::vector<std::int16_t>& wells) = 0;
    virtual std::int32_t UpdateChartAC(std::int16_t head, std::int16_t seriesCount) = 0;
    virtual void UpdatePCRBaseLineRecData() = 0;
    virtual void UpdateStatusBarDA(std::int32_t category, std::int32_t action) = 0;
    virtual void SetMousePointerAC(std::int32_t pointer) = 0;
    virtual void RefreshAC() = 0;
    virtual void SetRepaintSuspendedAC(bool suspended) = 0;
    // The x values of the first series of the chart's first group, point 1 on.
    virtual std::vector<double> ChartXValuesAC() = 0;
    // The threshold marker "Y".
    virtual void SetThresholdMarker(double value) = 0;
};

// The amplification window's analysis controls.
class AmpAnalysisControls {
public:
    virtual ~AmpAnalysisControls() = default;
    // The baseline options "Auto Calculated" (0) and "User Defined" (1).
    virtual bool IsBaselineAutoCalculatedSelected() = 0;
    virtual bool IsBaselineUserDefinedSelected() = 0;
    // The window's threshold from the baseline deviations.
    virtual void SetBaselineThreshold(double value) = 0;
    // List indexes of the display-mode and baseline-analysis (noise reduction) lists.
    virtual std::int32_t DisplayModeListIndex() = 0;
    virtual std::int32_t NoiseReductionListIndex() = 0;
    virtual void SetNoiseReductionListIndex(std::int32_t index) = 0;
    virtual bool GetRecalculateStatus() = 0;
    virtual std::int32_t GetPrevAnalysisMode() = 0;
    virtual std::string ThresholdOverrideText() = 0;
    // The threshold options "Auto Calculated" (0) and "User Defined" (1).
    virtual bool IsThresholdUserDefinedSelected() = 0;
    // The texts of the first and last baseline-cycle boxes and the multiplier box.
    virtual std::string BaseLineCyclesBeginText() = 0;
    virtual std::string BaseLineCyclesEndText() = 0;
    virtual std::string MultiplierText() = 0;
};

// The amplification window's threshold bar.
class AmpThresholdBar {
public:
    virtual ~AmpThresholdBar() = default;
    // A new run: threshold bar hidden, mean-window mode off.
    virtual void HideAmplificationThresholdBar() = 0;
};

// The melt window's chart.
class MeltChart {
public:
    virtual ~MeltChart() = default;
    virtual std::int32_t CreateChartMC(std::int16_t head, std::int16_t count,
                                       const std::vector<std::int16_t>& wells) = 0;
    virtual std::int32_t UpdateChartMC(std::int16_t head, std::int16_t seriesCount) = 0;
    virtual void ClearMeltCurveDisplayRec() = 0;
    virtual void SetRepaintSuspendedMC(bool suspended) = 0;
    virtual void SetMousePointerMC(std::int32_t pointer) = 0;
    virtual void RefreshMC() = 0;
};

// The end-point window: new data loaded and changed, then its results updated.
class EndPointView {
public:
    virtual ~EndPointView() = default;
    virtual void EndPointDataLoaded() = 0;
    virtual void HideEndPoint() = 0;
};

// The data analysis window around the analysis windows.
class DataAnalysisDisplay {
public:
    virtual ~DataAnalysisDisplay() = default;
    virtual void RefreshDataWindow() = 0;
    virtual void SetEndPointTabCaption(const std::string& caption) = 0;
    virtual void ActivateDataAnalysisDisplay(std::int32_t tab) = 0;
    // Tab 2 ("PCR Quantification") is selected.
    virtual bool IsQuantificationTabSelected() = 0;
    // Every analysis window.
    virtual void RedrawDACharts() = 0;
    virtual void ForceRefreshAllForms() = 0;
    // The tabs, view options and status bars by the data and the analysis mode.
    virtual void ManageDAControls(bool realTime) = 0;
};

// Row 1 of the analysis-settings grid.
class SettingsGrid {
public:
    virtual ~SettingsGrid() = default;
    virtual void SetSettingsCell(std::int32_t column, bool value) = 0;
    virtual void SetSettingsText(std::int32_t column, const std::string& text) = 0;
};

// The Library window's flags about the data being opened.
class LibraryFlags {
public:
    virtual ~LibraryFlags() = default;
    virtual bool LibraryCalledFromCalibration() = 0;
    virtual bool LibraryUseExternalCalibration() = 0;
    virtual bool LibraryCleanAllVariables() = 0;
    virtual void ClearLibraryFileOpening() = 0;
    virtual void ClearLibraryNewData() = 0;
};

// The analysis windows' per-dye-layer well lists.
class AnalysisWellLists {
public:
    virtual ~AnalysisWellLists() = default;
    virtual void SetWellsInfoFluorNames(const std::vector<std::string>& names) = 0;
    // The well-selection reset flag.
    virtual bool WellSelectionReset() = 0;
    // The amplification window's analysis wells list: well, sample type, selection.
    virtual std::vector<AnalysisWellInfo> AnalysisWells() = 0;
};

// ---- Run code ----

// The run as the analysis pass sees it.
class RunHooks {
public:
    virtual ~RunHooks() = default;
    virtual bool IsProtocolRunning(std::int16_t head) = 0;
    virtual std::int32_t RunListRunState(std::int16_t head) = 0;
    virtual void ClearProtocolStatusWord() = 0;
    virtual std::int32_t HandleFirstMeltCurveDCSAborted(std::int16_t head) = 0;
    virtual std::int32_t HandleDCSNotClosed(std::int16_t head) = 0;
    virtual std::int32_t HandleDCSSkipped(std::int16_t head) = 0;
    virtual std::int32_t HandleMCReadingsInsufficient(std::int16_t head) = 0;
    virtual void DisplayPCRDARDCSDiags() = 0;
    // The "AC: " line of the display data.
    virtual void LogPCRAmpCycleDataDiagnostic() = 0;
    virtual void ClearDAFaultRec() = 0;
    // A running or paused run that a baseline fault of 11 ends; nullptr without one.
    virtual BaseLineFaultRun* BaseLineRun() = 0;
};

// The acquisition's counters, reset by a run start and by a restart.
class AcquisitionCounters {
public:
    virtual ~AcquisitionCounters() = default;
    // The acquisition count and the last handled repeat number back to 0.
    virtual void ResetAcquisitionCounts() = 0;
    // The position in the run's filter-pair sequence back to 0.
    virtual void ResetFilterPairSequence() = 0;
};

// The run code's part of starting an acquisition over with new well factors.
class AcquisitionRestart {
public:
    virtual ~AcquisitionRestart() = default;
    virtual std::vector<std::int32_t> CameraBiasLevels() = 0;
    virtual void SetCameraBias(std::int16_t bias, bool send) = 0;
    virtual void SetCameraExposure(std::int16_t code, bool send) = 0;
    virtual void ResetHighestExposureCode() = 0;
    // The experimental plate's setup saved before an external well-factor collection.
    virtual opticaldata::PSDocRec QuerySavedRunPSDocRec(std::int16_t head) = 0;
    // Hands a plate setup to its buffer and prepares the instrument library's run.
    virtual void PrepareRunPlateSetup(const opticaldata::PSDocRec& doc) = 0;
    virtual bool IsDataCollectionEnabledForStep(std::int16_t head) = 0;
    virtual void PositionFilterWheelsForPCR() = 0;
    virtual void PositionFilterWheelsToBlank() = 0;
    // The run's filter-pair sequence.
    virtual std::vector<opticaldata::FluorFilterRec> FilterPairSequence() = 0;
};

// The run code as the run set-up needs it.
class RunSetupHooks {
public:
    virtual ~RunSetupHooks() = default;
    virtual void ClearPSWSentinel(std::int16_t head) = 0;
    // The log of the start-of-run line; nullptr for none.
    virtual common::DiagnosticsLog* RunDiagnosticsLog() = 0;
    // The well-factor record prepared for the run.
    virtual void QueryWellFactorRec(::WellFactorRec& rec) = 0;
    virtual std::string LoggedOnUserName() = 0;
    virtual void ResetCalibrationReadingGroupCount() = 0;
    virtual std::int32_t OdpInitBiasOptimization() = 0;
};

// ---- Imaging ----

// One exposure record per filter pair, starting at the initial exposure code.
class ExposureDatabase {
public:
    virtual ~ExposureDatabase() = default;
    virtual void InitExposureDatabase(const std::vector<opticaldata::FluorFilterRec>& fluors,
                                      const ::CameraPreferencesRec& prefs) = 0;
};

// The camera preferences of Ruxo.ini as last loaded.
class CameraPreferencesSource {
public:
    virtual ~CameraPreferencesSource() = default;
    virtual ::CameraPreferencesRec CameraPreferences() = 0;
    // Loads them again; a failure is reported where it happens.
    virtual void LoadCameraPreferencesRec() = 0;
};

// ---- The analysis's own passes, as other modules build them ----

// Raw-data filter and deconvolution of the loaded data.
class LoadedDataPasses {
public:
    virtual ~LoadedDataPasses() = default;
    virtual std::int32_t InitRawDataFilter(bool send, bool resetOnly, bool show) = 0;
    virtual std::int32_t InitDeconvolutionDatabase(bool keep, bool show) = 0;
    virtual std::int32_t FilterRawDataGlobal(std::vector<DCSRec>& sets, std::int32_t first,
                                             std::int32_t last) = 0;
    // Position of a dye layer's well data in each set.
    virtual std::int16_t DyeLayerToDeconDbDLIndex(std::int32_t dyeLayer) = 0;
    virtual std::int32_t ComputeResponseMatrixElements() = 0;
};

// The run set-up's analysis steps.
class RunAnalysisInit {
public:
    virtual ~RunAnalysisInit() = default;
    virtual void InitPCRDataAnalysisRec(std::int16_t plateSetupUse, bool newAnalysis, bool resetWindow) = 0;
    virtual void InitUserDataAnalysisRec() = 0;
    virtual std::int32_t InitDeconvolutionDatabase(opticaldata::ODDocRec& rec) = 0;
};

// The stored user settings of the data.
class UserAnalysisSettings {
public:
    virtual ~UserAnalysisSettings() = default;
    virtual void UpdateUserDataAnalysisRec() = 0;
    virtual void CallUpdateUserDataAnalysisRec() = 0;
};

// The threshold method for the analysed wells (0 search, 1 inflection, 2 baseline SD).
class ThresholdMethod {
public:
    virtual ~ThresholdMethod() = default;
    virtual std::int32_t GetThresholdFunction() = 0;
};

// Saves the optical data file under its current name; 0 on success.
class DataFileSaver {
public:
    virtual ~DataFileSaver() = default;
    virtual std::int32_t SaveOPDFile() = 0;
};

// Diagnostics of the loaded data's well factors.
class WellFactorLog {
public:
    virtual ~WellFactorLog() = default;
    virtual void LogWellFactors() = 0;
    virtual bool ApplyPWFToData() = 0;
    virtual void LogPersistentWellFactors() = 0;
};

// ---- The analysis coordinator ----

class AnalysisCoordinator {
public:
    virtual ~AnalysisCoordinator() = default;
    virtual std::int32_t GetPCRDyeLayer() = 0;
    virtual void SetPCRDyeLayer(std::int32_t dyeLayer) = 0;
    virtual void SetPCRDyeLayerToFirstReporter() = 0;
    virtual bool IsEndPointRun() = 0;
};

// The run code's partial recalculation of the loaded data.
class PartialRecalculation {
public:
    virtual ~PartialRecalculation() = default;
    // Recomputes and redraws the amplification analysis.
    virtual std::int32_t ManagePartialRecalc(std::int16_t head, std::int32_t mode) = 0;
};

// What the amplification analysis reads and updates in the windows.
struct AmpAnalysisWindows {
    common::Role<AmpChart> ampChart;
    common::Role<AmpAnalysisControls> ampControls;
    common::Role<MeltChart> meltChart;
    common::Role<EndPointView> endPoint;
    common::Role<DataAnalysisDisplay> dataWindow;
    common::Role<SettingsGrid> settingsGrid;
    common::Role<LibraryFlags> library;
    common::Role<AnalysisWellLists> wellLists;
};

// What the amplification analysis calls outside the windows.
struct AmpAnalysisServices {
    common::Role<RunHooks> run;
    common::Role<AcquisitionCounters> counters;
    common::Role<AcquisitionRestart> restart;
    common::Role<ExposureDatabase> exposure;
    common::Role<CameraPreferencesSource> camera;
    common::Role<LoadedDataPasses> passes;
    common::Role<UserAnalysisSettings> userSettings;
    common::Role<ThresholdMethod> thresholdMethod;
    common::Role<DataFileSaver> saver;
    common::Role<WellFactorLog> wellFactors;
    common::Role<AnalysisCoordinator> coordinator;
    common::Role<PartialRecalculation> recalc;
};

// What the run set-up calls outside the data analyst.
struct RunSetupServices {
    common::Role<RunSetupHooks> run;
    common::Role<AcquisitionCounters> counters;
    common::Role<ExposureDatabase> exposure;
    common::Role<AmpThresholdBar> thresholdBar;
    common::Role<RunAnalysisInit> analysis;
};

}  // namespace analysis
