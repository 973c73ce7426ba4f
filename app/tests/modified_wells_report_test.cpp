// The post-run edits of the opened data reach the reports: the settings window's
// modified-wells page is what the report builders read.
#include "app/program.h"

#include "assembled_data_file.h"
#include "common/picture_keys.h"
#include "fake_services.h"
#include "reports/frmReport.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace app {
namespace {

class ModifiedWellsReport : public testing::AssembledProgramWithData {};

TEST_F(ModifiedWellsReport, AnIdentifierEditedAfterTheRunIsListedInThePCRReport) {
    // The instrument library's text of the run's start.
    common::testing::FakeLibrary library;
    library.times = {{1700000000, "Tue Nov 14 22:13:20 2023"}};
    const std::string file = WriteDataFile([](opticaldata::ODDocRec& rec) {
        for (opticaldata::WellInfoRec& w : rec.PSDoc.WellInfos) w.Samples[0].SampleId = "Std-A";
        rec.PSDocOriginal = rec.PSDoc;
        rec.RunTimeStamp = 1700000000;
    });
    Program program;
    dataanalysis::frmData& window = program.DataWindow();
    const std::vector<std::string> keys = common::PictureImageKeys();
    common::PictureKeyList images(std::set<std::string>(keys.begin(), keys.end()));
    window.Form_Load(&images);
    ASSERT_EQ(program.OpenDataFile(file), 0) << Shown();

    // The user opens A1 on the View/Save Data sheet, renames it and applies the edit.
    window.vaSpreadDAQuantitiesIDs.UserClick(1, 3);
    ASSERT_EQ(window.lblPREWellID, "A1");
    window.vaSpreadVDEdit.SetText(4, 1, "Std-Z");
    window.m_picApplyWellChanges.PictureBox_MouseDown(common::kLeftButton);
    window.m_picApplyWellChanges.PictureBox_Click();
    ASSERT_TRUE(capture.ui.ui.barLines.empty()) << Shown();

    struct Viewer final : reports::ReportViewerHost {
        void ShowModal(reports::frmReport& shown) override {
            data = shown.Report.DataCollection();
            text = shown.Report.rtbReport.Text();
        }
        std::string NavigationFontName() override { return "Tahoma"; }
        std::shared_ptr<const common::ReportDataCollection> data;
        std::string text;
    } viewer;
    program.Reports().SetHost(viewer);
    program.Amplification().ReportViewerPCRQC_Click();
    ASSERT_TRUE(viewer.data) << Shown();
    EXPECT_TRUE(capture.boxes().empty()) << Shown();

    const common::ReportDataCollection& data = *viewer.data;
    EXPECT_EQ(data.Item("MWCount.data").Number(), 1);
    const common::ReportValue& heading = data.Item("MWHeading.data");
    ASSERT_EQ(heading.Upper(), std::vector<std::int32_t>{5});
    const std::vector<std::string> headings = {"Fluor", "Well", "Sample", "", "Quantity", "Identifier"};
    for (std::int32_t c = 0; c < 6; ++c) EXPECT_EQ(heading.At(c).TextValue(), headings[c]) << c;
    const common::ReportValue& rows = data.Item("MWData.data");
    ASSERT_EQ(rows.Dimensions(), 2u);
    ASSERT_EQ(rows.Upper()[1], 1) << "two rows: the edit and the well at the run";
    EXPECT_EQ(rows.At(0, 0).TextValue(), "FAM");
    EXPECT_EQ(rows.At(1, 0).TextValue(), "A1");
    EXPECT_EQ(rows.At(5, 0).TextValue(), "Std-Z");
    EXPECT_EQ(rows.At(0, 1).TextValue(), "");
    EXPECT_EQ(rows.At(1, 1).TextValue(), "(Orig.)");
    // The identifier as the plate setup of the run stored it, in its fixed width.
    EXPECT_EQ(rows.At(5, 1).TextValue().rfind("Std-A", 0), 0u) << rows.At(5, 1).TextValue();
    // The merged report shows both rows.
    EXPECT_NE(viewer.text.find("Std-Z"), std::string::npos) << viewer.text;
    EXPECT_NE(viewer.text.find("(Orig.)"), std::string::npos) << viewer.text;
}

}  // namespace
}  // namespace app
