// The assembled program opening a data file from the Library into Data Analysis.
#include "ShellProgram.h"
#include "quantification_run.h"

#include "analysis/analysis_records.h"
#include "dataanalysis/frmData.h"
#include "library/frmLibrary.h"
#include "opticaldata/odf_file.h"
#include "platform/clock.h"
#include "platform/paths.h"
#include "platform/ui_service.h"

#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTabBar>

#include <cmath>

#include <gtest/gtest.h>

namespace {

using shell::NavModule;
using shell::testing::WriteQuantificationRun;
using shell::ui::ShellProgram;

class DataAnalysisOpenTest : public testing::Test {
protected:
    DataAnalysisOpenTest() : program(clock, &search) {
        platform::SetUi(&ui.ui);
        program.SetOnEndProgram([] {});
    }
    ~DataAnalysisOpenTest() override { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

    platform::ScopedRecordingUi ui;
    platform::FakeClock clock{0, 1'700'000'000};
    shell::NoInstrumentSearch search;
    ShellProgram program;
};

TEST_F(DataAnalysisOpenTest, AnalyzeDataInTheLibraryOpensTheFileInDataAnalysis) {
    ASSERT_TRUE(program.RunStartUp());
    const std::string path =
        WriteQuantificationRun(platform::paths::Join(platform::paths::UserFolder(), "quant.odm"));
    ASSERT_TRUE(program.NavigationBar().DataAnalysisDisabled());
    ui.ui.boxes.clear();  // the start-up's own advisories

    const std::int32_t status = program.Library().SetFileNameAndLoadOPD(path);
    for (const auto& box : ui.ui.boxes) ADD_FAILURE() << box.text;
    ASSERT_EQ(status, 0);

    EXPECT_TRUE(program.Module("frmData")->IsVisible());
    EXPECT_FALSE(program.Module("frmLibrary")->IsVisible());
    const auto& button = program.NavigationBar().button(NavModule::DataAnalysis);
    EXPECT_EQ(button.image, "analysis_selected");
    EXPECT_EQ(button.caption, "Data Analysis");
    EXPECT_EQ(button.frameColor, shell::kColorHighlight);

    dataanalysis::frmData& data = program.App().DataWindow();
    EXPECT_EQ(data.txtVDOPDFileName, "quant.odm");
    EXPECT_EQ(data.lblSelectedFluor, "FAM-490");
    EXPECT_TRUE(data.SelectWellsAvailable());
    // A PCR file with standards: PCR Quantification is chosen; melt and end point are not offered.
    EXPECT_EQ(data.tabstripData.SelectedIndex(), dataanalysis::kTabQuantification);
    EXPECT_EQ(data.tabstripData.At(dataanalysis::kTabViewSaveData)->caption, "View/Save Data");
    EXPECT_EQ(data.tabstripData.At(dataanalysis::kTabQuantification)->caption, "PCR Quantification");
    EXPECT_EQ(data.tabstripData.At(dataanalysis::kTabMeltCurve)->caption, "Melt Curve N/A");

    auto* window = program.MainView().ClientArea()->findChild<QMdiSubWindow*>("frmData");
    ASSERT_NE(window, nullptr);
    auto* tabs = window->findChild<QTabBar*>("tabstripData");
    ASSERT_NE(tabs, nullptr);
    EXPECT_EQ(tabs->currentIndex(), dataanalysis::kTabQuantification - 1);
    EXPECT_EQ(tabs->tabText(3), "Melt Curve N/A");
    // The View/Save Data page shows the file's wells.
    tabs->setCurrentIndex(0);
    const platform::SpreadModel& grid = data.vaSpreadDAQuantitiesIDs;
    EXPECT_EQ(grid.Text(1, 1), "Standard 1");
    EXPECT_EQ(grid.Text(1, 2), "1.00e+03");
    EXPECT_EQ(grid.Text(3, 1), "Unknown 3");
    EXPECT_EQ(grid.Text(3, 3).rfind("Sample 3", 0), 0u);
    // A click on a well's identifier row opens the post-run edit panel for the well.
    data.vaSpreadDAQuantitiesIDs.UserClick(1, 3);
    EXPECT_EQ(data.lblPREWellID, "A1");
    auto* panel = window->findChild<QWidget*>("picPostRunEdit");
    ASSERT_NE(panel, nullptr);
    EXPECT_FALSE(panel->isHidden());
    // The Select Wells window shows through the Data Analysis window; its close only hides it.
    auto* selectWells = window->findChild<QWidget*>("frmDDSelectWells");
    ASSERT_NE(selectWells, nullptr);
    data.SetSelectWellsState(dataanalysis::kSelectWellsShow);
    EXPECT_TRUE(selectWells->isVisible());
    selectWells->close();
    EXPECT_FALSE(selectWells->isVisible());
    EXPECT_FALSE(data.SelectWellsShow());
    QImage shot = program.MainView().grab().toImage();
    ASSERT_FALSE(shot.isNull());
    const QString folder = QString(PARVEX_BINARY_DIR) + "/artifacts";
    ASSERT_TRUE(QDir().mkpath(folder));
    EXPECT_TRUE(shot.save(folder + "/DataAnalysisOpened.png"));

    // The PCR Quantification page names the file and fluor and states the analysis in its status bar.
    tabs->setCurrentIndex(dataanalysis::kTabQuantification - 1);
    const amplification::frmDDPCRAmpCycle& amp = program.App().Amplification();
    EXPECT_EQ(amp.txtQuantOPDFileName, "quant.odm");
    EXPECT_EQ(amp.lblSelectedFluor, "FAM-490");
    EXPECT_EQ(amp.StatusBarDA[3], "Analysis: Post-Run");
    EXPECT_TRUE(program.MainView().grab().save(folder + "/DataAnalysisQuantification.png"));
}

}  // namespace
