// Reading report templates of hostile shapes (1 MB each) and merging report data
// into large templates. Each case prints its input size, its throughput and the
// process's peak resident memory after it ran.
#include "reports/report_merge.h"
#include "reports/rtf.h"

#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <functional>
#include <string>

namespace {

constexpr std::size_t kTemplateBytes = 1u << 20;

double PeakResidentMb() {
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

// Repeats `unit` inside a rich-text frame up to about kTemplateBytes.
std::string Template(const std::string& head, const std::string& unit) {
    std::string rtf = "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}" + head;
    while (rtf.size() + unit.size() < kTemplateBytes) rtf += unit;
    return rtf + "}";
}

const std::string& Hostile(int shape) {
    static const std::string shapes[] = {
        Template("", "Run :Name: of :Count: wells, plain text "),
        // One paragraph with no end, in which every character changes format.
        Template("", "\\b a\\b0 b\\i c\\i0 d\\ul e\\ulnone f"),
        // The most tab stops a paragraph may have, on every paragraph.
        Template(
            "", "\\pard" +
                    [] {
                        std::string tabs;
                        for (int i = 1; i <= 64; ++i) tabs += "\\tx" + std::to_string(i * 100);
                        return tabs;
                    }() +
                    " x\\tab y\\par "),
        // Groups opened without end: refused at the depth limit.
        Template("", "{"),
        // Tab stops piling up without \pard: refused at the tab-stop limit.
        Template("", "\\tx100 "),
        // A font table with thousands of fonts, each used once.
        [] {
            std::string rtf = "{\\rtf1{\\fonttbl";
            for (int f = 0; f < 20000; ++f)
                rtf += "{\\f" + std::to_string(f) + " F" + std::to_string(f) + ";}";
            rtf += "}";
            for (int f = 0; rtf.size() < kTemplateBytes; ++f) rtf += "\\f" + std::to_string(f % 20000) + " x";
            return rtf + "}";
        }(),
    };
    return shapes[shape];
}

void BM_ReadHostileTemplate(benchmark::State& state) {
    const std::string& rtf = Hostile(static_cast<int>(state.range(0)));
    std::int32_t status = 0;
    std::size_t characters = 0;
    for (auto _ : state) {
        reports::RichDoc doc;
        status = reports::ReadRtf(rtf, doc);
        characters = doc.Size();
        benchmark::DoNotOptimize(doc);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * rtf.size()));
    state.counters["bytes"] = static_cast<double>(rtf.size());
    state.counters["status"] = status;
    state.counters["characters"] = static_cast<double>(characters);
    state.counters["peak_rss_mb"] = PeakResidentMb();
}
BENCHMARK(BM_ReadHostileTemplate)->DenseRange(0, 5)->Unit(benchmark::kMillisecond);

void Merge(benchmark::State& state, const std::string& text) {
    common::ReportDataCollection data;
    data.AddData("Name", common::ReportValue::Text("Run 1"));
    data.AddData("Count", common::ReportValue::Integer(96));
    const reports::RichDoc doc = reports::RichDoc::FromText(text);
    for (auto _ : state) {
        reports::RichTextBox box, work;
        box.SetDocument(doc);
        reports::CReportTag engine;
        engine.Attach(&box, &work);
        reports::MergeReportData(engine, data);
        benchmark::DoNotOptimize(box.Text());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
    state.counters["bytes"] = static_cast<double>(text.size());
    state.counters["peak_rss_mb"] = PeakResidentMb();
}

void BM_MergeColons(benchmark::State& state) {
    Merge(state, std::string(static_cast<std::size_t>(state.range(0)), ':'));
}
BENCHMARK(BM_MergeColons)->Arg(20 << 10)->Arg(200 << 10)->Unit(benchmark::kMillisecond);

void BM_MergeFields(benchmark::State& state) {
    std::string text;
    while (text.size() < static_cast<std::size_t>(state.range(0))) text += "Run :Name: of :Count: wells\n";
    Merge(state, text);
}
BENCHMARK(BM_MergeFields)->Arg(20 << 10)->Unit(benchmark::kMillisecond);

}  // namespace
