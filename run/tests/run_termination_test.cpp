// A run terminated by the program: after reads that failed, from within a tick or
// outside one, and what the instrument still answers to the stop and the clear.
#include "run_poll.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

namespace {

using namespace run::testing;
using run::PCRHeadStatusB;

TEST_F(RunPollTest, ThreeDroppedReadsEndTheRunWithTheDataSaved) {
    StartRun({PollRow(1, 1, 60, 1)});
    Read(H(1, 2, 1, 1, 1, 30), true);
    clock.Advance(1000);
    FakeInstrument::headReads = {{1009, {}}, {1009, {}}, {1009, {}}};
    FakeInstrument::remoteError = 6;
    poller.tick();
    EXPECT_EQ(BoxTexts(), (std::vector<std::string>{"rtuGetHeadStatus: Run being terminated because 3 "
                                                    "consecutive calls to GetHeadStatus() failed."}));
    EXPECT_EQ(Lines("Parvex return code = 1009 from GetHeadStatus").size(), 3u);
    EXPECT_EQ(Lines("Parvex return code = 6 from GetRemoteError").size() >= 2u, true);
    EXPECT_EQ(files.saved.size(), 1u);
    // Saved before the box, which may stay unanswered for minutes.
    EXPECT_EQ(Lines("HVBSF: Data save request from rtuGetHeadStatus.").size(), 1u);
    EXPECT_TRUE(Lines("HVBSF: Data save request from rtuTerminateRun.").empty());
    EXPECT_EQ(view.timer.back(), false);
    EXPECT_FALSE(state.IsProtocolRunning(0));
    EXPECT_NE(std::find(FakeInstrument::calls.begin(), FakeInstrument::calls.end(),
                        "ExecProtocol " + std::to_string(state.CurrentRun().BufferHandle) + ",4"),
              FakeInstrument::calls.end());
}

// Records, at each box, how many saves of the data were made by then.
class SavesAtEachBox final : public platform::RecordingUi {
public:
    explicit SavesAtEachBox(const analysis::testing::FakeFiles& files) : files_(files) {}
    int MsgBox(const std::string& text, int style, const std::string& title) override {
        saves.push_back(files_.saved.size());
        return RecordingUi::MsgBox(text, style, title);
    }
    std::vector<std::size_t> saves;

private:
    const analysis::testing::FakeFiles& files_;
};

// The instrument lost during a run (three failed reads, then neither the stop nor the
// clear answered): the data are saved before either box, and both boxes name the
// file and the cycles it holds; shut-down then asks nothing of the lost instrument.
TEST_F(RunPollTest, ALostInstrumentSavesTheDataBeforeItsBoxesWhichNameTheFile) {
    struct Case {
        const char* name;
        bool fileOnDisk;
        std::vector<std::pair<std::int16_t, std::int16_t>> readings;  // stage, repeat; melt when negative
        const char* held;
    } cases[] = {
        {"cycles with a gap and a melt step",
         true,
         {{2, 1}, {2, 1}, {2, 2}, {2, 3}, {2, 5}, {4, -1}},
         "holds these readings of this run:\r\nStage 2, cycles 1 to 3, 5\r\nStage 4, melt step 1"},
        {"one cycle", true, {{2, 7}}, "holds these readings of this run:\r\nStage 2, cycle 7"},
        {"no reading yet", true, {}, "holds no readings of this run."},
        // A save that wrote nothing names no file.
        {"file not written", false, {{2, 1}}, nullptr},
    };
    const std::string path = folder.file("Data 1.odm");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeInstrument::Reset();
        FakeInstrument::words = {run::inststatus::Remote};
        ASSERT_EQ(state.rtuInitializeInstrumentCommunications(), 0);
        ASSERT_NE(state.InstStatus() & run::inststatus::Remote, 0);
        StartRun({PollRow(1, 1, 60, 1)});
        Read(H(1, 2, 1, 1, 1, 30), true);
        files.saved.clear();
        opticaldata::ODDocRec& rec = analyst.Record();
        rec.OpticalDataList.clear();
        for (const auto& [stage, repeat] : c.readings) {
            opticaldata::OpticalDataListEntry reading;
            reading.Header.HeadStatus.Stage = stage;
            reading.Header.HeadStatus.Repeat = static_cast<std::int16_t>(repeat < 0 ? -repeat : repeat);
            reading.Header.DataCollectionFlags = repeat < 0 ? 8 : 2;
            rec.OpticalDataList.push_back(reading);
        }
        rec.DataCount = static_cast<std::int32_t>(rec.OpticalDataList.size());
        analyst.SetODMasterRecDirtyState(true);
        if (c.fileOnDisk)
            ASSERT_EQ(platform::files::WriteFileAtomic(path, std::string("readings")), 0);
        else
            std::remove(path.c_str());

        SavesAtEachBox boxes(files);
        platform::UiService* previous = platform::SetUi(&boxes);
        clock.Advance(1000);
        FakeInstrument::headReads = {{1009, {}}, {1009, {}}, {1009, {}}};
        FakeInstrument::execAnswer = 1116;
        FakeInstrument::clearAnswer = 1204;
        poller.tick();
        platform::SetUi(previous);

        ASSERT_EQ(boxes.boxes.size(), 2u);
        EXPECT_EQ(boxes.saves, (std::vector<std::size_t>{1, 1}));
        const std::string held =
            c.held != nullptr ? "\r\n\r\nThe data file " + path + "\r\n" + c.held : std::string();
        EXPECT_EQ(boxes.boxes[0].text,
                  "rtuGetHeadStatus: Run being terminated because 3 consecutive calls to GetHeadStatus() "
                  "failed." +
                      held);
        EXPECT_EQ(boxes.boxes[1].text,
                  " rtuTerminateRun: Instrument is not responding. Unable to obtain instrument status,  stop "
                  "current run or clear the current slot. Continuing in edit mode only." +
                      held);
        EXPECT_EQ(Lines("HVBSF: Data save request from rtuGetHeadStatus.").size(), 1u);
        EXPECT_EQ(files.saved.size(), 1u);

        // The status word read before the loss no longer says the instrument is in remote.
        EXPECT_EQ(state.InstStatus() & run::inststatus::Remote, 0);
        ui.ui.boxes.clear();
        state.rtuLocalMode();
        EXPECT_TRUE(FakeInstrument::controlRequests.empty());
        EXPECT_TRUE(ui.ui.boxes.empty());
        log.lines.clear();
    }
    FakeInstrument::Reset();
}

// A termination inside a tick (failed reads, or a fault while a reading is analysed)
// closes the run's data as its end does, once the tick's work is done; one outside
// a tick leaves them to the next analysis.
TEST_F(RunPollTest, ATerminationInATickClosesTheRunDataWhenTheTickIsDone) {
    enum class Where { FailedReads, DuringTheReading, OutsideATick };
    for (Where where : {Where::FailedReads, Where::DuringTheReading, Where::OutsideATick}) {
        SCOPED_TRACE(static_cast<int>(where));
        StartRun({PollRow(1, 1, 60, 1)});
        Read(H(1, 2, 1, 1, 1, 30), true);
        calls.clear();
        switch (where) {
            case Where::FailedReads:
                clock.Advance(1000);
                FakeInstrument::headReads = {{1009, {}}, {1009, {}}, {1009, {}}};
                poller.tick();
                break;
            case Where::DuringTheReading:
                acquisition.onManage = [&] {
                    poller.rtuTerminateRun(true);
                    calls.push_back("reading analysed");
                };
                Read(H(1, 2, 1, 1, 1, 29), true);
                acquisition.onManage = nullptr;
                break;
            case Where::OutsideATick:
                poller.rtuTerminateRun(true);
                break;
        }
        const auto at = [&](const std::string& call) { return std::find(calls.begin(), calls.end(), call); };
        if (where == Where::OutsideATick) {
            EXPECT_EQ(Count("CollectAfterRunDataPending"), 1);
            EXPECT_EQ(Count("CollectAfterRunData"), 0);
        } else {
            EXPECT_EQ(Count("CollectAfterRunDataPending"), 0);
            ASSERT_EQ(Count("CollectAfterRunData"), 1);
            // After the analysis under way, with the charts still held.
            if (where == Where::DuringTheReading) {
                EXPECT_LT(at("reading analysed"), at("CollectAfterRunData"));
            }
            EXPECT_LT(at("CollectAfterRunData"), at("charts on"));
        }
        FakeInstrument::Reset();
        calls.clear();
    }
}

TEST_F(RunPollTest, TerminationCasesAndItsLatch) {
    struct Case {
        const char* name;
        int stop;
        std::vector<std::pair<int, PCRHeadStatusB>> head;
        int clear;
        bool result;
        const char* panel;
        const char* runList;
        bool box;
        bool buttons;
        // The head as the run-state box last showed it ("" for not shown).
        const char* shown;
    } cases[] = {
        {"stopped and idle",
         0,
         {{0, H(0, 0, 1, 1, 1)}},
         0,
         true,
         "3:Run A Terminated - Block 1",
         "Run A Terminated",
         false,
         true,
         "display 0 -1"},
        {"still running after the stop",
         0,
         {{0, H(1, 2, 1, 1, 1)}},
         0,
         true,
         "3:Run A Terminated",
         "Run A Terminated.",
         false,
         true,
         "display 1 -1"},
        {"still running after the stop, idle after the clear",
         0,
         {{0, H(1, 2, 1, 1, 1)}, {0, H(0, 0, 1, 1, 1)}},
         0,
         true,
         "3:Run A Terminated",
         "Run A Terminated.",
         false,
         true,
         "display 0 -1"},
        {"stop refused, nothing cleared",
         1116,
         {},
         1204,
         false,
         "3:Run State: Unknown",
         "",
         true,
         false,
         "display unknown"},
        {"stop refused, slot cleared",
         1116,
         {{0, H(0, 0, 1, 1, 1)}},
         0,
         true,
         "3:Run A Terminated",
         "Run A Terminated.",
         false,
         true,
         "display 0 -1"},
        {"status unreadable, nothing cleared", 0, {{1009, {}}}, 1204, true, "", "", false, false, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        StartRun({PollRow(1, 1, 60, 1)});
        FakeInstrument::execAnswer = c.stop;
        FakeInstrument::headReads.assign(c.head.begin(), c.head.end());
        FakeInstrument::clearAnswer = c.clear;
        view.panels.clear();
        view.buttons.clear();
        central.runListLine.clear();
        ui.ui.boxes.clear();
        calls.clear();
        EXPECT_EQ(poller.rtuTerminateRun(true), c.result);
        std::string shown;
        for (const auto& call : calls)
            if (call.rfind("display ", 0) == 0) shown = call;
        EXPECT_EQ(shown, c.shown);
        std::vector<std::string> panel3;
        for (const auto& p : view.panels) {
            if (p.rfind("3:", 0) == 0) panel3.push_back(p);
        }
        EXPECT_EQ(panel3.empty() ? "" : panel3.back(), c.panel);
        EXPECT_EQ(central.runListLine, c.runList);
        EXPECT_EQ(ui.ui.boxes.size(), c.box ? 1u : 0u);
        EXPECT_EQ(view.buttons.count("m_picRunProtocol") ? view.buttons["m_picRunProtocol"] : false,
                  c.buttons);
        EXPECT_EQ(view.panels.end() != std::find(view.panels.begin(), view.panels.end(), "2:"), true);
        // No run of the program goes on, answered or not: the analysis is as after a run.
        EXPECT_FALSE(state.IsProtocolRunning(0));
        // A second termination in the same run does nothing more.
        const std::size_t callsBefore = FakeInstrument::calls.size();
        view.panels.clear();
        EXPECT_EQ(poller.rtuTerminateRun(true), c.result);
        EXPECT_EQ(FakeInstrument::calls.size(), callsBefore);
        EXPECT_TRUE(view.panels.empty());
        FakeInstrument::Reset();
    }
}

}  // namespace
