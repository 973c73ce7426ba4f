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

// ---- acquisition ----

int32_t TcbComputeWellFactors(float*, int32_t, const float*, const float*, const int16_t*) {
    return Unavailable(&KessrinApp::acquisition);
}

int32_t TcbLoadCameraBiasLevels(int32_t*) {
    return Unavailable(&KessrinApp::acquisition);
}

int32_t TcbLoadCameraPreferencesRec(CameraPreferencesRec*) {
    return Unavailable(&KessrinApp::acquisition);
}

int32_t TcbLoadWellFactorTable(float*, int32_t) {
    return Unavailable(&KessrinApp::acquisition);
}

int32_t TcbReadCameraBiasLevels(void) {
    return Unavailable(&KessrinApp::acquisition);
}

int32_t TcbReadWellFactorTable(void) {
    return Unavailable(&KessrinApp::acquisition);
}

int32_t TcbStoreWellFactorTable(const float*, int32_t) {
    return Unavailable(&KessrinApp::acquisition);
}

int32_t TcdAcquireData(int32_t, float*, float*, float*, int16_t*) {
    return Unavailable(&KessrinApp::acquisition);
}

int32_t TcdAcquireDataAvg(int32_t, float*, float*, float*, int32_t, int16_t*) {
    return Unavailable(&KessrinApp::acquisition);
}

int32_t TcdAcquireDataAvgHPF(int32_t, float*, float*, float*, int32_t, int16_t*, int32_t) {
    return Unavailable(&KessrinApp::acquisition);
}

int32_t TcdAcquireDataHPF(int32_t, float*, float*, float*, int16_t*, int32_t) {
    return Unavailable(&KessrinApp::acquisition);
}

int32_t TcdPrepareForRun(int32_t, int32_t) {
    return Unavailable(&KessrinApp::acquisition);
}

// ---- ini ----

int32_t TcbReadResponseMatrixElement(ResponseMatrixElementRecB*, double*) {
    return Unavailable(&KessrinApp::document);
}

int32_t TcbReadWellFactorControlValues(int16_t*, int16_t*, float*, int16_t*, float*, int16_t*) {
    return Unavailable(&KessrinApp::document);
}

int32_t TcbReadWellFactorControlValues2(int16_t*, float*, float*, int16_t*) {
    return Unavailable(&KessrinApp::document);
}

int32_t TcbReadWellFactorTableSection(float*, int32_t, const char*, const char*, char**) {
    return Unavailable(&KessrinApp::document);
}

int32_t TcbWriteBiasLevelsToIniFile(const int32_t*) {
    return Unavailable(&KessrinApp::document);
}

int32_t TcbWriteBiastoIniFile(int32_t) {
    return Unavailable(&KessrinApp::document);
}

int32_t TcbWriteResponseMatrixElementRecB(const ResponseMatrixElementRecB*, double, int32_t) {
    return Unavailable(&KessrinApp::document);
}

int32_t TcbWriteWellFactorSelectiontoIniFile(int32_t) {
    return Unavailable(&KessrinApp::document);
}

int32_t TcbWriteWellFactorTable(const float*, int32_t, const char*) {
    return Unavailable(&KessrinApp::document);
}

int32_t TcbWriteWellFactorTableSection(const float*, int32_t, const char*, const char*) {
    return Unavailable(&KessrinApp::document);
}

int32_t TcsIniFileCheck(void) {
    return Unavailable(&KessrinApp::document);
}

int32_t TcsReadEndingBaselineCycle(int32_t*) {
    return Unavailable(&KessrinApp::document);
}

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
