/*
 * Maps a rank to a display colour, running from the low scheme's strongest shade through paler
 * ones to the high scheme's strongest. Setters only mark the list for rebuilding, and the next
 * request for a colour builds it. Initialize must load the scheme table before that, because the
 * shades are read from the object's own copy.
 */
#include "endpoint/color_rank.h"

#include "common/checked_index.h"
#include "common/failure.h"

namespace endpoint {

namespace {
NoColorRankEvents& NoRankListener() {
    static NoColorRankEvents none;
    return none;
}

// Packs red into the lowest byte and blue into the third: Rgb(255, 176, 176) is 255 + 45056 +
// 11534336 = 11579647.
constexpr std::int32_t Rgb(std::int32_t r, std::int32_t g, std::int32_t b) {
    return r + 256 * g + 65536 * b;
}

// Shade 0 is the strongest. Red has the same shade twice, as it always had.
constexpr std::array<std::array<std::int32_t, 5>, 6> kSchemeTable{{
    {Rgb(255, 255, 128), Rgb(255, 255, 154), Rgb(255, 255, 172), Rgb(255, 255, 189), Rgb(255, 255, 207)},
    {Rgb(255, 176, 176), Rgb(255, 198, 198), Rgb(255, 212, 212), Rgb(255, 212, 212), Rgb(255, 227, 227)},
    {Rgb(255, 196, 136), Rgb(255, 213, 162), Rgb(255, 222, 179), Rgb(255, 231, 197), Rgb(255, 239, 215)},
    {Rgb(184, 184, 255), Rgb(204, 204, 255), Rgb(217, 217, 255), Rgb(229, 229, 255), Rgb(242, 242, 255)},
    {Rgb(148, 206, 255), Rgb(173, 222, 255), Rgb(190, 230, 255), Rgb(207, 238, 255), Rgb(224, 246, 255)},
    {Rgb(136, 255, 136), Rgb(176, 255, 176), Rgb(192, 255, 192), Rgb(208, 255, 208), Rgb(224, 255, 224)},
}};
}  // namespace

CColorRankCalculator::CColorRankCalculator() : events_(&NoRankListener()) {}

void CColorRankCalculator::Initialize() {
    schemes_ = kSchemeTable;
    SetHighScheme(kSchemeGreen);
    SetLowScheme(kSchemeRed);
    ranks_ = 10;
    // Set explicitly because the scheme setters return early when the value is unchanged, and the
    // rank count is assigned here without its setter.
    rebuild_ = true;
}

void CColorRankCalculator::BuildColorList() {
    using common::detail::At;
    if (ranks_ < 1) common::RaiseRunTime(9, "BuildColorList");
    const auto& high = At(schemes_, high_);
    const auto& low = At(schemes_, low_);
    const std::int32_t n = ranks_;
    const std::int32_t half = n / 2;
    std::vector<std::int32_t> colors(static_cast<std::size_t>(n));
    // With 10 ranks, positions 0 to 4 take low shades 0 to 4 and positions 5 to 9 take high shades
    // 4 to 0. With 5 ranks, low shades 0 and 1 come first, then white, then high shades 1 and 0.
    // Eleven ranks is the most that five shades a side can fill.
    for (std::int32_t i = 0; i < n; ++i) {
        std::int32_t colour = 0;
        if (i < half) {
            colour = At(low, i);
        } else if (n % 2 == 0) {
            colour = At(high, n - 1 - i);
        } else if (i == half) {
            colour = kRankWhite;
        } else {
            colour = At(high, 2 * half - i);
        }
        colors[static_cast<std::size_t>(i)] = colour;
    }
    // Stored only once complete, so a build that raises leaves the previous list and the rebuild
    // mark in place.
    colors_ = std::move(colors);
    rebuild_ = false;
}

void CColorRankCalculator::RebuildWhenMarked() {
    if (rebuild_) BuildColorList();
}

// Ranks count from 1 and are clamped: with 10 ranks, 0 gives the first colour and 15 the last.
std::int32_t CColorRankCalculator::GetColorByRank(std::int16_t rank) {
    RebuildWhenMarked();
    std::int32_t r = rank;
    if (r > ranks_) r = ranks_;
    if (r < 1) r = 1;
    return colors_[static_cast<std::size_t>(r - 1)];
}

std::vector<std::int32_t> CColorRankCalculator::GetCurrentColors() {
    RebuildWhenMarked();
    return colors_;
}

void CColorRankCalculator::SetNumberOfRanks(std::int16_t value) {
    if (value == ranks_) return;
    // Marked before the event, so a listener that fetches colours at once gets the new list. The
    // scheme setters follow the same order.
    rebuild_ = true;
    ranks_ = value;
    events_->NumberOfRanksChanged(value);
}

void CColorRankCalculator::SetHighScheme(std::int32_t value) {
    if (value == high_) return;
    rebuild_ = true;
    high_ = value;
    events_->HighSchemeChanged(value);
}

void CColorRankCalculator::SetLowScheme(std::int32_t value) {
    if (value == low_) return;
    rebuild_ = true;
    low_ = value;
    events_->LowSchemeChanged(value);
}

}  // namespace endpoint
