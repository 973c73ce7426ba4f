// Run-Time Central: the module window that shows and steers the run on block 1.
// Its Thermal Cycler tab holds the head-status display, the real-time temperature
// graph, the run plate and the run controls (pause, continue, end, skip step, skip
// repeats, add repeats); its Imaging Services tab is a panel of its own, entered
// only while no run is active. The window owns the head-status poll's timer.
#pragma once

#include "charts/realtime_graph.h"
#include "common/picture_button.h"
#include "common/roles.h"
#include "common/timer_model.h"
#include "platesetup/ps_utils.h"
#include "platform/clock.h"
#include "platform/event.h"
#include "platform/flexgrid_model.h"
#include "platform/tabstrip_model.h"
#include "run/run_poller.h"
#include "run/run_roles.h"
#include "run/run_state.h"

#include <cstdint>
#include <string>
#include <vector>

namespace runtime {

// The Imaging Services panel as the window's tab strip reaches it.
class ImagingServicesTab {
public:
    virtual ~ImagingServicesTab() = default;
    virtual void ISInitialize() = 0;
    virtual void ISShowForm() = 0;
    // Leaving the tab (it may ask whether to save moved masks).
    virtual void ISHideForm() = 0;
};

// No Imaging Services panel is attached: the tab opens empty.
class NullImagingServicesTab final : public ImagingServicesTab, public common::NullRole {
public:
    void ISInitialize() override {}
    void ISShowForm() override {}
    void ISHideForm() override {}
};

struct Label {
    std::string caption;
    bool visible = true;
};

// The data-collection marker: the bitmap file shown, by name.
struct MarkerImage {
    std::string tag;   // "CameraYellow.bmp"
    std::string path;  // the file loaded
    bool visible = false;
};

inline constexpr const char* kStopQuestion =
    "This action will terminate the running protocol on Block 1 and go to idle temperature.  Proceed?";
inline constexpr const char* kTerminatedPanel = "Protocol Terminated -Block 1  ";

class frmInstrument final : public run::RunCentral {
public:
    enum Tab : int { kTabThermalCycler = 1, kTabImagingServices = 2 };

    frmInstrument(run::RunState& run, platform::Clock& clock);
    frmInstrument(const frmInstrument&) = delete;
    frmInstrument& operator=(const frmInstrument&) = delete;

    // The poll and what the displays ask of a run; until bound the timer ticks nothing.
    void BindRun(run::RunPoller& poller, run::RunAcquisition& acquisition, run::RunData& data);
    void SetImagingServices(ImagingServicesTab& tab) { imaging_ = &tab; }
    const ImagingServicesTab& ImagingServices() const { return *imaging_; }

    // ---- The frame ----
    void Form_Load(const common::PictureImageList* images);
    bool IsLoaded() const { return loaded_; }
    void Form_QueryUnload();
    void Form_Unload();
    void tabstripInstrument_BeforeClick();
    void tabstripInstrument_Click();
    void tabstripRunDisplayB1_Click();
    void picProtocolGraph_MouseDown(int button);
    void picProtocolGraph_Click();
    void picPlateSetupGrid_MouseDown(int button);
    void picPlateSetupGrid_Click();
    // The hidden name boxes; each change is copied into its label.
    void SetRteProtocol(const std::string& text);
    void SetRtePlateSetup(const std::string& text);
    // The run and calibration code's call-backs: 1/2 stop, 3 log line, 4/5 end of a
    // persistent well-factor collection.
    void AcceptDACall(std::int16_t category, std::int32_t param1, const std::string& text) override;
    bool IsProtocolRunning(std::int16_t head) { return run_.IsProtocolRunning(head); }
    void SetProtocolRunningFlag(bool running) { run_.SetProtocolRunningFlag(running); }
    void ClearRunDisplay();
    // The navigation bar enters Imaging Services (showing the window with that tab
    // selected) and leaves it (before it shows another module).
    void ISShow();
    void ISHide() { imagingServicesLeft(); }

    // ---- The run display ----
    void rtuDisplayHeadStatus(const opticaldata::PCRHeadStatusB& status, float timeLeft);
    void rtuDisplayStartStopTime(std::int32_t durationSeconds);
    void rtuDisplaySamplesRTCPlate();

    // ---- The run controls ----
    void chkEditEnable_Click();
    void CancelStep_Click();
    void CancelCycle_Click();
    void ExtendRepeats_Click();
    void RunPcolStopB1_Click() override;
    void EndPauseB1_Click();
    void StopAbortB1_Click();
    void StopContinueB1_Click();

    // ---- What the poll drives ----
    void DisplayHeadStatus(const opticaldata::PCRHeadStatusB& status, float timeLeft) override {
        rtuDisplayHeadStatus(status, timeLeft);
    }
    void DisplayHeadStatusUnknown() override;
    void UpdateGraphRT(float temperature, float temperatureEnd, double minutes,
                       const protocol::TODocRec& protocol, std::int16_t head) override;
    bool IsPauseStopEnabled() override { return m_picPauseStop.PictureEnabled(); }
    void SetPauseStopEnabled(bool enabled) override;
    void SetContinueEnabled(bool enabled) override;
    void ShowHolding(const std::string& caption, bool visible) override;
    void ShowPauseOptions(bool visible) override;
    void ShowStopOptions(bool visible) override;
    void HideDataCollectionMarker() override;
    void SetCycleStatus(const std::string& text) override;
    void SetRunListLine(const std::string& text) override;
    void SetStopTime(const std::string& text) override;
    void DisplayRunStart(const std::string& protocolName, const std::string& plateSetupName) override;
    void HideProgressBar() override {}
    void ShowPWFUpdated() override {
        lblPWFUpdated.visible = true;
        changed();
    }
    void ShowRunStartedBefore(std::int32_t runState, float timeLeft, const run::RunGivenUp& givenUp) override;
    // Initialize Instrument found the head free (Idle or Complete): its state alone.
    void ShowHeadFoundFree(std::int32_t runState);

    // ---- What the run download and start show here ----
    void ShowRunPlate() { rtuDisplaySamplesRTCPlate(); }
    void ShowReturnCode(std::int32_t status);
    void ShowSelectedFluor(const std::string& name);
    void StartRunGraph(std::int16_t head);
    void EnableHeadStatusTimer(bool enabled) { tmrGetHeadStatus.SetEnabled(enabled); }
    // The stop and pause option frames hidden, the cycle status cleared.
    void HideRunOptions();

    // ---- Controls ----
    platform::TabStripModel tabstripInstrument;
    platform::TabStripModel tabstripRunDisplayB1;
    common::TimerModel tmrGetHeadStatus;
    charts::RealTimeGraphModel graph;
    platform::FlexGridModel flxgrdRunTimePlateB1;

    common::PictureBoxModel picCancelStep, picCancelCycle, picExtendRepeats, picRunPcolStopB1, picStopAbortB1,
        picStopContinueB1, picEndPauseB1, picProtocolGraph, picPlateSetupGrid, picCurrentRunInfo;
    common::CPictureBox m_picSkipStep, m_picSkipCycle, m_picAddRepeats, m_picPauseStop, m_picEndProtocol,
        m_picContinueProtocolRun, m_picContinueProtocolRun1;
    bool chkEditEnable = false;

    std::string txtRTEStartTime, txtRTEStopTime;
    std::string txtHSCSStageB1, txtHSCSStepB1, txtHSCSIterationB1, txtHSCSStateB1;
    std::string txtHSPVSetPointB1, txtHSPVDwellTimeB1, txtHSCVDwellTimeRemainingB1, txtSampleTempB1;
    std::string txtHSTempMonB1 = "Block";
    std::string txtRunStateB1, txtRTEReturn;
    std::string txtB1RteProtocol, txtB1RtePlateSetup;
    Label lblB1RteProtocol, lblB1RtePlateSetup;
    Label lblHoldingB1{"HOLDING", false};
    Label lblCycleStatus;
    Label lblPWFUpdated{"Persistent Well Factors Updated", false};
    Label lblSelectedFluor;
    MarkerImage imgDataCollection;
    std::vector<std::string> lstbxRteRunListB1;
    int lstbxRteRunListB1Index = -1;

    bool fraRunningProtocolB1 = true;
    bool fraRunReport = false;
    bool fraImagingSvc = false;
    bool fraStopOptionsB1 = false;
    bool fraPauseOptionsB1 = false;
    bool fraRunningPcolGraphB1 = true;
    bool fraRealTimeDisplayB1 = false;
    bool txtRTEReturnVisible = false;

    // Something shown changed: the view reads the fields again.
    platform::Event<> Changed;

private:
    void changed() { Changed.Raise(); }
    void initButton(common::CPictureBox& button, common::PictureBoxModel& box, const std::string& word,
                    void (frmInstrument::*handler)(), const char* name);
    void showProtocolGraph(bool graph);
    void imagingServicesLeft();
    void dataCollectionMarker(std::int16_t head);
    void dwell(const opticaldata::PCRHeadStatusB& status);
    // The head-status boxes and the data-collection marker emptied: what a poll
    // showed of the head.
    void clearHeadStatus();
    // Nothing of an earlier run stays on the tab: names, plate, times, where it was,
    // "COMPLETED" or "TERMINATED", its temperature trace.
    void clearEarlierRun();
    std::string timeOfDay(std::int64_t secondsAfterNow) const;

    run::RunState& run_;
    platform::Clock& clock_;
    run::RunPoller* poller_ = nullptr;
    run::RunAcquisition* acquisition_ = nullptr;
    run::RunData* data_ = nullptr;
    NullImagingServicesTab noImaging_;
    ImagingServicesTab* imaging_ = &noImaging_;
    const common::PictureImageList* images_ = nullptr;
    bool loaded_ = false;
    int previousTab_ = kTabThermalCycler;
    int protocolGraphButton_ = 0;
    int plateGridButton_ = 0;
    // The run found on the instrument is shown: its first look cleared what an
    // earlier run left on the tab.
    bool runLeftShown_ = false;
    // The plate setup and start time of this program's last run started: a run of
    // it given up and found again still has them.
    std::string startedPlateSetup_, startedTime_;
};

// The set point and the temperature as the tab shows them: one decimal, " to "
// and the far-end value of a gradient step.
std::string FormatSetPoint(const opticaldata::PCRHeadStatusB& status, bool& range);
std::string FormatSampleTemperature(const opticaldata::PCRHeadStatusB& status, bool setPointRange);
// The marker bitmap of a collecting step's flags ("" for none).
std::string DataCollectionBitmap(std::int16_t collectFlags, bool endPointRun);

}  // namespace runtime
