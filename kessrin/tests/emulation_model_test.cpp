// The emulated camera's run model and fractions, computed by hand from the tables.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>

#include "camera_fixture.h"
#include "emulation_model.h"

namespace kessrin {
namespace {

using namespace emulation;
using testing::Sample;
using testing::Well;

// Stands in for the noise source so that a fraction can be computed by hand. The value 0 removes
// the noise term and 32767, the top of the fifteen-bit range, gives its largest size.
class FixedRandom : public RandomSource {
public:
    explicit FixedRandom(std::int32_t value = 0) : value_(value) {}
    std::int32_t Next() override { return value_; }

private:
    std::int32_t value_;
};

TEST(Rand15, StaysInFifteenBitsAndRepeatsFromItsSeed) {
    // Two generators with the same seed must agree at each step, while the third shows that the
    // seed matters at all.
    Rand15 a(42), b(42), c(43);
    std::set<std::int32_t> seen;
    bool differs = false;
    for (int i = 0; i < 2000; ++i) {
        const std::int32_t x = a.Next();
        EXPECT_GE(x, 0);
        EXPECT_LE(x, 32767);
        EXPECT_EQ(x, b.Next());
        // The || stops calling c once a difference has been found, so c falls behind a and b from
        // then on. That is harmless here, as one difference is enough.
        differs = differs || x != c.Next();
        seen.insert(x);
    }
    EXPECT_TRUE(differs);
    EXPECT_GT(seen.size(), 1500u);  // not stuck on a few values
}

// The highest quantity and the highest replicate both get a threshold cycle of 12, and smaller
// ones come later by a step of 1/0.30102 cycles. The dye codes 1, 2 and 4 put a sample into layers
// 0, 1 and 2.
TEST(RunModel, ThresholdCyclesFollowQuantityAndReplicate) {
    std::vector<WellInfo> wells = {
        Well(0, {Sample(1, kStandard, 1'000'000, 0)}),
        Well(1, {Sample(1, kStandard, 1000, 0)}),
        Well(2, {Sample(1, kUnknown, 0, 0)}),
        Well(3, {Sample(2, kStandard, 0, 3)}),
        Well(4, {Sample(4, kUnknown, 0, 5)}),
        Well(5, {Sample(0, kBlank, 0, 9)}),  // no dye: counted for nothing but quantities
    };
    RunModel m = BuildRunModel(wells);
    EXPECT_DOUBLE_EQ(m.HighestQuantity, 1'000'000);
    EXPECT_EQ(m.HighestReplicate, 5);  // the Blank's 9 does not count
    ASSERT_EQ(m.Layers[0].size(), 3u);
    ASSERT_EQ(m.Layers[1].size(), 1u);
    ASSERT_EQ(m.Layers[2].size(), 1u);
    EXPECT_TRUE(m.Layers[3].empty());
    EXPECT_DOUBLE_EQ(m.Layers[0][0].Ct, 12);
    // By quantity: log10(1,000,000 / 1000) = 3, and 12 + 3 / 0.30102 = 21.966.
    EXPECT_NEAR(m.Layers[0][1].Ct, 21.966, 1e-3);
    // With neither a quantity nor a replicate number the cycle is 1000, far beyond a normal run,
    // so the sample never rises.
    EXPECT_DOUBLE_EQ(m.Layers[0][2].Ct, 1000);
    // By replicate, as the quantity is 0: the highest is 5 and this one is 3, so 12 + 2 / 0.30102
    // = 18.644.
    EXPECT_NEAR(m.Layers[1][0].Ct, 18.644, 1e-3);
    EXPECT_DOUBLE_EQ(m.Layers[2][0].Ct, 12);
    EXPECT_EQ(m.Layers[0][1].WellIndex, 1);
    EXPECT_EQ(m.Layers[1][0].RepNum, 3);
}

TEST(RunModel, ReplicateIndexCountsPerLayerTypeAndReplicate) {
    std::vector<WellInfo> wells = {
        Well(0, {Sample(1, kStandard, 0, 1), Sample(2, kStandard, 0, 1)}),
        Well(1, {Sample(1, kStandard, 0, 1), Sample(2, kUnknown, 0, 1)}),
        Well(2, {Sample(1, kUnknown, 0, 1)}),
        Well(3, {Sample(1, kStandard, 0, 2)}),
        Well(4, {Sample(1, kStandard, 0, 1)}),
        Well(5, {Sample(1, kPositiveControl, 0, 1)}),
    };
    RunModel m = BuildRunModel(wells);
    std::vector<std::int32_t> layer0;
    for (const auto& r : m.Layers[0]) layer0.push_back(r.RepIndex);
    // Wells 0, 1 and 4 share type and replicate 1, so they count 0, 1, 2. The unknown, the
    // replicate 2 and the positive control each start again at 0, and well 4 carries on the count
    // although other samples lie in between.
    EXPECT_EQ(layer0, (std::vector<std::int32_t>{0, 1, 0, 0, 2, 0}));
    ASSERT_EQ(m.Layers[1].size(), 2u);
    EXPECT_EQ(m.Layers[1][0].RepIndex, 0);
    EXPECT_EQ(m.Layers[1][1].RepIndex, 0);
}

// An empty plate must give plain zeros. The mean in particular has no wells to divide by.
TEST(RunModel, EmptyPlateHasNoHighestValues) {
    RunModel m = BuildRunModel({});
    EXPECT_EQ(m.HighestReplicate, 0);
    EXPECT_EQ(m.HighestQuantity, 0);
    EXPECT_EQ(ProfileMean({}, 0), 0);
}

TEST(RunModel, ProfileMeanOverTheWellRows) {
    // Rows A (140) and H (70) of layer 0; rows A (155) and H (55) of layer 3.
    std::vector<WellInfo> wells = {Well(0, {}), Well(95, {})};
    // The row is the well index divided by 12, so 0 is row A and 95 is row H: (140 + 70) / 2 =
    // 105.
    EXPECT_DOUBLE_EQ(ProfileMean(wells, 0), 105);
    EXPECT_DOUBLE_EQ(ProfileMean(wells, 3), 105);
    EXPECT_DOUBLE_EQ(ProfileMean({Well(13, {})}, 1), 135);
}

// Each expected value is a signal plus a fixed 0.1 that stays even when type or kind gives no
// signal. Kind 1 is the constant reference, 2 the reporter that rises after the threshold cycle,
// and 4 the quencher, which drops by the share the reporter has gained: 0.3 * (1 - 0.012). Blanks
// and negative controls show no such change.
TEST(Fractions, AmplificationTable) {
    const double ct = 12 + 3 / 0.30102;  // 21.966
    struct Case {
        const char* name;
        double ct;
        std::int32_t repeat, repNum, repIndex, kind, type;
        double expected;
    } cases[] = {
        {"reporter at repeat 27", ct, 27, 0, 0, 2, kUnknown, 0.012 + 0.1},
        {"reporter before its rise", ct, 5, 0, 0, 2, kStandard, 0.001 + 0.1},
        {"reporter long after", 12, 200, 0, 0, 2, kStandard, 1.0 + 0.1},
        {"never rising sample", 1000, 40, 0, 0, 2, kUnknown, 0.001 + 0.1},
        {"blank reporter", ct, 40, 0, 0, 2, kBlank, 0.001 + 0.1},
        {"reference", ct, 27, 0, 0, 1, kUnknown, 0.4 + 0.1},
        {"quencher blank", ct, 27, 0, 0, 4, kNegativeControl, 0.3 + 0.1},
        {"quencher unknown", ct, 27, 0, 0, 4, kUnknown, 0.3 * (1 - 0.012) + 0.1},
        {"other type", ct, 27, 0, 0, 2, 0x200, 0.1},
        {"other kind", ct, 27, 0, 0, 3, kUnknown, 0.1},
        {"replicate terms", ct, 27, 13, 12, 2, kUnknown, 0.012 + 0.1 + 0.06 + 0.04},
    };
    // Zero noise leaves only the terms written in the table. The replicate terms are not simply
    // proportional: 13 and 12 add 0.10 here, while 3 and 4 add 0.05 in MeltTable.
    for (const Case& c : cases) {
        FixedRandom zero;
        EXPECT_NEAR(AmplificationFraction(c.ct, c.repeat, c.repNum, c.repIndex, c.kind, c.type, zero),
                    c.expected, 1e-12)
            << c.name;
    }
    // The largest random value adds 0.005 to the reporter's 0.112.
    FixedRandom top(32767);
    EXPECT_NEAR(AmplificationFraction(ct, 27, 0, 0, 2, kUnknown, top), 0.112 + 0.005, 1e-12);
}

// The points lie half a degree apart from 60 on, so index i stands for 60 + i / 2. Layer 0 has 60
// points and its maximum at index 54, which is 87 degrees; each further layer has 4 more points
// and peaks 2 degrees higher.
TEST(MeltCurves, PeakSitsAtItsLayersTemperature) {
    for (int k = 0; k < kDyeLayers; ++k) {
        MeltCurve c = BuildMeltCurve(k);
        ASSERT_EQ(c.Peak.size(), static_cast<std::size_t>(60 + 4 * k)) << k;
        const auto top = std::max_element(c.Peak.begin(), c.Peak.end()) - c.Peak.begin();
        EXPECT_DOUBLE_EQ(60 + top / 2.0, 87 + 2 * k) << k;
        double area = 0;
        // Each point counts for a strip 0.5 degrees wide, so the peak is scaled to an area of 1.
        // The concentration is what remains of that area after each strip, which is why it ends at
        // 0.
        for (double p : c.Peak) area += p * 0.5;
        EXPECT_NEAR(area, 1.0, 1e-12) << k;
        // The concentration falls from nearly 1 to 0 across the melt.
        EXPECT_NEAR(c.Concentration.front(), 1 - c.Peak.front() * 0.5, 1e-12);
        EXPECT_NEAR(c.Concentration.back(), 0, 1e-12);
        // Sorted when read backwards means that the values never rise from front to back.
        EXPECT_TRUE(std::is_sorted(c.Concentration.rbegin(), c.Concentration.rend()));
    }
}

TEST(MeltCurves, ValueIsLimitedToTheCurve) {
    // The index is (temperature - 60) * 2, rounded and then held within the curve: 75 gives 30, 40
    // gives -40 and is raised to 0, and 99 gives 78 and is lowered to 63.
    MeltCurve c = BuildMeltCurve(1);  // 64 points, last at 91.5
    EXPECT_DOUBLE_EQ(MeltValue(c, 40), c.Concentration[0]);
    EXPECT_DOUBLE_EQ(MeltValue(c, 60.2), c.Concentration[0]);
    EXPECT_DOUBLE_EQ(MeltValue(c, 60.25), c.Concentration[1]);  // halves round away from zero
    EXPECT_DOUBLE_EQ(MeltValue(c, 75), c.Concentration[30]);
    EXPECT_DOUBLE_EQ(MeltValue(c, 91.5), c.Concentration[63]);
    EXPECT_DOUBLE_EQ(MeltValue(c, 99), c.Concentration[63]);
    EXPECT_EQ(MeltValue(MeltCurve{}, 75), 0);  // a layer with no curve yet
}

TEST(Fractions, MeltTable) {
    MeltCurve c = BuildMeltCurve(0);
    FixedRandom zero;
    EXPECT_NEAR(MeltFraction(c, 80, 0, 0, 1, kUnknown, zero), 0.4, 1e-12);
    EXPECT_NEAR(MeltFraction(c, 80, 0, 0, 2, kUnknown, zero), MeltValue(c, 80), 1e-12);
    // A blank's reporter keeps the curve's first value whatever the temperature, as if it were
    // still at 60 degrees.
    EXPECT_NEAR(MeltFraction(c, 80, 0, 0, 2, kBlank, zero), MeltValue(c, 60), 1e-12);
    EXPECT_NEAR(MeltFraction(c, 80, 0, 0, 4, kBlank, zero), 0.3, 1e-12);
    // Unlike the amplification fractions, these have no fixed 0.1, so an unknown type gives 0.
    EXPECT_NEAR(MeltFraction(c, 80, 0, 0, 2, 0x200, zero), 0, 1e-12);
    EXPECT_NEAR(MeltFraction(c, 80, 3, 4, 4, kStandard, zero), 0.3 + 0.03 + 0.02, 1e-12);
    FixedRandom top(32767);
    EXPECT_NEAR(MeltFraction(c, 80, 0, 0, 1, kUnknown, top), 0.402, 1e-12);
}

// Points at odd indexes are the mean of their two neighbours in whole numbers. The sum 2045 is odd
// and shows the truncation: 1022.5 becomes 1022.
TEST(CannedCurves, InterpolatedByTruncatedHalves) {
    auto curves = BuildCannedCurves();
    EXPECT_EQ(curves[0].WellIndex, 13);
    EXPECT_EQ(curves[9].WellIndex, 44);
    EXPECT_EQ(curves[0].Points[0], 0);
    EXPECT_EQ(curves[0].Points[1], -1);  // (0 + -2) / 2
    EXPECT_EQ(curves[0].Points[3], -4);  // (-2 + -6) / 2
    EXPECT_EQ(curves[0].Points[38], 965);
    EXPECT_EQ(curves[0].Points[39], 1022);  // (965 + 1080) / 2 truncated
    EXPECT_EQ(curves[5].Points[39], -7);    // (0 + -14) / 2
}

// The figures fit a count of the steps 550, 600, 650 and so on that lie strictly below the value.
// So 550 gives 0, 600 gives 1, and 13960 gives (13950 - 550) / 50 + 1 = 269. A huge value is held
// at the largest 16-bit count.
TEST(Saturation, CountsAboveFiveHundred) {
    struct Case {
        float value;
        std::int16_t count;
    } cases[] = {{0, 0}, {500, 0}, {549.9f, 0}, {550, 0}, {600, 1}, {13960, 269}, {1e9f, 32767}};
    for (const Case& c : cases) EXPECT_EQ(SaturatedCount(c.value), c.count) << c.value;
}

TEST(CurrentRow, ScansTheStagesCycle) {
    auto row = [](std::int16_t cycle, std::int16_t step, std::int16_t flags) {
        ThermalTableB r{};
        r.Cycle = cycle;
        r.Step = step;
        r.Flags = flags;
        return r;
    };
    // A row with Cycle -32768 belongs to the cycle of the row above it. Stage 2, step 2 is
    // therefore the third row, while stage 1, step 2 finds nothing because the second row already
    // begins cycle 2. Flags only numbers the rows so that the test can tell which one was found.
    std::vector<ThermalTableB> rows = {row(1, 1, 1), row(2, 1, 2), row(-32768, 2, 3), row(3, 1, 4),
                                       row(-32768, 2, 5)};
    struct Case {
        std::int16_t stage, step, flags;  // flags -1: no row
    } cases[] = {{1, 1, 1}, {2, 1, 2}, {2, 2, 3}, {3, 2, 5}, {1, 2, -1}, {4, 1, -1}, {0, 1, -1}, {2, 0, -1}};
    for (const Case& c : cases) {
        const ThermalTableB* found = FindCurrentRow(rows, c.stage, c.step);
        if (c.flags < 0) {
            EXPECT_EQ(found, nullptr) << c.stage << "/" << c.step;
        } else {
            ASSERT_NE(found, nullptr) << c.stage << "/" << c.step;
            EXPECT_EQ(found->Flags, c.flags);
        }
    }
    EXPECT_EQ(FindCurrentRow({}, 1, 1), nullptr);
}

}  // namespace
}  // namespace kessrin
