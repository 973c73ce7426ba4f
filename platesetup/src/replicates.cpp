/*
 * Finds the wells of the workshop plate that are replicates of each other, meaning the same sample
 * type and the same replicate number, and numbers, updates or highlights them as a group. Which
 * record speaks for a well depends on eps.EditMode: ModeRecord gives the first record in
 * whole-plate mode and the selected dye layer's record in per-dye-layer mode. The functions scan
 * docs.EPSWellInfo afresh on each call and keep no index, so they follow whatever the wells hold
 * at that moment.
 */
#include "common/failure.h"
#include "platesetup/plate_edit.h"
#include "platesetup/ps_codes.h"
#include "platesetup/ps_utils2.h"

namespace platesetup {

namespace {

using modPSUtils::kSampleTypeStandard;
using modPSUtils::kSampleTypeUnknown;

// Searches no further than both SampleCount and the real vector size, so a count that is too high
// or negative cannot cause a read outside the list. Returns null if the layer is absent. The
// pointer leads into the well's own vector and is lost when that is resized.
WellSampleRecord* LayerRecord(WellInfoRec& well, std::int32_t code) {
    const std::int32_t n =
        std::min<std::int32_t>(well.SampleCount, static_cast<std::int32_t>(well.Samples.size()));
    for (std::int32_t i = 0; i < n; ++i)
        if (well.Samples[static_cast<std::size_t>(i)].PSCDyeCode == code)
            return &well.Samples[static_cast<std::size_t>(i)];
    return nullptr;
}

// Only standards and unknowns form replicate groups; records of other types are not grouped even
// if they carry a number.
bool IsReplicateType(std::int32_t type) {
    return type == kSampleTypeStandard || type == kSampleTypeUnknown;
}

}  // namespace

// Null means the well has nothing to offer in this mode, either because the selected layer is
// missing or because the mode is neither of the two, and callers must test for it. In whole-plate
// mode an empty sample list is raised as an error, since front() on it would be undefined.
WellSampleRecord* PlateEditor::ModeRecord(WellInfoRec& well) {
    if (eps.EditMode == kPerDyeLayerMode) return LayerRecord(well, eps.SelectedDyeLayer);
    if (eps.EditMode == kWholePlateMode) {
        if (well.Samples.empty()) common::RaiseRunTime(9, "");
        return &well.Samples.front();
    }
    return nullptr;
}

// Returns the well holding the lowest number, or -1 if there is none; first and last are then left
// unset, so callers must initialise them. With numbers 3, 1 and 5 in wells 0, 4 and 9, first is 1,
// last is 5 and the result is 4. On a tie the earlier well wins.
std::int16_t PlateEditor::FirstLastRepNumber(std::int32_t type, std::int16_t& first, std::int16_t& last) {
    std::int16_t result = -1;
    for (std::int16_t i = 0; i < kWellCount; ++i) {
        if (GetEPSSampleTypeInWell(i) != type) continue;
        if (eps.EditMode == kPerDyeLayerMode && !IsEPSFluorInWell(i, eps.SelectedDyeLayer)) continue;
        const std::int16_t n = GetEPSSampleNumber(i);
        // Zero and negative numbers do not take part, so they can never become the first or last
        // number.
        if (n <= 0) continue;
        if (result < 0) {
            first = last = n;
            result = i;
        } else if (n < first) {
            first = n;
            result = i;
        } else if (n > last) {
            last = n;
        }
    }
    return result;
}

std::int16_t PlateEditor::GetStdFirstLastRepNumber(std::int16_t& first, std::int16_t& last) {
    std::int16_t result = -1;
    common::TrappedVoid("GetStdFirstLastRepNumber",
                        [&] { result = FirstLastRepNumber(kSampleTypeStandard, first, last); });
    return result;
}

std::int16_t PlateEditor::GetUknFirstLastRepNumber(std::int16_t& first, std::int16_t& last) {
    std::int16_t result = -1;
    common::TrappedVoid("GetUknFirstLastRepNumber",
                        [&] { result = FirstLastRepNumber(kSampleTypeUnknown, first, last); });
    return result;
}

namespace {

// The counter becomes one above the plate's highest number of the type (1 when none).
template <class FirstLast>
std::int16_t ResetCounter(PlateEditor& ed, const char* procedure, std::int16_t& counter,
                          FirstLast firstLast) {
    std::int16_t next = 0;
    common::TrappedVoid(procedure, [&] {
        std::int16_t first = 0, last = 0;
        // On an empty plate the search is skipped and last stays 0, which makes the counter 1.
        // Gaps are not filled: numbers 1, 2 and 5 give 6.
        if (!ed.IsPSPlateEmpty(kWorkshopSide)) (ed.*firstLast)(first, last);
        counter = next = static_cast<std::int16_t>(last + 1);
    });
    return next;
}

}  // namespace

std::int16_t PlateEditor::ResetNextStdRepNumber() {
    return ResetCounter(*this, "ResetNextStdRepNumber", NextStdRepNumber,
                        &PlateEditor::GetStdFirstLastRepNumber);
}

std::int16_t PlateEditor::ResetNextUknRepNumber() {
    return ResetCounter(*this, "ResetNextUknRepNumber", NextUknRepNumber,
                        &PlateEditor::GetUknFirstLastRepNumber);
}

bool PlateEditor::IsReplicatePerDyeLayer(std::int16_t n, std::int32_t type) {
    bool found = false;
    common::TrappedVoid("IsReplicatePerDyeLayer", [&] {
        // Looks at the selected dye layer whatever the edit mode is, so SelectedDyeLayer must be
        // set before the call.
        for (WellInfoRec& w : docs.EPSWellInfo) {
            const WellSampleRecord* r = LayerRecord(w, eps.SelectedDyeLayer);
            if (r && r->SampleTypeId == type && r->ReplicateNumber == n) found = true;
        }
    });
    return found;
}

std::string PlateEditor::GetReplicateSampleIDPerDyeLayer(std::int16_t n, std::int32_t type) {
    std::string id;
    common::TrappedVoid("GetReplicateSampleIDPerDyeLayer", [&] {
        for (WellInfoRec& w : docs.EPSWellInfo) {
            const WellSampleRecord* r = LayerRecord(w, eps.SelectedDyeLayer);
            if (r && r->SampleTypeId == type && r->ReplicateNumber == n) {
                id = r->SampleId;
                // Leaves the lambda at the first match, so the lowest well decides the identifier.
                // An empty result can mean either no such replicate or one without an identifier.
                return;
            }
        }
    });
    return id;
}

double PlateEditor::GetReplicateQuantityPerDyeLayer(std::int16_t n) {
    double q = 0.0;
    common::TrappedVoid("GetReplicateQuantityPerDyeLayer", [&] {
        for (WellInfoRec& w : docs.EPSWellInfo) {
            const WellSampleRecord* r = LayerRecord(w, eps.SelectedDyeLayer);
            // Only standards are considered. A result of 0.0 does not tell a missing standard from
            // one whose quantity is zero.
            if (r && r->SampleTypeId == kSampleTypeStandard && r->ReplicateNumber == n) {
                q = r->Quantity;
                return;
            }
        }
    });
    return q;
}

void PlateEditor::UpdateEPSRepsID(std::int16_t well, const std::string& id) {
    common::TrappedVoid("UpdateEPSRepsID", [&] {
        const WellSampleRecord* own = ModeRecord(EPSWell(well));
        if (!own || !IsReplicateType(own->SampleTypeId)) return;
        // Type and number are copied before the loop, because the loop writes to the wells, the
        // starting one included. The starting well matches itself and so gets the new identifier
        // along with its replicates.
        const std::int32_t type = own->SampleTypeId;
        const std::int16_t n = own->ReplicateNumber;
        for (std::int16_t i = 0; i < kWellCount; ++i) {
            const WellSampleRecord* r = ModeRecord(EPSWell(i));
            if (r && r->SampleTypeId == type && r->ReplicateNumber == n) SetEPSSampleIdentifier(i, id);
        }
    });
}

void PlateEditor::UpdateEPSRepsQuantity(std::int16_t well, double quantity) {
    common::TrappedVoid("UpdateEPSRepsQuantity", [&] {
        // In any other mode there is no record to compare, so the plate is left alone.
        if (eps.EditMode != kPerDyeLayerMode && eps.EditMode != kWholePlateMode) return;
        const WellSampleRecord* own = ModeRecord(EPSWell(well));
        const std::int16_t n = own ? own->ReplicateNumber : 0;
        for (std::int16_t i = 0; i < kWellCount; ++i) {
            const WellSampleRecord* r = ModeRecord(EPSWell(i));
            if (r && r->SampleTypeId == kSampleTypeStandard && r->ReplicateNumber == n)
                SetEPSSampleQuantity(i, quantity);
        }
    });
}

// Paints the given well and its replicates. With clearFirst the old highlighting is removed first,
// so a well outside the plate, such as -1, can be passed just to clear it.
void PlateEditor::HighlightAllReplicates(std::int16_t well, bool clearFirst) {
    common::TrappedVoid("HighlightAllReplicates", [&] {
        platform::FlexGridModel& grid = workshop.flxgrdSamplePlate;
        platform::ScopedGridHide hidden(grid, false);
        if (clearFirst) {
            CheckGrid(grid.SetRow(1));
            CheckGrid(grid.SetCol(1));
            CheckGrid(grid.SetRowSel(8));
            CheckGrid(grid.SetColSel(12));
            // Fill repeat makes one colour call cover the whole 8 by 12 selection. The former
            // setting is put back afterwards so that the later calls do not paint by this setting.
            const bool repeat = grid.FillRepeat();
            grid.SetFillRepeat(true);
            grid.SetCellBackColor(platform::vbcolor::ApplicationWorkspace);
            grid.SetFillRepeat(repeat);
        }
        auto select = [&](std::int16_t i) {
            // Row 0 and column 0 lie outside the wells, hence the + 1. Well 14 lands on row 2,
            // column 3, and well 95 on row 8, column 12.
            CheckGrid(grid.SetRow(i / 12 + 1));
            CheckGrid(grid.SetCol(i % 12 + 1));
        };
        if (well >= 0 && well < kWellCount) {
            select(well);
            // The well itself is painted even when it is empty or its type has no replicates.
            grid.SetCellBackColor(kDyeBlue);
            const bool perLayer = eps.EditMode == kPerDyeLayerMode;
            const WellSampleRecord* own = perLayer && !IsEPSFluorInWell(well, eps.SelectedDyeLayer)
                                              ? nullptr
                                              : ModeRecord(EPSWell(well));
            if (own && IsReplicateType(own->SampleTypeId)) {
                const std::int32_t type = own->SampleTypeId;
                const std::int16_t n = own->ReplicateNumber;
                std::int16_t other = 0;
                for (std::int16_t i = 0; i < kWellCount; ++i) {
                    const WellSampleRecord* r = ModeRecord(EPSWell(i));
                    if (r && r->SampleTypeId == type && r->ReplicateNumber == n) {
                        select(i);
                        grid.SetCellBackColor(kDyeBlue);
                    } else if (r) {
                        other = i;
                    }
                }
                // Moves the grid's current cell to the last well that has a record but is not in
                // the group, or to well 0 if there is none. This must follow the loop, because
                // each painted replicate moves the current cell.
                select(other);
            }
        }
    });
}

}  // namespace platesetup
