// One reading per poll while the head dwells in a collecting step: the wheels on
// the filter pair the exposure calculator chose, one 96-well acquisition, the
// 84-byte header stored with it, the next exposure, the real-time analysis.
// Also the tests of whether a step, a cycle or a dwell collects.
#pragma once

#include "analysis/analysis_roles.h"
#include "analysis/analysis_services.h"
#include "analysis/data_analyst.h"
#include "run/camera_control.h"
#include "run/exposure_calculator.h"
#include "run/run_roles.h"

#include <array>
#include <cstdint>
#include <vector>

namespace run {

inline constexpr std::int32_t kStatusImageFailed = 1211;
inline constexpr std::int32_t kStatusAcquisitionFailed = 1134;
inline constexpr int kPlateWells = 96;

class Acquisition final : public RunAcquisition,
                          public analysis::AcquisitionSource,
                          public analysis::ExposureDatabase,
                          public analysis::AcquisitionCounters,
                          public ExposureActions {
public:
    Acquisition(analysis::DataAnalyst& analyst, CameraControl& camera, RunAnalysisUpdate& update,
                RunCentral& central);

    ExposureCalculator& Calculator() { return calculator_; }

    // ---- The poll's calls ----
    void AlertProtocolEventEC(std::int32_t psw) override;
    bool IsDataCollectionEnabledForStep(std::int16_t head) override;
    bool IsDataCollectionCompleteForCycle(std::int16_t head) override;
    std::int32_t ManagePCRData(std::int16_t head) override;

    // ---- Tests of the head's step, cycle and dwell ----
    bool IsExposureEnabled(std::int16_t head, std::int16_t& flags) override;
    bool IsDataCollectionEnabledForCycle(std::int16_t head);
    bool IsCancelCurrentCycleAllowed(std::int16_t head) override;
    std::int32_t GetCurrentThermalTableRec(std::int16_t head, protocol::ThermalTableRec& row);

    // ---- One reading ----
    // 0, or 1211 / 1134 / 1131 / 1009 (the camera is then restarted at the next poll).
    std::int32_t AcquireData(std::int16_t head, std::int16_t wellCount, bool verbose);
    std::int32_t ReadingCount() const { return readings_; }
    // The wheels on the current filter pair, one reading stored with its header and
    // the next exposure chosen. 0 with `taken` false when the fault flag stopped it;
    // else the first failure.
    std::int32_t TakeReading(std::int16_t head, bool& taken);

    // ---- The run set-up's calls ----
    // The run's filter pairs go to the camera; the calculator starts on the
    // preferences' initial exposure for the plate held with the data.
    void InitExposureDatabase(const std::vector<opticaldata::FluorFilterRec>& fluors,
                              const ::CameraPreferencesRec& prefs) override;
    void ResetAcquisitionCounts() override { readings_ = 0; }
    void ResetFilterPairSequence() override { camera_.SetFilterPairIndex(0); }

    // ---- What a new reading takes along ----
    opticaldata::ODLWellValueRec LastWellValue(std::int16_t wellIndex) override;
    std::int32_t LoadOpticalDataListHeader(opticaldata::OpticalDataListHeaderB& header, std::int16_t head,
                                           std::int16_t wellCount) override;

    // ---- The camera as the exposure calculator drives it ----
    std::int16_t CurrentExposureCode() override { return camera_.Settings().ExposureCode; }
    std::int32_t SetExposure(std::int16_t code) override;
    void ExposureLimitReached() override;

private:
    analysis::DataAnalyst& analyst_;
    CameraControl& camera_;
    RunAnalysisUpdate& update_;
    RunCentral& central_;
    ExposureCalculator calculator_{*this};
    std::array<float, kPlateWells> values_{};
    std::array<float, kPlateWells> second_{};
    std::array<std::int16_t, kPlateWells> saturated_{};
    float acquisitionValue_ = 0.0f;
    std::int32_t readings_ = 0;
};

}  // namespace run
