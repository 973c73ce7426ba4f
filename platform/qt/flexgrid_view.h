// Qt binding of a FlexGridModel: every cell (the fixed ones included) as a table
// cell with its picture, text, alignments, colours and font; the view follows the
// grid's sizes in twips and visibility, and reports clicks and drags to the model.
#pragma once

#include "image_list.h"
#include "platform/echo_guard.h"
#include "platform/flexgrid_model.h"

#include <QAbstractTableModel>
#include <QStyledItemDelegate>
#include <QTableView>

namespace platform::qt {

enum FlexRole {
    PictureKeyRole = Qt::UserRole + 20,
    PictureAlignmentRole,
    FlexBackColorRole,
    FlexForeColorRole,
};

class FlexGridTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    FlexGridTableModel(FlexGridModel& grid, const ImageList* images, QObject* parent = nullptr);
    ~FlexGridTableModel() override;

    FlexGridModel& grid() const { return grid_; }
    const ImageList* images() const { return images_; }
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

signals:
    void geometryChanged();
    void currentChanged();
    void visibilityChanged();

private:
    FlexGridModel& grid_;
    const ImageList* images_;
    int subscription_ = 0;
};

// Draws a cell's picture at its picture alignment, then its text.
class FlexGridDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
};

class FlexGridView : public QTableView {
    Q_OBJECT
public:
    FlexGridView(FlexGridModel& grid, const ImageList* images, QWidget* parent = nullptr);
    FlexGridTableModel* flexModel() const { return model_; }
    int twipsToPixels(int twips, bool vertical) const;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void applyGeometry();
    void showCurrent();

    FlexGridTableModel* model_;
    QPersistentModelIndex pressed_;
    platform::EchoGuard syncing_;
};

// Qt's alignment of a flex-grid alignment number.
Qt::Alignment FlexAlignment(int alignment);

}  // namespace platform::qt
