/*
 * Decides how a run gets its well factors and edits the protocol rows that collect them.
 * CheckWFPlateFluors and FindWFCollectionStep store facts about plate and protocol;
 * ValidateWellFactorMode weighs them against the run type and the panel's choices and may replace
 * the mode. InitWellFactorRec then turns mode, setpoint, cycle and step into a fresh record. The
 * free functions take such a record, mark or insert rows in the protocol, and write the resulting
 * collection cycle and step back to it.
 */
#include "run/well_factors.h"

#include "common/failure.h"
#include "common/raisers.h"
#include "kessrin/api.h"
#include "platesetup/ps_validate.h"
#include "platform/paths.h"
#include "platform/ui_service.h"
#include "protocol/pcol_lookups.h"
#include "protocol/run_load.h"
#include "run/run_time_exec.h"

#include <algorithm>

namespace run {

namespace {

// Stands in a row's Cycle field when the row is a further step of the cycle begun above it, so
// code that needs the number must carry it down from an earlier row.
constexpr std::int16_t kCycleLaterStep = -32768;
constexpr std::int16_t kRunTypeEndPoint = 2;

// Takes the smaller of the stored rows and the header's count, with a negative count read as zero,
// so loops never index past the vector.
std::size_t usedRows(const protocol::TODocRec& doc) {
    return std::min(doc.ThermalRows.size(),
                    static_cast<std::size_t>(std::max<std::int16_t>(doc.Header.ThermalRowCount, 0)));
}

bool collects(std::int16_t flags) {
    return (flags & (dcflags::Collect | dcflags::CollectMelt)) != 0;
}

}  // namespace

WellFactors::WellFactors(RunPrepPanel& prep, std::function<std::int16_t()> runType)
    : prep_(&prep), runType_(std::move(runType)) {}

// The returned mode can differ from the requested one, because validation may turn it into
// Persistent or None.
std::int16_t WellFactors::SetWellFactorMode(std::int16_t mode) {
    mode_ = mode;
    prep_->ShowRPWellFactorCollectionMode(mode);
    ValidateWellFactorMode();
    return mode_;
}

void WellFactors::SetPWFCollectionMode() {
    mode_ = wfmode::None;
    prep_->ShowRPWellFactorCollectionMode(wfmode::None);
    prep_->SetRPWellFactorEnable(true, wfmode::None);
}

std::int32_t WellFactors::SaveWellFactorMode(std::int16_t mode) {
    return Bound(kessrin::Kessrin().TcbWriteWellFactorSelectiontoIniFile,
                 "TcbWriteWellFactorSelectiontoIniFile")(mode);
}

// Two run types fix the mode; the rest use the selection stored by the library. The result is read
// after validation, so it is the mode in force rather than the one selected.
std::int16_t WellFactors::InitWellFactorMode() {
    const std::int16_t runType = runType_();
    if (runType == protocol::runtype::PersistentWellFactor) {
        SetWellFactorMode(wfmode::None);
    } else if (runType == kRunTypeEndPoint) {
        SetWellFactorMode(wfmode::Persistent);
    } else {
        std::int16_t selection = 0;
        float persistentRatio = 0.0f;
        float dynamicRatio = 0.0f;
        std::int16_t applyOnFailure = 0;
        const std::int32_t status =
            Bound(kessrin::Kessrin().TcbReadWellFactorControlValues2, "TcbReadWellFactorControlValues2")(
                &selection, &persistentRatio, &dynamicRatio, &applyOnFailure);
        // A failed read or a selection of 0 falls back to persistent factors.
        if (status != 0 || selection == 0) selection = wfmode::Persistent;
        SetWellFactorMode(selection);
    }
    return GetWellFactorMode();
}

// Resets the panel first, then enables what the run type allows, so no choice from an earlier run
// type stays on show. Dynamic mode must also pass four conditions; failing one changes the mode to
// Persistent and shows a message.
void WellFactors::ValidateWellFactorMode() {
    prep_->ShowRPWellFactorCollectionMode(wfmode::None);
    prep_->SetRPWellFactorEnable(false, wfmode::None);
    const std::int16_t runType = runType_();
    if (runType == protocol::runtype::PersistentWellFactor) {
        mode_ = wfmode::None;
    } else if (runType == kRunTypeEndPoint) {
        mode_ = wfmode::Persistent;
        prep_->SetRPWellFactorEnable(true, wfmode::Persistent);
    } else {
        prep_->SetRPWellFactorEnable(true, wfmode::None);
    }
    if (mode_ == wfmode::Dynamic) {
        const RunPrepChoices choices = prep_->Choices();
        std::string message;
        if (!choices.algorithmMethod)
            message = "Algorithm temperature mode required for well factors from experimental plate.";
        // Zero in either is how FindWFCollectionStep reports that it found no usable step.
        if (cycle_ == 0 || step_ == 0)
            message =
                "Protocol must reach well factor collection setpoint before data collection to collect well "
                "factors from experimental plate.";
        if (!plateFluorsSame_)
            message =
                "All loaded wells must contain the same fluorophores to collect well factors from "
                "experimental plate.";
        if (choices.pureDyeCalibration)
            message = "Well factors from experimental plate not available during calibration run.";
        // Each failed condition overwrites the message, so with several failures the last one
        // tested is shown.
        if (!message.empty()) {
            mode_ = wfmode::Persistent;
            platform::Ui().ErrorBarMessage(message, 2, true);
        }
    }
    if (mode_ != wfmode::None) prep_->ShowRPWellFactorCollectionMode(mode_);
}

// Looks for the first row at or above the setpoint and accepts it only if no earlier row has
// positive flags, which would mean data is collected before that temperature. With a setpoint of
// 90, cycle 1 step 1 at 50 followed by step 2 at 95 gives cycle 1, step 2. If step 1 had flags,
// both results would be 0.
void WellFactors::FindWFCollectionStep(const protocol::TODocRec& protocol, float setPoint) {
    std::int16_t cycle = 0;
    bool seen = false;
    std::int16_t foundCycle = 0;
    std::int16_t foundStep = 0;
    const std::size_t rows = usedRows(protocol);
    for (std::size_t i = 0; i < rows; ++i) {
        const protocol::ThermalTableRec& row = protocol.ThermalRows[i];
        if (row.Cycle > 0) cycle = row.Cycle;
        // Tested before this row's own flags are noted, so a row that both reaches the setpoint
        // and collects is still accepted.
        if (row.Setpoint >= setPoint) {
            if (!seen) {
                foundCycle = cycle;
                foundStep = row.Step;
            }
            break;
        }
        if (row.Flags > 0) seen = true;
    }
    setPoint_ = setPoint;
    cycle_ = foundCycle;
    step_ = foundStep;
}

void WellFactors::CheckWFPlateFluors(const platesetup::PSDocRec& plate) {
    std::int32_t common = 0;
    std::int32_t all = 0;
    plateFluorsSame_ = platesetup::modPSUtils::ValidateSameDyesEachWell(plate, common, all);
}

// Done starts true, meaning nothing to collect. It is cleared for dynamic and external modes, and
// for None when the run itself collects persistent factors. Call it after the mode and step are
// settled, since it copies them.
void WellFactors::InitWellFactorRec() {
    rec_ = WellFactorRec{};
    rec_.Collecting = false;
    rec_.Done = true;
    rec_.CollectionSetPoint = setPoint_;
    rec_.Mode = mode_;
    if (mode_ == wfmode::Dynamic || mode_ == wfmode::External) {
        rec_.CollectionCycle = cycle_;
        rec_.CollectionStep = step_;
        rec_.Done = false;
    } else if (mode_ == wfmode::None && runType_() == protocol::runtype::PersistentWellFactor) {
        rec_.Done = false;
    }
}

std::int32_t WellFactors::WellFactorCollectionFailed() {
    return common::modRaiseErr::RaiseAppError("WellFactorCollectionFailed", kStatusWellFactorCollectionFailed,
                                              true);
}

void MarkPersistentCollectionRows(WellFactorRec& rec, protocol::TODocRec& protocol) {
    const std::size_t rows = usedRows(protocol);
    std::int16_t cycle = 0;
    for (std::size_t i = 0; i < rows; ++i) {
        protocol::ThermalTableRec& row = protocol.ThermalRows[i];
        if (row.Cycle > 0) cycle = row.Cycle;
        if (!collects(row.Flags)) continue;
        // Replaces all the row's flags, so the ordinary collection flags are gone and a second
        // pass would find no rows to mark. With several collecting rows, the record ends up naming
        // the last.
        row.Flags = dcflags::WellFactor;
        rec.CollectionCycle = row.Cycle == kCycleLaterStep ? cycle : row.Cycle;
        rec.CollectionStep = row.Step;
    }
}

// Dynamic mode inserts the rows at the cycle that reaches the collection setpoint; other modes
// insert them at the top as cycle 1. If no row reaches the setpoint, it returns before inserting
// anything, with first and last still 0.
std::int32_t InsertWellFactorRows(WellFactorRec& rec, protocol::TODocRec& protocol,
                                  protocol::TODocRec& wfProtocol, std::int16_t& first, std::int16_t& last) {
    first = 0;
    last = 0;
    // Trailing blank rows go first, because the search and the row count below work on what
    // remains.
    protocol::modTOPcolUtils::RemoveFinalBlankTTabRecB(wfProtocol);
    protocol::modTOPcolUtils::RemoveFinalBlankTTabRecB(protocol);
    std::int16_t insertAt = 0;
    std::int16_t firstCycle = 1;
    if (rec.Mode == wfmode::Dynamic) {
        std::int16_t row = 0;
        if (!protocol::modTOPcolUtils::FindRowAtOrAboveTemp(rec.CollectionSetPoint, protocol, row))
            return kStatusNoWellFactorSetPoint;
        while (row > 0 && protocol.ThermalRows[static_cast<std::size_t>(row)].Cycle == kCycleLaterStep) --row;
        insertAt = row;
        firstCycle = protocol.ThermalRows[static_cast<std::size_t>(row)].Cycle;
    }
    const auto count = static_cast<std::int16_t>(usedRows(wfProtocol));
    std::int16_t cycles = 0;
    for (std::size_t i = 0; i < static_cast<std::size_t>(count); ++i) {
        // Ends with the highest cycle number, given that the well-factor protocol numbers its
        // cycles upward from 1. With 2 cycles inserted at cycle 3, first is 3 and last is 4.
        if (wfProtocol.ThermalRows[i].Cycle != kCycleLaterStep) cycles = wfProtocol.ThermalRows[i].Cycle;
    }
    first = firstCycle;
    last = static_cast<std::int16_t>(firstCycle + cycles - 1);
    // Room is made before the copy below, which overwrites the blank rows in place from insertAt
    // on.
    protocol::modTOPcolUtils::InsertBlankThermalTableRecords(protocol.ThermalRows, insertAt, count, cycles);
    std::int16_t n = firstCycle;
    for (std::int16_t i = 0; i < count; ++i) {
        const protocol::ThermalTableRec& source = wfProtocol.ThermalRows[static_cast<std::size_t>(i)];
        protocol::ThermalTableRec row = source;
        // Only a row that opens a cycle takes a new number; later steps keep their marker.
        if (source.Cycle != kCycleLaterStep) row.Cycle = n++;
        if (collects(source.Flags)) {
            row.Flags = dcflags::Inserted | dcflags::WellFactor;
            // n has already moved past the current cycle, hence the minus one: a cycle numbered 3
            // leaves n at 4, and its later steps still record 3.
            rec.CollectionCycle = static_cast<std::int16_t>(n - 1);
            rec.CollectionStep = source.Step;
        } else {
            row.Flags = dcflags::Inserted;
        }
        protocol.ThermalRows[static_cast<std::size_t>(insertAt + i)] = row;
    }
    protocol.Header.ThermalRowCount = static_cast<std::int16_t>(protocol.Header.ThermalRowCount + count);
    return 0;
}

// The lowest bit of the emulation mode selects a separate file, so emulated runs and real ones do
// not share persistent factors. The mode starts at 0, which selects the ordinary file.
std::string PersistentWFIniPath() {
    std::int32_t mode = 0;
    Bound(kessrin::Kessrin().TcdQueryEmulationMode, "TcdQueryEmulationMode")(&mode);
    return platform::paths::Join(platform::paths::IniFolder(),
                                 (mode & 1) != 0 ? "EMVPersistentWF.ini" : "PersistentWF.ini");
}

}  // namespace run
