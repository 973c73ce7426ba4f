// The head-status poll: one tick of the timer, at most one instrument read per
// second of the library clock, three tries before the run is ended.
#include "analysis/da_diagnostics.h"
#include "common/checked_index.h"
#include "common/diagnostics.h"
#include "common/failure.h"
#include "common/library_clock.h"
#include "common/scope_guard.h"
#include "common/wells.h"
#include "platform/ui_service.h"
#include "platform/vbnum.h"
#include "run/run_poller.h"

#include <stdexcept>

namespace run {

namespace {

using namespace modRunTimeExec;

constexpr int kTries = 3;
constexpr std::int32_t kStatusNoObject = 1000;

void returnCodeLine(const std::string& source, std::int32_t code) {
    std::string line;
    analysis::modDAUtils::FormatTorvaneReturnCodeDiagnostic(line, source, code);
    common::AddDiagnosticLine(line);
}

// The run left lost, named as Run-Time Central names it: started before this
// program, or this program's run given up (with the file of its readings).
std::string runLeftLostText(const RunGivenUp& givenUp) {
    const bool own = givenUp.IsOwn();
    std::string text = std::string("The instrument is not responding: the protocol ") +
                       (own ? "given up by this program" : "started before this program") +
                       " can no longer be followed, and Data Analysis no longer waits for its end.  ";
    if (own && !givenUp.dataFile.empty())
        text += "Its readings until then are in " + givenUp.dataFile + ".  ";
    return text +
           "Continuing in edit mode only; choose Initialize Instrument once the instrument answers again.";
}

std::string failedPollMessage(std::int32_t status, int failures) {
    switch (status) {
        case kStatusNotStored:
            return "rtuGetHeadStatus: Run being terminated because  the Protocol was not properly downloaded "
                   "prior "
                   "to calling GetHeadStatus().";
        case kStatusLibraryException:
            return "rtuGetHeadStatus: Run being terminated because " + std::to_string(failures) +
                   " consecutive calls to GetHeadStatus() failed.";
        case kStatusNoObject:
            return "rtuGetHeadStatus: Run terminated because of  a Bad pointer.";
        default:
            return {};
    }
}

}  // namespace

RunPoller::RunPoller(RunState& run, RunRoles roles, platform::Clock& clock)
    : run_(run), roles_(roles), clock_(clock) {}

HeadEvents& RunPoller::Head(std::int16_t head) {
    return common::detail::At(heads_, head);
}

void RunPoller::NewRun(std::int16_t head) {
    HeadEvents& h = Head(head);
    h = HeadEvents{};
    dropped_.clear();
    closeAfterTick_ = false;
}

void RunPoller::tick() {
    if (ticking_) return;
    const common::FlagRaised busy(ticking_);
    if (run_.QueryRunLeft() == RunState::RunLeft::GoesOn) {
        watchRunLeft();
        return;
    }
    roles_.windows.SuspendChartRepaint(true);
    rtuGetHeadStatus();
    if (closeAfterTick_) {
        // A run terminated in this tick: its open set closed (or left out when short),
        // its file saved and shown, as at the end of a run.
        closeAfterTick_ = false;
        closeRunData(false);
    }
    roles_.windows.SuspendChartRepaint(false);
    roles_.windows.ResetMousePointers();
    roles_.central.HideProgressBar();
}

void RunPoller::watchRunLeft() {
    const RunState::RunLeftSeen seen = run_.rtuCheckRunLeftEnded();
    RunCentral& central = roles_.central;
    switch (seen.what) {
        case RunState::RunLeftSeen::Running:
            central.ShowRunStartedBefore(headstate::Running, seen.timeLeft, seen.givenUp);
            return;
        case RunState::RunLeftSeen::Paused:
            central.ShowRunStartedBefore(headstate::Paused, seen.timeLeft, seen.givenUp);
            return;
        case RunState::RunLeftSeen::Ended:
            // Before the display: enabling the run buttons clears the cycle-status line.
            run_.rtuEnableRunButtons(true);
            central.ShowRunStartedBefore(headstate::Idle, -1.0f, seen.givenUp);
            break;
        case RunState::RunLeftSeen::Lost:
            central.ShowRunStartedBefore(-1, -1.0f, seen.givenUp);
            break;
        case RunState::RunLeftSeen::NotAsked:
            return;
    }
    run_.View().EnableHeadStatusTimer(false);
    // The Library's Analyze Data and the Data Analysis controls follow the run flag.
    roles_.windows.ManageDAControls(false);
    if (seen.what == RunState::RunLeftSeen::Lost)
        platform::Ui().MsgBox(runLeftLostText(seen.givenUp), platform::mb::OKOnly);
}

void RunPoller::rtuGetHeadStatus() {
    common::TrappedVoid("rtuGetHeadStatus", [&] {
        followCourse(nullptr);
        const std::int64_t now = common::LibrarySystemTime();
        const std::int16_t index = run_.rtuQueryCurrentRunIndex();
        RunListRec& entry = run_.CurrentRun();
        std::int32_t status = 0;
        int failures = 0;
        float timeLeft = -1.0f;
        // At most one read per clock second; a clock that went back opens the gate again.
        const bool read = now >= entry.LastPollTime + 1 || now < entry.LastPollTime;
        if (read) {
            ClearRemoteError();
            if (GetEstimatedTimeToComplete(index, timeLeft) != 0) {
                timeLeft = -1.0f;
                ClearRemoteError();
            }
            status = GetHeadStatus(entry.BufferHandle, entry.HeadStatus);
            if (status != 0) {
                failures = 1;
                returnCodeLine("GetHeadStatus", status);
                while (failures < kTries) {
                    const std::int32_t e = GetRemoteError();
                    if (e != 0) returnCodeLine("GetRemoteError", e);
                    ClearRemoteError();
                    status = GetHeadStatus(entry.BufferHandle, entry.HeadStatus);
                    if (status == 0) break;
                    ++failures;
                    returnCodeLine("GetHeadStatus", status);
                }
            }
        }
        if (status != 0) {
            run_.rtuEnableInitializeInstrumentMenu(true);
            // The instrument is lost: what the run collected goes to disk before any box,
            // which the user may leave unanswered for minutes.
            saveRunData("rtuGetHeadStatus");
            const std::string message = failedPollMessage(status, failures);
            if (!message.empty()) platform::Ui().MsgBox(message + dataFileHeld(), platform::mb::OKOnly);
            rtuTerminateRun(true);
            return;
        }
        // An overflow is logged with the head status; the poll goes on with the next step.
        auto resumeNext = [&](auto&& step) {
            try {
                step();
            } catch (const std::overflow_error&) {
                analysis::modDAUtils2::GenerateHeadStatusDiagnostic(entry.HeadStatus, timeLeft);
            }
        };
        if (read) {
            resumeNext([&] { entry.LastPollTime = platform::vb::CLng(static_cast<double>(now)); });
            entry.RunState = entry.HeadStatus.RunState;
            resumeNext([&] { roles_.central.DisplayHeadStatus(entry.HeadStatus, timeLeft); });
            resumeNext([&] { UpdateTimeElapsed(index); });
            resumeNext([&] { followCourse(&entry.HeadStatus); });
            resumeNext([&] { rtuUpdateRunStatus(entry.HeadStatus); });
            resumeNext([&] {
                int slot = RunState::kSpareSlot;
                for (int i = 0; i < kInstrumentSlots; ++i) {
                    if (run_.SlotRec(i).Slot == entry.HeadStatus.Slot) {
                        slot = i;
                        break;
                    }
                }
                if (run_.RunGraphStarted()) {
                    roles_.central.UpdateGraphRT(
                        entry.HeadStatus.Temperature, entry.HeadStatus.GradientTemperature,
                        common::modTCUtilities::GetSystemTimeMinutes(), run_.SlotRec(slot).Protocol, index);
                }
            });
        }
        resumeNext([&] { UpdatePCRHeadStatusDA(index, entry.HeadStatus); });
    });
}

}  // namespace run
