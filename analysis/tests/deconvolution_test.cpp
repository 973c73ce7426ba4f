/*
 * Tests the deconvolution arithmetic from inverting a dye response matrix to scaling wells. A
 * response matrix is inverted and scaled by 5000, and the result is applied to composite values to
 * recover the pure ones; the expected inverses come from a separate cofactor calculation. Other
 * tests cover the product check, the log lines it writes, and well factors built from nested value
 * lists. Matrices are flat vectors stored row by row, and distinct status codes tell the kinds of
 * failure apart.
 */
#include "analysis/deconvolution.h"

#include "capture.h"

#include <gtest/gtest.h>

#include <cmath>

namespace analysis {
namespace {

using namespace modDeconvolutionLayer;
using M = std::vector<double>;

// The inverse by cofactors, written out for n = 1 to 3, independent of the code under test.
M CofactorInverse(const M& a, int n) {
    // Any n other than 1 or 2 falls through to the 3 by 3 case and the determinant is not tested,
    // so callers pass n from 1 to 3 and an invertible matrix. For {1.0, 0.2, 0.1, 1.0} the
    // determinant is 0.98 and the first entry 1 / 0.98 = 1.0204.
    if (n == 1) return {1.0 / a[0]};
    if (n == 2) {
        const double det = a[0] * a[3] - a[1] * a[2];
        return {a[3] / det, -a[1] / det, -a[2] / det, a[0] / det};
    }
    auto e = [&](int i, int j) { return a[static_cast<std::size_t>(i * 3 + j)]; };
    const double c00 = e(1, 1) * e(2, 2) - e(1, 2) * e(2, 1);
    // A cofactor is negated when its row and column indices add up to an odd number.
    const double c01 = -(e(1, 0) * e(2, 2) - e(1, 2) * e(2, 0));
    const double c02 = e(1, 0) * e(2, 1) - e(1, 1) * e(2, 0);
    const double c10 = -(e(0, 1) * e(2, 2) - e(0, 2) * e(2, 1));
    const double c11 = e(0, 0) * e(2, 2) - e(0, 2) * e(2, 0);
    const double c12 = -(e(0, 0) * e(2, 1) - e(0, 1) * e(2, 0));
    const double c20 = e(0, 1) * e(1, 2) - e(0, 2) * e(1, 1);
    const double c21 = -(e(0, 0) * e(1, 2) - e(0, 2) * e(1, 0));
    const double c22 = e(0, 0) * e(1, 1) - e(0, 1) * e(1, 0);
    const double det = e(0, 0) * c00 + e(0, 1) * c01 + e(0, 2) * c02;
    // The inverse is the transposed cofactor matrix over the determinant.
    return {c00 / det, c10 / det, c20 / det, c01 / det, c11 / det,
            c21 / det, c02 / det, c12 / det, c22 / det};
}

MatrixLabels Labels(int n) {
    MatrixLabels l;
    const char* names[] = {"FAM", "HEX", "ROX"};
    const char* keys[] = {"485/20_!_530/30", "530/30_!_560/20", "560/20_!_620/30"};
    // n may be at most 3, the length of both arrays.
    for (int i = 0; i < n; ++i) {
        l.fluorNames.push_back(names[i]);
        l.filterPairKeys.push_back(keys[i]);
    }
    return l;
}

class DeconTest : public ::testing::Test {
protected:
    common::testing::Capture capture;
};

TEST_F(DeconTest, ScaledInverseOfHandComputedMatrices) {
    // The off-diagonal entries are unequal in each matrix larger than one by one, so a transposed
    // result would not pass.
    const std::vector<std::pair<int, M>> cases = {
        {1, {0.8}},
        {2, {1.0, 0.2, 0.1, 1.0}},
        {2, {2.5, 0.3, 0.45, 0.9}},
        {3, {1.0, 0.2, 0.05, 0.1, 1.0, 0.3, 0.02, 0.15, 1.0}},
        {3, {3.0, 0.0, 0.5, 0.25, 2.0, 0.0, 0.0, 0.4, 1.5}},
    };
    for (const auto& [n, a] : cases) {
        SCOPED_TRACE(n);
        M w;
        ASSERT_EQ(ComputeDeconMatrixFromResponse(w, a, static_cast<std::int16_t>(n), Labels(n)), 0);
        const M expected = CofactorInverse(a, n);
        ASSERT_EQ(w.size(), expected.size());
        // The size assertion above keeps k valid for both vectors. In the second case w[1] is 5000
        // * -0.2 / 0.98 = -1020.41. The tolerance grows with the factor 5000, which makes it 5e-6
        // in absolute terms.
        for (std::size_t k = 0; k < w.size(); ++k)
            EXPECT_NEAR(w[k], 5000.0 * expected[k], 1e-9 * 5000.0) << k;
    }
}

TEST_F(DeconTest, TwoDyeWellGivesItsPureValues) {
    M w;
    ASSERT_EQ(ComputeDeconMatrixFromResponse(w, {1.0, 0.2, 0.1, 1.0}, 2, Labels(2)), 0);
    M pure;
    // The composite values are the row sums of the response matrix, as if both dyes had strength
    // 1. The first result is 5000 * (1.2 - 0.2 * 1.1) / 0.98 = 5000, so the factor 5000 stays in
    // the pure values.
    DeconvolveCompositeCountVector(pure, {1.2, 1.1}, w, 2);
    ASSERT_EQ(pure.size(), 2u);
    EXPECT_NEAR(pure[0], 5000.0, 1e-9);
    EXPECT_NEAR(pure[1], 5000.0, 1e-9);
}

TEST_F(DeconTest, OneDyeUsesTheReciprocalAndLogsNoMatrix) {
    M w;
    ASSERT_EQ(ComputeDeconMatrixFromResponse(w, {0.5}, 1, Labels(1)), 0);
    // 5000 / 0.5 has an exact binary result, so plain equality holds. The braces build a vector of
    // one element, not one of 10000 elements.
    EXPECT_EQ(w, M{10000.0});
    // Checked before the next call, so that it speaks for the successful one alone.
    EXPECT_TRUE(capture.sink.lines.empty());
    EXPECT_EQ(ComputeDeconMatrixFromResponse(w, {0.0}, 1, Labels(1)), 1154);
}

TEST_F(DeconTest, SingularMatrixIsAnInversionFault) {
    M w;
    // The determinant is 1.0 * 1.0 - 2.0 * 0.5 = 0. A NaN entry must end in the same status,
    // although a NaN never compares equal to zero.
    EXPECT_EQ(ComputeDeconMatrixFromResponse(w, {1.0, 2.0, 0.5, 1.0}, 2, Labels(2)), 1153);
    EXPECT_EQ(ComputeDeconMatrixFromResponse(w, {1.0, NAN, 0.5, 1.0}, 2, Labels(2)), 1153);
}

TEST_F(DeconTest, ProductCheckBounds) {
    const M identity{1.0, 0.0, 0.0, 1.0};
    struct Case {
        M inverse;
        std::int32_t status;
    };
    // Multiplying by the identity leaves the candidate inverse unchanged, so each entry is itself
    // the product under test. Deviations of 0.00009 and 0.0001 pass and 0.00011 fails, on the
    // diagonal in both directions and off it.
    const Case cases[] = {{{1.00009, 0.0, 0.0, 1.0}, 0},
                          {{1.00011, 0.0, 0.0, 1.0}, 1154},
                          {{1.0, -0.0001, 0.0, 1.0}, 0},
                          {{1.0, 0.0, 0.00011, 1.0}, 1154},
                          {{0.99989, 0.0, 0.0, 1.0}, 1154}};
    for (const Case& c : cases) {
        EXPECT_EQ(ValidateMatrixInverse(identity, c.inverse, 2, kInverseTolerance, Labels(2), 0), c.status);
    }
}

TEST_F(DeconTest, MatrixLines) {
    // The count and indices below need a list that starts empty.
    capture.sink.lines.clear();
    ASSERT_EQ(ValidateMatrixInverse({1.0, 0.2, 0.1, 1.0}, CofactorInverse({1.0, 0.2, 0.1, 1.0}, 2), 2,
                                    kInverseTolerance, Labels(2), 0),
              0);
    const auto& l = capture.sink.lines;
    ASSERT_EQ(l.size(), 15u);
    EXPECT_EQ(l[0], "Starting matrix.");
    EXPECT_EQ(l[1], std::string(22, ' ') + "FAM" + std::string(8, ' ') + "HEX" + std::string(8, ' '));
    // The exponent has three digits, where printf's %E usually prints two, so this text depends on
    // the formatter's own layout. Each of the three blocks takes five lines: title, dye names, two
    // rows and a blank, which puts the titles at 0, 5 and 10.
    EXPECT_EQ(l[2], "485/20_!_530/30 1.000000E+000 2.000000E-001");
    EXPECT_EQ(l[4], " ");
    EXPECT_EQ(l[5], "Inverse matrix. RC = 0");
    EXPECT_EQ(l[10], "Product matrix.  RC = 0");
    EXPECT_EQ(l[14], " ");
}

// Composite data of one dye layer: per set, per well, the result RFU values.
std::vector<DCSRec> Sets(const std::vector<std::vector<std::vector<double>>>& values) {
    std::vector<DCSRec> sets;
    for (const auto& set : values) {
        DCSRec d;
        d.CompositeMasterRecList.resize(1);
        for (const auto& well : set) {
            // An empty inner list gives a well with Population 0, which the no_values case relies
            // on.
            CompositeWellDataRec w;
            for (double v : well) w.ResultRFUList.push_back({v, 0, 1});
            w.Population = static_cast<std::int32_t>(well.size());
            d.CompositeMasterRecList[0].CompositeWellDataRecList.push_back(w);
        }
        sets.push_back(d);
    }
    return sets;
}

TEST_F(DeconTest, WellFactors) {
    const WellFactorLimits limits{4.0f, 4.0f};
    std::vector<float> f;
    // Sums 90, 100, 110 over two sets.
    const auto sets = Sets({{{40, 5}, {50, 10}, {60, 10}}, {{45}, {40}, {40}}});
    // The second set's first well has one value: only the first well's population counts.
    ASSERT_EQ(ExtractWellFactorDataList(f, sets, 2, 0, 3, 1, false, limits), 0);
    ASSERT_EQ(f.size(), 3u);
    // Each factor is the well's sum over the mean of the sums, here 100, so 90 gives 0.9.
    EXPECT_FLOAT_EQ(f[0], 0.9f);
    EXPECT_FLOAT_EQ(f[1], 1.0f);
    EXPECT_FLOAT_EQ(f[2], 1.1f);
}

TEST_F(DeconTest, WellFactorFailures) {
    struct Case {
        const char* name;
        std::vector<std::vector<std::vector<double>>> values;
        std::int32_t count;
        std::int16_t mode;
        WellFactorLimits limits;
        std::int32_t status;
    };
    // The sums 30 and 170 have mean 100 and factors 0.3 and 1.7, a ratio of 5.67. Mode 1 compares
    // it with the second limit, so {10, 4} fails; mode 3 uses the first, so 6 passes and 4 fails.
    // In zero_well the mean is 50, but the first factor is 0.
    const Case cases[] = {
        {"no_sets", {}, 0, 1, {4, 4}, 1272},
        {"no_values", {{{}, {}}}, 1, 1, {4, 4}, 1272},
        {"zero_mean", {{{1}, {-1}}}, 1, 1, {4, 4}, 1234},
        {"zero_well", {{{0}, {100}}}, 1, 1, {4, 4}, 1234},
        {"ratio_dynamic", {{{30}, {170}}}, 1, 1, {10, 4}, 1234},
        {"ratio_persistent_passes", {{{30}, {170}}}, 1, 3, {6, 4}, 0},
        {"ratio_persistent_fails", {{{30}, {170}}}, 1, 3, {4, 10}, 1234},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<float> f;
        const auto sets = Sets(c.values);
        // With no sets there is no values[0] to measure, so a well count of 2 stands in.
        const std::int16_t wells = c.values.empty() ? 2 : static_cast<std::int16_t>(c.values[0].size());
        EXPECT_EQ(ExtractWellFactorDataList(f, sets, c.count, 0, wells, c.mode, false, c.limits), c.status);
    }
}

}  // namespace
}  // namespace analysis
