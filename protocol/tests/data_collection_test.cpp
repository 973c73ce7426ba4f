/*
 * Tests the data-collection tree: how it is built from thermal rows, copied back into them,
 * changed by clicks and kept in step with inserted or deleted stages and steps. Each tree test
 * fills a session, calls the function under test and compares the nodes, rendered as text lines,
 * with the expected ones. Many also check the session's collection stage, step count and real-time
 * flag, which have to agree with the tree. The upkeep tests first build a matching grid and tree,
 * and the last one repeats the checks over random edits.
 */
#include <gtest/gtest.h>

#include <random>
#include <set>

#include "pcol_fixture.h"
#include "platform/ui_service.h"
#include "protocol/data_collection.h"

namespace protocol {
namespace {

using namespace modTOPcolUtils;
using testing::DocWithRows;
using testing::Row;

// The tree as "<key>:<image>/<tag>:<text>" lines of its step nodes, in tree order.
std::vector<std::string> Steps(const platform::TreeModel& tree) {
    std::vector<std::string> out;
    for (int root : tree.Roots())
        for (int i = 0; i < tree.ChildCount(root); ++i) {
            const platform::TreeNode& n = *tree.Node(tree.Child(root, i));
            out.push_back(n.key + ":" + n.image + "/" + n.tag + ":" + n.text);
        }
    return out;
}

// Stage nodes are the roots, and their keys use step number 0, as in "1StageStep0:Cycle 1".
std::vector<std::string> Stages(const platform::TreeModel& tree) {
    std::vector<std::string> out;
    for (int root : tree.Roots()) out.push_back(tree.Node(root)->key + ":" + tree.Node(root)->text);
    return out;
}

// In the expectations below, flags 1 is an analysis step, 3 (1 + 2) a real-time step and 9 (1 + 8)
// a melt-curve step. A later step of a cycle gets no cycle number and passes the same marker as
// the second argument.
ThermalTableRec Flagged(std::int16_t cycle, std::int16_t step, std::int16_t flags,
                        std::int16_t frequency = 0) {
    ThermalTableRec r = Row(cycle, cycle == kNotGiven16 ? kNotGiven16 : std::int16_t{1}, step, 60.0f);
    r.Flags = flags;
    r.CollectionFrequency = frequency;
    return r;
}

constexpr std::int16_t C = kNotGiven16;  // a later step of its cycle

TEST(DataCollectionDisplay, EdgeCases) {
    struct Case {
        const char* name;
        // Matters only in the well-factor case, where three collecting steps show the
        // DataCollectionYes picture and count as one.
        const char* path;
        std::vector<ThermalTableRec> rows;
        std::vector<std::string> steps;
        // Displaying may rewrite the document's flags. In the first case 0, 3, 3 ends as 0, 3, 1,
        // because only the first real-time row keeps its bit.
        std::vector<std::int16_t> flagsAfter;
        // The first collecting row fixes the stage, and only steps of that stage are counted. Two
        // analysis rows in stages 1 and 2 therefore give stage 1 and count 1.
        std::int16_t stage, count;
        bool realTime;
    } cases[] = {
        {"a second real-time row becomes analysis",
         "",
         {Flagged(1, 1, 0), Flagged(2, 1, 3), Flagged(C, 2, 3)},
         {"1StageStep1:DataCollectionNo/DataCollectionNo:Step 1",
          "2StageStep1:DataAnalyzeYes/RealTimeYes:Step 1 REAL-TIME",
          "2StageStep2:DataAnalyzeYes/DataAnalyzeYes:Step 2"},
         {0, 3, 1},
         2,
         2,
         true},
        {"real-time bit in a later stage is dropped",
         "",
         {Flagged(1, 1, 1), Flagged(2, 1, 3)},
         {"1StageStep1:DataAnalyzeYes/DataAnalyzeYes:Step 1",
          "2StageStep1:DataCollectionNo/DataCollectionNo:Step 1"},
         {1, 0},
         1,
         1,
         true},
        {"collecting row of another stage keeps its state uncounted",
         "",
         {Flagged(1, 1, 1), Flagged(2, 1, 1)},
         {"1StageStep1:DataAnalyzeYes/DataAnalyzeYes:Step 1",
          "2StageStep1:DataAnalyzeYes/DataAnalyzeYes:Step 1"},
         {1, 1},
         1,
         1,
         false},
        {"well-factor protocol counts one",
         "C:\\Parvex\\User1\\dynamicwf.tmo",
         {Flagged(1, 1, 1), Flagged(C, 2, 1), Flagged(C, 3, 1)},
         {"1StageStep1:DataCollectionYes/DataCollectionYes:Step 1",
          "1StageStep2:DataCollectionYes/DataCollectionYes:Step 2",
          "1StageStep3:DataCollectionYes/DataCollectionYes:Step 3"},
         {1, 1, 1},
         1,
         1,
         false},
        {"melt curve",
         "",
         {Flagged(1, 1, 3), Flagged(2, 1, 9)},
         {"1StageStep1:DataAnalyzeYes/RealTimeYes:Step 1 REAL-TIME",
          "2StageStep1:MeltCurveYes/MeltCurveYes:Step 1"},
         {3, 9},
         1,
         1,
         true},
        {"no rows", "", {}, {}, {}, 0, 0, false},
    };
    for (const Case& c : cases) {
        ProtocolSession session;
        // Stale values on purpose: the case without rows expects 0, 0 and false, so it passes only
        // if the display resets all three fields.
        session.m_intDataCollectionStage = 7;
        session.m_bRealTimeStepFlag = true;
        session.ep.FilePath = c.path;
        TODocRec doc = DocWithRows(c.rows);
        DisplayDataCollectionInfo(session, doc);
        EXPECT_EQ(Steps(session.workshop.tvwDataCollection), c.steps) << c.name;
        // Runs over the expected flags, so the case without rows reads no row at all.
        for (std::size_t i = 0; i < c.flagsAfter.size(); ++i)
            EXPECT_EQ(doc.ThermalRows[i].Flags, c.flagsAfter[i]) << c.name;
        EXPECT_EQ(session.m_intDataCollectionStage, c.stage) << c.name;
        EXPECT_EQ(session.m_intDataCollectionStepCount, c.count) << c.name;
        EXPECT_EQ(session.m_bRealTimeStepFlag, c.realTime) << c.name;
        // Holds even for the cases in which the display changed flags: showing a document does not
        // count as editing it.
        EXPECT_FALSE(doc.Dirty);
    }
}

TEST(DataCollectionDisplay, StageNodesAndFrequency) {
    ProtocolSession session;
    // The first row has a frequency of 7 but does not collect, so the field must show the 4 of the
    // first collecting row.
    TODocRec doc = DocWithRows({Flagged(1, 1, 0, 7), Flagged(2, 1, 1, 4), Flagged(C, 2, 0)});
    DisplayDataCollectionInfo(session, doc);
    EXPECT_EQ(Stages(session.workshop.tvwDataCollection),
              (std::vector<std::string>{"1StageStep0:Cycle 1", "2StageStep0:Cycle 2"}));
    EXPECT_TRUE(session.workshop.tvwDataCollection.Node(1)->expanded);
    EXPECT_EQ(session.workshop.fplngDataCollectFreq, "4");
}

// The tree is built from one document and copied into a second one with the same rows and no
// flags, so whatever flags appear there came from the tree.
TEST(DataCollectionCopy, TreeIntoRows) {
    ProtocolSession session;
    TODocRec doc = DocWithRows({Flagged(1, 1, 0), Flagged(2, 1, 3), Flagged(C, 2, 1), Flagged(3, 1, 9)});
    DisplayDataCollectionInfo(session, doc);
    // Set after the display, which fills this field itself from the rows.
    session.workshop.fplngDataCollectFreq = "2";
    TODocRec rebuilt = DocWithRows({Flagged(1, 1, 0), Flagged(2, 1, 0), Flagged(C, 2, 0), Flagged(3, 1, 0)});
    CopyDataCollectionInfoToDoc(session, rebuilt);
    const std::int16_t flags[] = {0, 3, 1, 9};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(rebuilt.ThermalRows[i].Flags, flags[i]) << i;
        // The frequency reaches every row, including the first one, which does not collect.
        EXPECT_EQ(rebuilt.ThermalRows[i].CollectionFrequency, 2) << i;
    }
}

TEST(DataCollectionFlags, AdjustUsageAndQueries) {
    // Here the stage does not matter, unlike in the display: the real-time row in stage 2 keeps
    // its 3 although stage 1 collects too. The second real-time row drops to 1, and so does the 10
    // (8 + 2).
    TODocRec doc = DocWithRows({Flagged(1, 1, 1), Flagged(2, 1, 3), Flagged(C, 2, 3), Flagged(3, 1, 10)});
    AdjustDataCollectionInfo(doc);
    const std::int16_t flags[] = {1, 3, 1, 1};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(doc.ThermalRows[i].Flags, flags[i]) << i;

    // Usages 0 and 1 share a name, and the values just outside the range, -1 and 6, give an empty
    // one.
    const std::pair<std::int16_t, const char*> usages[] = {
        {-1, ""},
        {0, "PCR Analysis"},
        {1, "PCR Analysis"},
        {2, "End Point Analysis"},
        {3, "Melt Curve Analysis Only"},
        {4, "Standards Curve Analysis"},
        {5, "Persistent Well Factor Collection"},
        {6, ""},
    };
    for (const auto& [usage, name] : usages) EXPECT_EQ(GetProtocolUsageName(usage), name) << usage;

    ProtocolSession session;
    // The row has the melt-curve bit without the collecting bit. Both documents hold the same row,
    // so the differing answers below come from the validation kind alone.
    session.ep = DocWithRows({Flagged(1, 1, 8)});
    session.vp = session.ep;
    EXPECT_TRUE(IsDAorMCDefined(session, kWorkshopValidation));
    EXPECT_FALSE(IsDAorMCDefined(session, kLibraryValidation));
    session.ep.FilePath = "C:\\Parvex\\externalwf.tmo";
    session.vp.FilePath = "C:\\Parvex\\ExternalWF.tmo";
    EXPECT_TRUE(IsTMOWellFactor(session, kWorkshopGrid));
    EXPECT_FALSE(IsTMOWellFactor(session, kLibraryGrid));  // case counts
    EXPECT_FALSE(IsTMOWellFactor(session, 2));

    // No real-time node: the flag stays.
    session.m_bRealTimeStepFlag = true;
    SwitchRealTimeStepToAnalyze(session);
    EXPECT_TRUE(GetRealTimeStepFlag(session));
}

TEST(DataCollectionNodeIcon, MeltCurveCell) {
    ProtocolSession session;
    EXPECT_EQ(SetNodeIcon(session, true, 1, 1, pcol::MeltCurve), kStatusNodeRefused);  // empty tree
    // Stage 3 begins with a real-time row, which the display turns off because stage 1 already
    // collects. Its second step stays an analysis node, and the refusal for stage 3 below relies
    // on that.
    TODocRec doc = DocWithRows({Flagged(1, 1, 1), Flagged(2, 1, 0), Flagged(3, 1, 3), Flagged(C, 2, 1)});
    session.ep.FilePath = "";
    DisplayDataCollectionInfo(session, doc);
    // Rows 1 and 3 are both analysis, but stage 1 is the data-collection stage.
    ASSERT_EQ(session.m_intDataCollectionStage, 1);
    // Switching melt curve off is refused on a node that is in the analysis state.
    EXPECT_EQ(SetNodeIcon(session, false, 1, 1, pcol::MeltCurve), kStatusNodeRefused);
    EXPECT_EQ(SetNodeIcon(session, true, 3, 2, pcol::MeltCurve), kStatusNodeRefused);  // another stage
    EXPECT_EQ(SetNodeIcon(session, true, 5, 1, pcol::MeltCurve), 0);                   // no such node
    // A column other than the melt-curve one is accepted without an error.
    EXPECT_EQ(SetNodeIcon(session, true, 2, 1, pcol::Hold), 0);
    // Stage 1 held the only counted step, so turning it into a melt curve is allowed and leaves no
    // collection stage and a count of 0.
    EXPECT_EQ(SetNodeIcon(session, true, 1, 1, pcol::MeltCurve), 0);
    EXPECT_EQ(session.m_intDataCollectionStage, 0);
    EXPECT_EQ(session.m_intDataCollectionStepCount, 0);
    // On and then off again: the node must end as not collecting, which the last line checks.
    EXPECT_EQ(SetNodeIcon(session, true, 2, 1, pcol::MeltCurve), 0);
    EXPECT_EQ(SetNodeIcon(session, false, 2, 1, pcol::MeltCurve), 0);
    const auto steps = Steps(session.workshop.tvwDataCollection);
    EXPECT_EQ(steps[0], "1StageStep1:MeltCurveYes/MeltCurveYes:Step 1");
    EXPECT_EQ(steps[1], "2StageStep1:DataCollectionNo/DataCollectionNo:Step 1");
}

// A Workshop tree of `sizes` stages, all steps not collecting, with the grid to match.
void BuildTree(ProtocolSession& session, const std::vector<int>& sizes) {
    // Sizes {2, 1} give three rows: stage 1 step 1, stage 1 step 2 and stage 2 step 1. Only the
    // first row of a stage carries its number.
    std::vector<ThermalTableRec> rows;
    for (std::size_t s = 0; s < sizes.size(); ++s)
        for (int n = 1; n <= sizes[s]; ++n)
            rows.push_back(
                Flagged(n == 1 ? static_cast<std::int16_t>(s + 1) : C, static_cast<std::int16_t>(n), 0));
    TODocRec doc = DocWithRows(rows);
    // Stored in the session because clicks write their flags into this document, where the tests
    // look for them.
    session.ep = doc;
    DisplayDataCollectionInfo(session, session.ep);
    auto& grid = session.workshop.vaSpreadEdit.grid;
    grid.ClearText(platform::CellBlock::All());
    // Leaves one blank row after the last step.
    grid.SetMaxRows(static_cast<int>(rows.size()) + 1);
    int r = 1;
    for (std::size_t s = 0; s < sizes.size(); ++s)
        for (int n = 1; n <= sizes[s]; ++n, ++r) {
            // As in the document rows, the cycle number stands only on a stage's first row; the
            // rows below it belong to the same stage.
            if (n == 1) grid.SetText(pcol::Cycle, r, std::to_string(s + 1));
            grid.SetText(pcol::Step, r, std::to_string(n));
            grid.SetText(pcol::Setpoint, r, "60");
        }
}

// Looks the node up by key on each click, since inserting or deleting nodes can change its index.
void Click(ProtocolSession& session, std::int16_t stage, std::int16_t step) {
    tvwDataCollection_NodeClick(session, session.workshop.tvwDataCollection.IndexOf(NodeKey(stage, step)));
}

// Repeated clicks take a step from not collecting to analysis, to real-time and back to not
// collecting.
TEST(DataCollectionClicks, StatesInTurn) {
    platform::ScopedRecordingUi ui;
    ProtocolSession session;
    BuildTree(session, {2, 1});
    // Two clicks make step 1 real-time, and a single click makes step 2 an analysis step, which
    // gives a count of 2.
    Click(session, 1, 1);
    Click(session, 1, 1);
    Click(session, 1, 2);
    EXPECT_EQ(Steps(session.workshop.tvwDataCollection),
              (std::vector<std::string>{"1StageStep1:DataAnalyzeYes/RealTimeYes:Step 1 REAL-TIME",
                                        "1StageStep2:DataAnalyzeYes/DataAnalyzeYes:Step 2",
                                        "2StageStep1:DataCollectionNo/DataCollectionNo:Step 1"}));
    EXPECT_EQ(session.m_intDataCollectionStepCount, 2);
    // Only one step may be real-time, so step 1 falls back to analysis and the count stays at 2.
    Click(session, 1, 2);  // the real-time step moves
    EXPECT_EQ(Steps(session.workshop.tvwDataCollection)[0],
              "1StageStep1:DataAnalyzeYes/DataAnalyzeYes:Step 1");
    EXPECT_EQ(Steps(session.workshop.tvwDataCollection)[1],
              "1StageStep2:DataAnalyzeYes/RealTimeYes:Step 2 REAL-TIME");
    // Stage 1 already collects, so a step of stage 2 is refused with a line in the status bar.
    Click(session, 2, 1);
    ASSERT_EQ(ui.ui.barLines.size(), 1u);
    EXPECT_EQ(ui.ui.barLines[0].text, " Only one cycle allowed for data collection and/or analysis.");
    // The third click on step 2 turns it off completely, leaving step 1 as the only analysis step.
    Click(session, 1, 2);  // real-time off
    EXPECT_FALSE(session.m_bRealTimeStepFlag);
    EXPECT_EQ(session.m_intDataCollectionStepCount, 1);
    EXPECT_EQ(session.ep.ThermalRows[0].Flags, 1);  // stored into the Workshop document
    EXPECT_EQ(session.ep.ThermalRows[1].Flags, 0);
    EXPECT_TRUE(session.workshop.tmoDirty);
    // A melt-curve stage before the node's stage refuses it.
    session.ep.ThermalRows[0].Flags = 9;
    Click(session, 2, 1);
    EXPECT_EQ(ui.ui.barLines.back().text, " Can not define data analysis AFTER Melt Curve cycle.");
}

TEST(DataCollectionUpkeep, InsertingAStageMovesTheStates) {
    ProtocolSession session;
    BuildTree(session, {1, 3, 1});
    Click(session, 2, 1);
    Click(session, 2, 2);
    Click(session, 2, 2);  // real-time
    ASSERT_EQ(session.m_intDataCollectionStage, 2);
    // Inserts a stage of one step at position 2, making four stages. The old stage 2 becomes stage
    // 3 and takes its step states and the session's stage number along.
    AddStageDataCollectionInfo(session, 1, 2, 4);
    EXPECT_EQ(Stages(session.workshop.tvwDataCollection),
              (std::vector<std::string>{"1StageStep0:Cycle 1", "2StageStep0:Cycle 2", "3StageStep0:Cycle 3",
                                        "4StageStep0:Cycle 4"}));
    EXPECT_EQ(Steps(session.workshop.tvwDataCollection),
              (std::vector<std::string>{"1StageStep1:DataCollectionNo/DataCollectionNo:Step 1",
                                        "2StageStep1:DataCollectionNo/DataCollectionNo:Step 1",
                                        "3StageStep1:DataAnalyzeYes/DataAnalyzeYes:Step 1",
                                        "3StageStep2:DataAnalyzeYes/RealTimeYes:Step 2 REAL-TIME",
                                        "3StageStep3:DataCollectionNo/DataCollectionNo:Step 3",
                                        "4StageStep1:DataCollectionNo/DataCollectionNo:Step 1"}));
    EXPECT_EQ(session.m_intDataCollectionStage, 3);
    // Appending leaves the others alone.
    AddStageDataCollectionInfo(session, 2, 5, 5);
    // Six steps stood before, and the appended stage 5 brings two more.
    EXPECT_EQ(Steps(session.workshop.tvwDataCollection).size(), 8u);
    EXPECT_EQ(session.m_intDataCollectionStage, 3);
}

TEST(DataCollectionUpkeep, StepsInsertedAndDeleted) {
    ProtocolSession session;
    BuildTree(session, {2, 2});
    Click(session, 1, 1);
    Click(session, 1, 1);  // step 1 real-time
    Click(session, 1, 2);  // step 2 analysis
    // A new step 1 in stage 1 pushes both collecting steps down by one. Their states move with
    // them, so the count stays at 2.
    AddStepDataCollectionInfo(session, 1, 1);
    EXPECT_EQ(Steps(session.workshop.tvwDataCollection),
              (std::vector<std::string>{"1StageStep1:DataCollectionNo/DataCollectionNo:Step 1",
                                        "1StageStep2:DataAnalyzeYes/RealTimeYes:Step 2 REAL-TIME",
                                        "1StageStep3:DataAnalyzeYes/DataAnalyzeYes:Step 3",
                                        "2StageStep1:DataCollectionNo/DataCollectionNo:Step 1",
                                        "2StageStep2:DataCollectionNo/DataCollectionNo:Step 2"}));
    EXPECT_EQ(session.m_intDataCollectionStepCount, 2);
    AddStepDataCollectionInfo(session, 3, 2);  // appended: only the new node
    EXPECT_EQ(Steps(session.workshop.tvwDataCollection).size(), 6u);

    // The analysis step below moves up into the freed key. It does not inherit the real-time
    // state, so the flag goes off and the count drops to 1.
    DeleteStepDataCollectionInfo(session, 2, 1);  // the real-time step
    EXPECT_EQ(Steps(session.workshop.tvwDataCollection)[1],
              "1StageStep2:DataAnalyzeYes/DataAnalyzeYes:Step 2");
    EXPECT_FALSE(session.m_bRealTimeStepFlag);
    EXPECT_EQ(session.m_intDataCollectionStepCount, 1);
    EXPECT_EQ(session.m_intDataCollectionStage, 1);
}

TEST(DataCollectionUpkeep, StagesDeleted) {
    ProtocolSession session;
    BuildTree(session, {1, 1, 2});
    Click(session, 3, 1);
    ASSERT_EQ(session.m_intDataCollectionStage, 3);
    // The only step of stage 1: the stage goes, the later ones move up.
    DeleteStepDataCollectionInfo(session, 1, 1);
    // The collecting stage was number 3 and follows the renumbering.
    EXPECT_EQ(session.m_intDataCollectionStage, 2);
    EXPECT_EQ(Steps(session.workshop.tvwDataCollection),
              (std::vector<std::string>{"1StageStep1:DataCollectionNo/DataCollectionNo:Step 1",
                                        "2StageStep1:DataAnalyzeYes/DataAnalyzeYes:Step 1",
                                        "2StageStep2:DataCollectionNo/DataCollectionNo:Step 2"}));
    // Deleting the data-collection stage clears the state; later stages renumber.
    BuildTree(session, {1, 1, 2});
    Click(session, 2, 1);
    // The old stage 3 with its two steps becomes stage 2, which the lists below confirm.
    DeleteStageDataCollectionInfo(session, 2);
    EXPECT_EQ(session.m_intDataCollectionStage, 0);
    EXPECT_EQ(session.m_intDataCollectionStepCount, 0);
    EXPECT_EQ(Stages(session.workshop.tvwDataCollection),
              (std::vector<std::string>{"1StageStep0:Cycle 1", "2StageStep0:Cycle 2"}));
    EXPECT_EQ(Steps(session.workshop.tvwDataCollection).back(),
              "2StageStep2:DataCollectionNo/DataCollectionNo:Step 2");
    // The last stage: an empty grid empties the tree; a new stage can collect again.
    session.workshop.vaSpreadEdit.grid.ClearText(platform::CellBlock::All());
    DeleteStageDataCollectionInfo(session, 1);
    EXPECT_EQ(session.workshop.tvwDataCollection.Count(), 0);
    // Puts a stage of three steps into the empty tree as its only stage.
    AddStageDataCollectionInfo(session, 3, 1, 1);
    EXPECT_EQ(Steps(session.workshop.tvwDataCollection).size(), 3u);
    // The grid was cleared above, so the row of the clicked step is put back before the click.
    session.workshop.vaSpreadEdit.grid.SetText(pcol::Cycle, 1, "1");
    session.workshop.vaSpreadEdit.grid.SetText(pcol::Step, 1, "1");
    Click(session, 1, 1);
    EXPECT_EQ(session.m_intDataCollectionStage, 1);
}

// Random stage and step edits with clicks in between keep the tree true to the grid.
TEST(DataCollectionUpkeep, InvariantsOverRandomEdits) {
    // Clicks may be refused with a message, and this recorder receives it.
    platform::ScopedRecordingUi ui;
    // The fixed seed makes each run repeat the same edits, so the run and op numbers in a failure
    // message lead back to the same case. The standard fixes this generator's output, and plain
    // modulo keeps the picks the same on other platforms.
    std::mt19937 random(20261213);
    for (int run = 0; run < 40; ++run) {
        ProtocolSession session;
        std::vector<int> sizes = {2, 1, 3};
        BuildTree(session, sizes);
        // Returns 0 to n - 1. n must not be 0, which is why the branches that pick an existing
        // stage first require stageCount > 0.
        auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
        // Rewrites the whole grid from sizes. Each edit below changes sizes first, then the grid,
        // and calls the tree function last, so that the function meets a grid that already shows
        // the edit.
        auto syncGrid = [&] {
            auto& grid = session.workshop.vaSpreadEdit.grid;
            grid.ClearText(platform::CellBlock::All());
            int total = 0;
            for (int s : sizes) total += s;
            grid.SetMaxRows(total + 1);
            int r = 1;
            for (std::size_t s = 0; s < sizes.size(); ++s)
                for (int n = 1; n <= sizes[s]; ++n, ++r) {
                    if (n == 1) grid.SetText(pcol::Cycle, r, std::to_string(s + 1));
                    grid.SetText(pcol::Step, r, std::to_string(n));
                }
        };
        for (int op = 0; op < 60; ++op) {
            // 0 inserts a stage, 1 inserts a step, 2 deletes a stage, 3 deletes a step and 4
            // clicks. A 0 with nine stages already present falls through to the click, and with no
            // stages left only a 0 does anything.
            const int kind = pick(5);
            const auto stageCount = static_cast<std::int16_t>(sizes.size());
            if (kind == 0 && stageCount < 9) {
                // Ranges from 1 to stageCount + 1, where the highest value appends. With two
                // stages it is 1, 2 or 3.
                const auto at = static_cast<std::int16_t>(pick(stageCount + 1) + 1);
                const auto k = static_cast<std::int16_t>(pick(3) + 1);
                sizes.insert(sizes.begin() + (at - 1), k);
                syncGrid();
                // stageCount was taken before the insertion, so one is added to pass the new
                // total.
                AddStageDataCollectionInfo(session, k, at, static_cast<std::int16_t>(stageCount + 1));
            } else if (kind == 1 && stageCount > 0) {
                const auto s = static_cast<std::int16_t>(pick(stageCount) + 1);
                // A stage with nine steps is left as it is, and the checks below run on the
                // unchanged tree.
                if (sizes[s - 1] < 9) {
                    const auto n = static_cast<std::int16_t>(pick(sizes[s - 1] + 1) + 1);
                    ++sizes[s - 1];
                    syncGrid();
                    AddStepDataCollectionInfo(session, n, s);
                }
            } else if (kind == 2 && stageCount > 0) {
                const auto s = static_cast<std::int16_t>(pick(stageCount) + 1);
                sizes.erase(sizes.begin() + (s - 1));
                syncGrid();
                DeleteStageDataCollectionInfo(session, s);
            } else if (kind == 3 && stageCount > 0) {
                const auto s = static_cast<std::int16_t>(pick(stageCount) + 1);
                // Chosen before the size is lowered, so the last step can be picked too. A stage
                // cannot have zero steps here, because the next line removes it once it is empty.
                const auto n = static_cast<std::int16_t>(pick(sizes[s - 1]) + 1);
                if (--sizes[s - 1] == 0) sizes.erase(sizes.begin() + (s - 1));
                syncGrid();
                DeleteStepDataCollectionInfo(session, n, s);
            } else if (stageCount > 0) {
                const auto s = static_cast<std::int16_t>(pick(stageCount) + 1);
                // The click may be refused, for instance when another stage collects; the rules
                // below must hold either way.
                Click(session, s, static_cast<std::int16_t>(pick(sizes[s - 1]) + 1));
            }

            // The tree follows the grid: stages 1.. and steps 1.. in order.
            const platform::TreeModel& tree = session.workshop.tvwDataCollection;
            const std::vector<int> roots = tree.Roots();
            // The assertions end the test at the first mismatch, so later edits do not pile up on
            // a tree that is already wrong.
            ASSERT_EQ(roots.size(), sizes.size()) << "run " << run << " op " << op;
            int collecting = 0, realTime = 0;
            std::set<std::int16_t> collectingStages;
            for (std::size_t s = 0; s < sizes.size(); ++s) {
                ASSERT_EQ(tree.Node(roots[s])->key, NodeKey(static_cast<std::int16_t>(s + 1), 0));
                ASSERT_EQ(tree.ChildCount(roots[s]), sizes[s]) << "run " << run << " op " << op;
                for (int i = 0; i < sizes[s]; ++i) {
                    const platform::TreeNode& n = *tree.Node(tree.Child(roots[s], i));
                    ASSERT_EQ(n.key,
                              NodeKey(static_cast<std::int16_t>(s + 1), static_cast<std::int16_t>(i + 1)));
                    // Both states count as collecting, since a real-time step is analyzed as well.
                    if (n.tag == dcnode::Analyze || n.tag == dcnode::RealTime) {
                        ++collecting;
                        collectingStages.insert(static_cast<std::int16_t>(s + 1));
                    }
                    if (n.tag == dcnode::RealTime) {
                        ++realTime;
                        // The suffix in the text and the real-time tag must come and go together.
                        ASSERT_NE(n.text.find(dcnode::RealTimeSuffix), std::string::npos);
                    } else {
                        ASSERT_EQ(n.text.find(dcnode::RealTimeSuffix), std::string::npos);
                    }
                }
            }
            // Collecting steps may lie in one stage at most, and at most one of them may be
            // real-time.
            ASSERT_LE(collectingStages.size(), 1u) << "run " << run << " op " << op;
            ASSERT_LE(realTime, 1);
            ASSERT_EQ(session.m_bRealTimeStepFlag, realTime == 1) << "run " << run << " op " << op;
            ASSERT_EQ(session.m_intDataCollectionStepCount, collecting) << "run " << run << " op " << op;
            // With nothing collecting the stage must be 0; otherwise the set holds exactly one
            // stage, as asserted above, and its first element is that stage.
            ASSERT_EQ(session.m_intDataCollectionStage, collecting ? *collectingStages.begin() : 0)
                << "run " << run << " op " << op;
        }
    }
}

}  // namespace
}  // namespace protocol
