/*
 * Sends a quantities sheet to the clipboard or a printer through the platform's Qt helpers and
 * tells the user how printing went.
 */
#include "sheet_output_qt.h"

#include "common/messages.h"
#include "print_target.h"
#include "spread_print.h"

#include <QPrinter>

namespace platesetup::ui {

void QtSheetOutput::CopyToClipboard(const platform::SpreadModel& sheet, const platform::CellBlock& block) {
    platform::qt::CopyToClipboard(sheet, block);
}

void QtSheetOutput::Print(const platform::SpreadModel& sheet) {
    // The header text names the job when the sheet has no job name.
    const std::string& job = sheet.print.jobName.empty() ? sheet.print.header : sheet.print.jobName;
    std::unique_ptr<QPrinter> printer =
        platform::qt::PrinterForJob(job, sheet.print.fileName, sheet.print.orientation);
    // Without a printer nothing is printed and no outcome is reported.
    if (!printer) return;
    platform::qt::ConfigurePrinter(*printer, sheet.print);
    common::modUserMsg::AdviseUserPrintOutcome(platform::qt::PrintPages(
        *printer, [&sheet](QPagedPaintDevice& pages) { return platform::qt::PrintSpread(sheet, pages) >= 0; },
        {sheet.print.command, sheet.print.fileName}));
}

}  // namespace platesetup::ui
