// Run-Time Central once a run has ended early: the run-state box shows the head
// as it is after the stop, not the last state the poll saw before it. Runs begun
// from Run Prep's button on the simulated thermal cycler, in a program folder the
// program's first start fills, and ended from the window's own buttons or by a
// fault of the run.
#include "ShellProgram.h"

#include "common/library_clock.h"
#include "dark_well.h"
#include "kessrin/api.h"
#include "platform/paths.h"
#include "platform/ui_service.h"
#include "program_home.h"
#include "program_start_up.h"
#include "protocol/run_load.h"
#include "remote/remote_testing.h"
#include "run_documents.h"
#include "simulated_cycler.h"

#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QRadioButton>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

namespace {

constexpr std::int32_t kWellA3 = 2;

class RunStateAfterEnd : public ProgramStartUp {
protected:
    void TearDown() override {
        platform::SetUi(nullptr);
        common::SetLibrarySystemTimeSource(nullptr);
        ProgramStartUp::TearDown();
    }

    // The simulated thermal cycler on COM1, found by the serial-link library.
    void Connect(runroad::SimulatedCycler& cycler) {
        ASSERT_TRUE(cycler.sim.ok());
        ::setenv("PARVEX_COM1", cycler.sim.DevicePath().c_str(), 1);
        ASSERT_EQ(RemoteTestRescan(), 1);
        cycler_ = &cycler;
    }
    void Start(shell::ui::ShellProgram& program) {
        platform::SetUi(&ui.ui);
        ASSERT_TRUE(program.RunStartUp());
        common::SetLibrarySystemTimeClock(clock);
        ASSERT_TRUE(ui.ui.boxes.empty()) << Shown();
    }
    // The run handed to Run Prep as the Library does it, well factors from the
    // plate clicked there, then Begin Run clicked.
    void Begin(shell::ui::ShellProgram& program) {
        const std::string protocolPath = runroad::WriteProtocol("Road", runroad::CollectingProtocol(3, 3));
        const std::string platePath = runroad::WritePlate("Road", 4);
        ASSERT_FALSE(protocolPath.empty());
        ASSERT_FALSE(platePath.empty());
        ASSERT_EQ(protocol::modTOPcolUtils::RunSpecial(program.App().Protocols(), protocolPath,
                                                       protocol::runtype::Regular, platePath),
                  0)
            << Shown();
        program.Run().rtuWellFactorLoadForRun();
        program.App().Run().RunPrep().RPEnableRun(true);
        program.App().Workshop().tabstripWorkshop.Select(workshop::frmEdit::kTabRunPrep);
        program.NavigationBar().cmdWorkshop_Click();
        QMdiSubWindow* workshop = Window(program, "frmEdit");
        ASSERT_NE(workshop, nullptr);
        auto* fromPlate = workshop->findChild<QRadioButton*>("optRPWellFactors1");
        ASSERT_NE(fromPlate, nullptr);
        QTest::mouseClick(fromPlate, Qt::LeftButton);
        auto* begin = workshop->findChild<QWidget*>("picRPBegin");
        ASSERT_NE(begin, nullptr);
        ui.ui.dialogAnswers.push_back(platform::paths::Join(platform::paths::UserFolder(), "Ended.odm"));
        QTest::mouseClick(begin, Qt::LeftButton);
        ASSERT_TRUE(program.Run().IsProtocolRunning(0)) << Shown();
    }
    // One second of the program's clock and of the instrument's.
    void Second(shell::ui::ShellProgram& program) {
        clock.Advance(1000);
        cycler_->Advance(1000);
        program.RunTimeCentral().tmrGetHeadStatus.Tick();
    }
    // Seconds until the poll stops (or `limit`).
    int RunToEnd(shell::ui::ShellProgram& program, int limit) {
        int seconds = 0;
        for (; seconds < limit && program.RunTimeCentral().tmrGetHeadStatus.Enabled(); ++seconds)
            Second(program);
        return seconds;
    }
    static QMdiSubWindow* Window(shell::ui::ShellProgram& program, const char* name) {
        return program.MainView().ClientArea()->findChild<QMdiSubWindow*>(name);
    }
    std::string Shown() const {
        std::string text;
        for (const auto& box : ui.ui.boxes) text += "box: " + box.text + "\n";
        for (const auto& line : ui.ui.barLines) text += "bar: " + line.text + "\n";
        return text;
    }

    runroad::SimulatedCycler* cycler_ = nullptr;
};

// The user pauses the run and ends it from the stop options.
void PauseThenEndRun(shell::ui::ShellProgram& program, QMdiSubWindow& central, platform::RecordingUi& ui,
                     const std::function<void()>& second) {
    for (int i = 0; i < 20; ++i) second();
    auto* pause = central.findChild<QWidget*>("picRunPcolStopB1");
    ASSERT_NE(pause, nullptr);
    QTest::mouseClick(pause, Qt::LeftButton);
    for (int i = 0; i < 3; ++i) second();
    auto* state = central.findChild<QLineEdit*>("txtRunStateB1");
    ASSERT_NE(state, nullptr);
    ASSERT_EQ(state->text().toStdString(), "Paused");
    auto* end = central.findChild<QWidget*>("picStopAbortB1");
    ASSERT_NE(end, nullptr);
    ui.boxAnswers.push_back(platform::mb::IdYes);
    QTest::mouseClick(end, Qt::LeftButton);
    ASSERT_FALSE(program.Run().IsProtocolRunning(0));
}

TEST_F(RunStateAfterEnd, TerminatedStandsNextToTheIdleHead) {
    struct Case {
        const char* name;
        bool darkWell;  // A3 reads nothing: its well factor fails and the run is terminated
        bool userEnd;   // Pause, then End Run answered Yes
        const char* told;
    } cases[] = {
        {"Pause, then End Run", false, true, nullptr},
        {"a well-factor fault", true, false, "This run has been terminated."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each run in a program folder of its own, first started, on an instrument of its own.
        shell::testing::FreshProgramFolder home;
        ASSERT_EQ(home.status, 0);
        runroad::SimulatedCycler cycler;
        Connect(cycler);
        std::unique_ptr<kessrin::ScopedKessrinApi> camera;
        if (c.darkWell) camera = std::make_unique<kessrin::ScopedKessrinApi>(runroad::DarkWell::Api(kWellA3));
        shell::ui::ShellProgram program(clock);
        Start(program);
        Begin(program);
        QMdiSubWindow* central = Window(program, "frmInstrument");
        ASSERT_NE(central, nullptr);
        if (c.userEnd) PauseThenEndRun(program, *central, ui.ui, [&] { Second(program); });
        ASSERT_LT(RunToEnd(program, 600), 600) << Shown();
        if (c.told) {
            bool told = false;
            for (const auto& box : ui.ui.boxes) told = told || box.text.find(c.told) != std::string::npos;
            EXPECT_TRUE(told) << Shown();
        }

        ASSERT_EQ(cycler.cycler->Head(0).state(), simulator::HeadRun::Idle);
        auto* state = central->findChild<QLineEdit*>("txtRunStateB1");
        auto* holding = central->findChild<QLabel*>("lblHoldingB1");
        ASSERT_NE(state, nullptr);
        ASSERT_NE(holding, nullptr);
        EXPECT_EQ(holding->text().toStdString(), "TERMINATED");
        EXPECT_FALSE(holding->isHidden());
        EXPECT_EQ(state->text().toStdString(), "Idle");
        ui.ui.boxes.clear();
    }
}

}  // namespace
