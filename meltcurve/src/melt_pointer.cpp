// What the user does on the melt chart with the mouse and the keyboard: selecting
// a well, isolating a trace, dragging the temperature bar and the threshold line
// (a dropped bar edits the active Begin or End cell of the peak grid), the keys and
// the chart's own zoom.
#include "analysis/melt_curve.h"
#include "charts/chart_pick.h"
#include "charts/tick_spacing.h"
#include "common/checked_index.h"
#include "common/failure.h"
#include "common/timed_message.h"
#include "common/wells.h"
#include "meltcurve/frmDDMeltCurve.h"
#include "platform/vbnum.h"

#include <cmath>

namespace meltcurve {

using charts::ChartAxis;
using common::TrappedVoid;

namespace {

// The melt chart's whole-pixel mapping as the shared nearest-point search takes it.
class MeltPixels final : public charts::ChartCoordinates {
public:
    // Keeps a reference and not a copy, so the adapter must not outlive the coordinates;
    // NearestPoint builds one for a single search.
    explicit MeltPixels(MeltChartCoordinates& coordinates) : coordinates_(coordinates) {}
    charts::ChartPoint DataFromPixel(charts::ChartPoint pixel) const override {
        double x = 0.0, y = 0.0;
        std::int32_t region = 0;
        // Rounded to the nearest pixel instead of truncated, so 10.6 becomes 11. The region is
        // dropped here because the shared interface has no place for it; NearestPoint asks for it
        // separately.
        coordinates_.PixelToData(static_cast<std::int32_t>(std::lround(pixel.x)),
                                 static_cast<std::int32_t>(std::lround(pixel.y)), x, y, region);
        return {x, y};
    }
    charts::ChartPoint PixelFromData(charts::ChartPoint value) const override {
        std::int32_t px = 0, py = 0;
        coordinates_.DataToPixel(value.x, value.y, px, py);
        return {static_cast<double>(px), static_cast<double>(py)};
    }

private:
    MeltChartCoordinates& coordinates_;
};

// An exact comparison with the marker value, so it works only on a coordinate passed on unchanged;
// one that was scaled or rounded first would look like real data.
bool HasValue(double v) {
    return v != kNoValue;
}

}  // namespace

// Each of the two charts has its own drag and plot-area flags. Any plot type other than
// fluorescence uses the second record. The result is a reference, so writing to it changes the
// stored state.
MeltChartStateRec& frmDDMeltCurve::currentChartState() {
    return m_MeltCurveDisplay.CurrentPlotType == kPlotFluorescence ? m_ChartStateMC : m_ChartStateMP;
}

// Repeats the choice made in currentChartState because that method is not const and cannot be
// called from here.
bool frmDDMeltCurve::MarkerDragStarted() const {
    const MeltChartStateRec& state =
        m_MeltCurveDisplay.CurrentPlotType == kPlotFluorescence ? m_ChartStateMC : m_ChartStateMP;
    return state.bMarkerDragStarted != 0;
}

// Combines two lookups: the region comes from the pixel mapping, the series and point from the
// shared search. The distance is meaningful only with a series above 0; without one it is reported
// as 0.
void frmDDMeltCurve::NearestPoint(std::int32_t px, std::int32_t py, std::int32_t focus, std::int32_t& series,
                                  std::int32_t& point, std::int32_t& distance, std::int32_t& region) {
    double x = 0.0, y = 0.0;
    coordinates_->PixelToData(px, py, x, y, region);
    const charts::NearestPoint nearest = charts::FindNearestPoint(
        oc2dMeltCurve, MeltPixels(*coordinates_), {static_cast<double>(px), static_cast<double>(py)}, focus);
    series = nearest.series;
    point = nearest.point;
    distance = nearest.series > 0 ? nearest.distance : 0;
}

// The pointer shape decides which marker moves, so callers must not reset the pointer before this
// call. The west-east shape moves the temperature bar; the north-south shape moves the threshold
// line and also stores the new threshold for peak finding. With another shape the chart is merely
// repainted.
void frmDDMeltCurve::ManageMarkerPosition(double x, double y) {
    TrappedVoid("ManageMarkerPosition", [&] {
        if (!HasValue(x) || !HasValue(y)) return;
        if (mousePointer_ == kPointerWestEast) {
            oc2dMeltCurve.MarkerX.Value = x;
            // A negative height is ignored, so the line and the stored threshold stay at their
            // last accepted value.
            lblBarTemperature.text = platform::vb::Format(x, "0.0");
        } else if (mousePointer_ == kPointerNorthSouth && y >= 0.0) {
            oc2dMeltCurve.MarkerY.Value = y;
            m_AutoPeakFindCriteria.Threshold = y;
            lblPositiveThreshold.text = platform::vb::Format(y, "0.00");
        }
        oc2dMeltCurve.Repaint();
    });
}

// Maps the marker into pixels and compares along one axis, so the tolerance does not depend on the
// zoom. Two pixels either side count as a hit: a bar at pixel 200 is taken from 198 to 202. Any
// marker name other than Y or y means the temperature bar.
bool frmDDMeltCurve::IsMouseOverMarkerPixel(std::int32_t px, std::int32_t py, const std::string& marker) {
    bool over = false;
    TrappedVoid("IsMouseOverMarkerPixel", [&] {
        double x = 0.0, y = 0.0;
        std::int32_t region = 0;
        coordinates_->PixelToData(px, py, x, y, region);
        std::int32_t mx = 0, my = 0;
        if (marker == "Y" || marker == "y") {
            // Only a shown threshold line can be taken: on the fluorescence chart it
            // would set the peak threshold from a fluorescence value.
            if (!oc2dMeltCurve.MarkerY.Shown) return;
            coordinates_->DataToPixel(x, oc2dMeltCurve.MarkerY.Value, mx, my);
            over = std::abs(my - py) <= 2;
        } else {
            coordinates_->DataToPixel(oc2dMeltCurve.MarkerX.Value, y, mx, my);
            over = std::abs(mx - px) <= 2;
        }
    });
    return over;
}

// Snaps a pixel to the nearest measured point and returns that point's temperature and value, not
// the pixel's own position. On a non-zero status x and y are unchanged. They are also unchanged,
// with status 0, for a plot type that is neither of the two charts, so callers should initialise
// them.
std::int32_t frmDDMeltCurve::PixelCoordToDataListCoord(double& x, double& y, std::int32_t px, std::int32_t py,
                                                       bool useCursor) {
    return common::Trapped("PixelCoordToDataListCoord", [&]() -> std::int32_t {
        // Focus 3 is the general search. During a drag the pointer shape selects 1 for the
        // temperature bar or 2 for the threshold line.
        std::int32_t focus = 3;
        if (useCursor && mousePointer_ == kPointerWestEast) focus = 1;
        if (useCursor && mousePointer_ == kPointerNorthSouth) focus = 2;
        std::int32_t series = -1, point = -1, distance = 0, region = 0;
        NearestPoint(px, py, focus, series, point, distance, region);
        if (region != kRegionPlotArea || series == -1 || point == -1) return kStatusNoPointHere;
        const std::int32_t type = m_MeltCurveDisplay.CurrentPlotType;
        if (type != kPlotFluorescence && type != kPlotDerivative) return 0;
        // Points are read from the data set that matches the shown chart, as the same series has
        // different values in the two.
        const analysis::PCRAmpCycleData& set = type == kPlotFluorescence ? m_MeltCurveData : m_MeltPeakData;
        // Series and point numbers count from 1 and the vectors from 0: series 3, point 10 is
        // Series[2].Points[9].
        const analysis::PCRPointDataRec& p =
            common::detail::At(common::detail::At(set.Series, series - 1).Points, point - 1);
        x = p.Temp;
        y = p.Amp;
        return 0;
    });
}

// Keeps the position in twips and in pixels. With saveButton false the button and modifier keys of
// the original press survive, as MouseUp needs when it records where the bar was dropped.
void frmDDMeltCurve::SaveLastMouseCoord(std::int16_t button, std::int16_t shift, std::int32_t px,
                                        std::int32_t py, bool saveButton) {
    m_sngMouseX = static_cast<float>(px * kTwipsPerPixel);
    m_sngMouseY = static_cast<float>(py * kTwipsPerPixel);
    m_lMousePixelX = px;
    m_lMousePixelY = py;
    if (saveButton) {
        m_iMouseButton = button;
        m_iMouseShift = shift;
    }
}

// Searches again at the saved pixel, so it reflects the last recorded press or bar drop and not
// the current mouse position.
void frmDDMeltCurve::LoadDatumRecFromLastMouseCoord() {
    TrappedVoid("LoadDatumRecFromLastMouseCoord", [&] {
        std::int32_t series = -1, point = -1, distance = 0, region = 0;
        NearestPoint(m_lMousePixelX, m_lMousePixelY, 3, series, point, distance, region);
        m_LastDatum.SeriesIndex = series;
        m_LastDatum.PointIndex = point;
        m_LastDatum.Distance = distance;
        m_LastDatum.Region = static_cast<std::int16_t>(region);
        // X and Y are refreshed only on a hit; after a miss they still hold the previous point.
        // Readers must test SeriesIndex and PointIndex first, as the click handlers do.
        if (series > 0 && point > 0) {
            m_LastDatum.X = oc2dMeltCurve.Series(series).X.at(static_cast<std::size_t>(point - 1));
            m_LastDatum.Y = oc2dMeltCurve.Series(series).Y.at(static_cast<std::size_t>(point - 1));
        }
    });
}

// The well is looked up in the fluorescence data whichever chart is shown, so a series number must
// mean the same well on both. A series outside the range falls back to well index 0.
void frmDDMeltCurve::LoadWellIdFields(std::int32_t series, double x, double y) {
    (void)x;
    TrappedVoid("LoadWellIdFields", [&] {
        std::int16_t well = 0;
        if (series >= 1 && series <= m_MeltCurveData.NmSer)
            well = m_MeltCurveData.Series.at(static_cast<std::size_t>(series - 1)).WlIdx;
        common::modTCUtilities::RowColPair pair;
        lbltWellIdSelectedWell.text = common::modTCUtilities::WellNameFromIndex(pair, well);
        lbltWellIdOrdinate.text = platform::vb::Format(y, "0.00");
    });
}

// A press starts a drag only if MouseMove has already given the pointer a marker shape and Ctrl is
// not held. The pressed position is saved because MouseUp returns the marker there when the drop
// finds no point.
void frmDDMeltCurve::oc2dMeltCurve_MouseDown(std::int16_t button, std::int16_t shift, std::int32_t px,
                                             std::int32_t py) {
    if (button == kLeftButton) {
        const bool onMarker = mousePointer_ == kPointerWestEast || mousePointer_ == kPointerNorthSouth;
        if ((shift & kCtrlMask) == 0 && onMarker) currentChartState().bMarkerDragStarted = kTrue;
        SaveLastMouseCoord(button, shift, px, py, true);
    } else {
        // Another button clears the stored button and modifiers but leaves the last left-button
        // position, which the chart lookups still use.
        m_iMouseButton = 0;
        m_iMouseShift = 0;
    }
    if (button == kRightButton) ManageMenuAccess();
}

// Moves the marker during a drag and otherwise chooses the pointer shape, which MouseDown and
// ManageMarkerPosition then use to tell which marker is meant.
void frmDDMeltCurve::oc2dMeltCurve_MouseMove(std::int16_t button, std::int16_t shift, std::int32_t px,
                                             std::int32_t py) {
    (void)button;
    (void)shift;
    TrappedVoid("oc2dMeltCurve_MouseMove", [&] {
        double x = 0.0, y = 0.0;
        std::int32_t region = 0;
        coordinates_->PixelToData(px, py, x, y, region);
        const charts::ChartAxisState& ax = oc2dMeltCurve.Axis(ChartAxis::X);
        const charts::ChartAxisState& ay = oc2dMeltCurve.Axis(ChartAxis::Y);
        const bool inside = ax.Min <= x && x <= ax.Max && ay.Min <= y && y <= ay.Max;
        // A running drag is tested first, so the pointer keeps its shape even outside the axes;
        // resetting it there would stop ManageMarkerPosition from moving the marker.
        if (currentChartState().bMarkerDragStarted != 0) {
            if (HasValue(x) && HasValue(y)) ManageMarkerPosition(x, y);
        } else if (!inside) {
            if (mousePointer_ != kPointerDefault) SetMousePointer(kPointerDefault);
        } else if (IsMouseOverMarkerPixel(px, py, "X")) {
            if (mousePointer_ != kPointerWestEast) SetMousePointer(kPointerWestEast);
        } else if (IsMouseOverMarkerPixel(px, py, "Y")) {
            if (mousePointer_ != kPointerNorthSouth) SetMousePointer(kPointerNorthSouth);
        } else if (mousePointer_ != kPointerDefault) {
            SetMousePointer(kPointerDefault);
        }
    });
    Changed.Raise();
}

// Clears both charts' flags and not just the current one, so no drag is left pending on the chart
// that is not shown.
void frmDDMeltCurve::endMarkerDrag() {
    m_ChartStateMC.bMarkerDragStarted = 0;
    m_ChartStateMP.bMarkerDragStarted = 0;
}

// Finishes a drag in one of two ways: near a data point the marker snaps to it and the settings
// are updated, otherwise it goes back to where the press began. Other buttons skip this and only
// refresh the controls.
void frmDDMeltCurve::oc2dMeltCurve_MouseUp(std::int16_t button, std::int16_t shift, std::int32_t px,
                                           std::int32_t py) {
    TrappedVoid("oc2dMeltCurve_MouseUp", [&] {
        if (button == kLeftButton) {
            std::int32_t series = -1, point = -1, distance = 0, region = 0;
            NearestPoint(px, py, 3, series, point, distance, region);
            const bool dragging = currentChartState().bMarkerDragStarted != 0;
            const bool onMarker = mousePointer_ == kPointerWestEast || mousePointer_ == kPointerNorthSouth;
            if (series == -1 || point == -1) {
                if (dragging && onMarker) {
                    // Back to where the drag started.
                    double x = 0.0, y = 0.0;
                    std::int32_t r = 0;
                    coordinates_->PixelToData(m_lMousePixelX, m_lMousePixelY, x, y, r);
                    if (r == kRegionPlotArea) ManageMarkerPosition(x, y);
                }
                endMarkerDrag();
                // Must come after ManageMarkerPosition, which does nothing but repaint once the
                // pointer is back to its default shape.
                SetMousePointer(kPointerDefault);
                return;
            }
            double x = 0.0, y = 0.0;
            // A drop takes the coordinates of a measured point: a bar released at 72.34 beside a
            // point at 72.5 ends at 72.5. The drag flag is passed on so that the search follows
            // the marker's direction.
            const std::int32_t status = PixelCoordToDataListCoord(x, y, px, py, dragging);
            if (dragging && status == 0) {
                ManageMarkerPosition(x, y);
                // Called after the marker has moved, so that a new threshold is already in
                // m_AutoPeakFindCriteria.
                settings_.UpdateMCParams();
                if (mousePointer_ == kPointerWestEast) {
                    SaveLastMouseCoord(button, shift, px, py, false);
                    // Tells the click handler that this release ended a drag; it then leaves the
                    // selected well alone and clears the flag.
                    m_ControlFlags.bTemperatureBarMoved = kTrue;
                    // The drop changes a peak only in temperature edit mode and with a Begin or
                    // End cell active, because that cell says which limit the bar stands for.
                    // Otherwise the bar just moves.
                    const int col = vaSpreadDDMCPeakID.ActiveCol();
                    if (HasValue(x) && HasValue(y) && m_lPeakEditMode == kEditPeakTempsMode &&
                        (col == kColBeginTemp || col == kColEndTemp))
                        ApplyTemperatureBarEdit(x);
                } else if (mousePointer_ == kPointerNorthSouth) {
                    m_ControlFlags.bThresholdLineMoved = kTrue;
                    // The new threshold is stored but the peaks are not recomputed here, so the
                    // change is marked as still to be applied.
                    m_ControlFlags.bApplyPending = kTrue;
                }
            }
            endMarkerDrag();
        }
        ManageControlAccess();
        if (m_PlotScaleMC.YAxisLog != 0 && m_MeltCurveDisplay.CurrentPlotType == kPlotFluorescence)
            mousePointer_ = kPointerDefault;
    });
    Changed.Raise();
}

// Selects the well under the last press and brings the visible grids to it. A linear zoom
// suppresses this; a zoom on a logarithmic axis does not set m_bZoomed, so clicks still select
// there.
void frmDDMeltCurve::oc2dMeltCurve_Click() {
    if (m_bZoomed != 0) return;
    // Declared outside the trapped block so that it lasts until the method returns, covering the
    // change notification too.
    charts::RepaintBatch batch(oc2dMeltCurve);
    TrappedVoid("oc2dMeltCurve_Click", [&] {
        LoadDatumRecFromLastMouseCoord();
        if (m_LastDatum.SeriesIndex < 1 || m_LastDatum.PointIndex < 1 ||
            (m_iMouseShift & (kCtrlMask | kShiftMask)) != 0)
            return;
        if (m_ControlFlags.bTemperatureBarMoved == 0 && m_ControlFlags.bThresholdLineMoved == 0) {
            LoadWellIdFields(m_LastDatum.SeriesIndex, m_LastDatum.X, m_LastDatum.Y);
            if (fraPeakID.visible) SetPeakIdDisplayGridActiveCell();
            if (fraDataDisplay.visible) SetDataDisplayGridActiveCell();
            if (fraDataDisplay.visible) SetDataDisplayGridActiveCell();
        }
        m_ControlFlags.bTemperatureBarMoved = 0;
        m_ControlFlags.bThresholdLineMoved = 0;
    });
    Changed.Raise();
}

// Isolates the trace under the last press by reducing the visible list to that one series. With
// Ctrl or Shift held it shows a message instead and changes nothing.
void frmDDMeltCurve::oc2dMeltCurve_DblClick() {
    charts::RepaintBatch batch(oc2dMeltCurve);
    TrappedVoid("oc2dMeltCurve_DblClick", [&] {
        LoadDatumRecFromLastMouseCoord();
        if (m_LastDatum.SeriesIndex < 1 || m_LastDatum.PointIndex < 1) return;
        if ((m_iMouseShift & (kCtrlMask | kShiftMask)) != 0) {
            modDDMeltCurveUtils::AdviseUserMC(kAdviseDoubleClickWithShift, *messages_);
            return;
        }
        LoadWellIdFields(m_LastDatum.SeriesIndex, m_LastDatum.X, m_LastDatum.Y);
        // With a single trace visible there is nothing to isolate, so the redraw is skipped.
        if (m_VisibleSeriesList.size() > 1) {
            LoadVisibleSeriesList({static_cast<std::int16_t>(m_LastDatum.SeriesIndex)});
            ShowMCTracesFromVisibleSeriesList();
        }
        // Follows the isolation because the peak row is counted over visible series only; a row
        // found earlier would belong to the longer list.
        if (fraPeakID.visible) SetPeakIdDisplayGridActiveCell();
        if (fraDataDisplay.visible) SetDataDisplayGridActiveCell();
    });
    Changed.Raise();
}

// The modifiers must equal Ctrl exactly, so Ctrl+Shift+Z is ignored. A linear zoom is undone
// first; the logarithmic way back is tried only when no linear zoom is active.
void frmDDMeltCurve::oc2dMeltCurve_KeyDown(std::int16_t keyCode, std::int16_t shift) {
    if (keyCode != 'Z' || shift != kCtrlMask) return;
    if (m_bZoomed != 0) {
        ZoomBack();
    } else if (m_bLogZoomBack != 0) {
        LogZoomBack();
    }
}

void frmDDMeltCurve::oc2dMeltCurve_KeyPress(char key) {
    charts::RepaintBatch batch(oc2dMeltCurve);
    TrappedVoid("oc2dMeltCurve_KeyPress", [&] {
        // Brings back all traces, and only when some are hidden. Unlike the restore key below,
        // just the lower-case letter counts.
        if (key == 's' && m_VisibleSeriesList.size() < m_WellIndexList.size()) {
            InitVisibleSeriesList(data_->NewMeltPoints().NmSer);
            ShowMCTracesFromVisibleSeriesList();
        } else if ((key == 'r' || key == 'R') && !IsChartAutoScaled()) {
            mnuDataHRestoreGraph_Click();
        }
    });
}

void frmDDMeltCurve::oc2dMeltCurve_KeyUp(std::int16_t keyCode, std::int16_t shift) {
    (void)keyCode;
    // Refreshes the stored modifiers when a key is released; otherwise a Ctrl held at the last
    // press would still make the click handlers treat the next action as modified.
    m_iMouseShift = shift;
}

// Stores the answer per chart: a reset lifts the denial, any other modification sets it. Other
// plot types are ignored, as currentChartState would assign them to the derivative chart.
void frmDDMeltCurve::oc2dMeltCurve_PlotAreaModify(bool isReset) {
    const std::int32_t type = m_MeltCurveDisplay.CurrentPlotType;
    if (type != kPlotFluorescence && type != kPlotDerivative) return;
    currentChartState().bPlotAreaModifyDenied = isReset ? 0 : kTrue;
}

// Takes over the limits of a user zoom for the shown chart. A linear axis gets new limits and tick
// spacing at once; a logarithmic one has its limits recorded without a scale update here. The two
// branches set m_bZoomed and m_bLogZoomBack to opposite values, which is how the Ctrl+Z handler
// knows which zoom to undo.
void frmDDMeltCurve::oc2dMeltCurve_ZoomAxisModify(double xMin, double xMax, double yMin, double yMax) {
    TrappedVoid("oc2dMeltCurve_ZoomAxisModify", [&] {
        zoom_->g_bZoomFullExtent = false;
        const bool mc = m_MeltCurveDisplay.CurrentPlotType == kPlotFluorescence;
        analysis::PlotScaleRec& scale = mc ? m_PlotScaleMC : m_PlotScaleMP;
        if (scale.YAxisLog == 0) {
            m_bZoomed = kTrue;
            m_bLogZoomBack = 0;
            // The axis type is carried over as the first member because the whole record is
            // replaced. The tick spacing is worked out from these limits, so it has to come
            // afterwards, and the chart is updated last.
            scale = {scale.YAxisLog, xMin, xMax, yMin, yMax};
            charts::modZoomUtils::DetermineTickSpacingMC(mc ? m_TickSpacingMC : m_TickSpacingMP, scale);
            UpdateChartScale();
            UpdateChartTickSpacing();
        } else {
            m_bLogZoomed = kTrue;
            m_bLogZoomBack = kTrue;
            m_bZoomed = 0;
            scale = {scale.YAxisLog, xMin, xMax, yMin, yMax};
        }
    });
    Changed.Raise();
}

}  // namespace meltcurve
