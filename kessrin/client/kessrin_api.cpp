/*
 * Keeps two tables of function pointers: the replaced one, which starts as the library's real
 * exports and which ScopedKessrinApi swaps, and the called one, which Kessrin() hands out.
 * RebindTable() derives the second from the first and, while a wait is installed, points the
 * serial-link entries at small wrappers that go through detail::CallInstrument(). A change to the
 * wait or to the replaced table takes full effect on callers only after RebindTable().
 */
#include "kessrin/api.h"

#include "instrument_calls.h"

#include <type_traits>

namespace kessrin {

namespace {

// A new entry needs its line here. If it goes over the serial link it needs one in OverTheLink()
// too, or it would run directly on the calling thread even while a wait is installed.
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
    // Derived from `replaced`: anything written here directly is lost at the next RebindTable().
    KessrinApi called;
};

// Built on first use, so code that runs during static initialisation can call through it too. Both
// tables start as the real one, which makes Kessrin() usable before any RebindTable().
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

// Matches plain function pointers that return std::int32_t, the one result type CallInstrument()
// can carry back. An entry with another result type finds no definition and fails to compile in
// Wait().
template <auto Entry, class... Args>
struct Waited<Entry, std::int32_t (*)(Args...)> {
    // A table entry is a bare function pointer and cannot hold captured data, so the entry's
    // identity sits in the template argument and each wrapped entry gets a function of its own.
    static std::int32_t Call(Args... args) {
        // Must read the replaced table: in the called table this entry is the wrapper itself, and
        // calling it would recurse without end. For TcrResetHead the path is called table, this
        // function, replaced table's TcrResetHead.
        const auto fn = Current().*Entry;
        // Capturing by reference holds because CallInstrument() does not return before the call
        // has finished, or has been refused without being run. With a wait installed, `fn` may run
        // on the wait's thread while this frame, and whatever the arguments point to, stays alive
        // here.
        return detail::CallInstrument([&] { return fn(args...); });
    }
};

template <auto Entry>
void Wait(KessrinApi& table) {
    using Fn = std::remove_reference_t<decltype(table.*Entry)>;
    // A null entry stays null in the called table. Wrapping it would hide the null from a caller
    // that tests for it and move the failure into the wrapper.
    if (table.*Entry != nullptr) table.*Entry = &Waited<Entry, Fn>::Call;
}

// Every export that goes over the serial link: the asks of the instrument, the
// string of the firmware version (its other strings are the library's own) and the
// link's error, which asks the instrument nothing but waits for the link.
void OverTheLink(KessrinApi& t) {
    Wait<&KessrinApi::TcrAddCycles>(t);
    Wait<&KessrinApi::TcrClearRemoteError>(t);
    Wait<&KessrinApi::TcrClearRunProtocol>(t);
    Wait<&KessrinApi::TcrExecProtocol>(t);
    Wait<&KessrinApi::TcrGetEstimatedTimeToComplete>(t);
    Wait<&KessrinApi::TcrGetHeadStatus>(t);
    Wait<&KessrinApi::TcrGetHeadStatusGradient>(t);
    Wait<&KessrinApi::TcrGetInstStatus>(t);
    Wait<&KessrinApi::TcrInitRemoteComm>(t);
    Wait<&KessrinApi::TcrQuerySlotActive>(t);
    Wait<&KessrinApi::TcrRequestHotStartMode>(t);
    Wait<&KessrinApi::TcrRequestInstControl>(t);
    Wait<&KessrinApi::TcrRequestMeltPointMode>(t);
    Wait<&KessrinApi::TcrRequestTemperatureControlMode>(t);
    Wait<&KessrinApi::TcrResetHead>(t);
    Wait<&KessrinApi::TcrSetCycles>(t);
    Wait<&KessrinApi::TcrStoreRunProtocol>(t);
    Wait<&KessrinApi::TcrTerminateDwell>(t);
    // The wrapper does not look at the arguments, so requests for the library's own strings pass
    // through the wait as well.
    Wait<&KessrinApi::TcbLoadString>(t);
    Wait<&KessrinApi::TcrGetRemoteError>(t);
}

}  // namespace

namespace detail {

void RebindTable() {
    Tables& t = tables();
    // The copy comes first because it also removes earlier wrappers: with the wait gone, the
    // entries are direct again, and repeated calls never stack one wrapper on another. The table
    // changes in place, so references from Kessrin() stay valid. A wrapper pointer copied out
    // earlier still works without a wait, since CallInstrument() then runs the call directly.
    t.called = t.replaced;
    if (InstrumentWaitInstalled()) OverTheLink(t.called);
}

}  // namespace detail

// Bound once and const, so it gives the real exports even while a ScopedKessrinApi is in force.
const KessrinApi& RealKessrinApi() {
    static const KessrinApi real = Bind();
    return real;
}

const KessrinApi& Kessrin() {
    return tables().called;
}

// Entries without the wait: a call through this table runs at once on the calling thread,
// serial-link entries included.
const KessrinApi& KessrinEntries() {
    return Current();
}

// Copies the whole table, so later changes to `replacement` are not seen, and entries it leaves
// unset are not filled in from the real ones. To replace a single function, start from a copy of
// KessrinEntries() and change that entry. An installed wait stays in force, now around the
// replacement's functions.
ScopedKessrinApi::ScopedKessrinApi(const KessrinApi& replacement) : previous_(Current()) {
    Current() = replacement;
    detail::RebindTable();
}

// Scopes must end in the reverse order of their start. If A starts, then B, ending B restores A's
// table and ending A the one before it; ending A first would let B's end put A's table back for
// good.
ScopedKessrinApi::~ScopedKessrinApi() {
    Current() = previous_;
    detail::RebindTable();
}

}  // namespace kessrin
