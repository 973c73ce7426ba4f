// The Edit Protocol tab's structure tools: the insert and delete modes, their tools
// and menus, and a grid click that selects, inserts or deletes by the mode.
#include "common/failure.h"
#include "platform/ui_service.h"
#include "platform/vbnum.h"
#include "protocol/data_collection.h"
#include "protocol/pcol_gradient.h"
#include "protocol/pcol_lookups.h"
#include "protocol/pcol_stages.h"
#include "protocol/pcol_timing.h"
#include "protocol/pcol_validation.h"
#include "workshop/EditProtocolTab.h"

namespace workshop {

namespace tu = protocol::modTOPcolUtils;
namespace pcol = protocol::pcol;

namespace {

constexpr std::int16_t kMaxStages = 9;
constexpr std::int16_t kMaxSteps = 9;

bool Filled(const platform::SpreadModel& g, int col, int row) {
    return !g.IsEmpty(col, row);
}

std::int16_t IntCell(const platform::SpreadModel& g, int col, int row) {
    return static_cast<std::int16_t>(platform::vb::CInt(g.Value(col, row)));
}

// A new step carries only its number, a MAX ramp, its setpoint and 00:30.
void NewStepRow(platform::SpreadModel& g, std::int16_t row, std::int16_t step, const std::string& setpoint) {
    g.SetText(pcol::Step, row, std::to_string(step));
    g.SetText(pcol::RampRate, row, "MAX");
    g.SetText(pcol::Setpoint, row, setpoint);
    g.SetText(pcol::Dwell, row, "00:30");
}

// Step numbers of the rows from `from` to the end of its stage move by `delta`.
void RenumberStageSteps(platform::SpreadModel& g, std::int16_t from, std::int16_t n, int delta) {
    for (std::int16_t m = from; m <= n && !Filled(g, pcol::Cycle, m); ++m)
        g.SetText(pcol::Step, m, std::to_string(IntCell(g, pcol::Step, m) + delta));
}

// Cycle numbers of every stage from `from` down are one lower.
void LowerCycleNumbers(platform::SpreadModel& g, std::int16_t from, std::int16_t n) {
    for (std::int16_t m = from; m <= n; ++m)
        if (Filled(g, pcol::Cycle, m))
            g.SetText(pcol::Cycle, m, std::to_string(IntCell(g, pcol::Cycle, m) - 1));
}

struct StageHead {
    std::string cycle, name, repeats;
};

StageHead TakeStageHead(platform::SpreadModel& g, std::int16_t row) {
    StageHead head{g.Text(pcol::Cycle, row), g.Text(pcol::CycleName, row), g.Text(pcol::Repeats, row)};
    if (g.IsEmpty(pcol::Repeats, row)) head.repeats = "1";
    return head;
}

void PutStageHead(platform::SpreadModel& g, std::int16_t row, const StageHead& head) {
    g.SetText(pcol::Cycle, row, head.cycle);
    g.SetText(pcol::CycleName, row, head.name);
    g.SetText(pcol::Repeats, row, head.repeats);
}

}  // namespace

// ---- modes, tools and menus ----

void EditProtocolTab::SetEditOpMode(std::int16_t mode) {
    common::TrappedVoid("SetEditOpMode", [&] {
        if (mode != kEditMode && (mode < kInsertStage || mode > kDeleteStep)) return;
        picAddStepPicture = "insertstep_normal";
        picAddStagePicture = "insertcycle_normal";
        picDeleteStepPicture = "deletestep_normal";
        picDeleteStagePicture = "deletecycle_normal";
        m_intEditOpMode = mode;
        switch (mode) {
            case kInsertStage:
                picAddStagePicture = "insertcycle_mousedown";
                session_.workshop.picAddStageTag = "1";
                gridMouseIcon = "add";
                break;
            case kDeleteStage:
                picDeleteStagePicture = "deletecycle_mousedown";
                gridMouseIcon = "delete";
                break;
            case kInsertStep:
                picAddStepPicture = "insertstep_mousedown";
                picAddStepTag = "Before";
                gridMouseIcon = "add";
                break;
            case kDeleteStep:
                picDeleteStepPicture = "deletestep_mousedown";
                gridMouseIcon = "delete";
                break;
            default:
                gridMouseIcon.clear();
                break;
        }
    });
    ToolsChanged.Raise();
}

void EditProtocolTab::picAddStage_MouseDown(int button) {
    common::TrappedVoid("picAddStage_MouseDown", [&] {
        if (button == 2)
            PopupMenuRequested.Raise(kInsertStageMenu);
        else
            SetEditOpMode(m_intEditOpMode == kInsertStage ? kEditMode : kInsertStage);
    });
}

void EditProtocolTab::picAddStep_MouseDown(int button) {
    common::TrappedVoid("picAddStep_MouseDown", [&] {
        if (button == 2)
            PopupMenuRequested.Raise(kAddStepMenu);
        else
            SetEditOpMode(m_intEditOpMode == kInsertStep ? kEditMode : kInsertStep);
    });
}

void EditProtocolTab::picDeleteStage_Click() {
    common::TrappedVoid("picDeleteStage_Click", [&] {
        if (m_intDeleteStageButton != 1) return;
        SetEditOpMode(m_intEditOpMode == kDeleteStage ? kEditMode : kDeleteStage);
    });
}

void EditProtocolTab::picDeleteStep_Click() {
    common::TrappedVoid("picDeleteStep_Click", [&] {
        if (m_intDeleteStepButton != 1) return;
        SetEditOpMode(m_intEditOpMode == kDeleteStep ? kEditMode : kDeleteStep);
    });
}

void EditProtocolTab::chooseStageSize(const char* size) {
    SetEditOpMode(kInsertStage);
    session_.workshop.picAddStageTag = size;
    ToolsChanged.Raise();
}

void EditProtocolTab::chooseStepPlace(const char* place) {
    SetEditOpMode(kInsertStep);
    picAddStepTag = place;
    ToolsChanged.Raise();
}

// ---- the click ----

void EditProtocolTab::vaSpreadEdit_Click(int col, int row) {
    common::TrappedVoid("vaSpreadEdit_Click", [&] {
        if (row == 0) return;
        if (m_intEditOpMode != kEditMode &&
            (col == pcol::Hold || col == pcol::Gradient || col == pcol::MeltCurve))
            return;
        const auto r = static_cast<std::int16_t>(row);
        const std::int16_t n = rowCount();
        session_.workshop.vaSpreadEdit.UnlockEditProtocolSpread();
        switch (m_intEditOpMode) {
            case kEditMode:
                selectStage(r, n);
                break;
            case kInsertStage:
                if (insertStage(row, n)) finishClick();
                break;
            case kInsertStep:
                if (insertStep(r, n)) finishClick();
                break;
            case kDeleteStage:
                deleteStage(r);
                endDeletion();
                finishClick();
                break;
            case kDeleteStep:
                if (deleteStep(r)) {
                    endDeletion();
                    finishClick();
                }
                break;
            default:
                break;
        }
    });
}

void EditProtocolTab::finishClick() {
    protocol::ProtocolGridForm& form = session_.workshop.vaSpreadEdit;
    form.LockEditProtocolSpreadRow(static_cast<std::int16_t>(form.m_intEPRowCount + 1));
    tu::ClearEPValidated(session_);
    EPMarkChanged();
}

void EditProtocolTab::selectStage(std::int16_t r, std::int16_t n) {
    platform::SpreadModel& g = grid();
    if (r <= n)
        tu::SelectCycleInGrid(session_, g, r, protocol::kWorkshopGrid, &session_.workshop.gbGradientBox);
    else
        tu::SelectCycleInGrid(session_, g, 0, protocol::kWorkshopGrid);
    session_.graphs->ChangeSelectedStageEP(protocol::QueryStageNumberEP(session_.ep, r));
    protocol::ProtocolGridForm& form = session_.workshop.vaSpreadEdit;
    form.LockEditProtocolSpreadRow(static_cast<std::int16_t>(form.m_intEPRowCount + 1));
}

bool EditProtocolTab::insertStage(int row, std::int16_t n) {
    if (protocol::QueryStageNumberEP(session_.ep, n) >= kMaxStages) {
        platform::Ui().MsgBox(
            "Protocol already has reached the limit of nine stages. Before adding another stage, delete one.",
            platform::mb::OKOnly);
        SetEditOpMode(kEditMode);
        return false;
    }
    tu::AddStage(session_, row);
    return true;
}

bool EditProtocolTab::insertStep(std::int16_t r, std::int16_t n) {
    platform::SpreadModel& g = grid();
    protocol::ProtocolGridForm& form = session_.workshop.vaSpreadEdit;
    if (n == 0) {
        SetEditOpMode(kEditMode);
        EPMarkChanged();
        tu::ClearEPValidated(session_);
        return false;
    }
    if (tu::CountCycleSteps(r, g) >= kMaxSteps) {
        platform::Ui().MsgBox(
            "This stage already has reached the limit of nine steps.  Before adding another step, delete "
            "one.",
            platform::mb::OKOnly);
        SetEditOpMode(kEditMode);
        return false;
    }
    tu::ClearEPValidated(session_);
    n = rowCount();
    if (r > n + 1) return false;
    tu::SelectCycleInGrid(session_, g, 0, protocol::kWorkshopGrid);
    form.m_intEPRowCount = static_cast<std::int16_t>(form.m_intEPRowCount + 1);
    g.SetMaxRows(form.m_intEPRowCount + 1);

    const bool after = picAddStepTag == "After";
    std::int16_t t = r;
    std::int16_t stepNumber = 0;
    if (r == n + 1) {
        stepNumber = static_cast<std::int16_t>(IntCell(g, pcol::Step, n) + 1);
        NewStepRow(g, r, stepNumber, g.Text(pcol::Setpoint, n));
    } else {
        std::string setpoint;
        if (after)
            setpoint = g.Text(pcol::Setpoint, r);
        else
            setpoint = r == 1 ? std::string("25.0") : g.Text(pcol::Setpoint, r - 1);
        const std::int16_t s = IntCell(g, pcol::Step, r);
        // The rows below make room inside the stage; a displaced first step hands
        // the stage's number, name and repeats to the new first step.
        if (after) {
            t = static_cast<std::int16_t>(r + 1);
            g.InsertRows(t, 1);
            stepNumber = static_cast<std::int16_t>(s + 1);
        } else if (Filled(g, pcol::Cycle, r)) {
            const StageHead head = TakeStageHead(g, r);
            g.InsertRows(r, 1);
            g.SetText(pcol::Cycle, r + 1, "");
            g.SetText(pcol::CycleName, r + 1, "");
            g.SetText(pcol::Repeats, r + 1, "");
            PutStageHead(g, r, head);
            stepNumber = 1;
        } else {
            g.InsertRows(r, 1);
            stepNumber = s;
        }
        NewStepRow(g, t, stepNumber, setpoint);
        RenumberStageSteps(g, static_cast<std::int16_t>(t + 1), static_cast<std::int16_t>(n + 1), 1);
    }

    protocol::GradientBox& box = session_.workshop.gbGradientBox;
    tu::UpdateGradientDisplay(box, g, t, session_.Gradients());
    tu::SelectCycleInGrid(session_, g, t, protocol::kWorkshopGrid);
    tu::UpdateEPTODocRec(session_);
    tu::RedrawEPGraph(session_);
    tu::AddStepDataCollectionInfo(session_, stepNumber, protocol::QueryStageNumberEP(session_.ep, t));
    tu::StoreEPDataCollectionInfo(session_);
    tu::RedrawEPGraph(session_);
    session_.graphs->ChangeSelectedStageEP(protocol::QueryStageNumberEP(session_.ep, t));
    g.SetActiveCell(pcol::Dwell, t);
    return true;
}

void EditProtocolTab::refreshAfterDelete(std::int16_t s, const std::function<void()>& treeChange) {
    platform::SpreadModel& g = grid();
    protocol::GradientBox& box = session_.workshop.gbGradientBox;
    tu::UpdateGradientDisplay(box, g, s > 0 ? s : static_cast<std::int16_t>(-1), session_.Gradients());
    // With nothing left the old selection names rows that are gone.
    tu::SelectCycleInGrid(session_, g, s, protocol::kWorkshopGrid);
    tu::UpdateEPTODocRec(session_);
    tu::RedrawEPGraph(session_);
    treeChange();
    tu::StoreEPDataCollectionInfo(session_);
    tu::RedrawEPGraph(session_);
    if (s > 0) {
        session_.graphs->ChangeSelectedStageEP(protocol::QueryStageNumberEP(session_.ep, s));
        g.SetActiveCell(pcol::Cycle, s);
    }
}

void EditProtocolTab::deleteStage(std::int16_t r) {
    platform::SpreadModel& g = grid();
    protocol::ProtocolGridForm& form = session_.workshop.vaSpreadEdit;
    std::int16_t n = rowCount();
    const std::int16_t q = protocol::QueryStageNumberEP(session_.ep, r);
    tu::ClearEPValidated(session_);
    auto treeChange = [&] { tu::DeleteStageDataCollectionInfo(session_, q); };
    if (r > n) return;
    if (r == n) {
        // The last stage, from its last row up to its first.
        for (std::int16_t m = n; m >= 1; --m) {
            const bool first = Filled(g, pcol::Cycle, m);
            g.DeleteRows(m, 1);
            if (first) break;
        }
        n = rowCount();
        refreshAfterDelete(n, treeChange);
        return;
    }
    std::int16_t f = r;
    std::int16_t count = 0;
    if (Filled(g, pcol::Cycle, r)) {
        g.DeleteRows(f, 1);
        count = 1;
        for (std::int16_t i = 0; i < n - r; ++i) {
            if (Filled(g, pcol::Cycle, f)) break;
            g.DeleteRows(f, 1);
            ++count;
        }
    } else {
        std::int16_t last = n;
        for (std::int16_t m = static_cast<std::int16_t>(r + 1); m <= n; ++m)
            if (Filled(g, pcol::Cycle, m)) {
                last = static_cast<std::int16_t>(m - 1);
                break;
            }
        for (std::int16_t m = last; m >= 1; --m) {
            const bool first = Filled(g, pcol::Cycle, m);
            g.DeleteRows(m, 1);
            ++count;
            if (first) {
                f = m;
                break;
            }
        }
    }
    form.m_intEPRowCount = static_cast<std::int16_t>(form.m_intEPRowCount - count);
    g.SetMaxRows(form.m_intEPRowCount + 1);
    n = rowCount();
    LowerCycleNumbers(g, f, n);
    tu::AdjustEPSelectionAfterDelete(session_, f, count);
    // The only stage gone (clicked above its last row): nothing is left to select.
    std::int16_t select = f == 1 ? static_cast<std::int16_t>(1) : static_cast<std::int16_t>(f - 1);
    if (n == 0) select = 0;
    refreshAfterDelete(select, treeChange);
}

bool EditProtocolTab::deleteStep(std::int16_t r) {
    platform::SpreadModel& g = grid();
    std::int16_t n = rowCount();
    if (r > n) return false;
    tu::ClearEPValidated(session_);
    const std::int16_t p = IntCell(g, pcol::Step, r);
    const std::int16_t q = protocol::QueryStageNumberEP(session_.ep, r);
    auto treeChange = [&] { tu::DeleteStepDataCollectionInfo(session_, p, q); };
    if (r == n) {
        g.DeleteRows(r, 1);
        refreshAfterDelete(static_cast<std::int16_t>(r - 1), treeChange);
        return true;
    }
    if (Filled(g, pcol::Cycle, r) && Filled(g, pcol::Cycle, r + 1)) {
        g.DeleteRows(r, 1);
        n = rowCount();
        LowerCycleNumbers(g, r, n);
    } else if (Filled(g, pcol::Cycle, r)) {
        const StageHead head = TakeStageHead(g, r);
        g.DeleteRows(r, 1);
        PutStageHead(g, r, head);
        g.SetText(pcol::Step, r, "1");
        n = rowCount();
        RenumberStageSteps(g, static_cast<std::int16_t>(r + 1), n, -1);
    } else {
        g.DeleteRows(r, 1);
        n = rowCount();
        RenumberStageSteps(g, r, n, -1);
    }
    refreshAfterDelete(r == 1 ? static_cast<std::int16_t>(1) : static_cast<std::int16_t>(r - 1), treeChange);
    return true;
}

void EditProtocolTab::endDeletion() {
    platform::SpreadModel& g = grid();
    std::string message;
    // The check walks the rows; the active cell stays on the selected row.
    const int activeCol = g.ActiveCol();
    const int activeRow = g.ActiveRow();
    tu::ValidateProtocol(session_, g, message, protocol::kWorkshopValidation, true);
    g.SetActiveCell(activeCol, activeRow);
    protocol::ProtocolGridForm& form = session_.workshop.vaSpreadEdit;
    form.m_intEPRowCount = rowCount();
    g.SetMaxRows(form.m_intEPRowCount + 1);
}

}  // namespace workshop
