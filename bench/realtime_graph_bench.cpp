// One head-status poll of the real-time temperature graph (model and chart view)
// after a run of 100, 900 (a full window), 10,000 and 100,000 one-second samples,
// over one minute of polls.
// The cost of a poll and the points held must not grow with the length of the run.
#include "charts/realtime_graph.h"
#include "offscreen_app.h"
#include "realtime_graph_view.h"

#include <QtCharts/QLineSeries>

#include <benchmark/benchmark.h>

#include <cstdint>

namespace {

double Temperature(std::int64_t second) {
    return (second / 30) % 2 == 0 ? 95.0 : 60.0;
}

void BM_RealTimeGraphPoll(benchmark::State& state) {
    OffscreenApp();
    const std::int64_t before = state.range(0);
    double clock = 0.0;
    charts::RealTimeGraphModel model([&clock] { return clock; });
    model.StartGraphRT(0);
    // The run so far, then the view as the tab shows it.
    std::int64_t second = 0;
    for (; second < before; ++second) {
        model.UpdateGraphRT(Temperature(second), Temperature(second), (second + 1) / 60.0, 0);
    }
    charts::RealTimeGraphView view(model, 0);
    view.resize(640, 360);
    model.Changed = [&view](std::int16_t) { view.Refresh(); };
    for (auto _ : state) {
        ++second;
        model.UpdateGraphRT(Temperature(second), Temperature(second), second / 60.0, 0);
    }
    state.counters["samples_kept"] = static_cast<double>(model.Head(0).samples.size());
    state.counters["points_drawn"] = static_cast<double>(view.trace1().count() + view.trace2().count());
}
BENCHMARK(BM_RealTimeGraphPoll)->Arg(100)->Arg(900)->Arg(10'000)->Arg(100'000)->Iterations(60);

}  // namespace
