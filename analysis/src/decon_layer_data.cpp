// Deconvolved well data of the closed sets, and the response matrix elements of a
// pure-dye calibration plate.
#include "analysis/decon_database.h"

#include "analysis/exposure_codes.h"
#include "common/checked_index.h"
#include "common/failure.h"
#include "common/math_utils.h"
#include "common/raisers.h"
#include "common/table_hop.h"
#include "platesetup/ps_codes.h"
#include "platesetup/ps_validate.h"
#include "platform/ui_service.h"

#include <stdexcept>

namespace analysis {

namespace {

using common::detail::At;

// Composite record of dye-layer position p of a well.
const CompositeWellDataRec& WellComposite(const DCSRec& dcs, const DeconMatrixIndexRec& dmir,
                                          std::int16_t p) {
    // Both lists are subscripted by the layer position p, not by the dye's rank within the well.
    // With DyeIndexList {2, 0}, rank 0 means p = 2, so the record is number CompositeIndexList[2]
    // of master 2. Passing the rank itself would fetch another dye's record.
    return At(At(dcs.CompositeMasterRecList, p).CompositeWellDataRecList, At(dmir.CompositeIndexList, p));
}

}  // namespace

// Allocation comes first because the update walks dcs.SDLMasterRecList and queries wells by the
// DyeLayer that allocation copies in. A set with Pop of zero or less gets 1004 before anything is
// resized, and a failed allocation skips the update.
std::int32_t DeconvolutionLayer::DeconvolveCompositeMasterRecList(DCSRec& dcs, std::int16_t plateSetupUse) {
    return common::Trapped("DeconvolveCompositeMasterRecList", [&]() -> std::int32_t {
        if (dcs.Pop <= 0) return 1004;
        std::int32_t status = AllocSDLMasterRecList(dcs);
        if (status == 0) status = UpdateSDLMasterRecList(dcs, plateSetupUse);
        return status;
    });
}

std::int32_t DeconvolutionLayer::AllocSDLMasterRecList(DCSRec& dcs) const {
    return common::Trapped("AllocSDLMasterRecList", [&]() -> std::int32_t {
        // Masters follow the order of dyeLayers_, so a position d means the same dye in both.
        // Their well lists are sized later, when the active well count of each dye is known.
        SizeSDLMasterRecList(dcs, dyeLayers_.size());
        for (std::size_t d = 0; d < dyeLayers_.size(); ++d) {
            dcs.SDLMasterRecList[d].DyeLayer = dyeLayers_[d].DyeLayer;
            dcs.SDLMasterRecList[d].FluorKind = dyeLayers_[d].FluorKind;
            dcs.SDLMasterRecList[d].FluorAux = dyeLayers_[d].FluorAux;
        }
        return 0;
    });
}

// Works in two passes. The first sizes each dye's well list and, for pure-dye calibration, also
// copies the readings; the second, for regular PCR, solves well by well. They cannot be merged,
// since one PCR well writes to the masters of all its dyes and these must have been sized. Any
// other plateSetupUse ends with sized lists and status 0.
std::int32_t DeconvolutionLayer::UpdateSDLMasterRecList(DCSRec& dcs, std::int16_t plateSetupUse) {
    return common::Trapped("UpdateSDLMasterRecList", [&]() -> std::int32_t {
        if (dcs.Pop <= 0) return 1004;
        std::vector<std::int16_t>& wells = wells_;
        for (std::size_t d = 0; d < dcs.SDLMasterRecList.size(); ++d) {
            SDLMasterRec& master = dcs.SDLMasterRecList[d];
            std::int16_t count = 0;
            const std::int32_t s = analyst_->GetSDLActiveWellInfoListAnalysis(count, wells, master.DyeLayer);
            if (s != 0) return s;
            master.WellCount = count;
            // At least one record is requested even when the dye has no active well, so WellCount,
            // not the list size, tells how many records count.
            SizeWellList(master, static_cast<std::size_t>(std::max<std::int16_t>(1, count)));
            if (plateSetupUse != opticaldata::kUsePureDyeCalibration) continue;
            // i is the target's position among the dye's active wells, while At(wells, i) is the
            // well-info position. If wells is {4, 7}, well 7 goes to target record 1.
            for (std::int16_t i = 0; i < count; ++i) {
                std::int16_t c = 0;
                filter_->GetCompositeWellDataSourceIndex(dcs, c, static_cast<std::int16_t>(d), At(wells, i));
                const std::int32_t u =
                    UpdateSDLWellDataRecForCalibration(dcs, i, static_cast<std::int16_t>(d), c, At(wells, i));
                if (u != 0) return u;
            }
        }
        if (plateSetupUse != opticaldata::kUseRegularPCR) return 0;
        for (const DeconMatrixIndexRec& dmir : dmirs_) {
            if (dmir.ActiveFlag == 0) continue;
            const std::int32_t s = UpdateSDLWellDataRecsForPCR(dcs, dmir);
            if (s != 0) return s;
        }
        return 0;
    });
}

// Copies a well's readings without any matrix, since a pure-dye plate is what the response
// elements are measured from. dyeLayerPosition selects the master on both sides. The target's
// XList is not filled here.
std::int32_t DeconvolutionLayer::UpdateSDLWellDataRecForCalibration(DCSRec& dcs, std::int16_t activeWell,
                                                                    std::int16_t dyeLayerPosition,
                                                                    std::int16_t compositeIndex,
                                                                    std::int16_t wellInfoPosition) const {
    return common::Trapped("UpdateSDLWellDataRecForCalibration", [&]() -> std::int32_t {
        const CompositeWellDataRec& source =
            At(At(dcs.CompositeMasterRecList, dyeLayerPosition).CompositeWellDataRecList, compositeIndex);
        SDLWellDataRec& target =
            At(At(dcs.SDLMasterRecList, dyeLayerPosition).SDLWellDataRecList, activeWell);
        // A negative Population is raised to 0; converted to size_t it would ask for an enormous
        // list.
        const std::int32_t n = std::max(source.Population, 0);
        target.RFUList.assign(static_cast<std::size_t>(n), 0.0f);
        target.Capacity = n;
        for (std::int32_t k = 0; k < n; ++k) {
            target.RFUList[static_cast<std::size_t>(k)] =
                static_cast<float>(At(source.ResultRFUList, k).Value);
        }
        target.Population = n;
        target.WellInfoIndex = wellInfoPosition;
        return 0;
    });
}

// Solves a whole well with raw subscripts, after testing indexes and list sizes. Each false return
// comes before the first write, so the caller can hand the untouched well to the step-by-step
// path, which reports the fault. A new check therefore belongs above the first assign.
bool DeconvolutionLayer::DeconvolveWellInRange(DCSRec& dcs, const DeconMatrixIndexRec& dmir) const {
    constexpr std::int16_t kMaxDyes = 4;
    const std::int16_t dyes = dmir.DyeCount;
    if (dyes < 1 || dyes > kMaxDyes || dmir.DyeIndexList.size() < static_cast<std::size_t>(dyes))
        return false;
    // Matrices are stored by size: a three-dye well uses stores_[2], and its Matrix must hold at
    // least 9 values. stores_ needs an entry for each dye count up to kMaxDyes.
    const std::vector<DeconMatrixRec>& store = stores_[static_cast<std::size_t>(dyes - 1)];
    if (dmir.MatrixIndex < 0 || static_cast<std::size_t>(dmir.MatrixIndex) >= store.size()) return false;
    const std::vector<double>& w = store[static_cast<std::size_t>(dmir.MatrixIndex)].Matrix;
    if (w.size() < static_cast<std::size_t>(dyes * dyes)) return false;
    const CompositeWellDataRec* sources[kMaxDyes] = {};
    SDLWellDataRec* targets[kMaxDyes] = {};
    for (std::int16_t k = 0; k < dyes; ++k) {
        const std::int16_t p = dmir.DyeIndexList[static_cast<std::size_t>(k)];
        if (p < 0 || static_cast<std::size_t>(p) >= dcs.CompositeMasterRecList.size() ||
            static_cast<std::size_t>(p) >= dcs.SDLMasterRecList.size() ||
            static_cast<std::size_t>(p) >= dmir.CompositeIndexList.size() ||
            static_cast<std::size_t>(p) >= dmir.SDLIndexList.size())
            return false;
        const std::int16_t c = dmir.CompositeIndexList[static_cast<std::size_t>(p)];
        const std::int16_t t = dmir.SDLIndexList[static_cast<std::size_t>(p)];
        const auto& composites =
            dcs.CompositeMasterRecList[static_cast<std::size_t>(p)].CompositeWellDataRecList;
        auto& sdl = dcs.SDLMasterRecList[static_cast<std::size_t>(p)].SDLWellDataRecList;
        if (c < 0 || static_cast<std::size_t>(c) >= composites.size() || t < 0 ||
            static_cast<std::size_t>(t) >= sdl.size())
            return false;
        sources[k] = &composites[static_cast<std::size_t>(c)];
        targets[k] = &sdl[static_cast<std::size_t>(t)];
    }
    // The first dye's Population sets the number of readings for the whole well. Populations of 3
    // and 5 give 3 solved readings, the last two of the second dye being ignored; 5 and 3 make the
    // method return false.
    const std::int32_t n = sources[0]->Population;
    for (std::int16_t k = 0; k < dyes; ++k) {
        const CompositeWellDataRec& r = *sources[k];
        // A dye with fewer readings than the first is a fault the step-by-step path reports.
        if (n > 0 && (r.Population < n || r.ResultRFUList.size() < static_cast<std::size_t>(n) ||
                      r.XList.size() < static_cast<std::size_t>(n)))
            return false;
        for (std::int16_t j = 0; j < k; ++j) {
            // Dyes sharing one target record would overwrite each other's results, so such a well
            // is not solved here.
            if (targets[j] == targets[k]) return false;
        }
    }
    const std::size_t size = static_cast<std::size_t>(std::max(n, 0));
    for (std::int16_t k = 0; k < dyes; ++k) {
        targets[k]->RFUList.assign(size, 0.0f);
        targets[k]->XList.assign(size, 0.0f);
        targets[k]->Capacity = n;
    }
    double composite[kMaxDyes] = {};
    double temperatures[kMaxDyes] = {};
    for (std::size_t r = 0; r < size; ++r) {
        for (std::int16_t k = 0; k < dyes; ++k) {
            composite[k] = sources[k]->ResultRFUList[r].Value;
            temperatures[k] = sources[k]->XList[r];
        }
        // Sums in the order of the matrix product and of MatMean: the same bits.
        double sumT = 0.0;
        for (std::int16_t k = 0; k < dyes; ++k) sumT += temperatures[k];
        // The dyes of a reading share one X value, the mean over them: 60.0 and 60.5 store 60.25
        // in both targets.
        const float t = static_cast<float>(sumT / static_cast<double>(dyes));
        for (std::int16_t i = 0; i < dyes; ++i) {
            double sum = 0.0;
            // Row i belongs to the dye being solved, column j to the dye whose composite value is
            // read. A row {1.25, -0.25} with composites 100 and 40 gives 125 - 10 = 115. The sum
            // stays in double and is narrowed once, on storing.
            for (std::int16_t j = 0; j < dyes; ++j)
                sum += w[static_cast<std::size_t>(i * dyes + j)] * composite[j];
            targets[i]->RFUList[r] = static_cast<float>(sum);
            targets[i]->XList[r] = t;
        }
    }
    for (std::int16_t k = 0; k < dyes; ++k) {
        targets[k]->Population = n;
        targets[k]->WellInfoIndex = dmir.WellInfoIndex;
    }
    return true;
}

// Tries the direct solution first and, when that declines, does the same arithmetic with checked
// subscripts, one reading at a time. The try block turns an exception into a number, so that the
// error can be raised with plate index and cycle before the status is returned.
std::int32_t DeconvolutionLayer::UpdateSDLWellDataRecsForPCR(DCSRec& dcs,
                                                             const DeconMatrixIndexRec& dmir) const {
    const char* name = "UpdateSDLWellDataRecsForPCR";
    if (DeconvolveWellInRange(dcs, dmir)) return 0;
    std::int32_t status = 0;
    std::int32_t n = 0;
    try {
        n = WellComposite(dcs, dmir, At(dmir.DyeIndexList, 0)).Population;
        for (std::int16_t k = 0; k < dmir.DyeCount; ++k) {
            const std::int16_t p = At(dmir.DyeIndexList, k);
            // Targets are resized before the first reading, but Population and WellInfoIndex are
            // set after the last one. A failure midway can thus leave partly filled lists beside
            // the old Population.
            SDLWellDataRec& target =
                At(At(dcs.SDLMasterRecList, p).SDLWellDataRecList, At(dmir.SDLIndexList, p));
            target.RFUList.assign(static_cast<std::size_t>(std::max(n, 0)), 0.0f);
            target.XList.assign(static_cast<std::size_t>(std::max(n, 0)), 0.0f);
            target.Capacity = n;
        }
        // These members serve as work space from well to well, which saves allocations. Since this
        // const method changes them, two threads must not run it on the same object.
        std::vector<double>& composite = composite_;
        std::vector<double>& temperatures = temperatures_;
        std::vector<double>& pure = pure_;
        for (std::int32_t r = 0; r < n && status == 0; ++r) {
            status = LoadCompositeVectors(composite, temperatures, dcs, r, dmir);
            if (status != 0) break;
            // pure comes back in rank order: with DyeIndexList {2, 0}, pure[0] goes to master 2
            // and pure[1] to master 0.
            DeconvolveCompositeCountVector(pure, composite, dmir);
            const float t = static_cast<float>(common::modMathUtil::MatMean(temperatures));
            for (std::int16_t k = 0; k < dmir.DyeCount; ++k) {
                const std::int16_t p = At(dmir.DyeIndexList, k);
                SDLWellDataRec& target =
                    At(At(dcs.SDLMasterRecList, p).SDLWellDataRecList, At(dmir.SDLIndexList, p));
                At(target.RFUList, r) = static_cast<float>(At(pure, k));
                At(target.XList, r) = t;
            }
        }
    } catch (const std::exception& e) {
        status = common::FailureFrom(e, name).number;
    }
    if (status != 0) {
        common::modRaiseErr::Raise_ERROR_SDL_WELL_DATA_LOAD(name, dmir.PlateIndex, dcs.Cycle - 1, false);
        return status;
    }
    return common::Trapped(name, [&]() -> std::int32_t {
        for (std::int16_t k = 0; k < dmir.DyeCount; ++k) {
            const std::int16_t p = At(dmir.DyeIndexList, k);
            SDLWellDataRec& target =
                At(At(dcs.SDLMasterRecList, p).SDLWellDataRecList, At(dmir.SDLIndexList, p));
            target.Population = n;
            target.WellInfoIndex = dmir.WellInfoIndex;
        }
        return 0;
    });
}

// Gathers one reading across the dyes in rank order, the order of the matrix columns. The reading
// is tested against Population as well as the list sizes, because a list longer than Population
// would let a checked subscript pass.
std::int32_t DeconvolutionLayer::LoadCompositeVectors(std::vector<double>& composite,
                                                      std::vector<double>& temperatures, const DCSRec& dcs,
                                                      std::int32_t reading,
                                                      const DeconMatrixIndexRec& dmir) const {
    return common::Trapped("LoadCompositeVectors", [&]() -> std::int32_t {
        const std::size_t n = static_cast<std::size_t>(std::max<std::int16_t>(dmir.DyeCount, 0));
        composite.assign(n, 0.0);
        temperatures.assign(n, 0.0);
        for (std::int16_t k = 0; k < dmir.DyeCount; ++k) {
            const CompositeWellDataRec& r = WellComposite(dcs, dmir, At(dmir.DyeIndexList, k));
            // A dye with fewer readings than the first has no value here.
            if (reading >= r.Population) throw std::out_of_range("Subscript out of range");
            composite[static_cast<std::size_t>(k)] = At(r.ResultRFUList, reading).Value;
            temperatures[static_cast<std::size_t>(k)] = At(r.XList, reading);
        }
        return 0;
    });
}

void DeconvolutionLayer::DeconvolveCompositeCountVector(std::vector<double>& pure,
                                                        const std::vector<double>& composite,
                                                        const DeconMatrixIndexRec& dmir) const {
    common::TrappedVoid("DeconvolveCompositeCountVector", [&] {
        const DeconMatrixRec& w = At(DeconMatrixStore(dmir.DyeCount), dmir.MatrixIndex);
        modDeconvolutionLayer::DeconvolveCompositeCountVector(pure, composite, w.Matrix, dmir.DyeCount);
    });
}

// ---- pure-dye calibration ----

std::int32_t DeconvolutionLayer::ComputeResponseMatrixElements(const std::vector<DCSRec>& sets,
                                                               std::int32_t count, bool show) {
    // The order is fixed: check the plate, load the active wells, read the exposures, then measure
    // each filter and dye pair. Measuring reads calibration_ and both exposure members, so it
    // cannot move ahead. show governs the messages alone; the status is returned either way.
    const char* name = "ComputeResponseMatrixElements";
    return common::Trapped(name, [&]() -> std::int32_t {
        opticaldata::PSDocRec plate;
        analyst_->QueryODMasterRecPSDocRec(plate);
        const std::int16_t use = plate.Header.PlateSetupUse;
        std::int32_t status = 0;
        if (use != opticaldata::kUsePureDyeCalibration) {
            status = 1260;
            if (show) {
                modDeconvolutionLayer::AdviseUserDL(plate.FilePath, status, platform::mb::Exclamation,
                                                    platesetup::modPSUtils::GetPlateSetupUseString(use));
            }
        } else {
            status = platesetup::modPSUtils::ValidateSingleDyePerWell(plate);
            if (show && status == 1273) {
                common::modRaiseErr::Raise_ERROR_CALIBRATION_NO_FLUOR(name, plate.FilePath, false);
            } else if (show && status == 1261) {
                common::modRaiseErr::Raise_ERROR_CALIBRATION_MULTIPLE_DYES(name, plate.FilePath, false);
            }
        }
        if (status != 0) return status;
        LoadCMRCalibrationRecList();
        opticaldata::SaturationControlRec saturation;
        analyst_->QueryODSaturationControlRec(saturation);
        // Both members outlast the call, so they are cleared to keep an earlier plate's exposure
        // out of this run.
        referenceExposure_ = 0.0;
        dataExposure_ = 0.0;
        modDAUtils::CameraExposureCodeToValue(referenceExposure_, modDAUtils::kMaxExposureCode,
                                              modDAUtils::kAskCameraModel);
        // A code that does not convert leaves the data exposure at 0: values unscaled.
        if (modDAUtils::CameraExposureCodeToValue(dataExposure_, saturation.MaxExposureCode,
                                                  modDAUtils::kAskCameraModel) != 0) {
            dataExposure_ = 0.0;
        }
        // i is the filter position and j the dye position, both over the same layers: three layers
        // give up to nine elements.
        for (std::int16_t i = 0; i < DyeLayerCount() && status == 0; ++i) {
            for (std::int16_t j = 0; j < DyeLayerCount() && status == 0; ++j) {
                ResponseMatrixElementRecB rme{};
                status = ComputeResponseMatrixElement(rme, sets, count, i, j);
                if (status == 0) {
                    status = modTableHop::WriteResponseMatrixElementRecB(rme, true);
                } else if (status == 1043) {
                    // 1043 means that the pair had no readings. Clearing it lets the loops go on,
                    // and that element is not written.
                    status = 0;
                }
            }
        }
        if (status != 0 && show) {
            modDeconvolutionLayer::AdviseUserDL(name, status, platform::mb::Exclamation, "");
        }
        return status;
    });
}

void DeconvolutionLayer::LoadCMRCalibrationRecList() {
    common::TrappedVoid("LoadCMRCalibrationRecList", [&] {
        calibration_.assign(dyeLayers_.size(), CMRCalibrationRec{});
        for (std::size_t d = 0; d < dyeLayers_.size(); ++d) {
            CMRCalibrationRec& c = calibration_[d];
            c.DyeLayer = dyeLayers_[d].DyeLayer;
            std::int16_t n = 0;
            analyst_->GetSDLActiveWellInfoListAnalysis(n, c.ActiveWellList, c.DyeLayer);
            // The trim to n matters because GetReplicateMeanRFU walks the whole list and does not
            // look at ActiveWellCount.
            c.ActiveWellList.resize(static_cast<std::size_t>(std::max<std::int16_t>(n, 0)));
            c.ActiveWellCount = n;
        }
    });
}

// The mean is normalized whatever the status; with no readings it is 0 and stays 0. The caller
// writes the element on status 0 only.
std::int32_t DeconvolutionLayer::ComputeResponseMatrixElement(ResponseMatrixElementRecB& rme,
                                                              const std::vector<DCSRec>& sets,
                                                              std::int32_t count, std::int16_t filterPosition,
                                                              std::int16_t dyePosition) const {
    return common::Trapped("ComputeResponseMatrixElement", [&]() -> std::int32_t {
        LoadResponseMatrixElementRecB(rme, filterPosition, dyePosition);
        const std::int32_t status = GetReplicateMeanRFU(rme.Value, sets, count, filterPosition, dyePosition);
        NormalizeResponseMatrixElement(rme.Value);
        return status;
    });
}

// Pools the readings of one dye's wells over the first count sets, as seen through one filter.
// Unequal positions measure how much of a dye shows in another dye's layer. Each reading weighs
// the same: 10 and 20 in one well and 60 in another give 30, not the 37.5 of averaged well means.
// count may not exceed sets.size().
std::int32_t DeconvolutionLayer::GetReplicateMeanRFU(double& mean, const std::vector<DCSRec>& sets,
                                                     std::int32_t count, std::int16_t filterPosition,
                                                     std::int16_t dyePosition) const {
    return common::Trapped("GetReplicateMeanRFU", [&]() -> std::int32_t {
        mean = 0.0;
        std::int64_t k = 0;
        const CMRCalibrationRec& dye = At(calibration_, dyePosition);
        for (std::int32_t d = 0; d < count; ++d) {
            // Calibration data keep every well in well-info order: the position is the index.
            const auto& wells =
                At(At(sets, d).CompositeMasterRecList, filterPosition).CompositeWellDataRecList;
            for (std::int16_t w : dye.ActiveWellList) {
                const CompositeWellDataRec& r = At(wells, w);
                for (std::int32_t e = 0; e < r.Population; ++e) {
                    mean += At(r.ResultRFUList, e).Value;
                    ++k;
                }
            }
        }
        // Returning here avoids dividing zero by zero; mean is still 0.0 then.
        if (k == 0) return 1043;
        mean /= static_cast<double>(k);
        return 0;
    });
}

std::int32_t DeconvolutionLayer::NormalizeResponseMatrixElement(double& value) const {
    // Scales the value to the reference exposure, taking signal as proportional to exposure:
    // reference 100 and data 50 turn 20 into 40. The test also keeps zero out of the divisor.
    if (dataExposure_ > 0.0) value = referenceExposure_ / dataExposure_ * value;
    return 0;
}

}  // namespace analysis
