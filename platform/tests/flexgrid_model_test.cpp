/*
 * Exercises the grid model's current cell, selection, cell formats, pictures, sizes and change
 * notices. Each test builds its own 9 by 13 grid, moves the current cell with SetRow and SetCol or
 * with a simulated user selection, and then acts through setters that take no position. Order
 * matters: SetRow and SetCol pull the selection back to the current cell, so SetRowSel and
 * SetColSel have to come after them.
 */
#include "platform/flexgrid_model.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

using namespace platform;

TEST(FlexGridModel, CurrentCellPropertiesAndTextMatrix) {
    FlexGridModel g(9, 13);
    EXPECT_EQ(g.Row(), 1) << "the first non-fixed cell is current";
    EXPECT_EQ(g.Col(), 1);
    for (int r = 1; r <= 8; ++r) g.SetTextMatrix(r, 0, std::string(" ") + static_cast<char>('A' + r - 1));
    EXPECT_EQ(g.TextMatrix(8, 0), " H");
    ASSERT_EQ(g.SetRow(3), 0);
    ASSERT_EQ(g.SetCol(5), 0);
    g.SetCellAlignment(flexalign::CenterCenter);
    g.SetCellPictureAlignment(flexalign::CenterCenter);
    g.SetCellFontBold(true);
    g.SetCellForeColor(vbcolor::Black);
    g.SetText("3");
    EXPECT_EQ(g.TextMatrix(3, 5), "3");
    EXPECT_EQ(g.Cell(3, 5).alignment, 4);
    EXPECT_TRUE(g.CellFontBold());
    EXPECT_FALSE(g.Cell(3, 6).bold) << "single fill touches the current cell only";
    // Rows run from 0 to 8, so 9 is one past the end. A refused move returns its code and leaves
    // the current cell alone, while reading text at a bad position gives an empty string.
    EXPECT_EQ(g.SetRow(9), flexerr::InvalidRow);
    EXPECT_EQ(g.SetCol(-1), flexerr::InvalidCol);
    EXPECT_EQ(g.Row(), 3);
    EXPECT_EQ(g.SetTextMatrix(9, 0, "x"), flexerr::BadIndex);
    EXPECT_EQ(g.TextMatrix(9, 0), "");
}

TEST(FlexGridModel, RepeatFillColoursTheSelectedBlock) {
    FlexGridModel g(9, 13);
    g.SetFillRepeat(true);
    g.SetRow(1);
    g.SetCol(1);
    g.SetRowSel(8);
    g.SetColSel(12);
    g.SetCellBackColor(vbcolor::ApplicationWorkspace);
    EXPECT_EQ(g.Cell(8, 12).back, vbcolor::ApplicationWorkspace);
    EXPECT_FALSE(g.Cell(0, 0).back.has_value());
    g.SetRow(4);  // collapses the selection onto (4, 1)
    // The selection is now the single cell (4, 6), so the blue fill leaves its neighbour (4, 5) in
    // the earlier colour although repeat fill is still on.
    g.SetCol(6);
    EXPECT_EQ(g.RowSel(), 4);
    EXPECT_EQ(g.ColSel(), 6);
    g.SetCellBackColor(vbcolor::Blue);
    EXPECT_EQ(g.CellBackColor(), vbcolor::Blue);
    EXPECT_EQ(g.Cell(4, 5).back, vbcolor::ApplicationWorkspace);
    EXPECT_EQ(g.EffectiveBackColor(0, 3), vbcolor::ButtonFace) << "fixed cells default to the button face";
    EXPECT_EQ(g.EffectiveBackColor(0, 3), vbcolor::ButtonFace);
}

TEST(FlexGridModel, PicturesComeFromTheListOrFail) {
    FlexGridModel g(9, 13);
    std::set<std::string> keys = {"Empty", "standard", "StandardBG"};
    g.pictureExists = [&](const std::string& k) { return keys.count(k) > 0; };
    g.SetRow(2);
    g.SetCol(2);
    EXPECT_EQ(g.SetCellPicture("StandardBG"), 0);
    EXPECT_EQ(g.SetCellPicture("Standard"), flexerr::PictureNotFound) << "keys are case-sensitive";
    EXPECT_EQ(g.SetCellPicture("268435456"), flexerr::PictureNotFound);
    EXPECT_EQ(g.CellPicture(), "StandardBG") << "a failed lookup keeps the previous picture";
    // An empty key removes the picture and succeeds, although the callback would answer that no
    // such key exists.
    EXPECT_EQ(g.SetCellPicture(""), 0);
    EXPECT_EQ(g.CellPicture(), "");
}

TEST(FlexGridModel, ClicksSizesClearAndNotices) {
    FlexGridModel g(9, 13);
    std::vector<FlexChange> changes;
    g.Subscribe([&](const FlexChange& c) { changes.push_back(c); });
    int clicks = 0;
    g.click = [&] {
        ++clicks;
        EXPECT_EQ(g.Row(), 5) << "the current cell is set before the event";
    };
    // The drag runs up and to the left. The current cell is where it began, (5, 9), and the
    // selection end is where it stopped, (2, 3); the corners are not sorted.
    g.UserSelect(5, 9, 2, 3);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(g.RowSel(), 2);
    EXPECT_EQ(g.ColSel(), 3);
    g.UserClick(20, 1);  // outside: nothing
    EXPECT_EQ(clicks, 1);

    // An index of -1 sets every column or row at once, fixed ones included.
    g.SetColWidth(-1, 500);
    g.SetRowHeight(-1, 500);
    EXPECT_EQ(g.ColWidth(12), 500);
    EXPECT_EQ(g.RowHeight(0), 500);
    g.SetText("x");
    g.Clear();
    EXPECT_EQ(g.Text(), "");
    g.SetVisible(false);
    g.SetVisible(false);
    EXPECT_FALSE(g.Visible());
    ASSERT_FALSE(changes.empty());
    EXPECT_EQ(changes.front().kind, FlexChange::Current);
    EXPECT_EQ(changes.back().kind, FlexChange::Visibility);
    EXPECT_EQ(std::count_if(changes.begin(), changes.end(),
                            [](const FlexChange& c) { return c.kind == FlexChange::Visibility; }),
              1);

    g.SetRows(3);
    EXPECT_EQ(g.Row(), 2) << "shrinking keeps the current cell inside";
}

TEST(FlexGridModel, HeaderClicksSelectWholeColumnsAndRows) {
    FlexGridModel g(9, 13);
    struct Case {
        // The first four numbers are the cells where the drag starts and ends, the other four the
        // expected current cell and selection end. A drag from (0, 3) to (0, 5) starts the
        // selection below the header at (1, 3) and ends it in the last row at (8, 5).
        int row, col, rowSel, colSel;
        int wantRow, wantCol, wantRowSel, wantColSel;
    } cases[] = {
        {0, 3, 0, 3, 1, 3, 8, 3},   // column header: the column
        {0, 3, 0, 5, 1, 3, 8, 5},   // dragged along the header row: the columns
        {2, 0, 2, 0, 2, 1, 2, 12},  // row header: the row
        {0, 0, 0, 0, 1, 1, 8, 12},  // corner: everything
        {4, 5, 6, 7, 4, 5, 6, 7},   // a plain drag
    };
    for (const auto& c : cases) {
        g.UserSelect(c.row, c.col, c.rowSel, c.colSel);
        EXPECT_EQ(g.Row(), c.wantRow) << c.row << "," << c.col;
        EXPECT_EQ(g.Col(), c.wantCol) << c.row << "," << c.col;
        EXPECT_EQ(g.RowSel(), c.wantRowSel) << c.row << "," << c.col;
        EXPECT_EQ(g.ColSel(), c.wantColSel) << c.row << "," << c.col;
    }
    // With big selection off, a header click is an ordinary cell click, so row 0 itself becomes
    // current.
    g.SetAllowBigSelection(false);
    g.UserClick(0, 3);
    EXPECT_EQ(g.Row(), 0);
    EXPECT_EQ(g.RowSel(), 0);
}
