// The data-collection tree follows stages and steps inserted or deleted in the grid.
#include "common/failure.h"
#include "protocol/data_collection.h"
#include "tree_snapshot.h"

namespace protocol {

namespace detail {

// Copies the tree into plain values, with numbers instead of keys and no node indices, so that the
// add and delete operations can shift them freely and WriteTree can rebuild the tree from the
// result.
std::vector<StageNodeSnap> ReadTree(const platform::TreeModel& tree) {
    std::vector<StageNodeSnap> stages;
    for (int root : tree.Roots()) {
        const platform::TreeNode& node = *tree.Node(root);
        StageNodeSnap stage{modTOPcolUtils::KeyStage(node.key), node.text, node.expanded, {}};
        for (int i = 0; i < tree.ChildCount(root); ++i) {
            const platform::TreeNode& child = *tree.Node(tree.Child(root, i));
            stage.steps.push_back({modTOPcolUtils::KeyStep(child.key), child.text, child.image, child.tag});
        }
        stages.push_back(std::move(stage));
    }
    return stages;
}

// A refused node is raised, not skipped. AddStageDataCollectionInfo and both step operations have
// no trap of their own, so the failure passes to their caller.
void AddNode(platform::TreeModel& tree, const std::string& parentKey, const std::string& key,
             const std::string& text, const std::string& image, const std::string& tag) {
    int index = 0;
    const std::int32_t rc = tree.Add(parentKey, key, text, image, &index);
    if (rc != 0) common::Raise(rc, "TreeView", "Key is not unique in collection: " + key);
    if (!tag.empty()) tree.SetTag(index, tag);
}

// Keys are made anew from the stage and step numbers, so these must be unique by now: two stages
// of the same number would raise in AddNode, with the old tree already cleared.
void WriteTree(platform::TreeModel& tree, const std::vector<StageNodeSnap>& stages) {
    tree.Clear();
    for (const StageNodeSnap& stage : stages) {
        const std::string stageKey = modTOPcolUtils::NodeKey(stage.stage, 0);
        AddNode(tree, "", stageKey, stage.text, "", "");
        tree.SetExpanded(tree.IndexOf(stageKey), stage.expanded);
        for (const StepNodeSnap& step : stage.steps)
            AddNode(tree, stageKey, modTOPcolUtils::NodeKey(stage.stage, step.step), step.text, step.image,
                    step.tag);
    }
}

std::string WithoutSuffix(const std::string& text) {
    const auto p = text.find(dcnode::RealTimeSuffix);
    return p == std::string::npos ? text : text.substr(0, p);
}

}  // namespace detail

namespace modTOPcolUtils {

using detail::StageNodeSnap;
using detail::StepNodeSnap;

namespace {

StepNodeSnap FreshStep(std::int16_t step) {
    return {step, GetCycleStepCaption(step, 1), dcnode::No, dcnode::No};
}

// Position of the first stage node of that stage; -1 when none.
int StagePosition(const std::vector<StageNodeSnap>& stages, std::int16_t stage) {
    for (std::size_t i = 0; i < stages.size(); ++i)
        if (stages[i].stage == stage) return static_cast<int>(i);
    return -1;
}

// Position of the first step node of that step; -1 when none.
int StepPosition(const std::vector<StepNodeSnap>& steps, std::int16_t step) {
    for (std::size_t i = 0; i < steps.size(); ++i)
        if (steps[i].step == step) return static_cast<int>(i);
    return -1;
}

void ClearState(ProtocolSession& session) {
    session.m_intDataCollectionStage = 0;
    session.m_intDataCollectionStepCount = 0;
    session.m_bRealTimeStepFlag = false;
}

// Moves the real-time suffix from one step's text to another's along with its tag.
void TakeState(StepNodeSnap& to, StepNodeSnap& from) {
    // The caption stays with its node, as it names the step number; only image, tag and real-time
    // suffix move. An empty image is not copied, and the target keeps its own.
    if (!from.image.empty()) to.image = from.image;
    to.tag = from.tag;
    if (from.tag == dcnode::RealTime) {
        from.text = detail::WithoutSuffix(from.text);
        to.text += dcnode::RealTimeSuffix;
    }
}

}  // namespace

// Appends a node for lastStage and moves the step lists back by one, while the stage nodes keep
// their numbers and captions. Inserting stage 2 among 3 stages (lastStage 4) gives 3's steps to 4
// and 2's to 3, and stage 2 gets fresh ones.
void AddStageDataCollectionInfo(ProtocolSession& session, std::int16_t stepCount, std::int16_t newStage,
                                std::int16_t lastStage) {
    platform::TreeModel& tree = session.workshop.tvwDataCollection;
    std::vector<StageNodeSnap> stages = detail::ReadTree(tree);
    stages.push_back({lastStage, GetCycleStepCaption(lastStage, 0), true, {}});
    // The collecting stage moves along with its steps: with a new stage 2, a collecting stage 2
    // becomes 3 and a collecting stage 1 stays.
    if (session.m_intDataCollectionStage >= newStage && session.m_intDataCollectionStage != 0)
        ++session.m_intDataCollectionStage;
    auto fresh = [&]() {
        std::vector<StepNodeSnap> steps;
        for (std::int16_t n = 1; n <= stepCount; ++n) steps.push_back(FreshStep(n));
        return steps;
    };
    const int last = static_cast<int>(stages.size()) - 1;
    if (newStage != lastStage) {
        const int target = StagePosition(stages, newStage);
        // Runs from the end so that each list is copied before it is overwritten.
        for (int i = last; i > target && i > 0; --i) {
            stages[static_cast<std::size_t>(i)].steps = stages[static_cast<std::size_t>(i - 1)].steps;
            for (StepNodeSnap& s : stages[static_cast<std::size_t>(i)].steps)
                if (s.image.empty()) s.image = dcnode::No;
        }
        if (target >= 0) stages[static_cast<std::size_t>(target)].steps = fresh();
    } else {
        stages[static_cast<std::size_t>(last)].steps = fresh();
    }
    detail::WriteTree(tree, stages);
}

// The new node goes last, with the next number, and the states from stepNumber on move up one.
// Inserting step 2 among 3 appends node 4, moves 3's state to 4 and 2's to 3, and sets 2 to No.
// The collecting count needs no change, as states only move.
void AddStepDataCollectionInfo(ProtocolSession& session, std::int16_t stepNumber, std::int16_t stage) {
    platform::TreeModel& tree = session.workshop.tvwDataCollection;
    std::vector<StageNodeSnap> stages = detail::ReadTree(tree);
    const int pos = StagePosition(stages, stage);
    if (pos < 0) return;
    std::vector<StepNodeSnap>& steps = stages[static_cast<std::size_t>(pos)].steps;
    const std::int16_t number = static_cast<std::int16_t>(steps.empty() ? 1 : steps.back().step + 1);
    steps.push_back(FreshStep(number));
    if (stepNumber != number) {
        const int from = StepPosition(steps, stepNumber);
        if (from >= 0) {
            // Back to front, or the state at stepNumber would be copied through all later steps.
            for (int j = static_cast<int>(steps.size()) - 2; j >= from; --j)
                TakeState(steps[static_cast<std::size_t>(j + 1)], steps[static_cast<std::size_t>(j)]);
            steps[static_cast<std::size_t>(from)].image = dcnode::No;
            steps[static_cast<std::size_t>(from)].tag = dcnode::No;
        }
    }
    detail::WriteTree(tree, stages);
}

void DeleteStageDataCollectionInfo(ProtocolSession& session, std::int16_t stage) {
    common::TrappedVoid("DeleteStageDataCollectionInfo", [&] {
        platform::TreeModel& tree = session.workshop.tvwDataCollection;
        // The grid must have lost its rows before this call: a count of 0 means no stage is left,
        // and tree and session state are emptied together.
        if (GetPcolRowCount(session.workshop.vaSpreadEdit.grid) == 0) {
            tree.Clear();
            ClearState(session);
            return;
        }
        // Deleting the collecting stage releases it; deleting an earlier one lowers its number, so
        // a collecting stage 3 becomes 2 when stage 1 goes.
        if (stage == session.m_intDataCollectionStage)
            ClearState(session);
        else if (session.m_intDataCollectionStage > stage)
            --session.m_intDataCollectionStage;
        std::vector<StageNodeSnap> stages = detail::ReadTree(tree);
        std::vector<StageNodeSnap> kept;
        for (StageNodeSnap& s : stages) {
            if (s.stage == stage) continue;
            if (s.stage > stage) {
                s.stage = static_cast<std::int16_t>(s.stage - 1);
                s.text = GetCycleStepCaption(s.stage, 0);
            }
            kept.push_back(std::move(s));
        }
        detail::WriteTree(tree, kept);
    });
}

void DeleteStepDataCollectionInfo(ProtocolSession& session, std::int16_t stepNumber, std::int16_t stage) {
    platform::TreeModel& tree = session.workshop.tvwDataCollection;
    std::vector<StageNodeSnap> stages = detail::ReadTree(tree);
    const int pos = StagePosition(stages, stage);
    if (pos < 0) return;
    std::vector<StepNodeSnap>& steps = stages[static_cast<std::size_t>(pos)].steps;
    const int at = StepPosition(steps, stepNumber);
    if (at < 0) return;

    StepNodeSnap& gone = steps[static_cast<std::size_t>(at)];
    if (stage == session.m_intDataCollectionStage && gone.image != dcnode::No) {
        if (gone.tag == dcnode::RealTime) {
            // The node is reused for the next step's state, so the suffix must go now or it could
            // stay on a step that is not real-time.
            gone.text = detail::WithoutSuffix(gone.text);
            session.m_bRealTimeStepFlag = false;
        }
        if (--session.m_intDataCollectionStepCount == 0) {
            session.m_intDataCollectionStage = 0;
            session.m_bRealTimeStepFlag = false;
        }
    } else if (stage != session.m_intDataCollectionStage && session.m_intDataCollectionStage > stage &&
               steps.size() == 1) {
        // The only step of an earlier stage takes the stage with it, so the collecting stage's
        // number drops by one.
        --session.m_intDataCollectionStage;
    }
    // Front to back, the reverse of the insertion, so each state is read before it is overwritten.
    // Deleting step 2 of 3 gives 3's state to 2 and drops the last node.
    for (std::size_t j = static_cast<std::size_t>(at) + 1; j < steps.size(); ++j)
        TakeState(steps[j - 1], steps[j]);

    if (steps.back().step == 1) {
        // The stage had this one step: the later stages' steps move up a stage.
        for (std::size_t i = static_cast<std::size_t>(pos); i + 1 < stages.size(); ++i)
            stages[i].steps = stages[i + 1].steps;
        // Node numbers and captions stay in place, so the last node goes: with stage 2 of 4
        // emptied, 3's steps move to 2, 4's to 3, and node 4 is removed.
        stages.pop_back();
    } else {
        steps.pop_back();
    }
    detail::WriteTree(tree, stages);
}

}  // namespace modTOPcolUtils
}  // namespace protocol
