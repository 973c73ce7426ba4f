// The collecting steps of a run (each repeat of a stage that takes readings) that
// left no reading in its data, whatever kept them from being read: a silent or
// unplugged link, a poll that came late, a busy machine.
#pragma once

#include "protocol/to_doc.h"

#include <cstdint>
#include <vector>

namespace run {

// A stage of the protocol with a collecting step: its repeats are its collecting
// steps (melt steps when the step reads a melt curve).
struct CollectingStage {
    std::int16_t stage = 0;
    std::int16_t repeats = 0;
    bool melt = false;
    bool operator==(const CollectingStage&) const = default;
};

// One repeat of a stage.
struct StageRepeat {
    std::int16_t stage = 0;
    std::int16_t repeat = 0;
    bool melt = false;
    bool operator==(const StageRepeat&) const = default;
};

// The stages of `protocol` that collect, in protocol order.
std::vector<CollectingStage> CollectingStages(const protocol::TODocRec& protocol);

// What a run did to its collecting steps, as the program saw it.
struct RunCourse {
    std::vector<CollectingStage> stages;
    // The run went to its end; otherwise only the steps of repeats before `reached`
    // (the furthest the head was seen) were due.
    bool ended = false;
    StageRepeat reached;
    // Repeats the head was seen in (a stage extended while running runs past its count).
    std::vector<StageRepeat> seen;
    // Stages the user cut short: the stage and the last repeat it ran.
    std::vector<StageRepeat> cut;
};

// The collecting steps of `course` of which `read` (the stage and repeat of every
// reading in the data) holds none, in protocol order.
std::vector<StageRepeat> CollectingStepsWithoutReadings(const RunCourse& course,
                                                        const std::vector<StageRepeat>& read);

}  // namespace run
