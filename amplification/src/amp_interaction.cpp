// The amplification chart under the mouse and the keys: dragging the threshold
// line, picking a point, isolating a trace, "s", "r", Ctrl+Z and the user's zooms.
#include "amplification/frmDDPCRAmpCycle.h"

#include "analysis/data_analyst.h"
#include "analysis/data_candidate_sets.h"
#include "charts/zoom.h"
#include "common/failure.h"
#include "common/scope_guard.h"
#include "common/wells.h"
#include "platform/ui_service.h"
#include "platform/vbnum.h"

#include <cmath>

namespace amplification {

namespace {

// Halves round away from zero, so the mouse position becomes a whole pixel before it is compared
// with anything on the chart.
std::int32_t Pixels(float twips) {
    return static_cast<std::int32_t>(std::lround(twips / kTwipsPerPixel));
}

// The doubles hold whole pixel numbers, because the coordinate conversions take a ChartPoint.
ChartPoint PixelPoint(float x, float y) {
    return {static_cast<double>(Pixels(x)), static_cast<double>(Pixels(y))};
}

}  // namespace

// A zero Y stands for "no place remembered": the next press on the threshold line in
// oc2dPCRAmpCycle_MouseDown then passes its test against the top of the plot and stores the line's
// own position.
void frmDDPCRAmpCycle::ZeroACMousePosition() {
    m_lMouseXPixels = m_lMouseYPixels = 0;
    m_sngMouseXTwips = m_sngMouseYTwips = 0.0f;
}

// The marker is turned back into pixels and compared there, so the grab distance stays the same on
// screen at any zoom and on a logarithmic axis. The mouse's data value supplies the other
// coordinate the conversion needs.
bool frmDDPCRAmpCycle::IsMouseOverMarkerPixel(std::int32_t x, std::int32_t y, const std::string& key) {
    bool over = false;
    common::TrappedVoid("IsMouseOverMarkerPixel", [&] {
        const ChartPoint value =
            coordinates_->DataFromPixel({static_cast<double>(x), static_cast<double>(y)});
        const double marker = oc2dPCRAmpCycle.MarkerY.Value;
        if (key == "Y" || key == "y") {
            const ChartPoint line = coordinates_->PixelFromData({value.x, marker});
            // Two pixels either side count as a hit. With the line at 100.4, which rounds to 100,
            // rows 98 to 102 match and 103 does not.
            over = std::abs(std::lround(line.y) - y) <= 2;
        } else {
            const ChartPoint line = coordinates_->PixelFromData({marker, value.y});
            over = std::abs(std::lround(line.x) - x) <= 2;
        }
    });
    return over;
}

// The marker and the override box change only while the north-south pointer is showing, so callers
// must not reset the pointer first. The switch to the manual threshold and the Changed event do
// not depend on the pointer or the value.
void frmDDPCRAmpCycle::ManageMarkerPosition(double value) {
    common::TrappedVoid("ManageMarkerPosition", [&] {
        if (value != charts::kNoMarkerValue && MousePointer() == kPointerSizeNS) {
            oc2dPCRAmpCycle.SetMarkerY(oc2dPCRAmpCycle.MarkerY.Shown, value);
            {
                // The flag covers both the text write and the direct call to the change handler,
                // and the braces end it before the option is set below.
                common::FlagRaised own(m_bSettingThresholdControls);
                // The box holds one decimal while the marker keeps the full value: 1234.56 is
                // shown as 1234.6.
                txtTCCThresholdOverride.SetText(platform::vb::Format(value, "#0.0"));
                txtTCCThresholdOverride_Change();
            }
            optUseDefinedThreshold = true;
        }
        // The first move of a drag turns the automatic threshold off; later moves find the second
        // option already set and skip this.
        if (!optThreshold[1]) {
            common::FlagRaised own(g_bSuppressThresholdOptionClick);
            optThreshold = {false, true};
            Analyst().SetAutoThresholdState(0);
        }
    });
    Changed.Raise();
}

// Records what the release and the double-click need later: the button, the shift state and the
// data position of the press. A button other than 1 clears the button and shift state.
void frmDDPCRAmpCycle::oc2dPCRAmpCycle_MouseDown(std::int16_t button, std::int16_t shift, float x, float y) {
    if (g_bFreezeAmpCycleChart) return;
    common::Silently([&] {
        if (button != 1) {
            m_iMouseButton = 0;
            m_iShiftState = 0;
        } else {
            m_iMouseButton = button;
            m_iShiftState = shift;
            // A press with Shift or Ctrl leaves the last datum position alone and cannot start a
            // drag.
            if ((shift & (kShiftBit | kCtrlBit)) == 0) {
                const ChartPoint value = coordinates_->DataFromPixel(PixelPoint(x, y));
                m_udtDatum.LastMouseX = value.x;
                m_udtDatum.LastMouseY = value.y;
                // oc2dPCRAmpCycle_MouseMove has already set this pointer if the mouse was near the
                // line, so the pointer itself serves as the hit test here.
                if (MousePointer() == kPointerSizeNS) m_bDraggingThreshold = true;
            }
            const charts::ChartAxisState& xa = oc2dPCRAmpCycle.Axis(charts::ChartAxis::X);
            const charts::ChartAxisState& ya = oc2dPCRAmpCycle.Axis(charts::ChartAxis::Y);
            const ChartPoint corner = coordinates_->PixelFromData({xa.Min, ya.Max});
            const ChartPoint line = coordinates_->PixelFromData({xa.Min, oc2dPCRAmpCycle.MarkerY.Value});
            // The line's place is remembered when none is, or it lies at or above the plot.
            if (static_cast<float>(corner.y * kTwipsPerPixel) >= m_sngMouseYTwips &&
                MousePointer() == kPointerSizeNS) {
                // This is the place oc2dPCRAmpCycle_MouseUp returns the line to when it is dropped
                // outside the plot.
                m_lMouseYPixels = static_cast<std::int32_t>(std::lround(line.y));
                m_sngMouseYTwips = static_cast<float>(line.y * kTwipsPerPixel);
                // One twip or less is treated as unset. The left edge of the plot then stands in
                // for X, since converting the place back to data needs both coordinates.
                if (m_sngMouseXTwips <= 1.0f) {
                    m_sngMouseXTwips = static_cast<float>(corner.x * kTwipsPerPixel);
                    m_lMouseXPixels = static_cast<std::int32_t>(std::lround(corner.x));
                }
            }
        }
    });
    if (button == 2) {
        m_picSet.SetPictureEnabled(false);
        ManageMenuAccess();
    }
}

// The steps run from general to overriding: first the drag or the pointer for the current mode,
// then the logarithmic axis, and last the list entries that allow no threshold line at all.
void frmDDPCRAmpCycle::oc2dPCRAmpCycle_MouseMove(std::int16_t, std::int16_t, float x, float y) {
    common::TrappedVoid("oc2dPCRAmpCycle_MouseMove", [&] {
        const ChartPoint pixel = PixelPoint(x, y);
        const ChartPoint value = coordinates_->DataFromPixel(pixel);
        const charts::ChartAxisState& xa = oc2dPCRAmpCycle.Axis(charts::ChartAxis::X);
        const charts::ChartAxisState& ya = oc2dPCRAmpCycle.Axis(charts::ChartAxis::Y);
        const bool inside = value.x >= xa.Min && value.x <= xa.Max && value.y >= ya.Min && value.y <= ya.Max;
        const std::string mode = cbNoiseReductionBaseLine.Text();
        const auto px = static_cast<std::int32_t>(pixel.x);
        const auto py = static_cast<std::int32_t>(pixel.y);
        if (m_bDraggingThreshold) {
            // ManageMarkerPosition would refuse this value for the marker but would still switch
            // to the manual threshold and raise Changed, so it is kept out here. There is no check
            // against the plot's edges; that is settled on release.
            if (value.y != charts::kNoMarkerValue) ManageMarkerPosition(value.y);
        } else if (mode == kBaselineSubtracted ||
                   (mode == kBaselineSubtractedCurveFit && inside && !g_bFreezeAmpCycleChart)) {
            SetMousePointer(IsMouseOverMarkerPixel(px, py, "Y") ? kPointerSizeNS : kPointerDefault);
        }
        if (ya.Logarithmic && !m_bDraggingThreshold && cbNoiseReductionBaseLine.ListIndex() != 1) {
            SetMousePointer(IsMouseOverMarkerPixel(px, py, "Y") && !g_bFreezeAmpCycleChart ? kPointerSizeNS
                                                                                           : kPointerDefault);
        }
        // Entry 0, or -1 for no selection, ends a drag in progress and overrules whatever pointer
        // was chosen above.
        if (cbNoiseReductionBaseLine.ListIndex() < 1) {
            m_bDraggingThreshold = false;
            SetMousePointer(kPointerDefault);
        }
    });
}

// A release of button 1 either ends a drag or picks the nearest point. Other buttons just reload
// the datum record and refresh the controls, and a button 1 release that misses the plot or finds
// no point skips that refresh.
void frmDDPCRAmpCycle::oc2dPCRAmpCycle_MouseUp(std::int16_t button, std::int16_t shift, float x, float y) {
    if (g_bFreezeAmpCycleChart) return;
    bool ended = false;
    common::TrappedVoid("oc2dPCRAmpCycle_MouseUp", [&] {
        const ChartPoint pixel = PixelPoint(x, y);
        LoadDatumRecFromLastMouseCoord();
        if (button != 1) return;
        const NearestPoint nearest = coordinates_->NearestPointTo(pixel);
        // Copied so that the choice between drag and pick below rests on the state at the moment
        // of release.
        const bool dragging = m_bDraggingThreshold;
        const ChartPoint value = coordinates_->DataFromPixel(pixel);
        const charts::ChartAxisState& xa = oc2dPCRAmpCycle.Axis(charts::ChartAxis::X);
        const charts::ChartAxisState& ya = oc2dPCRAmpCycle.Axis(charts::ChartAxis::Y);
        const bool inside = value.x >= xa.Min && value.x <= xa.Max && value.y >= ya.Min && value.y <= ya.Max;
        if (!inside) m_picSet.SetPictureEnabled(false);
        if (nearest.series == -1 || nearest.point == -1 || !inside) {
            if (dragging) {
                // Dropped outside: the line goes back where it was.
                const ChartPoint back = coordinates_->DataFromPixel(
                    {static_cast<double>(m_lMouseXPixels), static_cast<double>(m_lMouseYPixels)});
                ManageMarkerPosition(back.y);
            }
            m_bDraggingThreshold = false;
            // The pointer is reset after the line has been put back, because ManageMarkerPosition
            // moves the marker only under the north-south pointer.
            SetMousePointer(kPointerDefault);
            ended = true;
            return;
        }
        if (dragging) {
            ManageMarkerPosition(value.y);
            // An accepted drop becomes the new place to return to if a later drag ends outside the
            // plot.
            if (MousePointer() == kPointerSizeNS) {
                m_sngMouseXTwips = x;
                m_sngMouseYTwips = y;
                m_lMouseXPixels = Pixels(x);
                m_lMouseYPixels = Pixels(y);
            }
            m_bUserFieldChanged = true;
        } else if ((m_iShiftState & (kShiftBit | kCtrlBit)) == 0) {
            // Series and cycle come from the release, while the fluorescence label is taken from
            // m_udtDatum, filled above from the press.
            LoadWellIdFields(nearest.series, value.x, value.y);
            m_iPickedSeries = static_cast<std::int16_t>(nearest.series);
            m_lPickedPoint = nearest.point;
            // Series and points count from 1 but the X vector from 0, so point 1 reads element 0.
            // SDWSet_Click later splits this X into a cycle and a fraction.
            if (nearest.series > 0 && nearest.point > 0) {
                m_dblPickedX =
                    oc2dPCRAmpCycle.Series(nearest.series).X.at(static_cast<std::size_t>(nearest.point - 1));
            }
            // The picture is enabled after the picked series and X are stored, as SDWSet_Click
            // works from them.
            if (m_bMeanWindowMode) m_picSet.SetPictureEnabled(true);
            pointGridsAtPick();
        }
        m_bDraggingThreshold = false;
        (void)shift;
    });
    if (!ended) ManageControlAccess();
}

// The press is kept in data units and turned into pixels again here, so it still means the same
// place on the curve after the axes have changed. When no point is found the indexes say so, but X
// and Y keep their former values.
void frmDDPCRAmpCycle::LoadDatumRecFromLastMouseCoord() {
    common::TrappedVoid("LoadDatumRecFromLastMouseCoord", [&] {
        const ChartPoint pixel = coordinates_->PixelFromData({m_udtDatum.LastMouseX, m_udtDatum.LastMouseY});
        const NearestPoint nearest = coordinates_->NearestPointTo(pixel);
        m_udtDatum.SeriesIndex = nearest.series;
        m_udtDatum.PointIndex = nearest.point;
        m_udtDatum.Distance = nearest.distance;
        if (nearest.series > 0 && nearest.point > 0) {
            const charts::ChartSeries& s = oc2dPCRAmpCycle.Series(nearest.series);
            m_udtDatum.X = s.X.at(static_cast<std::size_t>(nearest.point - 1));
            m_udtDatum.Y = s.Y.at(static_cast<std::size_t>(nearest.point - 1));
        }
    });
}

// A series outside 1 to m_iNumWellsFetched still gets a well name, the one for index 0, and then
// raises error 9, so the other labels are not rewritten.
void frmDDPCRAmpCycle::LoadWellIdFields(std::int32_t series, double x, double) {
    common::TrappedVoid("LoadWellIdFields", [&] {
        std::int16_t well = 0;
        const bool known = series >= 1 && series <= m_iNumWellsFetched;
        if (known) well = m_audtPCRData.Series.at(static_cast<std::size_t>(series - 1)).WlIdx;
        common::modTCUtilities::RowColPair pair;
        lbltWellIdSelectedWell = common::modTCUtilities::WellNameFromIndex(pair, well);
        if (!known) common::RaiseRunTime(9, "LoadWellIdFields");
        lbltWellIdRelFluorescence = platform::vb::Format(m_udtDatum.Y, "0.000");
        const std::int32_t closed = Analyst().State().DataAnalysis.ClosedQCDCSCount;
        if (closed == 0) return;
        // Keeps the cycle within the closed ones. With 40 closed, x = 40.7 gives 39 and x = -0.3
        // gives 0. The return on zero above matters, since the upper limit would otherwise be -1.
        const std::int32_t cycle =
            std::min(std::max(0, static_cast<std::int32_t>(std::trunc(x))), closed - 1);
        const analysis::PCRAmpSeriesRec& rec = m_audtPCRData.Series.at(static_cast<std::size_t>(series - 1));
        analysis::SDLWellStats stats;
        analysis::modDataAnalyst::QuerySDLWellStats(Analyst(), stats, cycle, rec.DeconDLIndex,
                                                    static_cast<std::int16_t>(series - 1));
        lbltWellIdStdDeviation = platform::vb::Format(static_cast<float>(stats.SDRFU), "0.000");
    });
}

// Works from the position of the last plain press. Repainting is held until the function leaves by
// whichever return, so narrowing the traces shows as one change.
void frmDDPCRAmpCycle::oc2dPCRAmpCycle_DblClick() {
    if (g_bFreezeAmpCycleChart) return;
    oc2dPCRAmpCycle.SetRepaintSuspended(true);
    common::ScopeExit batchOff([&] { oc2dPCRAmpCycle.SetRepaintSuspended(false); });
    common::TrappedVoid("oc2dPCRAmpCycle_DblClick", [&] {
        LoadDatumRecFromLastMouseCoord();
        if (m_udtDatum.SeriesIndex <= 0 || m_udtDatum.PointIndex <= 0) return;
        // With Shift or Ctrl held at the press, the user gets advice and the visible traces stay
        // as they are.
        if ((m_iShiftState & (kShiftBit | kCtrlBit)) != 0) {
            charts::modZoomUtils::AdviseUserAC(*analystWindow_, charts::modZoomUtils::kAdviseShiftDoubleClick,
                                               0);
            return;
        }
        LoadWellIdFields(m_udtDatum.SeriesIndex, m_udtDatum.X, m_udtDatum.Y);
        // With one trace left there is nothing to isolate, so the list is not rebuilt.
        if (m_aiVisibleSeries.size() > 1) {
            LoadVisibleSeriesList({static_cast<std::int16_t>(m_udtDatum.SeriesIndex)});
            ShowACTracesFromVisibleSeriesList();
        }
        pointGridsAtPick();
        // All three conditions are needed to leave the cycle window as it is; failing one hides
        // it, and nothing here shows it again.
        const bool keepCycles = optBaseline[0] && cbDataSelectDisplayMode.ListIndex() == 0 &&
                                cbNoiseReductionBaseLine.ListIndex() > 1;
        if (!keepCycles) BaselineCycleWindow.visible = false;
    });
}

void frmDDPCRAmpCycle::pointGridsAtPick() {
    if (fraDataDisplay.visible) SetDataDisplayGridActiveCell();
    if (fraTC.visible) SetThresholdGridActiveCell();
}

// "s" undoes the isolation made by a double-click and does nothing when all series are visible.
// "r" does nothing when the chart is already at automatic scale.
void frmDDPCRAmpCycle::oc2dPCRAmpCycle_KeyPress(std::int16_t keyAscii) {
    if (g_bFreezeAmpCycleChart) return;
    if (keyAscii == 's' && m_aiVisibleSeries.size() < m_aiSeriesWellIndex.size()) {
        oc2dPCRAmpCycle.SetRepaintSuspended(true);
        common::ScopeExit batchOff([&] { oc2dPCRAmpCycle.SetRepaintSuspended(false); });
        common::TrappedVoid("oc2dPCRAmpCycle_KeyPress", [&] {
            InitVisibleSeriesList(amp_->DisplayData().NmSer);
            ShowACTracesFromVisibleSeriesList();
        });
    } else if ((keyAscii == 'r' || keyAscii == 'R') && !m_Zoom->IsChartAutoScaled()) {
        mnuDataHRestoreGraph_Click();
    }
}

void frmDDPCRAmpCycle::oc2dPCRAmpCycle_KeyDown(std::int16_t keyCode, std::int16_t shift) {
    // The shift state must equal Ctrl exactly, so Ctrl+Shift+Z is not taken.
    if (keyCode == 90 && shift == kCtrlBit) {
        m_Zoom->ZoomOut();
        Changed.Raise();
    }
}

// While the chart is frozen the flag keeps its last value.
void frmDDPCRAmpCycle::oc2dPCRAmpCycle_PlotAreaModify(bool isReset) {
    if (!g_bFreezeAmpCycleChart) m_bPlotAreaModified = !isReset;
}

void frmDDPCRAmpCycle::oc2dPCRAmpCycle_ZoomAxisModify(double xMin, double xMax, double yMin, double yMax) {
    oc2dPCRAmpCycle.SetRepaintSuspended(true);
    common::ScopeExit batchOff([&] { oc2dPCRAmpCycle.SetRepaintSuspended(false); });
    m_Zoom->ZoomAxisModify(xMin, xMax, yMin, yMax);
    // A zoom withdraws the picture, so in window-picking mode a new point has to be clicked before
    // it is enabled again.
    m_picSet.SetPictureEnabled(false);
}

void frmDDPCRAmpCycle::mnuDataHRestoreGraph_Click() {
    common::TrappedVoid("mnuDataHRestoreGraph_Click", [&] {
        // One repaint, once the range and its spacing are both on the axes.
        charts::RepaintBatch batch(oc2dPCRAmpCycle);
        m_Zoom->RestoreFullScale();
        m_bPlotAreaModified = false;
    });
    Changed.Raise();
}

}  // namespace amplification
