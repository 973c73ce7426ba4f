#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace {

// Every export of the library, by the name the program binds.
const char* const kExports[] = {
    "TcbClearCitationList",
    "TcbClearStageNameTable",
    "TcbCloseBuffer",
    "TcbComputeWellFactors",
    "TcbDoesExist",
    "TcbIsDirty",
    "TcbIsOpen",
    "TcbLoadCameraBiasLevels",
    "TcbLoadCameraPreferencesRec",
    "TcbLoadCitation",
    "TcbLoadPlateSetupHeaderRecB",
    "TcbLoadProtocolHeaderRecB",
    "TcbLoadSelFluorTableB",
    "TcbLoadStageNameTable",
    "TcbLoadString",
    "TcbLoadThermalTableB",
    "TcbLoadWellFactorTable",
    "TcbLoadWellInfoHeaderTableB",
    "TcbLoadWellInfoTableB",
    "TcbLoadWellSampleRecordTableB",
    "TcbOpenBuffer",
    "TcbOpenFile",
    "TcbQueryOpenBufferCount",
    "TcbReadCameraBiasLevels",
    "TcbReadResponseMatrixElement",
    "TcbReadWellFactorControlValues",
    "TcbReadWellFactorControlValues2",
    "TcbReadWellFactorTable",
    "TcbReadWellFactorTableSection",
    "TcbSaveFile",
    "TcbSaveFileAs",
    "TcbSetCitation",
    "TcbSetPlateSetupHeaderRecB",
    "TcbSetProtocolHeaderRecB",
    "TcbSetSelFluorTableB",
    "TcbSetStageNameTable",
    "TcbSetThermalTableB",
    "TcbSetWellInfoHeaderTableB",
    "TcbSetWellInfoTableB",
    "TcbSetWellSampleRecordTableB",
    "TcbStoreWellFactorTable",
    "TcbWriteBiasLevelsToIniFile",
    "TcbWriteBiastoIniFile",
    "TcbWriteResponseMatrixElementRecB",
    "TcbWriteWellFactorSelectiontoIniFile",
    "TcbWriteWellFactorTable",
    "TcbWriteWellFactorTableSection",
    "TcdAcquireData",
    "TcdAcquireDataAvg",
    "TcdAcquireDataAvgHPF",
    "TcdAcquireDataHPF",
    "TcdGetAuxiliaryStatus",
    "TcdHomeCameraWheel",
    "TcdHomeLampWheel",
    "TcdIsZeltCamera",
    "TcdLoadMaskFromFolder",
    "TcdPrepareForRun",
    "TcdQueryEmulationMode",
    "TcdPeloCameraDInit",
    "TcdSetCameraBias",
    "TcdSetCameraExposure",
    "TcdSetCameraPort",
    "TcdSetCameraWheel",
    "TcdSetFilterPairInfoRec",
    "TcdSetFilterWheels",
    "TcdSetLampWheel",
    "TcdSetWellFactorRec",
    "TclGetSystemTime",
    "TcrAddCycles",
    "TcrClearRemoteError",
    "TcrClearRunProtocol",
    "TcrExecProtocol",
    "TcrGetEstimatedTimeToComplete",
    "TcrGetHeadStatus",
    "TcrGetHeadStatusGradient",
    "TcrGetInstStatus",
    "TcrGetRemoteError",
    "TcrInitRemoteComm",
    "TcrQuerySlotActive",
    "TcrRequestHotStartMode",
    "TcrRequestInstControl",
    "TcrRequestMeltPointMode",
    "TcrRequestTemperatureControlMode",
    "TcrResetHead",
    "TcrSetCycles",
    "TcrStoreRunProtocol",
    "TcrTerminateDwell",
    "TcsFilterDllMsg",
    "TcsIniFileCheck",
    "TcsProcessDllIdle",
    "TcsReadEndingBaselineCycle",
    "TcsSetApplicationPath",
    "TcsTest",
    "TcsTestArrayOfInt",
    "TcsTestDouble",
    "TcsTestLoadWellSampleRecordBTLTable",
    "TcsTestLoadWellSampleRecordTable",
    "TcsTestSetArrayOfString",
    "TcsTestSetArrayOfStringRecBCT",
    "TcsTestSetString",
    "TcsTestWellSampleRecordBCTTable",
};

TEST(SharedLibrary, ExportsEveryNameAndComesUpAtLoad) {
    static_assert(std::size(kExports) == 101);
    void* library = ::dlopen(KESSRIN_LIBRARY_PATH, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(library, nullptr) << ::dlerror();
    for (const char* name : kExports) EXPECT_NE(::dlsym(library, name), nullptr) << name;
    // Internals stay hidden.
    EXPECT_EQ(::dlsym(library, "_ZN7kessrin6TheAppEv"), nullptr);

    using TestFn = std::int32_t (*)(std::int32_t);
    auto test = reinterpret_cast<TestFn>(::dlsym(library, "TcsTest"));
    ASSERT_NE(test, nullptr);
    EXPECT_EQ(test(21), 42);
    // The document exists from the first call on.
    using OpenFn = std::int32_t (*)(std::int16_t*, std::int32_t);
    auto open = reinterpret_cast<OpenFn>(::dlsym(library, "TcbOpenBuffer"));
    std::int16_t handle = 0;
    EXPECT_EQ(open(&handle, 2), 0);
    EXPECT_EQ(handle, 1);
    ::dlclose(library);
}

}  // namespace
