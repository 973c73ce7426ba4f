// The data analyst's side of a run download: the optical data record set up for
// the run's protocol, plate setup and file, and the run parameters kept with the
// data. The program binds it to the analysis engine.
#pragma once

#include "common/roles.h"
#include "opticaldata/od_doc.h"
#include "platesetup/ps_doc.h"
#include "protocol/to_doc.h"

#include <cstdint>
#include <string>

namespace run {

class RunDataSetup {
public:
    virtual ~RunDataSetup() = default;
    virtual void SetDAPlateSetupUse(std::int16_t use) = 0;
    virtual void SetPCRDyeLayerToFirstReporter(const platesetup::PSDocRec& plate) = 0;
    virtual void UpdateProtocolDA(std::int16_t head, const protocol::TODocRec& protocol) = 0;
    virtual void SetFileFormat(std::int32_t format) = 0;
    virtual void SetODMasterRecFileName(std::int16_t head, const std::string& path) = 0;
    // Prepares acquisition and analysis for the plate: the camera's bias, the
    // wheels on blank, the filter pairs; the status of the first failing step.
    virtual std::int32_t UpdatePlateSetupDA(std::int16_t head, const platesetup::PSDocRec& plate) = 0;
    // The fluor of the current dye layer ("" on error).
    virtual std::string GetDAFluorName() = 0;
    virtual void UpdateRunParamsDA(std::int16_t head, const opticaldata::RunParamsRec& params) = 0;
};

// No data analyst attached: the record set-up does nothing and fails nothing.
class NullRunDataSetup final : public RunDataSetup, public common::NullRole {
public:
    void SetDAPlateSetupUse(std::int16_t) override {}
    void SetPCRDyeLayerToFirstReporter(const platesetup::PSDocRec&) override {}
    void UpdateProtocolDA(std::int16_t, const protocol::TODocRec&) override {}
    void SetFileFormat(std::int32_t) override {}
    void SetODMasterRecFileName(std::int16_t, const std::string&) override {}
    std::int32_t UpdatePlateSetupDA(std::int16_t, const platesetup::PSDocRec&) override { return 0; }
    std::string GetDAFluorName() override { return {}; }
    void UpdateRunParamsDA(std::int16_t, const opticaldata::RunParamsRec&) override {}
};

}  // namespace run
