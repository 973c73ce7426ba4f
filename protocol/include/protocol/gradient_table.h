// The gradient calibration of a block type, read once from Gradient.ini.
//
// For every plate row it gives the share of the span the row receives and a
// correction grid over base temperature and span, in 1/500 degree C. Members that
// can fail answer a status (0, or the classic run-time number: 5, 6, 9, 11) and
// leave the failure in common::CurrentFailure() for a caller that reports it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace protocol {

class CGradientTemp;

// Statuses of LoadTable.
inline constexpr std::int32_t kGradientInvalidHeadType = 1281;
inline constexpr std::int32_t kGradientIniCorrupt = 1283;
inline constexpr std::int32_t kGradientIniWrongVersion = 1285;

// Table kind 0: the 96-well block, section "Table96".
inline constexpr std::int32_t kGradientTable96 = 0;

class CGradientTable : public std::enable_shared_from_this<CGradientTable> {
public:
    // Tables are shared by the gradient steps built on them, so they live in a shared_ptr.
    static std::shared_ptr<CGradientTable> New();

    // The row's multiplier / 1000; 0 when not loaded. 9 for a row outside 0..R-1.
    std::int32_t SpanMultiplier(std::int16_t row, float& value) const;
    // The row's correction in degrees C at that base temperature and span: 0 when not
    // loaded or when the span rounds to zero hundredths. 9 for a row or grid index
    // outside the table, 6 when a value leaves the 16-bit range.
    std::int32_t Correction(std::int16_t row, float baseTemp, float span, double& value) const;

    std::int16_t PlateRows() const { return loaded_ ? plateRows_ : 0; }
    float MinSpan() const { return loaded_ ? static_cast<float>(spanGrid_.front()) : 0.0f; }
    float MaxSpan() const { return loaded_ ? static_cast<float>(spanGrid_.back()) : 0.0f; }
    float MinBaseTemp() const { return loaded_ ? static_cast<float>(baseGrid_.front()) : 0.0f; }
    float MaxBaseTemp() const { return loaded_ ? static_cast<float>(baseGrid_.back()) : 0.0f; }
    float TableIncrement() const { return loaded_ ? static_cast<float>(tableIncrement_) : 0.0f; }
    bool Loaded() const { return loaded_; }

    // Loads the program folder's path followed by fileName ("\Ini\Gradient.ini");
    // fileName receives the full path. 0, 1281, 1283, 1285, or a run-time number
    // (6 a value beyond 16 bits, 11 a grid of one point) that the caller's trap reports.
    std::int32_t LoadTable(std::string& fileName, std::int32_t tableKind);

    // A gradient step on this table (CGradientTemp::Init); none when the table is not
    // loaded (rc 0) or when Init refuses the values (rc its number).
    std::unique_ptr<CGradientTemp> CreateGradientTemp(float baseTemp, float span, std::int32_t& rc) const;

private:
    CGradientTable() = default;
    std::int32_t load(const std::string& path, std::int32_t tableKind);
    void correction(std::int16_t row, float baseTemp, float span, double& value) const;

    bool loaded_ = false;
    std::int16_t plateRows_ = 0;
    std::int16_t baseCount_ = 0;
    std::int16_t spanCount_ = 0;
    std::vector<std::int16_t> spanGrid_;
    std::vector<std::int16_t> baseGrid_;
    std::int16_t tableIncrement_ = 0;
    // grids_[row][base index * spanCount_ + span index]
    std::vector<std::vector<std::int16_t>> grids_;
    std::vector<std::int16_t> spanMultipliers_;
};

}  // namespace protocol
