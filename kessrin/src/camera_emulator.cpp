/*
 * Computes 96-well readings from the wheel positions, the exposure, the registered filter pairs
 * and the loaded plate and protocol. PrepareRun comes first, because RegisterFilterPair copies
 * data from the run model it builds. TakeReading then fetches the head status, picks one signal
 * model, and applies the row profile, the exposure ratio and a random offset in that order. With
 * either wheel at position 0 it takes a dark reading instead, which updates the dark level carried
 * from one reading to the next. The offset and saturation flags of the last lit reading are also
 * kept and reported again with a dark one.
 */
#include "camera_emulator.h"

#include "kessrin/kessrin_testing.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "ini_files.h"
#include "run_time_exec.h"
#include "shared_routines.h"
#include "tcd_doc.h"

namespace kessrin {

using emulation::kWells;
using Values = std::array<float, kWells>;

namespace {

constexpr int kWheelPositions = 6;
constexpr int kBiasMaximum = 255;
constexpr double kDarkBiasStep = 30;

// Positions run from 0 to 5, and 0 on either wheel makes TakeReading give a dark reading.
bool OnWheel(std::int32_t position) {
    return position >= 0 && position < kWheelPositions;
}

// Rows counted from a header; a negative count asks for nothing.
std::int32_t RowCount(std::int32_t count) {
    return std::max<std::int32_t>(count, 0);
}

}  // namespace

std::int32_t ReadingWaitMs() {
    // Read at each reading: a test shortens the wait for one program's run at a time.
    const char* text = std::getenv(KESSRIN_READING_WAIT_VARIABLE);
    if (text == nullptr || *text == '\0') return kReadingWaitMs;
    char* end = nullptr;
    errno = 0;
    const long ms = std::strtol(text, &end, 10);
    // The variable can only shorten the wait: "120" gives 120 ms, while "120ms", "-1", "900" and a
    // number too large for long all fall back to 500.
    if (errno != 0 || *end != '\0' || ms < 0 || ms > kReadingWaitMs) return kReadingWaitMs;
    return static_cast<std::int32_t>(ms);
}

// The four pointers are borrowed, so their objects must outlive any call that uses them. The
// canned curves are built once here and do not depend on the run.
CameraEmulator::CameraEmulator(RunTimeExec* command, TCDDoc* document, platform::Clock* clock,
                               RandomSource* random)
    : command_(command),
      document_(document),
      clock_(clock),
      random_(random),
      canned_(emulation::BuildCannedCurves()) {}

// ---- settings ----

Status CameraEmulator::SetBias(std::int32_t bias) {
    if (bias < 0 || bias > kBiasMaximum) return status::kCameraArgument;
    // Remembers the step for the next dark reading. Of several changes between two dark readings
    // only the latest counts: going 0, 10, 12 leaves a step of 2.
    previousBias_ = bias_;
    bias_ = bias;
    return status::kOk;
}

Status CameraEmulator::SetExposure(std::int32_t index) {
    if (index < 0 || index >= static_cast<std::int32_t>(emulation::kExposureTimes.size()))
        return status::kCameraArgument;
    exposureIndex_ = index;
    // The first exposure ever set becomes the reference for the object's lifetime, so its ratio is
    // 1 and later ones are measured against it.
    if (!referenceSet_) {
        referenceIndex_ = index;
        referenceSet_ = true;
    }
    RecomputeExposureRatio();
    return status::kOk;
}

// Divides the exposure time now set by the reference time. The ratio starts at 0 and gets its
// first value here, from SetExposure or from a dark reading.
void CameraEmulator::RecomputeExposureRatio() {
    exposureRatio_ =
        static_cast<double>(emulation::kExposureTimes[static_cast<std::size_t>(exposureIndex_)]) /
        emulation::kExposureTimes[static_cast<std::size_t>(referenceIndex_)];
}

Status CameraEmulator::SetCameraWheel(std::int32_t position) {
    if (!OnWheel(position)) return status::kCameraArgument;
    cameraWheel_ = position;
    return status::kOk;
}

Status CameraEmulator::SetLampWheel(std::int32_t position) {
    if (!OnWheel(position)) return status::kCameraArgument;
    lampWheel_ = position;
    return status::kOk;
}

Status CameraEmulator::SetFilterWheels(std::int32_t cameraPosition, std::int32_t lampPosition) {
    // Both positions are checked before either is stored, so a refused call never moves just one
    // wheel.
    if (!OnWheel(cameraPosition) || !OnWheel(lampPosition)) return status::kCameraArgument;
    cameraWheel_ = cameraPosition;
    lampWheel_ = lampPosition;
    return status::kOk;
}

void CameraEmulator::SetCameraPort(std::int32_t port, const std::string& folder) {
    cameraPort_ = port;
    maskFolder_ = folder;
}

Status CameraEmulator::RegisterFilterPair(const FilterPairInfoRec& rec, bool restart) {
    if (restart) {
        pairs_.fill(EmulatedFilterPair{});
        pairCount_ = 0;
    }
    // Four slots, one per dye layer: a fifth pair has nowhere to go.
    if (pairCount_ >= kFilterPairSlots) return status::kCameraArgument;
    // The order of registration decides the slot, and the slot picks the amplitude, crosstalk,
    // profile column and melt curve.
    const auto k = static_cast<std::size_t>(pairCount_);
    EmulatedFilterPair& pair = pairs_[k];
    pair = EmulatedFilterPair{};
    pair.ExcitationName = TextOf(rec.ExcitationName);
    pair.EmissionName = TextOf(rec.EmissionName);
    pair.FilterPairCode = rec.FilterPairCode;
    pair.Carried = rec.Carried;
    pair.FluorName = TextOf(rec.FluorName);
    pair.DyeCode = rec.PSCDyeCode;
    pair.PureDyeAmplitude = emulation::kPureDyeAmplitude[k];
    pair.Crosstalk = emulation::kPureDyeCrosstalk[k];
    // The mean and the well records are taken from the plate as it is loaded now. A later
    // PrepareRun does not refresh them, so the pairs must be registered again after it.
    pair.ProfileMean = emulation::ProfileMean(wells_, static_cast<int>(k));
    pair.Wells = model_.Layers[k];
    melt_[k] = emulation::BuildMeltCurve(static_cast<int>(k));
    ++pairCount_;
    return status::kOk;
}

// ---- run preparation ----

Status CameraEmulator::PrepareRun(std::int16_t protocolHandle, std::int16_t plateSetupHandle) {
    if (!document_) return status::kObjectMissing;
    // Handle 0 keeps the protocol already loaded and changes only the plate setup.
    if (protocolHandle != 0) {
        ProtocolDoc* protocol = nullptr;
        Status s = document_->ProtocolOf(protocolHandle, protocol);
        if (s != status::kOk) return s;
        ProtocolHeader header = protocol->GetHeader();
        std::vector<ThermalTableB> rows(static_cast<std::size_t>(RowCount(header.ThermalRowCount)));
        s = protocol->GetThermalRows(rows.data(), static_cast<std::int32_t>(rows.size()));
        if (s != status::kOk) return s;
        // Members are replaced only once header and rows have both been read. The protocol is in
        // force from here on, even if the plate setup below then fails.
        protocolHandle_ = protocolHandle;
        protocolHeader_ = std::move(header);
        thermalRows_ = std::move(rows);
    }

    PlateSetupDoc* plate = nullptr;
    Status s = document_->PlateSetupOf(plateSetupHandle, plate);
    if (s != status::kOk) return s;
    PlateSetupHeader header = plate->GetHeader();
    std::vector<SelFluorTableB> fluors(static_cast<std::size_t>(RowCount(header.SelFluorCount)));
    s = plate->GetSelFluorRows(fluors.data(), static_cast<std::int32_t>(fluors.size()));
    if (s != status::kOk) return s;
    std::vector<WellInfo> wells(static_cast<std::size_t>(RowCount(header.WellInfoCount)));
    s = plate->GetWellInfoRows(wells.data(), static_cast<std::int32_t>(wells.size()));
    if (s != status::kOk) return s;
    // As with the protocol, a failed read above leaves the former plate data whole.
    plateSetupHandle_ = plateSetupHandle;
    plateSetupHeader_ = std::move(header);
    selFluors_ = std::move(fluors);
    wells_ = std::move(wells);

    // Must follow the assignment of wells_, which it reads. The run stays prepared even when the
    // preferences below cannot be read and their status is returned.
    model_ = emulation::BuildRunModel(wells_);
    return ReadCameraPreferences(document_->IniFile(kRuxoIni), preferences_);
}

// ---- readings ----

int CameraEmulator::CurrentPair() const {
    // Lamp position 2 and camera position 3 give 10 * 3 + 4 = 34, which is compared with the
    // registered FilterPairCode.
    const int code = 10 * (lampWheel_ + 1) + (cameraWheel_ + 1);
    for (int k = 0; k < pairCount_; ++k)
        if (pairs_[static_cast<std::size_t>(k)].FilterPairCode == code) return k;
    // With two pairs registered, no match gives 2, an empty slot that can still be indexed. With
    // four it gives 4, past the end of pairs_, so callers must test the result first.
    return pairCount_;
}

const ThermalTableB* CameraEmulator::CurrentRow() const {
    return emulation::FindCurrentRow(thermalRows_, headStatus_.Stage, headStatus_.Step);
}

std::int32_t CameraEmulator::KindOf(std::int32_t dyeCode) const {
    // The layer index doubles as the row number in selFluors_. The cast turns a negative index
    // into a huge one, so the single test below covers both ends and gives kind 0.
    const auto index = static_cast<std::size_t>(emulation::DyeLayerIndex(dyeCode));
    return index < selFluors_.size() ? selFluors_[index].FluorKind : 0;
}

// Finds the well's place in the slot's own record list, which is not its plate index; -1 means the
// slot has no record for it.
int CameraEmulator::PositionIn(int slot, int well) const {
    const auto& records = pairs_[static_cast<std::size_t>(slot)].Wells;
    for (std::size_t i = 0; i < records.size(); ++i)
        if (records[i].WellIndex == well) return static_cast<int>(i);
    return -1;
}

Status CameraEmulator::TakeReading(float* values, float* darkLevel, float* offsets, std::int16_t* saturated) {
    if (command_) command_->FillPCRHeadStatusB(headStatus_);
    const ThermalTableB* row = CurrentRow();
    // Without a matching thermal row no flag is set, so the melt branch is not taken.
    const std::int16_t flags = row ? row->Flags : 0;

    Values v{};
    Status result = status::kOk;
    if (lampWheel_ == 0 || cameraWheel_ == 0) {
        result = DarkReading(values, darkLevel);
    } else {
        const int p = CurrentPair();
        const bool wellFactorStep =
            wellFactorRec_.StageNumber == headStatus_.Stage && wellFactorRec_.StepNumber == headStatus_.Step;
        // The order of these tests matters: a well factor step wins over a melt step, and a melt
        // step over the plate's use. The canned curves serve only when the run model has neither
        // replicates nor quantities.
        if (wellFactorStep) {
            WellFactorModel(p, v);
        } else if ((flags & emulation::kMeltStepFlag) != 0) {
            result = SampleModel(p, true, v);
        } else if (plateSetupHeader_.PlateSetupUse == 5) {
            PureDyeModel(p, v);
        } else if (model_.HighestReplicate != 0 || model_.HighestQuantity != 0) {
            result = SampleModel(p, false, v);
        } else {
            CannedModel(v);
            DyeTwoRule(v);
        }

        // With four pairs and none on the wheels there is no profile column to apply.
        if (!wellFactorStep && p < kFilterPairSlots) {
            // A profile value of 1.2 with a mean of 0.8 scales the well by 1.5; a mean of 0 leaves
            // out the division. Well factor steps skip this block because WellFactorModel has
            // already put the profile in the values, and it would count twice.
            const double mean = pairs_[static_cast<std::size_t>(p)].ProfileMean;
            for (int w = 0; w < kWells; ++w) {
                double factor = emulation::kWellFactorProfile[static_cast<std::size_t>(emulation::RowOf(w))]
                                                             [static_cast<std::size_t>(p)];
                double value = static_cast<double>(v[static_cast<std::size_t>(w)]) * factor;
                if (mean != 0) value /= mean;
                v[static_cast<std::size_t>(w)] = static_cast<float>(value);
            }
        }
        // Comes before the offset, so the offset does not grow with the exposure.
        for (float& value : v) value = static_cast<float>(static_cast<double>(value) * exposureRatio_);

        // One draw serves all 96 wells: r = 8 gives the offset 108, r = 7 gives 93.
        const std::int32_t r = random_->Next() % 50;
        const float offset = static_cast<float>(r % 2 == 0 ? 100 + r : 100 - r);
        lastOffset_ = offset;
        for (std::size_t w = 0; w < v.size(); ++w) {
            v[w] = v[w] + offset;
            // Judged on the final value, after profile, exposure and offset.
            lastSaturated_[w] = emulation::SaturatedCount(v[w]);
        }
        std::copy(v.begin(), v.end(), values);
    }

    // Reached by dark readings too, which pass on the offset and flags of the last lit reading, or
    // zeros if there was none.
    std::fill_n(offsets, kWells, lastOffset_);
    std::copy(lastSaturated_.begin(), lastSaturated_.end(), saturated);
    // The wait also follows a reading whose model failed; the values were delivered all the same.
    clock_->SleepMs(ReadingWaitMs());
    return result;
}

Status CameraEmulator::DarkReading(float* values, float* darkLevel) {
    std::fill_n(values, kWells, 0.0f);
    RecomputeExposureRatio();
    // From a level of 100, a bias change from 0 to 2 adds 2 * 30 and makes 160. At an exposure
    // ratio of 0.5 the caller gets 80 plus the noise, while 160 is carried on.
    const double biasStep = (bias_ - previousBias_) * kDarkBiasStep;
    // Uses up the step, so another dark reading at the same bias does not add it again.
    previousBias_ = bias_;
    // The carried level stays unscaled: scaling it here would compound the
    // exposure ratio on every dark reading.
    const double carried = std::max(0.0, biasStep + static_cast<double>(darkLevel_));
    darkLevel_ = static_cast<float>(carried);
    const double level = std::max(0.0, carried * exposureRatio_);
    *darkLevel = static_cast<float>(level + random_->Next() % 6);
    return status::kOk;
}

void CameraEmulator::WellFactorModel(int p, Values& v) const {
    // Leaves every value at 0, since the profile has no column for this index.
    if (p >= kFilterPairSlots) return;
    for (const WellInfo& well : wells_) {
        if (!emulation::IsPlateWell(well.WellIndex)) continue;
        v[static_cast<std::size_t>(well.WellIndex)] = static_cast<float>(
            emulation::kWellFactorProfile[static_cast<std::size_t>(emulation::RowOf(well.WellIndex))]
                                         [static_cast<std::size_t>(p)]);
    }
}

void CameraEmulator::PureDyeModel(int p, Values& v) const {
    const double crosstalk = p < kFilterPairSlots ? pairs_[static_cast<std::size_t>(p)].Crosstalk : 0;
    for (const WellInfo& well : wells_) {
        if (!emulation::IsPlateWell(well.WellIndex)) continue;
        for (int k = 0; k < pairCount_; ++k) {
            const int position = PositionIn(k, well.WellIndex);
            if (position < 0) continue;
            const double a = pairs_[static_cast<std::size_t>(k)].PureDyeAmplitude - position;
            v[static_cast<std::size_t>(well.WellIndex)] = static_cast<float>(k == p ? a : a * crosstalk);
            break;
        }
    }
}

// Sums, for each well, the samples' response matrix elements times their melt or amplification
// fractions. Wells outside the plate and samples without a dye or a record add nothing.
Status CameraEmulator::SampleModel(int p, bool melt, Values& v) {
    if (!document_) return status::kObjectMissing;
    const std::string rme = document_->IniFile(kRmeIni);
    std::string ex;
    std::string em;
    if (p < pairCount_) {
        ex = pairs_[static_cast<std::size_t>(p)].ExcitationName;
        em = pairs_[static_cast<std::size_t>(p)].EmissionName;
    }
    // Keeps the amplification model at cycle 1 or later when the head reports 0.
    const std::int32_t repeat = std::max<std::int32_t>(headStatus_.Repeat, 1);
    for (const WellInfo& well : wells_) {
        if (!emulation::IsPlateWell(well.WellIndex)) continue;
        double sum = 0;
        for (int s = 0; s < emulation::SamplesInUse(well); ++s) {
            const WellSampleRecord& sample = well.Samples[static_cast<std::size_t>(s)];
            if (sample.PSCDyeCode == 0) continue;
            const int k = emulation::DyeLayerIndex(sample.PSCDyeCode);
            // The layer index is used directly as a slot number here and for melt_ below, so pairs
            // must be registered in layer order.
            const int position = PositionIn(k, well.WellIndex);
            if (position < 0) continue;
            const EmulatedFilterPair& pair = pairs_[static_cast<std::size_t>(k)];
            const emulation::EmulatedWellRecord& record = pair.Wells[static_cast<std::size_t>(position)];
            const std::int32_t kind = KindOf(pair.DyeCode);
            const double fraction =
                melt ? emulation::MeltFraction(melt_[static_cast<std::size_t>(k)], headStatus_.Temperature,
                                               record.RepNum, record.RepIndex, kind, sample.SampleTypeId,
                                               *random_)
                     : emulation::AmplificationFraction(record.Ct, repeat, record.RepNum, record.RepIndex,
                                                        kind, sample.SampleTypeId, *random_);
            double element = 0;
            // Looks up the sample's own fluorophore against the filters now on the wheels, so a
            // dye also contributes to readings through other pairs.
            Status s2 = ReadResponseMatrixElement(rme, pair.FluorName, ex, em, element);
            // Stops at the first failed lookup: wells already done keep their sums, the rest stay
            // 0, and TakeReading still processes them.
            if (s2 != status::kOk) return s2;
            sum += element * fraction;
        }
        v[static_cast<std::size_t>(well.WellIndex)] = static_cast<float>(sum);
    }
    return status::kOk;
}

void CameraEmulator::CannedModel(Values& v) const {
    // Repeat 1 reads point 0. Repeat 0 is held at that point too, and repeats past the curve's end
    // stay on its last point.
    const std::int32_t c = std::clamp<std::int32_t>(headStatus_.Repeat - 1, 0, emulation::kCannedPoints - 1);
    for (const emulation::CannedCurve& curve : canned_)
        v[static_cast<std::size_t>(curve.WellIndex)] =
            static_cast<float>(curve.Points[static_cast<std::size_t>(c)]) * 0.4f;
    // Set after the loop so that it overrides any curve for well 0; profile, exposure and offset
    // still apply to it.
    v[0] = 99;
}

// Lowers the value once for each sample from the first with code 2 onwards. Codes 2, 0 turn 90
// into 10, while codes 0, 2 give 30.
void CameraEmulator::DyeTwoRule(Values& v) const {
    for (const WellInfo& well : wells_) {
        if (!emulation::IsPlateWell(well.WellIndex)) continue;
        float& value = v[static_cast<std::size_t>(well.WellIndex)];
        bool marked = false;
        for (int s = 0; s < emulation::SamplesInUse(well); ++s) {
            const std::int32_t code = well.Samples[static_cast<std::size_t>(s)].PSCDyeCode;
            if (code == 2) {
                marked = true;
            } else if (code != 0) {
                // Any other dye ends the well at once: codes 2, 1, 2 divide a single time, and a
                // leading 1 leaves the value alone.
                break;
            }
            if (marked) value = value / 3;
        }
    }
}

}  // namespace kessrin
