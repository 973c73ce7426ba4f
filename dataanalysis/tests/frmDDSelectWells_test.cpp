#include "dataanalysis/frmDDSelectWells.h"
#include "capture.h"
#include "common/picture_button.h"
#include "common/picture_keys.h"
#include "dataanalysis/frmData.h"
#include "platform/vbcolor.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace dataanalysis {
namespace {

using platform::vbcolor::Black;
using platform::vbcolor::Blue;

// Records the calls in order and notes whether the grid was visible while the wells were being
// read. `answer` is the status the read returns; `grid` is dereferenced there, so it has to be set
// first, as SetUp does.
class AnalysisLog final : public SelectedWellsAnalysis {
public:
    std::int32_t LoadSWWellIndexList() override {
        calls.push_back(std::string("read, grid ") + (grid->Visible() ? "shown" : "hidden"));
        return answer;
    }
    void AnalyseSelectedWells() override { calls.push_back("analyse"); }
    const platform::FlexGridModel* grid = nullptr;
    std::int32_t answer = 0;
    std::vector<std::string> calls;
};

class SwitchLog final : public SelectWellsSwitch {
public:
    void SetSelectWellsState(std::int32_t sws) override { states.push_back(sws); }
    std::vector<std::int32_t> states;
};

class SelectWellsWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        const std::vector<std::string> keys = common::PictureImageKeys();
        images = common::PictureKeyList(std::set<std::string>(keys.begin(), keys.end()));
        // The form gets its images and both partners before the plate is initialised; the tests
        // start from a grid of empty wells.
        form.Form_Load(&images);
        form.SetAnalysis(analysis);
        form.SetSelectWellsSwitch(owner);
        analysis.grid = &form.flxgrdDASelectWells;
        form.InitializeSelWellsPlate();
    }
    // A well drawn as the coordinator draws it.
    void Draw(int row, int col, const std::string& type, bool selected) {
        platform::FlexGridModel& grid = form.flxgrdDASelectWells;
        grid.SetRow(row);
        grid.SetCol(col);
        grid.SetCellForeColor(selected ? Blue : Black);
        // Selection shows twice in a cell, as blue text and as the "Sel" ending of the picture
        // name. Both are set, so that the cell is consistent before the form toggles it.
        grid.SetCellPicture(selected ? type + "Sel" : type);
    }
    const platform::FlexCell& Cell(int row, int col) const { return form.flxgrdDASelectWells.Cell(row, col); }
    bool Selected(int row, int col) const {
        // Wells are numbered from 0 along the rows of 12, so row 2, column 3 is 1 * 12 + 3 - 1 =
        // 14.
        return form.IsWellCellSelected(static_cast<std::int16_t>((row - 1) * 12 + col - 1));
    }

    // The streamed text is evaluated just when the expectation fails, so boxes()[0] is not read
    // from an empty list.
    void TearDown() override { EXPECT_TRUE(capture.boxes().empty()) << capture.boxes()[0].text; }

    common::testing::Capture capture;
    common::PictureKeyList images;
    frmDDSelectWells form;
    AnalysisLog analysis;
    SwitchLog owner;
};

TEST_F(SelectWellsWindowTest, LoadsTheLayoutWithTheAnalyzeButtonEnabled) {
    // Row 0 and column 0 are headers, whose texts begin with a space; wells start at row 1, column
    // 1.
    EXPECT_EQ(form.flxgrdDASelectWells.TextMatrix(1, 0), " A");
    EXPECT_EQ(form.flxgrdDASelectWells.TextMatrix(8, 0), " H");
    EXPECT_EQ(form.flxgrdDASelectWells.TextMatrix(0, 12), " 12");
    EXPECT_EQ(form.flxgrdDASelectWells.ColWidth(5), 325);
    EXPECT_EQ(form.flxgrdDASelectWells.RowHeight(3), 325);
    EXPECT_TRUE(form.AnalyzeSelectedWellsEnabled());
    EXPECT_EQ(Cell(4, 4).picture, "Empty");
}

// A block of three selected and three unselected wells with an empty cell beside
// them, dragged over from each corner: every well is inverted by itself.
TEST_F(SelectWellsWindowTest, ADragInAnyDirectionInvertsEveryWellOfTheBlock) {
    struct Drag {
        int row, col, rowSel, colSel;
    };
    // The same block of rows 1 to 2 and columns 1 to 4, started from each corner, so the form has
    // to cope with an end that lies above or left of the start.
    const Drag drags[] = {{1, 1, 2, 4}, {2, 4, 1, 1}, {1, 4, 2, 1}, {2, 1, 1, 4}};
    for (const Drag& d : drags) {
        SCOPED_TRACE(::testing::Message() << d.row << "," << d.col << " -> " << d.rowSel << "," << d.colSel);
        // Each drag starts from a fresh plate; otherwise the second drag would undo the first.
        form.InitializeSelWellsPlate();
        Draw(1, 1, "Standard", true);
        Draw(1, 2, "Unknown", false);
        Draw(1, 3, "Blank", true);
        Draw(2, 1, "Negative", false);
        Draw(2, 2, "Custom1", true);
        Draw(2, 3, "Positive", false);
        // Disabled first, so that the later check proves the drag itself enabled the button.
        form.SetAnalyzeSelectedWellsEnabled(false);
        form.flxgrdDASelectWells.UserSelect(d.row, d.col, d.rowSel, d.colSel);
        EXPECT_EQ(Cell(1, 1).picture, "Standard");
        EXPECT_EQ(Cell(1, 2).picture, "UnknownSel");
        EXPECT_EQ(Cell(1, 3).picture, "Blank");
        EXPECT_EQ(Cell(2, 1).picture, "NegativeSel");
        EXPECT_EQ(Cell(2, 2).picture, "Custom1");
        EXPECT_EQ(Cell(2, 3).picture, "PositiveSel");
        // Inversion is per well: (1, 1) was selected and no longer is, while its neighbour (1, 2)
        // went the other way.
        EXPECT_FALSE(Selected(1, 1));
        EXPECT_TRUE(Selected(1, 2));
        EXPECT_TRUE(Selected(2, 3));
        // The empty cell in the block keeps its state.
        EXPECT_EQ(Cell(1, 4).picture, "Empty");
        EXPECT_EQ(Cell(1, 4).fore, Black);
        EXPECT_TRUE(form.AnalyzeSelectedWellsEnabled());
        EXPECT_TRUE(form.flxgrdDASelectWells.Visible());
    }
}

// Three wells in mixed states show that a header click toggles each one, and does not give the
// whole column one state.
TEST_F(SelectWellsWindowTest, AColumnHeaderTogglesEveryWellOfTheColumn) {
    Draw(1, 5, "Unknown", true);
    Draw(3, 5, "Unknown", false);
    Draw(8, 5, "Standard", false);
    // Row 0 is the header row, so this clicks the heading of column 5.
    form.flxgrdDASelectWells.UserClick(0, 5);
    EXPECT_FALSE(Selected(1, 5));
    EXPECT_TRUE(Selected(3, 5));
    EXPECT_EQ(Cell(8, 5).picture, "StandardSel");
    // The header stays a header.
    EXPECT_EQ(form.flxgrdDASelectWells.TextMatrix(0, 5), " 5");
}

TEST_F(SelectWellsWindowTest, AClickOnAnEmptyCellOnlyEnablesAnalyze) {
    form.SetAnalyzeSelectedWellsEnabled(false);
    form.flxgrdDASelectWells.UserClick(6, 6);
    EXPECT_EQ(Cell(6, 6).picture, "Empty");
    EXPECT_EQ(Cell(6, 6).fore, Black);
    EXPECT_TRUE(form.AnalyzeSelectedWellsEnabled());
}

// A picture name without a selected twin must not block the selection: the well counts as selected
// although its picture stays "Odd".
TEST_F(SelectWellsWindowTest, AnUnknownPictureKeepsItsPictureAndChangesColour) {
    Draw(2, 2, "Odd", false);
    form.flxgrdDASelectWells.UserClick(2, 2);
    EXPECT_EQ(Cell(2, 2).picture, "Odd");
    EXPECT_TRUE(Selected(2, 2));
}

TEST_F(SelectWellsWindowTest, SelectAllSelectsTheWellsAndDeselectingOneUnticksIt) {
    Draw(1, 1, "Standard", false);
    Draw(1, 2, "Unknown", true);
    form.SetAnalyzeSelectedWellsEnabled(false);
    // Ticking selects and does not invert: (1, 2) was already selected and stays so, and empty
    // cells are passed over.
    form.SetSelectAllChecked(true);
    EXPECT_TRUE(form.AnalyzeSelectedWellsEnabled());
    EXPECT_EQ(Cell(1, 1).picture, "StandardSel");
    EXPECT_EQ(Cell(1, 2).picture, "UnknownSel");
    EXPECT_EQ(Cell(5, 5).picture, "Empty");
    EXPECT_EQ(Cell(5, 5).fore, Black);

    // Deselecting one well makes "all" untrue, so the box unticks itself.
    form.flxgrdDASelectWells.UserClick(1, 1);
    EXPECT_FALSE(form.SelectAllChecked());
    EXPECT_FALSE(Selected(1, 1));
    // Unticking deselected nothing else.
    EXPECT_TRUE(Selected(1, 2));

    // Unticking by hand works one way only: the wells selected by the tick keep their state.
    form.SetSelectAllChecked(true);
    form.SetSelectAllChecked(false);
    EXPECT_TRUE(Selected(1, 1));
    EXPECT_TRUE(Selected(1, 2));
}

TEST_F(SelectWellsWindowTest, AnalyzeWithNothingChosenIsRefusedAndStaysPending) {
    analysis.answer = 1004;
    form.m_picAnalyzeSelectedWells_Click();
    // The grid is hidden during the read and visible again at the end, on the refused path too. No
    // "analyse" follows.
    EXPECT_EQ(analysis.calls, (std::vector<std::string>{"read, grid hidden"}));
    ASSERT_EQ(capture.ui.ui.barLines.size(), 1u);
    EXPECT_EQ(capture.ui.ui.barLines[0].text, "No wells selected for analysis.");
    EXPECT_EQ(capture.ui.ui.barLines[0].type, 1);
    EXPECT_TRUE(capture.ui.ui.barLines[0].beep);
    EXPECT_TRUE(form.AnalyzeSelectedWellsEnabled());
    EXPECT_TRUE(form.flxgrdDASelectWells.Visible());
}

TEST_F(SelectWellsWindowTest, AnalyzeHandsTheChoiceOverAndClearsSelectAllQuietly) {
    Draw(1, 1, "Standard", false);
    form.SetSelectAllChecked(true);
    // Clicking the picture button as a user does.
    form.m_picAnalyzeSelectedWells.PictureBox_MouseDown(common::kLeftButton);
    form.m_picAnalyzeSelectedWells.PictureBox_MouseUp(common::kLeftButton);
    form.m_picAnalyzeSelectedWells.PictureBox_Click();
    EXPECT_EQ(analysis.calls, (std::vector<std::string>{"read, grid hidden", "analyse"}));
    EXPECT_TRUE(capture.ui.ui.barLines.empty());
    // Ticking the box enables the button elsewhere, so a disabled button beside a cleared box
    // shows that clearing it took no such side path.
    EXPECT_FALSE(form.AnalyzeSelectedWellsEnabled());
    EXPECT_FALSE(form.SelectAllChecked());
    EXPECT_TRUE(form.flxgrdDASelectWells.Visible());
    // Quietly: the cleared box did not enable the button again.
    EXPECT_TRUE(Selected(1, 1));
    // Disabled, the button does nothing.
    form.m_picAnalyzeSelectedWells.PictureBox_Click();
    EXPECT_EQ(analysis.calls.size(), 2u);
}

TEST_F(SelectWellsWindowTest, TheTitleBarCloseHidesThroughTheDataWindowAndKeepsTheGrid) {
    Draw(1, 1, "Standard", true);
    // True means the unload is stopped. The form does not hide itself but asks the data window's
    // switch to, so the wish kept there stays in step.
    EXPECT_TRUE(form.Form_QueryUnload(frmDDSelectWells::kUnloadFromControlMenu));
    EXPECT_EQ(owner.states, (std::vector<std::int32_t>{kSelectWellsHide}));
    EXPECT_TRUE(Selected(1, 1));
    // Any other reason unloads it.
    EXPECT_FALSE(form.Form_QueryUnload(1));
    // The count still being 1 shows that an ordinary unload sends no hide request.
    EXPECT_EQ(owner.states.size(), 1u);
}

}  // namespace
}  // namespace dataanalysis
