// One gradient step: a span and the temperature of every plate row, from the base
// temperature at the front edge (the last row) to base plus span at the back.
//
// The base temperature is not stored; it is implied by the row temperatures, and
// changing the span or any row re-solves it. Setters answer 0 or the classic number
// (5 a value that cannot be met, 9 a row out of range) and change nothing when they
// refuse; the failure is left in common::CurrentFailure().
#pragma once

#include "protocol/gradient_table.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace protocol {

class CGradientTemp {
public:
    static constexpr float kMaxTemp = 100.0f;

    // Binds the step to a loaded table and computes it. 5 when the span (rounded) is
    // not 0 or 1..25, or the base lies outside the step's base limits.
    std::int32_t Init(std::shared_ptr<const CGradientTable> table, float baseTemp, float span);

    // Row -1 is the last row (the front edge, at the base temperature).
    std::int32_t SetRowTemp(float temperature, std::int16_t row = -1);
    std::int32_t RowTemp(std::int16_t row, float& temperature) const;

    std::int32_t SetSpan(float span);
    float Span() const { return span_; }

    void SetCaption(const std::string& caption) { caption_ = caption; }
    const std::string& Caption() const { return caption_; }
    void SetCycle(std::int16_t cycle) { cycle_ = cycle; }
    std::int16_t Cycle() const { return cycle_; }
    void SetStep(std::int16_t step) { step_ = step; }
    std::int16_t Step() const { return step_; }

    float MinBaseTemp() const { return minBaseTemp_; }
    float MaxBaseTemp() const { return maxBaseTemp_; }
    float MaxTemp() const { return kMaxTemp; }
    float MinSpan() const { return minSpan_; }
    // Shrinks as the last row's temperature rises.
    float MaxSpan() const;
    std::int16_t MinRow() const { return 0; }
    std::int16_t MaxRow() const { return static_cast<std::int16_t>(rowTemps_.size()) - 1; }

private:
    void solveBaseTemp(std::int16_t row, float temperature);
    void setBaseTemp(float base);
    float rowSpanOffset(std::int16_t row) const;
    float rowCorrection(std::int16_t row, float base) const;
    std::int16_t checkedRow(std::int16_t row) const;

    std::shared_ptr<const CGradientTable> table_;
    float span_ = 0.0f;
    std::vector<float> rowTemps_;
    float minSpan_ = 0.0f;
    float maxSpanLimit_ = 0.0f;
    float minBaseTemp_ = 0.0f;
    float maxBaseTemp_ = 0.0f;
    std::int16_t cycle_ = 0;
    std::int16_t step_ = 0;
    std::string caption_;
};

}  // namespace protocol
