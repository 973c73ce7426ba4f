/*
 * Compares, stores and replays the user's analysis settings held in a run document. The dirty
 * queries compare new settings with the stored dye layer, so they have to run before
 * StoreUserDyeLayerParams overwrites that layer. Plate edits take another path:
 * MergePlateSetupPostRunEdits folds them into one stored list in well order, and
 * ApplyPlateSetupPostRunEdits copies such a list over the matching wells of a working plate. The
 * comparisons and both edit functions read their counted lists through Counted, which refuses a
 * count larger than the list.
 */
#include "opticaldata/user_settings.h"

#include "common/checked_index.h"

#include "common/diagnostics.h"
#include "common/failure.h"
#include "common/math_utils.h"
#include "common/wells.h"

#include <span>
#include <stdexcept>

namespace opticaldata {

namespace {

using common::Trapped;
using common::TrappedVoid;

using common::detail::At;

// The first `count` entries of a counted list; a count beyond the list is a
// subscript fault.
template <class T, class Count>
std::span<const T> Counted(const std::vector<T>& list, Count count) {
    // A zero or negative count reads as an empty list. The test has to come before the cast below,
    // where -1 would turn into a huge unsigned number and fault.
    if (count <= 0) return {};
    if (static_cast<std::uint64_t>(count) > list.size()) throw std::out_of_range("subscript");
    return std::span<const T>(list).first(static_cast<std::size_t>(count));
}

bool WellListsDiffer(const PCRDARecUserParams& stored, const PCRDARecUserParams& current) {
    // Unequal counts settle the question without reading either list.
    if (stored.WellCount != current.WellCount) return true;
    const auto storedWells = Counted(stored.ActiveWellListAnalysis, stored.WellCount);
    // The counts are equal here, so an empty stored list means that both are empty.
    if (storedWells.empty()) return false;
    return !common::modGenUtil::IsArgumentListInSortedListInt(
        Counted(current.ActiveWellListAnalysis, current.WellCount), storedWells);
}

bool PCRSettingsDiffer(const PCRDARecUserParams& a, const PCRDARecUserParams& b) {
    return a.PCRDigitalFilter != b.PCRDigitalFilter || a.MCDigitalFilter != b.MCDigitalFilter ||
           a.DataSelectMethod != b.DataSelectMethod || a.PCRGlobalFilter != b.PCRGlobalFilter ||
           a.MCGlobalFilter != b.MCGlobalFilter || a.DataWindowPosition != b.DataWindowPosition ||
           a.DataWindowWidth != b.DataWindowWidth;
}

// Overrides name their peak by well and peak temperature; the rest is the edit.
bool IsSamePeak(const MeltPeakOverrideRecEx& a, const MeltPeakOverrideRecEx& b) {
    return a.WellId == b.WellId && a.PeakTemp == b.PeakTemp;
}

// PeakTemp and PeakName are left out: the caller has already paired the records by well and peak
// temperature, and it compares the names itself.
bool IsOverrideEqual(const MeltPeakOverrideRecEx& a, const MeltPeakOverrideRecEx& b) {
    return a.OverrideFlag == b.OverrideFlag && a.Deleted == b.Deleted && a.BeginTemp == b.BeginTemp &&
           a.EndTemp == b.EndTemp && a.WellId == b.WellId;
}

// The edits in use, in well order; of several edits of one well the last given wins.
std::vector<WellInfoRec> SortedEdits(const PlateSetupPostRunEditRec& edits) {
    const auto given = Counted(edits.Wells, edits.EditedWellCount);
    std::vector<WellInfoRec> wells(given.begin(), given.end());
    // The loop below looks at neighbours only, so it needs the sort to bring edits of one well
    // together. For the last given edit to win, the sort must also keep edits of the same well in
    // their given order.
    common::modTCUtilities::SortListWellInfo(wells);
    std::vector<WellInfoRec> unique;
    for (auto& well : wells) {
        if (!unique.empty() && unique.back().WellIndex == well.WellIndex) {
            // The later edit takes the place of the earlier one: edits for wells 7, 3 and 3 come
            // out as the second edit of 3, then 7.
            unique.back() = std::move(well);
        } else {
            unique.push_back(std::move(well));
        }
    }
    for (auto& well : unique) {
        if (well.SampleCount == 0) continue;
        // The count is limited to what the vector holds: 5 over three samples sorts three, and a
        // negative count sorts none. Samples behind the count stay where they are.
        const auto inUse = std::min<std::size_t>(
            static_cast<std::size_t>(std::max<std::int16_t>(0, well.SampleCount)), well.Samples.size());
        std::span<WellSampleRecord> samples(well.Samples.data(), inUse);
        common::modTCUtilities::SortListWellSampleRecord(samples);
    }
    return unique;
}

}  // namespace

bool QuerySetDirtyBitForUDARUpdate(const UserDataAnalysisRec& udar, std::int16_t position,
                                   const UserDyeLayerParams& current) {
    bool dirty = false;
    TrappedVoid("QuerySetDirtyBitForUDARUpdate", [&] {
        const UserDyeLayerParams& e = At(udar.DyeLayerParams, position);
        dirty = WellListsDiffer(e.PCRDA, current.PCRDA);
        // This return leaves only the lambda; the function itself returns dirty after the trap.
        if (dirty) return;
        dirty = PCRSettingsDiffer(e.PCRDA, current.PCRDA);
        if (dirty) return;
        dirty = e.TCC != current.TCC;
    });
    return dirty;
}

void StoreUserDyeLayerParams(UserDataAnalysisRec& udar, std::int16_t position,
                             const UserDyeLayerParams& current) {
    TrappedVoid("UpdateUserDataAnalysisRec", [&] {
        // The lookup comes before the current layer index is changed, so a fault on position
        // leaves that index as it was.
        UserDyeLayerParams& e = At(udar.DyeLayerParams, position);
        udar.CurrentDyeLayerIndex = position;
        const std::int32_t dyeLayer = e.DyeLayer;
        // Only PCRDA and TCC are taken from current. The slot keeps its own DyeLayer and its melt
        // settings in MPDA.
        e.PCRDA = current.PCRDA;
        e.TCC = current.TCC;
        e.DyeLayer = dyeLayer;
        // The well selection is the same for every dye layer of the file.
        for (auto& other : udar.DyeLayerParams) {
            if (&other == &e) continue;
            // Only the four well selection fields are spread. Filters and the data window stay as
            // each layer had them.
            other.PCRDA.WellCount = e.PCRDA.WellCount;
            other.PCRDA.DisplayWellCount = e.PCRDA.DisplayWellCount;
            other.PCRDA.ActiveWellListAnalysis = e.PCRDA.ActiveWellListAnalysis;
            other.PCRDA.ActiveWellListDisplay = e.PCRDA.ActiveWellListDisplay;
        }
    });
}

bool QuerySetDirtyBitForUDARUpdateMP(const UserDataAnalysisRec& udar, std::int16_t position,
                                     const MPDARecUserParams& next) {
    bool dirty = false;
    TrappedVoid("QuerySetDirtyBitForUDARUpdateMP", [&] {
        const MPDARecUserParams& e = At(udar.DyeLayerParams, position).MPDA;
        // With unequal counts out of the way, the search below can go in one direction: if three
        // new overrides each match a different stored one, no stored override is left over.
        if (!(e.Criteria == next.Criteria) || e.OverrideCount != next.OverrideCount) {
            dirty = true;
            return;
        }
        const auto stored = Counted(e.Overrides, e.OverrideCount);
        // Position in the list does not matter, so the same overrides in another order are no
        // change. A peak without a stored partner, a changed edit or a new peak name is.
        for (const auto& o : Counted(next.Overrides, next.OverrideCount)) {
            const MeltPeakOverrideRecEx* found = nullptr;
            for (const auto& s : stored) {
                if (IsSamePeak(s, o)) {
                    found = &s;
                    break;
                }
            }
            if (found == nullptr || !IsOverrideEqual(*found, o) || found->PeakName != o.PeakName) {
                dirty = true;
                return;
            }
        }
    });
    return dirty;
}

std::int32_t MergePlateSetupPostRunEdits(PlateSetupPostRunEditRec& stored,
                                         const PlateSetupPostRunEditRec& edits) {
    return Trapped("UpdatePSPostRunEditRec", [&]() -> std::int32_t {
        // This is a sorted copy, so the caller's edits stay untouched and its records can be moved
        // from below.
        std::vector<WellInfoRec> given = SortedEdits(edits);
        if (stored.EditedWellCount <= 0) {
            // The size is read before the move takes the contents of given away.
            stored.EditedWellCount = static_cast<std::int32_t>(given.size());
            stored.Wells = std::move(given);
            return 0;
        }
        const auto kept = Counted(stored.Wells, stored.EditedWellCount);
        std::vector<WellInfoRec> merged;
        merged.reserve(kept.size() + given.size());
        std::size_t s = 0;
        std::size_t g = 0;
        // Both sides must be in ascending well order for this single pass to work; the function
        // leaves its own result in that order for the next call. Stored wells 2 and 5 merged with
        // edits for 5 and 9 give 2, the new 5, and 9.
        while (s < kept.size() && g < given.size()) {
            if (kept[s].WellIndex < given[g].WellIndex) {
                merged.push_back(kept[s++]);
            } else {
                if (kept[s].WellIndex == given[g].WellIndex) ++s;  // the newer edit replaces it
                merged.push_back(std::move(given[g++]));
            }
        }
        while (s < kept.size()) merged.push_back(kept[s++]);
        while (g < given.size()) merged.push_back(std::move(given[g++]));
        stored.EditedWellCount = static_cast<std::int32_t>(merged.size());
        // Assigned last because kept is a view into stored.Wells, which must not change while the
        // merge still reads from it.
        stored.Wells = std::move(merged);
        return 0;
    });
}

std::int32_t ApplyPlateSetupPostRunEdits(PSDocRec& working, const PlateSetupPostRunEditRec& edits) {
    return Trapped("UpdatePSDocRecFromUDAR", [&]() -> std::int32_t {
        std::int32_t status = 0;
        for (const WellInfoRec& edit : Counted(edits.Wells, edits.EditedWellCount)) {
            std::int16_t position = 0;
            if (common::modTCUtilities::FindRecordIndexByKey(position, edit.WellIndex, working.WellInfos) !=
                0) {
                // One stale edit must not hide the user's other corrections.
                common::AddDiagnosticLine("UpdatePSDocRecFromUDAR: Edit of well index " +
                                          std::to_string(edit.WellIndex) +
                                          " skipped, the well is not in the plate setup.");
                // Reported at the end if at least one edit was skipped, although the remaining
                // edits have been applied. A nonzero status therefore does not mean that the plate
                // is unchanged.
                status = 1168;
                continue;
            }
            // The edit replaces the whole well record, not just the fields the user changed.
            At(working.WellInfos, position) = edit;
        }
        return status;
    });
}

void UpdateUDARAutoSaveOPDFile(ODDocRec& rec, std::int16_t flag) {
    rec.UserDataAnalysis.AutoSaveOPDFile = flag;
    // Raised even when the flag already had this value.
    rec.Dirty = true;
}

void QueryOD_UDARPlateSetupPostRunEditRec(const ODDocRec& rec, PlateSetupPostRunEditRec& edits) {
    TrappedVoid("QueryOD_UDARPlateSetupPostRunEditRec",
                [&] { edits = rec.UserDataAnalysis.PlateSetupPostRunEdit; });
}

std::int32_t QueryOD_UDARUserDyeLayerParams(const ODDocRec& rec, UserDyeLayerParams& params,
                                            std::int16_t position) {
    return Trapped("QueryOD_UDARUserDyeLayerParams", [&]() -> std::int32_t {
        params = At(rec.UserDataAnalysis.DyeLayerParams, position);
        return 0;
    });
}

}  // namespace opticaldata
