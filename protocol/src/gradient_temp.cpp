/*
 * Works out the temperature of each plate row for a gradient step from its base temperature, its
 * span and a calibration table. Init sets the table and the limits and has to succeed before rows
 * can be set. SetRowTemp and SetSpan go the other way, from one row's wanted temperature back to a
 * base, after which setBaseTemp fills all rows again. The private helpers raise their failures,
 * and the public members that use them turn these into a status.
 */
#include "protocol/gradient_temp.h"

#include "raised.h"

#include <algorithm>

namespace protocol {

namespace {

constexpr const char* kGradientTempSource = "CGradientTemp";
// What a user may enter whatever the table covers.
constexpr float kLowestSpan = 1.0f;
constexpr float kHighestSpan = 25.0f;
constexpr float kLowestBase = 40.0f;
constexpr float kHighestBase = 99.0f;

// Raises the failure a status-answering member left behind, unchanged.
void reraise(std::int32_t status) {
    if (status == 0) return;
    common::FailureRecord f = common::CurrentFailure();
    common::Raise(status, f.source, f.description);
}

}  // namespace

std::int32_t CGradientTemp::Init(std::shared_ptr<const CGradientTable> table, float baseTemp, float span) {
    return detail::Status([&] {
        if (!table) detail::RaiseRunTime(5, kGradientTempSource);
        // Worked on a copy so that a refusal leaves this step as it was.
        CGradientTemp next = *this;
        // The narrower of the fixed and the table's limit wins: a table reaching a span of 30
        // gives 25, one ending at 20 gives 20.
        next.minSpan_ = std::max(kLowestSpan, table->MinSpan());
        next.maxSpanLimit_ = std::min(kHighestSpan, table->MaxSpan());
        next.minBaseTemp_ = std::max(kLowestBase, table->MinBaseTemp());
        next.maxBaseTemp_ = std::min(kHighestBase, table->MaxBaseTemp());

        // Judged as a whole number, so 25.4 passes as 25. A span that rounds to 0 is accepted too
        // and means no gradient.
        const std::int16_t whole = detail::RoundInt16(span, kGradientTempSource);
        if (whole != 0 && (whole < kLowestSpan || whole > kHighestSpan))
            detail::RaiseRunTime(5, kGradientTempSource);
        // Written as a negated range so that a NaN is refused as well.
        if (!(baseTemp >= next.minBaseTemp_ && baseTemp <= next.maxBaseTemp_)) {
            detail::RaiseRunTime(5, kGradientTempSource);
        }

        next.table_ = std::move(table);
        // setBaseTemp reads the table, the span and the size of rowTemps_, so all three are set
        // before it is called.
        next.rowTemps_.assign(std::max<int>(next.table_->PlateRows(), 0), 0.0f);
        next.span_ = span;
        next.setBaseTemp(baseTemp);
        *this = std::move(next);
    });
}

std::int32_t CGradientTemp::SetRowTemp(float temperature, std::int16_t row) {
    return detail::Status([&] { solveBaseTemp(checkedRow(row), temperature); });
}

std::int32_t CGradientTemp::RowTemp(std::int16_t row, float& temperature) const {
    temperature = 0.0f;
    return detail::Status([&] { temperature = rowTemps_[checkedRow(row)]; });
}

std::int32_t CGradientTemp::SetSpan(float span) {
    return detail::Status([&] {
        const std::int16_t whole = detail::RoundInt16(span, kGradientTempSource);
        if (whole != 0 && (whole < detail::RoundInt16(minSpan_, kGradientTempSource) ||
                           whole > detail::RoundInt16(maxSpanLimit_, kGradientTempSource))) {
            detail::RaiseRunTime(5, kGradientTempSource);
        }
        // The last row keeps its temperature when the span changes; the base is what moves.
        const std::int16_t last = checkedRow(-1);
        // The re-solve reads the span; a refused one is put back so that the span and
        // the row temperatures never disagree.
        const float previous = span_;
        span_ = span;
        try {
            solveBaseTemp(last, rowTemps_[last]);
        } catch (...) {
            span_ = previous;
            throw;
        }
    });
}

// The warmer the last row, the less span is left below kMaxTemp.
float CGradientTemp::MaxSpan() const {
    if (rowTemps_.empty()) return maxSpanLimit_;
    return std::min(maxSpanLimit_, kMaxTemp - rowTemps_.back());
}

std::int16_t CGradientTemp::checkedRow(std::int16_t row) const {
    if (row == -1) row = MaxRow();
    if (row < MinRow() || row > MaxRow()) detail::RaiseRunTime(9, kGradientTempSource);
    return row;
}

void CGradientTemp::solveBaseTemp(std::int16_t row, float temperature) {
    // One correction, taken at the estimate; no iteration.
    const float estimate = temperature - rowSpanOffset(row);
    // Asked for 60 on a row with multiplier 0.5 and a span of 10, the estimate is 55; a correction
    // of 0.2 there gives a base of 54.8.
    double correction = 0.0;
    reraise(table_->Correction(row, estimate, span_, correction));
    const float base = static_cast<float>(static_cast<double>(estimate) - correction);
    if (!(base >= minBaseTemp_ && base <= maxBaseTemp_)) detail::RaiseRunTime(5, kGradientTempSource);
    setBaseTemp(base);
}

void CGradientTemp::setBaseTemp(float base) {
    if (!(static_cast<float>(base + span_) <= kMaxTemp)) detail::RaiseRunTime(5, kGradientTempSource);
    // Filled apart from rowTemps_, so a correction that raises midway leaves the old temperatures
    // whole.
    std::vector<float> temps(rowTemps_.size());
    for (std::size_t r = 0; r < temps.size(); ++r) {
        const auto row = static_cast<std::int16_t>(r);
        temps[r] = base + rowSpanOffset(row) + rowCorrection(row, base);
    }
    rowTemps_ = std::move(temps);
}

float CGradientTemp::rowSpanOffset(std::int16_t row) const {
    // The same hundredth-degree test as in the table's correction, so offset and correction vanish
    // together: a span of 0.004 counts as none.
    if (detail::RoundInt16(span_ * 100.0f, kGradientTempSource) == 0) return 0.0f;
    float multiplier = 0.0f;
    reraise(table_->SpanMultiplier(row, multiplier));
    return multiplier * span_;
}

float CGradientTemp::rowCorrection(std::int16_t row, float base) const {
    double correction = 0.0;
    reraise(table_->Correction(row, base, span_, correction));
    return static_cast<float>(correction);
}

}  // namespace protocol
