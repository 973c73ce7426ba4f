#include "WidgetReportPictures.h"

#include "rich_text_qt.h"
#include "spread_view.h"

#include <QBuffer>
#include <QHeaderView>
#include <QImage>
#include <QLayout>
#include <QPixmap>
#include <cmath>

namespace reports::ui {

namespace {

std::size_t slot(ReportChart chart) {
    return static_cast<std::size_t>(chart);
}

std::int32_t toTwips(int pixels) {
    return static_cast<std::int32_t>(std::lround(pixels * kTwipsPerPixel));
}

// The whole sheet drawn at its full size, headers included.
void fitToContents(platform::qt::SpreadView& view) {
    view.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    int width = view.verticalHeader()->isVisible() ? view.verticalHeader()->width() : 0;
    for (int c = 0; c < view.model()->columnCount(); ++c)
        if (!view.isColumnHidden(c)) width += view.columnWidth(c);
    int height = view.horizontalHeader()->isVisible() ? view.horizontalHeader()->height() : 0;
    for (int r = 0; r < view.model()->rowCount(); ++r)
        if (!view.isRowHidden(r)) height += view.rowHeight(r);
    const int frame = 2 * view.frameWidth();
    view.resize(width + frame, height + frame);
}

}  // namespace

std::shared_ptr<const common::ReportPicture> GrabReportPicture(QWidget& widget) {
    return ReportPictureOf(widget.grab());
}

std::shared_ptr<const common::ReportPicture> ReportPictureOf(const QPixmap& pixmap) {
    if (pixmap.isNull()) return nullptr;
    QImage image = pixmap.toImage();
    const QSize logical = pixmap.deviceIndependentSize().toSize();
    if (image.size() != logical && !logical.isEmpty())
        image = image.scaled(logical, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    image.setDevicePixelRatio(1.0);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "PNG")) return nullptr;
    auto picture = std::make_shared<common::ReportPicture>();
    picture->png.assign(bytes.constData(), static_cast<std::size_t>(bytes.size()));
    picture->widthPx = image.width();
    picture->heightPx = image.height();
    return picture;
}

void WidgetReportPictures::SetChart(ReportChart chart, QWidget* widget) {
    charts_[slot(chart)] = widget;
}

QWidget* WidgetReportPictures::container(ReportChart chart) const {
    QWidget* widget = charts_[slot(chart)];
    return widget && widget->parentWidget() ? widget->parentWidget() : widget;
}

std::shared_ptr<const common::ReportPicture> WidgetReportPictures::ChartPicture(ReportChart chart) {
    QWidget* widget = charts_[slot(chart)];
    return widget ? GrabReportPicture(*widget) : nullptr;
}

std::int32_t WidgetReportPictures::ContainerWidth(ReportChart chart) {
    QWidget* widget = container(chart);
    return widget ? toTwips(widget->width()) : 0;
}

void WidgetReportPictures::SetContainerWidth(ReportChart chart, std::int32_t twips) {
    QWidget* widget = container(chart);
    if (!widget) return;
    widget->resize(static_cast<int>(std::lround(twips / kTwipsPerPixel)), widget->height());
    // The chart inside follows its container at once, before it is drawn and when the
    // container gets its width back: laid out again where it has its place in a layout.
    QWidget* drawn = charts_[slot(chart)];
    if (!drawn || drawn == widget) return;
    if (QLayout* layout = widget->layout()) {
        layout->invalidate();
        layout->activate();
    } else {
        drawn->resize(widget->contentsRect().width(), drawn->height());
    }
}

std::shared_ptr<const common::ReportPicture> WidgetReportPictures::ViewDataGridPicture() {
    if (!sheet_) return nullptr;
    platform::qt::SpreadView view(*sheet_);
    fitToContents(view);
    return GrabReportPicture(view);
}

std::int32_t WidgetReportPictures::ViewDataGridWidth() {
    if (!sheet_) return 0;
    platform::qt::SpreadView view(*sheet_);
    fitToContents(view);
    return toTwips(view.width());
}

}  // namespace reports::ui
