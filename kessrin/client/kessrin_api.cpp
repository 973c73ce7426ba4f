#include "kessrin/api.h"

#include "instrument_calls.h"

#include <type_traits>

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

// The table that tests replace, and the one the program calls through: the same,
// or with the instrument's calls led through the installed wait.
struct Tables {
    KessrinApi replaced;
    KessrinApi called;
};

Tables& tables() {
    static Tables t{RealKessrinApi(), RealKessrinApi()};
    return t;
}

KessrinApi& Current() {
    return tables().replaced;
}

// An entry of the called table: the replaced table's entry of the moment, run
// through the wait.
template <auto Entry, class Fn>
struct Waited;

template <auto Entry, class... Args>
struct Waited<Entry, std::int32_t (*)(Args...)> {
    static std::int32_t Call(Args... args) {
        const auto fn = Current().*Entry;
        return detail::CallInstrument([&] { return fn(args...); });
    }
};

template <auto Entry>
void Wait(KessrinApi& table) {
    using Fn = std::remove_reference_t<decltype(table.*Entry)>;
    if (table.*Entry != nullptr) table.*Entry = &Waited<Entry, Fn>::Call;
}

// The numbers an unanswered ask leaves: the library writes 0 where it reads nothing
// (a slot's activity, the status word, the time left); records stay as they were.
inline void LeftUnanswered(std::int32_t* value) {
    if (value != nullptr) *value = 0;
}
inline void LeftUnanswered(std::int16_t* value) {
    if (value != nullptr) *value = 0;
}
inline void LeftUnanswered(float* value) {
    if (value != nullptr) *value = 0.0f;
}
template <class T>
void LeftUnanswered(T) {}

std::int32_t RemoteError() {
    const auto error = Current().TcrGetRemoteError;
    return error != nullptr ? error() : 0;
}

// An entry that asks the instrument: as Waited, and while a ScopedStopAskingWhenSilent
// stands, not sent once an earlier ask went unanswered; it then answers `Unanswered`,
// the library's answer for an ask the instrument did not answer.
template <auto Entry, std::int32_t Unanswered, class Fn>
struct Asked;

template <auto Entry, std::int32_t Unanswered, class... Args>
struct Asked<Entry, Unanswered, std::int32_t (*)(Args...)> {
    static std::int32_t Call(Args... args) {
        if (detail::AskingStopped()) {
            (LeftUnanswered(args), ...);
            return Unanswered;
        }
        const auto fn = Current().*Entry;
        if (!detail::AskingLatchInstalled()) return detail::CallInstrument([&] { return fn(args...); });
        const std::int32_t before = RemoteError();
        const std::int32_t result = detail::CallInstrument([&] { return fn(args...); });
        detail::Asked(before, RemoteError());
        return result;
    }
};

template <auto Entry, std::int32_t Unanswered>
void Ask(KessrinApi& table) {
    using Fn = std::remove_reference_t<decltype(table.*Entry)>;
    if (table.*Entry != nullptr) table.*Entry = &Asked<Entry, Unanswered, Fn>::Call;
}

// The library's answers for an ask the instrument did not answer.
constexpr std::int32_t kNoLink = 0;
constexpr std::int32_t kCommandFailed = 1009;
constexpr std::int32_t kValueRefused = 1013;
constexpr std::int32_t kHeadStatusUnreadable = 1201;
constexpr std::int32_t kClearRefused = 1204;

// Every export that asks the instrument over the serial link. The commands on a
// stored buffer (execute, head status) answer as for a buffer stored there: the
// library looks at the mark before it asks.
void AskTheInstrument(KessrinApi& t) {
    Ask<&KessrinApi::TcrAddCycles, kValueRefused>(t);
    Ask<&KessrinApi::TcrClearRemoteError, 0>(t);
    Ask<&KessrinApi::TcrClearRunProtocol, kClearRefused>(t);
    Ask<&KessrinApi::TcrExecProtocol, kCommandFailed>(t);
    Ask<&KessrinApi::TcrGetEstimatedTimeToComplete, kCommandFailed>(t);
    Ask<&KessrinApi::TcrGetHeadStatus, kCommandFailed>(t);
    Ask<&KessrinApi::TcrGetHeadStatusGradient, kCommandFailed>(t);
    Ask<&KessrinApi::TcrGetInstStatus, kCommandFailed>(t);
    Ask<&KessrinApi::TcrInitRemoteComm, kNoLink>(t);
    Ask<&KessrinApi::TcrQuerySlotActive, kHeadStatusUnreadable>(t);
    Ask<&KessrinApi::TcrRequestHotStartMode, kCommandFailed>(t);
    Ask<&KessrinApi::TcrRequestInstControl, kCommandFailed>(t);
    Ask<&KessrinApi::TcrRequestMeltPointMode, kCommandFailed>(t);
    Ask<&KessrinApi::TcrRequestTemperatureControlMode, kCommandFailed>(t);
    Ask<&KessrinApi::TcrResetHead, kCommandFailed>(t);
    Ask<&KessrinApi::TcrSetCycles, kValueRefused>(t);
    Ask<&KessrinApi::TcrStoreRunProtocol, kHeadStatusUnreadable>(t);
    Ask<&KessrinApi::TcrTerminateDwell, kValueRefused>(t);
}

// The other exports that go over the serial link: the string of the firmware
// version (its other strings are the library's own) and the link's error, which
// asks the instrument nothing.
void WaitForTheLink(KessrinApi& t) {
    Wait<&KessrinApi::TcbLoadString>(t);
    Wait<&KessrinApi::TcrGetRemoteError>(t);
}

}  // namespace

namespace detail {

void RebindTable() {
    Tables& t = tables();
    t.called = t.replaced;
    if (InstrumentWaitInstalled() || AskingLatchInstalled()) AskTheInstrument(t.called);
    if (InstrumentWaitInstalled()) WaitForTheLink(t.called);
}

}  // namespace detail

const KessrinApi& RealKessrinApi() {
    static const KessrinApi real = Bind();
    return real;
}

const KessrinApi& Kessrin() {
    return tables().called;
}

const KessrinApi& KessrinEntries() {
    return Current();
}

ScopedKessrinApi::ScopedKessrinApi(const KessrinApi& replacement) : previous_(Current()) {
    Current() = replacement;
    detail::RebindTable();
}

ScopedKessrinApi::~ScopedKessrinApi() {
    Current() = previous_;
    detail::RebindTable();
}

}  // namespace kessrin
