/*
 * Keeps a tree as one flat list in the order of adding. Parents and children refer to each other
 * by id, while callers use 1-based indexes, with 0 for none. Removing a node shifts the indexes
 * behind it but not the ids, so links survive and position turns an id back into the current
 * index. Successful edits and real selection changes are reported through the notifier after the
 * data has changed.
 */
#include "platform/tree_model.h"

#include <algorithm>

namespace platform {

void TreeModel::Clear() {
    items_.clear();
    selected_ = 0;
    notifier_.Raise({TreeChange::Reset, 0});
}

// Scans the list, so the cost grows with the number of nodes; 0 means that the id is no longer
// there.
int TreeModel::position(int id) const {
    for (std::size_t i = 0; i < items_.size(); ++i)
        if (items_[i].id == id) return static_cast<int>(i) + 1;
    return 0;
}

const TreeModel::Item* TreeModel::item(int index) const {
    if (index < 1 || index > Count()) return nullptr;
    return &items_[static_cast<std::size_t>(index) - 1];
}

int TreeModel::IndexOf(const std::string& key) const {
    if (key.empty()) return 0;
    for (std::size_t i = 0; i < items_.size(); ++i)
        if (items_[i].node.key == key) return static_cast<int>(i) + 1;
    return 0;
}

const TreeNode* TreeModel::Node(int index) const {
    const Item* it = item(index);
    return it ? &it->node : nullptr;
}

std::int32_t TreeModel::Add(const std::string& parentKey, const std::string& key, const std::string& text,
                            const std::string& image, int* index) {
    // IndexOf returns 0 for an empty key, so any number of nodes may go without one.
    if (IndexOf(key) != 0) return treeerr::KeyNotUnique;
    int parentId = 0;
    if (!parentKey.empty()) {
        int p = IndexOf(parentKey);
        if (p == 0) return treeerr::ElementNotFound;
        parentId = items_[static_cast<std::size_t>(p) - 1].id;
    }
    Item it;
    it.node = {key, text, image, {}, false};
    it.id = nextId_++;
    it.parent = parentId;
    if (parentId != 0) items_[static_cast<std::size_t>(position(parentId)) - 1].children.push_back(it.id);
    items_.push_back(std::move(it));
    // New nodes go to the end of the list whatever their parent, so the index is the new count.
    if (index) *index = Count();
    notifier_.Raise({TreeChange::Inserted, Count()});
    return 0;
}

std::int32_t TreeModel::Remove(int index) {
    const Item* target = item(index);
    if (!target) return treeerr::IndexOutOfBounds;
    // Collect the node and everything below it.
    std::vector<int> doomed{target->id};
    // The list grows while it is walked: with B and C under A, and D under B, it goes from A to A,
    // B, C and then A, B, C, D. An index is used because insert can invalidate iterators.
    for (std::size_t i = 0; i < doomed.size(); ++i) {
        const Item& it = items_[static_cast<std::size_t>(position(doomed[i])) - 1];
        doomed.insert(doomed.end(), it.children.begin(), it.children.end());
    }
    // These are copied out now because target points into items_, which the erase below
    // rearranges.
    int parentId = target->parent;
    int removedId = target->id;
    // selected_ is an index and would go stale, so it is carried across the erase as an id. With
    // node 5 selected, removing a leaf at 2 makes it 4; if the selected node itself goes, the
    // selection becomes 0.
    int selectedId = selected_ ? items_[static_cast<std::size_t>(selected_) - 1].id : 0;
    if (parentId != 0) {
        auto& siblings = items_[static_cast<std::size_t>(position(parentId)) - 1].children;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), removedId), siblings.end());
    }
    std::erase_if(items_, [&](const Item& it) {
        return std::find(doomed.begin(), doomed.end(), it.id) != doomed.end();
    });
    selected_ = selectedId ? position(selectedId) : 0;
    // The index is the one the node had before it was removed.
    notifier_.Raise({TreeChange::Removed, index});
    return 0;
}

std::int32_t TreeModel::RemoveByKey(const std::string& key) {
    int index = IndexOf(key);
    return index ? Remove(index) : treeerr::ElementNotFound;
}

// The common path of the four setters below: check the index, apply the change to the node, then
// notify. A notice is raised even if the new value equals the old one.
std::int32_t TreeModel::edit(int index, const std::function<void(TreeNode&)>& change) {
    if (!item(index)) return treeerr::IndexOutOfBounds;
    change(items_[static_cast<std::size_t>(index) - 1].node);
    notifier_.Raise({TreeChange::NodeChanged, index});
    return 0;
}

std::int32_t TreeModel::SetText(int index, const std::string& text) {
    return edit(index, [&](TreeNode& n) { n.text = text; });
}

std::int32_t TreeModel::SetImage(int index, const std::string& image) {
    return edit(index, [&](TreeNode& n) { n.image = image; });
}

std::int32_t TreeModel::SetTag(int index, const std::string& tag) {
    return edit(index, [&](TreeNode& n) { n.tag = tag; });
}

std::int32_t TreeModel::SetExpanded(int index, bool expanded) {
    return edit(index, [&](TreeNode& n) { n.expanded = expanded; });
}

int TreeModel::Parent(int index) const {
    const Item* it = item(index);
    return it && it->parent ? position(it->parent) : 0;
}

int TreeModel::ChildCount(int index) const {
    const Item* it = item(index);
    return it ? static_cast<int>(it->children.size()) : 0;
}

// pos counts from 0, while the result is a 1-based index, so 0 as a result means no such child.
int TreeModel::Child(int index, int pos) const {
    const Item* it = item(index);
    if (!it || pos < 0 || pos >= static_cast<int>(it->children.size())) return 0;
    return position(it->children[static_cast<std::size_t>(pos)]);
}

// Returns ids, not indexes, and includes the node itself. Top-level nodes have no parent to hold
// their list, so it is gathered from items_ in order.
std::vector<int> TreeModel::siblingsOf(const Item& it) const {
    if (it.parent) return items_[static_cast<std::size_t>(position(it.parent)) - 1].children;
    std::vector<int> roots;
    for (const Item& other : items_)
        if (other.parent == 0) roots.push_back(other.id);
    return roots;
}

int TreeModel::NextSibling(int index) const {
    const Item* it = item(index);
    if (!it) return 0;
    auto siblings = siblingsOf(*it);
    auto at = std::find(siblings.begin(), siblings.end(), it->id);
    return (at != siblings.end() && at + 1 != siblings.end()) ? position(*(at + 1)) : 0;
}

int TreeModel::PreviousSibling(int index) const {
    const Item* it = item(index);
    if (!it) return 0;
    auto siblings = siblingsOf(*it);
    auto at = std::find(siblings.begin(), siblings.end(), it->id);
    return (at != siblings.end() && at != siblings.begin()) ? position(*(at - 1)) : 0;
}

int TreeModel::FirstSibling(int index) const {
    const Item* it = item(index);
    // The list holds at least the node itself, so front has an element to return.
    return it ? position(siblingsOf(*it).front()) : 0;
}

int TreeModel::LastSibling(int index) const {
    const Item* it = item(index);
    return it ? position(siblingsOf(*it).back()) : 0;
}

// Gives indexes, which hold until the next removal.
std::vector<int> TreeModel::Roots() const {
    std::vector<int> roots;
    for (std::size_t i = 0; i < items_.size(); ++i)
        if (items_[i].parent == 0) roots.push_back(static_cast<int>(i) + 1);
    return roots;
}

// Index 0 clears the selection; choosing the current index again raises no notice.
std::int32_t TreeModel::SetSelected(int index) {
    if (index != 0 && !item(index)) return treeerr::IndexOutOfBounds;
    if (selected_ == index) return 0;
    selected_ = index;
    notifier_.Raise({TreeChange::Selection, index});
    return 0;
}

void TreeModel::UserClickNode(int index) {
    if (!item(index)) return;
    SetSelected(index);
    // Raised after the selection is updated, and also when the node was already selected.
    if (nodeClick) nodeClick(index);
}

}  // namespace platform
