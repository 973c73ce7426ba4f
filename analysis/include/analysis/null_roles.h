// The null object of every analysis role: what the analysis sees when no window,
// run or imaging code fills the role (a test, a window not open). Each answers the
// value that means "nothing there": no chart, no run, no selection, nothing saved.
#pragma once

#include "analysis/analysis_roles.h"

namespace analysis {

// Supplies do-nothing implementations of the analysis roles, so that analysis code can call a
// window, run or camera role when none is there. The classes hold no data: setters drop their
// arguments and queries answer constants or empty values, so no order of calls matters and nothing
// set can be read back. Caller data has an effect in two places only, the reset of a well-factor
// record and the mapping of a dye layer to an index. NullAnalysisRoles owns one object of each
// class and hands them out as three sets, for the windows, the services and the run set-up.
class NoAmpChart final : public AmpChart, public common::NullRole {
public:
    std::int32_t CreateChartAC(std::int16_t, std::int16_t, const std::vector<std::int16_t>&) override {
        return 0;
    }
    std::int32_t UpdateChartAC(std::int16_t, std::int16_t) override { return 0; }
    void UpdatePCRBaseLineRecData() override {}
    void UpdateStatusBarDA(std::int32_t, std::int32_t) override {}
    void SetMousePointerAC(std::int32_t) override {}
    void RefreshAC() override {}
    void SetRepaintSuspendedAC(bool) override {}
    // A new empty vector at each call. A caller must check the size before it takes a first or
    // last value, as front() and back() of an empty vector are undefined.
    std::vector<double> ChartXValuesAC() override { return {}; }
    void SetThresholdMarker(double) override {}
};

class NoAmpAnalysisControls final : public AmpAnalysisControls, public common::NullRole {
public:
    // This and IsBaselineUserDefinedSelected both answer false, so neither baseline choice counts
    // as selected. Code that tests one must not take false to mean that the other is on.
    bool IsBaselineAutoCalculatedSelected() override { return false; }
    bool IsBaselineUserDefinedSelected() override { return false; }
    void SetBaselineThreshold(double) override {}
    std::int32_t DisplayModeListIndex() override { return 0; }
    // Stays 0 even after SetNoiseReductionListIndex(2), because the setter keeps nothing. A caller
    // that needs the chosen index later has to hold its own copy.
    std::int32_t NoiseReductionListIndex() override { return 0; }
    void SetNoiseReductionListIndex(std::int32_t) override {}
    bool GetRecalculateStatus() override { return false; }
    std::int32_t GetPrevAnalysisMode() override { return 0; }
    // Empty rather than "0", like the cycle and multiplier texts below. A caller has to test for
    // empty before converting, since std::stod throws std::invalid_argument on an empty string.
    std::string ThresholdOverrideText() override { return {}; }
    bool IsThresholdUserDefinedSelected() override { return false; }
    std::string BaseLineCyclesBeginText() override { return {}; }
    std::string BaseLineCyclesEndText() override { return {}; }
    std::string MultiplierText() override { return {}; }
};

class NoAmpThresholdBar final : public AmpThresholdBar, public common::NullRole {
public:
    void HideAmplificationThresholdBar() override {}
};

class NoMeltChart final : public MeltChart, public common::NullRole {
public:
    std::int32_t CreateChartMC(std::int16_t, std::int16_t, const std::vector<std::int16_t>&) override {
        return 0;
    }
    std::int32_t UpdateChartMC(std::int16_t, std::int16_t) override { return 0; }
    void ClearMeltCurveDisplayRec() override {}
    void SetRepaintSuspendedMC(bool) override {}
    void SetMousePointerMC(std::int32_t) override {}
    void RefreshMC() override {}
};

class NoEndPointView final : public EndPointView, public common::NullRole {
public:
    void EndPointDataLoaded() override {}
    void HideEndPoint() override {}
};

class NoDataAnalysisDisplay final : public DataAnalysisDisplay, public common::NullRole {
public:
    void RefreshDataWindow() override {}
    void SetEndPointTabCaption(const std::string&) override {}
    void ActivateDataAnalysisDisplay(std::int32_t) override {}
    // Remains false after any ActivateDataAnalysisDisplay call, since that call records no active
    // tab.
    bool IsQuantificationTabSelected() override { return false; }
    void RedrawDACharts() override {}
    void ForceRefreshAllForms() override {}
    void ManageDAControls(bool) override {}
};

class NoSettingsGrid final : public SettingsGrid, public common::NullRole {
public:
    void SetSettingsCell(std::int32_t, bool) override {}
    void SetSettingsText(std::int32_t, const std::string&) override {}
};

class NoLibraryFlags final : public LibraryFlags, public common::NullRole {
public:
    bool LibraryCalledFromCalibration() override { return false; }
    bool LibraryUseExternalCalibration() override { return false; }
    // Only answers false; despite its name it clears nothing, and neither do the two Clear calls
    // that follow.
    bool LibraryCleanAllVariables() override { return false; }
    void ClearLibraryFileOpening() override {}
    void ClearLibraryNewData() override {}
};

class NoAnalysisWellLists final : public AnalysisWellLists, public common::NullRole {
public:
    void SetWellsInfoFluorNames(const std::vector<std::string>&) override {}
    bool WellSelectionReset() override { return false; }
    // A loop over the answer runs zero times, and a mean or share taken over the wells must guard
    // against a count of 0.
    std::vector<AnalysisWellInfo> AnalysisWells() override { return {}; }
};

// No run: nothing is running and nothing is handed back to a run.
class NoRunHooks final : public RunHooks, public common::NullRole {
public:
    bool IsProtocolRunning(std::int16_t) override { return false; }
    std::int32_t RunListRunState(std::int16_t) override { return 0; }
    void ClearProtocolStatusWord() override {}
    // This and the next three handlers answer 0 without recording the event, so the status does
    // not tell a caller whether anything was handled.
    std::int32_t HandleFirstMeltCurveDCSAborted(std::int16_t) override { return 0; }
    std::int32_t HandleDCSNotClosed(std::int16_t) override { return 0; }
    std::int32_t HandleDCSSkipped(std::int16_t) override { return 0; }
    std::int32_t HandleMCReadingsInsufficient(std::int16_t) override { return 0; }
    void DisplayPCRDARDCSDiags() override {}
    void LogPCRAmpCycleDataDiagnostic() override {}
    void ClearDAFaultRec() override {}
    // The caller must test for null before using the pointer.
    BaseLineFaultRun* BaseLineRun() override { return nullptr; }
};

class NoAcquisitionCounters final : public AcquisitionCounters, public common::NullRole {
public:
    void ResetAcquisitionCounts() override {}
    void ResetFilterPairSequence() override {}
};

class NoAcquisitionRestart final : public AcquisitionRestart, public common::NullRole {
public:
    std::vector<std::int32_t> CameraBiasLevels() override { return {}; }
    void SetCameraBias(std::int16_t, bool) override {}
    void SetCameraExposure(std::int16_t, bool) override {}
    void ResetHighestExposureCode() override {}
    // A default-constructed record whatever the argument; the return type has no way to say that
    // no run was saved.
    opticaldata::PSDocRec QuerySavedRunPSDocRec(std::int16_t) override { return {}; }
    void PrepareRunPlateSetup(const opticaldata::PSDocRec&) override {}
    bool IsDataCollectionEnabledForStep(std::int16_t) override { return false; }
    void PositionFilterWheelsForPCR() override {}
    void PositionFilterWheelsToBlank() override {}
    std::vector<opticaldata::FluorFilterRec> FilterPairSequence() override { return {}; }
};

// No run: mode 0 well factors, no user, nothing to optimise.
class NoRunSetupHooks final : public RunSetupHooks, public common::NullRole {
public:
    void ClearPSWSentinel(std::int16_t) override {}
    common::DiagnosticsLog* RunDiagnosticsLog() override { return nullptr; }
    // Overwrites the whole record instead of leaving it alone. With an empty body, a caller that
    // reuses one record would go on with the values of an earlier query.
    void QueryWellFactorRec(::WellFactorRec& rec) override { rec = ::WellFactorRec{}; }
    std::string LoggedOnUserName() override { return {}; }
    void ResetCalibrationReadingGroupCount() override {}
    std::int32_t OdpInitBiasOptimization() override { return 0; }
};

class NoExposureDatabase final : public ExposureDatabase, public common::NullRole {
public:
    void InitExposureDatabase(const std::vector<opticaldata::FluorFilterRec>&,
                              const ::CameraPreferencesRec&) override {}
};

// All-zero preferences: both filter widths 0, filter 1.
class NoCameraPreferences final : public CameraPreferencesSource, public common::NullRole {
public:
    ::CameraPreferencesRec CameraPreferences() override { return {}; }
    // CameraPreferences answers the same value before and after this call.
    void LoadCameraPreferencesRec() override {}
};

// Each dye layer's data at the layer's position; nothing filtered or deconvolved.
class NoLoadedDataPasses final : public LoadedDataPasses, public common::NullRole {
public:
    std::int32_t InitRawDataFilter(bool, bool, bool) override { return 0; }
    std::int32_t InitDeconvolutionDatabase(bool, bool) override { return 0; }
    // Leaves the sets unmodified, so after the 0 a caller goes on with the values it passed in.
    std::int32_t FilterRawDataGlobal(std::vector<DCSRec>&, std::int32_t, std::int32_t) override { return 0; }
    // Turns a 1-based dye layer into a 0-based index: 1 gives 0, 3 gives 2, 4 gives 3. Anything
    // outside 1 to 4 gives 0, so -1, 0 and 5 all share the index of layer 1. The result is thus
    // within 0 to 3, but a caller cannot tell a bad layer from layer 1. A large value is caught by
    // the range test and never cut down to 16 bits.
    std::int16_t DyeLayerToDeconDbDLIndex(std::int32_t dyeLayer) override {
        return static_cast<std::int16_t>(dyeLayer >= 1 && dyeLayer <= 4 ? dyeLayer - 1 : 0);
    }
    std::int32_t ComputeResponseMatrixElements() override { return 0; }
};

class NoRunAnalysisInit final : public RunAnalysisInit, public common::NullRole {
public:
    void InitPCRDataAnalysisRec(std::int16_t, bool, bool) override {}
    void InitUserDataAnalysisRec() override {}
    // Takes the record by non-const reference but leaves it unchanged. The two-flag function of
    // the same name in NoLoadedDataPasses belongs to another role; neither calls the other.
    std::int32_t InitDeconvolutionDatabase(opticaldata::ODDocRec&) override { return 0; }
};

class NoUserAnalysisSettings final : public UserAnalysisSettings, public common::NullRole {
public:
    void UpdateUserDataAnalysisRec() override {}
    // Does not forward to UpdateUserDataAnalysisRec; both are empty on their own.
    void CallUpdateUserDataAnalysisRec() override {}
};

// The baseline standard deviation, the method without selected wells.
class NoThresholdMethod final : public ThresholdMethod, public common::NullRole {
public:
    std::int32_t GetThresholdFunction() override { return kThresholdBaselineSD; }
};

// Nothing is saved; the answer is success so that a caller goes on.
class NoDataFileSaver final : public DataFileSaver, public common::NullRole {
public:
    // The 0 does not mean that a file exists, so code that runs after a save must not count on
    // finding one.
    std::int32_t SaveOPDFile() override { return 0; }
};

class NoWellFactorLog final : public WellFactorLog, public common::NullRole {
public:
    void LogWellFactors() override {}
    bool ApplyPWFToData() override { return false; }
    void LogPersistentWellFactors() override {}
};

// Dye layer 1, not an end-point run, no recalculation.
class NoAnalysisCoordinator final : public AnalysisCoordinator, public common::NullRole {
public:
    // After SetPCRDyeLayer(3) this still answers 1. The value lies in the range 1 to 4 that
    // DyeLayerToDeconDbDLIndex maps directly, here to index 0, whereas 0 would reach its fallback.
    std::int32_t GetPCRDyeLayer() override { return 1; }
    void SetPCRDyeLayer(std::int32_t) override {}
    void SetPCRDyeLayerToFirstReporter() override {}
    bool IsEndPointRun() override { return false; }
};

// Nothing recalculated.
class NoPartialRecalculation final : public PartialRecalculation, public common::NullRole {
public:
    std::int32_t ManagePartialRecalc(std::int16_t, std::int32_t) override { return 0; }
};

// One of each, for binding a whole set of roles at once.
struct NullAnalysisRoles {
    // Each member goes into at least one of the three sets below. A new role needs a member here
    // and a place in the set that carries it.
    NoAmpChart ampChart;
    NoAmpAnalysisControls ampControls;
    // Handed out by RunSetup() and not by Windows(), although the other display roles are in
    // Windows().
    NoAmpThresholdBar thresholdBar;
    NoMeltChart meltChart;
    NoEndPointView endPoint;
    NoDataAnalysisDisplay dataWindow;
    NoSettingsGrid settingsGrid;
    NoLibraryFlags library;
    NoAnalysisWellLists wellLists;
    NoRunHooks run;
    NoAcquisitionCounters counters;
    NoAcquisitionRestart restart;
    NoRunSetupHooks runSetup;
    NoExposureDatabase exposure;
    NoCameraPreferences camera;
    NoLoadedDataPasses passes;
    NoRunAnalysisInit analysisInit;
    NoUserAnalysisSettings userSettings;
    NoThresholdMethod thresholdMethod;
    NoDataFileSaver saver;
    NoWellFactorLog wellFactors;
    NoAnalysisCoordinator coordinator;
    NoPartialRecalculation recalc;

    // The braces fill the set by position, so the order here must follow the field order of
    // AmpAnalysisWindows and not the order of the members above. The set is for binding to this
    // struct's own objects, so keep the struct alive while the set is in use.
    AmpAnalysisWindows Windows() {
        return {ampChart, ampControls, meltChart, endPoint, dataWindow, settingsGrid, library, wellLists};
    }
    // Filled by position as well. The counters and exposure objects here are the same ones that
    // RunSetup() hands out, so both sets name one object for each of these roles.
    AmpAnalysisServices Services() {
        return {run,          counters,        restart, exposure,    camera,      passes,
                userSettings, thresholdMethod, saver,   wellFactors, coordinator, recalc};
    }
    // Completes the three sets: runSetup, thresholdBar and analysisInit appear in this one only.
    RunSetupServices RunSetup() { return {runSetup, counters, exposure, thresholdBar, analysisInit}; }
};

}  // namespace analysis
