// The amplification analysis over the real raw-data filter and deconvolution:
// FAM and HEX readings with crosstalk in, per-dye threshold cycles out.
#include "analysis/amp_passes.h"

#include "amp_fixture.h"
#include "capture.h"
#include "common/table_hop.h"
#include "kessrin/api.h"
#include "platform/registry.h"
#include "test_folder.h"

#include <gtest/gtest.h>

#include <cmath>

namespace analysis {
namespace {

using namespace opticaldata::testing;
using analysis::testing::AmpFixture;

// kWells has to match the wells put on the plate in the constructor, and kCycles has to leave room
// for the latest curve, whose midpoint is 14 + 6 + 2 = 22.
constexpr int kCycles = 30;
constexpr std::size_t kWells = 3;

// Response of FAM and HEX through the FAM and HEX filter pairs.
constexpr double kFamFam = 1.0;
constexpr double kHexFam = 0.2;
constexpr double kFamHex = 0.1;
constexpr double kHexHex = 0.5;

// A level of 100 with a slow drift, a rise of 900 around mid and a small ripple. The ripple's
// phase differs for every well and dye, so the baseline fits have residuals and mixed-up curves
// would not match.
double Pure(std::size_t dye, std::size_t well, int cycle) {
    const double mid = 14.0 + 3.0 * static_cast<double>(well) + 2.0 * static_cast<double>(dye);
    return 100.0 + 0.3 * cycle + 900.0 / (1.0 + std::exp(-(cycle - mid) / 1.4)) +
           0.7 * std::sin(5.0 * cycle + static_cast<double>(well + 3 * dye));
}

class AmpPassesTest : public ::testing::Test {
protected:
    // The registry member already exists when this body runs, so the dyes can be written first.
    // Ids 11 and 12 have to agree with SelFluors, whose order makes FAM layer 1 and HEX layer 2.
    AmpPassesTest() {
        AddFluor(11, "FAM", "485/20", "530/30");
        AddFluor(12, "HEX", "530/30", "560/20");
        opticaldata::ODDocRec& rec = analyst.Record();
        analysis::testing::SetFamHexFilterWheel(rec.FilterWheelSetup);
        rec.FilePath = "/data/run.odm";
        rec.OriginalFileVersion = "02.00";
        rec.SaturationControl.SatPixelCountThreshold = 1000;
        rec.SaturationControl.MaxExposureCode = 2;
        rec.PSDoc = Plate({Well(0, {1, 2}), Well(1, {1, 2}), Well(2, {1, 2})}, 2);
        rec.PSDoc.SelFluors = {{11, 2, 0, 0}, {12, 2, 0, 0}};
        rec.RMEList = {{"FAM", 2, {{"485/20", "530/30", kFamFam}, {"530/30", "560/20", kFamHex}}},
                       {"HEX", 2, {{"485/20", "530/30", kHexFam}, {"530/30", "560/20", kHexHex}}}};
        rec.RMEListCount = 2;
        analyst.SetPCRDataAnalysisRec(mode::kBaselineSubtracted, 1, 1, 1, kDisplaySinglePoint, 3,
                                      kSelectDataWindow);
        analyst.InitActiveWellRec();
        // One FAM and one HEX reading of every well per cycle.
        for (int c = 1; c <= kCycles; ++c) {
            for (int pair = 0; pair < 2; ++pair) {
                opticaldata::OpticalDataListEntry e = Reading(2, 1, static_cast<std::int16_t>(c), 1);
                // Pair 0 uses positions 1 and 2, pair 1 positions 2 and 3; they have to fit the
                // wheel set up above.
                e.Header.ExcitationPosition = static_cast<std::int16_t>(pair + 1);
                e.Header.EmissionPosition = static_cast<std::int16_t>(pair + 2);
                e.Header.ExposureCode = 2;
                // Both readings of a cycle share one group number. The 30 cycles give 60 entries,
                // FAM pair first in each.
                e.Header.ReadingGroup = c;
                e.Header.MultipletClosed = -1;
                for (std::size_t w = 0; w < kWells; ++w) {
                    const double fam = Pure(0, w, c);
                    const double hex = Pure(1, w, c);
                    const double composite =
                        pair == 0 ? kFamFam * fam + kHexFam * hex : kFamHex * fam + kHexHex * hex;
                    e.Wells.push_back({static_cast<std::int16_t>(w), static_cast<float>(composite), 0.0f, 0});
                }
                rec.OpticalDataList.push_back(e);
            }
        }
        rec.DataCount = static_cast<std::int32_t>(rec.OpticalDataList.size());
        rec.QCDataCount = rec.DataCount;
    }
    // A function of its own because ASSERT_EQ returns from the enclosing function, which a
    // constructor does not allow. A failure ends only this call; the constructor carries on.
    void AddFluor(std::int32_t id, const char* name, const char* ex, const char* em) {
        MasterFluorophoreRec fluor{id, name, ex, em, false};
        ASSERT_EQ(modTableHop::WriteMasterFluorophoreRec(fluor, true, true), 0);
    }

    // The folder comes before the registry file inside it, and amp comes last because it is built
    // from the members above it.
    platform::testing::TempFolder dir;
    platform::registry::ScopedRegistry registry{dir.file("registry.ini")};
    kessrin::ScopedKessrinApi api{analysis::testing::CameraModelZero()};
    common::testing::Capture capture;
    analysis::testing::FakeFiles files;
    DataAnalyst analyst{files};
    AnalysisPasses passes{analyst};
    PassesAmpServices passesServices{analyst, passes};
    // The coordinator's dye layer and no run; the real filter, deconvolution and user settings.
    analysis::testing::RecordingServices services;
    analysis::testing::RecordingWindows windows;
    AmpAnalysis amp{analyst, passes.services, services.RolesWith(passesServices, passesServices),
                    windows.Roles()};
};

// The same analysis of the pure dye values (times the deconvolution scale 5000)
// handed over directly: the deconvolution must give the same threshold cycles.
TEST_F(AmpPassesTest, EachDyeLayerGivesTheThresholdCyclesOfItsPureDye) {
    for (std::int32_t layer : {1, 2}) {
        SCOPED_TRACE(layer);
        // Has to be set before the redraw, which asks the coordinator for the layer. The second
        // round runs on the same analyst, so it also covers switching dyes.
        services.dyeLayer = layer;
        ASSERT_EQ(amp.RedrawPCRChart(0), 0);
        // The 60 readings have to end up as 30 closed sets, one per cycle.
        ASSERT_EQ(analyst.State().DataAnalysis.ClosedQCDCSCount, kCycles);
        ASSERT_EQ(analyst.State().DataAnalysis.DyeLayer, layer);

        // New for each dye, and always in its own layer 1, whichever layer is being compared.
        AmpFixture pure(static_cast<std::int16_t>(kWells));
        for (int c = 1; c <= kCycles; ++c) {
            std::vector<float> values;
            for (std::size_t w = 0; w < kWells; ++w) {
                values.push_back(
                    static_cast<float>(5000.0 * Pure(static_cast<std::size_t>(layer - 1), w, c)));
            }
            pure.AddReadings(static_cast<std::int16_t>(c), {values});
        }
        ASSERT_EQ(pure.amp.RedrawPCRChart(0), 0);

        // 300 is a third of the rise of 900, reached roughly one cycle before mid. The factor 5000
        // matches the scale of the deconvolved counts.
        const double threshold = 5000.0 * 300.0;
        // Both analyses get identical parameters, so a difference in the crossings can only come
        // from the way the counts were produced.
        for (DataAnalyst* a : {&analyst, &pure.analyst})
            a->SetPCRBaseLineThresholdParams(1, 9, threshold, 10.0, -1);
        ASSERT_EQ(amp.ComputeThresholdCycleCnt(), 0);
        ASSERT_EQ(pure.amp.ComputeThresholdCycleCnt(), 0);
        const auto& got = analyst.State().BaseLine.SeriesList;
        const auto& want = pure.analyst.State().BaseLine.SeriesList;
        ASSERT_EQ(got.size(), kWells);
        for (std::size_t w = 0; w < kWells; ++w) {
            EXPECT_NE(got[w].ThresholdCrossed, 0) << w;
            EXPECT_NEAR(got[w].ThrCycl, want[w].ThrCycl, 1e-3) << w;
            // Slopes carry the factor 5000, so the tolerance is mostly relative: a slope of 1500
            // may differ by 2.5.
            EXPECT_NEAR(got[w].Slp, want[w].Slp, 1e-3 * std::abs(want[w].Slp) + 1.0) << w;
        }
        // The wells' curves rise three cycles apart: they cross in that order.
        EXPECT_LT(got[0].ThrCycl, got[1].ThrCycl);
        EXPECT_LT(got[1].ThrCycl, got[2].ThrCycl);
    }
}

}  // namespace
}  // namespace analysis
