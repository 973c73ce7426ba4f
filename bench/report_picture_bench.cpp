// The View/Save Data sheet taken as a report picture: a plate of 96 wells (three
// rows a well row: type, quantity, identifier) whose identifiers are 4 and 20
// characters long; then the same with its pieces for a page across drawn too.
// Prints the pieces cut for each page and the picture's bytes.
#include "WidgetReportPictures.h"

#include "offscreen_app.h"
#include "platform/spread_model.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

// A plate whose identifiers are `identifier` characters long.
void Fill(platform::SpreadModel& sheet, std::size_t identifier) {
    for (int c = 1; c <= 12; ++c) {
        sheet.SetText(c, 0, std::to_string(c));
        for (int row = 0; row < 8; ++row) {
            sheet.SetText(c, 3 * row + 1, "Standard " + std::to_string(row * 12 + c));
            sheet.SetText(c, 3 * row + 2, "1.00e+03");
            sheet.SetText(c, 3 * row + 3, std::string(identifier, 'X'));
        }
    }
    sheet.SetColWidth(-1, 24);
}

void BM_ViewDataGridPicture(benchmark::State& state) {
    OffscreenApp();
    platform::SpreadModel sheet(12, 24);
    Fill(sheet, static_cast<std::size_t>(state.range(0)));
    reports::ui::WidgetReportPictures pictures;
    pictures.SetViewDataSheet(&sheet);
    std::size_t pieces = 0, bytes = 0;
    for (auto _ : state) {
        const auto picture = pictures.ViewDataGridPicture();
        pieces = picture->pieces.size();
        bytes = picture->png.size() + picture->drawing.size();
        for (const auto& piece : picture->pieces) bytes += piece->png.size() + piece->drawing.size();
        benchmark::DoNotOptimize(picture);
    }
    state.counters["pieces_upright"] = static_cast<double>(pieces);
    state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_ViewDataGridPicture)->Arg(4)->Arg(20)->Unit(benchmark::kMillisecond);

// The same, then the pieces for a page across drawn, as a report turned across asks.
void BM_ViewDataGridPictureAcross(benchmark::State& state) {
    OffscreenApp();
    platform::SpreadModel sheet(12, 24);
    Fill(sheet, static_cast<std::size_t>(state.range(0)));
    reports::ui::WidgetReportPictures pictures;
    pictures.SetViewDataSheet(&sheet);
    std::size_t across = 0;
    for (auto _ : state) {
        const auto picture = pictures.ViewDataGridPicture();
        across =
            picture->widerCuts.empty() ? picture->pieces.size() : picture->widerCuts.front().Pieces().size();
        benchmark::DoNotOptimize(picture);
    }
    state.counters["pieces_across"] = static_cast<double>(across);
}
BENCHMARK(BM_ViewDataGridPictureAcross)->Arg(4)->Arg(20)->Unit(benchmark::kMillisecond);

}  // namespace
