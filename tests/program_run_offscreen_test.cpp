// A run through the program's windows offscreen, on the simulated thermal cycler
// moved second by second with the program's clock: the Workshop's Run Prep tab,
// Begin Run with the save dialog answered, Run-Time Central's poll, the end of the
// run and the Data Analysis module after it.
#include "ShellProgram.h"

#include "common/library_clock.h"
#include "kessrin/api.h"
#include "opticaldata/odf_file.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "platform/ui_service.h"
#include "program_start_up.h"
#include "protocol/run_load.h"
#include "remote/remote_testing.h"
#include "run_documents.h"
#include "simulated_cycler.h"
#include "test_folder.h"

#include <QDir>
#include <QMdiArea>
#include <QMdiSubWindow>

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

namespace {

using shell::NavModule;

class ProgramRunOffscreen : public ProgramStartUp {
protected:
    void SetUp() override {
        ProgramStartUp::SetUp();
        if (HasFatalFailure()) return;
        ASSERT_TRUE(sim.ok());
        ::setenv("PARVEX_COM1", sim.DevicePath().c_str(), 1);
        ASSERT_EQ(RemoteTestRescan(), 1);
        // Programs of earlier tests leave the library's buffers open.
        for (std::int32_t h = 1; h <= 10; ++h) kessrin::Kessrin().TcbCloseBuffer(h);
        protocolPath = runroad::WriteProtocol("Offscreen", runroad::CollectingProtocol(3, 3));
        platePath = runroad::WritePlate("Offscreen", 4);
        ASSERT_FALSE(protocolPath.empty());
        ASSERT_FALSE(platePath.empty());
    }
    void Second(shell::ui::ShellProgram& program) {
        clock.Advance(1000);
        cycler.Advance(1000);
        program.RunTimeCentral().tmrGetHeadStatus.Tick();
    }
    QMdiSubWindow* Window(shell::ui::ShellProgram& program, const char* name) {
        return program.MainView().ClientArea()->findChild<QMdiSubWindow*>(name);
    }
    std::string Shown() const {
        std::string text;
        for (const auto& box : ui.ui.boxes) text += "box: " + box.text + "\n";
        for (const auto& line : ui.ui.barLines) text += "bar: " + line.text + "\n";
        return text;
    }

    runroad::SimulatedCycler cycler;
    simulator::Simulator& sim = cycler.sim;
    std::string protocolPath;
    std::string platePath;
};

TEST_F(ProgramRunOffscreen, BeginRunFromRunPrepPollsInRunTimeCentralAndEndsWithDataAnalysisAvailable) {
    shell::ui::ShellProgram program(clock);
    platform::SetUi(&ui.ui);
    ASSERT_TRUE(program.RunStartUp());
    // The poll reads the instrument once a second of the program's clock.
    common::SetLibrarySystemTimeClock(clock);
    const std::string protocolPath = runroad::WriteProtocol("Offscreen", runroad::CollectingProtocol(3, 3));
    const std::string platePath = runroad::WritePlate("Offscreen", 4);
    ASSERT_FALSE(protocolPath.empty());
    ASSERT_FALSE(platePath.empty());

    // The run set up as the Library hands it to the Workshop's Run Prep tab.
    ASSERT_EQ(protocol::modTOPcolUtils::RunSpecial(program.App().Protocols(), protocolPath,
                                                   protocol::runtype::Regular, platePath),
              0)
        << Shown();
    program.Run().rtuWellFactorLoadForRun();
    workshop::RunPrepTab& prep = program.App().Run().RunPrep();
    prep.RPEnableRun(true);
    prep.mnuRPPersistent_Click();
    program.App().Workshop().tabstripWorkshop.Select(workshop::frmEdit::kTabRunPrep);
    program.NavigationBar().cmdWorkshop_Click();
    ASSERT_TRUE(program.Module("frmEdit")->IsVisible());
    ASSERT_TRUE(prep.IsRunEnabled());
    QDir().mkpath(PARVEX_BINARY_DIR "/artifacts");
    QMdiSubWindow* workshop = Window(program, "frmEdit");
    ASSERT_NE(workshop, nullptr);
    ASSERT_TRUE(workshop->grab().save(PARVEX_BINARY_DIR "/artifacts/run_prep_before_begin_run.png"));

    // Begin Run: the save dialog answers the data file's name.
    const std::string dataPath = platform::paths::Join(platform::paths::UserFolder(), "Offscreen run.odm");
    ui.ui.dialogAnswers.push_back(dataPath);
    prep.m_picBeginRun_Click();
    ASSERT_TRUE(program.Run().IsProtocolRunning(0)) << Shown();
    EXPECT_FALSE(prep.IsRunEnabled());
    EXPECT_TRUE(program.Module("frmInstrument")->IsVisible());
    EXPECT_EQ(program.NavigationBar().button(NavModule::Instrument).image, "runtime_selected");
    EXPECT_TRUE(program.NavigationBar().DataAnalysisDisabled());
    EXPECT_TRUE(program.RunTimeCentral().tmrGetHeadStatus.Enabled());

    // Run-Time Central follows the head.
    runtime::frmInstrument& central = program.RunTimeCentral();
    int seconds = 0;
    for (; seconds < 60 && !(central.txtHSCSStageB1 == "2" && central.txtHSCSStepB1 == "2"); ++seconds)
        Second(program);
    ASSERT_LT(seconds, 60) << Shown();
    EXPECT_EQ(program.MainScreen().StatusBar1()[2].text, "Running: Offscreen.tmo - Block 1");
    QMdiSubWindow* runTimeCentral = Window(program, "frmInstrument");
    ASSERT_NE(runTimeCentral, nullptr);
    ASSERT_TRUE(runTimeCentral->grab().save(PARVEX_BINARY_DIR "/artifacts/run_time_central_running.png"));

    for (; seconds < 300 && central.tmrGetHeadStatus.Enabled(); ++seconds) Second(program);
    ASSERT_FALSE(central.tmrGetHeadStatus.Enabled()) << Shown();
    EXPECT_FALSE(program.Run().IsProtocolRunning(0));
    EXPECT_EQ(central.lblHoldingB1.caption, "COMPLETED");
    EXPECT_EQ(program.MainScreen().StatusBar1()[2].text, "Offscreen.tmo Completed - Block 1");
    EXPECT_TRUE(program.RunWindows().runButtons.at("m_picRunProtocol"));
    EXPECT_TRUE(program.MainScreen().Item("mnuInitializeInstrument").enabled);
    ASSERT_TRUE(runTimeCentral->grab().save(PARVEX_BINARY_DIR "/artifacts/run_time_central_completed.png"));

    // The data file was saved at the end of the run; Data Analysis is offered again.
    opticaldata::ODDocRec saved;
    saved.FilePath = dataPath;
    ASSERT_EQ(opticaldata::modODFBufferMngr::OpenODDocRec(saved), 0);
    EXPECT_GT(saved.DataCount, 0);
    EXPECT_FALSE(program.NavigationBar().DataAnalysisDisabled());
    EXPECT_TRUE(ui.ui.boxes.empty()) << Shown();
    platform::SetUi(nullptr);
}

}  // namespace
