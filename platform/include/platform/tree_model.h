// The tree view control without a display: a node collection in the order nodes
// were added (index 1 is the first; removing a node renumbers the later ones),
// each node with a key, text, picture key, tag, expanded flag and ordered children.
#pragma once

#include "platform/event.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace platform {

// Statuses of the node collection, in the control's numbering.
namespace treeerr {
inline constexpr std::int32_t IndexOutOfBounds = 35600;
inline constexpr std::int32_t ElementNotFound = 35601;
inline constexpr std::int32_t KeyNotUnique = 35602;
}  // namespace treeerr

struct TreeNode {
    std::string key;
    std::string text;
    std::string image;  // picture key in the tree's picture list
    std::string tag;
    bool expanded = false;
};

struct TreeChange {
    enum Kind { Reset, Inserted, Removed, NodeChanged, Selection };
    Kind kind = Reset;
    int index = 0;  // the node concerned (its index before removal)
};

class TreeModel {
public:
    int Count() const { return static_cast<int>(items_.size()); }
    void Clear();

    // Adds a node at the end of the top level (parentKey empty) or as the last child
    // of the node with that key. An empty key is allowed and may repeat. Answers 0 and
    // sets `index` to the new node's index, or a treeerr status.
    std::int32_t Add(const std::string& parentKey, const std::string& key, const std::string& text,
                     const std::string& image = "", int* index = nullptr);
    // Removes a node and all below it.
    std::int32_t Remove(int index);
    std::int32_t RemoveByKey(const std::string& key);

    // 1-based; 0 when no node has the key (or the key is empty).
    int IndexOf(const std::string& key) const;
    // The node at an index, or nullptr.
    const TreeNode* Node(int index) const;
    const TreeNode* NodeByKey(const std::string& key) const { return Node(IndexOf(key)); }

    std::int32_t SetText(int index, const std::string& text);
    std::int32_t SetImage(int index, const std::string& image);
    std::int32_t SetTag(int index, const std::string& tag);
    std::int32_t SetExpanded(int index, bool expanded);

    // Relatives by index; 0 when there is none (or the index is bad).
    int Parent(int index) const;
    int ChildCount(int index) const;
    int Child(int index, int position) const;  // position 0-based
    int FirstChild(int index) const { return Child(index, 0); }
    int NextSibling(int index) const;
    int PreviousSibling(int index) const;
    int FirstSibling(int index) const;
    int LastSibling(int index) const;
    // Top-level nodes in order.
    std::vector<int> Roots() const;

    int SelectedIndex() const { return selected_; }
    std::int32_t SetSelected(int index);  // 0 clears

    // A user's click on a node: selects it and raises nodeClick.
    void UserClickNode(int index);
    std::function<void(int index)> nodeClick;

    using Listener = Event<const TreeChange&>::Handler;
    int Subscribe(Listener listener) { return notifier_.Connect(std::move(listener)); }
    void Unsubscribe(int id) { notifier_.Disconnect(id); }

private:
    struct Item {
        TreeNode node;
        int id = 0;
        int parent = 0;             // id, 0 for top level
        std::vector<int> children;  // ids in order
    };
    int position(int id) const;  // 1-based index of an id, 0 when gone
    const Item* item(int index) const;
    std::vector<int> siblingsOf(const Item& it) const;
    std::int32_t edit(int index, const std::function<void(TreeNode&)>& change);

    std::vector<Item> items_;  // collection order
    int nextId_ = 1;
    int selected_ = 0;  // index
    Event<const TreeChange&> notifier_;
};

}  // namespace platform
