// Ramp, timing and increment arithmetic over the protocol grid's cells.
#include "protocol/pcol_timing.h"

#include "grid_cells.h"
#include "platform/vbnum.h"
#include "protocol/pcol_grid.h"

#include <cmath>

namespace protocol {

using platform::SpreadModel;
namespace vb = platform::vb;
using detail::IsBlank;
using detail::Trimmed;

// GetRowRampTime divides by a rate that can come from here, so each class that ComputeRampDelta
// sets needs a value above 0. The 0 is for other class numbers only.
float ramp::ClassMaximum(std::int16_t rampClass) {
    switch (rampClass) {
        case Heating:
            return 3.3f;
        case Cooling:
        case GradientHeating:
            return 2.0f;
        case GradientCooling:
            return 0.8f;
        default:
            return 0.0f;
    }
}

namespace modTOPcolUtils {
namespace {

// A setpoint cell that is blank or reads -1 gives no setpoint.
bool SetpointMissing(const SpreadModel& grid, int row) {
    // The numeric test also catches other spellings of the same value, such as "-1.0".
    const std::string t = Trimmed(grid, pcol::Setpoint, row);
    return t.empty() || t == "-1" || grid.Value(pcol::Setpoint, row) == -1.0;
}

bool IsGradientRow(const SpreadModel& grid, int row) {
    return grid.Value(pcol::Gradient, row) == 1.0;
}

// Seconds needed for a change at the gradient rates.
float GradientChangeTime(float d) {
    // The rates repeat the gradient values in ClassMaximum and must change together with them. A
    // rise of 10 takes 5 seconds, a drop of 10 takes 12.5.
    return d >= 0 ? d / 2.0f : -d / 0.8f;
}

}  // namespace

// Finds how far the block must move to reach this row's setpoint and which ramp class applies. It
// compares the row with the step that runs before it, and returns 0 on success. On
// kStatusSetpointMissing, delta and rampClass are not written, so callers must check the result
// first.
std::int32_t ComputeRampDelta(std::int16_t row, SpreadModel& grid, float& delta, std::int16_t& rampClass) {
    if (SetpointMissing(grid, row)) return kStatusSetpointMissing;
    const float low = detail::CellSingle(grid, pcol::Setpoint, row);
    const bool gradient = IsGradientRow(grid, row);
    // A gradient row spans Setpoint to Setpoint plus Range. Without a numeric Range both ends are
    // equal, as on a plain row.
    const float high = gradient && detail::IsNumericCell(grid, pcol::Range, row)
                           ? low + detail::CellSingle(grid, pcol::Range, row)
                           : low;

    // Row 1 starts from kStartTemp, even when its cycle repeats.
    float prevLow = ramp::kStartTemp;
    float prevHigh = ramp::kStartTemp;
    bool nextToGradient = gradient;
    if (row > 1) {
        std::int16_t prev = static_cast<std::int16_t>(row - 1);
        // The first step of a repeated cycle ramps from the cycle's own last step.
        if (!grid.IsEmpty(pcol::Repeats, row) && detail::CellInt16(grid, pcol::Repeats, row) > 1) {
            const std::int16_t filled = GetPcolRowCount(grid);
            std::int16_t next = static_cast<std::int16_t>(row + 1);
            while (next <= filled && grid.IsEmpty(pcol::Cycle, next)) ++next;
            // The last step lies just before the next row with a Cycle number, or is the last
            // filled row. For a repeated cycle on rows 2 to 4, row 2 finds next = 5 and ramps from
            // row 4. A repeated cycle of one step ramps from itself.
            prev = next <= filled ? static_cast<std::int16_t>(next - 1) : filled;
        }
        // A gradient row before this one gives its two plain ends, without temperature increments.
        // Other rows go through ComputeFinalSetpoint, which includes them.
        if (IsGradientRow(grid, prev)) {
            if (!detail::IsNumericCell(grid, pcol::Setpoint, prev)) return kStatusSetpointMissing;
            prevLow = detail::CellSingle(grid, pcol::Setpoint, prev);
            prevHigh = detail::IsNumericCell(grid, pcol::Range, prev)
                           ? prevLow + detail::CellSingle(grid, pcol::Range, prev)
                           : prevLow;
            nextToGradient = true;
        } else {
            float final = 0.0f;
            if (!ComputeFinalSetpoint(prev, grid, final)) return kStatusSetpointMissing;
            prevLow = prevHigh = final;
        }
    }

    const float dLow = low - prevLow;
    const float dHigh = high - prevHigh;
    float d = dLow;
    if (!nextToGradient) {
        rampClass = d >= 0 ? ramp::Heating : ramp::Cooling;
    } else {
        // The end that needs more time decides. Going from a flat 65 to a gradient of 60 to 70,
        // the low end drops 5 in 6.25 seconds and the high end rises 5 in 2.5 seconds, so the
        // result is a delta of 5 in class GradientCooling.
        d = GradientChangeTime(dLow) >= GradientChangeTime(dHigh) ? dLow : dHigh;
        rampClass = d >= 0 ? ramp::GradientHeating : ramp::GradientCooling;
    }
    delta = std::fabs(d);
    return 0;
}

// Turns the RampRate cell into a usable rate, held between kMinRate and the maximum of the row's
// ramp class. atMaximum stays true unless a lower rate is picked, so it is also true when the ramp
// can't be computed or the text is neither a keyword nor a number.
float GetRowRampRate(std::int16_t row, SpreadModel& grid, bool& atMaximum) {
    atMaximum = true;
    float delta = 0.0f;
    std::int16_t rampClass = 0;
    if (ComputeRampDelta(row, grid, delta, rampClass) != 0) return 3.3f;
    const float maximum = ramp::ClassMaximum(rampClass);
    const std::string& text = grid.Text(pcol::RampRate, row);
    if (text == "MAX") return maximum;
    if (text == "MIN") {
        atMaximum = false;
        return ramp::kMinRate;
    }
    if (vb::IsNumeric(text)) {
        double value = 0;
        vb::ParseNumber(text, value);
        const auto rate = static_cast<float>(value);
        if (rate < ramp::kMinRate) {
            atMaximum = false;
            return ramp::kMinRate;
        }
        // On a heating row, "5" gives 3.3 and leaves atMaximum true.
        if (rate >= maximum) return maximum;
        atMaximum = false;
        return rate;
    }
    return maximum;
}

// Gives whole seconds, or 0 when a setpoint is missing. Heating from 55 to 72 at 3.3 takes 17 /
// 3.3 = 5.15, which rounds to 5.
std::int16_t GetRowRampTime(std::int16_t row, SpreadModel& grid) {
    float delta = 0.0f;
    std::int16_t rampClass = 0;
    if (ComputeRampDelta(row, grid, delta, rampClass) != 0) return 0;
    bool atMaximum = false;
    const float rate = GetRowRampRate(row, grid, atMaximum);
    return vb::CInt(static_cast<double>(delta / rate));
}

// Works out the setpoint that the next step ramps from. Repeats stands on the cycle's first row,
// so it is read there and not on the given row. If it is blank or "0" the result is false, which
// ComputeRampDelta reports as a missing setpoint.
bool ComputeFinalSetpoint(std::int16_t row, SpreadModel& grid, float& setpoint) {
    if (SetpointMissing(grid, row)) return false;
    const float value = detail::CellSingle(grid, pcol::Setpoint, row);
    const std::int16_t first = detail::CycleFirstRow(grid, row);
    const std::string repeats = Trimmed(grid, pcol::Repeats, first);
    if (repeats.empty() || repeats == "0") return false;
    const std::int16_t n = detail::CellInt16(grid, pcol::Repeats, first);
    setpoint = value;
    // HasRowIncrement is also true for time increments alone, so the temperature cells are tested
    // again inside. PlusTemp wins if both are filled. With setpoint 60, PlusTemp 0.5 and 10
    // repeats the result is 65.
    if (n > 1 && HasRowIncrement(row, grid)) {
        if (!IsBlank(grid, pcol::PlusTemp, row))
            setpoint = value + static_cast<float>(n) * detail::CellSingle(grid, pcol::PlusTemp, row);
        else if (!IsBlank(grid, pcol::MinusTemp, row))
            setpoint = value - static_cast<float>(n) * detail::CellSingle(grid, pcol::MinusTemp, row);
    }
    return true;
}

std::int16_t CountCycleSteps(std::int16_t row, SpreadModel& grid) {
    const std::int16_t filled = GetPcolRowCount(grid);
    std::int16_t r = detail::CycleFirstRow(grid, row);
    // Starts at 1 for the cycle's first row, so the result is at least 1.
    std::int16_t count = 1;
    for (++r; r <= filled && grid.IsEmpty(pcol::Cycle, r); ++r) ++count;
    return count;
}

// Adds up (dwell + ramp) * repeats for each filled row, corrected by the dwell changes. It also
// writes to the grid, since readChangeCells colours cells. A row with both a plus and a minus time
// makes the whole result 0.
std::int32_t ComputeTotalTime(SpreadModel& grid) {
    std::int32_t total = 0;
    std::int32_t repeats = 1;
    std::int32_t beginCycle = 0;
    std::int32_t howOften = 0;
    const std::int16_t filled = GetPcolRowCount(grid);

    // Reads begin repeat and how often for a dwell change; a cell that counts as
    // blank turns yellow and drops the change.
    auto readChangeCells = [&](std::int16_t r, bool zeroIsBlank, std::int32_t& change) {
        // Both columns are checked even if the first one is blank, so both can turn yellow in one
        // pass.
        for (int col : {pcol::BeginRepeat, pcol::HowOften}) {
            const std::string t = Trimmed(grid, col, r);
            if (t.empty() || (zeroIsBlank && t == "0")) {
                grid.SetBackColor(platform::CellBlock::Cell(col, r), kRuleBrokenColor);
                change = 0;
            } else {
                (col == pcol::BeginRepeat ? beginCycle : howOften) = detail::CellInt16(grid, col, r);
            }
        }
    };

    for (std::int16_t r = 1; r <= filled; ++r) {
        const std::int32_t dwell = DwellTextToSeconds(grid.Text(pcol::Dwell, r));
        const std::int32_t rampTime = GetRowRampTime(r, grid);
        if (!grid.IsEmpty(pcol::Cycle, r) && !IsBlank(grid, pcol::Repeats, r))
            repeats = detail::CellInt16(grid, pcol::Repeats, r);
        // repeats carries over from the cycle's first row to its later steps. A dwell of 30 and a
        // ramp of 5 with 40 repeats give 1400 seconds.
        const std::int32_t base = (dwell + rampTime) * repeats;
        std::int32_t plus = DwellTextToSeconds(grid.Text(pcol::PlusTime, r));
        std::int32_t minus = DwellTextToSeconds(grid.Text(pcol::MinusTime, r));
        if (plus > 0 && minus > 0) return 0;

        std::int32_t extra = 0;
        std::int32_t less = 0;
        // The change counts only with a usable how-often (no division by a blank or 0 cell).
        if (plus > 0) {
            readChangeCells(r, false, plus);
            // The integer division drops a partial interval: 40 repeats, begin 10 and how often 4
            // give 30 / 4 = 7, so a plus of 2 seconds adds 14.
            if (plus > 0 && howOften >= 1) extra = plus * ((repeats - beginCycle) / howOften);
        } else if (minus > 0) {
            // Here a "0" in either cell counts as blank and turns yellow, unlike for a plus time.
            readChangeCells(r, true, minus);
            if (minus > 0 && howOften >= 1) less = minus * ((repeats - beginCycle) / howOften);
        }
        total += base + extra - less;
    }
    return total;
}

bool HasRowTempIncrement(std::int16_t row, const SpreadModel& grid) {
    return !grid.IsEmpty(pcol::PlusTemp, row) || !grid.IsEmpty(pcol::MinusTemp, row);
}

bool HasRowTimeIncrement(std::int16_t row, const SpreadModel& grid) {
    return !IsBlank(grid, pcol::PlusTime, row) || !IsBlank(grid, pcol::MinusTime, row);
}

bool HasRowIncrement(std::int16_t row, const SpreadModel& grid) {
    return HasRowTempIncrement(row, grid) || HasRowTimeIncrement(row, grid);
}

bool IsTempIncrementColumn(std::int16_t col) {
    return col == pcol::PlusTemp || col == pcol::MinusTemp;
}
bool IsTimeIncrementColumn(std::int16_t col) {
    return col == pcol::PlusTime || col == pcol::MinusTime;
}
// Relies on the order of the pcol columns: a new column placed between PlusTemp and HowOften would
// count as an increment column too.
bool IsIncrementColumn(std::int16_t col) {
    return col >= pcol::PlusTemp && col <= pcol::HowOften;
}

}  // namespace modTOPcolUtils
}  // namespace protocol
