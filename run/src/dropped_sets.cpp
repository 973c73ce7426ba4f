// The data sets of a run's own readings that the analysis cut as incomplete: a
// collecting step (or a melt step) that ended before one complete reading of every
// dye was taken. The run goes on collecting; the user learns of them once, at its end.
#include "common/failure.h"
#include "platform/ui_service.h"
#include "run/run_poller.h"

#include <algorithm>
#include <string>

namespace run {

namespace {

const std::string kCrLf = "\r\n";

}  // namespace

bool RunPoller::AnalysesRunData(std::int16_t head) const {
    return endingRun_ || run_.IsProtocolRunning(head);
}

void RunPoller::NoteDroppedSet(std::int16_t stage, std::int16_t repeat, bool melt) {
    const DroppedSet set{stage, repeat, melt};
    if (std::find(dropped_.begin(), dropped_.end(), set) == dropped_.end()) dropped_.push_back(set);
}

void RunPoller::AdviseDroppedSets() {
    common::TrappedVoid("AdviseDroppedSets", [&] {
        if (dropped_.empty()) return;
        std::vector<DroppedSet> sets;
        sets.swap(dropped_);
        std::stable_sort(sets.begin(), sets.end(), [](const DroppedSet& a, const DroppedSet& b) {
            return a.stage != b.stage ? a.stage < b.stage : a.repeat < b.repeat;
        });
        std::string lines;
        for (std::size_t i = 0; i < sets.size();) {
            const DroppedSet& first = sets[i];
            std::string repeats;
            std::size_t count = 0;
            for (; i < sets.size() && sets[i].stage == first.stage && sets[i].melt == first.melt;
                 ++i, ++count)
                repeats += (count == 0 ? "" : ", ") + std::to_string(sets[i].repeat);
            const std::string what = first.melt ? (count == 1 ? "melt step " : "melt steps ")
                                                : (count == 1 ? "cycle " : "cycles ");
            lines += kCrLf + "Stage " + std::to_string(first.stage) + ", " + what + repeats;
        }
        const std::string file = roles_.data.QueryODMasterRecFileName();
        platform::Ui().MsgBox("The data file " + file + kCrLf +
                                  "holds every complete reading of this run, but not these data sets, whose "
                                  "steps ended before every dye was read:" +
                                  lines,
                              platform::mb::Exclamation);
    });
}

}  // namespace run
