// The emulated camera, lamp and filter wheels: the settings the Tcd exports keep,
// the run's plate setup and protocol, the registered filter pairs and the
// computed readings.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "emulation_model.h"
#include "kessrin/records.h"
#include "platesetup_doc.h"
#include "platform/clock.h"
#include "protocol_doc.h"
#include "status.h"

namespace kessrin {

class RunTimeExec;
class TCDDoc;

// This build emulates the camera (bit 1) and the instrument (bit 2).
inline constexpr std::int32_t kEmulationMode = 3;
inline constexpr int kFilterPairSlots = 4;
inline constexpr std::int32_t kReadingWaitMs = 500;

// The wait after each reading now in force: kReadingWaitMs, or a shorter one that a
// test asked for in the environment (kessrin_testing.h).
std::int32_t ReadingWaitMs();

// One registered filter pair; slot k stands for dye layer index k.
struct EmulatedFilterPair {
    std::string ExcitationName;
    std::string EmissionName;
    std::int16_t FilterPairCode = 0;
    std::int32_t Carried = 0;
    std::string FluorName;
    std::int32_t DyeCode = 0;
    std::int32_t PureDyeAmplitude = 0;
    double Crosstalk = 0;
    double ProfileMean = 0;
    std::vector<emulation::EmulatedWellRecord> Wells;
};

class CameraEmulator {
public:
    CameraEmulator(RunTimeExec* command, TCDDoc* document, platform::Clock* clock, RandomSource* random);
    virtual ~CameraEmulator() = default;
    CameraEmulator(const CameraEmulator&) = delete;
    CameraEmulator& operator=(const CameraEmulator&) = delete;

    RunTimeExec* Command() const { return command_; }
    TCDDoc* Document() const { return document_; }
    void SetClock(platform::Clock* clock) { clock_ = clock; }
    void SetRandom(RandomSource* random) { random_ = random; }

    // Setters: -2 and nothing changed for a value out of range.
    Status SetBias(std::int32_t bias);
    Status SetExposure(std::int32_t index);
    Status SetCameraWheel(std::int32_t position);
    Status SetLampWheel(std::int32_t position);
    Status SetFilterWheels(std::int32_t cameraPosition, std::int32_t lampPosition);
    void SetCameraPort(std::int32_t port, const std::string& folder);
    void SetMaskFolder(const std::string& folder) { maskFolder_ = folder; }
    void SetWellFactorRec(const WellFactorRec& rec) { wellFactorRec_ = rec; }
    // Registers one pair in the next slot; with `restart` every slot is cleared
    // first. A fifth pair without a restart is refused with -2.
    Status RegisterFilterPair(const FilterPairInfoRec& rec, bool restart);

    // Loads the protocol (unless the handle is 0) and the plate setup, rebuilds
    // the run model and reloads the camera preferences.
    Status PrepareRun(std::int16_t protocolHandle, std::int16_t plateSetupHandle);

    // One 96-well reading into the caller's arrays; holds the caller for 500 ms.
    Status TakeReading(float* values, float* darkLevel, float* offsets, std::int16_t* saturated);

    std::int32_t Bias() const { return bias_; }
    std::int32_t ExposureIndex() const { return exposureIndex_; }
    double ExposureRatio() const { return exposureRatio_; }
    std::int32_t CameraWheel() const { return cameraWheel_; }
    std::int32_t LampWheel() const { return lampWheel_; }
    std::int32_t CameraPort() const { return cameraPort_; }
    const std::string& MaskFolder() const { return maskFolder_; }
    float DarkLevel() const { return darkLevel_; }
    std::int32_t PairCount() const { return pairCount_; }
    const EmulatedFilterPair& Pair(int slot) const { return pairs_.at(static_cast<std::size_t>(slot)); }
    const emulation::RunModel& Model() const { return model_; }
    const emulation::MeltCurve& Melt(int layer) const { return melt_.at(static_cast<std::size_t>(layer)); }
    const CameraPreferencesRec& Preferences() const { return preferences_; }
    const PCRHeadStatusB& HeadStatus() const { return headStatus_; }
    const std::vector<WellInfo>& Wells() const { return wells_; }
    const std::vector<ThermalTableB>& ThermalRows() const { return thermalRows_; }
    // The pair the wheels point at: the first registered slot with their code,
    // else the number of registered pairs.
    int CurrentPair() const;

private:
    void RecomputeExposureRatio();
    const ThermalTableB* CurrentRow() const;
    std::int32_t KindOf(std::int32_t dyeCode) const;
    int PositionIn(int slot, int well) const;

    Status DarkReading(float* values, float* darkLevel);
    void WellFactorModel(int p, std::array<float, emulation::kWells>& v) const;
    void PureDyeModel(int p, std::array<float, emulation::kWells>& v) const;
    // The amplification and melt models: per sample element x fraction.
    Status SampleModel(int p, bool melt, std::array<float, emulation::kWells>& v);
    void CannedModel(std::array<float, emulation::kWells>& v) const;
    void DyeTwoRule(std::array<float, emulation::kWells>& v) const;

    RunTimeExec* command_;
    TCDDoc* document_;
    platform::Clock* clock_;
    RandomSource* random_;

    std::int32_t bias_ = 0;
    std::int32_t previousBias_ = 0;
    std::int32_t exposureIndex_ = 0;
    std::int32_t referenceIndex_ = 0;
    double exposureRatio_ = 0;
    bool referenceSet_ = false;
    std::int32_t lampWheel_ = 0;
    std::int32_t cameraWheel_ = 0;
    CameraPreferencesRec preferences_{};
    float darkLevel_ = 100.0f;

    std::array<EmulatedFilterPair, kFilterPairSlots> pairs_{};
    std::int32_t pairCount_ = 0;
    emulation::RunModel model_;
    std::array<emulation::MeltCurve, emulation::kDyeLayers> melt_{};
    std::array<emulation::CannedCurve, emulation::kCannedCount> canned_;

    std::int32_t cameraPort_ = 0;
    std::string maskFolder_;

    float lastOffset_ = 0;
    std::array<std::int16_t, emulation::kWells> lastSaturated_{};
    PCRHeadStatusB headStatus_{};

    std::int16_t plateSetupHandle_ = 0;
    PlateSetupHeader plateSetupHeader_;
    std::vector<SelFluorTableB> selFluors_;
    std::vector<WellInfo> wells_;

    std::int16_t protocolHandle_ = 0;
    ProtocolHeader protocolHeader_;
    std::vector<ThermalTableB> thermalRows_;

    WellFactorRec wellFactorRec_{};
};

}  // namespace kessrin
