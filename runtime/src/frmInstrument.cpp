// The frame of Run-Time Central: loading, the tabs, the two run displays of the
// Thermal Cycler tab, the run flag and the call-backs of the run code.
#include "runtime/frmInstrument.h"

#include "common/diagnostics.h"
#include "common/failure.h"
#include "common/picture_keys.h"
#include "common/wells.h"
#include "platesetup/plate_grid.h"

namespace runtime {

namespace {

using common::PictureKey;
using common::PictureState;

// Status panel that AcceptDACall writes the end of a run to. StopAbortB1_Click passes the same
// panel as a literal 3, so the two must change together.
constexpr int kStatusPanelRun = 3;

}  // namespace

// Wires the models to this object: the lambdas below capture this, so the window must stay at one
// address, and the header deletes its copy operations. Nothing here starts the timer or loads
// pictures; that waits for Form_Load.
frmInstrument::frmInstrument(run::RunState& run, platform::Clock& clock)
    : graph([] { return common::modTCUtilities::GetSystemTimeMinutes(); }), run_(run), clock_(clock) {
    // The order of the Add calls fixes the tab numbers: the first tab is 1 and the second 2, as in
    // enum Tab. Swapping them would send each click to the other tab's branch.
    tabstripInstrument.Add("Thermal Cycler");
    tabstripInstrument.Add("Imaging Services");
    // The handler leaves the bool argument alone, so no click is refused at this point. A refusal
    // comes later, when tabstripInstrument_Click selects the former tab again.
    tabstripInstrument.beforeClick = [this](bool&) { tabstripInstrument_BeforeClick(); };
    tabstripInstrument.click = [this] { tabstripInstrument_Click(); };
    tabstripRunDisplayB1.Add("  Show Protocol Graph  ");
    tabstripRunDisplayB1.Add("  Show Plate Setup Grid  ");
    tabstripRunDisplayB1.click = [this] { tabstripRunDisplayB1_Click(); };
    // The poller is looked up at each tick and not when connecting, so the timer may run before
    // BindRun and simply does nothing until then.
    tmrGetHeadStatus.Timer.Connect([this] {
        if (poller_) poller_->tick();
    });
    // Passes the graph's own change notice on to the view. UpdateGraphRT relies on it and raises
    // no change itself.
    graph.Changed = [this](std::int16_t) { changed(); };
}

// Only the addresses are kept, so the three objects must outlive every use the window makes of
// them. Methods that need one test its pointer first and go on without it when it is null.
void frmInstrument::BindRun(run::RunPoller& poller, run::RunAcquisition& acquisition, run::RunData& data) {
    poller_ = &poller;
    acquisition_ = &acquisition;
    data_ = &data;
}

// Ties a button to its box, its four state pictures and its handler. The picture keys are all
// built from one word, so "skipstep" yields the normal, mouse-over, mouse-down and disabled
// pictures. The name is captured as a bare pointer for later clicks, so it must be a string
// literal or live as long as the button.
void frmInstrument::initButton(common::CPictureBox& button, common::PictureBoxModel& box,
                               const std::string& word, void (frmInstrument::*handler)(), const char* name) {
    button.SetPictureBox(&box);
    common::modChartAutoScale::InitPictureBox(
        button, PictureKey(word, PictureState::Normal), PictureKey(word, PictureState::MouseOver),
        PictureKey(word, PictureState::MouseDown), PictureKey(word, PictureState::Disabled), images_, false,
        nullptr);
    // The member pointer is called through this under TrappedVoid, so a failure in a handler is
    // reported under the button's name.
    button.Click.Connect([this, handler, name] { common::TrappedVoid(name, [&] { (this->*handler)(); }); });
    button.SetPictureEnabled(true);
}

// Brings the window to its state before a run. It may be called again: the buttons are wired the
// first time only, while the resets below them run on each call.
void frmInstrument::Form_Load(const common::PictureImageList* images) {
    // Must come before the initButton calls, which hand images_ to each button.
    images_ = images;
    // Wiring again would connect each handler a second time, and one click would then act twice.
    // Form_Unload leaves loaded_ set, so a reload skips this block too.
    if (!loaded_) {
        initButton(m_picSkipStep, picCancelStep, "skipstep", &frmInstrument::CancelStep_Click,
                   "m_picSkipStep_Click");
        initButton(m_picSkipCycle, picCancelCycle, "skipcycle", &frmInstrument::CancelCycle_Click,
                   "m_picSkipCycle_Click");
        initButton(m_picAddRepeats, picExtendRepeats, "addrepeats", &frmInstrument::ExtendRepeats_Click,
                   "m_picAddRepeats_Click");
        initButton(m_picPauseStop, picRunPcolStopB1, "pausestop", &frmInstrument::RunPcolStopB1_Click,
                   "m_picPauseStop_Click");
        initButton(m_picEndProtocol, picStopAbortB1, "endprotocol", &frmInstrument::StopAbortB1_Click,
                   "m_picEndProtocol_Click");
        // The two Continue buttons share one picture word but not one handler: this one closes the
        // stop options, the next one the pause options.
        initButton(m_picContinueProtocolRun, picStopContinueB1, "continueprotocolrun",
                   &frmInstrument::StopContinueB1_Click, "m_picContinueProtocolRun_Click");
        initButton(m_picContinueProtocolRun1, picEndPauseB1, "continueprotocolrun",
                   &frmInstrument::EndPauseB1_Click, "m_picContinueProtocolRun1_Click");
    }
    // The editing buttons wait for the Enable box.
    m_picSkipStep.SetPictureEnabled(false);
    m_picSkipCycle.SetPictureEnabled(false);
    m_picAddRepeats.SetPictureEnabled(false);
    chkEditEnable = false;
    picProtocolGraph.SetPicture("showprotocolgraph_mousedown");
    picPlateSetupGrid.SetPicture("showplategrid_normal");
    // Polling stays off until EnableHeadStatusTimer turns it on.
    tmrGetHeadStatus.SetEnabled(false);
    tmrGetHeadStatus.SetInterval(100);
    platesetup::modPSUtils::InitializePlateGrid(flxgrdRunTimePlateB1);
    // There is nothing to pause yet; DisplayRunStart enables the button once a run starts.
    m_picPauseStop.SetPictureEnabled(false);
    fraPauseOptionsB1 = false;
    fraStopOptionsB1 = false;
    fraRunningProtocolB1 = true;
    fraRunReport = false;
    imgDataCollection.visible = false;
    SetRteProtocol("");
    SetRtePlateSetup("");
    picCurrentRunInfo.SetPicture("currentruninfowithoutrte");
    txtRTEReturnVisible = false;
    tabstripInstrument.Select(kTabThermalCycler);
    // Set by hand so that a refused Imaging Services click has a tab to return to.
    previousTab_ = kTabThermalCycler;
    lblCycleStatus.caption.clear();
    lblPWFUpdated.visible = false;
    loaded_ = true;
    changed();
}

void frmInstrument::Form_QueryUnload() {
    tmrGetHeadStatus.SetEnabled(false);
}

// Stops the timer again, so that no tick reaches the window when it is unloaded without
// Form_QueryUnload.
void frmInstrument::Form_Unload() {
    tmrGetHeadStatus.SetEnabled(false);
    changed();
}

// Takes the same two entry steps as the tab click, initialise and then show, and leaves the tab
// strip and the frame flags as they are.
void frmInstrument::ISShow() {
    imaging_->ISInitialize();
    imaging_->ISShowForm();
    changed();
}

// ---- Tabs ----

void frmInstrument::tabstripInstrument_BeforeClick() {
    // Runs while the old tab is still selected, so the index read here is the tab being left.
    common::TrappedVoid("tabstripInstrument_BeforeClick",
                        [&] { previousTab_ = tabstripInstrument.SelectedIndex(); });
}

void frmInstrument::imagingServicesLeft() {
    // This is also reached when the panel was never opened, for instance by a click on Thermal
    // Cycler or a refused entry, so ISHideForm has to accept being called without a preceding
    // show.
    imaging_->ISHideForm();
    // Imaging Services moved the camera and the wheels on its own road: a paused
    // run must not go on with what it left there.
    if (run_.IsProtocolRunning(0)) run_.Camera().ReloadAfterImagingServices();
}

// Shows one of two frames by flags. Going to Thermal Cycler always leaves Imaging Services; going
// to Imaging Services first asks for the head's state.
void frmInstrument::tabstripInstrument_Click() {
    const int tab = tabstripInstrument.SelectedIndex();
    if (tab == kTabThermalCycler) {
        fraRunningProtocolB1 = true;
        fraRunReport = false;
        fraImagingSvc = false;
        imagingServicesLeft();
    } else if (tab == kTabImagingServices) {
        // Only Running refuses entry. A paused run lets the user in, which is why
        // imagingServicesLeft reloads the camera afterwards.
        if (run_.rtuQueryRunListHeadState(0) == run::headstate::Running) {
            fraRunningProtocolB1 = true;
            fraRunReport = false;
            fraImagingSvc = false;
            imagingServicesLeft();
            // Refused without a word: back to the tab selected before the click.
            const int back = previousTab_;
            // Uses the local copy because previousTab_ is rewritten whenever BeforeClick runs,
            // which Select may cause.
            tabstripInstrument.Select(back);
        } else {
            // The frame flags change only after both calls return, so if one of them throws, the
            // frame shown before stays up.
            imaging_->ISInitialize();
            imaging_->ISShowForm();
            fraImagingSvc = true;
            fraRunningProtocolB1 = false;
        }
    }
    changed();
}

// Sets both frames from one value, so the graph and the plate grid are never shown together or
// both hidden by this call.
void frmInstrument::showProtocolGraph(bool graphShown) {
    fraRunningPcolGraphB1 = graphShown;
    fraRealTimeDisplayB1 = !graphShown;
    changed();
}

// Index 1 is the graph, the first tab added in the constructor; any other index shows the plate
// grid.
void frmInstrument::tabstripRunDisplayB1_Click() {
    showProtocolGraph(tabstripRunDisplayB1.SelectedIndex() == 1);
}

// The click event carries no button, so the one pressed is remembered here for
// picProtocolGraph_Click.
void frmInstrument::picProtocolGraph_MouseDown(int button) {
    common::TrappedVoid("picProtocolGraph_MouseDown", [&] { protocolGraphButton_ = button; });
}

void frmInstrument::picProtocolGraph_Click() {
    common::TrappedVoid("picProtocolGraph_Click", [&] {
        // After a press of another button the click changes nothing. The stored value stays until
        // the next MouseDown.
        if (protocolGraphButton_ != common::kLeftButton) return;
        // The two pictures work as a pair: one is drawn pressed and the other normal, matching the
        // frame that is shown.
        picPlateSetupGrid.SetPicture("showplategrid_normal");
        picProtocolGraph.SetPicture("showprotocolgraph_mousedown");
        showProtocolGraph(true);
    });
}

void frmInstrument::picPlateSetupGrid_MouseDown(int button) {
    common::TrappedVoid("picPlateSetupGrid_MouseDown", [&] { plateGridButton_ = button; });
}

// Mirror of picProtocolGraph_Click, with its own remembered button so that a press on one picture
// does not count for the other.
void frmInstrument::picPlateSetupGrid_Click() {
    common::TrappedVoid("picPlateSetupGrid_Click", [&] {
        if (plateGridButton_ != common::kLeftButton) return;
        picPlateSetupGrid.SetPicture("showplategrid_mousedown");
        picProtocolGraph.SetPicture("showprotocolgraph_normal");
        showProtocolGraph(false);
    });
}

// The box and its label must hold the same text, so the name is set through here and not by
// writing either field alone.
void frmInstrument::SetRteProtocol(const std::string& text) {
    txtB1RteProtocol = text;
    lblB1RteProtocol.caption = text;
    changed();
}

void frmInstrument::SetRtePlateSetup(const std::string& text) {
    txtB1RtePlateSetup = text;
    lblB1RtePlateSetup.caption = text;
    changed();
}

// ---- Call-backs of the run code ----

void frmInstrument::AcceptDACall(std::int16_t category, std::int32_t, const std::string& text) {
    // A return inside the lambda leaves only the lambda. The refused stop and the unknown category
    // use it to skip the changed() call at the end, since nothing shown has altered.
    common::TrappedVoid("AcceptDACall", [&] {
        switch (category) {
            case 1:
            case 2:
                // The window reports a termination only after the instrument has accepted the stop
                // (status 0); otherwise the flag, the label and the option frames stay as they
                // were.
                if (run_.rtuProtocolExecSend(run::exec::Stop) != 0) return;
                ShowHolding("TERMINATED", true);
                run_.SetProtocolRunningFlag(false);
                run_.View().SetStatusPanelText(kStatusPanelRun, kTerminatedPanel);
                fraStopOptionsB1 = false;
                fraPauseOptionsB1 = false;
                break;
            case 3:
                common::AddDiagnosticLine(text);
                break;
            case 4:
            case 5:
                // The poller ends the run first; the caption is written after it, so for this call
                // it has the last word on the label.
                if (poller_) poller_->rtuTerminateRun(true);
                lblHoldingB1.caption = category == 4 ? "COMPLETED" : "TERMINATED";
                run_.View().SetStatusPanelText(
                    kStatusPanelRun, category == 4 ? "Persistent well factor collection completed -Block 1"
                                                   : "Persistent well factor collection failed -Block 1");
                break;
            default:
                return;
        }
        changed();
    });
}

// Empties the plate, the names and the run list, but only some of the head-status boxes;
// clearHeadStatus covers the rest, and clearEarlierRun calls both.
void frmInstrument::ClearRunDisplay() {
    platesetup::modPSUtils::InitializePlateGrid(flxgrdRunTimePlateB1);
    txtHSCSStageB1.clear();
    txtHSCVDwellTimeRemainingB1.clear();
    txtHSCSStepB1.clear();
    txtHSCSIterationB1.clear();
    txtSampleTempB1.clear();
    lstbxRteRunListB1.clear();
    // With -1 no line is selected, so the next SetRunListLine appends one instead of writing into
    // the empty list.
    lstbxRteRunListB1Index = -1;
    // The two setters raise the change event, so they stand last, when the fields above are
    // already empty.
    SetRtePlateSetup("");
    SetRteProtocol("");
}

void frmInstrument::DisplayRunStart(const std::string& protocolName, const std::string& plateSetupName) {
    run_.SetProtocolRunningFlag(true);
    // A run found on the instrument later must clear this run's display first, so its first look
    // is armed again.
    runLeftShown_ = false;
    SetRteProtocol(protocolName);
    // The list becomes one line with index 0, and SetRunListLine then overwrites "... RUNNING" in
    // place.
    lstbxRteRunListB1.assign(1, protocolName + " RUNNING");
    lstbxRteRunListB1Index = 0;
    SetRtePlateSetup(plateSetupName);
    // Kept apart from the text box, which clearEarlierRun empties, so that ShowRunStartedBefore
    // can put the name back.
    startedPlateSetup_ = plateSetupName;
    m_picPauseStop.SetPictureEnabled(true);
    // Where the run before ended (its state, stage, temperature) is not this run's:
    // the boxes wait for this run's first reading, however long the instrument takes.
    clearHeadStatus();
    // Must follow clearHeadStatus, which empties this same box.
    txtHSCVDwellTimeRemainingB1 = "00:00";
    lblHoldingB1.caption.clear();
    tabstripInstrument.Select(kTabThermalCycler);
    fraRunningProtocolB1 = true;
    changed();
}

// ---- What the run code sets ----

void frmInstrument::SetPauseStopEnabled(bool enabled) {
    m_picPauseStop.SetPictureEnabled(enabled);
    changed();
}

// Acts on the Continue button of the stop options only; the one in the pause options is not
// touched.
void frmInstrument::SetContinueEnabled(bool enabled) {
    m_picContinueProtocolRun.SetPictureEnabled(enabled);
    changed();
}

// One label serves "HOLDING", "TERMINATED" and the like, so each call replaces both the caption
// and the visibility.
void frmInstrument::ShowHolding(const std::string& caption, bool shown) {
    lblHoldingB1.caption = caption;
    lblHoldingB1.visible = shown;
    changed();
}

void frmInstrument::ShowPauseOptions(bool shown) {
    fraPauseOptionsB1 = shown;
    changed();
}

void frmInstrument::ShowStopOptions(bool shown) {
    fraStopOptionsB1 = shown;
    changed();
}

void frmInstrument::HideDataCollectionMarker() {
    // Only the visibility changes. The tag and path stay, so showing the same marker again needs
    // no new file check.
    imgDataCollection.visible = false;
    changed();
}

void frmInstrument::SetCycleStatus(const std::string& text) {
    lblCycleStatus.caption = text;
    changed();
}

void frmInstrument::SetRunListLine(const std::string& text) {
    // The negative test comes first because -1 cast to size_t would be a huge number. Example:
    // with an empty list and index -1 the text is appended and the index becomes 0; the next call
    // finds 0 < 1 and replaces that line.
    if (lstbxRteRunListB1Index < 0 ||
        static_cast<std::size_t>(lstbxRteRunListB1Index) >= lstbxRteRunListB1.size()) {
        lstbxRteRunListB1.push_back(text);
        lstbxRteRunListB1Index = static_cast<int>(lstbxRteRunListB1.size()) - 1;
    } else {
        lstbxRteRunListB1[static_cast<std::size_t>(lstbxRteRunListB1Index)] = text;
    }
    changed();
}

void frmInstrument::SetStopTime(const std::string& text) {
    txtRTEStopTime = text;
    changed();
}

void frmInstrument::HideRunOptions() {
    fraStopOptionsB1 = false;
    fraPauseOptionsB1 = false;
    lblCycleStatus.caption.clear();
    changed();
}

void frmInstrument::ShowReturnCode(std::int32_t status) {
    txtRTEReturn = std::to_string(status);
    changed();
}

void frmInstrument::ShowSelectedFluor(const std::string& name) {
    lblSelectedFluor.caption = name;
    changed();
}

}  // namespace runtime
