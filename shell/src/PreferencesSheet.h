// The sheets of the preferences window: rows of text cells addressed by column and
// row from 1 (row 0 is the heading), each cell with its colours and a lock.
#pragma once

#include <string>
#include <vector>

namespace prefs {

enum class CellColour { White, Yellow, ButtonFace };
enum class TextColour { Black, Blue };

struct PrefCell {
    std::string text;
    CellColour back = CellColour::White;
    TextColour fore = TextColour::Black;
    bool locked = false;
};

class PrefSheet {
public:
    explicit PrefSheet(int columns) : columns_(columns), headings_(static_cast<std::size_t>(columns)) {}

    int columns() const { return columns_; }
    int maxRows() const { return static_cast<int>(rows_.size()); }
    // Rows added are empty, white and editable; rows cut off are gone.
    void setMaxRows(int rows) {
        rows_.resize(static_cast<std::size_t>(rows < 0 ? 0 : rows), std::vector<PrefCell>(width()));
    }

    bool valid(int col, int row) const { return col >= 1 && col <= columns_ && row >= 1 && row <= maxRows(); }
    // Cells outside the sheet read as empty and ignore writes.
    const PrefCell& cell(int col, int row) const {
        static const PrefCell none;
        return valid(col, row) ? rows_[idx(row)][idx(col)] : none;
    }
    PrefCell* at(int col, int row) { return valid(col, row) ? &rows_[idx(row)][idx(col)] : nullptr; }
    const std::string& text(int col, int row) const { return cell(col, row).text; }
    void setText(int col, int row, const std::string& text) {
        if (auto* c = at(col, row)) c->text = text;
    }
    void setBack(int col, int row, CellColour colour) {
        if (auto* c = at(col, row)) c->back = colour;
    }
    void setFore(int col, int row, TextColour colour) {
        if (auto* c = at(col, row)) c->fore = colour;
    }
    // Locks (or unlocks) a block of cells and gives it a background.
    void lockBlock(int col1, int row1, int col2, int row2, bool locked, CellColour back) {
        for (int r = row1; r <= row2; ++r) {
            for (int c = col1; c <= col2; ++c) {
                if (auto* p = at(c, r)) {
                    p->locked = locked;
                    p->back = back;
                }
            }
        }
    }
    bool rowEmpty(int row) const {
        for (int c = 1; c <= columns_; ++c) {
            if (!text(c, row).empty()) return false;
        }
        return true;
    }
    // The rows below move up and a blank row comes in at the bottom, so the count
    // stays; setMaxRows is what shortens a sheet.
    void deleteRow(int row) {
        if (row < 1 || row > maxRows()) return;
        rows_.erase(rows_.begin() + row - 1);
        rows_.emplace_back(width());
    }
    void clearRow(int row) {
        if (row >= 1 && row <= maxRows()) rows_[idx(row)].assign(width(), PrefCell{});
    }
    // Moves a row with its cells to `to`; the rows between shift by one.
    void moveRow(int from, int to) {
        if (from < 1 || from > maxRows() || to < 1 || to > maxRows() || from == to) return;
        auto row = rows_[idx(from)];
        rows_.erase(rows_.begin() + from - 1);
        rows_.insert(rows_.begin() + to - 1, row);
    }

    const std::string& heading(int col) const { return headings_[idx(col)]; }
    void setHeading(int col, const std::string& text) {
        if (col >= 1 && col <= columns_) headings_[idx(col)] = text;
    }
    // The longest text a user may type into a column (0: no limit).
    int maxChars(int col) const { return col == 1 ? nameMaxChars : 0; }
    int nameMaxChars = 0;
    bool idColumnHidden = false;  // the last column, where the sheet keeps ids

private:
    static std::size_t idx(int i) { return static_cast<std::size_t>(i - 1); }
    std::size_t width() const { return static_cast<std::size_t>(columns_); }

    int columns_;
    std::vector<std::string> headings_;
    std::vector<std::vector<PrefCell>> rows_;
};

}  // namespace prefs
