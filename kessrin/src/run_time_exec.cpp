/*
 * Sends thermal cycler commands through the function table of Remote() and turns the link's
 * replies, where 0 means failure, into status codes. Methods that take a buffer handle ask the
 * document at which head and slot its protocol is stored, so StoreRunProtocol has to succeed
 * before they can work. Two results are kept between calls: the last head status read and the last
 * run protocol built. Status queries refresh the first and then convert it for the caller.
 */
#include "run_time_exec.h"

#include "remote_api.h"
#include "run_protocol.h"
#include "tcd_doc.h"

namespace kessrin {

namespace {

constexpr std::int32_t kEstimatedTimeParameter = 24;
constexpr std::int32_t kHeadRunning = HEAD_RUNNING;
constexpr Status kHeadStatusUnreadable = 1201;
constexpr Status kClearRefused = 1204;
constexpr Status kNotStored = 1205;
constexpr Status kHeadBusy = 1206;
constexpr Status kBadExecMode = 1116;

// A missing link answers as a link that failed: 0.
template <class Fn, class... Args>
std::int32_t Call(Fn fn, Args... args) {
    return fn ? fn(args...) : 0;
}

// Whether a call that answered 0 failed on the link, rather than reporting a zero.
bool LinkFailed() {
    return Call(Remote().GetRemoteError) != 0;
}

}  // namespace

RunTimeExec::RunTimeExec(TCDDoc* document) : document_(document) {}

// Common path of all instrument commands. The link only says yes or no, so each caller chooses the
// code that a refusal returns.
Status RunTimeExec::Control(std::int32_t command, std::int32_t head, std::int32_t value, Status refused) {
    return Call(Remote().InstrumentControl, command, head, value) == 0 ? refused : status::kOk;
}

bool RunTimeExec::ReadHeadStatus(std::int32_t head) {
    // Reads into a copy, so a failed call cannot damage the last good status, which other callers
    // may still convert.
    RemoteHeadStatusRec2 read = lastHeadStatus_;
    if (Call(Remote().GetHeadStatus2, &read, head) == 0) return false;
    lastHeadStatus_ = read;
    return true;
}

// Returns kNotStored for a buffer the document knows but that is not on the instrument; head and
// slot are only meaningful with kOk.
Status RunTimeExec::Locate(std::int16_t handle, std::int32_t& head, std::int32_t& slot) const {
    if (!document_) return status::kObjectMissing;
    std::int32_t stored = 0;
    Status s = document_->QueryStoredRunProtocol(handle, stored, head, slot);
    if (s != status::kOk) return s;
    return stored == 0 ? kNotStored : status::kOk;
}

// The mode is translated before the buffer is looked up, so a wrong mode gives kBadExecMode even
// with an unknown handle, and nothing is sent.
Status RunTimeExec::ExecProtocol(std::int16_t handle, std::int32_t mode) {
    std::int32_t command = 0;
    switch (mode) {
        case kExecPause:
            command = IC_PAUSE;
            break;
        case kExecContinue:
            command = IC_CONTINUE;
            break;
        case kExecStart:
            command = IC_START;
            break;
        case kExecTerminate:
            command = IC_TERMINATE;
            break;
        default:
            return kBadExecMode;
    }
    std::int32_t head = 0, slot = 0;
    Status s = Locate(handle, head, slot);
    if (s != status::kOk) return s;
    // The slot travels as the command's value.
    return Control(command, head, slot, status::kException);
}

// Overwrites the kept record even when it fails, so RunProtocol() may then show a partly converted
// protocol.
Status RunTimeExec::BuildRunProtocol(std::int16_t handle) {
    if (!document_) return status::kObjectMissing;
    return kessrin::BuildRunProtocol(*document_, handle, runProtocol_);
}

// Works in a fixed order: read the head's state, refuse if it is running, build, send, and only
// then note the place in the document. A failure at any earlier step leaves the document's note of
// where the protocol is stored unchanged.
Status RunTimeExec::StoreRunProtocol(std::int16_t handle, std::int32_t head, std::int32_t slot) {
    if (!document_) return status::kObjectMissing;
    // Needs a fresh read, since the kept status may be old or belong to another head.
    if (!ReadHeadStatus(head)) return kHeadStatusUnreadable;
    if (lastHeadStatus_.runState == kHeadRunning) return kHeadBusy;
    Status s = BuildRunProtocol(handle);
    if (s != status::kOk) return s;
    if (Call(Remote().StoreRunProtocol2, &runProtocol_, head, slot) == 0) return status::kException;
    return document_->SetStoredRunProtocol(handle, head, slot);
}

// The instrument comes first: if it refuses, the document goes on listing the protocol as stored.
Status RunTimeExec::ClearRunProtocol(std::int32_t head, std::int32_t slot) {
    if (Call(Remote().ClearRunProtocol, head, slot) == 0) return kClearRefused;
    // No buffer stored there is no failure of the clear.
    if (document_) document_->ForgetStoredRunProtocol(head, slot);
    return status::kOk;
}

Status RunTimeExec::ReadStoredHeadStatus(std::int16_t handle) {
    std::int32_t head = 0, slot = 0;
    Status s = Locate(handle, head, slot);
    if (s != status::kOk) return s;
    return ReadHeadStatus(head) ? status::kOk : status::kException;
}

// The caller's record is filled only after a successful read and stays untouched otherwise.
Status RunTimeExec::GetHeadStatus(std::int16_t handle, HeadStatusRec& rec) {
    Status s = ReadStoredHeadStatus(handle);
    if (s == status::kOk) FillHeadStatusRec(rec);
    return s;
}

Status RunTimeExec::GetHeadStatusGradient(std::int16_t handle, PCRHeadStatusB& rec) {
    Status s = ReadStoredHeadStatus(handle);
    // This call is virtual, so a derived class can supply the record's values in its own way.
    if (s == status::kOk) FillPCRHeadStatusB(rec);
    return s;
}

// A slot is active only if the head is running and runs this very slot. active is also 0 when the
// read fails, so only the status tells the two apart.
Status RunTimeExec::QuerySlotActive(std::int32_t& active, std::int32_t head, std::int32_t slot) {
    active = 0;
    if (!ReadHeadStatus(head)) return kHeadStatusUnreadable;
    active = lastHeadStatus_.runState == kHeadRunning && lastHeadStatus_.slot == slot ? 1 : 0;
    return status::kOk;
}

// The link answers in tenths of a second: 1234 becomes 123.4. seconds is written on failure too,
// as 0.
Status RunTimeExec::GetEstimatedTimeToComplete(std::int32_t head, float& seconds) {
    const std::int32_t tenths = Call(Remote().GetSlaveParameter, kEstimatedTimeParameter, head);
    seconds = static_cast<float>(tenths / 10.0);
    // A failed read is not "no time left".
    if (tenths == 0 && LinkFailed()) return status::kException;
    return status::kOk;
}

Status RunTimeExec::GetInstStatus(std::int16_t& word) {
    const std::int32_t answer = Call(Remote().GetInstrumentStatus);
    // Keeps the low 16 bits, so 0x8000 comes out as -32768. The test below uses the full answer,
    // because a nonzero answer may still have a zero low word.
    word = static_cast<std::int16_t>(answer & 0xFFFF);
    // A failed read is not "no status bit set".
    if (answer == 0 && LinkFailed()) return status::kException;
    return status::kOk;
}

Status RunTimeExec::RequestInstControl(std::int32_t request) {
    return Control(request != 0 ? IC_REQUEST_REMOTE : IC_RELEASE_REMOTE, 0, 0, status::kException);
}

// The temperature is sent in whole tenths, truncated: 94.5 goes out as 945. The melt point request
// below does the same.
Status RunTimeExec::RequestHotStartMode(std::int32_t on, std::int32_t head, float temperature) {
    return Control(on != 0 ? IC_HOT_START_ON : IC_HOT_START_OFF, head, ScaleByTen(temperature),
                   status::kException);
}

Status RunTimeExec::RequestMeltPointMode(std::int32_t on, std::int32_t head, float temperature) {
    return Control(on != 0 ? IC_MELT_POINT_ON : IC_MELT_POINT_OFF, head, ScaleByTen(temperature),
                   status::kException);
}

// Here the caller names the command itself, and the value is sent in whole units instead of
// tenths: 2.9 becomes 2.
Status RunTimeExec::RequestTemperatureControlMode(std::int32_t command, std::int32_t head, float value) {
    return Control(command, head, TruncateTimes(value, 1), status::kException);
}

// Sends the same command as kExecTerminate but needs no buffer, so it also works on a head whose
// protocol the document does not know.
Status RunTimeExec::ResetHead(std::int32_t head) {
    return Control(IC_TERMINATE, head, 0, status::kException);
}

// A refusal is reported as kArgument here and in the next two methods, not as kException.
Status RunTimeExec::SetCycles(std::int32_t head, std::int32_t repeats) {
    return Control(IC_SET_REPEATS, head, repeats, status::kArgument);
}

Status RunTimeExec::AddCycles(std::int32_t head, std::int32_t repeats) {
    return Control(IC_ADD_REPEATS, head, repeats, status::kArgument);
}

Status RunTimeExec::TerminateDwell(std::int32_t head) {
    return Control(IC_END_DWELL, head, 0, status::kArgument);
}

// Converts the kept status without using the link, so the values are as old as the last successful
// read, and come from zeros before the first one.
void RunTimeExec::FillHeadStatusRec(HeadStatusRec& rec) const {
    kessrin::FillHeadStatusRec(lastHeadStatus_, rec);
}

void RunTimeExec::FillPCRHeadStatusB(PCRHeadStatusB& rec) const {
    kessrin::FillPCRHeadStatusB(lastHeadStatus_, rec);
}

}  // namespace kessrin
