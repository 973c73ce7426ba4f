// What the run code shows, split between the main window (status bar, menu item,
// run buttons) and the Thermal Cycler tab of Run-Time Central.
#pragma once

#include "run/run_view.h"
#include "runtime/frmInstrument.h"

namespace runtime {

class CentralRunView final : public run::RunView {
public:
    // `main` shows the main window's part; the tab's part goes to `central`.
    CentralRunView(run::RunView& main, frmInstrument& central) : main_(main), central_(central) {}

    void SetStatusPanelText(int panel, const std::string& text) override {
        main_.SetStatusPanelText(panel, text);
    }
    void EnableInitializeInstrumentMenu(bool enabled) override {
        main_.EnableInitializeInstrumentMenu(enabled);
    }
    void SetRunButtonEnabled(const std::string& button, bool enabled) override {
        main_.SetRunButtonEnabled(button, enabled);
    }
    void HideRunOptions() override { central_.HideRunOptions(); }
    void ShowRunPlate(const platesetup::PSDocRec&) override { central_.ShowRunPlate(); }
    void ShowReturnCode(std::int32_t status) override { central_.ShowReturnCode(status); }
    void ShowSelectedFluor(const std::string& name) override { central_.ShowSelectedFluor(name); }
    void ShowStartStopTime(std::int32_t durationSeconds) override {
        central_.rtuDisplayStartStopTime(durationSeconds);
    }
    void StartRunGraph(const protocol::TODocRec&, std::int16_t head) override {
        central_.StartRunGraph(head);
    }
    void EnableHeadStatusTimer(bool enabled) override { central_.EnableHeadStatusTimer(enabled); }
    void ShowHeadFoundFree(std::int32_t runState) override { central_.ShowHeadFoundFree(runState); }

private:
    run::RunView& main_;
    frmInstrument& central_;
};

}  // namespace runtime
