/*
 * Draws a protocol graph model into a rectangle of a painter and wraps that drawing in an
 * interactive widget. RenderProtocolGraph is the shared path: paintEvent, GraphImage and
 * PrintGraph go through it, so screen, clipboard and page follow the same rules. Mouse and key
 * handlers change the model's zoom and then call zoomChanged, which repaints and tells the owner.
 * A resize is handed to the resized_ callback.
 */
#include "protocol_graph_view.h"

#include "common/failure.h"
#include "common/messages.h"
#include "platform/paths.h"
#include "print_target.h"
#include "qt_text.h"

#include <QApplication>
#include <QClipboard>
#include <QFontMetricsF>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPainterPath>
#include <QPrinter>
#include <QResizeEvent>
#include <QRubberBand>

#include <algorithm>
#include <cmath>
#include <vector>

namespace charts {

namespace {

// Normalised graph coordinates (y upward) to pixels of the area.
QPointF ToPixels(const QRect& area, double x, double y) {
    // Pixel y grows downward, so y is flipped: in an area 200 high with its top at 0, y = 0.75
    // lands on pixel 50.
    return {area.left() + x * area.width(), area.top() + (1.0 - y) * area.height()};
}

QColor TextColor(const GraphText& text) {
    if (text.kind == kStageText) return Qt::white;
    return text.selected ? QColor(0, 0, 255) : QColor(Qt::black);
}

void DrawMarker(QPainter& painter, const QRectF& r, std::int16_t code) {
    const QColor body = code == kMarkerRealTime ? QColor(255, 220, 0)
                        : code == kMarkerMelt   ? QColor(0, 170, 0)
                                                : QColor(Qt::white);
    painter.setPen(QPen(Qt::black, 1));
    painter.setBrush(body);
    // The body covers 30% to 95% of the box height and the small block 10% to 30%, so the two meet
    // without a gap.
    const QRectF camera(r.left(), r.top() + r.height() * 0.3, r.width(), r.height() * 0.65);
    painter.drawRect(camera);
    painter.drawRect(
        QRectF(r.left() + r.width() * 0.3, r.top() + r.height() * 0.1, r.width() * 0.4, r.height() * 0.2));
    painter.setBrush(code == kMarkerCollect ? QColor(Qt::black) : QColor(Qt::white));
    const double d = std::min(camera.width(), camera.height()) * 0.6;
    painter.drawEllipse(QRectF(camera.center().x() - d / 2, camera.center().y() - d / 2, d, d));
}

}  // namespace

QFont GraphTextFont(std::int16_t kind) {
    QFont font("DejaVu Sans");
    // A pixel size does not vary with the device's resolution; on a printed page the painter's
    // scale enlarges the text together with the rest.
    font.setPixelSize(kind == kStageText ? 12 : 11);
    font.setBold(kind == kStageText);
    return font;
}

TextExtent MeasureGraphText(const std::string& text, std::int16_t kind) {
    // Uses the same font and text conversion as RenderProtocolGraph; change them together, or
    // labels are measured at one width and drawn at another.
    const QFontMetricsF metrics(GraphTextFont(kind));
    return {metrics.horizontalAdvance(platform::qt::FromCp1252(text)), metrics.height()};
}

void RenderProtocolGraph(const ProtocolGraphModel& model, QPainter& painter, const QRect& area) {
    painter.save();
    // Filled before the check below, so a model without a graph gives a blank white area instead
    // of leaving old pixels.
    painter.fillRect(area, Qt::white);
    if (!model.HasGraph() || area.width() <= 0 || area.height() <= 0) {
        painter.restore();
        return;
    }
    painter.setRenderHint(QPainter::Antialiasing, true);
    // The plot area and its (hidden) axes' scale.
    const double bottom = model.PlotAreaBottom();
    const double xSpan = model.XMax() - model.XMin();
    const double ySpan = model.YMax() - model.YMin();
    // The strip below PlotAreaBottom stays outside the plot: with a bottom of 0.2 and an area 300
    // high, the plot takes pixels 0 to 240.
    const QRectF plot(ToPixels(area, 0.0, 1.0), ToPixels(area, 1.0, bottom));
    painter.setPen(QPen(QColor(200, 200, 200), 1));
    painter.drawLine(plot.bottomLeft(), plot.bottomRight());
    // Both spans are divisors in the curve mapping, so an empty range draws no curves; boxes,
    // markers and labels still follow.
    if (xSpan > 0.0 && ySpan > 0.0 && model.PointCount() > 0) {
        const auto curve = [&](const std::vector<double>& ys) {
            QPainterPath path;
            // The shorter of the two vectors sets the number of points, so a missing or short
            // series is never read past its end.
            for (std::size_t i = 0; i < model.X().size() && i < ys.size(); ++i) {
                const QPointF p(plot.left() + (model.X()[i] - model.XMin()) / xSpan * plot.width(),
                                plot.bottom() - (ys[i] - model.YMin()) / ySpan * plot.height());
                if (i == 0) {
                    path.moveTo(p);
                } else {
                    path.lineTo(p);
                }
            }
            return path;
        };
        // When zoomed, points outside the window map beyond the plot and must be clipped. The
        // inner save and restore keep the clip off the boxes, markers and labels, which may lie
        // outside the plot.
        painter.save();
        painter.setClipRect(plot);
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(QColor(0, 0, 200), 1.5));
        // Y2 goes first so that the Y curve lies on top where they cross.
        painter.drawPath(curve(model.Y2()));
        painter.setPen(QPen(QColor(200, 0, 0), 2));
        painter.drawPath(curve(model.Y()));
        painter.restore();
    }
    for (const GraphBox& box : model.Boxes()) {
        // y2 is the upper edge in graph coordinates, so (x1, y2) becomes the top left corner in
        // pixels.
        const QRectF r(ToPixels(area, box.x1, box.y2), ToPixels(area, box.x2, box.y1));
        painter.setPen(QPen(Qt::white, 1));
        painter.setBrush(platform::qt::ToQColor(box.fill));
        painter.drawRect(r);
    }
    for (const GraphMarker& marker : model.Markers()) {
        DrawMarker(painter,
                   QRectF(ToPixels(area, marker.x1, marker.y2), ToPixels(area, marker.x2, marker.y1)),
                   marker.code);
    }
    // The model places labels for the size it was last given; drawn on another size (a
    // graph resized while a stage goes in, a page) a label that would run into one
    // already drawn is left out rather than drawn over it.
    std::vector<QRectF> drawn;
    for (const GraphText& text : model.Texts()) {
        painter.setFont(GraphTextFont(text.kind));
        painter.setPen(TextColor(text));
        const QString s = platform::qt::FromCp1252(text.text);
        const QFontMetricsF metrics(painter.font());
        const double w = metrics.horizontalAdvance(s);
        const QPointF anchor = ToPixels(area, text.x, text.y);
        // Labels not aligned to the end are centred on the anchor: a width of 40 at x = 100 gives
        // a left edge of 80 and, with the 2-pixel margins, room from 78 to 122. The anchor is the
        // bottom of the text, so the baseline below is raised by the descent.
        const double left = text.alignment == kAlignEnd ? anchor.x() - w : anchor.x() - w / 2.0;
        const QRectF room(left - 2.0, anchor.y() - metrics.height(), w + 4.0, metrics.height());
        // The earlier label wins, so the order of Texts() decides which one survives a collision.
        if (std::any_of(drawn.begin(), drawn.end(), [&](const QRectF& r) { return r.intersects(room); }))
            continue;
        drawn.push_back(room);
        painter.drawText(QPointF(left, anchor.y() - metrics.descent()), s);
    }
    painter.restore();
}

ProtocolGraphView::ProtocolGraphView(ProtocolGraphModel& model, std::function<void(int, int)> resized,
                                     QWidget* parent)
    : QWidget(parent), model_(model), resized_(std::move(resized)), menu_(new QMenu("&Data", this)) {
    setMinimumSize(200, 120);
    // Without a focus policy the widget would not get the keyboard on a click, and the un-zoom
    // keys would not arrive.
    setFocusPolicy(Qt::ClickFocus);
    connect(menu_->addAction("&Copy Graph"), &QAction::triggered, this, [this] { CopyGraph(); });
    connect(menu_->addAction("&Print Graph"), &QAction::triggered, this, [this] {
        common::TrappedVoid(printout.procedure, [&] {
            // With no set-up function, no graph or a null printer, nothing is printed and no
            // outcome is reported.
            if (!PrinterSetup || !model_.HasGraph()) return;
            if (std::unique_ptr<QPrinter> printer = PrinterSetup())
                common::modUserMsg::AdviseUserPrintOutcome(platform::qt::PrintPages(
                    *printer, [this](QPagedPaintDevice& pages) { return PrintGraph(pages); }));
        });
    });
    PrinterSetup = [this]() -> std::unique_ptr<QPrinter> {
        const std::string name = printout.protocolName ? printout.protocolName() : std::string();
        // The Library's and the Workshop's graph show the one title: each job goes
        // under its own file's name. Landscape: the profile is a wide strip. It prints
        // once the print set-up is confirmed, on a printer as on a file.
        const std::string file = platform::paths::PrintoutName(name, printout.kind);
        return platform::qt::PrinterForJob(file, file, 2, this, platform::qt::PrintSetup::Dialog);
    };
}

std::string ProtocolGraphView::PrintTitle() const {
    const std::string name = printout.protocolName ? printout.protocolName() : std::string();
    return name.empty() ? std::string() : "Protocol Graph: " + name;
}

ProtocolGraphView::~ProtocolGraphView() = default;

// Inverts the drawing's mapping from pixel to plot. With height 300, bottom 0.25 and a y range of
// 0 to 90, pixel 75 is 0.75 of the area, two thirds of the plot, and so 60. Points under the plot
// are not clamped and fall below YMin. The floor of 1 on width and height avoids dividing by zero.
QPointF ProtocolGraphView::ToWorld(const QPoint& p) const {
    const double w = std::max(1, width());
    const double h = std::max(1, height());
    const double bottom = model_.PlotAreaBottom();
    const double yNorm = 1.0 - p.y() / h;
    const double yPlot = bottom < 1.0 ? (yNorm - bottom) / (1.0 - bottom) : 0.0;
    return {model_.XMin() + p.x() / w * (model_.XMax() - model_.XMin()),
            model_.YMin() + yPlot * (model_.YMax() - model_.YMin())};
}

void ProtocolGraphView::keyPressEvent(QKeyEvent* event) {
    // The base class ignores the key, so it travels on to the parent; Escape can then still close
    // a surrounding dialog.
    if (!interactive_) return QWidget::keyPressEvent(event);
    const bool unzoom = event->key() == Qt::Key_Escape || event->text() == "R" || event->text() == "r";
    if (unzoom && model_.UnZoomKeepingScroll()) zoomChanged();
    // Escape and "R" are the graph's own keys, zoomed or not.
    if (unzoom) return event->accept();
    QWidget::keyPressEvent(event);
}

void ProtocolGraphView::mousePressEvent(QMouseEvent* event) {
    if (!interactive_) return;
    if (event->button() == Qt::RightButton) {
        menu_->popup(event->globalPosition().toPoint());
    } else if (event->button() == Qt::LeftButton && (event->modifiers() & Qt::ControlModifier)) {
        zooming_ = true;
        bandOrigin_ = event->position().toPoint();
        // Created on the first drag and reused afterwards; as a child widget it is deleted with
        // the view.
        if (band_ == nullptr) band_ = new QRubberBand(QRubberBand::Rectangle, this);
        band_->setGeometry(QRect(bandOrigin_, QSize()));
        band_->show();
    } else if (event->button() == Qt::LeftButton) {
        if (model_.UnZoomByClick()) zoomChanged();
    }
    event->accept();
}

void ProtocolGraphView::mouseMoveEvent(QMouseEvent* event) {
    // Normalised because a drag up or to the left would otherwise give a rectangle of negative
    // size.
    if (zooming_ && band_ != nullptr)
        band_->setGeometry(QRect(bandOrigin_, event->position().toPoint()).normalized());
}

void ProtocolGraphView::mouseReleaseEvent(QMouseEvent* event) {
    if (!zooming_ || event->button() != Qt::LeftButton) return;
    zooming_ = false;
    if (band_ != nullptr) band_->hide();
    // Both corners are converted before ZoomTo, because ToWorld depends on the model's current
    // ranges.
    const QPointF a = ToWorld(bandOrigin_);
    const QPointF b = ToWorld(event->position().toPoint());
    // The window starts at the rectangle's left edge however it was dragged.
    model_.ZoomTo(std::min(a.x(), b.x()), std::min(a.y(), b.y()), std::max(a.x(), b.x()),
                  std::max(a.y(), b.y()));
    zoomChanged();
}

void ProtocolGraphView::zoomChanged() {
    update();
    if (ZoomChanged) ZoomChanged();
}

void ProtocolGraphView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    RenderProtocolGraph(model_, painter, rect());
}

void ProtocolGraphView::resizeEvent(QResizeEvent* event) {
    // The owner hears the new size first, so the model can be laid out for it before the repaint.
    if (resized_) resized_(event->size().width(), event->size().height());
    QWidget::resizeEvent(event);
}

QImage ProtocolGraphView::GraphImage() const {
    // The pixels start uninitialised; the renderer's white fill covers the whole image.
    QImage image(size(), QImage::Format_RGB32);
    QPainter painter(&image);
    RenderProtocolGraph(model_, painter, image.rect());
    return image;
}

void ProtocolGraphView::CopyGraph() const {
    if (!model_.HasGraph()) return;
    QApplication::clipboard()->setImage(GraphImage());
}

bool ProtocolGraphView::PrintGraph(QPagedPaintDevice& device) const {
    if (!model_.HasGraph()) return false;
    QPainter painter;
    if (!painter.begin(&device)) return false;
    QRect page = painter.viewport();
    if (const QString title = platform::qt::FromCp1252(PrintTitle()); !title.isEmpty()) {
        QFont font("DejaVu Sans", 12);
        font.setBold(true);
        painter.setFont(font);
        painter.setPen(Qt::black);
        // Measured for the device, so the title's height is in the same units as the page
        // rectangle.
        const QFontMetrics metrics(font, &device);
        painter.drawText(QRect(page.left(), page.top(), page.width(), metrics.height()),
                         Qt::AlignLeft | Qt::AlignVCenter, title);
        // One title line plus an equal gap: a height of 60 moves the graph down by 120. Without a
        // title the graph gets the full page.
        page.setTop(page.top() + 2 * metrics.height());
    }
    // The graph keeps its proportions on the page.
    const double scale = std::min(static_cast<double>(page.width()) / std::max(1, width()),
                                  static_cast<double>(page.height()) / std::max(1, height()));
    // The move comes before the scale so that the page offset stays in device units and is not
    // multiplied.
    painter.translate(page.topLeft());
    painter.scale(scale, scale);
    // Drawn at the widget's own size, so the label layout matches the screen and the painter alone
    // does the enlarging.
    RenderProtocolGraph(model_, painter, QRect(0, 0, width(), height()));
    return painter.end();
}

}  // namespace charts
