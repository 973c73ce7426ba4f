/*
 * Runs the collection of well factors and of calibration readings, and acts on the results. For
 * well factors, a begin event marks the collection as open, ManageWellFactorData takes readings
 * during the dwell, and the end event computes the factors per dye layer and writes them to an ini
 * file. For a calibration, repeated calls of ManageCalibrationData take readings until enough are
 * in, then announce the stop once and update the response matrix. readingGroups_ and completed_
 * carry that progress from call to call, so they must be reset before another calibration.
 */
#include "run/calibration.h"

#include "analysis/data_candidate_sets.h"
#include "analysis/deconvolution.h"
#include "analysis/run_setup.h"
#include "common/failure.h"
#include "common/frmDiagnosticsMngr.h"
#include "common/record_dumps.h"
#include "common/wells.h"
#include "opticaldata/od_documents.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "platform/ui_service.h"
#include "platform/vbdate.h"
#include "run/run_poller.h"
#include "run/run_time_exec.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>

namespace run {

namespace {

using opticaldata::kUseRegularPCR;
constexpr std::int16_t kRunTypePersistentCollection = 5;
constexpr std::int16_t kPlateWellCount = 96;
// AcceptDACall categories of Run-Time Central.
constexpr std::int16_t kCallStopCalibration = 2;
constexpr std::int16_t kCallPWFCompleted = 4;
constexpr std::int16_t kCallPWFFailed = 5;
// AdviseUserDAInfo kinds.
constexpr std::int16_t kInfoCalibrationUpdated = 1;
constexpr std::int16_t kInfoCalibrationNotUpdated = 2;
constexpr std::int16_t kInfoPWFGenerated = 3;

}  // namespace

// Picks the file by mode and, for mode None, by run type. Everything but External and a persistent
// collection run ends at Dynamic96.ini, persistent mode included. The flag is cleared first, so
// the caller's earlier value has no effect.
std::string WellFactorIniPath(std::int16_t mode, std::int16_t runType, bool& persistent) {
    persistent = false;
    if (mode == wfmode::External)
        return platform::paths::Join(platform::paths::IniFolder(), "External96.ini");
    if (mode == wfmode::None && runType == kRunTypePersistentCollection) {
        persistent = true;
        return PersistentWFIniPath();
    }
    return platform::paths::Join(platform::paths::IniFolder(), "Dynamic96.ini");
}

// The name is the file's stem, the date, a space, the time and the extension. The time goes down
// to the minute, so two backups within the same minute share a name.
std::string PWFBackupPath(const std::string& iniPath, std::int64_t wallSeconds) {
    const std::filesystem::path file(iniPath);
    const platform::vb::DateParts now = platform::vb::LocalDateParts(wallSeconds);
    return platform::paths::Join(platform::paths::Join(platform::paths::IniFolder(), "PWFBackup"),
                                 file.stem().string() + platform::vb::FormatDate(now, "Medium Date") + " " +
                                     platform::vb::FormatDate(now, "hhmm") + file.extension().string());
}

// Returns 0 or the first failing status, and later steps are skipped after a failure. The folder
// is cut off at the last '/', so the backup path has to use that separator.
int BackupPWFIniFile(const std::string& iniPath, std::int64_t wallSeconds) {
    const std::string backup = PWFBackupPath(iniPath, wallSeconds);
    int status = platform::files::CreateDirectories(backup.substr(0, backup.find_last_of('/')));
    std::string text;
    if (status == 0) status = platform::files::ReadWholeFile(iniPath, text);
    if (status == 0) status = platform::files::WriteFileAtomic(backup, text);
    return status;
}

// Spreads a list that has one factor per loaded well over the whole plate. With WellIndex 0 and 5
// and factors 1.1 and 0.9, entries 0 and 5 get these values and the other 94 stay at 1.0.
// WellIndex counts from 0, and at() throws for an index outside 0 to 95.
std::vector<float> WellFactorTable(const std::vector<platesetup::WellInfoRec>& wells, std::int16_t count,
                                   const std::vector<float>& factors) {
    std::vector<float> table(kPlateWellCount, 1.0f);
    // Bounded by the shortest of the three, with a negative count as 0, so neither list is read
    // past its end.
    const std::size_t n =
        std::min({static_cast<std::size_t>(std::max<std::int16_t>(count, 0)), wells.size(), factors.size()});
    for (std::size_t k = 0; k < n; ++k) table.at(static_cast<std::size_t>(wells[k].WellIndex)) = factors[k];
    return table;
}

Calibration::Calibration(analysis::DataAnalyst& analyst, RunState& run, Acquisition& acquisition,
                         RunAnalysisUpdate& update, RunCentral& central, platform::Clock& clock)
    : analyst_(analyst),
      run_(run),
      acquisition_(acquisition),
      update_(update),
      central_(central),
      clock_(clock) {}

// Readings count only while the head dwells in a step flagged for well factors. Once the end event
// has set Done the answer is no, even if the dwell goes on.
bool Calibration::IsWellFactorCollectionEnabled(std::int16_t head) {
    bool enabled = false;
    common::TrappedVoid("IsWellFactorCollectionEnabled", [&] {
        const analysis::HeadRunState& h = analyst_.HeadState(head);
        enabled = h.Status.RunState == headstate::Running && h.Status.StepState == stepstate::Dwell &&
                  (h.StepCollectionFlags & dcflags::WellFactor) != 0 &&
                  !run_.WellFactorModes().QueryWellFactorRec().Done;
    });
    return enabled;
}

void Calibration::AlertProtocolEventWF(std::int16_t head, std::int32_t psw) {
    common::TrappedVoid("AlertProtocolEventWF", [&] {
        // rec below is a working copy: a change takes effect for others only when
        // UpdateWellFactorRec writes it back.
        WellFactors& modes = run_.WellFactorModes();
        WellFactorRec rec = modes.QueryWellFactorRec();
        bool persistent = false;
        const std::string path = WellFactorIniPath(rec.Mode, run_.rtuQueryPcolRunType(), persistent);
        bool fallBack = false;
        // Falling back to persistent factors is possible in dynamic mode alone, and only if the
        // control values can be read and apply is not 0.
        if (rec.Mode == wfmode::Dynamic) {
            std::int16_t selection = 0;
            std::int16_t apply = 0;
            float persistentRatio = 0.0f;
            float dynamicRatio = 0.0f;
            if (Bound(kessrin::Kessrin().TcbReadWellFactorControlValues2, "TcbReadWellFactorControlValues2")(
                    &selection, &persistentRatio, &dynamicRatio, &apply) == 0)
                fallBack = apply != 0;
        }
        if (persistent) common::modTCUtilities::EnsurePWFIniFile(path);

        // Begin is tested first, so a status word with both bits set is handled as a begin.
        if ((psw & psw::DataCollectWellFactorBegin) != 0) {
            rec.Collecting = true;
            modes.UpdateWellFactorRec(rec);
            analyst_.HeadState(head).WellFactorsCollected = false;
        } else if ((psw & psw::DataCollectWellFactorEnd) != 0) {
            // Written back before the factors are computed, so code called from there already sees
            // the collection as closed. Done follows only after the computation.
            rec.Collecting = false;
            modes.UpdateWellFactorRec(rec);
            const bool failed = collectWellFactors(path, rec.Mode, fallBack);
            // Set after a failure too: it means that collecting is over, not that the factors are
            // good.
            rec.Done = true;
            modes.UpdateWellFactorRec(rec);
            analyst_.HeadState(head).WellFactorsCollected = true;
            // Only a file from a successful collection is backed up. If the backup fails, just the
            // notice is left out; the run still ends as completed below.
            if (persistent && !failed && BackupPWFIniFile(path, clock_.WallSeconds()) == 0)
                central_.ShowPWFUpdated();
            // A persistent collection run exists only for its factors and ends here. Another run
            // goes on: after a success the analysis is set up afresh with the new factors.
            if (persistent) {
                persistentRunEnded(failed);
            } else if (failed) {
                WellFactors::WellFactorCollectionFailed();
            } else {
                update_.ReinitAfterWellFactors();
            }
        }
        if (common::DADiagnostics().WellFactor) {
            std::string line;
            FormatWellFactorRecDiagnostic(line, modes.QueryWellFactorRec());
            common::AddDiagnosticLine(line);
        }
    });
}

// Returns true if some layer ended without usable factors or its table could not be written. A
// failed layer does not stop the loop, so the remaining layers are still computed and written.
bool Calibration::collectWellFactors(const std::string& iniPath, std::int16_t mode, bool fallBack) {
    opticaldata::ODDocRec& rec = analyst_.Record();
    std::vector<platesetup::WellInfoRec>& wells = rec.PSDoc.WellInfos;
    const auto count = static_cast<std::int16_t>(rec.PSDoc.Header.WellInfoCount);
    common::modTCUtilities::TrimWellInfoList(wells, count);
    std::int32_t closed = 0;
    analysis::modDataAnalyst::QueryClosedQCDCSCount(analyst_, closed);
    const analysis::modDeconvolutionLayer::WellFactorLimits limits =
        analysis::modDeconvolutionLayer::ReadWellFactorLimits();
    bool failed = false;
    for (std::size_t i = 0; i < rec.WellFactorFPList.size(); ++i) {
        const auto layer = static_cast<std::int16_t>(i);
        opticaldata::WellFactorFPRec& entry = rec.WellFactorFPList[i];
        const std::int32_t status = analysis::modDeconvolutionLayer::ExtractWellFactorDataList(
            entry.Factors, analyst_.State().DCSList, closed, layer, count, mode, !fallBack, limits);
        common::modTCUtilities::LogWellFactors(wells, entry.FluorName, entry.Factors);
        if (status != 0) {
            // The order matters: persistent factors are loaded only when falling back is allowed.
            // The layer fails if it is not allowed or if the load fails as well.
            if (!fallBack || analysis::LoadODMRwithPWFPerDyeLayer(analyst_, layer, true) != 0) {
                failed = true;
                continue;
            }
            // This mode belongs to the whole record, so one layer that falls back marks the run,
            // even if the others have dynamic factors.
            rec.WellFactorData.WellFactorMode = wfmode::PersistentFailed;
            const std::string text = "Dynamic well factor collection failed for " + entry.FluorName +
                                     ". Using persistent well factors.";
            common::AddDiagnosticLine(text);
            common::modTCUtilities::LogWellFactors(wells, entry.FluorName, entry.Factors);
            platform::Ui().ErrorBarMessage(text, 2, true);
            // Skips the write below, so persistent factors do not end up in the file of dynamic
            // ones.
            continue;
        }
        std::string section;
        analyst_.GetDyeLayerFilterPairKey(layer, section);
        // The section gets a full plate of 96 values, with 1.0 for wells that are not loaded.
        const std::vector<float> table = WellFactorTable(wells, count, entry.Factors);
        if (Bound(kessrin::Kessrin().TcbWriteWellFactorTableSection, "TcbWriteWellFactorTableSection")(
                table.data(), static_cast<std::int32_t>(table.size()), iniPath.c_str(), section.c_str()) != 0)
            failed = true;
    }
    return failed;
}

void Calibration::persistentRunEnded(bool failed) {
    // Copied before the calls below, so they cannot change which file is removed at the end.
    const std::string dataFile = analyst_.Record().FilePath;
    if (failed) {
        WellFactors::WellFactorCollectionFailed();
        central_.AcceptDACall(kCallPWFFailed, 0, "");
    } else {
        central_.AcceptDACall(kCallPWFCompleted, 0, "");
        RunPoller::AdviseUserDAInfo("", kInfoPWFGenerated, platform::mb::OKOnly);
    }
    // The data file goes after a success as well as after a failure; what lasts from such a run is
    // the ini file and its backup.
    if (!dataFile.empty() && platform::files::Exists(dataFile))
        std::remove(platform::files::SystemPath(dataFile).c_str());
}

std::int32_t Calibration::ManageWellFactorData(std::int16_t head) {
    return common::Trapped("ManageWellFactorData", [&]() -> std::int32_t {
        bool taken = false;
        const std::int32_t status =
            acquisition_.ReadIfEnabled(head, IsWellFactorCollectionEnabled(head), taken);
        // Without a new reading there is nothing to redraw, and 0 is returned; a failed read
        // passes its status on.
        if (status != 0 || !taken) return status;
        return update_.UpdatePCRChart(head, kUseRegularPCR);
    });
}

std::int32_t Calibration::ManageCalibrationData(std::int16_t head) {
    return common::Trapped("ManageCalibrationData", [&]() -> std::int32_t {
        std::int32_t closed = 0;
        analysis::modDataAnalyst::QueryClosedQCDCSCount(analyst_, closed);
        // Both minimums have to be met. While either count is short, the call takes another
        // reading if exposure is enabled.
        if (closed < kCalibrationClosedSets || readingGroups_ < kCalibrationReadingGroups) {
            std::int16_t flags = 0;
            bool taken = false;
            const std::int32_t status =
                acquisition_.ReadIfEnabled(head, acquisition_.IsExposureEnabled(head, flags), taken);
            if (status != 0 || !taken) return status;
            // Has to follow the read, because it takes the group from the latest record.
            UpdateCalibrationRGCount();
            const std::int32_t result = update_.UpdatePCRChart(head, kUseRegularPCR);
            update_.RedrawDACharts();
            return result;
        }
        // The run is being stopped: later polls until it ends announce nothing again.
        if (completed_) return 0;
        // Set before the announcements, so a poll that comes in while a message is open returns at
        // the check above.
        completed_ = true;
        central_.AcceptDACall(kCallStopCalibration, 0, "");
        analysis::PCRDataAnalysisRec analysis;
        analyst_.QueryPCRDataAnalysisRec(analysis);
        // The stop has been announced by now whatever the mode; only background-subtracted data
        // goes on to update the response matrix.
        if (analysis.AnalysisMode != analysis::mode::kBackgroundSubtracted) {
            RunPoller::AdviseUserDAInfo("", kInfoCalibrationNotUpdated, platform::mb::OKOnly);
            return 0;
        }
        // Success is announced here, while a failure is left to the caller through the status.
        const std::int32_t status = update_.ComputeResponseMatrixElements(true);
        if (status == 0) RunPoller::AdviseUserDAInfo("", kInfoCalibrationUpdated, platform::mb::OKOnly);
        return status;
    });
}

void Calibration::UpdateCalibrationRGCount() {
    common::TrappedVoid("UpdateCalibrationRGCount", [&] {
        const opticaldata::ODDocRec& rec = analyst_.Record();
        if (rec.QCDataCount <= 0) return;
        // QCDataCount is a count and the list starts at 0, so 12 readings lead to entry 11. With
        // no readings the earlier value stays.
        readingGroups_ = static_cast<std::int16_t>(
            rec.OpticalDataList.at(static_cast<std::size_t>(rec.QCDataCount - 1)).Header.ReadingGroup);
    });
}

// Both belong together: with completed_ left set, the next calibration would reach its minimums
// and return 0 without stopping the run or updating the matrix.
void Calibration::ResetCalibrationReadingGroupCount() {
    readingGroups_ = 0;
    completed_ = false;
}

}  // namespace run
