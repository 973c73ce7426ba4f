/*
 * Draws well records in two forms: a grid with one picture and, where it applies, a replicate
 * number per well, and a sheet with three lines per plate row for sample, quantity and identifier.
 * The modPSUtils functions get the control and the wells as arguments; the PlateEditor methods
 * choose the workshop control with the EPS document or the library control with the VPS document
 * and pass them on. A control is initialized before it is loaded, because the loads write to rows
 * and columns that must already exist. For the EPS sheet, epsSheetSource_ remembers what was last
 * loaded, so that an unchanged sheet can be left alone.
 */
#include "platesetup/plate_grid.h"

#include <algorithm>

#include "common/failure.h"
#include "common/wells.h"
#include "platesetup/ps_codes.h"
#include "platesetup/ps_utils2.h"
#include "platesetup/well_pictures.h"
#include "platform/vbnum.h"

namespace platesetup {

namespace {

namespace u2 = modPSUtils2;
using platform::CellBlock;
using platform::FlexGridModel;
using platform::SpreadModel;
using platform::VbColor;

constexpr int kGridCellTwips = 500;
constexpr VbColor kCornerColor = 0x00FF00;
constexpr VbColor kShading = platform::VbRgb(224, 224, 255);
constexpr double kSampleLineHeight = 19;
constexpr double kLineHeight = 12;
constexpr double kColWidth = 8;
constexpr double kHeaderColWidth = 6;

// Standards and unknowns are the types that show a replicate number. The grid and the quantities
// sheet share this test, so a change here alters both, along with the choice of the unit shown in
// the sheet.
bool IsReplicateType(std::int32_t type) {
    return type == modPSUtils::kSampleTypeStandard || type == modPSUtils::kSampleTypeUnknown;
}

// The SetCell calls and SetText work on the grid's current cell, so this must come before them.
// Row 0 and column 0 are the fixed headers, which puts the first well at row 1, column 1.
void Select(FlexGridModel& grid, int row, int col) {
    CheckGrid(grid.SetRow(row));
    CheckGrid(grid.SetCol(col));
}

// An empty key is turned into the PictureNotFound code and takes the same check as a code returned
// by the grid, so both cases are handled alike. The picture goes to the current cell.
void SetPicture(FlexGridModel& grid, const std::string& key) {
    CheckGrid(key.empty() ? platform::flexerr::PictureNotFound : grid.SetCellPicture(key));
}

void PaintCorner(FlexGridModel& grid) {
    Select(grid, 0, 0);
    grid.SetCellBackColor(kCornerColor);
}

}  // namespace

namespace modPSUtils {

// Sizes the grid, then visits the wells one at a time, because alignment, colours and font are set
// through the current cell. The font name comes from the caller; size and weight are fixed here.
void InitializePlateGrid(FlexGridModel& grid, const std::string& fontName) {
    grid.SetRows(kPlateGridRows);
    grid.SetCols(kPlateGridCols);
    grid.SetFixedRows(1);
    grid.SetFixedCols(1);
    // An index of -1 applies the size to all rows or columns, which is why the counts are set
    // first.
    grid.SetRowHeight(-1, kGridCellTwips);
    grid.SetColWidth(-1, kGridCellTwips);
    for (int col = 1; col < kPlateGridCols; ++col) {
        for (int row = 1; row < kPlateGridRows; ++row) {
            Select(grid, row, col);
            grid.SetCellAlignment(platform::flexalign::CenterCenter);
            grid.SetCellPictureAlignment(platform::flexalign::CenterCenter);
            grid.SetCellBackColor(platform::vbcolor::ApplicationWorkspace);
            grid.SetCellForeColor(platform::vbcolor::Black);
            grid.SetCellFontBold(true);
            grid.SetCellFontName(fontName);
            grid.SetCellFontSize(10);
            grid.SetText("");
            SetPicture(grid, "Empty");
        }
    }
    LoadPlateGridHeaders(grid);
}

// RowLetter counts from 0 while grid rows count from 1, hence row - 1: grid row 2 asks for letter
// 1, which is B. Column headers are simply the grid column number.
void LoadPlateGridHeaders(FlexGridModel& grid) {
    common::TrappedVoid("LoadPlateGridHeaders", [&] {
        for (std::int16_t row = 1; row < kPlateGridRows; ++row)
            CheckGrid(grid.SetTextMatrix(row, 0, " " + common::modTCUtilities::RowLetter(row - 1)));
        for (int col = 1; col < kPlateGridCols; ++col)
            CheckGrid(grid.SetTextMatrix(0, col, " " + std::to_string(col)));
    });
}

// Repaints the whole grid from the wells. The grid is hidden by a scoped object while the cells
// change, and since painting moves the current cell, a caller that relies on the selection has to
// set it again.
void DisplayWellSamplesForWholePlateMode(FlexGridModel& grid, const WellInfoArray& wells) {
    common::TrappedVoid("DisplayWellSamplesForWholePlateMode", [&] {
        platform::ScopedGridHide hidden(grid, false);
        PaintCorner(grid);
        for (std::int16_t row = 1; row < kPlateGridRows; ++row) {
            for (std::int16_t col = 1; col < kPlateGridCols; ++col) {
                Select(grid, row, col);
                // Blanked first, so that a number left from an earlier repaint disappears when the
                // well no longer has one to show.
                grid.SetText("");
                const WellInfoRec& w =
                    wells[static_cast<std::size_t>(common::modTCUtilities::WellIndexFromRowCol(row, col))];
                const std::int32_t type = u2::GetWellSampleTypeForWholePlateMode(w);
                // For a type without a table entry GetSampleTypeString gives the code as digits,
                // so the key is not empty and the grid itself decides whether such a picture
                // exists.
                SetPicture(grid, GetSampleTypeString(type));
                const std::int16_t rep = u2::GetWellReplicateNumberForWholePlateMode(w);
                if (IsReplicateType(type) && rep > 0) grid.SetText(std::to_string(rep));
            }
        }
    });
}

void ClearQuantIDsSpread(SpreadModel& sheet) {
    sheet.Clear(CellBlock::All());
}

// Row and column 0 are the headers; the counts therefore name the last usable index, and the
// ranges run from 0 up to and including them.
void InitializeQuantIDsSpread(SpreadModel& sheet) {
    sheet.SetMaxCols(kQuantSheetCols);
    sheet.SetMaxRows(kQuantSheetRows);
    sheet.SetColWidth(-1, kColWidth);
    sheet.SetRowHeight(-1, kLineHeight);
    sheet.Clear(CellBlock::Range(0, 0, kQuantSheetCols, kQuantSheetRows));
    // As column formats too, so that a clear of the cells comes back to them.
    auto base = [](platform::CellFormat& f) {
        f.type = platform::CellType::StaticText;
        f.multiLine = false;
        f.wordWrap = false;
        f.hAlign = platform::HAlign::Center;
        f.vAlign = platform::VAlign::Center;
        f.bold = true;
    };
    // A row index of -1 addresses the columns as a whole, while the next call formats header row 0
    // itself.
    sheet.ApplyFormat(CellBlock::Range(0, -1, kQuantSheetCols, -1), base);
    sheet.ApplyFormat(CellBlock::Range(0, 0, kQuantSheetCols, 0), base);
    sheet.SetAutoSize(true);
}

// Lays out eight plate rows of three lines each and writes the headers in column 0 and row 0. The
// row formats also reach column 0, so the header cells are formatted after them; in the other
// order the row format would override the header's weight and alignment.
void LoadQuantIDsPlateHeaders(SpreadModel& sheet, const std::string& caption, bool wrap) {
    common::TrappedVoid("LoadQuantIDsPlateHeaders", [&] {
        sheet.SetColWidth(0, kHeaderColWidth);
        for (int p = 0; p < 8; ++p) {
            const int s = 3 * p + 1;
            sheet.ApplyFormat(CellBlock::Row(s), [&](platform::CellFormat& f) {
                f.multiLine = wrap;
                f.wordWrap = wrap;
                f.hAlign = platform::HAlign::Center;
                f.bold = true;
            });
            sheet.SetRowHeight(s, kSampleLineHeight);
            sheet.SetText(0, s, " " + common::modTCUtilities::RowLetter(static_cast<std::int16_t>(p)));
            sheet.ApplyFormat(CellBlock::Cell(0, s), [](platform::CellFormat& f) { f.bold = true; });

            sheet.ApplyFormat(CellBlock::Row(s + 1), [](platform::CellFormat& f) {
                f.hAlign = platform::HAlign::Center;
                f.bold = true;
            });
            sheet.ApplyFormat(CellBlock::Cell(0, s + 1), [](platform::CellFormat& f) { f.bold = false; });
            sheet.SetText(0, s + 1, caption);

            // The line under the identifier closes the block and separates one plate row from the
            // next; it starts at column 1 and so leaves the header column without it.
            sheet.ApplyFormat(CellBlock::Range(1, s + 2, kQuantSheetCols, s + 2),
                              [](platform::CellFormat& f) { f.borderBottom = platform::vbcolor::Black; });
            sheet.ApplyFormat(CellBlock::Row(s + 2), [](platform::CellFormat& f) {
                f.hAlign = platform::HAlign::Left;
                f.vAlign = platform::VAlign::Center;
                f.bold = true;
            });
            sheet.ApplyFormat(CellBlock::Cell(0, s + 2), [](platform::CellFormat& f) {
                f.hAlign = platform::HAlign::Center;
                f.vAlign = platform::VAlign::Center;
                f.bold = false;
            });
            sheet.SetText(0, s + 2, "Identifier");
        }
        sheet.ApplyFormat(CellBlock::Range(1, 1, kQuantSheetCols, kQuantSheetRows),
                          [](platform::CellFormat& f) { f.borderRight = platform::vbcolor::Black; });
        for (int col = 1; col <= kQuantSheetCols; ++col) {
            sheet.ApplyFormat(CellBlock::Cell(col, 0), [](platform::CellFormat& f) {
                f.bold = true;
                f.hAlign = platform::HAlign::Center;
                f.vAlign = platform::VAlign::Center;
            });
            sheet.SetText(col, 0, std::to_string(col));
        }
    });
}

// Works in two passes. The first collects the texts of the wells that carry the dye and finds the
// unit; the headers are then written with that unit as caption, and the second pass fills the
// cells. Cells of wells without the dye are not touched, so old contents have to be cleared by the
// caller beforehand.
void LoadQuantitiesIDsWellsSheet(std::int32_t dyeCode, VbColor color, SpreadModel& sheet,
                                 const WellInfoArray& wells) {
    common::TrappedVoid("LoadQuantitiesIDsWells", [&] {
        // Plate rows B, D, F and H, as far as the sheet reaches.
        for (int row = 4; row <= sheet.MaxRows(); row += 6)
            sheet.SetBackColor(CellBlock::Range(1, row, sheet.MaxCols(), std::min(row + 2, sheet.MaxRows())),
                               kShading);
        // The caller's redraw setting is kept and put back at the end, so a caller that has
        // already switched drawing off does not find it on again.
        const bool redraw = sheet.ReDraw();
        sheet.SetReDraw(false);
        // Two dye colours are replaced for display: green gets a pure green background, and a blue
        // background gets light blue text in place of black.
        const VbColor back = color == kDyeGreen ? 0x00FF00 : color;
        const VbColor fore = color == kDyeBlue ? kDyeLightBlue : platform::vbcolor::Black;
        std::int32_t units = 0;
        struct Filled {
            int col, line;
            std::string texts[3];
        };
        std::vector<Filled> filled;
        for (std::int16_t i = 0; i < kWellCount; ++i) {
            const WellInfoRec& w = wells[static_cast<std::size_t>(i)];
            // Dye codes are bits, so a well passes when its set shares a bit with dyeCode: a set
            // of 5 passes for code 4 but not for code 2.
            if (!(WellDyeSet(w) & dyeCode)) continue;
            const std::int32_t type = u2::GetWellSampleTypeForDyeLayer(w, dyeCode);
            const std::int16_t rep = u2::GetWellReplicateNumberForDyeLayer(w, dyeCode);
            const double quantity = u2::GetWellSampleQuantityForDyeLayer(w, dyeCode);
            std::int16_t plateRow = 0, plateCol = 0;
            common::modTCUtilities::WellRowColFromIndex(i, plateRow, plateCol);
            // The first standard or unknown with a unit code other than 0 names the unit for the
            // whole sheet; units of later wells are not compared with it.
            if (units == 0 && IsReplicateType(type))
                units = u2::GetWellSampleQuantityCodeForDyeLayer(w, dyeCode);
            std::string sample = GetSampleTypeName(type);
            // Empty wells and types without a table entry have no name and leave their cells as
            // they are.
            if (sample.empty()) continue;
            if (IsReplicateType(type)) sample += " " + std::to_string(rep);
            // The line is where the well's block starts: plate row 2 gives 3 * 2 - 2 = 4, matching
            // the header layout. Just standards show a quantity, so 1500 reads 1.50e+03; other
            // types read N/A.
            filled.push_back(
                {plateCol,
                 3 * plateRow - 2,
                 {sample, type == kSampleTypeStandard ? platform::vb::Format(quantity, "0.00e+00") : "N/A",
                  u2::GetWellSampleIdForDyeLayer(w, dyeCode)}});
        }
        // With no unit found the caption falls back to the plain word, since code 0 would
        // otherwise read Unassigned.
        LoadQuantIDsPlateHeaders(sheet, units != 0 ? GetUnitsString(units) : "Quantity", true);
        // After the line formats of the headers, so that each cell keeps its own alignment.
        const platform::HAlign aligns[] = {platform::HAlign::Center, platform::HAlign::Right,
                                           platform::HAlign::Left};
        for (const Filled& f : filled) {
            for (int k = 0; k < 3; ++k) {
                sheet.SetText(f.col, f.line + k, f.texts[k]);
                sheet.ApplyFormat(CellBlock::Cell(f.col, f.line + k), [&](platform::CellFormat& cf) {
                    cf.hAlign = aligns[k];
                    cf.vAlign = platform::VAlign::Center;
                    cf.bold = true;
                    cf.back = back;
                    cf.fore = fore;
                });
            }
        }
        // Widened to fit, never narrowed.
        for (int col = 0; col <= sheet.MaxCols(); ++col)
            sheet.SetColWidth(col, std::max(sheet.ColWidth(col), sheet.MaxTextColWidth(col)));
        sheet.SetReDraw(redraw);
    });
}

}  // namespace modPSUtils

void PlateEditor::DisplayEPSWellSamplesForWholePlateMode() {
    common::TrappedVoid("DisplayEPSWellSamplesForWholePlateMode", [&] {
        modPSUtils::DisplayWellSamplesForWholePlateMode(workshop.flxgrdSamplePlate, docs.EPSWellInfo);
    });
}

void PlateEditor::DisplayVPSWellSamplesForWholePlateMode() {
    common::TrappedVoid("DisplayVPSWellSamplesForWholePlateMode", [&] {
        modPSUtils::DisplayWellSamplesForWholePlateMode(library.flxgrdDyePlateView, docs.VPSWellInfo);
    });
}

// Draws into the grid's current cell, so the caller selects the cell first. The type is an
// argument but the replicate number is read from the well record, which must therefore already
// hold the number to be shown.
void PlateEditor::DisplayEPSSampleInWell(std::int16_t well, std::int32_t type, FlexGridModel& grid) {
    common::TrappedVoid("DisplayEPSSampleInWell", [&] {
        const WellInfoRec& w = EPSWell(well);
        const std::string key = GetSampleBitmapString(type, well);
        grid.SetCellAlignment(platform::flexalign::CenterCenter);
        grid.SetCellPictureAlignment(platform::flexalign::CenterCenter);
        grid.SetText("");
        SetPicture(grid, key);
        // Other types end here with the text already blanked, so no number stays beside their
        // picture.
        if (!IsReplicateType(type)) return;
        grid.SetCellFontBold(true);
        grid.SetCellForeColor(platform::vbcolor::Black);
        if (eps.EditMode == kWholePlateMode)
            grid.SetText(std::to_string(u2::GetWellReplicateNumberForWholePlateMode(w)));
        else if (eps.EditMode == kPerDyeLayerMode)
            grid.SetText(std::to_string(u2::GetWellReplicateNumberForDyeLayer(w, eps.SelectedDyeLayer)));
    });
}

// Any side other than workshop or library does nothing. The colour is looked up first because the
// sheet fills its cells with it.
void PlateEditor::LoadQuantitiesIDsWells(std::int32_t dyeCode, std::int16_t side) {
    common::TrappedVoid("LoadQuantitiesIDsWells", [&] {
        VbColor color = 0;
        if (side == kWorkshopSide) {
            GetEPSFluorColor(dyeCode, color);
            modPSUtils::LoadQuantitiesIDsWellsSheet(dyeCode, color, workshop.vaSpreadPTSQuantitiesIDs,
                                                    docs.EPSWellInfo);
        } else if (side == kLibrarySide) {
            GetVPSFluorColor(dyeCode, color);
            modPSUtils::LoadQuantitiesIDsWellsSheet(dyeCode, color, library.vaSpreadVPSQuantitiesIDs,
                                                    docs.VPSWellInfo);
        }
    });
}

// Clears before loading, because the load writes just the wells that have the dye. With no fluor
// the sheet stays cleared, and that state is recorded too, so the follow method does not reload
// it.
void PlateEditor::ReloadEPSQuantitiesSheet() {
    common::TrappedVoid("ReloadEPSQuantitiesSheet", [&] {
        modPSUtils::ClearQuantIDsSpread(workshop.vaSpreadPTSQuantitiesIDs);
        if (docs.EPSFluorCount > 0) LoadQuantitiesIDsWells(1, kWorkshopSide);
        epsSheetSource_ = SheetSource{docs.EPSWellInfo, docs.EPSSelFluors, docs.EPSFluorCount};
    });
}

// Reloads when wells, fluors or fluor count differ from the last recorded load, or when no load
// has been recorded yet.
void PlateEditor::FollowEPSWellsInQuantitiesSheet() {
    const SheetSource* last = epsSheetSource_ ? &*epsSheetSource_ : nullptr;
    if (last && last->wells == docs.EPSWellInfo && last->fluors == docs.EPSSelFluors &&
        last->fluorCount == docs.EPSFluorCount)
        return;
    ReloadEPSQuantitiesSheet();
}

// Puts the fluor in slot 0, making the slot if there is none, and sets its id before the SDL code
// is derived and the sheet is reloaded.
void PlateEditor::LoadEPSSelFluor(std::int32_t fluorId, const std::string& userName) {
    common::TrappedVoid("LoadEPSSelFluor", [&] {
        if (docs.EPSSelFluors.empty()) docs.EPSSelFluors.resize(1);
        docs.EPSSelFluors[0].FluorId = fluorId;
        SetEPSFluorCodeForSDL(1);
        modPSUtils::ClearQuantIDsSpread(workshop.vaSpreadPTSQuantitiesIDs);
        if (docs.EPSFluorCount > 0) {
            LoadQuantitiesIDsWells(1, kWorkshopSide);
            // A reference into the document header, so the choice below changes the document as
            // well as the text box. A user name wins over the id: id 9 with a user name takes that
            // name, id 9 without one takes FAM-490, and any other id but 24 without one keeps the
            // name already there.
            std::string& name = docs.EPSDocRec.Header.FluorName;
            if (userName.empty() && fluorId == 9)
                name = "FAM-490";
            else if (userName.empty() && fluorId == 24)
                name = "SYBR-490";
            else if (!userName.empty())
                name = userName;
            workshop.txtEPSQIDsFluorName = name;
        }
        workshop.chkDilutionSeriesEnabled = true;
    });
}

}  // namespace platesetup
