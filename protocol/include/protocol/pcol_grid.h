// The protocol grid: a 20-column sheet, one row per step, shared by the
// Workshop's editing grid and the Library's viewing grid, and the conversions
// between its rows and the protocol document.
//
// Procedures without a trap of their own let a conversion failure (a cell that
// does not fit 16 bits: std::overflow_error) reach the trap of their caller.
#pragma once

#include "platform/list_model.h"
#include "platform/spread_model.h"
#include "protocol/to_doc.h"

#include <cstdint>
#include <string>
#include <vector>

namespace protocol {

// Which grid (and document) a call works on; the validation calls use 2 and 7.
inline constexpr std::int16_t kLibraryGrid = 1;
inline constexpr std::int16_t kLibraryValidation = 2;
inline constexpr std::int16_t kWorkshopGrid = 6;
inline constexpr std::int16_t kWorkshopValidation = 7;

// Columns of the protocol grid.
namespace pcol {
inline constexpr int Cycle = 1;
inline constexpr int CycleName = 2;
inline constexpr int Repeats = 3;
inline constexpr int Step = 4;
inline constexpr int Process = 5;
inline constexpr int RampRate = 6;
inline constexpr int RampTime = 7;  // never shown, never used
inline constexpr int Dwell = 8;
inline constexpr int Hold = 9;
inline constexpr int Setpoint = 10;
inline constexpr int Gradient = 11;
inline constexpr int Range = 12;
inline constexpr int MeltCurve = 13;
inline constexpr int TargetTemp = 14;  // never shown, never used
inline constexpr int PlusTemp = 15;
inline constexpr int MinusTemp = 16;
inline constexpr int PlusTime = 17;
inline constexpr int MinusTime = 18;
inline constexpr int BeginRepeat = 19;
inline constexpr int HowOften = 20;
inline constexpr int Count = 20;
}  // namespace pcol

// Items of the Workshop's edit-option list.
namespace editopt {
inline constexpr int InfiniteHold = 0;
inline constexpr int Gradient = 1;
inline constexpr int MeltCurve = 2;
inline constexpr int IncrementTemp = 3;
inline constexpr int DecrementTemp = 4;
inline constexpr int IncrementTime = 5;
inline constexpr int DecrementTime = 6;
inline constexpr int Ramping = 7;
inline constexpr int CycleDescription = 8;
inline constexpr int StepProcess = 9;
inline constexpr int Count = 10;
}  // namespace editopt

// Yellow marks a cell that breaks a rule.
inline constexpr platform::VbColor kRuleBrokenColor = platform::VbRgb(255, 255, 0);

// A protocol grid with what its window keeps beside it: the Workshop's edit
// options, step count, event lock and force-clear flag (the Library's grid uses
// only the sheet). The Workshop's option list runs its item-check handler from
// code as from the user: it applies the option's columns and re-checks an item
// whose columns still hold values.
class ProtocolGridForm {
public:
    explicit ProtocolGridForm(std::int16_t code);
    ProtocolGridForm(const ProtocolGridForm&) = delete;
    ProtocolGridForm& operator=(const ProtocolGridForm&) = delete;

    std::int16_t Code() const { return code_; }
    bool IsWorkshop() const { return code_ == kWorkshopGrid; }

    platform::SpreadModel grid;                                       // vaSpreadEdit / vaSpreadView
    platform::ListModel editOptions{platform::ListStyle::CheckList};  // lstbxEditOptions
    std::int16_t m_intEPRowCount = 0;

    // While set, the grid's change handlers ignore changes made by code.
    void EPEventLock(bool lock) { eventLock_ = lock; }
    bool EventLocked() const { return eventLock_; }
    void SetEditOptionsForceClearFlag(bool flag) { forceClear_ = flag; }
    bool GetEditOptionsForceClearFlag() const { return forceClear_; }
    void UnlockEditProtocolSpread();
    void LockEditProtocolSpreadRow(std::int16_t row);

private:
    void editOptionChecked(int item);

    std::int16_t code_;
    bool eventLock_ = false;
    bool forceClear_ = false;
};

namespace modTOPcolUtils {

// ---- grid and document ----

// Shows the document in the grid: rows, ramp rates, edit options, colours, stage-name lists.
void DisplayTOPcol(const TODocRec& doc, ProtocolGridForm& form);
void DisplayThermalRows(const TODocRec& doc, ProtocolGridForm& form);
void EditRecToGridRow(const ThermalTableEditRec& edit, ProtocolGridForm& form);
void DisplayRampRates(const TODocRec& doc, platform::SpreadModel& grid);
// Reads grid row edit.Row (an empty dwell cell is filled with "00:00").
void GridRowToEditRec(ThermalTableEditRec& edit, platform::SpreadModel& grid);
// Appends every filled grid row to the document.
void CopyGridToTODocRec(TODocRec& doc, platform::SpreadModel& grid);
// Replaces the document's rows and stage names by the grid's; marks it dirty.
void RebuildTODocRecFromGrid(TODocRec& doc, platform::SpreadModel& grid);
void LoadStageNameLists(const TODocRec& doc, platform::SpreadModel& grid);

// ---- grid utilities ----

std::int16_t GetPcolRowCount(platform::SpreadModel& grid);
// Repeats of the cycle holding `row`; an empty or "0" repeats cell becomes "1".
std::int16_t GetCycleRepeats(std::int16_t row, platform::SpreadModel& grid);
void ClearGridRows(platform::SpreadModel& grid, std::int32_t firstRow, std::int32_t lastRow);
void RestoreGridColors(platform::SpreadModel& grid);
void RestoreRowColors(std::int16_t row, platform::SpreadModel& grid);
// The row's normal back colour (row -1: the active row); white without odd/even colours.
platform::VbColor GetRestoreBackColor(const platform::SpreadModel& grid, std::int16_t row);

// ---- texts ----

// Normalises a dwell text to mm:ss (at most "99:59").
void FormatDwellText(std::string& text);
std::int16_t DwellTextToSeconds(const std::string& text);
// Seconds as mm:ss, each part at least two digits.
std::string SecondsToDwellText(std::int32_t seconds);
// A blank line separates two citations in the text box.
void CitationsFromText(std::vector<std::string>& citations, std::int16_t& count, const std::string& textBox);
void CitationsToText(const std::vector<std::string>& citations, std::int16_t count, std::string& textBox);
// kind 0 "Cycle <n>", kind 1 "Step <n>", for n 1 to 9; otherwise "".
std::string GetCycleStepCaption(std::int16_t number, std::int16_t kind);
std::string AppendCycleStepNumber(std::int16_t number, const std::string& prefix);
// Exact comparison with the logged-on user's name.
bool IsCurrentUser(const std::string& name, const std::string& currentUserName);

}  // namespace modTOPcolUtils
}  // namespace protocol
