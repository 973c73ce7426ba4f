/*
 * Finds the shown point nearest to a pixel by converting each data point to pixels and measuring
 * there, so the axis scales are taken into account. Hidden series are skipped, and with no
 * candidate the default NearestPoint comes back.
 */
#include "charts/chart_pick.h"

#include <cmath>
#include <limits>

namespace charts {

NearestPoint FindNearestPoint(const ChartGroupModel& chart, const ChartCoordinates& coordinates,
                              ChartPoint pixel, std::int32_t focus) {
    NearestPoint best;
    double bestDistance = std::numeric_limits<double>::infinity();
    for (std::int32_t s = 1; s <= chart.SeriesCount(); ++s) {
        const ChartSeries& series = chart.Series(s);
        if (!series.Shown) continue;
        for (std::size_t p = 0; p < series.X.size() && p < series.Y.size(); ++p) {
            const ChartPoint at = coordinates.PixelFromData({series.X[p], series.Y[p]});
            // A focus on one axis drops the other axis from the distance. Offsets of 3 and 4
            // pixels give 5 without a focus, but 3 with kFocusX.
            const double dx = focus == kFocusY ? 0.0 : at.x - pixel.x;
            const double dy = focus == kFocusX ? 0.0 : at.y - pixel.y;
            const double d = std::hypot(dx, dy);
            // The strict comparison keeps the earlier point on a tie and passes over a NaN
            // distance.
            if (d < bestDistance) {
                best = {s, static_cast<std::int32_t>(p + 1), static_cast<std::int32_t>(std::lround(d))};
                bestDistance = d;
            }
        }
    }
    return best;
}

}  // namespace charts
