#include "charts/chart_window.h"

#include "common/messages.h"

namespace charts {

namespace {

// "Before you can print, you need to install a printer..."
constexpr std::int32_t kNoPrinter = 1298;

}  // namespace

void PrintOrAdvise(ChartWindowOutput& output, PrintJob job) {
    if (!output.Print(job)) common::modTCUtilities::ShowErrorMessage(kNoPrinter);
}

}  // namespace charts
