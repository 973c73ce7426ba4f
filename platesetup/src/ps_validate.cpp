/*
 * Checks whether a plate setup can be run: loaded wells, standards, replicate groups, dyes per
 * well and the filters its fluors need. The checks leave the document unchanged and mostly answer
 * 0 or a status; ValidatePlateSetup can also ask the user to accept a lesser problem. Replicates
 * are compared one dye layer at a time through the well getters. The filter check reads the filter
 * wheel setup named in the header, then looks up each selected fluor and searches the wheels for
 * its filters.
 */
#include "platesetup/ps_validate.h"

#include <algorithm>
#include <vector>

#include "common/failure.h"
#include "common/optical_records.h"
#include "common/table_hop.h"
#include "common/wells.h"
#include "platesetup/plate_edit.h"
#include "platesetup/ps_codes.h"
#include "platesetup/ps_utils2.h"
#include "platform/ui_service.h"

namespace platesetup::modPSUtils {

namespace {

namespace mb = platform::mb;

bool Ask(const std::string& text) {
    // Any answer other than Yes counts as a refusal.
    return platform::Ui().MsgBox(text, mb::YesNo) == mb::IdYes;
}

void Tell(const std::string& text) {
    platform::Ui().MsgBox(text, mb::OKOnly);
}

}  // namespace

// A fault inside any of these checks answers its number rather than a pass, so a
// plate that could not be checked is never taken for a good one.

std::int32_t ValidatePlateSetup(const PSDocRec& doc, bool show) {
    return common::Trapped("ValidatePlateSetup", [&]() -> std::int32_t {
        if (doc.Header.SelFluorCount == 0) {
            if (show) Tell("No fluorophors selected. Cancelling the run.");
            return kStatusNoFluorSelected;
        }
        if (doc.Header.WellInfoCount == 0) {
            if (show) Tell("No loaded wells. Cancelling the run.");
            return kStatusNoLoadedWells;
        }
        // The whole plate is scanned before anything is shown, so each problem is raised at most
        // once however many wells have it.
        bool sampleWithoutFluor = false, zeroStandard = false, fluorWithoutSample = false;
        for (const WellInfoRec& w : DocumentWells(doc)) {
            const bool sample = WellHoldsSample(w);
            const bool fluor = WellHoldsFluor(w);
            if (sample && !fluor) sampleWithoutFluor = true;
            if (sample && !modPSUtils2::ValidateStandardQuantities(w)) zeroStandard = true;
            if (fluor && !sample) fluorWithoutSample = true;
        }
        std::int32_t status = 0;
        // A sample without a fluor cannot be waived. The other two can, but only by a Yes while
        // show is true; with show false their status stands. Accepting zero standards resets
        // status to 0, which lets the next question be asked.
        if (sampleWithoutFluor) {
            status = kStatusSampleWithoutFluor;
            if (show) Tell("One or more wells have a sample but no fluor.   Unable to proceed with run.");
        }
        if (status == 0 && zeroStandard) {
            status = kStatusStandardQuantityZero;
            if (show &&
                Ask("One or more wells have standards that have a quantity of 0.00 defined - do you want to "
                    "proceed with run?"))
                status = 0;
        }
        if (status == 0 && fluorWithoutSample) {
            status = kStatusFluorWithoutSample;
            if (show &&
                Ask("One or more wells have a fluor but no sample  - do you want to proceed with run?"))
                status = 0;
        }
        return status;
    });
}

std::int32_t ValidateReplicates(const PSDocRec& doc, std::int16_t& row, std::int16_t& column) {
    return common::Trapped("ValidateReplicates", [&]() -> std::int32_t {
        const WellSpan wells = DocumentWells(doc);
        // In whole-plate mode the layers of a well hold the same sample values, so only dye code 1
        // is examined.
        if (IsWholePlateModeEnabled(wells)) return ValidateRepsForDyeLayer(1, doc, row, column);
        if (!IsPerDyeLayerModeEnabled(wells)) return kStatusNoDisplayMode;
        // Layer codes are single bits, so three selected fluors check codes 1, 2 and 4. The clamp
        // keeps the codes within 1 to 8.
        const std::int32_t layers = std::clamp<std::int32_t>(doc.Header.SelFluorCount, 0, 4);
        for (std::int32_t i = 0; i < layers; ++i) {
            const std::int32_t status = ValidateRepsForDyeLayer(1 << i, doc, row, column);
            if (status != 0) return status;
        }
        return 0;
    });
}

std::int32_t ValidateRepsForDyeLayer(std::int32_t dyeCode, const PSDocRec& doc, std::int16_t& row,
                                     std::int16_t& column) {
    return common::Trapped("ValidateRepsForDyeLayer", [&]() -> std::int32_t {
        const WellSpan wells = DocumentWells(doc);
        auto isStandard = [&](const WellInfoRec& w) {
            return modPSUtils2::IsWellInDyeLayer(w, dyeCode) &&
                   modPSUtils2::GetWellSampleTypeForDyeLayer(w, dyeCode) == kSampleTypeStandard;
        };
        std::vector<std::int16_t> numbers;
        for (const WellInfoRec& w : wells) {
            if (!isStandard(w)) continue;
            const std::int16_t n = modPSUtils2::GetWellReplicateNumberForDyeLayer(w, dyeCode);
            if (std::ranges::find(numbers, n) == numbers.end()) numbers.push_back(n);
        }
        // Each group is measured against its first well in plate order, with exact equality.
        // Quantities 100, 100, 50 under one replicate number report the third well. Row and column
        // are written only on a mismatch, so they mean nothing after any other answer.
        for (std::int16_t n : numbers) {
            bool first = true;
            double quantity = 0.0;
            for (const WellInfoRec& w : wells) {
                if (!isStandard(w) || modPSUtils2::GetWellReplicateNumberForDyeLayer(w, dyeCode) != n)
                    continue;
                const double q = modPSUtils2::GetWellSampleQuantityForDyeLayer(w, dyeCode);
                if (first) {
                    quantity = q;
                    first = false;
                } else if (q != quantity) {
                    common::modTCUtilities::WellRowColFromIndex(w.WellIndex, row, column);
                    return kStatusReplicateQuantities;
                }
            }
        }
        return 0;
    });
}

std::int32_t ValidateSingleDyePerWell(const PSDocRec& doc) {
    return common::Trapped("ValidateSingleDyePerWell", [&]() -> std::int32_t {
        const WellSpan wells = DocumentWells(doc);
        for (std::size_t i = 0; i < wells.size(); ++i) {
            // The first well that fails decides the status, and a well without a dye fails as much
            // as one with several. A document with no wells passes.
            const std::int16_t n = GetNumberOfFluorsInWell(static_cast<std::int16_t>(i), wells);
            if (n > 1) return kStatusSeveralDyesInWell;
            if (n == 0) return kStatusNoDyeInWell;
        }
        return 0;
    });
}

bool ValidateSameDyesEachWell(const PSDocRec& doc, std::int32_t& common, std::int32_t& all) {
    common = 0;
    all = 0;
    bool same = false;
    // The parameter named common does not hide the namespace here, because lookup of a name before
    // :: ignores variables.
    common::TrappedVoid("ValidateSameDyesEachWell", [&] {
        if (doc.Header.WellInfoCount < 1) return;
        const WellSpan wells = DocumentWells(doc);
        // All bits set is the neutral start for AND, and 0 for OR. Wells with dye sets 3 and 1 end
        // with c = 1 and a = 3, so they differ. The early return above keeps the all-ones start
        // from being handed out when there are no wells.
        std::int32_t c = ~0, a = 0;
        for (const WellInfoRec& w : wells) {
            std::vector<std::int32_t> codes;
            modPSUtils2::GetAllFluorsInWell(w, codes);
            const std::int32_t set = GetConjunctionOfPSCDyeCodes(codes);
            c &= set;
            a |= set;
        }
        common = c;
        all = a;
        same = c == a && c != 0;
    });
    return same;
}

bool ValidateSingleFluorInPlateSetup(const PSDocRec& doc) {
    return doc.Header.SelFluorCount == 1;
}

std::int32_t VerifyPSFluorsInRegistry(const PSDocRec& doc, const FilterWheelSetupRec& setup) {
    return common::Trapped("VerifyPSFluorsInRegistry", [&]() -> std::int32_t {
        // The count is checked against the list before indexing; the raised 9 becomes the answer
        // through the trap.
        if (doc.Header.SelFluorCount < 0 ||
            static_cast<std::size_t>(doc.Header.SelFluorCount) > doc.SelFluors.size())
            common::RaiseRunTime(9, "");
        auto inWheel = [](const auto& wheel, const std::string& name) {
            return std::ranges::any_of(wheel,
                                       [&](const FilterPositionRec& p) { return p.filterName == name; });
        };
        for (std::int32_t i = 0; i < doc.Header.SelFluorCount; ++i) {
            MasterFluorophoreRec fluor;
            fluor.id = doc.SelFluors[static_cast<std::size_t>(i)].FluorId;
            // Any failed lookup is reported as kStatusNotFound. Both the emission and the
            // excitation filter must be present, matched by exact name.
            if (modTableHop::ReadMasterFluorophoreRecById(fluor) != 0) return kStatusNotFound;
            if (!inWheel(setup.em, fluor.emFilter)) return kStatusNotFound;
            if (!inWheel(setup.ex, fluor.exFilter)) return kStatusNotFound;
        }
        return 0;
    });
}

std::int32_t LoadAndValidateFWSFluors(const PSDocRec& doc) {
    return common::Trapped("LoadAndValidateFWSFluors", [&]() -> std::int32_t {
        FilterWheelSetupRec setup;
        setup.id = doc.Header.FWSId;
        std::int32_t status = modTableHop::ReadFilterWheelSetupRecById(setup);
        // With either of these two statuses there is no setup to compare, so the status is
        // returned as it is. Otherwise the result of the fluor check replaces it.
        if (status != kStatusNotFound && status != 259) status = VerifyPSFluorsInRegistry(doc, setup);
        return status;
    });
}

// Only the status matters; the record read is dropped. There is no trap here, so a fault passes to
// the caller's.
std::int32_t ReadPlateFilterWheelSetup(const PSDocRec& doc) {
    FilterWheelSetupRec setup;
    setup.id = doc.Header.FWSId;
    return modTableHop::ReadFilterWheelSetupRecById(setup);
}

}  // namespace platesetup::modPSUtils

namespace platesetup::modPSUtils {

std::int32_t ReadCatalogFluorName(std::int32_t fluorId, std::string& name) {
    MasterFluorophoreRec fluor;
    fluor.id = fluorId;
    const std::int32_t status = modTableHop::ReadMasterFluorophoreRecById(fluor);
    // The name is assigned even when the read fails, so check the status before using it.
    name = fluor.name;
    return status;
}

}  // namespace platesetup::modPSUtils
