// Amplification analysis of a plate from its readings to the threshold cycles:
// 45 cycles, every well carrying 4 dyes, each of the 4 filter pairs read once per
// cycle. Each pass groups the readings into data candidate sets, runs the raw-data
// filter and the deconvolution database over every closed set, computes the
// per-cycle means, fits the baselines and finds the threshold crossings of the
// selected dye layer. Sizes of 24, 48 and 96 wells show how the cost grows with
// wells x cycles.
#include "analysis/amp_passes.h"
#include "analysis/null_roles.h"
#include "common/table_hop.h"
#include "kessrin/api.h"
#include "platform/registry.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>
#include <vector>

namespace {

using namespace analysis;

constexpr int kCycles = 45;
constexpr int kLayers = 4;

// Crosstalk of dye j (column) into the filter pair of dye i (row).
const double kResponse[kLayers][kLayers] = {
    {1.00, 0.20, 0.05, 0.01}, {0.15, 1.00, 0.18, 0.04}, {0.03, 0.12, 1.00, 0.16}, {0.01, 0.02, 0.10, 1.00}};
const char* const kFluors[kLayers] = {"FAM", "HEX", "ROX", "CY5"};
// Both wheels; dye d reads through excitation position d + 1 and emission d + 2.
const char* const kFilters[kWheelPositions] = {"Black", "F1", "F2", "F3", "F4", "F5"};

class NoFiles : public ODDocRecFiles {
public:
    std::int32_t OpenODDocRec(opticaldata::ODDocRec&) override { return 0; }
    std::int32_t SaveODDocRec(opticaldata::ODDocRec&, const AnalysisState&) override { return 0; }
};

// The coordinator's dye layer; nothing else of the program around the analysis.
class DyeLayerChoice final : public AnalysisCoordinator {
public:
    std::int32_t GetPCRDyeLayer() override { return dyeLayer; }
    void SetPCRDyeLayer(std::int32_t) override {}
    void SetPCRDyeLayerToFirstReporter() override {}
    bool IsEndPointRun() override { return false; }
    std::int32_t dyeLayer = 1;
};

// A fluor catalog in a scratch registry and the instrument library with the
// camera answering model 0, for the life of the benchmark.
struct Instrument {
    Instrument()
        : folder(std::filesystem::temp_directory_path() / "parvex-amp-bench"),
          created(std::filesystem::create_directories(folder)),
          registry((folder / "registry.ini").string()),
          api(CameraModelZero()) {
        for (int d = 0; d < kLayers; ++d) {
            MasterFluorophoreRec fluor{11 + d, kFluors[d], kFilters[d + 1], kFilters[d + 2], false};
            modTableHop::WriteMasterFluorophoreRec(fluor, true, true);
        }
    }
    ~Instrument() {
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
    }
    static kessrin::KessrinApi CameraModelZero() {
        kessrin::KessrinApi a = kessrin::Kessrin();
        a.TcdIsZeltCamera = [](std::int32_t* kind) -> std::int32_t {
            *kind = 0;
            return 1;
        };
        return a;
    }

    std::filesystem::path folder;
    bool created;
    platform::registry::ScopedRegistry registry;
    kessrin::ScopedKessrinApi api;
};

// The readings of a plate of `wells` wells with sigmoid curves per dye.
void LoadPlate(DataAnalyst& analyst, int wells) {
    opticaldata::ODDocRec& rec = analyst.Record();
    rec.FilePath = "bench.odm";
    rec.OriginalFileVersion = "02.00";
    rec.SaturationControl.SatPixelCountThreshold = 1000;
    rec.SaturationControl.MaxExposureCode = 2;
    for (int i = 0; i < kWheelPositions; ++i) {
        rec.FilterWheelSetup.ex[static_cast<std::size_t>(i)] = {kFilters[i], static_cast<std::int16_t>(i)};
        rec.FilterWheelSetup.em[static_cast<std::size_t>(i)] = {kFilters[i], static_cast<std::int16_t>(i)};
    }
    rec.RMEList.clear();
    for (int j = 0; j < kLayers; ++j) {
        opticaldata::RMEListRec dye{kFluors[j], kLayers, {}};
        for (int i = 0; i < kLayers; ++i)
            dye.Filters.push_back({kFilters[i + 1], kFilters[i + 2], kResponse[i][j]});
        rec.RMEList.push_back(dye);
    }
    rec.RMEListCount = kLayers;
    rec.PSDoc.Header.Version = "02.00";
    rec.PSDoc.Header.PlateSetupUse = opticaldata::kUseRegularPCR;
    rec.PSDoc.Header.SelFluorCount = kLayers;
    rec.PSDoc.Header.WellInfoCount = wells;
    rec.PSDoc.SelFluors.clear();
    rec.PSDoc.WellInfos.clear();
    for (int d = 0; d < kLayers; ++d) rec.PSDoc.SelFluors.push_back({11 + d, 2, 0, 0});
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
        for (int f = 0; f < kLayers; ++f) {
            opticaldata::OpticalDataListEntry e;
            e.Header.DataCollectionFlags = 1;
            e.Header.HeadStatus.Stage = 2;
            e.Header.HeadStatus.Step = 1;
            e.Header.HeadStatus.Repeat = static_cast<std::int16_t>(c);
            e.Header.ExcitationPosition = static_cast<std::int16_t>(f + 1);
            e.Header.EmissionPosition = static_cast<std::int16_t>(f + 2);
            e.Header.ExposureCode = 2;
            e.Header.ReadingGroup = c;
            e.Header.MultipletClosed = -1;
            for (int w = 0; w < wells; ++w) {
                double value = 0.0;
                for (int l = 0; l < kLayers; ++l) {
                    const double mid = 16.0 + 0.15 * w + 2.0 * l;
                    const double dye = 300.0 + 0.5 * c + 2000.0 / (1.0 + std::exp(-(c - mid) / 1.5)) +
                                       3.0 * std::sin(13.0 * c + w + l);
                    value += kResponse[f][l] * dye;
                }
                e.Wells.push_back({static_cast<std::int16_t>(w), static_cast<float>(value), 0.0f, 0});
            }
            rec.OpticalDataList.push_back(std::move(e));
        }
    }
    rec.DataCount = static_cast<std::int32_t>(rec.OpticalDataList.size());
    rec.QCDataCount = rec.DataCount;
    analyst.SetPCRDataAnalysisRec(mode::kBaselineSubtracted, 1, 1, 1, kDisplaySinglePoint, 3,
                                  kSelectDataWindow);
    analyst.InitActiveWellRec();
}

// One analysis of the selected dye layer, or of all four in turn. The post-run
// re-analysis leaves every layer in curve-fit mode with automatic baseline cycles.
void Analyse(benchmark::State& state, bool allLayers, bool postRun = false) {
    const int wells = static_cast<int>(state.range(0));
    Instrument instrument;
    NoFiles files;
    DataAnalyst analyst(files);
    LoadPlate(analyst, wells);
    if (postRun) {
        analyst.SetPCRDataAnalysisRec(mode::kBaselineSubtractedCurveFit, 4, 4, 5, 3, 4, 3);
        analyst.SetAutoBaselineState(-1);
        analyst.SetAutoThresholdState(-1);
    }
    AnalysisPasses passes(analyst);
    PassesAmpServices passesServices(analyst, passes);
    DyeLayerChoice services;
    NullAnalysisRoles nulls;
    AmpAnalysisServices roles = nulls.Services();
    roles.passes = passesServices;
    roles.userSettings = passesServices;
    roles.coordinator = services;
    AmpAnalysis amp(analyst, passes.services, roles, nulls.Windows());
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
    state.counters["curves"] = wells * layers;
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
// The 384 curves of a full plate after the run: 96 wells x 4 dye layers.
void BM_AmpPostRunReanalysis(benchmark::State& state) {
    Analyse(state, true, true);
}
BENCHMARK(BM_AmpAnalysisSelectedDyeLayer)->Arg(24)->Arg(48)->Arg(96)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AmpAnalysisAllDyeLayers)->Arg(24)->Arg(48)->Arg(96)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AmpPostRunReanalysis)->Arg(96)->Unit(benchmark::kMillisecond);

}  // namespace
