// What the chart commands of the amplification and melt windows need of the
// screen: the pop-up menu's item states, the modal scale dialogs, the clipboard
// and the printer. Each window's view implements ChartWindowOutput.
#pragma once

#include "common/roles.h"
#include "platform/print_outcome.h"
#include "platform/spread_model.h"

#include <cstdint>
#include <string>

namespace charts {

class frmAxesRangeDefinition;
class frmAdjustChart;
class frmSetDigitalFilters;
class frmColorDefiniton;

// One item of a chart's pop-up menu "DataHandling".
struct MenuItemState {
    bool visible = true;
    bool enabled = true;
    bool checked = false;
};

// What a print command sends to the printer.
enum class PrintJob { Graph, Data, Form, ThresholdResults };

// The command of the chart's pop-up menu that prints `job`, as the user is told it:
// the graph and its data go under one title.
const char* PrintCommandName(PrintJob job);

class ChartWindowOutput {
public:
    virtual ~ChartWindowOutput() = default;
    // Each shows its dialog modally and returns once it has closed.
    virtual void ShowAxesRange(frmAxesRangeDefinition& dialog) = 0;
    virtual void ShowAdjustChart(frmAdjustChart& dialog) = 0;
    virtual void ShowDigitalFilters(frmSetDigitalFilters& dialog) = 0;
    virtual void ShowTraceStyle(frmColorDefiniton& dialog) = 0;
    // The chart, as shown now, on the clipboard.
    virtual void CopyGraph() = 0;
    // Prints the job on the default printer, or without one on the PDF file the user
    // names, and answers what became of it; the user is not told here.
    virtual platform::PrintOutcome Print(PrintJob job) = 0;
};

// No view on screen (a test or a program without the window): dialogs close at
// once unchanged, nothing is copied and no printer is there.
class NoChartWindowOutput final : public ChartWindowOutput, public common::NullRole {
public:
    void ShowAxesRange(frmAxesRangeDefinition&) override {}
    void ShowAdjustChart(frmAdjustChart&) override {}
    void ShowDigitalFilters(frmSetDigitalFilters&) override {}
    void ShowTraceStyle(frmColorDefiniton&) override {}
    void CopyGraph() override {}
    platform::PrintOutcome Print(PrintJob) override {
        return {platform::PrintOutcome::Kind::NoPrinter, {}, {}};
    }
};

// Sends the job to the printer and tells the user when it failed.
void PrintOrAdvise(ChartWindowOutput& output, PrintJob job);

// The print settings of a chart window's grid: border, column and row headers and
// grid lines, the chart's title as page header and job name, the whole sheet, in
// `orientation`, proposed as the file `fileName` where no printer is installed.
platform::SpreadPrintSettings GridPrintSettings(const std::string& title, int orientation,
                                                const std::string& fileName);

}  // namespace charts
