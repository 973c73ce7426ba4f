// Melt analysis of a full plate: 96 wells in each of 4 dye layers, 0.2-degree
// steps from 55 to 95 degrees; prefilter, -dF/dT and the peaks of every well.
#include "analysis/melt_curve.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

namespace {

using namespace analysis;

// Times the melt analysis on synthetic curves. Layer builds the curves of one dye layer from
// formulas, and the benchmark prepares all layers before timing starts. A timed pass then takes
// the layers in turn: filter, derive the peak data, load one peak list per well. The order is
// fixed, because the peak data is computed from the filtered curves and the lists from the peak
// data.
constexpr int kWells = 96;
constexpr int kLayers = 4;
// Both ends count: 40 degrees in steps of 0.2 make 200 steps, so 201 points.
constexpr int kPoints = 201;

// Two products per well with melting temperatures that vary over the plate, on
// a falling background, with a little deterministic ripple.
PCRAmpCycleData Layer(int layer) {
    PCRAmpCycleData d;
    d.NmSer = kWells;
    d.PPSer = kPoints;
    d.TmBs.assign(kPoints, 0.0);
    for (int w = 0; w < kWells; ++w) {
        PCRAmpSeriesRec s;
        s.SerNum = static_cast<std::int16_t>(w + 1);
        s.WlIdx = static_cast<std::int16_t>(w);
        // The two melting temperatures draw closer as w and layer grow: 74 and 84 for w = 0 in
        // layer 0, but 79.85 and 84.4 for w = 95 in layer 3.
        const double tm1 = 74.0 + 0.03 * w + layer;
        const double tm2 = 84.0 + 0.02 * w - 0.5 * layer;
        for (int j = 0; j < kPoints; ++j) {
            const double t = 55.0 + 0.2 * j;
            // Half of erfc falls from 1 to 0 and is 0.5 at the melting temperature, so the
            // products add steps 300 and 1200 high.
            const double f = 300.0 * 0.5 * std::erfc((t - tm1) / 1.1) +
                             1200.0 * 0.5 * std::erfc((t - tm2) / 0.9) + 2.0 * (95.0 - t) +
                             0.5 * std::sin(7.0 * j + w);
            s.Points.push_back({f, static_cast<std::int16_t>(j + 1), t});
        }
        d.Series.push_back(std::move(s));
    }
    return d;
}

void BM_MeltAnalysisFullPlate(benchmark::State& state) {
    std::vector<PCRAmpCycleData> layers;
    for (int l = 0; l < kLayers; ++l) layers.push_back(Layer(l));
    std::vector<MeltPeakListRec> lists(kWells);
    std::int64_t peaks = 0;
    for (auto _ : state) {
        for (const auto& source : layers) {
            // The filter gets a copy, so every iteration starts from the same unfiltered curves;
            // the copying is part of the measured time.
            PCRAmpCycleData melt = source;
            modDDMeltCurve::PrefilterMeltCurveDataSet(melt, kMeltPrefilterLastPerDCS, 6);
            PCRAmpCycleData peakData;
            modDDMeltCurve::ComputeMeltPeakDataSetForDyeLayer(peakData, melt, 6);
            for (int w = 0; w < kWells; ++w) {
                double threshold = 5.0;
                lists[static_cast<std::size_t>(w)] = MeltPeakListRec{};
                modDDMeltCurve::LoadMeltPeakListRec(lists[static_cast<std::size_t>(w)],
                                                    peakData.Series[static_cast<std::size_t>(w)], threshold);
                peaks += lists[static_cast<std::size_t>(w)].PeakCount;
            }
        }
        benchmark::DoNotOptimize(lists.data());
    }
    state.counters["wells"] = kWells * kLayers;
    state.counters["points"] = kPoints;
    state.counters["peaks/well"] = benchmark::Counter(static_cast<double>(peaks) / (kWells * kLayers),
                                                      benchmark::Counter::kAvgIterations);
    state.SetItemsProcessed(state.iterations() * kWells * kLayers);
}
BENCHMARK(BM_MeltAnalysisFullPlate)->Unit(benchmark::kMillisecond);

}  // namespace
