// What a new user meets along the road of a run and its data file, on the
// assembled program offscreen in a fresh program folder: the analysis shown at
// the end of a run is that of the saved file reopened; a collecting step too short
// for its readings ends the run without a fault; the shipped example opens with
// its standard curve; and opening a data file never rewrites it.
#include "ShellProgram.h"
#include "frmButtonsView.h"
#include "frmLibraryView.h"

#include "common/library_clock.h"
#include "four_well_run.h"
#include "kessrin/api.h"
#include "opticaldata/odf_file.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "platform/ui_service.h"
#include "program_home.h"
#include "program_start_up.h"
#include "protocol/run_load.h"
#include "remote/remote_testing.h"
#include "run_documents.h"
#include "select_wells_click.h"
#include "simulated_cycler.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QEvent>
#include <QLineEdit>
#include <QListView>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTabBar>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <ostream>
#include <set>
#include <string>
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

class AnalysisRoad : public ProgramStartUp {
protected:
    void SetUp() override {
        ProgramStartUp::SetUp();
        if (HasFatalFailure()) return;
        ASSERT_TRUE(sim.ok());
        ::setenv("PARVEX_COM1", sim.DevicePath().c_str(), 1);
        ASSERT_EQ(RemoteTestRescan(), 1);
        // Programs of earlier tests leave the library's buffers open.
        for (std::int32_t h = 1; h <= 10; ++h) kessrin::Kessrin().TcbCloseBuffer(h);
    }
    void TearDown() override {
        platform::SetUi(nullptr);
        common::SetLibrarySystemTimeSource(nullptr);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ProgramStartUp::TearDown();
    }

    void Start(shell::ui::ShellProgram& program) {
        platform::SetUi(&ui.ui);
        ASSERT_TRUE(program.RunStartUp());
        // The poll reads the instrument once a second of the program's clock.
        common::SetLibrarySystemTimeClock(clock);
        ASSERT_TRUE(ui.ui.boxes.empty()) << Text();
    }
    // One second of the program's clock and `factor` seconds of the instrument's.
    void Second(shell::ui::ShellProgram& program, int factor) {
        clock.Advance(1000);
        cycler.Advance(1000.0 * factor);
        program.RunTimeCentral().tmrGetHeadStatus.Tick();
    }
    QMdiSubWindow* Window(shell::ui::ShellProgram& program, const char* name) {
        return program.MainView().ClientArea()->findChild<QMdiSubWindow*>(name);
    }
    template <class T>
    T* Widget(shell::ui::ShellProgram& program, const char* window, const char* name) {
        QMdiSubWindow* w = Window(program, window);
        return w != nullptr ? w->findChild<T*>(name) : nullptr;
    }
    // The run of `protocolPath` on `platePath` handed to Run Prep as the Library
    // does it, then Begin Run clicked; `dataPath` answers the save dialog.
    void BeginRun(shell::ui::ShellProgram& program, const std::string& protocolPath,
                  const std::string& platePath, const std::string& dataPath) {
        ASSERT_FALSE(protocolPath.empty());
        ASSERT_FALSE(platePath.empty());
        ASSERT_EQ(protocol::modTOPcolUtils::RunSpecial(program.App().Protocols(), protocolPath,
                                                       protocol::runtype::Regular, platePath),
                  0)
            << Text();
        program.Run().rtuWellFactorLoadForRun();
        program.App().Run().RunPrep().RPEnableRun(true);
        program.App().Workshop().tabstripWorkshop.Select(workshop::frmEdit::kTabRunPrep);
        program.NavigationBar().cmdWorkshop_Click();
        auto* begin = Widget<QWidget>(program, "frmEdit", "picRPBegin");
        ASSERT_NE(begin, nullptr);
        ASSERT_TRUE(begin->isVisible());
        ui.ui.dialogAnswers.push_back(dataPath);
        QTest::mouseClick(begin, Qt::LeftButton);
        ASSERT_TRUE(program.Run().IsProtocolRunning(0)) << Text();
    }
    // The data file `name` of the user folder opened from the Library: the file
    // clicked in the post-run tab, then Analyze Data.
    void AnalyzeFromTheLibrary(shell::ui::ShellProgram& program, const std::string& name) {
        shell::testing::OpenThroughTheLibrary(program, name, Text());
        if (HasFatalFailure()) return;
        ASSERT_TRUE(program.Module("frmData")->IsVisible()) << Text();
    }
    AnalysisShown Shown(shell::ui::ShellProgram& program) {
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
    std::string Text() const {
        std::string text;
        for (const auto& box : ui.ui.boxes) text += "box: " + box.text + "\n";
        for (const auto& line : ui.ui.barLines) text += "bar: " + line.text + "\n";
        return text;
    }

    runroad::SimulatedCycler cycler;
    simulator::Simulator& sim = cycler.sim;
};

// Cycles of 95 degrees and a reading at 60, then a melt read from 60 degrees up a
// degree a repeat; saved as "<name>.tmo", answers its path.
struct Cycling {
    std::int16_t cycles;
    std::int16_t denatureDwell;
    std::int16_t readDwell;
};
struct Melting {
    std::int16_t repeats;
    std::int16_t dwell;
};
std::string WritePCRAndMelt(const std::string& name, Cycling pcr, Melting melting) {
    protocol::ThermalTableRec melt = runroad::Step(3, 1, melting.repeats, 60.0f, melting.dwell,
                                                   protocol::dcflag::Collect | protocol::dcflag::MeltCurve);
    melt.TempIncrement = 1.0f;
    melt.BeginCycle = 1;
    melt.HowOften = 1;
    return runroad::WriteProtocol(
        name,
        {runroad::Step(1, 1, 1, 95.0f, 30), runroad::Step(2, 1, pcr.cycles, 95.0f, pcr.denatureDwell),
         runroad::Step(2, 2, 0, 60.0f, pcr.readDwell, protocol::dcflag::Collect | protocol::dcflag::RealTime),
         melt});
}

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
    const std::string protocol = WritePCRAndMelt("PCR and melt", {34, 15, 30}, {20, 20});
    const std::string dataPath = platform::paths::Join(platform::paths::UserFolder(), "PCR and melt.odm");
    BeginRun(program, protocol, runroad::WritePlate("PCR and melt", 4), dataPath);
    runtime::frmInstrument& central = program.RunTimeCentral();
    for (int seconds = 0; seconds < 1500 && central.tmrGetHeadStatus.Enabled(); ++seconds) Second(program, 5);
    ASSERT_FALSE(central.tmrGetHeadStatus.Enabled()) << Text();
    EXPECT_EQ(central.lblHoldingB1.caption, "COMPLETED");
    EXPECT_TRUE(ui.ui.boxes.empty()) << Text();
    analysis::DataAnalyst& analyst = program.App().Analyst();
    EXPECT_GT(analyst.QueryODMasterRecMCDataCount(0), 0);
    EXPECT_FALSE(analyst.QueryODMasterRecDirtyState(0));
    const AnalysisShown atEnd = Shown(program);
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
    EXPECT_TRUE(ui.ui.boxes.empty()) << Text();
    const AnalysisShown reopened = Shown(program);
    EXPECT_EQ(atEnd, reopened) << "at the end of the run:\n" << atEnd << "reopened:\n" << reopened;
    // Analyze Selected Wells on the same wells changes none of the tabs.
    shell::testing::AnalyzeTheSameWells(program);
    ASSERT_FALSE(HasFatalFailure()) << Text();
    EXPECT_EQ(Shown(program).tabs, offered) << Text();
}

// A melt step of 0:10 run thirty times faster than real time leaves its repeats
// without complete readings: the run drops those data sets by the analysis's rules,
// notes them in the diagnostics file and goes on without a fault box; a pause
// during the cycles continues collecting, and the run ends with its readings saved.
TEST_F(AnalysisRoad, AShortCollectingStepAtAHighTimeFactorEndsTheRunWithItsReadingsSaved) {
    shell::ui::ShellProgram program(clock);
    Start(program);
    constexpr std::int16_t kMeltRepeats = 20;
    const std::string protocol = WritePCRAndMelt("Short melt", {6, 30, 150}, {kMeltRepeats, 10});
    const std::string dataPath = platform::paths::Join(platform::paths::UserFolder(), "Short melt.odm");
    BeginRun(program, protocol, runroad::WritePlate("Short melt", 4), dataPath);
    runtime::frmInstrument& central = program.RunTimeCentral();
    analysis::DataAnalyst& analyst = program.App().Analyst();
    std::int32_t readBeforePause = -1;
    for (int seconds = 0; seconds < 900 && central.tmrGetHeadStatus.Enabled(); ++seconds) {
        Second(program, 30);
        ASSERT_FALSE(central.fraPauseOptionsB1) << Text();
        if (readBeforePause < 0 && analyst.QueryODMasterRecQCDataCount(0) >= 1) {
            // The user pauses the run from Run-Time Central's Thermal Cycler tab, then continues it.
            QTest::mouseClick(program.NavigationBarView().Picture(NavModule::Instrument), Qt::LeftButton);
            auto* tabs = Widget<QTabBar>(program, "frmInstrument", "tabstripInstrument");
            ASSERT_NE(tabs, nullptr);
            tabs->setCurrentIndex(0);
            auto* pause = Widget<QWidget>(program, "frmInstrument", "picRunPcolStopB1");
            ASSERT_NE(pause, nullptr);
            ASSERT_TRUE(pause->isVisible());
            QTest::mouseClick(pause, Qt::LeftButton);
            for (int held = 0; held < 5; ++held) Second(program, 30);
            EXPECT_EQ(central.lblHoldingB1.caption, "HOLDING");
            readBeforePause = analyst.QueryODMasterRecQCDataCount(0);
            auto* resume = Widget<QWidget>(program, "frmInstrument", "picStopContinueB1");
            ASSERT_NE(resume, nullptr);
            ASSERT_TRUE(resume->isVisible()) << Text();
            QTest::mouseClick(resume, Qt::LeftButton);
        }
    }
    ASSERT_FALSE(central.tmrGetHeadStatus.Enabled()) << Text();
    EXPECT_EQ(central.lblHoldingB1.caption, "COMPLETED");
    EXPECT_TRUE(ui.ui.boxes.empty()) << Text();
    // The melt's sets were dropped, each noted in the diagnostics file.
    std::string diagnostics;
    ASSERT_EQ(platform::files::ReadWholeFile(
                  platform::paths::Join(platform::paths::ProgramFolder(), "ParvexDiags.txt"), diagnostics),
              0);
    EXPECT_TRUE(diagnostics.find("System Error = 1262") != std::string::npos ||
                diagnostics.find("System Error = 1297") != std::string::npos);
    opticaldata::ODDocRec saved;
    saved.FilePath = dataPath;
    ASSERT_EQ(opticaldata::modODFBufferMngr::OpenODDocRec(saved), 0);
    EXPECT_EQ(saved.DataCount, analyst.QueryODMasterRecDataCount(0));
    // Every cycle read, also those after the pause; of the melt, not every repeat.
    std::set<int> cycles;
    std::set<int> meltRepeats;
    for (const auto& reading : saved.OpticalDataList) {
        const auto flags = reading.Header.DataCollectionFlags;
        if ((flags & protocol::dcflag::MeltCurve) != 0)
            meltRepeats.insert(reading.Header.HeadStatus.Repeat);
        else if ((flags & protocol::dcflag::RealTime) != 0)
            cycles.insert(reading.Header.HeadStatus.Repeat);
    }
    EXPECT_EQ(cycles.size(), 6u) << Text();
    ASSERT_GE(readBeforePause, 1);
    EXPECT_GT(saved.QCDataCount, readBeforePause);
    EXPECT_LT(meltRepeats.size(), static_cast<std::size_t>(kMeltRepeats));
}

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
    EXPECT_TRUE(ui.ui.boxes.empty()) << Text();
    EXPECT_TRUE(ui.ui.barLines.empty()) << Text();
    EXPECT_FALSE(program.App().Analyst().QueryODMasterRecDirtyState(0));
    const AnalysisShown shown = Shown(program);
    EXPECT_EQ(Cts(shown).size(), 27u) << shown;

    auto* tabs = Widget<QTabBar>(program, "frmData", "tabstripData");
    ASSERT_NE(tabs, nullptr);
    ASSERT_EQ(tabs->tabText(dataanalysis::kTabStandardCurve - 1).toStdString(), "PCR Standard Curve");
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(dataanalysis::kTabStandardCurve - 1).center());
    ASSERT_EQ(tabs->currentIndex(), dataanalysis::kTabStandardCurve - 1);
    EXPECT_TRUE(ui.ui.boxes.empty()) << Text();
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
    EXPECT_EQ(analyst.QueryODMasterRecDataCount(0), 24) << Text();
    EXPECT_TRUE(analyst.QueryODMasterRecDirtyState(0));

    std::string current;
    ASSERT_EQ(program.App().Save().SaveOPDFile(current), 0) << Text();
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
