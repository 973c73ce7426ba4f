// Inserting and deleting stages and steps by clicks on the Workshop's protocol
// grid: the modes and their tools, the rows that result, the row locks and the
// data-collection tree kept in step with the grid.
#include "edit_protocol_fixture.h"
#include "platform/ui_service.h"
#include "protocol/data_collection.h"
#include "protocol/pcol_grid.h"
#include "protocol/pcol_timing.h"
#include "protocol/pcol_validation.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace workshop {
namespace {

namespace tu = protocol::modTOPcolUtils;
namespace pcol = protocol::pcol;
using Mode = EditProtocolTab::EditOpMode;

class ProtocolStructure : public testing::EditProtocol {
protected:
    EditProtocolTab& tab = form.EditProtocol();

    // Stage 1: 95.0/55.0/72.0; stage 2 of two steps appended on the spare row (both 72.0).
    void TwoStages() {
        tab.mnu2StepStage_Click();
        grid.UserClick(pcol::Setpoint, 4);
        tab.SetEditOpMode(Mode::kEditMode);
        form.InitializeEditBool(1);
        ui.ui.boxes.clear();
        ui.ui.barLines.clear();
    }
    // Each row as "cycle/step/setpoint", protocol rows only.
    std::vector<std::string> Rows() {
        std::vector<std::string> rows;
        for (int r = 1; r <= tu::GetPcolRowCount(grid); ++r)
            rows.push_back(grid.Text(pcol::Cycle, r) + "/" + grid.Text(pcol::Step, r) + "/" +
                           grid.Text(pcol::Setpoint, r));
        return rows;
    }
    // The grid, the row count, the spare row and the tree tell one structure.
    void ExpectConsistent() {
        const int n = tu::GetPcolRowCount(grid);
        EXPECT_EQ(session.workshop.vaSpreadEdit.m_intEPRowCount, n);
        EXPECT_EQ(grid.MaxRows(), n + 1);
        EXPECT_FALSE(grid.IsEditable(pcol::Setpoint, n + 1)) << "spare row locked";
        const platform::TreeModel& tree = session.workshop.tvwDataCollection;
        int stages = 0;
        for (int r = 1; r <= n; ++r) {
            if (grid.IsEmpty(pcol::Cycle, r)) continue;
            ++stages;
            const auto stage = static_cast<std::int16_t>(grid.Value(pcol::Cycle, r));
            EXPECT_EQ(stage, stages) << "stages numbered in order";
            const int node = tree.IndexOf(tu::NodeKey(stage, 0));
            ASSERT_GT(node, 0) << "stage node " << stage;
            EXPECT_EQ(tree.ChildCount(node), tu::CountCycleSteps(static_cast<std::int16_t>(r), grid))
                << "steps of stage " << stage;
        }
        EXPECT_EQ(static_cast<int>(tree.Roots().size()), stages);
        EXPECT_EQ(session.ep.Header.ThermalRowCount, n);
    }
};

TEST_F(ProtocolStructure, ToolsSwitchModesAndMenusChooseTheirVariant) {
    EXPECT_EQ(tab.GetEditOpMode(), Mode::kEditMode);
    tab.picAddStage_MouseDown(1);
    EXPECT_EQ(tab.GetEditOpMode(), Mode::kInsertStage);
    EXPECT_EQ(session.workshop.picAddStageTag, "1");
    EXPECT_EQ(tab.picAddStagePicture, "insertcycle_mousedown");
    EXPECT_EQ(tab.gridMouseIcon, "add");
    tab.mnu3StepStage_Click();  // keeps the mode, three steps
    EXPECT_EQ(tab.GetEditOpMode(), Mode::kInsertStage);
    EXPECT_EQ(session.workshop.picAddStageTag, "3");
    tab.picAddStage_MouseDown(1);  // toggles off
    EXPECT_EQ(tab.GetEditOpMode(), Mode::kEditMode);
    EXPECT_EQ(tab.picAddStagePicture, "insertcycle_normal");
    EXPECT_EQ(tab.gridMouseIcon, "");

    int menu = 0;
    tab.PopupMenuRequested.Connect([&](int m) { menu = m; });
    tab.picAddStep_MouseDown(2);
    EXPECT_EQ(menu, EditProtocolTab::kAddStepMenu);
    EXPECT_EQ(tab.GetEditOpMode(), Mode::kEditMode);
    tab.mnuAddStepAfter_Click();
    EXPECT_EQ(tab.GetEditOpMode(), Mode::kInsertStep);
    EXPECT_EQ(tab.picAddStepTag, "After");
    // Another tool switches straight to its mode with its own default.
    tab.picAddStage_MouseDown(1);
    EXPECT_EQ(tab.GetEditOpMode(), Mode::kInsertStage);
    EXPECT_EQ(session.workshop.picAddStageTag, "1");
    EXPECT_EQ(tab.picAddStepPicture, "insertstep_normal");

    // A delete tool acts on a left click only.
    tab.picDeleteStep_MouseDown(2);
    tab.picDeleteStep_Click();
    EXPECT_EQ(tab.GetEditOpMode(), Mode::kInsertStage);
    tab.picDeleteStep_MouseDown(1);
    tab.picDeleteStep_Click();
    EXPECT_EQ(tab.GetEditOpMode(), Mode::kDeleteStep);
    EXPECT_EQ(tab.gridMouseIcon, "delete");
    tab.SetEditOpMode(2);  // not a mode
    EXPECT_EQ(tab.GetEditOpMode(), Mode::kDeleteStep);
}

TEST_F(ProtocolStructure, EditModeClickSelectsTheStageWithoutChangingTheProtocol) {
    TwoStages();
    session.epValidated = true;
    grid.UserClick(pcol::Setpoint, 5);
    EXPECT_EQ(session.workshopSelection.first, 4);
    EXPECT_EQ(session.workshopSelection.last, 5);
    EXPECT_FALSE(form.IsEPFormChanged());
    EXPECT_TRUE(session.epValidated);
    grid.UserClick(pcol::Setpoint, 6);  // the spare row
    EXPECT_EQ(session.workshopSelection.first, 0);
    ExpectConsistent();
    // The Cycle and Step columns are never typed into.
    EXPECT_FALSE(grid.UserEdit(pcol::Cycle, 1, "2"));
    EXPECT_FALSE(grid.UserEdit(pcol::Step, 2, "3"));
    EXPECT_TRUE(grid.UserEdit(pcol::Setpoint, 2, "60.0"));
}

TEST_F(ProtocolStructure, InsertStepInEveryPosition) {
    const struct {
        const char* place;
        int row;
        std::vector<std::string> rows;
        int newRow;
    } cases[] = {
        // Before a stage's first step: the new step takes the stage's number; row 1 gets 25.0.
        {"Before", 1, {"1/1/25.0", "/2/95.0", "/3/55.0", "/4/72.0", "2/1/72.0", "/2/72.0"}, 1},
        {"Before", 4, {"1/1/95.0", "/2/55.0", "/3/72.0", "2/1/72.0", "/2/72.0", "/3/72.0"}, 4},
        // Before a later step: the setpoint of the row above.
        {"Before", 2, {"1/1/95.0", "/2/95.0", "/3/55.0", "/4/72.0", "2/1/72.0", "/2/72.0"}, 2},
        // After a middle step and after a stage's last step.
        {"After", 2, {"1/1/95.0", "/2/55.0", "/3/55.0", "/4/72.0", "2/1/72.0", "/2/72.0"}, 3},
        {"After", 3, {"1/1/95.0", "/2/55.0", "/3/72.0", "/4/72.0", "2/1/72.0", "/2/72.0"}, 4},
        // After the protocol's last step, and a click on the spare row (either place).
        {"After", 5, {"1/1/95.0", "/2/55.0", "/3/72.0", "2/1/72.0", "/2/72.0", "/3/72.0"}, 6},
        {"Before", 6, {"1/1/95.0", "/2/55.0", "/3/72.0", "2/1/72.0", "/2/72.0", "/3/72.0"}, 6},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.place) + " " + std::to_string(c.row));
        tu::NewEPProtocol(session);
        TwoStages();
        grid.SetText(pcol::CycleName, 1, "Denature");
        if (std::string(c.place) == "After")
            tab.mnuAddStepAfter_Click();
        else
            tab.mnuAddStepBefore_Click();
        grid.UserClick(pcol::Setpoint, c.row);
        EXPECT_EQ(Rows(), c.rows);
        EXPECT_EQ(grid.ActiveRow(), c.newRow);
        EXPECT_EQ(grid.ActiveCol(), pcol::Dwell);
        EXPECT_EQ(grid.Text(pcol::Dwell, c.newRow), "00:30");
        EXPECT_EQ(grid.Text(pcol::RampRate, c.newRow), "MAX");
        EXPECT_EQ(grid.Text(pcol::CycleName, 1), "Denature");
        EXPECT_EQ(grid.Text(pcol::Repeats, 1), "1");
        if (c.row == 1) {
            EXPECT_EQ(grid.Text(pcol::Repeats, 2), "");
        }
        EXPECT_TRUE(form.IsEPFormChanged());
        EXPECT_FALSE(session.epValidated);
        EXPECT_EQ(tab.GetEditOpMode(), Mode::kInsertStep);  // stays on
        ExpectConsistent();
    }
}

TEST_F(ProtocolStructure, InsertedStepsMoveTheCollectionMarksWithTheirSteps) {
    // Step 3 of stage 1 analysed; a step inserted before step 2 moves it to step 4.
    platform::TreeModel& tree = session.workshop.tvwDataCollection;
    tree.UserClickNode(tree.IndexOf(tu::NodeKey(1, 3)));
    ASSERT_EQ(tree.NodeByKey(tu::NodeKey(1, 3))->tag, protocol::dcnode::Analyze);
    tab.mnuAddStepBefore_Click();
    grid.UserClick(pcol::Setpoint, 2);
    EXPECT_EQ(tree.NodeByKey(tu::NodeKey(1, 4))->tag, protocol::dcnode::Analyze);
    EXPECT_EQ(tree.NodeByKey(tu::NodeKey(1, 2))->tag, protocol::dcnode::No);
    EXPECT_EQ(session.ep.ThermalRows[3].Flags & 1, 1);
    EXPECT_EQ(session.ep.ThermalRows[1].Flags, 0);
}

TEST_F(ProtocolStructure, LimitsTurnTheModeOffAndChangeNothing) {
    // Nine steps in stage 1.
    tab.mnuAddStepAfter_Click();
    for (int i = 0; i < 6; ++i) grid.UserClick(pcol::Setpoint, 1);
    ASSERT_EQ(tu::GetPcolRowCount(grid), 9);
    form.InitializeEditBool(1);
    grid.UserClick(pcol::Setpoint, 10);  // the spare row counts the last stage
    ASSERT_EQ(ui.ui.boxes.size(), 1u);
    EXPECT_EQ(
        ui.ui.boxes[0].text,
        "This stage already has reached the limit of nine steps.  Before adding another step, delete one.");
    EXPECT_EQ(tab.GetEditOpMode(), Mode::kEditMode);
    EXPECT_EQ(tu::GetPcolRowCount(grid), 9);
    EXPECT_FALSE(form.IsEPFormChanged());

    // Nine stages: the ninth goes in, the tenth is refused.
    tab.picAddStage_MouseDown(1);
    for (int i = 0; i < 8; ++i) grid.UserClick(pcol::Setpoint, tu::GetPcolRowCount(grid) + 1);
    EXPECT_EQ(protocol::QueryStageNumberEP(session.ep, tu::GetPcolRowCount(grid)), 9);
    EXPECT_EQ(tab.GetEditOpMode(), Mode::kInsertStage);
    ExpectConsistent();
    grid.UserClick(pcol::Setpoint, 1);
    ASSERT_EQ(ui.ui.boxes.size(), 2u);
    EXPECT_EQ(
        ui.ui.boxes[1].text,
        "Protocol already has reached the limit of nine stages. Before adding another stage, delete one.");
    EXPECT_EQ(tab.GetEditOpMode(), Mode::kEditMode);
    EXPECT_EQ(tu::GetPcolRowCount(grid), 17);
}

TEST_F(ProtocolStructure, DeleteStageFromAnyOfItsRows) {
    const struct {
        int row;
        std::vector<std::string> rows;
        int selected;
    } cases[] = {
        // Stage 2 of 3 from its first, middle and last row; later stage renumbered.
        {4, {"1/1/95.0", "/2/55.0", "/3/72.0", "2/1/72.0"}, 3},
        {5, {"1/1/95.0", "/2/55.0", "/3/72.0", "2/1/72.0"}, 3},
        // Stage 1: its successor is selected.
        {2, {"1/1/72.0", "/2/72.0", "2/1/72.0"}, 1},
        // The last stage, from the last row.
        {6, {"1/1/95.0", "/2/55.0", "/3/72.0", "2/1/72.0", "/2/72.0"}, 5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.row);
        tu::NewEPProtocol(session);
        TwoStages();
        tab.mnu1StepStage_Click();
        grid.UserClick(pcol::Setpoint, 6);  // stage 3: one step
        tab.picDeleteStage_MouseDown(1);
        tab.picDeleteStage_Click();
        form.InitializeEditBool(1);
        grid.UserClick(pcol::Setpoint, c.row);
        EXPECT_EQ(Rows(), c.rows);
        EXPECT_EQ(grid.ActiveRow(), c.selected);
        EXPECT_EQ(grid.ActiveCol(), pcol::Cycle);
        EXPECT_TRUE(form.IsEPFormChanged());
        EXPECT_EQ(tab.GetEditOpMode(), Mode::kDeleteStage);
        ExpectConsistent();
    }
    // The only stage goes: an empty protocol, one locked spare row, no tree.
    tu::NewEPProtocol(session);
    grid.UserClick(pcol::Setpoint, 2);
    EXPECT_EQ(tu::GetPcolRowCount(grid), 0);
    EXPECT_EQ(session.workshopSelection.first, 0);
    ExpectConsistent();
    // The spare row deletes nothing but still validates and marks the protocol changed.
    form.InitializeEditBool(1);
    grid.UserClick(pcol::Setpoint, 1);
    EXPECT_TRUE(form.IsEPFormChanged());
}

TEST_F(ProtocolStructure, DeleteStepInEveryPosition) {
    const struct {
        int row;
        std::vector<std::string> rows;
        int selected;
    } cases[] = {
        // A stage's first step: the second takes its number, name and repeats.
        {1, {"1/1/55.0", "/2/72.0", "2/1/72.0", "/2/72.0", "3/1/72.0"}, 1},
        // A later step: the rest of the stage is renumbered.
        {2, {"1/1/95.0", "/2/72.0", "2/1/72.0", "/2/72.0", "3/1/72.0"}, 1},
        // The only step of the last stage.
        {6, {"1/1/95.0", "/2/55.0", "/3/72.0", "2/1/72.0", "/2/72.0"}, 5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.row);
        tu::NewEPProtocol(session);
        TwoStages();
        tab.mnu1StepStage_Click();
        grid.UserClick(pcol::Setpoint, 6);
        grid.SetText(pcol::CycleName, 1, "Denature");
        grid.SetText(pcol::Repeats, 1, "");
        tab.picDeleteStep_MouseDown(1);
        tab.picDeleteStep_Click();
        grid.UserClick(pcol::Setpoint, c.row);
        EXPECT_EQ(Rows(), c.rows);
        EXPECT_EQ(grid.ActiveRow(), c.selected);
        if (c.row == 1) {
            EXPECT_EQ(grid.Text(pcol::CycleName, 1), "Denature");
            EXPECT_EQ(grid.Text(pcol::Repeats, 1), "1");
        }
        ExpectConsistent();
    }
    // The only step of a middle stage takes its stage; later stages move up a number.
    tu::NewEPProtocol(session);
    TwoStages();
    tab.mnu1StepStage_Click();
    grid.UserClick(pcol::Setpoint, 4);  // a one-step stage 2 in front of the old stage 2
    tab.picDeleteStep_MouseDown(1);
    tab.picDeleteStep_Click();
    grid.UserClick(pcol::Setpoint, 4);
    EXPECT_EQ(Rows(), (std::vector<std::string>{"1/1/95.0", "/2/55.0", "/3/72.0", "2/1/72.0", "/2/72.0"}));
    ExpectConsistent();
    // A click on the spare row does nothing at all.
    form.InitializeEditBool(1);
    grid.UserClick(pcol::Setpoint, 6);
    EXPECT_FALSE(form.IsEPFormChanged());
    // Down to nothing.
    for (int i = 0; i < 5; ++i) grid.UserClick(pcol::Setpoint, 1);
    EXPECT_EQ(tu::GetPcolRowCount(grid), 0);
    ExpectConsistent();
}

TEST_F(ProtocolStructure, InsertStepOnAnEmptyProtocolOnlyMarksItChanged) {
    tab.picDeleteStage_MouseDown(1);
    tab.picDeleteStage_Click();
    grid.UserClick(pcol::Setpoint, 1);
    ASSERT_EQ(tu::GetPcolRowCount(grid), 0);
    form.InitializeEditBool(1);
    session.epValidated = true;
    tab.picAddStep_MouseDown(1);
    grid.UserClick(pcol::Setpoint, 1);
    EXPECT_EQ(tab.GetEditOpMode(), Mode::kEditMode);
    EXPECT_TRUE(form.IsEPFormChanged());
    EXPECT_FALSE(session.epValidated);
    EXPECT_EQ(tu::GetPcolRowCount(grid), 0);
    // A stage goes into the empty protocol with the default setpoints.
    tab.mnu3StepStage_Click();
    grid.UserClick(pcol::Setpoint, 1);
    EXPECT_EQ(Rows(), (std::vector<std::string>{"1/1/95.0", "/2/55.0", "/3/72.0"}));
    ExpectConsistent();
}

TEST_F(ProtocolStructure, OutsideEditModeTheCheckBoxColumnsAndHeadersIgnoreClicks) {
    tab.picDeleteStep_MouseDown(1);
    tab.picDeleteStep_Click();
    for (int col : {pcol::Hold, pcol::Gradient, pcol::MeltCurve}) grid.UserClick(col, 1);
    grid.UserClick(pcol::Setpoint, 0);
    EXPECT_EQ(tu::GetPcolRowCount(grid), 3);
    EXPECT_FALSE(form.IsEPFormChanged());
}

}  // namespace
}  // namespace workshop
