/*
 * Checks the validation of a protocol grid, the highlighting of a selected cycle and the lookups
 * between rows, cycles and steps. Validation walks the rows, corrects what it can in the grid
 * itself, stops at a refusal, and sets the flag that belongs to the caller's code, Workshop or
 * Library. The save check adds conditions on the Workshop's document, which is separate from the
 * grid, so its test fills both. Grid rows count from 1, with 0 for not found, while record vectors
 * count from 0.
 */
#include <gtest/gtest.h>

#include "pcol_fixture.h"
#include "platform/ui_service.h"
#include "protocol/pcol_lookups.h"
#include "protocol/pcol_validation.h"

namespace protocol {
namespace {

using namespace modTOPcolUtils;
using testing::DocWithRows;
using testing::FillGrid;
using testing::Row;
using testing::Step;
using testing::With;

TEST(ValidateProtocol, StopsAfterTheFirstRefusedRow) {
    platform::ScopedRecordingUi ui;
    ProtocolSession session;
    auto& g = session.workshop.vaSpreadEdit.grid;
    FillGrid(g, {
                    Step("1", "1", "1", ""),  // corrected to 25.0 without a message
                    With(Step("2", "1", "1", "60.0"), {{pcol::PlusTemp, "1.0"}}),
                    Step("3", "1", "1", ""),  // never reached
                });
    std::string message;
    EXPECT_FALSE(ValidateProtocol(session, g, message, kWorkshopValidation, true));
    EXPECT_EQ(message, "Need multiple cycles for incrementing or decrementing in this step.");
    // The correction of row 1 stays in the grid although the call fails, and row 3 keeps its blank
    // because the walk ended at row 2.
    EXPECT_EQ(g.Text(pcol::Setpoint, 1), "25.0");
    EXPECT_EQ(g.Text(pcol::Setpoint, 3), "");
    ASSERT_EQ(ui.ui.barLines.size(), 1u);
    EXPECT_EQ(ui.ui.barLines[0].text, message);
    EXPECT_EQ(ui.ui.barLines[0].type, 2);
    EXPECT_TRUE(ui.ui.barLines[0].beep);
    EXPECT_FALSE(session.epValidated);
}

TEST(ValidateProtocol, CorrectionsPassWithAnAdvisory) {
    platform::ScopedRecordingUi ui;
    ProtocolSession session;
    ProtocolGridForm form(kLibraryGrid);
    FillGrid(form.grid,
             {Step("1", "5", "1", "95.0"), With(Step("", "", "2", "60.0"), {{pcol::Repeats, "3"}})});
    std::string message;
    // A repeat count on a continuing step draws a message but no refusal, so the call still
    // returns true.
    EXPECT_TRUE(ValidateProtocol(session, form.grid, message, kLibraryValidation, true));
    ASSERT_EQ(ui.ui.barLines.size(), 1u);
    EXPECT_EQ(ui.ui.barLines[0].text, "Repeat count valid only at first step in a cycle.");
    EXPECT_TRUE(GetVPValidated(session));
    EXPECT_FALSE(session.epValidated);  // another code's flag
}

TEST(ValidateProtocol, EmptyGridsAndTheSaveRule) {
    platform::ScopedRecordingUi ui;
    ProtocolSession session;
    auto& g = session.workshop.vaSpreadEdit.grid;
    session.epValidated = true;
    std::string message;
    EXPECT_FALSE(ValidateProtocol(session, g, message, kWorkshopValidation, true));
    EXPECT_EQ(message, "");
    EXPECT_FALSE(session.epValidated);
    EXPECT_FALSE(ValidateProtocolForSave(session, g, message, kWorkshopValidation, true));
    EXPECT_EQ(message, "Protocol is empty.");
    // Two calls have been made and there is one line: the plain check refuses an empty grid in
    // silence, and the save check names the reason.
    ASSERT_EQ(ui.ui.barLines.size(), 1u);
    EXPECT_EQ(ui.ui.barLines[0].text, "Unable to save! Protocol is empty.");
    EXPECT_EQ(ui.ui.barLines[0].type, 1);

    FillGrid(g, {Step("1", "1", "1", "95.0")});
    session.ep = DocWithRows({Row(1, 1, 1, 95.0f)});
    EXPECT_FALSE(ValidateProtocolForSave(session, g, message, kWorkshopValidation, false));
    EXPECT_EQ(message, "No Data Analysis or Melt Curve Defined.");
    EXPECT_EQ(ui.ui.barLines.size(), 1u);  // no messages asked for
    // A Flags value of 1 on one row is enough for the data analysis condition; the grid is
    // unchanged since the refusal above.
    session.ep.ThermalRows[0].Flags = 1;
    EXPECT_TRUE(ValidateProtocolForSave(session, g, message, kWorkshopValidation, true));
    // Only the Workshop's document is looked at.
    EXPECT_FALSE(ValidateProtocolForSave(session, g, message, kLibraryValidation, false));
}

TEST(CycleSelection, MarksTheWholeCycleAndRestoresThePrevious) {
    ProtocolSession session;
    ProtocolGridForm form(kWorkshopGrid);
    auto& g = form.grid;
    FillGrid(g, {Step("1", "1", "1", "95"), Step("2", "40", "1", "95"), Step("", "", "2", "60"),
                 Step("3", "5", "1", "72"), Step("", "", "2", "60"), Step("", "", "3", "50")});
    const platform::VbColor blue = platform::VbRgb(0, 0, 255);
    const platform::VbColor cyan = platform::VbRgb(0, 255, 255);
    // Row 5 is the middle step of cycle 3, so the mark has to spread both up to row 4 and down to
    // row 6.
    SelectCycleInGrid(session, g, 5, kWorkshopGrid);
    for (int r = 1; r <= 6; ++r) EXPECT_EQ(g.EffectiveBackColor(pcol::Cycle, r) == blue, r >= 4) << r;
    EXPECT_EQ(g.EffectiveForeColor(pcol::Cycle, 6), cyan);
    EXPECT_NE(g.EffectiveBackColor(pcol::Repeats, 4), blue);
    EXPECT_EQ(session.workshopSelection.first, 4);
    EXPECT_EQ(session.workshopSelection.last, 6);
    // Rows 4 to 6 have to get their former colours back as rows 2 and 3 are marked. Row 0 further
    // down restores without marking, and a first row of 0 then means no selection.
    SelectCycleInGrid(session, g, 2, kWorkshopGrid);
    for (int r = 1; r <= 6; ++r)
        EXPECT_EQ(g.EffectiveBackColor(pcol::Cycle, r) == blue, r == 2 || r == 3) << r;
    EXPECT_EQ(g.EffectiveForeColor(pcol::Cycle, 5), platform::vbcolor::Black);
    SelectCycleInGrid(session, g, 0, kWorkshopGrid);
    for (int r = 1; r <= 6; ++r) EXPECT_NE(g.EffectiveBackColor(pcol::Cycle, r), blue) << r;
    EXPECT_EQ(session.workshopSelection.first, 0);
    // The Library's block is its own.
    SelectCycleInGrid(session, g, 1, kLibraryGrid);
    EXPECT_EQ(session.librarySelection.first, 1);
    EXPECT_EQ(session.librarySelection.last, 1);
}

TEST(Lookups, RowsCyclesAndSteps) {
    ProtocolGridForm form(kLibraryGrid);
    auto& g = form.grid;
    FillGrid(g, {Step("1", "1", "1", "95"), Step("2", "40", "1", "95"), Step("", "", "2", "60"),
                 Step("3", "5", "1", "72")});
    EXPECT_EQ(FindCycleRow("2", g), 2);
    EXPECT_EQ(FindCycleRow("4", g), 0);
    EXPECT_EQ(GetRowFromCycleStep(2, 2, g), 3);
    EXPECT_EQ(GetRowFromCycleStep(3, 2, g), 0);  // cycle 3 has one step
    EXPECT_EQ(GetRowFromCycleStep(5, 1, g), 0);
    std::int16_t stage = -1, step = -1;
    // Row 3 has a blank cycle cell, so its stage comes from row 2 above it.
    GetStageStepFromRow(g, 3, stage, step);
    EXPECT_EQ(stage, 2);
    EXPECT_EQ(step, 2);

    std::vector<ThermalTableRec> rows = {Row(1, 1, 1, 95.0f),           Row(2, 1, 1, 95.0f),
                                         Row(3, 40, 1, 95.0f),          Row(kNotGiven16, 0, 2, 60.0f),
                                         Row(kNotGiven16, 0, 3, 72.0f), Row(kNotGiven16, 0, 4, 72.0f)};
    std::int16_t first = -1;
    // Index 5 is step 4 of cycle 3. The search goes back over the rows without a cycle number to
    // index 2, where the 3 is given.
    EXPECT_EQ(GetRowCycle(5, rows, first), 3);
    EXPECT_EQ(first, 2);
    std::vector<ThermalTableRec> orphans = {Row(kNotGiven16, 0, 2, 60.0f)};
    first = -1;
    // With no numbered row to be found, the cycle is 0 and the first-row output keeps its -1.
    EXPECT_EQ(GetRowCycle(0, orphans, first), 0);
    EXPECT_EQ(first, -1);
}

TEST(Lookups, MeltCurveStages) {
    std::vector<ThermalTableRec> rows = {Row(1, 1, 1, 95.0f), Row(2, 1, 1, 95.0f), Row(3, 1, 1, 95.0f),
                                         Row(4, 1, 1, 60.0f), Row(kNotGiven16, 0, 2, 60.0f)};
    rows[3].Flags = 9;
    rows[4].Flags = 9;
    std::int16_t count = -1;
    // The call returns a status and puts the count in its first argument. Both flagged rows belong
    // to cycle 4, so they make one stage, not two.
    EXPECT_EQ(GetMeltCurveStageCount(count, rows, 5), 0);
    EXPECT_EQ(count, 1);
    ProtocolSession session;
    session.ep = DocWithRows(rows);
    EXPECT_EQ(GetEPMeltCurveStage(session), 4);
    session.ep.ThermalRows[3].Flags = 0;  // a continuing row alone does not count
    EXPECT_EQ(GetEPMeltCurveStage(session), 0);
}

}  // namespace
}  // namespace protocol
