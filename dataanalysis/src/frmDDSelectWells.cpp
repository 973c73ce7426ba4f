/*
 * Runs the 8 by 12 plate grid in which wells are picked for analysis. A cell's text colour is the
 * selection itself: blue is selected and black is not, and the cell's picture changes along with
 * it. Clicks, drags and the select-all box change the cells, the Analyze button has the analysis
 * object load the list of wells and then analyse them, and IsWellCellSelected answers for a single
 * well. Cells with the "Empty" picture are never selected here. Two flags keep the select-all
 * handler quiet while the form loads and while an analysis unticks the box.
 */
#include "dataanalysis/frmDDSelectWells.h"

#include "common/failure.h"
#include "common/picture_keys.h"
#include "common/scope_guard.h"
#include "dataanalysis/frmData.h"
#include "dataanalysis/opd_utils.h"
#include "platesetup/plate_grid.h"
#include "platform/ui_service.h"
#include "platform/vbcolor.h"

#include <algorithm>
#include <array>
#include <functional>
#include <utility>

namespace dataanalysis {

namespace {

// Pictures come in pairs such as "Standard" and "StandardSel"; toggleCurrentCell cuts these three
// characters off again.
constexpr const char* kSelectedSuffix = "Sel";
constexpr int kCellTwips = 325;
// The sample-type pictures in the order a cell's picture is recognised.
constexpr std::array<const char*, 7> kTypeKeys{"Blank",   "Negative", "Positive", "Custom1",
                                               "Custom2", "Standard", "Unknown"};

// The match is exact, so "Empty" and keys that already end in "Sel" give false.
bool IsTypeKey(const std::string& key) {
    return std::ranges::any_of(kTypeKeys, [&](const char* k) { return key == k; });
}

// "Custom1Sel" loses three characters and leaves "Custom1", which is a type key. A bare "Sel"
// fails the length test.
bool IsSelectedTypeKey(const std::string& key) {
    const std::string suffix = kSelectedSuffix;
    return key.size() > suffix.size() && key.ends_with(suffix) &&
           IsTypeKey(key.substr(0, key.size() - suffix.size()));
}

// Makes each cell of the block current in turn, rows top to bottom, columns left to right.
void ForEachCell(platform::FlexGridModel& grid, int top, int bottom, int left, int right,
                 const std::function<void()>& change) {
    // Both ends are included, and a block whose top lies below its bottom is skipped. The last
    // cell visited stays current afterwards.
    for (int row = top; row <= bottom; ++row) {
        for (int col = left; col <= right; ++col) {
            grid.SetRow(row);
            grid.SetCol(col);
            change();
        }
    }
}

// May be repeated on a selected cell: the colour is set again, and "UnknownSel" is no type key, so
// it gets no second suffix. SelectAllWells relies on this.
void MarkSelected(platform::FlexGridModel& grid) {
    grid.SetForeColorSel(platform::vbcolor::Blue);
    grid.SetCellForeColor(platform::vbcolor::Blue);
    const std::string key = grid.CellPicture();
    if (IsTypeKey(key)) grid.SetCellPicture(key + kSelectedSuffix);
}

}  // namespace

// Row 0 and column 0 hold the headers, so wells lie in rows 1 to 8 and columns 1 to 12.
frmDDSelectWells::frmDDSelectWells() {
    flxgrdDASelectWells.SetFixedRows(1);
    flxgrdDASelectWells.SetFixedCols(1);
    flxgrdDASelectWells.click = [this] { flxgrdDASelectWells_Click(); };
    m_picAnalyzeSelectedWells.SetPictureBox(&picDDSelWellsDisplay);
    m_picAnalyzeSelectedWells.Click.Connect([this] { m_picAnalyzeSelectedWells_Click(); });
}

void frmDDSelectWells::Form_Load(const common::PictureImageList* images) {
    common::TrappedVoid("frmDDSelectWells.Form_Load", [&] {
        m_bFormLoading = true;
        using common::PictureKey;
        using common::PictureState;
        const std::string word = "analyzeselectedwells";
        common::modChartAutoScale::InitPictureBox(
            m_picAnalyzeSelectedWells, PictureKey(word, PictureState::Normal),
            PictureKey(word, PictureState::MouseOver), PictureKey(word, PictureState::MouseDown),
            PictureKey(word, PictureState::Disabled), images, false, nullptr);
        flxgrdDASelectWells.SetColWidth(-1, kCellTwips);
        flxgrdDASelectWells.SetRowHeight(-1, kCellTwips);
        platesetup::modPSUtils::LoadPlateGridHeaders(flxgrdDASelectWells);
    });
    // These run outside the trapped block, so a failed load cannot leave the select-all handler
    // blocked.
    m_picAnalyzeSelectedWells.SetFormLoadInProcess(false);
    m_bFormLoading = false;
}

// A close from the control menu becomes a hide and gives true; for other modes nothing is done and
// the result is false.
bool frmDDSelectWells::Form_QueryUnload(int unloadMode) {
    if (unloadMode != kUnloadFromControlMenu) return false;
    // Hidden through the Data Analysis window, which also unticks the views' boxes.
    switch_->SetSelectWellsState(kSelectWellsHide);
    return true;
}

void frmDDSelectWells::ShowSelectWells() {
    visible_ = true;
    Changed.Raise();
}

void frmDDSelectWells::HideSelectWells() {
    visible_ = false;
    Changed.Raise();
}

// Puts the 96 wells back to empty and unselected. The select-all box and the Analyze button keep
// their state.
void frmDDSelectWells::InitializeSelWellsPlate() {
    common::TrappedVoid("InitializeSelWellsPlate", [&] {
        platform::FlexGridModel& grid = flxgrdDASelectWells;
        platform::ScopedGridHide hidden(grid, true);
        ForEachCell(grid, 1, 8, 1, 12, [&] {
            grid.SetText("");
            grid.SetCellPicture("Empty");
            grid.SetCellPictureAlignment(platform::flexalign::CenterCenter);
            grid.SetCellBackColor(platform::vbcolor::ApplicationWorkspace);
            grid.SetCellForeColor(platform::vbcolor::Black);
        });
        grid.SetForeColorSel(platform::vbcolor::Black);
    });
}

void frmDDSelectWells::toggleCurrentCell() {
    platform::FlexGridModel& grid = flxgrdDASelectWells;
    const std::string key = grid.CellPicture();
    if (key == "Empty") return;
    if (grid.CellForeColor() == platform::vbcolor::Black) {
        MarkSelected(grid);
        return;
    }
    // With one well deselected the box no longer holds true. Its handler runs, but an unticked box
    // changes no cells.
    if (chkbxDDSelAllWells_) SetSelectAllChecked(false);
    grid.SetForeColorSel(platform::vbcolor::Black);
    grid.SetCellForeColor(platform::vbcolor::Black);
    if (IsSelectedTypeKey(key)) grid.SetCellPicture(key.substr(0, key.size() - 3));
}

void frmDDSelectWells::flxgrdDASelectWells_Click() {
    platform::FlexGridModel& grid = flxgrdDASelectWells;
    // Shown again however the toggling ends, a failure included.
    platform::ScopedGridHide hidden(grid, true);
    common::TrappedVoid("flxgrdDASelectWells_Click", [&] {
        // An analysis disables the button; the next click on the grid makes it available again.
        if (!m_picAnalyzeSelectedWells.PictureEnabled()) m_picAnalyzeSelectedWells.SetPictureEnabled(true);
        // A drag may go in any direction; a header starts the block at the first well.
        int top = grid.Row(), bottom = grid.RowSel();
        int left = grid.Col(), right = grid.ColSel();
        if (top > bottom) std::swap(top, bottom);
        if (left > right) std::swap(left, right);
        // A drag from row 5, column 4 to row 2, column 0 covers rows 2 to 5 and columns 1 to 4. A
        // block that lies wholly in a header row ends up with top above bottom and toggles
        // nothing.
        top = std::max(top, 1);
        left = std::max(left, 1);
        ForEachCell(grid, top, bottom, left, right, [&] { toggleCurrentCell(); });
    });
}

// The field is set before the handler runs, because the handler reads it to decide whether to
// select.
void frmDDSelectWells::SetSelectAllChecked(bool checked) {
    if (checked == chkbxDDSelAllWells_) return;
    chkbxDDSelAllWells_ = checked;
    Changed.Raise();
    chkbxDDSelAllWells_Click();
}

void frmDDSelectWells::chkbxDDSelAllWells_Click() {
    common::TrappedVoid("chkbxDDSelAllWells_Click", [&] {
        // Without the second flag, the untick that follows an analysis would enable the Analyze
        // button again.
        if (m_bFormLoading || m_bResettingSelectAll) return;
        m_picAnalyzeSelectedWells.SetPictureEnabled(true);
        // Unticking the box deselects nothing.
        if (chkbxDDSelAllWells_) SelectAllWells();
    });
}

void frmDDSelectWells::SelectAllWells() {
    common::TrappedVoid("SelectAllWells", [&] {
        platform::FlexGridModel& grid = flxgrdDASelectWells;
        platform::ScopedGridHide hidden(grid, true);
        ForEachCell(grid, 1, 8, 1, 12, [&] {
            if (grid.CellPicture() != "Empty") MarkSelected(grid);
        });
    });
}

void frmDDSelectWells::m_picAnalyzeSelectedWells_Click() {
    common::TrappedVoid("m_picAnalyzeSelectedWells_Click", [&] { DDSelWellsDisplay_Click(); });
}

void frmDDSelectWells::DDSelWellsDisplay_Click() {
    common::TrappedVoid("DDSelWellsDisplay_Click", [&] {
        platform::FlexGridModel& grid = flxgrdDASelectWells;
        {
            // The grid is hidden only while its cells are read; the block ends before the analysis
            // starts.
            platform::ScopedGridHide reading(grid, true);
            if (analysis_->LoadSWWellIndexList() == kStatusNoWellsSelected) {
                // Shown at once, because the guard would otherwise hold the grid hidden until
                // after the message. The button and the box stay as they were, so the user can
                // pick wells and try again.
                grid.SetVisible(true);
                platform::Ui().ErrorBarMessage("No wells selected for analysis.", 1, true);
                return;
            }
        }
        analysis_->AnalyseSelectedWells();
        m_picAnalyzeSelectedWells.SetPictureEnabled(false);
        m_bResettingSelectAll = true;
        // Clears the flag on failure too; left set, it would make the select-all box do nothing.
        common::ScopeExit cleared([&] { m_bResettingSelectAll = false; });
        SetSelectAllChecked(false);
    });
}

// Wells count along the rows from 0: index 14 gives 14 / 12 + 1 = row 2 and 14 % 12 + 1 = column
// 3. An index outside 0 to 95 counts as not selected.
bool frmDDSelectWells::IsWellCellSelected(std::int16_t wellIndex) const {
    if (wellIndex < 0 || wellIndex > 95) return false;
    const platform::FlexCell& cell = flxgrdDASelectWells.Cell(wellIndex / 12 + 1, wellIndex % 12 + 1);
    // A cell without a text colour of its own is not selected.
    return cell.fore && *cell.fore == platform::vbcolor::Blue;
}

}  // namespace dataanalysis
