/*
 * Tests how rtuDisplayPSWellInfo spreads a plate's short list of used wells over the array of 96.
 * Listed wells go to the place their index names, wells between them are emptied, and those after
 * the last listed one are left alone.
 */
#include "run/run_display.h"
#include "platesetup/ps_utils2.h"

#include <gtest/gtest.h>

namespace {

// Ties the values to the arguments, so a field copied from the wrong well shows: Well(5, {1, 2},
// 5) has Flag2 6 and replicate number 5 in both samples.
platesetup::WellInfoRec Well(std::int16_t index, std::vector<std::int32_t> dyes, std::int16_t flag1) {
    platesetup::WellInfoRec w;
    w.WellIndex = index;
    w.Flag1 = flag1;
    w.Flag2 = static_cast<std::int16_t>(flag1 + 1);
    w.Samples.clear();
    for (std::int32_t d : dyes) {
        platesetup::WellSampleRecord s;
        s.PSCDyeCode = d;
        s.SampleTypeId = 2;
        s.ReplicateNumber = index;
        w.Samples.push_back(s);
    }
    w.SampleCount = static_cast<std::int16_t>(w.Samples.size());
    return w;
}

TEST(RunWellInfo, ThePlateSetupsWellsMergeIntoTheirPlacesAndTheWellsBetweenAreEmptied) {
    platesetup::PSDocRec plate;
    plate.WellInfos = {Well(0, {1}, 3), Well(5, {1, 2}, 5), Well(95, {2}, 7), platesetup::WellInfoRec{}};
    // The list ends with a blank record that the count leaves out.
    plate.Header.WellInfoCount = 3;
    platesetup::WellInfoArray wells{};
    platesetup::modPSUtils::InitializeWellInfoArray(wells);
    // Leftovers of an earlier plate in the wells between.
    wells[1] = Well(1, {4}, 9);
    // Wells 1 and 94 lie at the two edges of the gaps, where a loop that is off by one would leave
    // old samples.
    wells[94] = Well(94, {4}, 9);

    run::rtuDisplayPSWellInfo(plate.Header.WellInfoCount, wells, plate);

    for (int i = 0; i < 96; ++i) {
        const platesetup::WellInfoRec& w = wells[static_cast<std::size_t>(i)];
        EXPECT_EQ(w.WellIndex, i);
        if (i == 0 || i == 5 || i == 95) continue;
        EXPECT_EQ(w.SampleCount, 0) << i;
        EXPECT_EQ(w.Flag1, 0) << i;
    }
    EXPECT_EQ(wells[0].SampleCount, 1);
    EXPECT_EQ(wells[0].Flag1, 3);
    EXPECT_EQ(wells[5].SampleCount, 2);
    EXPECT_EQ(wells[5].Samples[1].PSCDyeCode, 2);
    EXPECT_EQ(wells[5].Samples[1].ReplicateNumber, 5);
    EXPECT_EQ(wells[5].Flag2, 6);
    EXPECT_EQ(wells[95].Samples[0].PSCDyeCode, 2);
    EXPECT_EQ(wells[95].Flag1, 7);
}

TEST(RunWellInfo, EntriesAfterTheLastWellStayAsPrepared) {
    platesetup::PSDocRec plate;
    plate.WellInfos = {Well(2, {1}, 1), platesetup::WellInfoRec{}};
    plate.Header.WellInfoCount = 1;
    platesetup::WellInfoArray wells{};
    platesetup::modPSUtils::InitializeWellInfoArray(wells);
    // Lies after well 2, the last one listed, so the emptying must stop before it.
    wells[50] = Well(50, {4}, 9);
    run::rtuDisplayPSWellInfo(1, wells, plate);
    EXPECT_EQ(wells[50].SampleCount, 1);
    EXPECT_EQ(wells[2].SampleCount, 1);
}

}  // namespace
