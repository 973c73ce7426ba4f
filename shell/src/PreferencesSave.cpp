// Save Settings of the preferences window: new filters, fluorophores and filter
// wheel setups are tested, marked and stored.
#include "PreferencesModel.h"

#include "common/failure.h"
#include "common/table_hop.h"
#include "platform/ui_service.h"

#include <charconv>
#include <map>

namespace prefs {

// Filters go first, then the fluorophores that name them, then the setups, whose filters are
// looked up in the fluorophore rows. A false from SaveSetups skips the last call; rows that the
// first two steps could not store do not stop the sequence.
void frmPreferences::cmdSaveSettings_Click() {
    common::TrappedVoid("cmdSaveSettings_Click", [&] {
        SaveFilters();
        SaveFluorophores();
        if (!SaveSetups()) return;
        UpdateEPSFluorSynonymRec();
    });
}

void frmPreferences::SaveFilters() {
    // The first new row stays where it is: a later save meets these names as 1144.
    for (int r = firstNewFilterRow; r <= sprFilters.maxRows(); ++r) {
        const std::string name = sprFilters.text(1, r);
        // A row is locked only when the write answers 0; a blank row is passed over and a refused
        // name stays editable.
        if (!name.empty() && modTableHop::WriteMasterFilterRec(name, false) == 0) {
            sprFilters.lockBlock(1, r, 1, r, true, CellColour::ButtonFace);
        }
    }
}

// Once a row fails a test, valid stays false for the rest of the pass, so the rows after it are
// marked but not stored. Rows stored before it are already locked and lie above firstNewFluorRow,
// so the next save does not write them again.
void frmPreferences::SaveFluorophores() {
    bool valid = true;
    bool emptyTail = false;
    const int last = sprFluors.maxRows();
    for (int r = firstNewFluorRow; r <= last; ++r) {
        MasterFluorophoreRec rec;
        if (!sprFluors.text(1, r).empty()) {
            rec.name = sprFluors.text(1, r);
            sprFluors.setBack(1, r, CellColour::White);
        } else {
            sprFluors.setBack(1, r, CellColour::Yellow);
            valid = false;
        }
        // Excitation, then emission: a filter must be one of the master filter sheet.
        for (int col : {2, 3}) {
            const std::string filter = sprFluors.text(col, r);
            if (filter.empty()) {
                if (col == 2) {
                    // In a wholly blank row the missing name has already cleared valid. Column 2
                    // then sets emptyTail and turns yellow, and the empty column 3 turns columns 1
                    // and 2 white again, so a blank row left for typing ends up unmarked.
                    if (!valid) emptyTail = true;
                    sprFluors.setBack(col, r, CellColour::Yellow);
                    valid = false;
                } else if (valid) {
                    sprFluors.setBack(col, r, CellColour::Yellow);
                    valid = false;
                } else if (!emptyTail) {
                    sprFluors.setBack(col, r, CellColour::Yellow);
                } else {
                    sprFluors.setBack(1, r, CellColour::White);
                    sprFluors.setBack(2, r, CellColour::White);
                }
            } else if (InFilterSheet(filter)) {
                (col == 2 ? rec.exFilter : rec.emFilter) = filter;
                sprFluors.setBack(col, r, CellColour::White);
            } else {
                // The unknown name is wiped from the cell, so the row cannot be stored until
                // another filter is entered.
                sprFluors.setText(col, r, "");
                valid = false;
            }
        }
        if (!valid) continue;  // later rows are still tested and marked
        std::int32_t s = modTableHop::WriteMasterFluorophoreRec(rec, false, false);
        if (s == modTableHop::kExists) {
            platform::Ui().MsgBox(rec.name +
                                  " has already been defined.  All fluorophore names must be unique.");
        } else if (s != 0) {
            // This ends the fluorophore pass alone: cmdSaveSettings_Click still goes on to
            // SaveSetups.
            return;
        } else {
            sprFluors.lockBlock(1, r, 3, r, true, CellColour::ButtonFace);
            firstNewFluorRow = r + 1;
        }
    }
}

// Ties each new row to its record in pendingSetups by the id in kIdCol. Blanking that id marks the
// row for removal by TidySetupSheet, which then lists whatever is still in pendingSetups again.
bool frmPreferences::SaveSetups() {
    const int last = sprSetups.maxRows();
    for (int r = firstNewSetupRow; r <= last; ++r) {
        const std::string idText = sprSetups.text(kIdCol, r);
        if (idText.empty()) continue;
        std::int32_t id = 0;
        auto [end, ec] = std::from_chars(idText.data(), idText.data() + idText.size(), id);
        // The whole text must be a number: "12" is looked up, while "12x" stops before its end and
        // gives -1, as for an id that is not pending.
        int p = ec == std::errc() && end == idText.data() + idText.size() ? PendingIndex(id) : -1;
        if (p < 0) {
            sprSetups.setText(kIdCol, r, "");
            continue;
        }
        if (sprSetups.text(1, r).empty()) {
            // An emptied name discards the setup, so its record has to go as well, or
            // TidySetupSheet would list it again.
            RemovePendingSetup(p);
            sprSetups.setText(kIdCol, r, "");
            continue;
        }
        auto& setup = pendingSetups[static_cast<std::size_t>(p)];
        if (EmptyWheels(setup) != 0) {
            sprSetups.setText(kIdCol, r, "");  // stays pending; listed again below
            continue;
        }
        if (!CheckWheelFilters(setup)) {
            // The id stays in the row, so TidySetupSheet can find the yellow mark and carry it
            // over.
            sprSetups.setBack(1, r, CellColour::Yellow);
            continue;
        }
        std::int32_t s = modTableHop::WriteFilterWheelSetupRec(setup, false);
        if (s == 0) {
            // Must be read before the erase, after which the setup reference no longer refers to
            // this record.
            const bool shown = setup.id == shownSetupId;
            pendingSetups.erase(pendingSetups.begin() + p);
            // Stored rows stay above the first new row, in the order they were stored.
            sprSetups.moveRow(r, firstNewSetupRow);
            // With firstNewSetupRow at 4 and row 6 stored, row 6 moves to 4, rows 4 and 5 become 5
            // and 6, and the loop goes on at 7, so no row is missed.
            ++firstNewSetupRow;
            if (shown) grdWheels.lockBlock(2, 1, 4, kWheelPositions, true, CellColour::ButtonFace);
        } else if (s == modTableHop::kExists) {
            // The "1" goes into the record, not the sheet. Blanking the id drops the old row, and
            // the new name is listed from the record for the next save to try.
            setup.name += "1";
            sprSetups.setText(kIdCol, r, "");
        } else if (s == modTableHop::kNoLastFWSId) {
            platform::Ui().MsgBox("Error in saving Filter Wheel Setup records. Quitting save operation.");
            return false;
        }
    }
    TidySetupSheet();
    return true;
}

// Rebuilds the sheet as stored rows, then pending setups, then one blank row. It relies on
// SaveSetups having moved firstNewSetupRow past the stored rows.
void frmPreferences::TidySetupSheet() {
    // Rows of pending setups keep their marks when they are listed again.
    std::map<std::int32_t, PrefCell> marks;
    for (int r = firstNewSetupRow; r <= sprSetups.maxRows(); ++r) {
        std::int32_t id = 0;
        const std::string& t = sprSetups.text(kIdCol, r);
        if (!t.empty() && std::from_chars(t.data(), t.data() + t.size(), id).ec == std::errc()) {
            marks[id] = sprSetups.cell(1, r);
        }
    }
    // Runs from the bottom up because deleteRow pulls the rows below up by one; going down would
    // skip the row that moves into the gap. The row count does not change, so blank rows gather at
    // the bottom until setMaxRows cuts them off.
    for (int r = sprSetups.maxRows(); r >= 1; --r) {
        if (!sprSetups.text(kIdCol, r).empty()) continue;
        if (r == sprSetups.maxRows()) {
            sprSetups.clearRow(r);
        } else {
            sprSetups.deleteRow(r);
        }
    }
    if (firstNewSetupRow > 1) {
        sprSetups.lockBlock(1, 1, 2, firstNewSetupRow - 1, true, CellColour::ButtonFace);
    }
    sprSetups.setMaxRows(firstNewSetupRow);
    sprSetups.clearRow(firstNewSetupRow);
    for (const auto& setup : pendingSetups) {
        const int r = sprSetups.maxRows();
        if (auto it = marks.find(setup.id); it != marks.end()) *sprSetups.at(1, r) = it->second;
        sprSetups.setText(1, r, setup.name);
        sprSetups.setText(kIdCol, r, std::to_string(setup.id));
        // Adds the blank row that the next setup fills. With firstNewSetupRow at 3 and two pending
        // setups, they land in rows 3 and 4, and row 5 stays blank.
        sprSetups.setMaxRows(r + 1);
    }
    // Editable and white, unless a failed check marked it.
    const bool marked = sprSetups.cell(1, firstNewSetupRow).back == CellColour::Yellow;
    // lockBlock sets the background together with the lock, so the mark is read beforehand and
    // passed back in.
    sprSetups.lockBlock(1, firstNewSetupRow, 1, firstNewSetupRow, false,
                        marked ? CellColour::Yellow : CellColour::White);
}

// Stops at the first filter that no fluorophore row uses, so one call marks at most one grid cell:
// an unused emission filter at index 2 colours column 4, row 3. Empty positions and kBlackFilter
// pass, and names must match in letter case too.
bool frmPreferences::CheckWheelFilters(const FilterWheelSetupRec& rec) {
    auto used = [&](int col, const std::string& filter) {
        for (int r = 1; r <= sprFluors.maxRows(); ++r) {
            if (sprFluors.text(col, r) == filter) return true;
        }
        return false;
    };
    // The setup's own filters are checked; the grid shows the mark when it is the shown one.
    for (int i = 0; i < kWheelPositions; ++i) {
        const auto idx = static_cast<std::size_t>(i);
        const struct {
            const std::string& filter;
            int fluorCol, gridCol;
        } checks[] = {{rec.ex[idx].filterName, 2, 2}, {rec.em[idx].filterName, 3, 4}};
        for (const auto& c : checks) {
            if (c.filter.empty() || c.filter == kBlackFilter || used(c.fluorCol, c.filter)) continue;
            if (rec.id == shownSetupId) grdWheels.setBack(c.gridCol, i + 1, CellColour::Yellow);
            return false;
        }
    }
    return true;
}

}  // namespace prefs
