// Gradient steps of the protocol editor.
#include "protocol/pcol_gradient.h"

#include "common/failure.h"
#include "grid_cells.h"
#include "platform/vbnum.h"
#include "protocol/pcol_lookups.h"
#include "protocol/to_buffer_mngr.h"

namespace protocol::modTOPcolUtils {

using platform::CellBlock;
using platform::SpreadModel;
namespace vb = platform::vb;

namespace {
// Refused when no gradient step can be built to check the row against.
constexpr const char* kNoCalibration =
    "Unable to check gradient step - the gradient calibration (Gradient.ini) is missing or invalid.";

// Limits of 40 and 99 give "40.0 .. 99.0."; the closing full stop ends the caller's sentence.
std::string Limits(float low, float high) {
    return vb::Format(low, "0.0") + " .. " + vb::Format(high, "0.0") + ".";
}
}  // namespace

// Steps are gathered apart from the box, which changes only once the loop is through. If the
// gathering fails, the count stays 0 and the box keeps its former data.
std::int16_t DisplayTOGradientBox(const TODocRec& doc, GradientBox& box, GradientTableSet& tables) {
    std::int16_t count = 0;
    common::TrappedVoid("DisplayTOGradientBox", [&] {
        GradientBox::Steps steps;
        std::int16_t cycle = 0;
        for (std::int16_t i = 1; i <= doc.Header.ThermalRowCount; ++i) {
            ThermalTableEditRec edit;
            edit.Row = i;
            if (modTOBufferMngr::LoadThermalTableEditRec(doc, edit) != 0) break;
            // A cycle number may stand on the first row of a cycle only, so later rows inherit the
            // last one seen.
            if (edit.Cycle != kNotGiven16) cycle = edit.Cycle;
            if (edit.BeginCycle != kGradientBeginCycle) continue;
            std::int32_t rc = 0;
            // In a gradient row the setpoint is the base temperature and the increment field holds
            // the span, as GridRowToEditRec stores them.
            auto step = CreateGradientTempObject(rc, edit.Setpoint, edit.TempIncrement, 0, tables);
            // Rows that yield no step are left out, so an index in the box is not a row number and
            // the count can be lower than the number of gradient rows.
            if (rc != 0 || !step) continue;
            step->SetCycle(cycle);
            step->SetStep(edit.Step);
            step->SetCaption("Cycle " + std::to_string(cycle) + "\r\nStep " + std::to_string(edit.Step));
            steps.push_back(std::move(step));
        }
        count = static_cast<std::int16_t>(steps.size());
        if (count > 0) {
            // The selection is dropped before the steps are exchanged, so no index into the old
            // list outlives it.
            box.SetSelected(box.NoneSelected());
            box.SetData(std::move(steps));
            box.SetSelected(0);
        } else {
            box.ClearData();
        }
    });
    return count;
}

void UpdateGradientDisplay(GradientBox& box, SpreadModel& grid, std::int16_t row, GradientTableSet& tables) {
    const bool done = common::TrappedVoid("UpdateGradientDisplay", [&] {
        const std::int16_t target = row == -1 ? static_cast<std::int16_t>(grid.ActiveRow()) : row;
        const std::int16_t filled = GetPcolRowCount(grid);
        // A row outside the filled ones leaves the box as it stands, its visibility included.
        if (target < 1 || target > filled) return;
        const int activeCol = grid.ActiveCol();
        const int activeRow = grid.ActiveRow();
        // The grid is converted into a document of its own, so the box shows the cells as they are
        // now and the editor's document stays untouched.
        TODocRec scratch;
        RebuildTODocRecFromGrid(scratch, grid);
        box.SetVisible(false);
        // -1 stands for no data and can't equal a count of new steps, so no selection is restored
        // from an empty box.
        const auto oldLength =
            box.HasData() ? static_cast<std::int16_t>(box.Data().size()) : std::int16_t{-1};
        const std::int16_t oldSelected = box.Selected();
        const std::int16_t n = DisplayTOGradientBox(scratch, box, tables);
        if (n != 0) {
            // An unchanged number of steps is taken to mean the same steps, and the selected index
            // is kept.
            if (n == oldLength) {
                box.SetSelected(oldSelected);
            } else {
                // DisplayTOGradientBox has left index 0 selected; it is cleared so that tryRow
                // can't mistake it for a match.
                box.SetSelected(box.NoneSelected());
                auto tryRow = [&](std::int16_t r) {
                    std::int16_t stage = 0, step = 0;
                    GetStageStepFromRow(grid, r, stage, step);
                    box.SetSelectedCycleStep(stage, step);
                    return box.Selected() != box.NoneSelected();
                };
                bool found = false;
                // Searches upwards from the target row first, then below it: with target 4 of 6
                // filled rows the order is 4, 3, 2, 1, 5, 6.
                for (std::int16_t r = target; r >= 1 && !found; --r) found = tryRow(r);
                if (!found && target != filled)
                    for (std::int16_t r = static_cast<std::int16_t>(target + 1); r <= filled && !found; ++r)
                        found = tryRow(r);
            }
            if (box.Selected() != box.NoneSelected()) box.SetVisible(true);
        }
        grid.SetActiveCell(activeCol, activeRow);
    });
    // After a failure the box may not match the grid, so it is hidden.
    if (!done) box.SetVisible(false);
}

// Row 1 is also the answer when nothing is selected, the step is not in the grid or the lookup
// fails, so it doesn't prove a match.
std::int16_t GetSpreadSheetRowSelectedGradient(SpreadModel& grid, const GradientBox& box) {
    std::int16_t row = 1;
    common::TrappedVoid("GetSpreadSheetRowSelectedGradient", [&] {
        const CGradientTemp* selected = box.SelectedGradientTemp();
        if (box.Selected() == box.NoneSelected() || !selected) return;
        const std::int16_t r = GetRowFromCycleStep(selected->Cycle(), selected->Step(), grid);
        if (r != 0) row = r;
    });
    return row;
}

// Stops at the first broken rule, colours the cell at fault and sets the message; on success the
// message is left alone.
bool ValidateGradient(ProtocolSession& session, std::int16_t row, std::string& message, SpreadModel& grid) {
    if (grid.Value(pcol::Gradient, row) == 0.0) return true;
    const platform::VbColor normal = GetRestoreBackColor(grid, row);
    std::int32_t rc = 0;
    // The negative base and span pick the table's lowest values; this step serves only to supply
    // limits and to try the setpoint.
    auto g = CreateGradientTempObject(rc, -1.0f, -1.0f, 0, session.Gradients());
    if (rc != 0 || !g) {
        // The refusal is reported through the message, so the recorded failure is cleared and
        // doesn't linger for later callers.
        common::ClearFailure();
        grid.SetBackColor(CellBlock::Cell(pcol::Gradient, row), kRuleBrokenColor);
        message = kNoCalibration;
        return false;
    }
    // Text that is not a number counts as 0, which lies below the lowest base and is refused.
    const float setpoint = detail::IsNumericCell(grid, pcol::Setpoint, row)
                               ? detail::CellSingle(grid, pcol::Setpoint, row)
                               : 0.0f;
    const std::string setpointMessage =
        "Invalid Setpoint for gradient step, should be " + Limits(g->MinBaseTemp(), g->MaxBaseTemp());
    if (setpoint < g->MinBaseTemp() || setpoint > g->MaxBaseTemp()) {
        grid.SetBackColor(CellBlock::Cell(pcol::Setpoint, row), kRuleBrokenColor);
        message = setpointMessage;
        return false;
    }
    grid.SetBackColor(CellBlock::Cell(pcol::Setpoint, row), normal);
    // The calibration may move the solved base just outside its limits: the user's value is refused.
    if (g->SetRowTemp(setpoint, -1) != 0) {
        common::ClearFailure();
        grid.SetBackColor(CellBlock::Cell(pcol::Setpoint, row), kRuleBrokenColor);
        message = setpointMessage;
        return false;
    }
    // Checked after SetRowTemp because MaxSpan depends on the last row's temperature, which the
    // setpoint has just fixed.
    const float range =
        detail::IsNumericCell(grid, pcol::Range, row) ? detail::CellSingle(grid, pcol::Range, row) : 0.0f;
    if (range >= g->MinSpan() && range <= g->MaxSpan()) {
        grid.SetBackColor(CellBlock::Cell(pcol::Range, row), normal);
        return true;
    }
    grid.SetBackColor(CellBlock::Cell(pcol::Range, row), kRuleBrokenColor);
    message = "Invalid Range for gradient step, should be " + Limits(g->MinSpan(), g->MaxSpan());
    return false;
}

}  // namespace protocol::modTOPcolUtils
