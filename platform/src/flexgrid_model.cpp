/*
 * Keeps the cells, sizes, colours and selection of a grid and raises changes through notifier_.
 * The current cell (row_, col_) and an opposite corner (rowSel_, colSel_) span the selection.
 * SetText and the SetCell setters hand a small change to fill, which applies it to the current
 * cell or to the selection, so a caller positions first and writes second. SetRow, SetCol,
 * SetRowSel and SetColSel answer a bad index with an error code, while UserSelect handles user
 * input and adds header selection and the click callback.
 */
#include "platform/flexgrid_model.h"

#include <algorithm>

namespace platform {

namespace {
constexpr int kRowHeightTwips = 240;  // twips
}

// Columns come first so that SetRows builds its rows at full width. The current cell starts just
// past the fixed area, or on the last row or column if the grid is no larger than that.
FlexGridModel::FlexGridModel(int rows, int cols) {
    SetCols(cols);
    SetRows(rows);
    row_ = rowSel_ = std::min(fixedRows_, std::max(0, rows_ - 1));
    col_ = colSel_ = std::min(fixedCols_, std::max(0, cols_ - 1));
}

// An index outside the grid yields one shared empty cell, so readers need no range check of their
// own. The reference does not outlive a resize of the grid.
const FlexCell& FlexGridModel::at(int row, int col) const {
    static const FlexCell none;
    if (row < 0 || col < 0 || row >= rows_ || col >= cols_) return none;
    return cells_[static_cast<std::size_t>(row)][static_cast<std::size_t>(col)];
}

// Shrinking drops the cells of the removed rows, and growing adds empty ones. The selection is
// pulled back onto the last row; with no rows left it rests at 0, which is then not a real cell.
void FlexGridModel::SetRows(int rows) {
    rows = std::max(0, rows);
    cells_.resize(static_cast<std::size_t>(rows), std::vector<FlexCell>(static_cast<std::size_t>(cols_)));
    rowHeights_.resize(static_cast<std::size_t>(rows), kRowHeightTwips);
    rows_ = rows;
    row_ = std::min(row_, std::max(0, rows - 1));
    rowSel_ = std::min(rowSel_, std::max(0, rows - 1));
    notifier_.Raise({FlexChange::Structure});
}

void FlexGridModel::SetCols(int cols) {
    cols = std::max(0, cols);
    for (auto& r : cells_) r.resize(static_cast<std::size_t>(cols));
    colWidths_.resize(static_cast<std::size_t>(cols), -1);
    cols_ = cols;
    col_ = std::min(col_, std::max(0, cols - 1));
    colSel_ = std::min(colSel_, std::max(0, cols - 1));
    notifier_.Raise({FlexChange::Structure});
}

void FlexGridModel::SetFixedRows(int n) {
    fixedRows_ = std::clamp(n, 0, rows_);
    notifier_.Raise({FlexChange::Structure});
}

void FlexGridModel::SetFixedCols(int n) {
    fixedCols_ = std::clamp(n, 0, cols_);
    notifier_.Raise({FlexChange::Structure});
}

// Moving the row collapses the selection to a single cell, so SetRowSel and SetColSel must come
// after SetRow and SetCol to have a lasting effect.
std::int32_t FlexGridModel::SetRow(int row) {
    if (row < 0 || row >= rows_) return flexerr::InvalidRow;
    row_ = rowSel_ = row;
    colSel_ = col_;
    notifier_.Raise({FlexChange::Current, row_, col_, rowSel_, colSel_});
    return 0;
}

std::int32_t FlexGridModel::SetCol(int col) {
    if (col < 0 || col >= cols_) return flexerr::InvalidCol;
    col_ = colSel_ = col;
    rowSel_ = row_;
    notifier_.Raise({FlexChange::Current, row_, col_, rowSel_, colSel_});
    return 0;
}

std::int32_t FlexGridModel::SetRowSel(int row) {
    if (row < 0 || row >= rows_) return flexerr::InvalidRow;
    rowSel_ = row;
    notifier_.Raise({FlexChange::Current, row_, col_, rowSel_, colSel_});
    return 0;
}

std::int32_t FlexGridModel::SetColSel(int col) {
    if (col < 0 || col >= cols_) return flexerr::InvalidCol;
    colSel_ = col;
    notifier_.Raise({FlexChange::Current, row_, col_, rowSel_, colSel_});
    return 0;
}

void FlexGridModel::fill(const std::function<void(FlexCell&)>& change) {
    // With no rows or columns the current position is still 0, 0, so indexing cells_ here would
    // run out of range.
    if (rows_ == 0 || cols_ == 0) return;
    int r1 = row_, r2 = row_, c1 = col_, c2 = col_;
    // The corner may lie above or left of the current cell, so the bounds are ordered first: row_
    // 4 with rowSel_ 2 fills rows 2 to 4. Without fillRepeat_ the change reaches the current cell
    // alone.
    if (fillRepeat_) {
        r1 = std::min(row_, rowSel_);
        r2 = std::max(row_, rowSel_);
        c1 = std::min(col_, colSel_);
        c2 = std::max(col_, colSel_);
    }
    for (int r = r1; r <= r2; ++r)
        for (int c = c1; c <= c2; ++c)
            change(cells_[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)]);
    notifier_.Raise({FlexChange::Cells, r1, c1, r2, c2});
}

void FlexGridModel::SetText(const std::string& text) {
    fill([&](FlexCell& c) { c.text = text; });
}

std::int32_t FlexGridModel::SetCellPicture(const std::string& key) {
    // An empty key skips the lookup, and so does any key while no pictureExists callback is set. A
    // refused key leaves the cells untouched and raises nothing.
    if (!key.empty() && pictureExists && !pictureExists(key)) return flexerr::PictureNotFound;
    fill([&](FlexCell& c) { c.picture = key; });
    return 0;
}

void FlexGridModel::SetCellAlignment(int alignment) {
    fill([&](FlexCell& c) { c.alignment = alignment; });
}

void FlexGridModel::SetCellPictureAlignment(int alignment) {
    fill([&](FlexCell& c) { c.pictureAlignment = alignment; });
}

// Reads the current cell alone, even when the matching setter would write the whole selection.
VbColor FlexGridModel::CellBackColor() const {
    return EffectiveBackColor(row_, col_);
}

void FlexGridModel::SetCellBackColor(VbColor color) {
    fill([&](FlexCell& c) { c.back = color; });
}

VbColor FlexGridModel::CellForeColor() const {
    return EffectiveForeColor(row_, col_);
}

void FlexGridModel::SetCellForeColor(VbColor color) {
    fill([&](FlexCell& c) { c.fore = color; });
}

void FlexGridModel::SetCellFontBold(bool bold) {
    fill([&](FlexCell& c) { c.bold = bold; });
}

void FlexGridModel::SetCellFontName(const std::string& name) {
    fill([&](FlexCell& c) { c.fontName = name; });
}

void FlexGridModel::SetCellFontSize(double points) {
    fill([&](FlexCell& c) { c.fontSize = points; });
}

const std::string& FlexGridModel::TextMatrix(int row, int col) const {
    return at(row, col).text;
}

// Writes one cell by position, without regard to the selection or fillRepeat_ and without moving
// the current cell.
std::int32_t FlexGridModel::SetTextMatrix(int row, int col, const std::string& text) {
    if (row < 0 || col < 0 || row >= rows_ || col >= cols_) return flexerr::BadIndex;
    cells_[static_cast<std::size_t>(row)][static_cast<std::size_t>(col)].text = text;
    notifier_.Raise({FlexChange::Cells, row, col, row, col});
    return 0;
}

void FlexGridModel::SetForeColorSel(VbColor color) {
    foreColorSel_ = color;
    notifier_.Raise({FlexChange::Structure});
}

void FlexGridModel::SetBackColorSel(VbColor color) {
    backColorSel_ = color;
    notifier_.Raise({FlexChange::Structure});
}

// A colour set on the cell wins over the default, which depends on whether the position lies in
// the fixed rows or columns.
VbColor FlexGridModel::EffectiveBackColor(int row, int col) const {
    const FlexCell& c = at(row, col);
    if (c.back) return *c.back;
    return (row < fixedRows_ || col < fixedCols_) ? vbcolor::ButtonFace : vbcolor::White;
}

VbColor FlexGridModel::EffectiveForeColor(int row, int col) const {
    const FlexCell& c = at(row, col);
    return c.fore ? *c.fore : vbcolor::Black;
}

int FlexGridModel::ColWidth(int col) const {
    return col >= 0 && col < cols_ ? colWidths_[static_cast<std::size_t>(col)] : 0;
}

// Column -1 addresses all present columns at once; columns added later still start with the
// initial value from SetCols. Another index outside the grid changes no width.
void FlexGridModel::SetColWidth(int col, int twips) {
    if (col == -1)
        std::fill(colWidths_.begin(), colWidths_.end(), twips);
    else if (col >= 0 && col < cols_)
        colWidths_[static_cast<std::size_t>(col)] = twips;
    notifier_.Raise({FlexChange::Structure});
}

int FlexGridModel::RowHeight(int row) const {
    return row >= 0 && row < rows_ ? rowHeights_[static_cast<std::size_t>(row)] : 0;
}

void FlexGridModel::SetRowHeight(int row, int twips) {
    if (row == -1)
        std::fill(rowHeights_.begin(), rowHeights_.end(), twips);
    else if (row >= 0 && row < rows_)
        rowHeights_[static_cast<std::size_t>(row)] = twips;
    notifier_.Raise({FlexChange::Structure});
}

// Resets text and formatting together, but keeps the grid's dimensions, sizes and selection.
void FlexGridModel::Clear() {
    for (auto& r : cells_) std::fill(r.begin(), r.end(), FlexCell{});
    notifier_.Raise({FlexChange::Structure});
}

void FlexGridModel::SetVisible(bool visible) {
    if (visible_ == visible) return;
    visible_ = visible;
    notifier_.Raise({FlexChange::Visibility});
}

void FlexGridModel::UserClick(int row, int col) {
    UserSelect(row, col, row, col);
}

// A start outside the grid is ignored, while the far corner is clamped, so a drag past the edge
// selects up to the edge. The first check also guarantees at least one row and column, which the
// clamps need.
void FlexGridModel::UserSelect(int row, int col, int rowSel, int colSel) {
    if (row < 0 || row >= rows_ || col < 0 || col >= cols_) return;
    rowSel = std::clamp(rowSel, 0, rows_ - 1);
    colSel = std::clamp(colSel, 0, cols_ - 1);
    bool headerRow = row < fixedRows_, headerCol = col < fixedCols_;
    // Starting on a header selects the body along that axis: with 10 rows, 1 of them fixed, a
    // click at row 0, column 3 gives rows 1 to 9 of column 3. Starting where both headers meet
    // applies both branches and selects the whole body.
    if (allowBigSelection_ && headerRow && fixedRows_ < rows_) {
        row = fixedRows_;
        rowSel = rows_ - 1;
    }
    if (allowBigSelection_ && headerCol && fixedCols_ < cols_) {
        col = fixedCols_;
        colSel = cols_ - 1;
    }
    row_ = row;
    col_ = col;
    rowSel_ = rowSel;
    colSel_ = colSel;
    notifier_.Raise({FlexChange::Current, row_, col_, rowSel_, colSel_});
    // The callback runs after the state is stored and announced, so it reads the new selection. It
    // also runs when the selection did not change.
    if (click) click();
}

}  // namespace platform
