// Full-view ranges of the amplification and melt charts.
#include "charts/auto_scale.h"

#include "charts/plot_scale.h"
#include "common/checked_index.h"
#include "common/failure.h"

#include <cmath>

namespace charts::modChartAutoScale {

namespace {

using common::detail::At;

// Assumes low <= high on entry, which both callers ensure by seeding the two from the same point;
// that is why one value never needs to move both limits. A NaN fails both comparisons and leaves
// the range alone.
void Widen(double value, double& low, double& high) {
    if (value < low) {
        low = value;
    } else if (value > high) {
        high = value;
    }
}

}  // namespace

void GetChartRangePCRAMPCycle(const analysis::PCRAmpCycleData& data, double& xMin, double& xMax, double& yMin,
                              double& yMax) {
    // The range is seeded from the first x and the first amplitude, not from zero, so data lying
    // far from zero does not drag zero into the view. There must be at least one x, one series and
    // one point.
    common::TrappedVoid("GetChartRangePCRAMPCycle", [&] {
        const double x0 = At(data.TmBs, 0);
        const double y0 = At(At(data.Series, 0).Points, 0).Amp;
        xMin = xMax = x0;
        yMin = yMax = y0;
        for (const auto& series : data.Series) {
            for (std::size_t j = 0; j < data.TmBs.size(); ++j) {
                // The x list sets how many points are read, so every series needs at least as many
                // points as TmBs has entries; extra points are ignored.
                Widen(At(series.Points, static_cast<std::int64_t>(j)).Amp, yMin, yMax);
            }
        }
        for (const double x : data.TmBs) Widen(x, xMin, xMax);
        procIncreaseRange(xMin, xMax, yMin, yMax, 5);
    });
}

void GetChartRangeMeltCurve(const analysis::PCRAmpCycleData& data, double& xMin, double& xMax, double& yMin,
                            double& yMax) {
    common::TrappedVoid("GetChartRangeMeltCurve", [&] {
        const auto& first = At(At(data.Series, 0).Points, 0);
        xMin = xMax = first.Temp;
        yMin = yMax = first.Amp;
        // The loops run on the record's own counts NmSer and PPSer, not on the sizes of the lists,
        // so the counts must not exceed what the lists hold.
        for (std::int32_t s = 0; s < data.NmSer; ++s) {
            const auto& points = At(data.Series, s).Points;
            for (std::int32_t p = 0; p < data.PPSer; ++p) {
                const auto& point = At(points, p);
                Widen(point.Temp, xMin, xMax);
                Widen(point.Amp, yMin, yMax);
            }
        }
        procIncreaseRange(xMin, xMax, yMin, yMax, 5);
    });
}

void procIncreaseRange(double& xMin, double& xMax, double& yMin, double& yMax, std::int16_t percent) {
    common::TrappedVoid("procIncreaseRange", [&] {
        // Both margins are taken before any limit moves, so each side gets the same share of the
        // original span. With 0 to 200 and 5 percent, dx is 10 and the range becomes -10 to 210. A
        // span of zero stays zero.
        const double dx = (xMax - xMin) * percent / 100.0;
        const double dy = (yMax - yMin) * percent / 100.0;
        xMax += dx;
        xMin -= dx;
        yMax += dy;
        yMin -= dy;
    });
}

void AdjustChartRangeWithTickSpacing(ChartScaleTargets& windows, double& xMin, double& xMax, double& yMin,
                                     double& yMax, std::int32_t xStep, std::int32_t yStep,
                                     const std::string& windowName, bool keepYMin, bool keepYMax) {
    common::TrappedVoid("AdjustChartRangeWithTickSpacing", [&] {
        // A step that is not positive has no whole steps to round to.
        for (const std::int32_t step : {xStep, yStep}) {
            // Checked before any limit is touched, so a bad step leaves the caller's range as it
            // was. Zero and negative steps raise different codes.
            if (step <= 0) common::RaiseRunTime(step == 0 ? 11 : 5, "AdjustChartRangeWithTickSpacing");
        }
        // Rounds down to a whole step and then cuts at zero: with a step of 5, 12 becomes 10,
        // while -2 becomes -5 and then 0.
        xMin = std::floor(xMin / xStep) * xStep;
        if (xMin < 0.0) xMin = 0.0;
        // Adding one after the floor puts the limit strictly above the data: with a step of 5, 42
        // becomes 45, and 40, already on a step, also becomes 45.
        xMax = (std::floor(xMax / xStep) + 1.0) * xStep;
        if (!keepYMin) yMin = std::floor(yMin / yStep) * yStep;
        if (!keepYMax) yMax = (std::floor(yMax / yStep) + 1.0) * yStep;
        bool log = false;
        if (windowName == kWindowPCRAmpCycle) {
            windows.amp.updatePCRPlotScaleAC(xMin, xMax, yMin, yMax);
            log = windows.amp.GetbAxisLog();
        } else if (windowName == kWindowMeltCurve) {
            std::int32_t curveType = 0, ySize = 0, xSize = 0;
            windows.melt.GetCurveTypeAndStepSize(curveType, ySize, xSize);
            // Any other curve type updates no scale and leaves log false, so the y limits keep
            // their linear rounding.
            if (curveType == 1 || curveType == 2) {
                windows.melt.updatefrmMeltScale(curveType, xMin, xMax, yMin, yMax);
                log = windows.melt.GetbAxisLog(curveType);
            }
        }
        // The decade rounding comes after the window's scale update and applies even where
        // keepYMin or keepYMax held back the step rounding.
        if (log) {
            yMin = LowDecade(yMin);
            yMax = HighDecade(yMax);
        }
    });
}

}  // namespace charts::modChartAutoScale
