// The analysis settings window "View and Save Analysis Settings.": the settings
// the loaded data are analysed with, the wells edited after the run and the melt
// peaks the user changed, with the data file's name, description, run date, the
// "Auto Save to ODM" box and the save button. Its settings grid is the store the
// analysis windows write and read whether the window is shown or not: hiding keeps
// it, closing returns every control to its design state. This is the window's
// state; its Qt view is dataanalysis/ui/frmDDThresholdParamsView.
#pragma once

#include "analysis/analysis_roles.h"
#include "common/picture_button.h"
#include "common/roles.h"
#include "dataanalysis/coordinator_roles.h"
#include "dataanalysis/data_pages.h"
#include "dataanalysis/view_save_page.h"
#include "opticaldata/user_analysis.h"
#include "platform/event.h"
#include "platform/spread_model.h"

#include <cstdint>
#include <string>
#include <vector>

namespace analysis {
class DataAnalyst;
}

namespace dataanalysis {

class modOPDUtils;

// What the settings window asks of the windows around it.
class ThresholdParamsHost {
public:
    virtual ~ThresholdParamsHost() = default;
    // The amplification window's "Open/Save  Settings" box set from code; its click
    // handling runs (it does nothing more while the boxes are being synchronised).
    virtual void SetAmpSettingsBox(bool checked) = 0;
    // The melt window's "Open/Save Settings" box, likewise.
    virtual void SetMeltSettingsBox(bool checked) = 0;
    // "Save Optical Data to File": the save dialog, its own messages, the Library's
    // list and the file name fields refreshed after a save.
    virtual void SaveOPDFileAs() = 0;
};

// No analysis windows around it: no boxes to tick and nothing to save with.
class NoThresholdParamsHost final : public ThresholdParamsHost, public common::NullRole {
public:
    void SetAmpSettingsBox(bool) override {}
    void SetMeltSettingsBox(bool) override {}
    void SaveOPDFileAs() override {}
};

// The settings window as the analysis windows' "Open/Save Settings" boxes and
// their settings changes reach it.
class SettingsWindowControl {
public:
    virtual ~SettingsWindowControl() = default;
    // True while the window itself sets the boxes (g_bSyncingSettingsBoxes).
    virtual bool SyncingSettingsBoxes() = 0;
    virtual void HideSettingsWindow() = 0;
    // Normal window state, shown modeless and owned by the main window.
    virtual void ShowSettingsWindow() = 0;
    // `checked` 0 or 1; `source` 1 the amplification box, 4 the melt box, 2 or 5 both.
    virtual void SetParamsAccessCtrls(std::int16_t checked, std::int16_t source) = 0;
    virtual void ShowHideQCMCData() = 0;
    virtual bool GetReloadStatus() = 0;
    virtual void InitializeParamsForm(bool postRun) = 0;
    virtual void RestoreFileInfoToForm() = 0;
    // Row 1 rewritten from the current settings.
    virtual void UpdateParamsForm() = 0;
    // Row 1's PCR columns rewritten from the amplification window.
    virtual void UpdateThresholdParamsForm() = 0;
    // Column 8: the threshold applied by the automatic calculation.
    virtual void SetAutoCalcParam() = 0;
    virtual std::string SettingsGridText(std::int32_t column) = 0;
    virtual void SetSettingsCheck(std::int32_t column, bool ticked) = 0;
    virtual std::int32_t SettingsRowCount() = 0;
};

// No settings window: the boxes open nothing and no setting is listed.
class NoSettingsWindowControl final : public SettingsWindowControl, public common::NullRole {
public:
    bool SyncingSettingsBoxes() override { return false; }
    void HideSettingsWindow() override {}
    void ShowSettingsWindow() override {}
    void SetParamsAccessCtrls(std::int16_t, std::int16_t) override {}
    void ShowHideQCMCData() override {}
    bool GetReloadStatus() override { return false; }
    void InitializeParamsForm(bool) override {}
    void RestoreFileInfoToForm() override {}
    void UpdateParamsForm() override {}
    void UpdateThresholdParamsForm() override {}
    void SetAutoCalcParam() override {}
    std::string SettingsGridText(std::int32_t) override { return {}; }
    void SetSettingsCheck(std::int32_t, bool) override {}
    std::int32_t SettingsRowCount() override { return 0; }
};

// The window's pages and option buttons.
enum class SettingsPage { Settings, ModifiedWells, MeltPeaks };

struct SettingsOption {
    bool value = false;
    bool enabled = true;
};

class frmDDThresholdParams final : public AnalysisSettingsWindow,
                                   public SettingsWindowControl,
                                   public ViewSaveSettingsWindow,
                                   public DataFileNameDisplay,
                                   public analysis::SettingsGrid {
public:
    static constexpr const char* kCaption = "View and Save Analysis Settings.";
    static constexpr int kDescriptionMax = 800;
    // Window states.
    static constexpr int kNormal = 0;
    static constexpr int kMinimized = 1;

    frmDDThresholdParams(analysis::DataAnalyst& analyst, modOPDUtils& coordinator);
    frmDDThresholdParams(const frmDDThresholdParams&) = delete;
    frmDDThresholdParams& operator=(const frmDDThresholdParams&) = delete;

    void SetHost(ThresholdParamsHost& host) { host_ = &host; }
    void SetImages(const common::PictureImageList* images) { images_ = images; }

    // ---- lifecycle: the controls exist from the first use until the window closes ----
    void Form_Load();
    bool Loaded() const { return loaded_; }
    // The close box, and every unload: never refused.
    void Form_QueryUnload();
    void Form_Unload();
    void Form_Resize() { ShowHideQCMCData(); }

    // ---- AnalysisSettingsWindow (the coordinator) ----
    void CloseThresholdParamsWindow() override;
    bool GetAutoSaveStatus() override { return m_bAutoSave; }
    void InitializeParamsForm(bool postRun) override;
    void SetSaveButtonEnabled(bool enabled) override;
    void ShowDescription(const std::string& text) override;
    // ---- DataFileNameDisplay: the file-name box and its label ----
    void ShowDataFileName(const std::string& name) override;
    void ShowRunDate(const std::string& text) override;
    void ShowFilterWheelSetup(const std::string& name) override;
    bool SettingsVisible() override { return Visible; }
    void ShowHideQCMCData() override;
    void SetFluorName(const std::string& name, bool meltRows) override;
    void ResetMeltSettings(const std::string& positiveThreshold) override;
    platform::SpreadModel& ModifiedWellsGrid() override;
    void SetUnitsChange(const std::string& changedTo, const std::string& original) override;
    platform::SpreadModel& AnalysisSettingsGrid() override;

    // ---- SettingsWindowControl (the analysis windows' boxes) ----
    bool SyncingSettingsBoxes() override { return g_bSyncingSettingsBoxes; }
    void HideSettingsWindow() override;
    void ShowSettingsWindow() override;
    // Minimised when it is on screen (the Data Analysis tabs are switched).
    void MinimiseSettingsWindow();
    void SetParamsAccessCtrls(std::int16_t checked, std::int16_t source) override;
    bool GetReloadStatus() override { return m_bReloadRequired; }
    void RestoreFileInfoToForm() override;
    void UpdateParamsForm() override;
    void UpdateThresholdParamsForm() override;
    void SetAutoCalcParam() override;
    std::string SettingsGridText(std::int32_t column) override;
    void SetSettingsCheck(std::int32_t column, bool ticked) override { SetSettingsCell(column, ticked); }
    std::int32_t SettingsRowCount() override { return vaSpreadDAParams.MaxRows(); }

    // ---- analysis::SettingsGrid (row 1 as the analysis writes it) ----
    void SetSettingsCell(std::int32_t column, bool value) override;
    void SetSettingsText(std::int32_t column, const std::string& text) override;

    // ---- public procedures ----
    // `config` 1 PCR, 2 melt, 3 both (settings grid), 4 modified wells, 5 melt peaks.
    void ShowHideDataColumns(std::int32_t config);
    void ClearQCMCParamsSpreadsheet();
    void ClearMWParamsSpreadsheet();
    void ClearMPParamsSpreadsheet();
    void LoadMPParamsVAS();
    void UpdateMPParamsVAS();
    // The melt-filter text the melt window's status bar shows ("Filter: " ...).
    std::string MeltFilterStatusText();
    // A cell of the settings grid and its active row, as the end-point status bar reads them.
    std::string SettingsCellText(std::int32_t row, std::int32_t column);
    std::int32_t SettingsActiveRow();

    // The View/Save Data page's settings button: the window opened on its modified-wells page.
    void ShowFromViewSaveData();
    void OpenViewSaveSettings() override { ShowFromViewSaveData(); }

    // ---- event handlers ----
    void picDataAnalysisSettings_Click();
    void picModifiedWellData_Click();
    void picModifiedMeltPeakData_Click();
    void Tab_MouseDown(SettingsPage tab, int button);
    void Tab_Click(SettingsPage tab);
    void optShowQCOnly_Click();
    void optShowMCOnly_Click();
    void optShowAll_Click();
    void chkTPAutoSave_Click(bool ticked);
    void txtVDDescription_Change(const std::string& text);
    void m_picSaveODMFile_Click();

    // ---- controls ----
    std::string txtVSDOPDFileName = "OPD File Name";
    std::string lblVSDOPDFileName = "OPD File Name";
    std::string txtVDDescription = " ";
    bool chkTPAutoSave = false;
    std::string txtdatetimeOPD = " ";
    std::string lbldatetimeOPD = " ";
    std::string txtVDFilterWheelSetup;
    SettingsOption optShowQCOnly, optShowMCOnly, optShowAll;
    common::PictureBoxModel picDataAnalysisSettings, picModifiedWellData, picModifiedMeltPeakData,
        picVDSaveAs;
    bool picCurrentAnalysis = true, picCurrentWellDataMod = false, picCurrentMeltPeakMod = false;
    bool vaSpreadDAParamsVisible = true;
    platform::SpreadModel vaSpreadDAParams, vaSpreadMWParams, vaSpreadMPParams;
    common::CPictureBox m_picSaveODMFile;
    bool Visible = false;
    int WindowState = kNormal;
    // Raised after any handler changed what the view shows.
    platform::Event<> Changed;

    // ---- program-wide flags ----
    bool g_bDescriptionSetByProgram = false;
    bool g_bSyncingSettingsBoxes = false;

private:
    void ensureLoaded();
    // The settings grid for a reader: loaded, and filled again after a close.
    const platform::SpreadModel& settingsForReading();
    void designGrids();
    void setOption(SettingsOption& option);
    void selectSettingsPage(bool melt);
    void resetMeltTab();
    bool hasPCR() const;
    bool hasMelt() const;
    bool derivativeDisplayable();
    bool endPointRun();
    std::string runDateText() const;
    // The analysed dye layer's stored melt-peak overrides.
    std::vector<opticaldata::MeltPeakOverrideRecEx> analysedOverrides();
    // `keyColumns`: fluorophore, well and peak temperature too (a new row).
    void writeMeltPeakRow(int row, const opticaldata::MeltPeakOverrideRecEx& entry, bool keyColumns);

    analysis::DataAnalyst& analyst_;
    modOPDUtils& coordinator_;
    NoThresholdParamsHost noHost_;
    ThresholdParamsHost* host_ = &noHost_;
    const common::PictureImageList* images_ = nullptr;
    bool loaded_ = false;
    bool refilling_ = false;

    // The window's variables: they outlive its controls.
    bool m_bAutoSave = false;
    bool m_bReloadRequired = false;
    bool m_bAutoSaveSetByProgram = false;
    int m_iSettingsTabButton = 0, m_iWellsTabButton = 0, m_iMeltPeaksTabButton = 0;
};

}  // namespace dataanalysis
