// A completed run's analysis, then Begin Run refused at one ask of its start, on
// tcsim as a program of its own: a refusal takes away only what the refused run
// made. Before the run's data record is set up, the Data window still shows the
// completed run's file by its name with its curves, and Save Data writes its
// readings; once the record was set up, no view shows anything of either run and
// Save Data offers nothing.
#include "lost_instrument.h"

#include "ShellProgram.h"
#include "analysis_program.h"
#include "run_documents.h"

#include "dataanalysis/frmDDThresholdParams.h"
#include "dataanalysis/frmData.h"
#include "frmButtonsView.h"
#include "opticaldata/odf_file.h"
#include "platform/files.h"

#include <QLabel>
#include <QTest>

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

namespace {

using namespace lostinstrument;

// What the views of the analysis show.
struct DataShown {
    bool dataAnalysisOn = false;
    // The View/Save Data page's file name.
    std::string fileName;
    std::vector<std::vector<double>> ampCurves;
    std::vector<std::vector<double>> meltCurves;
    std::vector<std::vector<double>> stdCurve;
    // Threshold-cycle cells with text.
    int ctCells = 0;
};

std::ostream& operator<<(std::ostream& out, const DataShown& d) {
    return out << "Data Analysis " << (d.dataAnalysisOn ? "on" : "off") << ", file \"" << d.fileName << "\", "
               << d.ampCurves.size() << " amplification curves, " << d.meltCurves.size() << " melt curves, "
               << d.stdCurve.size() << " standard-curve series, " << d.ctCells << " threshold-cycle cells";
}

std::vector<std::vector<double>> Curves(const charts::ChartGroupModel& chart) {
    std::vector<std::vector<double>> curves;
    for (std::int32_t s = 1; s <= chart.SeriesCount(); ++s)
        if (!chart.Series(s).Y.empty()) curves.push_back(chart.Series(s).Y);
    return curves;
}

struct RefusedDataCase {
    const char* hold;  // tcsim's line: "hold CODE[:ARG]"
    // The refused run's set-up reached its data record before the refusal.
    bool recordReplaced;
    const char* name;
};

std::ostream& operator<<(std::ostream& out, const RefusedDataCase& c) {
    return out << c.name;
}

class RefusedRunData : public PreparedOnARoad, public ::testing::WithParamInterface<RefusedDataCase> {
protected:
    // The views as the user finds them: the Data Analysis button clicked when it is
    // on, the charts and grids read.
    DataShown Look(shell::ui::ShellProgram& program) {
        DataShown shown;
        shown.dataAnalysisOn = program.NavigationBar().button(shell::NavModule::DataAnalysis).enabled;
        if (shown.dataAnalysisOn)
            QTest::mouseClick(program.NavigationBarView().Picture(shell::NavModule::DataAnalysis),
                              Qt::LeftButton);
        if (auto* name = Widget<QLabel>(program, "frmData", "lblVDOPDFileName"))
            shown.fileName = name->text().toStdString();
        app::Program& app = program.App();
        shown.ampCurves = Curves(app.Amplification().oc2dPCRAmpCycle);
        shown.meltCurves = Curves(app.MeltCurveWindow().oc2dMeltCurve);
        shown.stdCurve = Curves(app.StdCurvePage().oc2dPCRStdCurve);
        const auto cells = app.Amplification().vaspreadTCC.ExportArray();
        for (std::size_t r = 1; r < cells.size(); ++r)
            for (std::size_t col = 1; col < cells[r].size(); ++col)
                if (!cells[r][col].empty()) ++shown.ctCells;
        return shown;
    }
};

TEST_P(RefusedRunData, TakesAwayOnlyWhatTheRefusedRunMade) {
    const RefusedDataCase& c = GetParam();
    shell::ui::ShellProgram program;
    // Every dwell held until the program is done with its step: the completed run is
    // read whole however busy the machine.
    StopTcsim(SIGTERM);
    hold_ = runroad::HoldDwells{};
    ASSERT_NO_FATAL_FAILURE(StartTcsim());
    Start(program, false, true);
    ASSERT_NO_FATAL_FAILURE(RunToItsEnd(program, "Before.odm"));
    const runroad::SavedReadings completed = runroad::ReadBack(UserFile("Before.odm"));
    ASSERT_EQ(completed.status, 0);
    ASSERT_FALSE(completed.doc.OpticalDataList.empty());
    const DataShown before = Look(program);
    ASSERT_TRUE(before.dataAnalysisOn) << before;
    ASSERT_EQ(before.fileName, "Before.odm") << before;
    ASSERT_FALSE(before.ampCurves.empty()) << before;

    // A run prepared again, and Begin Run refused where tcsim falls silent.
    ASSERT_NO_FATAL_FAILURE(Prepare(program, Prepared::LibraryRunProtocol));
    SteerTcsim(c.hold);
    ui.ui.barLines.clear();
    ui.ui.boxes.clear();
    ClickBeginRun(program, Prepared::LibraryRunProtocol);
    ASSERT_NO_FATAL_FAILURE(ExpectRefused(program));
    for (const auto& box : ui.ui.boxes)
        EXPECT_EQ(box.text, "rtuDownloadPcolFromRunList: Instrument error in storing protocol for run.");
    ui.ui.boxes.clear();

    const DataShown after = Look(program);
    if (!c.recordReplaced) {
        // The completed run's analysis as it was: its name, its curves.
        EXPECT_TRUE(after.dataAnalysisOn) << after;
        EXPECT_EQ(after.fileName, "Before.odm") << after;
        EXPECT_EQ(after.ampCurves, before.ampCurves) << after;
        EXPECT_EQ(after.meltCurves, before.meltCurves) << after;
        EXPECT_EQ(after.stdCurve, before.stdCurve) << after;
        EXPECT_EQ(after.ctCells, before.ctCells) << after;
        // Save Data writes its readings.
        QWidget* settings = shell::testing::OpenTheSettingsWindow(program);
        ASSERT_NE(settings, nullptr) << Shown();
        ASSERT_NO_FATAL_FAILURE(
            shell::testing::SaveFromTheSettingsWindow(*settings, ui.ui, UserFile("Kept.odm")));
        const runroad::SavedReadings kept = runroad::ReadBack(UserFile("Kept.odm"));
        ASSERT_EQ(kept.status, 0) << Shown();
        EXPECT_EQ(kept.doc.OpticalDataList, completed.doc.OpticalDataList);
        EXPECT_EQ(kept.cycles, completed.cycles);
    } else {
        // Nothing of either run: no curve, no threshold cycle, no file name, and no
        // way to Save Data.
        EXPECT_FALSE(after.dataAnalysisOn) << after;
        EXPECT_NE(after.fileName, "Before.odm") << after;
        EXPECT_TRUE(after.ampCurves.empty()) << after;
        EXPECT_TRUE(after.meltCurves.empty()) << after;
        EXPECT_TRUE(after.stdCurve.empty()) << after;
        EXPECT_EQ(after.ctCells, 0) << after;
        EXPECT_FALSE(program.Module("frmData")->IsVisible());
        EXPECT_FALSE(program.App().SettingsWindow().m_picSaveODMFile.PictureEnabled());
    }
    EXPECT_TRUE(ui.ui.boxes.empty()) << Shown();
    EXPECT_FALSE(platform::files::Exists(UserFile("Refused.odm")));
    // The completed run's file is left as it was.
    EXPECT_EQ(runroad::ReadBack(UserFile("Before.odm")).doc.OpticalDataList, completed.doc.OpticalDataList);
}

INSTANTIATE_TEST_SUITE_P(Asks, RefusedRunData,
                         ::testing::Values(RefusedDataCase{"hold 96", false, "FirstSlotQuery"},
                                           RefusedDataCase{"hold 95", false, "ProtocolStored"},
                                           RefusedDataCase{"hold 71:5", true, "HeadReset"},
                                           RefusedDataCase{"hold 71:3", true, "Start"}),
                         [](const ::testing::TestParamInfo<RefusedDataCase>& c) {
                             return std::string(c.param.name);
                         });

}  // namespace
