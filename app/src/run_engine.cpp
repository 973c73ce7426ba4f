#include "app/run_engine.h"

#include "analysis/data_candidate_sets.h"
#include "opticaldata/run_record.h"

namespace app {

std::int32_t EngineRunUpdate::TransferData(std::int16_t head) {
    return analysis::modDataAnalyst::TransferData(e_.analyst, e_.passes.services, head);
}

std::int32_t EngineRunUpdate::ComputeResponseMatrixElements(bool verbose) {
    std::int32_t closed = 0;
    analysis::modDataAnalyst::QueryClosedQCDCSCount(e_.analyst, closed);
    return e_.passes.decon.ComputeResponseMatrixElements(e_.analyst.State().DCSList, closed, verbose);
}

void EngineRunDataSetup::SetPCRDyeLayerToFirstReporter(const platesetup::PSDocRec& plate) {
    std::int32_t dyeLayer = 0;
    e_.coordinator.SetPCRDyeLayerToFirstReporter(plate.SelFluors, plate.Header.SelFluorCount, dyeLayer);
}

void EngineRunDataSetup::UpdateRunParamsDA(std::int16_t, const opticaldata::RunParamsRec& params) {
    opticaldata::UpdateRunParamsDA(e_.analyst.Record(), params);
}

}  // namespace app
