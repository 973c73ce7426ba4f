// Stages and new protocols in the Workshop's protocol grid.
#include "protocol/pcol_stages.h"

#include "grid_cells.h"
#include "platform/vbnum.h"
#include "protocol/data_collection.h"
#include "protocol/pcol_gradient.h"
#include "protocol/pcol_validation.h"
#include "protocol/to_buffer_mngr.h"

namespace protocol::modTOPcolUtils {

using platform::SpreadModel;

namespace {

// An empty cycle text means a later step of the cycle above. Cycle and Repeats are then left
// alone, because an empty Cycle cell is what CountCycleSteps, ComputeRampDelta and
// SelectCycleInGrid take as "still the same cycle".
void StepRow(SpreadModel& grid, std::int16_t row, const std::string& cycle, const std::string& step,
             const std::string& setpoint) {
    if (!cycle.empty()) {
        grid.SetText(pcol::Cycle, row, cycle);
        grid.SetText(pcol::Repeats, row, "1");
    }
    grid.SetText(pcol::Step, row, step);
    grid.SetText(pcol::RampRate, row, "MAX");
    grid.SetText(pcol::Dwell, row, "00:30");
    grid.SetText(pcol::Setpoint, row, setpoint);
}

}  // namespace

void CreateDefaultStep1(SpreadModel& grid, std::int16_t row) {
    StepRow(grid, row, "1", "1", "95.0");
}
void CreateDefaultStep2(SpreadModel& grid, std::int16_t row) {
    StepRow(grid, row, "", "2", "55.0");
}
void CreateDefaultStep3(SpreadModel& grid, std::int16_t row) {
    StepRow(grid, row, "", "3", "72.0");
}
void CreateStageStep1(SpreadModel& grid, std::int16_t row, const std::string& cycleText,
                      const std::string& setpointText) {
    StepRow(grid, row, cycleText, "1", setpointText);
}
void CreateStageStep2(SpreadModel& grid, std::int16_t row, const std::string& setpointText) {
    StepRow(grid, row, "", "2", setpointText);
}
void CreateStageStep3(SpreadModel& grid, std::int16_t row, const std::string& setpointText) {
    StepRow(grid, row, "", "3", setpointText);
}

// Puts a stage of one to three steps into the grid, then rebuilds the record, graph and data
// collection from it. An empty grid ignores row and gets the default steps, row == filled + 1
// appends, and a smaller row inserts before the cycle that holds it.
void AddStage(ProtocolSession& session, std::int32_t row) {
    ProtocolGridForm& form = session.workshop.vaSpreadEdit;
    SpreadModel& grid = form.grid;
    const std::int16_t filled = GetPcolRowCount(grid);
    const auto k = static_cast<std::int16_t>(platform::vb::Val(session.workshop.picAddStageTag));
    if (k < 1 || k > 3) return;  // no stage size chosen
    // The old selection is cleared before any rows move, since SelectCycleInGrid restores colours
    // by remembered row numbers, which would point at other rows after the insert.
    SelectCycleInGrid(session, grid, 0, kWorkshopGrid);
    ClearEPValidated(session);

    std::int16_t insertRow = 1;
    // The grid gets its new size before the rows go in, with one row beyond the counted ones. With
    // m_intEPRowCount at 3 and k at 2, the count becomes 5 and the grid 6 rows.
    auto makeRoom = [&](std::int16_t at) {
        form.m_intEPRowCount = static_cast<std::int16_t>(form.m_intEPRowCount + k);
        grid.SetMaxRows(form.m_intEPRowCount + 1);
        grid.InsertRows(at, k);
    };
    // Reads insertRow by reference, so insertRow must be set before this is called.
    auto fill = [&](const std::string& cycleText, const std::string& setpointText) {
        CreateStageStep1(grid, insertRow, cycleText, setpointText);
        if (k >= 2) CreateStageStep2(grid, static_cast<std::int16_t>(insertRow + 1), setpointText);
        if (k == 3) CreateStageStep3(grid, static_cast<std::int16_t>(insertRow + 2), setpointText);
    };

    if (filled == 0) {
        form.m_intEPRowCount = 0;
        makeRoom(1);
        CreateDefaultStep1(grid, 1);
        if (k >= 2) CreateDefaultStep2(grid, 2);
        if (k == 3) CreateDefaultStep3(grid, 3);
    } else if (row > filled + 1) {
        return;
    } else if (row == filled + 1) {
        // An appended stage copies the setpoint of the last filled row into its steps and takes
        // the last cycle's number plus one. That number stands only on the cycle's first row,
        // hence CycleFirstRow.
        const std::string setpointText = grid.Text(pcol::Setpoint, row - 1);
        const std::int32_t cycle =
            platform::vb::CInt(grid.Value(pcol::Cycle, detail::CycleFirstRow(grid, row - 1)));
        insertRow = static_cast<std::int16_t>(row);
        makeRoom(insertRow);
        fill(std::to_string(cycle + 1), setpointText);
    } else {
        // Read before makeRoom shifts the rows. Row 1 has no row above it to copy from, so it uses
        // 25.
        const std::string setpointText = row == 1 ? std::string("25") : grid.Text(pcol::Setpoint, row - 1);
        // Inserting at the cycle's first row keeps an existing cycle from being split.
        insertRow = detail::CycleFirstRow(grid, row);
        makeRoom(insertRow);
        // The displaced cycle now starts k rows lower, and the new stage takes over its number.
        // With two cycles of 3 steps, row 4 and k = 2, old cycle 2 moves to row 6, the new rows 4
        // and 5 become cycle 2, and the loop over rows 6 to 8 renumbers the old one to 3.
        const std::string cycleText = grid.Text(pcol::Cycle, insertRow + k);
        fill(cycleText, setpointText);
        // The displaced cycles and all after them move up one number.
        for (std::int32_t r = insertRow + k; r <= filled + k; ++r)
            if (!grid.IsEmpty(pcol::Cycle, r))
                grid.SetText(pcol::Cycle, r,
                             std::to_string(platform::vb::CInt(grid.Value(pcol::Cycle, r)) + 1));
    }

    UpdateGradientDisplay(session.workshop.gbGradientBox, grid, insertRow, session.Gradients());
    SelectCycleInGrid(session, grid, insertRow, kWorkshopGrid);
    // Must come before the stage queries below, which read session.ep and not the grid.
    UpdateEPTODocRec(session);
    RedrawEPGraph(session);
    const std::int16_t stage = QueryStageNumberEP(session.ep, insertRow);
    const std::int16_t lastStage = QueryStageNumberEP(session.ep, GetPcolRowCount(grid));
    AddStageDataCollectionInfo(session, k, stage, lastStage);
    StoreEPDataCollectionInfo(session);
    // Drawn a second time because the first redraw ran before the data collection info was stored.
    RedrawEPGraph(session);
    session.graphs->ChangeSelectedStageEP(stage);
    grid.SetActiveCell(pcol::Dwell, insertRow);
}

void NewEPProtocol(ProtocolSession& session) {
    TODocRec& doc = session.ep;
    // A handle of 0 means no buffer is open. OpenBuffer gets the same handle field, so an open
    // buffer is closed first, or its handle would be lost.
    if (doc.BufferHandle != 0) modTOBufferMngr::CloseBuffer(doc.BufferHandle);
    modTOBufferMngr::OpenBuffer(doc.BufferHandle, kProtocolBufferType);
    modTOBufferMngr::InitializeTODocRec(doc);
    ProtocolGridForm& form = session.workshop.vaSpreadEdit;
    DisplayTOPcol(doc, form);
    session.graphs->DisplayProtocolGraphEP(doc);

    // Three step rows plus one spare row, which is locked below after the general unlock.
    form.grid.SetMaxRows(4);
    CreateDefaultStep1(form.grid, 1);
    CreateDefaultStep2(form.grid, 2);
    CreateDefaultStep3(form.grid, 3);
    form.m_intEPRowCount = 3;
    form.UnlockEditProtocolSpread();
    form.LockEditProtocolSpreadRow(4);

    UpdateEPTODocRec(session);
    RedrawEPGraph(session);
    // The tree starts empty for the new stage: the old protocol's nodes and state go.
    session.workshop.tvwDataCollection.Clear();
    session.m_intDataCollectionStage = 0;
    session.m_intDataCollectionStepCount = 0;
    session.m_bRealTimeStepFlag = false;
    // The arguments match those in AddStage: 3 steps, new stage 1, last stage 1. The tree and the
    // counters above must be reset first.
    AddStageDataCollectionInfo(session, 3, 1, 1);
    StoreEPDataCollectionInfo(session);
    UpdateGradientDisplay(session.workshop.gbGradientBox, form.grid, 1, session.Gradients());
}

// Keeps the remembered selection on the same cycle after count rows from firstRow are gone. With
// rows 4 to 6 selected, deleting 3 rows at row 1 gives 1 to 3, deleting at row 4 drops the
// selection, and deleting further down changes nothing. Only the numbers change here, not the cell
// colours.
void AdjustEPSelectionAfterDelete(ProtocolSession& session, std::int16_t firstRow, std::int16_t count) {
    CycleSelection& sel = session.workshopSelection;
    if (sel.first == firstRow) {
        sel = {};
    } else if (firstRow < sel.first) {
        sel.first = static_cast<std::int16_t>(sel.first - count);
        sel.last = static_cast<std::int16_t>(sel.last - count);
    }
}

}  // namespace protocol::modTOPcolUtils
