/*
 * Keeps the data and appearance of one chart and reports edits through Changed. Series and points
 * are numbered from 1, and a number out of range throws std::out_of_range before anything is
 * altered. Each setter ends in touched, which either raises Changed at once or, inside a batch,
 * notes that something is pending. SetBatch(false) then raises a single Changed for the whole
 * group. Series and point counts must be set before the values that use them.
 */
#include "charts/chart_model.h"

#include <stdexcept>

namespace charts {

void ChartModel::SetSeriesCount(std::int32_t count) {
    // Zero and negative counts both empty the chart, whereas SetPointCount throws on a negative
    // count.
    series_.resize(count > 0 ? static_cast<std::size_t>(count) : 0U);
    touched();
}

ChartSeriesModel& ChartModel::at(std::int32_t number) {
    // The check comes before the cast, since number 0 would otherwise become a huge unsigned
    // index.
    if (number < 1 || number > SeriesCount()) throw std::out_of_range("series");
    return series_[static_cast<std::size_t>(number - 1)];
}

const ChartSeriesModel& ChartModel::Series(std::int32_t number) const {
    if (number < 1 || number > SeriesCount()) throw std::out_of_range("series");
    return series_[static_cast<std::size_t>(number - 1)];
}

void ChartModel::SetPointCount(std::int32_t series, std::int32_t count) {
    if (count < 0) throw std::out_of_range("point count");
    ChartSeriesModel& s = at(series);
    s.X.resize(static_cast<std::size_t>(count));
    s.Y.resize(static_cast<std::size_t>(count));
    touched();
}

std::int32_t ChartModel::PointCount(std::int32_t series) const {
    return static_cast<std::int32_t>(Series(series).X.size());
}

void ChartModel::SetPoint(std::int32_t series, std::int32_t point, double x, double y) {
    ChartSeriesModel& s = at(series);
    // Checking X alone covers Y too, because SetPointCount gives both lists the same length.
    if (point < 1 || point > static_cast<std::int32_t>(s.X.size())) throw std::out_of_range("point");
    s.X[static_cast<std::size_t>(point - 1)] = x;
    s.Y[static_cast<std::size_t>(point - 1)] = y;
    touched();
}

void ChartModel::SetY(std::int32_t series, std::int32_t point, double y) {
    ChartSeriesModel& s = at(series);
    if (point < 1 || point > static_cast<std::int32_t>(s.Y.size())) throw std::out_of_range("point");
    s.Y[static_cast<std::size_t>(point - 1)] = y;
    touched();
}

void ChartModel::SetShown(std::int32_t series, bool shown) {
    at(series).Shown = shown;
    touched();
}

void ChartModel::SetSeriesLineColor(std::int32_t series, platform::VbColor color) {
    at(series).LineColor = color;
    touched();
}

void ChartModel::SetSeriesSymbolShape(std::int32_t series, std::int32_t shape) {
    at(series).SymbolShape = shape;
    touched();
}

void ChartModel::SetSeriesSymbolColor(std::int32_t series, platform::VbColor color) {
    at(series).SymbolColor = color;
    touched();
}

void ChartModel::SetSeriesSymbolSize(std::int32_t series, std::int32_t size) {
    at(series).SymbolSize = size;
    touched();
}

void ChartModel::SetAxisRange(ChartAxis axis, double min, double max) {
    ChartAxisModel& a = axis == ChartAxis::X ? x_ : y_;
    // The negated comparison also refuses equal limits and NaN. With max known to be above min,
    // the log test below needs to look at min alone.
    if (!(max > min)) throw std::out_of_range("axis range");
    if (a.Logarithmic && min <= 0.0) throw std::out_of_range("log axis range");
    a.Min = min;
    a.Max = max;
    touched();
}

// The present range is not tested here; SetAxisRange applies the log rule to ranges set
// afterwards.
void ChartModel::SetAxisLogarithmic(ChartAxis axis, bool log) {
    (axis == ChartAxis::X ? x_ : y_).Logarithmic = log;
    touched();
}

void ChartModel::SetAxisSpacing(ChartAxis axis, const analysis::TickSpacingRec& spacing) {
    (axis == ChartAxis::X ? x_ : y_).Spacing = spacing;
    touched();
}

void ChartModel::SetAxisTitle(ChartAxis axis, const std::string& title) {
    (axis == ChartAxis::X ? x_ : y_).Title = title;
    touched();
}

void ChartModel::SetMarker(bool shown, double value) {
    marker_.Shown = shown;
    marker_.Value = value;
    touched();
}

void ChartModel::SetHeader(bool shown, const std::string& text, std::int32_t fontSize) {
    header_ = {shown, text, fontSize};
    touched();
}

// Batches do not nest: the first SetBatch(false) ends the batch, however many times it was
// switched on. Ten edits in a batch give one Changed, and a batch without edits gives none.
void ChartModel::SetBatch(bool on) {
    batch_ = on;
    if (!on && pending_) {
        // Cleared before raising, so a handler that itself calls SetBatch(false) does not set off
        // the same notice again.
        pending_ = false;
        Changed.Raise();
    }
}

void ChartModel::touched() {
    if (batch_) {
        pending_ = true;
        return;
    }
    Changed.Raise();
}

}  // namespace charts
