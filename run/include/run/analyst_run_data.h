// The optical data of a run as the data analyst holds them.
#pragma once

#include "analysis/data_analyst.h"
#include "analysis/save_commands.h"
#include "run/run_roles.h"

namespace run {

// Answers the run's RunData queries from the data analyst at the moment of each call. It holds
// only two references and no copy of the optical data, so nothing here has to be refreshed when
// the record changes.
class AnalystRunData final : public RunData {
public:
    AnalystRunData(analysis::DataAnalyst& analyst, analysis::SaveCommands& save)
        : analyst_(analyst), save_(save) {}

    std::int16_t QueryODMasterRecHead() override { return analyst_.QueryODMasterRecHead(); }
    // The argument is a fixed 0, as for the file name and both data counts below; callers of this
    // interface cannot select another.
    bool QueryODMasterRecDirtyState() override { return analyst_.QueryODMasterRecDirtyState(0); }
    std::string QueryODMasterRecFileName() override { return analyst_.QueryODMasterRecFileName(0); }
    std::int32_t SaveOPDFile() override;
    std::int32_t QueryODMasterRecDataCount() override { return analyst_.QueryODMasterRecDataCount(0); }
    std::int32_t QueryODMasterRecMCDataCount() override { return analyst_.QueryODMasterRecMCDataCount(0); }
    std::int16_t QueryODMasterRecPlateSetupUse() override;
    // Here the caller's head is passed on unchanged, unlike the fixed 0 of the record queries
    // above.
    bool IsODMRAutoSaveEnabled(std::int16_t head) override { return analyst_.IsODMRAutoSaveEnabled(head); }
    void StoreHeadState(std::int16_t head, const opticaldata::PCRHeadStatusB& status,
                        std::int16_t stepCollectFlags, std::int16_t autoSaveTenths) override;
    std::int16_t RunPlateSetupUse(std::int16_t head) override;
    std::vector<std::int16_t> SelectedDyeLayerWells(std::int16_t head) override;
    bool IsWellFactorCollectionEnabled(std::int16_t head) override {
        return analyst_.IsWellFactorCollectionEnabled(head);
    }
    std::vector<ReadRepeat> QueryReadRepeats() override;

private:
    // Neither object is owned: both must outlive this adapter, and the references cannot be
    // rebound after construction.
    analysis::DataAnalyst& analyst_;
    analysis::SaveCommands& save_;
};

}  // namespace run
