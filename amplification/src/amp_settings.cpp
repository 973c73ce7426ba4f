// The amplification window and the analysis settings window: the hidden
// "Open/Save  Settings" box that shows and hides it, the settings row taken back
// into the controls, and the "Modify Well Factors" command.
#include "amplification/frmDDPCRAmpCycle.h"
#include "analysis/data_analyst.h"
#include "analysis/user_settings.h"
#include "charts/chart_group.h"
#include "common/failure.h"
#include "common/fault_services.h"
#include "common/scope_guard.h"
#include "dataanalysis/settings_columns.h"
#include "platform/vbnum.h"

#include <optional>

namespace amplification {

namespace col = dataanalysis::settings_col;

namespace {

// SetThresholdParams returns this when the settings grid does not hold exactly one row, before it
// touches a control.
constexpr std::int32_t kGridNotSingleRow = 1060;
constexpr double kNoThreshold = -9999999.0;

// The exact text "1" counts as ticked; "0", "-1" or "True" reads as unticked.
bool Ticked(const std::string& cellText) {
    return cellText == "1";
}

}  // namespace

void frmDDPCRAmpCycle::updateSettingsRow() {
    settingsWindow_->UpdateThresholdParamsForm();
}

// Returns false and changes nothing unless the list stands on baseline subtraction or curve fit.
// Under curve fit the fit is redone first, because ComputeThreshold reads the fitted data.
bool frmDDPCRAmpCycle::refreshThreshold(bool holdRepaintDuringFit) {
    const std::int32_t entry = cbNoiseReductionBaseLine.ListIndex();
    if (entry != kListBaselineSubtracted && entry != kListCurveFit) return false;
    if (entry == kListCurveFit) {
        std::optional<charts::RepaintBatch> held;
        // The optional keeps the batch alive past this line, to the end of the curve-fit block, so
        // the repaint hold is gone before ComputeThreshold runs.
        if (holdRepaintDuringFit) held.emplace(oc2dPCRAmpCycle);
        BaselineCurveFitFunction();
        CurveFitBaselineGetData();
    }
    ComputeThreshold();
    return true;
}

void frmDDPCRAmpCycle::chkbxTCSettings_Click() {
    // The settings window is setting the box itself.
    if (settingsWindow_->SyncingSettingsBoxes()) return;
    common::TrappedVoid("chkbxTCSettings_Click", [&] {
        dataanalysis::SettingsWindowControl& window = *settingsWindow_;
        if (!chkbxTCSettingsValue) {
            window.HideSettingsWindow();
            window.SetParamsAccessCtrls(0, 4);
            return;
        }
        window.ShowHideQCMCData();
        // When a reload is due, the form is initialised first and the file information put in
        // after it, both before the window is shown.
        if (window.GetReloadStatus()) {
            window.InitializeParamsForm(true);
            window.RestoreFileInfoToForm();
        }
        window.ShowSettingsWindow();
        window.SetParamsAccessCtrls(1, 4);
    });
}

void frmDDPCRAmpCycle::chkbxModifyPWFFile_Click() {
    // Clearing the box is not a command, so the reset at the end of this method does nothing if it
    // comes back here as a click.
    if (!chkbxModifyPWFFileValue) return;
    common::TrappedVoid("chkbxModifyPWFFile_Click", [&] {
        wellFactorDialog_->ShowPersistentWellFactorsDialog();
        amp_->Windows().dataWindow->ForceRefreshAllForms();
        // This return leaves the lambda and not the method: the box is still cleared and Changed
        // still raised when no factors were applied.
        if (!wellFactorDialog_->ApplyPWFToData()) return;
        m_bDataChanged = true;
        {
            // One batch spans the redraw and the recomputation. The chart is redrawn first, so the
            // threshold is worked out after the new factors have reached it.
            charts::RepaintBatch batch(oc2dPCRAmpCycle);
            amp_->RedrawPCRChart(0);
            refreshThreshold();
        }
        wellFactorDialog_->SetPWFApplyStatus(false);
        // The factors now in the data are not saved yet.
        Analyst().SetODMasterRecDirtyState(true);
    });
    // A push button: never left checked.
    chkbxModifyPWFFileValue = false;
    Changed.Raise();
}

// Carries the single settings row back into the controls and the analyst. The option handlers run
// with their suppress flags raised, so they store the choice without recomputing. Returns 0, or
// kGridNotSingleRow.
std::int32_t frmDDPCRAmpCycle::SetThresholdParams() {
    std::int32_t status = 0;
    common::TrappedVoid("SetThresholdParams", [&] {
        dataanalysis::SettingsWindowControl& window = *settingsWindow_;
        if (window.SettingsRowCount() != 1) {
            status = kGridNotSingleRow;
            return;
        }
        auto cell = [&](int c) { return window.SettingsGridText(c); };
        const bool allCandidates = cbDataSelectDisplayMode.ListIndex() == 1;
        {
            // Without the flag the handler would recompute and call updateSettingsRow, rewriting
            // the row that is still being read here.
            common::FlagRaised own(g_bSuppressBaselineOptionClick);
            optBaseline_Click(Ticked(cell(col::kUserBaseline)) ? 1 : 0);
        }
        // With an automatic baseline the cycle boxes keep their text, except in the display mode
        // that covers all candidates.
        if (Ticked(cell(col::kUserBaseline)) || allCandidates) {
            txtTCCBaseLineCyclesBegin.SetText(cell(col::kBaselineStart));
            txtTCCBaseLineCyclesEnd.SetText(cell(col::kBaselineStop));
        }
        txtTCCMultiplier.SetText(cell(col::kMultiplier));
        std::string override = cell(col::kUserThresholdValue);
        if (Ticked(cell(col::kUserThreshold))) {
            // A ticked user threshold without a numeric value leaves the threshold option as it
            // was.
            if (!override.empty() && platform::vb::IsNumeric(override)) {
                common::FlagRaised own(g_bSuppressThresholdOptionClick);
                optThreshold_Click(1);
            }
        } else {
            common::FlagRaised own(g_bSuppressThresholdOptionClick);
            optThreshold_Click(0);
        }
        const std::string automatic = cell(col::kAutoCalcThreshold);
        Analyst().SetCurrentThresholdValue(platform::vb::IsNumeric(automatic) ? platform::vb::Val(automatic)
                                                                              : kNoThreshold);
        // While the protocol runs, the box gets the no-threshold value whatever the row holds.
        if (common::RunServices().IsProtocolRunning(Analyst().QueryODMasterRecHead())) {
            txtTCCThresholdOverride.SetText(platform::vb::Format(kNoThreshold, "#0.0"));
        } else {
            // The flag stops TextBox_Changed from taking this text for a user's edit and switching
            // to a user-defined threshold.
            common::FlagRaised own(m_bSettingThresholdControls);
            if (!override.empty()) {
                // With all candidates shown, an override of "-9999999" gives way to the automatic
                // value: an automatic "152.34" ends up in the box as "152.3".
                if (override == "-9999999" && allCandidates)
                    override = automatic.empty() ? "-9999999" : automatic;
                txtTCCThresholdOverride.SetText(
                    platform::vb::IsNumeric(override)
                        ? platform::vb::Format(platform::vb::Val(override), "#0.0")
                        : "-9999999");
            } else {
                txtTCCThresholdOverride.SetText("0.00");
            }
        }
        // The value is read back from the box, so the analyst gets the one-decimal figure, 152.3
        // for a row holding 152.34.
        Analyst().SetThresholdOverRideValue(platform::vb::Val(txtTCCThresholdOverride.Text()));
        Analyst().SetAutoThresholdState(optThreshold[0] ? -1 : 0);
        // The curve-fit tick follows the list on the window, not the row being read.
        window.SetSettingsCheck(col::kCurveFitting, cbNoiseReductionBaseLine.ListIndex() == kListCurveFit);
        const std::string width = cell(col::kWindowWidth);
        // The row holds a percentage and the analyst a fraction: "50" becomes 0.5.
        Analyst().SetDataWindowWidth(platform::vb::Val(width) / 100.0);
        const std::string place = cell(col::kWindowLocation);
        // "Beginning" stays at 0.0 and "End" becomes 1.0. Other text is read up to the percent
        // sign, so "25%" gives 0.25; without a sign the whole text is read.
        double position = 0.0;
        if (place == "End")
            position = 1.0;
        else if (place != "Beginning")
            position = platform::vb::Val(place.substr(0, place.find('%'))) / 100.0;
        Analyst().SetDataWindowPositionPercent(position);
    });
    return status;
}

}  // namespace amplification
