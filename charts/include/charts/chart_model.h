// A chart without a display: one group of numbered series (from 1) with their
// points, shown state and style, the X and Y axes, the threshold marker "Y", the
// header and the repaint (batch) switch. A window's state draws into it; the Qt
// view shows it. It is the chart adapter of that window's scale and style code.
#pragma once

#include "charts/chart_adapter.h"
#include "platform/event.h"

#include <cstdint>
#include <string>
#include <vector>

namespace charts {

struct ChartSeriesModel {
    std::vector<double> X;
    std::vector<double> Y;
    bool Shown = true;  // display state 1 shown, 2 hidden
    platform::VbColor LineColor = platform::vbcolor::Black;
    std::int32_t SymbolShape = symbol::None;
    std::int32_t SymbolSize = 0;
    platform::VbColor SymbolColor = platform::vbcolor::Black;

    bool operator==(const ChartSeriesModel&) const = default;
};

struct ChartAxisModel {
    double Min = 0.0;
    double Max = 1.0;
    bool Logarithmic = false;
    analysis::TickSpacingRec Spacing;
    std::string Title;

    bool operator==(const ChartAxisModel&) const = default;
};

// "No value" of a marker.
inline constexpr double kNoMarkerValue = 1e308;

struct ChartMarkerModel {
    bool Shown = false;
    double Value = kNoMarkerValue;
};

struct ChartHeaderModel {
    bool Shown = false;
    std::string Text;
    std::int32_t FontSize = 10;
};

class ChartModel final : public ChartAdapter {
public:
    // Series beyond `count` are dropped, new ones start empty with the default style.
    void SetSeriesCount(std::int32_t count);
    std::int32_t SeriesCount() const override { return static_cast<std::int32_t>(series_.size()); }
    // Numbers from 1; outside the chart throws std::out_of_range.
    const ChartSeriesModel& Series(std::int32_t number) const;
    // Point counts shorten or pad with zeros; points are numbered from 1.
    void SetPointCount(std::int32_t series, std::int32_t count);
    std::int32_t PointCount(std::int32_t series) const;
    void SetPoint(std::int32_t series, std::int32_t point, double x, double y);
    void SetY(std::int32_t series, std::int32_t point, double y);
    void SetShown(std::int32_t series, bool shown);

    void SetSeriesLineColor(std::int32_t series, platform::VbColor color) override;
    void SetSeriesSymbolShape(std::int32_t series, std::int32_t shape) override;
    void SetSeriesSymbolColor(std::int32_t series, platform::VbColor color) override;
    void SetSeriesSymbolSize(std::int32_t series, std::int32_t size) override;

    void SetAxisRange(ChartAxis axis, double min, double max) override;
    void SetAxisLogarithmic(ChartAxis axis, bool log) override;
    void SetAxisSpacing(ChartAxis axis, const analysis::TickSpacingRec& spacing) override;
    void SetAxisTitle(ChartAxis axis, const std::string& title);
    const ChartAxisModel& Axis(ChartAxis axis) const { return axis == ChartAxis::X ? x_ : y_; }

    void SetMarker(bool shown, double value);
    const ChartMarkerModel& Marker() const { return marker_; }
    void SetHeader(bool shown, const std::string& text, std::int32_t fontSize);
    const ChartHeaderModel& Header() const { return header_; }

    // While on, changes are kept and not shown; switching it off shows them once.
    void SetBatch(bool on);
    bool Batch() const { return batch_; }

    // Raised after a change while batch mode is off, and when it goes off.
    platform::Event<> Changed;

private:
    ChartSeriesModel& at(std::int32_t number);
    void touched();

    std::vector<ChartSeriesModel> series_;
    ChartAxisModel x_, y_;
    ChartMarkerModel marker_;
    ChartHeaderModel header_;
    bool batch_ = false;
    bool pending_ = false;
};

}  // namespace charts
