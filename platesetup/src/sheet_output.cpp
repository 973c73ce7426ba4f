/*
 * Selects and copies a whole sheet, or fills in a sheet's print settings and prints it, leaving
 * the actual copying and printing to the SheetOutput passed in.
 */
#include "platesetup/sheet_output.h"

#include "platform/paths.h"

namespace platesetup {

void CopyWholeSheet(platform::SpreadModel& sheet, SheetOutput& output) {
    const platform::CellBlock all = platform::CellBlock::Range(0, 0, sheet.MaxCols(), sheet.MaxRows());
    sheet.SetSelection(all);
    output.CopyToClipboard(sheet, all);
}

void PrintQuantitiesSheet(platform::SpreadModel& sheet, const std::string& plateName,
                          const std::string& fluorName, const std::string& kind, const std::string& command,
                          SheetOutput& output) {
    const std::string header = "Quantities/Identifiers: " + plateName + " " + fluorName;
    // Starts from default settings so that nothing from an earlier print job carries over; the
    // fields below must be set after this and before Print.
    sheet.print = platform::SpreadPrintSettings{};
    sheet.print.header = header;
    sheet.print.jobName = header;
    sheet.print.useDataMax = false;
    sheet.print.orientation = 2;
    // With no fluor name the file name uses the kind alone, without a leading space.
    sheet.print.fileName =
        platform::paths::PrintoutName(plateName, fluorName.empty() ? kind : fluorName + " " + kind);
    // The Library's sheet and the Workshop's go under the one header: the user is told
    // which command printed it.
    sheet.print.command = command;
    output.Print(sheet);
}

}  // namespace platesetup
