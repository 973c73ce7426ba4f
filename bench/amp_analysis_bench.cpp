// Amplification analysis of a plate from its readings to the threshold cycles:
// 45 cycles, every well carrying 4 dyes, 4 filter pairs read 3 times per cycle.
// Each pass groups the readings into data candidate sets, deconvolves every
// closed set through the inverse response matrix, computes the per-cycle means,
// fits the baselines and finds the threshold crossings of the selected dye layer.
// Sizes of 24, 48 and 96 wells show how the cost grows with wells x cycles.
#include "analysis/amp_analysis.h"
#include "analysis/deconvolution.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

namespace {

using namespace analysis;

constexpr int kCycles = 45;
constexpr int kLayers = 4;
constexpr int kRepeats = 3;  // readings of each filter pair per cycle

// Crosstalk of each dye into the other filter pairs.
const std::vector<double> kResponse = {1.00, 0.20, 0.05, 0.01, 0.15, 1.00, 0.18, 0.04,
                                       0.03, 0.12, 1.00, 0.16, 0.01, 0.02, 0.10, 1.00};

class NoFiles : public ODDocRecFiles {
public:
    std::int32_t OpenODDocRec(opticaldata::ODDocRec&) override { return 0; }
    std::int32_t SaveODDocRec(opticaldata::ODDocRec&, const AnalysisState&) override { return 0; }
};

// The composite value of a well through a filter pair is the reading's inner
// count; every set is deconvolved with one matrix for all wells.
class MatrixDCS : public DCSServices {
public:
    explicit MatrixDCS(DataAnalyst& analyst) : analyst_(&analyst) {
        modDeconvolutionLayer::InvertResponseMatrix(inverse_, kResponse, kLayers);
    }
    opticaldata::ODLWellValueRec LastWellValue(std::int16_t) override { return {}; }
    std::int32_t LoadOpticalDataListHeader(opticaldata::OpticalDataListHeaderB&, std::int16_t,
                                           std::int16_t) override {
        return 0;
    }
    bool IsProtocolRunning(std::int16_t) override { return false; }
    std::int32_t UpdateRawDataFilter(const opticaldata::ODDocRec&, DCSRec&) override { return 0; }
    std::int32_t DeconvolveCompositeMasterRecList(DCSRec& dcs, std::int16_t) override {
        const auto& list = analyst_->Record().OpticalDataList;
        const std::size_t wells = list[static_cast<std::size_t>(dcs.ODBIndexList[0])].Wells.size();
        dcs.SDLMasterRecList.assign(kLayers, SDLMasterRec{});
        for (int l = 0; l < kLayers; ++l) {
            SDLMasterRec& layer = dcs.SDLMasterRecList[static_cast<std::size_t>(l)];
            layer.DyeLayer = l + 1;
            layer.WellCount = static_cast<std::int16_t>(wells);
            layer.SDLWellDataRecList.assign(wells, SDLWellDataRec{});
            for (auto& w : layer.SDLWellDataRecList) {
                w.RFUList.reserve(kRepeats);
                w.XList.reserve(kRepeats);
            }
        }
        std::vector<double> composite(kLayers);
        std::vector<double> pure;
        // Readings come as repeat r of filter pairs 0 to 3.
        for (int r = 0; r < kRepeats; ++r) {
            for (std::size_t w = 0; w < wells; ++w) {
                for (int f = 0; f < kLayers; ++f) {
                    const auto index = dcs.ODBIndexList[static_cast<std::size_t>(r * kLayers + f)];
                    composite[static_cast<std::size_t>(f)] =
                        list[static_cast<std::size_t>(index)].Wells[w].Inners;
                }
                modDeconvolutionLayer::DeconvolveCompositeCountVector(pure, composite, inverse_, kLayers);
                for (int l = 0; l < kLayers; ++l) {
                    SDLWellDataRec& data =
                        dcs.SDLMasterRecList[static_cast<std::size_t>(l)].SDLWellDataRecList[w];
                    data.RFUList.push_back(static_cast<float>(pure[static_cast<std::size_t>(l)]));
                    data.XList.push_back(60.0f);
                    data.Population += 1;
                }
            }
        }
        return 0;
    }

private:
    DataAnalyst* analyst_;
    std::vector<double> inverse_;
};

class Services : public AmpAnalysisServices {
public:
    bool IsProtocolRunning(std::int16_t) override { return false; }
    std::int32_t GetPCRDyeLayer() override { return dyeLayer; }
    std::int32_t dyeLayer = 1;
};

// The readings of a plate of `wells` wells with sigmoid curves per dye.
void LoadPlate(DataAnalyst& analyst, int wells) {
    opticaldata::ODDocRec& rec = analyst.Record();
    rec.PSDoc.Header.Version = "02.00";
    rec.PSDoc.Header.PlateSetupUse = opticaldata::kUseRegularPCR;
    rec.PSDoc.Header.SelFluorCount = kLayers;
    rec.PSDoc.Header.WellInfoCount = wells;
    rec.PSDoc.SelFluors.assign(kLayers, {});
    for (int w = 0; w < wells; ++w) {
        opticaldata::WellInfoRec well{};
        well.WellIndex = static_cast<std::int16_t>(w);
        well.Samples.clear();
        for (std::int32_t code : {1, 2, 4, 8}) {
            opticaldata::WellSampleRecord sample;
            sample.PSCDyeCode = code;
            well.Samples.push_back(sample);
        }
        well.SampleCount = kLayers;
        rec.PSDoc.WellInfos.push_back(well);
    }
    for (int c = 1; c <= kCycles; ++c) {
        for (int r = 0; r < kRepeats; ++r) {
            for (int f = 0; f < kLayers; ++f) {
                opticaldata::OpticalDataListEntry e;
                e.Header.DataCollectionFlags = 1;
                e.Header.HeadStatus.Stage = 1;
                e.Header.HeadStatus.Step = 1;
                e.Header.HeadStatus.Repeat = static_cast<std::int16_t>(c);
                e.Header.EmissionPosition = static_cast<std::int16_t>(f);
                e.Header.ExcitationPosition = static_cast<std::int16_t>(f);
                const double x = (c - 1) + (r + 0.5) / kRepeats;
                for (int w = 0; w < wells; ++w) {
                    double value = 0.0;
                    for (int l = 0; l < kLayers; ++l) {
                        const double mid = 16.0 + 0.15 * w + 2.0 * l;
                        const double dye = 300.0 + 0.5 * x + 2000.0 / (1.0 + std::exp(-(x - mid) / 1.5)) +
                                           3.0 * std::sin(13.0 * x + w + l);
                        value += kResponse[static_cast<std::size_t>(f * kLayers + l)] * dye;
                    }
                    e.Wells.push_back({static_cast<std::int16_t>(w), static_cast<float>(value), 0.0f, 0});
                }
                rec.OpticalDataList.push_back(std::move(e));
            }
        }
    }
    rec.DataCount = static_cast<std::int32_t>(rec.OpticalDataList.size());
    rec.QCDataCount = rec.DataCount;
    analyst.SetPCRDataAnalysisRec(mode::kBaselineSubtracted, 1, 1, 1, kDisplaySinglePoint, 3,
                                  kSelectDataWindow);
    analyst.InitActiveWellRec();
}

// One analysis of the selected dye layer, or of all four in turn.
void Analyse(benchmark::State& state, bool allLayers) {
    const int wells = static_cast<int>(state.range(0));
    NoFiles files;
    DataAnalyst analyst(files);
    LoadPlate(analyst, wells);
    MatrixDCS dcs(analyst);
    Services services;
    AmpAnalysisWindows windows;
    AmpAnalysis amp(analyst, dcs, services, windows);
    std::int64_t crossed = 0;
    for (auto _ : state) {
        for (int l = 1; l <= (allLayers ? kLayers : 1); ++l) {
            services.dyeLayer = l;
            if (amp.RedrawPCRChart(0) != 0) state.SkipWithError("analysis failed");
            PCRBaseLineRec& baseLine = analyst.State().BaseLine;
            baseLine.CurrentThreshold = baseLine.BaseLineThreshold;
            amp.ComputeThresholdCycleCnt();
            for (const auto& series : baseLine.SeriesList) crossed += series.ThresholdCrossed != 0 ? 1 : 0;
        }
        benchmark::DoNotOptimize(analyst.State().BaseLine.SeriesList.data());
    }
    const int layers = allLayers ? kLayers : 1;
    state.counters["wells"] = wells;
    state.counters["cycles"] = kCycles;
    state.counters["crossed/well"] = benchmark::Counter(static_cast<double>(crossed) / (wells * layers),
                                                        benchmark::Counter::kAvgIterations);
    state.SetItemsProcessed(state.iterations() * wells * kCycles * layers);
}

void BM_AmpAnalysisSelectedDyeLayer(benchmark::State& state) {
    Analyse(state, false);
}
void BM_AmpAnalysisAllDyeLayers(benchmark::State& state) {
    Analyse(state, true);
}
BENCHMARK(BM_AmpAnalysisSelectedDyeLayer)->Arg(24)->Arg(48)->Arg(96)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AmpAnalysisAllDyeLayers)->Arg(24)->Arg(48)->Arg(96)->Unit(benchmark::kMillisecond);

}  // namespace
