/*
 * Shows a ListModel in a Qt list view or combo box and carries the user's actions back to it.
 * Changes the list reports become signals of the adapter, on which the bound widget reads the
 * current choice again; clicks, check toggles and typed text travel the other way through the
 * list's User calls. The adapter keeps a reference to the list and a subscription that its
 * destructor ends, so the list must outlive it.
 */
#include "list_binding.h"

#include "qt_text.h"
#include "text_door.h"

#include <QComboBox>
#include <QLineEdit>
#include <QListView>
#include <QScrollBar>

#include <algorithm>

namespace platform::qt {

ListItemModel::ListItemModel(ListModel& list, const ImageList* images, QObject* parent)
    : QAbstractListModel(parent), list_(list), images_(images) {
    subscription_ = list_.Subscribe([this](const ListChange& c) {
        switch (c.kind) {
            case ListChange::ItemChanged:
                emit dataChanged(index(c.index), index(c.index));
                break;
            case ListChange::Current:
                emit currentChanged();
                break;
            case ListChange::Text:
                emit textChanged();
                break;
            default:
                // Every other kind of change is shown as a full reset. Qt views drop their current
                // index and selection on a reset, so currentChanged follows to have the widget
                // pick the list's entry again.
                beginResetModel();
                endResetModel();
                emit currentChanged();
                break;
        }
    });
}

ListItemModel::~ListItemModel() {
    list_.Unsubscribe(subscription_);
}

int ListItemModel::rowCount(const QModelIndex& parent) const {
    // Entries have no children, so a valid parent, which is itself an entry, has 0 rows.
    return parent.isValid() ? 0 : list_.ListCount();
}

QVariant ListItemModel::data(const QModelIndex& index, int role) const {
    const ListItem* item = list_.Item(index.row());
    if (!item) return {};
    // A name the program cannot keep lists as the system spells it.
    if (role == Qt::DisplayRole || role == Qt::EditRole) return FromProgramText(item->text);
    if (role == Qt::CheckStateRole && list_.Style() == ListStyle::CheckList)
        return item->checked ? Qt::Checked : Qt::Unchecked;
    // An icon key the image list does not know gives no decoration at all instead of a null
    // pixmap.
    if (role == Qt::DecorationRole && images_ && !item->icon.empty() && images_->contains(item->icon))
        return images_->picture(item->icon);
    if (role == Qt::UserRole) return item->itemData;
    return {};
}

Qt::ItemFlags ListItemModel::flags(const QModelIndex& index) const {
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (list_.Style() == ListStyle::CheckList) f |= Qt::ItemIsUserCheckable;
    return index.isValid() ? f : Qt::NoItemFlags;
}

bool ListItemModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (role != Qt::CheckStateRole || list_.Style() != ListStyle::CheckList) return false;
    bool want = value.toInt() == static_cast<int>(Qt::Checked);
    // The list offers a toggle, not a set, so it is called only when the state differs: checking
    // an entry already checked changes nothing and still returns true.
    if (list_.Checked(index.row()) != want) list_.UserToggleCheck(index.row());
    return true;
}

ListItemModel* BindListView(QListView* view, ListModel& list, const ImageList* images) {
    auto* model = new ListItemModel(list, images, view);
    view->setModel(model);
    view->setSelectionMode(list.MultiSelect() ? QAbstractItemView::MultiSelection
                                              : QAbstractItemView::SingleSelection);
    // Moving the current index here does not emit clicked, so showing the list's choice never
    // comes back as a UserSelect.
    auto show = [view, model] {
        int i = model->list().ListIndex();
        if (i >= 0)
            view->setCurrentIndex(model->index(i));
        else
            view->clearSelection();
    };
    QObject::connect(model, &ListItemModel::currentChanged, view, show);
    QObject::connect(view, &QAbstractItemView::clicked, view,
                     [model](const QModelIndex& i) { model->list().UserSelect(i.row()); });
    // A double-click acts on the chosen entry: on a line whose click the program
    // turned down (the choice went elsewhere) it does nothing.
    QObject::connect(view, &QAbstractItemView::doubleClicked, view, [model](const QModelIndex& i) {
        if (i.row() == model->list().ListIndex()) model->list().UserDblClick();
    });
    show();
    return model;
}

ListItemModel* BindComboBox(QComboBox* box, ListModel& list) {
    auto* model = new ListItemModel(list, nullptr, box);
    box->setModel(model);
    box->setEditable(list.Style() == ListStyle::DropDownCombo);
    // The lambdas outlive this function, so they share the flag on the heap. While it is true,
    // show is writing to the box and nothing is reported to the list as the user's doing.
    auto guard = std::make_shared<bool>(false);
    auto show = [box, model, guard] {
        *guard = true;
        box->setCurrentIndex(model->list().ListIndex());
        // The text must follow the index: setCurrentIndex overwrites an editable box's text, and
        // with index -1 empties it, which would lose a typed text that matches no entry.
        if (box->isEditable()) ShowText(*box->lineEdit(), FromCp1252(model->list().Text()));
        *guard = false;
    };
    QObject::connect(model, &ListItemModel::currentChanged, box, show);
    QObject::connect(model, &ListItemModel::textChanged, box, show);
    QObject::connect(box, &QComboBox::activated, box, [model, guard](int i) {
        if (!*guard) model->list().UserSelect(i);
    });
    if (box->isEditable()) KeepTypedText(*box);
    if (box->isEditable())
        QObject::connect(box->lineEdit(), &QLineEdit::textEdited, box, [model, guard](const QString& t) {
            if (!*guard) model->list().UserEditText(ToCp1252(t));
        });
    show();
    return model;
}

// Asks the view for the size hint of every row, so the cost grows with the list. A widest item of
// 120, spacing 2, a bar of 14 and a frame of 1 give 120 + 4 + 14 + 2 = 140; without a model or
// rows the items count as 0.
int WholeItemsWidth(const QListView& view) {
    int widest = 0;
    if (const QAbstractItemModel* model = view.model()) {
        const QModelIndex root = view.rootIndex();
        for (int row = 0; row < model->rowCount(root); ++row)
            widest =
                std::max(widest, view.sizeHintForIndex(model->index(row, view.modelColumn(), root)).width());
    }
    // The scroll area lays its bar out at the bar's own size hint, beside the items.
    return widest + 2 * view.spacing() + view.verticalScrollBar()->sizeHint().width() + 2 * view.frameWidth();
}

}  // namespace platform::qt
