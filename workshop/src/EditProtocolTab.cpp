/*
 * Keeps a protocol's edit grid, its session data, its gradient box and its graph in step while the
 * user edits. Grid events arrive through callbacks set in the constructor: a typed cell is
 * normalised and checked by the rule for its column, a tick box sets or clears the cells that go
 * with it, and leaving a row validates that row. Accepted values then pass through rowRefresh,
 * which carries them from the grid to the record and the graph. The gradient box works in the
 * other direction, writing its step back into the grid. Rows beyond the protocol's row count are
 * treated as blank, and edits there are ignored or undone.
 */
#include "workshop/EditProtocolTab.h"

#include "common/failure.h"
#include "common/sci_num.h"
#include "common/str_utils.h"
#include "common/text_box_rules.h"
#include "platform/ui_service.h"
#include "platform/vbnum.h"
#include "protocol/data_collection.h"
#include "protocol/gradient_tables.h"
#include "protocol/pcol_gradient.h"
#include "protocol/pcol_lookups.h"
#include "protocol/pcol_rules.h"
#include "protocol/pcol_timing.h"
#include "protocol/pcol_validation.h"
#include "protocol/pcol_workshop.h"

namespace workshop {

namespace tu = protocol::modTOPcolUtils;
namespace pcol = protocol::pcol;
using platform::CellBlock;

namespace {

// These words stand in the RampRate cell in place of a number; rampRule compares the cell text
// with them exactly.
constexpr const char* kMax = "MAX";
constexpr const char* kMin = "MIN";

std::string OneDecimal(double value) {
    return platform::vb::Format(value, "0.0");
}

// A check-box cell holds 1 when ticked, so an empty or zero cell counts as not ticked.
bool Ticked(const platform::SpreadModel& grid, int col, int row) {
    return grid.Value(col, row) == 1.0;
}

}  // namespace

// The callbacks capture this and are stored in objects the session owns, so the session must
// outlive the tab and the tab must stay at one address while they are installed.
EditProtocolTab::EditProtocolTab(protocol::ProtocolSession& session, platesetup::PlateEditor& plates,
                                 std::function<void()> markChanged)
    : session_(session), plates_(plates), markChanged_(std::move(markChanged)) {
    platform::SpreadEvents& events = grid().events;
    events.change = [this](int col, int row) { vaSpreadEdit_Change(col, row); };
    events.keyPress = [this](int& key) { vaSpreadEdit_KeyPress(key); };
    events.comboSelChange = [this](int col, int row) { vaSpreadEdit_ComboSelChange(col, row); };
    events.leaveCell = [this](int col, int row, int newCol, int newRow, bool& cancel) {
        vaSpreadEdit_LeaveCell(col, row, newCol, newRow, cancel);
    };
    events.click = [this](int col, int row) { vaSpreadEdit_Click(col, row); };
    events.buttonClicked = [this](int col, int row, int down) { vaSpreadEdit_ButtonClicked(col, row, down); };
    session_.workshop.tvwDataCollection.nodeClick = [this](int index) {
        tu::tvwDataCollection_NodeClick(session_, index);
        // An accepted click leaves the protocol changed; the Save button follows.
        if (session_.workshop.tmoDirty) EPMarkChanged();
    };
    // The two connection handles are kept because the destructor needs them to disconnect these
    // handlers again.
    protocol::GradientBox& box = session_.workshop.gbGradientBox;
    gradientConnection_ = box.GradientChanged.Connect(
        [this](std::int16_t index, protocol::CGradientTemp& g) { gbGradientBox_GradientChanged(index, g); });
    stepConnection_ =
        box.StepChanged.Connect([this](std::int16_t index, std::int16_t cycle, std::int16_t step) {
            gbGradientBox_StepChanged(index, cycle, step);
        });
}

// Removes each callback the constructor installed; one left behind would call into a destroyed
// tab.
EditProtocolTab::~EditProtocolTab() {
    grid().events = {};
    session_.workshop.tvwDataCollection.nodeClick = nullptr;
    session_.workshop.gbGradientBox.GradientChanged.Disconnect(gradientConnection_);
    session_.workshop.gbGradientBox.StepChanged.Disconnect(stepConnection_);
}

// Fetches the step object whose limits gradientSetpointRule and gradientRangeRule fall back on
// when the box is not showing the edited row. On failure the error is cleared here, and those
// rules test the pointer before using it.
void EditProtocolTab::LoadDefaultGradientStep() {
    std::int32_t rc = 0;
    m_GradientTemp = tu::CreateGradientTempObject(rc, -1.0f, -1.0f, 0, session_.Gradients());
    if (rc != 0) common::ClearFailure();
}

platform::SpreadModel& EditProtocolTab::grid() {
    return session_.workshop.vaSpreadEdit.grid;
}

std::int16_t EditProtocolTab::rowCount() {
    return tu::GetPcolRowCount(grid());
}

// An empty message shows nothing, so callers can pass a validator's output string without testing
// it first.
void EditProtocolTab::show(const std::string& message, int type) {
    if (!message.empty()) platform::Ui().ErrorBarMessage(message, type, true);
}

void EditProtocolTab::EPMarkChanged() {
    if (markChanged_) markChanged_();
}

// Names the columns whose text is a time; vaSpreadEdit_Change sends their text through
// FormatDwellText.
bool EditProtocolTab::IsColTimeValue(int col) {
    return col == pcol::Dwell || col == pcol::PlusTime || col == pcol::MinusTime;
}

// The grid is copied to the record first, so that the graph and the stage lookup that follow work
// from the edited values.
void EditProtocolTab::rowRefresh(std::int16_t row) {
    tu::UpdateEPTODocRec(session_);
    tu::StoreEPDataCollectionInfo(session_);
    tu::RedrawEPGraph(session_);
    session_.graphs->ChangeSelectedStageEP(protocol::QueryStageNumberEP(session_.ep, row));
}

// ---- typed cells ----

void EditProtocolTab::vaSpreadEdit_Change(int col, int row) {
    // Works in a fixed order: reset the colour, normalise the text, settle increments against each
    // other, then run the rule for the column. The rules read the cell again from the grid, so
    // they must come after the text has been rewritten.
    common::TrappedVoid("vaSpreadEdit_Change", [&] {
        platform::SpreadModel& g = grid();
        // Returns before the validated state is touched, so text in a blank row does not mark the
        // protocol as changed.
        if (rowCount() < row) return;
        tu::ClearEPValidated(session_);
        EPMarkChanged();
        // With -1 for column or row there is no single cell to check, so marking the protocol is
        // all that happens.
        if (col == -1 || row == -1) return;
        const auto r = static_cast<std::int16_t>(row);
        const platform::VbColor normal = tu::GetRestoreBackColor(g, r);
        // Drops the colour left by an earlier check; the rules below then start from the row's
        // normal colour.
        g.SetBackColor(CellBlock::Cell(col, row), normal);

        // Empty cells skip the formatting, so a cleared time stays empty.
        if (IsColTimeValue(col) && !g.IsEmpty(col, row)) {
            std::string text = g.Text(col, row);
            tu::FormatDwellText(text);
            g.SetText(col, row, text);
        }
        // Gradient, hold and melt steps take no increments.
        auto zeroIncrement = [&] {
            // Acts only if the edited cell itself lies between PlusTemp and HowOften, which relies
            // on the order of the column constants. Other cells in the row are left as they are.
            if (col >= pcol::PlusTemp && col <= pcol::HowOften)
                g.SetText(col, row, col == pcol::PlusTime || col == pcol::MinusTime ? "00:00" : "0.0");
        };
        // Range has a meaning only on a gradient row, so on other rows a typed range is emptied at
        // once.
        if (Ticked(g, pcol::Gradient, row))
            zeroIncrement();
        else if (col == pcol::Range)
            g.SetText(pcol::Range, row, "");
        if (Ticked(g, pcol::Hold, row)) zeroIncrement();
        // Only the time increments are zeroed here; a melt curve needs its temperature increment,
        // which SetRowMeltCurveDefaults sets to 0.5.
        if (Ticked(g, pcol::MeltCurve, row) && (col == pcol::PlusTime || col == pcol::MinusTime))
            g.SetText(col, row, "00:00");

        // An increment or a decrement, never both.
        if (tu::HasRowIncrement(r, g)) {
            if (col == pcol::PlusTemp || col == pcol::MinusTemp) {
                // A typed zero means no increment, so the cell is emptied and its counterpart is
                // kept. With PlusTemp at 0.5, typing 0.0 in MinusTemp leaves 0.5 standing, while
                // typing 0.3 there would clear PlusTemp.
                if (g.Text(col, row) == "0.0") {
                    g.SetText(col, row, "");
                    g.SetBackColor(CellBlock::Cell(col, row), normal);
                } else {
                    clearOtherIncrement(r, col, pcol::PlusTemp, pcol::MinusTemp);
                }
            } else if (col == pcol::PlusTime || col == pcol::MinusTime) {
                if (g.Text(col, row) == "00:00") {
                    g.SetText(col, row, "");
                    g.SetBackColor(CellBlock::Cell(col, row), normal);
                } else {
                    clearOtherIncrement(r, col, pcol::PlusTime, pcol::MinusTime);
                }
            }
            // Asked a second time because the branches above may have emptied an increment cell.
            // Only empty cells get the defaults 2 and 1, so values the user chose survive.
            if (tu::HasRowIncrement(r, g)) {
                if (g.IsEmpty(pcol::BeginRepeat, row)) g.SetText(pcol::BeginRepeat, row, "2");
                if (g.IsEmpty(pcol::HowOften, row)) g.SetText(pcol::HowOften, row, "1");
            } else if (!Ticked(g, pcol::MeltCurve, row)) {
                // Without an increment a start and an interval have nothing to act on, so both are
                // emptied. A melt curve row is exempt.
                g.SetText(pcol::BeginRepeat, row, "");
                g.SetText(pcol::HowOften, row, "");
                for (int c : {pcol::BeginRepeat, pcol::HowOften, pcol::Repeats})
                    g.SetBackColor(CellBlock::Cell(c, row), normal);
            }
        }

        std::string a;
        std::string b;
        std::int16_t repeats = 0;
        if (col == pcol::CycleName) {
            tu::ValidateCycleRepeats(r, a, g, repeats);
            show(a, 2);
        } else if (col == pcol::Repeats || (col >= pcol::PlusTemp && col <= pcol::HowOften)) {
            // ValidateCycleRepeats goes first because the repeats variable it is given is then
            // handed on to ValidateIncrements.
            tu::ValidateCycleRepeats(r, a, g, repeats);
            tu::ValidateIncrements(r, b, g, repeats);
            // An edit in Repeats shows the repeat message if there is one; an edit in an increment
            // column shows only the increment message.
            show(!a.empty() && col == pcol::Repeats ? a : b, 2);
        } else if (col == pcol::RampRate) {
            rampRule(r);
        } else if (col == pcol::Dwell) {
            tu::ValidateDwell(r, a, g);
            // A dwell edit can also upset a time increment, so the increments are checked again if
            // the row has one. The dwell message takes precedence over theirs.
            if (tu::HasRowTimeIncrement(r, g)) {
                tu::ValidateCycleRepeats(r, b, g, repeats);
                tu::ValidateIncrements(r, b, g, repeats);
            }
            show(!a.empty() ? a : b, 2);
        } else if (col == pcol::Setpoint && !Ticked(g, pcol::Gradient, row)) {
            tu::ValidateSetpoint(r, a, g);
            if (tu::HasRowTempIncrement(r, g)) {
                tu::ValidateCycleRepeats(r, b, g, repeats);
                tu::ValidateIncrements(r, b, g, repeats);
            }
            show(b, 2);
        } else if (col == pcol::Setpoint) {
            gradientSetpointRule(r);
        } else if (col == pcol::Range && Ticked(g, pcol::Gradient, row)) {
            gradientRangeRule(r);
        }
        // Edits in other columns do not refresh the graph here; ValidateRow does that later, for
        // example when the user moves to another row.
        if (col == pcol::Repeats || col == pcol::RampRate || col == pcol::Dwell || col == pcol::Setpoint ||
            col == pcol::Range)
            rowRefresh(r);
    });
}

// Empties whichever of the two columns was not edited and restores its colour. After an edit in
// PlusTime, MinusTime is cleared and PlusTime is untouched.
void EditProtocolTab::clearOtherIncrement(std::int16_t row, int editedCol, int first, int second) {
    platform::SpreadModel& g = grid();
    for (int c : {first, second}) {
        if (c == editedCol) continue;
        g.SetText(c, row, "");
        g.SetBackColor(CellBlock::Cell(c, row), tu::GetRestoreBackColor(g, row));
    }
}

// Leaves the cell holding MAX, MIN or a rate with one decimal. MAX is the fallback wherever a rate
// cannot be used.
void EditProtocolTab::rampRule(std::int16_t row) {
    platform::SpreadModel& g = grid();
    float delta = 0.0f;
    std::int16_t rampClass = 0;
    const std::int32_t code = tu::ComputeRampDelta(row, g, delta, rampClass);
    // The return code is kept and tested below, so the recorded failure is cleared now rather than
    // left for later code to find.
    common::ClearFailure();
    const std::string& text = g.Text(pcol::RampRate, row);
    // 0 stands for MAX, 1 for MIN and -1 for anything else, which is treated as a typed rate.
    int index = text == kMax ? 0 : text == kMin ? 1 : -1;
    // MAX is accepted without further checks. Anything slower needs a row where ramp rates are
    // enabled and a temperature difference other than zero, otherwise the cell returns to MAX.
    if (index != 0) {
        std::string message;
        if (!tu::IsRampRateEnabledForThisRow(row, g, message)) {
            g.SetText(pcol::RampRate, row, kMax);
            index = 0;
            show(message, 2);
        } else if (code != 0 || delta == 0.0f) {
            g.SetText(pcol::RampRate, row, kMax);
            index = 0;
        }
    }
    // A MIN that passed the checks above is also finished here; only typed rates go on.
    if (index >= 0) return;
    // A typed rate.
    const std::string typed = g.Text(pcol::RampRate, row);
    double rate = 0.0;
    // An empty cell, the exact text -1 and text that is not a number become MAX, before the test
    // for small rates could turn them into MIN.
    if (typed.empty() || typed == "-1" || !common::TextToDouble(typed, rate)) {
        g.SetText(pcol::RampRate, row, kMax);
        return;
    }
    // Catches zero and other negative numbers too, so 0.05 and -3 both become MIN.
    if (rate <= 0.1) {
        g.SetText(pcol::RampRate, row, kMin);
        return;
    }
    double maximum = 0.0;
    // The ramp class sets the ceiling for a typed rate. In class 4 a rate of 0.5 stays 0.5, while
    // 0.8 or 1.5 becomes MAX; an unlisted class accepts no typed rate.
    switch (rampClass) {
        case 1:
            maximum = 3.3;
            break;
        case 2:
        case 3:
            maximum = 2.0;
            break;
        case 4:
            maximum = 0.8;
            break;
        default:
            g.SetText(pcol::RampRate, row, kMax);
            return;
    }
    g.SetText(pcol::RampRate, row, rate >= maximum ? std::string(kMax) : OneDecimal(rate));
}

// On a rejected setpoint the cell is restored only if the gradient box is showing this row;
// otherwise the typed value stays and the message gives the default limits.
void EditProtocolTab::gradientSetpointRule(std::int16_t row) {
    platform::SpreadModel& g = grid();
    protocol::GradientBox& box = session_.workshop.gbGradientBox;
    std::string message;
    if (!tu::ValidateGradient(session_, row, message, g)) {
        protocol::CGradientTemp* shown = box.SelectedGradientTemp();
        if (tu::GetSpreadSheetRowSelectedGradient(g, box) == row && shown) {
            float front = 0.0f;
            shown->RowTemp(-1, front);
            // Puts back the same value that gbGradientBox_GradientChanged writes for this step, so
            // grid and box agree again.
            g.SetText(pcol::Setpoint, row, OneDecimal(front));
            // The upper limit allows for the present span, with the minimum span added back. With
            // a maximum of 90, a span of 10 and a minimum span of 1 it reads 81.0.
            message = "Invalid Setpoint for gradient step, should be " + OneDecimal(shown->MinBaseTemp()) +
                      " .. " + OneDecimal(shown->MaxBaseTemp() - shown->Span() + shown->MinSpan()) + ".";
            // The restored setpoint is checked again, and if it fails as well, the newer message
            // replaces the one built above.
            std::string again;
            if (!tu::ValidateGradient(session_, row, again, g)) message = again;
        } else if (m_GradientTemp) {
            message = "Invalid Setpoint for gradient step, should be " +
                      OneDecimal(m_GradientTemp->MinBaseTemp()) + " .. " +
                      OneDecimal(m_GradientTemp->MaxBaseTemp()) + ".";
        }
        show(message, 2);
    }
    // Runs for accepted and rejected setpoints alike, so the box follows whatever the cell now
    // holds.
    tu::UpdateGradientDisplay(box, g, row, session_.Gradients());
}

// Unlike the setpoint rule, this one writes a range back after each rejection: the box's span if
// it shows this row, otherwise the typed span brought within the default limits.
void EditProtocolTab::gradientRangeRule(std::int16_t row) {
    platform::SpreadModel& g = grid();
    protocol::GradientBox& box = session_.workshop.gbGradientBox;
    double span = 0.0;
    // Text that is not a number counts as 0, which the lower limit below can then raise.
    if (!common::TextToDouble(g.Text(pcol::Range, row), span)) span = 0.0;
    std::string message;
    if (!tu::ValidateGradient(session_, row, message, g)) {
        show(message, 2);
        protocol::CGradientTemp* shown = box.SelectedGradientTemp();
        if (tu::GetSpreadSheetRowSelectedGradient(g, box) == row && shown) {
            span = shown->Span();
        } else if (m_GradientTemp) {
            // With limits of 1 and 20, for example, a typed 30 becomes 20.0 and an empty cell
            // becomes 1.0.
            if (span < m_GradientTemp->MinSpan()) span = m_GradientTemp->MinSpan();
            if (span > m_GradientTemp->MaxSpan()) span = m_GradientTemp->MaxSpan();
        }
        g.SetText(pcol::Range, row, OneDecimal(span));
        std::string again;
        // Validates the row with the corrected range; the second message is dropped because the
        // first has already been shown.
        tu::ValidateGradient(session_, row, again, g);
    }
    tu::UpdateGradientDisplay(box, g, row, session_.Gradients());
}

// Setting keyAscii to 0 swallows the key. That happens for each key typed in a blank row, and in
// the RampRate column for keys that cannot form a rate.
void EditProtocolTab::vaSpreadEdit_KeyPress(int& keyAscii) {
    common::TrappedVoid("vaSpreadEdit_KeyPress", [&] {
        platform::SpreadModel& g = grid();
        const int row = g.ActiveRow();
        if (row > rowCount()) {
            keyAscii = 0;
            return;
        }
        // Backspace (8) and Enter (13) pass before the length test, so a full cell can still be
        // shortened or confirmed.
        if (g.ActiveCol() != pcol::RampRate || keyAscii == 8 || keyAscii == 13) return;
        const std::string& text = g.Text(pcol::RampRate, row);
        // Four characters are the limit, enough for 0.85; a fifth is dropped without a message.
        if (text.size() >= 4) {
            keyAscii = 0;
            return;
        }
        if (keyAscii >= '0' && keyAscii <= '9') return;
        if (keyAscii == '.') {
            std::int16_t point = 0;
            common::SciNumGetTokenPosition(text, '.', point);
            // A position of 0 is taken to mean that the text has no point yet, so the first one is
            // accepted.
            if (point == 0) return;
            show("Duplicate decimal point", 1);
        } else {
            show("Invalid Key.", 1);
        }
        keyAscii = 0;
    });
}

void EditProtocolTab::vaSpreadEdit_ComboSelChange(int col, int row) {
    common::TrappedVoid("vaSpreadEdit_ComboSelChange", [&] {
        // A choice made in a blank row is emptied again, since no step stands behind it.
        if (row > rowCount()) grid().SetText(col, row, "");
    });
}

void EditProtocolTab::vaSpreadEdit_LeaveCell(int /*col*/, int row, int /*newCol*/, int newRow,
                                             bool& /*cancel*/) {
    // The cancel flag is left alone, so a row that fails validation does not hold the user there.
    // Moving within a row skips the validation, and a failed check shows no message because
    // showMessage is false.
    common::TrappedVoid("vaSpreadEdit_LeaveCell", [&] {
        const std::int16_t count = rowCount();
        if (newRow > 0 && row >= 1 && row <= count && row != newRow)
            ValidateRow(static_cast<std::int16_t>(row), false);
        // Without a target row there is nothing to select, so the grid and graph selection stay as
        // they are.
        if (newRow <= 0) return;
        platform::SpreadModel& g = grid();
        protocol::ProtocolGraphs& graphs = session_.graphs.get();
        if (newRow <= count) {
            tu::SelectCycleInGrid(session_, g, static_cast<std::int16_t>(newRow), protocol::kWorkshopGrid,
                                  &session_.workshop.gbGradientBox);
            graphs.ChangeSelectedStageEP(
                protocol::QueryStageNumberEP(session_.ep, static_cast<std::int16_t>(newRow)));
        } else {
            // Row 0 and stage 0 clear the selection when the user moves into a blank row.
            tu::SelectCycleInGrid(session_, g, 0, protocol::kWorkshopGrid);
            graphs.ChangeSelectedStageEP(0);
        }
    });
}

// Returns the protocol to the unvalidated state when the row fails; showMessage decides only
// whether the user is told.
void EditProtocolTab::ValidateRow(std::int16_t row, bool showMessage) {
    common::TrappedVoid("ValidateRow", [&] {
        if (row > rowCount()) return;
        std::string message;
        const bool ok = tu::ValidateRow(session_, row, grid(), message, protocol::kWorkshopValidation);
        // Comes before the result is tested, so the record and graph follow the grid even when the
        // row is invalid.
        rowRefresh(row);
        if (ok) return;
        tu::ClearEPValidated(session_);
        if (showMessage) show(message, 1);
    });
}

// ---- check-box cells ----

void EditProtocolTab::vaSpreadEdit_ButtonClicked(int col, int row, int buttonDown) {
    // The handler writes check-box cells itself, so bInButtonClicked turns away any nested call
    // those writes raise.
    if (session_.workshop.vaSpreadEdit.EventLocked() || bInButtonClicked) return;
    bInButtonClicked = true;
    try {
        platform::SpreadModel& g = grid();
        const auto r = static_cast<std::int16_t>(row);
        if (rowCount() < row) {
            // Takes back a tick made in a blank row.
            g.SetValue(col, row, 0);
        } else {
            // Read once at the start, before any cells are cleared, so the decisions below rest on
            // the row as the user left it.
            const std::int16_t repeats = tu::GetCycleRepeats(r, g);
            const bool oneStep = tu::CountCycleSteps(r, g) == 1;
            const bool ticked = buttonDown != 0;
            // Stays true for a refused tick as well, so the row is validated and the protocol
            // marked after each click in one of the three columns.
            bool handled = true;
            if (col == pcol::Hold) {
                // A cycle with one repeat may hold; from two repeats on the tick is taken back.
                if (ticked && repeats > 1) {
                    ClearRowHold(r);
                    show("Hold allowed only in a non-repeated cycle.", 1);
                }
            } else if (col == pcol::Gradient) {
                if (ticked) {
                    // A gradient row carries neither increments nor a melt curve, so both are
                    // removed before the gradient defaults are written.
                    ClearRowIncrements(r, true);
                    ClearRowMeltCurve(r);
                    SetRowGradientDefaults(r);
                } else {
                    ClearRowGradient(r);
                }
            } else if (col == pcol::MeltCurve) {
                std::string message;
                if (!ticked) {
                    ClearRowMeltCurve(r);
                    // Unticking also removes the 2, 1 and 0.5 that SetRowMeltCurveDefaults put
                    // into the increment columns.
                    ClearRowIncrements(r, true);
                } else if (!tu::IsMeltCurveEnabledForThisRow(session_, r, g, message,
                                                             protocol::kWorkshopValidation)) {
                    ClearRowMeltCurve(r);
                    show(message, 1);
                } else if (oneStep && repeats >= 2) {
                    // The increments must be cleared before the defaults are set, because those
                    // defaults are written into the same columns and would be wiped.
                    ClearRowIncrements(r, true);
                    ClearRowHold(r);
                    ClearRowGradient(r);
                    SetRowMeltCurveDefaults(r);
                } else {
                    ClearRowMeltCurve(r);
                    show("Melt Curve allowed only in a one-step repeated cycle.", 1);
                }
            } else {
                handled = false;
            }
            if (handled) {
                ValidateRow(r, true);
                EPMarkChanged();
                // Hold has no effect on the gradient cells, so only the other two columns update
                // the box.
                if (col == pcol::Gradient || col == pcol::MeltCurve)
                    tu::UpdateGradientDisplay(session_.workshop.gbGradientBox, g, r, session_.Gradients());
            }
        }
    } catch (...) {
        // A failure ends the handler silently; what was written stays.
        common::ClearFailure();
    }
    // Reached after a failure too, because the catch above swallows it; otherwise the flag would
    // stay set and later clicks would be ignored.
    bInButtonClicked = false;
}

void EditProtocolTab::ClearRowGradient(std::int16_t row) {
    grid().SetValue(pcol::Gradient, row, 0);
    // Range goes with the tick, matching the change handler, which empties it on rows without a
    // gradient.
    grid().SetText(pcol::Range, row, "");
}

void EditProtocolTab::ClearRowHold(std::int16_t row) {
    grid().SetValue(pcol::Hold, row, 0);
}

// Empties the increments with their start and interval but leaves Repeats alone, since that
// belongs to the cycle itself.
void EditProtocolTab::ClearRowIncrements(std::int16_t row, bool restoreColour) {
    platform::SpreadModel& g = grid();
    for (int c : {pcol::PlusTime, pcol::MinusTime, pcol::PlusTemp, pcol::MinusTemp, pcol::BeginRepeat,
                  pcol::HowOften}) {
        g.SetText(c, row, "");
        if (restoreColour) g.SetBackColor(CellBlock::Cell(c, row), tu::GetRestoreBackColor(g, row));
    }
}

// The icon and the tick are cleared together, so this also serves to take back a refused tick.
void EditProtocolTab::ClearRowMeltCurve(std::int16_t row) {
    tu::SetDataAnalysisIcon(session_, false, row, pcol::MeltCurve);
    grid().SetValue(pcol::MeltCurve, row, 0);
}

// Does not tick the box, as the user's click has done that. The caller must have cleared MinusTemp
// first, so that the 0.5 in PlusTemp stands alone.
void EditProtocolTab::SetRowMeltCurveDefaults(std::int16_t row) {
    tu::SetDataAnalysisIcon(session_, true, row, pcol::MeltCurve);
    grid().SetText(pcol::BeginRepeat, row, "2");
    grid().SetText(pcol::HowOften, row, "1");
    grid().SetText(pcol::PlusTemp, row, "0.5");
}

// Prepares a newly ticked row: ramp rates go to MAX on the steps around the gradient, the setpoint
// is brought within the limits and a starting range is filled in.
void EditProtocolTab::SetRowGradientDefaults(std::int16_t row) {
    platform::SpreadModel& g = grid();
    const std::int16_t count = rowCount();
    if (row < 1 || row > count) return;
    g.SetText(pcol::RampRate, row, kMax);
    // The following step ramps away from the gradient, so it gets MAX too, unless the gradient is
    // in the last row.
    if (row + 1 <= count) g.SetText(pcol::RampRate, row + 1, kMax);
    std::int16_t stage = 0;
    std::int16_t step = 0;
    tu::GetStageStepFromRow(g, row, stage, step);
    // The repeat ramps from the gradient step back to the stage's first step.
    if (step > 1 && tu::GetCycleRepeats(row, g) >= 2 && tu::CountCycleSteps(row, g) == step) {
        // In a three-step stage with 30 repeats, a gradient in step 3 sets step 1 to MAX. A
        // gradient in step 2 does not, because step 3 follows it.
        const std::int16_t first = tu::GetRowFromCycleStep(stage, 1, g);
        if (first > 0) g.SetText(pcol::RampRate, first, kMax);
    }
    double setpoint = 0.0;
    // A setpoint that is not a number counts as 0, so it is raised to the lower limit if that lies
    // above 0.
    if (!common::TextToDouble(g.Text(pcol::Setpoint, row), setpoint)) setpoint = 0.0;
    std::int32_t rc = 0;
    auto limits = tu::CreateGradientTempObject(rc, -1.0f, -1.0f, 0, session_.Gradients());
    // The starting range is 10, adjusted to the span limits. A maximum span of 8 gives 8.0, and
    // limits of 1 to 20 leave 10.0.
    double range = 10.0;
    if (rc == 0 && limits) {
        if (setpoint < limits->MinBaseTemp())
            g.SetText(pcol::Setpoint, row, OneDecimal(limits->MinBaseTemp()));
        if (setpoint > limits->MaxBaseTemp())
            g.SetText(pcol::Setpoint, row, OneDecimal(limits->MaxBaseTemp()));
        if (limits->MinSpan() > range) range = limits->MinSpan();
        if (limits->MaxSpan() < range) range = limits->MaxSpan();
    } else {
        // Without limits the setpoint stays as typed and the range remains 10.0, so the tick still
        // takes effect.
        common::ClearFailure();
    }
    g.SetText(pcol::Range, row, OneDecimal(range));
}

// ---- text boxes ----

void EditProtocolTab::txtEditTOPcolName_Change(const std::string& text, bool held,
                                               const std::string& spelled) {
    common::TrappedVoid("txtEditTOPcolName_Change", [&] {
        // Must run before the assignment below, because it is given the previous text along with
        // the new one.
        session_.workshop.tmoNameTyped.Typed(session_.workshop.txtEditTOPcolName, text, held, spelled);
        session_.workshop.txtEditTOPcolName = text;
        EPMarkChanged();
        session_.workshop.tmoNameDirty = true;
        // An invalid name is reported but still stored, so the user can go on typing towards a
        // valid one.
        if (!tu::IsFileNameValid(text)) show(kInvalidName, 1);
    });
}

// Settles the name once typing ends: a copy gets the tmo extension and is compared with the
// protocol's file name.
void EditProtocolTab::txtEditTOPcolName_LostFocus() {
    common::TrappedVoid("txtEditTOPcolName_LostFocus", [&] {
        std::string name = session_.workshop.txtEditTOPcolName;
        std::string extension = "tmo";
        common::modFileHandling::ChangeFileExtension(name, extension);
        if (tu::IsDifferentFromEPFileName(session_, name)) {
            EPMarkChanged();
            session_.workshop.tmoNameDirty = true;
            // Called while the session still holds the name as typed, before DisplayProtocolName
            // puts up the one with the extension.
            session_.workshop.tmoNameTyped.Renamed(session_.workshop.txtEditTOPcolName, name);
            tu::DisplayProtocolName(session_, name);
        } else {
            // Typing had set this flag; a name that ends up the same as the file's clears it. The
            // changed mark that typing made is not withdrawn.
            session_.workshop.tmoNameDirty = false;
        }
        if (!tu::IsFileNameValid(session_.workshop.txtEditTOPcolName)) show(kInvalidName, 1);
    });
}

void EditProtocolTab::txtEditPcolDesc_Change(const std::string& text) {
    common::TrappedVoid("txtEditPcolDesc_Change", [&] {
        // Text beyond 800 characters is cut without a message; shorter text is kept whole.
        session_.workshop.txtEditPcolDesc = text.substr(0, 800);
        EPMarkChanged();
    });
}

void EditProtocolTab::txtEditCitations_Change(const std::string& text) {
    common::TrappedVoid("txtEditCitations_Change", [&] {
        session_.workshop.txtEditCitations = text.substr(0, 800);
        // While the plate editor is filling its display the text is stored but not counted as a
        // user's edit.
        if (plates_.IsPTSDisplayInProgress()) return;
        EPMarkChanged();
    });
}

// ---- the gradient box ----

void EditProtocolTab::gbGradientBox_GradientChanged(std::int16_t /*index*/, protocol::CGradientTemp& step) {
    common::TrappedVoid("gbGradientBox_GradientChanged", [&] {
        platform::SpreadModel& g = grid();
        const std::int16_t row = tu::GetRowFromCycleStep(step.Cycle(), step.Step(), g);
        // Row 0 means the grid has no such step, so a stale cycle or step number writes nothing.
        if (row == 0 || row > rowCount()) return;
        float front = 0.0f;
        step.RowTemp(-1, front);
        g.SetText(pcol::Setpoint, row, OneDecimal(front));
        g.SetText(pcol::Range, row, OneDecimal(step.Span()));
        EPMarkChanged();
    });
}

void EditProtocolTab::gbGradientBox_StepChanged(std::int16_t /*index*/, std::int16_t cycle,
                                                std::int16_t step) {
    common::TrappedVoid("gbGradientBox_StepChanged", [&] {
        platform::SpreadModel& g = grid();
        const std::int16_t row = tu::GetRowFromCycleStep(cycle, step, g);
        if (row == 0) return;
        // Saved before the selection call, which may move the active cell, so that the user stays
        // in the same column on the new row.
        const int activeCol = g.ActiveCol();
        // The gradient box is not passed here, unlike in vaSpreadEdit_LeaveCell, because the box
        // is where this step change came from.
        tu::SelectCycleInGrid(session_, g, row, protocol::kWorkshopGrid);
        session_.graphs->ChangeSelectedStageEP(protocol::QueryStageNumberEP(session_.ep, row));
        g.SetActiveCell(activeCol, row);
    });
}

}  // namespace workshop
