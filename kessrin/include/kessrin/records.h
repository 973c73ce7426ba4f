/* Records that cross the boundary between the program and the Kessrin library.
 *
 * Little-endian. Records without pointers have fixed offsets and sizes, checked at
 * compile time; none of them holds an 8-byte field, so natural alignment gives the
 * 4-byte packing of their layouts. Records with pointers follow the platform's
 * pointer size and alignment, so the program and the library share this header.
 *
 * Two forms carry texts: the set form (a pointer to a zero-terminated text) and
 * the B form (a caller buffer plus an int32 that holds its capacity on the way in
 * and the length placed in it on the way out). */
#ifndef KESSRIN_RECORDS_H
#define KESSRIN_RECORDS_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* A text travelling in B form: buffer and capacity in, length out. */
typedef struct TextEntryB {
    char* Text;
    int32_t Length;
} TextEntryB;

/* Plate-setup header, set form. */
typedef struct PlateSetupHeaderRec {
    const char* Version;
    int16_t CodeWord;
    int16_t PlateSetupUse;
    const char* OwnerId;
    const char* Description;
    int32_t HeaderValue;
    int32_t SelFluorCount;
    int32_t WellInfoCount;
    const char* OriginalVersion;
    const char* FluorName;
} PlateSetupHeaderRec;

/* Plate-setup header, B form. */
typedef struct PlateSetupHeaderRecB {
    char* Version;
    int32_t VersionLength;
    int16_t CodeWord;
    int16_t PlateSetupUse;
    char* OwnerId;
    int32_t OwnerIdLength;
    char* Description;
    int32_t DescriptionLength;
    int32_t HeaderValue;
    int32_t SelFluorCount;
    int32_t WellInfoCount;
    char* OriginalVersion;
    int32_t OriginalVersionLength;
    char* FluorName;
    int32_t FluorNameLength;
} PlateSetupHeaderRecB;

/* Protocol header, set form. */
typedef struct ProtocolHeaderRec {
    const char* Version;
    int16_t HeaderWord;
    int16_t Padding;
    const char* OwnerId;
    const char* Description;
    int16_t StageNameCount;
    int16_t ThermalRowCount;
    int16_t ProtocolUsage;
    int16_t CitationCount;
    const char* OriginalVersion;
} ProtocolHeaderRec;

/* Protocol header, B form. */
typedef struct ProtocolHeaderRecB {
    char* Version;
    int32_t VersionLength;
    int16_t HeaderWord;
    int16_t Padding;
    char* OwnerId;
    int32_t OwnerIdLength;
    char* Description;
    int32_t DescriptionLength;
    int16_t StageNameCount;
    int16_t ThermalRowCount;
    int16_t ProtocolUsage;
    int16_t CitationCount;
    char* OriginalVersion;
    int32_t OriginalVersionLength;
} ProtocolHeaderRecB;

/* One selected fluorophore (dye layer i + 1). */
typedef struct SelFluorTableB {
    int32_t FluorId;
    int16_t FluorKind;
    int16_t FluorExtra;
    int32_t Color;
} SelFluorTableB;

/* The four words of one well row. */
typedef struct WellInfoHeaderTableB {
    int16_t Flags1;
    int16_t Flags2;
    int16_t WellIndex;
    int16_t SampleCount;
} WellInfoHeaderTableB;

/* One well-sample record, set form. */
typedef struct WellSampleRecordTable {
    const char* Identifier;
    int16_t ReplicateNumber;
    int16_t Padding;
    double Quantity;
    int32_t QuantityCode;
    int32_t SampleTypeId;
    int32_t PSCDyeCode;
    int16_t WellInfoPosition;
    int16_t Padding2;
} WellSampleRecordTable;

/* One well-sample record, B form. */
typedef struct WellSampleRecordTableB {
    char* Identifier;
    int32_t IdentifierLength;
    int16_t ReplicateNumber;
    int16_t Padding;
    double Quantity;
    int32_t QuantityCode;
    int32_t SampleTypeId;
    int32_t PSCDyeCode;
    int16_t WellInfoPosition;
    int16_t Padding2;
} WellSampleRecordTableB;

/* One sample entry of a whole well row. The identifier travels in B form when the
 * row is loaded and as a zero-terminated text (length ignored) when it is set. */
typedef struct WellInfoSampleB {
    char* Identifier;
    int32_t IdentifierLength;
    int16_t ReplicateNumber;
    int16_t Padding;
    double Quantity;
    int32_t QuantityCode;
    int32_t SampleTypeId;
    int32_t PSCDyeCode;
} WellInfoSampleB;

/* A whole well row: its four words and four sample entries. */
typedef struct WellInfoTableB {
    int16_t Flags1;
    int16_t Flags2;
    int16_t WellIndex;
    int16_t SampleCount;
    WellInfoSampleB Samples[4];
} WellInfoTableB;

/* One thermal row, carried as the caller gave it. */
typedef struct ThermalTableB {
    int16_t Cycle; /* -32768 on rows that do not begin a cycle */
    int16_t CycleNameIndex;
    int16_t Repeats;
    int16_t Step;
    int16_t StepNameIndex;
    int16_t Ramp;  /* rate x 10 in bits 0-13, 0x4000 rate given, 0x8000 maximum */
    int16_t Dwell; /* seconds, 32767 hold */
    int16_t Reserved1;
    float Setpoint;
    float TempIncrement;   /* -3.0e38 none */
    int16_t TimeIncrement; /* seconds, -32768 none */
    int16_t HowOften;
    int16_t BeginCycle;
    int16_t Flags;
    int16_t CollectionFrequency;
    int16_t Reserved2;
} ThermalTableB;

/* Camera and acquisition settings read from the settings INI. */
typedef struct CameraPreferencesRec {
    int16_t AutoExposureRenormalize; /* -1 true, 0 false */
    int16_t BiasInit;
    int16_t BiasOptMeanEpsilon;
    int16_t BiasOptMeanTarget;
    int16_t SatPixelCountThreshold;
    int16_t Unused1;
    float SWFThreshTrigger;
    int16_t ExposureInit;
    int16_t SmoothFilterWidthPref;
    int16_t SubsetPopRDBaseLinePref;
    int16_t Unused2;
    float SWFTBoost;
    float SWFTElim;
    float WellFactorMinimumSetpoint;
    float MeltTempOffset;
    int16_t RuxoIniRevision;
    int16_t Unused3;
} CameraPreferencesRec;

/* One response-matrix element: dye section, excitation and emission filter names. */
typedef struct ResponseMatrixElementRecB {
    const char* DyeName;
    const char* ExcitationName;
    const char* EmissionName;
    int32_t Unused;
    double Value;
} ResponseMatrixElementRecB;

/* One filter pair of a run (one per selected fluor, in dye-layer order). */
typedef struct FilterPairInfoRec {
    const char* ExcitationName;
    const char* EmissionName;
    int16_t FilterPairCode;
    int16_t Padding;
    int32_t Carried;
    const char* FluorName;
    int32_t PSCDyeCode;
} FilterPairInfoRec;

/* The run's well-factor record; the library reads only the collection step. */
typedef struct WellFactorRec {
    int16_t WellFactorMode;
    int16_t StepNumber;
    int16_t StageNumber;
    uint8_t Rest[46];
} WellFactorRec;

/* Head status as the program receives it (counters from 1, degrees). */
typedef struct HeadStatusRec {
    int32_t RunState;
    int32_t StepState;
    int32_t TempControlMethod;
    int16_t Slot;
    int16_t Stage;
    int16_t Step;
    int16_t Repeat;
    float Setpoint;
    int16_t DwellTime;
    int16_t DwellTimeRemaining;
    float Temperature;
    float SecondTemperature;
} HeadStatusRec;

/* Head status with the far end of a gradient. */
typedef struct PCRHeadStatusB {
    int32_t RunState;
    int32_t StepState;
    int32_t TempControlMethod;
    int16_t Slot;
    int16_t Stage;
    int16_t Step;
    int16_t Repeat;
    float Setpoint;
    int16_t DwellTime;
    int16_t DwellTimeRemaining;
    float Temperature;
    float SecondTemperature;
    float GradientSetpoint;
    float GradientTemperature;
} PCRHeadStatusB;

/* Entry of the interface test TcsTestSetArrayOfStringRecBCT. */
typedef struct StringRecBCT {
    const char* Text;
    int32_t Capacity;
} StringRecBCT;

#ifdef __cplusplus
} /* extern "C" */
#endif

#ifdef __cplusplus
#define KESSRIN_STATIC_ASSERT static_assert
#else
#define KESSRIN_STATIC_ASSERT _Static_assert
#endif
KESSRIN_STATIC_ASSERT(sizeof(SelFluorTableB) == 12, "SelFluorTableB is 12 bytes");
KESSRIN_STATIC_ASSERT(sizeof(WellInfoHeaderTableB) == 8, "WellInfoHeaderTableB is 8 bytes");
KESSRIN_STATIC_ASSERT(sizeof(ThermalTableB) == 36, "ThermalTableB is 36 bytes");
KESSRIN_STATIC_ASSERT(sizeof(CameraPreferencesRec) == 44, "CameraPreferencesRec is 44 bytes");
KESSRIN_STATIC_ASSERT(sizeof(WellFactorRec) == 52, "WellFactorRec is 52 bytes");
KESSRIN_STATIC_ASSERT(sizeof(HeadStatusRec) == 36, "HeadStatusRec is 36 bytes");
KESSRIN_STATIC_ASSERT(sizeof(PCRHeadStatusB) == 44, "PCRHeadStatusB is 44 bytes");
#undef KESSRIN_STATIC_ASSERT

#endif /* KESSRIN_RECORDS_H */
