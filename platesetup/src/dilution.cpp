/*
 * Turns the dilution series entered in the Workshop's boxes into quantities for the plate's
 * Standard wells, and converts those quantities when the units change. The box texts are parsed
 * into a record in DilutionSeriesList, of which only the first DilutionSeriesCount entries count.
 * CalculateDilutionSeries then looks up the record of the selected dye layer and writes a quantity
 * into each Standard whose replicate number lies in the series, so the record has to be loaded
 * first. The edit mode decides whether one dye layer or the whole plate is written.
 * EPSQuantityUnits remembers the units last applied, against which a new list selection is
 * compared.
 */
#include <algorithm>

#include "common/failure.h"
#include "platesetup/plate_edit.h"
#include "platesetup/plate_grid.h"
#include "platesetup/ps_codes.h"
#include "platesetup/ps_utils2.h"
#include "platform/ui_service.h"
#include "platform/vbnum.h"

namespace platesetup {

namespace {

// The lower bound is above zero on purpose: a quantity of 0 counts as not set in this code, and
// ValidateStandardQuantities rejects a Standard that has it.
constexpr double kMinQuantity = 1e-45;
constexpr double kMaxQuantity = 1e38;

// Zero would come out as 1e-45, so callers test for it first and leave an unset quantity unset.
double Bounded(double q) {
    return std::clamp(q, kMinQuantity, kMaxQuantity);
}

// A box read as a number: a text that is not one is a type mismatch (13).
double Number(const std::string& text) {
    double value = 0.0;
    const std::int32_t status = platform::vb::ParseNumber(text, value);
    if (status != 0) common::RaiseRunTime(status, "");
    return value;
}

// Two things can raise here: a text that is not a number, and a number the 16-bit conversion
// refuses.
std::int16_t Int16(const std::string& text) {
    std::int16_t out = 0;
    if (const std::int32_t status = platform::vb::ToInt16(Number(text), out); status != 0)
        common::RaiseRunTime(status, "");
    return out;
}

std::int32_t Int32(const std::string& text) {
    std::int32_t out = 0;
    if (const std::int32_t status = platform::vb::ToInt32(Number(text), out); status != 0)
        common::RaiseRunTime(status, "");
    return out;
}

}  // namespace

// The first replicate gets the start quantity, and each later one a further multiplication or
// division by the factor. With start 1000, factor 10, first replicate 2 and a decreasing series,
// replicate 4 runs the loop twice: 1000, 100, 10. A number at or below the first replicate returns
// the start quantity as it is, without bounds.
double CalculateDilutionSeriesStd(std::int16_t n, const DilutionSeriesRecord& rec) {
    double q = rec.StartQuantity;
    const double factor = rec.DilutionFactor;
    for (int k = n - rec.FirstReplicate; k > 0; --k) {
        if (rec.Increasing) {
            q *= factor;
            // Bounding at each step keeps a long series at the limit: once reached, the remaining
            // replicates all get that same quantity.
            if (q > kMaxQuantity) q = kMaxQuantity;
        } else {
            if (factor == 0.0) common::RaiseRunTime(11, "");
            q /= factor;
            if (q < kMinQuantity) q = kMinQuantity;
        }
    }
    return q;
}

// ---- the Workshop's boxes ----

std::int32_t WorkshopPlateControls::SelectedUnits() const {
    // An index of -1, or one past the list's end, raises 381 instead of reading outside the list.
    if (unitsListIndex < 0 || unitsListIndex >= static_cast<int>(lstbxStandardUnits.size()))
        common::Raise(381, "", "Invalid property array index");
    return lstbxStandardUnits[static_cast<std::size_t>(unitsListIndex)].second;
}

void WorkshopPlateControls::ManageAccessControlDilutionSeries() {
    // The comparison is with the exact text "0", so "0.0" passes as filled. The start quantity is
    // not put through this test: it only has to be numeric, and may be 0.
    auto filled = [](const std::string& t) { return !t.empty() && t != "0"; };
    bool on = chkDilutionSeries && filled(txtDilSeriesRepFirst) && filled(txtDilSeriesRepLast) &&
              filled(txtDilutionFactor) && !txtSeriesStartQuantity.empty() &&
              platform::vb::IsNumeric(txtSeriesStartQuantity);
    if (on) {
        double first = 0, last = 0;
        // A text that does not parse switches Apply off instead of raising an error. Equal first
        // and last replicates are accepted, as a series of one step.
        on = platform::vb::ParseNumber(txtDilSeriesRepFirst, first) == 0 &&
             platform::vb::ParseNumber(txtDilSeriesRepLast, last) == 0 &&
             platform::vb::CLng(last) >= platform::vb::CLng(first);
    }
    dilutionApplyEnabled = on;
}

namespace {
// The text is read back as a number by LoadDilutionSeriesRecord and SetQuantityUnits, so digits
// the chosen format drops are lost to later calculations.
std::string QuantityText(double value, bool scientific) {
    return scientific ? platform::vb::Format(value, "Scientific") : platform::vb::ToText(value);
}
}  // namespace

void WorkshopPlateControls::SetSeriesStartQuantity(double value) {
    txtSeriesStartQuantity = QuantityText(value, chkbxNotations);
}

void WorkshopPlateControls::SetStandardQuantity(double value) {
    txtStandardQuantity = QuantityText(value, chkbxNotations);
}

void WorkshopPlateControls::SetStandardQuantityEnable(bool enable) {
    standardQuantityLocked = !enable;
    standardQuantityBack = enable ? platform::vbcolor::WindowBackground : platform::vbcolor::ButtonFace;
}

// ---- the series ----

void PlateEditor::ResetDilutionSeries() {
    DilutionSeriesRecord rec;
    rec.DyeCode = 1;
    rec.DilutionFactor = 10;
    rec.StartQuantity = 0.001;
    rec.FirstReplicate = 1;
    rec.LastReplicate = 1;
    rec.Increasing = false;
    DilutionSeriesList.assign(1, rec);
    DilutionSeriesCount = 1;
}

void PlateEditor::LoadDilutionSeriesRecord() {
    common::TrappedVoid("LoadDilutionSeriesRecord", [&] {
        std::string start = workshop.txtSeriesStartQuantity.empty() ? "0" : workshop.txtSeriesStartQuantity;
        // In scientific notation the value is rounded to three decimals of the mantissa before it
        // is stored: 1.23456 becomes 1.235e+00, and the series starts from 1.235.
        if (workshop.chkbxNotations) start = platform::vb::Format(Number(start), "0.000e+00");
        DilutionSeriesRecord rec;
        rec.DyeCode = 1;
        rec.Increasing = workshop.optIncreaseConc;
        // The factor is held to a whole number, although the record's quantities are doubles.
        rec.DilutionFactor = Int32(workshop.txtDilutionFactor);
        rec.StartQuantity = Number(start);
        rec.FirstReplicate = Int16(workshop.txtDilSeriesRepFirst);
        rec.LastReplicate = Int16(workshop.txtDilSeriesRepLast);
        // The count is clamped to the list's size so that the search never runs past its end. All
        // boxes have been parsed by now, so a bad text leaves the list as it was.
        const auto inUse = DilutionSeriesList.begin() +
                           std::clamp<std::ptrdiff_t>(DilutionSeriesCount, 0, std::ssize(DilutionSeriesList));
        auto found =
            std::find_if(DilutionSeriesList.begin(), inUse, [](const auto& r) { return r.DyeCode == 1; });
        if (found != inUse) {
            *found = rec;
        } else {
            // The new record goes directly behind the entries in use, ahead of any spare ones,
            // which keeps the used entries contiguous.
            DilutionSeriesList.insert(inUse, rec);
            ++DilutionSeriesCount;
        }
    });
}

// The caller sets rec.DyeCode as the search key. Without a match rec keeps what the caller put in
// it.
void PlateEditor::GetDilutionSeriesRecord(DilutionSeriesRecord& rec) const {
    const std::size_t n = std::min<std::size_t>(
        static_cast<std::size_t>(std::max<std::int16_t>(DilutionSeriesCount, 0)), DilutionSeriesList.size());
    for (std::size_t i = 0; i < n; ++i) {
        const DilutionSeriesRecord& r = DilutionSeriesList[i];
        if (r.DyeCode != rec.DyeCode) continue;
        rec = r;
        return;
    }
}

void PlateEditor::CalculateDilutionSeries(bool setIds, const std::string& id) {
    common::TrappedVoid("CalculateDilutionSeries", [&] {
        const std::size_t inUse =
            std::min<std::size_t>(static_cast<std::size_t>(std::max<std::int16_t>(DilutionSeriesCount, 0)),
                                  DilutionSeriesList.size());
        const auto end = DilutionSeriesList.begin() + static_cast<std::ptrdiff_t>(inUse);
        const auto found = std::find_if(DilutionSeriesList.begin(), end,
                                        [&](const auto& r) { return r.DyeCode == eps.SelectedDyeLayer; });
        if (found == end) common::RaiseRunTime(9, "");  // no series for the layer
        const DilutionSeriesRecord rec = *found;
        // A zero in any of these four means the series is incomplete, and no well is touched. This
        // also keeps a zero factor away from the division.
        if (rec.StartQuantity != 0 && rec.DilutionFactor != 0 && rec.FirstReplicate != 0 &&
            rec.LastReplicate != 0) {
            const std::int32_t sdl = eps.SelectedDyeLayer;
            for (std::int16_t i = 0; i < kWellCount; ++i) {
                WellInfoRec& w = EPSWell(i);
                // Stays null in any other edit mode, so the check below then skips the well.
                WellSampleRecord* r = nullptr;
                if (eps.EditMode == kPerDyeLayerMode) {
                    if (!(modPSUtils::WellDyeSet(w) & sdl)) continue;
                    r = ModeRecord(w);
                } else if (eps.EditMode == kWholePlateMode) {
                    r = ModeRecord(w);
                }
                if (!r || r->SampleTypeId != modPSUtils::kSampleTypeStandard) continue;
                const std::int16_t n = r->ReplicateNumber;
                // Both ends belong to the series. Standards with other replicate numbers keep
                // their quantity and identifier.
                if (n < rec.FirstReplicate || n > rec.LastReplicate) continue;
                const double q = CalculateDilutionSeriesStd(n, rec);
                if (eps.EditMode == kPerDyeLayerMode) {
                    modPSUtils2::SetWellSampleQuantityForDyeLayer(w, sdl, q);
                    if (setIds) modPSUtils2::SetWellSampleIdForDyeLayer(w, sdl, id);
                } else {
                    modPSUtils2::SetWellSampleQuantityForWholePlateMode(w, q);
                    if (setIds) modPSUtils2::SetWellSampleIdForWholePlateMode(w, id);
                }
                // Display and highlighting are refreshed only at wells with the last replicate
                // number; if no Standard carries it, neither call is made.
                if (n == rec.LastReplicate) {
                    DisplayEPSWellData(i, false);
                    HighlightAllReplicates(i, true);
                }
            }
            if (!IsPSPlateEmpty(kWorkshopSide) && !IsPSFluorListEmpty(kWorkshopSide)) {
                auto& sheet = workshop.vaSpreadPTSQuantitiesIDs;
                // Clearing removes text and format from every cell, so the reload must follow it.
                modPSUtils::ClearQuantIDsSpread(sheet);
                LoadQuantitiesIDsWells(1, kWorkshopSide);
            }
        } else if (rec.StartQuantity != 0 && rec.DilutionFactor == 0) {
            // The focus goes to the box that is missing.
            workshop.ManageAccessControlDilutionSeries();
            // A zero start quantity is handled by the next branch even when the factor is zero
            // too, so the start box then gets the focus.
            if (workshop.txtDilutionFactorEnabled) workshop.focus = "txtDilutionFactor";
        } else if (rec.StartQuantity == 0) {
            workshop.ManageAccessControlDilutionSeries();
            if (workshop.txtSeriesStartQuantityEnabled) workshop.focus = "txtSeriesStartQuantity";
        }
    });
}

// Stops at the first Standard found, and answers false in any edit mode other than the two tested.
bool PlateEditor::TestForStandards() {
    bool found = false;
    common::TrappedVoid("TestForStandards", [&] {
        if (eps.EditMode != kPerDyeLayerMode && eps.EditMode != kWholePlateMode) return;
        for (std::int16_t i = 0; i < kWellCount && !found; ++i)
            found = GetEPSSampleTypeInWell(i) == modPSUtils::kSampleTypeStandard;
    });
    return found;
}

void PlateEditor::DisplayEPSStandardUnits() {
    common::TrappedVoid("DisplayEPSStandardUnits", [&] {
        const std::int32_t code = GetEPSSampleUnits();
        const auto& items = workshop.lstbxStandardUnits;
        auto found = std::ranges::find_if(items, [&](const auto& e) { return e.second == code; });
        // Units that are not in the list leave the selection and EPSQuantityUnits alone.
        if (found == items.end()) return;
        SetPTSCFlag(1, true);
        workshop.unitsListIndex = static_cast<int>(found - items.begin());
        // Kept in step with the selection, so that SetQuantityUnits sees no change and does not
        // convert quantities that are already in these units.
        EPSQuantityUnits = code;
        SetPTSCFlag(1, false);
    });
}

void PlateEditor::DisplayEPSStartQuantity(std::int16_t well, double defaultQuantity) {
    common::TrappedVoid("DisplayEPSStartQuantity", [&] {
        double q = defaultQuantity;
        // The index test comes first so that a well number outside the plate, such as -1, falls
        // back to the default without any lookup.
        if (well >= 0 && well < kWellCount &&
            (IsEPSFluorInWell(well, eps.SelectedDyeLayer) || eps.EditMode == kWholePlateMode) &&
            GetEPSSampleTypeInWell(well) == modPSUtils::kSampleTypeStandard &&
            GetEPSSampleQuantity(well) != 0)
            q = GetEPSSampleQuantity(well);
        workshop.SetSeriesStartQuantity(q);
    });
}

void PlateEditor::SetQuantityUnits() {
    common::TrappedVoid("SetQuantityUnits", [&] {
        const std::int32_t now = workshop.SelectedUnits();
        if (now == EPSQuantityUnits) return;
        const std::int32_t old = EPSQuantityUnits;
        EPSQuantityUnits = now;
        // The conversion leaves f untouched for units of different families, so 0 afterwards means
        // that no conversion exists. The wells then still get the new units code but keep their
        // numbers, hence the warning. Within a family, going from code 2 to code 3, a unit a
        // thousandth the size, turns 5 into 5000.
        double f = 0.0;
        modPSUtils::CalculateUnitsConversionFactor(old, now, f);
        if (f == 0.0)
            platform::Ui().ErrorBarMessage("Change in Units may make Standard quantities invalid.", 2, true);
        for (WellInfoRec& w : docs.EPSWellInfo) {
            if (!modPSUtils::WellHoldsSample(w)) continue;
            if (eps.EditMode == kPerDyeLayerMode) {
                if (!modPSUtils2::IsWellInDyeLayer(w, eps.SelectedDyeLayer)) continue;
                modPSUtils2::SetWellSampleQuantityCodeForDyeLayer(w, eps.SelectedDyeLayer, now);
                const double q = modPSUtils2::GetWellSampleQuantityForDyeLayer(w, eps.SelectedDyeLayer);
                if (f != 0.0 && q != 0.0)
                    modPSUtils2::SetWellSampleQuantityForDyeLayer(w, eps.SelectedDyeLayer, Bounded(q * f));
            } else if (eps.EditMode == kWholePlateMode) {
                modPSUtils2::SetWellSampleQuantityCodeForWholePlate(w, now);
                const double q = modPSUtils2::GetWellSampleQuantityForWholePlateMode(w);
                if (f != 0.0 && q != 0.0)
                    modPSUtils2::SetWellSampleQuantityForWholePlateMode(w, Bounded(q * f));
            }
        }
        // The boxes follow the wells by the same factor. The series start is converted only when
        // the standard quantity box is filled and the series is switched on.
        if (f != 0.0 && !workshop.txtStandardQuantity.empty()) {
            const double value = Number(workshop.txtStandardQuantity);
            if (value != 0.0) workshop.SetStandardQuantity(Bounded(value * f));
            if (workshop.chkDilutionSeries) {
                const double start = Number(workshop.txtSeriesStartQuantity);
                if (start != 0.0) workshop.SetSeriesStartQuantity(Bounded(start * f));
            }
        }
        // Converting a single layer can make the samples of a well differ or agree again, so
        // whether whole-plate mode is available is worked out anew. Whole-plate changes write
        // every entry alike and need no such check.
        if (eps.EditMode == kPerDyeLayerMode)
            eps.WholePlateEnabled = modPSUtils::IsWholePlateModeEnabled(docs.EPSWellInfo);
    });
}

}  // namespace platesetup
