// The user's melt peak edits on the peak grid: deleting, naming, leaving a peak
// out of the total area, and moving a begin or end with the temperature bar.
#include "common/failure.h"
#include "common/wells.h"
#include "meltcurve/frmDDMeltCurve.h"
#include "platform/ui_service.h"
#include "platform/vbnum.h"

namespace meltcurve {

using common::Trapped;
using common::TrappedVoid;
using platform::CellBlock;

namespace {

constexpr int kKeyBackspace = 8;
constexpr int kKeyEnter = 13;

// Empty text counts as no number. Callers must go by the returned flag, as a blank cell leaves
// value untouched.
bool Number(const std::string& text, double& value) {
    return !text.empty() && platform::vb::ParseNumber(text, value) == 0;
}

}  // namespace

// Acts on the exact text of the selected mode; any other text does nothing.
void frmDDMeltCurve::cbMeltPeakMode_Click() {
    const std::string mode = cbMeltPeakMode.Text();
    if (mode == "Allelic Discrimination") {
        DefinePeaksForAllelicDiscrimination();
    } else if (mode == "PCR Product") {
        if (data_->HasPCRReadings()) {
            DefinePeaksForPCRProduct();
        } else {
            // Without PCR readings the last list entry is selected and handled by calling this
            // method again. That ends only as long as the last entry is not the PCR mode itself.
            // The message comes after the switch.
            cbMeltPeakMode.SetListIndex(cbMeltPeakMode.ListCount() - 1);
            cbMeltPeakMode_Click();
            platform::Ui().ErrorBarMessage("Not available - no  PCR data in this file", 1, true);
        }
    } else if (mode == "Qualifying Probes") {
        DefinePeaksForQualifyingProbes();
    } else if (mode == "Other Analysis") {
        DefinePeaksForOtherAnalysis();
    }
}

// The box switches the grid between deleting and no editing. The mode is set before
// ManageControlAccess runs, and vaSpreadDDMCPeakID_Click deletes rows only in this mode.
void frmDDMeltCurve::chkbxDeletePeak_Click() {
    if (chkbxDeletePeak.checked) {
        m_lPeakEditMode = kDeletePeaksMode;
        chkbxDeletePeak.text = "Deleting";
        picEditDeleteInstructions.visible = true;
        lblEditDeleteInstructions.text = kDeleteInstructions;
        UpdateStatusBarMC(4, 10);
    } else {
        m_lPeakEditMode = kNoEditMode;
        picEditDeleteInstructions.visible = false;
        chkbxDeletePeak.text = "Delete melt peaks";
        UpdateStatusBarMC(4, 2);
    }
    ManageControlAccess();
    Changed.Raise();
}

void frmDDMeltCurve::chkbxEditPeak_Click() {
    const bool areaColumns = m_lPeakGridLayout == 2;
    if (chkbxEditPeak.checked) {
        m_lPeakEditMode = kEditPeakTempsMode;
        chkbxEditPeak.text = "Editing";
        picEditDeleteInstructions.visible = true;
        lblEditDeleteInstructions.text = kEditInstructions;
        UpdateStatusBarMC(4, 9);
    } else {
        m_lPeakEditMode = kNoEditMode;
        picEditDeleteInstructions.visible = false;
        chkbxEditPeak.text = "Edit melt peak begin/end temps";
        UpdateStatusBarMC(4, 2);
    }
    // In the layout with area columns, the fraction and include columns are hidden while
    // temperatures are edited and come back when the box is cleared.
    if (areaColumns) {
        vaSpreadDDMCPeakID.SetColHidden(kColFraction, chkbxEditPeak.checked);
        vaSpreadDDMCPeakID.SetColHidden(kColInclude, chkbxEditPeak.checked);
    }
    ManageControlAccess();
    Changed.Raise();
}

// Turns one grid row into an override record. It starts empty, so a field left at 0 means no
// change, and the edit mode decides which field the cell fills.
void frmDDMeltCurve::LoadMeltPeakOverrideRecFromVAS(MeltPeakOverrideRec& rec, std::int32_t row,
                                                    std::int32_t col) {
    rec = MeltPeakOverrideRec{};
    TrappedVoid("LoadMeltPeakOverrideRecFromVAS", [&] {
        const platform::SpreadModel& grid = vaSpreadDDMCPeakID;
        double value = 0.0;
        if (Number(grid.Text(col, row), value) && m_lPeakEditMode == kEditPeakTempsMode) {
            if (col == kColBeginTemp) rec.BeginTemp = value;
            if (col == kColEndTemp) rec.EndTemp = value;
        } else if (m_lPeakEditMode == kDeletePeaksMode) {
            rec.Deleted = kTrue;
            rec.OverrideFlag = kTrue;
        } else if (col == kColInclude) {
            // A cleared include box sets the flag, which leaves the peak out of the area; a ticked
            // box gives 0.
            rec.OverrideFlag = grid.Value(kColInclude, row) == 0.0 ? kTrue : 0;
        }
        if (Number(grid.Text(kColMeltTemp, row), value)) rec.PeakTemp = value;
        std::int32_t first = 0;
        // The well name cannot be read from the row itself, because column 0 is filled only on the
        // first row of each well.
        rec.WellId = GetPeakWellId(row, first);
    });
}

// Writes a grid edit to the peak behind the row. Deleted can be set here but not cleared, and a
// temperature of 0 leaves that boundary alone: a record with begin 78.5 and end 0 moves only the
// begin.
std::int32_t frmDDMeltCurve::OverrideMeltPeakRec(const MeltPeakOverrideRec& rec, std::int32_t row) {
    std::int32_t status = kMeltPeakNotFound;
    TrappedVoid("OverrideMeltPeakRec", [&] {
        analysis::MeltPeakRec* peak = nullptr;
        status = peakOfWellRow(rec.WellId, row, peak);
        if (status != 0) return;
        if (rec.Deleted != 0) peak->Deleted = rec.Deleted;
        // A moved begin or end keeps the peak's area choice; only the include box
        // and a deletion make it.
        const bool boundaryEdit = rec.BeginTemp != 0.0 || rec.EndTemp != 0.0;
        if (!boundaryEdit) peak->OverrideFlag = rec.OverrideFlag;
        if (rec.BeginTemp != 0.0) peak->BeginTempOverride = rec.BeginTemp;
        if (rec.EndTemp != 0.0) peak->EndTempOverride = rec.EndTemp;
    });
    return status;
}

void frmDDMeltCurve::vaSpreadDDMCPeakID_ButtonClicked(std::int32_t col, std::int32_t row,
                                                      std::int32_t buttonDown) {
    platform::SpreadModel& grid = vaSpreadDDMCPeakID;
    // The grid raises this event for the user's clicks only; a box ticked by
    // the fill never arrives here, so the flag is only cleared.
    m_ControlFlags.bPeakGridLoaded = 0;
    if (row == 0) return;
    // A row without a peak has nothing to include, so the tick is taken back.
    if (grid.IsEmpty(kColPeakId, row)) {
        grid.SetText(kColInclude, row, "0");
        return;
    }
    if (col != kColInclude) return;
    MeltPeakOverrideRec rec;
    LoadMeltPeakOverrideRecFromVAS(rec, row, kColInclude);
    if (OverrideMeltPeakRec(rec, row) != 0) {
        // The peak could not be changed, so the box returns to its state before the click.
        grid.SetText(kColInclude, row, buttonDown != 0 ? "0" : "1");
        return;
    }
    // Leaving a peak out turns its fraction and area white. Ticking it again restores black only
    // if an edit was already pending, which is why the pending flag is set after this test.
    if (buttonDown == 0) {
        grid.SetForeColor(CellBlock::Cell(kColFraction, row), platform::vbcolor::White);
        grid.SetForeColor(CellBlock::Cell(kColArea, row), platform::vbcolor::White);
    } else if (m_ControlFlags.bApplyPending != 0) {
        for (int c : {kColFraction, kColArea, kColBeginTemp, kColEndTemp})
            grid.SetForeColor(CellBlock::Cell(c, row), platform::vbcolor::Black);
    }
    m_ControlFlags.bApplyPending = kTrue;
    ManageControlAccess();
    Changed.Raise();
}

void frmDDMeltCurve::vaSpreadDDMCPeakID_Change(std::int32_t col, std::int32_t row) {
    (void)row;
    if (col == kColDescriptor) fitDescriptorColumn();
}

void frmDDMeltCurve::vaSpreadDDMCPeakID_KeyPress(int& keyAscii) {
    const platform::SpreadModel& grid = vaSpreadDDMCPeakID;
    const int col = grid.ActiveCol();
    const bool descriptor = col == kColDescriptor && !grid.IsEmpty(kColPeakId, grid.ActiveRow());
    // Setting the key to 0 discards it. Typing gets through only in the name cell of a row with a
    // peak and in the include column.
    if (!descriptor && col != kColInclude) keyAscii = 0;
}

// Stores the peak name after each key, once the grid holds the new text. Backspace, Enter and an
// empty name store nothing, so the earlier name stays with the peak.
void frmDDMeltCurve::vaSpreadDDMCPeakID_KeyUp(int keyCode, int shift) {
    (void)shift;
    TrappedVoid("vaSpreadDDMCPeakID_KeyUp", [&] {
        if (keyCode == kKeyBackspace || keyCode == kKeyEnter) return;
        const platform::SpreadModel& grid = vaSpreadDDMCPeakID;
        const int row = grid.ActiveRow();
        if (grid.ActiveCol() != kColDescriptor || grid.IsEmpty(kColMeltTemp, row) ||
            grid.IsEmpty(kColDescriptor, row))
            return;
        MeltPeakNameRec rec;
        LoadMeltPeakNameRecFromVAS(rec, row, kColDescriptor);
        if (UpdateMeltPeakName(rec, row) != 0) return;
        m_ControlFlags.bApplyPending = kTrue;
        m_ControlFlags.bUndoAvailable = kTrue;
        ManageControlAccess();
    });
    Changed.Raise();
}

// In delete mode, a click removes the peak's row unless it is the only one shown for its well.
// With rows A1, blank, A2, clicking row 1 moves the A1 label to row 2, while clicking row 3 is
// refused.
void frmDDMeltCurve::vaSpreadDDMCPeakID_Click(std::int32_t col, std::int32_t row) {
    TrappedVoid("vaSpreadDDMCPeakID_Click", [&] {
        if (row == 0 || m_lPeakEditMode != kDeletePeaksMode) return;
        platform::SpreadModel& grid = vaSpreadDDMCPeakID;
        const std::int32_t last = lastDataRow();
        if (row > last) return;
        std::int32_t first = 0;
        const std::string well = GetPeakWellId(row, first);
        bool carryName = false;
        bool refuse = false;
        if (row < last) {
            if (!grid.IsEmpty(0, row)) {
                // A blank label below means the well has another peak, which must take over the
                // name; a filled one starts the next well, so this peak is the last of its own.
                if (grid.IsEmpty(0, row + 1)) {
                    carryName = true;
                } else {
                    refuse = true;
                }
            }
        } else {
            // The last row has nothing below it, so it is the well's only peak exactly when it
            // carries the label itself.
            refuse = grid.Text(0, row) == well;
        }
        if (refuse) {
            platform::Ui().ErrorBarMessage(kOnlyPeakNotDeleted, 1, true);
            return;
        }
        MeltPeakOverrideRec rec;
        LoadMeltPeakOverrideRecFromVAS(rec, row, col);
        // The peak is marked before the grid changes, so a failed lookup leaves the row in place.
        if (OverrideMeltPeakRec(rec, row) != 0) return;
        // The label must move before the row is deleted, while the next row still has its old
        // number.
        if (carryName) grid.SetText(0, row + 1, well);
        grid.DeleteRows(row, 1);
        grid.SetMaxRows(grid.MaxRows() - 1);
        // m_PeakGridRows is indexed by grid row number, so the same entry has to go or later rows
        // would point to the wrong peaks.
        m_PeakGridRows.erase(m_PeakGridRows.begin() + row);
        fitDescriptorColumn();
        m_ControlFlags.bApplyPending = kTrue;
        m_ControlFlags.bUndoAvailable = kTrue;
        ManageControlAccess();
    });
    Changed.Raise();
}

// Checks the new temperature against the peak's other boundary, preferring an earlier override to
// the value found. With an end found at 82.0 and moved to 81.0, a begin of 81.5 is refused; an
// equal value is refused too.
std::int32_t frmDDMeltCurve::ValidateMPUserOverrideData(double temperature) {
    const std::int32_t answer = Trapped("ValidateMPUserOverrideData", [&]() -> std::int32_t {
        const platform::SpreadModel& grid = vaSpreadDDMCPeakID;
        analysis::MeltPeakListRec* list = nullptr;
        analysis::MeltPeakRec* peak = nullptr;
        const std::int32_t status = peakOfRow(grid.ActiveRow(), list, peak);
        if (status != 0) return status;
        if (grid.ActiveCol() == kColBeginTemp) {
            const double end = peak->EndTempOverride > 0.0 ? peak->EndTempOverride : peak->EndTemp;
            if (temperature >= end) {
                platform::Ui().MsgBox(kBeginNotBelowEnd, platform::mb::Information);
                return kStatusBeginNotBelowEnd;
            }
        } else {
            const double begin = peak->BeginTempOverride > 0.0 ? peak->BeginTempOverride : peak->BeginTemp;
            if (temperature <= begin) {
                platform::Ui().MsgBox(kEndNotAboveBegin, platform::mb::Information);
                return kStatusEndNotAboveBegin;
            }
        }
        return 0;
    });
    ManageControlAccess();
    return answer;
}

// Trims the adjacent peak of the same well when the moved boundary runs into it, or refuses if
// nothing would be left of that peak. It changes only the neighbour; ApplyTemperatureBarEdit
// writes the edited peak afterwards.
std::int32_t frmDDMeltCurve::CorrectPeakOverLapping(double changeTemp) {
    return Trapped("CorrectPeakOverLapping", [&]() -> std::int32_t {
        platform::SpreadModel& grid = vaSpreadDDMCPeakID;
        const std::int32_t row = grid.ActiveRow();
        analysis::MeltPeakListRec* list = nullptr;
        analysis::MeltPeakRec* peak = nullptr;
        std::int32_t status = peakOfRow(row, list, peak);
        if (status != 0) return status;
        const bool beginEdit = grid.ActiveCol() == kColBeginTemp;
        bool hidden = false;
        status = modDDMeltCurveUtils::TestForHiddenMeltPeakOverride(*list, hidden, peak->PeakId, changeTemp,
                                                                    beginEdit);
        if (status != 0) return status;
        if (hidden) return kMeltPeakNotFound;
        std::int32_t first = 0;
        const std::string well = GetPeakWellId(row, first);
        std::int32_t neighbour = 0;
        int changedCol = 0;
        double begin = 0.0, end = 0.0;
        if (beginEdit && row < lastDataRow() && (grid.IsEmpty(0, row + 1) || grid.Text(0, row + 1) == well)) {
            // The next row shows the well's next shown peak below this one.
            Number(grid.Text(kColBeginTemp, row + 1), begin);
            Number(grid.Text(kColEndTemp, row + 1), end);
            // With 70.0 to 76.0 in the next row, a begin moved to 75.0 trims that peak's end to
            // 75.0, while a begin of 69.0 is refused.
            if (end > changeTemp) {
                // Trimming it to nothing would leave a peak of no width.
                if (begin >= changeTemp) {
                    status = kStatusNotAvailable;
                } else {
                    neighbour = row + 1;
                    changedCol = kColEndTemp;
                }
            }
        } else if (!beginEdit && grid.IsEmpty(0, row) && row > 1) {
            Number(grid.Text(kColBeginTemp, row - 1), begin);
            Number(grid.Text(kColEndTemp, row - 1), end);
            if (begin < changeTemp) {
                if (end <= changeTemp) {
                    status = kStatusNotAvailable;
                } else {
                    neighbour = row - 1;
                    changedCol = kColBeginTemp;
                }
            }
        }
        if (status == kStatusNotAvailable) {
            platform::Ui().MsgBox(kOverlapsAdjacentPeak, platform::mb::OKOnly);
            return status;
        }
        if (neighbour != 0) {
            const std::string before = grid.Text(changedCol, neighbour);
            // The cell is written first because the override record is read back from the grid.
            // The old text is kept so that it can be restored if the peak cannot be changed.
            grid.SetText(changedCol, neighbour, platform::vb::Format(changeTemp, "0.0"));
            MeltPeakOverrideRec rec;
            LoadMeltPeakOverrideRecFromVAS(rec, neighbour, changedCol);
            status = OverrideMeltPeakRec(rec, neighbour);
            if (status != 0) {
                grid.SetText(changedCol, neighbour, before);
                return status;
            }
            m_ControlFlags.bApplyPending = kTrue;
            ManageControlAccess();
        }
        return 0;
    });
}

// Moves the active begin or end cell to the bar's temperature. The checks run before the cell is
// written, so a refused edit leaves it as it was.
std::int32_t frmDDMeltCurve::ApplyTemperatureBarEdit(double temperature) {
    platform::SpreadModel& grid = vaSpreadDDMCPeakID;
    const int col = grid.ActiveCol();
    const int row = grid.ActiveRow();
    if (m_lPeakEditMode != kEditPeakTempsMode || (col != kColBeginTemp && col != kColEndTemp))
        return kStatusNotAvailable;
    std::int32_t status = ValidateMPUserOverrideData(temperature);
    // The neighbour is corrected only after the temperature has passed the check against the
    // peak's own other end.
    if (status == 0) status = CorrectPeakOverLapping(temperature);
    if (status == 0) {
        // The record is read back from this text, so the peak stores the temperature rounded to
        // one decimal: 75.26 becomes 75.3.
        grid.SetText(col, row, platform::vb::Format(temperature, "0.0"));
        MeltPeakOverrideRec rec;
        LoadMeltPeakOverrideRecFromVAS(rec, row, col);
        status = OverrideMeltPeakRec(rec, row);
        m_ControlFlags.bApplyPending = kTrue;
        m_ControlFlags.bUndoAvailable = kTrue;
        ManageControlAccess();
    }
    Changed.Raise();
    return status;
}

}  // namespace meltcurve
