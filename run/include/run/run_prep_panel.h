// What the run code reads and shows on the Workshop's Run Prep tab: the run's
// options as the user left them and the well-factor choices. The Run Prep tab
// implements it; NullRunPrepPanel stands where no tab is (nothing selected).
#pragma once

#include "common/roles.h"
#include "platesetup/ps_utils.h"
#include "protocol/to_doc.h"

#include <cstdint>
#include <string>

namespace run {

struct RunPrepChoices {
    bool pureDyeCalibration = false;  // "Pure Dye Calibration"
    bool pcrQuantification = false;   // "PCR Quantification Melt Curve"
    bool hotStart = false;            // the "Hot Start" check box
    std::string hotStartTemperature;
    // The temperature-control method; the first selected wins.
    bool blockMethod = false;
    bool algorithmMethod = false;  // "  Algorithm Method"
    bool sampleProbeMethod = false;
    std::string sampleVolume = "50";
};

class RunPrepPanel {
public:
    virtual ~RunPrepPanel() = default;
    virtual RunPrepChoices Choices() = 0;
    virtual void ShowRPWellFactorCollectionMode(std::int16_t mode) = 0;
    // Enables the well-factor choices (all of them for mode 3, only persistent for 4).
    virtual void SetRPWellFactorEnable(bool enable, std::int16_t mode) = 0;
    // The run protocol's profile and the run plate's wells on the tab.
    virtual void DisplayProtocolRPGraph(const protocol::TODocRec& protocol) = 0;
    virtual void DisplaySamplesRPPlate(const platesetup::WellInfoArray& wells) = 0;
    // The run buttons were switched: Begin Run goes off with them. A run prepared
    // there can no longer be begun as prepared, and the tab says `why`.
    virtual void WithdrawRun(const std::string& why) = 0;
    // The download reached the run's data record: the analysis shown until now gives
    // way to the new run's. A run refused before this leaves that analysis as it was.
    virtual void ClearAnalysisForRunData() = 0;
};

class NullRunPrepPanel final : public RunPrepPanel, public common::NullRole {
public:
    RunPrepChoices Choices() override { return {}; }
    void ShowRPWellFactorCollectionMode(std::int16_t) override {}
    void SetRPWellFactorEnable(bool, std::int16_t) override {}
    void DisplayProtocolRPGraph(const protocol::TODocRec&) override {}
    void DisplaySamplesRPPlate(const platesetup::WellInfoArray&) override {}
    void WithdrawRun(const std::string&) override {}
    void ClearAnalysisForRunData() override {}
};

}  // namespace run
