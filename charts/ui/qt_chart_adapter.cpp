/*
 * Lets callers style a QChart through series numbers that start at 1 and through X and Y axis
 * names. Symbol shape, colour and size are remembered per series number, and a change to one of
 * them rebuilds the marker image from all three in paintSymbol. Bad series numbers, negative sizes
 * and unusable axis ranges throw std::out_of_range, while a tick spacing that cannot apply is
 * dropped silently.
 */
#include "qt_chart_adapter.h"

#include "qt_text.h"

#include <QPainter>
#include <QPolygonF>
#include <QtCharts/QChart>
#include <QtCharts/QLogValueAxis>
#include <QtCharts/QValueAxis>
#include <QtCharts/QXYSeries>

#include <cmath>
#include <stdexcept>

namespace charts {

qreal SymbolPixels(std::int32_t size) {
    // The size counts outward from a centre pixel: size 3 gives 3 + 1 + 3 = 7 pixels.
    return 2.0 * size + 1.0;
}

QImage SymbolMarkerImage(std::int32_t shape, std::int32_t size, const QColor& color) {
    // A null image means no marker; paintSymbol tests for it.
    if (shape == symbol::None || size <= 0) return {};
    const int px = static_cast<int>(SymbolPixels(size));
    QImage image(px, px, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setPen(Qt::NoPen);
    painter.setBrush(color);
    const qreal e = px;  // edge
    const qreal m = e / 2.0;
    switch (shape) {
        case symbol::Square:
        case symbol::FilledSquare:
            painter.drawRect(QRectF(0, 0, e, e));
            break;
        case symbol::Triangle:
            painter.drawPolygon(QPolygonF({QPointF(m, 0), QPointF(e, e), QPointF(0, e)}));
            break;
        case symbol::InvertedTriangle:
            painter.drawPolygon(QPolygonF({QPointF(0, 0), QPointF(e, 0), QPointF(m, e)}));
            break;
        case symbol::Diamond:
            painter.drawPolygon(QPolygonF({QPointF(m, 0), QPointF(e, m), QPointF(m, e), QPointF(0, m)}));
            break;
        case symbol::Star: {
            QPolygonF star;
            // Ten corners 36 degrees apart, starting at the top and alternating between the outer
            // and inner radius. At size 5 the edge is 11, so the radii are 5.5 and 2.475.
            for (int i = 0; i < 10; ++i) {
                const qreal r = (i % 2 == 0) ? m : m * 0.45;
                const qreal a = -M_PI / 2 + i * M_PI / 5;
                star << QPointF(m + r * std::cos(a), m + r * std::sin(a));
            }
            painter.drawPolygon(star);
            break;
        }
        case symbol::Cross:
            // The cross is made of strokes, so it needs the pen the other shapes go without; an
            // 11-pixel edge gives a width of 2.2.
            painter.setPen(QPen(color, std::max(1.0, e / 5.0)));
            painter.drawLine(QPointF(0, 0), QPointF(e, e));
            painter.drawLine(QPointF(0, e), QPointF(e, 0));
            break;
        default:
            // Shapes without a case of their own come out as a filled circle.
            painter.drawEllipse(QRectF(0, 0, e, e));
            break;
    }
    return image;
}

std::int32_t QtChartAdapter::SeriesCount() const {
    return static_cast<std::int32_t>(chart_.series().size());
}

QXYSeries& QtChartAdapter::series(std::int32_t number) const {
    const auto list = chart_.series();
    if (number < 1 || number > list.size()) throw std::out_of_range("series");
    auto* xy = qobject_cast<QXYSeries*>(list.at(number - 1));
    if (xy == nullptr) throw std::out_of_range("series");
    return *xy;
}

QtChartAdapter::Symbol& QtChartAdapter::symbol(std::int32_t number) {
    // Called for its range check: below, a number under 1 would wrap when made unsigned. The list
    // then grows on demand, so asking for series 3 first creates three entries. Entries go by
    // position, and a later growth may move them, so the reference should not be kept.
    series(number);
    if (symbols_.size() < static_cast<std::size_t>(number)) symbols_.resize(static_cast<std::size_t>(number));
    return symbols_[static_cast<std::size_t>(number - 1)];
}

void QtChartAdapter::paintSymbol(std::int32_t number) {
    QXYSeries& xy = series(number);
    const Symbol& s = symbol(number);
    const QImage marker = SymbolMarkerImage(s.shape, s.size, s.color);
    xy.setLightMarker(marker);
    xy.setPointsVisible(!marker.isNull());
    if (!marker.isNull()) xy.setMarkerSize(SymbolPixels(s.size));
}

void QtChartAdapter::SetSeriesLineColor(std::int32_t number, platform::VbColor color) {
    series(number).setColor(platform::qt::ToQColor(color));
}

void QtChartAdapter::SetSeriesSymbolShape(std::int32_t number, std::int32_t shape) {
    symbol(number).shape = shape;
    paintSymbol(number);
}

void QtChartAdapter::SetSeriesSymbolColor(std::int32_t number, platform::VbColor color) {
    symbol(number).color = platform::qt::ToQColor(color);
    paintSymbol(number);
}

void QtChartAdapter::SetSeriesSymbolSize(std::int32_t number, std::int32_t size) {
    // Checked before the stored symbol is touched. Zero is allowed and hides the marker.
    if (size < 0) throw std::out_of_range("symbol size");
    symbol(number).size = size;
    paintSymbol(number);
}

QAbstractAxis* QtChartAdapter::Axis(ChartAxis axis) const {
    const auto list = chart_.axes(axis == ChartAxis::X ? Qt::Horizontal : Qt::Vertical);
    return list.isEmpty() ? nullptr : list.first();
}

void QtChartAdapter::SetAxisRange(ChartAxis axis, double min, double max) {
    QAbstractAxis* a = Axis(axis);
    // Written as !(min < max) so that equal bounds are refused too.
    if (a == nullptr || !std::isfinite(min) || !std::isfinite(max) || !(min < max)) {
        throw std::out_of_range("axis range");
    }
    if (qobject_cast<QLogValueAxis*>(a) != nullptr && !(min > 0.0)) throw std::out_of_range("log axis range");
    a->setRange(min, max);
}

void QtChartAdapter::SetAxisLogarithmic(ChartAxis axis, bool log) {
    QAbstractAxis* old = Axis(axis);
    if (old == nullptr) throw std::out_of_range("axis");
    const bool isLog = qobject_cast<QLogValueAxis*>(old) != nullptr;
    // Nothing is replaced when the axis already has the wanted kind, so its range and ticks
    // survive.
    if (isLog == log) return;
    QAbstractAxis* replacement = nullptr;
    if (log) {
        auto* a = new QLogValueAxis;
        a->setBase(10.0);
        a->setLabelFormat("%g");
        // The linear range is not carried over, since it may start at 0 or below, where no
        // logarithm exists. The way back keeps the log axis's range.
        a->setRange(1.0, 1000000.0);
        replacement = a;
    } else {
        auto* a = new QValueAxis;
        const auto* was = static_cast<QLogValueAxis*>(old);
        a->setRange(was->min(), was->max());
        a->setLabelFormat("%g");
        replacement = a;
    }
    // Title and alignment are read before the old axis goes. removeAxis hands ownership back,
    // hence the delete, and each series must be attached to the new axis to be scaled by it.
    replacement->setTitleText(old->titleText());
    const Qt::Alignment alignment = old->alignment();
    chart_.removeAxis(old);
    delete old;
    chart_.addAxis(replacement, alignment);
    for (QAbstractSeries* s : chart_.series()) s->attachAxis(replacement);
}

void QtChartAdapter::SetAxisSpacing(ChartAxis axis, const analysis::TickSpacingRec& spacing) {
    auto* a = qobject_cast<QValueAxis*>(Axis(axis));
    // A log axis steps by decades; a spacing of 0 or less leaves the axis as it is.
    if (a == nullptr || spacing.LabelSpacing <= 0) return;
    a->setTickType(QValueAxis::TicksDynamic);
    // Ticks fall on multiples of the spacing, not at offsets from the minimum: a range of 3 to 27
    // with spacing 10 is labelled at 10 and 20.
    a->setTickAnchor(0.0);
    a->setTickInterval(spacing.LabelSpacing);
    // Label spacing 10 with grid spacing 2 gives 10 / 2 - 1 = 4 minor ticks between labels; grid
    // spacing 3 does not divide 10, so there are none.
    const bool gridDivides = spacing.GridSpacing > 0 && spacing.LabelSpacing % spacing.GridSpacing == 0;
    a->setMinorTickCount(gridDivides ? spacing.LabelSpacing / spacing.GridSpacing - 1 : 0);
}

}  // namespace charts
