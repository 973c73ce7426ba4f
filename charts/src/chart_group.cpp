/*
 * Holds a chart's series, axes and marker, and raises Changed after each edit so that whoever
 * draws the chart can follow. Callers number series and points from 1, and the accessors turn
 * those numbers into checked vector positions. The lists must be sized first, with SetSeriesCount
 * and then SetPointCount, before points can be set. The edits all end in Repaint, which stays
 * silent while repainting is suspended; ending the suspension raises Changed once for everything
 * done meanwhile.
 */
#include "charts/chart_group.h"

#include "common/checked_index.h"

#include <cmath>
#include <stdexcept>

namespace charts {

using common::detail::At;

ChartSeries& ChartGroupModel::at(std::int32_t series) {
    // Widened to 64 bits before the subtraction, so even the lowest 32-bit number cannot overflow.
    // Series 0 becomes index -1, which is left to At to check.
    return At(series_, static_cast<std::int64_t>(series) - 1);
}

const ChartSeries& ChartGroupModel::Series(std::int32_t series) const {
    return At(series_, static_cast<std::int64_t>(series) - 1);
}

void ChartGroupModel::SetSeriesCount(std::int32_t count) {
    // A negative count would turn into a huge unsigned size in the cast below.
    if (count < 0) throw std::out_of_range("series count");
    series_.resize(static_cast<std::size_t>(count));
    Repaint();
}

std::int32_t ChartGroupModel::PointCount(std::int32_t series) const {
    return static_cast<std::int32_t>(Series(series).X.size());
}

void ChartGroupModel::SetPointCount(std::int32_t series, std::int32_t count) {
    if (count < 0) throw std::out_of_range("point count");
    ChartSeries& s = at(series);
    // X and Y are resized together so that each point keeps both values. Added points start at 0,
    // 0, and a smaller count drops points from the end.
    s.X.resize(static_cast<std::size_t>(count), 0.0);
    s.Y.resize(static_cast<std::size_t>(count), 0.0);
    Repaint();
}

void ChartGroupModel::SetPoint(std::int32_t series, std::int32_t point, double x, double y) {
    ChartSeries& s = at(series);
    At(s.X, static_cast<std::int64_t>(point) - 1) = x;
    At(s.Y, static_cast<std::int64_t>(point) - 1) = y;
    Repaint();
}

void ChartGroupModel::SetY(std::int32_t series, std::int32_t point, double y) {
    At(at(series).Y, static_cast<std::int64_t>(point) - 1) = y;
    Repaint();
}

void ChartGroupModel::SetMarkerY(bool shown, double value) {
    MarkerY = {shown, value};
    Repaint();
}

void ChartGroupModel::SetSeriesShown(std::int32_t series, bool shown) {
    at(series).Shown = shown;
    Repaint();
}

void ChartGroupModel::SetSeriesLineColor(std::int32_t series, platform::VbColor color) {
    at(series).Style.LineColor = color;
    Repaint();
}

void ChartGroupModel::SetSeriesLinePattern(std::int32_t series, std::int32_t pattern) {
    at(series).Style.LinePattern = pattern;
    Repaint();
}

void ChartGroupModel::SetSeriesSymbolShape(std::int32_t series, std::int32_t shape) {
    at(series).Style.SymbolShape = shape;
    Repaint();
}

void ChartGroupModel::SetSeriesSymbolColor(std::int32_t series, platform::VbColor color) {
    at(series).Style.SymbolColor = color;
    Repaint();
}

void ChartGroupModel::SetSeriesSymbolSize(std::int32_t series, std::int32_t size) {
    at(series).Style.SymbolSize = size;
    Repaint();
}

void ChartGroupModel::SetAxisRange(ChartAxis axis, double min, double max) {
    ChartAxisState& a = axis == ChartAxis::X ? x_ : y_;
    // Equal, reversed and non-finite limits are refused before anything is stored, so a failed
    // call leaves the old range in place.
    if (!std::isfinite(min) || !std::isfinite(max) || !(min < max)) throw std::out_of_range("axis range");
    // A log axis cannot show zero or less.
    if (a.Logarithmic && (min <= 0.0 || max <= 0.0)) throw std::out_of_range("log axis range");
    a.Min = min;
    a.Max = max;
    Repaint();
}

// SetAxisRange tests against this flag as it stands, so a range reaching zero or below needs the
// log scale switched off first.
void ChartGroupModel::SetAxisLogarithmic(ChartAxis axis, bool log) {
    (axis == ChartAxis::X ? x_ : y_).Logarithmic = log;
    Repaint();
}

void ChartGroupModel::SetAxisSpacing(ChartAxis axis, const analysis::TickSpacingRec& spacing) {
    (axis == ChartAxis::X ? x_ : y_).Spacing = spacing;
    Repaint();
}

void ChartGroupModel::SetAxisTitle(ChartAxis axis, const std::string& title) {
    (axis == ChartAxis::X ? x_ : y_).Title = title;
    Repaint();
}

void ChartGroupModel::SetRepaintSuspended(bool suspended) {
    // Raises Changed only on the step from suspended to not suspended, and does so even if nothing
    // was edited in between. The new state must be stored before Repaint, which would otherwise
    // still be silent.
    const bool resumed = suspended_ && !suspended;
    suspended_ = suspended;
    if (resumed) Repaint();
}

void ChartGroupModel::Repaint() {
    if (!suspended_) Changed.Raise();
}

}  // namespace charts
