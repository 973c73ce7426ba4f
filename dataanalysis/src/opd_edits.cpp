// Post-run edits of the plate setup stored with the data: loading a well into the
// edit grid, the change test, replicate numbering and conflicts, the units as
// collected and as edited, and the modified-well listing of the settings window.
#include "analysis/data_analyst.h"
#include "analysis/user_settings.h"
#include "common/failure.h"
#include "common/wells.h"
#include "dataanalysis/frmData.h"
#include "dataanalysis/opd_utils.h"
#include "edit_texts.h"
#include "platesetup/plate_edit.h"
#include "platesetup/ps_codes.h"
#include "platesetup/ps_utils2.h"
#include "platform/vbnum.h"

#include <algorithm>

namespace dataanalysis {

namespace u2 = platesetup::modPSUtils2;
namespace ps = platesetup::modPSUtils;
using common::Trapped;
using common::TrappedVoid;
using edits::kNotApplicable;
using edits::QuantityText;
using edits::TakesReplicates;
using opticaldata::PSDocRec;
using opticaldata::WellInfoRec;

namespace {

std::string WellName(std::int16_t wellIndex) {
    common::modTCUtilities::RowColPair pair;
    return common::modTCUtilities::WellNameFromIndex(pair, wellIndex);
}

}  // namespace

// Fills row 1 of the edit grid: type, replicate, quantity and identifier in columns 1 to 4, with
// Apply to Replicates in column 5. RemoveMWUnchangedWellRows compares these cells as text, so the
// formatting here and there must stay identical or an untouched well would count as edited. A well
// outside the setup returns early and leaves the grid as it was.
std::int32_t modOPDUtils::DisplayWellForPostRunEdit(std::int16_t column, std::int16_t row) {
    return Trapped("DisplayWellForPostRunEdit", [&]() -> std::int32_t {
        const std::int16_t wellIndex = common::modTCUtilities::WellIndexFromRowCol(row, column);
        if (!IsWellInSDL(wellIndex)) return kStatusNothingToEdit;
        std::int32_t type = 0;
        std::string identifier;
        std::int16_t replicate = 0;
        double quantity = 0.0;
        GetSampleData(wellIndex, type, identifier, replicate, quantity, analysedDyeCode());
        TrimToEmptyIfBlank(identifier);
        platform::SpreadModel& edit = data_.vaSpreadVDEdit;
        // This label is how the later steps know which well the grid describes: the change test
        // and UpdateDAEditedWells both parse it back into a well index. It has to change together
        // with the row.
        data_.lblPREWellID = WellName(wellIndex);
        const bool replicates = TakesReplicates(type);
        const bool standard = type == ps::kSampleTypeStandard;
        edit.SetText(1, 1, ps::GetSampleTypeName(type));
        edit.SetText(2, 1, replicates ? std::to_string(replicate) : kNotApplicable);
        edit.SetLock(platform::CellBlock::Cell(2, 1), !replicates);
        edit.SetText(3, 1, standard ? QuantityText(quantity) : kNotApplicable);
        // Only a standard has an editable quantity; for other types the cell holds the
        // not-applicable marker and is locked, so the marker stays there for the comparisons and
        // for entry 0.
        edit.SetLock(platform::CellBlock::Cell(3, 1), !standard);
        edit.SetText(4, 1, identifier);
        edit.SetLock(platform::CellBlock::Cell(4, 1), false);
        edit.SetLock(platform::CellBlock::Cell(5, 1), !replicates);
        // Raised last, so that listeners find the complete row and not a mix of two wells.
        data_.Changed.Raise();
        return 0;
    });
}

// Merges edited wells into the record by well index, the newer copy replacing the older. If the
// record holds wells 3 and 7 and the edit brings 7 and 9, well 7 is replaced, 9 is added and the
// count goes from 2 to 3.
void modOPDUtils::LoadUDARModWells(opticaldata::PlateSetupPostRunEditRec& record,
                                   const std::vector<WellInfoRec>& edited) {
    TrappedVoid("LoadUDARModWells", [&] {
        if (record.EditedWellCount <= 0) {
            record.Wells = edited;
            record.EditedWellCount = static_cast<std::int32_t>(edited.size());
            return;
        }
        // The count decides how many wells are valid. Bringing the vector to that size first keeps
        // both in step, so that an appended well lands at the position the raised count covers.
        record.Wells.resize(static_cast<std::size_t>(record.EditedWellCount));
        for (const WellInfoRec& well : edited) {
            auto same = std::ranges::find_if(
                record.Wells, [&](const WellInfoRec& w) { return w.WellIndex == well.WellIndex; });
            if (same != record.Wells.end()) {
                *same = well;
            } else {
                record.Wells.push_back(well);
                record.EditedWellCount += 1;
            }
        }
    });
}

// Two rows conflict when they share type and replicate number but differ in identifier or, for
// standards, in quantity. The cells are compared as text, so 5 and 5.0 count as different. The
// search stops at the first conflict, and the two row numbers, counted from 1, are set only then.
std::int32_t modOPDUtils::CheckForRepConflicts(std::int16_t& rowA, std::int16_t& rowB) {
    return Trapped("CheckForRepConflicts", [&]() -> std::int32_t {
        const platform::SpreadModel& edit = data_.vaSpreadVDEdit;
        const int rows = edit.DataRowCnt();
        for (int listed = 1; listed <= rows; ++listed) {
            // Testing the outer row is enough: the inner row must have the same replicate text, so
            // it cannot be the marker either.
            if (edit.Text(2, listed) == kNotApplicable) continue;
            for (int k = 1; k <= rows; ++k) {
                if (k == listed || edit.Text(2, k) != edit.Text(2, listed) ||
                    edit.Text(1, k) != edit.Text(1, listed))
                    continue;
                const bool conflict =
                    edit.Text(4, k) != edit.Text(4, listed) ||
                    (edit.Text(1, k) == "Standard" && edit.Text(3, k) != edit.Text(3, listed));
                if (!conflict) continue;
                rowA = static_cast<std::int16_t>(listed);
                rowB = static_cast<std::int16_t>(k);
                return kStatusReplicateConflict;
            }
        }
        return 0;
    });
}

// Finds the lowest number from 1 to 96 that no well of this type uses, judged by the first sample
// of each well. With 1, 2 and 4 taken the result is 3; with all 96 taken it is 97.
std::int16_t modOPDUtils::GetNextReplicateNumber(std::int32_t sampleType) {
    std::int16_t next = 0;
    TrappedVoid("GetNextReplicateNumber", [&] {
        const PSDocRec doc = workingPlate();
        // Indexed directly by replicate number, which leaves entry 0 unused. The range test below
        // keeps replicate 0, meaning none, and numbers above 96 out of the table.
        std::vector<bool> used(98, false);
        for (const WellInfoRec& w : platesetup::modPSUtils::DocumentWells(doc)) {
            const opticaldata::WellSampleRecord& first = w.Samples.front();
            if (first.SampleTypeId == sampleType && first.ReplicateNumber >= 1 && first.ReplicateNumber <= 96)
                used[static_cast<std::size_t>(first.ReplicateNumber)] = true;
        }
        next = 1;
        while (next <= 96 && used[static_cast<std::size_t>(next)]) ++next;
    });
    return next;
}

// The text is both input and output. It is replaced only when its units differ from the collected
// ones, and the result tells whether that happened. If no collected well is in the analysed layer,
// the text stays as passed and the result is false.
bool modOPDUtils::GetOrigUnits(std::string& units) {
    bool differs = false;
    TrappedVoid("GetOrigUnits", [&] {
        PSDocRec collected;
        analyst_.QueryODMasterRecPSDocRecOriginal(collected);
        const std::int32_t dyeCode = analysedDyeCode();
        for (const WellInfoRec& w : platesetup::modPSUtils::DocumentWells(collected)) {
            if (!u2::IsWellInDyeLayer(w, dyeCode)) continue;
            const std::int32_t code = u2::GetWellSampleQuantityCodeForDyeLayer(w, dyeCode);
            // Compared by identifier and not by spelling, so a text that maps to the same code is
            // left as the caller wrote it.
            if (ps::GetUnitsIdentifier(units) != code) {
                units = ps::GetUnitsString(code);
                differs = true;
            }
            // The first well of the layer decides, on the premise that a layer uses one unit
            // throughout. ApplyNewUnitsToSDL keeps to this by giving the whole layer the same
            // code.
            return;
        }
    });
    return differs;
}

void modOPDUtils::GetUnitChangeForDL(std::int32_t /*fluorIndex*/, std::int32_t& originalCode,
                                     std::int32_t& editedCode) {
    TrappedVoid("GetUnitChangeForDL", [&] {
        // Both codes start at 0, so a caller that finds no stored edits sees two equal values and
        // hence no change of units.
        originalCode = 0;
        editedCode = 0;
        opticaldata::PlateSetupPostRunEditRec edits;
        analysis::QueryOD_UDARPlateSetupPostRunEditRec(analyst_, edits);
        if (edits.EditedWellCount <= 0 || edits.Wells.empty()) return;
        PSDocRec collected;
        analyst_.QueryODMasterRecPSDocRecOriginal(collected);
        editedCode = edits.Wells.front().Samples.front().QuantityCode;
        originalCode = collected.WellInfos.at(0).Samples.front().QuantityCode;
    });
}

void modOPDUtils::ApplyUnitFactorToUknQuant(std::int16_t wellIndex, double factor, double& quantity) {
    TrappedVoid("ApplyUnitFactorToUknQuant", [&] {
        auto entry = std::ranges::find_if(uknQuantities_,
                                          [&](const UknQuantityRec& r) { return r.WellIndex == wellIndex; });
        if (entry == uknQuantities_.end()) return;
        // The stored value itself is scaled, so a later change of units continues from the current
        // units: 2 becomes 2000 with factor 1000 and returns to 2 with 0.001. When the well has no
        // entry, the quantity argument keeps what the caller put in, and ApplyNewUnitsToSDL relies
        // on that.
        entry->Quantity = std::clamp(entry->Quantity * factor, 1e-45, 1e38);
        quantity = entry->Quantity;
    });
}

// Appends a record for each sample that differs from the collected one and returns whether there
// was any. Samples are paired by position, so both wells must list their dyes in the same order.
bool modOPDUtils::LoadMWVASRecs(std::vector<ModifiedWellVASRec>& list, const WellInfoRec& edited,
                                const WellInfoRec& original) {
    bool any = false;
    TrappedVoid("LoadMWVASRecs", [&] {
        const std::string fluor = GetDAFluorName();
        for (std::int16_t k = 0; k < edited.SampleCount; ++k) {
            const opticaldata::WellSampleRecord& e = edited.Samples.at(static_cast<std::size_t>(k));
            const opticaldata::WellSampleRecord& o = original.Samples.at(static_cast<std::size_t>(k));
            bool changed = e.SampleId != o.SampleId || e.SampleTypeId != o.SampleTypeId ||
                           e.ReplicateNumber != o.ReplicateNumber;
            // A non-zero quantity in other units is another amount unless it converts
            // exactly (5 ng as 5000 pg); 5 ng made 5 pg is listed.
            const bool otherUnits = e.QuantityCode != o.QuantityCode && e.Quantity != 0.0;
            if (!changed && (e.Quantity != o.Quantity || otherUnits)) {
                if (e.QuantityCode == o.QuantityCode) {
                    changed = true;
                } else {
                    double factor = 0.0;
                    ps::CalculateUnitsConversionFactor(o.QuantityCode, e.QuantityCode, factor);
                    // Without a conversion the two amounts cannot be compared, so the sample
                    // counts as changed. Otherwise the match must be exact: with factor 1000, an
                    // original 5 equals an edited 5000 but not an edited 5.
                    changed = factor == 0.0 || factor * o.Quantity != e.Quantity;
                }
            }
            if (!changed) continue;
            ModifiedWellVASRec rec;
            rec.WellIndex = edited.WellIndex;
            rec.FluorName = fluor;
            rec.DyeCode = e.PSCDyeCode;
            rec.SampleType = e.SampleTypeId;
            rec.SampleId = e.SampleId;
            // Wells store 0 for a missing quantity or replicate. The markers make the listing show
            // a blank cell there instead of a zero.
            rec.Quantity = e.Quantity == 0.0 ? kNoQuantity : e.Quantity;
            rec.ReplicateNumber = e.ReplicateNumber == 0 ? kNoReplicate : e.ReplicateNumber;
            // An element 0 of type 0 marks the list as empty: the first record takes its place.
            if (!list.empty() && list.front().SampleType == 0)
                list.front() = rec;
            else
                list.push_back(rec);
            any = true;
        }
    });
    return any;
}

void modOPDUtils::SortListModifiedWellVASRecs(std::vector<ModifiedWellVASRec>& list) {
    TrappedVoid("SortListModifiedWellVASRecs", [&] {
        // Orders by well and then by dye code. The sort is stable, so two records for the same
        // well and dye keep the order in which they were added.
        std::ranges::stable_sort(list, [](const ModifiedWellVASRec& a, const ModifiedWellVASRec& b) {
            return a.WellIndex != b.WellIndex ? a.WellIndex < b.WellIndex : a.DyeCode < b.DyeCode;
        });
    });
}

// Writes each record into a pair of rows, the modified values on row k and the collected ones on k
// + 1. A well already listed under the same dye name keeps its pair, so repeated edits update it
// instead of adding to the list. The list is sorted in place, which means entry 0 may be another
// well afterwards.
void modOPDUtils::UpdateMWParamsRow(std::vector<ModifiedWellVASRec>& list) {
    TrappedVoid("UpdateMWParamsRow", [&] {
        PSDocRec collected;
        analyst_.QueryODMasterRecPSDocRecOriginal(collected);
        SortListModifiedWellVASRecs(list);
        platform::SpreadModel& grid = links_.settings->ModifiedWellsGrid();
        for (const ModifiedWellVASRec& rec : list) {
            const std::string well = WellName(rec.WellIndex);
            const WellInfoRec* original = FindWell(collected, rec.WellIndex);
            int k = 0;
            if (grid.MaxRows() < 1) {
                k = 1;
                grid.SetMaxRows(2);
            } else {
                for (int row = 1; row <= grid.MaxRows() && k == 0; row += 2) {
                    if (grid.Text(1, row) == rec.FluorName && grid.Text(2, row) == well) {
                        k = row;
                    } else if (grid.Text(1, row).empty()) {
                        k = row;
                        // The free pair becomes the end of the grid. Setting k also ends the
                        // search loop.
                        grid.SetMaxRows(row + 1);
                    }
                }
                if (k == 0) {
                    // Keeps k odd so that pairs start on rows 1, 3, 5 and so on: 4 rows give k =
                    // 5, and 5 rows give k = 7. The lookup above and ApplyFactorToModWells both
                    // step by two from row 1 and would miss a pair that starts on an even row.
                    k = grid.MaxRows() % 2 == 0 ? grid.MaxRows() + 1 : grid.MaxRows() + 2;
                    grid.SetMaxRows(k + 1);
                }
            }
            grid.SetText(0, k, "MODIFIED");
            grid.SetText(0, k + 1, "Original");
            grid.SetText(1, k, rec.FluorName);
            grid.SetText(2, k, well);
            grid.SetText(3, k, ps::GetSampleTypeName(rec.SampleType));
            grid.SetText(5, k, rec.Quantity == kNoQuantity ? "" : QuantityText(rec.Quantity));
            grid.SetText(4, k,
                         rec.ReplicateNumber == kNoReplicate ? "" : std::to_string(rec.ReplicateNumber));
            grid.SetText(6, k, rec.SampleId);
            // A well that the collected plate does not contain has nothing to fill the lower row
            // with; its modified row is still listed.
            if (original == nullptr) continue;
            const opticaldata::WellSampleRecord& first = original->Samples.front();
            grid.SetText(3, k + 1, ps::GetSampleTypeName(first.SampleTypeId));
            grid.SetText(5, k + 1, first.Quantity == 0.0 ? "" : QuantityText(first.Quantity));
            grid.SetText(4, k + 1, first.ReplicateNumber == 0 ? "" : std::to_string(first.ReplicateNumber));
            grid.SetText(6, k + 1, first.SampleId);
        }
    });
}

void modOPDUtils::InitializeModWellsParamsFromOPD() {
    TrappedVoid("InitializeModWellsParamsFromOPD", [&] {
        // The single default record is the placeholder that LoadMWVASRecs overwrites with the
        // first changed sample. The test of "any" further down stops it from reaching the listing
        // when nothing has changed.
        std::vector<ModifiedWellVASRec> list(1);
        PSDocRec collected;
        analyst_.QueryODMasterRecPSDocRecOriginal(collected);
        opticaldata::PlateSetupPostRunEditRec edits;
        analysis::QueryOD_UDARPlateSetupPostRunEditRec(analyst_, edits);
        if (edits.EditedWellCount <= 0 || edits.Wells.empty()) return;
        // A change of units alone can be undone as well, yet it may list no wells: 5 ng stored as
        // 5000 pg is not a changed sample. The restore picture is therefore enabled here, before
        // the wells are compared.
        if (edits.Wells.front().Samples.front().QuantityCode !=
            collected.WellInfos.at(0).Samples.front().QuantityCode)
            data_.m_picRestoreOriginalDefinition.SetPictureEnabled(true);
        bool any = false;
        // Takes the smaller of the count and the vector size, so that a count larger than the
        // vector cannot lead to a read past its end.
        const auto count =
            std::min<std::size_t>(static_cast<std::size_t>(edits.EditedWellCount), edits.Wells.size());
        for (std::size_t i = 0; i < count; ++i) {
            const WellInfoRec& edited = edits.Wells[i];
            const WellInfoRec* original = FindWell(collected, edited.WellIndex);
            if (original != nullptr && LoadMWVASRecs(list, edited, *original)) any = true;
        }
        if (!any) return;
        UpdateMWParamsRow(list);
        data_.m_picRestoreOriginalDefinition.SetPictureEnabled(true);
    });
}

// Compares row 1 of the edit grid with the well as it stands and returns whether anything differs.
// The argument separately reports a difference that calls for re-analysis. It is only ever set to
// true here, so the caller must start it at false.
bool modOPDUtils::RemoveMWUnchangedWellRows(bool& changed) {
    bool differs = false;
    TrappedVoid("RemoveMWUnchangedWellRows", [&] {
        const std::int32_t dyeCode = analysedDyeCode();
        std::int16_t row = 0;
        std::int16_t column = 0;
        common::modTCUtilities::ParseWellName(data_.lblPREWellID, row, column);
        const std::int16_t wellIndex = common::modTCUtilities::WellIndexFromRowCol(row, column);
        std::int32_t type = 0;
        std::string identifier;
        std::int16_t replicate = 0;
        double quantity = 0.0;
        GetSampleData(wellIndex, type, identifier, replicate, quantity, dyeCode);
        TrimToEmptyIfBlank(identifier);
        platform::SpreadModel& edit = data_.vaSpreadVDEdit;
        const std::string typeName = ps::GetSampleTypeName(type);
        bool result = false;
        if (edit.Text(1, 1) != typeName) {
            // With the type unchanged, a replicate difference already settles the matter; the
            // quantity is looked at only when the replicate is the same and the well is a
            // standard.
            result = changed = true;
        } else if (TakesReplicates(type)) {
            if (edit.Text(2, 1) != std::to_string(replicate))
                result = changed = true;
            else if (type == ps::kSampleTypeStandard && edit.Text(3, 1) != QuantityText(quantity))
                result = changed = true;
        }
        // A new identifier makes the row an edit but leaves the argument alone, since a name does
        // not affect the calculated results.
        if (!result && edit.Text(4, 1) != identifier) result = true;
        // Nothing differs, so the whole edit grid is emptied, and UpdateDAEditedWells returns
        // kStatusNothingToEdit.
        if (!result) edit.ClearText(platform::CellBlock::Range(1, 1, edit.MaxCols(), edit.MaxRows()));
        differs = result;
    });
    return differs;
}

}  // namespace dataanalysis
