// Exports whose operations this build does not carry yet. Each answers as the
// export pattern does when its service object is missing: 1000.
#include "export_guard.h"
#include "kessrin/kessrin.h"

using namespace kessrin;

namespace {

template <class Object>
int32_t Unavailable(std::unique_ptr<Object> KessrinApp::*member) {
    return WithObject(member, [](Object&) { return status::kObjectMissing; });
}

}  // namespace

extern "C" {

// ---- camera ----

int32_t TcdSetCameraBias(int32_t) {
    return Unavailable(&KessrinApp::camera);
}

int32_t TcdSetCameraExposure(int32_t) {
    return Unavailable(&KessrinApp::camera);
}

int32_t TcdSetCameraPort(int32_t, const char*) {
    return Unavailable(&KessrinApp::camera);
}

int32_t TcdSetCameraWheel(int32_t) {
    return Unavailable(&KessrinApp::camera);
}

int32_t TcdSetFilterPairInfoRec(const FilterPairInfoRec*, int32_t) {
    return Unavailable(&KessrinApp::camera);
}

int32_t TcdSetFilterWheels(int32_t, int32_t) {
    return Unavailable(&KessrinApp::camera);
}

int32_t TcdSetLampWheel(int32_t) {
    return Unavailable(&KessrinApp::camera);
}

int32_t TcdSetWellFactorRec(const WellFactorRec*) {
    return Unavailable(&KessrinApp::camera);
}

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

// Answers as the table of exports gives it: the document is needed only when no
// folder is given.
int32_t TcdLoadMaskFromFolder(const char* folder) {
    if (folder != nullptr && folder[0] != 0) return status::kOk;
    return WithDocument([](TCDDoc&) { return status::kOk; });
}

}  // extern "C"
