/* The exported C interface of the Kessrin library.
 *
 * Every export answers a 32-bit status: 0 success, 1000 when the service object it
 * needs is missing, 1009 when a failure was caught inside, otherwise the number of
 * the failure. TcbDoesExist, TcbIsOpen and TcbIsDirty answer 1 or 0 instead; the
 * interface tests answer values. Buffer handles travel in a 32-bit argument of
 * which only the low 16 bits count, taken as signed. The library copies records in
 * and out of caller memory and never keeps a caller's pointer. */
#ifndef KESSRIN_KESSRIN_H
#define KESSRIN_KESSRIN_H

#include <stdint.h>

#include "kessrin/records.h"

#if defined(__GNUC__)
/* Keeps the exports visible when the library is built with hidden visibility as its default.
   Together with the C linkage below, it lets them be found under their plain names. C linkage also
   rules out overloads, which is why variants of a call carry different names. */
#define KESSRIN_API __attribute__((visibility("default")))
#else
#define KESSRIN_API
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* Buffers, files, record tables and calibration files. */
KESSRIN_API int32_t TcbClearCitationList(int32_t handle);
/* The stage-name calls are not symmetrical: loading names an index, while setting passes one name
   and no index, so a caller cannot choose the place of a name it sets. */
KESSRIN_API int32_t TcbClearStageNameTable(int32_t handle);
/* As only the low 16 bits of a handle count, 65537 (0x10001) names the same buffer as 1, and 65535
   the same as -1. */
KESSRIN_API int32_t TcbCloseBuffer(int32_t handle);
/* One count serves all the arrays; none has a length of its own, so the caller must size them
   alike. */
KESSRIN_API int32_t TcbComputeWellFactors(float* out, int32_t count, const float* reading,
                                          const float* background, const int16_t* saturated);
/* Do not pass this answer through a check that takes non-zero for failure: 1 means yes here. */
KESSRIN_API int32_t TcbDoesExist(const char* path);
KESSRIN_API int32_t TcbIsDirty(int32_t handle);
KESSRIN_API int32_t TcbIsOpen(const char* path);
/* No count is passed, so the library cannot tell how much room the caller has; the array must be
   large enough beforehand. */
KESSRIN_API int32_t TcbLoadCameraBiasLevels(int32_t* levels);
KESSRIN_API int32_t TcbLoadCameraPreferencesRec(CameraPreferencesRec* rec);
/* Set text->Length to the buffer's capacity before each call, because the call overwrites it with
   the length placed. With a buffer of 256, loading a text of 5 leaves 5 there; a second load with
   the same record would then offer room for only 5. */
KESSRIN_API int32_t TcbLoadCitation(int32_t handle, TextEntryB* text, int32_t index);
/* The record holds five texts, each with its own buffer and capacity. All five pairs must be
   filled in before the call and the capacities renewed before the record is used again. */
KESSRIN_API int32_t TcbLoadPlateSetupHeaderRecB(int32_t handle, PlateSetupHeaderRecB* rec);
KESSRIN_API int32_t TcbLoadProtocolHeaderRecB(int32_t handle, ProtocolHeaderRecB* rec);
KESSRIN_API int32_t TcbLoadSelFluorTableB(int32_t handle, SelFluorTableB* rows, int32_t count);
KESSRIN_API int32_t TcbLoadStageNameTable(int32_t handle, TextEntryB* name, int32_t index);
KESSRIN_API int32_t TcbLoadString(char* buffer, int32_t* length, int32_t id, int32_t time);
/* Ramp is a signed word whose flag 0x8000 is the sign bit, so a row asking for the maximum reads
   as negative: mask the bits before using the rate. A rate of 2.5 is stored as 25 with 0x4000 set,
   which is 0x4019. */
KESSRIN_API int32_t TcbLoadThermalTableB(int32_t handle, ThermalTableB* rows, int32_t count);
KESSRIN_API int32_t TcbLoadWellFactorTable(float* values, int32_t count);
KESSRIN_API int32_t TcbLoadWellInfoHeaderTableB(int32_t handle, WellInfoHeaderTableB* rows, int32_t count);
/* Each row carries four identifier buffers, so loading 96 rows takes 384 buffers with their
   capacities set first. */
KESSRIN_API int32_t TcbLoadWellInfoTableB(int32_t handle, WellInfoTableB* rows, int32_t count);
KESSRIN_API int32_t TcbLoadWellSampleRecordTableB(int32_t handle, WellSampleRecordTableB* rec, int32_t index,
                                                  int32_t* total);
/* The handle comes back as a signed 16-bit value; passing it on to the 32-bit arguments widens it
   and keeps its sign, so no cast is needed. */
KESSRIN_API int32_t TcbOpenBuffer(int16_t* handle, int32_t type);
KESSRIN_API int32_t TcbOpenFile(int16_t* handle, int32_t type, const char* path);
KESSRIN_API int32_t TcbQueryOpenBufferCount(int16_t* count, int32_t type);
/* Gives back only a status; the levels themselves reach the caller through
   TcbLoadCameraBiasLevels. */
KESSRIN_API int32_t TcbReadCameraBiasLevels(void);
KESSRIN_API int32_t TcbReadResponseMatrixElement(ResponseMatrixElementRecB* rec, double* value);
KESSRIN_API int32_t TcbReadWellFactorControlValues(int16_t* selection, int16_t* zero1,
                                                   float* maxPersistentRatio, int16_t* zero2,
                                                   float* maxDynamicRatio, int16_t* zero3);
/* The order differs from the longer form above: maxDynamicRatio is the third argument here and the
   fifth there. */
KESSRIN_API int32_t TcbReadWellFactorControlValues2(int16_t* selection, float* maxPersistentRatio,
                                                    float* maxDynamicRatio,
                                                    int16_t* applyPersistentOnDynamicFail);
KESSRIN_API int32_t TcbReadWellFactorTable(void);
KESSRIN_API int32_t TcbReadWellFactorTableSection(float* values, int32_t count, const char* path,
                                                  const char* section, char** date);
KESSRIN_API int32_t TcbSaveFile(int32_t handle);
KESSRIN_API int32_t TcbSaveFileAs(int32_t handle, const char* path);
KESSRIN_API int32_t TcbSetCitation(int32_t handle, const char* text);
/* Despite the B in its name this takes the set form: zero-terminated texts without lengths. The B
   record has a length after its first pointer, so its fields lie elsewhere and it cannot stand in
   for this one. */
KESSRIN_API int32_t TcbSetPlateSetupHeaderRecB(int32_t handle, const PlateSetupHeaderRec* rec);
KESSRIN_API int32_t TcbSetProtocolHeaderRecB(int32_t handle, const ProtocolHeaderRec* rec);
KESSRIN_API int32_t TcbSetSelFluorTableB(int32_t handle, const SelFluorTableB* rows, int32_t count);
KESSRIN_API int32_t TcbSetStageNameTable(int32_t handle, const char* name);
KESSRIN_API int32_t TcbSetThermalTableB(int32_t handle, const ThermalTableB* rows, int32_t count);
KESSRIN_API int32_t TcbSetWellInfoHeaderTableB(int32_t handle, const WellInfoHeaderTableB* rows,
                                               int32_t count);
/* Here the identifiers must be zero-terminated, since their lengths are ignored. A row filled by a
   load can be passed back only if its texts end in a zero. */
KESSRIN_API int32_t TcbSetWellInfoTableB(int32_t handle, const WellInfoTableB* rows, int32_t count);
/* Sets one record per call and takes the set form; total goes in by value, whereas the load call
   gives it back through a pointer. */
KESSRIN_API int32_t TcbSetWellSampleRecordTableB(int32_t handle, const WellSampleRecordTable* rec,
                                                 int32_t index, int32_t total);
KESSRIN_API int32_t TcbStoreWellFactorTable(const float* values, int32_t count);
KESSRIN_API int32_t TcbWriteBiasLevelsToIniFile(const int32_t* levels);
KESSRIN_API int32_t TcbWriteBiastoIniFile(int32_t bias);
KESSRIN_API int32_t TcbWriteResponseMatrixElementRecB(const ResponseMatrixElementRecB* rec, double value,
                                                      int32_t overwrite);
KESSRIN_API int32_t TcbWriteWellFactorSelectiontoIniFile(int32_t selection);
KESSRIN_API int32_t TcbWriteWellFactorTable(const float* values, int32_t count, const char* path);
KESSRIN_API int32_t TcbWriteWellFactorTableSection(const float* values, int32_t count, const char* path,
                                                   const char* section);

/* Camera, filter wheels and acquisition. */
KESSRIN_API int32_t TcdAcquireData(int32_t count, float* values, float* darkLevel, float* offsets,
                                   int16_t* saturated);
KESSRIN_API int32_t TcdAcquireDataAvg(int32_t count, float* values, float* darkLevel, float* offsets,
                                      int32_t averageCount, int16_t* saturated);
/* averageCount stands before saturated, so the hot-pixel switch is the seventh argument here and
   the sixth in the form without averaging. */
KESSRIN_API int32_t TcdAcquireDataAvgHPF(int32_t count, float* values, float* darkLevel, float* offsets,
                                         int32_t averageCount, int16_t* saturated, int32_t hotPixelFilter);
KESSRIN_API int32_t TcdAcquireDataHPF(int32_t count, float* values, float* darkLevel, float* offsets,
                                      int16_t* saturated, int32_t hotPixelFilter);
KESSRIN_API int32_t TcdGetAuxiliaryStatus(void);
KESSRIN_API int32_t TcdHomeCameraWheel(void);
KESSRIN_API int32_t TcdHomeLampWheel(void);
/* The result is in kind; the return value is a status. Used directly as a condition, the call
   would be true on failure. */
KESSRIN_API int32_t TcdIsZeltCamera(int32_t* kind);
KESSRIN_API int32_t TcdLoadMaskFromFolder(const char* folder);
/* Protocol first, plate setup second. Both are plain integers, so the compiler does not notice
   them swapped; the same holds for the camera and lamp positions of TcdSetFilterWheels. */
KESSRIN_API int32_t TcdPrepareForRun(int32_t protocolHandle, int32_t plateSetupHandle);
KESSRIN_API int32_t TcdQueryEmulationMode(int32_t* mode);
KESSRIN_API int32_t TcdPeloCameraDInit(int32_t unused);
KESSRIN_API int32_t TcdSetCameraBias(int32_t bias);
KESSRIN_API int32_t TcdSetCameraExposure(int32_t exposureIndex);
KESSRIN_API int32_t TcdSetCameraPort(int32_t port, const char* folder);
KESSRIN_API int32_t TcdSetCameraWheel(int32_t position);
/* Passes one pair per call, and the record has no field for its dye layer, so the calls must
   follow dye-layer order. A run with three fluors takes three calls. */
KESSRIN_API int32_t TcdSetFilterPairInfoRec(const FilterPairInfoRec* rec, int32_t restart);
KESSRIN_API int32_t TcdSetFilterWheels(int32_t cameraPosition, int32_t lampPosition);
KESSRIN_API int32_t TcdSetLampWheel(int32_t position);
KESSRIN_API int32_t TcdSetWellFactorRec(const WellFactorRec* rec);

/* Time. */
KESSRIN_API int32_t TclGetSystemTime(int32_t* seconds);

/* Thermal-cycler commands. */
KESSRIN_API int32_t TcrAddCycles(int32_t head, int32_t repeats);
KESSRIN_API int32_t TcrClearRemoteError(void);
KESSRIN_API int32_t TcrClearRunProtocol(int32_t head, int32_t slot);
KESSRIN_API int32_t TcrExecProtocol(int32_t handle, int32_t mode);
KESSRIN_API int32_t TcrGetEstimatedTimeToComplete(int32_t head, float* seconds);
KESSRIN_API int32_t TcrGetHeadStatus(int32_t handle, HeadStatusRec* rec);
/* The first 36 bytes match HeadStatusRec; two floats follow, making 44. The caller must supply the
   larger record, or the gradient fields would be written past its end. */
KESSRIN_API int32_t TcrGetHeadStatusGradient(int32_t handle, PCRHeadStatusB* rec);
KESSRIN_API int32_t TcrGetInstStatus(int16_t* status);
/* There is no output argument, so the link's error comes back as the return value itself. */
KESSRIN_API int32_t TcrGetRemoteError(void);
/* `portIndex` goes to the serial link as it is: with KESSRIN_OPEN_PORT_AGAIN added
 * (Initialize Instrument) a port that is not open, or whose device has gone, is
 * opened again; without it the answer only says whether the port is open. */
#define KESSRIN_OPEN_PORT_AGAIN 0x100
/* The flag is added to the index, so port index 2 becomes 0x102. An index must stay below 0x100 to
   be told apart from the flag. */
KESSRIN_API int32_t TcrInitRemoteComm(int32_t baud, int32_t portIndex);
KESSRIN_API int32_t TcrQuerySlotActive(int32_t* active, int32_t head, int32_t slot);
KESSRIN_API int32_t TcrRequestHotStartMode(int32_t on, int32_t head, float temperature);
/* Called through the program's table, a command made while another waits also answers 1009, and
   then it was not sent. */
KESSRIN_API int32_t TcrRequestInstControl(int32_t request);
KESSRIN_API int32_t TcrRequestMeltPointMode(int32_t on, int32_t head, float temperature);
KESSRIN_API int32_t TcrRequestTemperatureControlMode(int32_t command, int32_t head, float value);
KESSRIN_API int32_t TcrResetHead(int32_t head);
KESSRIN_API int32_t TcrSetCycles(int32_t head, int32_t repeats);
/* The buffer handle comes before head and slot, while TcrClearRunProtocol starts with head. All
   are integers, so a wrong order compiles. */
KESSRIN_API int32_t TcrStoreRunProtocol(int32_t handle, int32_t head, int32_t slot);
KESSRIN_API int32_t TcrTerminateDwell(int32_t head);

/* System services and interface tests. */
KESSRIN_API int32_t TcsFilterDllMsg(void* message);
KESSRIN_API int32_t TcsIniFileCheck(void);
/* Returns nothing, so a caller cannot learn of a failure from it. */
KESSRIN_API void TcsProcessDllIdle(void);
KESSRIN_API int32_t TcsReadEndingBaselineCycle(int32_t* cycle);
KESSRIN_API int32_t TcsSetApplicationPath(const char* folder);
KESSRIN_API int32_t TcsTest(int32_t value);
KESSRIN_API int32_t TcsTestArrayOfInt(const int32_t* values, int32_t count);
KESSRIN_API int32_t TcsTestDouble(double value, double* out);
KESSRIN_API int32_t TcsTestLoadWellSampleRecordBTLTable(WellSampleRecordTableB* rec, int32_t index,
                                                        int32_t* total);
KESSRIN_API int32_t TcsTestLoadWellSampleRecordTable(WellSampleRecordTableB* rec, int32_t index,
                                                     int32_t* total);
KESSRIN_API int32_t TcsTestSetArrayOfString(const char** texts, int32_t count);
KESSRIN_API int32_t TcsTestSetArrayOfStringRecBCT(const StringRecBCT* entries, int32_t count);
KESSRIN_API int32_t TcsTestSetString(const char* text);
/* Takes a contiguous array of set-form records, unlike TcbSetWellSampleRecordTableB, which takes
   one record and its index. */
KESSRIN_API int32_t TcsTestWellSampleRecordBCTTable(const WellSampleRecordTable* entries, int32_t count);

#ifdef __cplusplus
} /* extern "C" */
#endif

#endif /* KESSRIN_KESSRIN_H */
