// What the run code shows in the program: the main window's status bar and
// Initialize Instrument item, the run buttons' states, and the poll's timer.
#pragma once

#include "mdifrmMainScreen.h"
#include "run/run_poller.h"
#include "run/run_view.h"

#include <QObject>
#include <QTimer>

#include <functional>
#include <map>
#include <string>

namespace shell::ui {

// The run buttons' states wait here for the Workshop and the Library windows.
class ProgramRunView final : public run::RunView {
public:
    explicit ProgramRunView(std::function<mdifrmMainScreen*()> main) : main_(std::move(main)) {
        timer_.setInterval(100);
    }
    void SetStatusPanelText(int panel, const std::string& text) override {
        if (mdifrmMainScreen* m = main_()) m->SetStatusPanelText(panel, text);
    }
    void EnableInitializeInstrumentMenu(bool enabled) override {
        if (mdifrmMainScreen* m = main_()) m->Item("mnuInitializeInstrument").enabled = enabled;
    }
    void SetRunButtonEnabled(const std::string& button, bool enabled) override {
        runButtons[button] = enabled;
    }
    // Run-Time Central is not built yet: it has no Thermal Cycler tab to show on.
    void HideRunOptions() override {}
    void ShowRunPlate(const platesetup::PSDocRec&) override {}
    void ShowReturnCode(std::int32_t) override {}
    void ShowSelectedFluor(const std::string&) override {}
    void ShowStartStopTime(std::int32_t) override {}
    void StartRunGraph(const protocol::TODocRec&, std::int16_t) override {}
    // The head-status poll ticks every 100 ms while a run is active.
    void EnableHeadStatusTimer(bool enabled) override {
        if (enabled) {
            timer_.start();
        } else {
            timer_.stop();
        }
    }
    void SetPoller(run::RunPoller* poller) {
        timer_.disconnect();
        if (poller) QObject::connect(&timer_, &QTimer::timeout, [poller] { poller->tick(); });
    }

    std::map<std::string, bool> runButtons;

private:
    std::function<mdifrmMainScreen*()> main_;
    QTimer timer_;
};

}  // namespace shell::ui
