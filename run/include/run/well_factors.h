// Where a run's well factors come from (the well-factor mode), where in the run
// protocol they can be collected, and the well-factor cycles inserted into the
// run's own copy of the protocol before download.
#pragma once

#include "platesetup/ps_doc.h"
#include "protocol/to_doc.h"
#include "run/run_prep_panel.h"
#include "run/well_factor_rec.h"

#include <cstdint>
#include <functional>
#include <string>

namespace run {

// Statuses of the well-factor code.
inline constexpr std::int32_t kStatusWellFactorProtocolMissing = 1049;
inline constexpr std::int32_t kStatusWellFactorModeRefused = 1116;
inline constexpr std::int32_t kStatusNoWellFactorSetPoint = 1234;
inline constexpr std::int32_t kStatusWellFactorCollectionFailed = 1267;
inline constexpr std::int32_t kStatusPWFOutOfDate = 1326;
inline constexpr std::int32_t kStatusPWFNotAFile = 1323;
inline constexpr std::int32_t kStatusInvalidFilterPosition = 1050;

// The well-factor protocols in the User1 folder.
inline constexpr const char* kDynamicWFProtocol = "dynamicwf.tmo";
inline constexpr const char* kExternalWFProtocol = "externalwf.tmo";

// Data-collection flags of a protocol row.
namespace dcflags {
inline constexpr std::int16_t Collect = 1;
inline constexpr std::int16_t CollectMelt = 2;
inline constexpr std::int16_t WellFactor = 4;
inline constexpr std::int16_t Inserted = 16;
}  // namespace dcflags

class WellFactors {
public:
    // `runType` answers the run type of the protocol loaded for the run.
    WellFactors(RunPrepPanel& prep, std::function<std::int16_t()> runType);
    void SetPanel(RunPrepPanel& prep) { prep_ = &prep; }

    std::int16_t GetWellFactorMode() const { return mode_; }
    // Shows the mode, validates it (it may fall back to persistent) and answers it.
    std::int16_t SetWellFactorMode(std::int16_t mode);
    // The Workshop's load: collection mode for a persistent well-factor run.
    void SetPWFCollectionMode();
    // The choice kept as the default of the settings INI.
    std::int32_t SaveWellFactorMode(std::int16_t mode);
    // From the run type, else the default of the settings INI.
    std::int16_t InitWellFactorMode();
    // Refuses the dynamic mode (with an advisory) where it cannot work.
    void ValidateWellFactorMode();

    // The first step that reaches `setPoint` before any data collection (0 and 0: none).
    void FindWFCollectionStep(const protocol::TODocRec& protocol, float setPoint);
    void CheckWFPlateFluors(const platesetup::PSDocRec& plate);

    void InitWellFactorRec();
    WellFactorRec QueryWellFactorRec() const { return rec_; }
    void UpdateWellFactorRec(const WellFactorRec& rec) { rec_ = rec; }
    // Raises 1267 with the terminate flag: the failure path ends the run.
    static std::int32_t WellFactorCollectionFailed();

    float WFSetPoint() const { return setPoint_; }
    std::int16_t WFCycle() const { return cycle_; }
    std::int16_t WFStep() const { return step_; }
    bool WFPlateFluorsSame() const { return plateFluorsSame_; }

private:
    RunPrepPanel* prep_;
    std::function<std::int16_t()> runType_;
    std::int16_t mode_ = 0;
    float setPoint_ = 0.0f;
    std::int16_t cycle_ = 0;
    std::int16_t step_ = 0;
    bool plateFluorsSame_ = false;
    WellFactorRec rec_;
};

// Inserts the rows of `wfProtocol` into `protocol` for the mode of `rec`
// (dynamic: in front of the cycle that first reaches the set point; external: at
// the start); later cycles are renumbered and `rec` learns the collection cycle
// and step. `first` and `last` receive the inserted cycle numbers (0 and 0: none).
// 0, or 1234 when no row reaches the set point. The protocols' final blank rows
// are dropped first.
std::int32_t InsertWellFactorRows(WellFactorRec& rec, protocol::TODocRec& protocol,
                                  protocol::TODocRec& wfProtocol, std::int16_t& first, std::int16_t& last);
// The persistent well-factor collection run: its collecting rows become well-factor rows.
void MarkPersistentCollectionRows(WellFactorRec& rec, protocol::TODocRec& protocol);

// The persistent well-factor file: "EMVPersistentWF.ini" for an emulated camera.
std::string PersistentWFIniPath();

}  // namespace run
