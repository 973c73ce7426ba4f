// The melt window's visible-series list and its trace list: which wells' traces
// the chart shows, and the list beside it that names them.
#include "common/checked_index.h"
#include "common/failure.h"
#include "common/wells.h"
#include "meltcurve/frmDDMeltCurve.h"

#include <algorithm>

namespace meltcurve {

using common::Trapped;
using common::TrappedVoid;
using common::detail::At;

void frmDDMeltCurve::InitVisibleSeriesList(std::int32_t numSeries) {
    TrappedVoid("InitVisibleSeriesList", [&] {
        // Series numbers start at 1, so 3 series give 1, 2, 3. With none the list still has one
        // entry, 0, which matches no series on the chart.
        m_VisibleSeriesList.assign(static_cast<std::size_t>(std::max(numSeries, 1)), 0);
        for (std::int32_t i = 0; i < numSeries; ++i)
            m_VisibleSeriesList[static_cast<std::size_t>(i)] = static_cast<std::int16_t>(i + 1);
    });
}

// Replaces the list without redrawing; call ShowMCTracesFromVisibleSeriesList afterwards. The
// numbers must be ascending, because LoadTraceListViewControl finds them in a single forward pass.
void frmDDMeltCurve::LoadVisibleSeriesList(const std::vector<std::int16_t>& series) {
    m_VisibleSeriesList = series;
}

void frmDDMeltCurve::GetVisibleSeriesList(std::vector<std::int16_t>& series) const {
    series = m_VisibleSeriesList;
}

// Position i holds the plate index of series i + 1. The mapping methods below and the trace list
// depend on that order.
void frmDDMeltCurve::LoadWellIndexList(const std::vector<std::int16_t>& wells) {
    m_WellIndexList = wells;
}

void frmDDMeltCurve::GetWellIndexList(std::vector<std::int16_t>& wells) const {
    wells = m_WellIndexList;
}

bool frmDDMeltCurve::IsInVisibleList(std::int16_t series) const {
    return std::find(m_VisibleSeriesList.begin(), m_VisibleSeriesList.end(), series) !=
           m_VisibleSeriesList.end();
}

// The index counts from zero and is also 0 when the series is missing, so callers must test the
// status. In a list of 2, 5, 9, series 5 gives index 1 and status 0.
std::int32_t frmDDMeltCurve::QueryVisibleSeriesIndex(std::int16_t& index, std::int16_t series) const {
    index = 0;
    const auto it = std::find(m_VisibleSeriesList.begin(), m_VisibleSeriesList.end(), series);
    if (it == m_VisibleSeriesList.end()) return kStatusNotFound;
    index = static_cast<std::int16_t>(it - m_VisibleSeriesList.begin());
    return 0;
}

// Turns visible series into plate indexes in the same order. With wells 12, 13, 20 and visible
// series 1 and 3, the result is 12, 20.
void frmDDMeltCurve::BuildVisiblePlateIndexList(std::vector<std::int16_t>& plateIndexes) const {
    TrappedVoid("BuildVisiblePlateIndexList", [&] {
        plateIndexes.assign(m_VisibleSeriesList.size(), 0);
        for (std::size_t i = 0; i < m_VisibleSeriesList.size(); ++i)
            plateIndexes[i] = At(m_WellIndexList, static_cast<std::int64_t>(m_VisibleSeriesList[i]) - 1);
    });
}

std::int16_t frmDDMeltCurve::MapPlateIndexToImageListIndex(std::int16_t plateIndex) {
    // The ten swatches repeat across the plate and count from one: index 0 gives 1, index 9 gives
    // 10 and index 23 gives 4.
    return static_cast<std::int16_t>(plateIndex % 10 + 1);
}

std::int16_t frmDDMeltCurve::MapPlateIndexToTSRIndex(std::int16_t plateIndex) const {
    // The style table is reused in turn: with 4 entries, plate index 9 gets entry 1. The table
    // must not be empty, since the remainder by zero is undefined.
    return static_cast<std::int16_t>(plateIndex % static_cast<std::int16_t>(m_TraceStyleTable.size()));
}

// The reverse of the well list lookup: with wells 12, 13, 20, plate index 20 gives series 3. A
// well that has no trace gives 0, which is not a series number.
void frmDDMeltCurve::MapPlateIndexToSeriesNumber(std::int16_t& series, std::int16_t plateIndex) const {
    series = 0;
    const auto it = std::find(m_WellIndexList.begin(), m_WellIndexList.end(), plateIndex);
    if (it != m_WellIndexList.end()) series = static_cast<std::int16_t>(it - m_WellIndexList.begin() + 1);
}

// Answers true only for a real subset: with 5 visible traces, selecting 1 to 4 is true, none or
// all 5 is false. The series are appended, so pass an empty vector.
bool frmDDMeltCurve::GetSelectedSeriesFromLVC(std::vector<std::int16_t>& series, std::int16_t& count) const {
    count = 0;
    bool some = false;
    // A failure answers False: no selection is taken from a half-read list.
    TrappedVoid("GetSelectedSeriesFromLVC", [&] {
        for (int i = 0; i < lstvwTraces.ListCount(); ++i) {
            if (!lstvwTraces.Selected(i) || static_cast<std::size_t>(i) >= m_VisibleSeriesList.size())
                continue;
            series.push_back(m_VisibleSeriesList[static_cast<std::size_t>(i)]);
            ++count;
        }
        some = count > 0 && count != static_cast<std::int16_t>(m_VisibleSeriesList.size());
    });
    return some;
}

void frmDDMeltCurve::ShowSelectedMeltCurveTraces() {
    TrappedVoid("ShowSelectedMeltCurveTraces", [&] {
        // Each chart series is set one way or the other, so traces left out of the list are hidden
        // as well as listed ones shown.
        for (std::int32_t s = 1; s <= oc2dMeltCurve.SeriesCount(); ++s)
            oc2dMeltCurve.SetSeriesShown(s, IsInVisibleList(static_cast<std::int16_t>(s)));
    });
}

void frmDDMeltCurve::LoadTraceListViewControl() {
    TrappedVoid("LoadTraceListViewControl", [&] {
        lstvwTraces.Clear();
        lstvwTraces.SetMultiSelect(true);
        // Rows must stay in visible-list order. GetSelectedSeriesFromLVC and lstvwTraces_ItemClick
        // use the row to look up m_VisibleSeriesList, so sorting by name would select the wrong
        // traces.
        lstvwTraces.SetSorted(false);
        const std::vector<std::int16_t> wells = data_->AllWellsInDyeList();
        // During a run or with new trace styles the well records are filled again from the
        // defaults; otherwise they are only read, so colours chosen by the user survive. The array
        // grows if needed but does not shrink.
        const bool rebuild = protocolRunning() || styles_->g_bNewTraceStyles;
        std::vector<charts::WellsInfoArrRec>& info = styles_->WellsInfoArr;
        if (rebuild && info.size() < wells.size()) info.resize(wells.size());
        std::size_t next = 0;
        // One pass over the series finds the (ascending) visible ones in turn.
        const std::size_t series = std::max(wells.size(), m_WellIndexList.size());
        for (std::size_t a = 0; a < series; ++a) {
            if (rebuild && a < wells.size()) {
                const std::int16_t p = wells[a];
                charts::WellsInfoArrRec& e = info[a];
                e.WellIndex = p;
                e.ColorIndex = MapPlateIndexToImageListIndex(p);
                e.SymbolShape = At(m_TraceStyleTable, MapPlateIndexToTSRIndex(p)).SymbolShape;
                e.SymbolSize = 0;
                // Only displayed wells are marked here; the mark of the others stays as it was.
                if (std::find(m_WellIndexList.begin(), m_WellIndexList.end(), p) != m_WellIndexList.end())
                    e.Selected = -1;
            }
            // For visible series 2 and 5, next stays 0 until a is 1, then 1 until a is 4. A number
            // out of ascending order would never match and would block those after it.
            if (next >= m_VisibleSeriesList.size() ||
                m_VisibleSeriesList[next] != static_cast<std::int16_t>(a + 1) || a >= m_WellIndexList.size())
                continue;
            const std::int16_t well = m_WellIndexList[a];
            common::modTCUtilities::RowColPair pair;
            const std::string name = common::modTCUtilities::WellNameFromIndex(pair, well);
            std::int32_t icon = MapPlateIndexToImageListIndex(well);
            if (!rebuild) {
                const std::int16_t e = charts::modChartAutoScale::MapWellIndexToWellsInfoArrIndex(info, well);
                // A well without a record gets icon 0, which falls outside the swatch range below
                // and so shows no image.
                icon = e >= 0 ? info[static_cast<std::size_t>(e)].ColorIndex : 0;
            }
            // A colour the trace style dialog chose beyond the ten swatches has no
            // image: the item shows none.
            const std::string key = icon >= 1 && icon <= static_cast<std::int32_t>(std::size(kTraceImageKeys))
                                        ? kTraceImageKeys[icon - 1]
                                        : "";
            lstvwTraces.AddListItem(platform::ListItem(name, name, key), static_cast<int>(next));
            ++next;
        }
    });
}

// The common last step after a change to the visible list: it brings the chart, trace list, active
// wells and open grids into line with it. The trace list is loaded before the colours are set, as
// it may refill the records they come from.
void frmDDMeltCurve::ShowMCTracesFromVisibleSeriesList() {
    TrappedVoid("ShowMCTracesFromVisibleSeriesList", [&] {
        ShowSelectedMeltCurveTraces();
        LoadTraceListViewControl();
        charts::modChartAutoScale::SetTracesColorAndSymbol(oc2dMeltCurve, *styles_, m_WellIndexList,
                                                           m_VisibleSeriesList);
        std::vector<std::int16_t> plates;
        BuildVisiblePlateIndexList(plates);
        data_->SetActiveWellListDisplay(plates);
        // The peak grid is refreshed only when the melt peak tab is selected and its data can be
        // displayed.
        if (IsMeltCurveDataSetDisplayablePostRun(kPlotDerivative) &&
            tabstripDDMCGraphs.SelectedIndex() == kPlotDerivative)
            UpdatePeakIdDisplayGrid();
        if (fraDataDisplay.visible || mnuDataHDisplay.checked) UpdateDataDisplayGrid();
    });
    Changed.Raise();
}

// Remembers the modifier keys of a left click for the item click and key-up handlers. Another
// button clears them, so an earlier Ctrl or Shift does not carry over.
void frmDDMeltCurve::lstvwTraces_MouseDown(std::int16_t button, std::int16_t shift) {
    if (button == kLeftButton) {
        m_iMouseButton = button;
        m_iMouseShift = shift;
    } else {
        m_iMouseButton = 0;
        m_iMouseShift = 0;
    }
}

void frmDDMeltCurve::lstvwTraces_ItemClick(int item) {
    charts::RepaintBatch repaint(oc2dMeltCurve);
    TrappedVoid("lstvwTraces_ItemClick", [&] {
        if (m_VisibleSeriesList.size() <= 1) return;
        // With Ctrl or Shift held the selection may still grow, so the chart waits for
        // lstvwTraces_KeyUp.
        if ((m_iMouseShift & (kShiftMask | kCtrlMask)) != 0) return;  // a multiple selection
        if (item < 1 || static_cast<std::size_t>(item) > m_VisibleSeriesList.size()) return;
        // Items count from one: clicking item 2 of visible series 3, 7, 8 leaves only series 7.
        LoadVisibleSeriesList({m_VisibleSeriesList[static_cast<std::size_t>(item - 1)]});
        ShowMCTracesFromVisibleSeriesList();
    });
}

void frmDDMeltCurve::lstvwTraces_KeyUp(std::int16_t keyCode, std::int16_t shift) {
    charts::RepaintBatch repaint(oc2dMeltCurve);
    TrappedVoid("lstvwTraces_KeyUp", [&] {
        // A multiple selection ends when the key held during the last click is released; releasing
        // the other modifier does nothing.
        const bool ctrlLetGo = keyCode == kKeyControl && (m_iMouseShift & kCtrlMask) != 0;
        const bool shiftLetGo = keyCode == kKeyShift && (m_iMouseShift & kShiftMask) != 0;
        if (ctrlLetGo || shiftLetGo) {
            std::vector<std::int16_t> series;
            std::int16_t count = 0;
            if (GetSelectedSeriesFromLVC(series, count) && count > 0) {
                LoadVisibleSeriesList(series);
                ShowMCTracesFromVisibleSeriesList();
            }
        }
    });
    // Stored after the test, which needs the state from the click, and outside the trapped block
    // so that it happens even after a failure.
    m_iMouseShift = shift;
}

void frmDDMeltCurve::lstvwTraces_KeyPress(char key) {
    charts::RepaintBatch repaint(oc2dMeltCurve);
    TrappedVoid("lstvwTraces_KeyPress", [&] {
        // A lower-case s brings back all traces, and is ignored when as many are visible as there
        // are wells.
        if (key != 's' || m_VisibleSeriesList.size() >= m_WellIndexList.size()) return;
        InitVisibleSeriesList(data_->NewMeltPoints().NmSer);
        ShowMCTracesFromVisibleSeriesList();
    });
}

}  // namespace meltcurve
