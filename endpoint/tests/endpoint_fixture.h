// A loaded plate for the end-point tests: wells of dye layer 1 with their sample
// types and the amplification display data whose last points give each well its
// end RFU.
#pragma once

#include "analysis/data_analyst.h"
#include "analyst_fixture.h"
#include "capture.h"
#include "platesetup/ps_codes.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace endpoint::testing {

namespace ps = platesetup::modPSUtils;
inline constexpr std::int32_t kPos = ps::kSampleTypePositive;
inline constexpr std::int32_t kNeg = ps::kSampleTypeNegative;
inline constexpr std::int32_t kUnk = ps::kSampleTypeUnknown;
inline constexpr std::int32_t kStd = ps::kSampleTypeStandard;
inline constexpr std::int32_t kPureDye = ps::kSampleTypePureDye;

struct PlateWell {
    PlateWell(std::int16_t w, std::int32_t t, double r, std::string i = {})
        : well(w), type(t), rfu(r), id(std::move(i)) {}
    std::int16_t well = 0;
    std::int32_t type = kUnk;
    double rfu = 0.0;  // the value of the last points
    std::string id;
};

class EndPointPlate {
public:
    // Wells in the order of the analysis selection; `points` per series. Every
    // point before the last five is 1 RFU, so averages over five or fewer are `rfu`.
    void Load(const std::vector<PlateWell>& wells, std::int32_t points = 40, std::int32_t mode = 2) {
        opticaldata::PSDocRec& doc = analyst.Record().PSDoc;
        doc = {};
        doc.WellInfos.clear();
        doc.Header.SelFluorCount = 1;
        std::vector<PlateWell> byIndex = wells;
        std::sort(byIndex.begin(), byIndex.end(),
                  [](const auto& a, const auto& b) { return a.well < b.well; });
        for (const PlateWell& w : byIndex) {
            opticaldata::WellInfoRec info{};
            info.WellIndex = w.well;
            info.Samples.clear();
            opticaldata::WellSampleRecord sample;
            sample.PSCDyeCode = 1;
            sample.SampleTypeId = w.type;
            sample.SampleId = w.id;
            info.Samples.push_back(sample);
            info.SampleCount = 1;
            doc.WellInfos.push_back(info);
        }
        doc.Header.WellInfoCount = static_cast<std::int32_t>(doc.WellInfos.size());
        doc.WellInfos.emplace_back();  // as a loaded document: one empty row behind the count
        analyst.SetPCRDataAnalysisRec(mode, 4, 4, 1, 3, 4, 3);
        std::vector<std::int16_t> selection;
        for (const PlateWell& w : wells) selection.push_back(w.well);
        analyst.State().ActiveWells.ActiveWellListAnalysis = selection;
        SetMode(mode);
        analysis::PCRAmpCycleData& data = analyst.State().DisplayData;
        data = {};
        for (const PlateWell& w : wells) {
            analysis::PCRAmpSeriesRec series;
            for (std::int32_t p = 0; p < points; ++p) {
                series.Points.push_back({p >= points - 5 ? w.rfu : 1.0, 0, 0.0});
            }
            series.WlIdx = w.well;
            data.Series.push_back(series);
        }
        data.NmSer = static_cast<std::int16_t>(wells.size());
        data.PPSer = points;
    }

    // Entry 0 of the stored user settings carries the analysis mode.
    void SetMode(std::int32_t mode) {
        auto& layers = analyst.Record().UserDataAnalysis.DyeLayerParams;
        if (layers.empty()) layers.emplace_back();
        layers[0].DyeLayer = 1;
        layers[0].PCRDA.AnalysisMode = mode;
    }

    analysis::testing::FakeFiles files;
    analysis::DataAnalyst analyst{files};
    common::testing::Capture capture;
};

}  // namespace endpoint::testing
