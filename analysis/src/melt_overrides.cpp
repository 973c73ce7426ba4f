// The user's melt peak edits carried over to newly found peaks, and the PCR
// correction factor of every well from its melt peaks.
#include "analysis/melt_curve.h"
#include "common/failure.h"
#include "platform/vbnum.h"

#include <string>

namespace analysis::modDDMeltCurve {

namespace {

using common::Trapped;
using common::TrappedVoid;

// Temperatures are matched to a tenth of a degree.
double Tenths(double t) {
    // 84.96 and 85.04 both become 850 and so count as the same temperature.
    return platform::vb::RoundHalfEven(10.0 * t);
}

// The valid peaks of a list.
std::span<MeltPeakRec> ValidPeaks(MeltPeakListRec& list) {
    // PeakCount can be smaller than the vector: a scan without peaks leaves one blank entry and a
    // count of 0. Both limits are applied so that the span never covers blank or absent entries.
    std::size_t count = list.PeakCount > 0 ? static_cast<std::size_t>(list.PeakCount) : 0;
    if (count > list.Peaks.size()) count = list.Peaks.size();
    return std::span<MeltPeakRec>(list.Peaks).first(count);
}

}  // namespace

bool IsUserOverrideActive(const MeltPeakRec& peak) {
    // A temperature override of 0.0 means that none was set. Deleting or flagging a peak counts as
    // an edit too.
    return peak.BeginTempOverride != 0.0 || peak.Deleted != 0 || peak.EndTempOverride != 0.0 ||
           peak.OverrideFlag != 0;
}

bool IsUserOverrideActiveInList(std::span<const MeltPeakRec> peaks) {
    for (const auto& p : peaks) {
        if (IsUserOverrideActive(p)) return true;
    }
    return false;
}

bool IsMeltPeakRecOverridden(const MeltPeakRec& scanned, const MeltPeakRec& override_) {
    if (!IsUserOverrideActive(override_)) return false;
    // Ranges that only touch do not overlap.
    if (scanned.BeginIndex > override_.BeginIndex) return scanned.BeginIndex < override_.EndIndex;
    return scanned.EndIndex > override_.BeginIndex;
}

bool IsMeltPeakRecBeyondOverrideRange(const MeltPeakRec& scanned, const MeltPeakRec& override_) {
    // The comparison is strict: a peak that begins at the edit's very end neither overlaps it nor
    // lies beyond it, so the edit is kept for the next peak.
    return IsUserOverrideActive(override_) && scanned.BeginIndex > override_.EndIndex;
}

std::int32_t FindNextOverrideRecord(std::span<const MeltPeakRec> previous, std::int32_t& position,
                                    const MeltPeakRec& scanned) {
    static const std::string kProc("FindNextOverrideRecord");
    return Trapped(kProc, [&]() -> std::int32_t {
        // The search resumes at the given position and moves it on a hit alone, so edits are taken
        // in list order.
        for (std::int32_t i = position > 0 ? position : 0; i < static_cast<std::int32_t>(previous.size());
             ++i) {
            const MeltPeakRec& p = previous[static_cast<std::size_t>(i)];
            if (IsUserOverrideActive(p) && !IsMeltPeakRecBeyondOverrideRange(scanned, p)) {
                position = i;
                return 0;
            }
        }
        return 1002;
    });
}

std::int32_t CorrectMeltPeakRecForOverrides(MeltPeakRec& peak, const MeltPeakSeriesRec& work) {
    static const std::string kProc("CorrectMeltPeakRecForOverrides");
    return Trapped(kProc, [&]() -> std::int32_t {
        if (peak.BeginTempOverride != 0.0) {
            // The typed temperature is mapped to a measured point, and BeginTemp takes that
            // point's temperature. The override field keeps the user's figure, so it can be mapped
            // anew on other data.
            peak.BeginIndex = DegreesToIndex(work.Temps, 0, peak.BeginTempOverride);
            peak.BeginTemp = work.Temps.at(static_cast<std::size_t>(peak.BeginIndex));
            peak.BeginValue = work.Values.at(static_cast<std::size_t>(peak.BeginIndex));
        }
        if (peak.EndTempOverride != 0.0) {
            peak.EndIndex = DegreesToIndex(work.Temps, 0, peak.EndTempOverride);
            peak.EndTemp = work.Temps.at(static_cast<std::size_t>(peak.EndIndex));
            peak.EndValue = work.Values.at(static_cast<std::size_t>(peak.EndIndex));
        }
        // A peak that was merely deleted or flagged keeps its scanned limits, maximum and area.
        if (peak.BeginTempOverride == 0.0 && peak.EndTempOverride == 0.0) return 0;
        // Runs after both limits have moved, since it searches between them. If no value there is
        // positive, PeakIndex stays and the lines below read the old point.
        ScanForRelativeMaximumBetweenLimits(peak, work);
        peak.PeakTemp = work.Temps.at(static_cast<std::size_t>(peak.PeakIndex));
        peak.PeakValue = work.Values.at(static_cast<std::size_t>(peak.PeakIndex));
        peak.Area = ComputeMeltPeakArea(peak.BeginIndex, peak.EndIndex, work, true);
        if (work.TotalArea > 0.0) peak.AreaFraction = peak.Area / work.TotalArea;
        return 0;
    });
}

std::int32_t DegreesToIndex(std::span<const double> temps, std::int32_t start, double temperature) {
    std::int32_t result = 0;
    static const std::string kProc("DegreesToIndex");
    Trapped(kProc, [&]() -> std::int32_t {
        const auto last = static_cast<std::int32_t>(temps.size()) - 1;
        const double wanted = Tenths(temperature);
        for (std::int32_t i = start > 0 ? start : 0; i <= last; ++i) {
            const double t = temps[static_cast<std::size_t>(i)];
            // Expects ascending temperatures. In 60.0, 60.5, 61.0 a request for 60.5 matches index
            // 1; 60.7 meets no equal tenth, passes at 61.0 and steps back to 1; 50 gives 0, and 70
            // runs off the end and gives 2. An empty list gives -1.
            if (Tenths(t) == wanted) {
                result = i;
                return 0;
            }
            if (t > temperature) {
                result = i - 1 > 0 ? i - 1 : 0;
                return 0;
            }
        }
        result = last;
        return 0;
    });
    return result;
}

void ApplyOverrideToScannedPeaks(std::vector<MeltPeakRec>& peaks, MeltPeakListRec& previous,
                                 const MeltPeakSeriesRec& work) {
    static const std::string kProc("ApplyOverrideToScannedPeaks");
    TrappedVoid(kProc, [&] {
        const std::span<MeltPeakRec> edits = ValidPeaks(previous);
        // The old edits carry indexes of the former data. They are mapped to the new series first,
        // because the matching below compares indexes.
        for (auto& e : edits) CorrectMeltPeakRecForOverrides(e, work);
        const auto past = static_cast<std::int32_t>(edits.size());
        std::int32_t c = 0;
        // True while c points at an edit that was found but not yet used. Both lists are walked
        // once, which needs peaks and edits in ascending order.
        bool waiting = false;
        for (auto& p : peaks) {
            // An edit that ends before this peak begins can match no later peak:
            // drop it so that it does not hold back the edits after it.
            if (waiting && IsMeltPeakRecBeyondOverrideRange(p, edits[static_cast<std::size_t>(c)])) {
                ++c;
                waiting = false;
            }
            if (!waiting && c < past) {
                if (FindNextOverrideRecord(edits, c, p) == 0) {
                    waiting = true;
                } else {
                    // No edit is left for this peak, and since later peaks begin further on, the
                    // search ends here.
                    c = past;
                }
            }
            if (waiting && IsMeltPeakRecOverridden(p, edits[static_cast<std::size_t>(c)])) {
                const MeltPeakRec& e = edits[static_cast<std::size_t>(c)];
                p.OverrideFlag = e.OverrideFlag;
                p.Deleted = e.Deleted;
                p.BeginTempOverride = e.BeginTempOverride;
                p.EndTempOverride = e.EndTempOverride;
                CorrectMeltPeakRecForOverrides(p, work);
                // An edit is used up by the first peak it overlaps, so it cannot mark two peaks.
                ++c;
                waiting = false;
            }
        }
    });
}

void GetSDLDataCountCorrection(double& factor, std::span<const MeltPeakRec> peaks, std::int32_t count) {
    static const std::string kProc("GetSDLDataCountCorrection");
    TrappedVoid(kProc, [&] {
        factor = 1.0;
        if (count == 0) return;
        // Walks from the last peak back and takes the first one that is not deleted and has area:
        // fractions 0.2 and 0.7 give 0.7, or 0.2 if the last is deleted. Without such a peak the
        // factor stays 1.0.
        for (auto it = peaks.rbegin(); it != peaks.rend(); ++it) {
            if (it->Deleted == 0 && it->AreaFraction > 0.0) {
                factor = it->AreaFraction;
                return;
            }
        }
    });
}

void GetSDLDataCountCorrectionList(std::vector<double>& factors, std::vector<std::int16_t>& positions,
                                   std::span<const MeltPeakListRec> lists) {
    static const std::string kProc("GetSDLDataCountCorrectionList");
    TrappedVoid(kProc, [&] {
        // Both lists run parallel to the input, and wells without a usable peak keep the neutral
        // factor 1.0.
        factors.assign(lists.size(), 1.0);
        positions.assign(lists.size(), 0);
        for (std::size_t i = 0; i < lists.size(); ++i) {
            GetSDLDataCountCorrection(factors[i], lists[i].Peaks, lists[i].PeakCount);
            positions[i] = lists[i].WellInfoIndex;
        }
    });
}

}  // namespace analysis::modDDMeltCurve
