// The parts a RunState works with, for tests: a Run Prep tab whose choices the
// test sets, the camera layer, and a data set-up that logs its calls in order.
#pragma once

#include "protocol/to_doc.h"
#include "run/camera_control.h"
#include "run/run_data_setup.h"
#include "run/run_prep_panel.h"
#include "run/run_state.h"

#include <string>
#include <vector>

namespace run::testing {

// The cycle of a protocol row after the first step of its cycle.
inline constexpr std::int16_t kLater = protocol::kNotGiven16;

// Each override is passive: it appends to a vector, bumps a counter or hands back a field. A test
// sets `choices` beforehand and reads the other members afterwards.
class ScriptedRunPrep : public RunPrepPanel {
public:
    RunPrepChoices Choices() override { return choices; }
    void ShowRPWellFactorCollectionMode(std::int16_t mode) override { shown.push_back(mode); }
    void SetRPWellFactorEnable(bool enable, std::int16_t mode) override {
        // The switch and the mode are folded into one string, so a call with true and mode 2 is
        // kept as "on 2" and one with false and mode 0 as "off 0".
        enables.push_back(std::string(enable ? "on " : "off ") + std::to_string(mode));
    }
    void DisplayProtocolRPGraph(const protocol::TODocRec&) override { ++graphs; }
    void DisplaySamplesRPPlate(const platesetup::WellInfoArray&) override { ++plates; }
    void WithdrawRun(const std::string& why) override { withdrawn.push_back(why); }
    void ClearAnalysisForRunData() override {
        ++analysisCleared;
        if (alsoLog) alsoLog->push_back("ClearAnalysisForRunData");
    }
    int analysisCleared = 0;
    // Pointing this and the data set-up's pointer of the same name at one vector gives the order
    // of calls across both roles, which their separate records cannot show. The vector is not
    // owned and must outlive the calls; null switches the extra log off.
    std::vector<std::string>* alsoLog = nullptr;
    int graphs = 0;
    std::vector<std::string> withdrawn;
    int plates = 0;
    RunPrepChoices choices;
    std::vector<std::int16_t> shown;
    std::vector<std::string> enables;
};

class RecordingDataSetup : public RunDataSetup {
public:
    void log(const std::string& call) {
        calls.push_back(call);
        if (alsoLog) alsoLog->push_back(call);
    }
    void SetDAPlateSetupUse(std::int16_t use) override { log("SetDAPlateSetupUse " + std::to_string(use)); }
    void SetPCRDyeLayerToFirstReporter(const platesetup::PSDocRec&) override {
        log("SetPCRDyeLayerToFirstReporter");
    }
    void UpdateProtocolDA(std::int16_t head, const protocol::TODocRec& doc) override {
        log("UpdateProtocolDA " + std::to_string(head));
        // Of the document just the header's row count is kept; the rows themselves are not looked
        // at.
        protocolRows = doc.Header.ThermalRowCount;
    }
    void SetFileFormat(std::int32_t format) override { log("SetFileFormat " + std::to_string(format)); }
    void SetODMasterRecFileName(std::int16_t, const std::string& path) override {
        log("SetODMasterRecFileName " + path);
    }
    std::int32_t UpdatePlateSetupDA(std::int16_t, const platesetup::PSDocRec&) override {
        log("UpdatePlateSetupDA");
        // A test that wants the plate update to report something other than 0 sets plateStatus
        // before the call.
        return plateStatus;
    }
    std::string GetDAFluorName() override { return "FAM"; }
    void UpdateRunParamsDA(std::int16_t, const opticaldata::RunParamsRec& params) override {
        log("UpdateRunParamsDA");
        runParams = params;
    }
    std::vector<std::string> calls;
    std::vector<std::string>* alsoLog = nullptr;
    std::int32_t plateStatus = 0;
    std::int16_t protocolRows = 0;
    opticaldata::RunParamsRec runParams;
};

struct TestRunParts {
    ScriptedRunPrep prep;
    // The callable given to the camera layer answers 0 each time it is asked.
    CameraControl camera{[] { return 0; }};
    RecordingDataSetup data;
    RunParts parts() { return RunParts{camera, prep, data}; }
};

}  // namespace run::testing
