// Runs of the assembled program on tcsim, a program of its own, whose instrument
// does not answer while a collecting step passes (tcsim stopped, or its cable
// pulled) and answers again: the run goes to its end, its one box at the end names
// every collecting step the data file holds no reading of, and the file holds every
// reading taken.
#include "ShellProgram.h"

#include "platform/paths.h"
#include "run_documents.h"
#include "tcsim_process.h"

#include <signal.h>

#include <gtest/gtest.h>

#include <cctype>
#include <chrono>
#include <cstdint>
#include <map>
#include <ostream>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace missedsteps {

// Simulated time five times real time, as the run script starts tcsim.
constexpr const char* kTimeFactor = "5";
constexpr double kFactor = 5.0;
// Degrees a second of tcsim's ramps.
constexpr double kRampRate = 3.0;

enum class Loss { Stopped, CablePulled };

// A stage and repeat (a cycle, or a melt step), as a box names them.
using StageRepeat = std::pair<int, int>;

struct Road {
    const char* name;
    Loss loss;
    bool melt;  // the protocol ends in a melt, whose step is lost
    // The instrument is lost once the program has seen the head at this stage and
    // repeat (0, 0: running at all), for this many seconds of simulated time: enough
    // for `lost` to pass whole, begun after the loss.
    StageRepeat seen;
    double simulatedSeconds;
    StageRepeat lost;
    int lostStep;  // the reading step of that repeat
};

std::ostream& operator<<(std::ostream& out, const Road& road) {
    return out << road.name;
}

// Stage 1: 95 degrees for 30 s; stage 2, four times: 95 degrees, then a reading
// step at 60, each 30 s.
constexpr double kStageOne = (95.0 - 25.0) / kRampRate + 30.0;  // from room temperature
constexpr double kRampDown = (95.0 - 60.0) / kRampRate;
constexpr double kCycle = kRampDown + 30.0 + kRampDown + 30.0;
// A melt step of 30 s a degree up.
constexpr double kMeltStep = 30.0 + 1.0 / kRampRate;

// The stages and repeats a box of the run names, as "Stage 2, cycles 1, 3".
std::set<StageRepeat> Named(const std::string& text) {
    std::set<StageRepeat> named;
    for (std::size_t at = text.find("Stage "); at != std::string::npos; at = text.find("Stage ", at + 1)) {
        std::size_t i = at + 6;
        int stage = 0;
        while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])))
            stage = stage * 10 + (text[i++] - '0');
        const std::size_t end = std::min(text.find("\r\n", i), text.size());
        while (i < end && !std::isdigit(static_cast<unsigned char>(text[i]))) ++i;
        while (i < end) {
            int repeat = 0;
            while (i < end && std::isdigit(static_cast<unsigned char>(text[i])))
                repeat = repeat * 10 + (text[i++] - '0');
            named.insert({stage, repeat});
            while (i < end && !std::isdigit(static_cast<unsigned char>(text[i]))) ++i;
        }
    }
    return named;
}

class MissedSteps : public runroad::ProgramOnTcsim, public testing::WithParamInterface<Road> {
protected:
    MissedSteps() : ProgramOnTcsim(kTimeFactor) {}
};

TEST_P(MissedSteps, TheRunsEndNamesEveryCollectingStepWithoutReadingsAndKeepsEveryReading) {
    const Road& road = GetParam();
    shell::ui::ShellProgram program;
    Start(program, false, true);
    const std::string name = "Missed";
    constexpr std::int16_t kCycles = 4;
    constexpr std::int16_t kMeltSteps = 6;
    if (road.melt) {
        ASSERT_FALSE(runroad::WritePCRAndMelt(name, {2, 30, 30}, {kMeltSteps, 30}).empty());
    } else {
        ASSERT_FALSE(runroad::WriteProtocol(name, runroad::CollectingProtocol(kCycles, 30)).empty());
    }
    ASSERT_FALSE(runroad::WritePlate(name, 4).empty());
    const std::string dataPath = platform::paths::Join(platform::paths::UserFolder(), name + ".odm");
    RunFromTheLibrary(program, name + ".psm", name + ".tmo");
    ClickBeginRun(program, dataPath);
    runtime::frmInstrument& central = program.RunTimeCentral();
    analysis::DataAnalyst& analyst = program.App().Analyst();

    // The head as the program last read it.
    auto at = [&] {
        const auto& head = program.Run().CurrentRun().HeadStatus;
        return StageRepeat{head.Stage, head.Repeat};
    };
    auto step = [&] { return static_cast<int>(program.Run().CurrentRun().HeadStatus.Step); };
    WaitFor(
        [&] {
            return (program.Run().CurrentRun().HeadStatus.RunState == 1 && at() >= road.seen) ||
                   !central.tmrGetHeadStatus.Enabled();
        },
        300);
    ASSERT_TRUE(central.tmrGetHeadStatus.Enabled()) << "the run ended first\n" << Shown();
    // The step to be lost is not begun yet.
    ASSERT_TRUE(at() < road.lost || (at() == road.lost && step() < road.lostStep)) << Shown();
    if (road.loss == Loss::Stopped) {
        SilenceTcsim();
    } else {
        PullTcsimCable();
    }
    // The instrument answers again on time, while the program may be waiting for an
    // answer inside a poll.
    std::thread back([&] {
        std::this_thread::sleep_for(std::chrono::duration<double>(road.simulatedSeconds / kFactor + 1.5));
        if (road.loss == Loss::Stopped) {
            ContinueTcsim();
        } else {
            PlugTcsimCableBack();
        }
    });
    WaitFor([] { return false; }, road.simulatedSeconds / kFactor + 1.5);
    back.join();

    WaitFor([&] { return !central.tmrGetHeadStatus.Enabled(); }, 300);
    ASSERT_FALSE(central.tmrGetHeadStatus.Enabled()) << "the run did not end\n" << Shown();
    EXPECT_EQ(central.lblHoldingB1.caption, "COMPLETED") << Shown();

    // Every reading taken is in the file, as the program holds it.
    const runroad::SavedReadings saved = runroad::ReadBack(dataPath);
    ASSERT_EQ(saved.status, 0);
    const opticaldata::ODDocRec& held = analyst.Record();
    ASSERT_EQ(saved.doc.DataCount, held.DataCount) << Shown();
    ASSERT_GT(saved.doc.DataCount, 0) << Shown();
    for (std::int32_t i = 0; i < saved.doc.DataCount; ++i) {
        const auto& file = saved.doc.OpticalDataList[static_cast<std::size_t>(i)].Header;
        const auto& memory = held.OpticalDataList[static_cast<std::size_t>(i)].Header;
        EXPECT_EQ(file.ReadingCounter, memory.ReadingCounter) << i;
        EXPECT_EQ(StageRepeat(file.HeadStatus.Stage, file.HeadStatus.Repeat),
                  StageRepeat(memory.HeadStatus.Stage, memory.HeadStatus.Repeat))
            << i;
    }

    // The collecting steps the file holds no reading of: the one lost among them.
    std::set<StageRepeat> unread;
    const int pcrStage = 2;
    const int pcrCycles = road.melt ? 2 : kCycles;
    for (int cycle = 1; cycle <= pcrCycles; ++cycle)
        if (saved.cycles.count(cycle) == 0) unread.insert({pcrStage, cycle});
    if (road.melt) {
        for (int meltStep = 1; meltStep <= kMeltSteps; ++meltStep)
            if (saved.meltRepeats.count(meltStep) == 0) unread.insert({3, meltStep});
    }
    ASSERT_EQ(unread.count(road.lost), 1u) << "the lost step has a reading\n" << Shown();

    // One box at the end names the file and exactly those steps.
    const std::vector<std::string> boxes = BoxesWith("The data file " + dataPath);
    ASSERT_EQ(boxes.size(), 1u) << Shown();
    EXPECT_EQ(Named(boxes[0]), unread) << Shown();
    EXPECT_NE(boxes[0].find(road.melt ? ", melt step" : ", cycle"), std::string::npos) << Shown();
    for (const char* fault : {"unexpected", "System Error", "Subscript out of range", "rtuGetHeadStatus"})
        EXPECT_TRUE(BoxesWith(fault).empty()) << Shown();
}

INSTANTIATE_TEST_SUITE_P(
    Roads, MissedSteps,
    testing::Values(
        // Stopped right after the start until the first cycle's reading step has passed.
        Road{"StoppedAcrossTheFirstCollectingStep",
             Loss::Stopped,
             false,
             {0, 0},
             kStageOne + 30.0 + kRampDown + 30.0,
             {2, 1},
             2},
        // The cable pulled once the last cycle began, plugged back after its reading step.
        Road{"CablePulledAcrossTheLastCollectingStep", Loss::CablePulled, false, {2, 4}, kCycle, {2, 4}, 2},
        // Stopped in the fifth melt step until the last has passed.
        Road{"StoppedAcrossTheLastMeltStep", Loss::Stopped, true, {3, 5}, 2 * kMeltStep, {3, 6}, 1}),
    [](const testing::TestParamInfo<Road>& road) { return std::string(road.param.name); });

}  // namespace missedsteps
