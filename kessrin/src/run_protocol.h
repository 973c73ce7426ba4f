// The run-protocol record the instrument stores, built from a protocol buffer,
// and the boundary forms of the instrument's head status.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "kessrin/records.h"
#include "remote/records.h"
#include "status.h"

namespace kessrin {

class TCDDoc;

inline constexpr int kRunMaxCycles = REMOTE_RUN_MAX_CYCLES;
inline constexpr int kRunMaxSteps = REMOTE_MAX_STEPS;

// Fills `rec` from the protocol buffer: 1001 unknown handle, 1031 a cycle above 12
// or a step outside 1 to 9, 1061 broken numbering. After a failure the record
// holds what was converted so far.
Status BuildRunProtocol(TCDDoc& doc, std::int16_t handle, RunProtocolRec& rec);

// The file name of the path without folder and extension, at most 12 characters.
void SetRunProtocolName(const std::string& path, RunProtocolRec& rec);
// The highest cycle number, 0 without rows; 1061 when the numbering is broken.
Status CheckCycleNumbering(const std::vector<ThermalTableB>& rows, std::int32_t& highest);
// The step count of cycle n; 1061 when its steps do not run 1, 2, 3 ...
Status CountCycleSteps(std::int32_t cycle, const std::vector<ThermalTableB>& rows, std::int32_t& count);
Status ConvertRunProtocolCycles(const std::vector<ThermalTableB>& rows, RunProtocolRec& rec);
Status ConvertThermalStep(const ThermalTableB& row, std::int32_t cycle, RunProtocolRec& rec);

// value x factor in extended precision, truncated towards zero (and kept in 32 bits).
std::int32_t TruncateTimes(float value, long double factor);
// Tenths of a degree from a single float.
inline std::int32_t ScaleByTen(float value) {
    return TruncateTimes(value, 10);
}

void FillHeadStatusRec(const RemoteHeadStatusRec2& from, HeadStatusRec& rec);
void FillPCRHeadStatusB(const RemoteHeadStatusRec2& from, PCRHeadStatusB& rec);

}  // namespace kessrin
