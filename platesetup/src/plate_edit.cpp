/*
 * Holds the plate rules and the editor state behind the Workshop and Library plates. Free
 * functions judge a span of wells: which dyes and samples it holds, and whether it can be edited
 * per dye layer or as a whole plate. PlateEditor stores those verdicts in eps and vps, and its
 * Workshop getters and setters then pick the record to use from eps.EditMode: that of the selected
 * layer, or the one for the whole well. LoadPlateModeBooleans therefore has to run after wells are
 * loaded and before they are read through the editor. Bad indexes and grid errors are raised as
 * failures inside named traps.
 */
#include "platesetup/plate_edit.h"

#include <algorithm>
#include <bit>

#include "common/failure.h"
#include "common/wells.h"
#include "platesetup/ps_codes.h"
#include "platesetup/ps_utils2.h"
#include "platesetup/well_pictures.h"

namespace platesetup {

namespace {

namespace u2 = modPSUtils2;
using modPSUtils::kSampleTypeEmpty;
using modPSUtils::kSampleTypePureDye;
using modPSUtils::kSampleTypeStandard;
using modPSUtils::kSampleTypeUnknown;

// Error 9 is the Visual Basic run-time error "Subscript out of range".
[[noreturn]] void SubscriptOutOfRange() {
    common::RaiseRunTime(9, "");
}

// The sign is tested before the cast; a negative index would otherwise turn into a huge unsigned
// one.
const WellInfoRec& At(WellSpan wells, std::int64_t i) {
    if (i < 0 || static_cast<std::uint64_t>(i) >= wells.size()) SubscriptOutOfRange();
    return wells[static_cast<std::size_t>(i)];
}

// The records in use of a well, checked against the list.
std::span<const WellSampleRecord> InUse(const WellInfoRec& well) {
    if (well.SampleCount <= 0) return {};
    // SampleCount and the list are separate fields, so a count above the list size is raised as an
    // error instead of reading past the end.
    if (static_cast<std::size_t>(well.SampleCount) > well.Samples.size()) SubscriptOutOfRange();
    return {well.Samples.data(), static_cast<std::size_t>(well.SampleCount)};
}

// Looks at the list only, not at SampleCount: a well with a count of 0 still yields its first
// entry if the list has one.
const WellSampleRecord& First(const WellInfoRec& well) {
    if (well.Samples.empty()) SubscriptOutOfRange();
    return well.Samples.front();
}

// Dye codes are single bits, so one well can combine them in a set from 1 to 15; a combined value
// such as 3 is not a layer of its own.
bool IsLetteredDye(std::int32_t code) {
    return code == 1 || code == 2 || code == 4 || code == 8;
}

// Gives the body a result that already holds the fallback. A body that returns early without
// writing to it therefore answers with the fallback, which many callers below rely on.
template <class T, class Body>
T TrappedValue(const char* procedure, T fallback, Body&& body) {
    T result = fallback;
    common::TrappedVoid(procedure, [&] { body(result); });
    return result;
}

}  // namespace

// Turns a grid status into a raised failure, so a wrong cell or picture key stops the edit instead
// of drawing into whichever cell was current.
void CheckGrid(std::int32_t status) {
    if (status == platform::flexerr::PictureNotFound) common::Raise(status, "", "Element not found");
    if (status != 0) common::Raise(status, "", "Invalid row or column value");
}

// Brings one cell back to its unused look. Row and column come first because the setters after
// them take no position and act on the current cell.
void ResetWellCell(platform::FlexGridModel& grid, std::int16_t wellIndex) {
    std::int16_t row = 0, col = 0;
    common::modTCUtilities::WellRowColFromIndex(wellIndex, row, col);
    CheckGrid(grid.SetRow(row));
    CheckGrid(grid.SetCol(col));
    grid.SetCellAlignment(platform::flexalign::CenterCenter);
    grid.SetCellPictureAlignment(platform::flexalign::CenterCenter);
    grid.SetCellBackColor(platform::vbcolor::InactiveTitleBar);
    CheckGrid(grid.SetCellPicture("Empty"));
    grid.SetText("");
}

namespace modPSUtils {

bool WellHoldsSample(const WellInfoRec& well) {
    return std::ranges::any_of(InUse(well), [](const WellSampleRecord& s) { return s.SampleTypeId != 0; });
}

bool WellHoldsFluor(const WellInfoRec& well) {
    return std::ranges::any_of(InUse(well), [](const WellSampleRecord& s) { return s.PSCDyeCode != 0; });
}

// Joins the dye codes of the records in use into one bit set: codes 1 and 4 give 5. A code that
// occurs twice changes nothing.
std::int32_t WellDyeSet(const WellInfoRec& well) {
    std::int32_t set = 0;
    for (const WellSampleRecord& s : InUse(well)) set |= s.PSCDyeCode;
    return set;
}

// Limits the view to the number of wells given in the header, which may be smaller than the list.
// A negative or too large count raises error 9.
WellSpan DocumentWells(const PSDocRec& doc) {
    const std::int32_t count = doc.Header.WellInfoCount;
    if (count < 0 || static_cast<std::size_t>(count) > doc.WellInfos.size()) SubscriptOutOfRange();
    return {doc.WellInfos.data(), static_cast<std::size_t>(count)};
}

// Editing by layer is ruled out by a single well that has a sample but no dye, since no layer
// could show that sample. An empty plate passes.
bool IsPerDyeLayerModeEnabled(WellSpan wells) {
    return TrappedValue("IsPerDyeLayerModeEnabled", true, [&](bool& out) {
        for (const WellInfoRec& w : wells) {
            if (WellHoldsSample(w) && !WellHoldsFluor(w)) {
                out = false;
                return;
            }
        }
    });
}

// Whole-plate editing needs three things: each well with a sample must fit one common record, all
// of them must share one unit, and replicates must agree. The cheaper checks per well come first
// and end the search at the first mismatch.
bool IsWholePlateModeEnabled(WellSpan wells) {
    return TrappedValue("IsWholePlateModeEnabled", true, [&](bool& out) {
        bool unitsTaken = false;
        std::int32_t units = 0;
        for (const WellInfoRec& w : wells) {
            if (!WellHoldsSample(w)) continue;
            if (!u2::IsWellSampleEnabledForWholePlateMode(w)) {
                out = false;
                return;
            }
            const std::int32_t code = First(w).QuantityCode;
            // A separate flag marks the first unit seen, so a unit code of 0 is compared like any
            // other.
            if (!unitsTaken) {
                unitsTaken = true;
                units = code;
            } else if (code != units) {
                out = false;
                return;
            }
        }
        out = AreReplicatesValidForWholePlateMode(wells);
    });
}

std::int16_t GetNumberOfFluorsInWell(std::int16_t well, WellSpan wells) {
    return TrappedValue<std::int16_t>("GetNumberOfFluorsInWell", 0, [&](std::int16_t& out) {
        const std::int32_t set = WellDyeSet(At(wells, well));
        // Counts the bits of the set: 5 is binary 0101 and gives two dyes. A set outside 1 to 15
        // counts as no dyes.
        out =
            set >= 1 && set <= 15 ? static_cast<std::int16_t>(std::popcount(static_cast<unsigned>(set))) : 0;
    });
}

bool IsPTSCalibration(const PSDocRec& doc) {
    return TrappedValue("IsPTSCalibration", false, [&](bool& out) {
        for (const WellInfoRec& w : DocumentWells(doc))
            for (const WellSampleRecord& s : InUse(w))
                if (s.SampleTypeId == kSampleTypePureDye) out = true;
    });
}

// Lists each replicate number of the type once, in order of first appearance: 2, 1, 2 gives 2, 1.
// Only the first record of a well is read, so every well needs at least one list entry, even with
// a SampleCount of 0.
void GetRepNumbersForWholePlateMode(WellSpan wells, std::int32_t type, std::vector<std::int16_t>& list) {
    common::TrappedVoid("GetRepNumbersForWholePlateMode", [&] {
        list.clear();
        for (const WellInfoRec& w : wells) {
            const WellSampleRecord& s = First(w);
            if (s.SampleTypeId != type) continue;
            if (std::ranges::find(list, s.ReplicateNumber) == list.end()) list.push_back(s.ReplicateNumber);
        }
        // The list is never left empty after a full pass. For a type that is not on the plate, the
        // check below looks for number 0, finds no well and passes.
        if (list.empty()) list.push_back(0);
    });
}

// Compares each replicate group with its first well: dye set, sample ID and, for standards only,
// quantity must be equal. The fallback is false and true is set only at the end, so an early
// return means the groups do not agree.
bool AreReplicatesValidForWholePlateMode(WellSpan wells) {
    return TrappedValue("AreReplicatesValidForWholePlateMode", false, [&](bool& out) {
        for (std::int32_t type : {kSampleTypeStandard, kSampleTypeUnknown}) {
            std::vector<std::int16_t> numbers;
            GetRepNumbersForWholePlateMode(wells, type, numbers);
            for (std::int16_t n : numbers) {
                const WellInfoRec* reference = nullptr;
                for (const WellInfoRec& w : wells) {
                    const WellSampleRecord& s = First(w);
                    if (s.SampleTypeId != type || s.ReplicateNumber != n) continue;
                    if (!reference) {
                        reference = &w;
                        continue;
                    }
                    // Quantities are compared exactly, so replicates have to be given the very
                    // same value, as the replicate updates of the editor do.
                    const WellSampleRecord& r = First(*reference);
                    if (WellDyeSet(w) != WellDyeSet(*reference) || s.SampleId != r.SampleId ||
                        (type == kSampleTypeStandard && s.Quantity != r.Quantity))
                        return;
                }
            }
        }
        out = true;
    });
}

// Leaves color as it was if the code is not a single dye or the table is too short, so callers
// should set a default first.
void GetPSFluorColor(std::int32_t code, const std::vector<SelFluorRec>& table, platform::VbColor& color) {
    if (!IsLetteredDye(code)) return;
    // The position of the set bit is the table row: code 1 gives row 0 and code 8 gives row 3.
    const auto row = static_cast<std::size_t>(std::countr_zero(static_cast<unsigned>(code)));
    if (row < table.size()) color = table[row].Color;
}

}  // namespace modPSUtils

PlateEditor::PlateEditor(PlateSetupDocuments& documents) : docs(documents) {
    // The grids take only keys of the well picture list, as the drawn list does.
    auto known = [](const std::string& key) { return std::ranges::count(WellPictureKeys(), key) > 0; };
    workshop.flxgrdSamplePlate.pictureExists = known;
    library.flxgrdDyePlateView.pictureExists = known;
}

// The one checked way to a Workshop well. The reference points into docs, so changes through it
// alter the document itself.
WellInfoRec& PlateEditor::EPSWell(std::int16_t well) {
    if (well < 0 || well >= kWellCount) SubscriptOutOfRange();
    return docs.EPSWellInfo[static_cast<std::size_t>(well)];
}

// ---- mode and flags ----

void PlateEditor::LoadPlateModeBooleans(std::int16_t view, WellSpan wells) {
    common::TrappedVoid("LoadPlateModeBooleans", [&] {
        PlateViewState* state = view == kWorkshopSide ? &eps : view == kLibrarySide ? &vps : nullptr;
        if (!state) return;
        state->PerDyeLayerEnabled = true;
        state->WholePlateEnabled = true;
        // Whole-plate mode is the starting choice, and only a failed whole-plate check switches to
        // editing by layer. The per-layer check changes its own flag but not the mode. An unknown
        // view changes nothing.
        state->EditMode = kWholePlateMode;
        if (!modPSUtils::IsPerDyeLayerModeEnabled(wells)) state->PerDyeLayerEnabled = false;
        if (!modPSUtils::IsWholePlateModeEnabled(wells)) {
            state->WholePlateEnabled = false;
            state->EditMode = kPerDyeLayerMode;
        }
    });
}

void PlateEditor::SetPTSCFlag(std::int16_t flag, bool value) {
    if (flag == 1) ptscFlag1_ = value;
    if (flag == 2) ptscFlag2_ = value;
    if (flag == 4) ptscFlag4_ = value;
}

bool PlateEditor::GetPTSCFlag(std::int16_t flag) const {
    if (flag == 1) return ptscFlag1_;
    if (flag == 2) return ptscFlag2_;
    return false;
}

// ---- selected dye layer and fluors ----

void PlateEditor::SetEPSFluorCodeForSDL(std::int32_t code) {
    // A code that is not a single dye clears the selection to 0, which stands for no layer.
    eps.SelectedDyeLayer = IsLetteredDye(code) ? code : 0;
}

void PlateEditor::SetVPSFluorCodeForSDL(std::int32_t code) {
    // Unlike the Workshop side, an invalid code here keeps the layer selected before.
    if (IsLetteredDye(code)) vps.SelectedDyeLayer = code;
}

bool PlateEditor::IsPSFluorListEmpty(std::int16_t view) const {
    if (view == kWorkshopSide) return docs.EPSFluorCount == 0;
    if (view == kLibrarySide) return docs.VPSFluorCount == 0;
    return false;
}

void PlateEditor::GetEPSFluorColor(std::int32_t code, platform::VbColor& color) const {
    modPSUtils::GetPSFluorColor(code, docs.EPSSelFluors, color);
}

void PlateEditor::GetVPSFluorColor(std::int32_t code, platform::VbColor& color) const {
    modPSUtils::GetPSFluorColor(code, docs.VPSSelFluors, color);
}

// ---- Workshop wells in the current mode ----

namespace {

// Reads a field of a Workshop well: the selected layer's record per dye layer, the
// first record whole-plate, the default in any other mode.
template <class T>
T ReadEPS(PlateEditor& ed, const char* procedure, std::int16_t well, T WellSampleRecord::*field) {
    // The field is passed as a member pointer, so the getters below share one rule for choosing
    // the record. If the layer record cannot be loaded, the default value is returned.
    return TrappedValue<T>(procedure, T{}, [&](T& out) {
        const WellInfoRec& w = ed.EPSWell(well);
        if (ed.eps.EditMode == kPerDyeLayerMode) {
            WellSampleRecord r;
            if (u2::LoadWellSampleRecordPerDyeLayer(w, ed.eps.SelectedDyeLayer, r) == 0) out = r.*field;
        } else if (ed.eps.EditMode == kWholePlateMode) {
            out = First(w).*field;
        }
    });
}

}  // namespace

std::string PlateEditor::GetEPSSampleIDInWell(std::int16_t well) {
    return ReadEPS(*this, "GetEPSSampleIDInWell", well, &WellSampleRecord::SampleId);
}

std::int16_t PlateEditor::GetEPSSampleNumber(std::int16_t well) {
    return ReadEPS(*this, "GetEPSSampleNumber", well, &WellSampleRecord::ReplicateNumber);
}

double PlateEditor::GetEPSSampleQuantity(std::int16_t well) {
    return ReadEPS(*this, "GetEPSSampleQuantity", well, &WellSampleRecord::Quantity);
}

std::int32_t PlateEditor::GetEPSSampleTypeInWell(std::int16_t well) {
    return ReadEPS(*this, "GetEPSSampleTypeInWell", well, &WellSampleRecord::SampleTypeId);
}

// Only the selected layer is changed in per-layer mode, so the same well can carry another ID in
// another layer. Any other mode than the two leaves the well alone.
void PlateEditor::SetEPSSampleIdentifier(std::int16_t well, const std::string& id) {
    common::TrappedVoid("SetEPSSampleIdentifier", [&] {
        WellInfoRec& w = EPSWell(well);
        if (eps.EditMode == kPerDyeLayerMode) u2::SetWellSampleIdForDyeLayer(w, eps.SelectedDyeLayer, id);
        if (eps.EditMode == kWholePlateMode) u2::SetWellSampleIdForWholePlateMode(w, id);
    });
}

void PlateEditor::SetEPSSampleQuantity(std::int16_t well, double quantity) {
    common::TrappedVoid("SetEPSSampleQuantity", [&] {
        WellInfoRec& w = EPSWell(well);
        if (eps.EditMode == kPerDyeLayerMode)
            u2::SetWellSampleQuantityForDyeLayer(w, eps.SelectedDyeLayer, quantity);
        if (eps.EditMode == kWholePlateMode) u2::SetWellSampleQuantityForWholePlateMode(w, quantity);
    });
}

namespace {

// Units of a plate: per dye layer the record of `code` in the first well holding
// it; whole-plate the first record of the first well holding a sample.
std::int32_t PlateUnits(const WellInfoArray& wells, std::int16_t mode, std::int32_t code) {
    // The first suitable well answers for the plate, which relies on all wells using the same
    // units. A layer record that fails to load passes the search on to the next well, and 0 is
    // returned if none is found.
    for (const WellInfoRec& w : wells) {
        if (mode == kPerDyeLayerMode) {
            WellSampleRecord r;
            if (u2::IsWellInDyeLayer(w, code) && u2::LoadWellSampleRecordPerDyeLayer(w, code, r) == 0)
                return r.QuantityCode;
        } else if (mode == kWholePlateMode) {
            if (modPSUtils::WellHoldsSample(w)) return First(w).QuantityCode;
        }
    }
    return 0;
}

}  // namespace

std::int32_t PlateEditor::GetEPSSampleUnits() {
    return TrappedValue<std::int32_t>("GetEPSSampleUnits", 0, [&](std::int32_t& out) {
        out = PlateUnits(docs.EPSWellInfo, eps.EditMode, eps.SelectedDyeLayer);
    });
}

std::int32_t PlateEditor::GetVPSSampleUnits() {
    // The Library always shows its first dye layer.
    return TrappedValue<std::int32_t>("GetVPSSampleUnits", 0, [&](std::int32_t& out) {
        out = PlateUnits(docs.VPSWellInfo, vps.EditMode, 1);
    });
}

// Searches in index order, so the result is the sample nearest the start of row 1, or -1 if there
// is none.
std::int16_t PlateEditor::GetFirstLoadedSampleIndex() {
    return TrappedValue<std::int16_t>("GetFirstLoadedSampleIndex", -1, [&](std::int16_t& out) {
        for (std::int16_t i = 0; i < kWellCount; ++i) {
            const WellInfoRec& w = docs.EPSWellInfo[static_cast<std::size_t>(i)];
            if (eps.EditMode == kPerDyeLayerMode) {
                // Without a selected layer no well can match, so the search ends with -1.
                if (eps.SelectedDyeLayer == 0) return;
                if (u2::IsWellInDyeLayer(w, eps.SelectedDyeLayer) &&
                    u2::GetWellSampleTypeForDyeLayer(w, eps.SelectedDyeLayer) != kSampleTypeEmpty) {
                    out = i;
                    return;
                }
            } else if (eps.EditMode == kWholePlateMode) {
                if (First(w).SampleTypeId != kSampleTypeEmpty) {
                    out = i;
                    return;
                }
            } else {
                return;
            }
        }
    });
}

bool PlateEditor::IsEPSFluorInWell(std::int16_t well, std::int32_t code) {
    return TrappedValue("IsEPSFluorInWell", false,
                        [&](bool& out) { out = u2::IsWellInDyeLayer(EPSWell(well), code); });
}

bool PlateEditor::IsPSPlateEmpty(std::int16_t view) {
    return TrappedValue("IsPSPlateEmpty", true, [&](bool& out) {
        const WellInfoArray* wells = view == kWorkshopSide  ? &docs.EPSWellInfo
                                     : view == kLibrarySide ? &docs.VPSWellInfo
                                                            : nullptr;
        if (!wells) return;
        // A well without records counts as empty, whatever its first entry holds.
        for (const WellInfoRec& w : *wells) {
            if (w.SampleCount > 0 && First(w).SampleTypeId != kSampleTypeEmpty) {
                out = false;
                return;
            }
        }
    });
}

// ---- clearing ----

std::int32_t PlateEditor::ClearEPSWell(std::int16_t well) {
    // The cell is reset even if clearing the record reports a status, and that status is handed to
    // the caller.
    return common::Trapped("ClearEPSWell", [&]() -> std::int32_t {
        std::int32_t status = u2::ClearAllWellData(EPSWell(well));
        ResetWellCell(workshop.flxgrdSamplePlate, well);
        return status;
    });
}

// Clears all Workshop wells and, once the last one is done, starts the replicate numbers again at
// 1. A well that fails to clear raises, so the counters are not reset over a partly cleared plate.
void PlateEditor::ClearEPSWellInfoAndPlate() {
    common::TrappedVoid("ClearEPSWellInfoAndPlate", [&] {
        platform::ScopedGridHide hidden(workshop.flxgrdSamplePlate, true);
        for (std::int16_t i = 0; i < kWellCount; ++i) {
            // Each well is given its own position as index before it is cleared.
            docs.EPSWellInfo[static_cast<std::size_t>(i)].WellIndex = i;
            if (ClearEPSWell(i) != 0) common::Raise(common::CurrentFailure().number, "", "Well not cleared");
        }
        NextStdRepNumber = 1;
        NextUknRepNumber = 1;
        workshop.txtNewNumber = "1";
    });
}

// The Library counterpart resets its well array in one call and then each cell. It leaves the
// replicate counters alone, as they belong to the Workshop.
void PlateEditor::ClearVPSWellInfoAndPlate() {
    common::TrappedVoid("ClearVPSWellInfoAndPlate", [&] {
        platform::FlexGridModel& grid = library.flxgrdDyePlateView;
        platform::ScopedGridHide hidden(grid, true);
        modPSUtils::InitializeWellInfoArray(docs.VPSWellInfo);
        for (std::int16_t i = 0; i < kWellCount; ++i) ResetWellCell(grid, i);
    });
}

}  // namespace platesetup
