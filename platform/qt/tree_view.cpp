#include "tree_view.h"

#include "qt_text.h"

#include <QHeaderView>

namespace platform::qt {

TreeItemModel::TreeItemModel(TreeModel& tree, const ImageList* images, QObject* parent)
    : QAbstractItemModel(parent), tree_(tree), images_(images) {
    subscription_ = tree_.Subscribe([this](const TreeChange& c) {
        if (c.kind == TreeChange::NodeChanged) {
            QModelIndex i = indexOfNode(c.index);
            emit dataChanged(i, i);
        } else if (c.kind != TreeChange::Selection) {
            // Node indices shift on every insertion and removal: read the tree afresh.
            beginResetModel();
            endResetModel();
        }
    });
}

TreeItemModel::~TreeItemModel() {
    tree_.Unsubscribe(subscription_);
}

int TreeItemModel::rowOfNode(int node) const {
    int row = 0;
    for (int n = tree_.FirstSibling(node); n != 0 && n != node; n = tree_.NextSibling(n)) ++row;
    return row;
}

QModelIndex TreeItemModel::indexOfNode(int node) const {
    if (!tree_.Node(node)) return {};
    return createIndex(rowOfNode(node), 0, static_cast<quintptr>(node));
}

QModelIndex TreeItemModel::index(int row, int column, const QModelIndex& parent) const {
    if (column != 0 || row < 0) return {};
    int node = 0;
    if (!parent.isValid()) {
        auto roots = tree_.Roots();
        if (row < static_cast<int>(roots.size())) node = roots[static_cast<std::size_t>(row)];
    } else {
        node = tree_.Child(nodeOf(parent), row);
    }
    return node ? createIndex(row, 0, static_cast<quintptr>(node)) : QModelIndex();
}

QModelIndex TreeItemModel::parent(const QModelIndex& child) const {
    int p = tree_.Parent(nodeOf(child));
    return p ? indexOfNode(p) : QModelIndex();
}

int TreeItemModel::rowCount(const QModelIndex& parent) const {
    if (!parent.isValid()) return static_cast<int>(tree_.Roots().size());
    return parent.column() == 0 ? tree_.ChildCount(nodeOf(parent)) : 0;
}

int TreeItemModel::columnCount(const QModelIndex&) const {
    return 1;
}

QVariant TreeItemModel::data(const QModelIndex& index, int role) const {
    const TreeNode* n = tree_.Node(nodeOf(index));
    if (!n) return {};
    switch (role) {
        case Qt::DisplayRole:
            return FromCp1252(n->text);
        case Qt::DecorationRole:
            if (images_ && !n->image.empty() && images_->contains(n->image))
                return images_->picture(n->image);
            return {};
        case NodeKeyRole:
            return QString::fromStdString(n->key);
        case NodeImageRole:
            return QString::fromStdString(n->image);
        case NodeTagRole:
            return FromCp1252(n->tag);
        default:
            return {};
    }
}

TreeView::TreeView(TreeModel& tree, const ImageList* images, QWidget* parent)
    : QTreeView(parent), model_(new TreeItemModel(tree, images, this)) {
    setModel(model_);
    header()->hide();
    connect(this, &QAbstractItemView::clicked, this,
            [this](const QModelIndex& i) { model_->tree().UserClickNode(TreeItemModel::nodeOf(i)); });
    connect(this, &QTreeView::expanded, this, [this](const QModelIndex& i) {
        if (!syncing_.Active()) model_->tree().SetExpanded(TreeItemModel::nodeOf(i), true);
    });
    connect(this, &QTreeView::collapsed, this, [this](const QModelIndex& i) {
        if (!syncing_.Active()) model_->tree().SetExpanded(TreeItemModel::nodeOf(i), false);
    });
    connect(model_, &QAbstractItemModel::modelReset, this, [this] {
        syncExpanded();
        showSelected();
    });
    connect(model_, &QAbstractItemModel::dataChanged, this, [this] { syncExpanded(); });
    subscription_ = tree.Subscribe([this](const TreeChange& c) {
        if (c.kind == TreeChange::Selection) showSelected();
    });
    syncExpanded();
}

TreeView::~TreeView() {
    model_->tree().Unsubscribe(subscription_);
}

void TreeView::syncExpanded() {
    const auto hold = syncing_.Hold();
    const TreeModel& t = model_->tree();
    for (int n = 1; n <= t.Count(); ++n) setExpanded(model_->indexOfNode(n), t.Node(n)->expanded);
}

void TreeView::showSelected() {
    QModelIndex i = model_->indexOfNode(model_->tree().SelectedIndex());
    if (i.isValid())
        setCurrentIndex(i);
    else
        clearSelection();
}

}  // namespace platform::qt
