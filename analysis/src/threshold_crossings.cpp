// Threshold crossings: the fractional cycle at which each well's curve first
// rises through the threshold.
#include "analysis/amp_analysis.h"

#include "common/checked_index.h"
#include "common/diagnostics.h"
#include "common/failure.h"

#include <algorithm>
#include <cmath>

namespace analysis {

using common::detail::At;

namespace {

// A threshold compares with the single-precision means at single precision.
bool Below(double threshold, double y) {
    // Equality counts as crossed, because the test is strict. Narrowing matters for a threshold
    // such as 0.7: the nearest single-precision mean is about 0.69999999, which the double 0.7
    // would call below, while the narrowed threshold equals it.
    return static_cast<float>(threshold) > y;
}

}  // namespace

namespace modDAUtils {

// Puts the line through two points into rec. A pair that gives no usable line is not an error:
// NoCrossingLine becomes -1, the status stays 0 and callers fall back to x[0]. For y {60, 20} at x
// {24, 23} the slope is -40 / -1 = 40 and the intercept 60 - 40 * 24 = -900.
std::int32_t TwoPointToSlopeInterceptForm(PCRThresholdCrossingRec& rec, const double (&y)[2],
                                          const double (&x)[2]) {
    rec = PCRThresholdCrossingRec{};
    const std::int32_t status = common::Trapped("TwoPointToSlopeInterceptForm", [&]() -> std::int32_t {
        if (std::abs(x[1] - x[0]) < 1e-10) {
            rec.NoCrossingLine = -1;
            return 0;
        }
        rec.CrossSlope = (y[1] - y[0]) / (x[1] - x[0]);
        // A flat line has no single crossing, and its zero slope could not be divided by later, so
        // it is flagged too.
        if (rec.CrossSlope != 0.0) {
            rec.CrossIntercept = y[0] - rec.CrossSlope * x[0];
        } else {
            rec.NoCrossingLine = -1;
            rec.CrossIntercept = y[0];
        }
        return 0;
    });
    if (status != 0) {
        // The flag alone steers callers away from a half-filled line, even where they ignore the
        // status.
        rec.NoCrossingLine = -1;
        LogRegressionFaultDiagnostic("TwoPointToSlopeInterceptForm", status, 0);
    }
    return status;
}

}  // namespace modDAUtils

// Answers from the controls, not from the analysis state. The search and the loading of its points
// both ask, and must get the same answer, as the index found in one reads the data in the other.
bool AmpAnalysis::UsesCurveFitData() {
    return windows_.ampControls->DisplayModeListIndex() != 0 &&
           windows_.ampControls->NoiseReductionListIndex() >= 2;
}

// Lets a growing run resume where the last analysis ended. A changed threshold, or BaseLineDone
// other than 0, sends the scan back to BaseLineBegin, since cycles already passed may cross the
// new value. The call also records the threshold, so a second call with the same value and
// BaseLineDone at 0 gives LastAnalysedDCS.
void AmpAnalysis::GetCrossingScanStartIndex(std::int32_t& index) {
    const AnalysisState& state = analyst_->State();
    const double threshold = modDAUtils::ThresholdInEffect(state.BaseLine);
    if (state.BaseLine.BaseLineDone == 0 && scanThresholdSet_ && threshold == scanThreshold_) {
        index = state.DataAnalysis.LastAnalysedDCS;
        return;
    }
    index = state.BaseLine.BaseLineBegin;
    scanThreshold_ = threshold;
    scanThresholdSet_ = true;
}

// Recomputes the series from scratch. When no threshold can be computed it returns 0 and leaves
// the earlier results in place.
std::int32_t AmpAnalysis::ComputeThresholdCycleCnt() {
    return common::Trapped("ComputeThresholdCycleCnt", [&]() -> std::int32_t {
        AnalysisState& state = analyst_->State();
        if (!modDAUtils::IsPCRThresholdComputable(state)) return 0;
        progressWells_ = -1;
        state.BaseLine.ThresholdValid = -1;
        // Set during the search so that every series starts at BaseLineBegin.
        state.BaseLine.BaseLineDone = -1;
        // FindThresholdCrossings passes over series already marked as crossed, so the marks must
        // go before it is called.
        for (PCRBaseLineSeriesRec& series : state.BaseLine.SeriesList) {
            series.ThrCycl = 0.0;
            series.ThresholdCrossed = 0;
        }
        const std::int32_t status =
            FindThresholdCrossings(services_.passes->DyeLayerToDeconDbDLIndex(state.DataAnalysis.DyeLayer));
        // Back to 0 so that later scans under the same threshold may resume at LastAnalysedDCS.
        state.BaseLine.BaseLineDone = 0;
        return status;
    });
}

// Searches the series that have no crossing yet and keeps the found ones, so repeated calls add to
// earlier results. The first series with a nonzero status ends the loop, and that status, held
// outside the trapped body, goes to the caller.
std::int32_t AmpAnalysis::FindThresholdCrossings(std::int16_t dl) {
    std::int32_t status = 0;
    common::Trapped("FindThresholdCrossings", [&]() -> std::int32_t {
        AnalysisState& state = analyst_->State();
        if (state.DataAnalysis.DisplayMode == kDisplaySinglePoint && At(state.ChartXValues, 0).X == -1.0) {
            return 0;  // no chart x values yet
        }
        Trace("FindThresholdCrossings: Enter");
        const auto count = static_cast<std::int32_t>(state.BaseLine.SeriesList.size());
        for (std::int32_t s = 0; s < count; ++s) {
            if (state.BaseLine.SeriesList[static_cast<std::size_t>(s)].ThresholdCrossed == 0) {
                status = FindSeriesThresholdCrossing(dl, static_cast<std::int16_t>(s));
                if (status != 0) break;
            }
            if (state.DataAnalysis.AnalysisActive != 0) ComputePCRACRecalcProgressPercentage(5, s + 1);
        }
        Trace("FindThresholdCrossings: Leave");
        return status;
    });
    return status;
}

// Clears the previous result of one series and picks the search by DataSelectMethod. A method
// other than the two handled leaves the series uncrossed with status 0.
std::int32_t AmpAnalysis::FindSeriesThresholdCrossing(std::int16_t dl, std::int16_t s) {
    return common::Trapped("FindSeriesThresholdCrossing", [&]() -> std::int32_t {
        AnalysisState& state = analyst_->State();
        PCRBaseLineSeriesRec& series = At(state.BaseLine.SeriesList, s);
        series.ThresholdCrossed = 0;
        series.ThrCycl = 0.0;
        series.Crossing = PCRThresholdCrossingRec{};
        switch (state.DataAnalysis.DataSelectMethod) {
            case kSelectDataWindow:
                return FindSeriesThresholdCrossingDataWindow(dl, s);
            case kSelectFullScan: {
                std::int32_t d = 0;
                GetCrossingScanStartIndex(d);
                for (; d < state.DataAnalysis.ClosedQCDCSCount; ++d) {
                    const std::int32_t status = FindSeriesDCSThresholdCrossingFullScan(dl, s, d);
                    if (status != 0) {
                        common::AddDiagnosticLine("FSTC Fault: RC=" + std::to_string(status) + " DCSIdx=" +
                                                  std::to_string(d) + " SIdx=" + std::to_string(s));
                        return status;
                    }
                    if (series.ThresholdCrossed != 0) break;
                }
                return 0;
            }
            default:
                return 0;
        }
    });
}

// Looks for two neighbouring cycles at or above the threshold, so one noisy cycle does not count.
// With a threshold of 50 and means 20, 60, 30, 70, 80 the run goes 0, 1, 0, 1, 2, and the crossing
// is placed at the cycle of 70, the first of the pair.
std::int32_t AmpAnalysis::FindSeriesThresholdCrossingDataWindow(std::int16_t dl, std::int16_t s) {
    return common::Trapped("FindSeriesThresholdCrossingDataWindow", [&]() -> std::int32_t {
        AnalysisState& state = analyst_->State();
        const double t = modDAUtils::ThresholdInEffect(state.BaseLine);
        std::int32_t first = 2;
        if (state.BaseLine.AutoBaseLine == 0) {
            std::int32_t scan = 0;
            GetCrossingScanStartIndex(scan);
            // The run count is not kept between calls, so a resumed scan steps back one cycle to
            // see a pair that straddles two calls. Resuming at 12 starts at 11; a fresh scan with
            // BaseLineBegin 3 is held at 3.
            first = std::max(scan - 1, state.BaseLine.BaseLineBegin);
        }
        std::int32_t run = 0;
        if (UsesCurveFitData()) {
            const PCRAmpCycleData& fit = state.CurveFitData;
            if (fit.NmSer == 0) return 0;
            const PCRAmpSeriesRec& series = At(fit.Series, s);
            // Starting at 2 makes 2 and 3 the earliest pair, so the point before the crossing is
            // index 1 or higher.
            for (std::int32_t i = 2; i <= state.DisplayData.PPSer - 1; ++i) {
                run = Below(t, At(series.Points, i).Amp) ? 0 : run + 1;
                if (run == 2) return LoadPCRThresholdCrossingRec(dl, s, i - 1);
            }
            return 0;
        }
        std::int32_t d = first;
        std::int32_t status = 0;
        for (; d < state.DataAnalysis.ClosedQCDCSCount; ++d) {
            const SDLWellDataRec& well = Well(d, dl, s);
            // An empty well has no mean to compare, so the search stops with a status instead of
            // taking it as a low cycle.
            if (well.Population == 0) {
                status = ampstatus::kEmptyDataSet;
                break;
            }
            run = Below(t, well.MeanRFU) ? 0 : run + 1;
            if (run == 2) {
                status = LoadPCRThresholdCrossingRec(dl, s, d - 1);
                break;
            }
        }
        if (status != 0) {
            common::AddDiagnosticLine("FSTCDW Fault: RC=" + std::to_string(status) +
                                      " DCSIdx=" + std::to_string(d) + " SIdx=" + std::to_string(s));
        }
        return status;
    });
}

// Takes c, the first cycle of the pair, and the cycle before it, and draws the line through them.
// With a manual baseline the earlier cycle may not lie before BaseLineBegin: for c = 3 and
// BaseLineBegin = 3, earliest is 3, a single point is loaded and the x of c itself becomes the
// result.
std::int32_t AmpAnalysis::LoadPCRThresholdCrossingRec(std::int16_t dl, std::int16_t s, std::int32_t c) {
    return common::Trapped("LoadPCRThresholdCrossingRec", [&]() -> std::int32_t {
        AnalysisState& state = analyst_->State();
        const std::int32_t earliest =
            state.BaseLine.AutoBaseLine != 0 ? c - 1 : std::max(c - 1, state.BaseLine.BaseLineBegin);
        double y[2] = {0.0, 0.0};
        double x[2] = {0.0, 0.0};
        const bool curveFit = UsesCurveFitData();
        std::int32_t points = 0;
        // Runs backwards so that slot 0 holds cycle c, whose x is the fallback result.
        for (std::int32_t k = c; k >= earliest && points < 2; --k, ++points) {
            if (curveFit) {
                y[points] = At(At(state.CurveFitData.Series, s).Points, k).Amp;
                x[points] = At(state.CurveFitData.TmBs, k);
            } else {
                const SDLWellDataRec& well = Well(k, dl, s);
                y[points] = well.MeanRFU;
                x[points] = ComputePCRACSeriesTimeBasePoint(k, dl, s, well.MeanSubsetCenter);
            }
        }
        PCRBaseLineSeriesRec& series = At(state.BaseLine.SeriesList, s);
        if (earliest == c - 1) {
            const std::int32_t status = modDAUtils::TwoPointToSlopeInterceptForm(series.Crossing, y, x);
            if (status != 0) return status;
        } else {
            series.Crossing.NoCrossingLine = -1;
        }
        ComputeThresholdCycleDataWindow(s, x[0]);
        return 0;
    });
}

// Solves the line in series.Crossing, which must be filled first, for x. Threshold 50 with slope
// 40 and intercept -900 gives (50 + 900) / 40 = 23.75, between cycles 23 and 24.
void AmpAnalysis::ComputeThresholdCycleDataWindow(std::int16_t s, double x0) {
    AnalysisState& state = analyst_->State();
    PCRBaseLineSeriesRec& series = At(state.BaseLine.SeriesList, s);
    const PCRThresholdCrossingRec& line = series.Crossing;
    if (line.CrossSlope == 0.0 || line.NoCrossingLine != 0) {
        series.ThrCycl = x0;
    } else {
        series.ThrCycl =
            (modDAUtils::ThresholdInEffect(state.BaseLine) - line.CrossIntercept) / line.CrossSlope;
        // Beyond the chart: crossed, but no cycle to show.
        if (series.ThrCycl > GetLastPCRChartXValue()) series.ThrCycl = -1.0;
    }
    series.ThresholdCrossed = -1;
}

// Tests the single readings of one cycle, each less its fitted baseline, and wants three in a row
// at or above the threshold. The run starts anew with each cycle. If readings 10, 11 and 12 are
// high, the run reaches 3 at i = 12 and the crossing is timed at reading 10.
std::int32_t AmpAnalysis::FindSeriesDCSThresholdCrossingFullScan(std::int16_t dl, std::int16_t s,
                                                                 std::int32_t d) {
    return common::Trapped("FindSeriesDCSThresholdCrossingFullScan", [&]() -> std::int32_t {
        AnalysisState& state = analyst_->State();
        const SDLWellDataRec& well = Well(d, dl, s);
        const std::int32_t n = well.Population;
        if (n == 0) return ampstatus::kEmptyDataSet;
        const double t = modDAUtils::ThresholdInEffect(state.BaseLine);
        const std::int32_t f = modDAUtils::GetFirstValidReadingIndex(well);
        // No valid reading: the index is outside the list.
        if (f < 0) throw std::out_of_range("Subscript out of range");
        PCRBaseLineSeriesRec& series = At(state.BaseLine.SeriesList, s);
        std::int32_t run = 0;
        for (std::int32_t i = f; i < n; ++i) {
            double base = 0.0;
            const std::int32_t status = ComputeRFUFromBaseLineCoefficients(base, i, d, dl, s);
            if (status != 0) return status;
            const double v = At(well.RFUList, i) - base;
            run = v >= t ? run + 1 : 0;
            if (run == 3) {
                series.ThresholdCrossed = -1;
                series.ThrCycl = ComputePCRACSeriesTimeBasePoint(d, dl, s, i - 2);
                break;
            }
        }
        return 0;
    });
}

// Variant for trial thresholds: it reads BaseLineThreshold directly and leaves the remembered scan
// threshold alone, so trials do not disturb the resume logic. True means that the search ran
// without a fault, not that a crossing was found; without one the series is left as it was.
bool AmpAnalysis::FindSeriesThresholdCrossingDataWindowT(std::int16_t dl, std::int16_t s) {
    return common::Trapped("FindSeriesThresholdCrossingDataWindowT", [&]() -> std::int32_t {
               AnalysisState& state = analyst_->State();
               const PCRBaseLineRec& baseLine = state.BaseLine;
               const double t = baseLine.BaseLineThreshold;
               const bool automatic = baseLine.AutoBaseLine != 0;
               const std::int32_t first = automatic ? 2 : baseLine.BaseLineBegin;
               std::int32_t run = 0;
               for (std::int32_t d = first; d < state.DataAnalysis.ClosedQCDCSCount; ++d) {
                   run = Below(t, Well(d, dl, s).MeanRFU) ? 0 : run + 1;
                   if (run < 2) continue;
                   double y[2] = {0.0, 0.0};
                   double x[2] = {0.0, 0.0};
                   const SDLWellDataRec& at = Well(d - 1, dl, s);
                   y[0] = at.MeanRFU;
                   x[0] = ComputePCRACSeriesTimeBasePoint(d - 1, dl, s, at.MeanSubsetCenter);
                   // With a manual BaseLineBegin of 5 the first possible pair is 5 and 6; at d = 6
                   // the point before it would be 4, ahead of the baseline, so x[0] is used.
                   const bool both = automatic || d - 2 >= baseLine.BaseLineBegin;
                   PCRBaseLineSeriesRec& series = At(state.BaseLine.SeriesList, s);
                   series.Crossing.CrossIntercept = 0.0;
                   series.Crossing.CrossSlope = 0.0;
                   series.Crossing.NoCrossingLine = 0;
                   if (both) {
                       const SDLWellDataRec& before = Well(d - 2, dl, s);
                       y[1] = before.MeanRFU;
                       x[1] = ComputePCRACSeriesTimeBasePoint(d - 2, dl, s, before.MeanSubsetCenter);
                       // The status can be dropped: a failure leaves NoCrossingLine at -1, which
                       // selects x[0] below.
                       modDAUtils::TwoPointToSlopeInterceptForm(series.Crossing, y, x);
                   } else {
                       series.Crossing.NoCrossingLine = -1;
                   }
                   const PCRThresholdCrossingRec& line = series.Crossing;
                   series.ThrCycl = line.CrossSlope == 0.0 || line.NoCrossingLine != 0
                                        ? x[0]
                                        : (t - line.CrossIntercept) / line.CrossSlope;
                   series.ThresholdCrossed = -1;
                   break;
               }
               return 0;
           }) == 0;
}

// The analyst argument is ignored: the search works on this object's own analyst_.
bool AmpAnalysis::FindSeriesThresholdCrossingDataWindowT(DataAnalyst& /*analyst*/, std::int16_t dyeLayerIndex,
                                                         std::int16_t series) {
    return FindSeriesThresholdCrossingDataWindowT(dyeLayerIndex, series);
}

}  // namespace analysis
