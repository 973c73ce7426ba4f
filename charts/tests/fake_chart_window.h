// A chart window's view for tests: it plays the user in the modal dialogs and
// records copies and print jobs with the chart title shown at that moment.
#pragma once

#include "charts/chart_group.h"
#include "charts/chart_window.h"

#include <functional>
#include <string>
#include <vector>

namespace charts::testing {

struct FakeChartWindow final : ChartWindowOutput {
    void ShowAxesRange(frmAxesRangeDefinition& dialog) override {
        if (axesUser) axesUser(dialog);
    }
    void ShowAdjustChart(frmAdjustChart& dialog) override {
        if (adjustUser) adjustUser(dialog);
    }
    void ShowDigitalFilters(frmSetDigitalFilters& dialog) override {
        if (filterUser) filterUser(dialog);
    }
    void ShowTraceStyle(frmColorDefiniton& dialog) override {
        if (traceStyleUser) traceStyleUser(dialog);
    }
    void CopyGraph() override {
        ++copies;
        if (chart != nullptr) titles.push_back(chart->HeaderTitle);
    }
    platform::PrintOutcome Print(PrintJob job) override {
        jobs.push_back(job);
        if (chart != nullptr) titles.push_back(chart->HeaderTitle);
        using Kind = platform::PrintOutcome::Kind;
        return {printer ? Kind::Printed : Kind::NoPrinter, {}, {}};
    }

    const ChartGroupModel* chart = nullptr;  // whose title is recorded
    std::function<void(frmAxesRangeDefinition&)> axesUser;
    std::function<void(frmAdjustChart&)> adjustUser;
    std::function<void(frmSetDigitalFilters&)> filterUser;
    std::function<void(frmColorDefiniton&)> traceStyleUser;
    std::vector<PrintJob> jobs;
    std::vector<std::string> titles;
    int copies = 0;
    bool printer = false;
};

}  // namespace charts::testing
