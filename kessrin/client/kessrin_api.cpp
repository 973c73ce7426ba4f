#include "kessrin/api.h"

namespace kessrin {

namespace {

KessrinApi Bind() {
    KessrinApi api;
    api.TcbClearCitationList = &::TcbClearCitationList;
    api.TcbClearStageNameTable = &::TcbClearStageNameTable;
    api.TcbCloseBuffer = &::TcbCloseBuffer;
    api.TcbComputeWellFactors = &::TcbComputeWellFactors;
    api.TcbDoesExist = &::TcbDoesExist;
    api.TcbIsDirty = &::TcbIsDirty;
    api.TcbIsOpen = &::TcbIsOpen;
    api.TcbLoadCameraBiasLevels = &::TcbLoadCameraBiasLevels;
    api.TcbLoadCameraPreferencesRec = &::TcbLoadCameraPreferencesRec;
    api.TcbLoadCitation = &::TcbLoadCitation;
    api.TcbLoadPlateSetupHeaderRecB = &::TcbLoadPlateSetupHeaderRecB;
    api.TcbLoadProtocolHeaderRecB = &::TcbLoadProtocolHeaderRecB;
    api.TcbLoadSelFluorTableB = &::TcbLoadSelFluorTableB;
    api.TcbLoadStageNameTable = &::TcbLoadStageNameTable;
    api.TcbLoadString = &::TcbLoadString;
    api.TcbLoadThermalTableB = &::TcbLoadThermalTableB;
    api.TcbLoadWellFactorTable = &::TcbLoadWellFactorTable;
    api.TcbLoadWellInfoHeaderTableB = &::TcbLoadWellInfoHeaderTableB;
    api.TcbLoadWellInfoTableB = &::TcbLoadWellInfoTableB;
    api.TcbLoadWellSampleRecordTableB = &::TcbLoadWellSampleRecordTableB;
    api.TcbOpenBuffer = &::TcbOpenBuffer;
    api.TcbOpenFile = &::TcbOpenFile;
    api.TcbQueryOpenBufferCount = &::TcbQueryOpenBufferCount;
    api.TcbReadCameraBiasLevels = &::TcbReadCameraBiasLevels;
    api.TcbReadResponseMatrixElement = &::TcbReadResponseMatrixElement;
    api.TcbReadWellFactorControlValues = &::TcbReadWellFactorControlValues;
    api.TcbReadWellFactorControlValues2 = &::TcbReadWellFactorControlValues2;
    api.TcbReadWellFactorTable = &::TcbReadWellFactorTable;
    api.TcbReadWellFactorTableSection = &::TcbReadWellFactorTableSection;
    api.TcbSaveFile = &::TcbSaveFile;
    api.TcbSaveFileAs = &::TcbSaveFileAs;
    api.TcbSetCitation = &::TcbSetCitation;
    api.TcbSetPlateSetupHeaderRecB = &::TcbSetPlateSetupHeaderRecB;
    api.TcbSetProtocolHeaderRecB = &::TcbSetProtocolHeaderRecB;
    api.TcbSetSelFluorTableB = &::TcbSetSelFluorTableB;
    api.TcbSetStageNameTable = &::TcbSetStageNameTable;
    api.TcbSetThermalTableB = &::TcbSetThermalTableB;
    api.TcbSetWellInfoHeaderTableB = &::TcbSetWellInfoHeaderTableB;
    api.TcbSetWellInfoTableB = &::TcbSetWellInfoTableB;
    api.TcbSetWellSampleRecordTableB = &::TcbSetWellSampleRecordTableB;
    api.TcbStoreWellFactorTable = &::TcbStoreWellFactorTable;
    api.TcbWriteBiasLevelsToIniFile = &::TcbWriteBiasLevelsToIniFile;
    api.TcbWriteBiastoIniFile = &::TcbWriteBiastoIniFile;
    api.TcbWriteResponseMatrixElementRecB = &::TcbWriteResponseMatrixElementRecB;
    api.TcbWriteWellFactorSelectiontoIniFile = &::TcbWriteWellFactorSelectiontoIniFile;
    api.TcbWriteWellFactorTable = &::TcbWriteWellFactorTable;
    api.TcbWriteWellFactorTableSection = &::TcbWriteWellFactorTableSection;
    api.TcdAcquireData = &::TcdAcquireData;
    api.TcdAcquireDataAvg = &::TcdAcquireDataAvg;
    api.TcdAcquireDataAvgHPF = &::TcdAcquireDataAvgHPF;
    api.TcdAcquireDataHPF = &::TcdAcquireDataHPF;
    api.TcdGetAuxiliaryStatus = &::TcdGetAuxiliaryStatus;
    api.TcdHomeCameraWheel = &::TcdHomeCameraWheel;
    api.TcdHomeLampWheel = &::TcdHomeLampWheel;
    api.TcdIsZeltCamera = &::TcdIsZeltCamera;
    api.TcdLoadMaskFromFolder = &::TcdLoadMaskFromFolder;
    api.TcdPrepareForRun = &::TcdPrepareForRun;
    api.TcdQueryEmulationMode = &::TcdQueryEmulationMode;
    api.TcdPeloCameraDInit = &::TcdPeloCameraDInit;
    api.TcdSetCameraBias = &::TcdSetCameraBias;
    api.TcdSetCameraExposure = &::TcdSetCameraExposure;
    api.TcdSetCameraPort = &::TcdSetCameraPort;
    api.TcdSetCameraWheel = &::TcdSetCameraWheel;
    api.TcdSetFilterPairInfoRec = &::TcdSetFilterPairInfoRec;
    api.TcdSetFilterWheels = &::TcdSetFilterWheels;
    api.TcdSetLampWheel = &::TcdSetLampWheel;
    api.TcdSetWellFactorRec = &::TcdSetWellFactorRec;
    api.TclGetSystemTime = &::TclGetSystemTime;
    api.TcrAddCycles = &::TcrAddCycles;
    api.TcrClearRemoteError = &::TcrClearRemoteError;
    api.TcrClearRunProtocol = &::TcrClearRunProtocol;
    api.TcrExecProtocol = &::TcrExecProtocol;
    api.TcrGetEstimatedTimeToComplete = &::TcrGetEstimatedTimeToComplete;
    api.TcrGetHeadStatus = &::TcrGetHeadStatus;
    api.TcrGetHeadStatusGradient = &::TcrGetHeadStatusGradient;
    api.TcrGetInstStatus = &::TcrGetInstStatus;
    api.TcrGetRemoteError = &::TcrGetRemoteError;
    api.TcrInitRemoteComm = &::TcrInitRemoteComm;
    api.TcrQuerySlotActive = &::TcrQuerySlotActive;
    api.TcrRequestHotStartMode = &::TcrRequestHotStartMode;
    api.TcrRequestInstControl = &::TcrRequestInstControl;
    api.TcrRequestMeltPointMode = &::TcrRequestMeltPointMode;
    api.TcrRequestTemperatureControlMode = &::TcrRequestTemperatureControlMode;
    api.TcrResetHead = &::TcrResetHead;
    api.TcrSetCycles = &::TcrSetCycles;
    api.TcrStoreRunProtocol = &::TcrStoreRunProtocol;
    api.TcrTerminateDwell = &::TcrTerminateDwell;
    api.TcsFilterDllMsg = &::TcsFilterDllMsg;
    api.TcsIniFileCheck = &::TcsIniFileCheck;
    api.TcsProcessDllIdle = &::TcsProcessDllIdle;
    api.TcsReadEndingBaselineCycle = &::TcsReadEndingBaselineCycle;
    api.TcsSetApplicationPath = &::TcsSetApplicationPath;
    api.TcsTest = &::TcsTest;
    api.TcsTestArrayOfInt = &::TcsTestArrayOfInt;
    api.TcsTestDouble = &::TcsTestDouble;
    api.TcsTestLoadWellSampleRecordBTLTable = &::TcsTestLoadWellSampleRecordBTLTable;
    api.TcsTestLoadWellSampleRecordTable = &::TcsTestLoadWellSampleRecordTable;
    api.TcsTestSetArrayOfString = &::TcsTestSetArrayOfString;
    api.TcsTestSetArrayOfStringRecBCT = &::TcsTestSetArrayOfStringRecBCT;
    api.TcsTestSetString = &::TcsTestSetString;
    api.TcsTestWellSampleRecordBCTTable = &::TcsTestWellSampleRecordBCTTable;
    return api;
}

KessrinApi& Current() {
    static KessrinApi current = RealKessrinApi();
    return current;
}

}  // namespace

const KessrinApi& RealKessrinApi() {
    static const KessrinApi real = Bind();
    return real;
}

const KessrinApi& Kessrin() {
    return Current();
}

ScopedKessrinApi::ScopedKessrinApi(const KessrinApi& replacement) : previous_(Current()) {
    Current() = replacement;
}

ScopedKessrinApi::~ScopedKessrinApi() {
    Current() = previous_;
}

}  // namespace kessrin
