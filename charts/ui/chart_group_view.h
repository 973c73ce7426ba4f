// Draws a chart model (series, styles, axes and the two markers) on a Qt chart.
// The chart gets one line series per model series, then one for the "X" bar and
// one for the "Y" line; the axes are its first horizontal and vertical ones.
#pragma once

#include "charts/chart_group.h"
#include "charts/chart_pick.h"
#include "qt_chart_adapter.h"

#include <QChartView>
#include <QFont>
#include <QHash>
#include <QList>
#include <QPointF>
#include <QSizeF>
#include <QString>

#include <memory>
#include <vector>

class QChart;
class QLineSeries;

namespace charts {

// Measures an axis label's text as the chart lays it out.
class LabelMeter {
public:
    virtual ~LabelMeter() = default;
    virtual QSizeF Size(const QFont& font, const QString& text) const = 0;
};

// Qt Charts' own measure: a rich-text document with a half-pixel margin.
const LabelMeter& DocumentLabelMeter();

class ChartGroupPainter {
public:
    // Gives the chart a value axis on each side when it has none; `meter` measures
    // the labels while their spacing is fitted to the plot.
    ChartGroupPainter(const ChartGroupModel& model, QChart& chart,
                      const LabelMeter& meter = DocumentLabelMeter());
    ~ChartGroupPainter();
    ChartGroupPainter(const ChartGroupPainter&) = delete;
    ChartGroupPainter& operator=(const ChartGroupPainter&) = delete;
    // Draws the model as it is now. Only series whose points changed are given
    // to Qt again: it lays a whole series out anew at every change, and a new
    // reading or a style change must not redraw every well.
    void Paint();

private:
    void rebuildSeries();
    void paintLegend();
    // The model's range and ticks on the chart's axis.
    void paintAxis(ChartAxis axis);
    // Numbers every tick of the axis's numbered spacing whose labels have room
    // along the plot, else every second, fifth, tenth ... such tick.
    void fitLabels(ChartAxis axis);
    // That interval for labels of `format` from `min` to `max`.
    double numberedInterval(ChartAxis axis, const QFont& font, double min, double max,
                            std::int32_t labelSpacing, const QByteArray& format);
    // A label's size, measured once for each text in the axes' font.
    QSizeF labelSize(const QFont& font, const QString& text);
    double plotLength(ChartAxis axis) const;

    const ChartGroupModel& model_;
    QChart& chart_;
    QtChartAdapter adapter_;
    const LabelMeter& meter_;
    QFont measuredFont_;
    QHash<QString, QSizeF> measured_;
    std::vector<QLineSeries*> series_;
    // The points each series was last given.
    std::vector<QList<QPointF>> painted_;
    QLineSeries* barX_ = nullptr;
    QLineSeries* lineY_ = nullptr;
    QMetaObject::Connection plotResized_;
    bool fitting_ = false;
    bool painting_ = false;
    bool plotMoved_ = false;
};

// A chart view of its own over a chart model: it redraws whenever the model
// reports a change and shows the model's header as the chart's title. Its
// pixels are those of the view.
class ChartGroupView : public QChartView, public ChartCoordinates {
public:
    explicit ChartGroupView(ChartGroupModel& model, QWidget* parent = nullptr);
    ~ChartGroupView() override;

    void Refresh();
    // The header as the chart shows it: line breaks and runs of blanks kept.
    static QString HeaderText(const std::string& header);

    // Chart positions to data values and back (the interaction's mapper).
    QPointF ToValue(const QPointF& position) const;
    QPointF ToPosition(const QPointF& value) const;
    ChartPoint DataFromPixel(ChartPoint pixel) const override;
    ChartPoint PixelFromData(ChartPoint value) const override;

private:
    ChartGroupModel& model_;
    QChart* chart_;
    std::unique_ptr<ChartGroupPainter> painter_;
    int connection_ = 0;
};

}  // namespace charts
