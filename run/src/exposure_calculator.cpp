/*
 * Picks the camera exposure for the next reading from how many wells saturated in the readings
 * before it. InitExposureDatabase sets up one record per filter pair; after that each new reading
 * goes to SetNextCameraExposure, which records its saturation and either extends the current
 * pair's exposure list or closes it and moves to the next pair. records_ covers the current pair
 * only and, like the pair's Exposures, runs from the longest exposure code to the shortest, an
 * order that several searches depend on. AlertProtocolEventEC ends a group of readings early when
 * the protocol moves on.
 */
#include "run/exposure_calculator.h"

#include "analysis/da_diagnostics.h"
#include "analysis/data_analyst.h"
#include "common/checked_index.h"
#include "common/diagnostics.h"
#include "common/failure.h"
#include "common/frmDiagnosticsMngr.h"
#include "opticaldata/od_documents.h"

#include <algorithm>

namespace run {

namespace {

// The boost test asks for a code below this one before adding 1, so 7 is the highest code a boost
// can reach.
constexpr std::int16_t kLongestExposure = 7;
using opticaldata::kUsePureDyeCalibration;
constexpr float kLogThreshold = 0.001f;
constexpr std::int32_t kExposureLimit = 1228;
constexpr std::int32_t kNotFound = 1002;
// A mask of two bits; either one set in the status word is enough.
constexpr std::int32_t kStepOrRepeatChanged = 0x1 | 0x8;

// Moves the last element to the front and keeps the order of the rest: 5, 4, 6 becomes 6, 5, 4.
template <class T>
void rotateLastToFront(std::vector<T>& list) {
    if (list.size() > 1) std::rotate(list.rbegin(), list.rbegin() + 1, list.rend());
}

}  // namespace

FilterPairExposureRec& ExposureCalculator::currentPair() {
    return common::detail::At(pairs_, current_);
}

const FilterPairExposureRec& ExposureCalculator::currentPair() const {
    return common::detail::At(pairs_, current_);
}

void ExposureCalculator::InitExposureDatabase(const std::vector<opticaldata::FluorFilterRec>& sequence,
                                              std::int16_t exposureInit, const platesetup::PSDocRec& plate,
                                              const opticaldata::SaturationControlRec& limits) {
    common::TrappedVoid("InitExposureDatabase", [&] {
        pairs_.clear();
        for (std::size_t i = 0; i < sequence.size(); ++i) {
            const opticaldata::FluorFilterRec& f = sequence[i];
            FilterPairExposureRec rec;
            rec.DyeLayer = f.DyeLayer;
            // Each pair starts with a single exposure; the list grows and is clipped as readings
            // come in, and carries over to the pair's next turn.
            rec.Exposures = {exposureInit};
            rec.Index = static_cast<std::int16_t>(i);
            rec.FilterPairCode = FilterPairCode(f.ExFilter.position, f.EmFilter.position);
            rec.FluorName = f.FluorName;
            std::int16_t count = 0;
            analysis::modDAUtils::DetermineDyeLayerWellInfoIndexList(plate, count, rec.Wells, f.DyeLayer);
            // Cuts the index list to the count reported, and a negative count to no wells.
            rec.Wells.resize(static_cast<std::size_t>(std::max<std::int16_t>(count, 0)));
            rec.WellCount = count;
            pairs_.push_back(std::move(rec));
        }
        limits_ = limits;
        current_ = 0;
        finished_ = 0;
        records_.clear();
        group_ = 1;
        forced_ = false;
        wholePlate_ = plate.Header.PlateSetupUse == kUsePureDyeCalibration;
    });
}

// The caller fills in only FilterPairCode; on a match the whole record is overwritten with a copy,
// otherwise it is left as it was.
std::int32_t ExposureCalculator::FindFilterPairExposureRec(FilterPairExposureRec& rec) const {
    for (const FilterPairExposureRec& p : pairs_) {
        if (p.FilterPairCode == rec.FilterPairCode) {
            rec = p;
            return 0;
        }
    }
    return kNotFound;
}

void ExposureCalculator::LoadReadingSaturationRec(ReadingSaturationRec& rec, std::int32_t& total,
                                                  const opticaldata::OpticalDataListEntry& reading,
                                                  std::int32_t index) const {
    total = 0;
    rec = ReadingSaturationRec{};
    rec.ExposureCode = reading.Header.ExposureCode;
    rec.Reading = index;
    const std::int16_t threshold = limits_.SatPixelCountThreshold;
    // total adds up the pixels of every well looked at, also those under the threshold. With a
    // threshold of 10, wells of 4, 10 and 25 pixels give two saturated wells and a total of 39.
    auto count = [&](const opticaldata::ODLWellValueRec& w) {
        if (w.SatPixels >= threshold) rec.Saturated.emplace_back(w.WellIndex, w.SatPixels);
        total += w.SatPixels;
    };
    // With the whole plate in use the fraction is taken over all wells of the reading, otherwise
    // only over the wells of the filter pair's dye layer: 3 saturated of 24 give 0.125.
    if (wholePlate_) {
        for (const auto& w : reading.Wells) count(w);
        if (reading.Header.WellCount != 0)
            rec.Fraction =
                static_cast<float>(rec.Saturated.size()) / static_cast<float>(reading.Header.WellCount);
        return;
    }
    FilterPairExposureRec pair;
    pair.FilterPairCode = FilterPairCode(reading.Header.ExcitationPosition, reading.Header.EmissionPosition);
    if (FindFilterPairExposureRec(pair) != 0) return;  // no wells of a filter pair the run does not read
    for (std::int16_t position : pair.Wells) count(common::detail::At(reading.Wells, position));
    // A dye layer without wells saturates nothing.
    if (!pair.Wells.empty())
        rec.Fraction = static_cast<float>(rec.Saturated.size()) / static_cast<float>(pair.Wells.size());
}

void ExposureCalculator::updateReadingSaturationRecList(const opticaldata::OpticalDataListEntry& reading,
                                                        std::int32_t index) {
    ReadingSaturationRec rec;
    std::int32_t total = 0;
    LoadReadingSaturationRec(rec, total, reading, index);
    records_.push_back(rec);
    // Nothing resets this mark short of InitExposureDatabase, so the pair gets no more boosts in
    // later groups either.
    if (rec.Fraction >= limits_.SWFTElim) currentPair().Eliminated = true;
    // A boosted exposure is longer than those before it and arrives last; one rotation restores
    // the order from longest to shortest.
    if (records_.front().ExposureCode < records_.back().ExposureCode) rotateLastToFront(records_);
    if (rec.Fraction >= kLogThreshold && common::DADiagnostics().Saturation) {
        std::string line;
        analysis::modDAUtils::FormatPCRHeadStatusBDiagnostic(line, reading.Header.HeadStatus);
        common::AddDiagnosticLine(line);
        line.clear();
        if (wholePlate_) {
            analysis::modDAUtils::FormatReadingSaturationSummaryRec(
                line, index, limits_, static_cast<std::int16_t>(rec.Saturated.size()), total);
        } else {
            analysis::modDAUtils::FormatDyeLayerSaturationSummaryRec(
                line, index, currentPair().FluorName, limits_,
                static_cast<std::int16_t>(rec.Saturated.size()), total);
        }
        common::AddDiagnosticLine(line);
    }
}

// A longer exposure is allowed only while no reading of the pair exceeds the boost limit. A
// fraction equal to the limit still allows it, and so does an empty records_, which counts as 0.
bool ExposureCalculator::IsBoostEventPossible() const {
    const FilterPairExposureRec& pair = currentPair();
    if (pair.Eliminated || pair.Exposures.empty() || pair.Exposures.front() >= kLongestExposure) return false;
    float largest = 0.0f;
    for (const auto& r : records_) largest = std::max(largest, r.Fraction);
    return !(largest > limits_.SWFTBoost);
}

bool ExposureCalculator::IsInReadingSaturationRecord(std::int32_t record, std::int16_t well) const {
    for (const auto& [index, pixels] : common::detail::At(records_, record).Saturated) {
        if (index == well) return true;
        // Stops early because the saturated wells are expected in ascending order of index; in
        // another order wells would be missed.
        if (index > well) return false;
    }
    return false;
}

// Walks from the shorter exposures to the longer ones. If from lies below downTo there is nothing
// to check and the answer is true.
bool ExposureCalculator::IsInEachReadingSaturationRecord(std::int32_t from, std::int32_t downTo,
                                                         std::int16_t well) const {
    for (std::int32_t r = from; r >= downTo; --r) {
        if (!IsInReadingSaturationRecord(r, well)) return false;
    }
    return true;
}

// The multiplet is closed when every well saturated in the shortest exposure is unsaturated in at
// least one other. Saturated wells {3, 7} then {3} leave it open because of well 3; {7} then {3}
// close it. A possible boost keeps it open regardless.
bool ExposureCalculator::IsCurrentMultipletClosed() const {
    if (IsBoostEventPossible()) return false;
    if (records_.empty()) return false;
    const auto last = static_cast<std::int32_t>(records_.size()) - 1;
    const ReadingSaturationRec& l = records_.back();
    if (l.Saturated.empty()) return true;
    if (last == 0) return false;
    for (const auto& [well, pixels] : l.Saturated) {
        if (IsInEachReadingSaturationRecord(last - 1, 0, well)) return false;
    }
    return true;
}

// The same test over the records first to last only, without the boost rule, so that clipping can
// try shorter stretches.
bool ExposureCalculator::IsMultipletSubsetClosed(std::int32_t last, std::int32_t first) const {
    const ReadingSaturationRec& l = common::detail::At(records_, last);
    if (l.Saturated.empty()) return true;
    if (last == first) return false;
    for (const auto& [well, pixels] : l.Saturated) {
        if (IsInEachReadingSaturationRecord(last - 1, first, well)) return false;
    }
    return true;
}

std::int32_t ExposureCalculator::UpdateCurrentExposureMultiplet() {
    return common::Trapped("UpdateCurrentExposureMultiplet", [&]() -> std::int32_t {
        FilterPairExposureRec& pair = currentPair();
        std::vector<std::int16_t>& list = pair.Exposures;
        const std::size_t before = list.size();
        if (IsBoostEventPossible()) {
            // Appended at the end for now; the rotation below brings it to the front.
            list.push_back(static_cast<std::int16_t>(list.front() + 1));
        } else if (records_.size() == list.size()) {
            const std::int16_t shortest = list.back();
            if (shortest > 0) {
                list.push_back(static_cast<std::int16_t>(shortest - 1));
            } else {
                actions_->ExposureLimitReached();
                return kExposureLimit;
            }
        }
        if (list.size() > before && list.front() < list.back()) rotateLastToFront(list);
        return 0;
    });
}

// Reduces the closed pair's list to at most three exposures. Positions in records_ and in
// Exposures must match here, since the range found in one is cut from the other.
void ExposureCalculator::ClipCurrentExposureList() {
    common::TrappedVoid("ClipCurrentExposureList", [&] {
        const auto last = static_cast<std::int32_t>(records_.size()) - 1;
        if (last < 0) return;
        std::int32_t start = 0;
        // Searches from the shortest exposure for one at the elimination limit and starts just
        // after it. If the shortest itself is at the limit, the start stays at 0.
        for (std::int32_t r = last; r >= 0; --r) {
            if (records_[static_cast<std::size_t>(r)].Fraction >= limits_.SWFTElim) {
                if (r != last) start = r + 1;
                break;
            }
        }
        std::int32_t n = last - start + 1;
        std::int32_t end = start;
        // Tries one, two, then three exposures from start and takes the first closed stretch;
        // failing that, drops the longest and tries again. With five records and no closed
        // stretch, start moves from 0 to 2 and positions 2 to 4 are kept.
        for (;;) {
            const std::int32_t m = std::min<std::int32_t>(n, 3);
            bool found = false;
            for (std::int32_t j = 0; j < m; ++j) {
                if (IsMultipletSubsetClosed(start + j, start)) {
                    end = start + j;
                    found = true;
                    break;
                }
            }
            if (found) break;
            if (n > 3) {
                --n;
                ++start;
                continue;
            }
            end = start + m - 1;
            break;
        }
        std::vector<std::int16_t>& list = currentPair().Exposures;
        if (end != static_cast<std::int32_t>(list.size()) - 1 || start > 0) {
            std::vector<std::int16_t> kept;
            for (std::int32_t p = start; p <= end; ++p) kept.push_back(common::detail::At(list, p));
            list = std::move(kept);
        }
    });
}

// Gives the first listed exposure not yet read, or the last one if all have been: list 5, 4, 3
// with 5 and 4 read gives position 2.
std::int16_t ExposureCalculator::GetNextExposureIndex() const {
    const std::vector<std::int16_t>& list = currentPair().Exposures;
    const auto size = static_cast<std::int16_t>(list.size());
    for (std::int16_t p = 0; p < size; ++p) {
        if (records_.empty()) return p;
        bool read = false;
        for (const auto& r : records_) {
            if (r.ExposureCode == list[static_cast<std::size_t>(p)]) {
                read = true;
                break;
            }
            // Records run downwards, so past this point the code cannot turn up any more.
            if (r.ExposureCode < list[static_cast<std::size_t>(p)]) break;
        }
        if (!read) return p;
    }
    return static_cast<std::int16_t>(size - 1);
}

std::int32_t ExposureCalculator::SetNextCameraExposure(opticaldata::OpticalDataListEntry& newest,
                                                       std::int32_t index, std::int16_t& cursor) {
    return common::Trapped("SetNextCameraExposure", [&]() -> std::int32_t {
        if (pairs_.empty()) return 0;
        bool closed = false;
        // A forced call brings no reading: newest is then only a placeholder and must not be
        // recorded.
        if (!forced_) {
            updateReadingSaturationRecList(newest, index);
            closed = IsCurrentMultipletClosed();
            newest.Header.ReadingGroup = group_;
            newest.Header.MultipletClosed = closed ? -1 : 0;
        }
        if (closed || forced_) {
            if (!records_.empty()) {
                // Must run before current_ moves on, as it works on the current pair. A forced end
                // skips it because the multiplet was not complete.
                if (closed) ClipCurrentExposureList();
                current_ =
                    static_cast<std::int16_t>((current_ + 1) % static_cast<std::int16_t>(pairs_.size()));
                cursor = current_;
                ++finished_;
            }
            // With three pairs, the third to close ends the group and the next reading gets a new
            // group number; a forced call ends it at once.
            if (finished_ == static_cast<std::int16_t>(pairs_.size()) || forced_) {
                finished_ = 0;
                forced_ = false;
                ++group_;
            }
            records_.clear();
        } else {
            // Extends the list first, so that the search below can find the added exposure.
            UpdateCurrentExposureMultiplet();
        }
        const std::int16_t next = common::detail::At(currentPair().Exposures, GetNextExposureIndex());
        // The camera is set only when the code really changes.
        if (next != actions_->CurrentExposureCode()) return actions_->SetExposure(next);
        return 0;
    });
}

// Acts only when a group has been started, by a finished pair or a recorded reading; otherwise a
// step or repeat change would use up a group number for nothing.
std::int32_t ExposureCalculator::AlertProtocolEventEC(std::int32_t psw, std::int16_t& cursor) {
    return common::Trapped("AlertProtocolEventEC", [&]() -> std::int32_t {
        if ((finished_ > 0 || !records_.empty()) && (psw & kStepOrRepeatChanged) != 0) {
            forced_ = true;
            opticaldata::OpticalDataListEntry unused;
            return SetNextCameraExposure(unused, -1, cursor);
        }
        return 0;
    });
}

}  // namespace run
