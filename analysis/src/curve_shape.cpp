// Sliding-line slopes of the amplification curves: the threshold method, the
// maximum-curvature point and the automatic baseline cycles.
#include "analysis/curve_shape.h"

#include "analysis/data_analyst.h"
#include "analysis/line_fit.h"
#include "common/failure.h"
#include "kessrin/api.h"
#include "platesetup/ps_codes.h"
#include "platform/ui_service.h"
#include "platform/vbnum.h"

#include <cmath>
#include <stdexcept>

namespace analysis {

namespace {

namespace ps = platesetup::modPSUtils;

// The window every caller of the sliding fit uses.
constexpr std::int16_t kMode = 1;
// Four points enter each fit, although getValues copies five. A window at p therefore needs point
// p + 4 to exist, which is what the "+ 4 > last" tests below check.
constexpr std::int16_t kWindow = 4;
// The slope rise that marks the maximum curvature.
constexpr double kCurvatureRise = 2.0;

// A code without a text gives a null pointer, and solvePolynomial then refuses the fit without
// showing a message.
const char* FitCodeText(std::int32_t code) {
    switch (code) {
        case 5:
            return "Not Enough Conventional Memory";
        case 6:
            return "Bad Value Error";
        case 7:
            return "Array Too Big";
        case 10:
            return "Array Index Exceeds Dimension";
        case 11:
            return "Source and Destination Array Sizes Do Not Match";
        case 12:
            return "Dimensions Do Not Match";
        case 17:
            return "Matrix Is SINGULAR";
        case 18:
            return "Solution Is Not Accurate";
        case 19:
            return "Iterations Do Not Converge";
        case 22:
            return "Data Not a Good Match For Algorithm ";
        case 23:
            return "Under-Determined Set of Equations";
        default:
            return nullptr;
    }
}

// The slope of the line through points p to p + 3; False when the fit is refused.
bool SlopeAt(std::span<const double> xs, std::span<const double> ys, std::int16_t p, double& slope) {
    std::vector<double> wx;
    std::vector<double> wy;
    // A window running past the data throws here instead of answering False; BooleanProcedure
    // around the callers turns that into False.
    modDataAnalPresentation::getValues(xs, kMode, p, wx);
    modDataAnalPresentation::getValues(ys, kMode, p, wy);
    std::vector<double> coefficients;
    if (!modDataAnalPresentation::solvePolynomial(wx, wy, kMode, kWindow, coefficients)) return false;
    slope = coefficients.at(1);
    return true;
}

// Runs a Boolean procedure; a fault is reported under its name and answers False.
template <class Body>
bool BooleanProcedure(const char* name, Body&& body) {
    // Stays False if the body throws, since the assignment is then never reached. The 0 returned
    // inside is the code for the trap, not the answer.
    bool result = false;
    common::Trapped(name, [&]() -> std::int32_t {
        result = body();
        return 0;
    });
    return result;
}

// Shared by GetThresholdFunction and getInflectionPoint, so the inflection method is chosen on the
// same sample types that are later searched.
bool IsCurveSample(std::int32_t type) {
    return type == ps::kSampleTypeStandard || type == ps::kSampleTypeUnknown ||
           type == ps::kSampleTypePositive;
}

// Halves go to the even neighbour as in VB: 8.5 gives 8 and 9.5 gives 10.
std::int16_t RoundToInt16(double x) {
    return platform::vb::CInt(x);
}

// The 1-based position of the last point at or before `cycle`: the baseline
// ends are positions in the data, and cycles cut from a run leave no point.
std::int16_t PositionThrough(std::span<const double> xs, std::int16_t cycle) {
    // Counting works as a position because the cycles rise: for cycles 3, 4, 5, 6 a cycle of 5
    // gives 3, and a cycle of 2 gives 0, meaning no point.
    std::int16_t n = 0;
    for (double x : xs)
        if (x <= cycle) ++n;
    return n;
}

std::vector<double> AmpValues(const PCRAmpSeriesRec& series) {
    std::vector<double> ys;
    ys.reserve(series.Points.size());
    for (const auto& point : series.Points) ys.push_back(point.Amp);
    return ys;
}

}  // namespace

namespace modDataAnalPresentation {

// Tries the methods in order: the standard curve search if there are two standard quantities, then
// inflection if a selected well holds a curve sample, else the baseline deviation, which is also
// the answer if a fault occurs before a choice.
std::int32_t GetThresholdFunction(ThresholdSearch& search, const std::vector<AnalysisWellInfo>& wells) {
    std::int32_t method = kThresholdBaselineSD;
    common::Trapped("GetThresholdFunction", [&]() -> std::int32_t {
        if (search.HasTwoStandardQuantities(wells)) {
            method = kThresholdStdCurveSearch;
            return 0;
        }
        for (const AnalysisWellInfo& entry : wells) {
            if (entry.Selected != 0 && IsCurveSample(entry.SampleType)) {
                method = kThresholdInflection;
                break;
            }
        }
        return 0;
    });
    return method;
}

// Position is zero-based: with 11 points, 6 is the last one accepted and 7 throws. Another mode
// leaves the window untouched.
void getValues(std::span<const double> source, std::int16_t mode, std::int16_t position,
               std::vector<double>& window) {
    if (mode != kMode) return;
    if (position < 0 || static_cast<std::size_t>(position) + 5 > source.size())
        throw std::out_of_range("subscript");
    window.assign(source.begin() + position, source.begin() + position + 5);
}

bool solvePolynomial(std::span<const double> xs, std::span<const double> ys, std::int16_t mode,
                     std::int16_t count, std::vector<double>& coefficients) {
    // Preset to a failure, so a wrong mode or too short an input takes the same refusal path as a
    // failed fit.
    std::int32_t code = fitcode::kSizesDiffer;
    LineFit fit;
    if (mode == kMode && count >= 0 && static_cast<std::size_t>(count) <= xs.size() &&
        static_cast<std::size_t>(count) <= ys.size()) {
        code = SolveLineFit(ys.first(static_cast<std::size_t>(count)),
                            xs.first(static_cast<std::size_t>(count)), fit);
    }
    if (code != 0) {
        if (const char* text = FitCodeText(code)) platform::Ui().MsgBox(text, platform::mb::OKOnly);
        return false;
    }
    // SlopeAt reads the slope at index 1, so this order is fixed.
    coefficients = {fit.Intercept, fit.Slope};
    return true;
}

// Collects the amplitude at the maximum curvature of each selected curve sample. Element 0 of the
// result is a placeholder, so results start at 1 and a size of 1 means that nothing was searched.
bool getInflectionPoint(const PCRAmpCycleData& data, std::int16_t mode, std::int16_t window, double threshold,
                        const std::vector<std::int16_t>& starts, const std::vector<AnalysisWellInfo>& wells,
                        std::vector<double>& values) {
    return BooleanProcedure("getInflectionPoint", [&] {
        values.assign(1, 0.0);
        std::size_t k = 0;
        for (const AnalysisWellInfo& entry : wells) {
            if (entry.Selected == 0) continue;
            // Counts selected wells before the sample type is tested, because Series and starts
            // are indexed by selected well. If the second of three selected wells is no curve
            // sample, the third still reads series 2.
            ++k;
            if (!IsCurveSample(entry.SampleType)) continue;
            const std::vector<double> ys = AmpValues(data.Series.at(k - 1));
            std::int16_t point = 0;
            const bool found = modDDPCRAmpCycle::CalcMaxCurvaturePoint(data.TmBs, ys, mode, window, threshold,
                                                                       starts.at(k - 1), point);
            // A curve without such a point adds 0, which the mean in GetThresholdValueInflection
            // leaves out.
            values.push_back(found ? ys.at(static_cast<std::size_t>(point)) : 0.0);
        }
        return true;
    });
}

// Fewer than 5 points answer False, 5 to 9 give every series the fixed baseline 2 to 5, and from
// 10 on each curve is searched. A failed search ends the whole pass with False, leaving the later
// rows blank; seriesDone is called only in the searched case.
bool getSeriesBaselineCycles(const PCRAmpCycleData& data, std::int16_t mode, std::int16_t window,
                             double threshold, std::int16_t limit, std::vector<SeriesBaselineCycleRec>& table,
                             const std::function<void(std::int32_t)>& seriesDone) {
    return BooleanProcedure("getSeriesBaselineCycles", [&] {
        table.assign(static_cast<std::size_t>(std::max<std::int16_t>(0, data.NmSer)),
                     SeriesBaselineCycleRec{});
        if (data.PPSer < 5) return false;
        if (data.PPSer <= 9) {
            for (std::size_t k = 0; k < table.size(); ++k) table[k] = {data.Series.at(k).WlIdx, 2, 5};
            return true;
        }
        std::int32_t setting = 10;
        // A failed read may have changed the setting, so the default is assigned again.
        if (kessrin::Kessrin().TcsReadEndingBaselineCycle(&setting) != 0) setting = 10;
        const std::int16_t defaultEnd = RoundToInt16(setting);
        const std::span<const double> xs = data.TmBs;
        const auto last = static_cast<std::size_t>(data.PPSer - 1);
        for (std::size_t k = 0; k < table.size(); ++k) {
            const PCRAmpSeriesRec& series = data.Series.at(k);
            const std::vector<double> ys = AmpValues(series);
            // calcCycleMin walks down from 5 and leaves 4, 3 or 2 here.
            std::int16_t begin = 5;
            if (!modDDPCRAmpCycle::calcCycleMin(xs, ys, mode, window, begin, 0, threshold)) return false;
            std::int16_t position = 5;
            std::int16_t end = 8;
            // calcCycleMax cuts the limit to the data, so each series works on its own copy.
            std::int16_t seriesLimit = limit;
            if (!modDDPCRAmpCycle::calcCycleMax(xs, ys, mode, window, position, end, threshold, seriesLimit,
                                                defaultEnd)) {
                return false;
            }
            // A default end before every cycle held (the first cycles cut) would end
            // the baseline before it begins: four data sets from the begin, as a
            // typed baseline has at least.
            if (end < begin) end = static_cast<std::int16_t>(begin + 3);
            // A last point below the line through the two baseline points: the
            // curve falls, so the baseline runs to 80 % of the curve.
            const double y1 = ys.at(static_cast<std::size_t>(begin - 1));
            const double x1 = xs[static_cast<std::size_t>(begin - 1)];
            const double y2 = ys.at(static_cast<std::size_t>(end - 1));
            const double x2 = xs[static_cast<std::size_t>(end - 1)];
            const double xL = xs[last];
            const double yL = ys.at(last);
            // The line comparison is multiplied out by x2 - x1, which avoids a division by zero
            // when both points coincide. For points (3, 10) and (8, 20) and a last point (40, 60),
            // d is 420 and e is 300: the line would reach 84, so the curve falls below it.
            const double d = (y2 - y1) * xL + y1 * x2 - y2 * x1;
            const double e = (x2 - x1) * yL;
            // With 40 points last is 39, and 31.2 rounds to 31.
            if (e < d) end = RoundToInt16(0.8 * static_cast<double>(last));
            table[k] = {series.WlIdx, begin, end};
            if (seriesDone) seriesDone(static_cast<std::int32_t>(k + 1));
        }
        return true;
    });
}

std::int32_t FitPCRACTracesToPolynomial(const PCRAmpCycleData& source, std::int16_t degree, std::int16_t kind,
                                        PCRAmpCycleData& target) {
    return common::Trapped("FitPCRACTracesToPolynomial", [&]() -> std::int32_t {
        target = source;
        return 0;
    });
}

}  // namespace modDataAnalPresentation

namespace modDDPCRAmpCycle {

// Averages the positive values from getInflectionPoint. If there are none, BaseLineThreshold is
// used; with no curve sample at all the answer is 0.
double GetThresholdValueInflection(const DataAnalyst& analyst, const PCRAmpCycleData& data,
                                   const std::vector<SeriesBaselineCycleRec>& baselineCycles,
                                   const std::vector<AnalysisWellInfo>& wells) {
    double threshold = 0.0;
    common::Trapped("GetThresholdValueInflection", [&]() -> std::int32_t {
        const PCRBaseLineRec& baseLine = analyst.State().BaseLine;
        std::vector<std::int16_t> starts;
        // One start for each series, in series order, as getInflectionPoint indexes them that way.
        // A fixed baseline ending at 9 starts every search at 10.
        for (const auto& entry : baselineCycles) {
            starts.push_back(baseLine.AutoBaseLine != 0
                                 ? entry.EndCycle
                                 : static_cast<std::int16_t>(baseLine.BaseLineEnd + 1));
        }
        std::vector<double> values;
        modDataAnalPresentation::getInflectionPoint(data, kMode, kWindow, kCurvatureRise, starts, wells,
                                                    values);
        if (values.size() <= 1) return 0;
        double sum = 0.0;
        std::int32_t n = 0;
        for (std::size_t i = 1; i < values.size(); ++i) {
            // Values {0, 120, 0, 180} give the mean 150, not 75 or 100.
            if (values[i] > 0) {
                sum += values[i];
                ++n;
            }
        }
        const double mean = n > 0 ? sum / n : 0.0;
        threshold = mean > 0 ? mean : baseLine.BaseLineThreshold;
        return 0;
    });
    return threshold;
}

// Slides three neighbouring windows along the curve and stops at the first place where the slope
// rise is above kCurvatureRise and the next rise is smaller. Slopes 1, 6, 8 give rises 5 and 2, so
// the middle window is the answer, as a zero-based index.
bool CalcMaxCurvaturePoint(std::span<const double> xs, std::span<const double> ys, std::int16_t mode,
                           std::int16_t window, double threshold, std::int16_t start, std::int16_t& point) {
    point = 0;
    return BooleanProcedure("CalcMaxCurvaturePoint", [&] {
        const auto last = static_cast<std::int32_t>(xs.size()) - 1;
        std::int16_t i = start;
        // Three windows start at i, i + 1 and i + 2, and the last needs four more points: with 11
        // points the start can be at most 4.
        if (i + 6 > last) return false;
        double s0 = 0.0;
        double s1 = 0.0;
        double s2 = 0.0;
        while (true) {
            // Zero means "not fitted yet". Once filled, the slopes move down by one on each pass
            // and only s2 is fitted anew.
            if (s0 != 0.0) {
                s0 = s1;
            } else if (!SlopeAt(xs, ys, i, s0)) {
                return false;
            }
            if (i + 4 > last) return false;
            if (s1 == 0.0) {
                // A flat window before (s2 exactly 0) asks for the next window again,
                // which may run past the last point.
                if (i + 5 > last) return false;
                ++i;
                if (!SlopeAt(xs, ys, i, s1)) return false;
            } else {
                s1 = s2;
            }
            ++i;
            if (i + 4 > last) return false;
            if (!SlopeAt(xs, ys, i, s2)) return false;
            const double rise = s1 - s0;
            const double nextRise = s2 - s1;
            if (rise > nextRise && rise > kCurvatureRise) {
                // i is the window of s2 by now, so the middle one is one back.
                point = static_cast<std::int16_t>(i - 1);
                return true;
            }
        }
    });
}

// Walks towards the start of the curve until the slope's magnitude grows by at least the
// threshold, or position 2 is reached. The position is both input and result.
bool calcCycleMin(std::span<const double> xs, std::span<const double> ys, std::int16_t mode,
                  std::int16_t window, std::int16_t& position, std::int16_t end, double threshold) {
    return BooleanProcedure("calcCycleMin", [&] {
        double previous = 0.0;
        double current = 0.0;
        while (true) {
            if (previous != 0.0) {
                previous = current;
            } else if (!SlopeAt(xs, ys, position, previous)) {
                return false;
            }
            --position;
            if (!SlopeAt(xs, ys, position, current)) return false;
            if (position <= 2) return true;
            // Magnitudes are compared, so a steep fall at the start ends the walk just as a steep
            // rise does.
            if (std::fabs(current) - std::fabs(previous) >= threshold) return true;
        }
    });
}

// Walks up the curve until the slope has risen by the threshold in three windows running, which
// marks the end of the baseline. Starting from 5, the earliest end is 8. Without such a run the
// end comes from the limit or the default.
bool calcCycleMax(std::span<const double> xs, std::span<const double> ys, std::int16_t mode,
                  std::int16_t window, std::int16_t& position, std::int16_t& end, double threshold,
                  std::int16_t& limit, std::int16_t defaultBaselineEnd) {
    return BooleanProcedure("calcCycleMax", [&] {
        const auto last = static_cast<std::int32_t>(xs.size()) - 1;
        // Remembers the end that stands for "limit reached, nothing found", so it must be taken
        // before the limit is cut. A limit beyond the data gives 0.
        const std::int16_t whole =
            last >= limit ? PositionThrough(xs, RoundToInt16(xs[static_cast<std::size_t>(limit)]))
                          : std::int16_t{0};
        limit = static_cast<std::int16_t>(std::min<std::int32_t>(limit, last));
        double previous = 0.0;
        double current = 0.0;
        std::int32_t run = 0;
        std::int16_t found = 0;
        for (std::int32_t pass = 0; pass <= last; ++pass) {
            if (previous != 0.0) {
                previous = current;
            } else if (!SlopeAt(xs, ys, position, previous)) {
                return false;
            }
            ++position;
            if (position + 4 > last) break;
            if (!SlopeAt(xs, ys, position, current)) return false;
            if (current - previous >= threshold) {
                if (++run == 3) {
                    found = position;
                    break;
                }
            } else {
                // The three rises must be consecutive; one smaller step starts the count again.
                run = 0;
            }
            if (position + 3 >= limit) break;
        }
        end = found != 0 ? found : PositionThrough(xs, RoundToInt16(xs[static_cast<std::size_t>(limit)]));
        // For cycles 1 to 40 and no rise found, a limit of 39 gives end 40, equal to whole, so the
        // default replaces it. A limit of 50 leaves whole at 0, and the end stays 40.
        if (end == whole) end = PositionThrough(xs, defaultBaselineEnd);
        return true;
    });
}

}  // namespace modDDPCRAmpCycle

}  // namespace analysis
