// Qt binding of a TreeModel: an item model whose nodes show their text and the
// picture of their image key, and a tree view that reports node clicks and keeps
// the expanded flags in step.
#pragma once

#include "image_list.h"
#include "platform/echo_guard.h"
#include "platform/tree_model.h"

#include <QAbstractItemModel>
#include <QTreeView>

namespace platform::qt {

enum TreeRole {
    NodeKeyRole = Qt::UserRole + 1,
    NodeImageRole,  // the image key
    NodeTagRole,
};

class TreeItemModel : public QAbstractItemModel {
    Q_OBJECT
public:
    TreeItemModel(TreeModel& tree, const ImageList* images, QObject* parent = nullptr);
    ~TreeItemModel() override;

    TreeModel& tree() const { return tree_; }
    QModelIndex indexOfNode(int node) const;
    static int nodeOf(const QModelIndex& index) {
        return index.isValid() ? static_cast<int>(index.internalId()) : 0;
    }

    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

private:
    int rowOfNode(int node) const;

    TreeModel& tree_;
    const ImageList* images_;
    int subscription_ = 0;
};

class TreeView : public QTreeView {
    Q_OBJECT
public:
    TreeView(TreeModel& tree, const ImageList* images, QWidget* parent = nullptr);
    ~TreeView() override;
    TreeItemModel* treeModel() const { return model_; }

private:
    void syncExpanded();
    void showSelected();

    TreeItemModel* model_;
    int subscription_ = 0;
    platform::EchoGuard syncing_;
};

}  // namespace platform::qt
