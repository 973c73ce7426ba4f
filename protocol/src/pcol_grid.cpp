// The protocol grid's columns and its conversions to and from the document.
#include "protocol/pcol_grid.h"

#include "grid_cells.h"
#include "platform/ui_service.h"
#include "platform/vbnum.h"
#include "protocol/pcol_lookups.h"
#include "protocol/pcol_options.h"
#include "protocol/pcol_timing.h"
#include "protocol/to_buffer_mngr.h"

#include <climits>

namespace protocol {

using platform::CellBlock;
using platform::CellFormat;
using platform::CellType;
using platform::SpreadModel;
namespace vb = platform::vb;

namespace detail {
// Strips spaces only; tabs and line breaks stay, which is why CitationsFromText removes line ends
// itself.
std::string Trim(const std::string& text) {
    const auto first = text.find_first_not_of(' ');
    if (first == std::string::npos) return std::string();
    const auto last = text.find_last_not_of(' ');
    return text.substr(first, last - first + 1);
}
}  // namespace detail

using detail::IsBlankTime;
using detail::IsChecked;

namespace {

// The limits are applied to Integer and Number columns alone; the other kinds carry zeros that are
// not read.
struct ColumnSpec {
    int col;
    const char* header;
    CellType type;
    double min, max;
};

// Header texts and cell kinds of the 20 columns (limits bind the user only).
constexpr ColumnSpec kColumns[] = {
    {pcol::Cycle, "Cycle", CellType::Integer, 1, 9},
    {pcol::CycleName, "Cycle Descriptor", CellType::ComboBox, 0, 0},
    {pcol::Repeats, "Repeats", CellType::Integer, 1, 600},
    {pcol::Step, "Step", CellType::Integer, 1, 9},
    {pcol::Process, "Process", CellType::ComboBox, 0, 0},
    {pcol::RampRate, "Ramp Rate", CellType::ComboBox, 0, 0},
    {pcol::RampTime, "Ramp Time", CellType::ComboBox, 0, 0},
    {pcol::Dwell, "Dwell Time", CellType::Mask, 0, 0},
    {pcol::Hold, "Hold", CellType::CheckBox, 0, 0},
    {pcol::Setpoint, "Setpoint", CellType::Number, 4.0, 100.0},
    {pcol::Gradient, "Gradient", CellType::CheckBox, 0, 0},
    {pcol::Range, "Range", CellType::Number, 0.1, 35.0},
    {pcol::MeltCurve, "Melt Curve", CellType::CheckBox, 0, 0},
    {pcol::TargetTemp, "Target Temp", CellType::Edit, 0, 0},
    {pcol::PlusTemp, "+Temp", CellType::Number, 0.1, 99.9},
    {pcol::MinusTemp, "   -   Temp", CellType::Number, 0.1, 99.9},
    {pcol::PlusTime, " + Time", CellType::Mask, 0, 0},
    {pcol::MinusTime, "  -  Time", CellType::Mask, 0, 0},
    {pcol::BeginRepeat, "Begin Repeat", CellType::Integer, 2, 600},
    {pcol::HowOften, "How Often?", CellType::Integer, 1, 600},
};

// The position of a text is the item number passed to ShowEditOptionColumns and SetChecked, so the
// order has to follow the editopt values.
const char* const kEditOptionTexts[editopt::Count] = {
    "Infinite Hold",  "Gradient",       "Melt Curve", "Increment Temperature", "Decrement Temperature",
    "Increment Time", "Decrement Time", "Ramping",    "Cycle Description",     "Step Process",
};

// Stored for a row whose setpoint cell is empty.
constexpr float kDefaultSetpoint = 25.0f;

// Pads but never cuts: 7 becomes "07" and 100 stays "100".
std::string TwoDigits(std::int32_t n) {
    std::string s = std::to_string(n);
    return s.size() < 2 ? "0" + s : s;
}

}  // namespace

// ---------------------------------------------------------------------------
// The form

ProtocolGridForm::ProtocolGridForm(std::int16_t code) : grid(pcol::Count, 1), code_(code) {
    for (const ColumnSpec& c : kColumns) {
        grid.ApplyFormat(CellBlock::Column(c.col), [&](CellFormat& f) {
            f.type = c.type;
            if (c.type == CellType::Integer || c.type == CellType::Number) {
                f.min = c.min;
                f.max = c.max;
                f.decimals = 1;
            }
            if (c.type == CellType::Mask) f.mask = "99:99";
            if (c.type == CellType::ComboBox) f.editableList = true;
            if (c.col == pcol::RampRate || c.col == pcol::RampTime) f.items = {"MAX", "MIN"};
        });
        // Row 0 holds the headers; protocol rows count from 1.
        grid.SetText(c.col, 0, c.header);
    }
    grid.SetDefaultHeaderLabels(false);
    if (IsWorkshop()) {
        // Replaces the upper limit of 35.0 from the column list. ValidateGradient applies the
        // calibration's own limit separately.
        grid.ApplyFormat(CellBlock::Column(pcol::Range), [](CellFormat& f) { f.max = 99.9; });
        for (int col = 1; col <= pcol::Count; ++col) {
            const bool shown = col == pcol::Cycle || col == pcol::Repeats || col == pcol::Step ||
                               col == pcol::Dwell || col == pcol::Setpoint;
            grid.SetColHidden(col, !shown);
        }
        for (const char* text : kEditOptionTexts) editOptions.AddItem(text);
        // The handler holds this form's address, so the form must stay where it is for as long as
        // the list can call back.
        editOptions.itemCheck = [this](int item) { editOptionChecked(item); };
    } else {
        for (int col : {pcol::RampTime, pcol::MeltCurve, pcol::TargetTemp}) grid.SetColHidden(col, true);
    }
}

void ProtocolGridForm::editOptionChecked(int item) {
    const bool checked = editOptions.Checked(item);
    // A false answer means that the columns could not be hidden. The item is then ticked again, so
    // the list agrees with what the grid shows.
    if (!modTOPcolUtils::ShowEditOptionColumns(*this, static_cast<std::int16_t>(item), checked,
                                               GetEditOptionsForceClearFlag())) {
        platform::Ui().ErrorBarMessage("Unable to hide option column - column is not empty.", 1, true);
        editOptions.SetChecked(item, true);
    }
}

void ProtocolGridForm::UnlockEditProtocolSpread() {
    grid.SetLock(CellBlock::All(), false);
    // Stage and step numbers change only through the structure tools.
    grid.SetLock(CellBlock::Column(pcol::Cycle), true);
    // These locks follow the general unlock, which would otherwise lift them.
    grid.SetLock(CellBlock::Column(pcol::Step), true);
}

void ProtocolGridForm::LockEditProtocolSpreadRow(std::int16_t row) {
    grid.SetLock(CellBlock::Range(1, row, pcol::Count, row), true);
}

namespace modTOPcolUtils {

// ---------------------------------------------------------------------------
// Rows and the document

void GridRowToEditRec(ThermalTableEditRec& edit, SpreadModel& grid) {
    // Row is an input and has to be set by the caller. The grid is not merely read: a blank dwell
    // time is filled in below.
    const int r = edit.Row;
    auto intOr = [&](int col) {
        // An empty cell becomes kNotGiven16, which keeps it distinct from an entered 0.
        return grid.IsEmpty(col, r) ? kNotGiven16 : detail::CellInt16(grid, col, r);
    };

    edit.Cycle = intOr(pcol::Cycle);
    edit.CycleName = grid.Text(pcol::CycleName, r);
    edit.Repeats = intOr(pcol::Repeats);
    // Read without a test for empty: CopyGridToTODocRec passes only rows that GetPcolRowCount has
    // counted, and those have a step number.
    edit.Step = detail::CellInt16(grid, pcol::Step, r);
    edit.StepName = grid.Text(pcol::Process, r);
    edit.Setpoint =
        grid.IsEmpty(pcol::Setpoint, r) ? kDefaultSetpoint : detail::CellSingle(grid, pcol::Setpoint, r);

    bool atMaximum = false;
    const float rate = GetRowRampRate(edit.Row, grid, atMaximum);
    // The rate is stored in tenths, so 2.5 becomes 25, and the maximum is marked by a flag in the
    // same word.
    std::int32_t word = vb::CInt(static_cast<double>(rate) * 10.0);
    if (atMaximum) word |= kRampMax;
    // Goes through the unsigned type so that a word using its top bit keeps its bit pattern.
    edit.Ramp = static_cast<std::int16_t>(static_cast<std::uint16_t>(word));

    if (!IsChecked(grid, pcol::Hold, r)) {
        if (IsBlankTime(grid, pcol::Dwell, r)) grid.SetText(pcol::Dwell, r, "00:00");
        // Fetched after a blank cell has received "00:00". The first two and last two characters
        // count, so "12:30" gives 12 * 60 + 30 = 750.
        const std::string& dwell = grid.Text(pcol::Dwell, r);
        const double minutes = vb::Val(dwell.substr(0, 2));
        const double seconds = vb::Val(dwell.size() >= 2 ? dwell.substr(dwell.size() - 2) : dwell);
        edit.Dwell = vb::CInt(minutes * 60.0 + seconds);
    } else {
        // A checked Hold overrides whatever the dwell cell contains.
        edit.Dwell = kHoldDwell;
    }

    edit.TempIncrement =
        grid.IsEmpty(pcol::PlusTemp, r) ? kNotGivenFloat : detail::CellSingle(grid, pcol::PlusTemp, r);
    // Read second, so the decrement wins if both cells are filled: +0.5 and -0.3 give -0.3.
    if (!grid.IsEmpty(pcol::MinusTemp, r)) edit.TempIncrement = -detail::CellSingle(grid, pcol::MinusTemp, r);

    edit.TimeIncrement =
        IsBlankTime(grid, pcol::PlusTime, r) ? kNotGiven16 : DwellTextToSeconds(grid.Text(pcol::PlusTime, r));
    if (!IsBlankTime(grid, pcol::MinusTime, r))
        edit.TimeIncrement = static_cast<std::int16_t>(-DwellTextToSeconds(grid.Text(pcol::MinusTime, r)));

    edit.HowOften = intOr(pcol::HowOften);
    edit.BeginCycle = intOr(pcol::BeginRepeat);

    // Has to come after the increments and the begin repeat, because a gradient row reuses those
    // two fields for its span and its mark. A checked gradient with an empty range is stored as an
    // ordinary row.
    if (grid.Value(pcol::Gradient, r) == 1.0 && !grid.IsEmpty(pcol::Range, r)) {
        edit.TempIncrement = detail::CellSingle(grid, pcol::Range, r);
        edit.BeginCycle = kGradientBeginCycle;
    }
}

// The reverse of GridRowToEditRec. In a workshop form it also ticks the edit option for each
// special setting it finds in the row.
void EditRecToGridRow(const ThermalTableEditRec& edit, ProtocolGridForm& form) {
    SpreadModel& grid = form.grid;
    const int r = edit.Row;
    auto check = [&](int item) {
        if (form.IsWorkshop()) form.editOptions.SetChecked(item, true);
    };
    auto intText = [](std::int16_t v) { return v == kNotGiven16 ? std::string() : std::to_string(v); };

    grid.SetText(pcol::Cycle, r, intText(edit.Cycle));
    grid.SetText(pcol::CycleName, r, edit.CycleName);
    // A stage's repeats show on its first row only, where they are edited and saved
    // from; a file may carry them on every row of the stage.
    grid.SetText(pcol::Repeats, r, edit.Cycle == kNotGiven16 ? std::string() : intText(edit.Repeats));
    grid.SetText(pcol::Step, r, std::to_string(edit.Step));
    grid.SetText(pcol::Process, r, edit.StepName);
    grid.SetText(pcol::Setpoint, r, vb::ToTextSingle(edit.Setpoint));

    if (edit.Dwell == kHoldDwell) {
        // The dwell cell is not written for a hold, so it keeps its content; DisplayThermalRows
        // clears the filled rows beforehand.
        grid.SetValue(pcol::Hold, r, 1);
        check(editopt::InfiniteHold);
    } else {
        grid.SetText(pcol::Dwell, r, SecondsToDwellText(edit.Dwell));
    }

    if (edit.BeginCycle == kGradientBeginCycle) {
        grid.SetValue(pcol::Gradient, r, 1);
        check(editopt::Gradient);
        grid.SetText(pcol::Range, r, vb::Format(edit.TempIncrement, "0.0"));
        // Here the increment is the span and BeginCycle a mark, so neither may appear as an
        // ordinary setting. The range relies on the columns from PlusTemp to HowOften lying side
        // by side.
        grid.ClearText(CellBlock::Range(pcol::PlusTemp, r, pcol::HowOften, r));
        return;
    }

    // At most one of the two temperature columns is filled, by sign; an increment of 0 leaves both
    // empty.
    const bool tempGiven = edit.TempIncrement != kNotGivenFloat;
    if (tempGiven && edit.TempIncrement > 0) {
        grid.SetText(pcol::PlusTemp, r, vb::ToTextSingle(edit.TempIncrement));
        check(editopt::IncrementTemp);
    } else {
        grid.SetText(pcol::PlusTemp, r, "");
    }
    if (tempGiven && edit.TempIncrement < 0) {
        grid.SetText(pcol::MinusTemp, r, vb::ToTextSingle(-edit.TempIncrement));
        check(editopt::DecrementTemp);
    } else {
        grid.SetText(pcol::MinusTemp, r, "");
    }
    if (edit.TimeIncrement >= 1) {
        grid.SetText(pcol::PlusTime, r, SecondsToDwellText(edit.TimeIncrement));
        check(editopt::IncrementTime);
    } else {
        grid.SetText(pcol::PlusTime, r, "");
    }
    // As with temperatures, 0 fills neither column. The not-given mark is excluded so that it is
    // not shown as a decrement.
    if (edit.TimeIncrement < 0 && edit.TimeIncrement != kNotGiven16) {
        grid.SetText(pcol::MinusTime, r, SecondsToDwellText(-static_cast<std::int32_t>(edit.TimeIncrement)));
        check(editopt::DecrementTime);
    } else {
        grid.SetText(pcol::MinusTime, r, "");
    }
    grid.SetText(pcol::HowOften, r, intText(edit.HowOften));
    grid.SetText(pcol::BeginRepeat, r, intText(edit.BeginCycle));
}

// Runs after the rows are in the grid, since both GetRowRampRate and ComputeRampDelta work from
// its cells and not from the document.
void DisplayRampRates(const TODocRec& doc, SpreadModel& grid) {
    for (std::int16_t i = 1; i <= doc.Header.ThermalRowCount; ++i) {
        if (static_cast<std::size_t>(i) > doc.ThermalRows.size()) break;
        const auto w = static_cast<std::uint16_t>(doc.ThermalRows[static_cast<std::size_t>(i - 1)].Ramp);
        float rate = 0.0f;
        if ((w & kRampRateGiven) != 0) {
            // The low 14 bits are tenths, so 25 reads as 2.5; with the maximum flag set they are
            // ignored and 3.3 is used.
            rate = (w & kRampMax) != 0 ? 3.3f : static_cast<float>(w & 0x3FFF) / 10.0f;
        } else {
            // A stored ramp time: the rate is the change over that time.
            float delta = 0.0f;
            std::int16_t rampClass = 0;
            // A stored time of 0 can't be divided by, and a failed delta gives no rate; both fall
            // back to 3.3. Otherwise a change of 50 over a time of 25 gives 2.0.
            if (ComputeRampDelta(i, grid, delta, rampClass) != 0 || w == 0)
                rate = 3.3f;
            else
                rate = delta / static_cast<float>(w);
        }
        // Written before GetRowRampRate is asked, because that function reads the cell. Its answer
        // then replaces the text.
        grid.SetText(pcol::RampRate, i, vb::Format(rate, "0.0"));
        bool atMaximum = false;
        rate = GetRowRampRate(i, grid, atMaximum);
        grid.SetText(pcol::RampRate, i, vb::Format(rate, "0.0"));
        // The minimum is tested first, so a row whose maximum is no higher than kMinRate shows
        // "MIN".
        if (rate <= ramp::kMinRate)
            grid.SetText(pcol::RampRate, i, "MIN");
        else if (atMaximum)
            grid.SetText(pcol::RampRate, i, "MAX");
    }
}

void DisplayThermalRows(const TODocRec& doc, ProtocolGridForm& form) {
    SpreadModel& grid = form.grid;
    // Done before the row limit changes, because the count of filled rows depends on the old limit
    // and the old step cells.
    ClearGridRows(grid, 1, GetPcolRowCount(grid));
    // A negative count in the header is treated as an empty protocol.
    const std::int16_t count = doc.Header.ThermalRowCount < 0 ? std::int16_t{0} : doc.Header.ThermalRowCount;
    // Leaves one empty row below the protocol, which the workshop form locks.
    grid.SetMaxRows(count + 1);
    if (form.IsWorkshop()) {
        form.m_intEPRowCount = count;
        // Unlocking covers the whole grid, so the extra row is locked afterwards.
        form.UnlockEditProtocolSpread();
        form.LockEditProtocolSpreadRow(static_cast<std::int16_t>(count + 1));
    }
    for (std::int16_t i = 1; i <= count; ++i) {
        ThermalTableEditRec edit;
        edit.Row = i;
        // The first row that fails to load ends the display; the rows after it stay empty, though
        // the row limit still allows for them.
        if (modTOBufferMngr::LoadThermalTableEditRec(doc, edit) != 0) break;
        EditRecToGridRow(edit, form);
    }
    DisplayRampRates(doc, grid);
    if (form.IsWorkshop()) {
        // The ramp columns are shown and then asked to hide again. If hiding is refused because
        // they hold something, they stay visible and the option is ticked.
        ShowEditOptionColumns(form, editopt::Ramping, true, true);
        if (!ShowEditOptionColumns(form, editopt::Ramping, false, false))
            form.editOptions.SetChecked(editopt::Ramping, true);
    }
}

// The rows come first: they set the grid's row limit, and the colours are then restored over all
// rows up to it.
void DisplayTOPcol(const TODocRec& doc, ProtocolGridForm& form) {
    if (form.IsWorkshop()) form.EPEventLock(true);
    DisplayThermalRows(doc, form);
    DisplayEditOptionsFromDoc(doc, form);
    RestoreGridColors(form.grid);
    if (form.IsWorkshop()) form.EPEventLock(false);
    LoadStageNameLists(doc, form.grid);
}

// Document rows past the last filled grid row are not touched, so a longer document has to be
// emptied first, as RebuildTODocRecFromGrid does.
void CopyGridToTODocRec(TODocRec& doc, SpreadModel& grid) {
    const std::int16_t filled = GetPcolRowCount(grid);
    for (std::int16_t r = 1; r <= filled; ++r) {
        ThermalTableEditRec edit;
        edit.Row = r;
        GridRowToEditRec(edit, grid);
        modTOBufferMngr::LoadTODocThermalTableRec(doc, edit);
    }
}

// Discards the document's rows and stage names before copying the grid in. The document ends up
// marked dirty even if the result equals what it held.
void RebuildTODocRecFromGrid(TODocRec& doc, SpreadModel& grid) {
    doc.ThermalRows.assign(1, ThermalTableRec{});
    doc.Header.ThermalRowCount = 0;
    doc.Header.StageNameCount = modTOBufferMngr::LoadDefaultStageNames(doc.StageNames);
    CopyGridToTODocRec(doc, grid);
    doc.Dirty = true;
}

void LoadStageNameLists(const TODocRec& doc, SpreadModel& grid) {
    std::string list;
    const std::int16_t count = doc.Header.StageNameCount;
    // Bounded by the header's count and by the vector, so a count that is too high doesn't read
    // past the names.
    for (std::int16_t i = 0; i < count && static_cast<std::size_t>(i) < doc.StageNames.size(); ++i) {
        const std::string& name = doc.StageNames[static_cast<std::size_t>(i)];
        if (name.empty()) continue;
        list += name;
        if (i != count - 1) list += '\t';
    }
    const std::vector<std::string> items = platform::SplitComboList(list);
    // Cycle descriptors and process names are chosen from the same list.
    for (int col : {pcol::CycleName, pcol::Process})
        grid.ApplyFormat(CellBlock::Column(col), [&](CellFormat& f) { f.items = items; });
}

// ---------------------------------------------------------------------------
// Grid utilities

std::int16_t GetPcolRowCount(SpreadModel& grid) {
    // The first empty step cell ends the count: steps in rows 1, 2 and 4 give 2. The cap keeps the
    // result within 16 bits.
    std::int16_t count = 0;
    while (count < grid.MaxRows() && count < INT16_MAX && !grid.IsEmpty(pcol::Step, count + 1)) ++count;
    return count;
}

std::int16_t GetCycleRepeats(std::int16_t row, SpreadModel& grid) {
    // Repeats are kept on the first row of a cycle, so a later row is led back to it.
    const std::int16_t r = detail::CycleFirstRow(grid, row);
    const std::string& repeats = grid.Text(pcol::Repeats, r);
    if (!repeats.empty() && repeats != "0") return detail::CellInt16(grid, pcol::Repeats, r);
    // An empty or "0" cell is set to 1 in the grid too, so asking for the repeats can change the
    // grid.
    grid.SetText(pcol::Repeats, r, "1");
    return 1;
}

void ClearGridRows(SpreadModel& grid, std::int32_t firstRow, std::int32_t lastRow) {
    // DisplayThermalRows passes 1 to 0 when no row is filled; there is nothing to clear then.
    if (lastRow < firstRow) return;
    grid.ClearText(CellBlock::Range(1, firstRow, pcol::Count, lastRow));
}

platform::VbColor GetRestoreBackColor(const SpreadModel& grid, std::int16_t row) {
    // -1 stands for the active row.
    const int r = row == -1 ? grid.ActiveRow() : row;
    platform::VbColor oddBack = 0, oddFore = 0, evenBack = 0, evenFore = 0;
    // Without alternating colours in the grid, white is the normal background.
    if (!grid.GetOddEvenRowColor(oddBack, oddFore, evenBack, evenFore)) return platform::vbcolor::White;
    return r % 2 != 0 ? oddBack : evenBack;
}

// Also wipes the broken-rule colour that ValidateGradient may have put on a cell of the row.
void RestoreRowColors(std::int16_t row, SpreadModel& grid) {
    grid.SetColors(CellBlock::Range(1, row, pcol::Count, row), GetRestoreBackColor(grid, row),
                   platform::vbcolor::Black);
}

void RestoreGridColors(SpreadModel& grid) {
    // The counter is wider than the row number it is cast to, so the loop can end at INT16_MAX
    // without wrapping.
    for (int r = 1; r <= grid.MaxRows() && r <= INT16_MAX; ++r)
        RestoreRowColors(static_cast<std::int16_t>(r), grid);
}

// ---------------------------------------------------------------------------
// Texts

void FormatDwellText(std::string& text) {
    // Brings a typed time into mm:ss form; blank or a lone ":" becomes empty text, not "00:00".
    const std::string trimmed = detail::Trim(text);
    if (trimmed.empty() || trimmed == ":") {
        text.clear();
        return;
    }
    std::string minutes, seconds;
    // Text this long is read by position, its first two and last two characters: " 5: 7" becomes
    // "05:07".
    if (text.size() > 4) {
        minutes = detail::Trim(text.substr(0, 2));
        seconds = detail::Trim(text.substr(text.size() - 2));
        if (minutes.empty()) minutes = "00";
        if (seconds.empty()) seconds = "00";
    } else {
        // Shorter text is split at its colon, with a missing side taken as "00": "1:30" gives
        // "01:30" and ":5" gives "00:05". Without a colon the whole counts as zero.
        const auto p = text.find(':');
        if (p == std::string::npos) {
            minutes = seconds = "00";
        } else if (p + 1 == text.size()) {
            minutes = text.substr(0, p);
            seconds = "00";
        } else if (p == 0) {
            minutes = "00";
            seconds = text.substr(1);
        } else {
            minutes = text.substr(0, p);
            seconds = text.substr(p + 1);
        }
    }
    const auto m = static_cast<std::int32_t>(vb::Val(minutes));
    const auto s = static_cast<std::int32_t>(vb::Val(seconds));
    if (m < 10) minutes = "0" + std::to_string(m);
    if (s < 10) {
        seconds = "0" + std::to_string(s);
    } else if (s >= 60) {
        // Excess seconds are carried into the minutes: "01:75" is 135 seconds and becomes "02:15".
        // The result stops at "99:59", so "99:75", which is 6015 seconds, ends there.
        const std::int32_t total = m * 60 + s;
        if (total > 5999) {
            text = "99:59";
            return;
        }
        minutes = TwoDigits(total / 60);
        seconds = TwoDigits(total % 60);
    }
    text = minutes + ":" + seconds;
}

// Expects mm:ss and reads it by position, so "01:30" gives 90. Blank text gives 0, so callers that
// must tell blank from zero test the cell first, as GridRowToEditRec does.
std::int16_t DwellTextToSeconds(const std::string& text) {
    const std::string t = detail::Trim(text);
    if (t.empty() || t == ":") return 0;
    const double minutes = vb::Val(t.substr(0, 2));
    const double seconds = vb::Val(t.size() >= 2 ? t.substr(t.size() - 2) : t);
    double total = 0;
    if (minutes != 0) total += minutes * 60.0;
    if (seconds != 0) total += seconds;
    return vb::CInt(total);
}

// The reverse of DwellTextToSeconds for times up to 5999 seconds: 90 becomes "01:30".
std::string SecondsToDwellText(std::int32_t seconds) {
    return TwoDigits(seconds / 60) + ":" + TwoDigits(seconds % 60);
}

// Citations are separated by an empty line; a single line break stays inside its citation.
void CitationsFromText(std::vector<std::string>& citations, std::int16_t& count, const std::string& textBox) {
    static const std::string kLine = "\r\n";
    static const std::string kSeparator = "\r\n\r\n";
    // The list keeps one empty element even if no citation is found, so count and not the list's
    // size tells how many there are.
    citations.assign(1, std::string());
    count = 0;
    std::string t = detail::Trim(textBox);
    while (t.compare(0, kLine.size(), kLine) == 0) t.erase(0, kLine.size());
    while (t.size() >= kLine.size() && t.compare(t.size() - kLine.size(), kLine.size(), kLine) == 0)
        t.erase(t.size() - kLine.size());
    std::vector<std::string> pieces;
    while (!t.empty()) {
        std::string piece;
        const auto p = t.find(kSeparator);
        if (p == std::string::npos) {
            piece = t;
            t.clear();
        } else {
            piece = t.substr(0, p);
            t.erase(0, p + kSeparator.size());
        }
        // Several empty lines in a row produce empty pieces, which are dropped: A and B parted by
        // four line breaks remain two citations.
        if (!piece.empty()) pieces.push_back(piece);
    }
    if (!pieces.empty()) citations = pieces;
    count = static_cast<std::int16_t>(pieces.size());
}

void CitationsToText(const std::vector<std::string>& citations, std::int16_t count, std::string& textBox) {
    std::string text;
    for (std::int16_t i = 0; i < count && static_cast<std::size_t>(i) < citations.size(); ++i) {
        // The separator goes in only once there is text, so leading empty citations add no blank
        // lines.
        if (!text.empty()) text += "\r\n\r\n";
        text += citations[static_cast<std::size_t>(i)];
    }
    textBox = text;
}

// Kind 0 asks for a cycle caption and 1 for a step caption; other kinds give empty text.
std::string GetCycleStepCaption(std::int16_t number, std::int16_t kind) {
    if (kind == 0) return AppendCycleStepNumber(number, "Cycle ");
    if (kind == 1) return AppendCycleStepNumber(number, "Step ");
    return std::string();
}

std::string AppendCycleStepNumber(std::int16_t number, const std::string& prefix) {
    // The number is appended as a single digit, so only 1 to 9 work, the same range as the Cycle
    // and Step columns; 10 gives empty text.
    if (number < 1 || number > 9) return std::string();
    return prefix + static_cast<char>('0' + number);
}

bool IsCurrentUser(const std::string& name, const std::string& currentUserName) {
    // An exact comparison: a difference in case or a trailing space makes it another user.
    return name == currentUserName;
}

}  // namespace modTOPcolUtils
}  // namespace protocol
