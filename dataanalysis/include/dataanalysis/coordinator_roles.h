// What the analysis coordinator needs of the analysis windows that sit above the
// Data Analysis window (amplification, standard curve, end point), one small role
// each, with the explicit null object that stands in until the window is built.
#pragma once

#include "common/roles.h"
#include "platform/spread_model.h"

#include <cstdint>
#include <string>

namespace dataanalysis {

// The amplification window.
class AmpCycleWindow {
public:
    virtual ~AmpCycleWindow() = default;
    // Refills the threshold-cycle grid from the analysis.
    virtual void UpdateTCCGridAC() = 0;
    // Empties the work lists that follow the well selection: the baseline-cycle list
    // of the single-point display mode and the curve-fit series lists.
    virtual void ResetSelectionWork() = 0;
    // Every cell of the threshold-cycle grid emptied.
    virtual void ClearTCCGrid() = 0;
    // Resets its analysis state; the full reset (lists, plot and zoom records)
    // only while the Library's clean-all flag is set.
    virtual void CleanUp() = 0;
    virtual void InitializeStatusBarDA(std::int16_t plateSetupUse) = 0;
    virtual void UpdateStatusBarDA(std::int32_t category, std::int32_t action) = 0;
    virtual void SetSelectedFluor(const std::string& name) = 0;
    virtual void SetReportEnabled(bool enabled) = 0;
    // After an edit of the plate: in a baseline-subtracted mode with PCR-cycle data,
    // the curve-fit baseline again (curve-fit mode, the chart's repaint suspended when
    // asked) and then the threshold.
    virtual void RecomputeBaselineAndThreshold(bool suspendRepaint) = 0;
    // After Analyze Selected Wells handed the new wells to the analysis: the analysis
    // inputs enabled (the baseline and threshold boxes only with a threshold available;
    // the two lists not while the data window is being set) and the chart unfrozen.
    virtual void EnableAnalysisAfterSelection(bool thresholdAvailable) = 0;
    // The new selection's threshold: in a baseline-subtracted mode the curve-fit baseline
    // again (curve-fit mode) and the threshold, the Single Point options enabled,
    // Recalculate disabled and no edit of the user's pending.
    virtual void RecomputeThresholdForSelection() = 0;
    // The data window's Set button disabled.
    virtual void DisableDataWindowSet() = 0;
};

// The standard-curve page of the Data Analysis window.
class StdCurvePage {
public:
    virtual ~StdCurvePage() = default;
    // Rebuilds the regression, chart and grid; 0 or the failure (1043: too few standards).
    virtual std::int32_t CreateStdCurve(bool afterEdit) = 0;
};

// The end-point window's results as other windows read them.
class EndPointResults {
public:
    virtual ~EndPointResults() = default;
    virtual bool EndPointDataChanged() = 0;
    virtual void SetEndPointDataChanged(bool changed) = 0;
    virtual bool EndPointShowingAnalysis() = 0;
    // The call of a well ("A1" to "H12"): "Positive", "Negative", "+", "?", "-" or "".
    virtual std::string EndPointCall(const std::string& wellName) = 0;
    virtual void UpdateStatusBarEPA(std::int16_t category, std::int16_t action) = 0;
    virtual void SetSelectedFluorName(const std::string& name) = 0;
    // The results computed again from the changed data, when the window is shown.
    virtual void UpdateDataIfShown() = 0;
};

// The melt-curve window.
class MeltCurveWindow {
public:
    virtual ~MeltCurveWindow() = default;
    // Resets its analysis state; the full reset (lists, plot and zoom records)
    // only while the Library's clean-all flag is set.
    virtual void CleanUp() = 0;
    virtual void InitializeStatusBarMC(std::int16_t plateSetupUse) = 0;
    virtual void UpdateStatusBarMC(std::int32_t category, std::int32_t action) = 0;
    virtual void SetSelectedFluor(const std::string& name) = 0;
    virtual void SetReportsEnabled(bool enabled) = 0;
    // Kind 1 fluorescence, 2 the negative derivative.
    virtual bool IsMeltCurveDataSetDisplayablePostRun(std::int16_t kind) = 0;
    // The graph tab strip: 1 "Fluorescence vs Temperature", 2 "-dF/dT  vs Temperature".
    virtual std::int16_t SelectedGraphTab() = 0;
    virtual void SelectGraphTab(std::int16_t tab) = 0;
    virtual void DisplayChartMC() = 0;
    virtual void DisplayChartMP() = 0;
    virtual void SetRepaintSuspendedMC(bool suspended) = 0;
    // Peak delete and peak edit unticked, the two well labels cleared.
    virtual void ClearPeakEditing() = 0;
    virtual void UpdatePeakIdDisplayGrid() = 0;
    virtual void ClearMPIDSpreadsheet() = 0;
    virtual std::string PositiveThresholdCaption() = 0;
};

// The analysis settings window.
class AnalysisSettingsWindow {
public:
    virtual ~AnalysisSettingsWindow() = default;
    virtual void CloseThresholdParamsWindow() = 0;
    // "Auto Save to ODM".
    virtual bool GetAutoSaveStatus() = 0;
    virtual void InitializeParamsForm(bool postRun) = 0;
    virtual void SetSaveButtonEnabled(bool enabled) = 0;
    // The data's description, written so that the window does not take it for the user's edit.
    virtual void ShowDescription(const std::string& text) = 0;
    virtual void ShowRunDate(const std::string& text) = 0;
    virtual void ShowFilterWheelSetup(const std::string& name) = 0;
    virtual bool SettingsVisible() = 0;
    virtual void ShowHideQCMCData() = 0;
    // The fluor's new name in the settings rows (and the melt-peak rows with `meltRows`).
    virtual void SetFluorName(const std::string& name, bool meltRows) = 0;
    // The melt rows after an undo of the peak overrides: threshold caption, "Weighted Mean", "NO";
    // the modified melt-peak grid emptied.
    virtual void ResetMeltSettings(const std::string& positiveThreshold) = 0;
    // The modified-wells page's grid (vaSpreadMWParams): "MODIFIED"/"Original" row pairs.
    virtual platform::SpreadModel& ModifiedWellsGrid() = 0;
    // Row 1 of the settings grid (vaSpreadDAParams): "Changed Units to" and "Original Units".
    virtual void SetUnitsChange(const std::string& changedTo, const std::string& original) = 0;
    // The settings grid itself (vaSpreadDAParams), which the settings content fills.
    virtual platform::SpreadModel& AnalysisSettingsGrid() = 0;
};

// The module switch and the navigation bar's Data Analysis button.
class DataAnalysisModule {
public:
    virtual ~DataAnalysisModule() = default;
    // The other modules and the preferences hidden, the navigation bar on Data
    // Analysis (selected picture, italic caption, highlighted frame), the Data
    // Analysis window shown.
    virtual void SelectDataAnalysisModule() = 0;
    // The button enabled or not, with its image ("analysis_disabled", "analysis_selected").
    virtual void SetDataAnalysisButton(bool enabled, const std::string& image) = 0;
    virtual std::string DataAnalysisCaption() = 0;
    virtual void SetDataAnalysisCaption(const std::string& caption) = 0;
};

// The Library as the opening of its data file reaches it.
class LibraryDataHooks {
public:
    virtual ~LibraryDataHooks() = default;
    // frmLibrary.g_bCleanAllVariables.
    virtual void SetCleanAllVariables(bool on) = 0;
    virtual void ResetVariables() = 0;
    // The file name the post-run panel shows.
    virtual std::string PostRunFileName() = 0;
    // The post-run panel's Analyze Data and Calibration buttons by the data and the run.
    virtual void ManageVPRDControlsAccess() = 0;
};

// The protocol in run slot 0, while a protocol runs.
class RunSlotQuery {
public:
    virtual ~RunSlotQuery() = default;
    // The RunType of the slot's protocol (2: end point).
    virtual std::int16_t rtuQueryPcolRunType() = 0;
};

class NoAmpCycleWindow final : public AmpCycleWindow, public common::NullRole {
public:
    void UpdateTCCGridAC() override {}
    void ResetSelectionWork() override {}
    void ClearTCCGrid() override {}
    void CleanUp() override {}
    void InitializeStatusBarDA(std::int16_t) override {}
    void UpdateStatusBarDA(std::int32_t, std::int32_t) override {}
    void SetSelectedFluor(const std::string&) override {}
    void SetReportEnabled(bool) override {}
    void RecomputeBaselineAndThreshold(bool) override {}
    void EnableAnalysisAfterSelection(bool) override {}
    void RecomputeThresholdForSelection() override {}
    void DisableDataWindowSet() override {}
};

// No standard curve is drawn; the answer is success so that callers go on.
class NoStdCurvePage final : public StdCurvePage, public common::NullRole {
public:
    std::int32_t CreateStdCurve(bool) override { return 0; }
};

// No analysis shown and no data changed.
class NoEndPointResults final : public EndPointResults, public common::NullRole {
public:
    bool EndPointDataChanged() override { return false; }
    void SetEndPointDataChanged(bool) override {}
    bool EndPointShowingAnalysis() override { return false; }
    std::string EndPointCall(const std::string&) override { return {}; }
    void UpdateStatusBarEPA(std::int16_t, std::int16_t) override {}
    void SetSelectedFluorName(const std::string&) override {}
    void UpdateDataIfShown() override {}
};

// No melt window: no data set can be shown.
class NoMeltCurveWindow final : public MeltCurveWindow, public common::NullRole {
public:
    void CleanUp() override {}
    void InitializeStatusBarMC(std::int16_t) override {}
    void UpdateStatusBarMC(std::int32_t, std::int32_t) override {}
    void SetSelectedFluor(const std::string&) override {}
    void SetReportsEnabled(bool) override {}
    bool IsMeltCurveDataSetDisplayablePostRun(std::int16_t) override { return false; }
    std::int16_t SelectedGraphTab() override { return 1; }
    void SelectGraphTab(std::int16_t) override {}
    void DisplayChartMC() override {}
    void DisplayChartMP() override {}
    void SetRepaintSuspendedMC(bool) override {}
    void ClearPeakEditing() override {}
    void UpdatePeakIdDisplayGrid() override {}
    void ClearMPIDSpreadsheet() override {}
    std::string PositiveThresholdCaption() override { return {}; }
};

// No settings window: nothing to save automatically, nothing shown.
class NoAnalysisSettingsWindow final : public AnalysisSettingsWindow, public common::NullRole {
public:
    void CloseThresholdParamsWindow() override {}
    bool GetAutoSaveStatus() override { return false; }
    void InitializeParamsForm(bool) override {}
    void SetSaveButtonEnabled(bool) override {}
    void ShowDescription(const std::string&) override {}
    void ShowRunDate(const std::string&) override {}
    void ShowFilterWheelSetup(const std::string&) override {}
    bool SettingsVisible() override { return false; }
    void ShowHideQCMCData() override {}
    void SetFluorName(const std::string&, bool) override {}
    void ResetMeltSettings(const std::string&) override {}
    // Nobody sees it: a listing written here goes nowhere.
    platform::SpreadModel& ModifiedWellsGrid() override { return unseen_; }
    void SetUnitsChange(const std::string&, const std::string&) override {}
    platform::SpreadModel& AnalysisSettingsGrid() override { return unseenSettings_; }

private:
    platform::SpreadModel unseen_{9, 0};
    platform::SpreadModel unseenSettings_{21, 1};
};

// No module switch: the button keeps its caption "Data Analysis".
class NoDataAnalysisModule final : public DataAnalysisModule, public common::NullRole {
public:
    void SelectDataAnalysisModule() override {}
    void SetDataAnalysisButton(bool, const std::string&) override {}
    std::string DataAnalysisCaption() override { return "Data Analysis"; }
    void SetDataAnalysisCaption(const std::string&) override {}
};

class NoLibraryDataHooks final : public LibraryDataHooks, public common::NullRole {
public:
    void SetCleanAllVariables(bool) override {}
    void ResetVariables() override {}
    std::string PostRunFileName() override { return {}; }
    void ManageVPRDControlsAccess() override {}
};

// A slot without a protocol: run type 0.
class NoRunSlot final : public RunSlotQuery, public common::NullRole {
public:
    std::int16_t rtuQueryPcolRunType() override { return 0; }
};

}  // namespace dataanalysis
