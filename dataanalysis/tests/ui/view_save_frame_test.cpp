/*
 * Lays the View/Save Data page over the window's model and checks what it shows and what it
 * reports. The test fills sheets, labels and visibility flags in the model, the page draws them,
 * and clicks on its options come back as view codes through a signal. The round option marks are
 * also checked as drawn pixels.
 */
#include "ViewSaveDataFrame.h"
#include "analysis/data_analyst.h"
#include "analyst_fixture.h"
#include "dataanalysis/view_save_page.h"
#include "picture_images.h"
#include "spread_view.h"

#include "screenshot.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QLabel>
#include <QListView>
#include <QRadioButton>
#include <QRect>

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace dataanalysis::ui {
namespace {

// The Data Analysis window's state, loaded, with its View/Save Data page laid out.
class ViewSavePage : public ::testing::Test {
protected:
    // The body runs once the members below are ready. The form is loaded before the page's tab is
    // prepared, and both tests build their page widget on that state.
    ViewSavePage() {
        form.Form_Load(&images);
        form.InitViewEditSaveTab();
    }
    analysis::testing::FakeFiles files;
    analysis::DataAnalyst analyst{files};
    const common::ui::PictureImages& images = common::ui::PictureImages::Standard();
    frmData form{analyst};
};

TEST_F(ViewSavePage, ShowsThePageAndSendsTheUsersChoices) {
    form.vaSpreadDAQuantitiesIDsVisible = true;
    platform::SpreadModel& sheet = form.vaSpreadDAQuantitiesIDs;
    // The arguments are column, then row. Column 0 holds the row headings and column 1 the first
    // well, whose type, quantity and identifier fill three rows.
    sheet.SetText(0, 1, "A");
    sheet.SetText(0, 2, "Quantity");
    sheet.SetText(0, 3, "Identifier");
    sheet.SetText(1, 1, "Standard 1");
    sheet.SetText(1, 2, "1.23e+03");
    sheet.SetText(1, 3, "Std-A");
    form.txtVDUnits = "nanograms";
    form.lblSelectedFluor = "FAM-490";
    form.UpdateDataFileName("C:\\Data\\Run 1.odm");
    ViewSaveDataFrame page(form, images);
    page.resize(957, 640);
    page.show();
    EXPECT_EQ(page.FileNameLabel()->text(), "Run 1.odm");
    // The third option is chosen before a click, so the clicks below go to two others and really
    // change the choice.
    EXPECT_TRUE(page.Option(2)->isChecked());
    EXPECT_FALSE(page.UnitsList()->isVisible());
    EXPECT_FALSE(page.PostRunEditPanel()->isVisible());

    std::vector<std::int16_t> chosen;
    // The handler writes into the local list by reference, so clicks are recorded in the order
    // they arrive.
    form.ViewOptionClicked.Connect([&](std::int16_t view) { chosen.push_back(view); });
    page.Option(0)->click();
    page.Option(3)->click();
    // The button's position is not its view code: option 0 reports 4 and option 3 reports 5.
    EXPECT_EQ(chosen, (std::vector<std::int16_t>{4, 5}));

    // The post-run edit panel with a well open, the units list open.
    LayOutPostRunEditSheet(form.vaSpreadVDEdit);
    form.lblPREWellID = "A1";
    form.vaSpreadVDEdit.SetText(1, 1, "Standard");
    form.vaSpreadVDEdit.SetText(2, 1, "1");
    form.vaSpreadVDEdit.SetText(3, 1, "1.235e+03");
    form.vaSpreadVDEdit.SetText(4, 1, "Std-A");
    form.picPostRunEditVisible = form.vaSpreadVDEditVisible = form.picApplyEditsVisible = true;
    form.vaSpreadVDEditReadOnly = false;
    form.lstbxVDEditUnitsVisible = true;
    form.lblVDUnitsVisible = false;
    // Tells the page to read the model again. The panel and units list were hidden at the first
    // check, so the checks below see a real change.
    form.Changed.Raise();
    EXPECT_TRUE(page.PostRunEditPanel()->isVisible());
    EXPECT_TRUE(page.EditSheet()->isEnabled());
    EXPECT_TRUE(page.UnitsList()->isVisible());

    testing::SaveScreenshot(page, "frmData_ViewSaveData.png");
}

// The round marks of the four views show on the dark strip, chosen or not.
TEST_F(ViewSavePage, TheViewOptionsShowTheirMarks) {
    ViewSaveDataFrame page(form, images);
    page.resize(957, 640);
    page.show();
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        // More than 10 pixels near the left edge must stand out from the strip, which a mark drawn
        // dark on dark would not reach.
        EXPECT_GT(testing::OptionMarkPixels(*page.Option(i)), 10);
    }
}

}  // namespace
}  // namespace dataanalysis::ui
