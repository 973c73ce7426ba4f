// Ticks of the head-status poll: what each one reads, the events it raises and
// when it saves the data.
#include "run_poll.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

using namespace run::testing;
using run::PCRHeadStatusB;
namespace psw = run::psw;

TEST_F(RunPollTest, ATimelineOfARunGivesItsEventsSlotStatesAndSaves) {
    StartRun({PollRow(1, 1, 95, 0), PollRow(2, 1, 95, 0, 2), PollRow(kLater, 2, 60, 1)});
    Read(H(1, 1, 1, 1, 1, 30));
    Read(H(1, 2, 1, 1, 1, 25));  // a dwell that collects nothing: the unsaved data are saved
    const int readsBefore = FakeInstrument::headReadCount;
    poller.tick();  // the same second: nothing read, the stored status handed on again
    EXPECT_EQ(FakeInstrument::headReadCount, readsBefore);
    EXPECT_EQ(poller.Head(0).PSW, 0);
    Read(H(1, 1, 2, 1, 1, 10));
    Read(H(1, 2, 2, 2, 1, 20), true);  // the first collecting step
    Read(H(1, 2, 2, 2, 2, 20), true);
    Read(H(3, 0, 2, 2, 2, 0));

    EXPECT_EQ(words,
              (std::vector<std::int32_t>{
                  0x1F, psw::StepStateChanged, psw::StageChanged | psw::StepStateChanged,
                  psw::StepChanged | psw::StepStateChanged | psw::DataCollectPCRDTQuantCalBegin,
                  psw::IterationChanged, psw::RunStateChanged | psw::RSRunEnd | psw::StepStateChanged}));
    EXPECT_EQ(slots, (std::vector<std::int32_t>{5, 5, 5, 5, 5, 0}));
    EXPECT_EQ(
        Lines("APE:"),
        (std::vector<std::string>{
            "APE: Stg=2 Stp=2 Rep=1 RS=Running SS=Dwell DwlTmRm=20 Evnt=DataCollectPCRDTQuantCalBegin"}));
    EXPECT_EQ(Count("CreateChartAC 0"), 1);
    EXPECT_EQ(files.saved.size(), 2u);     // the auto-save in the first dwell and the end of the run
    EXPECT_EQ(Count("ManagePCRData"), 6);  // every running poll, also the one without a read
    // The end of the run.
    EXPECT_FALSE(state.IsProtocolRunning(0));
    EXPECT_EQ(view.timer, (std::vector<bool>{true, false}));
    EXPECT_EQ(central.holding, "COMPLETED");
    EXPECT_EQ(central.runListLine, "Run A Completed");
    EXPECT_EQ(view.panels.back(), "3:Run A Completed - Block 1");
    EXPECT_TRUE(view.buttons["m_picRunProtocol"]);
    EXPECT_EQ(FakeInstrument::calls.back(), "ClearRunProtocol 0,0");
    EXPECT_EQ(Count("ManageDAControls 0"), 1);
    EXPECT_EQ(Count("CollectAfterRunData"), 1);
}

TEST_F(RunPollTest, OnlyCollectingDwellsSaveOnceAtTheEnd) {
    StartRun({PollRow(1, 1, 60, 1, 2)});
    Read(H(1, 1, 1, 1, 1, 30), true);
    Read(H(1, 2, 1, 1, 1, 25), true);
    Read(H(1, 2, 1, 1, 2, 25), true);
    Read(H(3, 0, 1, 1, 2, 0));
    EXPECT_EQ(files.saved.size(), 1u);
    EXPECT_EQ(words.front() & psw::DataCollectPCRDTQuantCalBegin, psw::DataCollectPCRDTQuantCalBegin);
    EXPECT_EQ(Count("CreateChartAC 0"), 1);
}

// A melt stage has only collecting dwells: the data are saved each time the head
// leaves a melt step for another repeat, step or stage, before the next reading.
TEST_F(RunPollTest, EachMeltStepIsSavedAsTheHeadLeavesIt) {
    StartRun(
        {PollRow(1, 1, 60, 1), PollRow(2, 1, 60, 9, 2), PollRow(kLater, 2, 70, 9), PollRow(3, 1, 25, 0)});
    std::vector<std::size_t> savedAtReading;
    acquisition.onManage = [&] { savedAtReading.push_back(files.saved.size()); };
    struct Tick {
        const char* name;
        PCRHeadStatusB status;
        bool collecting;
        std::size_t saved;  // saves made by the end of the tick
    } ticks[] = {
        {"a PCR read step", H(1, 2, 1, 1, 1, 30), true, 0},
        {"the first melt step entered from the PCR read step", H(1, 2, 2, 1, 1, 30), true, 0},
        {"later in the same melt step", H(1, 2, 2, 1, 1, 20), true, 0},
        {"the next step of the melt stage", H(1, 2, 2, 2, 1, 30), true, 1},
        {"paused in that step", H(2, 2, 2, 2, 1, 25), false, 1},
        {"continued in that step", H(1, 2, 2, 2, 1, 25), true, 1},
        {"the next repeat", H(1, 2, 2, 1, 2, 30), true, 2},
        {"the melt stage left", H(1, 1, 3, 1, 1, 0), false, 3},
        {"the run's end", H(3, 0, 3, 1, 1, 0), false, 4},
    };
    for (const Tick& t : ticks) {
        SCOPED_TRACE(t.name);
        const std::size_t readings = savedAtReading.size();
        Read(t.status, t.collecting);
        EXPECT_EQ(files.saved.size(), t.saved);
        // A tick's reading comes after its save: the file has every reading of the step left.
        if (t.status.RunState == 1 && savedAtReading.size() > readings) {
            EXPECT_EQ(savedAtReading.back(), t.saved);
        }
    }
}

TEST_F(RunPollTest, AReadThatFailsOnceIsRetriedWithinThePoll) {
    StartRun({PollRow(1, 1, 60, 1)});
    clock.Advance(1000);
    FakeInstrument::headReads = {{1009, {}}, {0, H(1, 2, 1, 1, 1, 30)}};
    FakeInstrument::estimateAnswer = 1009;
    poller.tick();
    EXPECT_EQ(Lines("Parvex return code = 1009 from GetHeadStatus").size(), 1u);
    EXPECT_TRUE(ui.ui.boxes.empty());
    EXPECT_EQ(state.SlotRec(0).State, common::SlotRunning);
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "display 1 -1"), 1);  // the estimate failed
}

TEST_F(RunPollTest, TheGateOpensOncePerSecondAndAgainWhenTheClockGoesBack) {
    StartRun({PollRow(1, 1, 60, 1)});
    Read(H(1, 1, 1, 1, 1, 30));
    const int reads = FakeInstrument::headReadCount;
    clock.Advance(400);
    poller.tick();
    EXPECT_EQ(FakeInstrument::headReadCount, reads);
    clock.SetWallSeconds(clock.WallSeconds() - 3600);  // the PC clock was set back
    poller.tick();
    EXPECT_EQ(FakeInstrument::headReadCount, reads + 1);
}

// A library clock beyond 32 bits cannot be kept as the poll time: the head status
// is logged and the poll goes on to the display and the acquisition.
TEST_F(RunPollTest, AnOverflowInThePollIsLoggedAndThePollGoesOn) {
    StartRun({PollRow(1, 1, 60, 1)});
    clock.SetWallSeconds(3'000'000'000);
    Read(H(1, 1, 1, 1, 1, 30), true);
    EXPECT_EQ(Lines("HSD: Stg=1 Stp=1 Rep=1").size(), 1u);
    EXPECT_EQ(Count("display 1 12"), 1);
    EXPECT_EQ(Count("graph"), 1);
    EXPECT_EQ(Count("ManagePCRData"), 1);
    EXPECT_TRUE(ui.ui.boxes.empty());
    EXPECT_TRUE(Lines("rtuGetHeadStatus").empty());
}

TEST_F(RunPollTest, ATickInsideATickReturnsAtOnce) {
    StartRun({PollRow(1, 1, 60, 1)});
    int inner = -1;
    acquisition.onManage = [&] {
        const int before = FakeInstrument::headReadCount;
        clock.Advance(5000);
        poller.tick();  // a modal box of this tick lets the timer fire again
        inner = FakeInstrument::headReadCount - before;
    };
    Read(H(1, 2, 1, 1, 1, 30));
    EXPECT_EQ(inner, 0);
}

// Every tick, also one that reads nothing, keeps both charts from repainting while
// it works and then puts both windows back on the default pointer.
TEST_F(RunPollTest, EachTickWorksWithTheChartsStillAndEndsOnTheDefaultPointer) {
    StartRun({PollRow(1, 1, 60, 1)});
    Read(H(1, 2, 1, 1, 1, 30), true);
    poller.tick();  // the same second: nothing is read
    const std::vector<std::string> tick = {"charts off", "ManagePCRData", "charts on", "default pointers"};
    std::vector<std::string> seen;
    for (const auto& c : calls) {
        if (std::find(tick.begin(), tick.end(), c) != tick.end()) seen.push_back(c);
    }
    std::vector<std::string> twice = tick;
    twice.insert(twice.end(), tick.begin(), tick.end());
    EXPECT_EQ(seen, twice);
}

TEST_F(RunPollTest, ProtocolStatusWordBits) {
    StartRun({PollRow(1, 1, 95, 0), PollRow(2, 1, 95, 0), PollRow(kLater, 2, 60, 1), PollRow(3, 1, 60, 8)});
    // Sentinels already raised: only the word of the change itself is left.
    poller.Head(0).PSWSentinel = psw::DataCollectPCRDTQuantCalBegin | psw::DataCollectPCRDTMeltCurveBegin;
    struct Case {
        const char* name;
        PCRHeadStatusB before, after;
        run::WellFactorRec wf;
        std::int32_t word;
    } cases[] = {
        {"pause", H(1, 2, 2, 1, 1), H(2, 2, 2, 1, 1), {}, psw::RunStateChanged | psw::RSPauseBegin},
        {"continue", H(2, 2, 2, 1, 1), H(1, 2, 2, 1, 1), {}, psw::RunStateChanged | psw::RSPauseEnd},
        {"paused to complete",
         H(2, 2, 2, 1, 1),
         H(3, 0, 2, 1, 1),
         {},
         psw::RunStateChanged | psw::RSRunEnd | psw::StepStateChanged},
        {"complete to idle", H(3, 0, 2, 1, 1), H(0, 0, 2, 1, 1), {}, psw::RunStateChanged},
        {"well-factor cycle entered",
         H(1, 2, 1, 1, 1),
         H(1, 2, 2, 1, 1),
         {1, 1, 2, 90, false, false},
         psw::StageChanged | psw::DataCollectWellFactorBegin},
        {"well-factor cycle left",
         H(1, 2, 2, 1, 1),
         H(1, 2, 3, 1, 1),
         {1, 1, 2, 90, true, false},
         psw::StageChanged | psw::DataCollectWellFactorEnd},
        {"collection done",
         H(1, 2, 2, 1, 1),
         H(1, 2, 3, 1, 1),
         {1, 1, 2, 90, false, true},
         psw::StageChanged},
        {"next repeat", H(1, 2, 2, 2, 1), H(1, 2, 2, 2, 2), {}, psw::IterationChanged},
    };
    for (const auto& c : cases) {
        state.WellFactorModes().UpdateWellFactorRec(c.wf);
        poller.Head(0).LastHeadStatus = c.before;
        poller.LoadPSW(0, c.after);
        EXPECT_EQ(poller.Head(0).PSW, c.word) << c.name;
    }
}

TEST_F(RunPollTest, MeltCurveOffsetIsSetOnceAndClearedAtTheNextStage) {
    StartRun({PollRow(1, 1, 95, 1), PollRow(2, 1, 60, 9), PollRow(3, 1, 60, 8)});
    FakeCamera::preferences.MeltTempOffset = 0.2f;
    state.Camera().LoadCameraPreferencesRec();
    Read(H(1, 2, 1, 1, 1, 30), true);
    Read(H(1, 2, 2, 1, 1, 30), true);
    Read(H(1, 2, 3, 1, 1, 30), true);
    EXPECT_EQ(words[0] & (psw::DataCollectPCRDTMeltCurveBegin | psw::MeltDwellOffsetSet), 0);
    EXPECT_EQ(words[1] & (psw::DataCollectPCRDTMeltCurveBegin | psw::MeltDwellOffsetSet),
              psw::DataCollectPCRDTMeltCurveBegin | psw::MeltDwellOffsetSet);
    EXPECT_EQ(words[2] & (psw::MeltDwellOffsetClear | psw::DataCollectPCRDTMeltCurveBegin),
              psw::MeltDwellOffsetClear);
    EXPECT_EQ(Lines("IC: Melt Mode"),
              (std::vector<std::string>{"IC: Melt Mode ON, Temp offset= 0.2", "IC: Melt Mode OFF"}));
    EXPECT_EQ(Count("CreateChartMC 0"), 1);
}

}  // namespace
