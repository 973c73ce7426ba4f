// The analysis settings window opened and closed with its view on screen, offscreen:
// each close designs the window's three sheets afresh, and the view lays them out.
#include "frmDDThresholdParamsView.h"
#include "picture_images.h"
#include "settings_fixture.h"

#include <QApplication>

#include <benchmark/benchmark.h>

namespace {

QApplication& App() {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "settings_window_bench";
    static char* argv[] = {name, nullptr};
    static QApplication app(argc, argv);
    return app;
}

void BM_SettingsWindowShownAndClosed(benchmark::State& state) {
    App();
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
