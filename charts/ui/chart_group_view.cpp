#include "chart_group_view.h"

#include "qt_text.h"

#include <QFont>
#include <QList>
#include <QPen>
#include <QPointF>
#include <QSizeF>
#include <QTextDocument>
#include <QtCharts/QChart>
#include <QtCharts/QLegend>
#include <QtCharts/QLegendMarker>
#include <QtCharts/QLineSeries>
#include <QtCharts/QValueAxis>

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace charts {

namespace {

bool ValidRange(const ChartAxisState& a) {
    return std::isfinite(a.Min) && std::isfinite(a.Max) && a.Min < a.Max && (!a.Logarithmic || a.Min > 0.0);
}

// Exact, unlike QPointF's own comparison, which lets differences below 1e-12 pass.
bool SamePoints(const QList<QPointF>& a, const QList<QPointF>& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](const QPointF& p, const QPointF& q) { return p.x() == q.x() && p.y() == q.y(); });
}

QLineSeries* MarkerSeries(QChart& chart, const QColor& color) {
    auto* s = new QLineSeries(&chart);
    QPen pen(color);
    pen.setWidth(2);
    s->setPen(pen);
    return s;
}

// The printf format of a value axis's labels: as few significant digits as tell the
// ticks apart, so that large readings ("5.44e+10") keep a short label the axis has
// room for; below a million the whole number shows.
QString LabelFormat(double min, double max, double step) {
    const double magnitude = std::max(std::fabs(min), std::fabs(max));
    if (!(magnitude > 0.0) || !(step > 0.0) || !std::isfinite(magnitude) || !std::isfinite(step)) return "%g";
    int digits = static_cast<int>(std::floor(std::log10(magnitude / step))) + 3;
    if (magnitude < 1.0e6) digits = std::max(digits, static_cast<int>(std::floor(std::log10(magnitude))) + 1);
    return QString("%.%1g").arg(std::clamp(digits, 1, 6));
}

QString LabelFormat(const QValueAxis& axis) {
    const double step = axis.tickType() == QValueAxis::TicksDynamic
                            ? axis.tickInterval()
                            : (axis.max() - axis.min()) / std::max(1, axis.tickCount() - 1);
    return LabelFormat(axis.min(), axis.max(), step);
}

void SetLabelFormat(QValueAxis& axis, const QString& format) {
    // Qt lays every label out again at each new format, even an equal one.
    if (axis.labelFormat() != format) axis.setLabelFormat(format);
}

// Qt Charts draws each label as a rich-text item with a half-pixel document margin and
// elides it ("...") when it is wider (X) or taller (Y) than its share of the axis less a
// padding of four pixels on either side.
constexpr double kLabelPadding = 4.0;
constexpr double kLabelTextMargin = 0.5;

class DocumentMeter final : public LabelMeter {
public:
    QSizeF Size(const QFont& font, const QString& text) const override {
        QTextDocument document;
        document.setDocumentMargin(kLabelTextMargin);
        document.setDefaultFont(font);
        document.setPlainText(text);
        return document.size();
    }
};

// The grid lines between two numbered ticks: on the grid spacing where it divides
// their interval, none where the plot has fewer pixels than lines to draw (a range
// of millions at a grid of tens would be a solid block that takes Qt minutes).
int MinorTicks(double interval, const analysis::TickSpacingRec& spacing, double span, double length) {
    if (spacing.GridSpacing <= 0 || !(interval < 1.0e15)) return 0;
    const auto step = static_cast<std::int64_t>(interval);
    if (step % spacing.GridSpacing != 0) return 0;
    const double lines = static_cast<double>(step / spacing.GridSpacing);
    if (length > 0.0 && (lines > length || span / spacing.GridSpacing > length)) return 0;
    return static_cast<int>(std::min<std::int64_t>(step / spacing.GridSpacing - 1, 1'000'000));
}

// Qt Charts lays out every numbered tick, label and minor tick of an axis at each
// change of its range or ticks. The changes go in an order in which the axis never
// holds more ticks than before or after them: a range of millions at the interval
// of a range of thousands would lay out millions of labels.
void SetTicks(QValueAxis& axis, double min, double max, double interval, int minor) {
    if (axis.minorTickCount() > minor) axis.setMinorTickCount(minor);
    const bool dynamic = axis.tickType() == QValueAxis::TicksDynamic;
    axis.setTickInterval(dynamic ? std::max(axis.tickInterval(), interval) : interval);
    if (axis.min() != min || axis.max() != max) axis.setRange(min, max);
    axis.setTickInterval(interval);
    axis.setTickAnchor(0.0);
    axis.setTickType(QValueAxis::TicksDynamic);
    axis.setMinorTickCount(minor);
}

// 1, 2, 5, 10, 20, 50 ... for step 0, 1, 2 ...
double LabelFactor(int step) {
    static constexpr double kMantissa[] = {1.0, 2.0, 5.0};
    return kMantissa[step % 3] * std::pow(10.0, step / 3);
}

}  // namespace

const LabelMeter& DocumentLabelMeter() {
    static const DocumentMeter meter;
    return meter;
}

ChartGroupPainter::ChartGroupPainter(const ChartGroupModel& model, QChart& chart, const LabelMeter& meter)
    : model_(model), chart_(chart), adapter_(chart), meter_(meter) {
    if (chart_.axes(Qt::Horizontal).isEmpty()) chart_.addAxis(new QValueAxis(&chart_), Qt::AlignBottom);
    if (chart_.axes(Qt::Vertical).isEmpty()) chart_.addAxis(new QValueAxis(&chart_), Qt::AlignLeft);
    for (QAbstractAxis* axis : chart_.axes()) {
        if (auto* values = qobject_cast<QValueAxis*>(axis)) values->setLabelFormat("%g");
    }
    plotResized_ = QObject::connect(&chart_, &QChart::plotAreaChanged, [this] {
        // Mid-paint the axes may hold an old range: the paint fits them at its end.
        if (painting_) {
            plotMoved_ = true;
            return;
        }
        fitLabels(ChartAxis::X);
        fitLabels(ChartAxis::Y);
    });
}

ChartGroupPainter::~ChartGroupPainter() {
    QObject::disconnect(plotResized_);
}

double ChartGroupPainter::plotLength(ChartAxis which) const {
    const QRectF plot = chart_.plotArea();
    return which == ChartAxis::X ? plot.width() : plot.height();
}

double ChartGroupPainter::numberedInterval(ChartAxis which, const QFont& font, double min, double max,
                                           std::int32_t labelSpacing, const QByteArray& format) {
    const double length = plotLength(which);
    const double span = max - min;
    if (!(length > 0.0) || !(span > 0.0) || !std::isfinite(span)) return labelSpacing;
    // Each label gets an equal share of the axis, padding on either side included; the
    // plot's length is the least the axis has. More labels than `room` cannot fit
    // whatever their text, so none of them is measured.
    const double room = std::max(1.0, std::floor(length / (2.0 * kLabelPadding + 1.0)));
    double interval = labelSpacing;
    for (int step = 0;; ++step) {
        const double factor = LabelFactor(step);
        interval = static_cast<double>(labelSpacing) * factor;
        const double first = std::ceil(min / interval) * interval;
        int labels = 0;
        for (double tick = first; tick <= max && labels <= room; tick += interval) ++labels;
        if (labels == 0) break;
        if (labels <= room) {
            double needed = 0.0;
            double tick = first;
            for (int i = 0; i < labels; ++i, tick += interval) {
                const QSizeF size = labelSize(font, QString::asprintf(format.constData(), tick));
                needed = std::max(needed, which == ChartAxis::X ? size.width() : size.height());
            }
            if (length / labels - 2.0 * kLabelPadding >= needed + 1.0) break;
        }
        // Up to a thousand times the spacing; beyond, only while several labels crowd
        // the axis (a range far wider than its spacing, as a new run's first reading
        // meets the axis of the file shown before).
        if (factor >= 1000.0 && labels <= 1) break;
    }
    return interval;
}

QSizeF ChartGroupPainter::labelSize(const QFont& font, const QString& text) {
    // Every paint fits the labels again, mostly to the same texts.
    if (font != measuredFont_ || measured_.size() > 4096) {
        measured_.clear();
        measuredFont_ = font;
    }
    const auto known = measured_.constFind(text);
    if (known != measured_.constEnd()) return *known;
    return *measured_.insert(text, meter_.Size(font, text));
}

void ChartGroupPainter::paintAxis(ChartAxis which) {
    const ChartAxisState& state = model_.Axis(which);
    QAbstractAxis* axis = adapter_.Axis(which);
    auto* values = qobject_cast<QValueAxis*>(axis);
    if (values != nullptr && state.Spacing.LabelSpacing > 0) {
        const double min = ValidRange(state) ? state.Min : values->min();
        const double max = ValidRange(state) ? state.Max : values->max();
        const double interval =
            numberedInterval(which, values->labelsFont(), min, max, state.Spacing.LabelSpacing,
                             LabelFormat(min, max, state.Spacing.LabelSpacing).toLatin1());
        SetTicks(*values, min, max, interval,
                 MinorTicks(interval, state.Spacing, max - min, plotLength(which)));
        SetLabelFormat(*values, LabelFormat(*values));
    } else {
        // A log axis steps by decades; a spacing of 0 or less leaves the ticks as they are.
        if (ValidRange(state)) adapter_.SetAxisRange(which, state.Min, state.Max);
        if (values != nullptr) SetLabelFormat(*values, LabelFormat(*values));
    }
    if (axis != nullptr) axis->setTitleText(platform::qt::FromCp1252(state.Title));
}

void ChartGroupPainter::fitLabels(ChartAxis which) {
    auto* axis = qobject_cast<QValueAxis*>(adapter_.Axis(which));
    const analysis::TickSpacingRec& spacing = model_.Axis(which).Spacing;
    if (fitting_ || axis == nullptr || spacing.LabelSpacing <= 0) return;
    const double span = axis->max() - axis->min();
    if (!(plotLength(which) > 0.0) || !(span > 0.0) || !std::isfinite(span)) return;
    fitting_ = true;
    const double interval = numberedInterval(which, axis->labelsFont(), axis->min(), axis->max(),
                                             spacing.LabelSpacing, axis->labelFormat().toLatin1());
    SetTicks(*axis, axis->min(), axis->max(), interval,
             MinorTicks(interval, spacing, span, plotLength(which)));
    SetLabelFormat(*axis, LabelFormat(*axis));
    fitting_ = false;
}

void ChartGroupPainter::rebuildSeries() {
    chart_.removeAllSeries();
    series_.clear();
    painted_.assign(static_cast<std::size_t>(model_.SeriesCount()), {});
    for (std::int32_t s = 1; s <= model_.SeriesCount(); ++s) {
        auto* line = new QLineSeries(&chart_);
        chart_.addSeries(line);
        series_.push_back(line);
    }
    barX_ = MarkerSeries(chart_, Qt::black);
    lineY_ = MarkerSeries(chart_, Qt::darkGray);
    chart_.addSeries(barX_);
    chart_.addSeries(lineY_);
    for (QAbstractSeries* s : chart_.series()) {
        for (QAbstractAxis* axis : chart_.axes()) s->attachAxis(axis);
    }
}

void ChartGroupPainter::paintLegend() {
    QLegend* legend = chart_.legend();
    legend->setVisible(!model_.Legend.empty());
    if (model_.Legend.empty()) return;
    for (std::size_t i = 0; i < series_.size(); ++i) {
        const QString text =
            i < model_.Legend.size() ? platform::qt::FromCp1252(model_.Legend[i]) : QString();
        series_[i]->setName(text);
        for (QLegendMarker* marker : legend->markers(series_[i])) marker->setVisible(!text.isEmpty());
    }
    for (QLineSeries* marker : {barX_, lineY_}) {
        for (QLegendMarker* entry : legend->markers(marker)) entry->setVisible(false);
    }
}

void ChartGroupPainter::Paint() {
    if (static_cast<std::int32_t>(series_.size()) != model_.SeriesCount() || barX_ == nullptr)
        rebuildSeries();
    const ChartAxisState& x = model_.Axis(ChartAxis::X);
    const ChartAxisState& y = model_.Axis(ChartAxis::Y);
    adapter_.SetAxisLogarithmic(ChartAxis::Y, y.Logarithmic);
    // The plot's size may change while the axes do: it is fitted once both hold the model's ranges.
    painting_ = true;
    plotMoved_ = false;
    paintAxis(ChartAxis::X);
    paintAxis(ChartAxis::Y);
    painting_ = false;
    if (plotMoved_) {
        fitLabels(ChartAxis::X);
        fitLabels(ChartAxis::Y);
    }
    for (std::int32_t s = 1; s <= model_.SeriesCount(); ++s) {
        const ChartSeries& data = model_.Series(s);
        QList<QPointF> points;
        points.reserve(static_cast<qsizetype>(data.X.size()));
        for (std::size_t p = 0; p < data.X.size(); ++p) {
            // A log axis cannot place a value of 0 or less.
            if (y.Logarithmic && !(data.Y[p] > 0.0)) continue;
            points.append(QPointF(data.X[p], data.Y[p]));
        }
        QLineSeries* line = series_[static_cast<std::size_t>(s - 1)];
        QList<QPointF>& painted = painted_[static_cast<std::size_t>(s - 1)];
        if (!SamePoints(points, painted) || line->count() != points.size()) {
            line->replace(points);
            painted = std::move(points);
        }
        line->setVisible(data.Shown);
        adapter_.SetSeriesLineColor(s, data.Style.LineColor);
        adapter_.SetSeriesSymbolShape(s, data.Style.SymbolShape);
        adapter_.SetSeriesSymbolColor(s, data.Style.SymbolColor);
        adapter_.SetSeriesSymbolSize(s, std::max(data.Style.SymbolSize, 0));
        QPen pen = line->pen();
        pen.setStyle(data.Style.LinePattern == charts::line::None ? Qt::NoPen : Qt::SolidLine);
        line->setPen(pen);
    }
    paintLegend();
    barX_->replace({QPointF(model_.MarkerX.Value, y.Min), QPointF(model_.MarkerX.Value, y.Max)});
    barX_->setVisible(model_.MarkerX.Shown && ValidRange(y));
    lineY_->replace({QPointF(x.Min, model_.MarkerY.Value), QPointF(x.Max, model_.MarkerY.Value)});
    lineY_->setVisible(model_.MarkerY.Shown && ValidRange(x) &&
                       (!y.Logarithmic || model_.MarkerY.Value > 0.0));
}

ChartGroupView::ChartGroupView(ChartGroupModel& model, QWidget* parent)
    : QChartView(parent), model_(model), chart_(new QChart) {
    chart_->legend()->hide();
    chart_->setMargins(QMargins(4, 4, 4, 4));
    // The view made a chart of its own, which setChart releases without deleting.
    QChart* made = this->chart();
    setChart(chart_);
    delete made;
    setRenderHint(QPainter::Antialiasing);
    painter_ = std::make_unique<ChartGroupPainter>(model_, *chart_);
    connection_ = model_.Changed.Connect([this] { Refresh(); });
    Refresh();
}

ChartGroupView::~ChartGroupView() {
    model_.Changed.Disconnect(connection_);
}

void ChartGroupView::Refresh() {
    painter_->Paint();
    chart_->setTitle(HeaderText(model_.HeaderTitle));
}

QString ChartGroupView::HeaderText(const std::string& header) {
    QString text = platform::qt::FromCp1252(header);
    // A title with line breaks or runs of blanks keeps them only as rich text.
    if (!text.contains('\n') && !text.contains("  ")) return text;
    text.replace("\r\n", "\n");
    text = text.toHtmlEscaped();
    text.replace(' ', "&nbsp;");
    text.replace('\n', "<br>");
    return text;
}

QPointF ChartGroupView::ToValue(const QPointF& position) const {
    return chart_->mapToValue(position);
}

QPointF ChartGroupView::ToPosition(const QPointF& value) const {
    return chart_->mapToPosition(value);
}

ChartPoint ChartGroupView::DataFromPixel(ChartPoint pixel) const {
    const QPointF v = ToValue(
        mapToScene(QPoint(static_cast<int>(std::lround(pixel.x)), static_cast<int>(std::lround(pixel.y)))));
    return {v.x(), v.y()};
}

ChartPoint ChartGroupView::PixelFromData(ChartPoint value) const {
    const QPoint p = mapFromScene(ToPosition(QPointF(value.x, value.y)));
    return {static_cast<double>(p.x()), static_cast<double>(p.y())};
}

}  // namespace charts
