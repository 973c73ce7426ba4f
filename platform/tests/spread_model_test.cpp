/*
 * Checks the sheet model on its own, without a window. Cells are addressed by column, then row,
 * counted from 1, with 0 for the headers. Writes by code, such as SetText, are shaped to the
 * cell's kind but ignore limits and locks, while user entries are held to both and raise the
 * control's events. Formats belong to columns as well as to cells, which is why cleared, inserted
 * and added rows know their kind. Listeners hear of changes separately from the control's events.
 */
#include "platform/spread_model.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace platform;

namespace {

// A small protocol-like sheet: 1 integer 1-9, 2 list, 3 number 4-100 one decimal,
// 4 mask "99:99", 5 check box, 6 static text.
SpreadModel makeSheet(int rows = 4) {
    // The constructor takes columns first, then rows, the same order as cell addresses. The
    // formats are set on whole columns, so rows added later take them too.
    SpreadModel s(6, rows);
    s.ApplyFormat(CellBlock::Column(1), [](CellFormat& f) {
        f.type = CellType::Integer;
        f.min = 1;
        f.max = 9;
    });
    s.ApplyFormat(CellBlock::Column(2), [](CellFormat& f) {
        f.type = CellType::ComboBox;
        f.items = {"MAX", "MIN"};
    });
    s.ApplyFormat(CellBlock::Column(3), [](CellFormat& f) {
        f.type = CellType::Number;
        f.min = 4.0;
        f.max = 100.0;
        f.decimals = 1;
    });
    s.ApplyFormat(CellBlock::Column(4), [](CellFormat& f) {
        f.type = CellType::Mask;
        f.mask = "99:99";
    });
    s.ApplyFormat(CellBlock::Column(5), [](CellFormat& f) { f.type = CellType::CheckBox; });
    s.ApplyFormat(CellBlock::Column(6), [](CellFormat& f) { f.type = CellType::StaticText; });
    return s;
}

// Keeps the change notices a model sends from the moment of construction. The subscription holds a
// pointer to this object, so it must not be moved and has to live as long as the model still sends
// notices.
struct Recorder {
    std::vector<SpreadChange> changes;
    explicit Recorder(SpreadModel& s) {
        s.Subscribe([this](const SpreadChange& c) { changes.push_back(c); });
    }
};

}  // namespace

TEST(SpreadModel, CodeWritesTakeTheCellKindsShape) {
    SpreadModel s = makeSheet();
    // A write by code is shaped, not limited: "94.45" becomes "94.5" in a column with one decimal,
    // and "150" passes although the maximum is 100. A text that does not fit the kind at all, such
    // as "abc" for a number, is refused. A check box turns "-1" and "True" into "1". The value of
    // "05:07" is its leading number, 5.
    struct Case {
        int col;
        std::string in;
        bool ok;
        std::string shown;
        double value;
    } cases[] = {
        {3, "25", true, "25.0", 25.0},
        {3, "94.45", true, "94.5", 94.5},
        {3, "150", true, "150.0", 150.0},
        {3, "abc", false, "", 0.0},
        {3, "", true, "", 0.0},
        {1, "2.5", true, "2", 2.0},
        {1, "7", true, "7", 7.0},
        {5, "1", true, "1", 1.0},
        {5, "-1", true, "1", 1.0},
        {5, "0", true, "0", 0.0},
        {5, "True", true, "1", 1.0},
        {5, "x", false, "", 0.0},
        {4, "05:07", true, "05:07", 5.0},
        {2, "2.5", true, "2.5", 2.5},
        {6, "Step 1", true, "Step 1", 0.0},
    };
    for (const auto& c : cases) {
        // Empties the cell first, so a refused write shows "" and not the text of the case before.
        s.ClearText(CellBlock::All());
        EXPECT_EQ(s.SetText(c.col, 1, c.in), c.ok) << c.col << " " << c.in;
        EXPECT_EQ(s.Text(c.col, 1), c.shown) << c.col << " " << c.in;
        EXPECT_DOUBLE_EQ(s.Value(c.col, 1), c.value) << c.col << " " << c.in;
    }
    EXPECT_TRUE(s.SetValue(3, 2, 4));
    EXPECT_EQ(s.Text(3, 2), "4.0");
    EXPECT_TRUE(s.SetValue(5, 2, 1));
    EXPECT_EQ(s.Text(5, 2), "1");
    EXPECT_FALSE(s.SetText(7, 1, "x")) << "outside the sheet";
    EXPECT_FALSE(s.SetText(1, 5, "x"));
    // Reading outside the sheet gives an empty text, where writing there answers false.
    EXPECT_EQ(s.Text(99, 99), "");
}

TEST(SpreadModel, HeadersAndDefaultLabels) {
    SpreadModel s(28, 3);
    // Without a text of their own, columns are lettered and rows numbered. Column 27 follows Z and
    // becomes "AA".
    EXPECT_EQ(s.HeaderLabel(1, 0), "A");
    EXPECT_EQ(s.HeaderLabel(27, 0), "AA");
    EXPECT_EQ(s.HeaderLabel(0, 3), "3");
    s.SetText(2, 0, "Cycle Descriptor");
    EXPECT_EQ(s.HeaderLabel(2, 0), "Cycle Descriptor");
    // Turns off only the built-in letters and numbers; a label set by SetText is a text of its
    // own.
    s.SetDefaultHeaderLabels(false);
    EXPECT_EQ(s.HeaderLabel(1, 0), "");
    EXPECT_EQ(s.HeaderLabel(0, 0), "");
}

TEST(SpreadModel, RowsInsertedAndDeletedKeepTheRowCountAndColumnFormats) {
    SpreadModel s = makeSheet(4);
    s.SetLock(CellBlock::Column(1), true);
    for (int r = 1; r <= 4; ++r) s.SetText(1, r, std::to_string(r));
    // This colour belongs to one cell and not to its column, so it can be followed as the rows
    // move.
    s.SetBackColor(CellBlock::Cell(3, 2), vbcolor::Yellow);

    // Two rows go in before row 2 of four: old row 1 stays, old row 2 lands in row 4, and old rows
    // 3 and 4 drop out.
    s.InsertRows(2, 2);
    EXPECT_EQ(s.MaxRows(), 4);
    EXPECT_EQ(s.Text(1, 1), "1");
    EXPECT_EQ(s.Text(1, 2), "");
    EXPECT_EQ(s.Text(1, 4), "2") << "rows move down; the last ones fall off";
    EXPECT_EQ(s.Format(3, 4).back, vbcolor::Yellow) << "a cell's own format moves with it";
    EXPECT_EQ(s.Format(3, 2).type, CellType::Number) << "new rows take the column's kind";
    EXPECT_TRUE(s.Format(1, 2).locked);

    // Rows 1 and 2 go, so rows 3 and 4 move up to 1 and 2, bringing the "2" to row 2. The freed
    // rows at the bottom are blank but keep their column's kind.
    s.DeleteRows(1, 2);
    EXPECT_EQ(s.MaxRows(), 4);
    EXPECT_EQ(s.Text(1, 1), "");
    EXPECT_EQ(s.Text(1, 2), "2");
    EXPECT_EQ(s.Text(1, 4), "");
    EXPECT_EQ(s.Format(5, 4).type, CellType::CheckBox);

    s.SetMaxRows(6);
    EXPECT_EQ(s.Format(3, 6).decimals, 1) << "grown rows take the column's format";
    EXPECT_TRUE(s.Format(1, 6).locked);
    s.InsertRows(0, 1);  // header row: refused
    s.DeleteRows(7, 1);  // beyond the sheet: refused
    // The "2" is still in row 2, so neither refused call moved anything.
    EXPECT_EQ(s.Text(1, 2), "2");
}

TEST(SpreadModel, ClearBlocksAndRowsHoldingData) {
    SpreadModel s = makeSheet(5);
    s.SetText(3, 4, "30");
    s.SetText(2, 2, "MAX");
    s.SetText(3, 0, "Setpoint");
    // Colours every data cell, to show below that a format alone does not count as data.
    s.SetColors(CellBlock::Range(1, 1, 6, 5), vbcolor::Yellow, vbcolor::Red);
    // The number of the last row holding text, not how many rows hold some: rows 2 and 4 are
    // filled and the answer is 4. Likewise columns 2 and 3 give 3.
    EXPECT_EQ(s.DataRowCnt(), 4);
    EXPECT_EQ(s.DataColCnt(), 3);

    s.ClearText(CellBlock::Range(1, 4, 6, 4));
    // With row 4 emptied, the "MAX" in row 2 is the last text left.
    EXPECT_EQ(s.DataRowCnt(), 2);
    EXPECT_EQ(s.Format(3, 4).back, vbcolor::Yellow) << "clearing text keeps formats";

    // Unlike ClearText, this also drops the formats that cells hold for themselves.
    s.Clear(CellBlock::All());
    EXPECT_EQ(s.DataRowCnt(), 0);
    EXPECT_FALSE(s.Format(2, 2).back.has_value()) << "clear resets formats to the column's";
    EXPECT_EQ(s.Format(2, 2).type, CellType::ComboBox);
    EXPECT_EQ(s.Text(3, 0), "Setpoint") << "headers are not data cells";
}

TEST(SpreadModel, OddEvenColoursAndEffectiveColours) {
    SpreadModel s(3, 4);
    VbColor a, b, c, d;
    // Answers false until the alternating colours have been set.
    EXPECT_FALSE(s.GetOddEvenRowColor(a, b, c, d));
    EXPECT_EQ(s.EffectiveBackColor(1, 1), vbcolor::White);
    s.SetOddEvenRowColor(0xEEEEEE, vbcolor::Black, 0xCCCCCC, vbcolor::Blue);
    ASSERT_TRUE(s.GetOddEvenRowColor(a, b, c, d));
    EXPECT_EQ(a, 0xEEEEEE);
    // The first pair of colours, background then text, is for odd rows and the second for even
    // ones: row 1 shows 0xEEEEEE and row 2 shows 0xCCCCCC.
    EXPECT_EQ(s.EffectiveBackColor(2, 1), 0xEEEEEE);
    EXPECT_EQ(s.EffectiveBackColor(2, 2), 0xCCCCCC);
    EXPECT_EQ(s.EffectiveForeColor(2, 2), vbcolor::Blue);
    s.SetBackColor(CellBlock::Row(2), vbcolor::Yellow);
    // A colour set on the cells themselves wins over the alternating one.
    EXPECT_EQ(s.EffectiveBackColor(3, 2), vbcolor::Yellow);
    EXPECT_EQ(s.EffectiveBackColor(3, 4), 0xCCCCCC) << "whole row, not whole column";
}

TEST(SpreadModel, UserEntriesAreCheckedByKindLimitsAndLocks) {
    SpreadModel s = makeSheet();
    s.SetLock(CellBlock::Cell(3, 4), true);
    // Accepts judges a user's entry and is stricter than SetText. Both limits are included, so 4.0
    // and 100 pass while 3.9 and 100.1 do not. An integer cell refuses "2.5" where code would
    // store 2, and a list takes only its items. A mask may be filled in part, as "1:5" shows.
    // Static text, locked cells and headers refuse entries.
    struct Case {
        int col, row;
        std::string text;
        bool accepted;
    } cases[] = {
        {3, 1, "4.0", true},   {3, 1, "100", true},  {3, 1, "3.9", false},    {3, 1, "100.1", false},
        {3, 1, "abc", false},  {3, 1, "", true},     {1, 1, "9", true},       {1, 1, "10", false},
        {1, 1, "0", false},    {1, 1, "2.5", false}, {2, 1, "MIN", true},     {2, 1, "3.3", false},
        {4, 1, "12:34", true}, {4, 1, "1:5", true},  {4, 1, "12:345", false}, {4, 1, "ab:cd", false},
        {6, 1, "x", false},    {3, 4, "50", false},  {0, 1, "x", false},      {3, 0, "x", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(s.Accepts(c.col, c.row, c.text), c.accepted) << c.col << "," << c.row << " " << c.text;

    s.SetProtect(false);
    EXPECT_TRUE(s.Accepts(3, 4, "50")) << "a lock binds only while the sheet is protected";
    // An editable list takes texts beyond its items, so the "3.3" refused above now passes.
    s.ApplyFormat(CellBlock::Column(2), [](CellFormat& f) { f.editableList = true; });
    EXPECT_TRUE(s.Accepts(2, 1, "3.3"));
    // Gives a single cell another kind than its column, with a length limit that is itself
    // allowed: three letters pass, four do not.
    s.ApplyFormat(CellBlock::Cell(6, 1), [](CellFormat& f) {
        f.type = CellType::Edit;
        f.maxLength = 3;
    });
    EXPECT_TRUE(s.Accepts(6, 1, "abc"));
    EXPECT_FALSE(s.Accepts(6, 1, "abcd"));
}

TEST(SpreadModel, UserEditRaisesEditModeAndChange) {
    SpreadModel s = makeSheet();
    std::vector<std::string> log;
    // Mode 1 marks the start of an edit and 0 its end. The changed flag matters only at the end,
    // as the expected log shows.
    s.events.editMode = [&](int c, int r, int mode, bool changed) {
        log.push_back("edit " + std::to_string(c) + "," + std::to_string(r) + " " + std::to_string(mode) +
                      (changed ? " changed" : ""));
    };
    s.events.change = [&](int c, int r) {
        log.push_back("change " + std::to_string(c) + "," + std::to_string(r));
    };
    s.events.comboSelChange = [&](int c, int r) { log.push_back("combo " + std::to_string(c)); };

    EXPECT_TRUE(s.UserEdit(3, 2, "60"));
    EXPECT_EQ(s.Text(3, 2), "60.0");
    // Above the maximum of 100, so it is refused before editing starts: the expected log has no
    // entry for it, not even a start.
    EXPECT_FALSE(s.UserEdit(3, 2, "160"));
    EXPECT_EQ(s.Text(3, 2), "60.0") << "a refused entry changes nothing";
    // Editing starts and ends as usual, but the text equals the one held, so the end comes without
    // the flag.
    EXPECT_TRUE(s.UserEdit(3, 2, "60.0"));  // same value: no change event
    EXPECT_TRUE(s.UserEdit(2, 1, "MAX"));
    // The order is part of the contract: the edit ends first, then a list reports its choice, and
    // the general change event comes last.
    std::vector<std::string> expected = {
        "edit 3,2 1", "edit 3,2 0 changed", "change 3,2", "edit 3,2 1", "edit 3,2 0",
        "edit 2,1 1", "edit 2,1 0 changed", "combo 2",    "change 2,1"};
    EXPECT_EQ(log, expected);
    s.SetText(3, 3, "70");  // code: no control events
    EXPECT_EQ(log.size(), expected.size());
}

TEST(SpreadModel, CheckBoxesRaiseButtonClicked) {
    SpreadModel s = makeSheet();
    std::vector<int> clicks;
    s.events.buttonClicked = [&](int c, int r, int down) { clicks.push_back(down); };
    EXPECT_TRUE(s.UserSetCheck(5, 1, true));
    EXPECT_EQ(s.Value(5, 1), 1.0);
    EXPECT_TRUE(s.UserSetCheck(5, 1, false));
    EXPECT_FALSE(s.UserSetCheck(3, 1, true)) << "not a check box";
    s.SetText(5, 2, "1");
    EXPECT_EQ(clicks, (std::vector<int>{1, 0})) << "code changes raise nothing by default";
    // The record goes on from 1, 0. Code turning "1" into "0" adds a 0, repeating it adds nothing,
    // and the user's click adds a 1.
    s.codeRaisesButtonClicked = true;
    s.SetText(5, 2, "0");
    s.SetText(5, 2, "0");  // unchanged: nothing
    EXPECT_TRUE(s.UserSetCheck(5, 3, true));
    EXPECT_EQ(clicks, (std::vector<int>{1, 0, 0, 1})) << "one event per user click, even with code events on";
}

TEST(SpreadModel, ClicksAndCellMoves) {
    SpreadModel s = makeSheet();
    std::vector<std::string> log;
    s.events.click = [&](int c, int r) {
        log.push_back("click " + std::to_string(c) + "," + std::to_string(r));
    };
    bool refuse = false;
    // The handler gets the cell being left, the cell to go to, and a flag passed by reference with
    // which it can forbid the move.
    s.events.leaveCell = [&](int c, int r, int nc, int nr, bool& cancel) {
        log.push_back("leave " + std::to_string(c) + "," + std::to_string(r) + ">" + std::to_string(nc) +
                      "," + std::to_string(nr));
        cancel = refuse;
    };
    // A click makes the cell active but, as the log below shows, raises no leaveCell.
    s.UserClick(3, 2);
    EXPECT_EQ(s.ActiveCol(), 3);
    EXPECT_EQ(s.ActiveRow(), 2);
    s.UserClick(2, 0);  // a header click keeps the active cell
    EXPECT_EQ(s.ActiveRow(), 2);
    EXPECT_TRUE(s.UserMoveTo(4, 3));
    refuse = true;
    EXPECT_FALSE(s.UserMoveTo(1, 1));
    // The forbidden move leaves the active cell at column 4, where the last allowed move put it.
    EXPECT_EQ(s.ActiveCol(), 4);
    EXPECT_EQ(log, (std::vector<std::string>{"click 3,2", "click 2,0", "leave 3,2>4,3", "leave 4,3>1,1"}));
    // The key comes by reference; setting it to 0 swallows it, and UserKeyPress returns what the
    // handler left.
    s.events.keyPress = [](int& key) {
        if (key != 'a') key = 0;
    };
    EXPECT_EQ(s.UserKeyPress('a'), 'a');
    EXPECT_EQ(s.UserKeyPress('b'), 0);
}

TEST(SpreadModel, ChangeNoticesAndHeldBackRepaint) {
    SpreadModel s = makeSheet(5);
    // Subscribed after the sheet is set up, so the formatting in makeSheet is not in the record.
    Recorder rec(s);
    s.SetText(3, 2, "50");
    // A block change is one notice that gives the block's first and last corner, not one notice
    // per cell.
    s.SetColors(CellBlock::Range(1, 2, 6, 3), vbcolor::Yellow, vbcolor::Black);
    s.SetText(3, 2, "50");  // unchanged: no notice
    ASSERT_EQ(rec.changes.size(), 2u);
    EXPECT_EQ(rec.changes[0].kind, SpreadChange::Cells);
    EXPECT_EQ(rec.changes[0].col, 3);
    EXPECT_EQ(rec.changes[0].row, 2);
    EXPECT_EQ(rec.changes[1].col2, 6);
    EXPECT_EQ(rec.changes[1].row2, 3);

    rec.changes.clear();
    // While repainting is held back, changes take effect but send nothing. Five texts and a width
    // then end in one Structure notice, which stands for all of them.
    s.SetReDraw(false);
    for (int r = 1; r <= 5; ++r) s.SetText(3, r, "40");
    s.SetColWidth(3, 12);
    EXPECT_TRUE(rec.changes.empty());
    s.SetReDraw(true);
    ASSERT_EQ(rec.changes.size(), 1u);
    EXPECT_EQ(rec.changes[0].kind, SpreadChange::Structure);
    EXPECT_EQ(s.ColWidth(3), 12);
    s.SetReDraw(false);
    s.SetReDraw(true);
    EXPECT_EQ(rec.changes.size(), 1u) << "nothing held back, nothing sent";
}

TEST(SpreadModel, ColumnsRowsAndWidths) {
    SpreadModel s(3, 3);
    // Column -1 stands for all columns; column 0, the one with the row headers, is set on its own
    // line.
    s.SetColWidth(-1, 5);
    s.SetColWidth(0, 6);
    EXPECT_EQ(s.ColWidth(2), 5);
    EXPECT_EQ(s.ColWidth(0), 6);
    s.SetColHidden(2, true);
    EXPECT_TRUE(s.ColHidden(2));
    EXPECT_FALSE(s.ColHidden(3));
    s.SetRowHeight(1, 19);
    EXPECT_EQ(s.RowHeight(1), 19);
    EXPECT_EQ(s.RowHeight(2), kDefaultRowHeight);
    s.SetText(1, 2, "Standard 12");
    s.SetText(1, 3, "ab\r\nabcdef");
    // The width is counted in characters of the longest line: "Standard 12" has 11, while the
    // second line of the other cell, "abcdef", has 6.
    EXPECT_EQ(s.MaxTextColWidth(1), 11);
    EXPECT_EQ(s.MaxTextColWidth(2), 1) << "the default header label counts";
    s.SetText(3, 0, "Well/\rTemp");
    EXPECT_EQ(s.MaxTextRowHeight(0), 2 * kDefaultRowHeight) << "a lone CR breaks the line too";
    EXPECT_EQ(s.MaxTextRowHeight(3), 2 * kDefaultRowHeight) << "CR LF is one break";
    EXPECT_EQ(s.MaxTextRowHeight(1), kDefaultRowHeight);
    // The two lines are measured separately, so "Well/" gives 5, not the length of the whole text.
    EXPECT_EQ(s.MaxTextColWidth(3), 5);
}

TEST(SpreadModel, SortsRowsByKeys) {
    SpreadModel s(3, 6);
    const char* rows[][3] = {{"B1", "Unknown", "13"},
                             {"A2", "Standard", "2"},
                             {"A1", "Standard", "1"},
                             {"C1", "", "25"},
                             {"A10", "Blank", "10"}};
    for (int r = 0; r < 5; ++r)
        for (int c = 0; c < 3; ++c) s.SetText(c + 1, r + 1, rows[r][c]);
    // Marks the row of "A1", so the colour can be found again after sorting.
    s.SetBackColor(CellBlock::Cell(1, 3), vbcolor::Yellow);

    // A key is a column and whether it sorts upwards. Column 3 holds 13, 2, 1, 25 and 10; compared
    // as text, 10 would come before 2. The sixth row is empty and goes last.
    s.SortRows(CellBlock::All(), {{3, true}});
    std::vector<std::string> order;
    for (int r = 1; r <= 6; ++r) order.push_back(s.Text(1, r));
    EXPECT_EQ(order, (std::vector<std::string>{"A1", "A2", "A10", "B1", "C1", ""}))
        << "numbers by value, blanks last";
    EXPECT_EQ(s.Format(1, 1).back, vbcolor::Yellow) << "formats move with their rows";

    // Column 2 runs downwards: Unknown, Standard, Blank. The two Standard rows tie and are ordered
    // by column 3, so A1 precedes A2. The row with no text in column 2, C1, still goes behind the
    // others, so blanks are not turned round with the order.
    s.SortRows(CellBlock::All(), {{2, false}, {3, true}});
    order.clear();
    for (int r = 1; r <= 5; ++r) order.push_back(s.Text(1, r));
    EXPECT_EQ(order, (std::vector<std::string>{"B1", "A1", "A2", "A10", "C1"}));
}

TEST(SpreadModel, ClipTextAndExport) {
    SpreadModel s(2, 2);
    s.SetText(1, 0, "Well");
    s.SetText(1, 1, "A1");
    s.SetText(2, 1, "1.5");
    s.SetText(2, 2, "x");
    // Tabs separate the cells and each row ends in CR LF, the last one too. The header of column 2
    // has no text of its own, and its default letter is not copied.
    EXPECT_EQ(s.ClipText(CellBlock::Range(1, 0, 2, 2)), "Well\t\r\nA1\t1.5\r\n\tx\r\n");
    // Indexed by row, then column, the reverse of Text. Headers take index 0, so a sheet of 2 by 2
    // gives 3 by 3.
    auto a = s.ExportArray();
    ASSERT_EQ(a.size(), 3u);
    ASSERT_EQ(a[1].size(), 3u);
    EXPECT_EQ(a[1][1], "A1");
    EXPECT_EQ(a[0][1], "Well");
}

TEST(SpreadModel, FormatChangesReshapeHeldText) {
    SpreadModel s(2, 2);
    s.SetText(1, 1, "12.34");
    s.SetText(2, 1, "MAX");
    // Column -1 applies the format to all present columns. Text already held must then fit the new
    // kind or be dropped.
    s.ApplyFormat(CellBlock::Column(-1), [](CellFormat& f) {
        f.type = CellType::Number;
        f.decimals = 2;
        f.locked = true;
    });
    EXPECT_EQ(s.Text(1, 1), "12.34");
    EXPECT_EQ(s.Text(2, 1), "") << "a number cell cannot hold a word";
    // A column added later does not take over what was applied to all columns before it existed.
    s.SetMaxCols(3);
    EXPECT_EQ(s.Format(3, 2).type, CellType::Edit) << "a new column starts plain";
    EXPECT_EQ(s.Format(2, 2).type, CellType::Number);
}

TEST(SpreadModel, ColumnFormatsSetOnAnEmptySheetShapeLaterRows) {
    // There are no cells yet, so the format and the lock can only be remembered by the columns
    // until rows arrive.
    SpreadModel s(3, 0);
    s.ApplyFormat(CellBlock::Column(2), [](CellFormat& f) {
        f.type = CellType::Number;
        f.decimals = 2;
    });
    s.SetLock(CellBlock::All(), true);
    s.SetMaxRows(2);
    EXPECT_EQ(s.Format(2, 2).type, CellType::Number);
    EXPECT_TRUE(s.Format(1, 1).locked);
    // The cell is locked, yet the write succeeds, since a lock binds the user and not the code.
    EXPECT_TRUE(s.SetText(2, 1, "3"));
    EXPECT_EQ(s.Text(2, 1), "3.00");
}

TEST(SpreadModel, ComboListTexts) {
    // A tab stands between two items, so a trailing tab adds an empty item and a lone tab makes
    // two. An empty text is the exception: it gives no items at all, not a single empty one.
    struct Case {
        std::string text;
        std::vector<std::string> items;
    } cases[] = {{"MAX\tMIN", {"MAX", "MIN"}},
                 {"Denature\tAnneal\t", {"Denature", "Anneal", ""}},
                 {"", {}},
                 {"one", {"one"}},
                 {"\t", {"", ""}}};
    for (const auto& c : cases) {
        EXPECT_EQ(SplitComboList(c.text), c.items) << c.text;
        // Joining restores the exact text, including the trailing tab, so a list can be taken
        // apart and put together without loss in these cases.
        EXPECT_EQ(JoinComboList(c.items), c.text);
    }
}
