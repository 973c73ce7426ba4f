/*
 * Applies edits to the Workshop plate: adding a sample to a rectangle of wells in one dye layer,
 * taking a dye out of a rectangle, and carrying ID and quantity between the text boxes and the
 * current well. The records in docs.EPSWellInfo hold the data, and the grid, the boxes and
 * eps.WholePlateEnabled are brought in line after a change. Grid rows and columns count from 1 and
 * wells from 0, with WellOf between them. The next replicate numbers and the dilution series boxes
 * are shared state that an add moves on and NarrowSeriesRange pulls back. Cell setters act on the
 * current cell, so row and column must be set first.
 */
#include <algorithm>

#include "common/failure.h"
#include "common/wells.h"
#include "platesetup/plate_edit.h"
#include "platesetup/plate_grid.h"
#include "platesetup/ps_codes.h"
#include "platesetup/ps_utils2.h"
#include "platesetup/well_pictures.h"
#include "platform/ui_service.h"
#include "platform/vbnum.h"

namespace platesetup {

namespace {

namespace u2 = modPSUtils2;
using modPSUtils::kSampleTypeStandard;
using modPSUtils::kSampleTypeUnknown;

constexpr std::int16_t kMaxReplicateNumber = 96;

// A replicate box read as a whole number; a box that is empty or not a number
// reads as 0, so a Standard add never fails half-way on it.
std::int32_t BoxNumber(const std::string& text) {
    double value = 0.0;
    if (platform::vb::ParseNumber(text, value) != 0) return 0;
    std::int32_t out = 0;
    return platform::vb::ToInt32(value, out) == 0 ? out : 0;
}

// Counts wells from 0 along rows of 12: row 1, column 1 gives 0, row 2, column 3 gives 14, and row
// 8, column 12 gives 95. Nothing is checked here, and column 13 of row 1 would pass as well 12, so
// the column has to be valid beforehand.
std::int16_t WellOf(std::int16_t row, std::int16_t col) {
    return static_cast<std::int16_t>((row - 1) * 12 + col - 1);
}

}  // namespace

// Pulls the series range boxes in to the lowest and highest standard numbers found, without ever
// widening a range. Boxes 1 and 6 with standards 3 to 5 become 3 and 5. A negative lookup result
// puts both boxes back to 1.
void PlateEditor::NarrowSeriesRange(const DilutionSeriesRecord& rec) {
    std::int16_t lowest = 0, highest = 0;
    if (GetStdFirstLastRepNumber(lowest, highest) < 0) {
        workshop.txtDilSeriesRepFirst = "1";
        workshop.txtDilSeriesRepLast = "1";
        return;
    }
    // The start quantity goes with the first number of the series, so it is recalculated for the
    // new first number whenever that box changes.
    if (BoxNumber(workshop.txtDilSeriesRepFirst) < lowest) {
        workshop.SetSeriesStartQuantity(CalculateDilutionSeriesStd(lowest, rec));
        workshop.txtDilSeriesRepFirst = std::to_string(lowest);
    }
    if (highest < BoxNumber(workshop.txtDilSeriesRepLast))
        workshop.txtDilSeriesRepLast = std::to_string(highest);
}

// Puts one sample into all wells of the rectangle for layer d. The rectangle is a single replicate
// group: number, quantity and ID are worked out at the top-left well and then written to the
// others. Both refusals come before the first change to a record, so a refused add leaves the
// plate as it was.
void PlateEditor::EditPerDyeLayerAddFluor(std::int32_t d, std::int16_t row1, std::int16_t col1,
                                          std::int16_t row2, std::int16_t col2) {
    common::TrappedVoid("EditPerDyeLayerAddFluor", [&] {
        const std::int32_t t = modPSUtils::GetSampleTypeId(workshop.lstvwSampleSetupTag);
        const std::int16_t next = t == kSampleTypeStandard  ? NextStdRepNumber
                                  : t == kSampleTypeUnknown ? NextUknRepNumber
                                                            : 0;
        // The number 96 can still be given out; 97 is refused. Types other than Standard and
        // Unknown use 0 here and always pass.
        if (next > kMaxReplicateNumber) {
            platform::Ui().ErrorBarMessage(
                "Reached upper limit of replicate numbers for " + modPSUtils::GetSampleTypeName(t) + ".", 1,
                true);
            return;
        }
        // A sample outside every dye layer could never be shown or saved per layer.
        if (d != 1 && d != 2 && d != 4 && d != 8) {
            platform::Ui().ErrorBarMessage("No fluor selected - select a fluor before adding samples.", 1,
                                           true);
            return;
        }
        const std::int32_t u = workshop.SelectedUnits();
        WellInfoRec& topLeft = EPSWell(WellOf(row1, col1));
        // The old record of this layer goes first, so the series and replicate lookups below do
        // not find the top-left well under its former number.
        if (u2::IsWellInDyeLayer(topLeft, d)) u2::RemoveWSRForPSCDyeCode(topLeft, d);
        DilutionSeriesRecord series;
        series.DyeCode = static_cast<std::int16_t>(d);
        GetDilutionSeriesRecord(series);
        std::int16_t r = 0;
        double q = 0.0;
        std::string s;
        platform::FlexGridModel& grid = workshop.flxgrdSamplePlate;
        for (std::int16_t row = row1; row <= row2; ++row) {
            for (std::int16_t col = col1; col <= col2; ++col) {
                const std::int16_t well = WellOf(row, col);
                WellInfoRec& w = EPSWell(well);
                CheckGrid(grid.SetRow(row));
                CheckGrid(grid.SetCol(col));
                grid.SetCellAlignment(platform::flexalign::CenterCenter);
                grid.SetCellPictureAlignment(platform::flexalign::CenterCenter);
                if (!u2::IsWellInDyeLayer(w, d)) u2::AddWSRPerDyeLayer(w, d);
                u2::SetWellSampleTypeForDyeLayer(w, d, t);
                // With a next standard number of 4, a rectangle of 2 by 3 wells gets 4 in all six,
                // and the counter moves on to 5 only once. Other sample types keep number 0,
                // quantity 0 and an empty ID.
                if (row == row1 && col == col1) {
                    if (t == kSampleTypeStandard) {
                        r = NextStdRepNumber;
                        NextStdRepNumber = static_cast<std::int16_t>(r + 1);
                        workshop.txtNewNumber = std::to_string(NextStdRepNumber);
                        // The range grows to take in the new number: boxes 1 and 3 with number 4
                        // become 1 and 4. Growing downwards also moves the start quantity, as the
                        // series then begins at r.
                        if (BoxNumber(workshop.txtDilSeriesRepLast) < r)
                            workshop.txtDilSeriesRepLast = std::to_string(r);
                        if (BoxNumber(workshop.txtDilSeriesRepFirst) > r) {
                            q = CalculateDilutionSeriesStd(r, series);
                            workshop.SetSeriesStartQuantity(q);
                            workshop.txtDilSeriesRepFirst = std::to_string(r);
                        }
                    } else if (t == kSampleTypeUnknown) {
                        r = NextUknRepNumber;
                        NextUknRepNumber = static_cast<std::int16_t>(r + 1);
                        workshop.txtNewNumber = std::to_string(NextUknRepNumber);
                    }
                    if (t == kSampleTypeStandard || t == kSampleTypeUnknown)
                        s = GetReplicateSampleIDPerDyeLayer(r, t);
                    if (t == kSampleTypeStandard) {
                        q = GetReplicateQuantityPerDyeLayer(r);
                        // Only a number new to this layer takes its ID and quantity from the
                        // series. A number already in use keeps the values looked up above, so its
                        // replicates stay alike.
                        if (workshop.chkDilutionSeries && !IsReplicatePerDyeLayer(r, t) &&
                            BoxNumber(workshop.txtDilSeriesRepFirst) <= r &&
                            r <= BoxNumber(workshop.txtDilSeriesRepLast)) {
                            s = workshop.txtSeriesID;
                            workshop.ManageAccessControlDilutionSeries();
                            // The flag is read after the access control call, not before it. While
                            // it is false, the quantity looked up for the number stands.
                            if (workshop.dilutionApplyEnabled) q = CalculateDilutionSeriesStd(r, series);
                        }
                    }
                }
                // The type and number are stored before the well is drawn; quantity, units and ID
                // follow.
                u2::SetWellReplicateNumberForDyeLayer(w, d, r);
                DisplayEPSSampleInWell(well, t, grid);
                u2::SetWellSampleQuantityForDyeLayer(w, d, q);
                u2::SetWellSampleQuantityCodeForDyeLayer(w, d, u);
                u2::SetWellSampleIdForDyeLayer(w, d, s);
            }
        }
        if (workshop.chkDilutionSeries) NarrowSeriesRange(series);
        eps.WholePlateEnabled = modPSUtils::IsWholePlateModeEnabled(docs.EPSWellInfo);
        modPSUtils::ClearQuantIDsSpread(workshop.vaSpreadPTSQuantitiesIDs);
        LoadQuantitiesIDsWells(eps.SelectedDyeLayer, kWorkshopSide);
    });
}

// Takes layer d out of the wells of the rectangle. Wells without that layer are skipped, so their
// records and cells stay untouched.
void PlateEditor::RemoveFluorFromWellsPerDyeLayer(std::int32_t d, std::int16_t row1, std::int16_t col1,
                                                  std::int16_t row2, std::int16_t col2) {
    common::TrappedVoid("RemoveFluorFromWellsPerDyeLayer", [&] {
        for (std::int16_t row = row1; row <= row2; ++row) {
            for (std::int16_t col = col1; col <= col2; ++col) {
                const std::int16_t well = WellOf(row, col);
                WellInfoRec& w = EPSWell(well);
                if (!u2::IsWellInDyeLayer(w, d)) continue;
                // The record must go before the dyes are counted, because the count decides the
                // picture. A well with codes 1 and 2 that loses 1 still counts one dye and is
                // redrawn; a well that loses its only dye counts 0 and gets the empty picture.
                u2::RemoveWSRForPSCDyeCode(w, d);
                RemoveSampleFromWellPerDyeLayer(
                    row, col, modPSUtils::GetNumberOfFluorsInWell(well, docs.EPSWellInfo) == 0);
            }
        }
        if (workshop.chkDilutionSeries) {
            DilutionSeriesRecord series;
            series.DyeCode = static_cast<std::int16_t>(d);
            GetDilutionSeriesRecord(series);
            NarrowSeriesRange(series);
        }
        eps.WholePlateEnabled = modPSUtils::IsWholePlateModeEnabled(docs.EPSWellInfo);
    });
}

// Clears the cell text in either case, since the text belongs to the removed sample, and then
// shows the empty picture or the dyes that remain. The record itself must already have been
// changed by the caller.
void PlateEditor::RemoveSampleFromWellPerDyeLayer(std::int16_t row, std::int16_t col, bool wellEmpty) {
    common::TrappedVoid("RemoveSampleFromWellPerDyeLayer", [&] {
        platform::FlexGridModel& grid = workshop.flxgrdSamplePlate;
        CheckGrid(grid.SetRow(row));
        CheckGrid(grid.SetCol(col));
        grid.SetCellAlignment(platform::flexalign::CenterCenter);
        grid.SetCellPictureAlignment(platform::flexalign::CenterCenter);
        grid.SetText("");
        if (wellEmpty)
            CheckGrid(grid.SetCellPicture("Empty"));
        else
            modPSUtils::LoadPSWellDyesBitmap(WellOf(row, col), docs.EPSWellInfo, grid, docs.EPSSelFluors);
    });
}

// Gives the 0-based index of the well named in the box, or -1 if the name is blank, cannot be
// parsed or lies outside rows 1 to 8 and columns 1 to 12.
std::int16_t PlateEditor::GetCurrentWellIndex() {
    std::int16_t index = -1;
    common::TrappedVoid("GetCurrentWellIndex", [&] {
        std::string name = workshop.txtFirstRepRowCol;
        // A name of spaces only is erased whole here, since the search finds nothing and returns
        // npos; the next line then works on an empty string.
        name.erase(0, name.find_first_not_of(' '));
        name.erase(name.find_last_not_of(' ') + 1);
        if (name.empty()) return;
        std::int16_t row = 0, col = 0;
        if (common::modTCUtilities::ParseWellName(name, row, col) != 0) return;
        if (row < 1 || row > 8 || col < 1 || col > 12) return;
        index = WellOf(row, col);
    });
    return index;
}

// Writes the ID to the current well and passes it on to its replicates. Whole-plate mode needs
// equal IDs within a replicate group, so its flag is worked out again.
void PlateEditor::SetCurrentWellID() {
    common::TrappedVoid("SetCurrentWellID", [&] {
        const std::int16_t w = GetCurrentWellIndex();
        SetEPSSampleIdentifier(w, workshop.txtSampleID);
        UpdateEPSRepsID(w, workshop.txtSampleID);
        if (eps.EditMode == kPerDyeLayerMode)
            eps.WholePlateEnabled = modPSUtils::IsWholePlateModeEnabled(docs.EPSWellInfo);
    });
}

void PlateEditor::SetCurrentWellQty() {
    common::TrappedVoid("SetCurrentWellQty", [&] {
        std::string text =
            platform::vb::IsNumeric(workshop.txtStandardQuantity) ? workshop.txtStandardQuantity : "0";
        double q = 0.0;
        if (platform::vb::ParseNumber(text, q) != 0) q = 0.0;  // beyond a double: nothing sensible to store
        // In scientific notation the stored value is rounded to what the format shows: 1234.5678
        // becomes 1.235e+03 and is stored as 1235.
        if (workshop.chkbxNotations) {
            text = platform::vb::Format(q, "0.000e+00");
            platform::vb::ParseNumber(text, q);
        }
        // Zero stays zero instead of being raised to the lower limit, so DisplayEPSWellData can
        // still mark it as a missing quantity.
        if (q != 0.0) q = std::clamp(q, 1e-45, 1e38);
        // The index has to be taken before DisplayEPSWellData runs, because that method clears and
        // refills the name box it is read from.
        const std::int16_t w = GetCurrentWellIndex();
        SetEPSSampleQuantity(w, q);
        DisplayEPSWellData(w, false);
        UpdateEPSRepsQuantity(w, q);
        if (eps.EditMode == kPerDyeLayerMode)
            eps.WholePlateEnabled = modPSUtils::IsWholePlateModeEnabled(docs.EPSWellInfo);
    });
}

void PlateEditor::DisplayEPSWellData(std::int16_t well, bool clearOnly) {
    common::TrappedVoid("DisplayEPSWellData", [&] {
        // All boxes are emptied and locked first, so every early return below leaves a consistent
        // blank state.
        workshop.txtFirstRepRowCol.clear();
        workshop.txtSampleID.clear();
        workshop.txtStandardQuantity.clear();
        workshop.SetStandardQuantityEnable(false);
        workshop.SetSampleIDEnable(false);
        if (clearOnly || well == -1) return;
        common::modTCUtilities::RowColPair pair;
        const WellInfoRec& w = EPSWell(well);
        workshop.txtFirstRepRowCol = common::modTCUtilities::WellNameFromIndex(pair, well);
        // A well outside the selected layer still shows its name, but no sample data. In
        // whole-plate mode the layer does not matter.
        if (!u2::IsWellInDyeLayer(w, eps.SelectedDyeLayer) && eps.EditMode != kWholePlateMode) return;
        const std::int32_t type = GetEPSSampleTypeInWell(well);
        if (type == modPSUtils::kSampleTypeEmpty) return;
        workshop.txtSampleID = GetEPSSampleIDInWell(well);
        if (type == kSampleTypeStandard) {
            // While a dilution series is on, ID and quantity are shown but stay locked.
            if (!workshop.chkDilutionSeries) {
                workshop.SetStandardQuantityEnable(true);
                workshop.SetSampleIDEnable(true);
            }
            const double q = GetEPSSampleQuantity(well);
            workshop.SetStandardQuantity(q);
            if (q == 0.0 && !workshop.standardQuantityLocked)
                workshop.standardQuantityBack = platform::vbcolor::Yellow;
        } else if (!workshop.chkDilutionSeries) {
            workshop.SetSampleIDEnable(true);
        }
    });
}

}  // namespace platesetup
