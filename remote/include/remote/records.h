/* Records that callers of the serial-link library pass and receive. Their layouts
 * are part of the library's binary interface: little-endian fields in the native
 * layout, offsets checked at compile time below. The library itself never copies
 * them as a whole; it packs and unpacks the transfer blocks field by field. */
#ifndef REMOTE_RECORDS_H
#define REMOTE_RECORDS_H

#include <stddef.h>
#include <stdint.h>

#include "remote/export.h"

REMOTE_EXTERN_C_BEGIN

enum {
    REMOTE_PROTOCOL_NAME_SIZE = 13, /* 12 characters and a terminator */
    REMOTE_MAX_STEPS = 9,
    REMOTE_MAX_CYCLES_1 = 9,    /* format-1 record */
    REMOTE_MAX_CYCLES_2 = 9,    /* what the format-2 decoder accepts */
    REMOTE_RUN_MAX_CYCLES = 12, /* cycle slots of the run-protocol record */
    REMOTE_TRANSFER_SIZE = 2048,
    REMOTE_FOLDER_SIZE = 25,
    REMOTE_USER_SIZE = 43,
    REMOTE_ITEM_NAME_CAPACITY = 25,   /* what GetItemName may copy, terminator included */
    REMOTE_ITEM_LIST_CAPACITY = 1024, /* handles GetItemList may copy */
    REMOTE_DLL_NAME_SIZE = 11,
    REMOTE_DWELL_HOLD = 8191 /* dwell and dwell time on the wire: hold */
};

/* Last link error (GetRemoteError). */
typedef enum LinkErrorCode {
    LINK_ERROR_NONE = 0,
    LINK_ERROR_WRITE = 1,    /* the request could not be written */
    LINK_ERROR_RESPONSE = 6, /* no echo, wrong echo, missing bytes or closing echo */
    LINK_ERROR_MEMORY_WRITE = 8,
    LINK_ERROR_MEMORY_READ = 9
} LinkErrorCode;

/* Command byte of InstrumentControl. */
typedef enum InstrumentControlCommand {
    IC_RELEASE_REMOTE = 0,
    IC_REQUEST_REMOTE = 1,
    IC_CONTINUE = 2,
    IC_START = 3,
    IC_PAUSE = 4,
    IC_TERMINATE = 5,
    IC_HOT_START_ON = 6,
    IC_HOT_START_OFF = 7,
    IC_CONTROL_ALGORITHM = 8,
    IC_CONTROL_SAMPLE_PROBE = 9,
    IC_CONTROL_BLOCK = 10,
    IC_ADD_REPEATS = 13,
    IC_SET_REPEATS = 14,
    IC_END_DWELL = 15,
    IC_MELT_POINT_ON = 16,
    IC_MELT_POINT_OFF = 17
} InstrumentControlCommand;

/* Bits of the instrument status word (GetInstrumentStatus). */
typedef enum InstStatusBits {
    INST_STATUS_FAULT = 1,
    INST_STATUS_REMOTE = 2,
    INST_STATUS_SELF_TEST = 4,
    INST_STATUS_DUAL_HEAD = 8
} InstStatusBits;

typedef enum HeadRunState {
    HEAD_IDLE = 0,
    HEAD_RUNNING = 1,
    HEAD_PAUSED = 2,
    HEAD_COMPLETE = 3
} HeadRunState;
typedef enum StepState { STEP_IDLE = 0, STEP_RAMPING = 1, STEP_DWELL = 2 } StepState;
typedef enum TempControlMethod { TCM_ALGORITHM = 0, TCM_BLOCK = 1, TCM_SAMPLE = 2 } TempControlMethod;

/* ---- Format 2: the run protocol ---- */

/* One step (16 bytes). */
typedef struct RunProtocolStep {
    int16_t incrementStart;    /* 0-based repeat from which increments apply; 600 none; -1 gradient */
    int16_t incrementInterval; /* every n repeats; 0 not given */
    int16_t tempIncrement;     /* tenths of a degree; a gradient step's span */
    int16_t timeIncrement;     /* seconds */
    int16_t dwell;             /* seconds; anything above 8191 (unsigned) goes out as 8191, hold */
    int16_t setpoint;          /* tenths of a degree */
    int16_t rampWord;          /* bits 0-13 rate x 10, bit 14 no rate given, bit 15 maximum rate */
    uint8_t flags;
    uint8_t unused;
} RunProtocolStep;

/* One cycle slot (148 bytes). */
typedef struct RunProtocolCycle {
    int16_t repeatCount;
    uint8_t stepCount; /* 0 to 9 */
    uint8_t spare;     /* passed through unchanged */
    RunProtocolStep steps[REMOTE_MAX_STEPS];
} RunProtocolCycle;

/* The run protocol (1792 bytes): the format-2 record with twelve cycle slots, so
 * that an encoder never reads past it whatever cycle count (up to 12) it holds.
 * The first 1347 bytes are laid out as the nine-slot record of the interface;
 * its end byte at offset 1346 is the low byte of the tenth slot's repeat count. */
typedef struct RunProtocolRec {
    char name[REMOTE_PROTOCOL_NAME_SIZE]; /* at most 12 characters, terminated */
    uint8_t cycleCount;
    RunProtocolCycle cycles[REMOTE_RUN_MAX_CYCLES];
    int16_t spare;
} RunProtocolRec;

/* The library's format-2 record is the same record. */
typedef RunProtocolRec RemoteProtocolRec2;

enum { REMOTE_PROTOCOL2_END_BYTE_OFFSET = 1346 };

/* ---- Format 1: the older protocol record (1186 bytes) ---- */

typedef struct RemoteProtocolStep {
    uint8_t incrementStart; /* bits 0-6; bit 7 set: no increments */
    uint8_t incrementInterval;
    int16_t tempIncrement;
    int16_t timeIncrement;
    int16_t dwell;     /* -1 hold */
    uint16_t setpoint; /* 12 bits */
    int16_t rampWord;  /* negative: no ramp given */
    uint8_t flags;
    uint8_t unused;
} RemoteProtocolStep;

typedef struct RemoteProtocolCycle {
    uint8_t header1; /* 7 bits */
    uint8_t header2; /* step count in bits 0-3 */
    uint8_t header3; /* sent only when non-zero */
    uint8_t unused;
    RemoteProtocolStep steps[REMOTE_MAX_STEPS];
} RemoteProtocolCycle;

typedef struct RemoteProtocolRec {
    char name[REMOTE_PROTOCOL_NAME_SIZE];
    uint8_t cycleCount; /* 0 to 9 */
    RemoteProtocolCycle cycles[REMOTE_MAX_CYCLES_1];
    int16_t reserved; /* cleared by the decoder */
} RemoteProtocolRec;

/* ---- Head status ---- */

/* Format 1 (GetHeadStatus). */
typedef struct RemoteHeadStatusRec {
    int32_t runState;          /* HeadRunState */
    int32_t stepState;         /* StepState */
    int32_t tempControlMethod; /* TempControlMethod */
    uint8_t slot;
    uint8_t stage;           /* from 0 */
    uint8_t step;            /* from 0 */
    uint8_t repeat;          /* from 0 */
    uint16_t setpoint;       /* tenths */
    uint16_t dwellTime;      /* seconds, 8191 hold */
    uint16_t dwellRemaining; /* seconds */
    uint16_t temperature;    /* tenths */
    uint16_t temperature2;   /* tenths */
} RemoteHeadStatusRec;

/* Format 2 (GetHeadStatus2), 32 bytes. */
typedef struct RemoteHeadStatusRec2 {
    int32_t runState;
    int32_t stepState;
    int32_t tempControlMethod;
    uint8_t slot;
    uint8_t stage;   /* from 0 */
    uint8_t step;    /* from 0 */
    uint8_t unused;  /* not written */
    uint16_t repeat; /* from 0 */
    uint16_t setpoint;
    uint16_t dwellTime;
    uint16_t dwellRemaining;
    uint16_t temperature;
    uint16_t temperature2;
    uint16_t gradientSetpoint;    /* at the other end of a gradient */
    uint16_t gradientTemperature; /* at the other end of a gradient */
} RemoteHeadStatusRec2;

/* A user of the instrument (43 bytes, packed); the fields belong to the instrument. */
#pragma pack(push, 1)
typedef struct RemoteUserRec {
    char text1[13];
    char text2[13];
    int16_t words[5];
    uint8_t bytes[4];
    int16_t word6;
    uint8_t byte5;
} RemoteUserRec;
#pragma pack(pop)

REMOTE_STATIC_ASSERT(sizeof(RunProtocolStep) == 16, "RunProtocolStep is 16 bytes");
REMOTE_STATIC_ASSERT(offsetof(RunProtocolStep, rampWord) == 12, "ramp word at 12");
REMOTE_STATIC_ASSERT(offsetof(RunProtocolStep, flags) == 14, "flags at 14");
REMOTE_STATIC_ASSERT(sizeof(RunProtocolCycle) == 148, "RunProtocolCycle is 148 bytes");
REMOTE_STATIC_ASSERT(offsetof(RunProtocolCycle, steps) == 4, "steps at 4");
REMOTE_STATIC_ASSERT(offsetof(RunProtocolRec, cycleCount) == 13, "cycle count at 13");
REMOTE_STATIC_ASSERT(offsetof(RunProtocolRec, cycles) == 14, "cycles at 14");
REMOTE_STATIC_ASSERT(offsetof(RunProtocolRec, cycles) + 9 * sizeof(RunProtocolCycle) ==
                         REMOTE_PROTOCOL2_END_BYTE_OFFSET,
                     "end byte right after nine cycles");
REMOTE_STATIC_ASSERT(offsetof(RunProtocolRec, spare) == 1790, "spare at 1790");
REMOTE_STATIC_ASSERT(sizeof(RunProtocolRec) == 1792, "RunProtocolRec is 1792 bytes");

REMOTE_STATIC_ASSERT(sizeof(RemoteProtocolStep) == 14, "RemoteProtocolStep is 14 bytes");
REMOTE_STATIC_ASSERT(offsetof(RemoteProtocolStep, setpoint) == 8, "set point at 8");
REMOTE_STATIC_ASSERT(offsetof(RemoteProtocolStep, flags) == 12, "flags at 12");
REMOTE_STATIC_ASSERT(sizeof(RemoteProtocolCycle) == 130, "RemoteProtocolCycle is 130 bytes");
REMOTE_STATIC_ASSERT(offsetof(RemoteProtocolRec, cycles) == 14, "format-1 cycles at 14");
REMOTE_STATIC_ASSERT(offsetof(RemoteProtocolRec, reserved) == 1184, "reserved at 1184");
REMOTE_STATIC_ASSERT(sizeof(RemoteProtocolRec) == 1186, "RemoteProtocolRec is 1186 bytes");

REMOTE_STATIC_ASSERT(offsetof(RemoteHeadStatusRec, slot) == 12, "slot at 12");
REMOTE_STATIC_ASSERT(offsetof(RemoteHeadStatusRec, setpoint) == 16, "set point at 16");
REMOTE_STATIC_ASSERT(offsetof(RemoteHeadStatusRec, temperature2) == 24, "second temperature at 24");

REMOTE_STATIC_ASSERT(offsetof(RemoteHeadStatusRec2, repeat) == 16, "repeat at 16");
REMOTE_STATIC_ASSERT(offsetof(RemoteHeadStatusRec2, temperature) == 24, "temperature at 24");
REMOTE_STATIC_ASSERT(offsetof(RemoteHeadStatusRec2, gradientTemperature) == 30, "gradient temperature at 30");
REMOTE_STATIC_ASSERT(sizeof(RemoteHeadStatusRec2) == 32, "RemoteHeadStatusRec2 is 32 bytes");

REMOTE_STATIC_ASSERT(offsetof(RemoteUserRec, words) == 26, "words at 26");
REMOTE_STATIC_ASSERT(offsetof(RemoteUserRec, bytes) == 36, "bytes at 36");
REMOTE_STATIC_ASSERT(offsetof(RemoteUserRec, word6) == 40, "word at 40");
REMOTE_STATIC_ASSERT(sizeof(RemoteUserRec) == 43, "RemoteUserRec is 43 bytes");

REMOTE_EXTERN_C_END

#endif
