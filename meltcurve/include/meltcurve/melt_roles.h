// What the melt window asks of the windows around it. Each role is bound in the
// program's composition root; the "No..." classes are the explicit stand-ins for a
// program (or a test) in which that window does not exist.
#pragma once

#include "analysis/melt_data.h"
#include "charts/digital_filter_dialog.h"
#include "common/roles.h"
#include "opticaldata/user_analysis.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace meltcurve {

// The analysis engine's melt data and the analysis state the window reads.
class MeltDataSource {
public:
    virtual ~MeltDataSource() = default;
    // The melt points new since the window last fetched: every series holds only
    // those, from index 0; PPSer is their count.
    virtual const analysis::PCRAmpCycleData& NewMeltPoints() = 0;
    // Analysis of the loaded data has been started (PCRDataAnalysisRec).
    virtual bool AnalysisActive() = 0;
    virtual std::int32_t SmoothFilterWidth() = 0;
    // A protocol runs on the head of the loaded optical data.
    virtual bool IsProtocolRunningOnDataHead() = 0;
    // The stored melt settings of the analysed dye layer (criteria and overrides).
    virtual opticaldata::MPDARecUserParams StoredMeltParams() = 0;
    // The plate wells of the analysed dye layer, in series order.
    virtual std::vector<std::int16_t> AllWellsInDyeList() = 0;
    // The wells whose traces are shown.
    virtual void SetActiveWellListDisplay(const std::vector<std::int16_t>& wells) = 0;
    // The sample identifier of a plate well for the analysed dye layer; empty for blanks.
    virtual std::string WellSampleIdentifier(std::int16_t wellIndex) = 0;
    // The data file holds PCR readings.
    virtual bool HasPCRReadings() = 0;
    // Stores the melt settings of the analysed dye layer in the data file's user
    // analysis record (marked changed only when they differ).
    virtual void StoreMeltParams(const opticaldata::MPDARecUserParams& params) = 0;
    // Multiplies the deconvolved PCR values of each well (series order) by its
    // factor and recalculates; 0 or the failure's number.
    virtual std::int32_t CorrectPCRData(std::int16_t dyeLayerPosition,
                                        const std::vector<double>& factors) = 0;
    // The data file's well index list, which plate indexes point into.
    virtual std::vector<std::int16_t> DataFileWellIndexList() = 0;
    // The loaded data file's path; empty without one.
    virtual std::string DataFilePath() = 0;
    // The melt digital filter dialog over the analysis state; nullptr without one.
    virtual std::unique_ptr<charts::frmSetDigitalFilters> MeltFilterDialog(
        charts::FilterChangeGuard& guard) = 0;
    // The loaded data analysed again and every analysis display redrawn.
    virtual void RedrawPCRChart() = 0;
};

// No analysis engine: no points, nothing running, nothing stored.
class NoMeltData final : public MeltDataSource {
public:
    const analysis::PCRAmpCycleData& NewMeltPoints() override { return empty_; }
    bool AnalysisActive() override { return false; }
    std::int32_t SmoothFilterWidth() override { return 0; }
    bool IsProtocolRunningOnDataHead() override { return false; }
    opticaldata::MPDARecUserParams StoredMeltParams() override { return {}; }
    std::vector<std::int16_t> AllWellsInDyeList() override { return {}; }
    void SetActiveWellListDisplay(const std::vector<std::int16_t>&) override {}
    std::string WellSampleIdentifier(std::int16_t) override { return {}; }
    bool HasPCRReadings() override { return false; }
    void StoreMeltParams(const opticaldata::MPDARecUserParams&) override {}
    std::int32_t CorrectPCRData(std::int16_t, const std::vector<double>&) override { return 0; }
    std::vector<std::int16_t> DataFileWellIndexList() override { return {}; }
    std::string DataFilePath() override { return {}; }
    std::unique_ptr<charts::frmSetDigitalFilters> MeltFilterDialog(charts::FilterChangeGuard&) override {
        return nullptr;
    }
    void RedrawPCRChart() override {}

private:
    analysis::PCRAmpCycleData empty_;
};

// The analysis settings window, as the "Open/Save Settings" box drives it.
class MeltSettingsWindow {
public:
    virtual ~MeltSettingsWindow() = default;
    // True while the settings window itself is mirroring the box's state.
    virtual bool MirroringCheckState() = 0;
    virtual void HideSettingsWindow() = 0;
    // state 1 shown, 0 hidden; source 1 = the melt window.
    virtual void SetParamsAccessCtrls(int state, int source) = 0;
    virtual void ShowHideQCMCData() = 0;
    virtual bool GetReloadStatus() = 0;
    virtual void InitializeParamsForm(bool reload) = 0;
    virtual void RestoreFileInfoToForm() = 0;
    // Normal window state, shown modeless and owned by the main window.
    virtual void ShowSettingsWindow() = 0;
    // Refreshes its melt rows.
    virtual void UpdateMCParams() = 0;
    // Its grid of modified melt peaks: refreshed from the melt window, emptied, reloaded.
    virtual void UpdateMPParamsVAS() = 0;
    virtual void ClearMPParamsSpreadsheet() = 0;
    virtual void LoadMPParamsVAS() = 0;
    // Resets its melt rows after an Undo: the threshold shown, and the melt filter
    // as the analysis state has it.
    virtual void ReinitSelFluorMCParams(const std::string& thresholdText) = 0;
    // The status-bar text of the analysed dye layer's melt filter ("Filter: " and its
    // description, " Global" added for a global filter); empty when it lists no such row.
    virtual std::string MeltFilterStatusText() = 0;
};

class NoMeltSettingsWindow final : public MeltSettingsWindow {
public:
    bool MirroringCheckState() override { return false; }
    void HideSettingsWindow() override {}
    void SetParamsAccessCtrls(int, int) override {}
    void ShowHideQCMCData() override {}
    bool GetReloadStatus() override { return false; }
    void InitializeParamsForm(bool) override {}
    void RestoreFileInfoToForm() override {}
    void ShowSettingsWindow() override {}
    void UpdateMCParams() override {}
    void UpdateMPParamsVAS() override {}
    void ClearMPParamsSpreadsheet() override {}
    void LoadMPParamsVAS() override {}
    void ReinitSelFluorMCParams(const std::string&) override {}
    std::string MeltFilterStatusText() override { return {}; }
};

// The Data Analysis window that hosts the melt window as a page.
class MeltHostWindow {
public:
    virtual ~MeltHostWindow() = default;
    // 0 shows the well selection window, 1 hides it.
    virtual void SetSelectWellsState(int state) = 0;
};

class NoMeltHostWindow final : public MeltHostWindow {
public:
    void SetSelectWellsState(int) override {}
};

// The amplification window, whose data a melt filter change analyses again too.
class MeltAmplificationWindow {
public:
    virtual ~MeltAmplificationWindow() = default;
    virtual void SetRepaintSuspendedAC(bool suspended) = 0;
    // After the re-analysis, in a baseline mode: the curve-fit traces (curve-fit
    // mode) and the threshold again.
    virtual void RefreshBaselineThreshold() = 0;
};

class NoMeltAmplificationWindow final : public MeltAmplificationWindow, public common::NullRole {
public:
    void SetRepaintSuspendedAC(bool) override {}
    void RefreshBaselineThreshold() override {}
};

// The chart's conversions between pixel positions and data coordinates.
class MeltChartCoordinates {
public:
    virtual ~MeltChartCoordinates() = default;
    // Data coordinates of a pixel; `region` is -100 inside the plot area.
    virtual void PixelToData(std::int32_t px, std::int32_t py, double& x, double& y,
                             std::int32_t& region) = 0;
    virtual void DataToPixel(double x, double y, std::int32_t& px, std::int32_t& py) = 0;
};

// No chart on screen: every position is outside the plot area.
class NoChartCoordinates final : public MeltChartCoordinates {
public:
    void PixelToData(std::int32_t, std::int32_t, double& x, double& y, std::int32_t& region) override {
        x = 1e308;
        y = 1e308;
        region = 0;
    }
    void DataToPixel(double, double, std::int32_t& px, std::int32_t& py) override {
        px = -100000;
        py = -100000;
    }
};

// Persistent well factors applied to the shared data.
class WellFactorApplication {
public:
    virtual ~WellFactorApplication() = default;
    virtual void ShowPersistentWellFactorsDialog() = 0;  // modal
    virtual void ForceRefreshAllForms() = 0;
    // True when the chosen factors were applied to the data.
    virtual bool ApplyPWFToData() = 0;
    virtual void RedrawPCRChart(int head) = 0;
    virtual void SetPWFApplyStatus(bool applied) = 0;
    virtual void SetODMasterRecDirtyState(bool dirty) = 0;
};

class NoWellFactorApplication final : public WellFactorApplication, public common::NullRole {
public:
    void ShowPersistentWellFactorsDialog() override {}
    void ForceRefreshAllForms() override {}
    bool ApplyPWFToData() override { return false; }
    void RedrawPCRChart(int) override {}
    void SetPWFApplyStatus(bool) override {}
    void SetODMasterRecDirtyState(bool) override {}
};

}  // namespace meltcurve
