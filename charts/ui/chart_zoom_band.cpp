/*
 * Turns a mouse drag into a zoom of the chart's axes. Begin anchors a rubber band at the press,
 * Move stretches it, and End converts its corners to data values and sets both axes or neither.
 * Cancel leaves a mark that the next TakeCancelledRelease reads and clears.
 */
#include "chart_zoom_band.h"

#include <QRubberBand>
#include <QWidget>

#include <algorithm>
#include <cmath>

namespace charts {

namespace {

// A drag shorter than this either way is a click.
constexpr int kDragPixels = 4;

bool Showable(double min, double max, bool log) {
    return std::isfinite(min) && std::isfinite(max) && min < max && (!log || min > 0.0);
}

}  // namespace

ChartZoomBand::ChartZoomBand(QWidget& area, ChartGroupModel& chart, ToData toData)
    : area_(area), chart_(chart), toData_(std::move(toData)) {}

ChartZoomBand::~ChartZoomBand() = default;

void ChartZoomBand::Begin(const QPoint& at) {
    if (band_ == nullptr) band_ = new QRubberBand(QRubberBand::Rectangle, &area_);
    dragging_ = true;
    cancelled_ = false;
    start_ = at;
    band_->setGeometry(QRect(at, QSize()));
    band_->show();
}

void ChartZoomBand::Move(const QPoint& at) {
    if (dragging_) band_->setGeometry(QRect(start_, at).normalized());
}

void ChartZoomBand::Cancel() {
    dragging_ = false;
    cancelled_ = true;
    if (band_ != nullptr) band_->hide();
}

bool ChartZoomBand::TakeCancelledRelease() {
    const bool cancelled = cancelled_;
    cancelled_ = false;
    return cancelled;
}

bool ChartZoomBand::End(const QPoint& at, ZoomRangeRec& range) {
    // Past this check band_ is not null, since only Begin sets dragging_ and it makes the band
    // first.
    if (!dragging_) return false;
    dragging_ = false;
    band_->hide();
    const QRect dragged = QRect(start_, at).normalized();
    // QRect counts both end pixels: a drag right and down by 3 pixels, say from 10 to 13, is 4
    // wide and passes, while one to 12 is 3 wide and does not.
    if (dragged.width() < kDragPixels || dragged.height() < kDragPixels) return false;
    const ChartPoint a = toData_(dragged.bottomLeft());
    const ChartPoint b = toData_(dragged.topRight());
    range = {std::min(a.x, b.x), std::max(a.x, b.x), std::min(a.y, b.y), std::max(a.y, b.y)};
    // The caller's range is already overwritten here, so it holds a usable zoom only when the
    // answer is true.
    if (!Showable(range.XMin, range.XMax, chart_.Axis(ChartAxis::X).Logarithmic) ||
        !Showable(range.YMin, range.YMax, chart_.Axis(ChartAxis::Y).Logarithmic))
        return false;
    // The chart zooms itself first; the window then records what it shows.
    RepaintBatch batch(chart_);
    chart_.SetAxisRange(ChartAxis::X, range.XMin, range.XMax);
    chart_.SetAxisRange(ChartAxis::Y, range.YMin, range.YMax);
    return true;
}

}  // namespace charts
