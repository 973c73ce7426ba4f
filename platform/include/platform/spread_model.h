// The spreadsheet control as the windows use it, without a display: a sheet of
// cells addressed by column and row (1-based; row 0 holds the column headers and
// column 0 the row headers), with per-cell text, kind, lock, colours and
// alignment, column widths in characters, hidden columns and rows, row insertion
// and deletion, an active cell and a selected block.
//
// Two kinds of notice leave the model: change notices for views (Subscribe), sent
// for every change from code or user; and the control's own events (`events`),
// raised only by the User* calls that a view (or a test) makes for the user.
#pragma once

#include "platform/event.h"
#include "platform/vbcolor.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace platform {

enum class CellType {
    Edit,        // free text, optional maximum length
    Integer,     // whole number with limits
    Number,      // number with limits and a count of decimals
    Mask,        // masked text such as "99:99" (9 = digit)
    CheckBox,    // value 1 or 0, text "1" / "0"
    ComboBox,    // list of items; editable or not
    StaticText,  // shown, never edited
};

enum class HAlign { Default, Left, Center, Right };
enum class VAlign { Default, Top, Center, Bottom };

struct CellFormat {
    CellType type = CellType::Edit;
    // Integer and Number: limits and decimals (Number only).
    std::optional<double> min;
    std::optional<double> max;
    int decimals = 2;
    std::string mask;                // Mask
    std::vector<std::string> items;  // ComboBox
    bool editableList = false;       // ComboBox: text need not be an item
    int maxLength = 0;               // Edit: 0 for no limit
    std::string caption;             // CheckBox
    HAlign hAlign = HAlign::Default;
    VAlign vAlign = VAlign::Default;
    bool bold = false;
    bool multiLine = false;
    bool wordWrap = false;
    bool locked = false;
    std::optional<VbColor> back;  // nothing: the row's odd/even colour or white
    std::optional<VbColor> fore;  // nothing: black
    std::optional<VbColor> borderBottom;
    std::optional<VbColor> borderRight;
};

// A list cell's items as one text, the items separated by tabs ("MAX\tMIN"); a
// trailing tab is a last, empty item. The two convert losslessly both ways.
std::vector<std::string> SplitComboList(const std::string& tabSeparated);
std::string JoinComboList(const std::vector<std::string>& items);

// A block of cells; -1 as a column or row stands for all data columns or rows.
struct CellBlock {
    int col = -1, row = -1, col2 = -1, row2 = -1;
    static CellBlock Cell(int c, int r) { return {c, r, c, r}; }
    static CellBlock Column(int c) { return {c, -1, c, -1}; }
    static CellBlock Row(int r) { return {-1, r, -1, r}; }
    static CellBlock All() { return {}; }
    static CellBlock Range(int c, int r, int c2, int r2) { return {c, r, c2, r2}; }
};

struct SpreadChange {
    enum Kind {
        Cells,       // texts or formats of the block changed
        Structure,   // size, rows inserted or deleted: redraw everything
        ColumnSize,  // widths or hidden columns
        RowSize,     // heights or hidden rows
        ActiveCell,
        Selection,
    };
    Kind kind = Cells;
    int col = 0, row = 0, col2 = 0, row2 = 0;
};

struct SortKey {
    int col = 1;
    bool ascending = true;
};

// How the sheet prints (the print action itself is the view's).
struct SpreadPrintSettings {
    bool border = true;
    bool colHeaders = true;
    bool rowHeaders = true;
    bool grid = true;
    std::string header;      // page header text
    std::string jobName;     // print job name
    bool useDataMax = true;  // only up to the last row and column holding data
    int orientation = 1;     // 1 portrait, 2 landscape
    // The file a printout is proposed as without a printer (paths::PrintoutName);
    // empty: named after the job.
    std::string fileName;
    // The command that prints it, told with the job's name where another command's
    // job goes under the same name; empty: not told.
    std::string command;
};

// The control's events, raised by the User* calls.
struct SpreadEvents {
    std::function<void(int col, int row)> click;
    std::function<void(int col, int row)> dblClick;
    std::function<void(int col, int row)> rightClick;
    std::function<void(int col, int row)> change;
    // mode 1 entering the cell's editor, 0 leaving it.
    std::function<void(int col, int row, int mode, bool changeMade)> editMode;
    std::function<void(int col, int row, int buttonDown)> buttonClicked;
    std::function<void(int col, int row)> comboSelChange;
    std::function<void(int col, int row, int newCol, int newRow, bool& cancel)> leaveCell;
    std::function<void(int& keyAscii)> keyPress;
    std::function<void(int keyCode, int shift)> keyUp;
};

class SpreadModel {
public:
    SpreadModel(int maxCols = 0, int maxRows = 0);

    // Size. Growing adds cells shaped by their column's format; shrinking drops cells.
    int MaxCols() const { return maxCols_; }
    int MaxRows() const { return maxRows_; }
    void SetMaxCols(int cols);
    void SetMaxRows(int rows);
    bool Contains(int col, int row) const {
        return col >= 0 && row >= 0 && col <= maxCols_ && row <= maxRows_;
    }

    // Cell text. Outside the sheet a read gives "" and a write is refused (false).
    // Written from code, a number cell shows its decimals ("25" -> "25.0"), an integer
    // cell its rounded value, a check box "1" or "0"; a text that is not a number is
    // refused by number cells. Limits are not applied to code (they bind the user).
    const std::string& Text(int col, int row) const;
    bool SetText(int col, int row, const std::string& text);
    bool IsEmpty(int col, int row) const { return Text(col, row).empty(); }
    // The cell's number: check box 1/0, otherwise the number its text reads as.
    double Value(int col, int row) const;
    bool SetValue(int col, int row, double value);
    // Header text as shown: the header cell's text, or the default label ("A", "B"…
    // along row 0, "1", "2"… down column 0) while it is empty and default labels are on.
    std::string HeaderLabel(int col, int row) const;
    void SetDefaultHeaderLabels(bool on);

    // Formats.
    const CellFormat& Format(int col, int row) const;
    void ApplyFormat(const CellBlock& block, const std::function<void(CellFormat&)>& edit);
    void SetLock(const CellBlock& block, bool locked);
    void SetBackColor(const CellBlock& block, VbColor color);
    void SetForeColor(const CellBlock& block, VbColor color);
    void SetColors(const CellBlock& block, VbColor back, VbColor fore);
    // Protect on (the default) makes locked cells read-only.
    bool Protect() const { return protect_; }
    void SetProtect(bool on);
    bool IsEditable(int col, int row) const;
    // Alternating row colours; answers false while none were set.
    void SetOddEvenRowColor(VbColor oddBack, VbColor oddFore, VbColor evenBack, VbColor evenFore);
    bool GetOddEvenRowColor(VbColor& oddBack, VbColor& oddFore, VbColor& evenBack, VbColor& evenFore) const;
    // Colours as painted: the cell's own, else its row's odd/even colour, else white on black.
    VbColor EffectiveBackColor(int col, int row) const;
    VbColor EffectiveForeColor(int col, int row) const;

    // Columns and rows. Widths are in characters, heights in points; -1 is every one.
    double ColWidth(int col) const;
    void SetColWidth(int col, double chars);
    double RowHeight(int row) const;
    void SetRowHeight(int row, double points);
    bool ColHidden(int col) const;
    void SetColHidden(int col, bool hidden);
    bool RowHidden(int row) const;
    void SetRowHidden(int row, bool hidden);
    // Characters the widest text of a column needs (longest line), and points the
    // tallest text of a row needs (its line count times the default height).
    double MaxTextColWidth(int col) const;
    double MaxTextRowHeight(int row) const;

    // Inserting keeps the row count: rows move down and the last ones fall off.
    // Deleting keeps it too: rows move up and blank rows appear at the bottom.
    // New rows take their columns' formats.
    void InsertRows(int row, int count);
    void DeleteRows(int row, int count);
    // Clear: text and formats back to the columns' formats. ClearText: text only.
    void Clear(const CellBlock& block);
    void ClearText(const CellBlock& block);
    // Rows and columns holding data: the last row (column) with a non-empty data cell.
    int DataRowCnt() const;
    int DataColCnt() const;
    // Sorts the rows of the block by the keys (numbers before texts, numbers by
    // value, texts by byte order; empty cells last).
    void SortRows(const CellBlock& block, const std::vector<SortKey>& keys);
    // The block as text: cells separated by tabs, rows by CR LF.
    std::string ClipText(const CellBlock& block) const;
    // Every cell, [row][col], rows 0..MaxRows and columns 0..MaxCols.
    std::vector<std::vector<std::string>> ExportArray() const;

    // The cells a block covers, clamped to the sheet; false when it covers none.
    bool ResolveBlock(const CellBlock& block, int& c1, int& r1, int& c2, int& r2) const;

    // Active cell and selection.
    int ActiveCol() const { return activeCol_; }
    int ActiveRow() const { return activeRow_; }
    void SetActiveCell(int col, int row);
    std::optional<CellBlock> Selection() const { return selection_; }
    void SetSelection(const CellBlock& block);
    void ClearSelection();
    int TopRow() const { return topRow_; }
    void SetTopRow(int row);

    // Repaint switch: while off, change notices are held back; turning it on sends one
    // Structure notice when anything changed.
    bool ReDraw() const { return redraw_; }
    void SetReDraw(bool on);
    bool AutoSize() const { return autoSize_; }
    void SetAutoSize(bool on);

    // Change notices for views.
    using Listener = Event<const SpreadChange&>::Handler;
    int Subscribe(Listener listener) { return notifier_.Connect(std::move(listener)); }
    void Unsubscribe(int id) { notifier_.Disconnect(id); }

    // The user's actions, as a view reports them. Each raises the control's events.
    // UserEdit answers false (and changes nothing) for a cell the user may not edit
    // or a text its kind refuses (not a number, outside the limits, not an item of a
    // fixed list, not fitting the mask, too long).
    bool UserEdit(int col, int row, const std::string& text);
    bool UserSetCheck(int col, int row, bool checked);
    void UserClick(int col, int row);
    void UserDblClick(int col, int row);
    void UserRightClick(int col, int row);
    // Moving the active cell; answers false when the leave-cell handler cancelled.
    bool UserMoveTo(int col, int row);
    // Answers the key after the handler (0 when it dropped the key).
    int UserKeyPress(int keyAscii);
    // Whether the key-press handler lets every character of a text through, each
    // as a typed key: how text pasted or dropped into a cell's editor is judged
    // where the editor's keys are filtered.
    bool TakesTypedText(const std::string& text);
    void UserKeyUp(int keyCode, int shift);
    // Whether a user's text fits the cell's kind (the checks of UserEdit).
    bool Accepts(int col, int row, const std::string& text) const;

    SpreadEvents events;
    // Keys typed into a cell's editor go through the key-press handler too, as keys
    // typed on the sheet do (for a handler that judges a key by the active cell only).
    bool editorKeysFiltered = false;
    SpreadPrintSettings print;
    // Some sheets raise ButtonClicked also when code changes a check box; off by default.
    bool codeRaisesButtonClicked = false;

private:
    struct Cell {
        std::string text;
        CellFormat format;
    };
    struct Range {
        int c1, r1, c2, r2;
        bool empty() const { return c1 > c2 || r1 > r2; }
    };

    Range resolve(const CellBlock& block) const;
    Cell* cell(int col, int row);
    const Cell* cell(int col, int row) const;
    std::vector<Cell> blankRow() const;
    std::string normalised(const CellFormat& format, const std::string& text, bool& ok) const;
    void notify(SpreadChange::Kind kind, int c1 = 0, int r1 = 0, int c2 = 0, int r2 = 0);
    void notify(SpreadChange::Kind kind, const Range& r) { notify(kind, r.c1, r.r1, r.c2, r.r2); }

    int maxCols_ = 0;
    int maxRows_ = 0;
    std::vector<std::vector<Cell>> cells_;  // [row][col]
    std::vector<CellFormat> columnFormats_;
    std::vector<double> colWidths_;
    std::vector<bool> colHidden_;
    std::vector<double> rowHeights_;
    std::vector<bool> rowHidden_;
    bool protect_ = true;
    bool defaultLabels_ = true;
    struct OddEven {
        VbColor oddBack, oddFore, evenBack, evenFore;
    };
    std::optional<OddEven> oddEven_;
    int activeCol_ = 1;
    int activeRow_ = 1;
    std::optional<CellBlock> selection_;
    int topRow_ = 1;
    bool redraw_ = true;
    bool heldBack_ = false;
    bool autoSize_ = false;
    Event<const SpreadChange&> notifier_;
};

// Default sizes of a new sheet.
inline constexpr double kDefaultColWidth = 8.43;
inline constexpr double kDefaultRowHeight = 12.75;

}  // namespace platform
