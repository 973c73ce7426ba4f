// The analysis settings window as the windows around it reach it: the
// amplification and melt windows' "Open/Save Settings" boxes and status bars, the
// analysis's threshold cells, the save button, and its "Auto Save to ODM" box as
// the exit question and the persistent well-factor dialog read it.
#pragma once

#include "amplification/frmDDPCRAmpCycle.h"
#include "analysis/data_analyst.h"
#include "analysis/save_commands.h"
#include "dataanalysis/frmDDThresholdParams.h"
#include "dataanalysis/opd_utils.h"
#include "imaging/frmPersistentWellFactors.h"
#include "meltcurve/frmDDMeltCurve.h"
#include "protocol/protocol_roles.h"

namespace app {

class SettingsWindowLinks final : public dataanalysis::ThresholdParamsHost,
                                  public amplification::SettingsGridTexts,
                                  public meltcurve::MeltSettingsWindow,
                                  public analysis::ThresholdControls,
                                  public imaging::AutoSaveStatus,
                                  public protocol::AutoSaveOption {
public:
    SettingsWindowLinks(dataanalysis::frmDDThresholdParams& window, dataanalysis::modOPDUtils& coordinator,
                        analysis::SaveCommands& save)
        : window_(window), coordinator_(coordinator), save_(save) {}
    // The two windows with the boxes, once they exist.
    void SetWindows(amplification::frmDDPCRAmpCycle& amp, meltcurve::frmDDMeltCurve& melt) {
        amp_ = &amp;
        melt_ = &melt;
    }

    // ---- ThresholdParamsHost ----
    void SetAmpSettingsBox(bool checked) override;
    void SetMeltSettingsBox(bool checked) override;
    void SaveOPDFileAs() override;

    // ---- amplification::SettingsGridTexts ----
    std::string SettingsGridText(std::int32_t column) override { return window_.SettingsGridText(column); }

    // ---- meltcurve::MeltSettingsWindow ----
    bool MirroringCheckState() override { return window_.SyncingSettingsBoxes(); }
    void HideSettingsWindow() override { window_.HideSettingsWindow(); }
    void SetParamsAccessCtrls(int state, int source) override;
    void ShowHideQCMCData() override { window_.ShowHideQCMCData(); }
    bool GetReloadStatus() override { return window_.GetReloadStatus(); }
    void InitializeParamsForm(bool reload) override { window_.InitializeParamsForm(reload); }
    void RestoreFileInfoToForm() override { window_.RestoreFileInfoToForm(); }
    void ShowSettingsWindow() override { window_.ShowSettingsWindow(); }
    void UpdateMCParams() override { coordinator_.UpdateMCParams(); }
    void UpdateMPParamsVAS() override { window_.UpdateMPParamsVAS(); }
    void ClearMPParamsSpreadsheet() override { window_.ClearMPParamsSpreadsheet(); }
    void LoadMPParamsVAS() override { window_.LoadMPParamsVAS(); }
    void ReinitSelFluorMCParams(const std::string& thresholdText) override;
    std::string MeltFilterStatusText() override { return window_.MeltFilterStatusText(); }

    // ---- analysis::ThresholdControls ----
    std::string ThresholdOverrideText() override;
    void SetThresholdCells(bool column6, const std::string& column7) override;

    // ---- the "Auto Save to ODM" box ----
    bool GetAutoSaveStatus() const override { return window_.GetAutoSaveStatus(); }
    bool IsAutoSaveToODMChecked() override { return window_.chkTPAutoSave; }

private:
    dataanalysis::frmDDThresholdParams& window_;
    dataanalysis::modOPDUtils& coordinator_;
    analysis::SaveCommands& save_;
    amplification::frmDDPCRAmpCycle* amp_ = nullptr;
    meltcurve::frmDDMeltCurve* melt_ = nullptr;
};

}  // namespace app
