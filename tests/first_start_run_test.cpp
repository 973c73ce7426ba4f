// The run road of a new user: the program started offscreen in a program folder
// that holds nothing but the serial link's log, the simulated thermal cycler on
// COM1 moved with the program's clock, and every run begun from the windows'
// own buttons: the first-start road, an analysed file's leftovers, a well that
// reads nothing while well factors are collected, and a run begun again after a
// stop in its well-factor stage. No calibration or settings file comes from the test: the
// program's first start writes them.
#include "ImagingServicesView.h"
#include "ShellProgram.h"
#include "analysis_program.h"
#include "chart_group_view.h"
#include "frmButtonsView.h"
#include "frmDDMeltCurveView.h"
#include "frmDDPCRAmpCycleView.h"

#include "dark_well.h"
#include "dataanalysis/frmData.h"
#include "kessrin/api.h"
#include "opticaldata/odf_file.h"
#include "platform/files.h"
#include "platform/ini.h"
#include "platform/paths.h"
#include "program_on_cycler.h"
#include "protocol/run_load.h"
#include "quantification_run.h"
#include "run_documents.h"

#include "charts/trace_styles.h"
#include "common/wells.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QLogValueAxis>
#include <QMdiSubWindow>
#include <QMenu>
#include <QRadioButton>
#include <QTabBar>
#include <QTest>
#include <QTimer>
#include <QValueAxis>
#include <QXYSeries>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

namespace {

using shell::NavModule;

// What a chart on screen shows of its data.
struct Range {
    double xMin = 0.0, xMax = 0.0, yMin = 0.0, yMax = 0.0;
};

std::pair<double, double> AxisShown(const QChartView& view, Qt::Orientation orientation) {
    const auto axes = view.chart()->axes(orientation);
    if (axes.isEmpty()) return {};
    if (auto* values = qobject_cast<QValueAxis*>(axes.first())) return {values->min(), values->max()};
    if (auto* log = qobject_cast<QLogValueAxis*>(axes.first())) return {log->min(), log->max()};
    return {};
}

Range AxesShown(const QChartView& view) {
    const auto [xMin, xMax] = AxisShown(view, Qt::Horizontal);
    const auto [yMin, yMax] = AxisShown(view, Qt::Vertical);
    return {xMin, xMax, yMin, yMax};
}

// The traces of `model` drawn on `view` with their symbols.
int TracesWithSymbols(const QChartView& view, const charts::ChartGroupModel& model) {
    const auto series = view.chart()->series();
    int shown = 0;
    for (std::int32_t s = 0; s < model.SeriesCount() && s < series.size(); ++s) {
        const auto* xy = qobject_cast<const QXYSeries*>(series[s]);
        if (xy != nullptr && xy->count() > 0 && xy->pointsVisible() && xy->markerSize() > 0) ++shown;
    }
    return shown;
}

// Every point of every trace lies within the axes on screen: no zoom cuts any off.
void ExpectAllPointsShown(const QChartView& view, const charts::ChartGroupModel& model) {
    const Range shown = AxesShown(view);
    ASSERT_LT(shown.xMin, shown.xMax);
    ASSERT_LT(shown.yMin, shown.yMax);
    const double dx = 1e-6 * (shown.xMax - shown.xMin), dy = 1e-6 * (shown.yMax - shown.yMin);
    for (std::int32_t s = 1; s <= model.SeriesCount(); ++s) {
        const charts::ChartSeries& series = model.Series(s);
        for (std::size_t p = 0; p < series.X.size(); ++p) {
            EXPECT_GE(series.X[p], shown.xMin - dx) << "trace " << s << " point " << p;
            EXPECT_LE(series.X[p], shown.xMax + dx) << "trace " << s << " point " << p;
            EXPECT_GE(series.Y[p], shown.yMin - dy) << "trace " << s << " point " << p;
            EXPECT_LE(series.Y[p], shown.yMax + dy) << "trace " << s << " point " << p;
        }
    }
}

// A left drag over the middle of a chart, as a user zooms it; `pixel` places data on
// the viewport `area`, `pointer` is the window's mouse pointer (0 away from markers).
void ZoomWithTheMouse(const QChartView& view, QWidget* area,
                      const std::function<QPoint(double, double)>& pixel,
                      const std::function<std::int32_t()>& pointer) {
    // A user drags on a chart already laid out for its latest labels.
    QCoreApplication::processEvents();
    const Range full = AxesShown(view);
    const double w = full.xMax - full.xMin, h = full.yMax - full.yMin;
    ASSERT_GT(w, 0.0);
    ASSERT_GT(h, 0.0);
    const Range box{full.xMin + 0.35 * w, full.xMin + 0.7 * w, full.yMin + 0.4 * h, full.yMin + 0.8 * h};
    const QPoint from = pixel(box.xMin, box.yMax);
    const QPoint to = pixel(box.xMax, box.yMin);
    QTest::mouseMove(area, from);
    ASSERT_EQ(pointer(), 0) << "the drag would start on a marker";
    QTest::mousePress(area, Qt::LeftButton, {}, from);
    QTest::mouseMove(area, (from + to) / 2);
    QTest::mouseMove(area, to);
    QTest::mouseRelease(area, Qt::LeftButton, {}, to);
    const Range zoomed = AxesShown(view);
    ASSERT_NEAR(zoomed.xMin, box.xMin, 0.02 * w);
    ASSERT_NEAR(zoomed.xMax, box.xMax, 0.02 * w);
    ASSERT_NEAR(zoomed.yMin, box.yMin, 0.02 * h);
    ASSERT_NEAR(zoomed.yMax, box.yMax, 0.02 * h);
}

// Whether the chart's pop-up menu, opened with a right click in the middle of
// `area`, offers "Restore Graph": it does only while the chart is zoomed.
bool OffersRestoreGraph(QWidget* area) {
    bool offered = false;
    bool listed = false;
    QTimer::singleShot(0, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (menu == nullptr) return;
        for (QAction* action : menu->actions()) {
            if (action->text() != "&Restore Graph") continue;
            listed = true;
            offered = action->isEnabled();
        }
        menu->close();
    });
    QTest::mouseClick(area, Qt::RightButton, {}, area->rect().center());
    EXPECT_TRUE(listed) << "no pop-up menu with Restore Graph";
    return offered;
}

class FirstStartRun : public runroad::ProgramOnCycler {
protected:
    void SetUp() override {
        // The serial-link library searches for the instrument, and logs it in the
        // program folder, before the program's own start-up runs.
        const std::string root = folder.path() + "/Parvex";
        ASSERT_EQ(platform::files::CreateDirectories(root), 0);
        ASSERT_EQ(platform::files::WriteFileAtomic(root + "/REMOTERR.LOG", std::string("----------------\n")),
                  0);
        ProgramOnCycler::SetUp();
    }

    // A window view of the main window by its class (the views declare no Qt meta-object).
    template <class View>
    View* FindView(shell::ui::ShellProgram& program) {
        for (QWidget* widget : program.MainView().findChildren<QWidget*>())
            if (auto* view = dynamic_cast<View*>(widget)) return view;
        return nullptr;
    }
    // The Data Analysis page `tab` (1-based), its tab clicked.
    void ShowDataPage(shell::ui::ShellProgram& program, int tab) {
        auto* tabs = Widget<QTabBar>(program, "frmData", "tabstripData");
        ASSERT_NE(tabs, nullptr);
        QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(tab - 1).center());
        ASSERT_EQ(tabs->currentIndex(), tab - 1);
    }
    static std::string Ini(const char* name) {
        return platform::paths::Join(platform::paths::IniFolder(), name);
    }
};

TEST_F(FirstStartRun, CollectsWellFactorsCalibratesAndRunsTheShippedProtocol) {
    shell::ui::ShellProgram program(clock);
    // The folder held the serial link's log: the program gave it every default all
    // the same, and the emulated instrument's calibration.
    for (const auto& f : platform::paths::DefaultFiles())
        EXPECT_TRUE(
            platform::files::Exists(platform::paths::Join(platform::paths::ProgramFolder(), f.relativePath)))
            << f.relativePath;
    EXPECT_TRUE(platform::ini::HasKey(Ini("RME.ini"), "FAM-490", "490/20X_!_530/30M"));
    EXPECT_TRUE(platform::ini::HasKey(Ini("EMVPersistentWF.ini"), "485DF22_!_535RDF45", "H12"));
    std::string firstStartFactors;
    ASSERT_EQ(platform::files::ReadWholeFile(Ini("EMVPersistentWF.ini"), firstStartFactors), 0);

    Start(program);
    // The user's own plates and calibration protocol, written while the program
    // runs: the Library lists them once it is shown again.
    ASSERT_FALSE(runroad::WritePlate("Dye", 4).empty());
    ASSERT_FALSE(runroad::WritePlate("Pure dye", 4, platesetup::modPSUtils::kSampleTypePureDye).empty());
    ASSERT_FALSE(runroad::WriteProtocol("Calibration", runroad::CollectingProtocol(12)).empty());

    // 1. Imaging Services' collection button, then Begin Run: no file dialog.
    QTest::mouseClick(program.NavigationBarView().Picture(NavModule::Instrument), Qt::LeftButton);
    QMdiSubWindow* central = Window(program, "frmInstrument");
    ASSERT_NE(central, nullptr);
    auto* tabs = central->findChild<QTabBar*>();
    ASSERT_NE(tabs, nullptr);
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(1).center());
    auto* collect = central->findChild<QWidget*>("picCollectPWF");
    ASSERT_NE(collect, nullptr);
    QTest::mouseClick(collect, Qt::LeftButton);
    ASSERT_EQ(program.Run().rtuQueryPcolRunType(), protocol::runtype::PersistentWellFactor) << Shown();
    ClickBeginRun(program);
    ASSERT_LT(RunToEnd(program, 1000), 1500) << Shown();
    EXPECT_FALSE(program.Run().IsProtocolRunning(0));
    EXPECT_EQ(program.RunTimeCentral().lblHoldingB1.caption, "COMPLETED");
    // The factors were written again, alike to the first start's, and backed up.
    std::string collected;
    ASSERT_EQ(platform::files::ReadWholeFile(Ini("EMVPersistentWF.ini"), collected), 0);
    const platform::ini::IniText before(firstStartFactors), after(collected);
    for (int well = 0; well < 96; ++well) {
        common::modTCUtilities::RowColPair pair;
        const std::string name =
            common::modTCUtilities::WellNameFromIndex(pair, static_cast<std::int16_t>(well));
        std::string was, is;
        ASSERT_TRUE(before.find("490/20X_!_530/30M", name, was)) << name;
        ASSERT_TRUE(after.find("490/20X_!_530/30M", name, is)) << name;
        EXPECT_NEAR(std::stod(is), std::stod(was), 0.002) << name;
    }
    EXPECT_FALSE(std::filesystem::is_empty(platform::paths::Join(platform::paths::IniFolder(), "PWFBackup")));
    EXPECT_EQ(BoxesWith("System Error").size(), 0u) << Shown();
    ui.ui.boxes.clear();

    // 2. A pure-dye calibration: the plate of pure dye wells makes it one.
    RunFromTheLibrary(program, "Pure dye.psm", "Calibration.tmo");
    ASSERT_TRUE(program.App().Run().RunPrep().Form().optRPCalibration.value) << Shown();
    ClickBeginRun(program, platform::paths::Join(platform::paths::UserFolder(), "Calibration.odm"));
    ASSERT_LT(RunToEnd(program, 1000), 1500) << Shown();
    // The run's end saved everything the calibration left in its data.
    EXPECT_FALSE(program.App().Analyst().QueryODMasterRecDirtyState(0));
    EXPECT_EQ(BoxesWith("Calibration complete.  The RME database was successfully updated.").size(), 1u)
        << Shown();
    EXPECT_EQ(ui.ui.boxes.size(), 1u) << Shown();
    ui.ui.boxes.clear();

    // 3. The shipped protocol with the dye plate, from the Library's Run Protocol
    // button; the instrument runs ten times faster than the program's clock.
    RunFromTheLibrary(program, "Dye.psm", "2Step.tmo");
    // The calibration run saved its data: nothing is offered for saving again.
    EXPECT_TRUE(ui.ui.boxes.empty()) << Shown();
    const std::string dataPath = platform::paths::Join(platform::paths::UserFolder(), "Shipped run.odm");
    ClickBeginRun(program, dataPath);
    words.clear();
    ASSERT_LT(RunToEnd(program, 10000, 2000), 2000) << Shown();
    EXPECT_EQ(program.RunTimeCentral().lblHoldingB1.caption, "COMPLETED");
    EXPECT_TRUE(ui.ui.boxes.empty()) << Shown();
    opticaldata::ODDocRec saved;
    saved.FilePath = dataPath;
    ASSERT_EQ(opticaldata::modODFBufferMngr::OpenODDocRec(saved), 0);
    EXPECT_EQ(saved.ProtocolFileName.substr(saved.ProtocolFileName.size() - 9), "2Step.tmo");
    std::set<int> repeats;
    for (const auto& reading : saved.OpticalDataList) repeats.insert(reading.Header.HeadStatus.Repeat);
    EXPECT_EQ(repeats.size(), 40u);
    EXPECT_EQ(Events(run::psw::RSRunEnd), 1);
}

// What the analysis of an earlier file left in the windows is gone once Begin Run
// starts the next run: both charts' zoom, the threshold typed as an override, the
// symbols its chart hid, the saved-trace frame and the Data Analysis file name.
TEST_F(FirstStartRun, BeginRunClearsWhatAnAnalysedFileLeftInTheWindows) {
    shell::ui::ShellProgram program(clock);
    Start(program, true);
    // An earlier file of PCR and melt readings, opened from the Library as a user opens it.
    shell::testing::WriteQuantificationRun(
        platform::paths::Join(platform::paths::UserFolder(), "earlier.odm"), {.meltReadings = 81});
    shell::testing::OpenThroughTheLibrary(program, "earlier.odm", Shown());
    if (HasFatalFailure()) return;
    ASSERT_TRUE(ui.ui.boxes.empty()) << Shown();
    auto* fileName = Widget<QLabel>(program, "frmData", "lblVDOPDFileName");
    ASSERT_NE(fileName, nullptr);
    ASSERT_EQ(fileName->text(), "earlier.odm");

    // The amplification page.
    ShowDataPage(program, dataanalysis::kTabQuantification);
    auto* ampView = FindView<amplification::ui::frmDDPCRAmpCycleView>(program);
    ASSERT_NE(ampView, nullptr);
    amplification::frmDDPCRAmpCycle& amp = program.App().Amplification();
    charts::ChartGroupView& ampChart = *ampView->Chart();
    const auto ampPixel = [&](double x, double y) {
        const charts::ChartPoint p = ampChart.PixelFromData({x, y});
        return QPoint(static_cast<int>(std::lround(p.x)), static_cast<int>(std::lround(p.y)));
    };
    // A threshold of the user's own, typed after choosing User Defined.
    auto* userDefined = Widget<QRadioButton>(program, "frmData", "optThreshold1");
    ASSERT_NE(userDefined, nullptr);
    QTest::mouseClick(userDefined, Qt::LeftButton, {}, QPoint(6, userDefined->height() / 2));
    auto* override = Widget<QLineEdit>(program, "frmData", "txtTCCThresholdOverride");
    ASSERT_NE(override, nullptr);
    ASSERT_TRUE(override->isVisible()) << Shown();
    QTest::mouseClick(override, Qt::LeftButton);
    QTest::keyClick(override, Qt::Key_End);
    QTest::keyClick(override, Qt::Key_Home, Qt::ShiftModifier);
    QTest::keyClicks(override, "25000");
    QTest::keyClick(override, Qt::Key_Return);
    ASSERT_EQ(override->text(), "25000.0");
    // Recalculate puts it to use.
    auto* recalculate = Widget<QWidget>(program, "frmData", "picTCCRecalculate");
    ASSERT_NE(recalculate, nullptr);
    QTest::mouseClick(recalculate, Qt::LeftButton);
    analysis::PCRBaseLineRec used;
    program.App().Analyst().QueryPCRBaseLineRec(used);
    ASSERT_EQ(used.ThresholdOverride, 25000.0) << Shown();

    // The amplification chart zoomed with a drag.
    ZoomWithTheMouse(ampChart, ampChart.viewport(), ampPixel, [&] { return amp.MousePointer(); });
    if (HasFatalFailure()) return;
    ASSERT_TRUE(OffersRestoreGraph(ampChart.viewport()));
    // Its chart build hid the symbols; the file's analysis mode shows the saved-trace
    // frame, which lies in the window's frame of hidden controls (no widget of its own).
    ASSERT_TRUE(amp.m_bHidePlotSymbols);
    ASSERT_EQ(TracesWithSymbols(ampChart, amp.oc2dPCRAmpCycle), 0);
    ASSERT_TRUE(amp.fraPCRSaveTrace.visible);

    // The melt chart zoomed with a drag.
    ShowDataPage(program, dataanalysis::kTabMeltCurve);
    auto* meltView = FindView<meltcurve::ui::frmDDMeltCurveView>(program);
    ASSERT_NE(meltView, nullptr);
    meltcurve::frmDDMeltCurve& melt = program.App().MeltCurveWindow();
    const auto meltPixel = [&](double x, double y) {
        std::int32_t px = 0, py = 0;
        meltView->DataToPixel(x, y, px, py);
        return QPoint(px, py);
    };
    ZoomWithTheMouse(*meltView->ChartView(), meltView->ChartView()->viewport(), meltPixel,
                     [&] { return melt.MousePointer(); });
    if (HasFatalFailure()) return;
    ASSERT_TRUE(OffersRestoreGraph(meltView->ChartView()->viewport()));
    ASSERT_TRUE(ui.ui.boxes.empty()) << Shown();

    // The next run, of PCR and melt readings, from the Library; the user declines
    // to save what the analysis changed in the earlier file.
    protocol::ThermalTableRec meltStep =
        runroad::Step(3, 1, 8, 60.0f, 3, protocol::dcflag::Collect | protocol::dcflag::MeltCurve);
    meltStep.TempIncrement = 1.0f;
    meltStep.BeginCycle = 2;
    meltStep.HowOften = 1;
    std::vector<protocol::ThermalTableRec> rows = runroad::CollectingProtocol(6, 3);
    rows.push_back(meltStep);
    ASSERT_FALSE(runroad::WriteProtocol("Road", rows).empty());
    ASSERT_FALSE(runroad::WritePlate("Road", 4).empty());
    const bool changed = program.App().Analyst().QueryODMasterRecDirtyState(0);
    if (changed) ui.ui.boxAnswers.push_back(platform::mb::IdNo);
    RunFromTheLibrary(program, "Road.psm", "Road.tmo");
    ClickBeginRun(program, platform::paths::Join(platform::paths::UserFolder(), "Road run.odm"));
    EXPECT_EQ(BoxesWith("unsaved changes").size(), changed ? 1u : 0u) << Shown();
    ui.ui.boxes.clear();
    EXPECT_EQ(override->text(), "-9999999");
    program.App().Analyst().QueryPCRBaseLineRec(used);
    EXPECT_EQ(used.ThresholdOverride, analysis::kNoThreshold);
    EXPECT_EQ(fileName->text(), "Road run.odm");
    EXPECT_FALSE(amp.fraPCRSaveTrace.visible);
    EXPECT_FALSE(amp.m_bHidePlotSymbols);
    EXPECT_FALSE(amp.m_Zoom->m_bLinearZoom);
    EXPECT_EQ(melt.m_bZoomed, 0);

    // The run's first reading is drawn with its symbols, on axes that hold it whole.
    const auto points = [](const charts::ChartGroupModel& chart) {
        return chart.SeriesCount() > 0 ? chart.Series(1).X.size() : std::size_t{0};
    };
    for (int i = 0; i < 300 && points(amp.oc2dPCRAmpCycle) != 1; ++i) Second(program, 1000);
    ASSERT_EQ(points(amp.oc2dPCRAmpCycle), 1u) << Shown();
    EXPECT_EQ(TracesWithSymbols(ampChart, amp.oc2dPCRAmpCycle), amp.oc2dPCRAmpCycle.SeriesCount());
    ExpectAllPointsShown(ampChart, amp.oc2dPCRAmpCycle);
    ShowDataPage(program, dataanalysis::kTabQuantification);
    EXPECT_FALSE(OffersRestoreGraph(ampChart.viewport()));
    // The run's first melt readings, in place of the earlier file's, on axes that hold them whole.
    const std::size_t earlierMelt = points(melt.oc2dMeltCurve);
    const auto meltDrawn = [&] {
        return points(melt.oc2dMeltCurve) > 0 && points(melt.oc2dMeltCurve) < earlierMelt;
    };
    for (int i = 0; i < 600 && !meltDrawn(); ++i) Second(program, 1000);
    ASSERT_TRUE(meltDrawn()) << Shown();
    ExpectAllPointsShown(*meltView->ChartView(), melt.oc2dMeltCurve);
    ShowDataPage(program, dataanalysis::kTabMeltCurve);
    EXPECT_FALSE(OffersRestoreGraph(meltView->ChartView()->viewport()));
    ASSERT_LT(RunToEnd(program, 1000), 600) << Shown();
    EXPECT_TRUE(ui.ui.boxes.empty()) << Shown();
    ExpectAllPointsShown(ampChart, amp.oc2dPCRAmpCycle);
    ExpectAllPointsShown(*meltView->ChartView(), melt.oc2dMeltCurve);
}

// A run of PCR and melt readings on a plate of eight wells, begun after a file of four
// wells was analysed: every melt trace is drawn in the colour its trace list shows; a
// zoom dragged on the melt chart while readings arrive steps back out to the data with
// Ctrl+Z, without a fault, and a click then picks a trace.
TEST_F(FirstStartRun, AMeltChartOfARunZoomsOutToItsDataAndDrawsTheColoursItsListShows) {
    shell::ui::ShellProgram program(clock);
    Start(program, true);
    shell::testing::WriteQuantificationRun(
        platform::paths::Join(platform::paths::UserFolder(), "earlier.odm"), {.meltReadings = 81});
    shell::testing::OpenThroughTheLibrary(program, "earlier.odm", Shown());
    if (HasFatalFailure()) return;
    ASSERT_TRUE(ui.ui.boxes.empty()) << Shown();

    protocol::ThermalTableRec meltStep =
        runroad::Step(3, 1, 8, 60.0f, 3, protocol::dcflag::Collect | protocol::dcflag::MeltCurve);
    meltStep.TempIncrement = 1.0f;
    meltStep.BeginCycle = 2;
    meltStep.HowOften = 1;
    std::vector<protocol::ThermalTableRec> rows = runroad::CollectingProtocol(3, 3);
    rows.push_back(meltStep);
    ASSERT_FALSE(runroad::WriteProtocol("Melt road", rows).empty());
    ASSERT_FALSE(runroad::WritePlate("Eight", 8).empty());
    if (program.App().Analyst().QueryODMasterRecDirtyState(0)) ui.ui.boxAnswers.push_back(platform::mb::IdNo);
    RunFromTheLibrary(program, "Eight.psm", "Melt road.tmo");
    ClickBeginRun(program, platform::paths::Join(platform::paths::UserFolder(), "Melt run.odm"));
    ui.ui.boxes.clear();

    meltcurve::frmDDMeltCurve& melt = program.App().MeltCurveWindow();
    const charts::ChartGroupModel& chart = melt.oc2dMeltCurve;
    const auto points = [&] { return chart.SeriesCount() > 0 ? chart.Series(1).X.size() : std::size_t{0}; };
    for (int i = 0; i < 600 && (chart.SeriesCount() != 8 || points() < 3); ++i) Second(program, 1000);
    ASSERT_EQ(chart.SeriesCount(), 8) << Shown();
    ASSERT_GE(points(), 3u) << Shown();

    // Each trace in the colour of its trace list's picture.
    ASSERT_EQ(melt.lstvwTraces.ListCount(), 8);
    for (int i = 0; i < melt.lstvwTraces.ListCount(); ++i) {
        const platform::ListItem* item = melt.lstvwTraces.Item(i);
        ASSERT_NE(item, nullptr);
        SCOPED_TRACE(item->text);
        const auto key = std::find(charts::kTraceIconKeys.begin(), charts::kTraceIconKeys.end(), item->icon);
        ASSERT_NE(key, charts::kTraceIconKeys.end()) << item->icon;
        const platform::VbColor listed =
            charts::TraceColor(static_cast<std::int32_t>(key - charts::kTraceIconKeys.begin()) + 1);
        for (std::int32_t s = 1; s <= chart.SeriesCount(); ++s) {
            common::modTCUtilities::RowColPair pair;
            if (common::modTCUtilities::WellNameFromIndex(
                    pair, melt.m_WellIndexList.at(static_cast<std::size_t>(s - 1))) != item->text)
                continue;
            EXPECT_EQ(chart.Series(s).Style.LineColor, listed);
            EXPECT_EQ(chart.Series(s).Style.SymbolColor, listed);
        }
    }

    // The melt page of Data Analysis, its fluorescence chart.
    QTest::mouseClick(program.NavigationBarView().Picture(NavModule::DataAnalysis), Qt::LeftButton);
    ShowDataPage(program, dataanalysis::kTabMeltCurve);
    auto* meltView = FindView<meltcurve::ui::frmDDMeltCurveView>(program);
    ASSERT_NE(meltView, nullptr);
    auto* meltTabs = meltView->findChild<QTabBar*>();
    ASSERT_NE(meltTabs, nullptr);
    if (meltTabs->currentIndex() != meltcurve::kPlotFluorescence - 1)
        QTest::mouseClick(meltTabs, Qt::LeftButton, {},
                          meltTabs->tabRect(meltcurve::kPlotFluorescence - 1).center());
    ASSERT_EQ(melt.QueryCurrentMeltCurvePlotType(), meltcurve::kPlotFluorescence);
    QChartView& view = *meltView->ChartView();
    QWidget* area = view.viewport();
    const auto meltPixel = [&](double x, double y) {
        std::int32_t px = 0, py = 0;
        meltView->DataToPixel(x, y, px, py);
        return QPoint(px, py);
    };
    ZoomWithTheMouse(view, area, meltPixel, [&] { return melt.MousePointer(); });
    if (HasFatalFailure()) return;
    const Range zoomed = AxesShown(view);
    // The next readings leave the zoom on screen.
    const std::size_t before = points();
    for (int i = 0; i < 120 && points() == before; ++i) Second(program, 1000);
    ASSERT_GT(points(), before) << Shown();
    EXPECT_DOUBLE_EQ(AxesShown(view).xMin, zoomed.xMin);
    EXPECT_DOUBLE_EQ(AxesShown(view).xMax, zoomed.xMax);

    // Ctrl+Z steps out to the range that holds every reading, then Restore Graph is off.
    for (int i = 0; i < 8 && melt.m_bZoomed != 0; ++i) QTest::keyClick(&view, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_TRUE(ui.ui.boxes.empty()) << Shown();
    ExpectAllPointsShown(view, chart);
    const Range out = AxesShown(view);
    EXPECT_GT(out.xMax - out.xMin, 2.0 * (zoomed.xMax - zoomed.xMin));
    EXPECT_FALSE(OffersRestoreGraph(area));

    // A click on the highest reading picks a trace through it.
    std::int32_t top = 1;
    for (std::int32_t s = 2; s <= chart.SeriesCount(); ++s)
        if (chart.Series(s).Y.back() > chart.Series(top).Y.back()) top = s;
    const QPoint at = meltPixel(chart.Series(top).X.back(), chart.Series(top).Y.back());
    std::set<std::string> through;
    for (std::int32_t s = 1; s <= chart.SeriesCount(); ++s) {
        const QPoint p = meltPixel(chart.Series(s).X.back(), chart.Series(s).Y.back());
        if ((p - at).manhattanLength() > 4) continue;
        common::modTCUtilities::RowColPair pair;
        through.insert(common::modTCUtilities::WellNameFromIndex(
            pair, melt.m_WellIndexList.at(static_cast<std::size_t>(s - 1))));
    }
    QTest::mouseMove(area, at);
    QTest::mouseClick(area, Qt::LeftButton, {}, at);
    EXPECT_EQ(through.count(melt.lbltWellIdSelectedWell.text), 1u) << melt.lbltWellIdSelectedWell.text;
    ASSERT_LT(RunToEnd(program, 1000), 900) << Shown();
    EXPECT_TRUE(ui.ui.boxes.empty()) << Shown();
}

// A well that reads nothing while the run collects its well factors from the
// plate: the user is told the fluor and the well, no system fault is shown, and
// the run is ended with its data saved instead of being left paused.
TEST_F(FirstStartRun, AWellFactorErrorNamesTheFluorAndTheWellAndEndsTheRunWithoutAFault) {
    kessrin::ScopedKessrinApi dark(runroad::DarkWell::Api(2));
    shell::ui::ShellProgram program(clock);
    Start(program);
    ASSERT_FALSE(runroad::WriteProtocol("Road", runroad::CollectingProtocol(3, 3)).empty());
    ASSERT_FALSE(runroad::WritePlate("Road", 4).empty());
    RunFromTheLibrary(program, "Road.psm", "Road.tmo");
    ChooseWellFactors(program, run::wfmode::Dynamic);
    const std::string dataPath = platform::paths::Join(platform::paths::UserFolder(), "Dark run.odm");
    ClickBeginRun(program, dataPath);
    ASSERT_LT(RunToEnd(program, 1000), 600) << Shown();

    const std::vector<std::string> told = BoxesWith("Fluorophore: FAM/SYBR.");
    ASSERT_EQ(told.size(), 1u) << Shown();
    EXPECT_NE(told[0].find("Wells with a negative or zero well factor: A3."), std::string::npos) << told[0];
    EXPECT_NE(told[0].find("This run has been terminated."), std::string::npos) << told[0];
    // Not a system fault: no request for the diagnostics file, no index fault.
    EXPECT_TRUE(BoxesWith("will attempt to continue").empty()) << Shown();
    EXPECT_TRUE(BoxesWith("Subscript out of range").empty()) << Shown();
    EXPECT_TRUE(BoxesWith("System Error").empty()) << Shown();
    // Ended, not left paused: the head is idle and the slot free for the next run.
    EXPECT_FALSE(program.Run().IsProtocolRunning(0));
    EXPECT_NE(Cycler().cycler->Head(0).state(), simulator::HeadRun::Paused);
    EXPECT_EQ(program.RunTimeCentral().lblHoldingB1.caption, "TERMINATED");
    EXPECT_TRUE(platform::files::Exists(dataPath));
    EXPECT_FALSE(program.App().Analyst().QueryODMasterRecDirtyState(0));
}

// Run after run: a run collecting its well factors from the plate, stopped from
// Run-Time Central's buttons in its well-factor stage and begun again, collects
// them once and completes without a message.
TEST_F(FirstStartRun, ADynamicRunStoppedInItsWellFactorStageCompletesWhenBegunAgain) {
    shell::ui::ShellProgram program(clock);
    Start(program);
    ASSERT_FALSE(runroad::WriteProtocol("Road", runroad::CollectingProtocol(3, 3)).empty());
    ASSERT_FALSE(runroad::WritePlate("Road", 4).empty());
    const auto begin = [&](const std::string& dataName) {
        RunFromTheLibrary(program, "Road.psm", "Road.tmo");
        ChooseWellFactors(program, run::wfmode::Dynamic);
        ClickBeginRun(program, platform::paths::Join(platform::paths::UserFolder(), dataName));
    };
    begin("First.odm");
    for (int i = 0; i < 300 && Events(run::psw::DataCollectWellFactorBegin) == 0; ++i) Second(program, 1000);
    ASSERT_EQ(Events(run::psw::DataCollectWellFactorBegin), 1) << Shown();
    ASSERT_EQ(Events(run::psw::DataCollectWellFactorEnd), 0);
    ASSERT_NO_FATAL_FAILURE(ClickInRunTimeCentral(program, "picRunPcolStopB1"));
    ASSERT_NO_FATAL_FAILURE(EndRun(program));
    ASSERT_LT(RunToEnd(program, 1000, 60), 60) << Shown();
    ASSERT_FALSE(program.Run().IsProtocolRunning(0));
    ui.ui.boxes.clear();
    words.clear();

    begin("Second.odm");
    ASSERT_LT(RunToEnd(program, 1000, 600), 600) << Shown();
    EXPECT_EQ(Events(run::psw::DataCollectWellFactorBegin), 1);
    EXPECT_EQ(Events(run::psw::DataCollectWellFactorEnd), 1);
    EXPECT_EQ(Events(run::psw::RSRunEnd), 1);
    EXPECT_EQ(program.RunTimeCentral().lblHoldingB1.caption, "COMPLETED");
    EXPECT_TRUE(ui.ui.boxes.empty()) << Shown();
}

}  // namespace
