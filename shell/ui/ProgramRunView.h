// What the run code shows in the main window: the status bar, the Initialize
// Instrument item and the run buttons' states. The Thermal Cycler tab's part is
// Run-Time Central's own.
#pragma once

#include "mdifrmMainScreen.h"
#include "run/run_view.h"

#include <functional>
#include <map>
#include <string>

namespace shell::ui {

// The run buttons' states wait here for the Library window.
class ProgramRunView final : public run::RunView {
public:
    explicit ProgramRunView(std::function<mdifrmMainScreen*()> main) : main_(std::move(main)) {}
    void SetStatusPanelText(int panel, const std::string& text) override {
        if (mdifrmMainScreen* m = main_()) m->SetStatusPanelText(panel, text);
    }
    void EnableInitializeInstrumentMenu(bool enabled) override {
        if (mdifrmMainScreen* m = main_()) m->Item("mnuInitializeInstrument").enabled = enabled;
    }
    void SetRunButtonEnabled(const std::string& button, bool enabled) override {
        runButtons[button] = enabled;
        if (onRunButton) onRunButton(button, enabled);
    }
    // Run-Time Central shows these.
    void HideRunOptions() override {}
    void ShowRunPlate(const platesetup::PSDocRec&) override {}
    void ShowReturnCode(std::int32_t) override {}
    void ShowSelectedFluor(const std::string&) override {}
    void ShowStartStopTime(std::int32_t) override {}
    void StartRunGraph(const protocol::TODocRec&, std::int16_t) override {}
    void EnableHeadStatusTimer(bool) override {}
    void ShowHeadFoundFree(std::int32_t) override {}

    std::map<std::string, bool> runButtons;
    // Told each run button's new state (the Workshop's buttons follow it).
    std::function<void(const std::string&, bool)> onRunButton;

private:
    std::function<mdifrmMainScreen*()> main_;
};

}  // namespace shell::ui
