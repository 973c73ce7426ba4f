// Set-up and filling of plate grids (a header row and column, one picture per
// well) and of quantities/identifiers sheets (three lines per plate row: sample,
// quantity, identifier), for any window that shows a plate.
#pragma once

#include "platesetup/plate_edit.h"

#include <string>

namespace platesetup::modPSUtils {

// The display face of the program's controls.
inline constexpr const char* kDisplayFontName = "Tahoma";

void InitializePlateGrid(platform::FlexGridModel& grid, const std::string& fontName = kDisplayFontName);
void LoadPlateGridHeaders(platform::FlexGridModel& grid);
void DisplayWellSamplesForWholePlateMode(platform::FlexGridModel& grid, const WellInfoArray& wells);

void InitializeQuantIDsSpread(platform::SpreadModel& sheet);
void LoadQuantIDsPlateHeaders(platform::SpreadModel& sheet, const std::string& caption, bool wrap);
void LoadQuantitiesIDsWellsSheet(std::int32_t dyeCode, platform::VbColor color, platform::SpreadModel& sheet,
                                 const WellInfoArray& wells);
// Clears every cell of a sheet, text and format.
void ClearQuantIDsSpread(platform::SpreadModel& sheet);

}  // namespace platesetup::modPSUtils
