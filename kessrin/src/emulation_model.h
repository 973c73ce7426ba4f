// The emulated camera's model of a run: the constant tables, the per-well
// records built from the plate setup, the amplification and melt fractions, the
// melt curves and the canned curves. Pure functions; the camera object holds the
// state and takes the readings.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "kessrin/records.h"
#include "platesetup_doc.h"
#include "platform/emulated_optics.h"

namespace kessrin {

// A source of 15-bit random numbers (0 to 32767).
class RandomSource {
public:
    virtual ~RandomSource() = default;
    virtual std::int32_t Next() = 0;
};

// Our own 15-bit generator (the portable linear congruential form), so that the
// readings do not depend on the C library's range.
class Rand15 final : public RandomSource {
public:
    explicit Rand15(std::uint32_t seed = 1) : state_(seed) {}
    void Seed(std::uint32_t seed) { state_ = seed; }
    std::int32_t Next() override {
        state_ = state_ * 1103515245u + 12345u;
        return static_cast<std::int32_t>((state_ / 65536u) % 32768u);
    }

private:
    std::uint32_t state_;
};

namespace emulation {

inline constexpr int kDyeLayers = platform::emulated::kDyeLayers;
inline constexpr int kPlateRows = platform::emulated::kPlateRows;
inline constexpr int kWells = 96;
inline constexpr int kCannedCount = 10;
inline constexpr int kCannedPoints = 40;
inline constexpr double kLowerMeltTemperature = 60.0;
inline constexpr int kMeltPointsPerDegree = 2;

inline constexpr std::array<std::int32_t, 8> kExposureTimes = {10, 20, 40, 80, 160, 320, 640, 1280};
inline constexpr std::array<std::int32_t, kDyeLayers> kPureDyeAmplitude = {300, 350, 400, 450};
inline constexpr std::array<double, kDyeLayers> kPureDyeCrosstalk = {0.01, 0.3, 0.5, 0.8};
inline constexpr std::array<double, kDyeLayers> kMeltPeakHeight = {10, 11, 12, 13};

inline constexpr std::array<double, 40> kAmplificationShape = {
    0.001, 0.002, 0.002, 0.003, 0.006, 0.012, 0.013, 0.029, 0.084, 0.138, 0.246, 0.353, 0.41, 0.466,
    0.524, 0.582, 0.635, 0.688, 0.726, 0.765, 0.801, 0.81,  0.838, 0.855, 0.867, 0.874, 0.9,  0.911,
    0.916, 0.931, 0.94,  0.951, 0.966, 0.965, 0.98,  0.981, 0.984, 0.989, 0.996, 1.0};

inline constexpr std::array<double, 60> kMeltShape = {
    0.05, 0.08, 0.1,  0.11, 0.11, 0.12, 0.13, 0.14, 0.16, 0.16, 0.17, 0.18, 0.19, 0.21, 0.21,
    0.22, 0.22, 0.23, 0.24, 0.25, 0.25, 0.25, 0.24, 0.23, 0.22, 0.21, 0.21, 0.19, 0.19, 0.18,
    0.18, 0.18, 0.17, 0.17, 0.16, 0.16, 0.15, 0.14, 0.13, 0.1,  0.08, 0.07, 0.06, 0.05, 0.06,
    0.05, 0.04, 0.04, 0.05, 0.05, 0.07, 0.25, 0.5,  0.9,  1.0,  0.9,  0.5,  0.1,  0.03, 0.01};

// By plate row A to H and dye layer index.
inline constexpr const auto& kWellFactorProfile = platform::emulated::kWellFactorProfile;

inline constexpr std::array<std::int32_t, kCannedCount> kCannedWells = {13, 15, 17, 19, 21,
                                                                        23, 38, 40, 42, 44};

inline constexpr std::array<std::array<std::int32_t, 21>, kCannedCount> kCannedCurves = {{
    {0, -2, -6, 0, 8, 12, -1, 9, 13, -4, 7, -4, 1, 10, 14, 16, 99, 450, 781, 965, 1080},
    {0, -6, 14, 3, 9, 0, -12, 8, 14, -11, -13, 9, 13, 17, 101, 499, 828, 1060, 1210, 1400, 1528},
    {0, 5, -2, 0, 6, 13, -8, 10, 14, -8, 15, 35, 248, 630, 970, 1195, 1372, 1495, 1629, 1771, 1799},
    {0, -7, -3, 12, 8, 4, -3, 10, 14, 66, 290, 699, 1102, 1401, 1610, 1813, 1945, 2049, 2141, 2199, 2210},
    {0, 3, 5, -4, -2, 6, -7, 80, 380, 970, 1280, 1600, 1890, 2100, 2302, 2502, 2611, 2691, 2702, 2735, 2744},
    {0, -10, -8, 12, -4, 7, 9, 15, -8, -3, -8, -9, 12, -7, 14, 0, 12, -8, 13, 0, -14},
    {0, -8, 12, -13, -8, 4, 0, 7, -2, -5, 110, 399, 740, 1145, 1401, 1612, 1760, 1890, 2012, 2030, 2050},
    {0, -6, -9, 4, 0, 16, -1, 0, 13, 14, 7, 15, -8, -17, 12, 0, 11, -8, 12, 7, 11},
    {0, -1, 12, 9, 9, -6, 0, 11, 6, 14, 20, 201, 496, 730, 870, 960, 1076, 1147, 1210, 1241, 1290},
    {0, -6, -9, 4, 0, 16, -1, 0, 13, 14, 7, 15, -8, -17, 12, 0, 11, -8, 12, 7, 11},
}};

// Sample types.
inline constexpr std::int32_t kBlank = 0x100;
inline constexpr std::int32_t kNegativeControl = 0x1000;
inline constexpr std::int32_t kPositiveControl = 0x2000;
inline constexpr std::int32_t kPureDye = 0x10000;
inline constexpr std::int32_t kCustom2 = 0x20000;
inline constexpr std::int32_t kStandard = 0x100000;
inline constexpr std::int32_t kUnknown = 0x10000000;
// Positive control, Pure Dye, Custom2, Standard, Unknown.
inline constexpr std::int32_t kReplicatedTypes = 0x10132000;

// Fluor kinds of a selected fluor.
inline constexpr std::int32_t kKindReference = 1;
inline constexpr std::int32_t kKindReporter = 2;
inline constexpr std::int32_t kKindQuencher = 4;

// Data-collection flag of a melt-curve step.
inline constexpr std::int16_t kMeltStepFlag = 8;

// 1, 2, 4, 8 give 0 to 3; any other code 0.
int DyeLayerIndex(std::int32_t dyeCode);

// Plate row 0 to 7 of a well index 0 to 95.
inline int RowOf(int well) {
    return well / 12;
}
inline bool IsPlateWell(int well) {
    return well >= 0 && well < kWells;
}

// The thermal row of a stage and step (counted from 1), or null.
const ThermalTableB* FindCurrentRow(const std::vector<ThermalTableB>& rows, std::int16_t stage,
                                    std::int16_t step);

// Saturated pixels of a well's reading: (value - 500) x 0.02 above 500, else 0.
std::int16_t SaturatedCount(float value);

struct EmulatedWellRecord {
    double Ct = 0;
    std::int32_t RepIndex = 0;
    std::int32_t RepNum = 0;
    double SampQty = 0;
    std::int32_t WellIndex = 0;
};

struct RunModel {
    std::array<std::vector<EmulatedWellRecord>, kDyeLayers> Layers;
    std::int32_t HighestReplicate = 0;
    double HighestQuantity = 0;
};

// The samples of a well row that are in use (SampleCount limited to 0 to 4).
int SamplesInUse(const WellInfo& well);

RunModel BuildRunModel(const std::vector<WellInfo>& wells);

// Mean of the profile column of a dye layer over the well rows; 0 without rows.
double ProfileMean(const std::vector<WellInfo>& wells, int layer);

double AmplificationFraction(double ct, std::int32_t repeat, std::int32_t repNum, std::int32_t repIndex,
                             std::int32_t kind, std::int32_t sampleType, RandomSource& random);

// Peak and concentration curves of one dye layer; point i stands for 60 + i / 2 degrees.
struct MeltCurve {
    std::vector<double> Peak;
    std::vector<double> Concentration;
};

MeltCurve BuildMeltCurve(int layer);
double MeltValue(const MeltCurve& curve, double temperature);

double MeltFraction(const MeltCurve& curve, double temperature, std::int32_t repNum, std::int32_t repIndex,
                    std::int32_t kind, std::int32_t sampleType, RandomSource& random);

struct CannedCurve {
    std::int32_t WellIndex = 0;
    std::array<std::int32_t, kCannedPoints> Points{};
};

std::array<CannedCurve, kCannedCount> BuildCannedCurves();

}  // namespace emulation
}  // namespace kessrin
