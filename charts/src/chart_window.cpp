/*
 * Passes a window's print job to its output and hands the outcome to the user message code, and
 * supplies the command names and grid print settings that go with it.
 */
#include "charts/chart_window.h"

#include "common/messages.h"

namespace charts {

void PrintOrAdvise(ChartWindowOutput& output, PrintJob job) {
    common::modUserMsg::AdviseUserPrintOutcome(output.Print(job));
}

const char* PrintCommandName(PrintJob job) {
    switch (job) {
        case PrintJob::Graph:
            return "Print Graph";
        case PrintJob::Data:
            return "Print Data";
        case PrintJob::Form:
            return "Print Form";
        case PrintJob::ThresholdResults:
            return "Print Threshold Results";
    }
    // Reached only by a value outside the four jobs; the switch has no default case.
    return "";
}

platform::SpreadPrintSettings GridPrintSettings(const std::string& title, int orientation,
                                                const std::string& fileName) {
    platform::SpreadPrintSettings print;
    print.border = print.colHeaders = print.rowHeaders = print.grid = true;
    // The title serves both as the page header and as the name of the print job.
    print.header = print.jobName = title;
    print.useDataMax = false;
    print.orientation = orientation;
    print.fileName = fileName;
    return print;
}

}  // namespace charts
