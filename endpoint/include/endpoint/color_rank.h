// The colours of the end-point ranks: the low ranks in the shades of one scheme,
// the high ranks in another, both paler towards the middle, white in the middle
// rank of an odd number. Colours are red + 256 * green + 65536 * blue.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace endpoint {

// ColorRankScheme.
inline constexpr std::int32_t kSchemeYellow = 0;
inline constexpr std::int32_t kSchemeRed = 1;
inline constexpr std::int32_t kSchemeOrange = 2;
inline constexpr std::int32_t kSchemePurple = 3;
inline constexpr std::int32_t kSchemeBlue = 4;
inline constexpr std::int32_t kSchemeGreen = 5;
inline constexpr std::int32_t kRankWhite = 0xFFFFFF;

class ColorRankEvents {
public:
    virtual ~ColorRankEvents() = default;
    virtual void NumberOfRanksChanged(std::int16_t ranks) = 0;
    virtual void HighSchemeChanged(std::int32_t scheme) = 0;
    virtual void LowSchemeChanged(std::int32_t scheme) = 0;
};

class NoColorRankEvents final : public ColorRankEvents {
public:
    void NumberOfRanksChanged(std::int16_t) override {}
    void HighSchemeChanged(std::int32_t) override {}
    void LowSchemeChanged(std::int32_t) override {}
};

class CColorRankCalculator {
public:
    CColorRankCalculator();
    CColorRankCalculator(const CColorRankCalculator&) = delete;
    CColorRankCalculator& operator=(const CColorRankCalculator&) = delete;

    void SetEvents(ColorRankEvents& events) { events_ = &events; }

    void Initialize();
    // Clamped to 1 .. NumberOfRanks. A scheme outside 0 to 5, or more than 11 or
    // fewer than 1 ranks, raises 9.
    std::int32_t GetColorByRank(std::int16_t rank);
    // Element i is rank i + 1; a copy.
    std::vector<std::int32_t> GetCurrentColors();
    void SetNumberOfRanks(std::int16_t value);
    std::int16_t NumberOfRanks() const { return ranks_; }
    std::int32_t HighScheme() const { return high_; }
    void SetHighScheme(std::int32_t value);
    std::int32_t LowScheme() const { return low_; }
    void SetLowScheme(std::int32_t value);

private:
    void BuildColorList();
    void RebuildWhenMarked();

    ColorRankEvents* events_;
    std::array<std::array<std::int32_t, 5>, 6> schemes_{};
    std::int32_t high_ = 0;
    std::int32_t low_ = 0;
    std::int16_t ranks_ = 0;
    std::vector<std::int32_t> colors_;
    bool rebuild_ = true;
};

}  // namespace endpoint
