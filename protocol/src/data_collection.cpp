// Data-collection flags of the rows and the Workshop's data-collection tree.
#include "protocol/data_collection.h"

#include "common/failure.h"
#include "path_parts.h"
#include "platform/ui_service.h"
#include "platform/vbnum.h"
#include "protocol/pcol_lookups.h"
#include "protocol/pcol_validation.h"
#include "tree_snapshot.h"

#include <algorithm>

namespace protocol::modTOPcolUtils {

using platform::TreeModel;

namespace {

// Turns a node's tag into the Flags value of its row. Collection and Analyze both become 1, so the
// row does not record which it was; DisplayDataCollectionInfo tells them apart again through
// IsTMOWellFactor.
std::int16_t TagFlags(const std::string& tag) {
    if (tag == dcnode::Collection || tag == dcnode::Analyze) return 1;
    if (tag == dcnode::RealTime) return 3;
    if (tag == dcnode::MeltCurve) return 9;
    return 0;
}

// Goes by the image, not the tag: a real-time step is drawn with the Analyze image, so it counts
// as collecting here as well.
bool IsCollecting(const std::string& image) {
    return image == dcnode::Analyze || image == dcnode::Collection;
}

// The first stage node of that stage, and its first step node of that step (0: none).
void FindNodes(const TreeModel& tree, std::int16_t stage, std::int16_t step, int& stageIndex,
               int& stepIndex) {
    stageIndex = stepIndex = 0;
    for (int root : tree.Roots()) {
        if (KeyStage(tree.Node(root)->key) == stage) {
            stageIndex = root;
            break;
        }
    }
    if (stageIndex == 0) return;
    for (int i = 0; i < tree.ChildCount(stageIndex); ++i) {
        const int child = tree.Child(stageIndex, i);
        if (KeyStep(tree.Node(child)->key) == step) {
            stepIndex = child;
            return;
        }
    }
}

}  // namespace

// Stage 2, step 3 gives "2StageStep3"; a stage node uses step 0, as in "2StageStep0". KeyStage and
// KeyStep read the numbers back from the two ends of the key, so the three must change together.
std::string NodeKey(std::int16_t stage, std::int16_t step) {
    return std::to_string(stage) + "StageStep" + std::to_string(step);
}

std::int16_t KeyStage(const std::string& key) {
    return key.empty() ? std::int16_t{0} : static_cast<std::int16_t>(platform::vb::Val(key.substr(0, 1)));
}

std::int16_t KeyStep(const std::string& key) {
    return key.empty() ? std::int16_t{0}
                       : static_cast<std::int16_t>(platform::vb::Val(key.substr(key.size() - 1)));
}

// Rebuilds the tree from the rows and recounts the session's collecting stage and steps on the
// way. It also writes to the document, lowering or clearing surplus real-time flags. Outside
// well-factor files, rows flagged real-time, real-time and collect in cycle 2 leave the first as
// it is, set the second's Flags to 1 and end with stage 2 and a count of 3.
void DisplayDataCollectionInfo(ProtocolSession& session, TODocRec& doc) {
    common::TrappedVoid("DisplayDataCollectionInfo", [&] {
        session.m_intDataCollectionStage = 0;
        session.m_intDataCollectionStepCount = 0;
        session.m_bRealTimeStepFlag = false;
        TreeModel& tree = session.workshop.tvwDataCollection;
        tree.Clear();
        const bool wellFactor = IsTMOWellFactor(session, kWorkshopGrid);
        std::int16_t current = 0;
        for (std::int16_t i = 0;
             i < doc.Header.ThermalRowCount && static_cast<std::size_t>(i) < doc.ThermalRows.size(); ++i) {
            ThermalTableRec& row = doc.ThermalRows[static_cast<std::size_t>(i)];
            bool opened = false;
            // Only the first row of a cycle carries its number; later ones hold kNotGiven16 and
            // stay under the current stage node, which has to exist before its steps are added.
            if (row.Cycle != current && row.Cycle != kNotGiven16) {
                current = row.Cycle;
                detail::AddNode(tree, "", NodeKey(current, 0), GetCycleStepCaption(current, 0), "", "");
                tree.SetExpanded(tree.Count(), true);
                opened = true;
            }
            const char* state = dcnode::No;
            const auto flags = static_cast<std::uint16_t>(row.Flags);
            std::int16_t& stage = session.m_intDataCollectionStage;
            std::int16_t& count = session.m_intDataCollectionStepCount;
            if (row.Flags <= 0) {
                state = dcnode::No;
            } else if ((flags & dcflag::RealTime) != 0) {
                if (!session.m_bRealTimeStepFlag) {
                    state = dcnode::RealTime;
                    session.m_bRealTimeStepFlag = true;
                } else {
                    state = dcnode::Analyze;
                    row.Flags = 1;
                }
                // The first stage with a collecting row claims the session's one collecting stage.
                // A real-time row in another stage loses its flags in the document and shows as
                // No.
                if (stage == 0) stage = current;
                if (stage == current) {
                    ++count;
                } else {
                    row.Flags = 0;
                    state = dcnode::No;
                }
            } else if ((flags & dcflag::MeltCurve) != 0) {
                state = dcnode::MeltCurve;
            } else if ((flags & dcflag::Collect) != 0) {
                // A well-factor file keeps the count at 1 however many steps collect; otherwise
                // each collecting step of the claimed stage adds one.
                state = wellFactor ? dcnode::Collection : dcnode::Analyze;
                if (stage == 0) stage = current;
                if (stage == current)
                    count = wellFactor ? std::int16_t{1} : static_cast<std::int16_t>(count + 1);
            }
            if (opened && row.Flags > 0)
                session.workshop.fplngDataCollectFreq = std::to_string(row.CollectionFrequency);
            std::string text = GetCycleStepCaption(row.Step, 1);
            const bool realTime = std::string(state) == dcnode::RealTime;
            if (realTime) text += dcnode::RealTimeSuffix;
            // Real-time shows the Analyze image, so the tag must carry the true state:
            // CopyDataCollectionInfoToDoc derives the flags from the tag.
            detail::AddNode(tree, NodeKey(current, 0), NodeKey(current, row.Step), text,
                            realTime ? dcnode::Analyze : state, state);
        }
    });
}

// The way back from the tree to the rows: a step node finds its row by stage and step and writes
// its flags and the shared frequency there. Rows without a matching node keep what they had.
void CopyDataCollectionInfoToDoc(const ProtocolSession& session, TODocRec& doc) {
    const TreeModel& tree = session.workshop.tvwDataCollection;
    if (tree.Count() == 0) return;
    const auto frequency =
        static_cast<std::int16_t>(platform::vb::Val(session.workshop.fplngDataCollectFreq));
    const auto rowCount = static_cast<std::int32_t>(
        std::min<std::size_t>(static_cast<std::size_t>(std::max<std::int16_t>(doc.Header.ThermalRowCount, 0)),
                              doc.ThermalRows.size()));
    auto apply = [&](ThermalTableRec& row, const platform::TreeNode& node) {
        row.CollectionFrequency = frequency;
        row.Flags = TagFlags(node.tag);
    };
    std::int32_t start = 0;
    for (int stageNode : tree.Roots()) {
        const int children = tree.ChildCount(stageNode);
        if (children == 0) return;
        for (int c = 0; c < children; ++c) {
            const platform::TreeNode& node = *tree.Node(tree.Child(stageNode, c));
            const std::int16_t s = KeyStage(node.key);
            const std::int16_t n = KeyStep(node.key);
            // The first step's row carries the cycle number and can be sought in the whole table;
            // its position becomes the start for the stage's other steps.
            if (c == 0) {
                for (std::int32_t i = 0; i < rowCount; ++i) {
                    ThermalTableRec& row = doc.ThermalRows[static_cast<std::size_t>(i)];
                    if (row.Cycle == s && row.Step == n) {
                        apply(row, node);
                        start = i;
                        break;
                    }
                }
            } else {
                // Later rows of a cycle hold kNotGiven16, which fits any stage, so the search
                // covers only as many rows as the stage has steps. A stage of 3 steps starting at
                // index 2 looks at indices 2 to 4, short of the next cycle's step of the same
                // number.
                for (std::int32_t i = start; i <= start + children - 1 && i < rowCount; ++i) {
                    ThermalTableRec& row = doc.ThermalRows[static_cast<std::size_t>(i)];
                    if ((row.Cycle == s || row.Cycle == kNotGiven16) && row.Step == n) {
                        apply(row, node);
                        break;
                    }
                }
            }
        }
    }
}

void StoreEPDataCollectionInfo(ProtocolSession& session) {
    CopyDataCollectionInfoToDoc(session, session.ep);
}

// Lets the first real-time row of the document stand and sets each later one to 1, plain
// collection. Unlike in DisplayDataCollectionInfo, stages play no part.
void AdjustDataCollectionInfo(TODocRec& doc) {
    common::TrappedVoid("AdjustDataCollectionInfo", [&] {
        bool first = true;
        for (std::int16_t i = 0;
             i < doc.Header.ThermalRowCount && static_cast<std::size_t>(i) < doc.ThermalRows.size(); ++i) {
            ThermalTableRec& row = doc.ThermalRows[static_cast<std::size_t>(i)];
            if ((static_cast<std::uint16_t>(row.Flags) & dcflag::RealTime) == 0) continue;
            if (first)
                first = false;
            else
                row.Flags = 1;
        }
    });
}

// Reads the flags stored in the Workshop document, not the tree, so a change in the tree counts
// only once it is stored.
bool IsDAorMCDefined(const ProtocolSession& session, std::int16_t paneCode) {
    if (paneCode != kWorkshopValidation) return false;
    const TODocRec& doc = session.ep;
    for (std::int16_t i = 0;
         i < doc.Header.ThermalRowCount && static_cast<std::size_t>(i) < doc.ThermalRows.size(); ++i) {
        const auto flags = static_cast<std::uint16_t>(doc.ThermalRows[static_cast<std::size_t>(i)].Flags);
        if ((flags & (dcflag::RealTime | dcflag::MeltCurve | dcflag::Collect)) != 0) return true;
    }
    return false;
}

bool GetRealTimeStepFlag(const ProtocolSession& session) {
    return session.m_bRealTimeStepFlag;
}
void SetRealTimeStepFlag(ProtocolSession& session, bool flag) {
    session.m_bRealTimeStepFlag = flag;
}

// Stops at the first node tagged real-time. Its image is already Analyze and the step still
// collects, so image and count stay; the row's flags follow when the caller stores the tree.
void SwitchRealTimeStepToAnalyze(ProtocolSession& session) {
    TreeModel& tree = session.workshop.tvwDataCollection;
    for (int i = 1; i <= tree.Count(); ++i) {
        const platform::TreeNode* node = tree.Node(i);
        if (node->tag != dcnode::RealTime) continue;
        tree.SetTag(i, dcnode::Analyze);
        tree.SetText(i, detail::WithoutSuffix(node->text));
        session.m_bRealTimeStepFlag = false;
        return;
    }
}

void SetDataAnalysisIcon(ProtocolSession& session, bool flag, std::int16_t row, std::int16_t column) {
    common::TrappedVoid("SetDataAnalysisIcon", [&] {
        std::int16_t stage = 0, step = 0;
        GetStageStepFromRow(session.workshop.vaSpreadEdit.grid, row, stage, step);
        SetNodeIcon(session, flag, stage, step, column);
    });
}

// Clears a step or marks it as melt curve. An empty tree, or a collecting step that may not
// change, answers kStatusNodeRefused; a step with no node answers 0 with nothing changed.
std::int32_t SetNodeIcon(ProtocolSession& session, bool flag, std::int16_t stage, std::int16_t step,
                         std::int16_t column) {
    TreeModel& tree = session.workshop.tvwDataCollection;
    if (tree.Count() == 0) return kStatusNodeRefused;
    int stageIndex = 0, stepIndex = 0;
    FindNodes(tree, stage, step, stageIndex, stepIndex);
    if (stepIndex == 0) return 0;
    const std::string image = tree.Node(stepIndex)->image;
    if (!flag) {
        // Clearing a collecting step here would leave it in the session's step count, so it is
        // refused.
        if (IsCollecting(image)) return kStatusNodeRefused;
        tree.SetImage(stepIndex, dcnode::No);
        tree.SetTag(stepIndex, dcnode::No);
        return 0;
    }
    if (column != pcol::MeltCurve) return 0;
    if (IsCollecting(image)) {
        if (stage != session.m_intDataCollectionStage) return kStatusNodeRefused;
        // A collecting step that turns into melt curve leaves the count. From 2 it drops to 1 and
        // the stage stays claimed; from 1 it drops to 0 and the stage is released.
        if (--session.m_intDataCollectionStepCount == 0) session.m_intDataCollectionStage = 0;
    }
    tree.SetImage(stepIndex, dcnode::MeltCurve);
    tree.SetTag(stepIndex, dcnode::MeltCurve);
    return 0;
}

void RedrawEPGraph(ProtocolSession& session) {
    session.graphs->RefreshProtocolGraphEP(session.ep);
}

std::string GetProtocolUsageName(std::int16_t usage) {
    switch (usage) {
        case 0:
        case 1:
            return "PCR Analysis";
        case 2:
            return "End Point Analysis";
        case 3:
            return "Melt Curve Analysis Only";
        case 4:
            return "Standards Curve Analysis";
        case 5:
            return "Persistent Well Factor Collection";
        default:
            return std::string();
    }
}

// Decided by the file name alone, not by the rows; a pane code other than the two grids answers
// false.
bool IsTMOWellFactor(const ProtocolSession& session, std::int16_t paneCode) {
    std::string name;
    if (paneCode == kLibraryGrid) name = detail::FileNamePart(session.vp.FilePath);
    if (paneCode == kWorkshopGrid) name = detail::FileNamePart(session.ep.FilePath);
    return name == "dynamicwf.tmo" || name == "externalwf.tmo";
}

// Each click moves a step on: No, Analyze, real-time and back to No, or No, Collection and back to
// No in a well-factor file. A melt-curve step keeps its state but is still selected in grid and
// graph. A refused click returns before anything is stored, drawn or marked dirty.
void tvwDataCollection_NodeClick(ProtocolSession& session, int index) {
    TreeModel& tree = session.workshop.tvwDataCollection;
    const platform::TreeNode* node = tree.Node(index);
    if (!node) return;
    const std::int16_t s = KeyStage(node->key);
    const std::int16_t n = KeyStep(node->key);
    const std::int16_t meltStage = GetEPMeltCurveStage(session);
    const bool wellFactor = IsTMOWellFactor(session, kWorkshopGrid);
    std::int16_t& stage = session.m_intDataCollectionStage;
    std::int16_t& count = session.m_intDataCollectionStepCount;
    auto setState = [&](const char* image, const char* tag) {
        tree.SetImage(index, image);
        tree.SetTag(index, tag);
    };
    const std::string tag = node->tag;
    if (tag == dcnode::No) {
        if (meltStage != 0 && meltStage < s) {
            platform::Ui().ErrorBarMessage(" Can not define data analysis AFTER Melt Curve cycle.", 1, true);
            return;
        }
        if (stage != 0 && stage != s) {
            platform::Ui().ErrorBarMessage(" Only one cycle allowed for data collection and/or analysis.", 1,
                                           true);
            return;
        }
        if (stage == s) {
            if (!wellFactor) setState(dcnode::Analyze, dcnode::Analyze);
        } else {
            setState(wellFactor ? dcnode::Collection : dcnode::Analyze,
                     wellFactor ? dcnode::Collection : dcnode::Analyze);
            stage = s;
        }
        ++count;
    } else if (tag == dcnode::Collection) {
        setState(dcnode::No, dcnode::No);
        count = 0;
        stage = 0;
    } else if (tag == dcnode::Analyze) {
        // The earlier real-time step must be lowered before this one is tagged: the search takes
        // the first real-time tag it meets and also clears the session flag, which is set again
        // just below.
        if (GetRealTimeStepFlag(session)) SwitchRealTimeStepToAnalyze(session);
        setState(dcnode::Analyze, dcnode::RealTime);
        SetRealTimeStepFlag(session, true);
        tree.SetText(index, tree.Node(index)->text + dcnode::RealTimeSuffix);
    } else if (tag == dcnode::RealTime) {
        setState(dcnode::No, dcnode::No);
        tree.SetText(index, detail::WithoutSuffix(tree.Node(index)->text));
        SetRealTimeStepFlag(session, false);
        // Tested before the decrement: a count of 1 means this was the last collecting step, so
        // the stage is released.
        if (count == 1) stage = 0;
        --count;
    }
    // The rows must be updated first, as the graph is drawn from session.ep.
    StoreEPDataCollectionInfo(session);
    RedrawEPGraph(session);
    platform::SpreadModel& grid = session.workshop.vaSpreadEdit.grid;
    // A stage node has step 0, so clicking it selects the row of step 1.
    const std::int16_t row = GetRowFromCycleStep(s, n < 1 ? std::int16_t{1} : n, grid);
    if (row > 0) SelectCycleInGrid(session, grid, row, kWorkshopGrid);
    session.graphs->ChangeSelectedStageEP(s);
    if (row > 0) grid.SetActiveCell(1, row);
    session.workshop.tmoDirty = true;
}

}  // namespace protocol::modTOPcolUtils
