// What the program makes of a protocol it finds on the head, a fake one behind the
// instrument library on the program's clock: a paused protocol is told and watched
// as paused, and a head that has just stopped (End Run, or Yes to the start-up
// question) is no protocol left, though it still reports time to complete as a
// real head does.
#include "ShellProgram.h"

#include "fake_head.h"
#include "program_home.h"
#include "program_on_cycler.h"
#include "run_documents.h"

#include "common/library_clock.h"
#include "kessrin/api.h"
#include "kessrin/kessrin_testing.h"
#include "platform/paths.h"

#include <QLabel>
#include <QLineEdit>

#include <gtest/gtest.h>

#include <string>

namespace {

namespace mb = platform::mb;
using runroad::FakeHead;

constexpr const char* kRunningQuestion = "A protocol is running on the instrument.";
constexpr const char* kPausedQuestion = "A protocol is paused on the instrument.";
constexpr const char* kNotStopped = "The protocol on the instrument could not be stopped.";
constexpr const char* kRunningPanel = "Running: Protocol started before this program - Block 1";
constexpr const char* kPausedPanel = "Paused: protocol started before this program - Block 1";
// What a head just stopped still reports left to run.
constexpr float kStaleTimeLeft = 600.0f;

class RunLeftOnTheHead : public runroad::ProgramOnCycler {
protected:
    RunLeftOnTheHead() : ProgramOnCycler(false) {}

    // The program started on the fake head, the start-up question (if asked) answered `answer`.
    void StartOnTheFakeHead(shell::ui::ShellProgram& program, int answer) {
        platform::SetUi(&ui.ui);
        ui.ui.boxAnswers = {answer};
        ASSERT_TRUE(program.RunStartUp());
        ui.ui.boxAnswers.clear();
        common::SetLibrarySystemTimeClock(clock);
        KessrinTestSetReadingWait(0);
    }
    // A second of the program's clock and of the head's, then a tick of the poll.
    void Second(shell::ui::ShellProgram& program) {
        clock.Advance(1000);
        FakeHead::Advance(1000);
        program.RunTimeCentral().tmrGetHeadStatus.Tick();
    }
    // A protocol begun at the instrument's own keys, in slot 2.
    static void StartAtTheInstrument() {
        ASSERT_TRUE(FakeHead::head.Start(FakeHead::Convert(runroad::CollectingProtocol(40, 30)), 2));
        FakeHead::Advance(60'000);
    }
    // The program's own run of a short protocol, begun from the Library and Run Prep.
    void BeginOwnRun(shell::ui::ShellProgram& program) {
        ASSERT_FALSE(runroad::WriteProtocol("Road", runroad::CollectingProtocol(3, 3)).empty());
        ASSERT_FALSE(runroad::WritePlate("Road", 4).empty());
        RunFromTheLibrary(program, "Road.psm", "Road.tmo");
        if (HasFatalFailure()) return;
        ClickBeginRun(program, platform::paths::Join(platform::paths::UserFolder(), "Road.odm"));
        if (HasFatalFailure()) return;
        QTest::mouseClick(program.NavigationBarView().Picture(shell::NavModule::Instrument), Qt::LeftButton);
        for (int i = 0; i < 5; ++i) Second(program);
    }
    std::string Central(shell::ui::ShellProgram& program, const char* name) {
        if (auto* box = Widget<QLineEdit>(program, "frmInstrument", name)) return box->text().toStdString();
        if (auto* label = Widget<QLabel>(program, "frmInstrument", name)) return label->text().toStdString();
        return std::string("(no ") + name + ")";
    }
    std::string Panel3(shell::ui::ShellProgram& program) {
        auto* panel = program.MainView().findChild<QLabel*>("StatusBar1Panel3");
        return panel != nullptr ? panel->text().toStdString() : "(no panel)";
    }
    static bool AnySlotLeft(shell::ui::ShellProgram& program) {
        for (int i = 0; i < run::kInstrumentSlots; ++i)
            if (program.Run().SlotRec(i).State == common::SlotActiveAtStart) return true;
        return false;
    }
};

TEST_F(RunLeftOnTheHead, ThePausedHeadIsToldPausedAndAJustStoppedOneIsNoRunLeft) {
    enum class Road { EndRunThenInitialize, YesStopIt, PausedLeft, RunningLeft };
    struct Case {
        const char* name;
        Road road;
        const char* question;  // the start-up question, nullptr: none
        bool left;             // a protocol left on the head is watched
        const char* panel;
        const char* runState;  // Run-Time Central's run state after a look of the poll
        // The slot held as running at start: the slot query names a running one; a
        // paused protocol, which no handle of this program reaches, is taken to be
        // in slot 0.
        int slot;
    };
    const Case cases[] = {
        {"End Run, then Initialize Instrument", Road::EndRunThenInitialize, nullptr, false, nullptr, nullptr,
         -1},
        {"Yes to the start-up question", Road::YesStopIt, kRunningQuestion, false, nullptr, nullptr, -1},
        {"paused at start-up", Road::PausedLeft, kPausedQuestion, true, kPausedPanel, "Paused", 0},
        {"running at start-up", Road::RunningLeft, kRunningQuestion, true, kRunningPanel, "Running", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        shell::testing::FreshProgramFolder home;
        ASSERT_EQ(home.status, 0);
        FakeHead::Reset();
        FakeHead::timeLeftAfterStop = kStaleTimeLeft;
        kessrin::ScopedKessrinApi head(FakeHead::Api(kessrin::RealKessrinApi()));
        if (c.road != Road::EndRunThenInitialize) {
            ASSERT_NO_FATAL_FAILURE(StartAtTheInstrument());
        }
        if (c.road == Road::PausedLeft) {
            ASSERT_TRUE(FakeHead::head.Pause());
        }
        ui.ui.boxes.clear();
        shell::ui::ShellProgram program(clock);
        ASSERT_NO_FATAL_FAILURE(
            StartOnTheFakeHead(program, c.road == Road::YesStopIt ? mb::IdYes : mb::IdNo));

        if (c.road == Road::EndRunThenInitialize) {
            ASSERT_NO_FATAL_FAILURE(BeginOwnRun(program));
            ASSERT_NO_FATAL_FAILURE(ClickInRunTimeCentral(program, "picRunPcolStopB1"));
            Second(program);
            ASSERT_NO_FATAL_FAILURE(EndRun(program));
            for (int i = 0; i < 10 && program.RunTimeCentral().tmrGetHeadStatus.Enabled(); ++i)
                Second(program);
            ASSERT_FALSE(program.RunTimeCentral().tmrGetHeadStatus.Enabled()) << Shown();
            ASSERT_NO_FATAL_FAILURE(ClickInitializeInstrument(program));
        }
        // The head reports what the case is about.
        float reported = 0.0f;
        FakeHead::Estimate(0, &reported);
        EXPECT_GT(reported, 0.0f);

        if (c.question != nullptr) {
            ASSERT_EQ(BoxesWith("on the instrument.  It was started before this program").size(), 1u)
                << Shown();
            EXPECT_EQ(BoxesWith(c.question).size(), 1u) << Shown();
        } else {
            EXPECT_TRUE(BoxesWith("It was started before this program").empty()) << Shown();
        }
        EXPECT_TRUE(BoxesWith(kNotStopped).empty()) << Shown();
        EXPECT_EQ(program.Run().IsProtocolRunning(0), c.left);
        EXPECT_EQ(program.RunTimeCentral().tmrGetHeadStatus.Enabled(), c.left);
        EXPECT_EQ(program.Run().QueryRunLeft(),
                  c.left ? run::RunState::RunLeft::GoesOn : run::RunState::RunLeft::None);
        if (!c.left) {
            EXPECT_FALSE(AnySlotLeft(program));
            continue;
        }
        EXPECT_EQ(program.Run().SlotRec(c.slot).State, common::SlotActiveAtStart);
        EXPECT_EQ(Panel3(program), c.panel);
        QTest::mouseClick(program.NavigationBarView().Picture(shell::NavModule::Instrument), Qt::LeftButton);
        Second(program);
        EXPECT_EQ(Central(program, "txtRunStateB1"), c.runState);
        EXPECT_EQ(Central(program, "lblB1RteProtocol"), "(started before this program)");
        EXPECT_EQ(Panel3(program), c.panel);
        if (c.road != Road::RunningLeft) continue;
        // The run left pauses: no stop time is foreseen while it waits.
        EXPECT_FALSE(Central(program, "txtRTEStopTime").empty());
        ASSERT_TRUE(FakeHead::head.Pause());
        Second(program);
        EXPECT_EQ(Central(program, "txtRunStateB1"), "Paused");
        EXPECT_EQ(Panel3(program), kPausedPanel);
        EXPECT_EQ(Central(program, "txtRTEStopTime"), "");
    }
}

// The instrument is silent for three reads, then answers the stop that ends the run:
// "TERMINATED" stands beside no foreseen stop time.
TEST_F(RunLeftOnTheHead, AStopAnsweredAfterThreeFailedReadsLeavesNoStopTime) {
    shell::testing::FreshProgramFolder home;
    ASSERT_EQ(home.status, 0);
    FakeHead::Reset();
    kessrin::ScopedKessrinApi head(FakeHead::Api(kessrin::RealKessrinApi()));
    shell::ui::ShellProgram program(clock);
    ASSERT_NO_FATAL_FAILURE(StartOnTheFakeHead(program, mb::IdNo));
    ASSERT_TRUE(ui.ui.boxes.empty()) << Shown();
    ASSERT_NO_FATAL_FAILURE(BeginOwnRun(program));
    ASSERT_FALSE(Central(program, "txtRTEStopTime").empty());
    FakeHead::failReads = 3;
    FakeHead::failStatus = 1009;
    Second(program);
    ASSERT_EQ(BoxesWith("rtuGetHeadStatus: Run being terminated because 3 consecutive calls").size(), 1u)
        << Shown();
    EXPECT_TRUE(BoxesWith("Instrument is not responding").empty()) << Shown();
    ASSERT_EQ(FakeHead::head.state(), simulator::HeadRun::Idle);
    EXPECT_FALSE(program.RunTimeCentral().tmrGetHeadStatus.Enabled());
    auto* holding = Widget<QLabel>(program, "frmInstrument", "lblHoldingB1");
    ASSERT_NE(holding, nullptr);
    EXPECT_EQ(holding->text().toStdString(), "TERMINATED");
    EXPECT_FALSE(holding->isHidden());
    EXPECT_EQ(Central(program, "txtRunStateB1"), "Idle");
    EXPECT_EQ(Central(program, "txtRTEStopTime"), "");
}

}  // namespace
