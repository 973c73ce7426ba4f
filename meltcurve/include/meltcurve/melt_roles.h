// What the melt window asks of the windows around it. Each role is bound in the
// program's composition root; the "No..." classes are the explicit stand-ins for a
// program (or a test) in which that window does not exist.
#pragma once

namespace meltcurve {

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

class NoWellFactorApplication final : public WellFactorApplication {
public:
    void ShowPersistentWellFactorsDialog() override {}
    void ForceRefreshAllForms() override {}
    bool ApplyPWFToData() override { return false; }
    void RedrawPCRChart(int) override {}
    void SetPWFApplyStatus(bool) override {}
    void SetODMasterRecDirtyState(bool) override {}
};

}  // namespace meltcurve
