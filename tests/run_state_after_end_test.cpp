// Run-Time Central once a run has ended early: the run-state box shows the head
// as it is after the stop, not the last state the poll saw before it. Runs begun
// from the Library and Run Prep's Begin Run on the simulated thermal cycler, in a
// program folder the program's first start fills, and ended from the window's
// own buttons or by a fault of the run.
#include "ShellProgram.h"

#include "dark_well.h"
#include "kessrin/api.h"
#include "platform/paths.h"
#include "program_home.h"
#include "program_on_cycler.h"
#include "run_documents.h"
#include "simulated_cycler.h"

#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

constexpr std::int32_t kWellA3 = 2;

// Each run on an instrument of its own, connected by the test.
class RunStateAfterEnd : public runroad::ProgramOnCycler {
protected:
    RunStateAfterEnd() : ProgramOnCycler(false) {}

    // The run handed from the Library to Run Prep, well factors from the plate
    // clicked there, then Begin Run clicked.
    void Begin(shell::ui::ShellProgram& program) {
        ASSERT_FALSE(runroad::WriteProtocol("Road", runroad::CollectingProtocol(3, 3)).empty());
        ASSERT_FALSE(runroad::WritePlate("Road", 4).empty());
        RunFromTheLibrary(program, "Road.psm", "Road.tmo");
        if (HasFatalFailure()) return;
        ChooseWellFactors(program, run::wfmode::Dynamic);
        if (HasFatalFailure()) return;
        ClickBeginRun(program, platform::paths::Join(platform::paths::UserFolder(), "Ended.odm"));
    }
    // The user pauses the run and ends it from the stop options.
    void PauseThenEndRun(shell::ui::ShellProgram& program, QMdiSubWindow& central) {
        for (int i = 0; i < 20; ++i) Second(program);
        ASSERT_NO_FATAL_FAILURE(ClickInRunTimeCentral(program, "picRunPcolStopB1"));
        for (int i = 0; i < 3; ++i) Second(program);
        auto* state = central.findChild<QLineEdit*>("txtRunStateB1");
        ASSERT_NE(state, nullptr);
        ASSERT_EQ(state->text().toStdString(), "Paused");
        ASSERT_NO_FATAL_FAILURE(EndRun(program));
        ASSERT_FALSE(program.Run().IsProtocolRunning(0));
    }
};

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
        if (HasFatalFailure()) return;
        std::unique_ptr<kessrin::ScopedKessrinApi> camera;
        if (c.darkWell) camera = std::make_unique<kessrin::ScopedKessrinApi>(runroad::DarkWell::Api(kWellA3));
        shell::ui::ShellProgram program(clock);
        Start(program);
        if (HasFatalFailure()) return;
        Begin(program);
        if (HasFatalFailure()) return;
        QMdiSubWindow* central = Window(program, "frmInstrument");
        ASSERT_NE(central, nullptr);
        if (c.userEnd) {
            ASSERT_NO_FATAL_FAILURE(PauseThenEndRun(program, *central));
        }
        ASSERT_LT(RunToEnd(program, 1000, 600), 600) << Shown();
        if (c.told) {
            EXPECT_FALSE(BoxesWith(c.told).empty()) << Shown();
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
