// The data sets of a run's own readings that the analysis cut as incomplete: a
// collecting step (or a melt step) that ended before one complete reading of every
// dye was taken; and the collecting steps that passed without any reading. The run
// goes on collecting; the user learns of them once, at its end.
#include "common/failure.h"
#include "platform/files.h"
#include "platform/ui_service.h"
#include "protocol/run_load.h"
#include "run/missed_steps.h"
#include "run/run_poller.h"

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <utility>

namespace run {

namespace {

// Builds the message about missing data sets and the text that says which readings the data file
// holds. While a run goes on, followCourse tracks how far the protocol has got, and NoteDroppedSet
// and NoteRepeatsCut collect what was cut in dropped_ and course_.cut. AdviseDroppedSets then adds
// the repeats without a reading, shows one message and leaves dropped_ and course_ empty.
// dataFileHeld changes none of this state and works from the readings kept and the state of the
// file.
const std::string kCrLf = "\r\n";

}  // namespace

// Finds gaps only between the lowest and the highest repeat of a stage; what lies before the first
// or after the last is not seen here. With repeats 3, 4 and 6 read, it notes 5.
void RunPoller::noteUnreadRepeats() {
    // Per stage (melt steps apart), the repeats read, kept or cut; a repeat between
    // two read ones that has no reading was passed by the poll (a late poll on a
    // busy machine).
    std::map<std::pair<std::int16_t, bool>, std::set<std::int16_t>> read;
    for (const RunData::ReadRepeat& r : roles_.data.QueryReadRepeats())
        if (r.stage > 0 && r.repeat > 0) read[{r.stage, r.melt}].insert(r.repeat);
    // Cut sets count as read here, so they are not taken for gaps and can themselves bound one.
    for (const DroppedSet& d : dropped_)
        if (d.stage > 0 && d.repeat > 0) read[{d.stage, d.melt}].insert(d.repeat);
    for (const auto& [stage, repeats] : read) {
        for (std::int16_t r = *repeats.begin(); r < *repeats.rbegin(); ++r)
            if (repeats.count(r) == 0) NoteDroppedSet(stage.first, r, stage.second);
    }
}

// Either flag keeps the answer true after the protocol has stopped, whichever head is asked about.
bool RunPoller::AnalysesRunData(std::int16_t head) const {
    return endingRun_ || closeAfterTick_ || run_.IsProtocolRunning(head);
}

// Keeps one entry per set however often it is reported. AdviseDroppedSets relies on this when it
// compares the size of dropped_ before and after its search.
void RunPoller::NoteDroppedSet(std::int16_t stage, std::int16_t repeat, bool melt) {
    const DroppedSet set{stage, repeat, melt};
    if (std::find(dropped_.begin(), dropped_.end(), set) == dropped_.end()) dropped_.push_back(set);
}

void RunPoller::followCourse(const PCRHeadStatusB* status) {
    // Comes before the check on status, so a new run number discards the old course even when
    // there is no status yet.
    if (courseRun_ != run_.RunNumber()) {
        courseRun_ = run_.RunNumber();
        course_ = RunCourse{};
        course_.stages = CollectingStages(run_.SlotRec(0).Protocol);
    }
    if (status == nullptr || status->Stage <= 0 || status->Repeat <= 0) return;
    if (status->RunState != headstate::Running && status->RunState != headstate::Paused) return;
    const StageRepeat at{status->Stage, status->Repeat, false};
    // The stage is compared first, then the repeat: stage 3 repeat 1 is further than stage 2
    // repeat 40, and a later, lower position does not pull reached back.
    if (std::make_pair(at.stage, at.repeat) > std::make_pair(course_.reached.stage, course_.reached.repeat))
        course_.reached = at;
    // One entry per stage, holding its highest repeat: positions 2/5, 2/6 and 3/1 leave 2/6 and
    // 3/1.
    auto seen = std::find_if(course_.seen.begin(), course_.seen.end(),
                             [&](const StageRepeat& s) { return s.stage == at.stage; });
    if (seen == course_.seen.end())
        course_.seen.push_back(at);
    else
        seen->repeat = std::max(seen->repeat, at.repeat);
}

void RunPoller::NoteRepeatsCut(std::int16_t head) {
    const PCRHeadStatusB& status = Head(head).LastHeadStatus;
    if (status.Stage > 0) course_.cut.push_back({status.Stage, status.Repeat, false});
}

void RunPoller::AdviseDroppedSets(bool unreadToo) {
    common::TrappedVoid("AdviseDroppedSets", [&] {
        // Taken out before the early returns below, so that no path leaves this course behind for
        // a later call.
        RunCourse course;
        std::swap(course, course_);
        // A persistent well-factor collection keeps no data file.
        if (run_.rtuQueryPcolRunType() == protocol::runtype::PersistentWellFactor) {
            dropped_.clear();
            return;
        }
        // Sets noted up to here were cut; whatever makes dropped_ grow afterwards went unread. The
        // two counts choose the wording of the message.
        const std::size_t cut = dropped_.size();
        if (unreadToo) noteUnreadRepeats();
        std::vector<StageRepeat> read;
        for (const RunData::ReadRepeat& r : roles_.data.QueryReadRepeats())
            read.push_back({r.stage, r.repeat, r.melt});
        course.ended = unreadToo;
        for (const StageRepeat& s : CollectingStepsWithoutReadings(course, read))
            NoteDroppedSet(s.stage, s.repeat, s.melt);
        if (dropped_.empty()) return;
        const bool someCut = cut > 0;
        const bool someUnread = dropped_.size() > cut;
        std::vector<DroppedSet> sets;
        // Empties dropped_, so a second call does not report the same sets again.
        sets.swap(dropped_);
        // Puts cycles before melt steps within a stage. The loop below joins only neighbours, so
        // sets of one stage and kind must stand together.
        std::stable_sort(sets.begin(), sets.end(), [](const DroppedSet& a, const DroppedSet& b) {
            if (a.stage != b.stage) return a.stage < b.stage;
            return a.melt != b.melt ? b.melt : a.repeat < b.repeat;
        });
        std::string lines;
        // The inner loop moves i on, past one whole group at a time. Cycles 4 and 7 and melt step
        // 1 of stage 2 give the lines "Stage 2, cycles 4, 7" and "Stage 2, melt step 1".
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
        const std::string why = someCut && someUnread
                                    ? "ended before every dye was read or passed without a reading"
                                : someCut ? "ended before every dye was read"
                                          : "passed without a reading";
        const std::string file = roles_.data.QueryODMasterRecFileName();
        platform::Ui().MsgBox("The data file " + file + kCrLf +
                                  "holds every complete reading of this run, but not these data sets, whose "
                                  "steps " +
                                  why + ":" + lines,
                              platform::mb::Exclamation);
    });
}

// Returns an empty text when the file has no name, does not exist or lags behind unsaved data,
// since the readings in memory would then not describe it.
std::string RunPoller::dataFileHeld() {
    std::string text;
    common::TrappedVoid("dataFileHeld", [&] {
        if (run_.rtuQueryPcolRunType() == protocol::runtype::PersistentWellFactor) return;
        const std::string file = roles_.data.QueryODMasterRecFileName();
        if (file.empty() || roles_.data.QueryODMasterRecDirtyState() || !platform::files::Exists(file))
            return;
        // Per stage (melt steps apart), the repeats read, as runs "1 to 12".
        std::map<std::pair<std::int16_t, bool>, std::set<std::int16_t>> held;
        for (const RunData::ReadRepeat& r : roles_.data.QueryReadRepeats())
            if (r.stage > 0 && r.repeat > 0) held[{r.stage, r.melt}].insert(r.repeat);
        std::string lines;
        for (const auto& [stage, repeats] : held) {
            std::string runs;
            for (auto at = repeats.begin(); at != repeats.end();) {
                const std::int16_t first = *at;
                std::int16_t last = first;
                // Extends the run while the repeats follow on: 1, 2, 3, 5 becomes "1 to 3, 5".
                for (++at; at != repeats.end() && *at == last + 1; ++at) last = *at;
                runs += (runs.empty() ? "" : ", ") + std::to_string(first);
                if (last != first) runs += " to " + std::to_string(last);
            }
            // Counts repeats, not runs, so a single run such as "1 to 12" still gets the plural.
            const bool one = repeats.size() == 1;
            const std::string what =
                stage.second ? (one ? "melt step " : "melt steps ") : (one ? "cycle " : "cycles ");
            lines += kCrLf + "Stage " + std::to_string(stage.first) + ", " + what + runs;
        }
        text =
            kCrLf + kCrLf + "The data file " + file + kCrLf +
            (lines.empty() ? "holds no readings of this run." : "holds these readings of this run:" + lines);
    });
    return text;
}

}  // namespace run
