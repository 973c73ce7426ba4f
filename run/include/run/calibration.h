// Readings taken for calibration rather than for an amplification analysis: the
// well factors of a well-factor stage (written to Dynamic96.ini, External96.ini or,
// for a persistent collection run, PersistentWF.ini with a dated backup) and the
// plates of a pure-dye calibration run, read until enough sets exist for the
// response matrix.
#pragma once

#include "analysis/data_analyst.h"
#include "run/acquisition.h"
#include "run/run_roles.h"
#include "run/run_state.h"

#include <cstdint>
#include <string>
#include <vector>

namespace platform {
class Clock;
}

namespace run {

// A pure-dye calibration is complete with this many closed sets and reading groups.
inline constexpr std::int32_t kCalibrationClosedSets = 4;
inline constexpr std::int32_t kCalibrationReadingGroups = 10;
inline constexpr std::int32_t kStatusIniKeyNotWritten = 1047;

// Where the well factors of a collection go: Dynamic96.ini, External96.ini (mode 2)
// or the persistent file (mode 3 in a run of type 5, `persistent` then true).
std::string WellFactorIniPath(std::int16_t mode, std::int16_t runType, bool& persistent);
// "<Ini>/PWFBackup/<base><dd-mmm-yy> <hhmm>.<ext>" for `iniPath` at `wallSeconds`.
std::string PWFBackupPath(const std::string& iniPath, std::int64_t wallSeconds);
// Copies `iniPath` over its backup name, creating the backup folder first; 0 or errno.
int BackupPWFIniFile(const std::string& iniPath, std::int64_t wallSeconds);
// One dye layer's factors as the 96-well table of the INI file: the analysed wells'
// factors at their well indexes, every other well 1.
std::vector<float> WellFactorTable(const std::vector<platesetup::WellInfoRec>& wells, std::int16_t count,
                                   const std::vector<float>& factors);

class Calibration final : public RunCalibration {
public:
    Calibration(analysis::DataAnalyst& analyst, RunState& run, Acquisition& acquisition,
                RunAnalysisUpdate& update, RunCentral& central, platform::Clock& clock);

    void AlertProtocolEventWF(std::int16_t head, std::int32_t psw) override;
    std::int32_t ManageWellFactorData(std::int16_t head) override;
    std::int32_t ManageCalibrationData(std::int16_t head) override;

    bool IsWellFactorCollectionEnabled(std::int16_t head);
    void UpdateCalibrationRGCount();
    std::int16_t CalibrationRGCount() const { return readingGroups_; }
    // A pure-dye plate loaded for a run: no groups yet, completion not yet announced.
    void ResetCalibrationReadingGroupCount();

private:
    // Extracts, logs and writes every dye layer's factors; true when the collection failed.
    bool collectWellFactors(const std::string& iniPath, std::int16_t mode, bool fallBack);
    void persistentRunEnded(bool failed);

    analysis::DataAnalyst& analyst_;
    RunState& run_;
    Acquisition& acquisition_;
    RunAnalysisUpdate& update_;
    RunCentral& central_;
    platform::Clock& clock_;
    std::int16_t readingGroups_ = 0;
    bool completed_ = false;
};

}  // namespace run
