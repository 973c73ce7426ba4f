// The edit options of the Workshop's protocol grid.
#include "protocol/pcol_options.h"

#include "common/failure.h"
#include "grid_cells.h"
#include "protocol/pcol_lookups.h"
#include "protocol/pcol_timing.h"

#include <climits>
#include <initializer_list>

namespace protocol::modTOPcolUtils {

using detail::IsChecked;
using detail::Trimmed;
using platform::SpreadModel;

namespace {

void Show(SpreadModel& grid, std::initializer_list<int> cols, bool shown) {
    for (int col : cols) grid.SetColHidden(col, !shown);
}

// Row 0 is the header row. A width of 0 leaves the column as wide as it is.
void ShowWithHeader(SpreadModel& grid, int col, const char* header, double width) {
    grid.SetText(col, 0, header);
    if (width > 0) grid.SetColWidth(col, width);
    grid.SetColHidden(col, false);
}

void ShowRepeatColumns(SpreadModel& grid) {
    grid.SetColWidth(pcol::HowOften, kRepeatColWidth);
    grid.SetColWidth(pcol::BeginRepeat, kRepeatColWidth);
    Show(grid, {pcol::HowOften, pcol::BeginRepeat}, true);
}

bool AnyChecked(const platform::ListModel& options, std::initializer_list<int> items) {
    for (int item : items)
        if (options.Checked(item)) return true;
    return false;
}

}  // namespace

// Returns false when an option may not be switched off because its column still holds data;
// nothing has been hidden by then, and the caller has to keep the option checked. With force the
// data is not looked at and the column is hidden anyway. Hiding does not empty the cells.
bool ShowEditOptionColumns(ProtocolGridForm& workshop, std::int16_t item, bool checked, bool force) {
    SpreadModel& grid = workshop.grid;
    platform::ListModel& options = workshop.editOptions;
    auto refused = [&](int col) {
        return !force && !IsPcolColumnBlank(grid, static_cast<std::int16_t>(col));
    };
    // An increment option: its column, and begin repeat / how often while any increment option is on.
    auto incrementOption = [&](int col, const char* header, std::initializer_list<int> others,
                               bool keepForMelt) {
        if (checked) {
            ShowWithHeader(grid, col, header, kIncrementColWidth);
            ShowRepeatColumns(grid);
            return true;
        }
        // The test comes before any change, so a refusal leaves the grid as it was.
        if (refused(col)) return false;
        // A melt curve step takes its temperature change from the same two columns, so they stay
        // visible while that option is on.
        if (!(keepForMelt && options.Checked(editopt::MeltCurve))) grid.SetColHidden(col, true);
        // The list holds the other three increment options. The one being switched off is left
        // out, as its own check mark may still be set at this point.
        if (!AnyChecked(options, others)) Show(grid, {pcol::HowOften, pcol::BeginRepeat}, false);
        return true;
    };

    switch (item) {
        case editopt::InfiniteHold:
            if (checked) {
                ShowWithHeader(grid, pcol::Hold, "Hold", 0);
                return true;
            }
            if (refused(pcol::Hold)) return false;
            grid.SetColHidden(pcol::Hold, true);
            return true;
        case editopt::Gradient:
            if (checked) {
                Show(grid, {pcol::Gradient, pcol::Range}, true);
                return true;
            }
            // Only the Gradient marks decide; Range is hidden along with them whatever it
            // contains.
            if (refused(pcol::Gradient)) return false;
            Show(grid, {pcol::Gradient, pcol::Range}, false);
            return true;
        case editopt::MeltCurve:
            if (checked) {
                grid.SetColHidden(pcol::MeltCurve, false);
                grid.SetColHidden(pcol::TargetTemp, true);
                // Both temperature columns are opened because ValidateMeltCurve rejects a melt
                // curve step that has neither an increment nor a decrement.
                ShowWithHeader(grid, pcol::PlusTemp, " + Temp", kIncrementColWidth);
                ShowWithHeader(grid, pcol::MinusTemp, " - Temp", kIncrementColWidth);
                grid.SetColWidth(pcol::HowOften, kRepeatColWidth);
                grid.SetColWidth(pcol::BeginRepeat, kRepeatColWidth);
                // A melt curve alone does not need the repeat columns; they stay only for an
                // ordinary increment option.
                if (!AnyChecked(options, {3, 4, 5, 6}))
                    Show(grid, {pcol::HowOften, pcol::BeginRepeat}, false);
                return true;
            }
            if (refused(pcol::MeltCurve)) return false;
            Show(grid, {pcol::MeltCurve, pcol::TargetTemp}, false);
            // Temperature changes of ordinary steps keep their column through their own option.
            for (auto [col, option] : {std::pair{pcol::PlusTemp, editopt::IncrementTemp},
                                       std::pair{pcol::MinusTemp, editopt::DecrementTemp}}) {
                // An option that is already on keeps its column. Otherwise a blank column is
                // hidden, while one with values left in ordinary steps gets its option checked, so
                // that no temperature change disappears from view.
                if (options.Checked(option)) continue;
                if (IsPcolColumnBlank(grid, static_cast<std::int16_t>(col)))
                    grid.SetColHidden(col, true);
                else
                    options.SetChecked(option, true);
            }
            // Has to follow the loop, which may just have checked one of these options and so made
            // the repeat columns necessary.
            Show(grid, {pcol::HowOften, pcol::BeginRepeat}, AnyChecked(options, {3, 4, 5, 6}));
            return true;
        case editopt::IncrementTemp:
            return incrementOption(pcol::PlusTemp, " + Temp", {4, 5, 6}, true);
        case editopt::DecrementTemp:
            return incrementOption(pcol::MinusTemp, " - Temp", {3, 5, 6}, true);
        case editopt::IncrementTime:
            return incrementOption(pcol::PlusTime, " + Time", {3, 4, 6}, false);
        case editopt::DecrementTime:
            return incrementOption(pcol::MinusTime, " - Time", {3, 4, 5}, false);
        case editopt::Ramping:
            if (checked) {
                grid.SetColHidden(pcol::RampRate, false);
                return true;
            }
            // A column with MAX in every row counts as blank here, so it can be hidden although
            // its cells are not empty.
            if (refused(pcol::RampRate)) return false;
            grid.SetColHidden(pcol::RampRate, true);
            return true;
        // This option and the step process are never refused: their columns are hidden even when
        // filled, and the texts stay in the cells.
        case editopt::CycleDescription:
            if (checked)
                ShowWithHeader(grid, pcol::CycleName, "Cycle Description", 0);
            else
                grid.SetColHidden(pcol::CycleName, true);
            return true;
        case editopt::StepProcess:
            if (checked)
                ShowWithHeader(grid, pcol::Process, " Process", 0);
            else
                grid.SetColHidden(pcol::Process, true);
            return true;
        default:
            return true;
    }
}

void ClearEditOptions(ProtocolGridForm& workshop) {
    // The flag is raised before the first option changes and lowered after the last, so each
    // change is made while it is set.
    workshop.SetEditOptionsForceClearFlag(true);
    for (int item = 0; item < workshop.editOptions.ListCount(); ++item)
        if (workshop.editOptions.Checked(item)) workshop.editOptions.SetChecked(item, false);
    workshop.SetEditOptionsForceClearFlag(false);
}

// Expects the grid to be filled from the document already, since cycles are looked up by their
// text in the grid and increments are read from its cells.
void DisplayEditOptionsFromDoc(const TODocRec& doc, ProtocolGridForm& form) {
    SpreadModel& grid = form.grid;
    bool increments = false;
    for (std::int16_t i = 0;
         i < doc.Header.ThermalRowCount && static_cast<std::size_t>(i) < doc.ThermalRows.size(); ++i) {
        const ThermalTableRec& row = doc.ThermalRows[static_cast<std::size_t>(i)];
        std::int16_t b = 0;
        if (row.Cycle != kNotGiven16) {
            b = FindCycleRow(std::to_string(row.Cycle), grid);
        } else {
            std::int16_t first = 0;
            // A later step has no cycle number of its own, so its grid row is found through the
            // first step of its cycle. If that step is at index 2 and grid row 3, index 4 falls on
            // 3 + (4 - 2) = 5.
            const std::int16_t cycle = GetRowCycle(i, doc.ThermalRows, first);
            const std::int16_t cycleRow = FindCycleRow(std::to_string(cycle), grid);
            if (cycleRow != 0) b = static_cast<std::int16_t>(cycleRow + (i - first));
        }
        if (b < 1) continue;  // a row the grid does not show
        // A melt curve row is kept out of the increment search below, because its temperature
        // change belongs to the melt curve and should not hold the repeat columns open.
        if ((static_cast<std::uint16_t>(row.Flags) & dcflag::MeltCurve) != 0) {
            grid.SetColHidden(pcol::MeltCurve, false);
            grid.SetValue(pcol::MeltCurve, b, 1);
            if (form.IsWorkshop()) form.editOptions.SetChecked(editopt::MeltCurve, true);
        } else if (!increments) {
            increments = HasRowTempIncrement(b, grid) || HasRowTimeIncrement(b, grid);
        }
    }
    // Hides only; when an increment was found the columns keep the state they had.
    if (!increments) Show(grid, {pcol::BeginRepeat, pcol::HowOften}, false);
    if (form.IsWorkshop()) {
        // Temperatures on melt curve rows count as blank, so the melt curve alone leaves both of
        // these options off.
        if (IsPcolColumnBlank(grid, pcol::PlusTemp))
            form.editOptions.SetChecked(editopt::IncrementTemp, false);
        if (IsPcolColumnBlank(grid, pcol::MinusTemp))
            form.editOptions.SetChecked(editopt::DecrementTemp, false);
    }
    grid.SetColHidden(pcol::TargetTemp, true);
}

// What counts as blank depends on the column. The scan stops at the first filled row, and a grid
// without rows is blank.
bool IsPcolColumnBlank(SpreadModel& grid, std::int16_t column) {
    bool blank = true;
    common::TrappedVoid("IsPcolColumnBlank", [&] {
        const std::int16_t filled = GetPcolRowCount(grid);
        for (std::int16_t r = 1; r <= filled && blank; ++r) {
            switch (column) {
                case pcol::CycleName:
                case pcol::Process:
                case pcol::PlusTime:
                case pcol::MinusTime:
                    blank = Trimmed(grid, column, r).empty();
                    break;
                // MAX is the ordinary ramp rate, the one ValidateRowRamp puts back, so it does not
                // count as an entry.
                case pcol::RampRate:
                    blank = Trimmed(grid, column, r) == "MAX";
                    break;
                case pcol::Hold:
                case pcol::Gradient:
                case pcol::MeltCurve:
                    blank = !IsChecked(grid, column, r);
                    break;
                // These are check cells, so the mark is tested and not the text.
                case pcol::PlusTemp:
                case pcol::MinusTemp:
                    // On a melt curve row the temperature change is part of the melt curve and is
                    // not an entry of the increment options.
                    blank = Trimmed(grid, column, r).empty() || IsChecked(grid, pcol::MeltCurve, r);
                    break;
                // A column without a rule of its own is reported blank, so it never blocks an
                // option.
                default:
                    break;
            }
        }
    });
    return blank;
}

}  // namespace protocol::modTOPcolUtils
