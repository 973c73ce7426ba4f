// The amplification chart's scale and zoom.
#include "charts/amp_chart_zoom.h"

#include "charts/plot_scale.h"
#include "charts/tick_spacing.h"
#include "common/failure.h"

#include <cmath>
#include <limits>
#include <stdexcept>

namespace charts {

namespace {

// One axis of the window's own zoom-out step: the span doubles about its centre
// and each side stops at the limit (no excess passes to the other side).
void LocalZoomOut(double low, double high, double limitLow, double limitHigh, double& outLow, double& outHigh,
                  bool single) {
    // Each side moves by half the span: 10 to 20 inside 0 to 40 becomes 5 to 25, while a lower
    // limit of 8 gives 8 to 25. A zero span stays zero.
    double s = high - low;
    if (s > 0.0) s /= 2.0;
    if (single) {
        // Checked before the cast, because converting a double beyond the float range is
        // undefined.
        if (std::fabs(s) > std::numeric_limits<float>::max()) throw std::overflow_error("overflow");
        s = static_cast<float>(s);
    }
    double l = low - s;
    // Written as a negated test so that a NaN also ends at the limit.
    if (!(l > limitLow)) l = limitLow;
    double h = high + s;
    if (!(h < limitHigh)) h = limitHigh;
    // Happens when the view lies outside the limit: 50 to 60 against 0 to 40 gives 45 and 40, so
    // the high end becomes 46.
    if (h < l) h = l + 1.0;
    outLow = l;
    outHigh = h;
}

}  // namespace

// Only the Y ends are snapped to decades; the X ends pass through unchanged.
ZoomRangeRec LogExtentOf(const ZoomRangeRec& linear) {
    return {linear.XMin, linear.XMax, LowDecade(linear.YMin), HighDecade(linear.YMax)};
}

AmpChartZoom::AmpChartZoom(ChartAdapter& chart, ZoomUtilState& zoom,
                           std::function<void(frmAxesRangeDefinition&)> showDialog)
    : chart_(chart), zoom_(zoom), showDialog_(std::move(showDialog)) {}

void AmpChartZoom::updatePCRPlotScaleAC(double xMin, double xMax, double yMin, double yMax) {
    // Leaves YAxisLog alone, so a zoom never switches the axis type.
    m_PlotScaleRec.XBegin = xMin;
    m_PlotScaleRec.XEnd = xMax;
    m_PlotScaleRec.YBegin = yMin;
    m_PlotScaleRec.YEnd = yMax;
}

ZoomRangeRec AmpChartZoom::Current() const {
    return {m_PlotScaleRec.XBegin, m_PlotScaleRec.XEnd, m_PlotScaleRec.YBegin, m_PlotScaleRec.YEnd};
}

void AmpChartZoom::SetCurrent(const ZoomRangeRec& r) {
    updatePCRPlotScaleAC(r.XMin, r.XMax, r.YMin, r.YMax);
}

// Takes the current range as the full extent, so the scale record must already hold the
// auto-scaled range. The spacing is kept twice: one copy changes with the zoom, the other brings
// back the original marks. DrawScale needs its first two entries, X and then Y.
void AmpChartZoom::AutoScaled(const std::vector<analysis::TickSpacingRec>& spacing) {
    m_TickSpacing = spacing;
    m_AutoTickSpacing = spacing;
    m_bLinearZoom = m_bLogZoom = false;
    m_AutoScaleRange = Current();
}

void AmpChartZoom::DrawScale(bool withMarks) {
    chart_.SetAxisLogarithmic(ChartAxis::Y, GetbAxisLog());
    chart_.SetAxisRange(ChartAxis::X, m_PlotScaleRec.XBegin, m_PlotScaleRec.XEnd);
    chart_.SetAxisRange(ChartAxis::Y, m_PlotScaleRec.YBegin, m_PlotScaleRec.YEnd);
    if (!withMarks) return;
    chart_.SetAxisSpacing(ChartAxis::X, m_TickSpacing.at(0));
    chart_.SetAxisSpacing(ChartAxis::Y, m_TickSpacing.at(1));
}

void AmpChartZoom::ZoomScaleDraw() {
    common::TrappedVoid("ZoomScaleDraw", [&] { DrawScale(true); });
}

void AmpChartZoom::ZoomScaleUpdate() {
    // An exact comparison works here because a zoom out that meets the limit copies the limit
    // itself. The saved marks then return instead of newly computed ones.
    if (Current() == m_AutoScaleRange) {
        m_TickSpacing = m_AutoTickSpacing;
    } else {
        modZoomUtils::DetermineTickSpacingAC(m_TickSpacing, m_PlotScaleRec);
    }
    ZoomScaleDraw();
}

void AmpChartZoom::ZoomAxisModify(double xMin, double xMax, double yMin, double yMax) {
    updatePCRPlotScaleAC(xMin, xMax, yMin, yMax);
    if (GetbAxisLog()) {
        // On a log axis only the range and the flags are recorded here; marks and drawing belong
        // to the linear branch.
        m_bLogZoom = m_bLogRange = true;
        m_bLinearZoom = false;
    } else {
        m_bLinearZoom = true;
        m_bLogRange = false;
        modZoomUtils::DetermineTickSpacingAC(m_TickSpacing, m_PlotScaleRec);
        ZoomScaleDraw();
    }
    // TestFullExtent only ever sets this flag. Without the reset, ZoomOutProcess would return at
    // once after a new zoom.
    zoom_.g_bZoomFullExtent = false;
    RestoreGraphEnabled = true;
}

void AmpChartZoom::ZoomOut() {
    // The linear flag is asked first. With neither zoom active, as after a return to the full
    // extent, the call does nothing.
    if (m_bLinearZoom) {
        ZoomOutProcess();
    } else if (m_bLogRange && GetbAxisLog()) {
        // A log step only while the axis is logarithmic.
        ZoomOutProcessLogarithmic();
    }
}

void AmpChartZoom::ZoomOutProcess() {
    if (m_bUserScale) {
        // After a user scale the limit is the union of the automatic and the user range, so
        // zooming out can reach both.
        zoom_.g_zrZoomExtent = m_AutoScaleRange;
        modZoomUtils::UnionZoomRangeRec(zoom_.g_zrZoomExtent, m_UserScaleRange, m_ZoomUnionRange);
        zoom_.g_zrZoomCurrent = Current();
        modZoomUtils::ZoomOutX(zoom_.g_zrZoomCurrent, m_ZoomUnionRange, m_ZoomResultRange);
        modZoomUtils::ZoomOutY(zoom_.g_zrZoomCurrent, m_ZoomUnionRange, m_ZoomResultRange);
        // Must follow both axis steps, since they write into the same result rectangle.
        modZoomUtils::TestFullExtent(zoom_.g_bZoomFullExtent, m_ZoomUnionRange, m_ZoomResultRange);
        SetCurrent(m_ZoomResultRange);
        ZoomScaleUpdate();
        return;
    }
    if (zoom_.g_bZoomFullExtent) return;
    const ZoomRangeRec& limit = m_AutoScaleRange;
    LocalZoomOut(m_PlotScaleRec.XBegin, m_PlotScaleRec.XEnd, limit.XMin, limit.XMax, m_ZoomOutRange.XMin,
                 m_ZoomOutRange.XMax, false);
    LocalZoomOut(m_PlotScaleRec.YBegin, m_PlotScaleRec.YEnd, limit.YMin, limit.YMax, m_ZoomOutRange.YMin,
                 m_ZoomOutRange.YMax, false);
    // Both axes have reached the limit, so the zoom ends: later calls to ZoomOut do nothing and
    // restoring is disabled.
    if (m_ZoomOutRange == m_AutoScaleRange) {
        m_bLinearZoom = false;
        RestoreGraphEnabled = false;
    }
    SetCurrent(m_ZoomOutRange);
    ZoomScaleUpdate();
}

void AmpChartZoom::ZoomOutProcessLogarithmic() {
    common::TrappedVoid("ZoomOutProcessLogarithmic", [&] {
        SetLogarithmicExtent();
        // The user's log range counts only with a positive lower end, which an unset range lacks;
        // the full extent is then joined with itself.
        modZoomUtils::UnionZoomRangeRec(
            m_LogFullExtent, m_LogUserRange.YMin > 0.0 ? m_LogUserRange : m_LogFullExtent, m_LogZoomLimit);
        ZoomRangeRec out;
        LocalZoomOut(m_PlotScaleRec.XBegin, m_PlotScaleRec.XEnd, m_LogZoomLimit.XMin, m_LogZoomLimit.XMax,
                     out.XMin, out.XMax, true);
        // The span doubles in axis values, not in decades: 100 to 1000 moves each side by 450, so
        // within 10 to 10000 the result is 10 to 1450.
        LocalZoomOut(m_PlotScaleRec.YBegin, m_PlotScaleRec.YEnd, m_LogZoomLimit.YMin, m_LogZoomLimit.YMax,
                     out.YMin, out.YMax, true);
        m_ZoomOutRange = out;
        if (m_ZoomOutRange == m_LogZoomLimit) {
            m_bLogRange = false;
            RestoreGraphEnabled = false;
            m_bLogZoom = false;
        }
        SetCurrent(m_ZoomOutRange);
        // Draws the new range without setting the tick spacing again.
        DrawScale(false);
    });
}

void AmpChartZoom::SetLogarithmicExtent() {
    m_LogFullExtent = LogExtentOf(m_AutoScaleRange);
}

void AmpChartZoom::RestoreFullScale() {
    // The axis type chooses the extent: a log axis always gets its positive,
    // decade-snapped extent, also after its log zoom has ended.
    if (GetbAxisLog()) {
        SetLogarithmicExtent();
        SetCurrent(m_LogFullExtent);
    } else {
        SetCurrent(m_AutoScaleRange);
    }
    if (Current() != m_AutoScaleRange) {
        modDDPCRAmpCycle::DetermineTickSpacingAC(m_TickSpacing, m_PlotScaleRec);
    } else {
        m_TickSpacing = m_AutoTickSpacing;
    }
    m_bLinearZoom = m_bLogZoom = m_bLogRange = false;
    // The full extent is back: later data fetches fit the axes to the data again.
    m_bFixedScale = false;
    RestoreGraphEnabled = false;
    DrawScale(true);
}

bool AmpChartZoom::IsChartAutoScaled() const {
    if (m_PlotScaleRec.YAxisLog == 0) return Current() == m_AutoScaleRange;
    // Computes the log extent afresh, because m_LogFullExtent is only as recent as the last
    // SetLogarithmicExtent.
    return Current() == LogExtentOf(m_AutoScaleRange);
}

// Lets the user edit the axes, or with showDialog false runs the same form unseen to apply a
// change of axis type. Both ways then share the code that adopts the range, the marks and the zoom
// state.
void AmpChartZoom::ScalePCRAMPCycleCurve(bool showDialog) {
    common::TrappedVoid("ScalePCRAMPCycleCurve", [&] {
        using analysis::TickSpacingRec;
        const auto numbersEveryTick = [](const TickSpacingRec& t) -> std::int16_t {
            return t.LabelSpacing == t.TickSpacing ? 1 : 0;
        };
        const bool log = GetbAxisLog();
        frmAxesRangeDefinition dialog;
        dialog.InifrmAxesRange("PCR Amp Cycle Axes Range Definition", m_PlotScaleRec.XBegin,
                               m_PlotScaleRec.XEnd, m_TickSpacing.at(0).TickSpacing, m_PlotScaleRec.YBegin,
                               m_PlotScaleRec.YEnd, m_TickSpacing.at(1).TickSpacing, m_AutoScaleRange.XMin,
                               m_AutoScaleRange.XMax, m_AutoTickSpacing.at(0).TickSpacing,
                               m_AutoScaleRange.YMin, m_AutoScaleRange.YMax,
                               m_AutoTickSpacing.at(1).TickSpacing, numbersEveryTick(m_TickSpacing.at(0)),
                               numbersEveryTick(m_TickSpacing.at(1)), log ? 1 : 0, 1);
        if (showDialog) {
            dialog.BackColor = platform::VbRgb(192, 192, 192);
            dialog.Visible = true;
            if (showDialog_) showDialog_(dialog);
        } else {
            dialog.UpdatePCRChartView(log);
            dialog.OK_Click();
            // Set after OK_Click so that the unseen run passes the check below whatever OK_Click
            // decided.
            dialog.SetUserChangePlotScaleRecord(true);
        }
        if (!dialog.DidUserChangePlotScaleRecord()) return;
        dialog.QueryPlotScaleRecPCRAC(m_PlotScaleRec.YAxisLog, m_PlotScaleRec.XBegin, m_PlotScaleRec.XEnd,
                                      m_PlotScaleRec.YBegin, m_PlotScaleRec.YEnd);
        if (Current() != m_AutoScaleRange) {
            modDDPCRAmpCycle::DetermineTickSpacingAC(m_TickSpacing, m_PlotScaleRec);
        } else {
            m_TickSpacing = m_AutoTickSpacing;
        }
        // Has to come after the spacing is chosen above, which would overwrite it. The saved
        // automatic marks are not touched.
        if (dialog.DidUserChkNumAllXTickMark())
            m_TickSpacing.at(0).LabelSpacing = m_TickSpacing.at(0).TickSpacing;
        if (dialog.DidUserChkNumAllYTickMark())
            m_TickSpacing.at(1).LabelSpacing = m_TickSpacing.at(1).TickSpacing;
        DrawScale(true);
        // Asks for the axis type again, since the query above may have replaced YAxisLog.
        if (GetbAxisLog()) {
            m_bLogRange = true;
            m_LogUserRange = Current();
            SetLogarithmicExtent();
            // The scale counts as fixed only when it differs from the full extent of its axis
            // type.
            m_bFixedScale = Current() != m_LogFullExtent;
        } else {
            m_bLogRange = m_bLogZoom = false;
            m_bFixedScale = Current() != m_AutoScaleRange;
        }
        // From here on, ZoomOutProcess limits itself by the union with the user's range, which is
        // rebuilt on each step; the old rectangles are cleared.
        m_bUserScale = true;
        m_bLinearZoom = false;
        modZoomUtils::ClearZoomRangeRec(zoom_.g_zrZoomExtent);
        modZoomUtils::ClearZoomRangeRec(m_ZoomUnionRange);
        modZoomUtils::ClearZoomRangeRec(m_ZoomResultRange);
        m_UserScaleRange = Current();
        if (showDialog) {
            // While this flag is set, a SetLogView call caused by the toggle records the axis type
            // without running the scaling a second time.
            m_bTogglingView = true;
            ToggleTicked = GetbAxisLog();
            m_bTogglingView = false;
        }
    });
}

void AmpChartZoom::SetLogView(bool log) {
    // Stores -1 for true; readers of the field test only for non-zero.
    m_PlotScaleRec.YAxisLog = log ? -1 : 0;
    ToggleTicked = log;
    if (!m_bTogglingView) ScalePCRAMPCycleCurve(false);
}

void AmpChartZoom::CleanUp() {
    m_PlotScaleRec = {};
    m_AutoScaleRange = {};
    // With the zoom flags off, ZoomOut does nothing until the next zoom or log scaling.
    m_bFixedScale = m_bUserScale = m_bLinearZoom = m_bLogZoom = m_bLogRange = false;
}

}  // namespace charts
