// What the run code shows in the windows around it: the main window's status
// bar and "Initialize Instrument" item, the run buttons of the Workshop and the
// Library, the Thermal Cycler tab of Run-Time Central. The program binds the
// windows it has; NullRunView stands where no window is (tests, a headless run).
#pragma once

#include "common/roles.h"
#include "platesetup/ps_doc.h"
#include "protocol/to_doc.h"

#include <cstdint>
#include <string>

namespace run {

class RunView {
public:
    virtual ~RunView() = default;
    virtual void SetStatusPanelText(int panel, const std::string& text) = 0;
    // The main window's "Initialize Instrument" menu item.
    virtual void EnableInitializeInstrumentMenu(bool enabled) = 0;
    // One run-starting button by its control name ("m_picRunProtocol" ...;
    // "Import" stands for the Workshop's import command).
    virtual void SetRunButtonEnabled(const std::string& button, bool enabled) = 0;
    // The Thermal Cycler tab: stop-options and pause-options frames hidden, the
    // cycle-status label cleared.
    virtual void HideRunOptions() = 0;

    // ---- The Thermal Cycler tab of Run-Time Central ----
    // The run plate's wells.
    virtual void ShowRunPlate(const platesetup::PSDocRec& plate) = 0;
    // The return-code box of the last instrument command.
    virtual void ShowReturnCode(std::int32_t status) = 0;
    virtual void ShowSelectedFluor(const std::string& name) = 0;
    // The start time and the expected stop time.
    virtual void ShowStartStopTime(std::int32_t durationSeconds) = 0;
    // The real-time temperature graph of the started protocol.
    virtual void StartRunGraph(const protocol::TODocRec& protocol, std::int16_t head) = 0;
    // The head-status poll's timer.
    virtual void EnableHeadStatusTimer(bool enabled) = 0;
    // Initialize Instrument found no protocol on the head: its run state
    // (headstate::Idle or Complete) shown, and nothing of an earlier run beside it.
    virtual void ShowHeadFoundFree(std::int32_t runState) = 0;
};

// No window shows anything.
class NullRunView final : public RunView, public common::NullRole {
public:
    void SetStatusPanelText(int, const std::string&) override {}
    void EnableInitializeInstrumentMenu(bool) override {}
    void SetRunButtonEnabled(const std::string&, bool) override {}
    void HideRunOptions() override {}
    void ShowRunPlate(const platesetup::PSDocRec&) override {}
    void ShowReturnCode(std::int32_t) override {}
    void ShowSelectedFluor(const std::string&) override {}
    void ShowStartStopTime(std::int32_t) override {}
    void StartRunGraph(const protocol::TODocRec&, std::int16_t) override {}
    void EnableHeadStatusTimer(bool) override {}
    void ShowHeadFoundFree(std::int32_t) override {}
};

}  // namespace run
