// The frame around the melt chart: the status bar and its reset, which controls
// and menu items are offered, zoom steps and restore, and the print title.
#include "analysis/melt_curve.h"
#include "charts/plot_scale.h"
#include "common/checked_index.h"
#include "common/failure.h"
#include "common/fault_services.h"
#include "meltcurve/frmDDMeltCurve.h"

namespace meltcurve {

using common::TrappedVoid;

namespace {

constexpr std::int16_t kTrue = -1;

// Run state 1 running or 2 paused: commands that change data are not offered.
bool RunInProgress() {
    const std::int32_t state = common::RunServices().HeadRunState();
    return state == 1 || state == 2;
}

}  // namespace

void frmDDMeltCurve::InitializeStatusBarMC(std::int16_t plateSetupUse) {
    (void)plateSetupUse;
    UpdateStatusBarMC(1, 2);
    UpdateStatusBarMC(3, 1);
    UpdateStatusBarMC(4, 1);
}

void frmDDMeltCurve::UpdateStatusBarMC(std::int16_t category, std::int16_t action) {
    TrappedVoid("UpdateStatusBarMC", [&] {
        switch (category) {
            case 0:
                if (action == 3) StatusBarMC[3] = "Analysis: Post-Run";
                if (action == 4) StatusBarMC[3] = "Analysis: Real-Time";
                break;
            case 1:
                if (action == 2) StatusBarMC[0] = "ACTION: ";
                if (action == 8) {
                    StatusBarMC[0] = "ACTION: PCR Correction Applied.";
                    tmrMeltCurveStatusBar.SetEnabled(true);
                }
                break;
            case 3:
                if (action == 0) StatusBarMCEnabled[2] = false;
                if (action == 1) StatusBarMCEnabled[2] = true;
                StatusBarMC[2] = action == 2 ? "Filtering: " : settings_.MeltFilterStatusText();
                break;
            case 4:
                if (action == 0) StatusBarMCEnabled[1] = false;
                if (action == 1) StatusBarMCEnabled[1] = true;
                if (action == 2) StatusBarMC[1].clear();
                if (action == 9) StatusBarMC[1] = "Editing Peaks.";
                if (action == 10) StatusBarMC[1] = "Deleting Peaks.";
                break;
            default:
                break;
        }
    });
    Changed.Raise();
}

void frmDDMeltCurve::tmrMeltCurveStatusBar_Timer() {
    tmrMeltCurveStatusBar.SetEnabled(false);
    UpdateStatusBarMC(1, 2);
}

void frmDDMeltCurve::ManageControlAccess() {
    TrappedVoid("ManageControlAccess", [&] {
        if (!RunInProgress()) {
            chkbxDeletePeak.enabled = m_iPeakRowCount != 0 && m_lPeakEditMode != kEditPeakTempsMode;
            chkbxEditPeak.enabled = m_iPeakRowCount != 0 && m_lPeakEditMode != kDeletePeaksMode;
            if (m_picMCSelectWell) m_picMCSelectWell->SetPictureEnabled(true);
            chkbxDisplayData.enabled = true;
            chkbxMCSettings.enabled = m_MeltCurveDisplay.CurrentPlotType == kPlotDerivative;
        } else {
            chkbxDeletePeak.enabled = false;
            chkbxEditPeak.enabled = false;
            if (m_picMCSelectWell) m_picMCSelectWell->SetPictureEnabled(false);
            chkbxDisplayData.enabled = false;
            chkbxMCSettings.enabled = false;
        }
        if (m_picApplyMeltPeakChanges)
            m_picApplyMeltPeakChanges->SetPictureEnabled(m_ControlFlags.bApplyPending != 0);
        if (m_picUndoMeltPeakChanges)
            m_picUndoMeltPeakChanges->SetPictureEnabled(m_ControlFlags.bUndoAvailable != 0);
        chkbxDisplayData.visible = false;
        chkbxModifyPWFFile.visible = false;
    });
}

void frmDDMeltCurve::ManageMenuAccess() {
    TrappedVoid("ManageMenuAccess", [&] {
        const std::int32_t type = m_MeltCurveDisplay.CurrentPlotType;
        const MeltChartStateRec state = type == kPlotFluorescence ? m_ChartStateMC
                                        : type == kPlotDerivative ? m_ChartStateMP
                                                                  : MeltChartStateRec{};
        const bool denied = state.bPlotAreaModifyDenied != 0;
        mnuDataHAdjustGraph.enabled = !denied;
        mnuDataHDigitalFilter.enabled = true;
        mnuDataHRestoreGraph.enabled = denied || m_bZoomed != 0 || m_bLogZoomed != 0;
        mnuDataHShowAllTraces.enabled =
            oc2dMeltCurve.SeriesCount() != static_cast<std::int32_t>(m_VisibleSeriesList.size());
        const bool running = RunInProgress();
        mnuDataHDisplay.checked = fraDataDisplay.visible;
        chkbxDisplayData.checked = fraDataDisplay.visible;
        mnuDataHCopyGraph.enabled = !running;
        mnuDataHDisplay.enabled = !running;
        chkbxDisplayData.enabled = !running;
        mnuDataHPrintData.enabled = !running && fraDataDisplay.visible;
        for (MenuItemState* item :
             {&mnuDataHPrintForm, &mnuDataHPrintGraph, &mnuAdjustColor, &mnuDataHScaleChart})
            item->enabled = !running;
        if (running) mnuDataHDigitalFilter.enabled = false;
    });
    PopupMenuRequested.Raise();
}

void frmDDMeltCurve::mnuDataHShowAllTraces_Click() {
    charts::RepaintBatch batch(oc2dMeltCurve);
    InitVisibleSeriesList(data_->NewMeltPoints().NmSer);
    ShowMCTracesFromVisibleSeriesList();
}

void frmDDMeltCurve::mnuDataHDisplay_Click() {
    mnuDataHDisplay.checked = !mnuDataHDisplay.checked;
    fraDataDisplay.visible = mnuDataHDisplay.checked;
    Changed.Raise();
}

void frmDDMeltCurve::mnuDataHRestoreGraph_Click() {
    TrappedVoid("mnuDataHRestoreGraph_Click", [&] {
        m_bZoomed = 0;
        m_bLogZoomed = 0;
        m_bLogZoomBack = 0;
        m_bUserScaleApplied = 0;
        m_ChartStateMC.bPlotAreaModifyDenied = 0;
        m_ChartStateMP.bPlotAreaModifyDenied = 0;
        // The automatic view of the shown chart, drawn afresh.
        if (m_MeltCurveDisplay.CurrentPlotType == kPlotDerivative) {
            DisplayChartMP();
        } else {
            DisplayChartMC();
        }
    });
}

bool frmDDMeltCurve::IsChartAutoScaled() const {
    const bool mc = m_MeltCurveDisplay.CurrentPlotType == kPlotFluorescence;
    const analysis::PlotScaleRec& s = mc ? m_PlotScaleMC : m_PlotScaleMP;
    return (mc ? g_zrAutoScaledMC : g_zrAutoScaledMP) == ZoomRangeRec{s.XBegin, s.XEnd, s.YBegin, s.YEnd};
}

bool frmDDMeltCurve::zoomOutWithin(const ZoomRangeRec& limit) {
    const bool mc = m_MeltCurveDisplay.CurrentPlotType == kPlotFluorescence;
    analysis::PlotScaleRec& scale = mc ? m_PlotScaleMC : m_PlotScaleMP;
    ZoomRangeRec& zoom = mc ? m_zrZoomMC : m_zrZoomMP;
    const ZoomRangeRec view{scale.XBegin, scale.XEnd, scale.YBegin, scale.YEnd};
    charts::modZoomUtils::ZoomOutX(view, limit, zoom);
    charts::modZoomUtils::ZoomOutY(view, limit, zoom);
    scale = {scale.YAxisLog, zoom.XMin, zoom.XMax, zoom.YMin, zoom.YMax};
    const ZoomRangeRec& autoRange = mc ? g_zrAutoScaledMC : g_zrAutoScaledMP;
    TickSpacingPair& spacing = mc ? m_TickSpacingMC : m_TickSpacingMP;
    if (zoom == autoRange) {
        spacing = mc ? m_AutoTickSpacingMC : m_AutoTickSpacingMP;
    } else {
        analysis::modDDMeltCurve::DetermineTickSpacingMC(spacing, scale);
    }
    UpdateChartScale();
    UpdateChartTickSpacing();
    return zoom == limit;
}

void frmDDMeltCurve::ZoomBack() {
    TrappedVoid("ZoomBack", [&] {
        const bool mc = m_MeltCurveDisplay.CurrentPlotType == kPlotFluorescence;
        if (zoomOutWithin(mc ? g_zrAutoScaledMC : g_zrAutoScaledMP)) m_bZoomed = 0;
    });
    Changed.Raise();
}

void frmDDMeltCurve::LogZoomBack() {
    TrappedVoid("LogZoomBack", [&] {
        const bool mc = m_MeltCurveDisplay.CurrentPlotType == kPlotFluorescence;
        // The automatic range with its value axis snapped to decades, joined with a
        // range the scale dialog committed; a never-set limit of zeros would put 0 on
        // the log axis.
        const ZoomRangeRec& autoRange = mc ? g_zrAutoScaledMC : g_zrAutoScaledMP;
        ZoomRangeRec limit{autoRange.XMin, autoRange.XMax, charts::LowDecade(autoRange.YMin),
                           charts::HighDecade(autoRange.YMax)};
        const ZoomRangeRec& committed = mc ? m_zrLogZoomLimitMC : m_zrLogZoomLimitMP;
        if (committed != ZoomRangeRec{}) charts::modZoomUtils::UnionZoomRangeRec(limit, committed, limit);
        if (zoomOutWithin(limit)) {
            m_bLogZoomBack = 0;
            m_bLogZoomed = 0;
        }
    });
    Changed.Raise();
}

void frmDDMeltCurve::UpdateChartPrinterTitle(bool show) {
    oc2dMeltCurve.HeaderTitle = show ? modDDMeltCurveUtils::GetMeltCurveChartTitle(
                                           m_MeltCurveDisplay.CurrentPlotType, data_->DataFilePath())
                                     : std::string();
    oc2dMeltCurve.Repaint();
}

}  // namespace meltcurve
