// The active wells of the analysis and the wells of each dye layer.
#include "analysis/data_analyst.h"

#include "common/failure.h"
#include "common/math_utils.h"
#include "common/wells.h"

#include <algorithm>
#include <stdexcept>

namespace analysis {

namespace modDAUtils {

namespace {

// The walk of the well table shared by both list builders: each well that carries
// the dye layer adds what `pick` makes of it.
template <class Pick>
std::int32_t DyeLayerWells(const opticaldata::PSDocRec& doc, std::int16_t& count,
                           std::vector<std::int16_t>& list, std::int32_t dyeLayer, Pick pick) {
    // An unknown layer leaves the dye code 0 and the status 1050, which is acted on only after the
    // outputs below have been reset.
    std::int32_t dyeCode = 0;
    std::int32_t status = DyeLayerToDyeCode(dyeCode, dyeLayer);
    const std::int32_t wells = doc.Header.WellInfoCount;
    // Checked before the outputs are touched, so a header count larger than the table throws with
    // the caller's list and count still as they were.
    if (wells > static_cast<std::int32_t>(doc.WellInfos.size())) throw std::out_of_range("subscript");
    // Sized for the case that each well matches, and never empty. After an unknown layer it keeps
    // this full length of zeros with count 0, so callers must go by count and not by the list's
    // size.
    list.assign(static_cast<std::size_t>(std::max(1, wells)), 0);
    count = 0;
    if (status != 0) return status;
    std::int16_t n = 0;
    for (std::int32_t i = 0; i < wells; ++i) {
        const opticaldata::WellInfoRec& well = doc.WellInfos[static_cast<std::size_t>(i)];
        // A well is added at most once and in table order, so n cannot pass the end of the list.
        // The result is ascending only when the table is.
        if (opticaldata::IsWellInDyeLayer(well, dyeCode)) list[static_cast<std::size_t>(n++)] = pick(well, i);
    }
    // No match is reported as 1043, and the list then shrinks to a single 0 that is not a well.
    // With three wells of which two match, the list goes from three zeros to two entries and count
    // is 2.
    if (n == 0) status = 1043;
    list.resize(static_cast<std::size_t>(std::max<std::int16_t>(1, n)));
    count = n;
    return status;
}

}  // namespace

// Layers 1 to 4 each have one bit as their code, so layer 3 gives 4. Any other layer gives code 0
// and 1050.
std::int32_t DyeLayerToDyeCode(std::int32_t& dyeCode, std::int32_t dyeLayer) {
    static constexpr std::int32_t kCodes[] = {1, 2, 4, 8};
    if (dyeLayer < 1 || dyeLayer > 4) {
        dyeCode = 0;
        return 1050;
    }
    dyeCode = kCodes[dyeLayer - 1];
    return 0;
}

// The position counts from 0, so layer 1 gives 0. A bad layer also sets 0, and only the status
// 1050 tells the two apart.
std::int32_t DyeLayerToSelectedFluorTableIndex(std::int16_t& position, std::int32_t dyeLayer) {
    if (dyeLayer < 1 || dyeLayer > 4) {
        position = 0;
        return 1050;
    }
    position = static_cast<std::int16_t>(dyeLayer - 1);
    return 0;
}

// Lists the WellIndex stored in each matching record, which need not equal the record's place in
// the table. Use the WellInfo variant below to subscript WellInfos.
std::int32_t DetermineDyeLayerWellIndexList(const opticaldata::PSDocRec& doc, std::int16_t& count,
                                            std::vector<std::int16_t>& list, std::int32_t dyeLayer) {
    return common::Trapped("DetermineDyeLayerWellIndexList", [&]() -> std::int32_t {
        return DyeLayerWells(
            doc, count, list, dyeLayer,
            [](const opticaldata::WellInfoRec& well, std::int32_t) { return well.WellIndex; });
    });
}

std::int32_t DetermineDyeLayerWellInfoIndexList(const opticaldata::PSDocRec& doc, std::int16_t& count,
                                                std::vector<std::int16_t>& list, std::int32_t dyeLayer) {
    // No trap of its own: a fault reaches the caller's.
    return DyeLayerWells(doc, count, list, dyeLayer,
                         [](const opticaldata::WellInfoRec&, std::int32_t position) {
                             // The place in the table is taken instead of the stored well index,
                             // so the result can subscript WellInfos directly.
                             return static_cast<std::int16_t>(position);
                         });
}

}  // namespace modDAUtils

namespace {

// The walk of modGenUtil::IsInSortedListInt (up to the first entry not below the
// well), inline: the well lists are walked once per well of every closing set.
bool InSorted(const std::vector<std::int16_t>& sorted, std::int16_t well) {
    // Needs an ascending list, because the walk stops at the first entry that is not smaller. In
    // {5, 2} a search for 2 stops at 5 and answers false.
    std::size_t i = 0;
    while (i < sorted.size() && sorted[i] < well) ++i;
    return i < sorted.size() && sorted[i] == well;
}

// Positions into `infos` ordered by well index, equal keys in position order.
std::vector<std::size_t> PositionsByWellIndex(const std::vector<opticaldata::WellInfoRec>& infos) {
    // Sorts positions rather than records, so the table stays as it is. Well indexes {7, 3, 3}
    // give the order {1, 2, 0}. The order is valid only while the table is unchanged.
    std::vector<std::size_t> order(infos.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
    const auto byIndex = [&](std::size_t a, std::size_t b) {
        return infos[a].WellIndex < infos[b].WellIndex;
    };
    // A well table in well order (the usual one) is its own order: no sort per call.
    if (!std::is_sorted(order.begin(), order.end(), byIndex))
        std::stable_sort(order.begin(), order.end(), byIndex);
    return order;
}

// The first position holding `well`, as FindRecordIndexByKey finds it.
bool FirstPositionOf(std::int16_t& position, const std::vector<std::size_t>& byWell,
                     const std::vector<opticaldata::WellInfoRec>& infos, std::int16_t well) {
    // The comparison takes a position on its left and a well index on its right, as lower_bound
    // calls it. Because equal wells stand in position order, the hit is the earliest record: with
    // the order {1, 2, 0} for {7, 3, 3}, well 3 gives position 1.
    const auto it = std::lower_bound(byWell.begin(), byWell.end(), well,
                                     [&](std::size_t p, std::int16_t w) { return infos[p].WellIndex < w; });
    // Without a match the caller's position is left unchanged, so the result must be tested first.
    if (it == byWell.end() || infos[*it].WellIndex != well) return false;
    position = static_cast<std::int16_t>(*it);
    return true;
}

// An empty list goes out as one 0 with count 0, the same form the layer list builders use. Readers
// must take count entries and not the list's size.
void CopyOut(const std::vector<std::int16_t>& from, std::int16_t& count, std::vector<std::int16_t>& list) {
    list = from.empty() ? std::vector<std::int16_t>{0} : from;
    count = static_cast<std::int16_t>(from.size());
}

}  // namespace

// Starts the analysis with the wells that QueryODWellIndexList gives, whatever the layer, while
// the display list holds the selected layer's wells only.
void DataAnalyst::InitActiveWellRec() {
    common::TrappedVoid("InitActiveWellRec", [&] {
        std::int16_t count = 0;
        std::vector<std::int16_t> wells;
        QueryODWellIndexList(count, wells);
        // Cuts the list to its count, so that a blank entry does not enter the stored state as
        // well 0. The stored lists may be truly empty.
        wells.resize(static_cast<std::size_t>(count));
        state_.ActiveWells.ActiveWellListAnalysis = wells;
        std::vector<std::int16_t> display;
        modDAUtils::DetermineDyeLayerWellIndexList(odmr_.PSDoc, count, display, state_.DataAnalysis.DyeLayer);
        // The status is not needed here: an unknown layer or one without wells gives count 0, and
        // the display list becomes empty.
        display.resize(static_cast<std::size_t>(count));
        state_.ActiveWells.ActiveWellListDisplay = display;
    });
}

void DataAnalyst::GetActiveWellListAnalysis(std::int16_t& count, std::vector<std::int16_t>& list) const {
    common::TrappedVoid("GetActiveWellListAnalysis",
                        [&] { CopyOut(state_.ActiveWells.ActiveWellListAnalysis, count, list); });
}

// Relies on the stored analysis list being ascending, since the lookup stops at the first entry
// that is not below the well.
bool DataAnalyst::IsInActiveWellListAnalysis(std::int16_t wellIndex) const {
    bool found = false;
    common::TrappedVoid("IsInActiveWellListAnalysis",
                        [&] { found = InSorted(state_.ActiveWells.ActiveWellListAnalysis, wellIndex); });
    return found;
}

// Replaces the choice for the selected layer and keeps active wells outside it. With layer wells
// {1, 2, 3}, active wells {2, 3, 9} and given wells {1, 2}, removed is {3}, kept is {2, 9} and the
// result is {1, 2, 9}. One list serves all layers, so a well removed here is also inactive in any
// other layer it carries.
void DataAnalyst::SetActiveWellListAnalysis(const std::vector<std::int16_t>& wells) {
    common::TrappedVoid("SetActiveWellListAnalysis", [&] {
        namespace mu = common::modMathUtil;
        std::int16_t allCount = 0;
        std::vector<std::int16_t> all;
        modDAUtils::DetermineDyeLayerWellIndexList(odmr_.PSDoc, allCount, all, state_.DataAnalysis.DyeLayer);
        const auto& active = state_.ActiveWells.ActiveWellListAnalysis;
        const auto given = static_cast<std::int32_t>(wells.size());
        std::vector<std::int16_t> removed;
        std::int32_t removedCount = 0;
        // The count is passed apart from the list, which may hold a blank entry beyond it. A
        // failure in any of the three set steps returns before the state is written, so the
        // previous active wells stay.
        if (mu::SetDifferenceAMinusBInt(removed, removedCount, all, allCount, wells, given) != 0) return;
        std::vector<std::int16_t> kept;
        std::int32_t keptCount = 0;
        if (mu::SetDifferenceAMinusBInt(kept, keptCount, active, static_cast<std::int32_t>(active.size()),
                                        removed, removedCount) != 0) {
            return;
        }
        std::vector<std::int16_t> result;
        std::int32_t resultCount = 0;
        if (mu::SetUnionAOrBInt(result, resultCount, wells, given, kept, keptCount) != 0) return;
        result.resize(static_cast<std::size_t>(resultCount));
        state_.ActiveWells.ActiveWellListAnalysis = result;
    });
}

// Intersects the active wells with the selected layer, in the order of the active list. A layer
// that is unknown or has no wells gives count 0 and the single blank entry.
void DataAnalyst::GetSDLActiveWellListAnalysis(std::int16_t& count, std::vector<std::int16_t>& list) const {
    common::TrappedVoid("GetSDLActiveWellListAnalysis", [&] {
        std::int16_t layerCount = 0;
        std::vector<std::int16_t> layer;
        std::vector<std::int16_t> out;
        if (modDAUtils::DetermineDyeLayerWellIndexList(odmr_.PSDoc, layerCount, layer,
                                                       state_.DataAnalysis.DyeLayer) == 0) {
            // The blank entry has to go before the lookup, or well 0 would be found in a layer
            // that has no wells.
            layer.resize(static_cast<std::size_t>(layerCount));
            for (std::int16_t well : state_.ActiveWells.ActiveWellListAnalysis) {
                if (InSorted(layer, well)) out.push_back(well);
            }
        }
        CopyOut(out, count, list);
    });
}

void DataAnalyst::GetSDLActiveWellListAnalysisPop(std::int16_t& count) const {
    std::vector<std::int16_t> unused;
    GetSDLActiveWellListAnalysis(count, unused);
}

// While a scope is open, the two layer list queries below build each layer's list once and then
// reuse it. Changes to the plate setup or the active wells are not noticed during that time, so
// make them outside a scope.
DataAnalyst::WellListScope::WellListScope(const DataAnalyst& analyst) : analyst_(&analyst) {
    // Only the outermost scope marks the kept lists as stale. A nested one finds the counter above
    // 0 and goes on using the lists already built.
    if (analyst_->wellListScopes_++ > 0) return;
    for (LayerWellList& l : analyst_->activeInfoLists_) l.built = false;
    for (LayerWellList& l : analyst_->infoLists_) l.built = false;
}

// When the counter is back at 0 the queries stop using the kept lists. Their contents remain, but
// the next outermost scope marks them stale before they can be read.
DataAnalyst::WellListScope::~WellListScope() {
    analyst_->wellListScopes_ -= 1;
}

namespace {

// The kept list of a dye layer in an open scope, or null.
template <class Lists>
auto* KeptList(Lists& lists, std::int32_t scopes, std::int32_t dyeLayer) {
    // Layer 1 uses slot 0. Outside a scope, or for a layer without a slot, the null makes the
    // caller build the list in the normal way, which also yields the error status for a bad layer.
    return scopes > 0 && dyeLayer >= 1 && dyeLayer <= static_cast<std::int32_t>(lists.size())
               ? &lists[static_cast<std::size_t>(dyeLayer - 1)]
               : nullptr;
}

}  // namespace

std::int32_t DataAnalyst::GetDyeLayerWellInfoIndexList(std::int16_t& count, std::vector<std::int16_t>& list,
                                                       std::int32_t dyeLayer) const {
    auto* kept = KeptList(infoLists_, wellListScopes_, dyeLayer);
    if (kept != nullptr && kept->built) {
        list.assign(kept->list.begin(), kept->list.end());
        count = kept->count;
        return 0;
    }
    const std::int32_t status =
        modDAUtils::DetermineDyeLayerWellInfoIndexList(odmr_.PSDoc, count, list, dyeLayer);
    // Only a successful result is kept. That is why the shortcut above can answer 0, and why a
    // failing layer is built again and reports its status on each call.
    if (kept != nullptr && status == 0) *kept = {true, count, list};
    return status;
}

std::int32_t DataAnalyst::GetSDLActiveWellInfoListAnalysis(std::int16_t& count,
                                                           std::vector<std::int16_t>& list,
                                                           std::int32_t dyeLayer) const {
    // Layer 0 stands for the selected layer. It is resolved before the slot is chosen, so 0 and
    // the layer's own number share one kept list.
    const std::int32_t layerNumber = dyeLayer == 0 ? state_.DataAnalysis.DyeLayer : dyeLayer;
    auto* kept = KeptList(activeInfoLists_, wellListScopes_, layerNumber);
    if (kept != nullptr && kept->built) {
        list.assign(kept->list.begin(), kept->list.end());
        count = kept->count;
        return 0;
    }
    const std::int32_t status = common::Trapped("GetSDLActiveWellInfoListAnalysis", [&]() -> std::int32_t {
        std::int16_t layerCount = 0;
        std::vector<std::int16_t> layer;
        std::vector<std::int16_t> out;
        std::int32_t result =
            modDAUtils::DetermineDyeLayerWellIndexList(odmr_.PSDoc, layerCount, layer, layerNumber);
        if (result == 0) {
            layer.resize(static_cast<std::size_t>(layerCount));
            // Called for every layer of every closing set: look wells up by binary search
            // where the lists allow it, with the same answers as the walks.
            const bool layerSorted = std::is_sorted(layer.begin(), layer.end());
            // Active wells are stored as well indexes but the answer holds table positions, and
            // this order links the two. If two records share a well index, the earlier position is
            // used.
            const std::vector<std::size_t> byWell = PositionsByWellIndex(odmr_.PSDoc.WellInfos);
            out.reserve(state_.ActiveWells.ActiveWellListAnalysis.size());
            for (std::int16_t well : state_.ActiveWells.ActiveWellListAnalysis) {
                if (!(layerSorted ? std::binary_search(layer.begin(), layer.end(), well)
                                  : InSorted(layer, well)))
                    continue;
                std::int16_t position = 0;
                if (!FirstPositionOf(position, byWell, odmr_.PSDoc.WellInfos, well)) {
                    // Stopping here still hands out the positions found so far, together with
                    // 1168. Such a partial list is not kept for the scope.
                    result = 1168;
                    break;
                }
                out.push_back(position);
            }
        }
        CopyOut(out, count, list);
        return result;
    });
    if (kept != nullptr && status == 0) *kept = {true, count, list};
    return status;
}

// The complement of GetSDLActiveWellListAnalysis within the selected layer: wells of the layer
// that are not active, in the layer list's order.
void DataAnalyst::GetSDLActiveWellListExcluded(std::int16_t& count, std::vector<std::int16_t>& list) const {
    common::TrappedVoid("GetSDLActiveWellListExcluded", [&] {
        std::int16_t layerCount = 0;
        std::vector<std::int16_t> layer;
        std::vector<std::int16_t> out;
        if (modDAUtils::DetermineDyeLayerWellIndexList(odmr_.PSDoc, layerCount, layer,
                                                       state_.DataAnalysis.DyeLayer) == 0) {
            // Bounded by the count and not by the list's size, so a blank entry is never read as a
            // well.
            for (std::int16_t i = 0; i < layerCount; ++i) {
                const std::int16_t well = layer[static_cast<std::size_t>(i)];
                if (!InSorted(state_.ActiveWells.ActiveWellListAnalysis, well)) out.push_back(well);
            }
        }
        CopyOut(out, count, list);
    });
}

void DataAnalyst::GetSDLActiveWellListDisplay(std::int16_t& count, std::vector<std::int16_t>& list) const {
    common::TrappedVoid("GetSDLActiveWellListDisplay",
                        [&] { CopyOut(state_.ActiveWells.ActiveWellListDisplay, count, list); });
}

// Stores the list as given, with no check against the layer or the analysis wells, and leaves the
// analysis list alone. InitActiveWellRec overwrites it.
void DataAnalyst::SetSDLActiveWellListDisplay(const std::vector<std::int16_t>& wells) {
    common::TrappedVoid("SetSDLActiveWellListDisplay",
                        [&] { state_.ActiveWells.ActiveWellListDisplay = wells; });
}

// Counts samples whose code equals the layer's, not wells: a well with two such samples adds 2, so
// the result can exceed the count of the layer's well list.
std::int16_t DataAnalyst::GetAllWellsInDye() const {
    std::int16_t n = 0;
    common::TrappedVoid("GetAllWellsInDye", [&] {
        std::int32_t dyeCode = 0;
        modDAUtils::DyeLayerToDyeCode(dyeCode, state_.DataAnalysis.DyeLayer);
        const auto& doc = odmr_.PSDoc;
        for (std::int32_t i = 0; i < doc.Header.WellInfoCount; ++i) {
            // Tested for each record, so a header count beyond the table throws only after the
            // existing records have been counted.
            if (i >= static_cast<std::int32_t>(doc.WellInfos.size())) throw std::out_of_range("subscript");
            for (const auto& sample : doc.WellInfos[static_cast<std::size_t>(i)].Samples) {
                if (sample.PSCDyeCode == dyeCode) ++n;
            }
        }
    });
    return n;
}

void DataAnalyst::GetAllWellsInDyeList(std::vector<std::int16_t>& list) const {
    common::TrappedVoid("GetAllWellsInDye", [&] {
        std::int16_t count = 0;
        modDAUtils::DetermineDyeLayerWellIndexList(odmr_.PSDoc, count, list, state_.DataAnalysis.DyeLayer);
    });
}

// The mode text must match exactly. Any other text leaves the caller's names as they were, while a
// known mode replaces them, even with an empty list.
void DataAnalyst::PopulateWellsInfoFluorName(const std::string& modeText,
                                             std::vector<std::string>& fluorNames) const {
    common::TrappedVoid("PopulateWellsInfoFluorName", [&] {
        if (modeText == "Analyse") {
            fluorNames.clear();
            for (const auto& rme : odmr_.RMEList) fluorNames.push_back(rme.FluorName);
        } else if (modeText == "Calibration") {
            fluorNames.clear();
            for (const auto& wf : odmr_.WellFactorFPList) fluorNames.push_back(wf.FluorName);
        }
    });
}

// The position counts from 0. Outside the list the answer is 9 and the key is unchanged; otherwise
// filters A and B give the key A_!_B, excitation field first.
std::int32_t DataAnalyst::GetDyeLayerFilterPairKey(std::int16_t position, std::string& key) const {
    if (position < 0 || static_cast<std::size_t>(position) >= odmr_.WellFactorFPList.size()) return 9;
    const auto& entry = odmr_.WellFactorFPList[static_cast<std::size_t>(position)];
    key = entry.ExFilter + "_!_" + entry.EmFilter;
    return 0;
}

}  // namespace analysis
