// The Workshop's data-collection tree as stages of steps, for edits that move
// whole groups of nodes: read it, change the lists, write it back. Node keys
// follow from the stage and step numbers when written.
#pragma once

#include "platform/tree_model.h"

#include <cstdint>
#include <string>
#include <vector>

namespace protocol::detail {

struct StepNodeSnap {
    std::int16_t step = 0;
    std::string text, image, tag;
};

struct StageNodeSnap {
    std::int16_t stage = 0;
    std::string text;
    bool expanded = true;
    std::vector<StepNodeSnap> steps;
};

std::vector<StageNodeSnap> ReadTree(const platform::TreeModel& tree);
// Replaces the tree's nodes; a tree that refuses a node raises its status.
void WriteTree(platform::TreeModel& tree, const std::vector<StageNodeSnap>& stages);

// Adds a node with picture and tag; a refusal raises the tree's status.
void AddNode(platform::TreeModel& tree, const std::string& parentKey, const std::string& key,
             const std::string& text, const std::string& image, const std::string& tag);

// The text before " REAL-TIME".
std::string WithoutSuffix(const std::string& text);

}  // namespace protocol::detail
