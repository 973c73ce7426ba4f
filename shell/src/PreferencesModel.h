// The preferences window: the optical catalog shown read-only, with new filters,
// fluorophores and filter wheel setups defined on its Optical tab and stored by
// Save Settings. The User and Thermal tabs only show values.
//
// This is the window's state and its event handlers; frmPreferencesView shows it.
#pragma once

#include "PreferencesSheet.h"
#include "common/optical_records.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace prefs {

// The filter wheel setups sheet's column of setup ids.
inline constexpr int kIdCol = 2;

enum class PictureColour { ButtonFace, Blue, Red, Black };

enum EditMode : std::int16_t { kDisplay = 0, kDefineFilters = 1, kDefineFluors = 2, kDefineSetups = 3 };
enum Wheel { kExWheel = 0, kEmWheel = 1 };

struct DefineButton {
    std::string tag = "Display";
    std::string caption = "Define";
    bool disabledByMode = false;
    bool disabledByLoad = false;  // its list failed to load; stays off
    bool enabled() const { return !disabledByMode && !disabledByLoad; }
};

struct SheetArea {
    bool visible = true;
    bool labelEnabled = true;
};

class frmPreferences {
public:
    frmPreferences();

    // ---- events ----
    void Form_Load();
    void TabStrip_Click(int tab);    // 1 User, 2 Thermal, 3 Optical
    void cmdDefine_Click(int mode);  // the Define button of a sheet: 1 filters, 2 fluorophores, 3 setups
    void cmdSaveSettings_Click();
    // Change events come after the user's text is in the cell.
    void sprFilters_Change(int col, int row);
    void sprFilters_Click(int col, int row);
    void sprFluors_Change(int col, int row);
    void sprFluors_Click(int col, int row);
    void sprSetups_Change(int col, int row);
    void sprSetups_LeaveCell(int col, int row, int newCol, int newRow);
    // Key press of a sheet (mode 1, 2 or 3 names it): the key, or 0 when discarded.
    int KeyPress(int sheetMode, int keyAscii) const;
    void picWheel_Click(Wheel wheel, int index);  // index 0 to 5

    // Typing into a cell: sets the text and raises the sheet's change event.
    void TypeFilter(int row, const std::string& text);
    void TypeFluor(int row, const std::string& text);
    void TypeSetup(int row, const std::string& text);

    // ---- services ----
    int CalculateFilledRows(const PrefSheet& sheet) const;
    // 1 excitation wheel empty, 2 emission wheel empty, 3 both, 0 neither.
    static int EmptyWheels(const FilterWheelSetupRec& rec);
    // Removes pending setup `index`; 1060 when that cannot be done.
    std::int32_t RemovePendingSetup(int index);
    // Every filter of the setup must be a filter of some fluorophore row.
    bool CheckWheelFilters(const FilterWheelSetupRec& rec);

    // ---- controls ----
    int selectedTab = 3;
    std::array<bool, 3> frameVisible{false, false, true};
    std::vector<std::string> fileDefaults;
    int fileDefaultsIndex = -1;
    std::array<std::string, 4> thermalTexts;  // hot start, idle, offset, sample volume

    PrefSheet sprFilters{1};
    PrefSheet sprFluors{3};
    PrefSheet sprSetups{2};
    PrefSheet grdWheels{4};          // six rows: position, EX filter, position, EM filter
    std::array<SheetArea, 3> areas;  // filter sheet, fluorophore sheet, setup sheet
    bool wheelGridVisible = true;
    std::array<std::array<PictureColour, 6>, 2> pictures{};
    std::array<DefineButton, 3> defineButtons;
    bool saveEnabled = true;
    std::string instructionText;
    bool instructionVisible = false;
    // The cell that a define mode puts the cursor in (sheet mode, column, row).
    int cursorSheet = 0, cursorCol = 0, cursorRow = 0;

    // ---- state ----
    std::int16_t blackPosition = 1;
    std::int16_t editMode = kDisplay;
    std::string pickedFilter;
    std::string pickedWheelFilter;
    std::int32_t shownSetupId = 0;
    int firstNewFilterRow = 1;
    int firstNewFluorRow = 1;
    int firstNewSetupRow = 1;
    std::int32_t lastSetupId = 0;
    std::vector<FilterWheelSetupRec> pendingSetups;

private:
    void LoadMasterFilterList();
    void LoadMasterFluorophorList();
    void LoadFilterWheelSetups();
    void StartMode(int mode);
    void EndMode();
    // Appends "1" until no other row of the column has the name (case ignored).
    void MakeUnique(PrefSheet& sheet, int col, int row, int rows, const std::string& message);
    void ClearGrid();
    void ShowBlackPosition();
    void FormatGrid();
    void ShowSetup(const FilterWheelSetupRec& rec, bool stored);
    int PendingIndex(std::int32_t id) const;
    bool InFilterSheet(const std::string& name) const;
    void SaveFilters();
    void SaveFluorophores();
    bool SaveSetups();  // false when the save must stop
    void TidySetupSheet();
};

}  // namespace prefs
