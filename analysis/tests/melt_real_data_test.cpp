// Melt peaks of real melt curves against published reference melting temperatures.
#include "analysis/melt_curve.h"

#include "real_data_csv.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace analysis {
namespace {

using namespace modDDMeltCurve;

using analysis::testing::ReadCsv;
using analysis::testing::Table;

// The melt window's way: one series per column, each reading its own data set,
// last point per data set, smoothing on, then -dF/dT and its peaks.
std::vector<MeltPeakListRec> AnalyseColumns(const Table& t, double threshold, std::int32_t smooth) {
    PCRAmpCycleData melt;
    const std::size_t wells = t.columns.size() - 1;
    melt.NmSer = static_cast<std::int16_t>(wells);
    melt.PPSer = static_cast<std::int32_t>(t.rows.size());
    melt.TmBs.assign(t.rows.size(), 0.0);
    melt.Series.resize(wells);
    for (std::size_t s = 0; s < wells; ++s) {
        melt.Series[s].SerNum = static_cast<std::int16_t>(s + 1);
        melt.Series[s].WlIdx = static_cast<std::int16_t>(s);
        for (std::size_t r = 0; r < t.rows.size(); ++r) {
            melt.Series[s].Points.push_back(
                {std::stod(t.rows[r].at(s + 1)), static_cast<std::int16_t>(r + 1), std::stod(t.rows[r][0])});
        }
    }
    EXPECT_EQ(PrefilterMeltCurveDataSet(melt, kMeltPrefilterLastPerDCS, smooth), 0);
    PCRAmpCycleData peaks;
    ComputeMeltPeakDataSetForDyeLayer(peaks, melt, smooth);
    std::vector<MeltPeakListRec> lists(wells);
    for (std::size_t s = 0; s < wells; ++s) {
        double th = threshold;
        EXPECT_EQ(LoadMeltPeakListRec(lists[s], peaks.Series[s], th), 0);
    }
    return lists;
}

// The highest-temperature counted peak of a list, or null.
const MeltPeakRec* TopPeak(const MeltPeakListRec& list) {
    for (std::int32_t i = list.PeakCount - 1; i >= 0; --i) {
        const MeltPeakRec& p = list.Peaks[static_cast<std::size_t>(i)];
        if (p.AboveThreshold != 0 && p.Deleted == 0) return &p;
    }
    return nullptr;
}

TEST(MeltRealData, ProductPeaksOfTheCreAssayMatchTheReferenceMeltingTemperatures) {
    Table curves, reference;
    if (!ReadCsv("cre_melt_50wells.csv", curves) ||
        !ReadCsv("cre_melt_50wells.reference_results.csv", reference)) {
        analysis::testing::RealDataMissing("real melt data");
        return;
    }
    std::map<std::string, double> referenceTm;
    for (const auto& row : reference.rows) {
        if (row.size() > 5 && !row[5].empty()) referenceTm[row[0]] = std::stod(row[5]);
    }
    ASSERT_EQ(referenceTm.size(), 40u);
    // Unsmoothed, a drop is labelled with the upper temperature of its step (about
    // 0.2 degrees). Smoothed, the trailing four-point means of the curve and of its
    // drops label each value with the last temperature of their window: the peak
    // shows about three steps higher.
    struct Setting {
        std::int32_t smooth;
        double below, above;
    };
    for (const Setting setting : {Setting{0, 0.3, 0.7}, Setting{6, 0.3, 1.3}}) {
        const std::vector<MeltPeakListRec> lists = AnalyseColumns(curves, 0.0, setting.smooth);
        ASSERT_EQ(lists.size(), 50u);
        for (std::size_t s = 0; s < lists.size(); ++s) {
            const std::string& well = curves.columns[s + 1];
            const MeltPeakRec* top = TopPeak(lists[s]);
            ASSERT_NE(top, nullptr) << well;
            const auto ref = referenceTm.find(well);
            if (ref == referenceTm.end()) {
                // Wells without the product: their highest peak is well below it.
                EXPECT_LT(top->PeakTemp, 83.0) << well << " smoothing " << setting.smooth;
            } else {
                EXPECT_GT(top->PeakTemp, ref->second - setting.below)
                    << well << " smoothing " << setting.smooth;
                EXPECT_LT(top->PeakTemp, ref->second + setting.above)
                    << well << " smoothing " << setting.smooth;
            }
        }
    }
}

}  // namespace
}  // namespace analysis
