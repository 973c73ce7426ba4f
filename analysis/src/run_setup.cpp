// The run start of the data analyst: the master record filled for the run's data
// file, and acquisition and analysis prepared for the plate.
#include "analysis/run_setup.h"

#include "analysis/da_diagnostics.h"
#include "common/diagnostics.h"
#include "common/failure.h"
#include "common/fault_services.h"
#include "common/frmDiagnosticsMngr.h"
#include "common/messages.h"
#include "common/platform_info.h"
#include "common/record_dumps.h"
#include "common/table_hop.h"
#include "common/wells.h"
#include "kessrin/api.h"
#include "opticaldata/run_record.h"
#include "platesetup/ps_buffer_mngr.h"
#include "platform/paths.h"

#include <array>
#include <stdexcept>

namespace analysis {

namespace {

// Revisions of the camera preferences file older than the library's own.
constexpr std::int16_t kFirstPreferencesRevision = 1;
// Both ends count as old, so revisions 1 and 11 are refused while 0 and 12 pass.
constexpr std::int16_t kLastOldPreferencesRevision = 11;
// Serves as both the fault number raised and the status returned, so the caller's status check and
// the fault state agree.
constexpr std::int32_t kOldPreferencesFile = 1128;

constexpr std::int32_t kPersistentWellFactorMode = 4;
// Returned when the factors were read without error but could not be imported into the run record
// for that position.
constexpr std::int32_t kWellFactorsNotImportable = 1267;
// The one read status that LoadODMRwithPWFPerDyeLayer can turn into success, and only when its
// caller accepts expired factors.
constexpr std::int32_t kWellFactorsExpired = 1326;
constexpr std::int32_t kUnknownPlateSetupUse = 1116;

}  // namespace

// The id is written into the record first because the table read takes its key from there. The
// verbose flag only decides whether a failure is shown to the user; the status is returned either
// way.
std::int32_t UpdateFilterWheelSetup(std::int32_t id, bool verbose, FilterWheelSetupRec& setup) {
    setup.id = id;
    const std::int32_t status = modTableHop::ReadFilterWheelSetupRecById(setup);
    if (status != 0 && verbose) common::modUserMsg::AdviseUserErrorReturn("UpdateFilterWheelSetup", status);
    return status;
}

// Fills prefs from the library, then rejects an old file by its revision. After error 1128 prefs
// still holds what was read, so callers must go by the status and not by the contents.
std::int32_t LoadCameraPreferencesRec(::CameraPreferencesRec& prefs) {
    return common::Trapped("LoadCameraPreferencesRec", [&]() -> std::int32_t {
        const std::int32_t status = kessrin::Kessrin().TcbLoadCameraPreferencesRec(&prefs);
        if (status != 0) return status;
        std::vector<std::string> lines;
        // Logged ahead of the revision check, so the diagnostics also show the contents of a file
        // that is about to be refused.
        modDAUtils::FormatCameraPreferencesRecDiagnostic(lines, prefs);
        for (const auto& line : lines) common::AddDiagnosticLine(line);
        if (prefs.RuxoIniRevision >= kFirstPreferencesRevision &&
            prefs.RuxoIniRevision <= kLastOldPreferencesRevision) {
            common::SetDAFault(true, kOldPreferencesFile);
            return kOldPreferencesFile;
        }
        return 0;
    });
}

// Starts a new run record from the protocol. It has to run before UpdatePlateSetupDA, which takes
// the protocol's buffer handle from RunProtocol and fills the same master record further; running
// it afterwards would clear the plate data again.
void RunSetup::UpdateProtocolDA(std::int16_t head, const opticaldata::TODocRec& protocol) {
    common::TrappedVoid("UpdateProtocolDA", [&] {
        HeadRunState& h = analyst_->HeadState(head);
        h.RunProtocol = protocol;
        h.StepCollectionFlags = 0;
        services_.run->ClearPSWSentinel(head);
        opticaldata::ODDocRec& rec = analyst_->Record();
        // The clear comes before the two assignments below, which would otherwise be wiped along
        // with the old run's data.
        opticaldata::modDAUtils::ClearODMasterRec(rec);
        rec.TODoc = protocol;
        rec.ProtocolFileName = protocol.FilePath;
        h.Status = opticaldata::PCRHeadStatusB{};
        h.LastAutoSaveTenths = 0;
    });
}

// Fills the plate half of the master record and prepares the library, analysis and filter lists.
// One status runs through the whole method: a failure skips the steps that depend on it, but the
// record is still filled and the counters and analysis state are still reset before the status is
// returned.
std::int32_t RunSetup::UpdatePlateSetupDA(std::int16_t head, const opticaldata::PSDocRec& plate) {
    return common::Trapped("UpdatePlateSetupDA", [&]() -> std::int32_t {
        HeadRunState& h = analyst_->HeadState(head);
        h.RunPlateSetup = plate;

        // Cleared before any step that can raise a fault, so a fault found after this call belongs
        // to this run.
        common::DAFault() = {};
        if (common::DiagnosticsLog* log = services_.run->RunDiagnosticsLog()) {
            modDAUtils::GenStartRunDiagnostic(*log, head, plate);
        }
        std::int32_t status = UpdateFilterWheelSetup(plate.Header.FWSId, true, filterWheelSetup_);
        if (common::DADiagnostics().FilterWheelDiags) {
            std::vector<std::string> lines;
            modDAUtils::FormatFilterWheelSetupRecDiagnostic(lines, filterWheelSetup_);
            for (const auto& line : lines) common::AddDiagnosticLine(line);
        }

        // The plate is a const reference, so the buffer manager is given a copy to work on and the
        // record below is still filled from the caller's plate.
        opticaldata::PSDocRec buffered = plate;
        platesetup::modPSBufferMngr::SetPSDocRec(buffered);
        ::WellFactorRec wellFactors{};
        // Queried once and used twice: the library gets this record here and the master record
        // gets the same one below, so both work with the same mode.
        services_.run->QueryWellFactorRec(wellFactors);
        kessrin::Kessrin().TcdSetWellFactorRec(&wellFactors);

        opticaldata::ODDocRec& rec = analyst_->Record();
        rec.Owner = services_.run->LoggedOnUserName();
        rec.FilterWheelSetup = filterWheelSetup_;
        rec.Head = head;
        common::modTCUtilities::LoadPlatformInfoBlock(rec.PlatformInfo);
        rec.PlateSetupFileName = plate.FilePath;
        rec.PSDoc = plate;
        // Both copies start out equal; the second keeps the plate as it was at run start.
        rec.PSDocOriginal = plate;
        opticaldata::SetDataRunTimeStamp(rec);
        opticaldata::SetOriginalFileVersion(rec);
        rec.WellFactorData = wellFactors;
        // Needs rec.PSDoc in place, because the fluorophore lookup reads the selected fluors from
        // it. It also sets the length of the list that the loop below runs over.
        UpdateWellFactorFPRec(rec, rec.WellFactorFPList, rec.PSDoc);

        // In this mode the starting factors of 1.0 are replaced by stored ones, one list entry at
        // a time. The first failure ends the loop, and an earlier filter wheel failure keeps it
        // from starting. Expired factors are accepted here.
        if (rec.WellFactorData.WellFactorMode == kPersistentWellFactorMode) {
            for (std::int16_t i = 0;
                 status == 0 && i < static_cast<std::int32_t>(rec.WellFactorFPList.size()); ++i) {
                status = LoadODMRwithPWFPerDyeLayer(*analyst_, i, true);
                if (status == 0) {
                    const auto& entry = rec.WellFactorFPList[static_cast<std::size_t>(i)];
                    common::modTCUtilities::LogWellFactors(rec.PSDoc.WellInfos, entry.FluorName,
                                                           entry.Factors);
                }
            }
        }

        if (status == 0) status = kessrin::Kessrin().TcdLoadMaskFromFolder("");
        if (status == 0) {
            // The order matters: the library is prepared with the handles of protocol and plate,
            // then the preferences are loaded, and only good preferences reach the saturation
            // control. A failure in this block raises a fault and a user message; an earlier
            // failure skips the block and is returned further down.
            status = kessrin::Kessrin().TcdPrepareForRun(h.RunProtocol.BufferHandle, plate.BufferHandle);
            if (status == 0) status = LoadCameraPreferencesRec(cameraPreferences_);
            if (status == 0) analyst_->InitSaturationControlRec(cameraPreferences_);
            if (status != 0) {
                common::SetDAFault(true, status);
                common::modUserMsg::AdviseUserErrorReturn("UpdatePlateSetupDA", status);
            }
        }

        // Done whatever the status is, so that a failed start does not leave the previous run's
        // counts and analysis settings behind.
        services_.counters->ResetAcquisitionCounts();
        services_.analysis->InitPCRDataAnalysisRec(plate.Header.PlateSetupUse, true, true);
        services_.thresholdBar->HideAmplificationThresholdBar();
        analyst_->SetPCRDataAnalysisRecForReadingSelectRealTime();
        analyst_->ValidateQCDataSelectionCriteria();

        if (status == 0) {
            analyst_->InitActiveWellRec();
            services_.analysis->InitUserDataAnalysisRec();
            status = services_.run->OdpInitBiasOptimization();
        }
        if (status != 0) return status;

        // Emptied before the choice below, so a plate use that is neither regular PCR nor pure dye
        // calibration leaves no filters from the previous plate.
        fluorFilters_.clear();
        std::int16_t count = 0;
        switch (plate.Header.PlateSetupUse) {
            case opticaldata::kUseRegularPCR:
                status = opticaldata::modDAUtils2::BuildFluorFilterList(fluorFilters_, count,
                                                                        filterWheelSetup_, plate, true);
                break;
            case opticaldata::kUsePureDyeCalibration:
                status = opticaldata::modDAUtils2::BuildCalibrationList(fluorFilters_, count,
                                                                        filterWheelSetup_, plate, true);
                services_.run->ResetCalibrationReadingGroupCount();
                break;
            default:
                status = kUnknownPlateSetupUse;
                break;
        }
        // The builders report the valid entries in count, and the list is cut to match: six
        // entries with a count of 4 become four. A negative count gives an empty list. This
        // precedes the status check, so it also holds after a failed build.
        fluorFilters_.resize(static_cast<std::size_t>(std::max<std::int16_t>(0, count)));
        services_.counters->ResetFilterPairSequence();
        if (status != 0) return status;
        if (common::DADiagnostics().FluorophorFilterRecDiags) {
            for (const auto& fluor : fluorFilters_) {
                std::vector<std::string> lines;
                modDAUtils::FormatFluorophorRecDiagnostic(lines, fluor);
                for (const auto& line : lines) common::AddDiagnosticLine(line);
            }
        }

        // The exposure setup uses the list already cut to its count and the preferences loaded
        // above. Deconvolution is set up last, and only if the raw data filter was.
        services_.exposure->InitExposureDatabase(fluorFilters_, cameraPreferences_);
        status = rawFilter_->InitRawDataFilter(rec, true, false, true);
        if (status == 0) status = services_.analysis->InitDeconvolutionDatabase(rec);
        return status;
    });
}

// Builds one entry per selected fluor with every factor at 1.0: three fluors and 96 wells give
// three entries of 96 factors. A negative fluor count gives an empty list.
void UpdateWellFactorFPRec(const opticaldata::ODDocRec& rec, std::vector<opticaldata::WellFactorFPRec>& list,
                           const opticaldata::PSDocRec& plate) {
    common::TrappedVoid("UpdateWellFactorFPRec", [&] {
        const std::int32_t fluors = std::max(0, plate.Header.SelFluorCount);
        const auto wells = static_cast<std::int16_t>(plate.Header.WellInfoCount);
        std::vector<opticaldata::WellFactorFPRec> entries(static_cast<std::size_t>(fluors));
        for (std::int32_t i = 0; i < fluors; ++i) {
            std::int32_t dyeLayer = 0;
            common::modTCUtilities::SelFluorIndexToDyeLayer(dyeLayer, static_cast<std::int16_t>(i));
            MasterFluorophoreRec fluor;
            DyeLayerToMasterFluorophorRec(rec, fluor, dyeLayer);
            opticaldata::WellFactorFPRec& e = entries[static_cast<std::size_t>(i)];
            e.FluorId = fluor.id;
            e.FluorName = fluor.name;
            e.ExFilter = fluor.exFilter;
            e.EmFilter = fluor.emFilter;
            e.WellCount = wells;
            e.Factors.assign(static_cast<std::size_t>(std::max<std::int16_t>(0, wells)), 1.0f);
        }
        // The list may belong to the very record being read, as in UpdatePlateSetupDA. Building
        // aside and moving at the end keeps that record unchanged during the lookups, and an
        // exception leaves the old list whole.
        list = std::move(entries);
    });
}

// Turns a dye layer into a position among the plate's selected fluors, takes the id found there
// and reads the master record by it.
std::int32_t DyeLayerToMasterFluorophorRec(const opticaldata::ODDocRec& rec, MasterFluorophoreRec& fluor,
                                           std::int32_t dyeLayer) {
    return common::Trapped("DyeLayerToMasterFluorophorRec", [&]() -> std::int32_t {
        std::int16_t position = 0;
        std::int32_t status = modDAUtils::DyeLayerToSelectedFluorTableIndex(position, dyeLayer);
        if (status != 0) return status;
        const auto& ps = rec.PSDoc;
        // Two limits are checked: the header's count and the real table size. With a count of 4,
        // position 4 returns 1031; position 3 passes, but throws if the table holds only three
        // entries.
        if (position >= ps.Header.SelFluorCount) return 1031;
        if (static_cast<std::size_t>(position) >= ps.SelFluors.size()) throw std::out_of_range("subscript");
        fluor.id = ps.SelFluors[static_cast<std::size_t>(position)].FluorId;
        return modTableHop::ReadMasterFluorophoreRecById(fluor);
    });
}

// Reads the stored factors of one fluor position and imports them into the analyst's record. The
// section name comes from the position's filter pair key, and without a key nothing is read.
std::int32_t LoadODMRwithPWFPerDyeLayer(DataAnalyst& analyst, std::int16_t position, bool acceptExpired) {
    return common::Trapped("LoadODMRwithPWFPerDyeLayer", [&]() -> std::int32_t {
        std::int32_t mode = 0;
        kessrin::Kessrin().TcdQueryEmulationMode(&mode);
        // Only the lowest bit of the mode picks the file: modes 1 and 3 use the EMV file, 0 and 2
        // the other.
        const std::string file = platform::paths::Join(
            platform::paths::IniFolder(), (mode & 1) != 0 ? "EMVPersistentWF.ini" : "PersistentWF.ini");
        std::string section;
        if (analyst.GetDyeLayerFilterPairKey(position, section) != 0) throw std::out_of_range("subscript");
        std::array<float, 96> values{};
        std::array<char, 16> dateBuffer{};
        char* date = dateBuffer.data();
        std::int32_t status = kessrin::Kessrin().TcbReadWellFactorTableSection(
            values.data(), static_cast<std::int32_t>(values.size()), file.c_str(), section.c_str(), &date);
        // Runs before an expired status is changed to 0, so the log call sees the status exactly
        // as the read gave it.
        common::modTCUtilities::LogRefusedWellFactor("LoadODMRwithPWFPerDyeLayer", status, file, section,
                                                     values.data(), static_cast<std::int32_t>(values.size()));
        if (acceptExpired && status == kWellFactorsExpired) status = 0;
        if (status == 0 && !opticaldata::ImportSelectedPWF(analyst.Record(), position, values)) {
            status = kWellFactorsNotImportable;
        }
        return status;
    });
}

}  // namespace analysis
