// The run set-up of the Workshop's Run Prep tab: initiating a run from the
// Workshop, the well-factor source, the checks before a run and Begin Run, which
// downloads the run, optimises the camera bias, starts the protocol and moves the
// user to Run-Time Central. Its controls live in the protocol session's RunPrepForm.
#pragma once

#include "common/busy_pointer.h"
#include "common/picture_button.h"
#include "common/text_box.h"
#include "platform/flexgrid_model.h"
#include "protocol/pcol_session.h"
#include "run/begin_run.h"
#include "run/run_prep_panel.h"
#include "run/run_state.h"

#include <cstdint>
#include <functional>
#include <string>

namespace workshop {

// What Begin Run asks of the windows around the Workshop and of the data analyst.
class BeginRunWindows {
public:
    virtual ~BeginRunWindows() = default;
    // The save dialog for the run's data file ("" default folder); false: cancelled.
    virtual bool AskDataFileName(std::string& chosen, const std::string& folder,
                                 std::string& defaultName) = 0;
    // The amplification and melt windows and the analysis state made ready for new data.
    virtual void ClearAnalysisForNewData() = 0;
    // The Data Analysis window's file name.
    virtual void UpdateDataFileName(const std::string& fileName) = 0;
    // A visible diagnostics window is unloaded (its lines go to the file) and shown again.
    virtual void ReloadDiagnosticsWindow() = 0;
    // The run notes become the data file's description.
    virtual void SetRunDescription(const std::string& notes) = 0;
    // The data record a refused run set up is dropped: nothing of it waits to be saved.
    virtual void DiscardRunData() = 0;
    // The navigation bar on Run-Time Central, the other windows hidden, the
    // Thermal Cycler tab's status cleared, Run-Time Central shown.
    virtual void ShowRunTimeCentral() = 0;
    // The analysis of the new run: well names, fresh charts with symbols, x values.
    virtual void PrepareAnalysisForRun(bool calibration) = 0;
    // The navigation bar on the Workshop with its Run Prep tab (the end-point run).
    virtual void ShowWorkshopRunPrep() = 0;
};

// Nothing around the Workshop: no dialog (cancelled), nothing cleared or shown.
class NullBeginRunWindows final : public BeginRunWindows {
public:
    bool AskDataFileName(std::string&, const std::string&, std::string&) override { return false; }
    void ClearAnalysisForNewData() override {}
    void UpdateDataFileName(const std::string&) override {}
    void ReloadDiagnosticsWindow() override {}
    void SetRunDescription(const std::string&) override {}
    void DiscardRunData() override {}
    void ShowRunTimeCentral() override {}
    void PrepareAnalysisForRun(bool) override {}
    void ShowWorkshopRunPrep() override {}
};

class RunPrepTab final : public run::RunPrepPanel {
public:
    RunPrepTab(protocol::ProtocolSession& session, run::RunState& run, platform::Clock& clock);
    RunPrepTab(const RunPrepTab&) = delete;
    RunPrepTab& operator=(const RunPrepTab&) = delete;

    void SetWindows(BeginRunWindows& windows) { windows_ = &windows; }
    void SetImagingBias(run::ImagingBias& imaging) { imaging_ = &imaging; }
    // The program's hourglass, shown while Begin Run optimises the camera bias.
    void SetBusyPointer(common::BusyPointer& pointer) { busyPointer_ = &pointer; }
    common::BusyPointer& BusyPointerRole() { return *busyPointer_; }
    BeginRunWindows& Windows() { return *windows_; }
    const run::ImagingBias& ImagingBias() const { return *imaging_; }
    protocol::RunPrepForm& Form() { return session_.runPrep; }

    // The Workshop window's load: the Begin Run button made (its emulation pictures
    // when the instrument library emulates the camera) and off, the sample volume 50,
    // well-factor collection mode. `images` outlives the tab.
    void Form_Load(const common::PictureImageList* images);

    // ---- Initiating a run ----
    std::int32_t InitiateRunFromWorkshop();
    std::int32_t InitiateEPRunFromWorkshop();
    void RPEnableRun(bool enable);
    // Begin Run can be pressed: a run is prepared and was not taken away since.
    bool IsRunEnabled() const { return m_picBeginRun.PictureEnabled(); }

    // ---- The tab's controls ----
    // txtRPSampleVol: a whole number of microlitres, 15 to 100; focus stays on a bad entry.
    common::CTextBox m_TBSampleVol;
    void optRPWellFactors_Click(std::int16_t index);
    void mnuRPDynamic_Click();
    void mnuRPExternal_Click();
    void mnuRPPersistent_Click();
    // Any of the purpose and temperature-method options.
    void RunOption_Click(const char* handler);
    void chkRPHotStart_Click();
    // True when the tab allows a run; otherwise the reason is on the error bar.
    bool ManageRPPlateSetupControls();

    // ---- Begin Run ----
    common::PictureBoxModel picRPBegin;
    common::CPictureBox m_picBeginRun;
    void m_picBeginRun_Click();
    void BeginRun();

    // ---- What the run code reads and shows here ----
    run::RunPrepChoices Choices() override;
    void ShowRPWellFactorCollectionMode(std::int16_t mode) override;
    void SetRPWellFactorEnable(bool enable, std::int16_t mode) override;
    void DisplayProtocolRPGraph(const protocol::TODocRec& protocol) override;
    void DisplaySamplesRPPlate(const platesetup::WellInfoArray& wells) override;
    void WithdrawRun(const std::string& why) override;
    void ClearAnalysisForRunData() override;
    const platesetup::WellInfoArray& RunPlateWells() const { return wells_; }
    // The run plate's grid on the tab.
    platform::FlexGridModel flxgrdSamplePlateRP;
    const protocol::TODocRec& RunProtocol() const { return protocol_; }

    // Something shown changed.
    std::function<void()> onChanged;

private:
    void changed();
    void chooseWellFactorMode(std::int16_t mode);
    std::int32_t dataFileName(std::string& name);

    protocol::ProtocolSession& session_;
    run::RunState& run_;
    platform::Clock& clock_;
    NullBeginRunWindows noWindows_;
    BeginRunWindows* windows_ = &noWindows_;
    run::NoImagingBias noImaging_;
    run::ImagingBias* imaging_ = &noImaging_;
    common::NoBusyPointer noBusyPointer_;
    common::BusyPointer* busyPointer_ = &noBusyPointer_;
    bool m_bRPRunEnabled = false;
    bool m_bRPWFControlsUpdating = false;
    // A run prepared here was taken away (the run buttons switched, or a Begin Run the
    // instrument did not answer): it must be prepared again, and the line says so.
    bool runWithdrawn_ = false;
    // The name part of the data file of the run being begun, and whether its set-up
    // replaced the analysis shown.
    std::string runDataFile_;
    bool analysisReplaced_ = false;
    platesetup::WellInfoArray wells_{};
    protocol::TODocRec protocol_;
};

// "Data 12-Mar-03 1405": the default name of a run's data file at `wallSeconds`.
std::string DefaultDataFileName(std::int64_t wallSeconds);

}  // namespace workshop
