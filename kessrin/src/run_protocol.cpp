/*
 * Converts a protocol's thermal rows into the fixed-size record that is sent to the instrument,
 * and the instrument's raw head status into the caller's records. BuildRunProtocol drives the
 * first part: it copies rows and path out of the document, sets the name, checks the cycle
 * numbering and then fills cycles and steps row by row. Rows number cycles and steps from 1, while
 * the record's arrays start at 0. The status part works the other way, turning counters from 0
 * into counters from 1 and tenths into degrees.
 */
#include "run_protocol.h"

#include <cmath>
#include <cstring>
#include <limits>

#include "shared_routines.h"
#include "tcd_doc.h"

namespace kessrin {

namespace {

// A row with this Cycle belongs to the same cycle as the row before it.
constexpr std::int16_t kContinuesCycle = -32768;
constexpr std::int16_t kNone16 = -32768;
constexpr std::int16_t kHoldDwell = 32767;
constexpr std::int16_t kNoIncrementStart = 600;
constexpr std::int16_t kGradientStart = -1;
constexpr float kNoTempIncrement = -3.0e38f;
// A thousandth of the marker's size, so a marker that is slightly off after float conversion is
// still recognized, while no real increment comes near it.
constexpr double kNoneTolerance = 3.0e35;
constexpr std::size_t kNameCharacters = REMOTE_PROTOCOL_NAME_SIZE - 1;

float Tenths(std::uint16_t tenths) {
    return static_cast<float>(static_cast<double>(tenths) / 10.0);
}

}  // namespace

// Truncates instead of rounding, and the wide product matters: the float 0.7 is slightly below
// 0.7, so times 10 it gives 6, whereas a float product would round up to 7. Negative values also
// move towards zero: -1.25 times 10 gives -12.
std::int32_t TruncateTimes(float value, long double factor) {
    const long double scaled = std::trunc(static_cast<long double>(value) * factor);
    // Nothing outside 32 bits can mean a temperature; keep the conversion defined.
    if (!std::isfinite(static_cast<double>(scaled))) return 0;
    // Finite values beyond the range stop at the nearest limit; NaN and infinities have already
    // become 0 above.
    if (scaled > std::numeric_limits<std::int32_t>::max()) return std::numeric_limits<std::int32_t>::max();
    if (scaled < std::numeric_limits<std::int32_t>::min()) return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(scaled);
}

// Cuts the folder first, so a dot in a folder name cannot be taken for the extension. Only the
// last dot counts: "C:\runs\pcr.v2.tmo" gives "pcr.v2".
void SetRunProtocolName(const std::string& path, RunProtocolRec& rec) {
    const std::size_t slash = path.find_last_of("\\/:");
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    const std::size_t dot = name.rfind('.');
    if (dot != std::string::npos) name.resize(dot);
    if (name.size() > kNameCharacters) name.resize(kNameCharacters);
    CopyToFixedBuffer(rec.name, sizeof rec.name, name);
}

// The first row must carry 1, and each later row the marker, the same number or the next one.
// Cycles 1, marker, 2, 2, 3 give highest 3, while 1, 3 fails and leaves highest at 0.
Status CheckCycleNumbering(const std::vector<ThermalTableB>& rows, std::int32_t& highest) {
    highest = 0;
    if (rows.empty()) return status::kOk;
    if (rows.front().Cycle != 1) return status::kBadImage;
    std::int32_t previous = 1;
    for (const ThermalTableB& row : rows) {
        if (row.Cycle == kContinuesCycle) continue;
        if (row.Cycle != previous && row.Cycle != previous + 1) return status::kBadImage;
        previous = row.Cycle;
    }
    highest = previous;
    return status::kOk;
}

// Counts marker rows to the cycle before them: rows (1, step 1), (marker, step 2), (2, step 1)
// give 2 for cycle 1. A cycle that does not occur gives 0.
Status CountCycleSteps(std::int32_t cycle, const std::vector<ThermalTableB>& rows, std::int32_t& count) {
    count = 0;
    std::int32_t current = 0;
    for (const ThermalTableB& row : rows) {
        if (row.Cycle != kContinuesCycle) current = row.Cycle;
        // Stopping here relies on cycle numbers that never fall, which CheckCycleNumbering has to
        // have confirmed first.
        if (current > cycle) break;
        if (current != cycle) continue;
        if (row.Step != count + 1) return status::kBadImage;
        count = row.Step;
    }
    return status::kOk;
}

// Overwrites one step slot, chosen by the cycle passed in and not by row.Cycle, which may be the
// marker.
Status ConvertThermalStep(const ThermalTableB& row, std::int32_t cycle, RunProtocolRec& rec) {
    if (cycle < 1 || cycle > kRunMaxCycles || row.Step < 1 || row.Step > kRunMaxSteps) return status::kIndex;
    RunProtocolStep& step = rec.cycles[cycle - 1].steps[row.Step - 1];
    step = RunProtocolStep{};

    // The record counts the start from 0, so BeginCycle 5 becomes 4. Values of 0, 1 and negatives
    // other than the two markers keep what the reset above gave.
    if (row.BeginCycle == kNone16) {
        step.incrementStart = kNoIncrementStart;
    } else if (row.BeginCycle == kGradientStart) {
        step.incrementStart = kGradientStart;
    } else if (row.BeginCycle >= 2) {
        step.incrementStart = static_cast<std::int16_t>(row.BeginCycle - 1);
    }
    step.incrementInterval = row.HowOften >= 1 ? row.HowOften : 0;
    if (std::fabs(static_cast<double>(row.TempIncrement) - static_cast<double>(kNoTempIncrement)) >
        kNoneTolerance)
        step.tempIncrement = static_cast<std::int16_t>(ScaleByTen(row.TempIncrement));
    // Has to follow the increment's conversion, because it tests the truncated tenths: a gradient
    // start with an increment of 0.05 ends up as 0 and so gets the no-increment start.
    if (step.tempIncrement == 0 && step.incrementStart == kGradientStart)
        step.incrementStart = kNoIncrementStart;
    step.timeIncrement = row.TimeIncrement == kNone16 ? 0 : row.TimeIncrement;
    // The hold marker differs on the two sides: 32767 in the row, -32768 in the record.
    step.dwell = row.Dwell == kHoldDwell ? kNone16 : row.Dwell;
    step.setpoint = static_cast<std::int16_t>(ScaleByTen(row.Setpoint));
    // Flips bit 14 and keeps the others: 0 becomes 0x4000, and 0x4000 becomes 0.
    step.rampWord = static_cast<std::int16_t>(row.Ramp ^ 0x4000);
    return status::kOk;
}

Status ConvertRunProtocolCycles(const std::vector<ThermalTableB>& rows, RunProtocolRec& rec) {
    std::int32_t highest = 0;
    Status s = CheckCycleNumbering(rows, highest);
    if (s != status::kOk) return s;
    if (highest == 0) return status::kOk;
    std::int32_t current = 0;
    for (const ThermalTableB& row : rows) {
        // Only a rising number opens a cycle; marker rows and repeated numbers just add steps. The
        // repeat count is therefore taken from the cycle's first row.
        if (row.Cycle != kContinuesCycle && row.Cycle > current) {
            if (row.Cycle < 1 || row.Cycle > kRunMaxCycles || row.Cycle > highest) return status::kIndex;
            std::int32_t steps = 0;
            s = CountCycleSteps(row.Cycle, rows, steps);
            if (s != status::kOk) return s;
            RunProtocolCycle& slot = rec.cycles[row.Cycle - 1];
            slot.repeatCount = row.Repeats;
            // A cycle with more than kRunMaxSteps steps still fails, when ConvertThermalStep meets
            // the first step beyond the limit.
            slot.stepCount = static_cast<std::uint8_t>(steps);
            current = row.Cycle;
        }
        s = ConvertThermalStep(row, current, rec);
        if (s != status::kOk) return s;
    }
    return status::kOk;
}

// Clears the record before the handle is looked up, so even an unknown handle wipes what it held.
Status BuildRunProtocol(TCDDoc& doc, std::int16_t handle, RunProtocolRec& rec) {
    std::memset(&rec, 0, sizeof rec);
    ProtocolDoc* protocol = nullptr;
    Status s = doc.ProtocolOf(handle, protocol);
    if (s != status::kOk) return s;
    const ProtocolHeader header = protocol->GetHeader();
    std::vector<ThermalTableB> rows;
    if (header.ThermalRowCount > 0) {
        rows.resize(static_cast<std::size_t>(header.ThermalRowCount));
        // Asks for exactly as many rows as the header claims, so a count larger than the table
        // fails here instead of building a shorter protocol.
        s = protocol->GetThermalRows(rows.data(), header.ThermalRowCount);
        if (s != status::kOk) return s;
    }
    std::string path;
    s = doc.GetBufferPath(handle, path);
    if (s != status::kOk) return s;

    SetRunProtocolName(path, rec);
    std::int32_t highest = 0;
    s = CheckCycleNumbering(rows, highest);
    // Set before the status is tested, so it is 0 after broken numbering. A count above
    // kRunMaxCycles is stored too, but the conversion below then returns kIndex.
    rec.cycleCount = static_cast<std::uint8_t>(highest & 0xFF);
    if (s != status::kOk) return s;
    return ConvertRunProtocolCycles(rows, rec);
}

// The instrument counts stage, step and repeat from 0, so a raw stage of 0 is reported as 1.
// Temperatures arrive in tenths: 955 becomes 95.5.
void FillHeadStatusRec(const RemoteHeadStatusRec2& from, HeadStatusRec& rec) {
    rec.RunState = from.runState;
    rec.StepState = from.stepState;
    rec.TempControlMethod = from.tempControlMethod;
    rec.Slot = from.slot;
    rec.Stage = static_cast<std::int16_t>(from.stage + 1);
    rec.Step = static_cast<std::int16_t>(from.step + 1);
    rec.Repeat = static_cast<std::int16_t>(from.repeat + 1);
    rec.Setpoint = Tenths(from.setpoint);
    rec.DwellTime = static_cast<std::int16_t>(from.dwellTime);
    rec.DwellTimeRemaining = static_cast<std::int16_t>(from.dwellRemaining);
    rec.Temperature = Tenths(from.temperature);
    rec.SecondTemperature = Tenths(from.temperature2);
}

// Goes through FillHeadStatusRec so that both record forms share one conversion, then adds the two
// gradient temperatures.
void FillPCRHeadStatusB(const RemoteHeadStatusRec2& from, PCRHeadStatusB& rec) {
    HeadStatusRec head{};
    FillHeadStatusRec(from, head);
    rec.RunState = head.RunState;
    rec.StepState = head.StepState;
    rec.TempControlMethod = head.TempControlMethod;
    rec.Slot = head.Slot;
    rec.Stage = head.Stage;
    rec.Step = head.Step;
    rec.Repeat = head.Repeat;
    rec.Setpoint = head.Setpoint;
    rec.DwellTime = head.DwellTime;
    rec.DwellTimeRemaining = head.DwellTimeRemaining;
    rec.Temperature = head.Temperature;
    rec.SecondTemperature = head.SecondTemperature;
    rec.GradientSetpoint = Tenths(from.gradientSetpoint);
    rec.GradientTemperature = Tenths(from.gradientTemperature);
}

}  // namespace kessrin
