// The analysis settings window opened and closed with its view on screen, offscreen:
// each close designs the window's three sheets afresh, and the view lays them out.
#include "frmDDThresholdParamsView.h"
#include "offscreen_app.h"
#include "picture_images.h"
#include "settings_fixture.h"

#include <benchmark/benchmark.h>

namespace {

void BM_SettingsWindowShownAndClosed(benchmark::State& state) {
    OffscreenApp();
    dataanalysis::testing::SettingsFixture fixture;
    const auto& images = common::ui::PictureImages::Standard();
    fixture.window.SetImages(&images);
    dataanalysis::ui::frmDDThresholdParamsView view(fixture.window, images);
    for (auto _ : state) {
        fixture.window.ShowSettingsWindow();
        fixture.window.CloseThresholdParamsWindow();
    }
    state.counters["columns"] = fixture.window.vaSpreadDAParams.MaxCols();
}
BENCHMARK(BM_SettingsWindowShownAndClosed)->Unit(benchmark::kMillisecond);

}  // namespace
