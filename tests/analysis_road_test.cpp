// What a new user meets along the road of a run and its data file, on the
// assembled program offscreen in a fresh program folder: the analysis shown at
// the end of a run is that of the saved file reopened, with Modify Well Factors
// offered on its End Point page; a collecting step too short
// for its readings ends the run without a fault; the shipped example opens with
// its standard curve; and opening a data file never rewrites it.
#include "ShellProgram.h"
#include "cut_cycles_walk.h"
#include "frmButtonsView.h"

#include "dataanalysis/frmData.h"
#include "endpoint/frmEndPointAnalysis.h"
#include "four_well_run.h"
#include "opticaldata/odf_file.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "program_home.h"
#include "program_on_cycler.h"
#include "run_documents.h"
#include "select_wells_click.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QRect>
#include <QTabBar>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <optional>
#include <ostream>
#include <set>
#include <string>
#include <tuple>
#include <vector>

namespace {

using shell::NavModule;

// What the PCR Quantification page shows of an analysis.
struct AnalysisShown {
    std::string mode;
    std::string baselineBegin;
    std::string baselineEnd;
    bool baselineShown = false;
    std::string thresholdOverride;
    std::string computedThreshold;
    std::string chartTitle;
    bool thresholdLineShown = false;
    double thresholdLine = 0.0;
    std::vector<std::vector<std::string>> ct;
    std::vector<std::vector<double>> curves;
    // The Data Analysis window's tab captions.
    std::vector<std::string> tabs;
    bool operator==(const AnalysisShown&) const = default;
};

std::ostream& operator<<(std::ostream& out, const AnalysisShown& a) {
    out << "mode \"" << a.mode << "\", baseline " << a.baselineBegin << ".." << a.baselineEnd
        << (a.baselineShown ? " shown" : " hidden") << ", threshold override \"" << a.thresholdOverride
        << "\", computed \"" << a.computedThreshold << "\", chart \"" << a.chartTitle << "\", line "
        << (a.thresholdLineShown ? "shown at " : "hidden at ") << a.thresholdLine << "\n";
    for (const auto& tab : a.tabs) out << "[" << tab << "]";
    out << "\n";
    for (const auto& row : a.ct) {
        for (const auto& cell : row) out << cell << " | ";
        out << "\n";
    }
    return out;
}

class AnalysisRoad : public runroad::ProgramOnCycler {
protected:
    // The data file `name` of the user folder opened from the Library: the file
    // clicked in the post-run tab, then Analyze Data.
    void AnalyzeFromTheLibrary(shell::ui::ShellProgram& program, const std::string& name) {
        shell::testing::OpenThroughTheLibrary(program, name, Shown());
        if (HasFatalFailure()) return;
        ASSERT_TRUE(program.Module("frmData")->IsVisible()) << Shown();
    }
    AnalysisShown OnThePage(shell::ui::ShellProgram& program) {
        AnalysisShown a;
        auto* mode = Widget<QComboBox>(program, "frmData", "cbNoiseReductionBaseLine");
        auto* begin = Widget<QLineEdit>(program, "frmData", "txtTCCBaseLineCyclesBegin");
        auto* end = Widget<QLineEdit>(program, "frmData", "txtTCCBaseLineCyclesEnd");
        auto* threshold = Widget<QLineEdit>(program, "frmData", "txtTCCThresholdOverride");
        auto* grid = Widget<QAbstractItemView>(program, "frmData", "vaspreadTCC");
        EXPECT_TRUE(mode && begin && end && threshold && grid);
        if (!(mode && begin && end && threshold && grid)) return a;
        a.mode = mode->currentText().toStdString();
        a.baselineBegin = begin->text().toStdString();
        a.baselineEnd = end->text().toStdString();
        a.baselineShown = begin->isVisible();
        if (threshold->isVisible()) a.thresholdOverride = threshold->text().toStdString();
        const amplification::frmDDPCRAmpCycle& amp = program.App().Amplification();
        if (amp.lblTCCComputedThreshold.visible) a.computedThreshold = amp.lblTCCComputedThreshold.text;
        const charts::ChartGroupModel& chart = amp.oc2dPCRAmpCycle;
        a.chartTitle = chart.Axis(charts::ChartAxis::Y).Title;
        a.thresholdLineShown = chart.MarkerY.Shown;
        a.thresholdLine = chart.MarkerY.Value;
        for (std::int32_t s = 1; s <= chart.SeriesCount(); ++s) a.curves.push_back(chart.Series(s).Y);
        if (auto* tabs = Widget<QTabBar>(program, "frmData", "tabstripData"))
            for (int t = 0; t < tabs->count(); ++t) a.tabs.push_back(tabs->tabText(t).toStdString());
        const QAbstractItemModel& cells = *grid->model();
        for (int r = 0; r < cells.rowCount(); ++r) {
            std::vector<std::string> row;
            for (int c = 0; c < cells.columnCount(); ++c)
                row.push_back(cells.index(r, c).data().toString().toStdString());
            a.ct.push_back(row);
        }
        return a;
    }
};

using runroad::WritePCRAndMelt;

// The numeric threshold cycles of the grid's first column.
std::vector<double> Cts(const AnalysisShown& a) {
    std::vector<double> cts;
    for (const auto& row : a.ct) {
        if (row.empty()) continue;
        char* end = nullptr;
        const double ct = std::strtod(row[0].c_str(), &end);
        if (end != row[0].c_str() && *end == '\0') cts.push_back(ct);
    }
    return cts;
}

// A run with PCR and melt stages ends; the page then shows what opening the saved
// file from the Library shows, well for well.
TEST_F(AnalysisRoad, TheAnalysisAtTheEndOfARunIsThatOfItsSavedFileReopened) {
    shell::ui::ShellProgram program(clock);
    Start(program);
    // 34 cycles read at 60 degrees, then a melt read from 60 to 79 degrees. The most
    // dilute standard crosses near cycle 31: the cycles after it leave room for a
    // reading that a loaded machine takes too late for its repeat.
    ASSERT_FALSE(WritePCRAndMelt("PCR and melt", {34, 15, 30}, {20, 20}).empty());
    ASSERT_FALSE(runroad::WritePlate("PCR and melt", 4).empty());
    const std::string dataPath = platform::paths::Join(platform::paths::UserFolder(), "PCR and melt.odm");
    RunFromTheLibrary(program, "PCR and melt.psm", "PCR and melt.tmo");
    ClickBeginRun(program, dataPath);
    runtime::frmInstrument& central = program.RunTimeCentral();
    RunToEnd(program, 5000);
    ASSERT_FALSE(central.tmrGetHeadStatus.Enabled()) << Shown();
    EXPECT_EQ(central.lblHoldingB1.caption, "COMPLETED");
    EXPECT_TRUE(ui.ui.boxes.empty()) << Shown();
    analysis::DataAnalyst& analyst = program.App().Analyst();
    EXPECT_GT(analyst.QueryODMasterRecMCDataCount(0), 0);
    EXPECT_FALSE(analyst.QueryODMasterRecDirtyState(0));
    const AnalysisShown atEnd = OnThePage(program);
    // The curve-fit analysis the run stores, with a threshold cycle for each standard.
    EXPECT_EQ(atEnd.mode.rfind("PCR Base Line Subtracted Curve Fit", 0), 0u) << atEnd;
    EXPECT_FALSE(atEnd.baselineBegin.empty()) << atEnd;
    EXPECT_FALSE(atEnd.computedThreshold.empty() && atEnd.thresholdOverride.empty()) << atEnd;
    // A baseline analysis of enough cycles, single point, and a melt: every tab is offered
    // (not the captions of the run's real-time state).
    const std::vector<std::string> offered{"View/Save Data", "PCR Quantification", "PCR Standard Curve",
                                           "Melt Curve", "End Point Analysis"};
    EXPECT_EQ(atEnd.tabs, offered) << atEnd;
    const std::vector<double> cts = Cts(atEnd);
    ASSERT_EQ(cts.size(), 4u) << atEnd;
    // Tenfold less template crosses later.
    for (std::size_t w = 1; w < cts.size(); ++w) EXPECT_GT(cts[w], cts[w - 1]) << atEnd;

    AnalyzeFromTheLibrary(program, "PCR and melt.odm");
    EXPECT_TRUE(ui.ui.boxes.empty()) << Shown();
    const AnalysisShown reopened = OnThePage(program);
    EXPECT_EQ(atEnd, reopened) << "at the end of the run:\n" << atEnd << "reopened:\n" << reopened;
    // Analyze Selected Wells on the same wells changes none of the tabs.
    shell::testing::AnalyzeTheSameWells(program);
    ASSERT_FALSE(HasFatalFailure()) << Shown();
    EXPECT_EQ(OnThePage(program).tabs, offered) << Shown();
}

// A regular run begun from the Library ends with its saved file opened for
// analysis; the End Point page then offers Modify Well Factors, whose dialog
// applies persistent factors to the run's data and its curve-fit analysis.
TEST_F(AnalysisRoad, AfterARegularRunTheEndPointPageOffersModifyWellFactors) {
    shell::ui::ShellProgram program(clock);
    Start(program, true);
    if (HasFatalFailure()) return;
    // Eight cycles for an end-point analysis; readings of 15 s, which five seconds of
    // the instrument a poll still completes (3 s readings would all be dropped).
    ASSERT_FALSE(runroad::WriteProtocol("Factors", runroad::CollectingProtocol(8, 15)).empty());
    ASSERT_FALSE(runroad::WritePlate("Factors", 4).empty());
    const std::string dataPath = platform::paths::Join(platform::paths::UserFolder(), "Factors.odm");
    RunFromTheLibrary(program, "Factors.psm", "Factors.tmo");
    if (HasFatalFailure()) return;
    ClickBeginRun(program, dataPath);
    if (HasFatalFailure()) return;
    RunToEnd(program, 5000);
    ASSERT_FALSE(program.RunTimeCentral().tmrGetHeadStatus.Enabled()) << Shown();
    EXPECT_TRUE(ui.ui.boxes.empty()) << Shown();
    analysis::DataAnalyst& analyst = program.App().Analyst();
    ASSERT_EQ(analyst.Record().FilePath, dataPath);
    ASSERT_FALSE(analyst.Record().WellFactorFPList.empty());
    EXPECT_FALSE(program.NavigationBar().DataAnalysisDisabled());

    // Persistent factors of 2 for the run's filter pair.
    const opticaldata::WellFactorFPRec& pair = analyst.Record().WellFactorFPList.front();
    std::string ini = "[Identification]\r\nIniFileType=PWF\r\n[" + pair.ExFilter + "_!_" + pair.EmFilter +
                      "]\r\nDate=01/02/20\r\n";
    for (int w = 0; w < 96; ++w)
        ini += std::string(1, static_cast<char>('A' + w / 12)) + std::to_string(w % 12 + 1) + "=2\r\n";
    const std::string pwf = platform::paths::Join(platform::paths::UserFolder(), "PersistentWF.ini");
    ASSERT_EQ(platform::files::WriteFileAtomic(pwf, ini), 0);

    if (!program.Module("frmData")->IsVisible())
        QTest::mouseClick(program.NavigationBarView().Picture(NavModule::DataAnalysis), Qt::LeftButton);
    ASSERT_TRUE(program.Module("frmData")->IsVisible()) << Shown();
    auto* tabs = Widget<QTabBar>(program, "frmData", "tabstripData");
    ASSERT_NE(tabs, nullptr);
    ASSERT_EQ(tabs->tabText(dataanalysis::kTabEndPoint - 1).toStdString(), "End Point Analysis");
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(dataanalysis::kTabEndPoint - 1).center());
    endpoint::frmEndPointAnalysis& endPoint = program.App().EndPointWindow();
    ASSERT_TRUE(endPoint.Visible());
    auto* box = Widget<QCheckBox>(program, "frmData", "chkbxModifyPWFFile");
    ASSERT_NE(box, nullptr);
    ASSERT_TRUE(box->isVisible());
    ASSERT_FALSE(analyst.QueryODMasterRecDirtyState(0));
    const std::vector<std::string> wells{"A1", "A2", "A3", "A4"};
    std::vector<double> before;
    for (const auto& well : wells) before.push_back(endPoint.Calculator().GetWellRecord(well).AverageRFU);
    const charts::ChartGroupModel& chart = program.App().Amplification().oc2dPCRAmpCycle;
    ASSERT_GT(chart.SeriesCount(), 0);
    const std::vector<double> curveBefore = chart.Series(1).Y;
    // The first start's persistent factors the run used, in the plate's well order.
    const std::vector<float> runFactors = analyst.Record().WellFactorFPList.front().Factors;
    ASSERT_GE(runFactors.size(), wells.size());

    bool opened = false;
    QTimer::singleShot(0, [&] {
        QWidget* dialog = QApplication::activeModalWidget();
        ASSERT_NE(dialog, nullptr);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog));
        opened = dialog->objectName() == "frmPersistentWellFactors";
        ui.ui.dialogAnswers = {pwf};
        for (auto* button : dialog->findChildren<QPushButton*>()) {
            if (button->text() == "Browse") QTest::mouseClick(button, Qt::LeftButton);
        }
        for (auto* button : dialog->findChildren<QPushButton*>()) {
            if (button->text() == "Apply") QTest::mouseClick(button, Qt::LeftButton);
        }
    });
    QTest::mouseClick(box, Qt::LeftButton);

    EXPECT_TRUE(opened);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_TRUE(ui.ui.boxes.empty()) << Shown();
    // The run's data take the factors in place of the run's own: the curve-fit curves
    // and the end-point records built from them are scaled by the run's factor over 2.
    ASSERT_FALSE(analyst.Record().WellFactorFPList.front().Factors.empty());
    EXPECT_FLOAT_EQ(analyst.Record().WellFactorFPList.front().Factors.front(), 2.0f);
    for (std::size_t w = 0; w < wells.size(); ++w) {
        const double expected = before[w] * runFactors[w] / 2.0;
        EXPECT_NEAR(endPoint.Calculator().GetWellRecord(wells[w]).AverageRFU, expected,
                    0.01 * std::abs(expected) + 0.01)
            << wells[w];
    }
    ASSERT_GT(chart.SeriesCount(), 0);
    ASSERT_EQ(chart.Series(1).Y.size(), curveBefore.size());
    for (std::size_t c = 0; c < curveBefore.size(); ++c)
        EXPECT_NEAR(chart.Series(1).Y[c], curveBefore[c] * runFactors[0] / 2.0,
                    0.01 * std::abs(curveBefore[c]) + 0.01)
            << c;
    EXPECT_TRUE(analyst.QueryODMasterRecDirtyState(0));
    EXPECT_FALSE(box->isChecked());
    EXPECT_TRUE(box->isVisible());
    EXPECT_FALSE(program.App().PersistentWellFactors().ApplyPWFToData());
}

// The End Point page's Reports button stands in one place whether Modify Well Factors
// shows below it or not, on each road to either, each in a program started anew: the
// end of a run (the box shown); a data file opened from the Library with Analyze Data
// or by a double click on its line (hidden); a run after such a file (hidden still).
TEST_F(AnalysisRoad, TheEndPointReportsButtonKeepsItsPlaceWithOrWithoutModifyWellFactors) {
    enum class Road { Run, AnalyzeData, DoubleClick, OpenThenRun };
    struct Case {
        const char* what;
        Road road;
        bool boxShown;
    };
    const Case cases[] = {
        {"after a run", Road::Run, true},
        {"a data file opened with Analyze Data", Road::AnalyzeData, false},
        {"a data file double-clicked in the Library", Road::DoubleClick, false},
        {"after a run that follows an opened file", Road::OpenThenRun, false},
    };
    std::optional<QRect> place;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        shell::testing::FreshProgramFolder home;
        ASSERT_EQ(home.status, 0);
        shell::ui::ShellProgram program(clock);
        Start(program, true);
        if (HasFatalFailure()) return;
        // The documents, in the folders the start has made.
        ASSERT_FALSE(runroad::WriteProtocol("Places", runroad::CollectingProtocol(8, 15)).empty());
        ASSERT_FALSE(runroad::WritePlate("Places", 4).empty());
        shell::testing::WriteQuantificationRun(
            platform::paths::Join(platform::paths::UserFolder(), "Earlier.odm"));
        if (c.road == Road::AnalyzeData || c.road == Road::OpenThenRun) {
            AnalyzeFromTheLibrary(program, "Earlier.odm");
            if (HasFatalFailure()) return;
        }
        if (c.road == Road::DoubleClick) {
            QTest::mouseClick(program.NavigationBarView().Picture(NavModule::Library), Qt::LeftButton);
            auto* library = program.MainView().findChild<library::ui::frmLibraryView*>();
            ASSERT_NE(library, nullptr);
            shell::testing::ClickLibraryFile(*library, library::frmLibrary::kTabPostRun, "Earlier.odm",
                                             Shown());
            if (HasFatalFailure()) return;
            QListView* files = library->FileList(library::frmLibrary::kTabPostRun);
            ASSERT_NE(files, nullptr);
            QTest::mouseDClick(files->viewport(), Qt::LeftButton, {},
                               files->visualRect(files->currentIndex()).center());
            QCoreApplication::processEvents();
            ASSERT_TRUE(program.Module("frmData")->IsVisible()) << Shown();
        }
        if (c.road == Road::Run || c.road == Road::OpenThenRun) {
            RunFromTheLibrary(program, "Places.psm", "Places.tmo");
            if (HasFatalFailure()) return;
            ClickBeginRun(program, platform::paths::Join(platform::paths::UserFolder(), "Run.odm"));
            if (HasFatalFailure()) return;
            RunToEnd(program, 5000);
            ASSERT_FALSE(program.RunTimeCentral().tmrGetHeadStatus.Enabled()) << Shown();
        }
        ASSERT_TRUE(ui.ui.boxes.empty()) << Shown();
        if (!program.Module("frmData")->IsVisible())
            QTest::mouseClick(program.NavigationBarView().Picture(NavModule::DataAnalysis), Qt::LeftButton);
        ASSERT_TRUE(program.Module("frmData")->IsVisible()) << Shown();
        auto* tabs = Widget<QTabBar>(program, "frmData", "tabstripData");
        ASSERT_NE(tabs, nullptr);
        QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(dataanalysis::kTabEndPoint - 1).center());
        ASSERT_TRUE(program.App().EndPointWindow().Visible());
        QCoreApplication::processEvents();
        auto* page = Widget<QWidget>(program, "frmData", "frmEndPointAnalysis");
        auto* box = Widget<QCheckBox>(program, "frmData", "chkbxModifyPWFFile");
        QWidget* reports = shell::testing::PictureOf(program, program.App().EndPointWindow().m_picEPAReports);
        ASSERT_TRUE(page && box && reports);
        EXPECT_EQ(box->isVisible(), c.boxShown);
        ASSERT_TRUE(reports->isVisible());
        const QRect shown(reports->mapTo(page, QPoint(0, 0)), reports->size());
        if (!place) place = shown;
        EXPECT_EQ(shown, *place) << "the Reports button at " << shown.x() << "," << shown.y() << " "
                                 << shown.width() << "x" << shown.height() << ", first at " << place->x()
                                 << "," << place->y() << " " << place->width() << "x" << place->height();
    }
}

// A melt step of 0:10 run thirty times faster than real time leaves its repeats
// without complete readings: the run drops those data sets by the analysis's rules,
// notes them in the diagnostics file and goes on without a fault box; a pause
// during the cycles continues collecting, and the run ends with its readings saved.
TEST_F(AnalysisRoad, AShortCollectingStepAtAHighTimeFactorEndsTheRunWithItsReadingsSaved) {
    shell::ui::ShellProgram program(clock);
    Start(program);
    constexpr std::int16_t kMeltRepeats = 20;
    ASSERT_FALSE(WritePCRAndMelt("Short melt", {6, 30, 150}, {kMeltRepeats, 10}).empty());
    ASSERT_FALSE(runroad::WritePlate("Short melt", 4).empty());
    const std::string dataPath = platform::paths::Join(platform::paths::UserFolder(), "Short melt.odm");
    RunFromTheLibrary(program, "Short melt.psm", "Short melt.tmo");
    ClickBeginRun(program, dataPath);
    runtime::frmInstrument& central = program.RunTimeCentral();
    analysis::DataAnalyst& analyst = program.App().Analyst();
    std::int32_t readBeforePause = -1;
    for (int seconds = 0; seconds < 900 && central.tmrGetHeadStatus.Enabled(); ++seconds) {
        Second(program, 30000);
        ASSERT_FALSE(central.fraPauseOptionsB1) << Shown();
        if (readBeforePause < 0 && analyst.QueryODMasterRecQCDataCount(0) >= 1) {
            // The user pauses the run from Run-Time Central's Thermal Cycler tab, then continues it.
            QTest::mouseClick(program.NavigationBarView().Picture(NavModule::Instrument), Qt::LeftButton);
            auto* tabs = Widget<QTabBar>(program, "frmInstrument", "tabstripInstrument");
            ASSERT_NE(tabs, nullptr);
            tabs->setCurrentIndex(0);
            ASSERT_NO_FATAL_FAILURE(ClickInRunTimeCentral(program, "picRunPcolStopB1"));
            for (int held = 0; held < 5; ++held) Second(program, 30000);
            EXPECT_EQ(central.lblHoldingB1.caption, "HOLDING");
            readBeforePause = analyst.QueryODMasterRecQCDataCount(0);
            ASSERT_NO_FATAL_FAILURE(ClickInRunTimeCentral(program, "picStopContinueB1"));
        }
    }
    ASSERT_FALSE(central.tmrGetHeadStatus.Enabled()) << Shown();
    EXPECT_EQ(central.lblHoldingB1.caption, "COMPLETED");
    // Melt steps the poll passed unread: the end of the run names them in its one box.
    ASSERT_EQ(ui.ui.boxes.size(), 1u) << Shown();
    EXPECT_NE(ui.ui.boxes[0].text.find("The data file " + dataPath), std::string::npos) << Shown();
    EXPECT_NE(ui.ui.boxes[0].text.find(", melt step"), std::string::npos) << Shown();
    const runroad::SavedReadings saved = runroad::ReadBack(dataPath);
    ASSERT_EQ(saved.status, 0);
    EXPECT_EQ(saved.doc.DataCount, analyst.QueryODMasterRecDataCount(0));
    // Every cycle read, also those after the pause; of the melt, not every repeat.
    EXPECT_EQ(saved.cycles.size(), 6u) << Shown();
    ASSERT_GE(readBeforePause, 1);
    EXPECT_GT(saved.doc.QCDataCount, readBeforePause);
    EXPECT_LT(saved.meltRepeats.size(), static_cast<std::size_t>(kMeltRepeats));
}

// The cycle numbers a box names after "cycle" or "cycles", as in "Stage 2, cycles 3, 9".
std::set<int> CyclesNamed(const std::string& text) {
    std::set<int> named;
    for (std::size_t at = text.find(", cycle"); at != std::string::npos; at = text.find(", cycle", at + 1)) {
        std::size_t i = text.find(' ', at + 2);
        while (i != std::string::npos && i < text.size()) {
            while (i < text.size() && (text[i] == ' ' || text[i] == ',')) ++i;
            if (i >= text.size() || !std::isdigit(static_cast<unsigned char>(text[i]))) break;
            std::size_t end = i;
            while (end < text.size() && std::isdigit(static_cast<unsigned char>(text[end]))) ++end;
            named.insert(std::stoi(text.substr(i, end - i)));
            i = end;
        }
    }
    return named;
}

// The shipped two-step protocol on the shipped plate of 96 dye wells, the instrument
// twenty times faster than the program's clock, and now and then a poll that comes
// late (a busy machine): some cycles' read steps end before one complete reading
// group, or pass unread. Only those cycles are left out; every later one is in the
// saved file, the run ends with one box naming the file and the cycles left out,
// and no backup file holds readings the data file lacks.
TEST_F(AnalysisRoad, ReadStepsEndingBeforeTheirReadingsCostOnlyTheirOwnCycles) {
    shell::ui::ShellProgram program(clock);
    Start(program);
    const std::string dataPath = platform::paths::Join(platform::paths::UserFolder(), "Short reads.odm");
    RunFromTheLibrary(program, "persistentwf.psm", "2Step.tmo");
    ClickBeginRun(program, dataPath);
    runtime::frmInstrument& central = program.RunTimeCentral();
    analysis::DataAnalyst& analyst = program.App().Analyst();
    std::int16_t lateAt = 0;
    for (int seconds = 0; seconds < 1500 && central.tmrGetHeadStatus.Enabled(); ++seconds) {
        // In the denaturation step of cycles 10, 20 and 30 the next poll comes a
        // minute and a half late, after that cycle's read step.
        const auto& head = program.Run().CurrentRun().HeadStatus;
        const bool late = head.Stage == 2 && head.Step == 1 && head.Repeat % 10 == 0 && head.Repeat < 40 &&
                          head.Repeat != lateAt;
        if (late) lateAt = head.Repeat;
        Second(program, late ? 90000 : 20000);
        ASSERT_FALSE(central.fraPauseOptionsB1) << Shown();
    }
    ASSERT_FALSE(central.tmrGetHeadStatus.Enabled()) << Shown();
    EXPECT_EQ(central.lblHoldingB1.caption, "COMPLETED");

    const runroad::SavedReadings saved = runroad::ReadBack(dataPath);
    ASSERT_EQ(saved.status, 0);
    EXPECT_EQ(saved.doc.DataCount, analyst.QueryODMasterRecDataCount(0));
    std::set<int> missing;
    for (int cycle = 1; cycle <= 40; ++cycle)
        if (saved.cycles.count(cycle) == 0) missing.insert(cycle);
    ASSERT_FALSE(missing.empty()) << "no read step ended early";
    // Cycles after the first one left out are in the file: cycle 10 passed unread
    // costs none of the cycles after it.
    EXPECT_GT(*saved.cycles.rbegin(), *missing.begin());
    for (int cycle = 11; cycle <= 17; ++cycle) EXPECT_EQ(saved.cycles.count(cycle), 1u) << cycle;
    ASSERT_EQ(ui.ui.boxes.size(), 1u) << Shown();
    const std::string& told = ui.ui.boxes[0].text;
    EXPECT_NE(told.find("The data file " + dataPath), std::string::npos) << told;
    EXPECT_EQ(CyclesNamed(told), missing) << told;
    const std::string backup = opticaldata::modODFBufferMngr::BackupPathOf(dataPath);
    if (platform::files::Exists(backup)) {
        const runroad::SavedReadings kept = runroad::ReadBack(backup);
        EXPECT_LE(kept.doc.DataCount, saved.doc.DataCount);
    }
}

// A run of PCR and melt on four standards whose read steps of some cycles pass
// unread (polls late from their denaturation on), in each shape of gaps: the run
// ends without a fault box, and every analysis of the page, the standard curve,
// the melt and the report go without one, naming the cycles the saved file holds.
using CutRun = std::tuple<shell::testing::CutShape, shell::testing::CutPlate>;

class CutCyclesAtTheEndOfARun : public AnalysisRoad, public testing::WithParamInterface<CutRun> {};

TEST_P(CutCyclesAtTheEndOfARun, EveryAnalysisGoesWithoutAFaultAndNamesTheCyclesHeld) {
    const auto& [shape, plate] = GetParam();
    shell::ui::ShellProgram program(clock);
    Start(program, true);
    if (HasFatalFailure()) return;
    ASSERT_FALSE(WritePCRAndMelt("Cut", {shell::testing::kCutRunCycles, 20, 20}, {10, 20}).empty());
    ASSERT_FALSE(runroad::WritePlate("Cut", 4,
                                     plate.standards ? platesetup::modPSUtils::kSampleTypeStandard
                                                     : platesetup::modPSUtils::kSampleTypeUnknown)
                     .empty());
    const std::string dataPath = platform::paths::Join(platform::paths::UserFolder(), "Cut.odm");
    RunFromTheLibrary(program, "Cut.psm", "Cut.tmo");
    ClickBeginRun(program, dataPath);
    if (HasFatalFailure()) return;
    runtime::frmInstrument& central = program.RunTimeCentral();
    const auto instrument = [this] {
        simulator::HeadReport report;
        Cycler().sim.With([&](simulator::Instrument&) {
            report = Cycler().cycler->Head(0).Report();
            return 0;
        });
        return report;
    };
    for (int seconds = 0; seconds < 1500 && central.tmrGetHeadStatus.Enabled(); ++seconds) {
        // Seen in the denaturation of a cycle to cut, the next poll comes late: the
        // instrument runs on unpolled past that cycle's read step.
        const auto& head = program.Run().CurrentRun().HeadStatus;
        if (head.Stage == 2 && head.Step == 1 && shape.cut.count(head.Repeat) != 0) {
            const simulator::HeadReport at = instrument();
            for (simulator::HeadReport now = at; now.stage == at.stage && now.repeat == at.repeat;
                 now = instrument()) {
                Cycler().Advance(1000);
            }
        }
        Second(program, 5000);
        ASSERT_FALSE(central.fraPauseOptionsB1) << Shown();
    }
    ASSERT_FALSE(central.tmrGetHeadStatus.Enabled()) << Shown();
    EXPECT_EQ(central.lblHoldingB1.caption, "COMPLETED");

    const runroad::SavedReadings saved = runroad::ReadBack(dataPath);
    ASSERT_EQ(saved.status, 0);
    std::set<int> missing;
    for (int cycle = 1; cycle <= shell::testing::kCutRunCycles; ++cycle)
        if (saved.cycles.count(cycle) == 0) missing.insert(cycle);
    ASSERT_EQ(missing, shape.cut) << Shown();
    // No fault box: at most the one naming the data sets left out, every cycle the
    // file holds no reading of, the last ones too.
    ASSERT_LE(ui.ui.boxes.size(), 1u) << Shown();
    for (const auto& box : ui.ui.boxes) EXPECT_EQ(CyclesNamed(box.text), missing) << Shown();
    ui.ui.boxes.clear();

    ASSERT_TRUE(program.Module("frmData")->IsVisible()) << Shown();
    shell::testing::CutCyclesWalk walk(program, ui.ui, shape);
    walk.Walk(plate.standards, true);
}

std::string CutRunName(const testing::TestParamInfo<CutRun>& run) {
    return std::string(std::get<0>(run.param).name) + "_" + std::get<1>(run.param).name;
}

// Every shape on standards; on unknowns (the inflection threshold) the shapes of
// the cycles cut in pairs and at the end.
INSTANTIATE_TEST_SUITE_P(Shapes, CutCyclesAtTheEndOfARun,
                         testing::Combine(testing::ValuesIn(shell::testing::CutShapes()),
                                          testing::Values(shell::testing::kStandardsPlate)),
                         CutRunName);
INSTANTIATE_TEST_SUITE_P(UnknownsShapes, CutCyclesAtTheEndOfARun,
                         testing::Combine(testing::Values(shell::testing::CutShapes().at(0),
                                                          shell::testing::CutShapes().at(1)),
                                          testing::Values(shell::testing::kUnknownsPlate)),
                         CutRunName);

// The shipped example opens from the Library without a message, shows the standard
// curve of its dilution series, and stays on disk as it was shipped.
TEST_F(AnalysisRoad, TheShippedLinearityFileShowsItsStandardCurveAndStaysAsShipped) {
    shell::ui::ShellProgram program(clock);
    Start(program);
    const std::string path =
        platform::paths::Join(platform::paths::UserFolder(), "Sample Linearity File.odm");
    const std::vector<std::uint8_t> shipped = Bytes(path);
    ASSERT_FALSE(shipped.empty());
    ui.ui.barLines.clear();

    AnalyzeFromTheLibrary(program, "Sample Linearity File.odm");
    EXPECT_TRUE(ui.ui.boxes.empty()) << Shown();
    EXPECT_TRUE(ui.ui.barLines.empty()) << Shown();
    EXPECT_FALSE(program.App().Analyst().QueryODMasterRecDirtyState(0));
    const AnalysisShown shown = OnThePage(program);
    EXPECT_EQ(Cts(shown).size(), 27u) << shown;

    auto* tabs = Widget<QTabBar>(program, "frmData", "tabstripData");
    ASSERT_NE(tabs, nullptr);
    ASSERT_EQ(tabs->tabText(dataanalysis::kTabStandardCurve - 1).toStdString(), "PCR Standard Curve");
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(dataanalysis::kTabStandardCurve - 1).center());
    ASSERT_EQ(tabs->currentIndex(), dataanalysis::kTabStandardCurve - 1);
    EXPECT_TRUE(ui.ui.boxes.empty()) << Shown();
    analysis::PCRStdCurveRec curve;
    program.App().Analyst().QueryPCRStdCurveRec(curve);
    EXPECT_NE(curve.Solved, 0);
    // Tenfold dilutions of an assay amplifying by 1.95 a cycle: 3.45 cycles apart.
    EXPECT_NEAR(curve.Slope, -1.0 / std::log10(1.95), 0.15);
    EXPECT_NEAR(curve.Efficiency, 0.95, 0.05);
    EXPECT_GT(std::fabs(curve.Correlation), 0.99);
    const std::string equation = program.App().StdCurvePage().oc2dPCRStdCurve.HeaderTitle;
    EXPECT_NE(equation.find("Slope: -3.4"), std::string::npos) << equation;
    EXPECT_NE(equation.find("PCR Efficiency: "), std::string::npos) << equation;

    EXPECT_EQ(Bytes(path), shipped);
    EXPECT_FALSE(platform::files::Exists(opticaldata::modODFBufferMngr::BackupPathOf(path)));
}

// A file whose last data set has no complete reading group is analysed without
// that set, but the file keeps its readings until the user saves; the user's save
// then keeps the original next to it.
TEST_F(AnalysisRoad, OpeningAFileWithAnIncompleteSetNeverShortensItOnDisk) {
    shell::ui::ShellProgram program(clock);
    Start(program);
    const std::string path = platform::paths::Join(platform::paths::UserFolder(), "incomplete.odm");
    WriteQuantificationRun(path, 25, true);
    const std::vector<std::uint8_t> before = Bytes(path);
    ui.ui.boxes.clear();

    program.App().OpenDataFile(path);
    EXPECT_EQ(Bytes(path), before);
    EXPECT_FALSE(platform::files::Exists(opticaldata::modODFBufferMngr::BackupPathOf(path)));
    analysis::DataAnalyst& analyst = program.App().Analyst();
    EXPECT_EQ(analyst.QueryODMasterRecDataCount(0), 24) << Shown();
    EXPECT_TRUE(analyst.QueryODMasterRecDirtyState(0));

    std::string current;
    ASSERT_EQ(program.App().Save().SaveOPDFile(current), 0) << Shown();
    EXPECT_EQ(Bytes(opticaldata::modODFBufferMngr::BackupPathOf(path)), before);
    opticaldata::ODDocRec saved;
    saved.FilePath = path;
    ASSERT_EQ(opticaldata::modODFBufferMngr::OpenODDocRec(saved), 0);
    EXPECT_EQ(saved.DataCount, 24);
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
