// A plate of standards and unknowns on dye layer 1 with their threshold cycles,
// for the standard-curve and threshold tests.
#pragma once

#include "analysis/data_analyst.h"
#include "analysis/std_curve.h"
#include "analyst_fixture.h"
#include "capture.h"
#include "platesetup/ps_codes.h"

#include <string>
#include <vector>

namespace analysis::testing {

inline constexpr std::int32_t kStd = platesetup::modPSUtils::kSampleTypeStandard;
inline constexpr std::int32_t kUnk = platesetup::modPSUtils::kSampleTypeUnknown;
inline constexpr std::int32_t kBlank = platesetup::modPSUtils::kSampleTypeBlank;

// One well of the plate: its sample on dye layer 1 and its amplification result.
struct PlateWell {
    std::int16_t well = 0;
    std::int32_t type = kStd;
    double quantity = 0.0;
    double ct = 0.0;  // 0: the curve did not cross
    std::int16_t replicate = 0;
    std::int32_t dyeCode = 1;
    std::int32_t units = 0;  // QuantityCode
};

// Loads the wells into the analyst's plate setup (one sample each) with their
// threshold cycles, all active for analysis, dye layer 1 analysed.
inline void LoadStdCurvePlate(DataAnalyst& analyst, const std::vector<PlateWell>& wells) {
    opticaldata::PSDocRec& doc = analyst.Record().PSDoc;
    doc = {};
    doc.WellInfos.clear();
    doc.Header.Version = "02.00";
    doc.Header.SelFluorCount = 1;
    analyst.State().BaseLine.SeriesList.clear();
    for (const PlateWell& w : wells) {
        opticaldata::WellInfoRec info{};
        info.WellIndex = w.well;
        info.Samples.clear();  // a default row carries one empty sample
        opticaldata::WellSampleRecord sample;
        sample.PSCDyeCode = w.dyeCode;
        sample.SampleTypeId = w.type;
        sample.Quantity = w.quantity;
        sample.ReplicateNumber = w.replicate;
        sample.QuantityCode = w.units;
        sample.SampleId = "S" + std::to_string(w.well);
        info.Samples.push_back(sample);
        info.SampleCount = 1;
        doc.WellInfos.push_back(info);
        if (w.dyeCode == 1) {
            PCRBaseLineSeriesRec series;
            series.WlIndx = w.well;
            series.ThrCycl = w.ct;
            series.ThresholdCrossed = w.ct > 0 ? std::int16_t{-1} : std::int16_t{0};
            series.SerIndx = static_cast<std::int16_t>(analyst.State().BaseLine.SeriesList.size());
            analyst.State().BaseLine.SeriesList.push_back(series);
        }
    }
    doc.Header.WellInfoCount = static_cast<std::int32_t>(doc.WellInfos.size());
    doc.WellInfos.emplace_back();  // as a loaded document: one empty row behind the count
    analyst.SetPCRDataAnalysisRec(6, 4, 4, 1, 3, 4, 3);
    analyst.InitActiveWellRec();
}

class StdCurvePlate {
public:
    void Load(const std::vector<PlateWell>& wells) { LoadStdCurvePlate(analyst, wells); }

    FakeFiles files;
    DataAnalyst analyst{files};
    common::testing::Capture capture;
};

}  // namespace analysis::testing
