/*
 * Forwards run, head and protocol requests to the instrument library and keeps the elapsed run
 * time of two heads. A wrapper picks an entry from the library's function table, passes it through
 * Bound with its name, and hands the library's status back to the caller. The timers hold minutes:
 * InitRunTimer sets the start, UpdateTimeElapsed refreshes the elapsed value, and the queries
 * return what was last stored. GetHeadStatus also feeds the elapsed-time log, which reads that
 * stored value, so UpdateTimeElapsed has to run first for the log to move on. Both timers and the
 * last logged time are process-wide statics shared by all callers.
 */
#include "run/run_time_exec.h"

#include "analysis/da_diagnostics.h"
#include "common/checked_index.h"
#include "common/diagnostics.h"
#include "common/diagnostics_log.h"
#include "common/fault_services.h"
#include "common/frmDiagnosticsMngr.h"
#include "common/library_clock.h"
#include "common/wells.h"
#include "platform/clock.h"
#include "platform/paths.h"
#include "platform/vbdate.h"
#include "platform/vbnum.h"

#include <array>
#include <cmath>

namespace run {

namespace {

const kessrin::KessrinApi& api() {
    return kessrin::Kessrin();
}

struct RunTimer {
    double Start = 0.0;
    double Elapsed = 0.0;
};

std::array<RunTimer, 2>& timers() {
    static std::array<RunTimer, 2> t{};
    return t;
}

// Holds the exact minutes of the last log entry, one value for both heads. Zero means nothing has
// been logged since the last reset.
double& lastElapsedLogged() {
    static double last = 0.0;
    return last;
}

RunTimer& timer(std::int16_t head) {
    return common::detail::At(timers(), head);
}

// The accepted protocol slots are 0 to 4 inclusive.
bool validSlot(std::int32_t slot) {
    return slot >= 0 && slot <= 4;
}

}  // namespace

namespace modRunTimeExec {

std::int32_t ClearRemoteError() {
    return Bound(api().TcrClearRemoteError, "TcrClearRemoteError")();
}

std::int32_t GetRemoteError() {
    return Bound(api().TcrGetRemoteError, "TcrGetRemoteError")();
}

std::int32_t InitRemoteComm(std::int32_t baud, std::int32_t retry) {
    return Bound(api().TcrInitRemoteComm, "TcrInitRemoteComm")(baud, retry);
}

std::int32_t GetInstStatus(std::int16_t& status) {
    return Bound(api().TcrGetInstStatus, "TcrGetInstStatus")(&status);
}

std::int32_t RequestInstControl(bool remote) {
    return Bound(api().TcrRequestInstControl, "TcrRequestInstControl")(remote ? 1 : 0);
}

std::int32_t ResetHead(std::int16_t head) {
    return Bound(api().TcrResetHead, "TcrResetHead")(head);
}

std::int32_t ClearRunProtocol(std::int32_t head, std::int32_t slot) {
    return Bound(api().TcrClearRunProtocol, "TcrClearRunProtocol")(head, slot);
}

std::int32_t ExecProtocol(std::int32_t handle, std::int16_t command) {
    return Bound(api().TcrExecProtocol, "TcrExecProtocol")(handle, command);
}

// Clears the answer before the slot check, so a refused slot reports inactive as well as an error
// status. The library fills a 32-bit integer rather than a bool, hence the local value, which
// starts at zero and is turned into a flag afterwards. The head is passed on unchecked.
std::int32_t QuerySlotActive(bool& active, std::int32_t head, std::int32_t slot) {
    active = false;
    if (!validSlot(slot)) return kStatusSlotOutOfRange;
    std::int32_t value = 0;
    std::int32_t status = Bound(api().TcrQuerySlotActive, "TcrQuerySlotActive")(&value, head, slot);
    active = value != 0;
    return status;
}

// Checks the head (0 or 1) before the slot (0 to 4), so when both are out of range the head status
// is the one returned. Nothing reaches the library unless both pass.
std::int32_t StoreRunProtocol(std::int32_t handle, std::int32_t head, std::int32_t slot) {
    if (head < 0 || head > 1) return kStatusHeadOutOfRange;
    if (!validSlot(slot)) return kStatusSlotOutOfRange;
    return Bound(api().TcrStoreRunProtocol, "TcrStoreRunProtocol")(handle, head, slot);
}

std::int32_t GetEstimatedTimeToComplete(std::int32_t head, float& time) {
    return common::Trapped("GetEstimatedTimeToComplete", [&] {
        return Bound(api().TcrGetEstimatedTimeToComplete, "TcrGetEstimatedTimeToComplete")(head, &time);
    });
}

std::int32_t GetHeadStatus(std::int32_t handle, PCRHeadStatusB& status) {
    return common::Trapped("GetHeadStatus", [&] {
        std::int32_t result =
            Bound(api().TcrGetHeadStatusGradient, "TcrGetHeadStatusGradient")(handle, &status);
        // The handle does not give a timer index, so the head is asked of the run services. The
        // log entry is a side effect of polling; the caller still gets the library's own result.
        GenElapsedRunTimeDiagnostic(common::RunServices().QueryODMasterRecHead(), status);
        return result;
    });
}

std::int32_t RequestHotStartMode(bool on, std::int32_t head, float temperature) {
    return common::Trapped("RequestHotStartMode", [&] {
        return Bound(api().TcrRequestHotStartMode, "TcrRequestHotStartMode")(on ? 1 : 0, head, temperature);
    });
}

// The request goes out first so that the diagnostic line can carry its outcome. The line is built
// only when the CameraSettings diagnostic is on, and the status is returned in either case.
std::int32_t RequestMeltPointMode(bool on, std::int32_t head, float offset) {
    return common::Trapped("RequestMeltPointMode", [&] {
        std::int32_t status =
            Bound(api().TcrRequestMeltPointMode, "TcrRequestMeltPointMode")(on ? 1 : 0, head, offset);
        if (common::DADiagnostics().CameraSettings) {
            std::string line = on ? "IC: Melt Mode ON, Temp offset= " + platform::vb::ToTextSingle(offset)
                                  : std::string("IC: Melt Mode OFF");
            if (status != 0) line += " - FAILED";
            common::AddDiagnosticLine(line);
        }
        return status;
    });
}

// Only algorithm mode changes the value: it is rounded to a whole number, halves going to the even
// neighbour, then held between 15 and 100. So 60.5 becomes 60, 61.5 becomes 62, 120 becomes 100
// and 4 becomes 15. The other modes return the value untouched, fractions and out-of-range numbers
// included.
float TemperatureControlValue(std::int32_t mode, float value) {
    if (mode != tempmode::Algorithm) return value;
    double whole = platform::vb::RoundHalfEven(value);
    // NaN compares false with both limits and would pass through the clamps below, so it is
    // replaced by the lower limit first.
    if (std::isnan(whole)) whole = 15.0;
    if (whole > 100.0) whole = 100.0;
    if (whole < 15.0) whole = 15.0;
    return static_cast<float>(whole);
}

std::int32_t RequestTemperatureControlMode(std::int32_t mode, std::int32_t head, float value) {
    return common::Trapped("RequestTemperatureControlMode", [&] {
        return Bound(api().TcrRequestTemperatureControlMode, "TcrRequestTemperatureControlMode")(
            mode, head, TemperatureControlValue(mode, value));
    });
}

// Elapsed goes back to zero with the new start. That drop is also what makes the log start a new
// file, since the next logged time is below the last one.
void InitRunTimer(std::int16_t head) {
    RunTimer& t = timer(head);
    t.Start = common::modTCUtilities::GetSystemTimeMinutes();
    t.Elapsed = 0.0;
}

void UpdateTimeElapsed(std::int16_t head) {
    RunTimer& t = timer(head);
    t.Elapsed = common::modTCUtilities::GetSystemTimeMinutes() - t.Start;
}

double QueryRunStartTime(std::int16_t head) {
    return timer(head).Start;
}

double QueryTimeElapsed(std::int16_t head) {
    return timer(head).Elapsed;
}

std::string ElapsedRunTimeFilePath() {
    return platform::paths::Join(platform::paths::ProgramFolder(), "ParvexZeltDiagsSpec1.txt");
}

// Clears the last logged time along with both timers, so the next entry for a running head begins
// a new file.
void ResetRunTimers() {
    timers() = {};
    lastElapsedLogged() = 0.0;
}

void GenElapsedRunTimeDiagnostic(std::int16_t head, const PCRHeadStatusB& status) {
    if (status.RunState != headstate::Running) return;
    const double e = QueryTimeElapsed(head);
    const double r = platform::vb::RoundHalfEven(e);
    double& last = lastElapsedLogged();
    bool newFile = false;
    // A first entry, or a time that has gone backwards because a timer was restarted, starts a new
    // file and skips the rounding test.
    if (last == 0.0 || e < last) {
        newFile = true;
    } else if (!(r > last)) {
        return;
    }
    std::string headLine;
    analysis::modDAUtils::FormatPCRHeadStatusBDiagnostic(headLine, status);
    const std::vector<std::string> lines{"Elapsed run time, minutes: " + platform::vb::Format(e, "000.0"),
                                         headLine};
    for (const auto& line : lines) common::AddDiagnosticLine(line);
    const std::string path = ElapsedRunTimeFilePath();
    // The date heading has to be written before the entry lines, which follow with the last
    // argument true.
    if (newFile) {
        const platform::vb::DateParts now = platform::vb::LocalDateParts(common::LibrarySystemTime());
        common::modDiags::WriteStringToFile(
            path,
            platform::vb::FormatDate(now, "dddd, mmm d yyyy") + "  " + platform::vb::FormatDate(now, "h:m:s"),
            false);
    }
    common::modDiags::WriteStringArrayToFile(path, lines, true);
    // Keeps the exact time, not the rounded one, because the backwards test above compares exact
    // times.
    last = e;
}

// Kind 1 values are single bits, while kinds 2 to 4 are indexes counted from zero. For kind 1, 4
// gives "Self-Test", but 3 has two bits set, equals no single bit and gives "Unknown". For kind 2,
// 3 gives "Complete" and 4 is past the table.
std::string LookupStatusName(std::int16_t kind, std::int32_t value) {
    static const char* const kInst[] = {"Fault", "Remote", "Self-Test", "Dual Head"};
    static const char* const kRun[] = {"Idle", "Running", "Paused", "Complete"};
    static const char* const kStep[] = {"Idle", "Ramping", "Dwell"};
    static const char* const kMethod[] = {"Algorithm", "Block", "Sample"};
    switch (kind) {
        case 1:
            for (int bit = 0; bit < 4; ++bit) {
                if (value == (1 << bit)) return kInst[bit];
            }
            return "Unknown";
        case 2:
            return value >= 0 && value < 4 ? kRun[value] : "Unknown";
        case 3:
            return value >= 0 && value < 3 ? kStep[value] : "Unknown";
        case 4:
            return value >= 0 && value < 3 ? kMethod[value] : "Unknown";
        default:
            return "Unknown";
    }
}

}  // namespace modRunTimeExec

// Makes the instrument library's clock the source of the program's library time. If the entry is
// absent or returns a nonzero status, that one reading comes from the system clock instead; the
// choice is made afresh at every reading.
void BindLibraryClock() {
    common::SetLibrarySystemTimeSource([]() -> std::int64_t {
        std::int32_t seconds = 0;
        auto fn = api().TclGetSystemTime;
        if (!fn || fn(&seconds) != 0) return platform::SystemClock::Instance().WallSeconds();
        return seconds;
    });
}

}  // namespace run
