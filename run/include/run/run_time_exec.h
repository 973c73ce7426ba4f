// The run code's thin layer over the instrument library's thermal-cycler calls:
// one forwarder per call, the slot and head range checks, the sample-volume
// clamp, the melt-mode line, one run timer per head and the elapsed-time
// diagnostic of a running protocol.
#pragma once

#include "common/failure.h"
#include "kessrin/api.h"
#include "opticaldata/od_doc.h"

#include <cstdint>
#include <string>

namespace run {

using opticaldata::PCRHeadStatusB;

// Head run states, step states and temperature-control methods of a head status.
namespace headstate {
inline constexpr std::int32_t Idle = 0;
inline constexpr std::int32_t Running = 1;
inline constexpr std::int32_t Paused = 2;
inline constexpr std::int32_t Complete = 3;
}  // namespace headstate
namespace stepstate {
inline constexpr std::int32_t Idle = 0;
inline constexpr std::int32_t Ramping = 1;
inline constexpr std::int32_t Dwell = 2;
}  // namespace stepstate

// Bits of the instrument status word.
namespace inststatus {
inline constexpr std::int16_t Fault = 1;
inline constexpr std::int16_t Remote = 2;
inline constexpr std::int16_t SelfTest = 4;
inline constexpr std::int16_t DualHead = 8;
}  // namespace inststatus

// Commands of the protocol execution.
namespace exec {
inline constexpr std::int16_t Pause = 1;
inline constexpr std::int16_t Continue = 2;
inline constexpr std::int16_t Start = 3;
inline constexpr std::int16_t Stop = 4;
}  // namespace exec

// Temperature-control modes.
namespace tempmode {
inline constexpr std::int32_t Algorithm = 8;
inline constexpr std::int32_t SampleProbe = 9;
inline constexpr std::int32_t Block = 10;
}  // namespace tempmode

inline constexpr std::int32_t kStatusHeadOutOfRange = 1201;
inline constexpr std::int32_t kStatusSlotOutOfRange = 1202;
// The library caught a failure of the serial call.
inline constexpr std::int32_t kStatusLibraryException = 1009;

// An export of the bound table; a missing one raises 453 ("Can't find DLL entry point").
template <class Fn>
Fn Bound(Fn fn, const char* name) {
    if (!fn) common::Raise(453, name, std::string("Can't find DLL entry point ") + name + " in Kessrin");
    return fn;
}

namespace modRunTimeExec {

std::int32_t ClearRemoteError();
std::int32_t GetRemoteError();
std::int32_t InitRemoteComm(std::int32_t baud, std::int32_t retry);
std::int32_t GetInstStatus(std::int16_t& status);
std::int32_t RequestInstControl(bool remote);
std::int32_t ResetHead(std::int16_t head);
std::int32_t ClearRunProtocol(std::int32_t head, std::int32_t slot);
std::int32_t ExecProtocol(std::int32_t handle, std::int16_t command);

// 1202 for a slot outside 0..4 (no call made); `active` is false first.
std::int32_t QuerySlotActive(bool& active, std::int32_t head, std::int32_t slot);
// 1201 for a head outside 0..1, 1202 for a slot outside 0..4.
std::int32_t StoreRunProtocol(std::int32_t handle, std::int32_t head, std::int32_t slot);

// Trapped: a failure is reported under the call's name and its number answered.
std::int32_t GetEstimatedTimeToComplete(std::int32_t head, float& time);
// Reads the head status; the elapsed-time diagnostic runs whatever the read answered.
std::int32_t GetHeadStatus(std::int32_t handle, PCRHeadStatusB& status);
std::int32_t RequestHotStartMode(bool on, std::int32_t head, float temperature);
std::int32_t RequestMeltPointMode(bool on, std::int32_t head, float offset);
std::int32_t RequestTemperatureControlMode(std::int32_t mode, std::int32_t head, float value);
// The sample volume sent for the algorithm mode: whole microlitres (halves to
// even) within 15..100; other modes send the value unchanged.
float TemperatureControlValue(std::int32_t mode, float value);

// Run timers, minutes of the library clock.
void InitRunTimer(std::int16_t head);
void UpdateTimeElapsed(std::int16_t head);
double QueryRunStartTime(std::int16_t head);
double QueryTimeElapsed(std::int16_t head);

// While the head runs, one elapsed-time line and the head-status line, to the
// diagnostics log and to the elapsed-time file, about once a minute.
void GenElapsedRunTimeDiagnostic(std::int16_t head, const PCRHeadStatusB& status);
// The file of the elapsed-time lines.
std::string ElapsedRunTimeFilePath();
// Forgets the timers and the last logged time (a new program, a test).
void ResetRunTimers();

// kind 1 instrument status bit, 2 head run state, 3 step state, 4 temperature
// method; "Unknown" for anything else.
std::string LookupStatusName(std::int16_t kind, std::int32_t value);

}  // namespace modRunTimeExec

// Brings the library clock of the run code onto the library's TclGetSystemTime.
void BindLibraryClock();

}  // namespace run
