/*
 * Passes the analysis coordinator's calls on to the amplification and melt windows, and hands well
 * lists back from the coordinator and the trace styles. Where a label or a grid changes, the
 * window is refreshed last, so that it shows the new content.
 */
#include "app/chart_window_links.h"

#include <algorithm>

namespace app {

std::vector<std::int16_t> CoordinatorPendingWells::PendingWells() {
    // The list always holds one entry at least; its count says how many are wells.
    const std::vector<std::int16_t>& list = coordinator_.SWWellIndexList();
    // The count is signed and kept apart from the list, so it is bounded at both ends: -1 gives no
    // wells, and 5 with a list of 3 entries gives 3. Raising it to 0 comes before the cast, since
    // a negative value would turn into a huge size_t.
    const auto count = std::clamp<std::size_t>(
        static_cast<std::size_t>(std::max<std::int16_t>(coordinator_.SWWellIndexCount(), 0)), 0, list.size());
    return {list.begin(), list.begin() + static_cast<std::ptrdiff_t>(count)};
}

void AmpCoordinatorLink::ClearTCCGrid() {
    amp_.vaspreadTCC.ClearText(platform::CellBlock::All());
    amp_.RefreshAC();
}

void AmpCoordinatorLink::SetSelectedFluor(const std::string& name) {
    amp_.lblSelectedFluor = name;
    amp_.RefreshAC();
}

void MeltCoordinatorLink::UpdateStatusBarMC(std::int32_t category, std::int32_t action) {
    melt_.UpdateStatusBarMC(static_cast<std::int16_t>(category), static_cast<std::int16_t>(action));
}

void MeltCoordinatorLink::SetSelectedFluor(const std::string& name) {
    melt_.lblSelectedFluor.text = name;
    melt_.RefreshMC();
}

void MeltCoordinatorLink::SetReportsEnabled(bool enabled) {
    // The button exists once the window is loaded.
    if (melt_.m_picMeltCurveReports) melt_.m_picMeltCurveReports->SetPictureEnabled(enabled);
}

void MeltCoordinatorLink::ClearPeakEditing() {
    // Unticking a ticked box is its click: the window leaves that editing mode.
    if (melt_.chkbxDeletePeak.checked) {
        // The box is cleared before its handler runs, so the handler finds it unticked; a box that
        // is already clear gets no click.
        melt_.chkbxDeletePeak.checked = false;
        melt_.chkbxDeletePeak_Click();
    }
    if (melt_.chkbxEditPeak.checked) {
        melt_.chkbxEditPeak.checked = false;
        melt_.chkbxEditPeak_Click();
    }
    melt_.lbltWellIdSelectedWell.text.clear();
    melt_.lbltWellIdOrdinate.text.clear();
    melt_.RefreshMC();
}

std::vector<analysis::AnalysisWellInfo> AnalysisWellListsLink::AnalysisWells() {
    std::vector<analysis::AnalysisWellInfo> wells;
    // The entries are copied in the order of WellsInfoArr, so a later change to the trace styles
    // does not reach a list already returned.
    wells.reserve(traces_.WellsInfoArr.size());
    for (const charts::WellsInfoArrRec& entry : traces_.WellsInfoArr)
        wells.push_back({entry.WellIndex, entry.SampleType, entry.Selected});
    return wells;
}

}  // namespace app
