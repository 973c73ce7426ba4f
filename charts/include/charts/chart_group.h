// The data side of an analysis chart without a display: the series of its first
// chart group (points, style, shown or hidden), the two markers of its area (the
// vertical "X" bar and the horizontal "Y" line), its axes and its repaint switch.
// A window's form state owns one; the window's Qt view draws it.
#pragma once

#include "charts/chart_adapter.h"
#include "platform/event.h"

#include <cstdint>
#include <string>
#include <vector>

namespace charts {

// Line pattern codes: no connecting line, or a solid one.
namespace line {
inline constexpr std::int32_t None = 1;
inline constexpr std::int32_t Solid = 2;
}  // namespace line

struct ChartSeriesStyle {
    platform::VbColor LineColor = platform::vbcolor::Black;
    std::int32_t SymbolShape = symbol::None;
    std::int32_t SymbolSize = 0;
    platform::VbColor SymbolColor = platform::vbcolor::Black;
    std::int32_t LinePattern = line::Solid;

    bool operator==(const ChartSeriesStyle&) const = default;
};

struct ChartSeries {
    std::vector<double> X;
    std::vector<double> Y;
    bool Shown = true;  // display state: shown (1) or hidden (2)
    ChartSeriesStyle Style;

    bool operator==(const ChartSeries&) const = default;
};

// "No value" of a marker.
inline constexpr double kNoMarkerValue = 1e308;

struct ChartMarker {
    bool Shown = false;
    double Value = 0.0;  // in data coordinates
};

struct ChartAxisState {
    double Min = 0.0;
    double Max = 0.0;
    bool Logarithmic = false;
    analysis::TickSpacingRec Spacing;
    std::string Title;

    bool operator==(const ChartAxisState&) const = default;
};

class ChartGroupModel final : public ChartAdapter {
public:
    // Series are numbered from 1, points from 1, as the chart control numbered them.
    std::int32_t SeriesCount() const override { return static_cast<std::int32_t>(series_.size()); }
    // Series beyond `count` are dropped; new ones start empty and shown with a default style.
    void SetSeriesCount(std::int32_t count);
    std::int32_t PointCount(std::int32_t series) const;
    // Points beyond `count` are dropped; new ones are (0, 0).
    void SetPointCount(std::int32_t series, std::int32_t count);
    void SetPoint(std::int32_t series, std::int32_t point, double x, double y);
    void SetY(std::int32_t series, std::int32_t point, double y);
    const ChartSeries& Series(std::int32_t series) const;
    void SetSeriesShown(std::int32_t series, bool shown);
    bool SeriesShown(std::int32_t series) const { return Series(series).Shown; }

    void SetSeriesLineColor(std::int32_t series, platform::VbColor color) override;
    void SetSeriesLinePattern(std::int32_t series, std::int32_t pattern);
    void SetSeriesSymbolShape(std::int32_t series, std::int32_t shape) override;
    void SetSeriesSymbolColor(std::int32_t series, platform::VbColor color) override;
    void SetSeriesSymbolSize(std::int32_t series, std::int32_t size) override;

    // Refuses (std::out_of_range) what the chart could not show: a range not
    // increasing or not finite, or one reaching 0 on a log axis.
    void SetAxisRange(ChartAxis axis, double min, double max) override;
    void SetAxisLogarithmic(ChartAxis axis, bool log) override;
    void SetAxisSpacing(ChartAxis axis, const analysis::TickSpacingRec& spacing) override;
    void SetAxisTitle(ChartAxis axis, const std::string& title);
    const ChartAxisState& Axis(ChartAxis axis) const { return axis == ChartAxis::X ? x_ : y_; }

    ChartMarker MarkerX;  // the vertical bar
    ChartMarker MarkerY;  // the horizontal line
    void SetMarkerY(bool shown, double value);
    bool Visible = true;
    // Shown only when the chart is copied or printed.
    std::string HeaderTitle;
    // The legend texts of series 1, 2 ... from the chart's design; no legend when empty.
    std::vector<std::string> Legend;

    // While suspended, changes collect and Changed is raised once on resume.
    void SetRepaintSuspended(bool suspended);
    bool RepaintSuspended() const { return suspended_; }
    // Tells the view to draw the chart again (a no-op while repaint is suspended).
    void Repaint();

    platform::Event<> Changed;

private:
    ChartSeries& at(std::int32_t series);

    std::vector<ChartSeries> series_;
    ChartAxisState x_, y_;
    bool suspended_ = false;
};

// Suspends a chart's repaint for a scope and puts back the state it found, so that
// a caller's own suspension outlives the steps inside it.
class RepaintBatch {
public:
    explicit RepaintBatch(ChartGroupModel& chart) : chart_(chart), was_(chart.RepaintSuspended()) {
        chart_.SetRepaintSuspended(true);
    }
    ~RepaintBatch() { chart_.SetRepaintSuspended(was_); }
    RepaintBatch(const RepaintBatch&) = delete;
    RepaintBatch& operator=(const RepaintBatch&) = delete;

private:
    ChartGroupModel& chart_;
    bool was_;
};

}  // namespace charts
