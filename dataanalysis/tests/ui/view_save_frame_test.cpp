#include "ViewSaveDataFrame.h"
#include "analysis/data_analyst.h"
#include "analyst_fixture.h"
#include "dataanalysis/view_save_page.h"
#include "picture_images.h"
#include "spread_view.h"

#include "screenshot.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QListView>
#include <QRadioButton>

#include <vector>

namespace dataanalysis::ui {
namespace {

TEST(ViewSaveDataFrame, ShowsThePageAndSendsTheUsersChoices) {
    analysis::testing::FakeFiles files;
    analysis::DataAnalyst analyst{files};
    const auto& images = common::ui::PictureImages::Standard();
    frmData form{analyst};
    form.Form_Load(&images);
    form.InitViewEditSaveTab();
    form.vaSpreadDAQuantitiesIDsVisible = true;
    platform::SpreadModel& sheet = form.vaSpreadDAQuantitiesIDs;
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
    EXPECT_TRUE(page.Option(2)->isChecked());
    EXPECT_FALSE(page.UnitsList()->isVisible());
    EXPECT_FALSE(page.PostRunEditPanel()->isVisible());

    std::vector<std::int16_t> chosen;
    form.ViewOptionClicked.Connect([&](std::int16_t view) { chosen.push_back(view); });
    page.Option(0)->click();
    page.Option(3)->click();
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
    form.Changed.Raise();
    EXPECT_TRUE(page.PostRunEditPanel()->isVisible());
    EXPECT_TRUE(page.EditSheet()->isEnabled());
    EXPECT_TRUE(page.UnitsList()->isVisible());

    testing::SaveScreenshot(page, "frmData_ViewSaveData.png");
}

}  // namespace
}  // namespace dataanalysis::ui
