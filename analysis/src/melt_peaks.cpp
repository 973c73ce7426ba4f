// -dF/dT data of the melt curves and the peaks of every well's series.
#include "analysis/melt_curve.h"
#include "common/failure.h"
#include "common/wells.h"
#include "platform/vbnum.h"

#include <stdexcept>
#include <string>

namespace analysis::modDDMeltCurve {

namespace {

using common::Trapped;
using common::TrappedVoid;

// Visual Basic's True. The tests in this code compare against 0, so the sign does not matter to
// them.
constexpr std::int16_t kTrue = -1;
// A peak must hold this share of the series' positive area.
constexpr double kMinAreaShare = 0.03;
// Slopes (per degree) within this band count as a plateau.
constexpr double kFlatSlope = 0.3;

double V(const MeltPeakSeriesRec& w, std::int32_t i) {
    return w.Values.at(static_cast<std::size_t>(i));
}
double T(const MeltPeakSeriesRec& w, std::int32_t i) {
    return w.Temps.at(static_cast<std::size_t>(i));
}
bool IsFlat(const MeltPeakSeriesRec& w, std::int32_t i) {
    const double slope = w.TempSlope.at(static_cast<std::size_t>(i));
    return -kFlatSlope < slope && slope < kFlatSlope;
}

// A peak is counted when above the threshold and neither edited nor deleted.
bool IsCounted(const MeltPeakRec& p) {
    return p.AboveThreshold != 0 && p.OverrideFlag == 0 && p.Deleted == 0;
}

// True unless a value within `width` points on either side compares `beats` v(a).
template <class Beats>
bool IsRelativeExtreme(std::span<const double> v, std::int32_t a, std::int32_t width, Beats beats) {
    const auto n = static_cast<std::int32_t>(v.size());
    const double centre = v[static_cast<std::size_t>(a)];
    const std::int32_t lo = a - width > 0 ? a - width : 0;
    const std::int32_t hi = a + width < n - 1 ? a + width : n - 1;
    // The window is clipped at both ends of the data. The comparisons passed in are strict, so
    // equal neighbours do not disqualify a point: in 1, 3, 3, 1 both 3s are maxima.
    for (std::int32_t i = lo; i <= hi; ++i) {
        if (i != a && beats(v[static_cast<std::size_t>(i)], centre)) return false;
    }
    return true;
}

void CheckIndex(std::span<const double> values, std::int32_t index) {
    // Needed because IsRelativeExtreme reads the span without bounds checks.
    if (index < 0 || static_cast<std::size_t>(index) >= values.size()) throw std::out_of_range("subscript");
}

// The untrapped forms the scan runs on; a fault reaches the scan step's trap.
bool RelativeMax(std::span<const double> values, std::int32_t index, std::int32_t width) {
    CheckIndex(values, index);
    return IsRelativeExtreme(values, index, width, [](double n, double c) { return n > c; });
}

bool RelativeMin(std::span<const double> values, std::int32_t index, std::int32_t width) {
    CheckIndex(values, index);
    return IsRelativeExtreme(values, index, width, [](double n, double c) { return n < c; });
}

double PeakArea(std::int32_t first, std::int32_t last, const MeltPeakSeriesRec& work, bool positiveOnly) {
    double area = 0.0;
    // A sum of rectangles, each as high as its right-hand point, so the first point adds no area.
    // Temperatures 80, 80.5, 81 with values 1, 2, 4 give 0.5 * 2 + 0.5 * 4 = 3.
    for (std::int32_t i = first + 1; i <= last; ++i) {
        const double v = V(work, i);
        // Dips below zero are skipped, not subtracted, so they cannot cancel the area of a peak.
        if (positiveOnly && !(v > 0.0)) continue;
        area += (T(work, i) - T(work, i - 1)) * v;
    }
    return area;
}

std::int32_t MaxBetweenLimits(MeltPeakRec& peak, const MeltPeakSeriesRec& work) {
    std::int32_t best = -1;
    double bestValue = 0.0;
    for (std::int32_t i = peak.BeginIndex; i <= peak.EndIndex; ++i) {
        const double v = V(work, i);
        // Of equal values the first wins. Values at or below zero are passed over.
        if (v > 0.0 && (best < 0 || v > bestValue)) {
            best = i;
            bestValue = v;
        }
    }
    // With no positive value between the limits, PeakIndex and AboveThreshold keep what they had.
    if (best < 0) return 1002;
    peak.PeakIndex = best;
    peak.AboveThreshold = bestValue >= work.PeakThreshold ? kTrue : 0;
    return 0;
}

}  // namespace

void ComputeMeltPeakDataSetForDyeLayer(PCRAmpCycleData& peakData, const PCRAmpCycleData& meltData,
                                       std::int32_t smoothFilterWidth) {
    static const std::string kProc("ComputeMeltPeakDataSetForDyeLayer");
    TrappedVoid(kProc, [&] {
        const std::int32_t count = meltData.PPSer;
        peakData.NmSer = meltData.NmSer;
        peakData.PPSer = count;
        peakData.Series.assign(static_cast<std::size_t>(meltData.NmSer > 0 ? meltData.NmSer : 0), {});
        peakData.TmBs.assign(static_cast<std::size_t>(count > 0 ? count : 0), 0.0);
        for (std::size_t s = 0; s < peakData.Series.size(); ++s) {
            const PCRAmpSeriesRec& m = meltData.Series.at(s);
            PCRAmpSeriesRec& d = peakData.Series[s];
            d.Points.assign(static_cast<std::size_t>(count > 0 ? count : 0), {});
            if (count > 0) {
                // The first reading has no predecessor and so no difference. It still takes repeat
                // and temperature, which keeps the points aligned with the melt data.
                d.Points[0].Rep = m.Points.at(0).Rep;
                d.Points[0].Temp = m.Points.at(0).Temp;
            }
            // The sign is turned so that falling fluorescence gives a positive peak: a drop from
            // 100 to 90 is stored as 10.
            for (std::int32_t j = 1; j < count; ++j) {
                const auto& cur = m.Points.at(static_cast<std::size_t>(j));
                const auto& prev = m.Points.at(static_cast<std::size_t>(j) - 1);
                // A fixed step of one point: the fluorescence drop per reading.
                d.Points[static_cast<std::size_t>(j)] = {-(cur.Amp - prev.Amp) / 1.0, cur.Rep, cur.Temp};
            }
            d.DeconDLIndex = m.DeconDLIndex;
            d.FlrId = m.FlrId;
            d.SerNum = m.SerNum;
            d.WlIdx = m.WlIdx;
            d.WellInfoIndex = m.WellInfoIndex;
        }
        if (smoothFilterWidth != 0 && !peakData.Series.empty()) {
            const std::int32_t last = count - 1;
            // The filter width is 4, or the last index for short series: 3 points give 2.
            FilterMeltCurvePointData(peakData, last > 3 ? 4 : last);
        }
    });
}

std::int32_t LoadMeltPeakListRec(MeltPeakListRec& list, const PCRAmpSeriesRec& series, double& threshold) {
    static const std::string kProc("LoadMeltPeakListRec");
    return Trapped(kProc, [&]() -> std::int32_t {
        list.DeconDLIndex = series.DeconDLIndex;
        list.FlrId = series.FlrId;
        list.SerNum = series.SerNum;
        list.WlIdx = series.WlIdx;
        list.WellInfoIndex = series.WellInfoIndex;
        MeltPeakSeriesRec work;
        // The peaks already in the list are left in place here, because the scan takes names and
        // user edits from them. If the analysis fails they stay as they are.
        const std::int32_t status = AnalyzeMeltPeakSeries(work, series, threshold);
        if (status == 0) {
            list.TotalArea = work.TotalArea;
            ScanForValidPeaks(list, work);
        }
        return status;
    });
}

std::int32_t AnalyzeMeltPeakSeries(MeltPeakSeriesRec& work, const PCRAmpSeriesRec& series,
                                   double& threshold) {
    static const std::string kProc("AnalyzeMeltPeakSeries");
    return Trapped(kProc, [&]() -> std::int32_t {
        const auto n = static_cast<std::int32_t>(series.Points.size());
        work.ValueCount = n;
        work.Temps.resize(static_cast<std::size_t>(n));
        work.Values.resize(static_cast<std::size_t>(n));
        for (std::size_t i = 0; i < series.Points.size(); ++i) {
            work.Temps[i] = series.Points[i].Temp;
            work.Values[i] = series.Points[i].Amp;
        }
        // The positive area of the whole series is the base for the minimum share of a peak and
        // for AreaFraction.
        work.TotalArea = PeakArea(0, n - 1, work, true);
        work.PeakThreshold = threshold;
        double perDegree = 0.0;
        if (n > 0) {
            const double span = work.Temps.back() - work.Temps.front();
            // The density of points sets the width in points: 71 points over 35 degrees give about
            // 2.03 and width 2, while 176 points give about 5.03, rounded to 5 and capped at 4. A
            // span of 0 falls to the lower limit of 2.
            if (span != 0.0) perDegree = n / span;
        }
        std::int32_t width = platform::vb::CLng(perDegree);
        if (width < 2) width = 2;
        if (width > 4) width = 4;
        work.MinPeakWidth = width;
        // A fixed step of 0.0 selects the measured temperature differences.
        ComputeSequenceDerivative(work.TempSlope, work.Values, work.Temps, 0.0);
        return 0;
    });
}

void ComputeSequenceDerivative(std::vector<double>& out, std::span<const double> y, std::span<const double> x,
                               double fixedStep) {
    static const std::string kProc("ComputeSequenceDerivative");
    TrappedVoid(kProc, [&] {
        // The first slope stays 0 for want of a predecessor, so IsFlat sees the first point as
        // flat.
        out.assign(y.size(), 0.0);
        for (std::size_t i = 1; i < y.size(); ++i) {
            // x is needed only without a fixed step, and then it must be as long as y.
            if (i >= x.size() && fixedStep == 0.0) throw std::out_of_range("subscript");
            double dx = fixedStep != 0.0 ? fixedStep : x[i] - x[i - 1];
            // Two readings at the same temperature count as one unit apart, which avoids a
            // division by zero.
            if (dx == 0.0) dx = 1.0;
            out[i] = (y[i] - y[i - 1]) / dx;
        }
    });
}

void ScanForValidPeaks(MeltPeakListRec& list, const MeltPeakSeriesRec& work) {
    static const std::string kProc("ScanForValidPeaks");
    TrappedVoid(kProc, [&] {
        // Collected apart from list, whose old peaks are still needed below for names and edits.
        MeltPeakListRec found;
        found.Peaks.reserve(10);
        const std::int32_t n = work.ValueCount;
        std::int32_t i = 0;
        while (i < n - 1) {
            MeltPeakRec scan;
            // No further maximum above zero: the walk is done.
            if (ScanForNextRelativeMaximum(scan, i, work) != 0) break;
            // The boundary scan reads this as its lower limit, so its leftward walk stops at the
            // start of this round.
            scan.BeginIndex = i;
            ScanForPeakBoundaryPoints(scan, work);
            RefinePeakScan(scan, work);
            if (IsValidScannedPeak(scan, work)) {
                LoadMeltPeakRecFromScan(scan, work);
                const auto k = static_cast<std::int32_t>(found.Peaks.size());
                // Names pass on by order, not by temperature: the second valid peak inherits the
                // name of the former second peak. PeakCount keeps blank entries from being used.
                if (k < list.PeakCount && static_cast<std::size_t>(k) < list.Peaks.size()) {
                    scan.PeakName = list.Peaks[static_cast<std::size_t>(k)].PeakName;
                }
                found.Peaks.push_back(scan);
            }
            // The end never lies before the scan start; the guard keeps the walk finite.
            i = scan.EndIndex + 1 > i ? scan.EndIndex + 1 : i + 1;
        }
        found.PeakCount = static_cast<std::int32_t>(found.Peaks.size());
        const auto previousCount = static_cast<std::size_t>(list.PeakCount > 0 ? list.PeakCount : 0);
        if (previousCount != 0 &&
            IsUserOverrideActiveInList(
                std::span<const MeltPeakRec>(list.Peaks)
                    .first(previousCount < list.Peaks.size() ? previousCount : list.Peaks.size()))) {
            // Applied before the sums, because edited and deleted peaks are left out of the
            // selected area.
            ApplyOverrideToScannedPeaks(found.Peaks, list, work);
        }
        ComputePeakAreaSelected(found);
        // Divides by the SelectedArea computed in the step before.
        ComputePeakAreaFractionalSelected(found);
        list.SelectedArea = found.SelectedArea;
        list.PeakCount = found.PeakCount;
        list.Peaks = std::move(found.Peaks);
        // The vector keeps one blank entry even without peaks, so PeakCount and not its size tells
        // how many peaks there are.
        if (list.Peaks.empty()) list.Peaks.resize(1);
        if (list.PeakCount != 0) LoadMeltPeakIds(list);
    });
}

std::int32_t ScanForNextRelativeMaximum(MeltPeakRec& scan, std::int32_t start,
                                        const MeltPeakSeriesRec& work) {
    static const std::string kProc("ScanForNextRelativeMaximum");
    return Trapped(kProc, [&]() -> std::int32_t {
        double best = 0.0;
        bool above = false;
        for (std::int32_t i = start; i <= work.ValueCount - 1; ++i) {
            const double v = V(work, i);
            // Only a new high since the start is tested, and best begins at 0, so zero and
            // negative values are never peaks.
            if (!(v >= 0.0 && v > best)) continue;
            best = v;
            if (v >= work.PeakThreshold) above = true;
            // With width 2, the values 1, 4, 3, 6, 2, 1 give index 3: the 4 fails because 6 lies
            // two points away.
            if (RelativeMax(work.Values, i, work.MinPeakWidth)) {
                scan.AboveThreshold = above ? kTrue : 0;
                scan.PeakIndex = i;
                return 0;
            }
        }
        return 1002;
    });
}

bool IsRelativeMaximum(std::span<const double> values, std::int32_t index, std::int32_t width) {
    bool result = true;
    static const std::string kProc("IsRelativeMaximum");
    TrappedVoid(kProc, [&] {
        if (index < 0 || static_cast<std::size_t>(index) >= values.size())
            throw std::out_of_range("subscript");
        // Same test as RelativeMax, but with a trap of its own for direct callers.
        result = IsRelativeExtreme(values, index, width, [](double n, double c) { return n > c; });
    });
    return result;
}

bool IsRelativeMinimum(std::span<const double> values, std::int32_t index, std::int32_t width) {
    bool result = true;
    static const std::string kProc("IsRelativeMinimum");
    TrappedVoid(kProc, [&] {
        if (index < 0 || static_cast<std::size_t>(index) >= values.size())
            throw std::out_of_range("subscript");
        result = IsRelativeExtreme(values, index, width, [](double n, double c) { return n < c; });
    });
    return result;
}

std::int32_t ScanForPeakBoundaryPoints(MeltPeakRec& scan, const MeltPeakSeriesRec& work) {
    static const std::string kProc("ScanForPeakBoundaryPoints");
    return Trapped(kProc, [&]() -> std::int32_t {
        const std::int32_t n = work.ValueCount;
        const std::int32_t w = work.MinPeakWidth;
        const std::int32_t lo = scan.BeginIndex > 0 ? scan.BeginIndex : 0;
        const std::int32_t p = scan.PeakIndex;
        // A boundary is a point where the signal is no longer positive or reaches a relative
        // minimum within the peak width.
        auto stops = [&](std::int32_t i) { return !(V(work, i) > 0.0) || RelativeMin(work.Values, i, w); };
        if (p > lo) {
            std::int32_t b = p - 1;
            while (b > lo && !stops(b)) --b;
            // The walk stopped before the limit. At the limit itself the stop test has not been
            // made yet, so the next branch makes it.
            if (b > lo) {
                scan.BeginIndex = b;
            } else if (stops(lo)) {
                scan.BeginIndex = lo;
            } else {
                // Still rising at the scan start: the lowest point before the peak.
                ScanForRelativeMinimumUnconditional(scan.BeginIndex, work.Values, lo, p);
            }
        } else {
            // The maximum is the first point of this round, so the point before it serves as the
            // begin. It may be the end point of the peak before.
            scan.BeginIndex = p > 0 ? p - 1 : 0;
        }
        // Used when no boundary follows the maximum: the peak then runs to the end of the series.
        std::int32_t e = n - 1;
        if (p < n - 1) {
            for (std::int32_t i = p + 1; i <= n - 1; ++i) {
                if (stops(i)) {
                    e = i;
                    break;
                }
            }
        }
        scan.EndIndex = e;
        return 0;
    });
}

std::int32_t ScanForRelativeMinimumUnconditional(std::int32_t& index, std::span<const double> values,
                                                 std::int32_t first, std::int32_t last) {
    static const std::string kProc("ScanForRelativeMinimumUnconditional");
    return Trapped(kProc, [&]() -> std::int32_t {
        if (first < 0 || last >= static_cast<std::int32_t>(values.size()))
            throw std::out_of_range("subscript");
        std::int32_t best = first;
        for (std::int32_t i = first + 1; i <= last; ++i) {
            // The strict comparison keeps the first of several equal minima. The range includes
            // last.
            if (values[static_cast<std::size_t>(i)] < values[static_cast<std::size_t>(best)]) best = i;
        }
        index = best;
        return 0;
    });
}

std::int32_t RefinePeakScan(MeltPeakRec& scan, const MeltPeakSeriesRec& work) {
    static const std::string kProc("RefinePeakScan");
    return Trapped(kProc, [&]() -> std::int32_t {
        // The trims measure their limits from PeakIndex, so the maximum between the boundaries is
        // settled first.
        MaxBetweenLimits(scan, work);
        TrimPlateauLeading(scan, work);
        TrimPlateauTrailing(scan, work);
        // Repeated because the limits may have moved; it also brings AboveThreshold in line with
        // the final maximum.
        MaxBetweenLimits(scan, work);
        return 0;
    });
}

std::int32_t ScanForRelativeMaximumBetweenLimits(MeltPeakRec& peak, const MeltPeakSeriesRec& work) {
    static const std::string kProc("ScanForRelativeMaximumBetweenLimits");
    return Trapped(kProc, [&]() -> std::int32_t { return MaxBetweenLimits(peak, work); });
}

std::int32_t TrimPlateauLeading(MeltPeakRec& scan, const MeltPeakSeriesRec& work) {
    static const std::string kProc("TrimPlateauLeading");
    return Trapped(kProc, [&]() -> std::int32_t {
        // Trimming stays at least the peak width away from the maximum, or stops at index 0 when
        // the maximum is too near the start.
        const std::int32_t stop =
            scan.PeakIndex - work.MinPeakWidth > 0 ? scan.PeakIndex - work.MinPeakWidth : 0;
        std::int32_t lastFlat = -1;
        // Follows the unbroken plateau from the begin and keeps its last point. With begin 10,
        // peak 20, width 2 and flat points 10 to 14, the begin moves to 14; a slope at the very
        // first point leaves it in place.
        for (std::int32_t i = scan.BeginIndex; i <= stop && IsFlat(work, i); ++i) lastFlat = i;
        if (lastFlat >= 0 && lastFlat > scan.BeginIndex) scan.BeginIndex = lastFlat;
        return 0;
    });
}

std::int32_t TrimPlateauTrailing(MeltPeakRec& scan, const MeltPeakSeriesRec& work) {
    static const std::string kProc("TrimPlateauTrailing");
    return Trapped(kProc, [&]() -> std::int32_t {
        const std::int32_t n = work.ValueCount;
        const std::int32_t stop =
            scan.PeakIndex + work.MinPeakWidth < n - 1 ? scan.PeakIndex + work.MinPeakWidth : n - 1;
        std::int32_t lastFlat = -1;
        // Mirror image of the leading trim, walking back from the end: with end 40, peak 30, width
        // 2 and flat points 40 to 36, the end moves to 36. The next scan starts after the trimmed
        // end, so the points cut off here are looked at again.
        for (std::int32_t i = scan.EndIndex; i >= stop && IsFlat(work, i); --i) lastFlat = i;
        if (lastFlat >= 0 && lastFlat < scan.EndIndex) scan.EndIndex = lastFlat;
        return 0;
    });
}

bool IsValidScannedPeak(MeltPeakRec& scan, const MeltPeakSeriesRec& work) {
    bool result = true;
    static const std::string kProc("IsValidScannedPeak");
    TrappedVoid(kProc, [&] {
        if (scan.EndIndex - scan.BeginIndex < work.MinPeakWidth) result = false;
        // The area is stored in the scan even when the peak is too narrow, so this check also
        // changes its argument.
        scan.Area = PeakArea(scan.BeginIndex, scan.EndIndex, work, true);
        if (result) result = IsValidScannedPeakArea(scan, work);
    });
    return result;
}

bool IsValidScannedPeakArea(const MeltPeakRec& peak, const MeltPeakSeriesRec& work) {
    // A series with a positive area of 200 needs a peak of at least 6.
    return peak.Area >= kMinAreaShare * work.TotalArea;
}

double ComputeMeltPeakArea(std::int32_t first, std::int32_t last, const MeltPeakSeriesRec& work,
                           bool positiveOnly) {
    double area = 0.0;
    static const std::string kProc("ComputeMeltPeakArea");
    TrappedVoid(kProc, [&] { area = PeakArea(first, last, work, positiveOnly); });
    return area;
}

std::int32_t LoadMeltPeakRecFromScan(MeltPeakRec& scan, const MeltPeakSeriesRec& work) {
    static const std::string kProc("LoadMeltPeakRecFromScan");
    return Trapped(kProc, [&]() -> std::int32_t {
        scan.BeginTemp = T(work, scan.BeginIndex);
        scan.EndTemp = T(work, scan.EndIndex);
        scan.PeakTemp = T(work, scan.PeakIndex);
        scan.BeginValue = V(work, scan.BeginIndex);
        scan.EndValue = V(work, scan.EndIndex);
        scan.PeakValue = V(work, scan.PeakIndex);
        scan.Area = PeakArea(scan.BeginIndex, scan.EndIndex, work, true);
        // The share refers to the whole series. SelectedAreaFraction, set later, refers to the
        // counted peaks alone.
        if (work.TotalArea > 0.0) scan.AreaFraction = scan.Area / work.TotalArea;
        return 0;
    });
}

void ComputePeakAreaSelected(MeltPeakListRec& list) {
    static const std::string kProc("ComputePeakAreaSelected");
    TrappedVoid(kProc, [&] {
        double sum = 0.0;
        for (std::int32_t i = 0; i < list.PeakCount; ++i) {
            const MeltPeakRec& p = list.Peaks.at(static_cast<std::size_t>(i));
            // Peaks below the threshold and those flagged or deleted add nothing, yet they keep
            // their own Area.
            if (IsCounted(p)) sum += p.Area;
        }
        list.SelectedArea = sum;
    });
}

void ComputePeakAreaFractionalSelected(MeltPeakListRec& list) {
    static const std::string kProc("ComputePeakAreaFractionalSelected");
    TrappedVoid(kProc, [&] {
        for (std::int32_t i = 0; i < list.PeakCount; ++i) {
            MeltPeakRec& p = list.Peaks.at(static_cast<std::size_t>(i));
            // Reset first, so peaks that are not counted, and lists whose selected area is 0, end
            // with 0 and not with an old share.
            p.SelectedAreaFraction = 0.0;
            if (IsCounted(p) && list.SelectedArea != 0.0) p.SelectedAreaFraction = p.Area / list.SelectedArea;
        }
    });
}

void LoadMeltPeakIds(MeltPeakListRec& list) {
    static const std::string kProc("LoadMeltPeakIds");
    TrappedVoid(kProc, [&] {
        common::modTCUtilities::RowColPair pair;
        const std::string well = common::modTCUtilities::WellNameFromIndex(pair, list.WlIdx);
        std::int32_t n = 0;
        // Numbers run from the last peak to the first. Of three peaks with the middle one deleted,
        // the last gets 1 and the first 2.
        for (std::int32_t i = list.PeakCount - 1; i >= 0; --i) {
            MeltPeakRec& p = list.Peaks.at(static_cast<std::size_t>(i));
            // A deleted peak takes no number, so the ids of the others have no gap, and its own
            // PeakId is not touched.
            if (p.Deleted != 0) continue;
            ++n;
            p.PeakId = well + "." + std::to_string(n);
        }
    });
}

}  // namespace analysis::modDDMeltCurve
