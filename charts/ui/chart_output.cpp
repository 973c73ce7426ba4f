#include "chart_output.h"

#include "print_target.h"
#include "spread_print.h"

#include <QAction>
#include <QApplication>
#include <QChart>
#include <QChartView>
#include <QClipboard>
#include <QGraphicsLayout>
#include <QMenu>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPicture>
#include <QPrinter>
#include <QtCharts/QAbstractAxis>

#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

namespace charts {

bool PrintChartPage(QChart& chart, QPagedPaintDevice& device) {
    const QList<QAbstractAxis*> axes = chart.axes();
    int yPoints = 0;
    for (QAbstractAxis* axis : axes) {
        if (axis->orientation() == Qt::Vertical) {
            yPoints = axis->labelsFont().pointSize();
            break;
        }
    }
    for (QAbstractAxis* axis : axes) {
        QFont small = axis->labelsFont();
        small.setPointSize(6);
        axis->setLabelsFont(small);
    }
    // The chart lays itself out again only when its events come round: the page needs
    // the title and axis fonts of the print now.
    if (chart.layout() != nullptr) chart.layout()->activate();
    bool painted = false;
    {
        QPainter painter;
        if (painter.begin(&device)) {
            chart.scene()->render(&painter, QRectF(painter.viewport()), chart.sceneBoundingRect());
            painted = painter.end();
        }
    }
    for (QAbstractAxis* axis : axes) {
        QFont back = axis->labelsFont();
        if (yPoints > 0) back.setPointSize(yPoints);
        axis->setLabelsFont(back);
    }
    return painted;
}

void CopyChartToClipboard(QChartView& view) {
    QApplication::clipboard()->setPixmap(view.grab());
}

bool PrintWidgetPage(QWidget& widget, QPagedPaintDevice& device) {
    QPainter painter;
    if (!painter.begin(&device)) return false;
    const QRect page = painter.viewport();
    const QSize size = widget.size().scaled(page.size(), Qt::KeepAspectRatio);
    const double scale = widget.width() > 0 ? static_cast<double>(size.width()) / widget.width() : 1.0;
    // Recorded as drawing commands and played back on the page: drawn on a printer
    // directly, a widget would go there as one picture, its texts lost as text.
    QPicture picture;
    widget.render(&picture, QPoint(), QRegion(),
                  QWidget::RenderFlags(QWidget::DrawWindowBackground | QWidget::DrawChildren));
    // The picture plays back at the device's resolution over its own: undone here.
    const double resolution = static_cast<double>(device.logicalDpiX()) / std::max(1, picture.logicalDpiX());
    painter.translate(page.topLeft());
    painter.scale(scale / resolution, scale / resolution);
    painter.drawPicture(0, 0, picture);
    return painter.end();
}

bool PrintChartJob(const std::string& jobName, const std::string& fileName,
                   const platform::SpreadModel* sheet, QWidget* parent,
                   const std::function<bool(QPagedPaintDevice&)>& draw) {
    std::unique_ptr<QPrinter> printer =
        platform::qt::PrinterForJob(jobName, fileName, sheet ? sheet->print.orientation : 1, parent);
    if (!printer) return true;
    if (sheet) platform::qt::ConfigurePrinter(*printer, sheet->print);
    return draw(*printer);
}

void AddMenuItem(QMenu& menu, const char* caption, const MenuItemState& state,
                 std::function<void()> command) {
    if (!state.visible) return;
    QAction* action = menu.addAction(caption);
    action->setEnabled(state.enabled);
    action->setCheckable(state.checked);
    action->setChecked(state.checked);
    if (command) QObject::connect(action, &QAction::triggered, &menu, std::move(command));
}

}  // namespace charts
