// The camera exports over the emulated camera, with the head status given by a
// fake of the thermal-cycler side and a random source that returns what it is told.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "camera_fixture.h"

namespace kessrin::testing {
namespace {

using emulation::kBlank;
using emulation::kStandard;
using emulation::kUnknown;

// The cases run in sequence on one camera, so a refused bias must leave the one set before: both
// -1 and 256 keep 255.
TEST_F(CameraTest, BiasRange) {
    struct Case {
        int32_t bias, status, kept;
    } cases[] = {{0, 0, 0}, {255, 0, 255}, {-1, -2, 255}, {256, -2, 255}, {81, 0, 81}};
    for (const Case& c : cases) {
        EXPECT_EQ(TcdSetCameraBias(c.bias), c.status) << c.bias;
        EXPECT_EQ(camera().Bias(), c.kept) << c.bias;
    }
}

// The first exposure index set becomes the reference for all later ratios, and before that the
// ratio is 0. Index 3 is the reference here, so index 5 gives 4 and index 0 gives an eighth. A
// refused index changes neither the index nor the ratio.
TEST_F(CameraTest, ExposureRatioAgainstTheFirstIndexSet) {
    EXPECT_EQ(camera().ExposureRatio(), 0);
    EXPECT_EQ(TcdSetCameraExposure(3), 0);
    EXPECT_EQ(camera().ExposureRatio(), 1);
    EXPECT_EQ(TcdSetCameraExposure(5), 0);
    EXPECT_EQ(camera().ExposureRatio(), 4);  // 320 / 80
    EXPECT_EQ(TcdSetCameraExposure(8), -2);
    EXPECT_EQ(TcdSetCameraExposure(-1), -2);
    EXPECT_EQ(camera().ExposureIndex(), 5);
    EXPECT_EQ(TcdSetCameraExposure(3), 0);
    EXPECT_EQ(camera().ExposureRatio(), 1);
    EXPECT_EQ(TcdSetCameraExposure(0), 0);
    EXPECT_EQ(camera().ExposureRatio(), 0.125);
}

// Positions run from 0 to 5. The combined call checks both before it moves either: with (1, -1)
// the camera wheel stays at 2 although 1 is a legal position. Homing reports success and leaves
// the position as it was.
TEST_F(CameraTest, WheelsRefuseAPositionOffTheWheel) {
    EXPECT_EQ(TcdSetFilterWheels(2, 3), 0);
    EXPECT_EQ(camera().CameraWheel(), 2);
    EXPECT_EQ(camera().LampWheel(), 3);
    EXPECT_EQ(TcdSetFilterWheels(6, 2), -2);
    EXPECT_EQ(TcdSetFilterWheels(1, -1), -2);
    EXPECT_EQ(camera().CameraWheel(), 2);
    EXPECT_EQ(camera().LampWheel(), 3);
    EXPECT_EQ(TcdSetCameraWheel(5), 0);
    EXPECT_EQ(TcdSetCameraWheel(6), -2);
    EXPECT_EQ(TcdSetLampWheel(0), 0);
    EXPECT_EQ(TcdSetLampWheel(-1), -2);
    EXPECT_EQ(camera().CameraWheel(), 5);
    EXPECT_EQ(camera().LampWheel(), 0);
    EXPECT_EQ(TcdHomeCameraWheel(), 0);
    EXPECT_EQ(camera().CameraWheel(), 5);
}

// The queries have fixed answers under emulation. The kind starts at 7 to show that the call
// really writes its 0.
TEST_F(CameraTest, QueriesWithoutACamera) {
    int32_t mode = 0, kind = 7;
    EXPECT_EQ(TcdQueryEmulationMode(&mode), 0);
    EXPECT_EQ(mode, 3);
    EXPECT_EQ(TcdIsZeltCamera(&kind), 1);
    EXPECT_EQ(kind, 0);
    EXPECT_EQ(TcdGetAuxiliaryStatus(), 0);
    EXPECT_EQ(TcdPeloCameraDInit(5), 0);
}

// An empty or null folder means the ini folder, so a caller can return to the default after
// choosing another.
TEST_F(CameraTest, CameraPortAndMaskFolder) {
    EXPECT_EQ(TcdSetCameraPort(2, "/masks"), 0);
    EXPECT_EQ(camera().CameraPort(), 2);
    EXPECT_EQ(camera().MaskFolder(), "/masks");
    EXPECT_EQ(TcdSetCameraPort(1, ""), 0);
    EXPECT_EQ(camera().MaskFolder(), doc().GetIniFolder());
    EXPECT_EQ(TcdLoadMaskFromFolder("/other"), 0);
    EXPECT_EQ(camera().MaskFolder(), "/other");
    EXPECT_EQ(TcdLoadMaskFromFolder(nullptr), 0);
    EXPECT_EQ(camera().MaskFolder(), doc().GetIniFolder());
}

TEST_F(CameraTest, CountOtherThan96IsRefusedAtOnce) {
    // The unary plus turns each lambda into a plain function pointer. Without it the four lambdas
    // would have four different types and could not share one braced list.
    for (auto acquire :
         {+[](int32_t n, float*v, float*d, float*o, int16_t*s) {
              return TcdAcquireDataHPF(n, v, d, o, s, 1);
          },
          +[](int32_t n, float*v, float*d, float*o, int16_t*s) {
              return TcdAcquireDataAvgHPF(n, v, d, o, 4, s, 1);
          },
          +[](int32_t n, float*v, float*d, float*o, int16_t*s) { return TcdAcquireData(n, v, d, o, s); },
          +[](int32_t n, float*v, float*d, float*o, int16_t*s) {
              return TcdAcquireDataAvg(n, v, d, o, 2, s);
          }}) {
        Reading r;
        r.values.fill(-7);
        r.offsets.fill(-7);
        r.saturated.fill(-7);
        r.dark = -7;
        // One below and one above the allowed count. The -7 fill shows that none of the outputs is
        // touched, not even the dark value.
        EXPECT_EQ(acquire(95, r.values.data(), &r.dark, r.offsets.data(), r.saturated.data()), -2);
        EXPECT_EQ(acquire(97, r.values.data(), &r.dark, r.offsets.data(), r.saturated.data()), -2);
        for (int w = 0; w < 96; ++w) {
            EXPECT_EQ(r.values[w], -7);
            EXPECT_EQ(r.offsets[w], -7);
            EXPECT_EQ(r.saturated[w], -7);
        }
        EXPECT_EQ(r.dark, -7);
    }
    EXPECT_EQ(clock_.TickMs(), 0);  // no wait
}

// The wait is the same for a lit reading and for a dark one, where a wheel stands at 0. The fake
// clock advances by 500 ms each time instead of really waiting.
TEST_F(CameraTest, EveryReadingHoldsTheCallerHalfASecond) {
    SetWheels(1, 1);
    Acquire();
    EXPECT_EQ(clock_.TickMs(), 500);
    SetWheels(0, 1);
    Acquire();
    EXPECT_EQ(clock_.TickMs(), 1000);
}

// The dark value is built from the bias, then a small random part of 0 to 5 is added to the
// returned value only. With 11 that part is 5, giving 2535, while the stored level stays at 2530.
// A second reading must not add the bias step again.
TEST_F(CameraTest, DarkReadingCarriesTheBiasStep) {
    ASSERT_EQ(TcdSetCameraExposure(3), 0);
    ASSERT_EQ(TcdSetCameraBias(81), 0);
    SetWheels(0, 2);
    Reading first = Acquire();
    EXPECT_EQ(first.status, 0);
    EXPECT_FLOAT_EQ(first.dark, 2530);  // 81 x 30 + 100
    for (float v : first.values) EXPECT_EQ(v, 0);
    Reading second = Acquire();
    EXPECT_FLOAT_EQ(second.dark, 2530);
    random_.value = 11;  // 11 mod 6
    EXPECT_FLOAT_EQ(Acquire().dark, 2535);
    EXPECT_FLOAT_EQ(camera().DarkLevel(), 2530);
}

// No bias is set, so the stored level is 100. Each reading multiplies that level by the ratio, 100
// x 4 = 400, without storing the product; otherwise the second reading would give 1600.
TEST_F(CameraTest, RepeatedDarkReadingsDoNotCompoundTheExposureRatio) {
    ASSERT_EQ(TcdSetCameraExposure(3), 0);
    ASSERT_EQ(TcdSetCameraExposure(5), 0);  // ratio 4
    SetWheels(2, 0);
    EXPECT_FLOAT_EQ(Acquire().dark, 400);
    EXPECT_FLOAT_EQ(Acquire().dark, 400);
    EXPECT_FLOAT_EQ(Acquire().dark, 400);
    EXPECT_FLOAT_EQ(camera().DarkLevel(), 100);
}

// A dark reading computes no new offset or saturation. The random value 2 would give an offset of
// 102, but the 93 from the lit reading is returned again.
TEST_F(CameraTest, DarkReadingRepeatsTheLastOffsetAndSaturation) {
    ASSERT_EQ(TcdSetCameraExposure(3), 0);
    SetWheels(1, 1);
    head_->status.Repeat = 40;
    random_.value = 7;  // offset 100 - 7
    Reading lit = Acquire();
    EXPECT_EQ(lit.offsets[0], 93);
    EXPECT_GT(lit.saturated[0], 0);
    SetWheels(0, 1);
    random_.value = 2;
    Reading dark = Acquire();
    EXPECT_EQ(dark.offsets, lit.offsets);
    EXPECT_EQ(dark.saturated, lit.saturated);
}

// With no exposure set the ratio is 0, so the signal vanishes even late in the run at repeat 40.
// The offset is not scaled and stays: 100 + 4.
TEST_F(CameraTest, BeforeAnyExposureAReadingHoldsTheOffsetAlone) {
    SetWheels(1, 1);
    head_->status.Repeat = 40;
    random_.value = 4;
    Reading r = Acquire();
    for (int w = 0; w < 96; ++w) {
        EXPECT_EQ(r.values[w], 104) << w;
        EXPECT_EQ(r.offsets[w], 104);
        EXPECT_EQ(r.saturated[w], 0);
    }
}

// With neither plate nor pair, built-in curves supply the signal, indexed by the repeat. A reading
// is the curve value times the well's profile factor plus the offset, so well 0 gives 99 x 140 +
// 100 = 13960.
TEST_F(CameraTest, CannedCurvesWithoutAPlateSetup) {
    ASSERT_EQ(TcdSetCameraExposure(3), 0);
    SetWheels(1, 1);
    head_->status.Repeat = 40;
    Reading r = Acquire();
    // No pair registered: column 0 of the profile, undivided.
    EXPECT_FLOAT_EQ(r.values[13], 1022 * 0.4f * 130 + 100);
    EXPECT_FLOAT_EQ(r.values[0], 99 * 140 + 100);
    EXPECT_EQ(r.saturated[0], 269);
    EXPECT_FLOAT_EQ(r.values[1], 100);
    // At the first repeat the curve adds nothing, which leaves the offset.
    head_->status.Repeat = 1;
    EXPECT_FLOAT_EQ(Acquire().values[13], 100);
}

// Well 13 holds dye 2 alone and gets a third of its curve. Well 15 holds dye 2 as well, but
// together with dye 1, and keeps the full curve.
TEST_F(CameraTest, CannedCurvesOfADyeTwoOnlyWellAreDividedByThree) {
    int16_t plate = OpenPlate(
        0, {2, 2},
        {Well(13, {Sample(2, kBlank, 0, 0)}), Well(15, {Sample(1, kBlank, 0, 0), Sample(2, kBlank, 0, 0)})});
    ASSERT_EQ(TcdPrepareForRun(0, plate), 0);
    ASSERT_EQ(TcdSetCameraExposure(3), 0);
    SetWheels(1, 1);
    head_->status.Repeat = 40;
    Reading r = Acquire();
    EXPECT_FLOAT_EQ(r.values[13], static_cast<float>(1022 * 0.4f / 3) * 130 + 100);
    // Point 39 of well 15's curve: (1400 + 1528) / 2.
    EXPECT_FLOAT_EQ(r.values[15], 1464 * 0.4f * 130 + 100);
}

// When the head's stage and step match the well-factor record, the reading shows the plate's light
// profile instead of a growth curve. Wells in the plate setup get profile x ratio + offset, 140 x
// 2 + 100 = 380 for well 0, even if they hold no sample, as well 95 does. Well 50 is not in the
// setup and shows the offset alone.
TEST_F(CameraTest, WellFactorStepGivesTheProfile) {
    int16_t plate = OpenPlate(0, {2}, {Well(0, {Sample(1, kStandard, 10, 0)}), Well(95, {})});
    ASSERT_EQ(TcdPrepareForRun(0, plate), 0);
    Register(0, 22, 1, true);
    WellFactorRec wf{};
    wf.StageNumber = 2;
    wf.StepNumber = 1;
    ASSERT_EQ(TcdSetWellFactorRec(&wf), 0);
    ASSERT_EQ(TcdSetCameraExposure(3), 0);
    ASSERT_EQ(TcdSetCameraExposure(4), 0);  // ratio 2
    SetWheels(1, 1);
    head_->status.Stage = 2;
    head_->status.Step = 1;
    Reading r = Acquire();
    EXPECT_EQ(r.status, 0);
    EXPECT_FLOAT_EQ(r.values[0], 140 * 2 + 100);
    EXPECT_FLOAT_EQ(r.values[95], 70 * 2 + 100);
    EXPECT_FLOAT_EQ(r.values[50], 100);

    // A record of zeros never matches: stages and steps count from 1.
    WellFactorRec zero{};
    ASSERT_EQ(TcdSetWellFactorRec(&zero), 0);
    head_->status.Stage = 1;
    // The profile would give well 95 exactly 70 x 2 + 100 = 240, so any other value means that the
    // step was not taken for a well-factor one.
    EXPECT_NE(Acquire().values[95], 240);
}

// A plate setup with use 5 gives each dye a fixed amplitude, 300 for slot 0 and 350 for slot 1,
// less 1 for each further well of that dye. Through another dye's filters only a fraction comes
// across: pair 0 sees well 2 as 350 x 0.01, and pair 1 sees well 0 as 300 x 0.3.
TEST_F(CameraTest, PureDyePattern) {
    int16_t plate = OpenPlate(5, {2, 2},
                              {Well(0, {Sample(1, kUnknown, 0, 0)}), Well(1, {Sample(1, kUnknown, 0, 0)}),
                               Well(2, {Sample(2, kUnknown, 0, 0)})});
    ASSERT_EQ(TcdPrepareForRun(0, plate), 0);
    Register(0, 22, 1, true);
    Register(1, 33, 2, false);
    ASSERT_EQ(TcdSetCameraExposure(3), 0);
    SetWheels(1, 1);  // pair 0
    Reading r = Acquire();
    // Row A only: each profile factor equals its mean.
    EXPECT_FLOAT_EQ(r.values[0], 300 + 100);
    EXPECT_FLOAT_EQ(r.values[1], 299 + 100);
    EXPECT_FLOAT_EQ(r.values[2], 350 * 0.01f + 100);
    // Well 3 is not in the setup, so it receives no signal.
    EXPECT_FLOAT_EQ(r.values[3], 100);
    SetWheels(2, 2);  // pair 1
    r = Acquire();
    EXPECT_FLOAT_EQ(r.values[0], 300 * 0.3f + 100);
    EXPECT_FLOAT_EQ(r.values[2], 350 + 100);
}

// The highest quantity rises first, at Ct 12, and each hundredfold step down delays the rise by
// about 6.64 repeats. A reading is the response matrix element times (shape + 0.1), plus the
// offset.
TEST_F(CameraTest, AmplificationRisesInTheOrderOfQuantities) {
    int16_t plate =
        OpenPlate(0, {2},
                  {Well(0, {Sample(1, kStandard, 1e6, 0)}), Well(1, {Sample(1, kStandard, 1e4, 0)}),
                   Well(2, {Sample(1, kStandard, 1e2, 0)})});
    ASSERT_EQ(TcdPrepareForRun(0, plate), 0);
    Register(0, 22, 1, true);
    WriteElement(0, 2.0);
    ASSERT_EQ(TcdSetCameraExposure(3), 0);
    SetWheels(1, 1);
    // The whole part of repeat minus Ct picks the shape point, and a negative difference uses
    // point 0. At repeat 20 that is 8, 1 and 0, so well 0 reads 2 x 0.184 + 100 = 100.368.
    head_->status.Repeat = 20;
    Reading r = Acquire();
    ASSERT_EQ(r.status, 0);
    // Ct 12, 18.644 and 25.289: shape points 8, 1 and 0.
    EXPECT_NEAR(r.values[0], 2 * (0.084 + 0.1) + 100, 1e-4);
    EXPECT_NEAR(r.values[1], 2 * (0.002 + 0.1) + 100, 1e-4);
    EXPECT_NEAR(r.values[2], 2 * (0.001 + 0.1) + 100, 1e-4);

    // The random value stays 0, so the offset is always 100 and readings can be compared across
    // repeats. Equality is allowed because wells share the lowest shape point early on.
    std::array<float, 3> previous{};
    for (int repeat = 1; repeat <= 40; ++repeat) {
        head_->status.Repeat = static_cast<int16_t>(repeat);
        r = Acquire();
        EXPECT_GE(r.values[0], r.values[1]) << repeat;
        EXPECT_GE(r.values[1], r.values[2]) << repeat;
        for (int w = 0; w < 3; ++w) EXPECT_GE(r.values[w], previous[w]) << repeat;
        for (int w = 0; w < 3; ++w) previous[w] = r.values[w];
    }
    EXPECT_NEAR(previous[0], 2 * (0.916 + 0.1) + 100, 1e-4);  // x = 28 at repeat 40
}

// Slot 0 has its element in the file, so the failure comes only from the wheels, which select no
// pair. The wells keep the offset alone, and the half-second wait still takes place.
TEST_F(CameraTest, UnreadableResponseMatrixStopsTheModelAndReturnsItsStatus) {
    int16_t plate =
        OpenPlate(0, {2}, {Well(0, {Sample(1, kStandard, 1e6, 0)}), Well(1, {Sample(1, kStandard, 1e4, 0)})});
    ASSERT_EQ(TcdPrepareForRun(0, plate), 0);
    Register(0, 22, 1, true);
    WriteElement(0, 2.0);
    ASSERT_EQ(TcdSetCameraExposure(3), 0);
    SetWheels(3, 3);  // no registered pair: no filter names to look up
    head_->status.Repeat = 30;
    Reading r = Acquire();
    EXPECT_EQ(r.status, status::kIniKeyMissing);
    EXPECT_FLOAT_EQ(r.values[0], 100);
    EXPECT_FLOAT_EQ(r.values[1], 100);
    EXPECT_EQ(clock_.TickMs(), 500);
}

// The melt model applies when the current stage and step carry flag 8 in the thermal rows. The
// signal then falls as the temperature rises, fastest at the peak of the dye layer.
TEST_F(CameraTest, MeltStepFollowsTheHeadTemperature) {
    int16_t protocol = OpenProtocol({Row(1, 1, 0), Row(2, 1, 8)});
    int16_t plate = OpenPlate(0, {2}, {Well(0, {Sample(1, kUnknown, 5, 0)})});
    ASSERT_EQ(TcdPrepareForRun(protocol, plate), 0);
    Register(0, 22, 1, true);
    WriteElement(0, 1000.0);
    ASSERT_EQ(TcdSetCameraExposure(3), 0);
    SetWheels(1, 1);
    head_->status.Stage = 2;
    head_->status.Step = 1;
    // The steepest fall of the reading is the layer's peak, 87 degrees for layer 0.
    float steepest = 0;
    double at = 0;
    float previous = 0;
    // Steps of 0.5 are exact in binary, so the last pass really is 95. The first pass is left out
    // of the comparison because there is no earlier reading yet.
    for (double t = 60; t <= 95; t += 0.5) {
        head_->status.Temperature = static_cast<float>(t);
        Reading r = Acquire();
        ASSERT_EQ(r.status, 0);
        if (t > 60 && previous - r.values[0] > steepest) {
            steepest = previous - r.values[0];
            at = t;
        }
        previous = r.values[0];
    }
    EXPECT_NEAR(at, 87, 0.5);
    EXPECT_FLOAT_EQ(previous, 100);  // melted: nothing left above the offset

    // Stage 1 has no melt flag: the amplification model answers there.
    head_->status.Stage = 1;
    head_->status.Repeat = 1;
    // A single quantity is also the highest, so its Ct is 12 and repeat 1 falls on shape point 0:
    // 1000 x (0.001 + 0.1) + 100 = 201.
    EXPECT_NEAR(Acquire().values[0], 1000 * 0.101 + 100, 1e-2);
}

// The protocol is loaded before the plate, and each part stays loaded if a later one fails.
// Handles are cut to their low 16 bits.
TEST_F(CameraTest, PrepareForRunLoadsTheBuffers) {
    EXPECT_EQ(TcdPrepareForRun(0, -1), 0);
    EXPECT_EQ(TcdPrepareForRun(0, 0x10009), status::kBadHandle);  // low 16 bits: 9, not open
    int16_t protocol = OpenProtocol({Row(1, 1, 0), Row(2, 1, 8)});
    int16_t plate = OpenPlate(0, {2}, {Well(4, {Sample(1, kUnknown, 5, 0)})});
    EXPECT_EQ(TcdPrepareForRun(protocol, 9), status::kBadHandle);
    EXPECT_EQ(camera().ThermalRows().size(), 2u);  // what was loaded before the failure stays
    EXPECT_TRUE(camera().Wells().empty());
    ASSERT_EQ(TcdPrepareForRun(0, plate), 0);  // handle 0 keeps the protocol
    EXPECT_EQ(camera().ThermalRows().size(), 2u);
    ASSERT_EQ(camera().Wells().size(), 1u);
    EXPECT_DOUBLE_EQ(camera().Model().HighestQuantity, 5);
    EXPECT_EQ(camera().Preferences().BiasInit, 81);  // defaults of a missing settings file
    // The handle is open but belongs to a plate, so it has no protocol to load. That gives
    // kNoContent, while a handle that is not open gives kBadHandle.
    EXPECT_EQ(TcdPrepareForRun(plate, plate), status::kNoContent);
}

// Pairs fill slots 0 to 3 in order of registration, and only the restart flag empties them.
TEST_F(CameraTest, RestartClearsTheRegisteredPairs) {
    int16_t plate = OpenPlate(0, {2, 2}, {Well(0, {Sample(1, kUnknown, 5, 0), Sample(2, kUnknown, 5, 0)})});
    ASSERT_EQ(TcdPrepareForRun(0, plate), 0);
    // Gives codes 22, 33, 44 and 55 with dyes 1, 2, 4 and 8. Only the first call restarts; a
    // restart on each would leave just the last pair.
    for (int k = 0; k < 4; ++k) Register(k, static_cast<int16_t>(11 * (k + 2)), 1 << k, k == 0);
    EXPECT_EQ(camera().PairCount(), 4);
    EXPECT_EQ(camera().Pair(1).Wells.size(), 1u);
    EXPECT_DOUBLE_EQ(camera().Pair(3).Crosstalk, 0.8);
    // Amplitudes grow by 50 from slot to slot: 300 + 2 x 50. Well 0 is the only well of pair 0, so
    // the profile mean below is its own factor, 140.
    EXPECT_EQ(camera().Pair(2).PureDyeAmplitude, 400);
    EXPECT_DOUBLE_EQ(camera().Pair(0).ProfileMean, 140);

    // A fifth pair without the restart flag has no slot: refused, nothing changed.
    FilterPairInfoRec extra{"X", "Y", 99, 0, 0, "Z", 1};
    EXPECT_EQ(TcdSetFilterPairInfoRec(&extra, 0x10000), -2);  // only the low 16 bits count
    EXPECT_EQ(camera().PairCount(), 4);
    EXPECT_EQ(camera().Pair(3).FilterPairCode, 55);

    // With the restart flag all four slots are cleared first, so the new pair lands in slot 0 and
    // slot 1 is left empty.
    EXPECT_EQ(TcdSetFilterPairInfoRec(&extra, 1), 0);
    EXPECT_EQ(camera().PairCount(), 1);
    EXPECT_EQ(camera().Pair(0).FilterPairCode, 99);
    EXPECT_EQ(camera().Pair(0).ExcitationName, "X");
    EXPECT_EQ(camera().Pair(1).FilterPairCode, 0);
    EXPECT_TRUE(camera().Pair(1).Wells.empty());
}

// Only the plain acquisition stores its result in the acquisition object. The averaging one fills
// the caller's arrays and leaves the stored reading at zero.
TEST_F(CameraTest, PlainAcquisitionKeepsTheLastReading) {
    ASSERT_EQ(TcdSetCameraExposure(3), 0);
    SetWheels(1, 1);
    random_.value = 2;
    Reading r;
    ASSERT_EQ(TcdAcquireDataAvg(96, r.values.data(), &r.dark, r.offsets.data(), 4, r.saturated.data()), 0);
    EXPECT_EQ(app().acquisition->LastReading()[5], 0);
    ASSERT_EQ(TcdAcquireData(96, r.values.data(), &r.dark, r.offsets.data(), r.saturated.data()), 0);
    EXPECT_EQ(app().acquisition->LastReading()[5], 102);
    EXPECT_EQ(r.values[5], 102);
}

// Each export checks for the object it needs. The start-up preparation uses only the acquisition
// object, so it works without a camera and fails once that object is gone too. Setting the mask
// folder reports success either way.
TEST_F(CameraTest, MissingObjectsAnswer1000) {
    app().camera.reset();
    Reading r;
    EXPECT_EQ(TcdSetCameraBias(1), status::kObjectMissing);
    EXPECT_EQ(TcdSetFilterWheels(1, 1), status::kObjectMissing);
    EXPECT_EQ(TcdPrepareForRun(0, 1), status::kObjectMissing);
    EXPECT_EQ(TcdPrepareForRun(0, -1), 0);  // the start-up form needs no camera
    EXPECT_EQ(TcdLoadMaskFromFolder("/m"), 0);
    app().acquisition.reset();
    EXPECT_EQ(TcdAcquireDataHPF(96, r.values.data(), &r.dark, r.offsets.data(), r.saturated.data(), 1),
              status::kObjectMissing);
    EXPECT_EQ(TcdPrepareForRun(0, -1), status::kObjectMissing);
}

}  // namespace
}  // namespace kessrin::testing

namespace kessrin::testing {
namespace {

// The random value is taken modulo 50, and an even remainder is added to 100 while an odd one is
// subtracted. So 49 gives 51, 50 wraps to 100, and 32767 leaves 17 and gives 83. One offset serves
// the whole plate.
TEST_F(CameraTest, OffsetRangeFromTheRandomValue) {
    SetWheels(1, 1);
    struct Case {
        std::int32_t random;
        float offset;
    } cases[] = {{0, 100}, {1, 99}, {2, 102}, {48, 148}, {49, 51}, {50, 100}, {32767, 83}};
    for (const Case& c : cases) {
        random_.value = c.random;
        Reading r = Acquire();
        EXPECT_EQ(r.offsets[0], c.offset) << c.random;
        EXPECT_EQ(r.offsets[95], c.offset) << c.random;
    }
}

// Indexes -1, 96 and 32767 have no place among the 96 results, and using them would write outside
// the arrays. They are skipped when the image is built but still count in the order of records,
// which is why well 3 gets 299 and not 300.
TEST_F(CameraTest, WellRowsOffThePlateAreLeftOut) {
    int16_t plate =
        OpenPlate(5, {2},
                  {Well(-1, {Sample(1, kUnknown, 5, 1)}), Well(3, {Sample(1, kUnknown, 5, 1)}),
                   Well(96, {Sample(1, kUnknown, 5, 1)}), Well(32767, {Sample(2, kUnknown, 5, 1)})});
    ASSERT_EQ(TcdPrepareForRun(0, plate), 0);
    Register(0, 22, 1, true);
    WriteElement(0, 1.0);
    ASSERT_EQ(TcdSetCameraExposure(3), 0);
    SetWheels(1, 1);
    // Pure dye: well 3 is the second record of slot 0.
    Reading r = Acquire();
    EXPECT_EQ(r.status, 0);
    EXPECT_NEAR(r.values[3], 299 + 100, 1e-3);
    // The well-factor image over the same rows.
    WellFactorRec wf{};
    // Stage 1 and step 1 match the counters the fake head starts with, so the next reading takes
    // the well-factor path over the same wells.
    wf.StageNumber = wf.StepNumber = 1;
    ASSERT_EQ(TcdSetWellFactorRec(&wf), 0);
    EXPECT_EQ(Acquire().status, 0);
}

}  // namespace
}  // namespace kessrin::testing
