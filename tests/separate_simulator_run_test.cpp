// A run of the assembled program in real time on the simulated thermal cycler as a
// program of its own, started as the run script starts it: tcsim at a time factor
// too high for every reading of a 0:10 melt step. The run ends without a fault box,
// a pause continues collecting, and the readings taken are saved.
#include "ShellProgram.h"

#include "platform/paths.h"
#include "run_documents.h"
#include "tcsim_process.h"

#include <QApplication>
#include <QTabBar>
#include <QTest>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

using shell::NavModule;

// Simulated time thirty times real time: a 0:10 step lasts a third of a second.
constexpr const char* kShortStepTimeFactor = "30";
// The melt's stage keeps its own time; the steps before it last on, however busy the
// machine, until the program holds their complete reading.
constexpr const char* kShortStepsStage = "3";

class SeparateSimulatorRun : public runroad::ProgramOnTcsim {
protected:
    SeparateSimulatorRun() : ProgramOnTcsim(kShortStepTimeFactor, runroad::HoldDwells{kShortStepsStage}) {}
};

TEST_F(SeparateSimulatorRun, AShortCollectingStepAtAHighTimeFactorEndsTheRunWithItsReadingsSaved) {
    // The program's own clock: time is the instrument's.
    shell::ui::ShellProgram program;
    Start(program, false, true);
    // About 25 seconds at factor 30: three cycles read for 2:30 at 60 degrees, then a
    // melt of 0:10 steps, of which the poll sees only some.
    constexpr std::int16_t kMeltRepeats = 10;
    ASSERT_FALSE(runroad::WritePCRAndMelt("Short melt", {3, 10, 150}, {kMeltRepeats, 10}).empty());
    ASSERT_FALSE(runroad::WritePlate("Short melt", 4).empty());
    const std::string dataPath = platform::paths::Join(platform::paths::UserFolder(), "Short melt.odm");
    RunFromTheLibrary(program, "Short melt.psm", "Short melt.tmo");
    ClickBeginRun(program, dataPath);
    runtime::frmInstrument& central = program.RunTimeCentral();
    analysis::DataAnalyst& analyst = program.App().Analyst();

    // Paused from Run-Time Central's Thermal Cycler tab after the first reading, then continued.
    WaitFor(
        [&] { return analyst.QueryODMasterRecQCDataCount(0) >= 1 || !central.tmrGetHeadStatus.Enabled(); },
        60);
    ASSERT_TRUE(central.tmrGetHeadStatus.Enabled()) << "the run ended before its first reading\n" << Shown();
    ASSERT_GE(analyst.QueryODMasterRecQCDataCount(0), 1) << Shown();
    QTest::mouseClick(program.NavigationBarView().Picture(NavModule::Instrument), Qt::LeftButton);
    auto* tabs = Widget<QTabBar>(program, "frmInstrument", "tabstripInstrument");
    ASSERT_NE(tabs, nullptr);
    tabs->setCurrentIndex(0);
    ASSERT_NO_FATAL_FAILURE(ClickInRunTimeCentral(program, "picRunPcolStopB1"));
    WaitFor([&] { return central.lblHoldingB1.caption == "HOLDING"; }, 10);
    EXPECT_EQ(central.lblHoldingB1.caption, "HOLDING") << Shown();
    QTest::qWait(1000);
    const std::int32_t readBeforePause = analyst.QueryODMasterRecQCDataCount(0);
    ASSERT_NO_FATAL_FAILURE(ClickInRunTimeCentral(program, "picStopContinueB1"));

    bool faultPaused = false;
    WaitFor(
        [&] {
            faultPaused = faultPaused || central.fraPauseOptionsB1;
            return !central.tmrGetHeadStatus.Enabled();
        },
        120);
    EXPECT_FALSE(faultPaused) << Shown();
    ASSERT_FALSE(central.tmrGetHeadStatus.Enabled()) << "the run did not end\n" << Shown();
    EXPECT_EQ(central.lblHoldingB1.caption, "COMPLETED");
    for (const char* fault : {"unexpected", "System Error", "Subscript out of range"})
        EXPECT_TRUE(BoxesWith(fault).empty()) << Shown();
    // One box at the end names the melt steps left out.
    ASSERT_EQ(ui.ui.boxes.size(), 1u) << Shown();
    EXPECT_NE(ui.ui.boxes[0].text.find("The data file " + dataPath), std::string::npos) << Shown();
    EXPECT_NE(ui.ui.boxes[0].text.find(", melt step"), std::string::npos) << Shown();

    // The readings taken are in the saved file.
    const runroad::SavedReadings saved = runroad::ReadBack(dataPath);
    ASSERT_EQ(saved.status, 0);
    EXPECT_EQ(saved.doc.DataCount, analyst.QueryODMasterRecDataCount(0));
    EXPECT_GT(saved.doc.QCDataCount, readBeforePause);
    // Every cycle read, also those after the pause; of the melt, not every repeat.
    EXPECT_EQ(saved.cycles.size(), 3u) << Shown();
    EXPECT_LT(saved.meltRepeats.size(), static_cast<std::size_t>(kMeltRepeats));
}

}  // namespace

int main(int argc, char** argv) {
    // No test reaches a real printer: the print system answers none, as on a machine
    // without one, so printing gives the PDF files the tests name.
    ::setenv("CUPS_SERVER", "/nonexistent/parvex-no-print-server", 1);
    QApplication app(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
