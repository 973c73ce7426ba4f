// The run's part of starting the acquisition over after new well factors: the
// camera back on the initial exposure, the experimental plate of an external
// well-factor collection handed back to the library, the wheels and the filter pairs.
#pragma once

#include "analysis/analysis_roles.h"
#include "analysis/data_analyst.h"
#include "run/acquisition.h"
#include "run/run_state.h"

namespace run {

class AcquisitionRestartRun final : public analysis::AcquisitionRestart {
public:
    AcquisitionRestartRun(analysis::DataAnalyst& analyst, RunState& run, Acquisition& acquisition)
        : analyst_(analyst), run_(run), acquisition_(acquisition) {}

    std::vector<std::int32_t> CameraBiasLevels() override;
    void SetCameraBias(std::int16_t bias, bool send) override { run_.Camera().SetCameraBias(bias, send); }
    void SetCameraExposure(std::int16_t code, bool send) override {
        run_.Camera().SetCameraExposure(code, send);
    }
    void ResetHighestExposureCode() override { run_.Camera().ResetHighestExposureCode(); }
    opticaldata::PSDocRec QuerySavedRunPSDocRec(std::int16_t) override {
        return run_.rtuQuerySavedRunPSDocRec();
    }
    void PrepareRunPlateSetup(const opticaldata::PSDocRec& doc) override;
    bool IsDataCollectionEnabledForStep(std::int16_t head) override {
        return acquisition_.IsDataCollectionEnabledForStep(head);
    }
    void PositionFilterWheelsForPCR() override { run_.Camera().PositionFilterWheelsForPCR(true); }
    void PositionFilterWheelsToBlank() override { run_.Camera().PositionFilterWheelsToBlank(true); }
    std::vector<opticaldata::FluorFilterRec> FilterPairSequence() override {
        return run_.Camera().FilterPairSequence();
    }

private:
    analysis::DataAnalyst& analyst_;
    RunState& run_;
    Acquisition& acquisition_;
};

}  // namespace run
