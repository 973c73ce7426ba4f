// What the cycler has to do between the steps of a protocol grid and how long
// the protocol runs, computed straight from the grid's cells: the temperature
// change into a step and its ramp class, the ramp rate and time, the final
// setpoint after increments, the steps of a cycle and the estimated run time.
// Rows are 1-based grid rows.
#pragma once

#include "platform/spread_model.h"

#include <cstdint>

namespace protocol {

// Ramp classes of the transition into a step.
namespace ramp {
inline constexpr std::int16_t Heating = 1;
inline constexpr std::int16_t Cooling = 2;
inline constexpr std::int16_t GradientHeating = 3;
inline constexpr std::int16_t GradientCooling = 4;
inline constexpr float kMinRate = 0.1f;
// The block's temperature before the first step.
inline constexpr float kStartTemp = 25.0f;
// Fastest rate of a class (degrees C per second); 0 for an unknown class.
float ClassMaximum(std::int16_t rampClass);
}  // namespace ramp

// A setpoint needed for the change into a step is missing.
inline constexpr std::int32_t kStatusSetpointMissing = 1008;

namespace modTOPcolUtils {

std::int32_t ComputeRampDelta(std::int16_t row, platform::SpreadModel& grid, float& delta,
                              std::int16_t& rampClass);
// The rate the ramp cell allows; atMaximum tells whether it is the class maximum.
float GetRowRampRate(std::int16_t row, platform::SpreadModel& grid, bool& atMaximum);
// Seconds, rounded halves to even; 0 when the change cannot be computed.
std::int16_t GetRowRampTime(std::int16_t row, platform::SpreadModel& grid);
// The row's setpoint after its cycle's repeats of a temperature increment or decrement.
bool ComputeFinalSetpoint(std::int16_t row, platform::SpreadModel& grid, float& setpoint);
std::int16_t CountCycleSteps(std::int16_t row, platform::SpreadModel& grid);
// Estimated run time in seconds. Begin-repeat and how-often cells that a dwell
// increment or decrement needs and that are blank turn yellow; such an increment
// adds nothing.
std::int32_t ComputeTotalTime(platform::SpreadModel& grid);

bool HasRowTempIncrement(std::int16_t row, const platform::SpreadModel& grid);
bool HasRowTimeIncrement(std::int16_t row, const platform::SpreadModel& grid);
bool HasRowIncrement(std::int16_t row, const platform::SpreadModel& grid);
bool IsTempIncrementColumn(std::int16_t col);
bool IsTimeIncrementColumn(std::int16_t col);
// The four increment columns, begin repeat and how often.
bool IsIncrementColumn(std::int16_t col);

}  // namespace modTOPcolUtils
}  // namespace protocol
