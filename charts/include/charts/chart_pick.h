// Pixels of a drawn chart and data values both ways, and the shown data point
// nearest to a pixel: what the analysis charts' mouse handling asks of the
// chart on screen. The chart's view implements ChartCoordinates; tests use a
// linear fake.
#pragma once

#include "charts/chart_group.h"
#include "common/roles.h"

#include <cstdint>

namespace charts {

struct ChartPoint {
    double x = 0.0;
    double y = 0.0;
};

struct NearestPoint {
    std::int32_t series = -1;  // from 1; -1 when none
    std::int32_t point = -1;   // from 1; -1 when none
    std::int32_t distance = -1;
};

// Distance measured along X (1), along Y (2) or both (3).
inline constexpr std::int32_t kFocusX = 1;
inline constexpr std::int32_t kFocusY = 2;
inline constexpr std::int32_t kFocusXY = 3;

class ChartCoordinates {
public:
    virtual ~ChartCoordinates() = default;
    virtual ChartPoint DataFromPixel(ChartPoint pixel) const = 0;
    virtual ChartPoint PixelFromData(ChartPoint value) const = 0;
};

// No chart on screen: pixels and values are the same numbers.
class NoChartOnScreen final : public ChartCoordinates, public common::NullRole {
public:
    ChartPoint DataFromPixel(ChartPoint pixel) const override { return pixel; }
    ChartPoint PixelFromData(ChartPoint value) const override { return value; }
};

// The point of a shown series nearest to `pixel`; hidden series are passed over.
// On equal distances the first point met wins.
NearestPoint FindNearestPoint(const ChartGroupModel& chart, const ChartCoordinates& coordinates,
                              ChartPoint pixel, std::int32_t focus = kFocusXY);

}  // namespace charts
