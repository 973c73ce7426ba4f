/*
 * Shows a FlexGridModel in a Qt table view and carries mouse selections back to it. Grid events
 * enter through one subscription in the table model, which turns them into Qt model signals or
 * signals of its own; the view answers those by setting sizes, selection or visibility again.
 * Cells are read through data(), and the delegate paints from those roles plus the grid's
 * selection colours. Selection travels both ways, so the view's syncing_ guard keeps a mouse
 * selection from being echoed back.
 */
#include "flexgrid_view.h"

#include "qt_text.h"

#include <QFont>
#include <QHeaderView>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

namespace platform::qt {

// Alignments run in threes: a / 3 picks left, centre or right and a % 3 picks top, middle or
// bottom, so 7 is right and middle. A number outside 0..8 falls back to left and middle.
Qt::Alignment FlexAlignment(int a) {
    static const Qt::Alignment table[9] = {
        Qt::AlignLeft | Qt::AlignTop,        Qt::AlignLeft | Qt::AlignVCenter,
        Qt::AlignLeft | Qt::AlignBottom,     Qt::AlignHCenter | Qt::AlignTop,
        Qt::AlignHCenter | Qt::AlignVCenter, Qt::AlignHCenter | Qt::AlignBottom,
        Qt::AlignRight | Qt::AlignTop,       Qt::AlignRight | Qt::AlignVCenter,
        Qt::AlignRight | Qt::AlignBottom};
    if (a >= 0 && a < 9) return table[a];
    return Qt::AlignLeft | Qt::AlignVCenter;  // general
}

FlexGridTableModel::FlexGridTableModel(FlexGridModel& grid, const ImageList* images, QObject* parent)
    : QAbstractTableModel(parent), grid_(grid), images_(images) {
    // The handler captures this, so the destructor has to unsubscribe; the grid must outlive this
    // object for that call.
    subscription_ = grid_.Subscribe([this](const FlexChange& c) {
        switch (c.kind) {
            case FlexChange::Cells:
                emit dataChanged(index(c.row, c.col), index(c.row2, c.col2));
                break;
            case FlexChange::Structure:
                // Nothing changes between the two calls: the pair makes views drop their indexes
                // and read the row and column counts again. geometryChanged follows because sizes
                // can only be set on sections the view already knows.
                beginResetModel();
                endResetModel();
                emit geometryChanged();
                break;
            case FlexChange::Current:
                emit currentChanged();
                break;
            case FlexChange::Visibility:
                emit visibilityChanged();
                break;
        }
    });
}

FlexGridTableModel::~FlexGridTableModel() {
    grid_.Unsubscribe(subscription_);
}

int FlexGridTableModel::rowCount(const QModelIndex& parent) const {
    // A valid parent is a cell, and cells in a table have no children.
    return parent.isValid() ? 0 : grid_.Rows();
}

int FlexGridTableModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : grid_.Cols();
}

QVariant FlexGridTableModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid()) return {};
    int r = index.row(), c = index.column();
    const FlexCell& cell = grid_.Cell(r, c);
    switch (role) {
        case Qt::DisplayRole:
            return FromCp1252(cell.text);
        case Qt::DecorationRole:
            // Without an image list, a key or a matching picture the answer is an empty variant,
            // which paint() reads as a null pixmap and skips.
            if (images_ && !cell.picture.empty() && images_->contains(cell.picture))
                return images_->picture(cell.picture);
            return {};
        case Qt::TextAlignmentRole:
            return QVariant::fromValue(FlexAlignment(cell.alignment));
        case Qt::BackgroundRole:
            return QBrush(ToQColor(grid_.EffectiveBackColor(r, c)));
        case Qt::ForegroundRole:
            return QBrush(ToQColor(grid_.EffectiveForeColor(r, c)));
        case Qt::FontRole: {
            // Starts from the application's default font, so an empty name or a size of 0 keeps
            // that default.
            QFont font;
            if (!cell.fontName.empty()) font.setFamily(QString::fromStdString(cell.fontName));
            if (cell.fontSize > 0) font.setPointSizeF(cell.fontSize);
            font.setBold(cell.bold);
            return font;
        }
        case PictureKeyRole:
            return QString::fromStdString(cell.picture);
        case PictureAlignmentRole:
            return cell.pictureAlignment;
        // The colour roles give the grid's own colour number, not the QColor made from it.
        case FlexBackColorRole:
            return grid_.EffectiveBackColor(r, c);
        case FlexForeColorRole:
            return grid_.EffectiveForeColor(r, c);
        default:
            return {};
    }
}

void FlexGridDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                             const QModelIndex& index) const {
    painter->save();
    // Selected cells take the grid's selection colours where it has them.
    const auto* m = qobject_cast<const FlexGridTableModel*>(index.model());
    // False for an index of another model class, so m is not dereferenced below when the cast gave
    // null.
    bool selected = (option.state & QStyle::State_Selected) && m;
    QBrush back = index.data(Qt::BackgroundRole).value<QBrush>();
    QColor fore = index.data(Qt::ForegroundRole).value<QBrush>().color();
    // Without a selection colour in the grid, a selected cell keeps its own; back and fore are
    // decided separately.
    if (selected && m->grid().BackColorSel()) back = QBrush(ToQColor(*m->grid().BackColorSel()));
    if (selected && m->grid().ForeColorSel()) fore = ToQColor(*m->grid().ForeColorSel());
    painter->fillRect(option.rect, back);
    QPixmap picture = index.data(Qt::DecorationRole).value<QPixmap>();
    if (!picture.isNull()) {
        Qt::Alignment a = FlexAlignment(index.data(PictureAlignmentRole).toInt());
        // Width and height are limited separately and drawPixmap scales to the target: a 40x20
        // picture in a 30x50 cell is drawn 30x20.
        QSize size = picture.size().boundedTo(option.rect.size());
        QRect target = QStyle::alignedRect(Qt::LeftToRight, a, size, option.rect);
        painter->drawPixmap(target, picture);
    }
    painter->setFont(index.data(Qt::FontRole).value<QFont>());
    painter->setPen(fore);
    Qt::Alignment ta = index.data(Qt::TextAlignmentRole).value<Qt::Alignment>();
    painter->drawText(option.rect.adjusted(2, 1, -2, -1), static_cast<int>(ta), index.data().toString());
    painter->setPen(option.palette.mid().color());
    // A one-pixel outline reaches one pixel past its rectangle's width and height, hence the -1.
    // It replaces the grid lines the view turns off.
    painter->drawRect(option.rect.adjusted(0, 0, -1, -1));
    painter->restore();
}

FlexGridView::FlexGridView(FlexGridModel& grid, const ImageList* images, QWidget* parent)
    : QTableView(parent), model_(new FlexGridTableModel(grid, images, this)) {
    // Must come before showCurrent(), since setModel creates the selection model used there.
    setModel(model_);
    setItemDelegate(new FlexGridDelegate(this));
    horizontalHeader()->hide();
    verticalHeader()->hide();
    setShowGrid(false);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::ContiguousSelection);
    connect(model_, &FlexGridTableModel::geometryChanged, this, &FlexGridView::applyGeometry);
    connect(model_, &FlexGridTableModel::currentChanged, this, &FlexGridView::showCurrent);
    connect(model_, &FlexGridTableModel::visibilityChanged, this,
            [this] { setVisible(model_->grid().Visible()); });
    // The grid may have been filled before the subscription existed, so its present state is
    // fetched once here.
    applyGeometry();
    showCurrent();
}

int FlexGridView::twipsToPixels(int twips, bool vertical) const {
    // A twip is 1/1440 inch. Multiplying first keeps the precision; the division then drops the
    // fraction: 1000 twips at 96 dpi give 66 pixels.
    return twips * (vertical ? logicalDpiY() : logicalDpiX()) / 1440;
}

void FlexGridView::applyGeometry() {
    const FlexGridModel& g = model_->grid();
    // A negative column width means none was set, and the view's width stays.
    for (int c = 0; c < g.Cols(); ++c)
        if (g.ColWidth(c) >= 0) setColumnWidth(c, twipsToPixels(g.ColWidth(c), false));
    for (int r = 0; r < g.Rows(); ++r) setRowHeight(r, twipsToPixels(g.RowHeight(r), true));
}

void FlexGridView::showCurrent() {
    // Returns while a hold is active, as during UserSelect in mouseReleaseEvent, leaving the
    // selection Qt has just made.
    if (syncing_.Active()) return;
    const FlexGridModel& g = model_->grid();
    const auto hold = syncing_.Hold();
    // NoUpdate moves only the current cell; the select call then replaces the selection. Row may
    // lie beyond RowSel after an upward drag, so the corners are sorted: Row 5 and RowSel 2 select
    // rows 2 to 5.
    selectionModel()->setCurrentIndex(model_->index(g.Row(), g.Col()), QItemSelectionModel::NoUpdate);
    selectionModel()->select(
        QItemSelection(model_->index(std::min(g.Row(), g.RowSel()), std::min(g.Col(), g.ColSel())),
                       model_->index(std::max(g.Row(), g.RowSel()), std::max(g.Col(), g.ColSel()))),
        QItemSelectionModel::ClearAndSelect);
}

void FlexGridView::mousePressEvent(QMouseEvent* event) {
    pressed_ = indexAt(event->position().toPoint());
    QTableView::mousePressEvent(event);
}

void FlexGridView::mouseReleaseEvent(QMouseEvent* event) {
    QTableView::mouseReleaseEvent(event);
    QModelIndex anchor = pressed_;
    QModelIndex end = indexAt(event->position().toPoint());
    // A press or release outside the cells gives an invalid index, and the grid is not told.
    if (!anchor.isValid() || !end.isValid()) return;
    const auto hold = syncing_.Hold();
    // The pressed cell goes first as the anchor, unsorted, so the direction of the drag reaches
    // the grid.
    model_->grid().UserSelect(anchor.row(), anchor.column(), end.row(), end.column());
}

}  // namespace platform::qt
