// The collecting steps of a run that left no reading in its data: taken from the
// protocol and named in the one box at the run's end, whatever kept them unread.
#include "run/missed_steps.h"
#include "run_poll.h"

#include <string>
#include <utility>
#include <vector>

namespace {

using namespace run::testing;
using run::StageRepeat;

constexpr std::int16_t kUnreadRead = protocol::dcflag::Collect | protocol::dcflag::RealTime;
constexpr std::int16_t kUnreadMeltRead = protocol::dcflag::Collect | protocol::dcflag::MeltCurve;

protocol::ThermalTableRec UnreadRow(std::int16_t cycle, std::int16_t step, std::int16_t repeats,
                                    std::int16_t flags) {
    protocol::ThermalTableRec r{};
    r.Cycle = step == 1 ? cycle : protocol::kNotGiven16;
    r.Step = step;
    r.Repeats = step == 1 ? repeats : 0;
    r.Flags = flags;
    return r;
}

protocol::TODocRec UnreadProtocol(std::vector<protocol::ThermalTableRec> rows) {
    protocol::TODocRec doc;
    doc.Header.ThermalRowCount = static_cast<std::int16_t>(rows.size());
    rows.push_back(protocol::ThermalTableRec{});
    doc.ThermalRows = rows;
    return doc;
}

// Stage 1 holds; stage 2 reads in its second step, five times; stage 3 is a melt of four steps.
protocol::TODocRec UnreadFiveCyclesAndAMelt() {
    return UnreadProtocol({UnreadRow(1, 1, 1, 0), UnreadRow(2, 1, 5, 0), UnreadRow(2, 2, 0, kUnreadRead),
                           UnreadRow(3, 1, 4, kUnreadMeltRead)});
}

std::vector<StageRepeat> UnreadReads(std::int16_t stage, std::vector<std::int16_t> repeats,
                                     bool melt = false) {
    std::vector<StageRepeat> out;
    for (std::int16_t r : repeats) out.push_back({stage, r, melt});
    return out;
}

std::vector<StageRepeat> UnreadJoin(std::vector<StageRepeat> a, const std::vector<StageRepeat>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

TEST(CollectingStages, TheStagesWithAReadingStepAndTheirRepeats) {
    // A well-factor stage inserted by the run (flags 20 and 16) takes no reading of the data.
    const protocol::TODocRec doc = UnreadProtocol(
        {UnreadRow(1, 1, 1, 20), UnreadRow(1, 2, 0, 16), UnreadRow(2, 1, 1, 0), UnreadRow(3, 1, 40, 0),
         UnreadRow(3, 2, 0, kUnreadRead), UnreadRow(3, 3, 0, 0), UnreadRow(4, 1, 0, kUnreadMeltRead)});
    EXPECT_EQ(run::CollectingStages(doc), (std::vector<run::CollectingStage>{{3, 40, false}, {4, 1, true}}));
    EXPECT_TRUE(run::CollectingStages(UnreadProtocol({})).empty());
}

run::RunCourse UnreadCourse(std::vector<run::CollectingStage> stages, bool ended, StageRepeat reached = {},
                            std::vector<StageRepeat> seen = {}, std::vector<StageRepeat> cut = {}) {
    run::RunCourse course;
    course.stages = std::move(stages);
    course.ended = ended;
    course.reached = reached;
    course.seen = std::move(seen);
    course.cut = std::move(cut);
    return course;
}

TEST(CollectingStepsWithoutReadings, EveryUnreadStepOfTheRunIsNamed) {
    const auto stages = run::CollectingStages(UnreadFiveCyclesAndAMelt());
    const auto melt = UnreadReads(3, {1, 2, 3, 4}, true);
    struct Case {
        const char* name;
        run::RunCourse course;
        std::vector<StageRepeat> read;
        std::vector<StageRepeat> missed;
    } cases[] = {
        {"every step read",
         UnreadCourse(stages, true),
         UnreadJoin(UnreadReads(2, {1, 2, 3, 4, 5}), melt),
         {}},
        {"cut at the start",
         UnreadCourse(stages, true),
         UnreadJoin(UnreadReads(2, {2, 3, 4, 5}), melt),
         {{2, 1, false}}},
        {"cut in the middle",
         UnreadCourse(stages, true),
         UnreadJoin(UnreadReads(2, {1, 2, 4, 5}), melt),
         {{2, 3, false}}},
        {"cut at the end",
         UnreadCourse(stages, true),
         UnreadJoin(UnreadReads(2, {1, 2, 3, 4}), melt),
         {{2, 5, false}}},
        {"melt steps",
         UnreadCourse(stages, true),
         UnreadJoin(UnreadReads(2, {1, 2, 3, 4, 5}), UnreadReads(3, {1, 3}, true)),
         {{3, 2, true}, {3, 4, true}}},
        {"nothing read",
         UnreadCourse(stages, true),
         {},
         UnreadJoin(UnreadReads(2, {1, 2, 3, 4, 5}), UnreadReads(3, {1, 2, 3, 4}, true))},
        // A run stopped in cycle 4 owed only cycles 1 to 3.
        {"stopped early",
         UnreadCourse(stages, false, {2, 4, false}),
         UnreadReads(2, {2}),
         {{2, 1, false}, {2, 3, false}}},
        {"stopped before any reading", UnreadCourse(stages, false, {2, 1, false}), {}, {}},
        // Ten repeats added while it ran: seen up to 8, cycle 6 unread.
        {"extended",
         UnreadCourse(stages, true, {}, {{2, 8, false}}),
         UnreadJoin(UnreadReads(2, {1, 2, 3, 4, 5, 7, 8}), melt),
         {{2, 6, false}}},
        // The user cut the repeats after cycle 3.
        {"cut by the user",
         UnreadCourse(stages, true, {}, {}, {{2, 3, false}}),
         UnreadJoin(UnreadReads(2, {1, 3}), melt),
         {{2, 2, false}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(run::CollectingStepsWithoutReadings(c.course, c.read), c.missed);
    }
}

// Through the poll: a run whose head passed a cycle while the instrument did not
// answer ends naming that cycle in its one box, beside a set cut as incomplete,
// whether the head ends complete or idle. A run stopped in cycle 3 (End Run, a
// calibration that has its readings) owed only the cycles before.
TEST_F(RunPollTest, TheEndOfARunNamesTheCollectingStepsWithoutReadings) {
    struct Case {
        const char* name;
        std::vector<std::int16_t> read;  // cycles of stage 2 with readings
        bool cutThird;                   // cycle 3 cut as incomplete
        bool stopped;                    // a stop sent in cycle 3
        std::int32_t end;                // the head's state at the end: 3 complete, 0 idle
        const char* box;                 // "" for none
    } cases[] = {
        {"cycle 1 unread",
         {2, 3},
         false,
         false,
         3,
         "The data file DATA\r\nholds every complete reading of this run, but not these data sets, whose "
         "steps passed without a reading:\r\nStage 2, cycle 1"},
        {"cycles 1 and 3 unread, idle at the end",
         {2},
         false,
         false,
         0,
         "The data file DATA\r\nholds every complete reading of this run, but not these data sets, whose "
         "steps passed without a reading:\r\nStage 2, cycles 1, 3"},
        {"cycle 2 unread, cycle 3 cut",
         {1},
         true,
         false,
         3,
         "The data file DATA\r\nholds every complete reading of this run, but not these data sets, whose "
         "steps ended before every dye was read or passed without a reading:\r\nStage 2, cycles 2, 3"},
        {"every cycle read", {1, 2, 3}, false, false, 3, ""},
        {"stopped in cycle 3, cycle 1 unread",
         {2},
         false,
         true,
         0,
         "The data file DATA\r\nholds every complete reading of this run, but not these data sets, whose "
         "steps passed without a reading:\r\nStage 2, cycle 1"},
        {"stopped in cycle 3 before its reading", {1, 2}, false, true, 3, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StartRun({PollRow(1, 1, 95, 0), PollRow(2, 1, 95, 0, 3), PollRow(2, 2, 60, kUnreadRead, 0)});
        ui.ui.boxes.clear();
        const std::string file = data.QueryODMasterRecFileName();
        opticaldata::ODDocRec& rec = analyst.Record();
        rec.OpticalDataList.clear();
        for (std::int16_t repeat : c.read)
            rec.OpticalDataList.push_back(opticaldata::testing::Reading(2, 2, repeat, kUnreadRead));
        rec.DataCount = static_cast<std::int32_t>(rec.OpticalDataList.size());
        Read(H(1, 2, 1, 1, 1));
        Read(H(1, 2, 2, 1, 3));
        if (c.cutThird) poller.NoteDroppedSet(2, 3, false);
        if (c.stopped) {
            ASSERT_EQ(state.rtuProtocolExecSend(run::exec::Stop), 0);
        }
        Read(H(c.end, 0, 2, 1, 3));
        std::string box = c.box;
        if (const auto at = box.find("DATA"); at != std::string::npos) box.replace(at, 4, file);
        EXPECT_EQ(BoxTexts(), box.empty() ? std::vector<std::string>{} : std::vector<std::string>{box});
    }
}

}  // namespace
