// Apply and Undo of the user's melt peak edits, and storing them in the data
// file's user analysis record.
#include "analysis/melt_curve.h"
#include "common/failure.h"
#include "common/timed_message.h"
#include "common/wells.h"
#include "meltcurve/frmDDMeltCurve.h"
#include "meltcurve/melt_filter_guard.h"
#include "platform/ui_service.h"
#include "platform/vbnum.h"

namespace meltcurve {

using common::TrappedVoid;

// Checking the box makes an Apply pending; unchecking it does not withdraw one, since other edits
// may be waiting as well.
void frmDDMeltCurve::chkbxCorrectPCRThreshold_Click() {
    if (chkbxCorrectPCRThreshold.checked) m_ControlFlags.bApplyPending = kTrue;
    ManageControlAccess();
    Changed.Raise();
}

void frmDDMeltCurve::m_picApplyMeltPeakChanges_Click() {
    TrappedVoid("m_picApplyMeltPeakChanges_Click", [&] { MCRecalculate_Click(); });
}

void frmDDMeltCurve::m_picUndoMeltPeakChanges_Click() {
    TrappedVoid("m_picUndoMeltPeakChanges_Click", [&] { MPUndoOverrides_Click(); });
}

// Rebuilds each peak list from the derivative series at the same position, with the current
// threshold. The loop stops at the shorter of the two, so surplus lists stay as they were.
void frmDDMeltCurve::rescanPeaks() {
    for (std::size_t i = 0; i < m_MeltPeakList.size() && i < m_MeltPeakData.Series.size(); ++i) {
        double threshold = m_AutoPeakFindCriteria.Threshold;
        analysis::modDDMeltCurve::LoadMeltPeakListRec(m_MeltPeakList[i], m_MeltPeakData.Series[i], threshold);
    }
}

// Applies the pending edits: rescan, optional PCR correction, grid, stored record, settings rows,
// in that order, because each later step reads the rescanned lists.
void frmDDMeltCurve::MCRecalculate_Click() {
    fraPeakID.visible = false;
    charts::RepaintBatch batch(oc2dMeltCurve);
    TrappedVoid("MCRecalculate_Click", [&] {
        ManageControlAccess();
        // Raised before the correction runs, because CorrectPCRData clears it on success; set
        // afterwards it would stay pending for good.
        m_ControlFlags.bPCRCorrectionPending = kTrue;
        if (m_MeltPeakData.PPSer >= kMinMeltPeakPoints) {
            SetMousePointer(kPointerHourglass);
            // The rescan keeps the user's overrides and names of the lists it replaces.
            rescanPeaks();
            if (chkbxCorrectPCRThreshold.checked) CorrectPCRData();
            UpdatePeakIdDisplayGrid();
            RequestUDARUpdateForMeltPeak();
            settings_.UpdateMPParamsVAS();
            SetMousePointer(kPointerDefault);
        }
        // Also reached with too few points: the request counts as handled and Undo is offered.
        m_ControlFlags.bApplyPending = 0;
        m_ControlFlags.bUndoAvailable = kTrue;
        ManageControlAccess();
        // Leaves the active edit mode by clearing its box and running that box's handler, as if
        // the user had done it.
        if (m_lPeakEditMode == kDeletePeaksMode) {
            chkbxDeletePeak.checked = false;
            chkbxDeletePeak_Click();
        } else if (m_lPeakEditMode == kEditPeakTempsMode) {
            chkbxEditPeak.checked = false;
            chkbxEditPeak_Click();
        }
        // Must come after the boxes are cleared, because it derives the instructions from them. It
        // also shows the peak frame again, but only on the peak tab.
        ManageDisplayMCMPControls();
    });
    Changed.Raise();
}

void frmDDMeltCurve::CorrectPCRData() {
    std::vector<double> factors;
    std::vector<std::int16_t> plateIndexes;
    analysis::modDDMeltCurve::GetSDLDataCountCorrectionList(factors, plateIndexes, m_MeltPeakList);
    // front() below needs at least one list. The first list supplies the dye layer and fluorophore
    // for the whole correction.
    if (m_MeltPeakList.empty()) return;
    const analysis::MeltPeakListRec& first = m_MeltPeakList.front();
    // From the values as deconvolved: a second correction does not compound the first.
    if (data_->CorrectPCRData(first.DeconDLIndex, factors) != 0) return;
    // Reached only when the correction returned 0; after a failure the pending flag stays set and
    // no diagnostics are written.
    modDDMeltCurveUtils::GenPCRCtCorrectionDiagsRec(first.FlrId, m_AutoPeakFindCriteria.Threshold, factors,
                                                    plateIndexes, data_->DataFileWellIndexList());
    UpdateStatusBarMC(1, 8);
    m_ControlFlags.bPCRCorrectionApplied = kTrue;
    m_ControlFlags.bPCRCorrectionPending = 0;
}

void frmDDMeltCurve::MPUndoOverrides_Click() {
    TrappedVoid("MPUndoOverrides_Click", [&] {
        // Replacing the lists with empty ones is what drops the overrides, as rescanPeaks would
        // otherwise carry them over. A negative series count is raised to 0; cast directly, -1
        // would become a huge size.
        m_MeltPeakList.assign(static_cast<std::size_t>(std::max<std::int32_t>(m_MeltPeakData.NmSer, 0)), {});
        if (m_MeltPeakData.PPSer >= kMinMeltPeakPoints) {
            SetMousePointer(kPointerHourglass);
            // Undo resets only the threshold, before the marker and the rescan that use it; the
            // other find criteria keep their values.
            m_AutoPeakFindCriteria.Threshold = 1.0;
            RefreshMeltPeakHeightMarker();
            rescanPeaks();
            UpdatePeakIdDisplayGrid();
            RequestUDARUpdateForMeltPeak();
            settings_.ClearMPParamsSpreadsheet();
            settings_.LoadMPParamsVAS();
            SetMousePointer(kPointerDefault);
        }
        // The melt filter stays as the user set it; the settings rows show the one in force.
        settings_.ReinitSelFluorMCParams(lblPositiveThreshold.text);
        m_ControlFlags.bApplyPending = 0;
        m_ControlFlags.bUndoAvailable = 0;
        chkbxEditPeak.checked = false;
        chkbxEditPeak_Click();
        chkbxDeletePeak.checked = false;
        chkbxDeletePeak_Click();
        ManageControlAccess();
    });
    Changed.Raise();
}

// Builds the stored record afresh from the criteria and the current peak lists, so edits that were
// undone disappear from it.
void frmDDMeltCurve::RequestUDARUpdateForMeltPeak() {
    TrappedVoid("RequestUDARUpdateForMeltPeak", [&] {
        opticaldata::MPDARecUserParams rec;
        modDDMeltCurveUtils::CopyAutoPeakFindCriteriaOrigTo2(rec.Criteria, m_AutoPeakFindCriteria);
        for (const analysis::MeltPeakListRec& list : m_MeltPeakList) {
            for (std::int32_t j = 0; j < list.PeakCount && static_cast<std::size_t>(j) < list.Peaks.size();
                 ++j) {
                const analysis::MeltPeakRec& peak = list.Peaks[static_cast<std::size_t>(j)];
                // A peak with only a name is stored too. The index j counts unedited peaks as
                // well: if only the second of three peaks is edited, one entry with index 1 is
                // stored.
                if (!analysis::modDDMeltCurve::IsUserOverrideActive(peak) && peak.PeakName.empty()) continue;
                rec.Overrides.push_back(modDDMeltCurveUtils::StoredOverrideEntry(peak, j, list.WlIdx));
            }
        }
        // Counted before the filler entry is added: without edits the count is 0 although the list
        // has one element, so readers must go by OverrideCount.
        rec.OverrideCount = static_cast<std::int32_t>(rec.Overrides.size());
        // The stored list always holds at least one (empty) entry.
        if (rec.Overrides.empty()) rec.Overrides.emplace_back();
        data_->StoreMeltParams(rec);
    });
}

// ---- the melt filter's guard ----

bool MeltFilterChangeGuard::ConfirmFilterChange() {
    // Asks only when there are edits to lose. Any answer but OK refuses the change before the
    // settings rows are cleared.
    if (form_.QueryUserModsToAnyMeltPeakRec()) {
        // A temporary is enough here, because only message 1 is shown through the analyst.
        common::frmDataAnalyst messages;
        if (modDDMeltCurveUtils::AdviseUserMC(kAdviseFilterLosesOverrides, messages) != platform::mb::IdOK)
            return false;
    }
    settings_.ClearMPParamsSpreadsheet();
    return true;
}

}  // namespace meltcurve
