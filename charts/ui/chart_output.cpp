#include "chart_output.h"

#include <QAction>
#include <QApplication>
#include <QChart>
#include <QChartView>
#include <QClipboard>
#include <QMenu>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QtCharts/QAbstractAxis>

#include <utility>
#include <vector>

namespace charts {

std::unique_ptr<QPrinter> InstalledPrinter() {
    if (QPrinterInfo::availablePrinters().isEmpty()) return nullptr;
    return std::make_unique<QPrinter>(QPrinter::HighResolution);
}

void PrintChartPage(QChart& chart, QPagedPaintDevice& device) {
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
    {
        QPainter painter(&device);
        chart.scene()->render(&painter, QRectF(painter.viewport()), chart.sceneBoundingRect());
    }
    for (QAbstractAxis* axis : axes) {
        QFont back = axis->labelsFont();
        if (yPoints > 0) back.setPointSize(yPoints);
        axis->setLabelsFont(back);
    }
}

void CopyChartToClipboard(QChartView& view) {
    QApplication::clipboard()->setPixmap(view.grab());
}

void PrintWidgetPage(QWidget& widget, QPagedPaintDevice& device) {
    const QPixmap image = widget.grab();
    QPainter painter(&device);
    const QRect page = painter.viewport();
    const QSize size = image.size().scaled(page.size(), Qt::KeepAspectRatio);
    painter.drawPixmap(QRect(page.topLeft(), size), image);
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
