/*
 * Turns the dyes and sample type of a well into the key of a cell picture, and puts dye pictures
 * into grid cells. Colours are first reduced to ranks in kDyeColors, which are sorted and spelled
 * out, so the order in which dyes are passed does not change the key. Whole-well dye pictures use
 * "RGB" keys, while Workshop wells in per-dye-layer mode use a sample type stem followed by dye
 * letters. WellPictureKeys builds the full list from the same tables and helpers, so a change to a
 * spelling or to the colour order has to agree with the literal keys further down.
 */
#include "platesetup/well_pictures.h"

#include <algorithm>
#include <array>
#include <bit>

#include "common/failure.h"
#include "platesetup/plate_edit.h"
#include "platesetup/ps_codes.h"

namespace platesetup {

namespace {

using platform::VbColor;

// One dye colour with its two spellings. They differ only for light blue, "LB" after a sample type
// stem and "Bgl" after "RGB", so the two kinds of key cannot share one column.
struct DyeColor {
    VbColor color;
    const char* letter;  // per-dye-layer keys
    const char* code;    // dye-combination keys
};

// In key order: blue, light blue, green, fuchsia.
constexpr std::array<DyeColor, 4> kDyeColors{{
    {kDyeBlue, "B", "B"},
    {kDyeLightBlue, "LB", "Bgl"},
    {kDyeGreen, "G", "G"},
    {kDyeFuchsia, "F", "F"},
}};

// Stems that WellPictureKeys combines with every colour subset. They must match the stems passed
// to PerDyeLayerBitmapKey and those returned by SampleTypeStem, or a well would ask for a key that
// is not listed.
constexpr std::array<const char*, 7> kStems{"Blank",  "Negative", "Positive", "PureDye",
                                            "Custom", "Standard", "Unknown"};

// Position of a colour in key order; -1 for a colour without a letter.
int Rank(VbColor color) {
    for (std::size_t i = 0; i < kDyeColors.size(); ++i)
        if (kDyeColors[i].color == color) return static_cast<int>(i);
    return -1;
}

// The ranks of the colours, sorted; empty when one has no letter or two are equal.
std::vector<int> DistinctRanks(std::initializer_list<VbColor> colors) {
    std::vector<int> ranks;
    for (VbColor c : colors) {
        const int r = Rank(c);
        // One bad colour voids the whole list rather than being skipped; otherwise a two-dye well
        // with an unranked colour would get a one-dye key.
        if (r < 0 || std::ranges::find(ranks, r) != ranks.end()) return {};
        ranks.push_back(r);
    }
    // Sorting makes the key independent of argument order: green and blue give ranks 2 and 0,
    // which become 0 and 2 and spell "BG".
    std::ranges::sort(ranks);
    return ranks;
}

// Joins the spellings in the order given, so callers pass sorted ranks. Ranks 0, 1 and 3 give
// "BLBF" as letters and "BBglF" as codes. The ranks index kDyeColors unchecked and must come from
// Rank or ColourSubsets.
std::string Letters(const std::vector<int>& ranks, bool codes) {
    std::string s;
    for (int r : ranks)
        s += codes ? kDyeColors[static_cast<std::size_t>(r)].code
                   : kDyeColors[static_cast<std::size_t>(r)].letter;
    return s;
}

// Single dyes have full-word keys outside the "RGB" plus codes scheme. WellPictureKeys calls this
// function too, so the listed key and the requested key share one spelling. A colour outside the
// four gives an empty string.
std::string SingleDyeKey(VbColor color) {
    // Compared in the order green, blue, fuchsia, light blue.
    if (color == kDyeGreen) return "RGBGreen";
    if (color == kDyeBlue) return "RGBBlue";
    if (color == kDyeFuchsia) return "RGBFuschia";
    if (color == kDyeLightBlue) return "RGBBlueGreenL";
    return "";
}

// Every non-empty subset of the four colours, as rank lists, by size then order.
std::vector<std::vector<int>> ColourSubsets() {
    std::vector<std::vector<int>> subsets;
    for (int size = 1; size <= 4; ++size) {
        // Bit r of the mask stands for rank r. Size 2, for example, takes masks 3, 5, 6, 9, 10 and
        // 12, and mask 10 gives ranks 1 and 3. The four sizes together yield 15 lists, each
        // already sorted.
        for (int mask = 1; mask < 16; ++mask) {
            if (std::popcount(static_cast<unsigned>(mask)) != size) continue;
            std::vector<int> ranks;
            for (int r = 0; r < 4; ++r)
                if (mask & (1 << r)) ranks.push_back(r);
            subsets.push_back(ranks);
        }
    }
    return subsets;
}

// A key the list does not hold (an empty one included) fails like a missing picture.
void SetPicture(platform::FlexGridModel& grid, const std::string& key) {
    CheckGrid(key.empty() ? platform::flexerr::PictureNotFound : grid.SetCellPicture(key));
}

}  // namespace

// Builds the list on the first call and returns the same object afterwards, so the reference stays
// valid until static objects are destroyed. It holds 9 plain keys, 7 "Sel" keys, 7 stems times 15
// subsets and 15 "RGB" keys, 136 in all.
const std::vector<std::string>& WellPictureKeys() {
    static const std::vector<std::string> keys = [] {
        // "Standard" beside "standard": the list has always held both.
        std::vector<std::string> k{"Empty",   "Blank",    "Negative", "Positive", "Custom1",
                                   "Custom2", "standard", "Unknown",  "Standard"};
        // A well selected for analysis: the whole-plate picture marked as chosen.
        for (const char* type :
             {"Blank", "Negative", "Positive", "Custom1", "Custom2", "Standard", "Unknown"})
            k.push_back(std::string(type) + "Sel");
        const auto subsets = ColourSubsets();
        for (const char* stem : kStems)
            for (const auto& ranks : subsets) k.push_back(stem + Letters(ranks, false));
        // One-colour subsets need SingleDyeKey because their keys are words: blue is "RGBBlue",
        // while blue with green is "RGBBG".
        for (const auto& ranks : subsets)
            k.push_back(ranks.size() == 1 ? SingleDyeKey(kDyeColors[static_cast<std::size_t>(ranks[0])].color)
                                          : "RGB" + Letters(ranks, true));
        return k;
    }();
    return keys;
}

namespace modPSUtils {

// Gives an empty string for a colour outside the table, which Rank reports as -1 and which must
// not be used as an index.
std::string DyeColorLetter(VbColor color) {
    const int r = Rank(color);
    return r < 0 ? "" : kDyeColors[static_cast<std::size_t>(r)].letter;
}

std::string DyeColorCode(VbColor color) {
    const int r = Rank(color);
    return r < 0 ? "" : kDyeColors[static_cast<std::size_t>(r)].code;
}

// Writes the key only when the colour has a rank; otherwise the caller's string keeps its value.
// The two- and three-dye versions follow the same rule and also leave the key alone when two
// colours are equal. PerDyeLayerBitmapKey relies on this by starting from an empty key.
void BitmapOneFluorKey(const std::string& stem, VbColor color, std::string& key) {
    const std::vector<int> ranks = DistinctRanks({color});
    if (!ranks.empty()) key = stem + Letters(ranks, false);
}

void BitmapTwoFluorsKey(const std::string& stem, VbColor a, VbColor b, std::string& key) {
    const std::vector<int> ranks = DistinctRanks({a, b});
    if (!ranks.empty()) key = stem + Letters(ranks, false);
}

void BitmapThreeFluorsKey(const std::string& stem, VbColor a, VbColor b, VbColor c, std::string& key) {
    const std::vector<int> ranks = DistinctRanks({a, b, c});
    if (!ranks.empty()) key = stem + Letters(ranks, false);
}

// Maps a sample type number to the stem of its per-dye-layer keys. Any other type, the empty one
// included, has no stem and gives an empty string.
std::string SampleTypeStem(std::int32_t type) {
    switch (type) {
        case kSampleTypeBlank:
            return "Blank";
        case kSampleTypeNegative:
            return "Negative";
        case kSampleTypePositive:
            return "Positive";
        case kSampleTypePureDye:
            return "PureDye";
        case kSampleTypeCustom:
            return "Custom";
        case kSampleTypeStandard:
            return "Standard";
        case kSampleTypeUnknown:
            return "Unknown";
        default:
            return "";
    }
}

namespace {

// Sets text and picture alignment on the grid's current cell, which the caller must have chosen
// beforehand; no row or column is passed along here.
void CentreCell(platform::FlexGridModel& grid) {
    grid.SetCellAlignment(platform::flexalign::CenterCenter);
    grid.SetCellPictureAlignment(platform::flexalign::CenterCenter);
}

}  // namespace

void LoadingOneFluorWell(VbColor color, platform::FlexGridModel& grid) {
    common::TrappedVoid("LoadingOneFluorWell", [&] {
        CentreCell(grid);
        const std::string key = SingleDyeKey(color);
        if (!key.empty()) SetPicture(grid, key);
    });
}

// Two equal colours, or one outside the table, give no ranks: the cell is centred but keeps the
// picture it had.
void LoadingTwoFluorsWell(VbColor a, VbColor b, platform::FlexGridModel& grid) {
    common::TrappedVoid("LoadingTwoFluorsWell", [&] {
        CentreCell(grid);
        const std::vector<int> ranks = DistinctRanks({a, b});
        if (!ranks.empty()) SetPicture(grid, "RGB" + Letters(ranks, true));
    });
}

void LoadingThreeFluorsWell(VbColor a, VbColor b, VbColor c, platform::FlexGridModel& grid) {
    common::TrappedVoid("LoadingThreeFluorsWell", [&] {
        CentreCell(grid);
        // The first of the four colours that none of the three is decides alone.
        static constexpr std::array<const char*, 4> kWithout{"RGBBglGF", "RGBBGF", "RGBBBglF", "RGBBBglG"};
        // Three colours cannot cover four, so the loop always finds a missing one and sets a
        // picture. Green, fuchsia and blue lack light blue at index 1, which gives "RGBBGF".
        // kWithout must therefore stay in the order of kDyeColors.
        for (std::size_t i = 0; i < kDyeColors.size(); ++i) {
            const VbColor missing = kDyeColors[i].color;
            if (a != missing && b != missing && c != missing) {
                SetPicture(grid, kWithout[i]);
                return;
            }
        }
    });
}

void LoadPSWellDyesBitmap(std::int16_t well, const WellInfoArray& wells, platform::FlexGridModel& grid,
                          const std::vector<SelFluorRec>& selFluors) {
    common::TrappedVoid("LoadPSWellDyesBitmap", [&] {
        // Checked before the array access, because indexing by a negative or too large well would
        // be undefined. Error 9 is the subscript failure, raised inside the trapped block so that
        // it is handled there.
        if (well < 0 || well >= kWellCount) common::RaiseRunTime(9, "");
        const std::int32_t set = WellDyeSet(wells[static_cast<std::size_t>(well)]);
        std::vector<VbColor> colors;
        // The dye set is a bit mask of layer codes. Set 5 gives the colours of layers 1 and 4, and
        // bits above 8 are ignored.
        for (std::int32_t code : {1, 2, 4, 8}) {
            if (!(set & code)) continue;
            VbColor c = 0;
            GetPSFluorColor(code, selFluors, c);
            colors.push_back(c);
        }
        // The number of dyes picks the loader. With no dye the cell is left untouched, and with
        // four the key is fixed because it names all the colours.
        switch (colors.size()) {
            case 1:
                LoadingOneFluorWell(colors[0], grid);
                break;
            case 2:
                LoadingTwoFluorsWell(colors[0], colors[1], grid);
                break;
            case 3:
                LoadingThreeFluorsWell(colors[0], colors[1], colors[2], grid);
                break;
            case 4:
                SetPicture(grid, "RGBBBglGF");
                break;
            default:
                break;
        }
    });
}

}  // namespace modPSUtils

// ---- keys of Workshop wells ----

std::string PlateEditor::PerDyeLayerBitmapKey(const char* procedure, const std::string& stem,
                                              std::int16_t well) {
    // Lives outside the trapped block so that there is still a value to return after a failure; a
    // dye set without a case below also leaves it empty.
    std::string key;
    common::TrappedVoid(procedure, [&] {
        const std::int32_t set = modPSUtils::WellDyeSet(EPSWell(well));
        auto color = [&](std::int32_t code) {
            VbColor c = 0;
            GetEPSFluorColor(code, c);
            return c;
        };
        // Cases are grouped by how many of the four layer bits are set: one, two, three, then all.
        // The colour comes from the fluor list, so a layer code does not by itself fix a letter in
        // the key.
        switch (set) {
            case 1:
            case 2:
            case 4:
            case 8:
                modPSUtils::BitmapOneFluorKey(stem, color(set), key);
                break;
            case 3:
            case 5:
            case 6:
            case 9:
            case 10:
            case 12: {
                // Isolates the highest bit, and subtracting it leaves the other one. For set 10
                // there are 28 leading zeros, so the shift is 3, high is 8 and the rest is 2. This
                // works only because exactly two bits are set in these cases.
                const std::int32_t high = 1 << (31 - std::countl_zero(static_cast<unsigned>(set)));
                modPSUtils::BitmapTwoFluorsKey(stem, color(high), color(set - high), key);
                break;
            }
            case 7:
            case 11:
            case 13:
            case 14: {
                std::vector<VbColor> colors;
                // Each set in this group has exactly three bits, so colors[0] to colors[2] exist.
                // Set 11 collects layers 8, 2 and 1.
                for (std::int32_t code : {8, 4, 2, 1})
                    if (set & code) colors.push_back(color(code));
                modPSUtils::BitmapThreeFluorsKey(stem, colors[0], colors[1], colors[2], key);
                break;
            }
            case 15:
                // All four letters in rank order, written out without looking up the colours.
                key = stem + "BLBGF";
                break;
            default:
                break;
        }
    });
    return key;
}

std::string PlateEditor::GetBitmapBlkPlusFluors(std::int16_t well) {
    return PerDyeLayerBitmapKey("GetBitmapBlkPlusFluors", "Blank", well);
}
// Cu1 maps to the "PureDye" stem and CU2 to "Custom"; the whole-plate keys "Custom1" and "Custom2"
// are separate pictures.
std::string PlateEditor::GetBitmapCu1PlusFluors(std::int16_t well) {
    return PerDyeLayerBitmapKey("GetBitmapCu1PlusFluors", "PureDye", well);
}
std::string PlateEditor::GetBitmapCU2PlusFluors(std::int16_t well) {
    return PerDyeLayerBitmapKey("GetBitmapCU2PlusFluors", "Custom", well);
}
std::string PlateEditor::GetBitmapNegPlusFluors(std::int16_t well) {
    return PerDyeLayerBitmapKey("GetBitmapNegPlusFluors", "Negative", well);
}
std::string PlateEditor::GetBitmapPosPlusFluors(std::int16_t well) {
    return PerDyeLayerBitmapKey("GetBitmapPosPlusFluors", "Positive", well);
}
std::string PlateEditor::GetBitmapStdPlusFluors(std::int16_t well) {
    return PerDyeLayerBitmapKey("GetBitmapStdPlusFluors", "Standard", well);
}
std::string PlateEditor::GetBitmapUknPlusFluors(std::int16_t well) {
    return PerDyeLayerBitmapKey("GetBitmapUknPlusFluors", "Unknown", well);
}

std::string PlateEditor::GetSampleBitmapString(std::int32_t type, std::int16_t well) {
    std::string key;
    common::TrappedVoid("GetSampleBitmapString", [&] {
        // Dye letters appear only in per-dye-layer mode. In any other mode, including when none is
        // set, the type alone decides the key and the well is not read.
        if (eps.EditMode != kPerDyeLayerMode) {
            key = modPSUtils::GetSampleTypeString(type);
            return;
        }
        switch (type) {
            case modPSUtils::kSampleTypeEmpty:
                key = "Empty";
                break;
            case modPSUtils::kSampleTypeBlank:
                key = GetBitmapBlkPlusFluors(well);
                break;
            case modPSUtils::kSampleTypeNegative:
                key = GetBitmapNegPlusFluors(well);
                break;
            case modPSUtils::kSampleTypePositive:
                key = GetBitmapPosPlusFluors(well);
                break;
            case modPSUtils::kSampleTypePureDye:
                key = GetBitmapCu1PlusFluors(well);
                break;
            case modPSUtils::kSampleTypeCustom:
                key = GetBitmapCU2PlusFluors(well);
                break;
            case modPSUtils::kSampleTypeStandard:
                key = GetBitmapStdPlusFluors(well);
                break;
            case modPSUtils::kSampleTypeUnknown:
                key = GetBitmapUknPlusFluors(well);
                break;
            default:
                // An unexpected type yields its number as text, so the result is not empty but
                // matches no entry in WellPictureKeys.
                key = std::to_string(type);
        }
    });
    return key;
}

}  // namespace platesetup
