// Qt binding of a SpreadModel: a table model over its data cells (headers from
// row 0 and column 0), an item delegate that edits each cell by its kind, and a
// table view that follows the sheet's sizes, hidden columns, active cell and
// selection and reports the user's actions back to the model.
#pragma once

#include "platform/echo_guard.h"
#include "platform/spread_model.h"

#include <QAbstractTableModel>
#include <QStyledItemDelegate>
#include <QTableView>

#include <vector>

namespace platform::qt {

// Roles beyond Qt's own.
enum SpreadRole {
    CellTypeRole = Qt::UserRole + 1,  // int of CellType
    LockedRole,                       // bool: the user may not edit the cell
    BackColorRole,                    // VbColor painted
    ForeColorRole,                    // VbColor painted
};

class SpreadTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit SpreadTableModel(SpreadModel& sheet, QObject* parent = nullptr);
    ~SpreadTableModel() override;

    SpreadModel& sheet() const { return sheet_; }
    // Qt index of a sheet cell and back (data cells only).
    QModelIndex indexOf(int col, int row) const { return index(row - 1, col - 1); }
    static int colOf(const QModelIndex& i) { return i.column() + 1; }
    static int rowOf(const QModelIndex& i) { return i.row() + 1; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;

signals:
    void geometryChanged();
    void activeCellChanged();
    void selectionChanged();

private:
    void onChange(const SpreadChange& change);

    SpreadModel& sheet_;
    int subscription_ = 0;
};

class SpreadDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;

signals:
    // A key let go in a cell's editor, with the grid control's key code and shift bits.
    void editorKeyUp(QWidget* editor, int keyCode, int shift);

protected:
    bool eventFilter(QObject* object, QEvent* event) override;
};

class SpreadView : public QTableView {
    Q_OBJECT
public:
    explicit SpreadView(SpreadModel& sheet, QWidget* parent = nullptr);

    SpreadTableModel* spreadModel() const { return model_; }
    // Pixels of a width in characters and of a height in points on this view.
    int charsToPixels(double chars) const;
    int pointsToPixels(double points) const;
    // A sheet that sizes itself to its contents asks for its whole size.
    QSize sizeHint() const override;
    // Screen room for a wide sheet on a small window, for a sheet whose optional
    // columns often hold nothing: the given columns (sheet numbers) show only while a
    // cell of theirs holds something (the sheet's own hidden columns stay hidden),
    // and every column is as wide as the texts it shows, its caption wrapped between
    // words, rather than its width in characters. The sheet itself is not changed.
    void FitColumnsToContents(std::vector<int> shownWhenFilled);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    void selectionChanged(const QItemSelection& selected, const QItemSelection& deselected) override;

private:
    void editorKeyUp(QWidget* editor, int keyCode, int shift);
    void applyGeometry();
    // Widens the columns whose captions do not fit; answers the header row's height
    // (`headerHeight` or more, for wrapped captions).
    int fitCaptions(int headerHeight);
    // The widest text of a column as its cells and header draw it, margins included.
    int drawnTextWidth(int col) const;
    // The widest of a column's cells as drawn (check boxes included), margins included.
    int drawnCellWidth(int col) const;
    bool blankColumn(int col) const;
    void fitAfterEdits();
    void showActiveCell();
    void showSelection();

    SpreadTableModel* model_;
    // The whole sheet, headers and frame included, while it sizes itself to its contents.
    QSize contents_;
    bool fitContents_ = false;
    std::vector<int> shownWhenFilled_;
    bool fitPending_ = false;
    platform::EchoGuard syncing_;  // guards against echoing model changes back
};

}  // namespace platform::qt
