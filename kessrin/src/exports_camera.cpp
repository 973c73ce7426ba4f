// Camera, filter-wheel and acquisition exports over the emulated camera.
#include "acquisition_exec.h"
#include "camera_emulator.h"
#include "export_guard.h"
#include "kessrin/kessrin.h"
#include "shared_routines.h"

using namespace kessrin;

namespace {

// Supplies the emulated camera to a body, with 1000 when there is none and 1009 for an exception.
template <class Body>
int32_t WithCamera(Body&& body) noexcept {
    return WithObject(&KessrinApp::camera, body);
}

// The folder given, else the INI folder when there is a document, else none.
std::string MaskFolderOf(const char* folder) {
    // Null and empty text both count as no folder. The result may be empty, and callers here pass
    // it on without treating that as an error.
    if (folder != nullptr && folder[0] != 0) return folder;
    TCDDoc* doc = DocumentOrNull();
    return doc ? doc->GetIniFolder() : std::string();
}

}  // namespace

extern "C" {

// ---- settings ----

int32_t TcdSetCameraBias(int32_t bias) {
    return WithCamera([&](CameraEmulator& c) { return c.SetBias(bias); });
}

int32_t TcdSetCameraExposure(int32_t exposureIndex) {
    return WithCamera([&](CameraEmulator& c) { return c.SetExposure(exposureIndex); });
}

int32_t TcdSetCameraWheel(int32_t position) {
    return WithCamera([&](CameraEmulator& c) { return c.SetCameraWheel(position); });
}

int32_t TcdSetLampWheel(int32_t position) {
    return WithCamera([&](CameraEmulator& c) { return c.SetLampWheel(position); });
}

int32_t TcdSetFilterWheels(int32_t cameraPosition, int32_t lampPosition) {
    return WithCamera([&](CameraEmulator& c) { return c.SetFilterWheels(cameraPosition, lampPosition); });
}

int32_t TcdSetCameraPort(int32_t port, const char* folder) {
    return WithCamera([&](CameraEmulator& c) -> Status {
        // SetCameraPort returns no status, so only a missing camera or an exception can make this
        // call fail.
        c.SetCameraPort(port, MaskFolderOf(folder));
        return status::kOk;
    });
}

int32_t TcdSetWellFactorRec(const WellFactorRec* rec) {
    return WithCamera([&](CameraEmulator& c) -> Status {
        if (!rec) return status::kObjectMissing;
        c.SetWellFactorRec(*rec);
        return status::kOk;
    });
}

int32_t TcdSetFilterPairInfoRec(const FilterPairInfoRec* rec, int32_t restart) {
    return WithCamera([&](CameraEmulator& c) -> Status {
        if (!rec) return status::kObjectMissing;
        // Only the low 16 bits of restart count: 65536 is taken as no restart.
        return c.RegisterFilterPair(*rec, (restart & 0xFFFF) != 0);
    });
}

// No mask is read: the emulated camera needs none. The document is needed only
// when no folder is given.
int32_t TcdLoadMaskFromFolder(const char* folder) {
    // Uses Guarded instead of WithCamera because a missing camera is no error here; the folder is
    // then simply not stored.
    return Guarded([&]() -> int32_t {
        const bool given = folder != nullptr && folder[0] != 0;
        // Tested before the camera is looked up, so without a folder and a document the result is
        // 1000 even when a camera exists.
        if (!given && DocumentOrNull() == nullptr) return status::kObjectMissing;
        KessrinApp* app = TheApp();
        if (app && app->camera) app->camera->SetMaskFolder(MaskFolderOf(folder));
        return status::kOk;
    });
}

// ---- run preparation ----

int32_t TcdPrepareForRun(int32_t protocolHandle, int32_t plateSetupHandle) {
    return WithAcquisition([&](AcquisitionExec& a) -> Status {
        // Preferences are reloaded first, and a failure ends the call before the camera is
        // prepared.
        Status s = a.ReloadPreferences();
        if (s != status::kOk) return s;
        // The start-up form of the call (0, -1) only reloads the preferences.
        if (HandleOf(plateSetupHandle) == -1) return status::kOk;
        // The camera is looked up only now, so the start-up form works without one. The inner 1000
        // or 1009 comes back through the outer call unchanged.
        return WithCamera([&](CameraEmulator& c) {
            return c.PrepareRun(HandleOf(protocolHandle), HandleOf(plateSetupHandle));
        });
    });
}

// ---- acquisition ----

int32_t TcdAcquireData(int32_t count, float* values, float* darkLevel, float* offsets, int16_t* saturated) {
    // Goes through the acquisition object, not straight to the camera. The pointers are not tested
    // here; nulls reach AcquireReading as they are.
    return WithAcquisition(
        [&](AcquisitionExec& a) { return a.AcquireReading(count, values, darkLevel, offsets, saturated); });
}

// The last argument is ignored, so the reading is the same as from TcdAcquireData.
int32_t TcdAcquireDataHPF(int32_t count, float* values, float* darkLevel, float* offsets, int16_t* saturated,
                          int32_t) {
    return WithAcquisition(
        [&](AcquisitionExec& a) { return a.AcquireReading(count, values, darkLevel, offsets, saturated); });
}

// The unnamed number before saturated is ignored; AcquireAveragedReading is not told of it. Note
// that saturated comes last here, not right after offsets.
int32_t TcdAcquireDataAvg(int32_t count, float* values, float* darkLevel, float* offsets, int32_t,
                          int16_t* saturated) {
    return WithAcquisition([&](AcquisitionExec& a) {
        return a.AcquireAveragedReading(count, values, darkLevel, offsets, saturated);
    });
}

// Both unnamed arguments are ignored, which makes this equal to TcdAcquireDataAvg.
int32_t TcdAcquireDataAvgHPF(int32_t count, float* values, float* darkLevel, float* offsets, int32_t,
                             int16_t* saturated, int32_t) {
    return WithAcquisition([&](AcquisitionExec& a) {
        return a.AcquireAveragedReading(count, values, darkLevel, offsets, saturated);
    });
}

// ---- queries and commands without a camera to drive ----

int32_t TcdQueryEmulationMode(int32_t* mode) {
    // Needs no app or camera, so it can be asked before either exists; only a null pointer gives
    // 1000.
    if (!mode) return status::kObjectMissing;
    *mode = kEmulationMode;
    return status::kOk;
}

// The return value is a fixed 1, not a status, and kind may be null.
int32_t TcdIsZeltCamera(int32_t* kind) {
    if (kind) *kind = 0;
    return 1;
}

// This and the commands below return a fixed 0 without looking for a camera, so they succeed even
// when none exists.
int32_t TcdGetAuxiliaryStatus(void) {
    return 0;
}

int32_t TcdHomeCameraWheel(void) {
    return 0;
}

int32_t TcdHomeLampWheel(void) {
    return 0;
}

int32_t TcdPeloCameraDInit(int32_t) {
    return 0;
}

}  // extern "C"
