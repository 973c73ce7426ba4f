/*
 * Tests camera exposure codes, the values and texts derived from them, and the checks on a data
 * window. The fixture swaps the library's camera query for a fake that reports g_model, so a test
 * picks the camera by setting that variable before the call. Functions that take a model argument
 * use the fake when it is -1, while the normalisation takes no model and depends on it. Failure
 * cases also check what is left in the output argument.
 */
#include "analysis/exposure_codes.h"

#include "capture.h"
#include "kessrin/api.h"

#include <gtest/gtest.h>

#include <array>

namespace analysis {
namespace {

std::int32_t g_model = 0;
std::int32_t FakeIsZeltCamera(std::int32_t* kind) {
    *kind = g_model;
    return 1;
}

class ExposureTest : public ::testing::Test {
protected:
    ExposureTest() : api_(Api()) {}
    static kessrin::KessrinApi Api() {
        // Starting from a copy of the current table leaves the other entries as they were.
        kessrin::KessrinApi api = kessrin::Kessrin();
        api.TcdIsZeltCamera = &FakeIsZeltCamera;
        return api;
    }
    // g_model outlives a fixture, so it is reset to keep one test's camera from reaching the next.
    void SetUp() override { g_model = 0; }
    kessrin::ScopedKessrinApi api_;
    common::testing::Capture capture;
};

TEST_F(ExposureTest, CodeToValue) {
    struct Case {
        std::int16_t code;
        std::int32_t model;
        std::int32_t status;
        double ms;
    };
    // The time doubles with each code, from 32 ms for model 0 and from 10 ms for models 1 and 3:
    // code 7 gives 32 * 128 = 4096 or 10 * 128 = 1280. Code 9 with model 4 returns 1304, not 1031,
    // so an unknown model takes precedence over a bad code.
    const Case cases[] = {{0, 0, 0, 32},    {7, 0, 0, 4096},  {2, 1, 0, 40},     {7, 3, 0, 1280},
                          {3, -1, 0, 256},  {8, 0, 1031, -1}, {-1, 0, 1031, -1}, {0, 4, 1304, -1},
                          {9, 4, 1304, -1}, {0, -2, 1304, -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.code << " " << c.model);
        double ms = -1;
        EXPECT_EQ(modDAUtils::CameraExposureCodeToValue(ms, c.code, c.model), c.status);
        EXPECT_EQ(ms, c.ms);
    }
}

TEST_F(ExposureTest, ModelMinusOneAsksTheLibrary) {
    g_model = 2;
    double ms = 0;
    EXPECT_EQ(modDAUtils::CameraExposureCodeToValue(ms, 0, -1), 0);
    EXPECT_EQ(ms, 10);
    // A model reported by the library is range checked like one passed in.
    g_model = 9;
    EXPECT_EQ(modDAUtils::CameraExposureCodeToValue(ms, 0, -1), 1304);
}

TEST_F(ExposureTest, Texts) {
    std::string t;
    modDAUtils::CameraExposureCodeToString(t, 0, 0);
    EXPECT_EQ(t, "32ms");
    modDAUtils::CameraExposureCodeToString(t, 7, 2);
    EXPECT_EQ(t, "1280ms");
    modDAUtils::CameraExposureCodeToString(t, 8, 0);
    EXPECT_EQ(t, "??ms");
    modDAUtils::CameraModelToString(t, 0);
    EXPECT_EQ(t, "Parvex");
    // Here -1 is a value with its own text and not a request to ask the library, which would
    // report model 0 and so give "Parvex".
    modDAUtils::CameraModelToString(t, -1);
    EXPECT_EQ(t, "None");
    modDAUtils::CameraModelToString(t, 1);
    EXPECT_EQ(t, "??");
    modDAUtils::CameraModelToString(t, 17);
    EXPECT_EQ(t, "??");
}

TEST_F(ExposureTest, Normalisation) {
    struct Case {
        std::int16_t reference;
        std::int32_t code;
        std::int32_t model;
        std::int32_t status;
        double factor;
    };
    // The factor is the reference time over the time of the code: 128 / 32 = 4 in the first case,
    // 1280 / 160 = 8 in the third. On failure it becomes 1.0, which replaces the starting 99 and
    // leaves data unscaled.
    const Case cases[] = {{2, 0, 0, 0, 4.0},    {5, 5, 0, 0, 1.0},       {7, 4, 1, 0, 8.0},
                          {2, 8, 0, 1031, 1.0}, {2, -1, 0, 1031, 1.0},   {2, 0, 6, 1304, 1.0},
                          {9, 0, 0, 1031, 1.0}, {2, 70000, 0, 1031, 1.0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.reference << " " << c.code);
        g_model = c.model;
        double factor = 99;
        std::int16_t reference = c.reference;
        EXPECT_EQ(modDAUtils::ComputeExposureNormalization(factor, reference, c.code), c.status);
        EXPECT_DOUBLE_EQ(factor, c.factor);
    }
}

TEST_F(ExposureTest, BiasOfAnExposureCode) {
    // Each level is 100 plus its index, so the result shows which entry was read. A code past the
    // end leaves bias untouched.
    const std::array<std::int32_t, 8> levels{100, 101, 102, 103, 104, 105, 106, 107};
    std::int16_t bias = -5;
    EXPECT_EQ(modDAUtils::ComputeCameraBiasOnExposureChange(bias, 3, levels), 0);
    EXPECT_EQ(bias, 103);
    bias = -5;
    EXPECT_EQ(modDAUtils::ComputeCameraBiasOnExposureChange(bias, 8, levels), 9);
    EXPECT_EQ(bias, -5);
}

TEST_F(ExposureTest, PercentText) {
    // Halves round to the even number: 12.5 becomes 12 and 13.5 becomes 14. A percentage that
    // rounds to 0, as 0.1 does, or reaches 100 gives an empty text.
    const std::pair<double, const char*> cases[] = {{0.95, "95"},  {1.0, ""},     {0.001, ""}, {0.5, "50"},
                                                    {0.125, "12"}, {0.135, "14"}, {0.0, ""}};
    for (const auto& [fraction, text] : cases) {
        // The starting "x" proves that an empty result was really written.
        std::string t = "x";
        modDAUtils::ConvertDataWindowFractionToPercentStr(t, fraction);
        EXPECT_EQ(t, text) << fraction;
    }
}

TEST_F(ExposureTest, DataWindowFits) {
    // Ten readings, the first two missing.
    SDLWellDataRec rec;
    rec.Population = 10;
    rec.RFUList.assign(10, 5.0f);
    // The value 1e38 marks a missing reading; two of them leave eight for the width to act on.
    rec.RFUList[0] = rec.RFUList[1] = 1e38f;
    struct Case {
        double position, width;
        std::int32_t status;
        double after;
    };
    // k = 2; half = round(width * 8 / 2); centre = 10 * position - 2.
    const Case cases[] = {
        {0.5, 0.5, 0, 0.5},      // centre 3, half 2, 2 + 3 + 2 <= 10
        {0.3, 0.5, 1152, 0.0},   // centre 1 < half 2
        {0.9, 0.5, 1151, 1.0},   // 2 + 7 + 2 > 10
        {0.8, 0.5, 0, 0.8},      // 2 + 6 + 2 = 10, the bound fits
        {0.7, 0.5, 0, 0.7},      // 2 + 5 + 2 = 9
        {0.5, 0.25, 0, 0.5},     // half = round(1) = 1
        {0.45, 0.625, 0, 0.45},  // half = round(2.5) = 2 (to even), centre 2.5
    };
    for (const Case& c : cases) {
        // The position is both input and output: a window that fits keeps it, one too far left
        // sets it to 0 and one too far right to 1.
        double position = c.position;
        EXPECT_EQ(modDAUtils::CorrectDataWindowFraction(position, c.width, rec), c.status)
            << c.position << " " << c.width;
        EXPECT_DOUBLE_EQ(position, c.after);
    }
}

}  // namespace
}  // namespace analysis
