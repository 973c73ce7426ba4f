/*
 * Works out which collecting steps of a protocol a run went through without leaving readings.
 * CollectingStages condenses the thermal table into one entry per stage that collects, and
 * CollectingStepsWithoutReadings takes such a list within the course and checks its stages, repeat
 * by repeat, against the readings held.
 */
#include "run/missed_steps.h"

#include <algorithm>
#include <optional>
#include <set>
#include <utility>

namespace run {

std::vector<CollectingStage> CollectingStages(const protocol::TODocRec& protocol) {
    std::vector<CollectingStage> stages;
    const std::size_t rows =
        std::min(protocol.ThermalRows.size(),
                 static_cast<std::size_t>(std::max<std::int16_t>(protocol.Header.ThermalRowCount, 0)));
    std::optional<CollectingStage> open;
    bool collects = false;
    // The extra pass at i == rows closes the last stage; it breaks out before ThermalRows[i] is
    // read.
    for (std::size_t i = 0; i <= rows; ++i) {
        // A stage's later rows carry no cycle number (or its own again).
        const bool starts = i == rows || (protocol.ThermalRows[i].Cycle != protocol::kNotGiven16 &&
                                          (!open || protocol.ThermalRows[i].Cycle != open->stage));
        if (starts) {
            if (open && collects) stages.push_back(*open);
            if (i == rows) break;
            const protocol::ThermalTableRec& first = protocol.ThermalRows[i];
            open = CollectingStage{first.Cycle, std::max<std::int16_t>(first.Repeats, 1), false};
            collects = false;
        }
        const std::uint16_t flags = static_cast<std::uint16_t>(protocol.ThermalRows[i].Flags);
        if (!open || (flags & protocol::dcflag::Collect) == 0) continue;
        collects = true;
        if ((flags & protocol::dcflag::MeltCurve) != 0) open->melt = true;
    }
    return stages;
}

std::vector<StageRepeat> CollectingStepsWithoutReadings(const RunCourse& course,
                                                        const std::vector<StageRepeat>& read) {
    std::set<std::pair<std::int16_t, std::int16_t>> held;
    for (const StageRepeat& r : read) held.insert({r.stage, r.repeat});
    // Pairs compare by stage first, then by repeat: if the run stopped with {2, 5} reached, stage
    // 2 owes repeats 1 to 4 and stage 3 owes none.
    const std::pair<std::int16_t, std::int16_t> reached{course.reached.stage, course.reached.repeat};
    std::vector<StageRepeat> missed;
    for (const CollectingStage& s : course.stages) {
        std::int16_t last = s.repeats;
        // A stage extended while it ran: its repeats as far as they were seen or read.
        for (const std::vector<StageRepeat>* list : {&course.seen, &read})
            for (const StageRepeat& r : *list)
                if (r.stage == s.stage) last = std::max(last, r.repeat);
        // Cuts come after extensions and so win over them: 40 programmed, 45 seen and a cut at 43
        // give 43.
        for (const StageRepeat& c : course.cut)
            if (c.stage == s.stage) last = std::min(last, c.repeat);
        // The repeat > 0 test ends the loop when last is 32767 and the counter wraps to a negative
        // value.
        for (std::int16_t repeat = 1; repeat > 0 && repeat <= last; ++repeat) {
            // A run stopped early owed only the steps it had passed.
            if (!course.ended && std::make_pair(s.stage, repeat) >= reached) break;
            if (held.count({s.stage, repeat}) == 0) missed.push_back({s.stage, repeat, s.melt});
        }
    }
    return missed;
}

}  // namespace run
