// Default scale, axis-end lists and decade rules of the analysis charts.
#include "charts/plot_scale.h"

#include "common/failure.h"
#include "common/math_utils.h"

#include <cmath>
#include <cstddef>
#include <iterator>

namespace charts {

namespace {

// On a log axis, the end at each index is ten times the begin at the same index.
constexpr double kRFULogBegin[] = {1, 10, 100, 1000, 10000, 100000};
constexpr double kRFULogEnd[] = {10, 100, 1000, 10000, 100000, 1000000};
// Linear begins reach down to -200 so that readings below zero fit, while linear ends start at 10.
// The lists differ in length, so an index found in one means nothing in the other.
constexpr double kRFULinearBegin[] = {-200, -100, -50,  -20,  -10,   0,     10,    20,     50,     100,   200,
                                      500,  1000, 2000, 5000, 10000, 20000, 50000, 100000, 200000, 500000};
constexpr double kRFULinearEnd[] = {10,   20,    50,    100,   200,    500,    1000,   2000,
                                    5000, 10000, 20000, 50000, 100000, 200000, 500000, 1000000};

template <std::size_t N>
void Assign(std::vector<double>& list, const double (&values)[N]) {
    list.assign(std::begin(values), std::end(values));
}

}  // namespace

namespace modDDPCRAmpCycle {

void InitPlotScaleRecAC(PlotScaleRec& scale) {
    scale = {0, 0.0, 50.0, -200.0, 5000.0};
}

// Both lists hold 120 values in steps of 5: begins run from 0 to 595, ends from 5 to 600.
void LoadRepeatExtentListAC(std::vector<double>& list, std::int16_t kind) {
    const int first = kind == kExtentBegin ? 0 : 5;
    const int last = kind == kExtentBegin ? 595 : 600;
    constexpr int kStep = 5;
    list.resize(static_cast<std::size_t>((last - first) / kStep + 1));
    for (std::size_t i = 0; i < list.size(); ++i) list[i] = first + kStep * static_cast<int>(i);
}

void LoadRFUExtentListAC(std::vector<double>& list, std::int16_t kind, std::int16_t log) {
    if (log != 0) {
        kind == kExtentBegin ? Assign(list, kRFULogBegin) : Assign(list, kRFULogEnd);
    } else {
        kind == kExtentBegin ? Assign(list, kRFULinearBegin) : Assign(list, kRFULinearEnd);
    }
}

std::int32_t SetPlotScaleRecACFromPlotRangeRec(PlotScaleRec& scale, const PlotRangeRec& range) {
    return common::Trapped("SetPlotScaleRecACFromPlotRangeRec", [&]() -> std::int32_t {
        using common::modGenUtil::BinSearchLBDouble;
        using common::modGenUtil::BinSearchUBDouble;
        std::vector<double> list;
        std::int32_t i = 0;
        // Below the first begin value the first is taken; above the last end value the last.
        LoadRepeatExtentListAC(list, kExtentBegin);
        scale.XBegin =
            BinSearchLBDouble(list, range.XMin, i) ? list.at(static_cast<std::size_t>(i)) : list.front();
        LoadRepeatExtentListAC(list, kExtentEnd);
        scale.XEnd =
            BinSearchUBDouble(list, range.XMax, i) ? list.at(static_cast<std::size_t>(i)) : list.back();
        LoadRFUExtentListAC(list, kExtentBegin, scale.YAxisLog);
        scale.YBegin =
            BinSearchLBDouble(list, range.YMin, i) ? list.at(static_cast<std::size_t>(i)) : list.front();
        LoadRFUExtentListAC(list, kExtentEnd, scale.YAxisLog);
        scale.YEnd =
            BinSearchUBDouble(list, range.YMax, i) ? list.at(static_cast<std::size_t>(i)) : list.back();
        return 0;
    });
}

}  // namespace modDDPCRAmpCycle

// Zero, negative, infinite and NaN input give power 0. For 350, log10 is about 2.54 and the power
// is 2; for 0.05 it is about -1.3 and floor gives -2.
std::int32_t PowerOfTen(double v) {
    if (!(v > 0.0) || !std::isfinite(v)) return 0;
    auto p = static_cast<std::int32_t>(std::floor(std::log10(v)));
    // log10 may land a hair off at exact powers of ten.
    if (std::pow(10.0, p + 1) <= v) ++p;
    if (std::pow(10.0, p) > v) --p;
    return p;
}

double DecadeOf(double v) {
    return std::pow(10.0, PowerOfTen(v));
}

// The result is at least 1: 350 gives 100, while 7 and 0.05 both give 1.
double LowDecade(double v) {
    return v >= 10.0 ? DecadeOf(v) : 1.0;
}

// An exact decade stays as it is: 100 gives 100, but 350 gives 1000. Zero or a negative value
// gives 10, since DecadeOf returns 1 for it.
double HighDecade(double v) {
    const double q = DecadeOf(v);
    return v == q ? q : 10.0 * q;
}

}  // namespace charts
