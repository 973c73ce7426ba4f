// Whole-protocol validation and cycle selection.
#include "protocol/pcol_validation.h"

#include "common/failure.h"
#include "grid_cells.h"
#include "platform/ui_service.h"
#include "protocol/data_collection.h"
#include "protocol/pcol_lookups.h"
#include "protocol/pcol_rules.h"
#include "protocol/startup_checks.h"

namespace protocol::modTOPcolUtils {

using platform::CellBlock;
using platform::SpreadModel;

namespace {
constexpr platform::VbColor kSelectedBack = platform::VbRgb(0, 0, 255);
constexpr platform::VbColor kSelectedFore = platform::VbRgb(0, 255, 255);

// Points into the session itself, so writes through it change the stored selection. Other codes
// give null, which SelectCycleInGrid checks for before each use.
CycleSelection* SelectionOf(ProtocolSession& session, std::int16_t code) {
    if (code == kLibraryGrid) return &session.librarySelection;
    if (code == kWorkshopGrid) return &session.workshopSelection;
    return nullptr;
}
}  // namespace

// Runs ValidateRow from the top and stops at the first row that fails, leaving that row active and
// its message in place. An empty grid is not valid.
bool ValidateProtocol(ProtocolSession& session, SpreadModel& grid, std::string& message, std::int16_t code,
                      bool showMessages) {
    bool ok = false;
    common::TrappedVoid(" ValidateProtocol", [&] {
        const std::int16_t n = GetPcolRowCount(grid);
        RestoreGridColors(grid);
        ok = n > 0;
        for (std::int16_t row = 1; row <= n; ++row) {
            grid.SetActiveCell(grid.ActiveCol(), row);
            ok = ValidateRow(session, row, grid, message, code);
            // Shown before the result is checked, so a row that passes can still put a message on
            // the bar.
            if (showMessages && !message.empty()) platform::Ui().ErrorBarMessage(message, 2, true);
            if (!ok) break;
        }
        // Only the two validation codes store the result in the session; another code just returns
        // it.
        if (code == kLibraryValidation) session.vpValidated = ok;
        if (code == kWorkshopValidation) session.epValidated = ok;
    });
    return ok;
}

// Checks in order that the protocol has rows, that each row is valid, and that IsDAorMCDefined
// holds for this code. The first check that fails sets the message.
bool ValidateProtocolForSave(ProtocolSession& session, SpreadModel& grid, std::string& message,
                             std::int16_t code, bool showMessages) {
    bool ok = false;
    common::TrappedVoid(" ValidateProtocolForSave", [&] {
        if (GetPcolRowCount(grid) == 0) {
            message = "Protocol is empty.";
        } else if (ValidateProtocol(session, grid, message, code, false)) {
            ok = IsDAorMCDefined(session, code);
            if (!ok) message = "No Data Analysis or Melt Curve Defined.";
        }
        if (showMessages && !ok) platform::Ui().ErrorBarMessage("Unable to save! " + message, 1, true);
    });
    return ok;
}

void SetEPValidated(ProtocolSession& session, bool flag) {
    session.epValidated = flag;
}
void ClearEPValidated(ProtocolSession& session) {
    session.epValidated = false;
}
void SetVPValidated(ProtocolSession& session, bool flag) {
    session.vpValidated = flag;
}
bool GetVPValidated(const ProtocolSession& session) {
    return session.vpValidated;
}
bool IsPeloIniMissing(const ProtocolSession& /*session*/) {
    // The call without an argument picks the overload without parameters, so this does not call
    // itself.
    return IsPeloIniMissing();
}

// Gives the cycle number of the first row flagged for a melt curve, or 0 if there is none. Rows
// whose Cycle is kNotGiven16 are skipped even if flagged, as they have no number to return.
std::int16_t GetEPMeltCurveStage(const ProtocolSession& session) {
    const TODocRec& doc = session.ep;
    for (std::int16_t i = 0;
         i < doc.Header.ThermalRowCount && static_cast<std::size_t>(i) < doc.ThermalRows.size(); ++i) {
        const ThermalTableRec& r = doc.ThermalRows[static_cast<std::size_t>(i)];
        if (r.Cycle != kNotGiven16 && (static_cast<std::uint16_t>(r.Flags) & dcflag::MeltCurve) != 0)
            return r.Cycle;
    }
    return 0;
}

// Moves the highlight to the cycle that holds row, or just removes it when row is 0. The old rows
// are repainted from the remembered range, so that range must be kept in step when rows are
// inserted or deleted.
void SelectCycleInGrid(ProtocolSession& session, SpreadModel& grid, std::int16_t row, std::int16_t code,
                       GradientBox* gradientBox) {
    CycleSelection* remembered = SelectionOf(session, code);
    // Runs before the row 0 exit below, so the gradient box is updated on a deselect too.
    if (gradientBox) {
        std::int16_t stage = 0, step = 0;
        GetStageStepFromRow(grid, row, stage, step);
        gradientBox->SetSelectedCycleStep(stage, step);
    }
    if (remembered && remembered->first > 0) {
        for (std::int16_t r = remembered->first; r <= remembered->last; ++r)
            grid.SetColors(CellBlock::Cell(pcol::Cycle, r), GetRestoreBackColor(grid, r),
                           platform::vbcolor::Black);
    }
    if (row == 0) {
        if (remembered) *remembered = {};
        return;
    }
    const std::int16_t first = detail::CycleFirstRow(grid, row);
    const std::int16_t n = GetPcolRowCount(grid);
    std::int16_t last = first;
    if (first != n) {
        std::int16_t r = static_cast<std::int16_t>(first + 1);
        while (r <= n && grid.IsEmpty(pcol::Cycle, r)) ++r;
        // The cycle ends before the next row with a Cycle number, or at the last filled row. From
        // first = 4 with the next cycle at row 7, last is 6.
        last = r <= n ? static_cast<std::int16_t>(r - 1) : n;
        // Keeps the range in order when first lies past the filled rows.
        if (last < first) last = first;
    }
    grid.SetColors(CellBlock::Range(pcol::Cycle, first, pcol::Cycle, last), kSelectedBack, kSelectedFore);
    // Without this the next call could not restore the colours. With an unknown code the cells are
    // painted but nothing is remembered.
    if (remembered) *remembered = {first, last};
}

}  // namespace protocol::modTOPcolUtils
