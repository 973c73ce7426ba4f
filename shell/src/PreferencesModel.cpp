/*
 * Holds the state and behaviour of a preferences form as sheets, colours and flags. Form_Load
 * fills the lists of filters, fluorophores and filter wheel setups, locks the stored rows and
 * leaves a blank row for additions. A define mode opens one list for typing, and a filter clicked
 * in one list is placed in a fluorophore or on a wheel by a second click. New setups gather in
 * pendingSetups, tied to their sheet rows by the id column, while stored ones are read again when
 * selected.
 */
#include "PreferencesModel.h"

#include "common/failure.h"
#include "common/table_hop.h"
#include "platform/registry.h"
#include "platform/ui_service.h"

#include <charconv>

namespace prefs {

namespace {

constexpr int kFilterCol = 1;
constexpr int kExCol = 2;
constexpr int kEmCol = 3;
constexpr int kGridRows = kWheelPositions;

// Indexed by define mode, which counts from 1, hence the empty first entry.
const char* const kInstructions[] = {
    "",
    "To define a filter, click a blank line and type in the filter name.  Spaces are not allowed in the "
    "name.",
    "To define a fluorophore, enter a name.  Then click on a Filter from the Master Filter List.  Then click "
    "on "
    "the Excitation or Emission Column.",
    "To define a FWS, enter a Setup name.   Then click on an excitation or emission filter from the  Fluor "
    "list, "
    "and then click the filter position icon desired in the EX or EM  wheel.",
};

void Message(const std::string& text) {
    platform::Ui().MsgBox(text, platform::mb::OKOnly);
}

// Accepts only text that is a number from end to end. "12" gives 12, while "" and "12x" fail;
// "12x" has by then put 12 in id, so id counts only when this returns true.
bool ParseId(const std::string& text, std::int32_t& id) {
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), id);
    return ec == std::errc() && end == text.data() + text.size();
}

// Filter names sit in columns 2 and 4; columns 1 and 3 hold the position numbers written in
// Form_Load.
int GridCol(Wheel wheel) {
    return wheel == kExWheel ? 2 : 4;
}

PictureColour FilterColour(Wheel wheel) {
    return wheel == kExWheel ? PictureColour::Blue : PictureColour::Red;
}

}  // namespace

frmPreferences::frmPreferences() {
    for (auto& wheel : pictures) wheel.fill(PictureColour::ButtonFace);
}

// ---- load ----

void frmPreferences::Form_Load() {
    common::TrappedVoid("Form_Load", [&] {
        fileDefaults = {"Default Protocol", "Default Plate Setup", "Default Custom Protocol Template",
                        "Default Custom Plate Setup Template"};
        fileDefaultsIndex = 0;
        thermalTexts = {"92.5", "25", "0.1", "40"};
        LoadMasterFilterList();
        LoadMasterFluorophorList();
        for (auto& b : defineButtons) b.tag = "Display";
        sprSetups.nameMaxChars = 20;
        sprSetups.idColumnHidden = true;
        // The grid and blackPosition must be ready before the setups load, because that load
        // already draws the first setup through ShowSetup.
        grdWheels.setMaxRows(kGridRows);
        for (int r = 1; r <= kGridRows; ++r) {
            grdWheels.setText(1, r, std::to_string(r));
            grdWheels.setText(3, r, std::to_string(r));
        }
        blackPosition = 1;
        LoadFilterWheelSetups();
        TabStrip_Click(3);
        // One row is the blank one, so more than one means a stored setup exists. The first is the
        // one shown in the grid and gets the selection colour.
        if (sprSetups.maxRows() > 1) sprSetups.setFore(1, 1, TextColour::Blue);
    });
}

// The loop ends on the first non-zero status, and only kEndOfList is a normal end; anything else
// also sets disabledByLoad, which EndMode does not reset. With three filters read, rows 1 to 3 are
// locked and row 4 is both the blank row and the first new one.
void frmPreferences::LoadMasterFilterList() {
    sprFilters.nameMaxChars = 20;
    sprFilters.setMaxRows(0);
    std::string name;
    std::int32_t s;
    int n = 0;
    while ((s = modTableHop::ReadMasterFilterRec(name, true)) == 0) {
        sprFilters.setMaxRows(++n);
        sprFilters.setText(kFilterCol, n, name);
    }
    if (s != modTableHop::kEndOfList) {
        Message("LoadMasterFilterList: Error in call to ReadMasterFilterRec().");
        defineButtons[0].disabledByLoad = true;
    }
    // What was read is shown read-only either way.
    firstNewFilterRow = n + 1;
    sprFilters.lockBlock(1, 1, 1, n, true, CellColour::ButtonFace);
    sprFilters.setMaxRows(n + 1);
}

// Works like LoadMasterFilterList with three columns per row. firstNewFluorRow later tells
// sprFluors_Click which rows may receive filters.
void frmPreferences::LoadMasterFluorophorList() {
    sprFluors.nameMaxChars = 20;
    sprFluors.setHeading(1, "Fluorophore Name");
    sprFluors.setHeading(2, "Excitation Filter");
    sprFluors.setHeading(3, "Emission Filter");
    sprFluors.setMaxRows(0);
    MasterFluorophoreRec rec;
    std::int32_t s;
    int n = 0;
    while ((s = modTableHop::ReadMasterFluorophoreRec(rec, true)) == 0) {
        sprFluors.setMaxRows(++n);
        sprFluors.setText(1, n, rec.name);
        sprFluors.setText(kExCol, n, rec.exFilter);
        sprFluors.setText(kEmCol, n, rec.emFilter);
    }
    if (s != modTableHop::kEndOfList) {
        Message("LoadMasterFluorophorList: Error in call to ReadMasterFluorophoreRec().");
        defineButtons[1].disabledByLoad = true;
    }
    firstNewFluorRow = n + 1;
    sprFluors.lockBlock(1, 1, 3, n, true, CellColour::ButtonFace);
    sprFluors.setMaxRows(n + 1);
}

void frmPreferences::LoadFilterWheelSetups() {
    sprSetups.setMaxRows(0);
    FilterWheelSetupRec rec;
    std::int32_t s;
    int n = 0;
    while ((s = modTableHop::ReadFilterWheelSetupRec(rec, true)) == 0) {
        sprSetups.setMaxRows(++n);
        sprSetups.setText(1, n, rec.name);
        sprSetups.setText(kIdCol, n, std::to_string(rec.id));
        if (n == 1) {
            ShowSetup(rec, true);
            shownSetupId = rec.id;
        }
    }
    bool loaded = s == modTableHop::kEndOfList;
    if (!loaded) {
        Message("LoadFilterWheelSetups: Error in call to ReadFilterWheelSetupRec().");
        defineButtons[2].disabledByLoad = true;
    } else {
        // New setups are numbered upward from this id, so the Define button is blocked when no
        // number can be read.
        std::string last;
        std::int32_t id = 0;
        if (modTableHop::LoadLastFWSId(last) != 0 || last.empty() || !ParseId(last, id)) {
            Message("LoadFilterWheelSetups: Error in call to LoadLastFWSId(). ");
            defineButtons[2].disabledByLoad = true;
        } else {
            lastSetupId = id;
        }
    }
    firstNewSetupRow = n + 1;
    sprSetups.lockBlock(1, 1, 2, n, true, CellColour::ButtonFace);
    sprSetups.setMaxRows(n + 1);
}

void frmPreferences::TabStrip_Click(int tab) {
    // Tabs count from 1 and frames from 0; a tab out of range leaves the current frame showing.
    if (tab < 1 || tab > 3) return;
    selectedTab = tab;
    for (int i = 0; i < 3; ++i) frameVisible[static_cast<std::size_t>(i)] = i + 1 == tab;
}

// ---- define modes ----

void frmPreferences::cmdDefine_Click(int mode) {
    common::TrappedVoid("cmdDefine_Click", [&] {
        if (mode < kDefineFilters || mode > kDefineSetups) return;
        const auto& button = defineButtons[static_cast<std::size_t>(mode - 1)];
        if (!button.enabled()) return;
        // The tag is the switch: "Display" starts the mode, and the "Define" set by StartMode
        // makes the next click end it.
        if (button.tag == "Display") {
            StartMode(mode);
        } else {
            EndMode();
        }
    });
}

// Blocks the other two buttons, so one mode runs at a time, and holds saving off until EndMode.
// The list a mode draws on stays visible: filters while defining fluorophores, fluorophores while
// defining setups.
void frmPreferences::StartMode(int mode) {
    editMode = static_cast<std::int16_t>(mode);
    auto& button = defineButtons[static_cast<std::size_t>(mode - 1)];
    button.tag = "Define";
    button.caption = "Finished";
    instructionText = kInstructions[mode];
    instructionVisible = true;
    for (int i = 0; i < 3; ++i) {
        if (i + 1 == mode) continue;
        defineButtons[static_cast<std::size_t>(i)].disabledByMode = true;
        areas[static_cast<std::size_t>(i)].labelEnabled = false;
    }
    saveEnabled = false;
    const PrefSheet* sheets[] = {&sprFilters, &sprFluors, &sprSetups};
    cursorSheet = mode;
    cursorCol = 1;
    // The last row is the blank one kept for a new entry.
    cursorRow = sheets[mode - 1]->maxRows();
    switch (mode) {
        case kDefineFilters:
            areas[1].visible = false;
            areas[2].visible = false;
            wheelGridVisible = false;
            break;
        case kDefineFluors:
            areas[2].visible = false;
            wheelGridVisible = false;
            break;
        default:
            areas[0].visible = false;
            ClearGrid();
            ShowBlackPosition();
            FormatGrid();
            // No setup is selected yet, and with 0 here picWheel_Click changes no setup.
            shownSetupId = 0;
            break;
    }
}

void frmPreferences::EndMode() {
    editMode = kDisplay;
    for (auto& b : defineButtons) {
        b.tag = "Display";
        b.caption = "Define";
        // Lifts only the block set by StartMode; disabledByLoad stays as the load left it.
        b.disabledByMode = false;
    }
    for (auto& a : areas) a = SheetArea{};
    wheelGridVisible = true;
    saveEnabled = true;
    instructionVisible = false;
}

// Returns the key to accept, or 0 to discard it. Names may not hold spaces, and a sheet takes keys
// only in its own mode.
int frmPreferences::KeyPress(int sheetMode, int keyAscii) const {
    if (keyAscii == 32 || editMode != sheetMode) return 0;
    return keyAscii;
}

namespace {

// What typing `text` leaves in a cell: keys the sheet discards are dropped and the
// column's length limit holds.
std::string Typed(const frmPreferences& form, const PrefSheet& sheet, int sheetMode, int col,
                  const std::string& text) {
    std::string kept;
    for (char c : text) {
        // The cast keeps characters above 127 from arriving as negative numbers. Discarded keys do
        // not count towards the limit, and a limit of 0 means none: "Red 2" is kept as "Red2",
        // four characters.
        if (form.KeyPress(sheetMode, static_cast<unsigned char>(c)) == 0) continue;
        if (sheet.maxChars(col) > 0 && static_cast<int>(kept.size()) >= sheet.maxChars(col)) break;
        kept += c;
    }
    return kept;
}

bool Editable(const PrefSheet& sheet, int col, int row) {
    return sheet.valid(col, row) && !sheet.cell(col, row).locked;
}

}  // namespace

// The text is stored before the change handler runs, as the handler reads the name back from the
// sheet. Stored filters are locked and therefore refused.
void frmPreferences::TypeFilter(int row, const std::string& text) {
    if (!Editable(sprFilters, 1, row) || editMode != kDefineFilters) return;
    sprFilters.setText(1, row, Typed(*this, sprFilters, kDefineFilters, 1, text));
    sprFilters_Change(1, row);
}

void frmPreferences::TypeFluor(int row, const std::string& text) {
    if (!Editable(sprFluors, 1, row) || editMode != kDefineFluors) return;
    sprFluors.setText(1, row, Typed(*this, sprFluors, kDefineFluors, 1, text));
    sprFluors_Change(1, row);
}

void frmPreferences::TypeSetup(int row, const std::string& text) {
    if (!Editable(sprSetups, 1, row) || editMode != kDefineSetups) return;
    sprSetups.setText(1, row, Typed(*this, sprSetups, kDefineSetups, 1, text));
    sprSetups_Change(1, row);
}

// ---- names ----

void frmPreferences::MakeUnique(PrefSheet& sheet, int col, int row, int rows, const std::string& message) {
    // Adds "1" until no other row has the name, with a message for each clash. With "Red" in row 1
    // and "Red1" in row 2, "Red" typed in row 3 becomes "Red1", clashes again and ends as "Red11"
    // after two messages. The restart is needed because the longer name may match a row already
    // passed.
    std::string name = sheet.text(col, row);
    for (int r = 1; r <= rows; ++r) {
        if (r == row || !platform::registry::SameName(sheet.text(col, r), name)) continue;
        Message(message);
        name += "1";
        sheet.setText(col, row, name);
        r = 0;  // compare again from the first row
    }
}

void frmPreferences::sprFilters_Change(int col, int row) {
    common::TrappedVoid("sprFilters_Change", [&] {
        if (row <= 0 || col <= 0) return;
        const std::string name = sprFilters.text(col, row);
        if (!name.empty() && name.find("_!_") != std::string::npos) {
            Message(name + " contains " + "_!_" + ", " +
                    "a special token that may not be part of a filter name.");
        }
        if (!name.empty()) {
            MakeUnique(sprFilters, col, row, sprFilters.maxRows(),
                       "This is a duplicate. Filter names must be unique.");
            // Filling the blank last row adds a new one below it, while clearing a row further up
            // deletes that row, so the sheet keeps a place for the next name.
            if (row == sprFilters.maxRows()) sprFilters.setMaxRows(row + 1);
        } else if (row != sprFilters.maxRows()) {
            sprFilters.deleteRow(row);
        }
    });
}

void frmPreferences::sprFluors_Change(int col, int row) {
    common::TrappedVoid("sprFluors_Change", [&] {
        if (row <= 0 || col <= 0) return;
        // Close up the empty rows, following the edited one as it moves.
        int edited = row;
        // r moves on only past a filled row, since a deletion brings the next row up to r; seen is
        // what ends the loop. If row 4 was edited and row 2 is blank, deleting row 2 makes edited
        // 3. Deleting the edited row itself makes it 0, and no name is left to check.
        for (int r = 1, seen = 1; seen <= sprFluors.maxRows(); ++seen) {
            if (!sprFluors.rowEmpty(r)) {
                ++r;
                continue;
            }
            sprFluors.deleteRow(r);
            if (r < edited) {
                --edited;
            } else if (r == edited) {
                edited = 0;
            }
        }
        if (edited == 0 || sprFluors.text(col, edited).empty()) return;
        const int filled = CalculateFilledRows(sprFluors);
        MakeUnique(sprFluors, col, edited, filled, "This is a duplicate. Fluorophore names must be unique.");
        // The filled rows now stand together at the top, so one more gives the blank row for the
        // next entry.
        sprFluors.setMaxRows(filled + 1);
    });
}

// First half of giving a fluorophore its filter: the name waits in pickedFilter until
// sprFluors_Click places it.
void frmPreferences::sprFilters_Click(int col, int row) {
    if (editMode == kDefineFluors && row >= 1) pickedFilter = sprFilters.text(col, row);
}

void frmPreferences::sprFluors_Click(int col, int row) {
    common::TrappedVoid("sprFluors_Click", [&] {
        if (row < 1 || row > sprFluors.maxRows()) return;
        // Only rows added since the load take a filter. The pick is used up, so another click
        // without a new pick empties the cell.
        if (editMode == kDefineFluors && (col == kExCol || col == kEmCol) && row >= firstNewFluorRow) {
            sprFluors.setText(col, row, pickedFilter);
            pickedFilter.clear();
        } else if (editMode == kDefineSetups && (col == kExCol || col == kEmCol)) {
            // In setup mode the same columns are a source instead, stored rows included;
            // picWheel_Click places the name.
            pickedWheelFilter = sprFluors.text(col, row);
        }
    });
}

// Keeps the sheet and pendingSetups in step through the id column, because row numbers shift when
// a row is deleted. A name in a row without an id creates a pending setup, a name in a row with
// one renames it, and an emptied name drops it.
void frmPreferences::sprSetups_Change(int col, int row) {
    common::TrappedVoid("sprSetups_Change", [&] {
        if (row < 1 || col < 1) return;
        const std::string idText = sprSetups.text(kIdCol, row);
        std::int32_t id = 0;
        const bool hasId = !idText.empty() && ParseId(idText, id);
        if (!sprSetups.text(col, row).empty()) {
            // Runs first so that the name made unique, not the typed one, reaches the pending
            // record.
            MakeUnique(sprSetups, col, row, sprSetups.maxRows(),
                       "This is a duplicate. Filter Wheel Setup names must be unique.");
            if (hasId) {
                int p = PendingIndex(id);
                if (p >= 0) pendingSetups[static_cast<std::size_t>(p)].name = sprSetups.text(col, row);
                return;
            }
            FilterWheelSetupRec rec;
            // With a last id of 7 the new setup gets 8. Removing a setup does not lower the
            // counter, so its id is not given to the next one.
            rec.id = ++lastSetupId;
            rec.name = sprSetups.text(col, row);
            InitializeFilterPositions(rec);
            // Makes the new setup the target of wheel clicks at once.
            shownSetupId = rec.id;
            sprSetups.setText(kIdCol, row, std::to_string(rec.id));
            pendingSetups.push_back(rec);
            sprSetups.setMaxRows(sprSetups.maxRows() + 1);
            return;
        }
        if (hasId) {
            RemovePendingSetup(PendingIndex(id));
            shownSetupId = 0;
        }
        if (row != sprSetups.maxRows()) {
            sprSetups.deleteRow(row);
        } else {
            // The last row is kept and loses its id, so that a name typed there later counts as a
            // new setup.
            sprSetups.setText(kIdCol, row, "");
        }
        ClearGrid();
    });
}

// ---- the wheel grid ----

void frmPreferences::ClearGrid() {
    for (int r = 1; r <= kGridRows; ++r) {
        grdWheels.setText(GridCol(kExWheel), r, "");
        grdWheels.setText(GridCol(kEmWheel), r, "");
    }
    for (auto& wheel : pictures) wheel.fill(PictureColour::ButtonFace);
}

// blackPosition is a grid row counted from 1, while pictures count from 0, hence the minus one
// below.
void frmPreferences::ShowBlackPosition() {
    for (Wheel w : {kExWheel, kEmWheel}) {
        grdWheels.setText(GridCol(w), blackPosition, kBlackFilter);
        pictures[w][static_cast<std::size_t>(blackPosition - 1)] = PictureColour::Black;
    }
}

void frmPreferences::FormatGrid() {
    for (int r = 1; r <= kGridRows; ++r) {
        for (int c = 1; c <= grdWheels.columns(); ++c) {
            if (auto* cell = grdWheels.at(c, r)) cell->locked = true;
        }
        grdWheels.setBack(GridCol(kExWheel), r, CellColour::White);
        grdWheels.setBack(GridCol(kEmWheel), r, CellColour::White);
    }
}

// Record positions count from 0 and grid rows from 1: position 3 goes to row 4 and picture 3. An
// unnamed entry at the black position is drawn as black without changing the record. A stored
// setup is locked across columns 2 to 4; for a pending one the two name columns are unlocked.
void frmPreferences::ShowSetup(const FilterWheelSetupRec& rec, bool stored) {
    for (Wheel w : {kExWheel, kEmWheel}) {
        const auto& entries = w == kExWheel ? rec.ex : rec.em;
        for (const auto& entry : entries) {
            // A position outside the wheel would index past the end of pictures.
            if (entry.position < 0 || entry.position >= kWheelPositions) continue;
            const int row = entry.position + 1;
            auto& picture = pictures[w][static_cast<std::size_t>(entry.position)];
            if (!entry.filterName.empty()) {
                grdWheels.setText(GridCol(w), row, entry.filterName);
                if (entry.filterName == kBlackFilter) {
                    picture = PictureColour::Black;
                    if (row != blackPosition) {
                        Message(
                            "This Filter Wheel Setup has the Black filter in a different position than the "
                            "default.");
                    }
                } else {
                    picture = FilterColour(w);
                }
            } else if (row == blackPosition) {
                grdWheels.setText(GridCol(w), row, kBlackFilter);
                picture = PictureColour::Black;
            } else {
                grdWheels.setText(GridCol(w), row, "");
                picture = PictureColour::ButtonFace;
            }
        }
    }
    if (stored) {
        grdWheels.lockBlock(2, 1, 4, kGridRows, true, CellColour::ButtonFace);
    } else {
        grdWheels.lockBlock(2, 1, 2, kGridRows, false, CellColour::White);
        grdWheels.lockBlock(4, 1, 4, kGridRows, false, CellColour::White);
    }
}

// The row decides the source: with five stored setups, rows 1 to 5 are read again by id, and later
// rows come from pendingSetups. A row without a name shows a wheel with just the black position
// and resets shownSetupId, so wheel clicks change no setup there.
void frmPreferences::sprSetups_LeaveCell(int col, int row, int newCol, int newRow) {
    common::TrappedVoid("sprSetups_LeaveCell", [&] {
        if (newRow < 1 || newCol < 1 || row < 1 || col < 1) return;
        sprSetups.setFore(col, row, TextColour::Black);
        if (sprSetups.text(newCol, newRow).empty()) {
            ClearGrid();
            ShowBlackPosition();
            FormatGrid();
            shownSetupId = 0;
            return;
        }
        sprSetups.setFore(newCol, newRow, TextColour::Blue);
        std::int32_t id = 0;
        // Without a usable id the grid and shownSetupId stay on the previous setup.
        if (!ParseId(sprSetups.text(kIdCol, newRow), id)) return;
        shownSetupId = id;
        if (newRow < firstNewSetupRow) {
            FilterWheelSetupRec rec;
            rec.id = id;
            if (modTableHop::ReadFilterWheelSetupRecById(rec) == 0) ShowSetup(rec, true);
        } else if (int p = PendingIndex(id); p >= 0) {
            ShowSetup(pendingSetups[static_cast<std::size_t>(p)], false);
        }
    });
}

void frmPreferences::picWheel_Click(Wheel wheel, int index) {
    common::TrappedVoid("picWheel_Click", [&] {
        if (index < 0 || index >= kWheelPositions) return;
        // The black position is fixed and takes no other filter. Returning here also keeps the
        // pick for the next click.
        if (editMode != kDefineSetups || index + 1 == blackPosition) return;
        // Only pending setups can change; a stored one is not in pendingSetups, so p is -1.
        int p = shownSetupId != 0 ? PendingIndex(shownSetupId) : -1;
        if (p >= 0) {
            grdWheels.setText(GridCol(wheel), index + 1, pickedWheelFilter);
            auto& rec = pendingSetups[static_cast<std::size_t>(p)];
            auto& entry = (wheel == kExWheel ? rec.ex : rec.em)[static_cast<std::size_t>(index)];
            // Updated together with the grid and the picture, so a later ShowSetup draws the same
            // state. An empty pick clears the position.
            entry = {pickedWheelFilter, static_cast<std::int16_t>(index)};
            pictures[wheel][static_cast<std::size_t>(index)] =
                pickedWheelFilter.empty() ? PictureColour::ButtonFace : FilterColour(wheel);
        }
        // The pick is used up even when no setup could take it.
        pickedWheelFilter.clear();
    });
}

// ---- services ----

int frmPreferences::CalculateFilledRows(const PrefSheet& sheet) const {
    // Stops at the first blank row, so rows below a gap are not counted; sprFluors_Change closes
    // the gaps before calling this.
    int n = 0;
    while (n < sheet.maxRows() && !sheet.rowEmpty(n + 1)) ++n;
    return n;
}

int frmPreferences::PendingIndex(std::int32_t id) const {
    for (std::size_t i = 0; i < pendingSetups.size(); ++i) {
        if (pendingSetups[i].id == id) return static_cast<int>(i);
    }
    return -1;
}

std::int32_t frmPreferences::RemovePendingSetup(int index) {
    // Takes the -1 that PendingIndex gives for an unknown id and answers with an error code,
    // leaving the list alone.
    if (index < 0 || index >= static_cast<int>(pendingSetups.size())) return modTableHop::kNoLastFWSId;
    pendingSetups.erase(pendingSetups.begin() + index);
    return 0;
}

// Answers as bits: 1 for an empty excitation wheel, 2 for an empty emission wheel, 3 for both. The
// black filter counts as empty, so black alone on excitation with another filter on emission gives
// 1.
int frmPreferences::EmptyWheels(const FilterWheelSetupRec& rec) {
    auto empty = [](const auto& wheel) {
        for (const auto& p : wheel) {
            if (!p.filterName.empty() && p.filterName != kBlackFilter) return false;
        }
        return true;
    };
    return (empty(rec.ex) ? 1 : 0) + (empty(rec.em) ? 2 : 0);
}

// Compares with ==, where MakeUnique goes through SameName, and sees newly typed rows as well as
// loaded ones.
bool frmPreferences::InFilterSheet(const std::string& name) const {
    for (int r = 1; r <= sprFilters.maxRows(); ++r) {
        if (sprFilters.text(kFilterCol, r) == name) return true;
    }
    return false;
}

}  // namespace prefs
