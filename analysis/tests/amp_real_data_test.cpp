// Threshold cycles of real amplification curves of a ten-fold dilution series.
#include "amp_fixture.h"
#include "real_data_csv.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

namespace analysis {
namespace {

using analysis::testing::AmpFixture;

// dil4reps94: MYCN template in four ten-fold dilutions, SYBR Green I, 45 cycles.
// The first 12 replicates of each dilution, one reading per cycle, analysed with
// a straight-line baseline over cycles 2 to 10 and one threshold.
TEST(AmpRealData, ThresholdCyclesStepByTheTenFoldDilutions) {
    analysis::testing::Table t;
    if (!analysis::testing::ReadCsv("dil4reps94_amp.csv", t)) {
        analysis::testing::RealDataMissing("real amplification data");
        return;
    }
    const std::vector<std::string> labels{"F15", "F150", "F1500", "F15000"};  // most copies first
    constexpr int kReplicates = 12;
    std::vector<std::size_t> columns;
    std::vector<std::size_t> group;
    for (std::size_t g = 0; g < labels.size(); ++g) {
        for (int r = 1; r <= kReplicates; ++r) {
            const std::string name = labels[g] + "_" + std::to_string(r);
            for (std::size_t c = 1; c < t.columns.size(); ++c) {
                if (t.columns[c] == name) {
                    columns.push_back(c);
                    group.push_back(g);
                }
            }
        }
    }
    ASSERT_EQ(columns.size(), labels.size() * kReplicates);
    AmpFixture f(static_cast<std::int16_t>(columns.size()));
    for (const auto& row : t.rows) {
        std::vector<float> reading;
        for (std::size_t c : columns) reading.push_back(std::stof(row.at(c)));
        f.AddReadings(static_cast<std::int16_t>(std::stoi(row.at(0))), {reading});
    }
    ASSERT_EQ(f.amp.RedrawPCRChart(0), 0);
    ASSERT_EQ(f.DA().ClosedQCDCSCount, 45);
    f.analyst.SetPCRBaseLineThresholdParams(1, 9, 428.8, 10.0, -1);
    ASSERT_EQ(f.amp.ComputeThresholdCycleCnt(), 0);

    std::vector<double> sum(labels.size(), 0.0);
    std::vector<double> squares(labels.size(), 0.0);
    for (std::size_t s = 0; s < columns.size(); ++s) {
        const PCRBaseLineSeriesRec& series = f.BaseLine().SeriesList.at(s);
        ASSERT_NE(series.ThresholdCrossed, 0) << t.columns[columns[s]];
        ASSERT_GT(series.ThrCycl, 0.0) << t.columns[columns[s]];
        sum[group[s]] += series.ThrCycl;
        squares[group[s]] += series.ThrCycl * series.ThrCycl;
    }
    std::vector<double> mean(labels.size());
    for (std::size_t g = 0; g < labels.size(); ++g) {
        mean[g] = sum[g] / kReplicates;
        const double sd = std::sqrt((squares[g] - kReplicates * mean[g] * mean[g]) / (kReplicates - 1));
        EXPECT_LT(sd, 0.6) << labels[g];
    }
    // Each ten-fold dilution crosses about 3.3 cycles later (efficiency near 100 %).
    for (std::size_t g = 1; g < labels.size(); ++g) {
        const double step = mean[g] - mean[g - 1];
        EXPECT_GT(step, 2.9) << labels[g];
        EXPECT_LT(step, 3.9) << labels[g];
    }
    EXPECT_NEAR(mean[0], 21.4, 1.0);
}

}  // namespace
}  // namespace analysis
