/*
 * Turns a plate setup into the numbers an emulated camera reports. BuildRunModel walks the wells
 * and gives each dye layer a list of records with a Ct, a replicate number and a rank.
 * AmplificationFraction takes such values and a cycle and looks up a growth table, while
 * MeltFraction reads a curve made beforehand by BuildMeltCurve. Both add Noise, which draws once
 * from the caller's RandomSource, so the order of calls decides the readings. Nothing here keeps
 * state between calls.
 */
#include "emulation_model.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <utility>

#include "shared_routines.h"

namespace kessrin::emulation {

namespace {

// Dividing a base-10 logarithm by this gives a base-2 one, so Ct counts doublings; a tenfold step
// is 1 / 0.30102, about 3.32 cycles.
constexpr double kLog10Of2 = 0.30102;

bool IsReplicatedType(std::int32_t type) {
    return (type & kReplicatedTypes) != 0;
}

bool IsBlankOrNegative(std::int32_t type) {
    return type == kBlank || type == kNegativeControl;
}

// Compares the whole id, while IsReplicatedType tests bits; for a single-bit id both accept the
// same five types.
bool IsRisingType(std::int32_t type) {
    return type == kPositiveControl || type == kPureDye || type == kCustom2 || type == kStandard ||
           type == kUnknown;
}

// The remainders keep the offset bounded: replicate numbers 3 and 13 shift a reading equally. The
// random part runs from 0 to perRandom.
double Noise(double perRepNum, double perRepIndex, double perRandom, std::int32_t repNum,
             std::int32_t repIndex, RandomSource& random) {
    return perRepNum * (repNum % 10) + perRepIndex * (repIndex % 10) +
           perRandom * static_cast<double>(random.Next()) / 32767.0;
}

}  // namespace

// Code 0 also lands in layer 0, so BuildRunModel must drop samples without a dye before it calls
// this.
int DyeLayerIndex(std::int32_t dyeCode) {
    switch (dyeCode) {
        case 2:
            return 1;
        case 4:
            return 2;
        case 8:
            return 3;
        default:
            return 0;
    }
}

const ThermalTableB* FindCurrentRow(const std::vector<ThermalTableB>& rows, std::int16_t stage,
                                    std::int16_t step) {
    constexpr std::int16_t kContinuesCycle = -32768;
    if (rows.empty() || stage == 0 || step == 0) return nullptr;
    bool open = false;
    for (const ThermalTableB& row : rows) {
        if (row.Cycle != kContinuesCycle) {
            // Stages must ascend for this early exit. With rows (1,1), (continued,2), (2,1), stage
            // 1 step 2 finds the second row, and stage 1 step 3 ends here at the third.
            if (row.Cycle > stage) return nullptr;
            open = row.Cycle == stage;
        }
        if (open && row.Step == step) return &row;
    }
    return nullptr;
}

std::int16_t SaturatedCount(float value) {
    constexpr float kStart = 500.0f;
    constexpr float kSlope = 0.02f;
    // Written as a negation so that NaN also gives 0.
    if (!(value > kStart)) return 0;
    // In double: the single-precision slope makes 550 give 0.999... and so 0.
    const double count = std::trunc((static_cast<double>(value) - kStart) * static_cast<double>(kSlope));
    // The limit is applied before the cast, which could not hold a larger count. A value of 1000
    // gives 9, as the product falls just short of 10.
    return static_cast<std::int16_t>(std::min<double>(count, std::numeric_limits<std::int16_t>::max()));
}

int SamplesInUse(const WellInfo& well) {
    return std::clamp<int>(well.SampleCount, 0, kSlotsPerWell);
}

// The highest values must be known before any Ct can be worked out, hence a separate first pass.
// It also counts samples without a dye code.
RunModel BuildRunModel(const std::vector<WellInfo>& wells) {
    RunModel model;
    for (const WellInfo& well : wells) {
        for (int s = 0; s < SamplesInUse(well); ++s) {
            const WellSampleRecord& sample = well.Samples[static_cast<std::size_t>(s)];
            model.HighestQuantity = std::max(model.HighestQuantity, sample.Quantity);
            if (IsReplicatedType(sample.SampleTypeId))
                model.HighestReplicate =
                    std::max<std::int32_t>(model.HighestReplicate, sample.ReplicateNumber);
        }
    }

    for (const WellInfo& well : wells) {
        for (int s = 0; s < SamplesInUse(well); ++s) {
            const WellSampleRecord& sample = well.Samples[static_cast<std::size_t>(s)];
            EmulatedWellRecord record;
            if (sample.Quantity > 0) {
                // The highest quantity gets 12 and each halving adds one cycle: with a highest of
                // 1000, a sample of 250 gets about 14.
                record.Ct = 12 + std::log10(model.HighestQuantity / sample.Quantity) / kLog10Of2;
            } else if (IsReplicatedType(sample.SampleTypeId) && sample.ReplicateNumber > 0) {
                // Without a quantity, each replicate number below the highest counts as a tenfold
                // dilution: with a highest of 3, number 1 gets 12 + 2 x 3.32, about 18.64.
                record.Ct = 12 + (model.HighestReplicate - sample.ReplicateNumber) * (1 / kLog10Of2);
            } else {
                // Far beyond a normal cycle count, so the growth index stays at 0.
                record.Ct = 1000;
            }
            if (sample.PSCDyeCode == 0) continue;
            record.RepNum = sample.ReplicateNumber;
            record.SampQty = sample.Quantity;
            record.WellIndex = well.WellIndex;
            model.Layers[static_cast<std::size_t>(DyeLayerIndex(sample.PSCDyeCode))].push_back(record);
        }
    }

    // Rank of each Standard and Unknown sample among those of its layer with the
    // same type and replicate number.
    std::array<std::size_t, kDyeLayers> position{};
    std::array<std::map<std::pair<std::int32_t, std::int32_t>, std::int32_t>, kDyeLayers> counters;
    for (const WellInfo& well : wells) {
        for (int s = 0; s < SamplesInUse(well); ++s) {
            const WellSampleRecord& sample = well.Samples[static_cast<std::size_t>(s)];
            if (sample.PSCDyeCode == 0) continue;
            auto k = static_cast<std::size_t>(DyeLayerIndex(sample.PSCDyeCode));
            // This pass must visit and skip samples exactly as the one above, since position[k]
            // finds the record only by its order in the layer.
            EmulatedWellRecord& record = model.Layers[k][position[k]++];
            if (sample.ReplicateNumber == 0) continue;
            if (sample.SampleTypeId != kStandard && sample.SampleTypeId != kUnknown) continue;
            // A new key starts at 0, so three Unknown samples with replicate number 2 in one layer
            // rank 0, 1, 2.
            record.RepIndex = counters[k][{sample.SampleTypeId, sample.ReplicateNumber}]++;
        }
    }
    return model;
}

double ProfileMean(const std::vector<WellInfo>& wells, int layer) {
    double sum = 0;
    int n = 0;
    for (const WellInfo& well : wells) {
        // Wells off the plate count in neither the sum nor n; their row would index outside the
        // profile.
        if (!IsPlateWell(well.WellIndex)) continue;
        sum += kWellFactorProfile[static_cast<std::size_t>(RowOf(well.WellIndex))]
                                 [static_cast<std::size_t>(layer)];
        ++n;
    }
    return n > 0 ? sum / n : 0;
}

double AmplificationFraction(double ct, std::int32_t repeat, std::int32_t repNum, std::int32_t repIndex,
                             std::int32_t kind, std::int32_t sampleType, RandomSource& random) {
    double x = repeat - ct;
    // Index 39 is the last of the table, so later cycles stay on the plateau. Cycle 30 with Ct 12
    // reads entry 18, 0.726; a cycle before Ct reads entry 0.
    if (std::trunc(x) > 39) x = 39;
    const auto i = static_cast<std::size_t>(x > 0 ? std::trunc(x) : 0);
    double base = 0;
    if (kind == kKindReference) {
        base = 0.4;
    } else if (kind == kKindReporter) {
        if (IsBlankOrNegative(sampleType)) base = kAmplificationShape[0];
        if (IsRisingType(sampleType)) base = kAmplificationShape[i];
    } else if (kind == kKindQuencher) {
        if (IsBlankOrNegative(sampleType)) base = 0.3;
        // The quencher falls as the reporter rises: at 0.726 it is 0.3 x 0.274, about 0.082.
        if (IsRisingType(sampleType)) base = 0.3 * (1 - kAmplificationShape[i]);
    }
    return base + 0.1 + Noise(0.02, 0.02, 0.005, repNum, repIndex, random);
}

MeltCurve BuildMeltCurve(int layer) {
    MeltCurve curve;
    std::vector<double>& peak = curve.Peak;
    peak.assign(kMeltShape.begin(), kMeltShape.begin() + 50);
    // Each copy adds four half-degree points before the peak, so its top moves from 87 degrees in
    // layer 0 to 89, 91 and 93 in the next layers.
    for (int copy = 0; copy < layer; ++copy)
        peak.insert(peak.end(), kMeltShape.begin() + 46, kMeltShape.begin() + 50);
    const double height = kMeltPeakHeight[static_cast<std::size_t>(layer)];
    for (std::size_t i = 50; i < kMeltShape.size(); ++i) peak.push_back(height * kMeltShape[i]);

    double area = 0;
    for (double p : peak) area += p;
    area *= 1.0 / kMeltPointsPerDegree;
    // Scaling to unit area makes the concentration below fall from nearly 1 to about 0 at the last
    // point.
    if (area != 0)
        for (double& p : peak) p /= area;

    double running = 0;
    for (double p : peak) {
        running += p;
        curve.Concentration.push_back(1 - running * (1.0 / kMeltPointsPerDegree));
    }
    return curve;
}

double MeltValue(const MeltCurve& curve, double temperature) {
    if (curve.Concentration.empty()) return 0;
    double index = RoundHalfAwayFromZero(kMeltPointsPerDegree * (temperature - kLowerMeltTemperature));
    // Clamping comes before the cast, as a negative index could not be converted. At 87 degrees
    // the index is 54; the curve's own last point then limits it further.
    index = std::clamp(index, 0.0, 72.0);
    const auto last = static_cast<double>(curve.Concentration.size() - 1);
    return curve.Concentration[static_cast<std::size_t>(std::min(index, last))];
}

double MeltFraction(const MeltCurve& curve, double temperature, std::int32_t repNum, std::int32_t repIndex,
                    std::int32_t kind, std::int32_t sampleType, RandomSource& random) {
    double base = 0;
    if (kind == kKindReference) {
        base = 0.4;
    } else if (kind == kKindReporter) {
        // Blanks and negative controls keep the 60-degree value at all temperatures, so they show
        // no melting.
        if (IsBlankOrNegative(sampleType)) base = MeltValue(curve, kLowerMeltTemperature);
        if (IsRisingType(sampleType)) base = MeltValue(curve, temperature);
    } else if (kind == kKindQuencher) {
        if (IsBlankOrNegative(sampleType) || IsRisingType(sampleType)) base = 0.3;
    }
    return base + Noise(0.01, 0.005, 0.002, repNum, repIndex, random);
}

std::array<CannedCurve, kCannedCount> BuildCannedCurves() {
    std::array<CannedCurve, kCannedCount> curves{};
    for (std::size_t n = 0; n < curves.size(); ++n) {
        curves[n].WellIndex = kCannedWells[n];
        for (std::size_t j = 0; j < 20; ++j) {
            curves[n].Points[2 * j] = kCannedCurves[n][j];
            // Fills the odd points with midpoints, cut toward zero: -4 and 1 give -1. The 21st
            // table value serves only the last midpoint, (965 + 1080) / 2 = 1022.
            curves[n].Points[2 * j + 1] = (kCannedCurves[n][j] + kCannedCurves[n][j + 1]) / 2;
        }
    }
    return curves;
}

}  // namespace kessrin::emulation
