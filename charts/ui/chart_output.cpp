#include "chart_output.h"

#include "print_target.h"
#include "spread_print.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QChart>
#include <QChartView>
#include <QClipboard>
#include <QGraphicsLayout>
#include <QHeaderView>
#include <QMenu>
#include <QPageLayout>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPicture>
#include <QPrinter>
#include <QTableView>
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

namespace {

// The view whose items `widget` draws: the viewport of an item view, or a header.
QAbstractItemView* itemViewOf(QWidget& widget) {
    auto* view = qobject_cast<QAbstractItemView*>(widget.parentWidget());
    return view && view->viewport() == &widget ? view : nullptr;
}

// The parts of an item view's viewport (its coordinates) that hold items only partly
// in `shown`: a cut text would read whole on paper, so those parts go there as they look.
QRegion cutItems(QAbstractItemView& view, const QRegion& shown) {
    const QRect bounds = shown.boundingRect();
    QRegion cut;
    auto add = [&](const QRect& item) {
        const QRegion part = shown & item;
        if (!part.isEmpty() && part != QRegion(item)) cut += part;
    };
    if (auto* header = qobject_cast<QHeaderView*>(&view)) {
        for (int i = 0; i < header->count(); ++i) {
            if (header->isSectionHidden(i)) continue;
            const int at = header->sectionViewportPosition(i);
            const int size = header->sectionSize(i);
            add(header->orientation() == Qt::Horizontal ? QRect(at, bounds.top(), size, bounds.height())
                                                        : QRect(bounds.left(), at, bounds.width(), size));
        }
        return cut;
    }
    // A table's cells with the grid line after each: a paint of the line paints its cells.
    if (auto* table = qobject_cast<QTableView*>(&view)) {
        const QAbstractItemModel* model = table->model();
        for (int c = 0; model && c < model->columnCount(); ++c)
            if (!table->isColumnHidden(c))
                add(QRect(table->columnViewportPosition(c), bounds.top(), table->columnWidth(c),
                          bounds.height()));
        for (int r = 0; model && r < model->rowCount(); ++r)
            if (!table->isRowHidden(r))
                add(QRect(bounds.left(), table->rowViewportPosition(r), bounds.width(), table->rowHeight(r)));
        return cut;
    }
    const QAbstractItemModel* model = view.model();
    if (!model) return cut;
    for (int r = 0; r < model->rowCount(view.rootIndex()); ++r)
        for (int c = 0; c < model->columnCount(view.rootIndex()); ++c)
            add(view.visualRect(model->index(r, c, view.rootIndex())).adjusted(0, 0, 1, 1));
    return cut;
}

// Where `widget` shows within `root`: inside its own rectangle and its parents', and
// not under a sibling drawn over it.
QRegion shownPart(QWidget& root, QWidget& widget, const QRegion& parentShown) {
    QRegion shown = parentShown & QRect(widget.mapTo(&root, QPoint(0, 0)), widget.size());
    QWidget* parent = widget.parentWidget();
    if (&widget == &root || !parent || shown.isEmpty()) return shown;
    const QObjectList& siblings = parent->children();
    for (auto it = siblings.begin() + siblings.indexOf(&widget) + 1; it != siblings.end(); ++it) {
        auto* above = qobject_cast<QWidget*>(*it);
        if (above && !above->isWindow() && above->isVisibleTo(&root))
            shown -= QRect(above->mapTo(&root, QPoint(0, 0)), above->size());
    }
    return shown;
}

// Draws `widget` and its children, each only where it shows on screen. The painter's
// units are `root`'s pixels.
void drawShown(QPainter& painter, QWidget& root, QWidget& widget, const QRegion& parentShown) {
    const QRegion shown = shownPart(root, widget, parentShown);
    if (shown.isEmpty()) return;
    const QPoint at = widget.mapTo(&root, QPoint(0, 0));
    const QRegion local = shown.translated(-at);
    QRegion cut;
    if (QAbstractItemView* view = itemViewOf(widget)) cut = cutItems(*view, local);
    const QRegion whole = local - cut;
    if (!whole.isEmpty()) {
        // Recorded as drawing commands and played back on the page: drawn on a printer
        // directly, a widget would go there as one picture, its texts lost as text.
        QPicture picture;
        widget.render(&picture, QPoint(), whole,
                      &widget == &root ? QWidget::DrawWindowBackground : QWidget::RenderFlags());
        // The picture plays back at the device's resolution over its own: undone here.
        const double resolution =
            static_cast<double>(painter.device()->logicalDpiX()) / std::max(1, picture.logicalDpiX());
        painter.save();
        painter.setClipRegion(whole.translated(at));
        painter.translate(at);
        painter.scale(1.0 / resolution, 1.0 / resolution);
        painter.drawPicture(0, 0, picture);
        painter.restore();
    }
    if (!cut.isEmpty()) {
        const QRect bounds = cut.boundingRect();
        painter.save();
        painter.setClipRegion(cut.translated(at));
        painter.drawPixmap(QRect(bounds.topLeft() + at, bounds.size()), widget.grab(bounds));
        painter.restore();
    }
    for (QObject* child : widget.children()) {
        auto* w = qobject_cast<QWidget*>(child);
        if (w && !w->isWindow() && w->isVisibleTo(&root)) drawShown(painter, root, *w, shown);
    }
}

}  // namespace

bool PrintWidgetPage(QWidget& widget, QPagedPaintDevice& device) {
    // A window wider than tall is printed across the page.
    if (widget.width() > widget.height()) device.setPageOrientation(QPageLayout::Landscape);
    QPainter painter;
    if (!painter.begin(&device)) return false;
    const QRect page = painter.viewport();
    const QSize size = widget.size().scaled(page.size(), Qt::KeepAspectRatio);
    const double scale = widget.width() > 0 ? static_cast<double>(size.width()) / widget.width() : 1.0;
    painter.translate(page.topLeft());
    painter.scale(scale, scale);
    drawShown(painter, widget, widget, QRegion(widget.rect()));
    return painter.end();
}

platform::PrintOutcome PrintChartJob(PrintJob job, const std::string& printout,
                                     const platform::SpreadModel* sheet, QWidget* parent,
                                     const std::function<bool(QPagedPaintDevice&)>& draw) {
    const std::string& name = sheet && !sheet->print.jobName.empty() ? sheet->print.jobName : printout;
    std::unique_ptr<QPrinter> printer =
        platform::qt::PrinterForJob(name, printout, sheet ? sheet->print.orientation : 1, parent);
    if (!printer) return {platform::PrintOutcome::Kind::Cancelled, {}, {}};
    if (sheet) platform::qt::ConfigurePrinter(*printer, sheet->print);
    return platform::qt::PrintPages(*printer, draw, {PrintCommandName(job), printout});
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
