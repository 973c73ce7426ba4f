// The amplification window's trace list: one item per visible trace, a click
// isolates a trace, a Ctrl or Shift selection shows the chosen ones, "s" all.
#include "amplification/frmDDPCRAmpCycle.h"

#include "analysis/data_analyst.h"
#include "common/failure.h"
#include "common/scope_guard.h"
#include "common/wells.h"

#include <algorithm>

namespace amplification {

namespace {

// Turns a plate index into the well label that the list rows show.
std::string WellName(std::int16_t plateIndex) {
    common::modTCUtilities::RowColPair pair;
    return common::modTCUtilities::WellNameFromIndex(pair, plateIndex);
}

}  // namespace

// ---- trace list ----

void frmDDPCRAmpCycle::LoadTraceListViewControl() {
    // Rebuilds the list in one pass: j walks the dye's wells while v walks the visible series.
    // With visible series {2, 5}, v waits at 2 until j is 1, then at 5 until j is 4. The match
    // depends on m_aiVisibleSeries being in ascending order and on the dye's wells standing in the
    // same order as the chart's series.
    common::TrappedVoid("LoadTraceListViewControl", [&] {
        lstvwTraces.Clear();
        lstvwTraces.SetMultiSelect(true);
        std::vector<std::int16_t> dyeWells;
        Analyst().GetAllWellsInDyeList(dyeWells);
        // During a run, or when a rebuild is asked for, the style table is refilled from the plate
        // defaults. The icons then keep their default colour too, so that the list and the table
        // agree.
        const bool defaults = IsRunInProgress() || styles_->RebuildWellsInfoArr;
        std::size_t v = 0;
        for (std::size_t j = 0; j < dyeWells.size(); ++j) {
            const bool listed =
                v < m_aiVisibleSeries.size() && m_aiVisibleSeries[v] == static_cast<std::int16_t>(j + 1);
            std::string label;
            std::int16_t icon = 0;
            if (listed) {
                const std::int16_t plate = m_aiSeriesWellIndex.at(j);
                label = WellName(plate);
                icon = MapPlateIndexToImageListIndex(plate);
                if (!defaults) {
                    const std::int16_t p = charts::modChartAutoScale::MapWellIndexToWellsInfoArrIndex(
                        styles_->WellsInfoArr, plate);
                    // A negative p means the table has no row for this well. The default icon then
                    // stays, as it does for a colour outside 1 to kTraceColorCount.
                    if (p >= 0) {
                        const std::int16_t color =
                            styles_->WellsInfoArr[static_cast<std::size_t>(p)].ColorIndex;
                        if (color >= 1 && color <= charts::kTraceColorCount) icon = color;
                    }
                }
            }
            // Hidden wells are refilled as well as listed ones, so a trace shown later finds its
            // style. The size test keeps j inside the table that CreateChartAC sized.
            if (defaults && j < styles_->WellsInfoArr.size()) {
                charts::WellsInfoArrRec& entry = styles_->WellsInfoArr[j];
                const std::int16_t well = dyeWells[j];
                entry.WellIndex = well;
                entry.ColorIndex = MapPlateIndexToImageListIndex(well);
                entry.SymbolShape =
                    m_audtTraceStyle[static_cast<std::size_t>(MapPlateIndexToTSRIndex(well))].SymbolShape;
                entry.SymbolSize = 0;
                if (std::find(m_aiSeriesWellIndex.begin(), m_aiSeriesWellIndex.end(), well) !=
                    m_aiSeriesWellIndex.end()) {
                    entry.Selected = -1;
                }
            }
            if (listed) {
                lstvwTraces.AddListItem(platform::ListItem(label, label, TraceIconKey(icon)));
                ++v;
            }
        }
    });
    Changed.Raise();
}

// Numbers 1 to 10 pick a fixed key, with 1 giving the first. Other numbers get a built name, so 12
// gives "TraceColor12".
std::string TraceIconKey(std::int16_t colorIndex) {
    if (colorIndex >= 1 && colorIndex <= 10) return kTraceIconKeys[static_cast<std::size_t>(colorIndex - 1)];
    return "TraceColor" + std::to_string(colorIndex);
}

// Row i stands for m_aiVisibleSeries[i], so a row past the end of that list is skipped. The result
// is true just for a real subset: of four visible traces, two selected rows give true, while none
// or all four give false. The outputs are filled in either case.
bool frmDDPCRAmpCycle::GetSelectedSeriesFromLVC(std::vector<std::int16_t>& list, std::int16_t& count) const {
    list.clear();
    count = 0;
    for (int i = 0; i < lstvwTraces.ListCount(); ++i) {
        if (!lstvwTraces.Selected(i) || i >= static_cast<int>(m_aiVisibleSeries.size())) continue;
        list.push_back(m_aiVisibleSeries[static_cast<std::size_t>(i)]);
        ++count;
    }
    return count > 0 && count != static_cast<std::int16_t>(m_aiVisibleSeries.size());
}

// Remembers the modifier keys of a left click for the item click and key release that follow;
// another button clears them.
void frmDDPCRAmpCycle::lstvwTraces_MouseDown(std::int16_t button, std::int16_t shift) {
    if (button == 1) {
        m_iMouseButton = button;
        m_iShiftState = shift;
    } else {
        m_iMouseButton = 0;
        m_iShiftState = 0;
    }
}

void frmDDPCRAmpCycle::lstvwTraces_ItemClick(int item) {
    if (m_aiVisibleSeries.size() <= 1) return;
    // With Ctrl or Shift held the user is still choosing, so the click is left to
    // lstvwTraces_KeyUp, which applies the whole selection at once.
    if ((m_iShiftState & (kShiftBit | kCtrlBit)) != 0) return;
    if (item - 1 < 0 || item - 1 >= static_cast<int>(m_aiVisibleSeries.size())) return;
    oc2dPCRAmpCycle.SetRepaintSuspended(true);
    // Declared outside the trapped block, so repainting resumes even when the work inside fails.
    common::ScopeExit batchOff([&] { oc2dPCRAmpCycle.SetRepaintSuspended(false); });
    common::TrappedVoid("lstvwTraces_ItemClick", [&] {
        LoadVisibleSeriesList({m_aiVisibleSeries[static_cast<std::size_t>(item - 1)]});
        ShowACTracesFromVisibleSeriesList();
        const std::int32_t entry = cbNoiseReductionBaseLine.ListIndex();
        if (entry == kListBaselineSubtracted || entry == kListCurveFit) DisplayThresholds();
    });
}

void frmDDPCRAmpCycle::lstvwTraces_KeyUp(std::int16_t keyCode, std::int16_t shift) {
    // Key codes 17 and 16 are Ctrl and Shift. The release counts only if the same key was down at
    // the last left click.
    const bool ctrl = keyCode == 17 && (m_iShiftState & kCtrlBit) != 0;
    const bool shifted = keyCode == 16 && (m_iShiftState & kShiftBit) != 0;
    bool ok = true;
    if (ctrl || shifted) {
        oc2dPCRAmpCycle.SetRepaintSuspended(true);
        common::ScopeExit batchOff([&] { oc2dPCRAmpCycle.SetRepaintSuspended(false); });
        ok = common::TrappedVoid("lstvwTraces_KeyUp", [&] {
            std::vector<std::int16_t> selection;
            std::int16_t count = 0;
            if (GetSelectedSeriesFromLVC(selection, count) && count > 0) {
                LoadVisibleSeriesList(selection);
                ShowACTracesFromVisibleSeriesList();
            }
        });
    }
    if (ok) m_iShiftState = shift;
}

void frmDDPCRAmpCycle::lstvwTraces_KeyPress(std::int16_t keyAscii) {
    // With all series already on show there is nothing to restore, so the key is ignored.
    if (keyAscii != 's' || m_aiVisibleSeries.size() >= m_aiSeriesWellIndex.size()) return;
    oc2dPCRAmpCycle.SetRepaintSuspended(true);
    common::ScopeExit batchOff([&] { oc2dPCRAmpCycle.SetRepaintSuspended(false); });
    common::TrappedVoid("lstvwTraces_KeyPress", [&] {
        InitVisibleSeriesList(amp_->DisplayData().NmSer);
        ShowACTracesFromVisibleSeriesList();
    });
}

}  // namespace amplification
