// The simulated cycler can hold each dwell until it is let go (tcsim --hold-dwells,
// ThermalCycler::SetHoldDwells). A test whose subject is not the protocol's timing
// lets a step go once the program is done with it: the program has read the head in
// the step's dwell and, where its run reads that step, holds one complete reading of
// it, a reading group in which every filter pair of the run closed its exposure
// multiplet. The serial line carries no camera command (the camera is the library's
// own), so only the test, which sees the program's readings, can tell the instrument.
// A busy machine then slows the run with the program instead of cutting its readings.
#pragma once

#include "analysis/data_analyst.h"
#include "app/program.h"
#include "opticaldata/od_doc.h"
#include "protocol/to_doc.h"
#include "run/camera_control.h"
#include "run/run_time_exec.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <utility>

namespace runroad {

// A step of a head, counted from 1 as the program counts it.
struct HeadStep {
    int head = 0;
    int stage = 0;
    int step = 0;
    int repeat = 0;
    bool operator==(const HeadStep&) const = default;
};

class ProgramDoneWithStep {
public:
    // The step of head 0 that `program` is done with and that was not named before.
    std::optional<HeadStep> Next(app::Program& program) {
        const analysis::HeadRunState& head = program.Analyst().HeadState(0);
        const opticaldata::PCRHeadStatusB& status = head.Status;
        if (status.RunState != run::headstate::Running) {
            // A later run may pass the same step numbers again.
            named_.reset();
            return std::nullopt;
        }
        if (status.StepState != run::stepstate::Dwell) return std::nullopt;
        const HeadStep step{0, status.Stage, status.Step, status.Repeat};
        if (named_ == step) return std::nullopt;
        if (Reads(head.StepCollectionFlags) && !HasCompleteReading(program, step)) return std::nullopt;
        named_ = step;
        return step;
    }

    // A step with these flags gets the program's readings.
    static bool Reads(std::int16_t flags) {
        return (flags & (protocol::dcflag::Collect | protocol::dcflag::WellFactorCollect)) != 0;
    }

    // The program's readings of `step` hold a group in which every filter pair of the
    // run closed its multiplet.
    static bool HasCompleteReading(app::Program& program, const HeadStep& step) {
        const std::size_t pairs = program.Run().Camera().FilterPairSequence().size();
        if (pairs == 0) return true;  // nothing to read
        const opticaldata::ODDocRec& rec = program.Analyst().Record();
        const std::size_t count =
            std::min(rec.OpticalDataList.size(), static_cast<std::size_t>(std::max(rec.DataCount, 0)));
        std::map<std::int32_t, std::set<std::pair<int, int>>> closed;
        for (std::size_t i = 0; i < count; ++i) {
            const opticaldata::OpticalDataListHeaderB& h = rec.OpticalDataList[i].Header;
            if (h.HeadStatus.Stage != step.stage || h.HeadStatus.Step != step.step ||
                h.HeadStatus.Repeat != step.repeat || h.MultipletClosed == 0)
                continue;
            auto& group = closed[h.ReadingGroup];
            group.insert({h.ExcitationPosition, h.EmissionPosition});
            if (group.size() >= pairs) return true;
        }
        return false;
    }

private:
    std::optional<HeadStep> named_;
};

}  // namespace runroad
