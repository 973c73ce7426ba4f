// Keys of the well pictures of the plate grids: whole-plate keys (one per sample
// type), per-dye-layer keys (type stem + the letters of the well's dye colours)
// and dye-combination keys (the colours alone). Every key a routine here can
// produce is in WellPictureKeys(); an empty key or a decimal text means "no picture".
#pragma once

#include "platesetup/ps_utils.h"

#include <cstdint>
#include <string>
#include <vector>

#include "platform/flexgrid_model.h"
#include "platform/vbcolor.h"

namespace platesetup {

// Every key of the picture list, in a fixed order.
const std::vector<std::string>& WellPictureKeys();

namespace modPSUtils {

// Letter of a dye colour in per-dye-layer keys ("B", "LB", "G", "F"); "" for others.
std::string DyeColorLetter(platform::VbColor color);
// Code of a dye colour in dye-combination keys ("B", "Bgl", "G", "F"); "" for others.
std::string DyeColorCode(platform::VbColor color);

// Stem + letters of one, two or three colours in the order B, LB, G, F; `key` keeps
// its value for an unlettered colour or two equal colours.
void BitmapOneFluorKey(const std::string& stem, platform::VbColor color, std::string& key);
void BitmapTwoFluorsKey(const std::string& stem, platform::VbColor a, platform::VbColor b, std::string& key);
void BitmapThreeFluorsKey(const std::string& stem, platform::VbColor a, platform::VbColor b,
                          platform::VbColor c, std::string& key);

// Stem of a sample type in per-dye-layer keys; "" for Empty and unknown codes.
std::string SampleTypeStem(std::int32_t type);

// Dye-combination pictures put into the grid's current cell.
void LoadingOneFluorWell(platform::VbColor color, platform::FlexGridModel& grid);
void LoadingTwoFluorsWell(platform::VbColor a, platform::VbColor b, platform::FlexGridModel& grid);
void LoadingThreeFluorsWell(platform::VbColor a, platform::VbColor b, platform::VbColor c,
                            platform::FlexGridModel& grid);
void LoadPSWellDyesBitmap(std::int16_t well, const WellInfoArray& wells, platform::FlexGridModel& grid,
                          const std::vector<SelFluorRec>& selFluors);

}  // namespace modPSUtils
}  // namespace platesetup
