// Qt binding of a ListModel: a list model (check boxes for a check list) and
// helpers that bind a QListView or a QComboBox to it in both directions.
#pragma once

#include "image_list.h"
#include "platform/list_model.h"

#include <QAbstractListModel>

class QComboBox;
class QListView;

namespace platform::qt {

class ListItemModel : public QAbstractListModel {
    Q_OBJECT
public:
    explicit ListItemModel(ListModel& list, const ImageList* images = nullptr, QObject* parent = nullptr);
    ~ListItemModel() override;

    ListModel& list() const { return list_; }
    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;

signals:
    void currentChanged();
    void textChanged();

private:
    ListModel& list_;
    const ImageList* images_;
    int subscription_ = 0;
};

// Binds a list view: clicks choose items, check boxes toggle checks, and the
// model's choice and checks show in the view. The adapter is owned by the view.
// Item pictures (list views) come from `images` when given.
ListItemModel* BindListView(QListView* view, ListModel& list, const ImageList* images = nullptr);
// Binds a combo box the same way; an editable combo reports its edited text.
ListItemModel* BindComboBox(QComboBox* box, ListModel& list);

// The width, frame included, at which every item `view` holds shows whole beside
// a vertical scroll bar: for lists whose width follows their names.
int WholeItemsWidth(const QListView& view);

}  // namespace platform::qt
