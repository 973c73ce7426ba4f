/*
 * Checks the path of a protocol between its document and its editing grid, and the small text
 * helpers used on the way. DisplayTOPcol writes thermal rows into cells, sets the edit options and
 * hides columns; GridRowToEditRec and RebuildTODocRecFromGrid read the cells back into records.
 * The two directions are not exact mirrors, so the tests pin down what is normalised, such as ramp
 * words and zero increments. Some readers also write to the grid, filling empty dwell or repeat
 * cells. The later tests cover dwell times, citations, stage-name lists and captions.
 */
#include <gtest/gtest.h>

#include "pcol_fixture.h"
#include "platform/ui_service.h"
#include "protocol/pcol_grid.h"
#include "protocol/pcol_session.h"

namespace protocol {
namespace {

using namespace modTOPcolUtils;
using testing::DocWithRows;
using testing::FillGrid;
using testing::Row;
using testing::Step;
using testing::With;

// The low bits hold the rate in tenths, 0x21 = 33 for 3.3. Bit 0x4000 marks a rate as opposed to a
// time, and bit 0x8000 marks MAX.
constexpr std::uint16_t kMaxHeating = 0xC021;  // 3.3, MAX
constexpr std::uint16_t kMaxCooling = 0xC014;  // 2.0, MAX
constexpr std::uint16_t kMaxGradientCooling = 0xC008;

// Six steps using names, a rate, increments, a gradient and a hold.
std::vector<ThermalTableRec> SampleRows() {
    // Flags and collection frequency are set here so that the round trip can show that the grid
    // does not carry them.
    ThermalTableRec r1 = Row(1, 1, 1, 95.0f, 180, kMaxHeating);
    r1.CycleNameIndex = 8;  // "Initial Denaturation"
    r1.StepNameIndex = 5;   // "Denature"
    r1.Flags = 1;
    r1.CollectionFrequency = 1;
    ThermalTableRec r2 = Row(2, 40, 1, 95.0f, 15, kMaxHeating);
    r2.CycleNameIndex = 1;
    r2.StepNameIndex = 5;
    // Cycle and repeats that are not given mark a further step of the cycle above. The ramp is a
    // plain rate, 15 tenths, without the MAX bit.
    ThermalTableRec r3 = Row(kNotGiven16, kNotGiven16, 2, 55.0f, 30, 0x4000 | 15);
    r3.StepNameIndex = 2;
    r3.TempIncrement = 0.5f;
    r3.BeginCycle = 2;
    r3.HowOften = 1;
    // A MAX word whose rate is not the class maximum (a cooling step).
    ThermalTableRec r4 = Row(kNotGiven16, kNotGiven16, 3, 72.0f, 30, kMaxHeating);
    r4.TimeIncrement = -5;
    r4.BeginCycle = 2;
    r4.HowOften = 2;
    ThermalTableRec r5 = Row(3, 1, 1, 60.0f, 60, kMaxGradientCooling);
    // This marker in BeginCycle makes the row a gradient, and TempIncrement then holds the span
    // instead of a change per repeat.
    r5.BeginCycle = kGradientBeginCycle;
    r5.TempIncrement = 10.0f;
    ThermalTableRec r6 = Row(4, 1, 1, 4.0f, kHoldDwell, kMaxGradientCooling);
    return {r1, r2, r3, r4, r5, r6};
}

TEST(ProtocolGrid, DisplayShowsRowsOptionsAndLocks) {
    platform::ScopedRecordingUi ui;
    ProtocolGridForm form(kWorkshopGrid);
    const TODocRec doc = DocWithRows(SampleRows());
    DisplayTOPcol(doc, form);
    auto& g = form.grid;

    EXPECT_EQ(form.m_intEPRowCount, 6);
    // Six steps plus one blank row behind them; the blank row is locked even in the setpoint
    // column, which can be edited in the step rows.
    EXPECT_EQ(g.MaxRows(), 7);
    EXPECT_TRUE(g.Format(pcol::Setpoint, 7).locked);
    EXPECT_FALSE(g.Format(pcol::Setpoint, 6).locked);
    // Stage and step numbers are never typed into.
    EXPECT_TRUE(g.Format(pcol::Cycle, 6).locked);
    EXPECT_TRUE(g.Format(pcol::Step, 6).locked);
    // The form must not be left with its events locked after the display, or later edits would go
    // unhandled.
    EXPECT_FALSE(form.EventLocked());

    EXPECT_EQ(g.Text(pcol::Cycle, 1), "1");
    EXPECT_EQ(g.Text(pcol::CycleName, 1), "Initial Denaturation");
    EXPECT_EQ(g.Text(pcol::Process, 1), "Denature");
    EXPECT_EQ(g.Text(pcol::Dwell, 1), "03:00");
    EXPECT_EQ(g.Text(pcol::RampRate, 1), "MAX");
    EXPECT_EQ(g.Text(pcol::Cycle, 3), "");
    EXPECT_EQ(g.Text(pcol::Repeats, 3), "");
    EXPECT_EQ(g.Text(pcol::RampRate, 3), "1.5");
    EXPECT_EQ(g.Text(pcol::PlusTemp, 3), "0.5");
    EXPECT_EQ(g.Text(pcol::BeginRepeat, 3), "2");
    // The sign of the increment picks the column: -5 seconds appears as 00:05 under the decrement.
    EXPECT_EQ(g.Text(pcol::MinusTime, 4), "00:05");
    EXPECT_EQ(g.Text(pcol::RampRate, 4), "MAX");
    EXPECT_EQ(g.Text(pcol::Range, 5), "10.0");
    // The gradient marker in BeginCycle is not shown as a repeat number; the row shows its span
    // under Range instead.
    EXPECT_EQ(g.Text(pcol::BeginRepeat, 5), "");
    EXPECT_EQ(g.Text(pcol::Hold, 6), "1");
    // A hold is shown by its own column and leaves the dwell cell empty, so the special dwell
    // value does not appear as a time.
    EXPECT_EQ(g.Text(pcol::Dwell, 6), "");
    EXPECT_EQ(g.Text(pcol::Setpoint, 6), "4.0");

    // Indexed by edit option. The ticks follow from what the sample rows use, and the column
    // checks below confirm that the grid shows and hides columns to match.
    const bool checked[editopt::Count] = {true, true, false, true, false, false, true, true, false, false};
    for (int item = 0; item < editopt::Count; ++item)
        EXPECT_EQ(form.editOptions.Checked(item), checked[item]) << "item " << item;
    for (int col : {6, 9, 11, 12, 15, 18, 19, 20}) EXPECT_FALSE(g.ColHidden(col)) << "col " << col;
    for (int col : {2, 5, 7, 13, 14, 16, 17}) EXPECT_TRUE(g.ColHidden(col)) << "col " << col;
    EXPECT_TRUE(ui.ui.barLines.empty());

    // Stage-name lists hold the table without its empty name.
    EXPECT_EQ(g.Format(pcol::Process, 2).items.front(), "Amplification");
    // The default table has nine names including the empty one, which leaves eight to choose from.
    EXPECT_EQ(g.Format(pcol::Process, 2).items.size(), 8u);
}

TEST(ProtocolGrid, DisplayThenRebuildGivesTheSameRowsApartFromNormalisations) {
    platform::ScopedRecordingUi ui;
    ProtocolGridForm form(kWorkshopGrid);
    const TODocRec doc = DocWithRows(SampleRows());
    DisplayTOPcol(doc, form);

    // The target starts without rows but with the default names and a description. The rebuild
    // replaces the rows and must leave the description alone.
    TODocRec rebuilt = DocWithRows({});
    rebuilt.Header.Description = "kept";
    RebuildTODocRecFromGrid(rebuilt, form.grid);

    std::vector<ThermalTableRec> expected = SampleRows();
    expected[0].Flags = 0;  // the data-collection settings are written again afterwards
    expected[0].CollectionFrequency = 0;
    expected[3].Ramp = static_cast<std::int16_t>(kMaxCooling);  // a MAX word takes its class maximum
    ASSERT_EQ(rebuilt.Header.ThermalRowCount, 6);
    // Compares the six steps by index and leaves out whatever follows them in the vector.
    for (std::size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(rebuilt.ThermalRows[i], expected[i]) << "row " << i;
    // The sample uses names already in the table, so the rebuild adds none and the count stays at
    // nine.
    EXPECT_EQ(rebuilt.Header.StageNameCount, 9);
    EXPECT_TRUE(rebuilt.Dirty);
    EXPECT_EQ(rebuilt.Header.Description, "kept");
}

TEST(ProtocolGrid, RowsReadBackByTheirCellRules) {
    ProtocolGridForm form(kLibraryGrid);
    auto& g = form.grid;
    FillGrid(g, {
                    // gradient row: the range wins over anything in the increment columns
                    With(Step("1", "1", "1", "60.0"), {{pcol::Gradient, "1"},
                                                       {pcol::Range, "7.5"},
                                                       {pcol::PlusTemp, "1.0"},
                                                       {pcol::BeginRepeat, "3"}}),
                    // both temperature columns: the decrement wins
                    With(Step("", "", "2", "55.0"), {{pcol::PlusTemp, "1.0"}, {pcol::MinusTemp, "0.5"}}),
                    // hold; an empty dwell cell on the next row reads 00:00 and is filled in
                    With(Step("", "", "3", "72.0", ""), {{pcol::Hold, "1"}}),
                    Step("", "", "4", "", ""),
                });
    ThermalTableEditRec e;
    // The caller chooses the grid row through the record itself, so Row must be set before the
    // call. The record is reset between rows so that no value of the previous row can pass for a
    // result.
    e.Row = 1;
    GridRowToEditRec(e, g);
    EXPECT_EQ(e.BeginCycle, kGradientBeginCycle);
    EXPECT_FLOAT_EQ(e.TempIncrement, 7.5f);
    // The 3 typed under BeginRepeat is ignored for a gradient row: BeginCycle holds the marker and
    // HowOften stays not given.
    EXPECT_EQ(e.HowOften, kNotGiven16);
    e = {};
    e.Row = 2;
    GridRowToEditRec(e, g);
    EXPECT_FLOAT_EQ(e.TempIncrement, -0.5f);
    EXPECT_EQ(e.Cycle, kNotGiven16);
    EXPECT_EQ(e.Repeats, kNotGiven16);
    EXPECT_EQ(e.TimeIncrement, kNotGiven16);
    e = {};
    e.Row = 3;
    GridRowToEditRec(e, g);
    EXPECT_EQ(e.Dwell, kHoldDwell);
    // For a hold the empty dwell cell is left empty, whereas row 4 without a hold gets 00:00
    // written into it by the same call.
    EXPECT_EQ(g.Text(pcol::Dwell, 3), "");
    e = {};
    e.Row = 4;
    GridRowToEditRec(e, g);
    EXPECT_EQ(e.Dwell, 0);
    EXPECT_EQ(g.Text(pcol::Dwell, 4), "00:00");
    EXPECT_FLOAT_EQ(e.Setpoint, 25.0f);  // an empty setpoint reads 25.0
}

// Zero has no sign and so no column to appear in. Displaying and reading back therefore turns a
// stored 0 into not given.
TEST(ProtocolGrid, ZeroTimeIncrementShowsNowhereAndReadsBackNotGiven) {
    ProtocolGridForm form(kLibraryGrid);
    ThermalTableRec r = Row(1, 5, 1, 60.0f);
    r.TimeIncrement = 0;
    TODocRec doc = DocWithRows({r});
    DisplayTOPcol(doc, form);
    EXPECT_EQ(form.grid.Text(pcol::PlusTime, 1), "");
    EXPECT_EQ(form.grid.Text(pcol::MinusTime, 1), "");
    ThermalTableEditRec e;
    e.Row = 1;
    GridRowToEditRec(e, form.grid);
    EXPECT_EQ(e.TimeIncrement, kNotGiven16);
}

// A word without the 0x4000 bit is a ramp time in seconds and is turned into a rate: 0x23 is 35,
// and 95 - 25 = 70 degrees gives 70 / 35 = 2.0. Rates above the maximum for the direction show as
// MAX.
TEST(ProtocolGrid, RampWordsShowAsRates) {
    // Word, setpoints (row 1 from 25.0, row 2 from row 1), text shown on row 2.
    struct Case {
        std::uint16_t word;
        float first, second;
        const char* shown;
    } cases[] = {
        {0x0000, 60.0f, 95.0f, "MAX"},           // a ramp time of 0: the maximum
        {0x0023, 25.0f, 95.0f, "2.0"},           // 70 degrees over 35 s
        {0x4000 | 50, 25.0f, 95.0f, "MAX"},      // 5.0 is above heating's 3.3
        {0x4000 | 25, 95.0f, 55.0f, "MAX"},      // 2.5 is above cooling's 2.0
        {0x4000 | 1, 95.0f, 55.0f, "MIN"},       // 0.1
        {0x4000 | 12, 95.0f, 55.0f, "1.2"},      //
        {0x8000 | 0x4000, 95.0f, 55.0f, "MAX"},  // MAX without a rate
    };
    for (const Case& c : cases) {
        ProtocolGridForm form(kLibraryGrid);
        // The first row is there to supply the temperature from which the second one ramps, which
        // decides between heating and cooling.
        TODocRec doc =
            DocWithRows({Row(1, 1, 1, c.first), Row(kNotGiven16, kNotGiven16, 2, c.second, 30, c.word)});
        DisplayTOPcol(doc, form);
        EXPECT_EQ(form.grid.Text(pcol::RampRate, 2), c.shown) << std::hex << c.word;
    }
}

// A row at MAX does not tick the option, but a rate of 1.0 does. The same form is displayed twice,
// so the second display must update both the option and the column.
TEST(ProtocolGrid, RampingOptionFollowsTheRates) {
    platform::ScopedRecordingUi ui;
    ProtocolGridForm form(kWorkshopGrid);
    DisplayTOPcol(DocWithRows({Row(1, 1, 1, 95.0f)}), form);
    EXPECT_FALSE(form.editOptions.Checked(editopt::Ramping));
    EXPECT_TRUE(form.grid.ColHidden(pcol::RampRate));
    DisplayTOPcol(DocWithRows({Row(1, 1, 1, 95.0f, 30, 0x4000 | 10)}), form);
    EXPECT_TRUE(form.editOptions.Checked(editopt::Ramping));
    EXPECT_FALSE(form.grid.ColHidden(pcol::RampRate));
}

TEST(ProtocolGrid, UpdateEPTODocRecRebuildsTheWorkshopDocument) {
    platform::ScopedRecordingUi ui;
    ProtocolSession session;
    FillGrid(
        session.workshop.vaSpreadEdit.grid,
        {With(Step("1", "1", "1", "95.0"), {{pcol::CycleName, "Hot start"}, {pcol::Process, "Denature"}})});
    UpdateEPTODocRec(session);
    ASSERT_EQ(session.ep.Header.ThermalRowCount, 1);
    EXPECT_EQ(session.ep.Header.StageNameCount, 10);
    // The default names take indexes 0 to 8, so the unknown name is appended at 9 and the count
    // grows to 10. Denature is already there and keeps index 5.
    EXPECT_EQ(session.ep.StageNames[9], "Hot start");
    EXPECT_EQ(session.ep.ThermalRows[0].CycleNameIndex, 9);
    EXPECT_EQ(session.ep.ThermalRows[0].StepNameIndex, 5);
    EXPECT_EQ(session.ep.ThermalRows[0].Dwell, 30);
    EXPECT_TRUE(session.ep.Dirty);
}

TEST(ProtocolGrid, RowCountAndCycleRepeats) {
    ProtocolGridForm form(kLibraryGrid);
    auto& g = form.grid;
    FillGrid(g, {Step("1", "", "1", "95.0"), Step("", "", "2", "60.0"), Step("2", "0", "1", "72.0")});
    EXPECT_EQ(GetPcolRowCount(g), 3);
    // Row 2 has no cycle number, so the repeats come from row 1, where its cycle starts. An empty
    // or zero count is taken as 1 and written back into that cell, so this query changes the grid.
    EXPECT_EQ(GetCycleRepeats(2, g), 1);
    EXPECT_EQ(g.Text(pcol::Repeats, 1), "1");  // filled in
    EXPECT_EQ(GetCycleRepeats(3, g), 1);
    EXPECT_EQ(g.Text(pcol::Repeats, 3), "1");
    g.SetText(pcol::Repeats, 1, "40");
    EXPECT_EQ(GetCycleRepeats(2, g), 40);
    ClearGridRows(g, 1, 3);
    EXPECT_EQ(GetPcolRowCount(g), 0);
}

TEST(ProtocolGrid, RowColours) {
    ProtocolGridForm form(kLibraryGrid);
    auto& g = form.grid;
    g.SetMaxRows(4);
    // Column 3, row 2. The row argument -1 below stands for this active row.
    g.SetActiveCell(3, 2);
    // White is the answer as long as no odd and even row colours are set.
    EXPECT_EQ(GetRestoreBackColor(g, -1), platform::vbcolor::White);
    g.SetOddEvenRowColor(0x111111, 0, 0x222222, 0);
    EXPECT_EQ(GetRestoreBackColor(g, 1), 0x111111);
    EXPECT_EQ(GetRestoreBackColor(g, -1), 0x222222);  // the active row, 2
    g.SetBackColor(platform::CellBlock::Cell(10, 3), kRuleBrokenColor);
    g.SetForeColor(platform::CellBlock::Cell(10, 3), platform::vbcolor::Red);
    RestoreGridColors(g);
    // The cell's own colours are gone: row 3 is odd and gets the odd-row background back, with
    // black text.
    EXPECT_EQ(g.EffectiveBackColor(10, 3), 0x111111);
    EXPECT_EQ(g.EffectiveForeColor(10, 3), platform::vbcolor::Black);
}

// Seconds above 59 carry into the minutes, so 1:75 becomes 02:15, and the result is capped at
// 99:59. Digits without a colon give 00:00, while text with no digits becomes empty. The text is
// changed in place.
TEST(DwellText, FormatDwellText) {
    const std::pair<const char*, const char*> cases[] = {
        {"5:7", "05:07"},   {"9:5", "09:05"},   {"1:75", "02:15"},  {"45:90", "46:30"}, {"99:99", "99:59"},
        {"99:60", "99:59"}, {":30", "00:30"},   {"12", "00:00"},    {"", ""},           {" : ", ""},
        {"12:", "12:00"},   {"00:30", "00:30"}, {"1 :2 ", "01:02"},
    };
    for (const auto& [in, out] : cases) {
        std::string text = in;
        FormatDwellText(text);
        EXPECT_EQ(text, out) << "'" << in << "'";
    }
}

// Minutes count 60 seconds each: 99:59 is 99 x 60 + 59 = 5999. Empty text and a lone colon read as
// 0.
TEST(DwellText, SecondsOfMmSs) {
    const std::pair<const char*, int> cases[] = {
        {"", 0}, {":", 0}, {"00:30", 30}, {"03:00", 180}, {"99:59", 5999}, {" 01:01 ", 61},
    };
    for (const auto& [in, seconds] : cases) EXPECT_EQ(DwellTextToSeconds(in), seconds) << in;
    EXPECT_EQ(SecondsToDwellText(5), "00:05");
    EXPECT_EQ(SecondsToDwellText(3599), "59:59");
}

// Two line breaks in a row separate citations, and a single one stays inside its citation. Four
// breaks are two separators with nothing between them, and the empty piece is dropped. Blanks are
// trimmed at the ends of the whole text but kept next to a separator.
TEST(Citations, FromText) {
    struct Case {
        std::string text;
        std::vector<std::string> citations;
    } cases[] = {
        {"ab", {"ab"}},
        {"   ", {}},
        {"a\r\n\r\n\r\n\r\nb", {"a", "b"}},
        {"\r\n\r\na\r\nb\r\n", {"a\r\nb"}},
        {"a\r\n\r\n\r\nb", {"a", "\r\nb"}},  // three line breaks keep one on the next citation
        {"  one \r\n\r\n two  ", {"one ", " two"}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> citations;
        std::int16_t count = -1;
        CitationsFromText(citations, count, c.text);
        EXPECT_EQ(count, static_cast<std::int16_t>(c.citations.size())) << c.text;
        // Without citations the list still holds one empty string, so the count, not the size of
        // the list, tells how many there are.
        if (c.citations.empty()) {
            EXPECT_EQ(citations, std::vector<std::string>{""});
        } else {
            EXPECT_EQ(citations, c.citations);
        }
    }
}

TEST(Citations, TextRoundTrip) {
    const std::vector<std::string> citations = {"First note", "Second\r\nwith two lines", "Third"};
    std::string text;
    CitationsToText(citations, 3, text);
    EXPECT_EQ(text, "First note\r\n\r\nSecond\r\nwith two lines\r\n\r\nThird");
    std::vector<std::string> back;
    std::int16_t count = 0;
    CitationsFromText(back, count, text);
    EXPECT_EQ(count, 3);
    EXPECT_EQ(back, citations);
    // The count decides how much is written: with 0 the text is emptied although the list still
    // has three entries.
    CitationsToText(citations, 0, text);
    EXPECT_EQ(text, "");
}

TEST(StageNameLists, NoEmptyNameAndATrailingTabForAnEmptyLastEntry) {
    ProtocolGridForm form(kLibraryGrid);
    TODocRec doc = DocWithRows({});
    // The count of 4 covers both empty names. The first is left out, while the empty last entry
    // remains as the tab at the end; both name columns receive the same list.
    doc.StageNames = {"", "Anneal", "Cool", ""};
    doc.Header.StageNameCount = 4;
    LoadStageNameLists(doc, form.grid);
    const auto& items = form.grid.Format(pcol::CycleName, 1).items;
    EXPECT_EQ(platform::JoinComboList(items), "Anneal\tCool\t");
    EXPECT_EQ(platform::JoinComboList(form.grid.Format(pcol::Process, 1).items), "Anneal\tCool\t");
}

// The second argument selects the word, 0 for Cycle and 1 for Step. Step 10, cycle 0 and the
// selector 2 give an empty caption instead of an error.
TEST(Captions, CycleAndStepCaptions) {
    EXPECT_EQ(GetCycleStepCaption(3, 0), "Cycle 3");
    EXPECT_EQ(GetCycleStepCaption(9, 1), "Step 9");
    EXPECT_EQ(GetCycleStepCaption(10, 1), "");
    EXPECT_EQ(GetCycleStepCaption(0, 0), "");
    EXPECT_EQ(GetCycleStepCaption(1, 2), "");
    EXPECT_EQ(AppendCycleStepNumber(4, "x"), "x4");
    EXPECT_TRUE(IsCurrentUser("Ann", "Ann"));
    // User names are compared with regard to case.
    EXPECT_FALSE(IsCurrentUser("ann", "Ann"));
}

}  // namespace
}  // namespace protocol
