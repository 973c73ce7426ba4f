// Ordering and smoothing of the melt window's data set. Every series shares one
// temperature axis: decisions are taken on series 0 and applied to all series.
#include "analysis/melt_curve.h"
#include "common/diagnostics.h"
#include "common/failure.h"
#include "common/math_utils.h"
#include "common/table_hop.h"

#include <string>

namespace analysis::modDDMeltCurve {

namespace {

using common::Trapped;

// The points of series 0 (a subscript fault when there is none).
const std::vector<PCRPointDataRec>& FirstSeries(const PCRAmpCycleData& set) {
    return set.Series.at(0).Points;
}

// Shortens the point vectors and PPSer together, because some loops here are bounded by PPSer
// while FindLastMCPointDataRecInDCS and the filter go by the vector's size. It never lengthens a
// set.
void KeepPoints(PCRAmpCycleData& set, std::int32_t count) {
    if (count >= set.PPSer) return;
    for (auto& s : set.Series) s.Points.resize(static_cast<std::size_t>(count > 0 ? count : 0));
    set.PPSer = count;
}

void LogCount(const char* prefix, const char* label, std::int32_t flrId, std::int32_t count) {
    common::AddDiagnosticLine(std::string(prefix) + " Fluor=" + ::modTCUtilities::GetFluorNameFromId(flrId) +
                              " " + label + "= " + std::to_string(count));
}

// Trailing moving-mean width of the smoothing: four points, or fewer on short sets.
std::int32_t SmoothingWidth(const PCRAmpCycleData& set) {
    // The width comes from the last index, not the count: 10 points give 4, 4 points give 3 and a
    // single point gives 0.
    const auto last = static_cast<std::int32_t>(FirstSeries(set).size()) - 1;
    return last > 3 ? 4 : last;
}

}  // namespace

// Each mode depends on its order of steps. Consolidation compares neighbours only, so it needs
// sorted points; the two per-DCS modes find groups by Rep in the incoming order, so they must run
// before the sort rearranges readings by temperature.
std::int32_t PrefilterMeltCurveDataSet(PCRAmpCycleData& set, std::int16_t mode,
                                       std::int32_t smoothFilterWidth) {
    static const std::string kProc("PrefilterMeltCurveDataSet");
    return Trapped(kProc, [&]() -> std::int32_t {
        std::int32_t status = 0;
        switch (mode) {
            case kMeltPrefilterConsolidate:
                status = SortMeltCurveDataSet(set);
                if (status == 0) status = ConsolidateMultivaluedMCData(set);
                break;
            case kMeltPrefilterLastPerDCS:
                WindowMCDataLastPointPerDCS(set);
                status = SortMeltCurveDataSet(set);
                break;
            case kMeltPrefilterAveragePerDCS:
                status = AverageMCDataPerDCS(set);
                if (status == 0) status = SortMeltCurveDataSet(set);
                break;
            default:
                break;
        }
        // Any nonzero smoothFilterWidth switches smoothing on, and SmoothingWidth supplies the
        // width. It runs last because a moving mean mixes neighbours, which must already be in
        // their final order. The empty check keeps SmoothingWidth from subscripting a missing
        // series 0.
        if (smoothFilterWidth != 0 && !set.Series.empty()) FilterMeltCurvePointData(set, SmoothingWidth(set));
        return status;
    });
}

// Bubble sort by ascending Temp that ends after a pass without a swap. Temperatures 62, 60, 61
// take two swaps in the first pass, and a second pass confirms the order.
std::int32_t SortMeltCurveDataSet(PCRAmpCycleData& set) {
    static const std::string kProc("SortMeltCurveDataSet");
    return Trapped(kProc, [&]() -> std::int32_t {
        if (set.PPSer < 2) return 0;
        std::int32_t swaps = 0;
        bool swapped = true;
        while (swapped) {
            swapped = false;
            for (std::int32_t j = 0; j <= set.PPSer - 2; ++j) {
                const auto& p = FirstSeries(set);
                // The strict comparison leaves equal temperatures in their incoming order, so
                // consolidation later keeps the last of them; with >= equal neighbours would swap
                // forever.
                if (p.at(static_cast<std::size_t>(j)).Temp > p.at(static_cast<std::size_t>(j) + 1).Temp) {
                    SwapMeltCurvePointData(set, j, j + 1);
                    swapped = true;
                    ++swaps;
                }
            }
        }
        if (swaps > 0) LogCount("MCS:", "SwapCount", set.Series.at(0).FlrId, swaps);
        return 0;
    });
}

// Exchanges whole records in every series, so that one index keeps meaning the same reading in all
// of them.
std::int32_t SwapMeltCurvePointData(PCRAmpCycleData& set, std::int32_t a, std::int32_t b) {
    static const std::string kProc("SwapMeltCurvePointData");
    return Trapped(kProc, [&]() -> std::int32_t {
        for (auto& s : set.Series) {
            std::swap(s.Points.at(static_cast<std::size_t>(a)), s.Points.at(static_cast<std::size_t>(b)));
        }
        return 0;
    });
}

std::int32_t MoveMeltCurvePointData(PCRAmpCycleData& set, std::int32_t target, std::int32_t source) {
    static const std::string kProc("MoveMeltCurvePointData");
    return Trapped(kProc, [&]() -> std::int32_t {
        for (auto& s : set.Series) {
            s.Points.at(static_cast<std::size_t>(target)) = s.Points.at(static_cast<std::size_t>(source));
        }
        return 0;
    });
}

// Compacts in place: j is the last kept point, k the next one read. An equal Temp overwrites the
// kept point, so the later reading wins. Temperatures 60, 60, 61, 62, 62 become 60, 61, 62, with
// merged and j both ending at 2.
std::int32_t ConsolidateMultivaluedMCData(PCRAmpCycleData& set) {
    static const std::string kProc("ConsolidateMultivaluedMCData");
    return Trapped(kProc, [&]() -> std::int32_t {
        if (set.PPSer < 2) return 0;
        std::int32_t j = 0;
        std::int32_t merged = 0;
        for (std::int32_t k = 1; k <= set.PPSer - 1; ++k) {
            const auto& p = FirstSeries(set);
            if (p.at(static_cast<std::size_t>(k)).Temp == p.at(static_cast<std::size_t>(j)).Temp) {
                MoveMeltCurvePointData(set, j, k);
                ++merged;
            } else {
                if (k > j + 1) MoveMeltCurvePointData(set, j + 1, k);
                ++j;
            }
        }
        if (merged > 0) LogCount("MCC:", "ConsolidationCount", set.Series.at(0).FlrId, merged);
        if (j < set.PPSer - 1) KeepPoints(set, j + 1);
        return 0;
    });
}

// Rep values 1, 1, 2, 2, 2 keep indexes 1 and 4, moved to 0 and 1. The write position w never
// passes r, so no unread point is overwritten.
std::int32_t WindowMCDataLastPointPerDCS(PCRAmpCycleData& set) {
    static const std::string kProc("WindowMCDataLastPointPerDCS");
    return Trapped(kProc, [&]() -> std::int32_t {
        if (set.PPSer < 2) return 0;
        std::int32_t w = 0;
        std::int32_t r = 0;
        while (r < set.PPSer) {
            FindLastMCPointDataRecInDCS(FirstSeries(set), r);
            MoveMeltCurvePointData(set, w, r);
            ++w;
            ++r;
        }
        KeepPoints(set, w);
        return 0;
    });
}

// position goes in as the group's first index and comes out as its last. The group ends before the
// first Rep above that of its starting point, so an equal or smaller Rep stays inside; without a
// larger one it runs to the end.
void FindLastMCPointDataRecInDCS(const std::vector<PCRPointDataRec>& points, std::int32_t& position) {
    static const std::string kProc("FindLastMCPointDataRecInDCS");
    common::TrappedVoid(kProc, [&] {
        const auto last = static_cast<std::int32_t>(points.size()) - 1;
        if (position >= last) return;
        const std::int16_t first = points.at(static_cast<std::size_t>(position)).Rep;
        for (std::int32_t i = position + 1; i <= last; ++i) {
            if (points[static_cast<std::size_t>(i)].Rep > first) {
                position = i - 1;
                return;
            }
        }
        position = last;
    });
}

std::int32_t AverageMCDataPerDCS(PCRAmpCycleData& set) {
    static const std::string kProc("AverageMCDataPerDCS");
    return Trapped(kProc, [&]() -> std::int32_t {
        if (set.PPSer < 2) return 0;
        std::int32_t w = 0;
        std::int32_t r = 0;
        while (r < set.PPSer) {
            AverageMCDataForDCS(set, w, r);
            ++w;
            ++r;
        }
        KeepPoints(set, w);
        return 0;
    });
}

// Replaces the group starting at position by one point at target, and leaves position on the
// group's last index so that the caller's increment reaches the next group. Amp is the series' own
// mean, while Rep comes from the first and Temp from the last reading of series 0.
std::int32_t AverageMCDataForDCS(PCRAmpCycleData& set, std::int32_t target, std::int32_t& position) {
    static const std::string kProc("AverageMCDataForDCS");
    return Trapped(kProc, [&]() -> std::int32_t {
        const std::int32_t first = position;
        std::int32_t last = first;
        FindLastMCPointDataRecInDCS(FirstSeries(set), last);
        const PCRPointDataRec head = FirstSeries(set).at(static_cast<std::size_t>(first));
        const PCRPointDataRec tail = FirstSeries(set).at(static_cast<std::size_t>(last));
        for (auto& s : set.Series) {
            double mean = 0.0;
            AverageMCDataForSeriesDCS(mean, s.Points, first, last);
            s.Points.at(static_cast<std::size_t>(target)) = {mean, head.Rep, tail.Temp};
        }
        position = last;
        return 0;
    });
}

std::int32_t AverageMCDataForSeriesDCS(double& mean, const std::vector<PCRPointDataRec>& points,
                                       std::int32_t first, std::int32_t last) {
    static const std::string kProc("AverageMCDataForSeriesDCS");
    return Trapped(kProc, [&]() -> std::int32_t {
        double sum = 0.0;
        for (std::int32_t i = first; i <= last; ++i) sum += points.at(static_cast<std::size_t>(i)).Amp;
        const std::int32_t n = last - first + 1;
        // For an inverted range the sum is 0, and the floor of 1 makes the mean 0 instead of
        // dividing by zero.
        mean = sum / (n > 1 ? n : 1);
        return 0;
    });
}

// Smooths Amp only; Temp and Rep stay as they are. The point count of series 0 is applied to all
// series, so a shorter one causes a subscript fault.
void FilterMeltCurvePointData(PCRAmpCycleData& set, std::int32_t width) {
    static const std::string kProc("FilterMeltCurvePointData");
    common::TrappedVoid(kProc, [&] {
        const std::size_t count = FirstSeries(set).size();
        std::vector<double> input(count);
        std::vector<double> output;
        for (auto& s : set.Series) {
            for (std::size_t j = 0; j < count; ++j) input[j] = s.Points.at(j).Amp;
            if (count == 0) continue;
            common::modMathUtil::FdlFilterDataList(output, input, 1, width);
            for (std::size_t j = 0; j < count && j < output.size(); ++j) s.Points[j].Amp = output[j];
        }
    });
}

}  // namespace analysis::modDDMeltCurve
