// The melt window's data: the fluorescence copy fetched from the analysis engine,
// the -dF/dT set and its peaks, and drawing both plot types on the chart.
#include "analysis/melt_curve.h"
#include "common/checked_index.h"
#include "common/failure.h"
#include "common/wells.h"
#include "meltcurve/frmDDMeltCurve.h"
#include "platform/vbnum.h"

namespace meltcurve {

using charts::ChartAxis;
using charts::RepaintBatch;
using common::Trapped;
using common::TrappedVoid;
using common::detail::At;
using platform::VbRgb;

namespace {

// The range rules while a protocol runs: at least 5 on X and Y, never narrower than
// the range already shown once one was shown, and never a zero span.
void FollowRunningRange(double& xMin, double& xMax, double& yMin, double& yMax, bool rangeShown,
                        const analysis::PlotScaleRec& shown, bool& keepYMin, bool& keepYMax) {
    // The floors come first, so the zero-span tests below see the final upper ends. Empty data (0
    // to 0) becomes 0 to 5 here and needs no further widening.
    if (xMax < 5.0) xMax = 5.0;
    // Only the start of X is held to the shown range; the X end follows the data above the floor
    // of 5. On Y both ends are held.
    if (rangeShown && xMin > shown.XBegin) xMin = shown.XBegin;
    // A single point at 60 gives 60 to 60, which becomes 55 to 60.
    if (xMin == xMax) xMin -= 5.0;
    if (yMax < 5.0) yMax = 5.0;
    if (rangeShown) {
        // The keep flags are set just when the shown bound replaces the data's own. The callers
        // pass them to AdjustChartRangeWithTickSpacing with the range, so a held bound can be told
        // from a newly computed one.
        if (yMin > shown.YBegin) {
            yMin = shown.YBegin;
            keepYMin = true;
        }
        if (yMax < shown.YEnd) {
            yMax = shown.YEnd;
            keepYMax = true;
        }
    }
    // This test runs after the holds, because a held bound may already have opened the span.
    if (yMin == yMax) yMin -= 5.0;
}

// Resizes a series' points keeping what it holds.
void ResizePoints(analysis::PCRAmpSeriesRec& series, std::int32_t count) {
    series.Points.resize(static_cast<std::size_t>(count));
}

}  // namespace

// ---- data and peaks ----

std::int32_t frmDDMeltCurve::FetchMCData() {
    // Appends the engine's new points to the form's own copy and, when analysis is active, goes
    // straight on to the peaks. An empty batch returns before the copy is touched, so what was
    // fetched earlier stays valid.
    return Trapped("FetchMCData", [&]() -> std::int32_t {
        const analysis::PCRAmpCycleData& fresh = data_->NewMeltPoints();
        const std::int32_t n = fresh.NmSer;
        const std::int32_t k = fresh.PPSer;
        if (n <= 0 || k <= 0) return kStatusNothingToFetch;
        // New points go after the points the copy holds: appending at the count
        // drawn would overwrite points fetched but not drawn.
        const std::int32_t from = m_MeltCurveData.PPSer;
        // With 10 points held and 3 new ones, from is 10 and total is 13: indexes 10 to 12 take
        // the batch's points 0 to 2.
        const std::int32_t total = from + k;
        m_MeltCurveData.NmSer = static_cast<std::int16_t>(n);
        m_MeltCurveData.PPSer = total;
        // The series count follows the latest batch. Series that remain keep their earlier points,
        // since the resize leaves existing elements alone.
        m_MeltCurveData.Series.resize(static_cast<std::size_t>(n));
        m_MeltCurveData.TmBs.resize(static_cast<std::size_t>(total), 0.0);
        for (std::int32_t i = 0; i < n; ++i) {
            analysis::PCRAmpSeriesRec& mine = m_MeltCurveData.Series[static_cast<std::size_t>(i)];
            const analysis::PCRAmpSeriesRec& theirs = At(fresh.Series, i);
            // Each series must have room for the new total before the loop writes to it with
            // unchecked indexes; reads from the batch go through At.
            ResizePoints(mine, total);
            for (std::int32_t j = from; j < total; ++j)
                mine.Points[static_cast<std::size_t>(j)] = At(theirs.Points, j - from);
            // The identifying fields are copied on each fetch, so the latest batch decides which
            // well and dye a series stands for.
            mine.DeconDLIndex = theirs.DeconDLIndex;
            mine.FlrId = theirs.FlrId;
            mine.SerNum = theirs.SerNum;
            mine.WlIdx = theirs.WlIdx;
            mine.WellInfoIndex = theirs.WellInfoIndex;
        }
        for (std::int32_t j = from; j < total; ++j)
            m_MeltCurveData.TmBs[static_cast<std::size_t>(j)] = At(fresh.TmBs, j - from);
        // The status of the peak step becomes the status of the fetch, even though the points are
        // already stored by now. UpdateChartMC appends nothing to the chart when it is not 0.
        if (data_->AnalysisActive()) return GenerateMeltPeakDataSet();
        return 0;
    });
}

// Filters the fluorescence copy, derives the peak set from it, places the bar and threshold
// markers, then fills one peak list per series and applies the stored overrides. Each refusal has
// its own status and comes before any data is changed.
std::int32_t frmDDMeltCurve::GenerateMeltPeakDataSet() {
    return Trapped("GenerateMeltPeakDataSet", [&]() -> std::int32_t {
        if (protocolRunning()) return kStatusProtocolRunning;
        if (m_MeltCurveData.NmSer < 1 || m_MeltCurveData.PPSer < kMinMeltPeakPoints)
            return kStatusTooFewMeltPoints;
        // A completed pass sets bMCDisplayable, so a second call stops here until the display
        // flags are cleared. Clear them before asking for the peaks to be rebuilt.
        if (m_MeltCurveDisplay.bMCDisplayable != 0 || m_MeltCurveDisplay.bMPDisplayable != 0)
            return kStatusNotAvailable;
        const std::int32_t smooth = data_->SmoothFilterWidth();
        const std::int32_t status = analysis::modDDMeltCurve::PrefilterMeltCurveDataSet(
            m_MeltCurveData, analysis::kMeltPrefilterLastPerDCS, smooth);
        // A failed prefilter leaves the peak set, the peak lists and the display flags as they
        // were.
        if (status != 0) return status;
        // This must follow the prefilter, as it works from the same fluorescence set and the same
        // filter width.
        analysis::modDDMeltCurve::ComputeMeltPeakDataSetForDyeLayer(m_MeltPeakData, m_MeltCurveData, smooth);

        double xMin = 0.0, xMax = 0.0, yMin = 0.0, yMax = 0.0;
        charts::modChartAutoScale::GetChartRangeMeltCurve(m_MeltPeakData, xMin, xMax, yMin, yMax);
        // The bar starts a tenth of the way into the range: for 60 to 90 it stands at 63 and the
        // label reads 63.0.
        const double bar = xMin + 0.1 * (xMax - xMin);
        oc2dMeltCurve.MarkerX.Value = bar;
        lblBarTemperature.text = platform::vb::Format(bar, "0.0");

        // The lists run parallel to the series of the peak set, index for index. The lower limit
        // of 0 keeps a negative count from turning into a huge size in the cast.
        m_MeltPeakList.assign(static_cast<std::size_t>(std::max<std::int32_t>(m_MeltPeakData.NmSer, 0)), {});
        // The criteria must be set before the marker is refreshed and the scan runs, because both
        // read the threshold.
        InitAutoPeakFindCriteria();
        RefreshMeltPeakHeightMarker();
        if (m_MeltPeakData.PPSer >= kMinMeltPeakPoints) {
            const auto scan = [&] {
                for (std::size_t i = 0; i < m_MeltPeakList.size(); ++i) {
                    // Each call gets a local copy, so the form's criterion stays the same for
                    // every series whatever the call does with its argument.
                    double threshold = m_AutoPeakFindCriteria.Threshold;
                    analysis::modDDMeltCurve::LoadMeltPeakListRec(m_MeltPeakList[i],
                                                                  At(m_MeltPeakData.Series, i), threshold);
                }
            };
            // The first scan has to fill the lists before the overrides are applied, because an
            // override is matched by well and by index among the peaks found. If at least one
            // matched, the lists are loaded again over the overridden entries.
            scan();
            std::int32_t applied = 0;
            RefreshMeltPeakOverridesFromUDAR(applied);
            if (applied != 0) scan();
            // There is something to undo when the threshold differs from the default of 1.0 or
            // when at least one stored override took effect.
            m_ControlFlags.bUndoAvailable =
                (m_AutoPeakFindCriteria.Threshold != 1.0 || applied > 0) ? kTrue : 0;
            // The peak plot becomes displayable only with enough derivative points; the
            // fluorescence plot below becomes displayable either way.
            m_MeltCurveDisplay.bMPDisplayable = kTrue;
        }
        m_MeltCurveDisplay.bMCDisplayable = kTrue;
        return 0;
    });
}

// Starts from an empty record and takes the stored criteria if their threshold is not 0. A stored
// threshold of 0 counts as not set and gives the default of 1.0.
void frmDDMeltCurve::InitAutoPeakFindCriteria() {
    TrappedVoid("InitAutoPeakFindCriteria", [&] {
        m_AutoPeakFindCriteria = AutoPeakFindCriteriaRec{};
        const opticaldata::MPDARecUserParams stored = data_->StoredMeltParams();
        if (stored.Criteria.Threshold != 0.0) {
            modDDMeltCurveUtils::CopyAutoPeakFindCriteria2ToOrig(m_AutoPeakFindCriteria, stored.Criteria);
        } else {
            m_AutoPeakFindCriteria.Threshold = 1.0;
        }
        // Set last so that it holds for both sources; copying the stored criteria earlier could
        // otherwise replace it.
        m_AutoPeakFindCriteria.IncludePositivePeaks = kTrue;
    });
}

// Applies the stored overrides to the lists already filled and reports how many matched. The count
// is cleared before the trapped part, so the caller gets a defined value even if reading the
// parameters fails.
void frmDDMeltCurve::RefreshMeltPeakOverridesFromUDAR(std::int32_t& count) {
    count = 0;
    TrappedVoid("RefreshMeltPeakOverridesFromUDAR", [&] {
        const opticaldata::MPDARecUserParams stored = data_->StoredMeltParams();
        // The stored count is limited at both ends: -1 gives no entries, and a count of 5 with 3
        // records gives 3.
        const auto entries =
            std::min<std::size_t>(static_cast<std::size_t>(std::max<std::int32_t>(stored.OverrideCount, 0)),
                                  stored.Overrides.size());
        for (std::size_t e = 0; e < entries; ++e) {
            // An entry that matches no peak is left out of the count and does not stop the ones
            // after it.
            if (OverrideMeltPeakRecEx(stored.Overrides[e]) == 0) ++count;
        }
    });
}

// Finds the peak by well name and zero-based index and copies over the fields that are set. An
// empty name, a zero temperature or a zero Deleted means no change, while OverrideFlag is copied
// as it is.
std::int32_t frmDDMeltCurve::OverrideMeltPeakRecEx(const opticaldata::MeltPeakOverrideRecEx& rec) {
    std::int32_t status = 0;
    TrappedVoid("OverrideMeltPeakRecEx", [&] {
        std::int16_t row = 0, column = 0;
        status = common::modTCUtilities::ParseWellName(rec.WellId, row, column);
        if (status != 0) return;
        const std::int16_t well = common::modTCUtilities::WellIndexFromRowCol(row, column);
        // From here the answer is not found until a list accepts the record.
        status = kMeltPeakNotFound;
        // The loop does not stop at the first match: if several series belong to the well, each
        // list long enough to hold the index gets the override. One match is enough for status 0.
        for (analysis::MeltPeakListRec& list : m_MeltPeakList) {
            if (list.WlIdx != well) continue;
            if (rec.PeakIndex < 0 || rec.PeakIndex >= static_cast<std::int32_t>(list.Peaks.size())) continue;
            analysis::MeltPeakRec& peak = list.Peaks[static_cast<std::size_t>(rec.PeakIndex)];
            if (!rec.PeakName.empty()) peak.PeakName = rec.PeakName;
            if (rec.Deleted != 0) peak.Deleted = rec.Deleted;
            peak.OverrideFlag = rec.OverrideFlag;
            if (rec.BeginTemp != 0.0) peak.BeginTempOverride = rec.BeginTemp;
            if (rec.EndTemp != 0.0) peak.EndTempOverride = rec.EndTemp;
            status = 0;
        }
    });
    return status;
}

// Places the temperature bar from the chart's current X axis, not from the data, so the axis range
// has to be applied first; CreateChartMC calls UpdateChartScale before this.
void frmDDMeltCurve::InitMarkers() {
    TrappedVoid("InitMarkers", [&] {
        const charts::ChartAxisState& x = oc2dMeltCurve.Axis(ChartAxis::X);
        // An axis from 50 to 95 puts the bar at 54.5.
        const double bar = x.Min + 0.1 * (x.Max - x.Min);
        oc2dMeltCurve.MarkerX.Shown = true;
        oc2dMeltCurve.MarkerX.Value = bar;
        // The threshold line stays hidden here but already gets its value; displayChart shows it
        // for the derivative plot.
        oc2dMeltCurve.MarkerY.Shown = false;
        oc2dMeltCurve.MarkerY.Value = m_AutoPeakFindCriteria.Threshold;
        oc2dMeltCurve.Repaint();
        lblBarTemperature.text = platform::vb::Format(bar, "0.0");
        lblPositiveThreshold.text = platform::vb::Format(m_AutoPeakFindCriteria.Threshold, "0.00");
    });
}

// Brings the threshold line and its label into step with the criteria. It does not change whether
// the line is shown.
void frmDDMeltCurve::RefreshMeltPeakHeightMarker() {
    oc2dMeltCurve.MarkerY.Value = m_AutoPeakFindCriteria.Threshold;
    oc2dMeltCurve.Repaint();
    lblPositiveThreshold.text = platform::vb::Format(m_AutoPeakFindCriteria.Threshold, "0.00");
}

// Takes in new points while the chart is up. It fetches, widens the automatic range if a protocol
// runs, then appends the new points and, with analysis active on the visible page, redraws the
// plot of the selected tab. Changed is raised on failure too.
std::int32_t frmDDMeltCurve::UpdateChartMC(std::int16_t head, std::int16_t seriesCount) {
    (void)head;
    std::int32_t status = 0;
    TrappedVoid("UpdateChartMC", [&] {
        RepaintBatch batch(oc2dMeltCurve);
        // The caller's series count must match the chart's before anything is fetched, because the
        // drawing helpers walk the chart's series and use them to index the data.
        if (seriesCount != oc2dMeltCurve.SeriesCount()) {
            status = kStatusSeriesCountMismatch;
        } else {
            status = FetchMCData();
            // The range follows the data while running even if the fetch brought nothing; only the
            // drawing further down depends on the status.
            if (protocolRunning()) {
                // A zoom the user made on the fluorescence chart stays on screen; the
                // automatic range, which bounds its zoom-out steps, follows the data.
                const bool zoomed = m_MeltCurveDisplay.CurrentPlotType == kPlotFluorescence &&
                                    (m_bZoomed != 0 || m_bLogZoomed != 0);
                // This is the range that must not shrink. With a user's zoom on screen,
                // m_PlotScaleMC is not the automatic range, so the last automatic one is taken
                // instead.
                analysis::PlotScaleRec last = m_PlotScaleMC;
                if (zoomed) {
                    last.XBegin = g_zrAutoScaledMC.XMin;
                    last.XEnd = g_zrAutoScaledMC.XMax;
                    last.YBegin = g_zrAutoScaledMC.YMin;
                    last.YEnd = g_zrAutoScaledMC.YMax;
                }
                double xMin = 0.0, xMax = 0.0, yMin = 0.0, yMax = 0.0;
                charts::modChartAutoScale::GetChartRangeMeltCurve(m_MeltCurveData, xMin, xMax, yMin, yMax);
                bool keepYMin = false, keepYMax = false;
                FollowRunningRange(xMin, xMax, yMin, yMax, m_bFirstRangeMC != 0, last, keepYMin, keepYMax);
                m_bFirstRangeMC = kTrue;
                // The tick spacing is worked out from the range before it is adjusted, since the
                // adjustment needs the label spacings. Index 0 is X and index 1 is Y.
                const analysis::PlotScaleRec fitted{m_PlotScaleMC.YAxisLog, xMin, xMax, yMin, yMax};
                TickSpacingPair spacing(2);
                analysis::modDDMeltCurve::DetermineTickSpacingMC(spacing, fitted);
                charts::NoAmpChartScaleTarget noAmp;
                charts::ChartScaleTargets nobody{noAmp, *this};
                charts::modChartAutoScale::AdjustChartRangeWithTickSpacing(
                    nobody, xMin, xMax, yMin, yMax, At(spacing, 0).LabelSpacing, At(spacing, 1).LabelSpacing,
                    "", keepYMin, keepYMax);
                // The automatic range and spacing are renewed even during a zoom, so the next
                // update compares with current values. The range on screen changes only when there
                // is no zoom.
                g_zrAutoScaledMC = {xMin, xMax, yMin, yMax};
                m_AutoTickSpacingMC = spacing;
                if (!zoomed) {
                    m_PlotScaleMC = {m_PlotScaleMC.YAxisLog, xMin, xMax, yMin, yMax};
                    m_TickSpacingMC = spacing;
                    UpdateChartTickSpacing();
                    UpdateChartScale();
                }
            }
            if (status == 0) {
                // Passing the count already drawn means only the points beyond it are sent to the
                // chart. The count is moved on afterwards; moving it first would leave nothing to
                // draw.
                drawNewPoints(m_lNumPointsDisplayed);
                if (m_MeltCurveData.PPSer < 2) setTraceSymbolSizes(true);
                m_lNumPointsDisplayed = m_MeltCurveData.PPSer;
                vaspreadDD.SetMaxRows(m_lNumPointsDisplayed);
                m_bDataReprocessed = 0;
                // This full redraw replaces the points appended above, because the peak step may
                // have filtered the whole set and not just its new end.
                if (data_->AnalysisActive() && Visible) {
                    const int tab = tabstripDDMCGraphs.SelectedIndex();
                    if (tab == kPlotFluorescence) {
                        DisplayChartMC();
                    } else if (tab == kPlotDerivative && m_MeltCurveDisplay.bMPDisplayable != 0) {
                        DisplayChartMP();
                        UpdatePeakIdDisplayGrid();
                    }
                } else if (data_->AnalysisActive() && m_MeltCurveDisplay.bMPDisplayable != 0) {
                    // A re-analysis from another page rebuilt the peaks and dropped the
                    // pending edits with the control flags: the grid shows what is kept.
                    UpdatePeakIdDisplayGrid();
                }
            }
        }
        // This comes after the sizing for a lone point, so the choice to hide the symbols wins
        // during a run.
        if (protocolRunning() && m_ChartStateMC.bHidePlotSymbols != 0) setTraceSymbolSizes(false);
        HidePlotSymbolVisibility(true);
        if (fraDataDisplay.visible || mnuDataHDisplay.checked) UpdateDataDisplayGrid();
    });
    Changed.Raise();
    return status;
}

// Sends points from the zero-based index on to each chart series. The chart counts series and
// points from 1, so with from at 10 and a total of 13 it sets chart points 11 to 13.
void frmDDMeltCurve::drawNewPoints(std::int32_t from) {
    const std::int32_t total = m_MeltCurveData.PPSer;
    for (std::int32_t s = 1; s <= oc2dMeltCurve.SeriesCount(); ++s) {
        const analysis::PCRAmpSeriesRec& series = At(m_MeltCurveData.Series, s - 1);
        // The point count is raised before the points are set, so that each index written lies
        // within the series.
        oc2dMeltCurve.SetPointCount(s, total);
        for (std::int32_t p = from; p < total; ++p) {
            const analysis::PCRPointDataRec& point = At(series.Points, p);
            oc2dMeltCurve.SetPoint(s, p + 1, point.Temp, point.Amp);
        }
    }
}

// Every series' symbol size: its trace style's (so that a lone point shows), or none.
void frmDDMeltCurve::setTraceSymbolSizes(bool fromStyleTable) {
    for (std::int32_t s = 1; s <= oc2dMeltCurve.SeriesCount(); ++s) {
        std::int32_t size = 0;
        if (fromStyleTable) {
            // The style is found in two steps, from series to well and from well to style table
            // entry, so the well index list and the style table must both be loaded.
            const std::int16_t well = At(m_WellIndexList, s - 1);
            size = At(m_TraceStyleTable, MapPlateIndexToTSRIndex(well)).SymbolSize;
        }
        oc2dMeltCurve.SetSeriesSymbolSize(s, size);
    }
}

// ---- drawing ----

void frmDDMeltCurve::LoadTraceStyleTable() {
    m_TraceStyleTable = charts::DefaultTraceStyles();
}

// Gives each of 96 wells a shape, starting over in the style table after kTraceStyleCount wells.
// The style table must be loaded first.
void frmDDMeltCurve::LoadDefaultSymbolShapes() {
    std::vector<std::int32_t>& shapes = styles_->g_aiWellSymbolShape;
    shapes.assign(96, 0);
    for (std::size_t w = 0; w < shapes.size(); ++w)
        shapes[w] = m_TraceStyleTable[w % kTraceStyleCount].SymbolShape;
}

// Prepares an empty chart for a new set of wells: it clears the data and display state, creates
// the series, gives them styles and applies scale, spacing and markers. Points arrive later
// through UpdateChartMC or a full redraw.
std::int32_t frmDDMeltCurve::CreateChartMC(std::int16_t head, std::int16_t count,
                                           const std::vector<std::int16_t>& wells) {
    return Trapped("CreateChartMC", [&]() -> std::int32_t {
        ClearMeltCurveDisplayRec();
        m_MeltCurveDisplay.CurrentPlotType = kPlotFluorescence;
        InitControlFlags();
        if (data_->AnalysisActive()) SetMousePointer(kPointerHourglass);
        if (count < 1) return kStatusNoSeries;
        RepaintBatch batch(oc2dMeltCurve);
        m_iHead = head;
        // Both sets and the drawn count are reset together. FetchMCData appends after the points
        // held, so leftovers here would mix the old run with the new one.
        m_MeltCurveData = analysis::PCRAmpCycleData{};
        m_MeltPeakData = analysis::PCRAmpCycleData{};
        m_lNumPointsDisplayed = 0;
        // The loop below looks up each series' well in this list, so it must be loaded before the
        // styles are set.
        LoadWellIndexList(wells);
        // After a reprocessing the list of visible series is not initialised again, which leaves
        // the user's selection alone.
        if (m_bDataReprocessed == 0) InitVisibleSeriesList(count);

        // Going down to zero first means that no series of the earlier set is still there when the
        // new ones are added.
        oc2dMeltCurve.SetSeriesCount(0);
        oc2dMeltCurve.SetSeriesCount(count);
        charts::TraceStyleState& styles = *styles_;
        if (styles.g_bNewTraceStyles) {
            // One entry per well of the dye layer; LoadTraceListViewControl fills them.
            styles.WellsInfoArr.assign(data_->AllWellsInDyeList().size(), charts::WellsInfoArrRec{});
        }
        if (styles.g_aiWellSymbolShape.empty()) LoadDefaultSymbolShapes();
        const bool running = protocolRunning();
        for (std::int32_t s = 1; s <= count; ++s) {
            const std::int16_t well = At(m_WellIndexList, s - 1);
            oc2dMeltCurve.SetPointCount(s, m_lNumPointsDisplayed);
            // New styles come from the trace style table and are noted in WellsInfoArr; otherwise
            // the styles kept in WellsInfoArr are put back on the chart.
            if (styles.g_bNewTraceStyles) {
                const TraceStyleRec& t = At(m_TraceStyleTable, MapPlateIndexToTSRIndex(well));
                oc2dMeltCurve.SetSeriesLineColor(s, t.Color);
                oc2dMeltCurve.SetSeriesSymbolShape(s, t.SymbolShape);
                // With new styles, symbols get a size only while a protocol runs and they are not
                // hidden; otherwise the size is 0 and the trace is a plain line.
                oc2dMeltCurve.SetSeriesSymbolSize(
                    s, running && m_ChartStateMC.bHidePlotSymbols == 0 ? t.SymbolSize : 0);
                oc2dMeltCurve.SetSeriesSymbolColor(s, t.Color);
                // WellsInfoArr is sized by the wells of the dye list, which may be fewer than the
                // series, so the index is checked.
                if (static_cast<std::size_t>(s - 1) < styles.WellsInfoArr.size()) {
                    styles.WellsInfoArr[static_cast<std::size_t>(s - 1)].SymbolShape = t.SymbolShape;
                    styles.WellsInfoArr[static_cast<std::size_t>(s - 1)].SymbolSize = 0;
                }
            } else {
                const std::int16_t e =
                    charts::modChartAutoScale::MapWellIndexToWellsInfoArrIndex(styles.WellsInfoArr, well);
                if (e < 0) continue;  // a well without an entry keeps the default style
                const charts::WellsInfoArrRec& entry = styles.WellsInfoArr[static_cast<std::size_t>(e)];
                const platform::VbColor color = charts::TraceColor(entry.ColorIndex);
                oc2dMeltCurve.SetSeriesLineColor(s, color);
                oc2dMeltCurve.SetSeriesSymbolColor(s, color);
                oc2dMeltCurve.SetSeriesSymbolShape(s, entry.SymbolShape);
                oc2dMeltCurve.SetSeriesSymbolSize(s, entry.SymbolSize);
            }
        }
        // The scale comes before InitMarkers, which reads the axis range to place the bar.
        UpdateChartScale();
        UpdateChartTickSpacing();
        InitMarkers();
        // A run or a new set of styles starts on a linear Y axis. The axis is set directly as
        // well, because UpdateChartScale above may just have applied the old log setting.
        if (running || styles.g_bNewTraceStyles) {
            m_PlotScaleMC.YAxisLog = 0;
            m_PlotScaleMP.YAxisLog = 0;
            oc2dMeltCurve.SetAxisLogarithmic(ChartAxis::Y, false);
        }
        ShowSelectedMeltCurveTraces();
        LoadTraceListViewControl();
        oc2dMeltCurve.SetAxisTitle(ChartAxis::Y, modDDMeltCurveUtils::MeltCurveYAxisTitle(kPlotFluorescence));
        ManageControlAccess();
        Changed.Raise();
        return 0;
    });
}

std::int32_t frmDDMeltCurve::DisplayChartMC() {
    return displayChart(kPlotFluorescence);
}

std::int32_t frmDDMeltCurve::DisplayChartMP() {
    return displayChart(kPlotDerivative);
}

// Redraws either plot in full from its data set. The references below select one group of data,
// scale, spacing and automatic range, so both plots go through the same steps and leave the other
// plot's state alone.
std::int32_t frmDDMeltCurve::displayChart(std::int32_t plotType) {
    const bool derivative = plotType == kPlotDerivative;
    const std::int32_t status =
        Trapped(derivative ? "DisplayChartMP" : "DisplayChartMC", [&]() -> std::int32_t {
            RepaintBatch batch(oc2dMeltCurve);
            if (derivative) oc2dMeltCurve.Visible = false;
            // The plot type must be set before any scale or spacing is applied, because
            // UpdateChartScale and UpdateChartTickSpacing choose their values by it.
            m_MeltCurveDisplay.CurrentPlotType = plotType;
            oc2dMeltCurve.MarkerY.Shown = derivative;
            picMPUndoOverrides.visible = derivative;
            SetMousePointer(kPointerHourglass);

            const analysis::PCRAmpCycleData& set = derivative ? m_MeltPeakData : m_MeltCurveData;
            analysis::PlotScaleRec& scale = derivative ? m_PlotScaleMP : m_PlotScaleMC;
            TickSpacingPair& spacing = derivative ? m_TickSpacingMP : m_TickSpacingMC;
            TickSpacingPair& autoSpacing = derivative ? m_AutoTickSpacingMP : m_AutoTickSpacingMC;
            // Each plot has its own flag for a range already shown. The fluorescence flag here is
            // not the one UpdateChartMC uses, so the first redraw in a run is not held to an
            // earlier scale.
            std::int16_t& rangeShown = derivative ? m_bFirstRangeMP : m_bFirstRangeMCShown;
            ZoomRangeRec& autoScaled = derivative ? g_zrAutoScaledMP : g_zrAutoScaledMC;

            double xMin = 0.0, xMax = 0.0, yMin = 0.0, yMax = 0.0;
            charts::modChartAutoScale::GetChartRangeMeltCurve(set, xMin, xMax, yMin, yMax);
            bool keepYMin = false, keepYMax = false;
            if (protocolRunning()) {
                // The old scale is handed in as the range shown, so this has to happen before
                // scale is overwritten below.
                FollowRunningRange(xMin, xMax, yMin, yMax, rangeShown != 0, scale, keepYMin, keepYMax);
                rangeShown = kTrue;
            }
            scale = {scale.YAxisLog, xMin, xMax, yMin, yMax};
            analysis::modDDMeltCurve::DetermineTickSpacingMC(spacing, scale);
            UpdateChartTickSpacing();
            // The automatic spacing is stored before the adjustment because this form is passed to
            // that call, and GetCurveTypeAndStepSize answers from the automatic spacing.
            autoSpacing = spacing;
            charts::NoAmpChartScaleTarget noAmp;
            charts::ChartScaleTargets windows{noAmp, *this};
            charts::modChartAutoScale::AdjustChartRangeWithTickSpacing(
                windows, xMin, xMax, yMin, yMax, At(spacing, 0).LabelSpacing, At(spacing, 1).LabelSpacing,
                charts::kWindowMeltCurve, keepYMin, keepYMax);
            // A full redraw ends any zoom, so both flags are cleared along with the new scale.
            m_bZoomed = 0;
            m_bLogZoomed = 0;
            // The automatic range is taken from scale before the local values replace it. The form
            // was a target of the adjustment, so updatefrmMeltScale may have written to scale in
            // the meantime.
            autoScaled = {scale.XBegin, scale.XEnd, scale.YBegin, scale.YEnd};
            scale = {scale.YAxisLog, xMin, xMax, yMin, yMax};
            UpdateChartScale();

            oc2dMeltCurve.SetSeriesCount(set.NmSer);
            const std::int32_t n = set.PPSer;
            for (std::int32_t s = 1; s <= set.NmSer; ++s) {
                const analysis::PCRAmpSeriesRec& series = At(set.Series, s - 1);
                oc2dMeltCurve.SetPointCount(s, n);
                for (std::int32_t p = 1; p <= n; ++p) {
                    const analysis::PCRPointDataRec& point = At(series.Points, p - 1);
                    oc2dMeltCurve.SetPoint(s, p, point.Temp, point.Amp);
                }
            }
            // Recording the full count lets the next UpdateChartMC continue after these points.
            m_lNumPointsDisplayed = n;
            vaspreadDD.SetMaxRows(n);
            UpdateChartScale();
            UpdateChartTickSpacing();
            ShowSelectedMeltCurveTraces();
            LoadTraceListViewControl();
            oc2dMeltCurve.SetAxisTitle(ChartAxis::Y, modDDMeltCurveUtils::MeltCurveYAxisTitle(plotType));
            ManageControlAccess();
            m_bDataReprocessed = 0;
            SetMousePointer(kPointerDefault);
            if (derivative) oc2dMeltCurve.Visible = true;
            if (fraDataDisplay.visible || mnuDataHDisplay.checked) UpdateDataDisplayGrid();
            return 0;
        });
    // On failure the reset inside the trapped part may not have been reached, so the hourglass is
    // removed here.
    if (status != 0) SetMousePointer(kPointerDefault);
    Changed.Raise();
    return status;
}

void frmDDMeltCurve::UpdateChartScale() {
    TrappedVoid("UpdateChartScale", [&] {
        const analysis::PlotScaleRec& scale =
            m_MeltCurveDisplay.CurrentPlotType == kPlotFluorescence ? m_PlotScaleMC : m_PlotScaleMP;
        // A scale cleaned for a new file or run is not set yet: the axes keep their
        // range until the chart is drawn from data.
        if (scale.XBegin == 0.0 && scale.XEnd == 0.0 && scale.YBegin == 0.0 && scale.YEnd == 0.0) return;
        // Scale type and range are applied together from one record, so a change of plot also
        // switches Y between log and linear.
        oc2dMeltCurve.SetAxisLogarithmic(ChartAxis::Y, scale.YAxisLog != 0);
        oc2dMeltCurve.SetAxisRange(ChartAxis::X, scale.XBegin, scale.XEnd);
        oc2dMeltCurve.SetAxisRange(ChartAxis::Y, scale.YBegin, scale.YEnd);
    });
}

void frmDDMeltCurve::UpdateChartTickSpacing() {
    TrappedVoid("UpdateChartTickSpacing", [&] {
        const bool mc = m_MeltCurveDisplay.CurrentPlotType == kPlotFluorescence;
        const TickSpacingPair& spacing = mc ? m_TickSpacingMC : m_TickSpacingMP;
        const analysis::PlotScaleRec& scale = mc ? m_PlotScaleMC : m_PlotScaleMP;
        oc2dMeltCurve.SetAxisSpacing(ChartAxis::X, At(spacing, 0));
        // A log axis keeps its spacing and places its own grid.
        if (scale.YAxisLog == 0) oc2dMeltCurve.SetAxisSpacing(ChartAxis::Y, At(spacing, 1));
    });
}

// Reports the current plot and its automatic tick steps, not the zoomed ones. For any other plot
// type the two steps keep the values the caller passed in.
void frmDDMeltCurve::GetCurveTypeAndStepSize(std::int32_t& curveType, std::int32_t& yStep,
                                             std::int32_t& xStep) {
    curveType = m_MeltCurveDisplay.CurrentPlotType;
    if (curveType == kPlotFluorescence) {
        yStep = At(m_AutoTickSpacingMC, 1).TickSpacing;
        xStep = At(m_AutoTickSpacingMC, 0).TickSpacing;
    } else if (curveType == kPlotDerivative) {
        yStep = At(m_AutoTickSpacingMP, 1).TickSpacing;
        xStep = At(m_AutoTickSpacingMP, 0).TickSpacing;
    }
}

// Stores a range for the plot named by curveType, which need not be the one on screen. The log
// setting is kept and an unknown type is ignored; the chart itself is not redrawn.
void frmDDMeltCurve::updatefrmMeltScale(std::int32_t curveType, double xMin, double xMax, double yMin,
                                        double yMax) {
    analysis::PlotScaleRec* scale = curveType == kPlotFluorescence ? &m_PlotScaleMC
                                    : curveType == kPlotDerivative ? &m_PlotScaleMP
                                                                   : nullptr;
    if (scale == nullptr) return;
    scale->XBegin = xMin;
    scale->XEnd = xMax;
    scale->YBegin = yMin;
    scale->YEnd = yMax;
}

bool frmDDMeltCurve::GetbAxisLog(std::int32_t curveType) {
    if (curveType == kPlotFluorescence) return m_PlotScaleMC.YAxisLog != 0;
    if (curveType == kPlotDerivative) return m_PlotScaleMP.YAxisLog != 0;
    return false;
}

}  // namespace meltcurve
