#include "sheet_output_qt.h"

#include "spread_print.h"

#include <QPrinter>

namespace platesetup::ui {

void QtSheetOutput::CopyToClipboard(const platform::SpreadModel& sheet, const platform::CellBlock& block) {
    platform::qt::CopyToClipboard(sheet, block);
}

void QtSheetOutput::Print(const platform::SpreadModel& sheet) {
    QPrinter printer;
    platform::qt::ConfigurePrinter(printer, sheet.print);
    platform::qt::PrintSpread(sheet, printer);
}

}  // namespace platesetup::ui
