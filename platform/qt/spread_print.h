// Printing and copying a SpreadModel: the sheet drawn page by page with its print
// settings (header text, row and column headers, grid lines, border, orientation),
// and a block put on the clipboard as tab-separated text.
#pragma once

#include "platform/spread_model.h"

class QPagedPaintDevice;
class QPrinter;

namespace platform::qt {

// Sets the printer's orientation and job name from the sheet's print settings; a
// sheet without a job name keeps the name the printer has.
void ConfigurePrinter(QPrinter& printer, const SpreadPrintSettings& settings);
// Draws the sheet on the device (a printer or a PDF writer); answers the number of
// pages, 0 when there was nothing to print, -1 when the device could not be painted
// (a PDF file that cannot be written, for one).
int PrintSpread(const SpreadModel& sheet, QPagedPaintDevice& device);
// The block's text form (cells by tabs, rows by CR LF) on the clipboard.
void CopyToClipboard(const SpreadModel& sheet, const CellBlock& block);

}  // namespace platform::qt
