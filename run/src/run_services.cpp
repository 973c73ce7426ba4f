#include "run/run_services.h"

#include "analysis/run_setup.h"
#include "opticaldata/reading_select.h"

namespace run {

std::int16_t RunServices::CollectEnabledPCRStepCount() {
    std::vector<opticaldata::CollectEnabledStepRec> steps;
    std::int16_t count = 0;
    std::int32_t selected = 0;
    opticaldata::modDAUtils2::GetCollectEnabledPCRStepList(analyst_.Record(), steps, count, selected);
    return count;
}

std::vector<std::int16_t> RunServices::QueryODWellIndexList() {
    std::int16_t count = 0;
    std::vector<std::int16_t> list;
    analyst_.QueryODWellIndexList(count, list);
    return list;
}

// A dye layer the plate setup does not select names no fluor: the text stays empty.
std::string RunServices::GetFluorNameFromDyeLayer(std::int32_t dyeLayer) {
    MasterFluorophoreRec fluor;
    analysis::DyeLayerToMasterFluorophorRec(analyst_.Record(), fluor, dyeLayer);
    return fluor.name;
}

}  // namespace run
