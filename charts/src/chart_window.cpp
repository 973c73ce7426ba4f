#include "charts/chart_window.h"

#include "common/messages.h"

namespace charts {

void PrintOrAdvise(ChartWindowOutput& output, PrintJob job) {
    common::modUserMsg::AdviseUserPrintOutcome(output.Print(job));
}

platform::SpreadPrintSettings GridPrintSettings(const std::string& title, int orientation,
                                                const std::string& fileName) {
    platform::SpreadPrintSettings print;
    print.border = print.colHeaders = print.rowHeaders = print.grid = true;
    print.header = title;
    // Graph and data show the one title: the job goes under its file's name.
    print.jobName = fileName;
    print.useDataMax = false;
    print.orientation = orientation;
    print.fileName = fileName;
    return print;
}

}  // namespace charts
