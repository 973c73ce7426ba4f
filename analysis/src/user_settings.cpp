/*
 * Carries the settings of the current dye layer from the live analysis state into the
 * user-analysis part of the open record, and applies plate edits made after the run. A snapshot of
 * the state is compared with the stored entry to decide whether the record becomes dirty, then
 * stored at the position of the current dye layer. Plate edits take a second path: they are merged
 * into the stored edits, applied to the plate document and passed on to the run state of the head.
 */
#include "analysis/user_settings.h"

#include "common/failure.h"

#include <stdexcept>

namespace analysis {

// A dye layer outside 1 to 4 gives position 0; the status of the conversion is dropped.
std::int16_t CurrentDyeLayerPosition(const DataAnalyst& analyst) {
    std::int16_t position = 0;
    modDAUtils::DyeLayerToSelectedFluorTableIndex(position, analyst.State().DataAnalysis.DyeLayer);
    return position;
}

// Builds a fresh snapshot from the analysis record, the baseline record and the active well lists.
// The comparison and the store both use it, so a setting left out here would be neither noticed as
// changed nor saved. MPDA is not filled here; it has its own update below.
opticaldata::UserDyeLayerParams CurrentUserDyeLayerParams(const DataAnalyst& analyst) {
    opticaldata::UserDyeLayerParams p;
    const PCRDataAnalysisRec& r = analyst.State().DataAnalysis;
    const PCRBaseLineRec& b = analyst.State().BaseLine;
    p.DyeLayer = r.DyeLayer;
    analyst.GetActiveWellListAnalysis(p.PCRDA.WellCount, p.PCRDA.ActiveWellListAnalysis);
    analyst.GetSDLActiveWellListDisplay(p.PCRDA.DisplayWellCount, p.PCRDA.ActiveWellListDisplay);
    p.PCRDA.AnalysisMode = r.AnalysisMode;
    p.PCRDA.PCRDigitalFilter = r.PCRDigitalFilter;
    p.PCRDA.MCDigitalFilter = r.MCDigitalFilter;
    p.PCRDA.DisplayMode = r.DisplayMode;
    p.PCRDA.ReadingSelect = r.ReadingSelect;
    p.PCRDA.DataSelectMethod = r.DataSelectMethod;
    p.PCRDA.PCRGlobalFilter = r.PCRGlobalFilter;
    p.PCRDA.MCGlobalFilter = r.MCGlobalFilter;
    p.PCRDA.DataWindowPosition = r.DataWindowPosition;
    p.PCRDA.DataWindowWidth = r.DataWindowWidth;
    p.TCC.BaseLineBegin = b.BaseLineBegin;
    p.TCC.BaseLineEnd = b.BaseLineEnd;
    p.TCC.ThresholdOverride = b.ThresholdOverride;
    p.TCC.Multiplier = b.Multiplier;
    p.TCC.UserDefinedThreshold = b.UserDefinedThreshold;
    p.TCC.AutoBaseLine = b.AutoBaseLine;
    p.TCC.AutoThreshold = b.AutoThreshold;
    return p;
}

bool QuerySetDirtyBitForUDARUpdate(const DataAnalyst& analyst) {
    return opticaldata::QuerySetDirtyBitForUDARUpdate(analyst.Record().UserDataAnalysis,
                                                      CurrentDyeLayerPosition(analyst),
                                                      CurrentUserDyeLayerParams(analyst));
}

// Compares first, then stores: once the new values are in place there would be no difference left
// to detect.
void UpdateUserDataAnalysisRec(DataAnalyst& analyst) {
    opticaldata::ODDocRec& rec = analyst.Record();
    // A record with unsaved changes stays dirty without comparing.
    if (!rec.Dirty) rec.Dirty = QuerySetDirtyBitForUDARUpdate(analyst);
    opticaldata::StoreUserDyeLayerParams(rec.UserDataAnalysis, CurrentDyeLayerPosition(analyst),
                                         CurrentUserDyeLayerParams(analyst));
}

void CallUpdateUserDataAnalysisRec(DataAnalyst& analyst) {
    UpdateUserDataAnalysisRec(analyst);
}

bool QuerySetDirtyBitForUDARUpdateMP(const DataAnalyst& analyst, const opticaldata::MPDARecUserParams& next) {
    return opticaldata::QuerySetDirtyBitForUDARUpdateMP(analyst.Record().UserDataAnalysis,
                                                        CurrentDyeLayerPosition(analyst), next);
}

// Replaces the MPDA part alone, so the other settings of the layer stay as they are.
void UpdateUserDataAnalysisRecMP(DataAnalyst& analyst, const opticaldata::MPDARecUserParams& next) {
    common::TrappedVoid("UpdateUserDataAnalysisRecMP", [&] {
        opticaldata::ODDocRec& rec = analyst.Record();
        if (!rec.Dirty) rec.Dirty = QuerySetDirtyBitForUDARUpdateMP(analyst, next);
        const std::int16_t position = CurrentDyeLayerPosition(analyst);
        auto& entries = rec.UserDataAnalysis.DyeLayerParams;
        // Checked before anything is stored, so a bad position leaves CurrentDyeLayerIndex and the
        // entries unchanged.
        if (position < 0 || static_cast<std::size_t>(position) >= entries.size()) {
            throw std::out_of_range("subscript");
        }
        rec.UserDataAnalysis.CurrentDyeLayerIndex = position;
        entries[static_cast<std::size_t>(position)].MPDA = next;
    });
}

void UpdateUDARAutoSaveOPDFile(DataAnalyst& analyst, std::int16_t& flag) {
    opticaldata::UpdateUDARAutoSaveOPDFile(analyst.Record(), flag);
}

// New edits make the record dirty even when the merge fails; in that case the plate document is
// not updated. A count of 0 or less changes nothing.
void UpdatePSPostRunEditRec(DataAnalyst& analyst, const opticaldata::PlateSetupPostRunEditRec& edits) {
    if (edits.EditedWellCount <= 0) return;
    opticaldata::ODDocRec& rec = analyst.Record();
    rec.Dirty = true;
    if (opticaldata::MergePlateSetupPostRunEdits(rec.UserDataAnalysis.PlateSetupPostRunEdit, edits) != 0)
        return;
    UpdatePSDocRecFromUDAR(analyst);
}

void UpdatePSDocRecFromUDAR(DataAnalyst& analyst) {
    common::TrappedVoid("UpdatePSDocRecFromUDAR", [&] {
        opticaldata::ODDocRec& rec = analyst.Record();
        const auto& edits = rec.UserDataAnalysis.PlateSetupPostRunEdit;
        if (edits.EditedWellCount == 0) return;
        // A skipped edit is logged there; the edits that apply still reach the run.
        opticaldata::ApplyPlateSetupPostRunEdits(rec.PSDoc, edits);
        // The run state has its own plate setup, which would otherwise keep the wells as they were
        // before the edits.
        analyst.HeadState(rec.Head).RunPlateSetup = rec.PSDoc;
    });
}

void QueryOD_UDARPlateSetupPostRunEditRec(const DataAnalyst& analyst,
                                          opticaldata::PlateSetupPostRunEditRec& edits) {
    opticaldata::QueryOD_UDARPlateSetupPostRunEditRec(analyst.Record(), edits);
}

std::int32_t QueryOD_UDARUserDyeLayerParams(const DataAnalyst& analyst,
                                            opticaldata::UserDyeLayerParams& params, std::int16_t position) {
    return opticaldata::QueryOD_UDARUserDyeLayerParams(analyst.Record(), params, position);
}

}  // namespace analysis
