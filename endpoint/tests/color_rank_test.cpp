/*
 * Checks how a low scheme, a high scheme and a number of ranks become one list of colours, and
 * which changes are raised as events. The tests call Initialize before they read a colour, then
 * change settings and compare whole lists or single ranks with literal values. Colours carry red
 * in the lowest byte, so 0xB0B0FF is a light red.
 */
#include "endpoint/color_rank.h"

#include "common/failure.h"

#include <gtest/gtest.h>

namespace endpoint {
namespace {

// Writes the three callbacks as texts into one list, so a comparison covers the order between
// different kinds of event as well as their values.
struct RankRecorder final : ColorRankEvents {
    void NumberOfRanksChanged(std::int16_t n) override { events.push_back("ranks " + std::to_string(n)); }
    void HighSchemeChanged(std::int32_t s) override { events.push_back("high " + std::to_string(s)); }
    void LowSchemeChanged(std::int32_t s) override { events.push_back("low " + std::to_string(s)); }
    std::vector<std::string> events;
};

TEST(ColorRankTest, InitializeSetsRedBelowGreenInTenRanks) {
    RankRecorder recorder;
    CColorRankCalculator colors;
    colors.SetEvents(recorder);
    colors.Initialize();
    // The high scheme is raised before the low one, and the starting count of 10 arrives without a
    // "ranks" event.
    EXPECT_EQ(recorder.events, (std::vector<std::string>{"high 5", "low 1"}));
    EXPECT_EQ(colors.NumberOfRanks(), 10);
    // Ranks 1 to 5 run from strong to pale red and ranks 6 to 10 from pale to strong green. Red's
    // third and fourth shades are equal, so ranks 3 and 4 look alike.
    EXPECT_EQ(colors.GetCurrentColors(),
              (std::vector<std::int32_t>{0xB0B0FF, 0xC6C6FF, 0xD4D4FF, 0xD4D4FF, 0xE3E3FF, 0xE0FFE0, 0xD0FFD0,
                                         0xC0FFC0, 0xB0FFB0, 0x88FF88}));
}

TEST(ColorRankTest, RanksTakeShadesFromBothEndsWithWhiteInTheMiddle) {
    // Low yellow (Y0..Y4), high blue (B0..B4).
    const std::int32_t y[] = {0x80FFFF, 0x9AFFFF, 0xACFFFF, 0xBDFFFF, 0xCFFFFF};
    const std::int32_t b[] = {0xFFCE94, 0xFFDEAD, 0xFFE6BE, 0xFFEECF, 0xFFF6E0};
    const std::int32_t w = 0xFFFFFF;
    const std::pair<std::int16_t, std::vector<std::int32_t>> cases[] = {
        {1, {w}},
        {2, {y[0], b[0]}},
        {3, {y[0], w, b[0]}},
        {4, {y[0], y[1], b[1], b[0]}},
        {5, {y[0], y[1], w, b[1], b[0]}},
        {8, {y[0], y[1], y[2], y[3], b[3], b[2], b[1], b[0]}},
        {9, {y[0], y[1], y[2], y[3], w, b[3], b[2], b[1], b[0]}},
        {11, {y[0], y[1], y[2], y[3], y[4], w, b[4], b[3], b[2], b[1], b[0]}},
    };
    CColorRankCalculator colors;
    colors.Initialize();
    colors.SetLowScheme(kSchemeYellow);
    colors.SetHighScheme(kSchemeBlue);
    // One calculator goes through all counts, so a list left over from the previous count would
    // show. Half the count, rounded down, comes from each scheme: 9 gives four yellows, white and
    // four blues.
    for (const auto& [n, expected] : cases) {
        colors.SetNumberOfRanks(n);
        EXPECT_EQ(colors.GetCurrentColors(), expected) << n;
    }
}

TEST(ColorRankTest, SchemeTable) {
    const std::int32_t strongest[] = {0x80FFFF, 0xB0B0FF, 0x88C4FF, 0xFFB8B8, 0xFFCE94, 0x88FF88};
    const std::int32_t palest[] = {0xCFFFFF, 0xE3E3FF, 0xD7EFFF, 0xFFF2F2, 0xFFF6E0, 0xE0FFE0};
    CColorRankCalculator colors;
    colors.Initialize();
    colors.SetNumberOfRanks(10);
    for (std::int32_t s = 0; s < 6; ++s) {
        colors.SetLowScheme(s);
        // With ten ranks the low half shows a scheme's five shades, so rank 1 is its strongest and
        // rank 5 its palest.
        EXPECT_EQ(colors.GetColorByRank(1), strongest[s]) << s;
        EXPECT_EQ(colors.GetColorByRank(5), palest[s]) << s;
    }
}

TEST(ColorRankTest, SevenRanksOrangeToGreen) {
    CColorRankCalculator colors;
    colors.Initialize();
    colors.SetNumberOfRanks(7);
    colors.SetLowScheme(kSchemeOrange);
    // Seven ranks are three oranges, white and three greens, which puts white at rank 4 and the
    // third-strongest green at rank 5.
    EXPECT_EQ(colors.GetColorByRank(4), 0xFFFFFF);
    EXPECT_EQ(colors.GetColorByRank(3), 0xB3DEFF);
    EXPECT_EQ(colors.GetColorByRank(5), 0xC0FFC0);
}

TEST(ColorRankTest, RanksOutsideTheListAreClamped) {
    CColorRankCalculator colors;
    colors.Initialize();
    EXPECT_EQ(colors.GetColorByRank(0), colors.GetColorByRank(1));
    EXPECT_EQ(colors.GetColorByRank(-5), 0xB0B0FF);
    EXPECT_EQ(colors.GetColorByRank(12), 0x88FF88);
}

TEST(ColorRankTest, ASchemeSetAgainRaisesNothing) {
    RankRecorder recorder;
    CColorRankCalculator colors;
    colors.Initialize();
    // Attached after Initialize, so the events of the starting schemes stay out of the list.
    colors.SetEvents(recorder);
    colors.SetLowScheme(kSchemeRed);
    colors.SetNumberOfRanks(10);
    colors.SetHighScheme(kSchemeGreen);
    EXPECT_TRUE(recorder.events.empty());
    colors.SetLowScheme(kSchemePurple);
    colors.SetNumberOfRanks(4);
    EXPECT_EQ(recorder.events, (std::vector<std::string>{"low 3", "ranks 4"}));
    EXPECT_EQ(colors.GetColorByRank(1), 0xFFB8B8);
}

TEST(ColorRankTest, TheColourListIsACopy) {
    CColorRankCalculator colors;
    colors.Initialize();
    std::vector<std::int32_t> copy = colors.GetCurrentColors();
    copy[0] = 0;
    EXPECT_EQ(colors.GetCurrentColors()[0], 0xB0B0FF);
}

TEST(ColorRankTest, SettingsOutsideTheTableFailWithSubscript) {
    const std::tuple<std::int32_t, std::int32_t, std::int16_t> cases[] = {{6, kSchemeGreen, 10},
                                                                          {kSchemeRed, -1, 10},
                                                                          {kSchemeRed, kSchemeGreen, 12},
                                                                          {kSchemeRed, kSchemeGreen, 0}};
    // The setters stand outside the try block: they have to accept the bad value, and the failure
    // belongs to the later read. Twelve ranks would need six shades from a scheme of five.
    for (const auto& [low, high, ranks] : cases) {
        CColorRankCalculator colors;
        colors.Initialize();
        colors.SetLowScheme(low);
        colors.SetHighScheme(high);
        colors.SetNumberOfRanks(ranks);
        try {
            colors.GetColorByRank(1);
            ADD_FAILURE() << low << " " << high << " " << ranks;
        } catch (const std::out_of_range&) {
        } catch (const common::Failure& f) {
            EXPECT_EQ(f.number(), 9);
        }
    }
}

}  // namespace
}  // namespace endpoint
