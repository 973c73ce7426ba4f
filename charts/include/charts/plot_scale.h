// Scales of the analysis charts: the amplification chart's data extent, its
// default scale, the lists of axis ends it snaps to, and the powers of ten that
// a logarithmic RFU axis is widened to.
#pragma once

#include "analysis/melt_data.h"

#include <cstdint>
#include <vector>

namespace charts {

using analysis::PlotScaleRec;
using analysis::TickSpacingRec;

// The extent of the data the amplification chart shows (maxima before minima).
struct PlotRangeRec {
    std::int16_t RangeEnabled = 0;  // Boolean (-1 true)
    double XMax = 0.0;
    double XMin = 0.0;
    double YMax = 0.0;
    double YMin = 0.0;

    bool operator==(const PlotRangeRec&) const = default;
};

// Kinds of an axis-end list.
inline constexpr std::int16_t kExtentBegin = 1;
inline constexpr std::int16_t kExtentEnd = 2;

namespace modDDPCRAmpCycle {

// Linear, 0 to 50 cycles and -200 to 5000 RFU.
void InitPlotScaleRecAC(PlotScaleRec& scale);
// Cycle ends in steps of 5: begin 0..595, any other kind 5..600.
void LoadRepeatExtentListAC(std::vector<double>& list, std::int16_t kind);
// RFU ends: powers of ten on a log axis, the 1-2-5 sequence on a linear one.
void LoadRFUExtentListAC(std::vector<double>& list, std::int16_t kind, std::int16_t log);
// Widens the range outward to list values; keeps scale.YAxisLog. 0 or the
// run-time number after a report.
std::int32_t SetPlotScaleRecACFromPlotRangeRec(PlotScaleRec& scale, const PlotRangeRec& range);

}  // namespace modDDPCRAmpCycle

// The power of ten of a value: floor(log10(v)) for v > 0, else 0. The one rule
// every chart uses for decades of tick values (not the decade of a span).
std::int32_t PowerOfTen(double v);
// 10 to the power of PowerOfTen(v).
double DecadeOf(double v);
// The power of ten at or below v, at least 1: the lower end of a log axis.
double LowDecade(double v);
// v when it is a power of ten, else the next power of ten above it (for v <= 0,
// 10): the upper end of a log axis.
double HighDecade(double v);

}  // namespace charts
