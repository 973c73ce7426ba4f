// What chart code asks of a drawn chart: series styles, axis ranges, types and
// spacings. One adapter over Qt Charts serves every chart; tests use fakes.
#pragma once

#include "analysis/melt_data.h"
#include "platform/vbcolor.h"

#include <cstdint>

namespace charts {

enum class ChartAxis { X, Y };

// Symbol shape codes of the analysis charts' series.
namespace symbol {
inline constexpr std::int32_t None = 1;
inline constexpr std::int32_t Dot = 2;
inline constexpr std::int32_t Square = 3;
inline constexpr std::int32_t Triangle = 4;
inline constexpr std::int32_t Diamond = 5;
inline constexpr std::int32_t Star = 6;
inline constexpr std::int32_t Cross = 9;
inline constexpr std::int32_t FilledSquare = 10;
inline constexpr std::int32_t FilledCircle = 11;
inline constexpr std::int32_t InvertedTriangle = 12;
}  // namespace symbol

class ChartAdapter {
public:
    virtual ~ChartAdapter() = default;

    // Series are numbered from 1. A number outside the chart's series, or a
    // value the chart cannot take, throws std::out_of_range.
    virtual std::int32_t SeriesCount() const = 0;
    virtual void SetSeriesLineColor(std::int32_t series, platform::VbColor color) = 0;
    virtual void SetSeriesSymbolShape(std::int32_t series, std::int32_t shape) = 0;
    virtual void SetSeriesSymbolColor(std::int32_t series, platform::VbColor color) = 0;
    virtual void SetSeriesSymbolSize(std::int32_t series, std::int32_t size) = 0;

    virtual void SetAxisRange(ChartAxis axis, double min, double max) = 0;
    virtual void SetAxisLogarithmic(ChartAxis axis, bool log) = 0;
    virtual void SetAxisSpacing(ChartAxis axis, const analysis::TickSpacingRec& spacing) = 0;
};

}  // namespace charts
