// The emulated mask-alignment control: camera settings through the instrument
// library, the image file, the mask file, alignment and measurements.
#include "imaging/emulated_alivo.h"

#include "imaging_fixture.h"
#include "platform/files.h"
#include "platform/ini.h"

#include <gtest/gtest.h>

#include <cmath>

namespace imaging::testing {
namespace {

// Fixture for the tests that need a program folder. The home is declared before the control, so it
// is built first and destroyed last, and the control never outlives the folder its mask file is
// in.
class EmulatedAlivoTest : public ::testing::Test {
protected:
    ScopedProgramHome home;
    EmulatedAlivo alivo;

    std::string MaskFile() const { return platform::paths::Join(platform::paths::IniFolder(), "Mask96.ini"); }
};

TEST_F(EmulatedAlivoTest, SettingsTheLibraryRefusesKeepTheOldValue) {
    alivo.SetBias(120);
    EXPECT_EQ(alivo.Bias(), 120);
    alivo.SetBias(300);
    EXPECT_EQ(alivo.Bias(), 120);
    alivo.SetExposureCode(8);
    // Code 8 is one past the last code, 7, so the starting code of 3 stays. The count below
    // likewise keeps its starting value of 10 when 11 is refused.
    EXPECT_EQ(alivo.ExposureCode(), 3);
    alivo.SetExposureCount(11);
    EXPECT_EQ(alivo.ExposureCount(), 10);
    // Camera position 1 is accepted in other tests, so the -2 comes from lamp position 7.
    std::int16_t camera = 1, lamp = 7;
    EXPECT_EQ(alivo.PositionWheels(camera, lamp), -2);
}

// The wheels are never opened here, so the corner average depends on bias and exposure code alone.
// Bias has to be found again for each code, because the loop changes the code before each run.
TEST_F(EmulatedAlivoTest, AutomaticBiasReachesTheTargetCornerAverageForEachExposure) {
    for (std::int16_t code = 0; code < 8; ++code) {
        alivo.SetExposureCode(code);
        ASSERT_EQ(alivo.RunAutoBias(), 0) << code;
        EXPECT_NEAR(alivo.BiasBackgroundMean(), EmulatedAlivo::kTargetCornerAverage, 0.5f) << code;
        // An exposure with the wheels closed shows that background in the corners.
        EXPECT_EQ(alivo.TakeExposure(), 0);
        EXPECT_NEAR(alivo.BackgroundMean(), alivo.BiasBackgroundMean(), 0.6f) << code;
    }
}

TEST_F(EmulatedAlivoTest, AnImageSavedAndLoadedAgainMeasuresTheSame) {
    std::int16_t open = 1;
    std::int16_t lamp = 1;
    ASSERT_EQ(alivo.PositionWheels(open, lamp), 0);
    ASSERT_EQ(alivo.TakeExposure(), 0);
    std::int16_t well = 40;
    const float inner = alivo.WellInnerMean(well);
    std::string path = home.folder().file("plate.isi");
    ASSERT_EQ(alivo.SaveImageFile(path), 0);

    // The second control measures with its own masks. The means can agree only because neither
    // control has moved its masks from the starting positions.
    EmulatedAlivo other;
    ASSERT_EQ(other.LoadImageFile(path), 0);
    EXPECT_FLOAT_EQ(other.WellInnerMean(well), inner);
    EXPECT_EQ(other.Image().bias, alivo.Image().bias);
}

TEST(ImageFileTest, DamagedFilesAreRefused) {
    CameraImage image;
    image.width = 3;
    image.height = 2;
    image.pixels = {1, 2, 3, 4, 5, 6};
    const std::vector<std::uint8_t> good = EncodeImage(image);
    // The last 12 bytes are the six pixels at two bytes each. The 16 before them are the mark and
    // the remaining header fields.
    ASSERT_EQ(good.size(), 4u + 12u + 12u);
    CameraImage read;
    ASSERT_EQ(DecodeImage(good, read), 0);
    EXPECT_EQ(read.pixels, image.pixels);

    // Each call damages a fresh copy of the good bytes, so one refusal cannot hide another. The
    // width of 99 is a marker that a decoder writing its output before finishing its checks would
    // overwrite.
    auto variant = [&](auto change) {
        std::vector<std::uint8_t> bytes = good;
        change(bytes);
        CameraImage out;
        out.width = 99;
        const std::int32_t status = DecodeImage(bytes, out);
        EXPECT_EQ(out.width, 99) << "a refused file changes nothing";
        return status;
    };
    EXPECT_EQ(variant([](auto& b) { b[0] = 'X'; }), 1);       // mark
    EXPECT_EQ(variant([](auto& b) { b[4] = 2; }), 1);         // version
    EXPECT_EQ(variant([](auto& b) { b[6] = 0; }), 1);         // width 0
    // Byte 7 is the high byte of the width, so 3 becomes 0xFF03, or 65283.
    EXPECT_EQ(variant([](auto& b) { b[7] = 0xFF; }), 1);      // width above the limit
    // The length must match exactly: a 3 by 2 image takes 28 bytes, and both 27 and 29 are
    // refused.
    EXPECT_EQ(variant([](auto& b) { b.pop_back(); }), 1);     // short
    EXPECT_EQ(variant([](auto& b) { b.push_back(0); }), 1);   // long
    EXPECT_EQ(variant([](auto& b) { b.back() = 0xFF; }), 1);  // pixel out of range
    // Five bytes hold the mark and only half of the version, so the length has to be checked
    // before the header fields are read.
    EXPECT_EQ(variant([](auto& b) { b.resize(5); }), 1);      // header cut
}

TEST_F(EmulatedAlivoTest, TheShippedMaskFileHoldsTheDefaultMasksAndSavedMasksReadBack) {
    std::string path = MaskFile();
    ASSERT_EQ(alivo.LoadMaskFile(path), 0);
    EXPECT_FLOAT_EQ(alivo.Masks().wells[0].x, EmulatedAlivo::DefaultMasks().wells[0].x);

    // Shifting sets the moved flag and saving clears it. The shift also makes the saved positions
    // differ from the defaults, so the second control cannot pass by keeping its starting masks.
    ASSERT_EQ(alivo.ShiftAllMasks(3, -2), 0);
    EXPECT_TRUE(alivo.MasksMoved());
    ASSERT_EQ(alivo.SaveMaskFile(path), 0);
    EXPECT_FALSE(alivo.MasksMoved());
    // The file's comment lines stay.
    std::string text;
    ASSERT_EQ(platform::files::ReadWholeFile(path, text), 0);
    // Searching backwards from position 0 can match only at the very start, which makes this a
    // prefix test.
    EXPECT_EQ(text.rfind("; Well masks", 0), 0u);

    EmulatedAlivo other;
    ASSERT_EQ(other.LoadMaskFile(path), 0);
    EXPECT_FLOAT_EQ(other.Masks().wells[95].x, alivo.Masks().wells[95].x);
    EXPECT_FLOAT_EQ(other.Masks().wells[95].y, alivo.Masks().wells[95].y);
}

TEST_F(EmulatedAlivoTest, ADamagedMaskFileIsRefusedAndTheMasksStay) {
    std::string path = MaskFile();
    ASSERT_EQ(alivo.SaveMaskFile(path), 0);
    const MaskArray before = alivo.Masks();
    // An empty value means the key is deleted rather than written blank.
    const std::vector<std::pair<std::string, std::string>> damage = {
        {"H12", ""}, {"C4", "12,x"}, {"A1", "-50,10"}, {"RingOuter", "0"}, {"InnerRadius", "40"}};
    for (const auto& [key, value] : damage) {
        // Saving first repairs the damage of the previous round, so each round tests one bad key.
        ASSERT_EQ(alivo.SaveMaskFile(path), 0);
        if (value.empty())
            platform::ini::DeleteKey(path, "WellMasks", key);
        else
            platform::ini::WriteString(path, "WellMasks", key, value);
        // The masks now sit one pixel away from what the file holds. A load that applied some
        // wells before failing would pull well 0 back by 1 and be noticed.
        ASSERT_EQ(alivo.ShiftAllMasks(1, 1), 0);
        const MaskArray moved = alivo.Masks();
        EXPECT_NE(alivo.LoadMaskFile(path), 0) << key;
        EXPECT_FLOAT_EQ(alivo.Masks().wells[0].x, moved.wells[0].x) << key;
    }
    std::string missing = home.folder().file("none.ini");
    EXPECT_NE(alivo.LoadMaskFile(missing), 0);
    (void)before;
}

TEST_F(EmulatedAlivoTest, AlignmentFindsThePlateAndMovesAreRefusedAtTheEdge) {
    // Alignment needs a valid image. Marking one valid is enough here without taking an exposure,
    // and clearing the mark at the end makes the array setup fail.
    alivo.SetImageValid(true);
    std::string path = MaskFile();
    ASSERT_EQ(alivo.AutoAlignMaskArray(path), 0);
    const MaskArray defaults = EmulatedAlivo::DefaultMasks();
    EXPECT_FLOAT_EQ(alivo.Masks().wells[0].x - defaults.wells[0].x, 5.0f);
    EXPECT_FLOAT_EQ(alivo.Masks().wells[0].y - defaults.wells[0].y, -4.0f);
    EXPECT_EQ(alivo.ValidateMaskPositions(), 0);

    EXPECT_NE(alivo.ShiftAllMasks(-200, 0), 0);
    // Wells are numbered 0 to 95, so 96 is the first number past the end.
    std::int16_t well = 96;
    EXPECT_NE(alivo.ShiftMask(well, 1, 0), 0);
    // A single mask may be moved onto its neighbour: the shift of B2 towards B3 succeeds, and only
    // the separate position check reports the overlap.
    well = 13;
    ASSERT_EQ(alivo.ShiftMask(well, 20, 0), 0);
    // Two rings overlap now.
    EXPECT_NE(alivo.ValidateMaskPositions(), 0);

    alivo.SetImageValid(false);
    EXPECT_NE(alivo.AutoInitMaskArray(path), 0);
}

TEST_F(EmulatedAlivoTest, TheSpreadStopsAtItsLimits) {
    std::string path = MaskFile();
    // The limit of 100 ends the loop even if the spread is never refused, and the check after it
    // then fails.
    int expands = 0;
    while (alivo.ExpandMaskSpread(path) == 0 && expands < 100) ++expands;
    EXPECT_GT(expands, 0);
    EXPECT_LT(expands, 100);
    int contracts = 0;
    while (alivo.ContractMaskSpread(path) == 0 && contracts < 100) ++contracts;
    // Contracting starts from the widest spread, so it has to undo the expansions and then go on
    // below the starting spread.
    EXPECT_GT(contracts, expands);
    EXPECT_LT(contracts, 100);
}

TEST_F(EmulatedAlivoTest, OpenWheelsLightTheWellsAndTheMeasurementsSeeIt) {
    std::int16_t open = 1, closed = 0;
    alivo.SetExposureCode(6);
    ASSERT_EQ(alivo.PositionWheels(open, open), 0);
    ASSERT_EQ(alivo.TakeExposure(), 0);
    // Wells count along rows of 12 from zero, so row 5, column 6 gives 66, near the middle of the
    // plate. Well 0 is the corner, where the light is weaker.
    std::int16_t centre = 5 * 12 + 6;
    std::int16_t corner = 0;
    EXPECT_GT(alivo.WellInnerMean(centre), alivo.WellOuterMean(centre) + 500.0f);
    EXPECT_GT(alivo.WellInnerMean(centre), alivo.WellInnerMean(corner));
    EXPECT_EQ(alivo.WellSaturatedCount(centre), 0);
    // A new code takes effect with the next exposure, so the image is taken again before
    // measuring. The wheels are still open, and code 7 saturates pixels that code 6 did not.
    alivo.SetExposureCode(7);
    ASSERT_EQ(alivo.TakeExposure(), 0);
    EXPECT_GT(alivo.WellSaturatedCount(centre), 0);
    ASSERT_EQ(alivo.PositionWheels(closed, closed), 0);
    ASSERT_EQ(alivo.TakeExposure(), 0);
    // With no light the well and its surrounding ring show the same background, even at the longer
    // code 7 still in force.
    EXPECT_NEAR(alivo.WellInnerMean(centre), alivo.WellOuterMean(centre), 1.0f);
}

TEST_F(EmulatedAlivoTest, PressesSelectAWellOrAllWellsAndShiftPlacesTheArray) {
    std::vector<std::pair<int, std::string>> selected;
    alivo.Events().WellSelected.Connect([&](std::int16_t w, std::string& name) {
        selected.push_back({w, name});
    });
    bool shown = false;
    alivo.Events().ShowMasks.Connect([&](bool s) { shown = s; });
    std::vector<int> buttons;
    alivo.Events().MouseDown.Connect([&](std::int16_t& b) { buttons.push_back(b); });

    const WellMask b3 = alivo.Masks().wells[14];
    // Two pixels off centre still counts as B3. The press at (2, 2) hits no well and selects all,
    // reported as -1 with an empty name, while button 2 raises only the mouse event.
    alivo.PressAt(b3.x + 2, b3.y - 2, 1, false);
    alivo.PressAt(2, 2, 1, false);
    alivo.PressAt(b3.x, b3.y, 2, false);
    EXPECT_EQ(selected, (std::vector<std::pair<int, std::string>>{{14, "B3"}, {-1, ""}}));
    EXPECT_EQ(buttons, (std::vector<int>{1, 1, 2}));

    // A press with shift moves the whole array so that well 0 is centred on the pressed point,
    // here 4 to the right, and turns the overlay on.
    alivo.PressAt(alivo.Masks().wells[0].x + 4, alivo.Masks().wells[0].y + 3, 1, true);
    EXPECT_TRUE(shown);
    EXPECT_TRUE(alivo.MaskOverlay());
    EXPECT_FLOAT_EQ(alivo.Masks().wells[0].x, EmulatedAlivo::DefaultMasks().wells[0].x + 4);
}

}  // namespace
}  // namespace imaging::testing
