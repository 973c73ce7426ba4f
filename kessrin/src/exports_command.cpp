// Thermal-cycler command exports over the command object.
#include "export_guard.h"
#include "kessrin/kessrin.h"
#include "run_time_exec.h"

using namespace kessrin;

namespace {

// Supplies the command object to a body. Without one the body does not run and the call returns
// 1000; an exception becomes 1009.
template <class Body>
int32_t WithCommand(Body&& body) noexcept {
    return WithObject(&KessrinApp::command, body);
}

}  // namespace

extern "C" {

// The handle is cut to its low 16 bits as a signed value, while mode is passed on whole.
int32_t TcrExecProtocol(int32_t handle, int32_t mode) {
    return WithCommand([&](RunTimeExec& c) { return c.ExecProtocol(HandleOf(handle), mode); });
}

// Head and slot go on unchecked at full width; any range test is up to the command object.
int32_t TcrStoreRunProtocol(int32_t handle, int32_t head, int32_t slot) {
    return WithCommand([&](RunTimeExec& c) { return c.StoreRunProtocol(HandleOf(handle), head, slot); });
}

int32_t TcrClearRunProtocol(int32_t head, int32_t slot) {
    return WithCommand([&](RunTimeExec& c) { return c.ClearRunProtocol(head, slot); });
}

int32_t TcrGetHeadStatus(int32_t handle, HeadStatusRec* rec) {
    return WithCommand([&](RunTimeExec& c) -> Status {
        // Tested after the command object is found, but both cases give 1000, so the status alone
        // does not tell which was missing.
        if (!rec) return status::kObjectMissing;
        return c.GetHeadStatus(HandleOf(handle), *rec);
    });
}

// Differs from TcrGetHeadStatus in the record it fills; the two types are not interchangeable, so
// the caller must pass the matching one.
int32_t TcrGetHeadStatusGradient(int32_t handle, PCRHeadStatusB* rec) {
    return WithCommand([&](RunTimeExec& c) -> Status {
        if (!rec) return status::kObjectMissing;
        return c.GetHeadStatusGradient(HandleOf(handle), *rec);
    });
}

// The answer goes out through active, which keeps it apart from the status in the return value.
int32_t TcrQuerySlotActive(int32_t* active, int32_t head, int32_t slot) {
    return WithCommand([&](RunTimeExec& c) -> Status {
        if (!active) return status::kObjectMissing;
        return c.QuerySlotActive(*active, head, slot);
    });
}

int32_t TcrGetEstimatedTimeToComplete(int32_t head, float* seconds) {
    return WithCommand([&](RunTimeExec& c) -> Status {
        // The estimate is written through the pointer, so read it only when the status is good.
        if (!seconds) return status::kObjectMissing;
        return c.GetEstimatedTimeToComplete(head, *seconds);
    });
}

// The target is 16 bits wide, unlike the 32-bit active of TcrQuerySlotActive.
int32_t TcrGetInstStatus(int16_t* word) {
    return WithCommand([&](RunTimeExec& c) -> Status {
        if (!word) return status::kObjectMissing;
        return c.GetInstStatus(*word);
    });
}

int32_t TcrRequestInstControl(int32_t request) {
    return WithCommand([&](RunTimeExec& c) { return c.RequestInstControl(request); });
}

// Unlike the flags of the camera and calibration exports, on is passed at full width, so 65536 is
// not cut to 0.
int32_t TcrRequestHotStartMode(int32_t on, int32_t head, float temperature) {
    return WithCommand([&](RunTimeExec& c) { return c.RequestHotStartMode(on, head, temperature); });
}

int32_t TcrRequestMeltPointMode(int32_t on, int32_t head, float temperature) {
    return WithCommand([&](RunTimeExec& c) { return c.RequestMeltPointMode(on, head, temperature); });
}

// Command and value go on untouched; what the value means for a given command is settled in the
// command object.
int32_t TcrRequestTemperatureControlMode(int32_t command, int32_t head, float value) {
    return WithCommand([&](RunTimeExec& c) { return c.RequestTemperatureControlMode(command, head, value); });
}

int32_t TcrResetHead(int32_t head) {
    return WithCommand([&](RunTimeExec& c) { return c.ResetHead(head); });
}

int32_t TcrSetCycles(int32_t head, int32_t repeats) {
    return WithCommand([&](RunTimeExec& c) { return c.SetCycles(head, repeats); });
}

// Takes the same arguments as TcrSetCycles but reaches a different method, so the two must not be
// swapped.
int32_t TcrAddCycles(int32_t head, int32_t repeats) {
    return WithCommand([&](RunTimeExec& c) { return c.AddCycles(head, repeats); });
}

int32_t TcrTerminateDwell(int32_t head) {
    return WithCommand([&](RunTimeExec& c) { return c.TerminateDwell(head); });
}

}  // extern "C"
