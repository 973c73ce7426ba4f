// Applying a post-run edit of the plate setup: the edited well, its previous and
// new replicate groups, the stored edit record and the re-analysis; the undo of
// every edit; and a change of the standards' units with its conversions.
#include "analysis/amp_analysis.h"
#include "analysis/data_analyst.h"
#include "analysis/std_curve.h"
#include "analysis/user_settings.h"
#include "common/failure.h"
#include "common/sci_num.h"
#include "common/wells.h"
#include "dataanalysis/frmData.h"
#include "dataanalysis/opd_utils.h"
#include "edit_texts.h"
#include "platesetup/plate_edit.h"
#include "platesetup/ps_codes.h"
#include "platesetup/ps_utils2.h"
#include "platform/ui_service.h"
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
using opticaldata::WellSampleRecord;

namespace {

// Zero and negative input also come back as 1e-45, so a standard typed as 0 is stored as a tiny
// positive amount and not as the 0 that CarryInto writes for "no quantity". A caller that wants 0
// to stay 0 must test for it first, as ApplyNewUnitsToSDL does.
double Limited(double quantity) {
    return std::clamp(quantity, 1e-45, 1e38);
}

// The pointer leads into the well's own Samples, so it holds only while that well stays in place
// and its sample list is not resized. A null result means the well has no sample for the dye, and
// the callers here then leave the well's samples as they are.
WellSampleRecord* FirstSampleOf(WellInfoRec& well, std::int32_t dyeCode) {
    for (WellSampleRecord& s : well.Samples)
        if (s.PSCDyeCode == dyeCode) return &s;
    return nullptr;
}

// The copy of the well in the edited list, taken from the working plate when not there yet.
WellInfoRec& EditedCopy(std::vector<WellInfoRec>& editedWells, const WellInfoRec& well) {
    // Matching by well index keeps one copy per well even when several dye layers reach it. A
    // second copy would start again from the working plate and lack the changes already made for
    // the earlier layer.
    auto found = std::ranges::find_if(editedWells,
                                      [&](const WellInfoRec& w) { return w.WellIndex == well.WellIndex; });
    if (found != editedWells.end()) return *found;
    editedWells.push_back(well);
    // The reference lasts only until the next well is added, since the vector may then reallocate.
    // Use it at once, as the calls to CarryInto do.
    return editedWells.back();
}

// Entry 0's quantity in a well of other units; the "no quantity" marker is never scaled.
double CarriedQuantity(const ModifiedWellVASRec& entry, double factor) {
    if (entry.Quantity == kNoQuantity) return kNoQuantity;
    // A factor of 0 means that no conversion applies, so the number passes through unchanged: 5
    // with factor 1000 becomes 5000, while 5 with factor 0 stays 5.
    return factor != 0.0 ? entry.Quantity * factor : entry.Quantity;
}

// Copies the edit into the first sample of the dye. The type and replicate are written for members
// of the previous group, which move along with the edited well; members of the new group already
// match on both. The "none" markers of the entry turn into 0 here, because that is how a well
// record stores a missing replicate or quantity.
void CarryInto(WellInfoRec& copy, std::int32_t dyeCode, const ModifiedWellVASRec& entry, double factor,
               bool withTypeAndReplicate) {
    WellSampleRecord* sample = FirstSampleOf(copy, dyeCode);
    if (sample == nullptr) return;
    if (withTypeAndReplicate) {
        sample->SampleTypeId = entry.SampleType;
        sample->ReplicateNumber = entry.ReplicateNumber == kNoReplicate ? 0 : entry.ReplicateNumber;
    }
    const double quantity = CarriedQuantity(entry, factor);
    sample->Quantity = quantity == kNoQuantity ? 0.0 : quantity;
    sample->SampleId = entry.SampleId;
}

}  // namespace

std::vector<std::int32_t> modOPDUtils::dyeCodesToVisit(bool allDyeLayers) const {
    if (!allDyeLayers) return {analysedDyeCode()};
    const PSDocRec doc = workingPlate();
    std::vector<std::int32_t> codes;
    // Dye codes are single bits, so three selected dyes give 1, 2 and 4. The cap of four keeps the
    // highest code at 8.
    for (std::int32_t i = 0; i < std::min(doc.Header.SelFluorCount, 4); ++i) codes.push_back(1 << i);
    return codes;
}

// Runs the change test, the conflict check, the build of the edited wells, one store, the display
// refresh and then the re-analysis. Edited wells gather in a local record that is stored only
// after the row loop, so a Cancel on the way leaves the stored edits as they were. The result is
// one of the two early-exit statuses or the status of the re-analysis.
std::int32_t modOPDUtils::UpdateDAEditedWells(bool allDyeLayers) {
    std::int32_t status = 0;
    TrappedVoid("UpdateDAEditedWells", [&] {
        // Set by the change test when the type, the replicate or a standard's quantity differs. A
        // new sample identifier alone leaves it false, so such an edit is stored and shown but
        // skips the re-analysis at the end.
        bool affected = false;
        if (!RemoveMWUnchangedWellRows(affected)) {
            status = kStatusNothingToEdit;
            return;
        }
        data_.m_picRestoreOriginalDefinition.SetPictureEnabled(true);
        platform::SpreadModel& edit = data_.vaSpreadVDEdit;
        const int rows = edit.DataRowCnt();
        if (rows > 1) {
            std::int16_t a = 0;
            std::int16_t b = 0;
            if (CheckForRepConflicts(a, b) == kStatusReplicateConflict) {
                platform::Ui().MsgBox(" Rows " + std::to_string(a) + " and " + std::to_string(b) +
                                          " have conflicting data for the same replicate.  Please correct.",
                                      platform::mb::OKOnly);
                status = kStatusEditStopped;
                return;
            }
        }
        if (rows < 1) return;
        const std::string fluor = GetDAFluorName();
        const std::int32_t dyeCode = analysedDyeCode();
        opticaldata::PlateSetupPostRunEditRec record;
        std::int16_t replicate = 0;
        for (int i = 1; i <= rows; ++i) {
            std::int16_t plateRow = 0;
            std::int16_t plateColumn = 0;
            common::modTCUtilities::ParseWellName(data_.lblPREWellID, plateRow, plateColumn);
            const std::int16_t wellIndex = common::modTCUtilities::WellIndexFromRowCol(plateRow, plateColumn);
            std::vector<WellInfoRec> editedWells(1);
            GetWellInfoRec(wellIndex, editedWells[0]);
            // The old type, replicate and quantity must be read before the sample loop below
            // overwrites this copy. ChangeOrigRepDefinition needs the old pair to find the other
            // members of the group the well is leaving.
            const std::int32_t previousType = u2::GetWellSampleTypeForDyeLayer(editedWells[0], dyeCode);
            const std::int16_t previousReplicate =
                u2::GetWellReplicateNumberForDyeLayer(editedWells[0], dyeCode);
            const double previousQuantity = u2::GetWellSampleQuantityForDyeLayer(editedWells[0], dyeCode);
            const std::int32_t analysedUnits =
                u2::GetWellSampleQuantityCodeForDyeLayer(editedWells[0], dyeCode);

            const std::int32_t newType = GetDASampleTypeId(edit.Text(1, i));
            if (TakesReplicates(newType))
                replicate = static_cast<std::int16_t>(platform::vb::Val(edit.Text(2, i)));
            const bool applyToReplicates = edit.Value(5, i) != 0.0;
            // Joining an existing group without Apply to Replicates could leave members of one
            // group with different data. On OK the well therefore gets the lowest free number for
            // its type: with 1, 2 and 3 in use it becomes 4.
            if (!applyToReplicates && TakesReplicates(newType) &&
                IsReplicateGroupDefined(replicate, newType, dyeCode) > 1) {
                const int answer = platform::Ui().MsgBox(
                    "This defines well " + data_.lblPREWellID +
                        " as a member of an existing replicate group.  However, Apply to Replicates box is "
                        "not "
                        "checked.  \r\nTherefore it will be assigned an unused replicate number.",
                    platform::mb::OKCancel);
                if (answer == platform::mb::IdCancel) {
                    status = kStatusEditStopped;
                    return;
                }
                replicate = GetNextReplicateNumber(newType);
            }

            // A standard's quantity is read back from its text only when the user changed
            // that text: the grid shows it rounded.
            const bool standard = newType == ps::kSampleTypeStandard;
            const bool quantityTyped = !(previousType == ps::kSampleTypeStandard && standard &&
                                         edit.Text(3, i) == QuantityText(previousQuantity));
            // When the text was left alone this keeps the full-precision previous quantity. The
            // same value goes into entry 0 below, so the replicates also receive the unrounded
            // number.
            double typed = standard && quantityTyped ? platform::vb::Val(edit.Text(3, i)) : previousQuantity;
            for (WellSampleRecord& sample : editedWells[0].Samples) {
                const bool analysed = sample.PSCDyeCode == dyeCode;
                if (!allDyeLayers && !analysed) continue;
                sample.SampleTypeId = newType;
                sample.ReplicateNumber = TakesReplicates(newType) ? replicate : 0;
                // There are three outcomes: a type other than standard is set to 0, a standard
                // with a typed quantity gets the new value, and a standard whose text was not
                // touched matches neither branch and keeps the quantity its own layer already had.
                if (!standard) {
                    sample.Quantity = 0.0;
                } else if (quantityTyped) {
                    // Starts from the typed value for each sample, so the conversion of one layer
                    // does not compound in the next. With a factor of 1000, a typed 5 is stored as
                    // 5000 in that layer and as 5 in the analysed one. Where no factor exists, the
                    // number is stored unconverted and the error bar says so.
                    double quantity = typed;
                    if (sample.QuantityCode != analysedUnits) {
                        double factor = 0.0;
                        ps::CalculateUnitsConversionFactor(analysedUnits, sample.QuantityCode, factor);
                        if (factor != 0.0)
                            quantity *= factor;
                        else
                            platform::Ui().ErrorBarMessage(
                                "Unable to convert new standard quantity in other dye layers with unrelated "
                                "units.",
                                2, true);
                    }
                    const double limited = Limited(quantity);
                    // Only the analysed layer writes its limit back to the grid, because the text
                    // there is in that layer's units. Typing 0, for example, gives 1e-45; the cell
                    // is rewritten, and the changed "typed" value then reaches entry 0 and any
                    // later sample.
                    if (analysed && limited != quantity) {
                        edit.SetText(3, i, QuantityText(limited));
                        typed = limited;
                    }
                    sample.Quantity = limited;
                }
                sample.SampleId = edit.Text(4, i);
                // Without all layers only the first sample of the analysed dye is edited, the same
                // one that FirstSampleOf picks for the replicates.
                if (!allDyeLayers) break;
            }

            std::vector<ModifiedWellVASRec> modified(1);
            ModifiedWellVASRec& entry = modified[0];
            entry.WellIndex = wellIndex;
            entry.DyeCode = dyeCode;
            entry.FluorName = fluor;
            entry.SampleType = newType;
            // A cell marked as not applicable becomes the "no quantity" marker, which
            // CarriedQuantity leaves unscaled and the modified-well listing shows as blank.
            entry.Quantity = edit.Text(3, i) == kNotApplicable ? kNoQuantity : typed;
            entry.SampleId = edit.Text(4, i);
            const std::string replicateText = edit.Text(2, i);
            entry.ReplicateNumber =
                replicateText == kNotApplicable || replicateText.empty() ? kNoReplicate : replicate;

            // Both calls take entry 0 as their source, so the edited well must stay first in the
            // list until they are done; UpdateMWParamsRow sorts the list and has to come after
            // them. The first call moves the rest of the old group, the second aligns the wells
            // that were already in the new one. If both reach the same well, EditedCopy gives them
            // the same copy.
            if (applyToReplicates && TakesReplicates(previousType))
                ChangeOrigRepDefinition(previousType, previousReplicate, dyeCode, editedWells, modified,
                                        allDyeLayers);
            if (modified[0].ReplicateNumber != kNoReplicate)
                GetDAChangedReplicates(modified, editedWells, allDyeLayers);
            UpdateMWParamsRow(modified);
            LoadUDARModWells(record, editedWells);
        }
        analysis::UpdatePSPostRunEditRec(analyst_, record);
        UpdateDisplayWithEdits(true);
        if (affected) status = reanalyseAfterEdit(true, false);
    });
    // A refused or unchanged edit leaves the progress bar and the pointer alone.
    if (status != kStatusNothingToEdit && status != kStatusEditStopped) endBusyState();
    return status;
}

// Callers run this after their guarded lambda and not inside it. A return within the lambda leaves
// only the lambda, so an undo with nothing to restore still gets here and releases the progress
// bar and the pointer.
void modOPDUtils::endBusyState() {
    amp_.HideProgress();
    amp_.ResetBusyCursor();
}

std::int32_t modOPDUtils::analysedUnitsId() {
    std::string unitsText;
    GetStandardUnits(unitsText);
    return ps::GetUnitsIdentifier(unitsText);
}

// Takes the rest of the previous group along with the edited well. The members are found on the
// working plate, which still shows the old values because the edit is not stored yet. If A1, A2
// and A3 share replicate 3 and A1 is changed to 5, then A2 and A3 also become 5, with A1's new
// type, quantity and identifier.
void modOPDUtils::ChangeOrigRepDefinition(std::int32_t previousType, std::int16_t previousReplicate,
                                          std::int32_t dyeCode, std::vector<WellInfoRec>& editedWells,
                                          std::vector<ModifiedWellVASRec>& modified, bool allDyeLayers) {
    TrappedVoid("ChangeOrigRepDefinition", [&] {
        // Copied by value because the push_back further down may reallocate the list and leave a
        // reference dangling.
        const ModifiedWellVASRec entry = modified.at(0);
        const PSDocRec doc = workingPlate();
        const std::int32_t analysedUnits = analysedUnitsId();
        for (const std::int32_t d : dyeCodesToVisit(allDyeLayers)) {
            double factor = 0.0;
            for (const WellInfoRec& w : platesetup::modPSUtils::DocumentWells(doc)) {
                // The edited well is skipped in the other layers too: the caller has already
                // written its samples there when all layers are edited.
                if (w.WellIndex == entry.WellIndex || !u2::IsWellInDyeLayer(w, d)) continue;
                const std::int32_t units = u2::GetWellSampleQuantityCodeForDyeLayer(w, d);
                if (d != dyeCode && units != analysedUnits)
                    ps::CalculateUnitsConversionFactor(analysedUnits, units, factor);
                if (u2::GetWellSampleTypeForDyeLayer(w, d) != previousType ||
                    u2::GetWellReplicateNumberForDyeLayer(w, d) != previousReplicate)
                    continue;
                ModifiedWellVASRec rec = entry;
                rec.WellIndex = w.WellIndex;
                rec.DyeCode = d;
                rec.Quantity = CarriedQuantity(entry, factor);
                // A replicate is recorded twice: as a list entry for the settings window's
                // listing, and as an edited well for the stored record. Both must get the same
                // quantity.
                modified.push_back(rec);
                CarryInto(EditedCopy(editedWells, w), d, entry, factor, true);
            }
        }
    });
}

// Aligns wells that already belong to the new group with entry 0. Their type and replicate match
// by definition, so only the identifier and, for standards, the quantity can differ. If the edited
// well joins standard group 2 with quantity 50, a member holding 10 in the same units is set to
// 50; a member that agrees already is not listed as modified.
void modOPDUtils::GetDAChangedReplicates(std::vector<ModifiedWellVASRec>& modified,
                                         std::vector<WellInfoRec>& editedWells, bool allDyeLayers) {
    TrappedVoid("GetDAChangedReplicates", [&] {
        const ModifiedWellVASRec entry = modified.at(0);
        const PSDocRec doc = workingPlate();
        const std::int32_t analysedUnits = analysedUnitsId();
        for (const std::int32_t d : dyeCodesToVisit(allDyeLayers)) {
            for (const WellInfoRec& w : platesetup::modPSUtils::DocumentWells(doc)) {
                if (w.WellIndex == entry.WellIndex || !u2::IsWellInDyeLayer(w, d)) continue;
                const std::int32_t type = u2::GetWellSampleTypeForDyeLayer(w, d);
                const std::int16_t replicate = u2::GetWellReplicateNumberForDyeLayer(w, d);
                if (type != entry.SampleType || replicate != entry.ReplicateNumber) continue;
                std::string identifier = u2::GetWellSampleIdForDyeLayer(w, d);
                // An identifier made only of blanks must compare equal to an empty one, or the
                // well would count as changed for no visible reason.
                TrimToEmptyIfBlank(identifier);
                bool needed = identifier != entry.SampleId;
                double factor = 0.0;
                if (entry.SampleType == ps::kSampleTypeStandard) {
                    const std::int32_t units = u2::GetWellSampleQuantityCodeForDyeLayer(w, d);
                    if (units != analysedUnits)
                        ps::CalculateUnitsConversionFactor(analysedUnits, units, factor);
                    // A non-zero factor forces the update, because the two numbers are then in
                    // different units and their equality says nothing: with a factor of 1000, a
                    // member's 5 has to become 5000 to match an entry of 5.
                    if (u2::GetWellSampleQuantityForDyeLayer(w, d) != entry.Quantity || factor != 0.0)
                        needed = true;
                }
                if (!needed) continue;
                ModifiedWellVASRec rec = entry;
                rec.WellIndex = w.WellIndex;
                rec.DyeCode = d;
                rec.SampleType = type;
                rec.ReplicateNumber = replicate;
                rec.Quantity = CarriedQuantity(entry, factor);
                modified.push_back(rec);
                CarryInto(EditedCopy(editedWells, w), d, entry, factor, false);
            }
        }
    });
}

void modOPDUtils::recomputeThreshold(bool suspendRepaint) {
    analyst_.SetThresholdMethod(amp_.Services().thresholdMethod->GetThresholdFunction());
    links_.amp->RecomputeBaselineAndThreshold(suspendRepaint);
}

// The order matters: Ct values depend on the threshold, so it is recomputed before the well data
// is loaded again. After that only the columns of the selected view are refreshed. The status is 0
// when neither the Ct nor the concentration view is selected.
std::int32_t modOPDUtils::reanalyseAfterEdit(bool suspendRepaint, bool afterUndo) {
    std::int32_t status = 0;
    amp_.RedrawPCRChart(0);
    recomputeThreshold(suspendRepaint);
    // Without a threshold (raw data, melt-only or end-point files) an undo has no
    // Ct or concentration columns to refresh, but the views still show the edits.
    const bool columns = !afterUndo || analysis::modDAUtils::IsPCRThresholdAvailable(analyst_.State());
    platform::SpreadModel& grid = data_.vaSpreadDAQuantitiesIDs;
    const std::int32_t dyeCode = analysedDyeCode();
    if (columns && data_.optVDTCycle.value) {
        status = LoadPCRWellDataRec();
        DisplayDAQuantitiesIDsTCycles(dyeCode, grid);
    } else if (columns && data_.optVDConcentration.value &&
               (afterUndo || analysis::modDDPCRStdCurveUtils::IsPCRStdCurveAvailable(analyst_, 0))) {
        status = links_.stdCurve->CreateStdCurve(true);
        // Concentrations cannot be shown without a curve, so a failure after an edit switches the
        // view to the standard quantities and returns the failing status. After an undo the view
        // stays, and the status comes from loading the well data instead.
        if (status != 0 && !afterUndo) {
            data_.optVDConcentration.value = false;
            data_.optVDStandardQuantities.value = true;
            DisplayDAQuantitiesIDsQty(dyeCode, grid);
        } else {
            status = LoadPCRWellDataRec();
            DisplayDAQuantitiesIDsUknQty(dyeCode, grid);
        }
    }
    // Only the undo needs this refresh here; UpdateDAEditedWells has already refreshed the display
    // before it calls this method.
    if (afterUndo) UpdateDisplayWithEdits(true);
    return status;
}

// The undo does not empty the stored record. It overwrites the edited wells with their copies from
// the collected plate and stores the record again, so the edited count stays positive while the
// contents equal the original. A well without a collected counterpart keeps its edit.
void modOPDUtils::RestoreWellModsToOriginal() {
    TrappedVoid("RestoreWellModsToOriginal", [&] {
        opticaldata::PlateSetupPostRunEditRec record;
        analysis::QueryOD_UDARPlateSetupPostRunEditRec(analyst_, record);
        if (record.EditedWellCount <= 0) return;
        PSDocRec collected;
        analyst_.QueryODMasterRecPSDocRecOriginal(collected);
        for (WellInfoRec& well : record.Wells) {
            for (const WellInfoRec& c : platesetup::modPSUtils::DocumentWells(collected)) {
                if (c.WellIndex != well.WellIndex) continue;
                well = c;
                break;
            }
        }
        analysis::UpdatePSPostRunEditRec(analyst_, record);
        // With no rows left, UpdateMWParamsRow begins the listing again at row 1 on the next edit.
        links_.settings->ModifiedWellsGrid().SetMaxRows(0);
        reanalyseAfterEdit(false, true);
    });
    endBusyState();
}

// The factor leads from the old units to the new ones, so 5 ng changed to pg uses 1000 and becomes
// 5000. Unrelated units give 0: the wells then get the new unit code while their numbers stay, and
// the user is warned unless this is a restore.
void modOPDUtils::UpdateDAUnits(const std::string& newUnits, const std::string& oldUnits, bool restoring) {
    TrappedVoid("UpdateDAUnits", [&] {
        std::string collected;
        // The change is recorded against the units as collected, not against oldUnits. Going from
        // ng to pg and then to fg is thus recorded as fg against ng.
        GetOrigUnits(collected);
        const std::int32_t newCode = ps::GetUnitsIdentifier(newUnits);
        double factor = 0.0;
        ps::CalculateUnitsConversionFactor(ps::GetUnitsIdentifier(oldUnits), newCode, factor);
        if (factor == 0.0 && !restoring)
            platform::Ui().ErrorBarMessage(
                "Change in Units may make Standard quantities and calculated "
                "concentrations invalid.",
                2, true);
        ApplyNewUnitsToSDL(newCode, factor);
        if (factor != 0.0) ApplyFactorToModWells(factor);
        if (restoring)
            links_.settings->SetUnitsChange("", "");
        else
            links_.settings->SetUnitsChange(newUnits, collected);
    });
}

void modOPDUtils::ApplyNewUnitsToSDL(std::int32_t newCode, double factor) {
    TrappedVoid("ApplyNewUnitsToSDL", [&] {
        const PSDocRec doc = workingPlate();
        const std::int32_t dyeCode = analysedDyeCode();
        const bool solved = analysis::modDDPCRStdCurveUtils::IsPCRStdCurveSolved(analyst_);
        DADataRec* row = nullptr;
        for (DADataRec& r : daData_)
            if (r.DyeCode == dyeCode) row = &r;
        opticaldata::PlateSetupPostRunEditRec record;
        for (const WellInfoRec& w : platesetup::modPSUtils::DocumentWells(doc)) {
            if (!u2::IsWellInDyeLayer(w, dyeCode)) continue;
            // All wells of the analysed layer go into the record, even those without a quantity,
            // so that they share one unit code afterwards.
            record.Wells.push_back(w);
            WellSampleRecord* sample = FirstSampleOf(record.Wells.back(), dyeCode);
            if (sample == nullptr) continue;
            sample->QuantityCode = newCode;
            if (factor == 0.0) continue;
            bool converted = false;
            double quantity = 0.0;
            // Zero means "no quantity" and must stay 0; passing it through Limited would turn it
            // into 1e-45.
            if (sample->Quantity != 0.0) {
                sample->Quantity = Limited(sample->Quantity * factor);
                quantity = sample->Quantity;
                converted = true;
            } else if (sample->SampleTypeId == ps::kSampleTypeUnknown && solved) {
                // An unknown has no quantity of its own in the plate setup, so its calculated one
                // is scaled instead. The marker goes in first: if it comes back unchanged, the
                // well has no calculated quantity and its analysis row is left alone.
                quantity = kNoQuantity;
                ApplyUnitFactorToUknQuant(w.WellIndex, factor, quantity);
                converted = quantity != kNoQuantity;
            }
            if (!converted || row == nullptr) continue;
            for (DAWellDataRec& d : row->Wells)
                if (d.WellIndex == w.WellIndex) d.Quantity = quantity;
        }
        record.EditedWellCount = static_cast<std::int32_t>(record.Wells.size());
        if (record.EditedWellCount > 0) analysis::UpdatePSPostRunEditRec(analyst_, record);
        UpdateDisplayWithEdits(false);
    });
}

void modOPDUtils::ApplyFactorToModWells(double factor) {
    TrappedVoid("ApplyFactorToModWells", [&] {
        platform::SpreadModel& grid = links_.settings->ModifiedWellsGrid();
        const std::string fluor = GetDAFluorName();
        // Rows come in pairs, the modified well on the odd row and its original on the even one.
        // Stepping by two rescales only the modified values and leaves the originals in the
        // collected units.
        for (int row = 1; row <= grid.MaxRows(); row += 2) {
            std::string text = grid.Text(5, row);
            // Blank and non-numeric cells are skipped, since Val would read them as 0 and put a
            // number where the well has none.
            if (grid.Text(1, row) != fluor || text.empty() || !common::IsNumberStringValid(text, true))
                continue;
            grid.SetText(5, row, QuantityText(platform::vb::Val(grid.Text(5, row)) * factor));
        }
    });
}

}  // namespace dataanalysis
