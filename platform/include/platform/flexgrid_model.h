// The flex grid control without a display, as the plate grids use it: a grid of
// Rows x Cols cells (0-based; the first FixedRows rows and FixedCols columns are
// headers), a current cell (Row, Col) with a selection corner (RowSel, ColSel), and
// per-cell text, picture key, alignments, colours and font.
//
// The Cell* properties address the current cell; with FillStyle repeat their
// setters fill the whole selected block. Setting Row or Col collapses the selection
// onto the new current cell.
#pragma once

#include "platform/event.h"
#include "platform/vbcolor.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace platform {

namespace flexerr {
inline constexpr std::int32_t InvalidRow = 30009;
inline constexpr std::int32_t InvalidCol = 30010;
inline constexpr std::int32_t BadIndex = 381;  // TextMatrix outside the grid
inline constexpr std::int32_t PictureNotFound = 35601;
}  // namespace flexerr

// Alignments in the control's numbering (4 = centre-centre, 9 = general).
namespace flexalign {
inline constexpr int LeftTop = 0, LeftCenter = 1, LeftBottom = 2, CenterTop = 3, CenterCenter = 4,
                     CenterBottom = 5, RightTop = 6, RightCenter = 7, RightBottom = 8, General = 9;
}

struct FlexCell {
    std::string text;
    std::string picture;  // key in the picture list; empty for none
    int alignment = flexalign::General;
    int pictureAlignment = flexalign::LeftTop;
    std::optional<VbColor> back;
    std::optional<VbColor> fore;
    bool bold = false;
    std::string fontName;
    double fontSize = 0;  // 0: the grid's font
};

struct FlexChange {
    enum Kind { Cells, Structure, Current, Visibility };
    Kind kind = Cells;
    int row = 0, col = 0, row2 = 0, col2 = 0;
};

class FlexGridModel {
public:
    explicit FlexGridModel(int rows = 2, int cols = 2);

    int Rows() const { return rows_; }
    int Cols() const { return cols_; }
    void SetRows(int rows);
    void SetCols(int cols);
    int FixedRows() const { return fixedRows_; }
    int FixedCols() const { return fixedCols_; }
    void SetFixedRows(int n);
    void SetFixedCols(int n);

    int Row() const { return row_; }
    int Col() const { return col_; }
    int RowSel() const { return rowSel_; }
    int ColSel() const { return colSel_; }
    std::int32_t SetRow(int row);
    std::int32_t SetCol(int col);
    std::int32_t SetRowSel(int row);
    std::int32_t SetColSel(int col);
    // FillStyle: false single (the current cell), true repeat (the selected block).
    bool FillRepeat() const { return fillRepeat_; }
    void SetFillRepeat(bool on) { fillRepeat_ = on; }

    // The current cell.
    const std::string& Text() const { return at(row_, col_).text; }
    void SetText(const std::string& text);
    const std::string& CellPicture() const { return at(row_, col_).picture; }
    // Answers PictureNotFound, and leaves the picture alone, when a picture list is
    // attached and lacks the key. An empty key removes the picture.
    std::int32_t SetCellPicture(const std::string& key);
    int CellAlignment() const { return at(row_, col_).alignment; }
    void SetCellAlignment(int alignment);
    int CellPictureAlignment() const { return at(row_, col_).pictureAlignment; }
    void SetCellPictureAlignment(int alignment);
    VbColor CellBackColor() const;
    void SetCellBackColor(VbColor color);
    VbColor CellForeColor() const;
    void SetCellForeColor(VbColor color);
    bool CellFontBold() const { return at(row_, col_).bold; }
    void SetCellFontBold(bool bold);
    const std::string& CellFontName() const { return at(row_, col_).fontName; }
    void SetCellFontName(const std::string& name);
    double CellFontSize() const { return at(row_, col_).fontSize; }
    void SetCellFontSize(double points);

    // Any cell.
    const std::string& TextMatrix(int row, int col) const;
    std::int32_t SetTextMatrix(int row, int col, const std::string& text);
    // Cell as shown (out of the grid: an empty cell).
    const FlexCell& Cell(int row, int col) const { return at(row, col); }

    // Selection highlight colours.
    std::optional<VbColor> ForeColorSel() const { return foreColorSel_; }
    void SetForeColorSel(VbColor color);
    std::optional<VbColor> BackColorSel() const { return backColorSel_; }
    void SetBackColorSel(VbColor color);
    // The colours of unset cells: fixed cells take button face, others white.
    VbColor EffectiveBackColor(int row, int col) const;
    VbColor EffectiveForeColor(int row, int col) const;

    // Sizes in twips; -1 (index) for every row or column. Default -1 width means automatic.
    int ColWidth(int col) const;
    void SetColWidth(int col, int twips);
    int RowHeight(int row) const;
    void SetRowHeight(int row, int twips);

    // Clears text, pictures and formats of every cell.
    void Clear();
    bool Visible() const { return visible_; }
    void SetVisible(bool visible);

    // The keyed picture store the grid draws from; nullptr accepts any key.
    std::function<bool(const std::string& key)> pictureExists;

    // A user's click (or drag from (row, col) to (rowSel, colSel)): moves the current
    // cell and selection, then raises click. With big selection on (the default), a
    // drag that starts on a header takes whole columns or rows: a header row cell
    // selects its column, a header column cell its row, the corner everything.
    void UserClick(int row, int col);
    bool AllowBigSelection() const { return allowBigSelection_; }
    void SetAllowBigSelection(bool on) { allowBigSelection_ = on; }
    void UserSelect(int row, int col, int rowSel, int colSel);
    std::function<void()> click;

    using Listener = Event<const FlexChange&>::Handler;
    int Subscribe(Listener listener) { return notifier_.Connect(std::move(listener)); }
    void Unsubscribe(int id) { notifier_.Disconnect(id); }

private:
    const FlexCell& at(int row, int col) const;
    void fill(const std::function<void(FlexCell&)>& change);

    int rows_ = 0, cols_ = 0;
    int fixedRows_ = 1, fixedCols_ = 1;
    int row_ = 0, col_ = 0, rowSel_ = 0, colSel_ = 0;
    bool fillRepeat_ = false;
    bool allowBigSelection_ = true;
    bool visible_ = true;
    std::vector<std::vector<FlexCell>> cells_;  // [row][col]
    std::vector<int> colWidths_, rowHeights_;
    std::optional<VbColor> foreColorSel_, backColorSel_;
    Event<const FlexChange&> notifier_;
};

// Hides a grid while a procedure redraws it, and shows it again however the
// procedure ends (a failure included): with `showAtEnd` always, otherwise only
// when it was shown before.
class ScopedGridHide {
public:
    ScopedGridHide(FlexGridModel& grid, bool showAtEnd) : grid_(grid), show_(showAtEnd || grid.Visible()) {
        grid_.SetVisible(false);
    }
    ~ScopedGridHide() {
        if (show_) grid_.SetVisible(true);
    }
    ScopedGridHide(const ScopedGridHide&) = delete;
    ScopedGridHide& operator=(const ScopedGridHide&) = delete;

private:
    FlexGridModel& grid_;
    bool show_;
};

}  // namespace platform
