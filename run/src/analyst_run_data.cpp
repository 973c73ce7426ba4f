#include "run/analyst_run_data.h"

namespace run {

std::int32_t AnalystRunData::SaveOPDFile() {
    std::string current;
    return save_.SaveOPDFile(current);
}

std::int16_t AnalystRunData::QueryODMasterRecPlateSetupUse() {
    opticaldata::PSDocRec plate;
    analyst_.QueryODMasterRecPSDocRec(plate);
    return plate.Header.PlateSetupUse;
}

void AnalystRunData::StoreHeadState(std::int16_t head, const opticaldata::PCRHeadStatusB& status,
                                    std::int16_t stepCollectFlags, std::int16_t autoSaveTenths) {
    analysis::HeadRunState& h = analyst_.HeadState(head);
    h.Status = status;
    h.StepCollectionFlags = stepCollectFlags;
    h.LastAutoSaveTenths = autoSaveTenths;
}

std::int16_t AnalystRunData::RunPlateSetupUse(std::int16_t head) {
    return analyst_.HeadState(head).RunPlateSetup.Header.PlateSetupUse;
}

std::vector<std::int16_t> AnalystRunData::SelectedDyeLayerWells(std::int16_t head) {
    analysis::PCRDataAnalysisRec rec;
    analyst_.QueryPCRDataAnalysisRec(rec);
    std::int16_t count = 0;
    std::vector<std::int16_t> wells;
    analysis::modDAUtils::DetermineDyeLayerWellIndexList(analyst_.HeadState(head).RunPlateSetup, count, wells,
                                                         rec.DyeLayer);
    wells.resize(static_cast<std::size_t>(std::max<std::int16_t>(count, 0)));
    return wells;
}

}  // namespace run
