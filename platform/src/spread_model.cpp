/*
 * Holds the cells, formats, sizes and selection of a spreadsheet grid and tells listeners about
 * changes. Index 0 on either axis is the header, and the row and column vectors always have one
 * entry more than the data count. Text is brought into the form of its cell type on the way in and
 * again when the format changes. Blocks of cells are turned into clipped ranges by resolve, and
 * new rows take their formats from columnFormats_. Notices pass through notify, which holds them
 * back while redraw is off.
 */
#include "platform/spread_model.h"

#include "platform/vbnum.h"

#include <algorithm>
#include <cctype>

namespace platform {

namespace {

// Text returns a reference, so the empty answer for a cell outside the sheet needs an object that
// outlives the call.
const std::string kEmpty;

std::string numberText(double value, int decimals) {
    std::string pattern = "0";
    // Two decimals give the pattern "0.00"; zero or fewer give "0", and more than 15 are cut to
    // 15.
    if (decimals > 0) pattern += "." + std::string(static_cast<std::size_t>(std::min(decimals, 15)), '0');
    return vb::Format(value, pattern);
}

// b must already be in lower case, since only a is converted.
bool equalsNoCase(const std::string& a, const char* b) {
    std::string lower;
    for (char c : a) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return lower == b;
}

}  // namespace

SpreadModel::SpreadModel(int maxCols, int maxRows) {
    // The header entries at index 0 are made first, so they exist even if a setter below returns
    // early because its count is unchanged.
    columnFormats_.resize(1);
    colWidths_.assign(1, kDefaultColWidth);
    colHidden_.assign(1, false);
    rowHeights_.assign(1, kDefaultRowHeight);
    rowHidden_.assign(1, false);
    cells_.assign(1, std::vector<Cell>(1));
    SetMaxCols(maxCols);
    SetMaxRows(maxRows);
}

// Columns beyond a smaller count lose their text, formats and sizes for good; growing again brings
// back defaults. A negative count is taken as 0.
void SpreadModel::SetMaxCols(int cols) {
    cols = std::max(0, cols);
    if (cols == maxCols_) return;
    // Must grow before the loop over the rows, which reads columnFormats_ for each new column.
    columnFormats_.resize(static_cast<std::size_t>(cols) + 1);
    colWidths_.resize(static_cast<std::size_t>(cols) + 1, kDefaultColWidth);
    colHidden_.resize(static_cast<std::size_t>(cols) + 1, false);
    for (auto& row : cells_) {
        std::size_t old = row.size();
        row.resize(static_cast<std::size_t>(cols) + 1);
        for (std::size_t c = old; c < row.size(); ++c) row[c].format = columnFormats_[c];
    }
    maxCols_ = cols;
    // The active column never falls below 1, even in a sheet without columns.
    if (activeCol_ > std::max(1, cols)) activeCol_ = std::max(1, cols);
    notify(SpreadChange::Structure);
}

void SpreadModel::SetMaxRows(int rows) {
    rows = std::max(0, rows);
    if (rows == maxRows_) return;
    std::size_t old = cells_.size();
    cells_.resize(static_cast<std::size_t>(rows) + 1);
    // New rows start with the column formats, so a format set on whole columns reaches rows added
    // later.
    for (std::size_t r = old; r < cells_.size(); ++r) cells_[r] = blankRow();
    rowHeights_.resize(static_cast<std::size_t>(rows) + 1, kDefaultRowHeight);
    rowHidden_.resize(static_cast<std::size_t>(rows) + 1, false);
    maxRows_ = rows;
    if (activeRow_ > std::max(1, rows)) activeRow_ = std::max(1, rows);
    notify(SpreadChange::Structure);
}

std::vector<SpreadModel::Cell> SpreadModel::blankRow() const {
    std::vector<Cell> row(static_cast<std::size_t>(maxCols_) + 1);
    for (std::size_t c = 0; c < row.size(); ++c) row[c].format = columnFormats_[c];
    return row;
}

// Gives null outside the sheet. The pointer is valid only until rows or columns are added, removed
// or moved.
SpreadModel::Cell* SpreadModel::cell(int col, int row) {
    if (!Contains(col, row)) return nullptr;
    return &cells_[static_cast<std::size_t>(row)][static_cast<std::size_t>(col)];
}

const SpreadModel::Cell* SpreadModel::cell(int col, int row) const {
    if (!Contains(col, row)) return nullptr;
    return &cells_[static_cast<std::size_t>(row)][static_cast<std::size_t>(col)];
}

SpreadModel::Range SpreadModel::resolve(const CellBlock& b) const {
    auto axis = [](int first, int second, int max, int& lo, int& hi) {
        // A first index of -1 means all data entries and leaves out the header, which is reached
        // only by naming index 0.
        if (first == -1) {
            lo = 1;
            hi = max;
            return;
        }
        // With max 10, (3, -1) gives 3 to 10, (5, 2) gives 2 to 5 and (8, 20) gives 8 to 10. (12,
        // 15) leaves lo 12 above hi 10, an empty range.
        int last = second == -1 ? max : second;
        lo = std::max(0, std::min(first, last));
        hi = std::min(max, std::max(first, last));
    };
    Range r{};
    axis(b.col, b.col2, maxCols_, r.c1, r.c2);
    axis(b.row, b.row2, maxRows_, r.r1, r.r2);
    return r;
}

// The four results are filled in even when the answer is false, so they must not be used as a
// range then.
bool SpreadModel::ResolveBlock(const CellBlock& block, int& c1, int& r1, int& c2, int& r2) const {
    Range r = resolve(block);
    c1 = r.c1;
    r1 = r.r1;
    c2 = r.c2;
    r2 = r.r2;
    return !r.empty();
}

// ---- text and value -------------------------------------------------------

std::string SpreadModel::normalised(const CellFormat& f, const std::string& text, bool& ok) const {
    // A case that leaves the switch by break could not read the text: ok becomes false and the
    // text comes back unchanged. Empty text is valid for every type.
    ok = true;
    if (text.empty()) return text;
    double v = 0;
    switch (f.type) {
        case CellType::Number:
            if (vb::ParseNumber(text, v) != 0) break;
            // With two decimals "3.14159" is stored as "3.14", so the further digits are lost.
            return numberText(v, f.decimals);
        case CellType::Integer:
            if (vb::ParseNumber(text, v) != 0) break;
            // Halves go to the even neighbour: "2.5" becomes "2" and "3.5" becomes "4".
            return vb::ToText(vb::RoundHalfEven(v));
        case CellType::CheckBox:
            // The words are tried before numbers. Any number other than zero counts as checked, so
            // "5" is stored as "1".
            if (equalsNoCase(text, "true")) return "1";
            if (equalsNoCase(text, "false")) return "0";
            if (vb::ParseNumber(text, v) != 0) break;
            return v != 0 ? "1" : "0";
        default:
            return text;
    }
    ok = false;
    return text;
}

const std::string& SpreadModel::Text(int col, int row) const {
    const Cell* c = cell(col, row);
    return c ? c->text : kEmpty;
}

// False means that the cell is outside the sheet or that its type cannot hold the text; the old
// text then stays. Locks are not checked, so program code can write to cells that IsEditable
// refuses.
bool SpreadModel::SetText(int col, int row, const std::string& text) {
    Cell* c = cell(col, row);
    if (!c) return false;
    bool ok = true;
    std::string value = normalised(c->format, text, ok);
    if (!ok) return false;
    // Compared after normalising: writing "2" to a Number cell that holds "2.00" succeeds without
    // a notice.
    if (c->text == value) return true;
    c->text = std::move(value);
    notify(SpreadChange::Cells, col, row, col, row);
    // Comes after the change notice, and only if the text really changed. An emptied check box
    // reports 0.
    if (codeRaisesButtonClicked && c->format.type == CellType::CheckBox && events.buttonClicked)
        events.buttonClicked(col, row, c->text == "1" ? 1 : 0);
    return true;
}

double SpreadModel::Value(int col, int row) const {
    const Cell* c = cell(col, row);
    if (!c || c->text.empty()) return 0.0;
    if (c->format.type == CellType::CheckBox) return c->text == "1" ? 1.0 : 0.0;
    double v = 0;
    // ParseNumber gets the first try at the whole text; TryVal is the fallback, and text neither
    // can read counts as 0.
    if (vb::ParseNumber(c->text, v) == 0) return v;
    if (vb::TryVal(c->text, v) == 0) return v;
    return 0.0;
}

// Goes through SetText, so its checks and notices apply. In an Integer cell 2.5 is passed on as
// text and rounded there to 2.
bool SpreadModel::SetValue(int col, int row, double value) {
    const Cell* c = cell(col, row);
    if (!c) return false;
    switch (c->format.type) {
        case CellType::CheckBox:
            return SetText(col, row, value != 0 ? "1" : "0");
        case CellType::Number:
            return SetText(col, row, numberText(value, c->format.decimals));
        default:
            return SetText(col, row, vb::ToText(value));
    }
}

std::string SpreadModel::HeaderLabel(int col, int row) const {
    const std::string& text = Text(col, row);
    // The cell's own text comes before the default label.
    if (!text.empty() || !defaultLabels_ || !Contains(col, row)) return text;
    if (row == 0 && col > 0) {
        std::string label;
        // Letters are built from the right, with no digit for zero, hence n - 1. Column 28 gives
        // 27 % 26 = 1, "B", then n = 27 / 26 = 1, "A", so the label is "AB"; column 26 is "Z".
        for (int n = col; n > 0; n = (n - 1) / 26)
            label.insert(label.begin(), static_cast<char>('A' + (n - 1) % 26));
        return label;
    }
    // The corner cell at 0, 0 gets no default label.
    if (col == 0 && row > 0) return std::to_string(row);
    return text;
}

void SpreadModel::SetDefaultHeaderLabels(bool on) {
    if (defaultLabels_ == on) return;
    defaultLabels_ = on;
    notify(SpreadChange::Structure);
}

// ---- formats --------------------------------------------------------------

const CellFormat& SpreadModel::Format(int col, int row) const {
    // Static because a reference to it is returned.
    static const CellFormat none;
    const Cell* c = cell(col, row);
    return c ? c->format : none;
}

// edit runs on each cell and, for whole columns, on the column format too, so it should give the
// same result however often it is called. A notice is raised for any range that is not empty, even
// if edit changes nothing.
void SpreadModel::ApplyFormat(const CellBlock& block, const std::function<void(CellFormat&)>& edit) {
    Range r = resolve(block);
    // Whole columns shape the rows still to come, even while the sheet has none.
    if (block.row == -1)
        for (int c = r.c1; c <= r.c2; ++c) edit(columnFormats_[static_cast<std::size_t>(c)]);
    if (r.empty()) return;
    for (int row = r.r1; row <= r.r2; ++row)
        for (int c = r.c1; c <= r.c2; ++c) {
            Cell& cl = cells_[static_cast<std::size_t>(row)][static_cast<std::size_t>(c)];
            edit(cl.format);
            // A kind that changed reshapes the text it holds (or drops what it cannot hold).
            bool ok = true;
            // Text "abc" is dropped when the cell becomes a Number. Going from two decimals to
            // none turns "3.14" into "3", and going back does not restore the digits.
            std::string text = normalised(cl.format, cl.text, ok);
            cl.text = ok ? text : std::string();
        }
    notify(SpreadChange::Cells, r);
}

void SpreadModel::SetLock(const CellBlock& block, bool locked) {
    ApplyFormat(block, [locked](CellFormat& f) { f.locked = locked; });
}

void SpreadModel::SetBackColor(const CellBlock& block, VbColor color) {
    ApplyFormat(block, [color](CellFormat& f) { f.back = color; });
}

void SpreadModel::SetForeColor(const CellBlock& block, VbColor color) {
    ApplyFormat(block, [color](CellFormat& f) { f.fore = color; });
}

void SpreadModel::SetColors(const CellBlock& block, VbColor back, VbColor fore) {
    ApplyFormat(block, [back, fore](CellFormat& f) {
        f.back = back;
        f.fore = fore;
    });
}

// Locked cells are refused by IsEditable only while protection is on, so this switch changes the
// whole sheet at once.
void SpreadModel::SetProtect(bool on) {
    if (protect_ == on) return;
    protect_ = on;
    notify(SpreadChange::Structure);
}

bool SpreadModel::IsEditable(int col, int row) const {
    const Cell* c = cell(col, row);
    // Header cells can never be edited, nor can StaticText cells, whatever the protection.
    if (!c || col == 0 || row == 0) return false;
    if (c->format.type == CellType::StaticText) return false;
    return !(c->format.locked && protect_);
}

void SpreadModel::SetOddEvenRowColor(VbColor oddBack, VbColor oddFore, VbColor evenBack, VbColor evenFore) {
    oddEven_ = OddEven{oddBack, oddFore, evenBack, evenFore};
    notify(SpreadChange::Structure);
}

bool SpreadModel::GetOddEvenRowColor(VbColor& oddBack, VbColor& oddFore, VbColor& evenBack,
                                     VbColor& evenFore) const {
    // The four results stay untouched when no row colours are set.
    if (!oddEven_) return false;
    oddBack = oddEven_->oddBack;
    oddFore = oddEven_->oddFore;
    evenBack = oddEven_->evenBack;
    evenFore = oddEven_->evenFore;
    return true;
}

VbColor SpreadModel::EffectiveBackColor(int col, int row) const {
    const CellFormat& f = Format(col, row);
    // A cell's own colour wins, then the odd or even row colour, then white. Row 1 is odd, and
    // headers take no part in the row colours.
    if (f.back) return *f.back;
    if (oddEven_ && row > 0 && col > 0) return row % 2 ? oddEven_->oddBack : oddEven_->evenBack;
    return vbcolor::White;
}

VbColor SpreadModel::EffectiveForeColor(int col, int row) const {
    const CellFormat& f = Format(col, row);
    if (f.fore) return *f.fore;
    if (oddEven_ && row > 0 && col > 0) return row % 2 ? oddEven_->oddFore : oddEven_->evenFore;
    return vbcolor::Black;
}

// ---- columns and rows -----------------------------------------------------

namespace {

// Sets one entry (index 0 the header) or, for -1, every data entry; false outside.
template <class T, class V>
bool assignAt(std::vector<T>& values, int index, V value) {
    if (index == -1) {
        // Skips the header at index 0. The vector must not be empty, which the constructor
        // ensures.
        std::fill(values.begin() + 1, values.end(), value);
        return true;
    }
    if (index < 0 || index >= static_cast<int>(values.size())) return false;
    values[static_cast<std::size_t>(index)] = value;
    return true;
}

template <class T>
T valueAt(const std::vector<T>& values, int index, T none) {
    return index >= 0 && index < static_cast<int>(values.size()) ? values[static_cast<std::size_t>(index)]
                                                                 : none;
}

}  // namespace

double SpreadModel::ColWidth(int col) const {
    return valueAt(colWidths_, col, 0.0);
}

// -1 sets every data column. Any other index outside the sheet is ignored, without a notice.
void SpreadModel::SetColWidth(int col, double chars) {
    if (assignAt(colWidths_, col, chars)) notify(SpreadChange::ColumnSize);
}

double SpreadModel::RowHeight(int row) const {
    return valueAt(rowHeights_, row, 0.0);
}

void SpreadModel::SetRowHeight(int row, double points) {
    if (assignAt(rowHeights_, row, points)) notify(SpreadChange::RowSize);
}

bool SpreadModel::ColHidden(int col) const {
    return valueAt<bool>(colHidden_, col, false);
}

void SpreadModel::SetColHidden(int col, bool hidden) {
    if (assignAt(colHidden_, col, hidden)) notify(SpreadChange::ColumnSize);
}

bool SpreadModel::RowHidden(int row) const {
    return valueAt<bool>(rowHidden_, row, false);
}

void SpreadModel::SetRowHidden(int row, bool hidden) {
    if (assignAt(rowHidden_, row, hidden)) notify(SpreadChange::RowSize);
}

namespace {

// Lengths of the lines of a text; CR LF, CR and LF each end a line.
std::vector<std::size_t> lineLengths(const std::string& text) {
    std::vector<std::size_t> lengths;
    std::size_t start = 0;
    for (;;) {
        // "a\r\nbc" gives the lengths 1 and 2. Empty text counts as one line of length 0, and a
        // line end at the very end adds an empty line. Lengths are in bytes.
        std::size_t end = text.find_first_of("\r\n", start);
        if (end == std::string::npos) {
            lengths.push_back(text.size() - start);
            return lengths;
        }
        lengths.push_back(end - start);
        start = end + ((text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n') ? 2 : 1);
    }
}

}  // namespace

double SpreadModel::MaxTextColWidth(int col) const {
    std::size_t widest = 0;
    if (col < 0 || col > maxCols_) return 0.0;
    // The header row is measured by its label, so a default column letter counts even when the
    // header cell is empty.
    for (int row = 0; row <= maxRows_; ++row)
        for (std::size_t n : lineLengths(row == 0 ? HeaderLabel(col, 0) : Text(col, row)))
            widest = std::max(widest, n);
    return static_cast<double>(widest);
}

double SpreadModel::MaxTextRowHeight(int row) const {
    // The result is the largest number of lines in the row times the default height, and at least
    // one line.
    std::size_t lines = 1;
    if (row < 0 || row > maxRows_) return 0.0;
    for (int col = 0; col <= maxCols_; ++col)
        lines = std::max(lines,
                         lineLengths(col == 0 || row == 0 ? HeaderLabel(col, row) : Text(col, row)).size());
    return static_cast<double>(lines) * kDefaultRowHeight;
}

// The sheet keeps its number of rows: rows pushed past the bottom are lost with their text. The
// active cell and the selection stay at their positions.
void SpreadModel::InsertRows(int row, int count) {
    if (row < 1 || row > maxRows_ || count <= 0) return;
    // In a sheet of 10 rows, inserting 5 at row 8 is cut to 3.
    count = std::min(count, maxRows_ - row + 1);
    auto at = static_cast<std::ptrdiff_t>(row);
    for (int i = 0; i < count; ++i) {
        // The three vectors must move together, or heights and hidden marks would belong to the
        // wrong rows.
        cells_.insert(cells_.begin() + at, blankRow());
        rowHeights_.insert(rowHeights_.begin() + at, kDefaultRowHeight);
        rowHidden_.insert(rowHidden_.begin() + at, false);
    }
    cells_.resize(static_cast<std::size_t>(maxRows_) + 1);
    rowHeights_.resize(cells_.size());
    rowHidden_.resize(cells_.size());
    notify(SpreadChange::Structure);
}

// Rows below move up, and as many blank rows with the column formats are added at the bottom, so
// maxRows_ stays true.
void SpreadModel::DeleteRows(int row, int count) {
    if (row < 1 || row > maxRows_ || count <= 0) return;
    count = std::min(count, maxRows_ - row + 1);
    auto at = cells_.begin() + static_cast<std::ptrdiff_t>(row);
    cells_.erase(at, at + count);
    auto h = rowHeights_.begin() + static_cast<std::ptrdiff_t>(row);
    rowHeights_.erase(h, h + count);
    auto hid = rowHidden_.begin() + static_cast<std::ptrdiff_t>(row);
    rowHidden_.erase(hid, hid + count);
    for (int i = 0; i < count; ++i) {
        cells_.push_back(blankRow());
        rowHeights_.push_back(kDefaultRowHeight);
        rowHidden_.push_back(false);
    }
    notify(SpreadChange::Structure);
}

// Also puts the formats back to those of the columns, while ClearText leaves them alone.
void SpreadModel::Clear(const CellBlock& block) {
    Range r = resolve(block);
    if (r.empty()) return;
    for (int row = r.r1; row <= r.r2; ++row)
        for (int c = r.c1; c <= r.c2; ++c)
            cells_[static_cast<std::size_t>(row)][static_cast<std::size_t>(c)] =
                Cell{{}, columnFormats_[static_cast<std::size_t>(c)]};
    notify(SpreadChange::Cells, r);
}

void SpreadModel::ClearText(const CellBlock& block) {
    Range r = resolve(block);
    if (r.empty()) return;
    for (int row = r.r1; row <= r.r2; ++row)
        for (int c = r.c1; c <= r.c2; ++c)
            cells_[static_cast<std::size_t>(row)][static_cast<std::size_t>(c)].text.clear();
    notify(SpreadChange::Cells, r);
}

// This is the number of the last data row with text, not how many rows have some: a single text in
// row 7 gives 7. Headers do not count.
int SpreadModel::DataRowCnt() const {
    for (int row = maxRows_; row >= 1; --row)
        for (int c = 1; c <= maxCols_; ++c)
            if (!Text(c, row).empty()) return row;
    return 0;
}

int SpreadModel::DataColCnt() const {
    for (int c = maxCols_; c >= 1; --c)
        for (int row = 1; row <= maxRows_; ++row)
            if (!Text(c, row).empty()) return c;
    return 0;
}

// ---- active cell, selection, repaint, notices -----------------------------

void SpreadModel::SetActiveCell(int col, int row) {
    // The inner max keeps the upper bound at 1 or more, since std::clamp must not be given an
    // upper bound below the lower one.
    col = std::clamp(col, 1, std::max(1, maxCols_));
    row = std::clamp(row, 1, std::max(1, maxRows_));
    if (col == activeCol_ && row == activeRow_) return;
    activeCol_ = col;
    activeRow_ = row;
    notify(SpreadChange::ActiveCell, col, row, col, row);
}

void SpreadModel::SetSelection(const CellBlock& block) {
    // Stored as given, so a -1 for all rows or columns is resolved only by whoever reads the
    // selection.
    selection_ = block;
    notify(SpreadChange::Selection);
}

void SpreadModel::ClearSelection() {
    if (!selection_) return;
    selection_.reset();
    notify(SpreadChange::Selection);
}

void SpreadModel::SetTopRow(int row) {
    row = std::clamp(row, 1, std::max(1, maxRows_));
    if (row == topRow_) return;
    topRow_ = row;
    // Scrolling is announced as an ActiveCell change that carries the unchanged active cell.
    notify(SpreadChange::ActiveCell, activeCol_, activeRow_, activeCol_, activeRow_);
}

void SpreadModel::SetReDraw(bool on) {
    if (redraw_ == on) return;
    redraw_ = on;
    // However many notices were held back, listeners get one Structure notice, and none if nothing
    // happened. redraw_ must already be on here, or notify would hold that one back too.
    if (on && heldBack_) {
        heldBack_ = false;
        notify(SpreadChange::Structure);
    }
}

void SpreadModel::SetAutoSize(bool on) {
    if (autoSize_ == on) return;
    autoSize_ = on;
    notify(SpreadChange::Structure);
}

// While redraw is off, only the fact that something changed is remembered; kind and range are
// dropped.
void SpreadModel::notify(SpreadChange::Kind kind, int c1, int r1, int c2, int r2) {
    if (!redraw_) {
        heldBack_ = true;
        return;
    }
    notifier_.Raise(SpreadChange{kind, c1, r1, c2, r2});
}

}  // namespace platform
