// The spreadsheet's user actions, sorting and export.
#include "platform/spread_model.h"

#include "platform/vbnum.h"

#include <algorithm>
#include <cctype>

namespace platform {

namespace {

// Counts decide here, not positions. The text may have no more digits than the mask has 9s, each
// other character must be a space or occur in the mask, and the length may not exceed the mask's.
// With "99/99", "1/2" fits, but "12345" fails with five digits for four places.
bool fitsMask(const std::string& mask, const std::string& text) {
    std::size_t places = static_cast<std::size_t>(std::count(mask.begin(), mask.end(), '9'));
    std::size_t digits = 0;
    for (char c : text) {
        if (std::isdigit(static_cast<unsigned char>(c))) {
            ++digits;
        } else if (c != ' ' && mask.find(c) == std::string::npos) {
            return false;
        }
    }
    return digits <= places && text.size() <= mask.size();
}

}  // namespace

// Empty text gives no items; otherwise there is one item more than there are tabs, so "a\t\tb"
// gives a, an empty item and b.
std::vector<std::string> SplitComboList(const std::string& tabSeparated) {
    std::vector<std::string> items;
    if (tabSeparated.empty()) return items;
    std::size_t start = 0;
    for (;;) {
        std::size_t tab = tabSeparated.find('\t', start);
        items.push_back(
            tabSeparated.substr(start, tab == std::string::npos ? std::string::npos : tab - start));
        if (tab == std::string::npos) return items;
        start = tab + 1;
    }
}

// A list with just one empty string joins to empty text, which SplitComboList reads back as no
// items.
std::string JoinComboList(const std::vector<std::string>& items) {
    std::string text;
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (i) text += '\t';
        text += items[i];
    }
    return text;
}

bool SpreadModel::Accepts(int col, int row, const std::string& text) const {
    if (!IsEditable(col, row)) return false;
    const CellFormat& f = Format(col, row);
    // Clearing a cell passes before the type and limits are looked at, so a minimum does not stop
    // it.
    if (text.empty()) return true;
    double v = 0;
    switch (f.type) {
        case CellType::Edit:
            // A maxLength of zero or less sets no limit; the length is counted in bytes.
            return f.maxLength <= 0 || static_cast<int>(text.size()) <= f.maxLength;
        case CellType::Integer:
            // 3.0 counts as whole, while 2.5 rounds to 2, differs from itself and is refused.
            if (vb::ParseNumber(text, v) != 0 || v != vb::RoundHalfEven(v)) return false;
            break;
        case CellType::Number:
            if (vb::ParseNumber(text, v) != 0) return false;
            break;
        case CellType::Mask:
            return fitsMask(f.mask, text);
        case CellType::CheckBox:
            return text == "1" || text == "0";
        case CellType::ComboBox:
            return f.editableList || std::find(f.items.begin(), f.items.end(), text) != f.items.end();
        case CellType::StaticText:
            return false;
    }
    // Just Integer and Number break out to here, with v parsed. Both limits are inclusive.
    if (f.min && v < *f.min) return false;
    if (f.max && v > *f.max) return false;
    return true;
}

// Raises editMode on, stores the text, raises editMode off, then the change events. The result
// says that the text was accepted, not that it differed, so retyping the same value returns true
// without a change event.
bool SpreadModel::UserEdit(int col, int row, const std::string& text) {
    if (!Accepts(col, row, text)) return false;
    if (events.editMode) events.editMode(col, row, 1, false);
    // Read after the editMode handler has run, so text which that handler writes counts as the old
    // value.
    std::string before = Text(col, row);
    SetText(col, row, text);
    bool changed = Text(col, row) != before;
    if (events.editMode) events.editMode(col, row, 0, changed);
    if (changed) {
        const CellFormat& f = Format(col, row);
        // Text typed into an editable list that matches no item raises change alone.
        if (f.type == CellType::ComboBox && events.comboSelChange &&
            std::find(f.items.begin(), f.items.end(), Text(col, row)) != f.items.end())
            events.comboSelChange(col, row);
        if (events.change) events.change(col, row);
    }
    return true;
}

// False means the cell cannot be checked by the user; a cell already in the wanted state returns
// true and raises nothing.
bool SpreadModel::UserSetCheck(int col, int row, bool checked) {
    if (!IsEditable(col, row) || Format(col, row).type != CellType::CheckBox) return false;
    std::string value = checked ? "1" : "0";
    if (Text(col, row) == value) return true;
    // The former setting is put back after SetText, so later writes by code behave as before.
    bool raise = codeRaisesButtonClicked;
    codeRaisesButtonClicked = false;  // raised once below
    SetText(col, row, value);
    codeRaisesButtonClicked = raise;
    if (events.buttonClicked) events.buttonClicked(col, row, checked ? 1 : 0);
    if (events.change) events.change(col, row);
    return true;
}

// A click on row 0 or column 0 raises click but leaves the active cell where it was. Unlike
// UserMoveTo, this does not itself ask leaveCell.
void SpreadModel::UserClick(int col, int row) {
    if (!Contains(col, row)) return;
    if (col > 0 && row > 0) SetActiveCell(col, row);
    if (events.click) events.click(col, row);
}

void SpreadModel::UserDblClick(int col, int row) {
    if (!Contains(col, row)) return;
    if (events.dblClick) events.dblClick(col, row);
}

void SpreadModel::UserRightClick(int col, int row) {
    if (!Contains(col, row)) return;
    if (events.rightClick) events.rightClick(col, row);
}

bool SpreadModel::UserMoveTo(int col, int row) {
    if (!Contains(col, row) || col == 0 || row == 0) return false;
    bool cancel = false;
    // Asked before the move, while activeCol_ and activeRow_ still name the cell being left; a
    // cancel keeps it active.
    if (events.leaveCell) events.leaveCell(activeCol_, activeRow_, col, row, cancel);
    if (cancel) return false;
    SetActiveCell(col, row);
    return true;
}

int SpreadModel::UserKeyPress(int keyAscii) {
    if (events.keyPress) events.keyPress(keyAscii);
    return keyAscii;
}

// Offers the text byte by byte and stops at the first one for which UserKeyPress returns 0. The
// cast keeps bytes above 127 from arriving as negative codes.
bool SpreadModel::TakesTypedText(const std::string& text) {
    for (char c : text)
        if (UserKeyPress(static_cast<unsigned char>(c)) == 0) return false;
    return true;
}

void SpreadModel::UserKeyUp(int keyCode, int shift) {
    if (events.keyUp) events.keyUp(keyCode, shift);
}

// Sorts whole lines of the block but not whole rows: cells outside columns c1 to c2 stay where
// they are. A range that begins at row 0 is left unsorted.
void SpreadModel::SortRows(const CellBlock& block, const std::vector<SortKey>& keys) {
    Range r = resolve(block);
    if (r.empty() || keys.empty() || r.r1 < 1) return;
    struct Line {
        std::vector<Cell> cells;  // columns c1..c2
    };
    std::vector<Line> lines;
    for (int row = r.r1; row <= r.r2; ++row) {
        auto& src = cells_[static_cast<std::size_t>(row)];
        // The end is exclusive, hence the + 1: columns 2 to 4 copy three cells.
        lines.push_back({std::vector<Cell>(src.begin() + r.c1, src.begin() + r.c2 + 1)});
    }
    auto keyOf = [&](const Line& line, int col) -> const std::string& {
        static const std::string none;
        // A key column outside the block reads as empty on both sides, so it ties and the next key
        // decides. The string is static because a reference to it is returned.
        if (col < r.c1 || col > r.c2) return none;
        return line.cells[static_cast<std::size_t>(col - r.c1)].text;
    };
    // Negative: a before b; positive: after; zero: equal.
    auto compare = [](const std::string& a, const std::string& b) {
        if (a.empty() || b.empty()) return a.empty() == b.empty() ? 0 : (a.empty() ? 1 : -1);
        double x = 0, y = 0;
        bool nx = vb::ParseNumber(a, x) == 0, ny = vb::ParseNumber(b, y) == 0;
        // By value 9 comes before 10; as plain text 10 would come first.
        if (nx && ny) return x < y ? -1 : (x > y ? 1 : 0);
        // Numbers go before other text when ascending, and after it when descending.
        if (nx != ny) return nx ? -1 : 1;
        return a.compare(b) < 0 ? -1 : (a == b ? 0 : 1);
    };
    // The first key that tells two lines apart decides. Lines equal in all keys keep their former
    // order, because the sort is stable.
    std::stable_sort(lines.begin(), lines.end(), [&](const Line& a, const Line& b) {
        for (const SortKey& k : keys) {
            int c = compare(keyOf(a, k.col), keyOf(b, k.col));
            // Empty cells stay last in either direction.
            bool anyEmpty = keyOf(a, k.col).empty() || keyOf(b, k.col).empty();
            // Descending, "5" against "3" gives 1 and goes first by c > 0. "5" against an empty
            // cell gives -1, and anyEmpty keeps the test at c < 0, so 5 again goes first.
            if (c != 0) return (k.ascending || anyEmpty) ? c < 0 : c > 0;
        }
        return false;
    });
    for (int row = r.r1; row <= r.r2; ++row) {
        auto& dst = cells_[static_cast<std::size_t>(row)];
        auto& line = lines[static_cast<std::size_t>(row - r.r1)];
        std::move(line.cells.begin(), line.cells.end(), dst.begin() + r.c1);
    }
    // Raised once for the block, after the last row is back in place.
    notify(SpreadChange::Cells, r);
}

// Cells are parted by tabs, and each row ends in a line break, the last one too.
std::string SpreadModel::ClipText(const CellBlock& block) const {
    Range r = resolve(block);
    std::string out;
    if (r.empty()) return out;
    for (int row = r.r1; row <= r.r2; ++row) {
        for (int c = r.c1; c <= r.c2; ++c) {
            if (c > r.c1) out += '\t';
            out += Text(c, row);
        }
        out += "\r\n";
    }
    return out;
}

// Indexed by row, then column, both from 0, so row 0 and column 0 are included.
std::vector<std::vector<std::string>> SpreadModel::ExportArray() const {
    std::vector<std::vector<std::string>> out(static_cast<std::size_t>(maxRows_) + 1);
    for (int row = 0; row <= maxRows_; ++row)
        for (int c = 0; c <= maxCols_; ++c) out[static_cast<std::size_t>(row)].push_back(Text(c, row));
    return out;
}

}  // namespace platform
