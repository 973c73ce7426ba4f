// Copying and printing a quantities/identifiers sheet: the windows prepare the sheet
// (selection, print settings) and the display layer puts it on the clipboard or the
// printer.
#pragma once

#include "common/roles.h"
#include "platform/spread_model.h"

#include <string>

namespace platesetup {

class SheetOutput {
public:
    virtual ~SheetOutput() = default;
    virtual void CopyToClipboard(const platform::SpreadModel& sheet, const platform::CellBlock& block) = 0;
    // Prints with the sheet's own print settings.
    virtual void Print(const platform::SpreadModel& sheet) = 0;
};

// Nothing is copied or printed (no display).
class NoSheetOutput final : public SheetOutput, public common::NullRole {
public:
    void CopyToClipboard(const platform::SpreadModel&, const platform::CellBlock&) override {}
    void Print(const platform::SpreadModel&) override {}
};

// The whole sheet with its header row and column selected and copied.
void CopyWholeSheet(platform::SpreadModel& sheet, SheetOutput& output);
// The whole sheet printed landscape under "Quantities/Identifiers: <plate> <fluor>",
// as page header and job name, with border, headers and grid lines; without a
// printer it is proposed as the file "<plate> <fluor> <kind>" ("Quantities" in the
// Library, "Workshop Quantities" for the Workshop's sheet, which may differ from the
// stored plate setup). What the user is told of the job names `command`.
void PrintQuantitiesSheet(platform::SpreadModel& sheet, const std::string& plateName,
                          const std::string& fluorName, const std::string& kind, const std::string& command,
                          SheetOutput& output);

}  // namespace platesetup
