// The quantities sheets copied to the system clipboard and printed on the default
// printer, or, on a machine without one, to the PDF file the user names.
#pragma once

#include "platesetup/sheet_output.h"

namespace platesetup::ui {

class QtSheetOutput final : public SheetOutput {
public:
    void CopyToClipboard(const platform::SpreadModel& sheet, const platform::CellBlock& block) override;
    void Print(const platform::SpreadModel& sheet) override;
};

}  // namespace platesetup::ui
