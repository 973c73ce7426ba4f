// The cell and row rules of the protocol editor.
#include "protocol/pcol_rules.h"

#include "common/failure.h"
#include "grid_cells.h"
#include "protocol/pcol_gradient.h"
#include "protocol/pcol_lookups.h"
#include "protocol/pcol_timing.h"

namespace protocol::modTOPcolUtils {

using detail::IsBlank;
using detail::IsChecked;
using detail::Trimmed;
using platform::CellBlock;
using platform::SpreadModel;

namespace {

// Higher repeat counts are cut down to this, not rejected.
constexpr std::int16_t kMaxRepeats = 600;

void Yellow(SpreadModel& grid, int col, int row) {
    grid.SetBackColor(CellBlock::Cell(col, row), kRuleBrokenColor);
}
// The colour to restore depends on the row, so it is asked for each time. Without col2 a single
// cell is restored.
void Normal(SpreadModel& grid, int col, int row, int col2 = 0) {
    grid.SetBackColor(CellBlock::Range(col, row, col2 == 0 ? col : col2, row),
                      GetRestoreBackColor(grid, static_cast<std::int16_t>(row)));
}

// Begin repeat or how often read as the rules read them: trimmed, "0" as blank.
bool BlankOrZero(const SpreadModel& grid, int col, int row) {
    const std::string t = Trimmed(grid, col, row);
    return t.empty() || t == "0";
}

}  // namespace

// Corrects what it can in the grid and stops at the first rule it cannot repair, leaving that
// rule's message and yellow cells. A true result may still come with a message about a value that
// was changed. Code chooses the document that the melt curve rule looks at.
bool ValidateRow(ProtocolSession& session, std::int16_t row, SpreadModel& grid, std::string& message,
                 std::int16_t code) {
    message.clear();
    // Old marks go first, so that the yellow cells left afterwards come from this run.
    RestoreRowColors(row, grid);
    grid.SetActiveCell(grid.ActiveCol(), row);
    if (!ValidateMeltCurve(session, row, grid, message, code)) return false;
    // This rule and the ramp rule repair the cell and return true, so their results are not
    // tested.
    ValidateSetpoint(row, message, grid);
    ValidateRowRamp(row, message, grid);
    if (!ValidateGradient(session, row, message, grid)) return false;
    // Filled in by ValidateCycleRepeats, corrected value included, and needed by
    // ValidateIncrements; the two have to stay in this order.
    std::int16_t repeats = 0;
    if (!ValidateCycleRepeats(row, message, grid, repeats)) return false;
    if (!ValidateIncrements(row, message, grid, repeats)) return false;
    return ValidateDwell(row, message, grid);
}

// Never fails: a blank becomes 25.0, and other values are brought into 4 to 100, so 120 turns into
// 100 and 2 into 4.
bool ValidateSetpoint(std::int16_t row, std::string& /*message*/, SpreadModel& grid) {
    if (IsBlank(grid, pcol::Setpoint, row)) {
        grid.SetText(pcol::Setpoint, row, "25.0");
    } else {
        const double value = grid.Value(pcol::Setpoint, row);
        if (value > 100.0)
            grid.SetText(pcol::Setpoint, row, "100");
        else if (value < 4.0)
            grid.SetText(pcol::Setpoint, row, "4");
    }
    Normal(grid, pcol::Setpoint, row);
    return true;
}

bool ValidateRowRamp(std::int16_t row, std::string& message, SpreadModel& grid) {
    if (row < 1 || row > GetPcolRowCount(grid)) return true;
    // The cheap text test comes first, so a row already at MAX is not examined and its message is
    // left alone.
    if (grid.Text(pcol::RampRate, row) != "MAX" && !IsRampRateEnabledForThisRow(row, grid, message)) {
        grid.SetText(pcol::RampRate, row, "MAX");
        message = "Ramp rate forced to MAX to and from a gradient step.";
    }
    return true;
}

// A ramp is fixed at MAX when the step itself is a gradient or when the step that runs before it
// is one. On false the message gives the reason; on true it is empty.
bool IsRampRateEnabledForThisRow(std::int32_t row, SpreadModel& grid, std::string& message) {
    message = "Invalid Row number: " + std::to_string(row);
    if (row < 1 || row > GetPcolRowCount(grid)) return false;
    message.clear();
    // The active cell is noted here and put back after the lookups, so asking the question does
    // not move the user's cursor.
    const int activeCol = grid.ActiveCol();
    const int activeRow = grid.ActiveRow();
    bool enabled = true;
    common::TrappedVoid("IsRampRateEnabledForThisRow", [&] {
        const auto r = static_cast<std::int16_t>(row);
        if (IsChecked(grid, pcol::Gradient, r)) {
            // The row above is the preceding step, also across a cycle border. The test r > 1
            // keeps the header row out.
            enabled = false;
        } else if (r > 1 && IsChecked(grid, pcol::Gradient, r - 1)) {
            // In a repeated cycle the first step also follows the last one. With steps in rows 3
            // to 5 and 30 repeats, row 3 is entered from row 5, so a gradient in row 5 fixes the
            // ramp of row 3 as well.
            enabled = false;
        } else if (GetCycleRepeats(r, grid) > 1) {
            std::int16_t stage = 0, step = 0;
            GetStageStepFromRow(grid, r, stage, step);
            if (step == 1) {
                const std::int16_t last = GetRowFromCycleStep(stage, CountCycleSteps(r, grid), grid);
                if (last != 0 && IsChecked(grid, pcol::Gradient, last)) enabled = false;
            }
        }
    });
    grid.SetActiveCell(activeCol, activeRow);
    if (!enabled) message = "Ramp rate to and from a gradient step must be MAX.";
    return enabled;
}

// Rows without the melt curve mark pass untouched. For the others the protocol-wide rules come
// first, then the need for a temperature change, for which both cells are marked since either
// would do.
bool ValidateMeltCurve(const ProtocolSession& session, std::int16_t row, SpreadModel& grid,
                       std::string& message, std::int16_t code) {
    bool ok = true;
    common::TrappedVoid("ValidateMeltCurve", [&] {
        if (!IsChecked(grid, pcol::MeltCurve, row)) return;
        if (!IsMeltCurveEnabledForThisRow(session, row, grid, message, code)) {
            ok = false;
            return;
        }
        if (HasRowTempIncrement(row, grid)) return;
        Yellow(grid, pcol::PlusTemp, row);
        Yellow(grid, pcol::MinusTemp, row);
        message = "Melt Curve step is missing a temperature Increment/Decrement.";
        ok = false;
    });
    return ok;
}

// Checks three rules in turn: no other melt curve row in the grid, a single step in its cycle, and
// no data collection in later document rows. Enabled is set only at the very end, so each early
// return refuses and has its message ready.
bool IsMeltCurveEnabledForThisRow(const ProtocolSession& session, std::int32_t row, SpreadModel& grid,
                                  std::string& message, std::int16_t code) {
    bool enabled = false;
    common::TrappedVoid("IsMeltCurveEnabledForThisRow", [&] {
        const int dataRows = grid.DataRowCnt();
        for (int r = 1; r <= dataRows; ++r) {
            if (r != row && IsChecked(grid, pcol::MeltCurve, r)) {
                message = "Only one Melt Curve cycle allowed.";
                return;
            }
        }
        if (CountCycleSteps(static_cast<std::int16_t>(row), grid) > 1) {
            message = "Only one step allowed in a Melt Curve cycle.";
            return;
        }
        // With any other code there is no document to look at and the third rule is skipped.
        const TODocRec* doc = code == kWorkshopValidation  ? &session.ep
                              : code == kLibraryValidation ? &session.vp
                                                           : nullptr;
        if (doc) {
            // Document rows count from 0, so the row after this grid row has index `row`.
            for (std::int32_t i = row; i < doc->Header.ThermalRowCount; ++i) {
                if (static_cast<std::size_t>(i) >= doc->ThermalRows.size()) break;
                if ((static_cast<std::uint16_t>(doc->ThermalRows[static_cast<std::size_t>(i)].Flags) &
                     (dcflag::Collect | dcflag::RealTime)) != 0) {
                    message = "Melt Curve cycle before PCR is not allowed.";
                    return;
                }
            }
        }
        enabled = true;
    });
    return enabled;
}

// Settles the repeat count for the row and passes it on through repeats, which is written only on
// success. A row past the filled part fails without a message of its own.
bool ValidateCycleRepeats(std::int16_t row, std::string& message, SpreadModel& grid, std::int16_t& repeats) {
    if (row > GetPcolRowCount(grid)) return false;
    // The editor never lets a number below 1 into these cells: only a damaged file
    // brings one, and such a protocol is never taken as valid.
    auto belowOne = [&](int col, const char* caption) {
        // An empty cell passes, since steps after the first carry no cycle number.
        if (grid.IsEmpty(col, row) || grid.Value(col, row) >= 1.0) return false;
        Yellow(grid, col, row);
        message = std::string(" Invalid Protocol: ") + caption + " " + Trimmed(grid, col, row) +
                  " is out of range. ";
        return true;
    };
    if (belowOne(pcol::Cycle, "Cycle") || belowOne(pcol::Step, "Step")) return false;
    std::int16_t n = 0;
    if (!grid.IsEmpty(pcol::Cycle, row)) {
        // Blank and 0 are turned into 1 before the range test, so only other values below 1, such
        // as -2, are refused as damaged.
        if (BlankOrZero(grid, pcol::Repeats, row)) grid.SetText(pcol::Repeats, row, "1");
        if (belowOne(pcol::Repeats, "Repeats")) return false;
        n = detail::CellInt16(grid, pcol::Repeats, row);
        // The cell and n are changed together, so later rules work with the number the user sees:
        // 750 becomes 600 in both.
        if (n > kMaxRepeats) {
            grid.SetText(pcol::Repeats, row, "600");
            n = kMaxRepeats;
        }
        // A hold does not end by itself, so a cycle containing one cannot repeat.
        if (n >= 2 && IsChecked(grid, pcol::Hold, row)) {
            Yellow(grid, pcol::Repeats, row);
            message = " Invalid Protocol: It has multiple repeats in step with a Hold. ";
            return false;
        }
    } else {
        // Repeats and description belong to the first step. On later steps they are erased, with a
        // message if something was there, and the count is taken from the cycle.
        if (!grid.IsEmpty(pcol::Repeats, row)) message = "Repeat count valid only at first step in a cycle.";
        grid.SetText(pcol::Repeats, row, "");
        Normal(grid, pcol::Repeats, row);
        if (!grid.IsEmpty(pcol::CycleName, row))
            message = "Cycle description valid only at first step in a cycle.";
        grid.SetText(pcol::CycleName, row, "");
        Normal(grid, pcol::CycleName, row);
        n = GetCycleRepeats(row, grid);
    }
    repeats = n;
    Normal(grid, pcol::Repeats, row);
    return true;
}

// Without an increment in the row, begin repeat and how often have nothing to act on and are
// emptied, except on a melt curve row.
bool ValidateIncrements(std::int16_t row, std::string& message, SpreadModel& grid, std::int16_t repeats) {
    if (HasRowIncrement(row, grid)) {
        Normal(grid, pcol::PlusTemp, row, pcol::MinusTime);
        std::int16_t failed = 0;
        if (CheckRowIncrements(row, failed, repeats, message, grid)) return true;
        // These two failures concern every increment in the row, so each filled increment cell is
        // marked. The loop relies on the columns from PlusTemp to MinusTime standing side by side.
        // Other failures mark just the column reported.
        if (failed == pcol::Repeats || failed == pcol::Gradient) {
            for (int col = pcol::PlusTemp; col <= pcol::MinusTime; ++col)
                if (!IsBlank(grid, col, row)) Yellow(grid, col, row);
        } else if (failed != 0) {
            Yellow(grid, failed, row);
        }
        return false;
    }
    if (IsChecked(grid, pcol::MeltCurve, row)) return true;
    grid.SetText(pcol::BeginRepeat, row, "");
    grid.SetText(pcol::HowOften, row, "");
    Normal(grid, pcol::BeginRepeat, row, pcol::HowOften);
    return true;
}

// Takes the first failure only, reporting its column and text; the blank setpoint and dwell cases
// give a column but an empty message. On success failedColumn is 0.
bool CheckRowIncrements(std::int16_t row, std::int16_t& failedColumn, std::int16_t repeats,
                        std::string& message, SpreadModel& grid) {
    message.clear();
    failedColumn = 0;
    auto fail = [&](int col, const char* text) {
        failedColumn = static_cast<std::int16_t>(col);
        message = text;
        return false;
    };
    if (repeats < 2)
        return fail(pcol::Repeats, "Need multiple cycles for incrementing or decrementing in this step.");
    if (IsChecked(grid, pcol::Gradient, row))
        return fail(pcol::Gradient, "Incrementing and decrementing are not valid for a gradient step.");
    if (IsBlank(grid, pcol::Setpoint, row)) return fail(pcol::Setpoint, "");
    const float setpoint = detail::CellSingle(grid, pcol::Setpoint, row);
    if (detail::IsBlankTime(grid, pcol::Dwell, row)) return fail(pcol::Dwell, "");
    const std::int32_t dwell = DwellTextToSeconds(grid.Text(pcol::Dwell, row));

    const bool plusTemp = !IsBlank(grid, pcol::PlusTemp, row);
    const bool minusTemp = !IsBlank(grid, pcol::MinusTemp, row);
    const bool plusTime = !IsBlank(grid, pcol::PlusTime, row);
    const bool minusTime = !IsBlank(grid, pcol::MinusTime, row);
    if (plusTemp && minusTemp)
        return fail(pcol::MinusTemp, "Only one increment or decrement temperature is allowed in a step.");
    if (plusTime && minusTime)
        return fail(pcol::MinusTime,
                    "Only one increment or decrement - time or temperature allowed in a step.");
    // Has to run before the division below, as it turns away a how often value that is blank or 0.
    if (!CheckBeginCycleHowOften(row, repeats, failedColumn, message, grid)) return false;

    const std::int16_t begin = detail::CellInt16(grid, pcol::BeginRepeat, row);
    const std::int16_t howOften = detail::CellInt16(grid, pcol::HowOften, row);
    // Number of changes made by the last cycle; the division drops an incomplete interval. With 40
    // repeats, begin 11 and how often 5 it is (40 - 10) / 5 = 6.
    const auto changes = static_cast<std::int16_t>((repeats - (begin - 1)) / howOften);

    // The limits are tested on the last value reached, not on the first step. Six changes of 2
    // degrees from 90 end at 102, above 100, and are refused.
    if (plusTemp) {
        const float reached =
            setpoint + detail::CellSingle(grid, pcol::PlusTemp, row) * static_cast<float>(changes);
        if (reached > 100.0f)
            return fail(pcol::PlusTemp,
                        "By the last cycle, a temperature increment will heat past the instrument limit. ");
    }
    if (minusTemp) {
        const float reached =
            setpoint - detail::CellSingle(grid, pcol::MinusTemp, row) * static_cast<float>(changes);
        if (reached < 4.0f)
            return fail(pcol::MinusTemp,
                        "By the last cycle, a temperature decrement will cool below the instrument limit. ");
    }
    // Same limit as in ValidateDwell, where 6000 seconds is already too long. A dwell of 30 with
    // 10 more seconds over 6 changes gives 90 and passes.
    if (plusTime && !detail::IsBlankTime(grid, pcol::PlusTime, row) &&
        dwell + DwellTextToSeconds(grid.Text(pcol::PlusTime, row)) * changes > 5999)
        return fail(
            pcol::PlusTime,
            "Before the last cycle, a time increment will bring the dwell time past the maximum time allowed "
            "for a protocol.");
    // The whole reduction is compared with the dwell: 6 changes of 10 seconds take 60 from a dwell
    // of 30 and are refused.
    if (minusTime && !detail::IsBlankTime(grid, pcol::MinusTime, row) &&
        DwellTextToSeconds(grid.Text(pcol::MinusTime, row)) * changes > dwell)
        return fail(pcol::MinusTime,
                    "Before the last cycle, a time decrement will bring the dwell time down to 0 seconds. ");
    Normal(grid, pcol::PlusTemp, row, pcol::HowOften);
    return true;
}

// Both fields are examined even if the first is wrong, and the messages are appended, so the user
// sees both problems at once. The column reported is then HowOften.
bool CheckBeginCycleHowOften(std::int16_t row, std::int16_t repeats, std::int16_t& failedColumn,
                             std::string& message, SpreadModel& grid) {
    failedColumn = 0;
    message.clear();
    bool ok = true;
    std::int16_t begin = 0;
    bool beginOk = true;
    if (BlankOrZero(grid, pcol::BeginRepeat, row)) {
        message += "A step is missing a Begin Cycle.";
        beginOk = false;
    } else {
        begin = detail::CellInt16(grid, pcol::BeginRepeat, row);
        // The first cycle runs at the entered values; a change can come in the second at the
        // earliest.
        if (begin == 1) {
            message += "Begin Cycle has to start after the first cycle.";
            beginOk = false;
        } else if (begin > repeats) {
            message += "Begin Cycle is larger than the number of cycles.";
            beginOk = false;
        }
    }
    if (!beginOk) {
        failedColumn = pcol::BeginRepeat;
        Yellow(grid, pcol::BeginRepeat, row);
        ok = false;
    }
    std::int16_t howOften = 0;
    bool howOftenOk = true;
    if (BlankOrZero(grid, pcol::HowOften, row)) {
        message += "A step is missing a valid value in the How Often field.";
        howOftenOk = false;
    } else {
        howOften = detail::CellInt16(grid, pcol::HowOften, row);
        if (howOften > repeats) {
            message += "How Often is larger than the number of cycles.";
            howOftenOk = false;
        }
    }
    if (!howOftenOk) {
        failedColumn = pcol::HowOften;
        Yellow(grid, pcol::HowOften, row);
        ok = false;
    }
    // Compared only when both values passed on their own. Begin 8 of 10 repeats leaves 10 - 7 = 3
    // cycles, so how often 3 fits and 4 does not. The cell is not coloured here;
    // ValidateIncrements does that from failedColumn.
    if (ok && howOften > repeats - (begin - 1)) {
        message += "A step's How Often value is too large for its Begin Cycle value.";
        failedColumn = pcol::HowOften;
        ok = false;
    }
    return ok;
}

bool ValidateDwell(std::int16_t row, std::string& message, SpreadModel& grid) {
    if (!IsChecked(grid, pcol::Hold, row)) {
        std::string text = grid.Text(pcol::Dwell, row);
        // The text is tidied in place and written back before it is judged, so the cell shows what
        // was tested. An empty result gets the default of 00:30.
        FormatDwellText(text);
        grid.SetText(pcol::Dwell, row, text);
        if (text.empty()) {
            grid.SetText(pcol::Dwell, row, "00:30");
        } else if (DwellTextToSeconds(text) >= 6000) {
            Yellow(grid, pcol::Dwell, row);
            message = " Invalid Protocol: Dwell time exceeds step time limit.";
            return false;
        }
    } else {
        // Repeats are kept in the first row of the cycle, so a hold in a later step has to look
        // there.
        const std::int16_t first = detail::CycleFirstRow(grid, row);
        if (!BlankOrZero(grid, pcol::Repeats, first)) {
            const std::int16_t n = detail::CellInt16(grid, pcol::Repeats, first);
            // A single pass keeps the hold and needs no dwell. With more repeats the hold is
            // dropped and a blank time gets the default. In ValidateRow this second case arises
            // for later steps, since ValidateCycleRepeats already refuses a hold on the first step
            // of a repeated cycle.
            if (n == 1) {
                grid.SetText(pcol::Dwell, row, "");
            } else if (n >= 2) {
                grid.SetValue(pcol::Hold, row, 0);
                if (detail::IsBlankTime(grid, pcol::Dwell, row)) grid.SetText(pcol::Dwell, row, "00:30");
            }
        }
    }
    Normal(grid, pcol::Dwell, row, pcol::Hold);
    return true;
}

}  // namespace protocol::modTOPcolUtils
