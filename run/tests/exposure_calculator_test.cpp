/*
 * Feeds the exposure calculator plate readings made up in memory and checks which exposures,
 * filter pairs and reading groups it picks in answer. A Plate supplies both the setup for
 * InitExposureDatabase and the readings, whose saturated wells depend on the exposure code the
 * Camera holds at that moment. SetNextCameraExposure takes a reading, marks its header and sets
 * the Camera's next code, so camera.code closes the loop between the two. The database has to be
 * initialised before the first reading, and the current pair and code have to be fetched again
 * before the next one.
 */
#include "run/exposure_calculator.h"
#include "diagnostics_capture.h"
#include "platesetup/ps_utils2.h"
#include "platform/ui_service.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using run::ExposureCalculator;

// The camera as the calculator drives it.
class Camera : public run::ExposureActions {
public:
    std::int16_t CurrentExposureCode() override { return code; }
    // Keeps the code that the next Plate::Read is given, so a choice of the calculator shows up in
    // the following reading. The 0 returned stands for success.
    std::int32_t SetExposure(std::int16_t c) override {
        code = c;
        ++changes;
        return 0;
    }
    void ExposureLimitReached() override { ++limits; }
    std::int16_t code = 6;
    int changes = 0;
    int limits = 0;
};

// A plate of `wells` wells, each carrying every dye of `layers`; a well saturates
// (10 pixels) at an exposure at or above its limit for the filter pair read.
struct Plate {
    int wells = 8;
    std::vector<std::int32_t> layers{1};
    // limit[pair][well]; 8 means never.
    std::vector<std::vector<int>> limit;

    // Builds a setup in which the wells carry the same dyes. Dye layers count from 1 and become
    // single bits: layer 1 gives code 1, layer 3 would give 4. A layer of 0 would shift by a
    // negative amount, so it must not be used.
    platesetup::PSDocRec Doc(std::int16_t use = 1) const {
        platesetup::PSDocRec doc;
        doc.Header.PlateSetupUse = use;
        doc.Header.WellInfoCount = wells;
        // One record more than there are wells; the loop below fills the first `wells` of them and
        // leaves the last at its defaults.
        doc.WellInfos.assign(static_cast<std::size_t>(wells) + 1, platesetup::WellInfoRec{});
        std::vector<std::int32_t> codes;
        for (std::int32_t l : layers) codes.push_back(1 << (l - 1));
        for (int w = 0; w < wells; ++w) {
            doc.WellInfos[static_cast<std::size_t>(w)].WellIndex = static_cast<std::int16_t>(w);
            platesetup::modPSUtils2::SetWellFluorsForExternalWellFactors(
                doc.WellInfos[static_cast<std::size_t>(w)], codes);
        }
        return doc;
    }
    // Pair i gets excitation position i + 1 and emission position i + 2. Read writes the same
    // positions for that pair, so the two formulas must be changed together.
    std::vector<opticaldata::FluorFilterRec> Sequence() const {
        std::vector<opticaldata::FluorFilterRec> seq;
        for (std::size_t i = 0; i < layers.size(); ++i) {
            opticaldata::FluorFilterRec f;
            f.FluorId = static_cast<std::int32_t>(i) + 1;
            f.FluorName = "Dye" + std::to_string(i + 1);
            f.DyeLayer = layers[i];
            f.ExFilter.position = static_cast<std::int16_t>(i + 1);
            f.EmFilter.position = static_cast<std::int16_t>(i + 2);
            seq.push_back(f);
        }
        return seq;
    }
    // The reading group and the closed flag are left alone here, as the calculator fills them in.
    // `limit` needs a row for the pair and an entry for each well, otherwise at() throws.
    opticaldata::OpticalDataListEntry Read(std::size_t pair, std::int16_t exposure) const {
        opticaldata::OpticalDataListEntry r;
        r.Header.ExposureCode = exposure;
        r.Header.ExcitationPosition = static_cast<std::int16_t>(pair + 1);
        r.Header.EmissionPosition = static_cast<std::int16_t>(pair + 2);
        r.Header.WellCount = static_cast<std::int16_t>(wells);
        for (int w = 0; w < wells; ++w) {
            opticaldata::ODLWellValueRec v;
            v.WellIndex = static_cast<std::int16_t>(w);
            // 10 pixels lie above the threshold of 5 in Limits() and 0 below it, so a well is
            // clearly saturated or clearly not. With a limit of 6, exposure 5 gives 0 and exposure
            // 6 gives 10.
            v.SatPixels = exposure >= limit.at(pair).at(static_cast<std::size_t>(w)) ? 10 : 0;
            r.Wells.push_back(v);
        }
        return r;
    }
};

// The fractions are chosen around eight wells. No saturated well (0) is under 0.06 and allows a
// boost; one (0.125) or two (0.25) lie between the bounds; three (0.375) exceed 0.31 and eliminate
// the pair.
opticaldata::SaturationControlRec Limits() {
    opticaldata::SaturationControlRec s;
    s.SatPixelCountThreshold = 5;
    s.SWFTBoost = 0.06f;
    s.SWFTElim = 0.31f;
    return s;
}

// One reading per step: "pair/exposure/group/closed".
class ExposureCalculatorTest : public testing::Test {
protected:
    // Starts from exposure 6 and plays the given number of readings. The cursor lives only inside
    // the call, so tests that check it run their own loop.
    std::vector<std::string> Run(const Plate& plate, int readings, std::int16_t use = 1) {
        calc.InitExposureDatabase(plate.Sequence(), 6, plate.Doc(use), Limits());
        camera.code = 6;
        std::vector<std::string> out;
        std::int16_t cursor = 0;
        for (int i = 0; i < readings; ++i) {
            // Asked for again on each pass, because the previous SetNextCameraExposure may have
            // moved on to another pair.
            const std::size_t pair = static_cast<std::size_t>(calc.CurrentFilterPair());
            opticaldata::OpticalDataListEntry r = plate.Read(pair, camera.code);
            // Writes the group and the closed flag into r.Header and may change camera.code, so
            // the text is put together only afterwards. The exposure in the text is the one this
            // reading was taken at, not the next one.
            calc.SetNextCameraExposure(r, i, cursor);
            out.push_back(std::to_string(pair) + "/" + std::to_string(r.Header.ExposureCode) + "/" +
                          std::to_string(r.Header.ReadingGroup) + "/" +
                          (r.Header.MultipletClosed ? "C" : "-"));
        }
        return out;
    }

    platform::ScopedRecordingUi ui;
    common::testing::DiagnosticsCapture log;
    Camera camera;
    // Constructed from camera, so it must stay declared after it: members are initialised in
    // declaration order and destroyed in reverse.
    ExposureCalculator calc{camera};
};

TEST_F(ExposureCalculatorTest, ADimPlateIsBoostedToTheLongestExposure) {
    Plate plate;
    plate.limit = {std::vector<int>(8, 8)};
    // Nothing saturates at 6, so the same group goes on at 7, where it closes. From then on the
    // multiplet is the single exposure 7, and each reading is a closed group of its own.
    EXPECT_EQ(Run(plate, 4), (std::vector<std::string>{"0/6/1/-", "0/7/1/C", "0/7/2/C", "0/7/3/C"}));
    EXPECT_EQ(calc.Database()[0].Exposures, (std::vector<std::int16_t>{7}));
}

TEST_F(ExposureCalculatorTest, ABrightPlateStepsDownUntilNothingSaturates) {
    Plate plate;
    // One well of eight saturates at 6 and above (0.125: no boost, not eliminated).
    plate.limit = {{6, 8, 8, 8, 8, 8, 8, 8}};
    // One step down to 5 clears the saturated well and closes group 1. Later groups replay the
    // pair 6, 5, so the fifth reading opens group 3 at 6 again.
    EXPECT_EQ(Run(plate, 5),
              (std::vector<std::string>{"0/6/1/-", "0/5/1/C", "0/6/2/-", "0/5/2/C", "0/6/3/-"}));
    EXPECT_EQ(calc.Database()[0].Exposures, (std::vector<std::int16_t>{6, 5}));
    EXPECT_FALSE(calc.Database()[0].Eliminated);
}

TEST_F(ExposureCalculatorTest, TwoDimFilterPairsAlternateByReadingGroup) {
    Plate plate;
    plate.layers = {1, 2};
    plate.limit = {std::vector<int>(8, 8), std::vector<int>(8, 8)};
    // Starting at 7 leaves no room for a boost, so each reading closes its multiplet and the pair
    // changes every time.
    camera.code = 7;
    calc.InitExposureDatabase(plate.Sequence(), 7, plate.Doc(), Limits());
    std::vector<std::string> out;
    std::int16_t cursor = 0;
    for (int i = 0; i < 4; ++i) {
        const std::size_t pair = static_cast<std::size_t>(calc.CurrentFilterPair());
        opticaldata::OpticalDataListEntry r = plate.Read(pair, camera.code);
        calc.SetNextCameraExposure(r, i, cursor);
        out.push_back(std::to_string(pair) + "/" + std::to_string(r.Header.ReadingGroup) + "/" +
                      std::to_string(cursor));
    }
    // The third field is the cursor after the call, so it already names the next pair. The group
    // goes up only once both pairs have been read.
    EXPECT_EQ(out, (std::vector<std::string>{"0/1/1", "1/1/0", "0/2/1", "1/2/0"}));
}

TEST_F(ExposureCalculatorTest, AHeavilySaturatedPairIsEliminatedFromBoosting) {
    Plate plate;
    plate.limit = {{0, 0, 0, 8, 8, 8, 8, 8}};  // 3 of 8 always saturate: 0.375
    const auto readings = Run(plate, 2);
    EXPECT_TRUE(calc.Database()[0].Eliminated);
    // Elimination stops the boosting, not the stepping down: three wells still saturate at 6, so 5
    // follows in the same, still open group.
    EXPECT_EQ(readings[1], "0/5/1/-");
}

TEST_F(ExposureCalculatorTest, AWellSaturatedEvenAtExposureZeroReachesTheLimit) {
    Plate plate;
    plate.limit = {{0, 8, 8, 8, 8, 8, 8, 8}};
    // The well saturates at every code, so no reading closes the group and the steps run down to
    // 0. Only there is the limit reported, once. At 0.125 the pair stays under the elimination
    // fraction, so all seven exposures are kept.
    EXPECT_EQ(Run(plate, 7), (std::vector<std::string>{"0/6/1/-", "0/5/1/-", "0/4/1/-", "0/3/1/-", "0/2/1/-",
                                                       "0/1/1/-", "0/0/1/-"}));
    EXPECT_EQ(camera.limits, 1);
    EXPECT_EQ(calc.Database()[0].Exposures, (std::vector<std::int16_t>{6, 5, 4, 3, 2, 1, 0}));
}

TEST_F(ExposureCalculatorTest, AStepChangeForcesTheNextFilterPairAndGroup) {
    Plate plate;
    plate.layers = {1, 2};
    plate.limit = {{6, 8, 8, 8, 8, 8, 8, 8}, std::vector<int>(8, 8)};
    calc.InitExposureDatabase(plate.Sequence(), 6, plate.Doc(), Limits());
    std::int16_t cursor = 0;
    opticaldata::OpticalDataListEntry r = plate.Read(0, 6);
    calc.SetNextCameraExposure(r, 0, cursor);  // half a multiplet: 5 still to read
    ASSERT_EQ(camera.code, 5);
    // Leaves the multiplet with its reading at 5 still due: the cursor moves to pair 1 and group 2
    // begins. The saturation records gathered so far are dropped.
    EXPECT_EQ(calc.AlertProtocolEventEC(0x8, cursor), 0);
    EXPECT_EQ(cursor, 1);
    EXPECT_EQ(calc.CurrentFilterPair(), 1);
    EXPECT_EQ(calc.ReadingGroup(), 2);
    EXPECT_EQ(calc.Database()[0].Exposures, (std::vector<std::int16_t>{6, 5}));  // not clipped
    EXPECT_TRUE(calc.SaturationRecords().empty());
    // Nothing in progress: a change does nothing.
    EXPECT_EQ(calc.AlertProtocolEventEC(0x8, cursor), 0);
    EXPECT_EQ(calc.ReadingGroup(), 2);
    // Other events never force.
    r = plate.Read(1, camera.code);
    // Puts a multiplet in progress on pair 1 first; without it the 0x4 event would change nothing
    // in any case and the check would prove nothing.
    calc.SetNextCameraExposure(r, 1, cursor);
    EXPECT_EQ(calc.AlertProtocolEventEC(0x4, cursor), 0);
    EXPECT_EQ(calc.CurrentFilterPair(), 1);
}

TEST_F(ExposureCalculatorTest, SaturationThresholdCountsPixelsFromFive) {
    Plate plate;
    plate.limit = {std::vector<int>(8, 8)};
    calc.InitExposureDatabase(plate.Sequence(), 6, plate.Doc(), Limits());
    opticaldata::OpticalDataListEntry r = plate.Read(0, 6);
    r.Wells[0].SatPixels = 4;
    r.Wells[1].SatPixels = 5;
    run::ReadingSaturationRec rec;
    std::int32_t total = 0;
    calc.LoadReadingSaturationRec(rec, total, r, 3);
    ASSERT_EQ(rec.Saturated.size(), 1u);
    EXPECT_EQ(rec.Saturated[0].first, 1);
    // The total adds the pixels of wells below the threshold too: 4 + 5 = 9, although only well 1
    // counts as saturated.
    EXPECT_EQ(total, 9);
    EXPECT_FLOAT_EQ(rec.Fraction, 1.0f / 8.0f);
    EXPECT_EQ(rec.Reading, 3);
}

TEST_F(ExposureCalculatorTest, ADyeLayerWithoutWellsSaturatesNothing) {
    Plate plate;
    plate.layers = {1};
    plate.limit = {std::vector<int>(8, 0)};
    platesetup::PSDocRec doc = plate.Doc();
    std::vector<opticaldata::FluorFilterRec> seq = plate.Sequence();
    seq[0].DyeLayer = 3;  // a dye no well carries
    calc.InitExposureDatabase(seq, 6, doc, Limits());
    opticaldata::OpticalDataListEntry r = plate.Read(0, 6);
    run::ReadingSaturationRec rec;
    std::int32_t total = 0;
    calc.LoadReadingSaturationRec(rec, total, r, 0);
    // Every well reads 10 pixels, yet none carries layer 3, so the fraction has no wells to divide
    // by. It must come out as 0; a NaN would fail this comparison.
    EXPECT_EQ(rec.Fraction, 0.0f);
    EXPECT_TRUE(rec.Saturated.empty());
}

TEST_F(ExposureCalculatorTest, ClippingKeepsTheClosedSubsetAfterTheLastEliminatingReading) {
    Plate plate;
    // Saturation falls with the exposure: all wells at 6, 0.5 at 5, 0.25 at 4, 0.125 at 3, none at 2.
    plate.limit = {{3, 4, 5, 5, 6, 6, 6, 6}};
    // Five readings step from 6 down to 2, the first exposure without saturation, which closes the
    // multiplet. The 0.25 at 4 is under 0.31, so 4 is the first exposure kept.
    const auto readings = Run(plate, 5);
    EXPECT_EQ(readings.back(), "0/2/1/C");
    // The readings at 6 and 5 saturate beyond the elimination fraction: the multiplet keeps 4, 3, 2.
    EXPECT_EQ(calc.Database()[0].Exposures, (std::vector<std::int16_t>{4, 3, 2}));
}

}  // namespace
