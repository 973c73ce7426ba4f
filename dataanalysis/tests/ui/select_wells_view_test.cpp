/*
 * Checks the well selection window against its form: showing, select-all and hiding all pass
 * through the form, and the view follows. Closing the view does not hide it directly. It asks the
 * switch for the hide state, the switch calls the form, and the form hides the window with the
 * selection kept.
 */
#include "dataanalysis/frmData.h"
#include "flexgrid_view.h"
#include "frmDDSelectWellsView.h"
#include "picture_images.h"

#include "screenshot.h"

#include <gtest/gtest.h>

#include <QCheckBox>

#include <vector>

namespace dataanalysis::ui {
namespace {

// Stands in for the window that owns the selection form. It logs the requested states and carries
// out a hide, so the test can see both the request and its effect.
class SwitchLog final : public SelectWellsSwitch {
public:
    explicit SwitchLog(frmDDSelectWells& form) : form_(form) {}
    void SetSelectWellsState(std::int32_t sws) override {
        states.push_back(sws);
        if (sws == kSelectWellsHide) form_.HideSelectWells();
    }
    std::vector<std::int32_t> states;

private:
    frmDDSelectWells& form_;
};

TEST(SelectWellsView, FollowsTheFormAndOnlyHidesOnClose) {
    const auto& images = common::ui::PictureImages::Standard();
    frmDDSelectWells form;
    form.Form_Load(&images);
    SwitchLog owner(form);
    form.SetSelectWellsSwitch(owner);
    form.InitializeSelWellsPlate();
    platform::FlexGridModel& grid = form.flxgrdDASelectWells;
    const char* types[] = {"Standard", "Standard", "Unknown", "Unknown", "Blank", "Negative", "Positive"};
    for (int col = 1; col <= 7; ++col) {
        grid.SetRow(1);
        grid.SetCol(col);
        grid.SetCellPicture(types[col - 1]);
        grid.SetCellForeColor(0);
        // Columns 1 to 4 are numbered in pairs: (col + 1) / 2 gives 1, 1, 2, 2 in whole-number
        // division.
        if (col <= 4) grid.SetText(std::to_string((col + 1) / 2));
    }
    grid.UserSelect(1, 1, 1, 3);
    frmDDSelectWellsView view(form, images);
    EXPECT_EQ(view.windowTitle(), "Select Wells for Analysis");
    EXPECT_FALSE(view.isVisible());
    form.ShowSelectWells();
    EXPECT_TRUE(view.isVisible());

    // The select-all box goes through the form.
    view.SelectAll()->click();
    EXPECT_TRUE(form.SelectAllChecked());
    EXPECT_TRUE(form.IsWellCellSelected(6));
    grid.UserClick(1, 7);
    // A later click in the grid must untick the box, so the box follows the grid as well as
    // driving it.
    EXPECT_FALSE(view.SelectAll()->isChecked());

    testing::SaveScreenshot(view, "frmDDSelectWells.png");

    // The title bar's close hides the window through the Data Analysis window.
    view.close();
    // One entry exactly: hiding the view in answer to the request must not send a second one.
    EXPECT_EQ(owner.states, (std::vector<std::int32_t>{kSelectWellsHide}));
    EXPECT_FALSE(view.isVisible());
    EXPECT_TRUE(form.IsWellCellSelected(0));
}

}  // namespace
}  // namespace dataanalysis::ui
