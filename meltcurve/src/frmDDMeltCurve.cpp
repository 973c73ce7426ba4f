/*
 * Runs the shell of the melt curve form: control states, picture buttons, the switch between the
 * fluorescence and -dF/dT charts, and the links to the settings and well factor windows. The
 * constructor sets only control states and tabs; Form_Load must follow to create the buttons,
 * trace styles, plot scales and peak grid. A tab click goes through ManageDisplayMCMPControls,
 * which picks the visible controls, then to the chart drawing, and ends in ManageControlAccess.
 * Both charts share one chart control, while their scales, zoom ranges and chart states are held
 * in separate MC and MP members.
 */
#include "meltcurve/frmDDMeltCurve.h"

#include "analysis/melt_curve.h"
#include "common/failure.h"

namespace meltcurve {

using common::TrappedVoid;

namespace {

// These keys must match the names used elsewhere in the form. Form_Load builds the button keys
// from a stem and a suffix, for example "applympchanges" + "_normal", and
// ManageDisplayMCMPControls uses "selectedwellrfu" and "selectedwellpeak" directly.
const char* const kImageKeys[] = {
    "applympchanges_normal",     "applympchanges_mouseover",  "applympchanges_mousedown",
    "applympchanges_disabled",   "undompchanges_normal",      "undompchanges_mouseover",
    "undompchanges_mousedown",   "undompchanges_disabled",    "meltcurvereport_normal",
    "meltcurvereport_mouseover", "meltcurvereport_mousedown", "meltcurvereport_disabled",
    "selectedwellpeak",          "selectedwellrfu",           "selectwell_normal",
    "selectwell_mouseover",      "selectwell_mousedown",      "selectwell_disabled",
    "editdelete_normal",         "editdelete_mouseover",      "editdelete_mousedown",
    "editdelete_disabled"};

// The melt peak modes in list order.
constexpr const char* kPeakModes[] = {"Allelic Discrimination", "PCR Product", "Qualifying Probes",
                                      "Other Analysis"};
// Zero-based position of "Other Analysis" in kPeakModes; it must move with that entry if the list
// is reordered.
constexpr int kOtherAnalysis = 3;

ControlState Hidden(std::string text = {}) {
    ControlState c;
    c.visible = false;
    c.text = std::move(text);
    return c;
}

// Visibility comes from ControlState's own default, so only the text is set here.
ControlState Shown(std::string text = {}) {
    ControlState c;
    c.text = std::move(text);
    return c;
}

}  // namespace

frmDDMeltCurve::frmDDMeltCurve(MeltSettingsWindow& settings, MeltHostWindow& host,
                               WellFactorApplication& wellFactors)
    : ilsMeltCurve(std::set<std::string>(std::begin(kImageKeys), std::end(kImageKeys))),
      settings_(settings),
      host_(host),
      wellFactors_(wellFactors) {
    // The order of the tabs matters: the click handler compares the selected index directly with
    // kPlotFluorescence and kPlotDerivative.
    tabstripDDMCGraphs.Add("Fluorescence vs Temperature");
    tabstripDDMCGraphs.Add("-dF/dT  vs Temperature");
    tabstripDDMCGraphs.click = [this] { tabstripDDMCGraphs_Click(); };

    fraMeltCurve = Shown();
    fraRFUvsTempGraph = Shown();
    fraPeakID = Shown();
    fraDataDisplay = Hidden("Data Display");
    fraTraceSelect = Hidden("Multi- Well display");
    picEditDelete = Shown();
    chkbxEditPeak = Shown("Edit melt peak begin/end temps");
    chkbxDeletePeak = Shown("Delete melt peaks");
    picEditDeleteInstructions = Shown();
    lblEditDeleteInstructions = Shown(kEditInstructions);
    picAutoPeakIDParams = Shown();
    lblPositiveThreshold = Shown();
    picTemperatureBar = Shown();
    lblBarTemperature = Shown("85.0");
    picWellId = Shown();
    lbltWellIdSelectedWell = Shown("A1");
    lbltWellIdOrdinate = Shown();
    picMCRecalculate = Shown();
    picMPUndoOverrides = Shown();
    picReportViewerMC = Shown();
    picSelectWells = Shown();
    picDataFile = Shown();
    lblMCOPDFileName = Shown("OPD Q File Name");
    lblSelectedFluor = Shown("FAM-490 Q");
    txtMCOPDFileName = Hidden("OPD Q File Name");
    txtMCOPDFileName.enabled = false;  // locked
    chkbxMCSettings = Hidden("Open/Save Settings");
    chkbxMCSettings.enabled = false;
    chkbxModifyPWFFile = Shown("Modify Well Factors");
    chkbxCorrectPCRThreshold = Hidden("Correct PCR Data");
    chkbxCorrectPCRThreshold.enabled = false;
    chkbxDisplayData = Shown("Display Data");
    cbMeltPeakModeState = Hidden();
    cbMeltPeakModeState.enabled = false;
}

frmDDMeltCurve::~frmDDMeltCurve() = default;

// Creates what Form_Unload releases, so the form can be loaded again after an unload. Plot scales
// are initialised before their tick spacing because the spacing is worked out from the scale.
void frmDDMeltCurve::Form_Load() {
    m_AdjustChart.ReinitPlotScaleRecMC();
    m_picApplyMeltPeakChanges = std::make_unique<common::CPictureBox>();
    m_picUndoMeltPeakChanges = std::make_unique<common::CPictureBox>();
    m_picMeltCurveReports = std::make_unique<common::CPictureBox>();
    m_picMCSelectWell = std::make_unique<common::CPictureCheckBox>();
    struct Button {
        common::CPictureBox& button;
        common::PictureBoxModel& box;
        const char* name;
    };
    // Each button object is new on every load, while the picture box model it draws into is a
    // member of the form and stays. The stem in name yields the four image keys.
    for (const Button& b : {Button{*m_picApplyMeltPeakChanges, picMCRecalculateImage, "applympchanges"},
                            Button{*m_picUndoMeltPeakChanges, picMPUndoOverridesImage, "undompchanges"},
                            Button{*m_picMeltCurveReports, picReportViewerMCImage, "meltcurvereport"}}) {
        const std::string n = b.name;
        b.button.SetPictureBox(&b.box);
        common::modChartAutoScale::InitPictureBox(b.button, n + "_normal", n + "_mouseover", n + "_mousedown",
                                                  n + "_disabled", &ilsMeltCurve, false, nullptr);
    }
    // The select-well button is set up apart from the others because it is a check box: it needs
    // extra pictures for its checked states, which reuse the mouse-down image.
    m_picMCSelectWell->SetPictureBox(&picSelectWellsImage);
    common::modChartAutoScale::InitPictureCheckBox(
        *m_picMCSelectWell, "selectwell_normal", "selectwell_mouseover", "selectwell_mousedown",
        "selectwell_disabled", "selectwell_mousedown", "selectwell_mousedown", "selectwell_mousedown",
        "selectwell_disabled", &ilsMeltCurve);
    // These connections belong to the buttons just created and go away with them, so they are made
    // on every load without a guard.
    m_picMCSelectWell->Click.Connect([this] { m_picMCSelectWell_Click(); });
    m_picApplyMeltPeakChanges->Click.Connect([this] { m_picApplyMeltPeakChanges_Click(); });
    m_picUndoMeltPeakChanges->Click.Connect([this] { m_picUndoMeltPeakChanges_Click(); });
    m_picMeltCurveReports->Click.Connect([this] { ReportViewerMC_Click(); });

    LoadTraceStyleTable();
    m_lPeakEditMode = kNoEditMode;
    tmrMeltCurveStatusBar.SetEnabled(false);
    tmrMeltCurveStatusBar.SetInterval(kStatusBarResetMs);
    // The timer is a member that outlives an unload. Without this flag a second Form_Load would
    // connect the handler twice and it would run twice per tick.
    if (!timerConnected_) {
        tmrMeltCurveStatusBar.Timer.Connect([this] { tmrMeltCurveStatusBar_Timer(); });
        timerConnected_ = true;
    }

    std::int32_t plotType = kPlotFluorescence;
    analysis::modDDMeltCurve::InitPlotScaleRecMC(m_PlotScaleMC, plotType);
    analysis::modDDMeltCurve::DetermineTickSpacingMC(m_TickSpacingMC, m_PlotScaleMC);
    plotType = kPlotDerivative;
    analysis::modDDMeltCurve::InitPlotScaleRecMC(m_PlotScaleMP, plotType);
    analysis::modDDMeltCurve::DetermineTickSpacingMC(m_TickSpacingMP, m_PlotScaleMP);
    // An empty fluorescence chart until the first data set.
    oc2dMeltCurve.SetAxisRange(charts::ChartAxis::X, m_PlotScaleMC.XBegin, m_PlotScaleMC.XEnd);
    oc2dMeltCurve.SetAxisRange(charts::ChartAxis::Y, m_PlotScaleMC.YBegin, m_PlotScaleMC.YEnd);
    oc2dMeltCurve.SetAxisTitle(charts::ChartAxis::Y,
                               modDDMeltCurveUtils::MeltCurveYAxisTitle(kPlotFluorescence));

    // The constructor left most of these visible, but they belong to the peak chart, and the form
    // starts with the fluorescence chart. ManageDisplayMCMPControls brings the peak controls back
    // on the other tab.
    for (ControlState* c : {&fraDataDisplay, &fraPeakID, &picAutoPeakIDParams, &picEditDelete,
                            &chkbxDeletePeak, &chkbxEditPeak})
        c->visible = false;

    InitPeakGrid();
    cbMeltPeakMode.Clear();
    for (const char* mode : kPeakModes) cbMeltPeakMode.AddItem(mode);
    // Starts in "Other Analysis"; the handler is then called directly so that the mode takes
    // effect during the load.
    cbMeltPeakMode.SetListIndex(kOtherAnalysis);
    cbMeltPeakMode_Click();

    vaspreadDD.SetColWidth(0, 6.25);
    vaspreadDD.SetText(0, 0, "Well/\rTemp");

    // Set last, so the flag is true only once the buttons, scales and grid exist.
    loaded_ = true;
    Changed.Raise();
}

// Destroys the four buttons together with their click connections. The member pointers are null
// afterwards, which is why m_picMCSelectWell_Click tests its pointer before using it.
void frmDDMeltCurve::Form_Unload() {
    TrappedVoid("Form_Unload", [&] {
        m_picApplyMeltPeakChanges.reset();
        m_picUndoMeltPeakChanges.reset();
        m_picMeltCurveReports.reset();
        m_picMCSelectWell.reset();
        loaded_ = false;
    });
}

void frmDDMeltCurve::SelectTab(int index) {
    tabstripDDMCGraphs.Select(index);
}

// Redraws the form for the selected tab. Repainting is suspended and the frames are hidden while
// controls and chart change, so the half-built state is not shown.
void frmDDMeltCurve::tabstripDDMCGraphs_Click() {
    TrappedVoid("tabstripDDMCGraphs_Click", [&] {
        // A scale set by the user does not survive a change of tab.
        m_bUserScaleApplied = 0;
        SetMousePointer(kPointerHourglass);
        SetRepaintSuspended(true);
        const int tab = tabstripDDMCGraphs.SelectedIndex();
        if (tab == kPlotFluorescence) {
            // The inner graph frame is shown again before the outer frame, so the finished chart
            // appears in one step.
            fraMeltCurve.visible = false;
            fraRFUvsTempGraph.visible = false;
            ManageDisplayMCMPControls();
            DisplayChartMC();
            fraRFUvsTempGraph.visible = true;
            fraMeltCurve.visible = true;
        } else if (tab == kPlotDerivative) {
            // The peak chart needs a displayable derivative data set; bMPDisplayable decides.
            // Without one the form falls back to the fluorescence tab instead of drawing.
            if (IsMeltCurveDataSetDisplayablePostRun(kPlotDerivative)) {
                fraMeltCurve.visible = false;
                ManageDisplayMCMPControls();
                DisplayChartMP();
                UpdatePeakIdDisplayGrid();
                settings_.UpdateMCParams();
                fraRFUvsTempGraph.visible = true;
                fraMeltCurve.visible = true;
            } else {
                // The nested run does a complete switch, including the repaint and pointer reset,
                // before this call goes on to its own closing steps.
                SelectTab(kPlotFluorescence);  // runs this handler again for tab 1
            }
        }
        // The trace styles may have changed in another window since this chart was drawn.
        charts::modChartAutoScale::SetTracesColorAndSymbol(oc2dMeltCurve, *styles_, m_WellIndexList,
                                                           m_VisibleSeriesList);
        // Runs after the tab is settled, so access is decided for the chart that is really shown,
        // also after the fallback.
        ManageControlAccess();
        SetRepaintSuspended(false);
        SetMousePointer(kPointerDefault);
    });
    Changed.Raise();
}

// Sets visibility from the selected tab and the two edit check boxes only; it draws no chart.
// MCRecalculate_Click also calls it to bring back the peak frame it hid.
void frmDDMeltCurve::ManageDisplayMCMPControls() {
    TrappedVoid("ManageDisplayMCMPControls", [&] {
        SetMousePointer(kPointerHourglass);
        if (tabstripDDMCGraphs.SelectedIndex() == kPlotFluorescence) {
            for (ControlState* c :
                 {&picAutoPeakIDParams, &picEditDelete, &chkbxDeletePeak, &chkbxEditPeak,
                  &picEditDeleteInstructions, &fraPeakID, &picMCRecalculate, &picMPUndoOverrides})
                c->visible = false;
            cbMeltPeakModeState.enabled = false;
            picWellId.picture = "selectedwellrfu";
        } else {
            for (ControlState* c : {&picAutoPeakIDParams, &picEditDelete, &chkbxDeletePeak, &chkbxEditPeak,
                                    &picMCRecalculate, &picMPUndoOverrides})
                c->visible = true;
            // Hidden first and shown again only for a checked box. If both boxes are checked, the
            // delete instructions win because they are written last.
            picEditDeleteInstructions.visible = false;
            if (chkbxEditPeak.checked) {
                lblEditDeleteInstructions.text = kEditInstructions;
                picEditDeleteInstructions.visible = true;
            }
            if (chkbxDeletePeak.checked) {
                lblEditDeleteInstructions.text = kDeleteInstructions;
                picEditDeleteInstructions.visible = true;
            }
            cbMeltPeakModeState.enabled = true;
            fraPeakID.visible = true;
            picWellId.picture = "selectedwellpeak";
        }
        SetMousePointer(kPointerDefault);
    });
}

// Shows or hides the settings window to follow the check box. While settings_ reports that it is
// mirroring the check state, the change is ignored, so the two windows do not drive each other.
void frmDDMeltCurve::chkbxMCSettings_Click() {
    TrappedVoid("chkbxMCSettings_Click", [&] {
        if (settings_.MirroringCheckState()) return;
        if (!chkbxMCSettings.checked) {
            settings_.HideSettingsWindow();
            settings_.SetParamsAccessCtrls(0, 1);
            return;
        }
        settings_.ShowHideQCMCData();
        // A pending reload is done before the window appears: the form is initialised first and
        // the file information put back afterwards, since the other order could lose it.
        if (settings_.GetReloadStatus()) {
            settings_.InitializeParamsForm(true);
            settings_.RestoreFileInfoToForm();
        }
        settings_.ShowSettingsWindow();
        settings_.SetParamsAccessCtrls(1, 1);
    });
}

// Uses the check box as a push button: checking it opens the well factors dialog, and the box is
// cleared at the end.
void frmDDMeltCurve::chkbxModifyPWFFile_Click() {
    TrappedVoid("chkbxModifyPWFFile_Click", [&] {
        if (!chkbxModifyPWFFile.checked) return;
        wellFactors_.ShowPersistentWellFactorsDialog();
        wellFactors_.ForceRefreshAllForms();
        // The redraw and the flags follow only if factors were really applied. The apply status is
        // then reset, and the master record is marked dirty because its data has changed.
        if (wellFactors_.ApplyPWFToData()) {
            m_bDataReprocessed = kTrue;
            SetRepaintSuspended(true);
            wellFactors_.RedrawPCRChart(0);
            SetRepaintSuspended(false);
            wellFactors_.SetPWFApplyStatus(false);
            wellFactors_.SetODMasterRecDirtyState(true);
        }
    });
    // Outside the trapped block, so the early return above leaves only the lambda and the box is
    // still cleared.
    chkbxModifyPWFFile.checked = false;
    Changed.Raise();
}

void frmDDMeltCurve::m_picMCSelectWell_Click() {
    TrappedVoid("m_picMCSelectWell_Click", [&] {
        // Passes 0 when the button exists and is checked, otherwise 1; a missing button after an
        // unload therefore counts as unchecked.
        host_.SetSelectWellsState(m_picMCSelectWell && m_picMCSelectWell->PictureChecked() ? 0 : 1);
    });
}

void frmDDMeltCurve::txtMCOPDFileName_Change() {
    lblMCOPDFileName.text = txtMCOPDFileName.text;
    Changed.Raise();
}

std::int32_t frmDDMeltCurve::QueryCurrentMeltCurvePlotType() const {
    return m_MeltCurveDisplay.CurrentPlotType;
}

// Answers from flags kept in m_MeltCurveDisplay, without looking at the data itself. Any plot type
// other than the two known ones gives false.
bool frmDDMeltCurve::IsMeltCurveDataSetDisplayablePostRun(std::int32_t plotType) const {
    if (plotType == kPlotFluorescence) return m_MeltCurveDisplay.bMCDisplayable != 0;
    if (plotType == kPlotDerivative) return m_MeltCurveDisplay.bMPDisplayable != 0;
    return false;
}

// Apply raises this flag, and a successful CorrectPCRData lowers it. Apply without the correction
// box checked therefore leaves it set.
bool frmDDMeltCurve::IsMCPCRCorrectionPending() const {
    return m_ControlFlags.bPCRCorrectionPending != 0;
}

bool frmDDMeltCurve::QueryUserModsToAnyMeltPeakRec() const {
    return modDDMeltCurveUtils::IsAnyMeltPeakRecUserModified(m_MeltPeakList);
}

// The maximum width comes before the minimum in the argument list. Both are doubles, so a swapped
// call would still compile.
void frmDDMeltCurve::QueryAutoPeakFindCriteria(double& threshold, std::int16_t& includeNegative,
                                               std::int16_t& includePositive, double& widthMax,
                                               double& widthMin) const {
    threshold = m_AutoPeakFindCriteria.Threshold;
    includeNegative = m_AutoPeakFindCriteria.IncludeNegativePeaks;
    includePositive = m_AutoPeakFindCriteria.IncludePositivePeaks;
    widthMax = m_AutoPeakFindCriteria.MaximumWidth;
    widthMin = m_AutoPeakFindCriteria.MinimumWidth;
}

// Both charts get the same setting, so the symbols do not reappear on a change of tab.
void frmDDMeltCurve::HidePlotSymbolVisibility(bool hide) {
    m_ChartStateMC.bHidePlotSymbols = hide ? kTrue : 0;
    m_ChartStateMP.bHidePlotSymbols = hide ? kTrue : 0;
}

void frmDDMeltCurve::ClearMeltCurveDisplayRec() {
    m_MeltCurveDisplay = MeltCurveDisplayRec{};
}

void frmDDMeltCurve::InitControlFlags() {
    m_ControlFlags = MeltControlFlagsRec{};
}

// Resets scales, zoom ranges and range flags in either case; tick spacing and the full chart
// states go only when cleanAllVariables is true. Peak lists, peak data and find criteria are left
// alone.
void frmDDMeltCurve::CleanUp(bool cleanAllVariables) {
    if (cleanAllVariables) {
        for (TickSpacingPair* spacing : {&m_TickSpacingMC, &m_TickSpacingMP})
            for (analysis::TickSpacingRec& t : *spacing) t = analysis::TickSpacingRec{};
        m_ChartStateMC = MeltChartStateRec{};
        m_ChartStateMP = MeltChartStateRec{};
    }
    m_PlotScaleMC = analysis::PlotScaleRec{};
    m_PlotScaleMP = analysis::PlotScaleRec{};
    m_bUserScaleApplied = 0;
    m_bFirstRangeMC = 0;
    m_bFirstRangeMCShown = 0;
    m_bFirstRangeMP = 0;
    g_zrAutoScaledMC = ZoomRangeRec{};
    g_zrAutoScaledMP = ZoomRangeRec{};
    m_zrZoomMC = ZoomRangeRec{};
    m_zrZoomMP = ZoomRangeRec{};
    m_bLogZoomed = 0;
    m_bLogZoomBack = 0;
    m_bZoomed = 0;
    // Needed for the partial clean-up too, where the chart states are otherwise kept: plot symbols
    // become visible again.
    HidePlotSymbolVisibility(false);
}

// Only the hourglass and the default pointer change the program-wide busy state. An arrow set
// after the hourglass leaves the program busy until kPointerDefault arrives.
void frmDDMeltCurve::SetMousePointer(std::int32_t pointer) {
    mousePointer_ = pointer;
    // The hourglass holds over the whole program; the arrows stay on the chart.
    if (pointer == kPointerHourglass) busyPointer_->ShowBusy(true);
    if (pointer == kPointerDefault) busyPointer_->ShowBusy(false);
}

void frmDDMeltCurve::SetRepaintSuspended(bool suspended) {
    oc2dMeltCurve.SetRepaintSuspended(suspended);
}

}  // namespace meltcurve
