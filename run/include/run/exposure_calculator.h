// The automatic exposure: after every reading it chooses the filter pair and the
// exposure code of the next one, so that every well of every dye layer is read
// at least once without saturation and as long as the saturation limits allow.
// Per filter pair it keeps a list of exposure codes (the multiplet), read once
// each per reading group until every well that saturated has also been read
// without saturating.
#pragma once

#include "opticaldata/file_checks.h"
#include "opticaldata/od_doc.h"
#include "opticaldata/user_analysis.h"
#include "platesetup/ps_doc.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace run {

struct FilterPairExposureRec {
    std::int32_t DyeLayer = 0;
    std::int16_t WellCount = 0;
    std::vector<std::int16_t> Exposures;  // the multiplet; element 0 is read first
    std::int16_t Index = 0;
    std::int16_t FilterPairCode = 0;  // 10 x (excitation + 1) + (emission + 1)
    std::string FluorName;
    bool Eliminated = false;          // never boosted again in this run
    std::vector<std::int16_t> Wells;  // positions in the plate's well-info table
};

struct ReadingSaturationRec {
    std::int16_t ExposureCode = 0;
    std::int32_t Reading = 0;  // index in the optical data list
    float Fraction = 0.0f;
    std::vector<std::pair<std::int16_t, std::int16_t>> Saturated;  // well index, saturated pixels
};

// What the calculator asks of the camera and the run.
class ExposureActions {
public:
    virtual ~ExposureActions() = default;
    virtual std::int16_t CurrentExposureCode() = 0;
    // The bias of the code, then the code itself; the exposure's status.
    virtual std::int32_t SetExposure(std::int16_t code) = 0;
    // Even exposure 0 saturates: the fault is set, the run paused, the user told once.
    virtual void ExposureLimitReached() = 0;
};

inline constexpr std::int16_t FilterPairCode(std::int16_t excitation, std::int16_t emission) {
    return static_cast<std::int16_t>(10 * (excitation + 1) + (emission + 1));
}

class ExposureCalculator {
public:
    explicit ExposureCalculator(ExposureActions& actions) : actions_(&actions) {}

    void InitExposureDatabase(const std::vector<opticaldata::FluorFilterRec>& sequence,
                              std::int16_t exposureInit, const platesetup::PSDocRec& plate,
                              const opticaldata::SaturationControlRec& limits);
    // After each stored reading `newest` (at `index` of the optical data list):
    // its reading group and closed flag are written into its header; `cursor`
    // receives the filter pair of the next reading. The status of the exposure change.
    std::int32_t SetNextCameraExposure(opticaldata::OpticalDataListEntry& newest, std::int32_t index,
                                       std::int16_t& cursor);
    // A step or repeat change ends the multiplet and the reading group in progress.
    std::int32_t AlertProtocolEventEC(std::int32_t psw, std::int16_t& cursor);

    // The steps, open for tests.
    bool IsBoostEventPossible() const;
    bool IsCurrentMultipletClosed() const;
    bool IsMultipletSubsetClosed(std::int32_t last, std::int32_t first) const;
    bool IsInReadingSaturationRecord(std::int32_t record, std::int16_t well) const;
    bool IsInEachReadingSaturationRecord(std::int32_t from, std::int32_t downTo, std::int16_t well) const;
    std::int32_t UpdateCurrentExposureMultiplet();
    void ClipCurrentExposureList();
    std::int16_t GetNextExposureIndex() const;
    std::int32_t FindFilterPairExposureRec(FilterPairExposureRec& rec) const;
    void LoadReadingSaturationRec(ReadingSaturationRec& rec, std::int32_t& total,
                                  const opticaldata::OpticalDataListEntry& reading, std::int32_t index) const;

    const std::vector<FilterPairExposureRec>& Database() const { return pairs_; }
    const std::vector<ReadingSaturationRec>& SaturationRecords() const { return records_; }
    std::int16_t CurrentFilterPair() const { return current_; }
    std::int32_t ReadingGroup() const { return group_; }

private:
    void updateReadingSaturationRecList(const opticaldata::OpticalDataListEntry& reading, std::int32_t index);
    FilterPairExposureRec& currentPair();
    const FilterPairExposureRec& currentPair() const;

    ExposureActions* actions_;
    std::vector<FilterPairExposureRec> pairs_;
    std::vector<ReadingSaturationRec> records_;
    opticaldata::SaturationControlRec limits_;
    std::int16_t current_ = 0;
    std::int16_t finished_ = 0;
    std::int32_t group_ = 1;
    bool forced_ = false;
    bool wholePlate_ = false;
};

}  // namespace run
