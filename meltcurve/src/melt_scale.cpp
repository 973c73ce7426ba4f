// Scaling and zoom of the two melt charts: the axes range dialog ("&Adjust
// Graph"), the hidden chart-scale dialog, the Ctrl+Z zoom-out steps on a linear
// and a logarithmic value axis, Restore Graph and the auto-scale test.
#include "meltcurve/frmDDMeltCurve.h"

#include "analysis/melt_curve.h"
#include "charts/axes_range_dialog.h"
#include "charts/plot_scale.h"
#include "charts/tick_spacing.h"
#include "common/failure.h"

namespace meltcurve {

namespace {

using common::TrappedVoid;

// Begin and End become Min and Max in the order XMin, XMax, YMin, YMax. SetRange is the inverse,
// so copying a range out and back leaves the four bounds unchanged, and YAxisLog is not touched.
ZoomRangeRec RangeOf(const analysis::PlotScaleRec& s) {
    return {s.XBegin, s.XEnd, s.YBegin, s.YEnd};
}

void SetRange(analysis::PlotScaleRec& s, const ZoomRangeRec& r) {
    s.XBegin = r.XMin;
    s.XEnd = r.XMax;
    s.YBegin = r.YMin;
    s.YEnd = r.YMax;
}

// The stored log rectangles are four floats in the order XMin, XMax, YMin, YMax, and Double reads
// them back in that order, so the two must change together. Narrowing can alter the last digits,
// so a bound that has been through here may no longer equal the double it came from.
std::array<float, 4> Single(const ZoomRangeRec& r) {
    return {static_cast<float>(r.XMin), static_cast<float>(r.XMax), static_cast<float>(r.YMin),
            static_cast<float>(r.YMax)};
}

ZoomRangeRec Double(const std::array<float, 4>& r) {
    return {r[0], r[1], r[2], r[3]};
}

// The automatic range with its value axis snapped to powers of ten.
ZoomRangeRec LogSnapped(const ZoomRangeRec& r) {
    return {r.XMin, r.XMax, charts::LowDecade(r.YMin), charts::HighDecade(r.YMax)};
}

// The window's own zoom-out of one axis: half the span (single precision) is
// added on each side, and a side that reaches its bound stops there; unlike the
// zoom utility, the excess is not moved to the other side.
void ZoomOutAxis(double b, double e, double low, double high, double& r, double& s) {
    float h = static_cast<float>(e - b);
    // Within bounds 0 and 100, a view of 40 to 60 has span 20, so h is 10 and the result is 30 to
    // 70. A view of 5 to 45 gives -15 to 65, and the low side then stops at 0.
    if (h > 0.0f) h = h / 2.0f;
    r = b - h;
    // The bound itself is assigned, not a computed neighbour, so callers can test with exact
    // equality whether the full range is reached. The negated comparison also takes the bound when
    // r is not a number.
    if (!(r > low)) r = low;
    s = e + h;
    if (!(s < high)) s = high;
    // A view wholly beyond a bound would come out reversed. With bounds 0 and 40, a view of 50 to
    // 60 gives r = 45 and s = 40, so s becomes 46 and the axis keeps a positive length.
    if (s < r) s = r + 1;
}

ZoomRangeRec ZoomOut(const ZoomRangeRec& view, const ZoomRangeRec& limit) {
    ZoomRangeRec out;
    ZoomOutAxis(view.XMin, view.XMax, limit.XMin, limit.XMax, out.XMin, out.XMax);
    ZoomOutAxis(view.YMin, view.YMax, limit.YMin, limit.YMax, out.YMin, out.YMax);
    return out;
}

}  // namespace

// Gathers the state of the chart on display so that the scaling code is written once for both
// charts. Callers assign to its parts and then call UpdateChartScale without arguments, so the
// parts stand for the members themselves, not for copies. A plot type other than kPlotDerivative
// selects the melt curve set.
frmDDMeltCurve::ShownScale frmDDMeltCurve::shownScale() {
    const bool mc = m_MeltCurveDisplay.CurrentPlotType != kPlotDerivative;
    return mc ? ShownScale{m_PlotScaleMC, m_TickSpacingMC,   m_AutoTickSpacingMC, g_zrAutoScaledMC,
                           m_zrZoomMC,    m_LogAutoScaledMC, m_LogUserScaleMC,    m_zrLogZoomLimitMC}
              : ShownScale{m_PlotScaleMP, m_TickSpacingMP,   m_AutoTickSpacingMP, g_zrAutoScaledMP,
                           m_zrZoomMP,    m_LogAutoScaledMP, m_LogUserScaleMP,    m_zrLogZoomLimitMP};
}

// Call this after the new range is in the scale record, because the tick spacing is chosen from
// that record. At exactly the automatic range the stored automatic spacing is reused; otherwise it
// is worked out for the current view.
void frmDDMeltCurve::rescaleChart() {
    ShownScale s = shownScale();
    if (s.autoRange == RangeOf(s.scale)) {
        s.tick = s.autoTick;
    } else {
        // A zoomed view: its spans are fractional, which the full view's routine truncates.
        charts::modZoomUtils::DetermineTickSpacingMC(s.tick, s.scale);
    }
    UpdateChartScale();
    UpdateChartTickSpacing();
}

void frmDDMeltCurve::mnuDataHScaleChart_Click() {
    TrappedVoid("mnuDataHScaleChart_Click", [&] {
        charts::RepaintBatch batch(oc2dMeltCurve);
        ScaleMeltChart();
    });
    // Raised outside the trapped block, so listeners are told even when the dialog was cancelled
    // or the work failed.
    Changed.Raise();
}

void frmDDMeltCurve::ScaleMeltChart() {
    TrappedVoid("ScaleMeltChart", [&] {
        ShownScale s = shownScale();
        const analysis::PlotScaleRec& p = s.scale;
        // The dialog's "number all tick marks" boxes start ticked when the labels are already as
        // dense as the ticks: equal spacings give 1, others 0.
        const auto everyTick = [](const analysis::TickSpacingRec& t) -> std::int16_t {
            return t.LabelSpacing == t.TickSpacing ? 1 : 0;
        };
        charts::frmAxesRangeDefinition dialog;
        dialog.InifrmAxesRange("PCR Melt Curve Axes Range Definition", p.XBegin, p.XEnd,
                               s.tick.at(0).TickSpacing, p.YBegin, p.YEnd, s.tick.at(1).TickSpacing,
                               s.autoRange.XMin, s.autoRange.XMax, s.autoTick.at(0).TickSpacing,
                               s.autoRange.YMin, s.autoRange.YMax, s.autoTick.at(1).TickSpacing,
                               everyTick(s.tick.at(0)), everyTick(s.tick.at(1)), p.YAxisLog != 0 ? 1 : 0, 1);
        dialog.BackColor = platform::VbRgb(192, 192, 192);
        dialog.Visible = true;
        {
            // The chart stays drawn while the dialog is up.
            const bool suspended = oc2dMeltCurve.RepaintSuspended();
            // The menu handler's RepaintBatch may be holding repaints back here, so the previous
            // state is saved and put back rather than simply switched on.
            oc2dMeltCurve.SetRepaintSuspended(false);
            output_->ShowAxesRange(dialog);
            oc2dMeltCurve.SetRepaintSuspended(suspended);
        }
        if (!dialog.DidUserChangePlotScaleRecord()) return;
        dialog.QueryPlotScaleRecPCRAC(s.scale.YAxisLog, s.scale.XBegin, s.scale.XEnd, s.scale.YBegin,
                                      s.scale.YEnd);
        if (RangeOf(s.scale) != s.autoRange) {
            analysis::modDDMeltCurve::DetermineTickSpacingMC(s.tick, s.scale);
        } else {
            s.tick = s.autoTick;
        }
        // Label spacing is overridden only after the spacing has been chosen, since both branches
        // above set s.tick and would overwrite it.
        if (dialog.DidUserChkNumAllXTickMark()) s.tick.at(0).LabelSpacing = s.tick.at(0).TickSpacing;
        if (dialog.DidUserChkNumAllYTickMark()) s.tick.at(1).LabelSpacing = s.tick.at(1).TickSpacing;
        {
            charts::RepaintBatch batch(oc2dMeltCurve);
            UpdateChartScale();
            UpdateChartTickSpacing();
        }
        // LogZoomBack later joins these two rectangles into its zoom limit, so both are stored:
        // the range the user accepted and the decade-snapped automatic one. A linear axis ends the
        // log zoom state instead.
        if (s.scale.YAxisLog != 0) {
            m_bLogZoomBack = kTrue;
            s.logUser = Single(RangeOf(s.scale));
            s.logAuto = Single(LogSnapped(s.autoRange));
        } else {
            m_bLogZoomBack = 0;
            m_bLogZoomed = 0;
        }
        // From here on ZoomBack takes its user scale branch. The rectangles left from earlier
        // zooms are cleared first, and m_zrUserScale is filled last because it is among those
        // cleared.
        m_bUserScaleApplied = kTrue;
        m_bZoomed = 0;
        charts::modZoomUtils::ClearZoomRangeRec(m_zrUserScale);
        charts::modZoomUtils::ClearZoomRangeRec(zoom_->g_zrZoomExtent);
        charts::modZoomUtils::ClearZoomRangeRec(m_zrZoomLimit);
        charts::modZoomUtils::ClearZoomRangeRec(m_zrZoomResult);
        m_zrUserScale = RangeOf(s.scale);
    });
}

void frmDDMeltCurve::mnuDataHAdjustGraph_Click() {
    TrappedVoid("mnuDataHAdjustGraph_Click", [&] {
        m_AdjustChart.SetPlotType(m_MeltCurveDisplay.CurrentPlotType);
        m_AdjustChart.Show(*output_);
        if (!m_AdjustChart.DidUserChangePlotScaleRecord()) return;
        ShownScale s = shownScale();
        m_AdjustChart.QueryPlotScaleRecMC(s.scale.YAxisLog, s.scale.XBegin, s.scale.XEnd, s.scale.YBegin,
                                          s.scale.YEnd);
        // The spacing is worked out afresh even if the range equals the automatic one; unlike
        // ScaleMeltChart, no user scale or log rectangle is recorded.
        analysis::modDDMeltCurve::DetermineTickSpacingMC(s.tick, s.scale);
        charts::RepaintBatch batch(oc2dMeltCurve);
        UpdateChartScale();
        UpdateChartTickSpacing();
    });
    Changed.Raise();
}

void frmDDMeltCurve::ZoomBack() {
    TrappedVoid("ZoomBack", [&] {
        ShownScale s = shownScale();
        // After a user scale the outer limit is the union of the automatic range and that scale,
        // so zooming out can reach whichever extends further on each side.
        if (m_bUserScaleApplied != 0) {
            zoom_->g_zrZoomExtent = s.autoRange;
            charts::modZoomUtils::UnionZoomRangeRec(zoom_->g_zrZoomExtent, m_zrUserScale, m_zrZoomLimit);
            zoom_->g_zrZoomCurrent = RangeOf(s.scale);
            charts::modZoomUtils::ZoomOutX(zoom_->g_zrZoomCurrent, m_zrZoomLimit, m_zrZoomResult);
            charts::modZoomUtils::ZoomOutY(zoom_->g_zrZoomCurrent, m_zrZoomLimit, m_zrZoomResult);
            charts::modZoomUtils::TestFullExtent(zoom_->g_bZoomFullExtent, m_zrZoomLimit, m_zrZoomResult);
            SetRange(s.scale, m_zrZoomResult);
            rescaleChart();
            return;
        }
        if (zoom_->g_bZoomFullExtent) return;
        // Each step doubles the span until a bound stops it. Against an automatic range of 0 to
        // 100, a view of 40 to 60 goes to 30 to 70, then 10 to 90, then 0 to 100.
        s.zoom = ZoomOut(RangeOf(s.scale), s.autoRange);
        if (s.zoom == s.autoRange) {
            mnuDataHRestoreGraph.enabled = false;
            m_bZoomed = 0;
        }
        SetRange(s.scale, s.zoom);
        rescaleChart();
    });
    Changed.Raise();
}

void frmDDMeltCurve::LogZoomBack() {
    TrappedVoid("LogZoomBack", [&] {
        ShownScale s = shownScale();
        // The log rectangles come from "&Adjust Graph"; without one the automatic
        // range snapped to decades bounds the zoom, never a limit of zeros that
        // would put 0 on the log axis.
        const std::array<float, 4> none{};
        // Four zeros mean that no rectangle is stored. With no user rectangle the limit is just
        // the automatic one.
        const ZoomRangeRec logAuto = s.logAuto != none ? Double(s.logAuto) : LogSnapped(s.autoRange);
        const ZoomRangeRec logUser = s.logUser != none ? Double(s.logUser) : logAuto;
        charts::modZoomUtils::UnionZoomRangeRec(logAuto, logUser, s.logLimit);
        // The step is linear even on the log axis. With limits 1 and 10000, a view of 10 to 1000
        // has half span 495, so it becomes 1 to 1495; the positive lower limit keeps the axis
        // above zero.
        s.zoom = ZoomOut(RangeOf(s.scale), s.logLimit);
        if (s.zoom == s.logLimit) {
            mnuDataHRestoreGraph.enabled = false;
            m_bLogZoomBack = 0;
            m_bLogZoomed = 0;
        }
        SetRange(s.scale, s.zoom);
        UpdateChartScale();
    });
    Changed.Raise();
}

void frmDDMeltCurve::mnuDataHRestoreGraph_Click() {
    TrappedVoid("mnuDataHRestoreGraph_Click", [&] {
        charts::RepaintBatch batch(oc2dMeltCurve);
        ShownScale s = shownScale();
        // The axis type chooses the range: a log axis always gets its positive,
        // decade-snapped automatic range, also after its log zoom has ended.
        if (s.scale.YAxisLog != 0) {
            const std::array<float, 4> none{};
            SetRange(s.scale, s.logAuto != none ? Double(s.logAuto) : LogSnapped(s.autoRange));
            UpdateChartScale();
        } else {
            SetRange(s.scale, s.autoRange);
            s.tick = s.autoTick;
            UpdateChartScale();
            UpdateChartTickSpacing();
        }
        // ManageMenuAccess enables Restore Graph again while m_bZoomed or m_bLogZoomed is set, so
        // the flags must be cleared along with the menu item.
        m_bLogZoomBack = 0;
        mnuDataHRestoreGraph.enabled = false;
        m_bZoomed = 0;
        m_bLogZoomed = 0;
    });
    Changed.Raise();
}

// Answers false for another plot type and after a failure. The type is tested first because
// shownScale would treat an unknown type as the melt curve.
bool frmDDMeltCurve::IsChartAutoScaled() {
    bool autoScaled = false;
    TrappedVoid("IsChartAutoScaled", [&] {
        const std::int32_t type = m_MeltCurveDisplay.CurrentPlotType;
        if (type != kPlotFluorescence && type != kPlotDerivative) return;
        const ShownScale s = shownScale();
        // A log axis at its automatic scale shows the snapped decades, so comparing it with the
        // raw range would wrongly report a user scale.
        const ZoomRangeRec expected = s.scale.YAxisLog != 0 ? LogSnapped(s.autoRange) : s.autoRange;
        autoScaled = RangeOf(s.scale) == expected;
    });
    return autoScaled;
}

}  // namespace meltcurve
