// Exports whose operations this build does not carry yet. Each answers as the
// export pattern does when its service object is missing: 1000.
#include "export_guard.h"
#include "kessrin/kessrin.h"

using namespace kessrin;

namespace {

// The lambda ignores the object it is handed and answers kObjectMissing, so a caller gets no
// success even while the service object exists. The member pointer still goes through WithObject,
// so these exports take the path through the guard that a real operation on the same object would
// take; carrying an operation means passing a lambda that uses the object.
template <class Object>
int32_t Unavailable(std::unique_ptr<Object> KessrinApp::*member) {
    return WithObject(member, [](Object&) { return status::kObjectMissing; });
}

}  // namespace

extern "C" {

// ---- command ----

int32_t TcrAddCycles(int32_t, int32_t) {
    return Unavailable(&KessrinApp::command);
}

int32_t TcrClearRunProtocol(int32_t, int32_t) {
    return Unavailable(&KessrinApp::command);
}

int32_t TcrExecProtocol(int32_t, int32_t) {
    return Unavailable(&KessrinApp::command);
}

// The float is left unwritten, as are the records and values behind the pointers in the exports
// below, so a caller must look at the status before it reads them.
int32_t TcrGetEstimatedTimeToComplete(int32_t, float*) {
    return Unavailable(&KessrinApp::command);
}

int32_t TcrGetHeadStatus(int32_t, HeadStatusRec*) {
    return Unavailable(&KessrinApp::command);
}

int32_t TcrGetHeadStatusGradient(int32_t, PCRHeadStatusB*) {
    return Unavailable(&KessrinApp::command);
}

int32_t TcrGetInstStatus(int16_t*) {
    return Unavailable(&KessrinApp::command);
}

int32_t TcrQuerySlotActive(int32_t*, int32_t, int32_t) {
    return Unavailable(&KessrinApp::command);
}

int32_t TcrRequestHotStartMode(int32_t, int32_t, float) {
    return Unavailable(&KessrinApp::command);
}

int32_t TcrRequestInstControl(int32_t) {
    return Unavailable(&KessrinApp::command);
}

int32_t TcrRequestMeltPointMode(int32_t, int32_t, float) {
    return Unavailable(&KessrinApp::command);
}

int32_t TcrRequestTemperatureControlMode(int32_t, int32_t, float) {
    return Unavailable(&KessrinApp::command);
}

int32_t TcrResetHead(int32_t) {
    return Unavailable(&KessrinApp::command);
}

int32_t TcrSetCycles(int32_t, int32_t) {
    return Unavailable(&KessrinApp::command);
}

int32_t TcrStoreRunProtocol(int32_t, int32_t, int32_t) {
    return Unavailable(&KessrinApp::command);
}

int32_t TcrTerminateDwell(int32_t) {
    return Unavailable(&KessrinApp::command);
}

}  // extern "C"
