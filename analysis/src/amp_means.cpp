// Per-cycle fluorescence means, the time base of the readings and the
// straight-line baselines with their threshold.
#include "analysis/amp_analysis.h"

#include "analysis/curve_shape.h"
#include "analysis/line_fit.h"
#include "common/checked_index.h"
#include "common/diagnostics.h"
#include "common/failure.h"
#include "common/progress_window.h"
#include "platform/vbnum.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace analysis {

using common::detail::At;

namespace {

// Turns raw readings into one mean per set and well entry, and fits the straight baselines whose
// residual spread gives the threshold. A mean covers a window of readings placed by
// DataWindowWidth and DataWindowPosition; a fit gathers readings and their x values over several
// sets and solves one line per series. The parts are coupled: once a baseline is done and usable,
// ComputeFluorescenceMeans starts again from the first set and subtracts it. Extraction must
// precede the time base, which reads the offset and count that extraction stores.
std::int32_t Rnd(double v) {
    return static_cast<std::int32_t>(platform::vb::RoundHalfEven(v));
}

// max(1, rnd((n - f) x width)): the readings of a data-window subset.
std::int32_t WindowCount(std::int32_t n, std::int32_t f, double width) {
    // With n = 20, f = 4 and width = 0.5 the count is 8. With n = 10, f = 0 and width = 0.25 the
    // product 2.5 rounds half to even and gives 2.
    return std::max(1, Rnd((n - f) * width));
}

std::string Fixed1(double v) {
    return platform::vb::Format(v, "0.0");
}

}  // namespace

namespace modDAUtils {

// Scans no further than Population or the end of RFUList, whichever is shorter, and returns the
// first index whose reading is not above kInvalidReading, or -1. The window methods use the result
// as their lower limit.
std::int32_t GetFirstValidReadingIndex(const SDLWellDataRec& well) {
    const auto n =
        std::min<std::size_t>(static_cast<std::size_t>(std::max(0, well.Population)), well.RFUList.size());
    for (std::size_t i = 0; i < n; ++i) {
        if (well.RFUList[i] <= kInvalidReading) return static_cast<std::int32_t>(i);
    }
    return -1;
}

// Moves the centre back by one if the midpoint of the reading before lies closer to the wanted
// position. With centre 5, 10 readings and position 0.45 the midpoints are 0.45 and 0.55, so the
// centre becomes 4. A centre of 0 has no reading before it and is left alone.
void OptimizeSubsetPopMeanIndexCenter(std::int32_t& centre, std::int32_t readings, double position) {
    if (centre <= 0 || readings <= 0) return;
    const double below = std::abs((centre - 0.5) / readings - position);
    const double at = std::abs((centre + 0.5) / readings - position);
    if (below < at) centre -= 1;  // a tie keeps the centre
}

// On entry start is the first usable reading, on return the first reading of the window;
// MeanSubsetCount must be set before. With 20 readings, start 4, count 8 and position 0.5, h is 8,
// start becomes 8 and centre 12. The optimiser then moves the centre to 11, because 0.575 is
// nearer to 0.5 than 0.625.
void ComputeSubsetPopMeanIndexCenter(SDLWellDataRec& well, std::int32_t& start, double position) {
    const std::int32_t f = start;
    const std::int32_t n = well.Population;
    const std::int32_t m = well.MeanSubsetCount;
    // Whole percents decide the branch, so a position of 0.004 counts as the left edge and 0.996
    // as the right edge.
    const std::int32_t percent = Rnd(position * 100.0);
    const std::int32_t half = m / 2;
    std::int32_t centre = 0;
    if (percent == 0) {
        start = f;
        centre = f + half;
    } else if (percent == 100) {
        start = n - m;
        centre = n - half;
    } else {
        const std::int32_t h = Rnd(position * (n - f));
        start = f + h - half;
        centre = f + h;
        OptimizeSubsetPopMeanIndexCenter(centre, n, position);
    }
    start = std::max(start, f);
    // The upper limit is applied last and wins over f, so the window cannot run past the last
    // reading.
    start = std::min(start, n - m);
    centre = std::max(centre, f);
    centre = std::min(centre, n - 1);
    well.MeanSubsetCenter = centre;
}

// Follows the placement rules of ComputeSubsetPopMeanIndexCenter with BaseLineSubsetCount, but
// needs no centre, since each reading enters the fit with its own x. For 20 readings, start 4 and
// count 8, positions 0, 0.5 and 1 give offsets 4, 8 and 12.
void ComputeSubsetPopPCRBLOffset(const SDLWellDataRec& well, std::int32_t& start, double position) {
    const std::int32_t f = start;
    const std::int32_t n = well.Population;
    const std::int32_t m = well.BaseLineSubsetCount;
    const std::int32_t percent = Rnd(position * 100.0);
    if (percent == 0) {
        start = f;
    } else if (percent == 100) {
        start = n - m;
    } else {
        start = f + Rnd(position * (n - f)) - m / 2;
    }
    start = std::max(start, f);
    start = std::min(start, n - m);
}

std::string PCRAnalysisModeName(std::int32_t analysisMode) {
    switch (analysisMode) {
        case mode::kRaw:
            return "Raw";
        case mode::kBackgroundSubtracted:
            return "Background Subtracted";
        case mode::kNormalized:
            return "Normalized";
        case mode::kBaselineSubtracted:
            return "PCR Base Line Subtracted";
        case mode::kDeltaNormalized:
            return "Delta Normalized";
        case mode::kBaselineSubtractedCurveFit:
            return "PCR Base Line Subtracted Curve Fit";
        default:
            return {};
    }
}

// Depends on the numeric order of the mode constants, and needs four closed sets counted from
// BaseLineBegin. With BaseLineBegin at 2 the set at index 5 must be closed, so ClosedQCDCSCount
// has to be at least 6.
bool IsPCRThresholdComputable(const AnalysisState& state) {
    return state.DataAnalysis.AnalysisMode >= mode::kBaselineSubtracted &&
           state.DataAnalysis.ClosedQCDCSCount - 1 >= state.BaseLine.BaseLineBegin + 3;
}

bool IsPCRThresholdAvailable(const AnalysisState& state) {
    return state.BaseLine.ThresholdValid != 0;
}

double ThresholdInEffect(const PCRBaseLineRec& baseLine) {
    return baseLine.UserDefinedThreshold != 0 ? baseLine.ThresholdOverride : baseLine.CurrentThreshold;
}

// A failed fit sets the coefficients, SD and correlation to zero, so no earlier values remain in
// rec. The solver's own code goes to the log, while the caller gets kStatisticsFailed.
std::int32_t SolvePCRBaseLineRegressionPerSeries(PCRBaseLineSeriesRec& rec, std::span<const double> y,
                                                 std::span<const double> x) {
    return common::Trapped("SolvePCRBaseLineRegressionPerSeries", [&]() -> std::int32_t {
        LineFit fit;
        const std::int32_t solve = SolveLineFit(y, x, fit);
        if (solve != 0) {
            rec.Intcpt = 0.0;
            rec.Slp = 0.0;
            rec.SD = 0.0;
            rec.FitR = 0.0;
            LogRegressionFaultDiagnostic("SolvePCRBaseLineRegressionPerSeries", ampstatus::kStatisticsFailed,
                                         solve);
            return ampstatus::kStatisticsFailed;
        }
        // Residuals of 1, -2 and 1 give a sum of 6, which is divided by 2 for an SD of about 1.73.
        double squares = 0.0;
        for (double r : fit.Residuals) squares += r * r;
        rec.Intcpt = fit.Intercept;
        rec.Slp = fit.Slope;
        // Residual SD over n - 1 (one baseline point divides by 1).
        rec.SD = std::sqrt(squares / std::max<double>(1.0, static_cast<double>(y.size()) - 1.0));
        rec.FitR = fit.Correlation;
        return 0;
    });
}

std::string FormatPCRBaseLineSeriesRec(std::int32_t index, const PCRBaseLineSeriesRec& rec) {
    return "PCRBLS: Indx=" + std::to_string(index) + " Intcpt=" + Fixed1(rec.Intcpt) +
           " SerIndx=" + std::to_string(rec.SerIndx) + " Slp=" + Fixed1(rec.Slp) + " SD=" + Fixed1(rec.SD) +
           " SubPop=" + std::to_string(rec.SubPop) + " ThrCycl=" + Fixed1(rec.ThrCycl) +
           " WlIndx=" + std::to_string(rec.WlIndx);
}

std::string FormatRegressionFaultDiagnostic(const std::string& procedure, std::int32_t status,
                                            std::int32_t solveStatus) {
    return procedure + ": Regression fault, RetCode=" + std::to_string(status) +
           " MLRetCode=" + std::to_string(solveStatus);
}

void LogRegressionFaultDiagnostic(const std::string& procedure, std::int32_t status,
                                  std::int32_t solveStatus) {
    common::AddDiagnosticLine(FormatRegressionFaultDiagnostic(procedure, status, solveStatus));
}

// Logs the failing series with its points. Lists of unequal length, as after a failed extraction,
// are written up to the shorter one.
void GenPCRBaseLineRegressionSeriesFaultRec(std::int32_t index, const PCRBaseLineSeriesRec& rec,
                                            std::span<const double> y, std::span<const double> x) {
    auto& log = common::Diagnostics();
    log.AddString("Error computing PCR base line series rec for index = " + std::to_string(index) + ".");
    log.AddString("Record contents follow.");
    log.AddString(FormatPCRBaseLineSeriesRec(index, rec));
    log.AddString("Time Base and Count list follows.");
    log.AddString("Index  Time Base  RFU");
    const std::size_t n = std::min(x.size(), y.size());
    for (std::size_t i = 0; i < n; ++i) {
        log.AddString(platform::vb::Format(static_cast<double>(i), "000") + ":        " + Fixed1(x[i]) +
                      "    " + Fixed1(y[i]));
    }
    log.Flush();
}

}  // namespace modDAUtils

// Returns a reference into the stored set, so a write through it changes the analysis state.
SDLWellDataRec& AmpAnalysis::Well(std::int32_t d, std::int16_t dl, std::int16_t s) {
    return At(At(At(analyst_->State().DCSList, d).SDLMasterRecList, dl).SDLWellDataRecList, s);
}

// Spreads the readings evenly over their cycle, each at its midpoint. Position 3 of 10 readings in
// cycle 5 lies at 4 + 3.5 / 10 = 4.35. A well without readings gets the cycle start, which avoids
// a division by zero. The call also changes state: it leaves position in the set's PointCount.
double AmpAnalysis::ComputePCRACSeriesTimeBasePoint(std::int32_t d, std::int16_t dl, std::int16_t s,
                                                    std::int32_t position) {
    DCSRec& set = At(analyst_->State().DCSList, d);
    set.PointCount = position;
    const std::int32_t n = Well(d, dl, s).Population;
    const double cycleStart = set.Cycle - 1;
    return n == 0 ? cycleStart : cycleStart + (position + 0.5) / n;
}

// Evaluates the stored line of series s at the reading's x: slope 2 and intercept 100 give 109 at
// x = 4.5. PointCount is overwritten on the way, through the time base call.
std::int32_t AmpAnalysis::ComputeRFUFromBaseLineCoefficients(double& value, std::int32_t position,
                                                             std::int32_t d, std::int16_t dl,
                                                             std::int16_t s) {
    return common::Trapped("ComputeRFUFromBaseLineCoefficients", [&]() -> std::int32_t {
        const double x = ComputePCRACSeriesTimeBasePoint(d, dl, s, position);
        const PCRBaseLineSeriesRec& series = At(analyst_->State().BaseLine.SeriesList, s);
        value = x * series.Slp + series.Intcpt;
        return 0;
    });
}

std::int32_t AmpAnalysis::ExtractSDLCountSubsetForMean(std::vector<double>& values, std::int32_t d,
                                                       std::int16_t dl, std::int16_t s) {
    return common::Trapped("ExtractSDLCountSubsetForMean", [&]() -> std::int32_t {
        SDLWellDataRec& well = Well(d, dl, s);
        const PCRDataAnalysisRec& da = analyst_->State().DataAnalysis;
        const std::int32_t f = modDAUtils::GetFirstValidReadingIndex(well);
        const std::int32_t m = WindowCount(well.Population, f, da.DataWindowWidth);
        // The count has to be in the well before the window is placed, because
        // ComputeSubsetPopMeanIndexCenter reads it from there.
        well.MeanSubsetCount = m;
        std::int32_t start = f;
        modDAUtils::ComputeSubsetPopMeanIndexCenter(well, start, da.DataWindowPosition);
        // A subset outside the readings (no valid reading) is a subscript fault.
        if (start < 0 || start + m > well.Population) throw std::out_of_range("Subscript out of range");
        values.resize(static_cast<std::size_t>(m));
        for (std::int32_t i = 0; i < m; ++i)
            values[static_cast<std::size_t>(i)] = At(well.RFUList, start + i);
        if (modDAUtils::IsPCRThresholdComputable(analyst_->State()) &&
            modDAUtils::IsPCRThresholdAvailable(analyst_->State())) {
            // One baseline value, taken at the window centre, is subtracted from all readings of
            // the window, so it shifts their mean but not their spread.
            double base = 0.0;
            const std::int32_t status =
                ComputeRFUFromBaseLineCoefficients(base, well.MeanSubsetCenter, d, dl, s);
            if (status != 0) return status;
            for (double& v : values) v -= base;
        }
        return 0;
    });
}

// Stores the mean and SD of the window in the well, as float. meanSubset_ is a member buffer
// reused between calls. If extraction fails, the earlier mean stays in the well; if the statistics
// fail, mean and SD are stored as 0 and the status reports it.
std::int32_t AmpAnalysis::ComputeFluorescenceMean(std::int32_t d, std::int16_t dl, std::int16_t s,
                                                  std::int16_t /*wellInfo*/) {
    return common::Trapped("ComputeFluorescenceMean", [&]() -> std::int32_t {
        std::vector<double>& values = meanSubset_;
        const std::int32_t status = ExtractSDLCountSubsetForMean(values, d, dl, s);
        if (status != 0) return status;
        SDLWellDataRec& well = Well(d, dl, s);
        double mean = 0.0;
        double sd = 0.0;
        std::int32_t result = 0;
        // The SD of the subset is the sample SD: its divisor is n - 1.
        if (values.size() < 2) {
            // A single reading is its own mean, and its SD stays 0.
            mean = values.empty() ? 0.0 : values.front();
        } else if (ColumnMeanSD(values, mean, sd) != 0) {
            mean = 0.0;
            sd = 0.0;
            result = ampstatus::kStatisticsFailed;
        }
        well.Zero = 0.0f;
        well.MeanRFU = static_cast<float>(mean);
        well.SDRFU = static_cast<float>(sd);
        return result;
    });
}

// Goes set by set through the active wells. The first fault is logged and ends the pass; means
// already stored stay in place.
std::int32_t AmpAnalysis::ComputeFluorescenceMeans(std::int16_t dl) {
    return common::Trapped("ComputeFluorescenceMeans", [&]() -> std::int32_t {
        Trace("ComputeFluorescenceMeans: Enter");
        AnalysisState& state = analyst_->State();
        std::int16_t count = 0;
        std::vector<std::int16_t> wells;
        if (analyst_->GetSDLActiveWellInfoListAnalysis(count, wells, 0) != 0)
            return ampstatus::kNoWellInfoList;
        // Sets analysed earlier may have means without the present baseline, so once it is done
        // they are computed again from set 0. Otherwise the pass starts at the first new set.
        const std::int32_t first =
            modDAUtils::IsPCRThresholdComputable(state) && state.BaseLine.BaseLineDone != 0
                ? 0
                : state.DataAnalysis.LastAnalysedDCS;
        std::int32_t status = 0;
        for (std::int32_t d = first; d < state.DataAnalysis.ClosedQCDCSCount && status == 0; ++d) {
            for (std::int16_t s = 0; s < count; ++s) {
                status = ComputeFluorescenceMean(d, dl, s, wells[static_cast<std::size_t>(s)]);
                if (status != 0) {
                    common::AddDiagnosticLine("CFM Fault: RC=" + std::to_string(status) +
                                              " DCSIdx=" + std::to_string(d) + " SIdx=" + std::to_string(s));
                    break;
                }
            }
            if (state.DataAnalysis.AnalysisActive != 0) ComputePCRACRecalcProgressPercentage(4, d + 1);
        }
        Trace("ComputeFluorescenceMeans: Leave");
        return status;
    });
}

// Uses the same width and position settings as the mean window, but takes the readings without
// subtracting a baseline. Count and offset stay in the well, where ComputePCRACSeriesTimeBase
// finds them.
std::int32_t AmpAnalysis::ExtractSDLCountSubsetForPCRBaseLineDataWindow(std::vector<double>& values,
                                                                        std::int32_t d, std::int16_t dl,
                                                                        std::int16_t s) {
    return common::Trapped("ExtractSDLCountSubsetForPCRBaseLineDataWindow", [&]() -> std::int32_t {
        SDLWellDataRec& well = Well(d, dl, s);
        const PCRDataAnalysisRec& da = analyst_->State().DataAnalysis;
        const std::int32_t f = modDAUtils::GetFirstValidReadingIndex(well);
        well.BaseLineSubsetCount = WindowCount(well.Population, f, da.DataWindowWidth);
        std::int32_t start = f;
        modDAUtils::ComputeSubsetPopPCRBLOffset(well, start, da.DataWindowPosition);
        well.BaseLineSubsetOffset = start;
        values.clear();
        for (std::int32_t i = 0; i < well.BaseLineSubsetCount; ++i)
            values.push_back(At(well.RFUList, start + i));
        return 0;
    });
}

// Takes the tail of the set instead of a window. Of 20 readings, f = 5 leaves 15 from offset 5,
// and f = 0 leaves 17 from offset 3. With 2 readings the minimum count of 1 still gives the last
// one, at offset 1.
std::int32_t AmpAnalysis::ExtractSDLCountSubsetForPCRBaseLineFullScan(std::vector<double>& values,
                                                                      std::int32_t d, std::int16_t dl,
                                                                      std::int16_t s) {
    return common::Trapped("ExtractSDLCountSubsetForPCRBaseLineFullScan", [&]() -> std::int32_t {
        SDLWellDataRec& well = Well(d, dl, s);
        const std::int32_t f = modDAUtils::GetFirstValidReadingIndex(well);
        const std::int32_t n = well.Population;
        // The first readings of the step (at least 3) are left out.
        well.BaseLineSubsetCount = std::max(1, n - std::max(3, f));
        well.BaseLineSubsetOffset = n - well.BaseLineSubsetCount;
        values.clear();
        for (std::int32_t i = well.BaseLineSubsetOffset; i < n; ++i) values.push_back(At(well.RFUList, i));
        return 0;
    });
}

namespace {

// The baseline data sets of series s: first and last index.
void BaseLineRange(const AnalysisState& state, std::int16_t s, std::int32_t& first, std::int32_t& last) {
    if (state.BaseLine.AutoBaseLine != 0) {
        const SeriesBaselineCycleRec& cycles = At(state.SeriesBaselineCycles, s);
        // Automatic cycles count from 1 and differ by series: BeginCycle 3 and EndCycle 15 give
        // sets 2 to 14.
        first = cycles.BeginCycle - 1;
        last = cycles.EndCycle - 1;
    } else {
        first = state.BaseLine.BaseLineBegin;
        // The fixed range holds set indexes already. Its end is cut to the last closed set, so
        // BaseLineEnd 14 with 10 closed sets gives 9.
        last = std::min(state.BaseLine.BaseLineEnd, state.DataAnalysis.ClosedQCDCSCount - 1);
    }
}

}  // namespace

// Appends the readings of the baseline sets to y, in set order and then reading order.
// ComputePCRACSeriesTimeBase walks the same range in the same order, which keeps y and x paired.
// An empty range leaves y empty and returns success.
std::int32_t AmpAnalysis::ExtractSDLCountSubsetsForPCRSeriesBaseLine(std::vector<double>& y, std::int16_t dl,
                                                                     std::int16_t s) {
    return common::Trapped("ExtractSDLCountSubsetsForPCRSeriesBaseLine", [&]() -> std::int32_t {
        const AnalysisState& state = analyst_->State();
        std::int32_t first = 0;
        std::int32_t last = 0;
        BaseLineRange(state, s, first, last);
        y.clear();
        std::vector<double> values;
        for (std::int32_t d = first; d <= last; ++d) {
            const std::int32_t status = state.DataAnalysis.DataSelectMethod == kSelectFullScan
                                            ? ExtractSDLCountSubsetForPCRBaseLineFullScan(values, d, dl, s)
                                            : ExtractSDLCountSubsetForPCRBaseLineDataWindow(values, d, dl, s);
            if (status != 0) return status;
            y.insert(y.end(), values.begin(), values.end());
        }
        return 0;
    });
}

// Builds one x for each reading extracted before. Run ahead of the extraction for the same series,
// it would use offsets and counts from an earlier call, and x would no longer match y.
std::int32_t AmpAnalysis::ComputePCRACSeriesTimeBase(std::vector<double>& x, std::int16_t dl,
                                                     std::int16_t s) {
    return common::Trapped("ComputePCRACSeriesTimeBase", [&]() -> std::int32_t {
        std::int32_t first = 0;
        std::int32_t last = 0;
        BaseLineRange(analyst_->State(), s, first, last);
        x.clear();
        for (std::int32_t d = first; d <= last; ++d) {
            const SDLWellDataRec& well = Well(d, dl, s);
            const std::int32_t offset = well.BaseLineSubsetOffset;
            const std::int32_t count = well.BaseLineSubsetCount;
            for (std::int32_t p = offset; p < offset + count; ++p) {
                x.push_back(ComputePCRACSeriesTimeBasePoint(d, dl, s, p));
            }
        }
        return 0;
    });
}

// Extracts y before x because x depends on the windows stored by that step. SeriesList must
// already have an entry for s; SubPop becomes the number of points in the fit.
std::int32_t AmpAnalysis::ExtractPCRSeriesBaseLinePoints(std::vector<double>& y, std::vector<double>& x,
                                                         std::int16_t dl, std::int16_t s,
                                                         std::int16_t wellInfo) {
    return common::Trapped("ExtractPCRSeriesBaseLinePoints", [&]() -> std::int32_t {
        std::int32_t status = ExtractSDLCountSubsetsForPCRSeriesBaseLine(y, dl, s);
        if (status == 0) status = ComputePCRACSeriesTimeBase(x, dl, s);
        if (status != 0) return status;
        PCRBaseLineSeriesRec& series = At(analyst_->State().BaseLine.SeriesList, s);
        series.SerIndx = s;
        series.SubPop = static_cast<std::int32_t>(y.size());
        series.WlIndx = At(analyst_->Record().PSDoc.WellInfos, wellInfo).WellIndex;
        return 0;
    });
}

// Fits one line per active well and derives the threshold from the mean residual SD: SDs of 4 and
// 6 with a Multiplier of 10 give a mean of 5 and a threshold of 50. The flags set on success let
// later mean computations subtract the baseline, provided the threshold is computable.
std::int32_t AmpAnalysis::ComputePCRBaseLine(std::int16_t dl) {
    return common::Trapped("ComputePCRBaseLine", [&]() -> std::int32_t {
        AnalysisState& state = analyst_->State();
        // Automatic baseline cycles not found yet: nothing to fit over.
        if (windows_.ampControls->IsBaselineAutoCalculatedSelected() &&
            state.DataAnalysis.DisplayMode == kDisplaySinglePoint &&
            (state.SeriesBaselineCycles.empty() || state.SeriesBaselineCycles.front().EndCycle == 0)) {
            // Counts as success, and the stored baseline stays as it was.
            return 0;
        }
        Trace("ComputePCRBaseLine: Enter");
        std::int16_t count = 0;
        std::vector<std::int16_t> wells;
        std::int32_t status = analyst_->GetSDLActiveWellInfoListAnalysis(count, wells, 0);
        if (status != 0) return status;
        PCRBaseLineRec& baseLine = state.BaseLine;
        // Blank records keep a refit from carrying values over, and the list needs its size before
        // ExtractPCRSeriesBaseLinePoints writes into it.
        baseLine.SeriesList.assign(static_cast<std::size_t>(count), PCRBaseLineSeriesRec{});
        double sum = 0.0;
        std::vector<double> y;
        std::vector<double> x;
        for (std::int16_t s = 0; s < count; ++s) {
            status = ExtractPCRSeriesBaseLinePoints(y, x, dl, s, wells[static_cast<std::size_t>(s)]);
            PCRBaseLineSeriesRec& series = baseLine.SeriesList[static_cast<std::size_t>(s)];
            if (status == 0) status = modDAUtils::SolvePCRBaseLineRegressionPerSeries(series, y, x);
            if (status != 0) {
                modDAUtils::GenPCRBaseLineRegressionSeriesFaultRec(s, series, y, x);
                if (BaseLineFaultRun* run = services_.run->BaseLineRun()) {
                    modDAUtils::HandlePCRBaseLineFault(*run, status, 0);
                }
                break;
            }
            sum += series.SD;
            if (state.DataAnalysis.AnalysisActive != 0) ComputePCRACRecalcProgressPercentage(3, s + 1);
        }
        // Reached with status 0 only if no series failed, so a partial fit sets neither threshold
        // nor flags. A user-defined baseline keeps the computed threshold out of the controls
        // window, but BaseLineThreshold takes it in both cases.
        if (status == 0) {
            baseLine.MeanResidualSD = sum / std::max<double>(1.0, count);
            const double threshold = baseLine.MeanResidualSD * baseLine.Multiplier;
            if (!windows_.ampControls->IsBaselineUserDefinedSelected())
                windows_.ampControls->SetBaselineThreshold(threshold);
            baseLine.BaseLineThreshold = threshold;
            baseLine.BaseLineDone = -1;
            baseLine.ThresholdValid = -1;
            state.StdCurve.Solved = 0;
        }
        Trace("ComputePCRBaseLine: Leave");
        return status;
    });
}

bool AmpAnalysis::IsPCRThresholdComputable() {
    return modDAUtils::IsPCRThresholdComputable(analyst_->State());
}

// Has to run before an automatic fit: SeriesBaselineCycles is the list that BaseLineRange reads in
// automatic mode, and ComputePCRBaseLine returns early while it is empty or its first EndCycle is
// 0. The callback reports progress per series while an analysis is active.
void AmpAnalysis::AutoBaselineCycleMinMaxFunction() {
    AnalysisState& state = analyst_->State();
    modDataAnalPresentation::getSeriesBaselineCycles(state.AutoBaselineInput, 1, 4, 2.0, 25,
                                                     state.SeriesBaselineCycles, [&](std::int32_t series) {
                                                         if (state.DataAnalysis.AnalysisActive != 0)
                                                             ComputePCRACRecalcProgressPercentage(7, series);
                                                     });
}

}  // namespace analysis
