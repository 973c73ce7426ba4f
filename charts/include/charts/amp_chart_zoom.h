// Scale and zoom state of the amplification chart: the auto-scaled extent,
// drag zooms and the Ctrl+Z zoom-out steps on a linear and a logarithmic RFU
// axis, Restore Graph, the axis range dialog's committed scale and the
// linear/log view toggle. The window's key and mouse handling call into it; it
// writes scales and spacings through the chart adapter.
#pragma once

#include "charts/auto_scale.h"
#include "charts/axes_range_dialog.h"
#include "charts/chart_adapter.h"
#include "charts/zoom.h"

#include <functional>
#include <vector>

namespace charts {

// The zoom utility's program-wide values, shared with the melt chart.
struct ZoomUtilState {
    ZoomRangeRec g_zrZoomExtent;
    ZoomRangeRec g_zrZoomCurrent;
    bool g_bZoomFullExtent = false;
};

class AmpChartZoom final : public AmpChartScaleTarget {
public:
    // `showDialog` shows the axis range dialog modally (the window's view).
    AmpChartZoom(ChartAdapter& chart, ZoomUtilState& zoom,
                 std::function<void(frmAxesRangeDefinition&)> showDialog);

    // Roles of the auto-scaling.
    void updatePCRPlotScaleAC(double xMin, double xMax, double yMin, double yMax) override;
    bool GetbAxisLog() override { return m_PlotScaleRec.YAxisLog != 0; }

    // After an auto-scaled data fetch: the scale in use is the full extent.
    void AutoScaled(const std::vector<analysis::TickSpacingRec>& spacing);
    // The chart was zoomed with the mouse to this range.
    void ZoomAxisModify(double xMin, double xMax, double yMin, double yMax);
    // Ctrl+Z: one zoom-out step of the view in use.
    void ZoomOut();
    void ZoomOutProcess();
    void ZoomOutProcessLogarithmic();
    // "&Restore Graph" / "r".
    void RestoreFullScale();
    bool IsChartAutoScaled() const;
    // "&Adjust Graph" (shown) or the view toggle (driven without showing).
    void ScalePCRAMPCycleCurve(bool showDialog);
    void SetLogView(bool log);
    void CleanUp();

    analysis::PlotScaleRec m_PlotScaleRec;
    ZoomRangeRec m_AutoScaleRange;
    std::vector<analysis::TickSpacingRec> m_AutoTickSpacing = std::vector<analysis::TickSpacingRec>(2);
    std::vector<analysis::TickSpacingRec> m_TickSpacing = std::vector<analysis::TickSpacingRec>(2);
    ZoomRangeRec m_LogFullExtent, m_LogUserRange, m_LogZoomLimit, m_ZoomOutRange;
    ZoomRangeRec m_UserScaleRange, m_ZoomUnionRange, m_ZoomResultRange;
    bool m_bLinearZoom = false, m_bLogZoom = false, m_bLogRange = false;
    bool m_bUserScale = false, m_bFixedScale = false, m_bTogglingView = false;
    bool RestoreGraphEnabled = false;
    bool ToggleTicked = false;  // the view toggle's state (ticked: log view)

private:
    ZoomRangeRec Current() const;
    void SetCurrent(const ZoomRangeRec& r);
    void ZoomScaleDraw();
    void ZoomScaleUpdate();
    void DrawScale(bool withMarks);
    void SetLogarithmicExtent();

    ChartAdapter& chart_;
    ZoomUtilState& zoom_;
    std::function<void(frmAxesRangeDefinition&)> showDialog_;
};

// The log view's extent of a linear range: X kept, Y by the decade rule.
ZoomRangeRec LogExtentOf(const ZoomRangeRec& linear);

}  // namespace charts
