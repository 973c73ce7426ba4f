// The program reaches Kessrin through this table of its exports. It is bound to
// the library at start-up; a test replaces single entries (a Tcr command, say)
// with ScopedKessrinApi and gets the real library for everything else.
#pragma once

#include "kessrin/kessrin.h"

namespace kessrin {

// Each entry takes its type from the declaration in kessrin.h, so a changed signature reaches the
// table by itself and a replacement of another shape fails to compile. The leading :: makes the
// operand the global function although the member bears the same name. The operand of decltype is
// not evaluated, so naming an export here does not by itself make a user of this header link
// against it. Entries start null and a call through a null entry is undefined: build a replacement
// from a copy of a filled table, not from a fresh KessrinApi.
struct KessrinApi {
    // Set entries by name, not by position in a braced list. Many neighbours share one type: this
    // entry and the next two are all functions from int32_t to int32_t, so a shifted list would
    // still compile and send a close to a clear.
    decltype(&::TcbClearCitationList) TcbClearCitationList = nullptr;
    decltype(&::TcbClearStageNameTable) TcbClearStageNameTable = nullptr;
    decltype(&::TcbCloseBuffer) TcbCloseBuffer = nullptr;
    decltype(&::TcbComputeWellFactors) TcbComputeWellFactors = nullptr;
    // This entry and the next two answer yes or no. A stub that returns 0 to mean success says
    // here that the file does not exist, is not dirty or is not open.
    decltype(&::TcbDoesExist) TcbDoesExist = nullptr;
    decltype(&::TcbIsDirty) TcbIsDirty = nullptr;
    decltype(&::TcbIsOpen) TcbIsOpen = nullptr;
    decltype(&::TcbLoadCameraBiasLevels) TcbLoadCameraBiasLevels = nullptr;
    decltype(&::TcbLoadCameraPreferencesRec) TcbLoadCameraPreferencesRec = nullptr;
    decltype(&::TcbLoadCitation) TcbLoadCitation = nullptr;
    decltype(&::TcbLoadPlateSetupHeaderRecB) TcbLoadPlateSetupHeaderRecB = nullptr;
    decltype(&::TcbLoadProtocolHeaderRecB) TcbLoadProtocolHeaderRecB = nullptr;
    decltype(&::TcbLoadSelFluorTableB) TcbLoadSelFluorTableB = nullptr;
    decltype(&::TcbLoadStageNameTable) TcbLoadStageNameTable = nullptr;
    decltype(&::TcbLoadString) TcbLoadString = nullptr;
    decltype(&::TcbLoadThermalTableB) TcbLoadThermalTableB = nullptr;
    decltype(&::TcbLoadWellFactorTable) TcbLoadWellFactorTable = nullptr;
    decltype(&::TcbLoadWellInfoHeaderTableB) TcbLoadWellInfoHeaderTableB = nullptr;
    decltype(&::TcbLoadWellInfoTableB) TcbLoadWellInfoTableB = nullptr;
    decltype(&::TcbLoadWellSampleRecordTableB) TcbLoadWellSampleRecordTableB = nullptr;
    decltype(&::TcbOpenBuffer) TcbOpenBuffer = nullptr;
    decltype(&::TcbOpenFile) TcbOpenFile = nullptr;
    decltype(&::TcbQueryOpenBufferCount) TcbQueryOpenBufferCount = nullptr;
    decltype(&::TcbReadCameraBiasLevels) TcbReadCameraBiasLevels = nullptr;
    decltype(&::TcbReadResponseMatrixElement) TcbReadResponseMatrixElement = nullptr;
    // This entry and the next are separate pointers to two forms of one query. Replacing one
    // leaves the other as it was, so a test has to replace the form its caller uses, or both.
    decltype(&::TcbReadWellFactorControlValues) TcbReadWellFactorControlValues = nullptr;
    decltype(&::TcbReadWellFactorControlValues2) TcbReadWellFactorControlValues2 = nullptr;
    decltype(&::TcbReadWellFactorTable) TcbReadWellFactorTable = nullptr;
    decltype(&::TcbReadWellFactorTableSection) TcbReadWellFactorTableSection = nullptr;
    decltype(&::TcbSaveFile) TcbSaveFile = nullptr;
    decltype(&::TcbSaveFileAs) TcbSaveFileAs = nullptr;
    decltype(&::TcbSetCitation) TcbSetCitation = nullptr;
    decltype(&::TcbSetPlateSetupHeaderRecB) TcbSetPlateSetupHeaderRecB = nullptr;
    decltype(&::TcbSetProtocolHeaderRecB) TcbSetProtocolHeaderRecB = nullptr;
    decltype(&::TcbSetSelFluorTableB) TcbSetSelFluorTableB = nullptr;
    decltype(&::TcbSetStageNameTable) TcbSetStageNameTable = nullptr;
    decltype(&::TcbSetThermalTableB) TcbSetThermalTableB = nullptr;
    decltype(&::TcbSetWellInfoHeaderTableB) TcbSetWellInfoHeaderTableB = nullptr;
    decltype(&::TcbSetWellInfoTableB) TcbSetWellInfoTableB = nullptr;
    decltype(&::TcbSetWellSampleRecordTableB) TcbSetWellSampleRecordTableB = nullptr;
    decltype(&::TcbStoreWellFactorTable) TcbStoreWellFactorTable = nullptr;
    decltype(&::TcbWriteBiasLevelsToIniFile) TcbWriteBiasLevelsToIniFile = nullptr;
    decltype(&::TcbWriteBiastoIniFile) TcbWriteBiastoIniFile = nullptr;
    decltype(&::TcbWriteResponseMatrixElementRecB) TcbWriteResponseMatrixElementRecB = nullptr;
    decltype(&::TcbWriteWellFactorSelectiontoIniFile) TcbWriteWellFactorSelectiontoIniFile = nullptr;
    decltype(&::TcbWriteWellFactorTable) TcbWriteWellFactorTable = nullptr;
    decltype(&::TcbWriteWellFactorTableSection) TcbWriteWellFactorTableSection = nullptr;
    // The four acquisition entries are independent. A test that supplies readings through this one
    // alone still gets the other three from the table it started from, for example when the caller
    // averages or filters hot pixels.
    decltype(&::TcdAcquireData) TcdAcquireData = nullptr;
    decltype(&::TcdAcquireDataAvg) TcdAcquireDataAvg = nullptr;
    decltype(&::TcdAcquireDataAvgHPF) TcdAcquireDataAvgHPF = nullptr;
    decltype(&::TcdAcquireDataHPF) TcdAcquireDataHPF = nullptr;
    decltype(&::TcdGetAuxiliaryStatus) TcdGetAuxiliaryStatus = nullptr;
    decltype(&::TcdHomeCameraWheel) TcdHomeCameraWheel = nullptr;
    decltype(&::TcdHomeLampWheel) TcdHomeLampWheel = nullptr;
    decltype(&::TcdIsZeltCamera) TcdIsZeltCamera = nullptr;
    decltype(&::TcdLoadMaskFromFolder) TcdLoadMaskFromFolder = nullptr;
    decltype(&::TcdPrepareForRun) TcdPrepareForRun = nullptr;
    decltype(&::TcdQueryEmulationMode) TcdQueryEmulationMode = nullptr;
    decltype(&::TcdPeloCameraDInit) TcdPeloCameraDInit = nullptr;
    decltype(&::TcdSetCameraBias) TcdSetCameraBias = nullptr;
    decltype(&::TcdSetCameraExposure) TcdSetCameraExposure = nullptr;
    decltype(&::TcdSetCameraPort) TcdSetCameraPort = nullptr;
    decltype(&::TcdSetCameraWheel) TcdSetCameraWheel = nullptr;
    decltype(&::TcdSetFilterPairInfoRec) TcdSetFilterPairInfoRec = nullptr;
    decltype(&::TcdSetFilterWheels) TcdSetFilterWheels = nullptr;
    decltype(&::TcdSetLampWheel) TcdSetLampWheel = nullptr;
    decltype(&::TcdSetWellFactorRec) TcdSetWellFactorRec = nullptr;
    decltype(&::TclGetSystemTime) TclGetSystemTime = nullptr;
    decltype(&::TcrAddCycles) TcrAddCycles = nullptr;
    decltype(&::TcrClearRemoteError) TcrClearRemoteError = nullptr;
    decltype(&::TcrClearRunProtocol) TcrClearRunProtocol = nullptr;
    decltype(&::TcrExecProtocol) TcrExecProtocol = nullptr;
    decltype(&::TcrGetEstimatedTimeToComplete) TcrGetEstimatedTimeToComplete = nullptr;
    // The two head-status entries differ in their record type, so a stub written for one cannot be
    // put in the other by mistake. A test that scripts a run has to keep both in step if its
    // caller may use either.
    decltype(&::TcrGetHeadStatus) TcrGetHeadStatus = nullptr;
    decltype(&::TcrGetHeadStatusGradient) TcrGetHeadStatusGradient = nullptr;
    decltype(&::TcrGetInstStatus) TcrGetInstStatus = nullptr;
    decltype(&::TcrGetRemoteError) TcrGetRemoteError = nullptr;
    decltype(&::TcrInitRemoteComm) TcrInitRemoteComm = nullptr;
    decltype(&::TcrQuerySlotActive) TcrQuerySlotActive = nullptr;
    decltype(&::TcrRequestHotStartMode) TcrRequestHotStartMode = nullptr;
    decltype(&::TcrRequestInstControl) TcrRequestInstControl = nullptr;
    decltype(&::TcrRequestMeltPointMode) TcrRequestMeltPointMode = nullptr;
    decltype(&::TcrRequestTemperatureControlMode) TcrRequestTemperatureControlMode = nullptr;
    decltype(&::TcrResetHead) TcrResetHead = nullptr;
    decltype(&::TcrSetCycles) TcrSetCycles = nullptr;
    decltype(&::TcrStoreRunProtocol) TcrStoreRunProtocol = nullptr;
    decltype(&::TcrTerminateDwell) TcrTerminateDwell = nullptr;
    decltype(&::TcsFilterDllMsg) TcsFilterDllMsg = nullptr;
    decltype(&::TcsIniFileCheck) TcsIniFileCheck = nullptr;
    // The one entry that returns nothing. Code that wraps entries generically and keeps their
    // result needs a separate case for it, since a void result cannot be stored.
    decltype(&::TcsProcessDllIdle) TcsProcessDllIdle = nullptr;
    decltype(&::TcsReadEndingBaselineCycle) TcsReadEndingBaselineCycle = nullptr;
    decltype(&::TcsSetApplicationPath) TcsSetApplicationPath = nullptr;
    decltype(&::TcsTest) TcsTest = nullptr;
    decltype(&::TcsTestArrayOfInt) TcsTestArrayOfInt = nullptr;
    decltype(&::TcsTestDouble) TcsTestDouble = nullptr;
    decltype(&::TcsTestLoadWellSampleRecordBTLTable) TcsTestLoadWellSampleRecordBTLTable = nullptr;
    decltype(&::TcsTestLoadWellSampleRecordTable) TcsTestLoadWellSampleRecordTable = nullptr;
    decltype(&::TcsTestSetArrayOfString) TcsTestSetArrayOfString = nullptr;
    decltype(&::TcsTestSetArrayOfStringRecBCT) TcsTestSetArrayOfStringRecBCT = nullptr;
    decltype(&::TcsTestSetString) TcsTestSetString = nullptr;
    decltype(&::TcsTestWellSampleRecordBCTTable) TcsTestWellSampleRecordBCTTable = nullptr;
};

// The table bound to the library's real exports.
const KessrinApi& RealKessrinApi();

// The table the program calls through: the replaced table, its calls to the
// instrument led through the wait while one is installed (instrument_wait.h).
const KessrinApi& Kessrin();

// The table as bound or replaced, its entries not led through the wait: for telling
// which file holds an entry, not for calling it.
const KessrinApi& KessrinEntries();

// Replaces the table for the lifetime of the object; the previous one returns after it.
class ScopedKessrinApi {
public:
    // Takes a whole table, not a list of changes: copy a filled table, assign the entries to
    // replace, then pass the copy. Any entry left null is null for the program too while this
    // object lives. Being explicit, it does not let a table turn silently into a replacement.
    explicit ScopedKessrinApi(const KessrinApi& replacement);
    // Replacements must end in the reverse order of their making, as nested local objects do. If A
    // is made, then B, B puts back A's table and A puts back the first one. Were A to end first, B
    // would later bring A's table back with A already gone.
    ~ScopedKessrinApi();
    // A copy would put the same earlier table back a second time, perhaps over a replacement made
    // in between. Declaring the copy deleted also leaves the class without a move.
    ScopedKessrinApi(const ScopedKessrinApi&) = delete;
    ScopedKessrinApi& operator=(const ScopedKessrinApi&) = delete;

private:
    // A full table held by value, not a reference, so what is put back does not depend on another
    // table object staying alive or unchanged.
    KessrinApi previous_;
};

}  // namespace kessrin
