// The chart adapter over Qt Charts: series by number (from 1, in the chart's
// order), the first horizontal axis as X and the first vertical one as Y.
#pragma once

#include "charts/chart_adapter.h"

#include <QColor>
#include <QImage>

#include <vector>

class QAbstractAxis;
class QChart;
class QXYSeries;

namespace charts {

// The picture drawn at each point of a series for a symbol shape code; a null
// image for "no symbol" (shape 1 or size 0 or less). Other codes draw a dot.
QImage SymbolMarkerImage(std::int32_t shape, std::int32_t size, const QColor& color);
// Pixels across a symbol of a size code.
qreal SymbolPixels(std::int32_t size);

class QtChartAdapter final : public ChartAdapter {
public:
    explicit QtChartAdapter(QChart& chart) : chart_(chart) {}

    std::int32_t SeriesCount() const override;
    void SetSeriesLineColor(std::int32_t series, platform::VbColor color) override;
    void SetSeriesSymbolShape(std::int32_t series, std::int32_t shape) override;
    void SetSeriesSymbolColor(std::int32_t series, platform::VbColor color) override;
    void SetSeriesSymbolSize(std::int32_t series, std::int32_t size) override;

    void SetAxisRange(ChartAxis axis, double min, double max) override;
    void SetAxisLogarithmic(ChartAxis axis, bool log) override;
    void SetAxisSpacing(ChartAxis axis, const analysis::TickSpacingRec& spacing) override;

    QAbstractAxis* Axis(ChartAxis axis) const;
    QChart& chart() const { return chart_; }

private:
    struct Symbol {
        std::int32_t shape = 1;
        std::int32_t size = 0;
        QColor color = Qt::black;
    };
    QXYSeries& series(std::int32_t number) const;
    Symbol& symbol(std::int32_t number);
    void paintSymbol(std::int32_t number);

    QChart& chart_;
    std::vector<Symbol> symbols_;
};

}  // namespace charts
