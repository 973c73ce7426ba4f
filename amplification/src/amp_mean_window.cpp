// The data analysis window dialog, and picking the window's position on the plot.
#include "amplification/amp_mean_window.h"

#include "amplification/frmDDPCRAmpCycle.h"
#include "analysis/exposure_codes.h"
#include "charts/zoom.h"
#include "common/failure.h"
#include "common/scope_guard.h"
#include "platform/ui_service.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

namespace amplification {

namespace {

namespace u = analysis::unchanged;

// Percent of a fraction, halves to even.
std::int32_t Percent(double fraction) {
    // Rounding matters because fractions are inexact: 0.29 * 100 comes out just below 29, and
    // plain truncation would give 28.
    return static_cast<std::int32_t>(std::nearbyint(fraction * 100.0));
}

}  // namespace

// ---- the dialog ----

frmDDPCRACSetMeanWindow::frmDDPCRACSetMeanWindow(frmDDPCRAmpCycle& window) : window_(window) {
    // The timer stays off until a step button is held down.
    WindowWidthTmr.SetEnabled(false);
    WindowWidthTmr.SetInterval(100);
    // The handler captures this, so the dialog must stay at the same address for as long as the
    // timer can fire.
    WindowWidthTmr.Timer.Connect([this] { WindowWidthTmr_Timer(); });
}

// Must run before each showing, as mnuDataHSetDataAnalysisWindow_Click does. It clears the change
// record and takes a fresh copy of the settings, against which m_picOK_Click decides what the user
// changed.
void frmDDPCRACSetMeanWindow::Form_Load() {
    common::TrappedVoid("Form_Load", [&] {
        Visible = true;
        window_.Amp().Analyst().QueryPCRDataAnalysisRec(m_LoadedPCRDAR);
        m_bMeanWindowChanged = false;
        m_lSMICElementChange = 0;
        m_iWidthStep = 0;
        ckSMICUseForPCRThresholdScan = m_LoadedPCRDAR.DataSelectMethod == analysis::kSelectDataWindow;
        // Taken after the checkbox is set from the settings, so OK sees a difference only if the
        // user toggled it.
        m_iThresholdScanAtLoad = ckSMICUseForPCRThresholdScan;
        SetChartMICControls();
    });
}

// The bits are handed out even when the result is false; they stay valid until the next Form_Load,
// which lets SDWSet_Click read them after the dialog has closed.
bool frmDDPCRACSetMeanWindow::DidUserChangeMeanWindow(std::int32_t& bits) const {
    bits = m_lSMICElementChange;
    return m_bMeanWindowChanged;
}

void frmDDPCRACSetMeanWindow::SetChartMICControls() {
    common::TrappedVoid("SetChartMICControls", [&] {
        analysis::modDAUtils::ConvertDataWindowFractionToPercentStr(lblSMICPickFromPLot2,
                                                                    m_LoadedPCRDAR.DataWindowPosition);
        const std::int32_t position = Percent(m_LoadedPCRDAR.DataWindowPosition);
        // The option follows from the rounded percent: 0.004 becomes 0 and selects the beginning,
        // 0.42 becomes 42 and selects picking from the plot.
        Option_Click(position == 0 ? kBeginningOfCycle : position == 100 ? kEndOfCycle : kPickFromPlot);
        txtWindowWidth.SetText(std::to_string(Percent(m_LoadedPCRDAR.DataWindowWidth)));
    });
}

// Picking from the plot leaves m_iWindowPosition untouched, which does no harm because
// m_picOK_Click reads it only for the two fixed positions.
void frmDDPCRACSetMeanWindow::Option_Click(Option option) {
    rbOption = {option == kBeginningOfCycle, option == kPickFromPlot, option == kEndOfCycle};
    if (option == kBeginningOfCycle) m_iWindowPosition = 0;
    if (option == kEndOfCycle) m_iWindowPosition = 1;
    ManageControlAccess();
}

void frmDDPCRACSetMeanWindow::ManageControlAccess() {
    common::TrappedVoid("ManageControlAccess", [&] {
        const bool pick = rbOption[kPickFromPlot];
        picUserDirectionsVisible = pick;
        lblSMICPickFromPLot2Visible = pick;
        picSetMICPicture = pick ? "selectdata1" : "selectdata2";
        // The mode is the one read in Form_Load, so the picking option reflects the settings at
        // the time the dialog opened.
        const bool curveFit = m_LoadedPCRDAR.AnalysisMode == analysis::mode::kBaselineSubtractedCurveFit;
        rbPickFromPlotEnabled = !curveFit;
        picSetMICToolTip = curveFit
                               ? "Pick Window from Plot is not available for Baseline Subtracted Curve Fit "
                                 "analysis mode"
                               : "";
    });
}

bool frmDDPCRACSetMeanWindow::txtWindowWidth_KeyPress(char key) const {
    // Lets through backspace (8) and digits. A sign or decimal point cannot be typed, and the
    // range is left to m_picOK_Click.
    return key == 8 || (key >= '0' && key <= '9');
}

// Pressing sets the direction and starts the timer; the steps themselves come from its ticks and
// repeat until picStep_MouseUp.
void frmDDPCRACSetMeanWindow::picUp_MouseDown() {
    m_iWidthStep = 1;
    WindowWidthTmr.SetEnabled(true);
}

void frmDDPCRACSetMeanWindow::picDown_MouseDown() {
    m_iWidthStep = 2;
    WindowWidthTmr.SetEnabled(true);
}

void frmDDPCRACSetMeanWindow::picStep_MouseUp() {
    m_iWidthStep = 0;
    WindowWidthTmr.SetEnabled(false);
}

// A step of 0 matches neither case, so a tick arriving after the release changes nothing.
void frmDDPCRACSetMeanWindow::WindowWidthTmr_Timer() {
    if (m_iWidthStep == 1) StepWindowWidth(1);
    if (m_iWidthStep == 2) StepWindowWidth(-1);
}

void frmDDPCRACSetMeanWindow::StepWindowWidth(int step) {
    // The steps keep to 1 to 99 and go round; an empty or out-of-range box starts
    // from the nearest end.
    std::int32_t n = std::atoi(txtWindowWidth.Text().c_str());
    // Going up from 99 gives 100 and wraps to 1; going down from 1 gives 0 and wraps to 99. An
    // empty box reads as 0, so up gives 1 and down gives -1, which becomes 99.
    n += step;
    if (n > 99) n = 1;
    if (n < 1) n = 99;
    txtWindowWidth.SetText(std::to_string(n));
}

// The width is checked before anything is written, so a refused entry leaves the settings alone
// and the dialog open. After that, each setting is written only if it differs from the loaded
// copy, and its bit tells UserChangedMeanWIndow what to redo.
void frmDDPCRACSetMeanWindow::m_picOK_Click() {
    common::TrappedVoid("OKClick", [&] {
        const std::string& text = txtWindowWidth.Text();
        const std::int32_t width = text.empty() ? -1 : std::atoi(text.c_str());
        // The stored width stays within the 1 to 99 percent the step buttons keep to.
        if (width < 1 || width > 99) {
            platform::Ui().MsgBox("The window width must be a whole number from 1 to 99 percent.",
                                  platform::mb::OKOnly | platform::mb::Exclamation, platform::kProgramTitle);
            return;
        }
        analysis::DataAnalyst& analyst = window_.Amp().Analyst();
        // Compared as whole percents, so a stored 0.25 matches a typed 25 and is not written
        // again.
        if (width != Percent(m_LoadedPCRDAR.DataWindowWidth)) {
            analyst.SetDataWindowWidth(width / 100.0);
            m_bMeanWindowChanged = true;
            m_lSMICElementChange |= kMeanWindowWidthChanged;
        }
        // No position is stored on this path. It is not known until the user clicks a point, and
        // SDWSet_Click then writes it and adds the position bit.
        if (rbOption[kPickFromPlot]) {
            window_.SetMeanWindowMode(true);
            window_.m_picSet.SetPictureEnabled(false);
        } else {
            // m_iWindowPosition is 0 or 1, compared here as 0 or 100 percent. The setter is given
            // the fraction 0.0 or 1.0, just as SDWSet_Click passes it a fraction.
            if (Percent(m_LoadedPCRDAR.DataWindowPosition) != m_iWindowPosition * 100) {
                analyst.SetDataWindowPositionPercent(static_cast<double>(m_iWindowPosition));
                m_bMeanWindowChanged = true;
                m_lSMICElementChange |= kMeanWindowPositionChanged;
            }
            window_.SetMeanWindowMode(false);
        }
        if (ckSMICUseForPCRThresholdScan != m_iThresholdScanAtLoad) {
            // The data select method is the one argument with a new value; the others are the
            // markers for a setting to be left unchanged.
            analyst.SetPCRDataAnalysisRec(
                u::kAnalysisMode, u::kPCRDigitalFilter, u::kMCDigitalFilter, u::kDyeLayer, u::kDisplayMode,
                u::kReadingSelect,
                ckSMICUseForPCRThresholdScan ? analysis::kSelectDataWindow : analysis::kSelectFullScan);
            m_bMeanWindowChanged = true;
            m_lSMICElementChange |= kMeanWindowScanChanged;
        }
        Visible = false;
    });
}

void frmDDPCRACSetMeanWindow::m_picCancel_Click() {
    common::TrappedVoid("m_picCancel_Click", [&] {
        // Without this, a picking mode left on earlier would make the menu handler start picking
        // after a cancel.
        window_.SetMeanWindowMode(false);
        Visible = false;
    });
}

// ---- the window's side ----

void frmDDPCRAmpCycle::mnuDataHSetDataAnalysisWindow_Click() {
    common::TrappedVoid("mnuDataHSetDataAnalysisWindow_Click", [&] {
        m_MeanWindowDialog->Form_Load();
        // The call has to return after the dialog has closed, because the mode and change bits it
        // leaves behind are read straight away.
        meanWindowHost_->ShowMeanWindowDialog(*m_MeanWindowDialog);
        if (m_bMeanWindowMode) {
            // Picking needs every reading of a cycle on the plot and in the grid.
            analysis::DataAnalyst& analyst = Analyst();
            // The starting states are saved before ChangeDisplayMode is called, so that
            // SDWSet_Click can put them back. Width or scan changes made in the dialog wait in its
            // bits until then.
            m_bPickStartAutoBaseline = analyst.QueryAutoBaselineState() != 0;
            m_bPickStartAutoThreshold = analyst.QueryAutoThresholdState() != 0;
            m_bPickStartAllCandidates = cbDataSelectDisplayMode.ListIndex() == 1;
            if (!m_bPickStartAllCandidates) ChangeDisplayMode(1);
            m_bPickStartDataGridShown = fraDataDisplay.visible;
            // The same click handler also hides the grid again in SDWSet_Click, so it is called
            // only when the grid is not showing.
            if (!m_bPickStartDataGridShown) mnuDataHDisplay_Click();
            picSetDataWindow.visible = true;
            fraTC.visible = false;
            return;
        }
        std::int32_t bits = 0;
        if (!m_MeanWindowDialog->DidUserChangeMeanWindow(bits)) return;
        SetMousePointer(kPointerHourglass);
        common::ScopeExit pointer([&] { SetMousePointer(kPointerDefault); });
        UserChangedMeanWIndow(bits);
    });
    NotifyEndPointDataChanged();
    CloseProgress();
    Changed.Raise();
}

// Drops the results that depend on the window and rebuilds them in order: the chart data first,
// then the curve-fit baseline if that mode is selected, then the threshold.
void frmDDPCRAmpCycle::UserChangedMeanWIndow(std::int32_t bits) {
    common::TrappedVoid("UserChangedMeanWIndow", [&] {
        analysis::PCRDataAnalysisRec r;
        Analyst().QueryPCRDataAnalysisRec(r);
        ResetVariables("Mean");
        analysis::modDataAnalyst::ClearCurveFitBaselineData(Analyst().State());
        // The scan bit is tested as well as the method because a user who has just switched to the
        // full scan no longer has the data window method stored, yet the chart must still be
        // redrawn.
        const bool needed = cbDataSelectDisplayMode.ListIndex() == 0 ||
                            (r.AnalysisMode > 3 && (r.DataSelectMethod == analysis::kSelectDataWindow ||
                                                    (bits & kMeanWindowScanChanged) != 0));
        if (needed) {
            m_bDataChanged = true;
            // The panels read the new window from the settings row.
            updateSettingsRow();
            UpdateStatusBarDA(2, 1);
            endPoint_->UpdateStatusBarEPA(2, 1);
            Amp().RedrawPCRChart(0);
        }
        const int index = cbNoiseReductionBaseLine.ListIndex();
        if (index > 0) {
            // The curve-fit data was cleared above, so it has to be rebuilt before the threshold
            // is computed.
            if (index == kListCurveFit) {
                BaselineCurveFitFunction();
                CurveFitBaselineGetData();
            }
            ComputeThreshold();
        }
        // Runs again so the row also reflects the threshold work, and for the case where no redraw
        // was needed.
        updateSettingsRow();
    });
}

// Turns the picked point into a window position, asks the user to confirm it, and then leaves
// picking mode and restores the starting display. Any return before the position is stored leaves
// picking mode on, so another point can be tried.
void frmDDPCRAmpCycle::SDWSet_Click() {
    charts::RepaintBatch batch(oc2dPCRAmpCycle);
    common::TrappedVoid("SDWSet_Click", [&] {
        // Runs on each way out of the block, so the picture is disabled until a new point is
        // picked.
        common::ScopeExit after([&] {
            m_picSet.SetPictureEnabled(false);
            SetMousePointer(kPointerDefault);
        });
        // The whole part is the cycle and the rest the position within it: 12.42 gives cycle 12
        // and fraction 0.42.
        const std::int32_t cycle = static_cast<std::int32_t>(std::floor(m_dblPickedX));
        double fraction = m_dblPickedX - cycle;
        // The picked series' well, found in the analysed well list (a subset of the
        // plate when wells are left out), not taken from the series number.
        const std::int16_t plateIndex = m_aiSeriesWellIndex.at(static_cast<std::size_t>(m_iPickedSeries - 1));
        std::int16_t count = 0;
        std::vector<std::int16_t> analysed;
        Analyst().GetSDLActiveWellListAnalysis(count, analysed);
        // Trims the list to the reported count, taking a negative count as zero, so the search
        // does not match entries beyond it.
        analysed.resize(static_cast<std::size_t>(std::max<std::int16_t>(count, 0)));
        const auto found = std::find(analysed.begin(), analysed.end(), plateIndex);
        if (found == analysed.end()) return;
        const auto position = static_cast<std::int16_t>(found - analysed.begin());

        analysis::PCRDataAnalysisRec r;
        Analyst().QueryPCRDataAnalysisRec(r);
        std::int32_t code = 0;
        // Called before the percent is worked out, so the figure shown to the user and the
        // position stored below come from the same fraction.
        analysis::modDAUtils::CorrectDataWindowFraction(Analyst(), code, fraction, r.DataWindowWidth, cycle,
                                                        position);
        const std::int32_t percent = static_cast<std::int32_t>(std::nearbyint(fraction * 100.0));
        std::int32_t bits = 0;
        // Picks up width or scan changes confirmed in the dialog before picking began; they have
        // not been applied to the chart yet.
        const bool changed = m_MeanWindowDialog->DidUserChangeMeanWindow(bits);
        // Messages 2 to 5 are boxes; only message 1 would use the analyst window.
        common::frmDataAnalyst analystWindow;
        const auto AdviseUserAC = [&](std::int16_t message, std::int32_t value) {
            return charts::modZoomUtils::AdviseUserAC(analystWindow, message, value);
        };
        // Starts as Cancel, so storing the position takes an explicit OK from one of the boxes.
        int answer = platform::mb::IdCancel;
        bool apply = true;
        if (code == 0) {
            const bool same =
                percent == static_cast<std::int32_t>(std::nearbyint(r.DataWindowPosition * 100.0));
            // The same position is still worth applying if the width or scan changed in the
            // dialog; with neither, message 5 is shown and nothing is redone.
            if (same && !changed) {
                AdviseUserAC(5, percent);
                apply = false;
            } else {
                answer = AdviseUserAC(2, percent);
            }
        } else if (code == 1151) {
            answer = AdviseUserAC(3, percent);
        } else if (code == 1152) {
            answer = AdviseUserAC(4, percent);
        } else {
            // Other codes show no box and store nothing.
            apply = false;
        }
        if (!apply || answer != platform::mb::IdOK) return;
        Analyst().SetDataWindowPositionPercent(fraction);
        UserChangedMeanWIndow(bits | kMeanWindowPositionChanged);
        m_bMeanWindowMode = false;
        picSetDataWindow.visible = false;
        fraTC.visible = true;
        ManageControlAccess();
        // Hides the grid again only if picking had opened it and the user has not closed it
        // meanwhile.
        if (!m_bPickStartDataGridShown && fraDataDisplay.visible) mnuDataHDisplay_Click();
        if (!m_bPickStartAllCandidates) {
            {
                // Both flags stay up while the saved states go back to the analyst and the option
                // buttons are set, and come down before the display mode changes.
                common::FlagRaised baseline(g_bSuppressBaselineOptionClick);
                common::FlagRaised threshold(g_bSuppressThresholdOptionClick);
                Analyst().SetAutoBaselineState(m_bPickStartAutoBaseline ? -1 : 0);
                Analyst().SetAutoThresholdState(m_bPickStartAutoThreshold ? -1 : 0);
                // The states are read back so the buttons show what the analyst now holds.
                const bool autoBaseline = Analyst().QueryAutoBaselineState() != 0;
                const bool autoThreshold = Analyst().QueryAutoThresholdState() != 0;
                optBaseline = {autoBaseline, !autoBaseline};
                optThreshold = {autoThreshold, !autoThreshold};
            }
            // Comes after the automatic states are restored, so the return to display mode 0 works
            // with the user's original choices.
            ChangeDisplayMode(0);
        }
    });
    Amp().Windows().dataWindow->ForceRefreshAllForms();
    Changed.Raise();
}

}  // namespace amplification
