// The Edit Protocol tab's handlers in scripted editing sessions on the Workshop's
// grid: typed cells with their corrections and messages, the ramp column's keys,
// check-box cells, leaving a row, the name box and the gradient box's edits.
#include "edit_protocol_fixture.h"
#include "platform/ui_service.h"
#include "protocol/pcol_grid.h"
#include "protocol/pcol_validation.h"

#include <gtest/gtest.h>

namespace workshop {
namespace {

namespace tu = protocol::modTOPcolUtils;
namespace pcol = protocol::pcol;
using testing::EditProtocol;

TEST_F(EditProtocol, ATypedCellMarksTheProtocolChangedAndNotValidated) {
    session.epValidated = true;
    ASSERT_TRUE(grid.UserEdit(pcol::Setpoint, 2, "60"));
    EXPECT_TRUE(form.IsEPFormChanged());
    EXPECT_FALSE(session.epValidated);
    // The document follows the grid after a setpoint.
    ASSERT_GE(session.ep.ThermalRows.size(), 2u);
    EXPECT_FLOAT_EQ(session.ep.ThermalRows[1].Setpoint, 60.0f);
    // A cell below the last step changes nothing.
    form.InitializeEditBool(1);
    form.EditProtocol().vaSpreadEdit_Change(pcol::Setpoint, 4);
    EXPECT_FALSE(form.IsEPFormChanged());
}

TEST_F(EditProtocol, RampRatesByClass) {
    const struct {
        int row;
        const char* typed;
        const char* shown;
    } cases[] = {
        {1, "2.5", "2.5"},  // heating from 25.0 to 95.0
        {1, "3.3", "MAX"}, {1, "5", "MAX"},   {1, "0.1", "MIN"},
        {1, "MIN", "MIN"}, {2, "2.0", "MAX"},  // cooling from 95.0 to 55.0
        {2, "1.5", "1.5"},
    };
    for (const auto& c : cases) {
        grid.SetText(pcol::RampRate, c.row, "MAX");
        ASSERT_TRUE(grid.UserEdit(pcol::RampRate, c.row, c.typed)) << c.typed;
        EXPECT_EQ(grid.Text(pcol::RampRate, c.row), c.shown) << c.row << " " << c.typed;
    }
    // The same setpoint as the step before: no ramp to set.
    grid.SetText(pcol::Setpoint, 3, "55.0");
    ASSERT_TRUE(grid.UserEdit(pcol::RampRate, 3, "1.0"));
    EXPECT_EQ(grid.Text(pcol::RampRate, 3), "MAX");
}

TEST_F(EditProtocol, IncrementsComeInPairsAndBringTheirRepeatCells) {
    grid.SetText(pcol::MinusTemp, 2, "2.0");
    grid.SetText(pcol::BeginRepeat, 2, "2");
    grid.SetText(pcol::HowOften, 2, "1");
    grid.SetText(pcol::BeginRepeat, 2, "");
    Typed(pcol::PlusTemp, 2, "1.0");
    EXPECT_EQ(grid.Text(pcol::MinusTemp, 2), "");
    EXPECT_EQ(grid.Text(pcol::BeginRepeat, 2), "2");
    EXPECT_EQ(grid.Text(pcol::HowOften, 2), "1");
    // "0.0" takes the only increment away, and its repeat cells with it.
    Typed(pcol::PlusTemp, 2, "0.0");
    EXPECT_EQ(grid.Text(pcol::PlusTemp, 2), "");
    EXPECT_EQ(grid.Text(pcol::BeginRepeat, 2), "");
    EXPECT_EQ(grid.Text(pcol::HowOften, 2), "");
}

TEST_F(EditProtocol, HoldAndGradientStepsTakeNoIncrements) {
    grid.SetValue(pcol::Hold, 3, 1);
    Typed(pcol::PlusTime, 3, "00:10");
    EXPECT_EQ(grid.Text(pcol::PlusTime, 3), "");  // "00:00", then emptied
    Typed(pcol::BeginRepeat, 3, "3");
    EXPECT_EQ(grid.Value(pcol::BeginRepeat, 3), 0.0);
    // A range on a step that is not a gradient step.
    Typed(pcol::Range, 2, "5.0");
    EXPECT_EQ(grid.Text(pcol::Range, 2), "");
}

TEST_F(EditProtocol, TheRampColumnFiltersItsKeys) {
    const struct {
        const char* text;
        int key;
        int passed;
        const char* message;
    } cases[] = {
        {"2", '5', '5', ""},
        {"2.", '.', 0, "Duplicate decimal point"},
        {"2", '.', '.', ""},
        {"2", 'a', 0, "Invalid Key."},
        {"2", '-', 0, "Invalid Key."},
        {"2.55", '1', 0, ""},  // four characters: swallowed without a word
        {"2.55", 8, 8, ""},    // Backspace always works
    };
    for (const auto& c : cases) {
        ui.ui.barLines.clear();
        grid.SetText(pcol::RampRate, 1, c.text);
        grid.SetActiveCell(pcol::RampRate, 1);
        EXPECT_EQ(grid.UserKeyPress(c.key), c.passed) << c.text << " " << c.key;
        EXPECT_EQ(LastBar(), c.message) << c.text << " " << c.key;
        if (*c.message) {
            EXPECT_EQ(LastBarType(), 1);
        }
    }
    // Below the last step every key is swallowed.
    grid.SetActiveCell(pcol::Setpoint, 4);
    EXPECT_EQ(grid.UserKeyPress('5'), 0);
}

TEST_F(EditProtocol, LeavingABrokenRowSaysNothingButMarksIt) {
    session.epValidated = true;
    // A gradient step below the gradient's lowest base temperature.
    grid.SetValue(pcol::Gradient, 1, 1);
    grid.SetText(pcol::Range, 1, "10.0");
    grid.SetText(pcol::Setpoint, 1, "30.0");
    grid.SetActiveCell(pcol::Setpoint, 1);
    ASSERT_TRUE(grid.UserMoveTo(pcol::Setpoint, 2));
    EXPECT_TRUE(ui.ui.barLines.empty());
    EXPECT_FALSE(session.epValidated);
    EXPECT_TRUE(Yellow(pcol::Setpoint, 1));
}

TEST_F(EditProtocol, CheckBoxCells) {
    // Hold on a repeated stage is undone.
    grid.SetText(pcol::Repeats, 1, "40");
    ASSERT_TRUE(grid.UserSetCheck(pcol::Hold, 2, true));
    EXPECT_EQ(grid.Value(pcol::Hold, 2), 0.0);
    EXPECT_EQ(LastBar(), "Hold allowed only in a non-repeated cycle.");
    // Melt curve needs a one-step stage.
    ASSERT_TRUE(grid.UserSetCheck(pcol::MeltCurve, 2, true));
    EXPECT_EQ(grid.Value(pcol::MeltCurve, 2), 0.0);
    EXPECT_EQ(LastBar(), "Only one step allowed in a Melt Curve cycle.");
    // A gradient on the last step of the repeated stage: MAX ramps, range, setpoint held.
    grid.SetText(pcol::RampRate, 1, "1.0");
    grid.SetText(pcol::RampRate, 3, "1.0");
    grid.SetText(pcol::Setpoint, 3, "30.0");
    grid.SetText(pcol::PlusTemp, 3, "1.0");
    ASSERT_TRUE(grid.UserSetCheck(pcol::Gradient, 3, true));
    EXPECT_EQ(grid.Value(pcol::Gradient, 3), 1.0);
    EXPECT_EQ(grid.Text(pcol::RampRate, 3), "MAX");
    EXPECT_EQ(grid.Text(pcol::RampRate, 1), "MAX");
    EXPECT_EQ(grid.Text(pcol::Range, 3), "10.0");
    EXPECT_EQ(grid.Text(pcol::Setpoint, 3), "40.0");
    EXPECT_EQ(grid.Text(pcol::PlusTemp, 3), "");
    EXPECT_TRUE(form.IsEPFormChanged());
    // Unticked: the range goes.
    ASSERT_TRUE(grid.UserSetCheck(pcol::Gradient, 3, false));
    EXPECT_EQ(grid.Text(pcol::Range, 3), "");
    // Below the last step a tick is undone.
    grid.SetValue(pcol::Hold, 4, 1);
    form.EditProtocol().vaSpreadEdit_ButtonClicked(pcol::Hold, 4, 1);
    EXPECT_EQ(grid.Value(pcol::Hold, 4), 0.0);
}

TEST_F(EditProtocol, AMeltStepGetsItsDefaults) {
    // A second stage of one step, repeated 40 times.
    grid.SetMaxRows(5);
    grid.SetText(pcol::Cycle, 4, "2");
    grid.SetText(pcol::Repeats, 4, "40");
    grid.SetText(pcol::Step, 4, "1");
    grid.SetText(pcol::Setpoint, 4, "60.0");
    grid.SetText(pcol::Dwell, 4, "00:30");
    grid.SetText(pcol::RampRate, 4, "MAX");
    session.workshop.vaSpreadEdit.UnlockEditProtocolSpread();
    session.workshop.vaSpreadEdit.LockEditProtocolSpreadRow(5);
    grid.SetValue(pcol::Hold, 4, 1);
    ASSERT_TRUE(grid.UserSetCheck(pcol::MeltCurve, 4, true));
    EXPECT_EQ(grid.Value(pcol::MeltCurve, 4), 1.0);
    EXPECT_EQ(grid.Value(pcol::Hold, 4), 0.0);
    EXPECT_EQ(grid.Text(pcol::BeginRepeat, 4), "2");
    EXPECT_EQ(grid.Text(pcol::HowOften, 4), "1");
    EXPECT_EQ(grid.Text(pcol::PlusTemp, 4), "0.5");
    ASSERT_TRUE(grid.UserSetCheck(pcol::MeltCurve, 4, false));
    EXPECT_EQ(grid.Text(pcol::PlusTemp, 4), "");
    EXPECT_EQ(grid.Text(pcol::BeginRepeat, 4), "");
}

TEST_F(EditProtocol, TheNameBoxTakesTheProtocolExtension) {
    session.ep.FilePath = "/data/User1/Two.tmo";
    form.EditProtocol().txtEditTOPcolName_Change("Three.txt");
    EXPECT_TRUE(form.GetTMONameDirtyFlag());
    form.EditProtocol().txtEditTOPcolName_LostFocus();
    EXPECT_EQ(session.workshop.txtEditTOPcolName, "Three.tmo");
    EXPECT_TRUE(form.GetTMONameDirtyFlag());
    EXPECT_TRUE(ui.ui.barLines.empty());
    form.EditProtocol().txtEditTOPcolName_Change("Two.tmo");
    form.EditProtocol().txtEditTOPcolName_LostFocus();
    EXPECT_FALSE(form.GetTMONameDirtyFlag());
    form.EditProtocol().txtEditTOPcolName_Change(".hidden");
    EXPECT_EQ(LastBar(), "Empty or invalid filename.");
    EXPECT_EQ(LastBarType(), 1);
}

TEST_F(EditProtocol, AGradientBoxEditIsWrittenIntoItsRow) {
    ASSERT_TRUE(grid.UserSetCheck(pcol::Gradient, 2, true));
    protocol::GradientBox& box = session.workshop.gbGradientBox;
    ASSERT_TRUE(box.HasData());
    ASSERT_EQ(box.Selected(), 0);
    form.InitializeEditBool(1);
    ASSERT_TRUE(box.RangeField());
    box.RangeField()->TextBox_GotFocus();
    box.txtRange.box.SetText("14");
    bool cancel = false;
    box.RangeField()->TextBox_Validate(cancel);
    ASSERT_FALSE(cancel);
    box.RangeField()->TextBox_LostFocus();
    EXPECT_EQ(grid.Text(pcol::Range, 2), "14.0");
    EXPECT_EQ(grid.Text(pcol::Setpoint, 2), "55.0");
    EXPECT_TRUE(form.IsEPFormChanged());
}

}  // namespace
}  // namespace workshop
