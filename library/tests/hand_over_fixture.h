// Data Analysis and the run state as the Library's tests play them: every step of
// a hand-over is written to `calls`; the check, the preparation and the load answer
// `checkStatus`, `prepareStatus` and `loadStatus`, and the loaded data answer
// `mode`, `pcr` and `endPoint`.
#pragma once

#include "library/library_roles.h"

#include <functional>
#include <string>
#include <vector>

namespace library::testing {

class RecordingHandOver final : public AnalysisHandOver {
public:
    void SuspendChartRepaint(bool suspended) override { log(suspended ? "repaint off" : "repaint on"); }
    void SetMousePointer(std::int32_t pointer) override { log("pointer " + std::to_string(pointer)); }
    void HideBaselineDisplays() override { log("hide baselines"); }
    void SetDataAnalysisButton(bool enabled) override { log(enabled ? "button on" : "button off"); }
    void ClearThresholdOverride() override { log("no override"); }
    std::int32_t CheckDataFile(const std::string&) override {
        log("check");
        return checkStatus;
    }
    std::int32_t PrepareDataFileOpen(const std::string&) override {
        log("prepare");
        return prepareStatus;
    }
    std::int32_t LoadDAWithOPDFile(const std::string& path) override {
        loaded.push_back(path.substr(path.find_last_of('/') + 1));
        log("load");
        if (onLoad) onLoad();
        return loadStatus;
    }
    void PopulateWellsInfoFluorName(const std::string& purpose) override {
        log("fluor names " + purpose);
        if (onFluorNames) onFluorNames();
    }
    std::int32_t PCRAnalysisMode() override { return mode; }
    bool HasPCRData() override { return pcr; }
    bool IsEndPointRun() override { return endPoint; }
    void EndPointManageControlAccess() override { log("end point controls"); }
    void EndPointNewData() override { log("end point new data"); }
    void SetThresholdMethodFromWells() override { log("threshold method"); }
    void ShowThresholdMarker(bool shown) override { log(shown ? "marker shown" : "marker hidden"); }
    void FitBaselineCurves() override { log("curve fit"); }
    void ComputeThreshold() override { log("threshold"); }
    void CleanUpForNewData() override { log("clean up"); }
    void ManageDAControls() override { log("controls"); }
    void RedrawAndActivate() override { log("activate"); }
    void ActivateDataAnalysisDisplay(std::int16_t tab) override {
        log("activate tab " + std::to_string(tab));
    }
    void HideProgress() override { log("progress hidden"); }
    void ResetSelectionWork() override { log("selection work reset"); }

    std::vector<std::string> calls;
    std::vector<std::string> loaded;
    std::int32_t checkStatus = 0;
    std::int32_t prepareStatus = 0;
    std::int32_t loadStatus = 0;
    // Run inside the load (the analysis resets the Library's variables there) and
    // after it (a step that fails).
    std::function<void()> onLoad;
    std::function<void()> onFluorNames;
    std::int32_t mode = 1;
    bool pcr = true;
    bool endPoint = false;

private:
    void log(std::string text) { calls.push_back(std::move(text)); }
};

// The run state: a protocol running or not, the instrument in remote or not.
class ScriptedInstrument final : public InstrumentState {
public:
    bool IsProtocolRunning() override { return running; }
    bool IsInRemote() override { return remote; }
    bool running = false;
    bool remote = true;
};

}  // namespace library::testing
