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

platform::SpreadPrintSettings GridPrintSettings(const std::string& title, int orientation,
                                                const std::string& fileName) {
    platform::SpreadPrintSettings print;
    print.border = print.colHeaders = print.rowHeaders = print.grid = true;
    print.header = print.jobName = title;
    print.useDataMax = false;
    print.orientation = orientation;
    print.fileName = fileName;
    return print;
}

}  // namespace charts
