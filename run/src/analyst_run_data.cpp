/*
 * Answers the run code's questions from the analyst's records and passes on the request to save
 * the data file. StoreHeadState writes into the state of one head; the query methods hand back
 * copies that later readings do not change.
 */
#include "run/analyst_run_data.h"

#include <algorithm>

namespace run {

std::int32_t AnalystRunData::SaveOPDFile() {
    // Starts empty, and whatever the save leaves in it is dropped; the caller gets the status
    // alone.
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
    // The count decides, not the list's length: extra entries are cut off, and a negative count
    // gives an empty list.
    wells.resize(static_cast<std::size_t>(std::max<std::int16_t>(count, 0)));
    return wells;
}

std::vector<RunData::ReadRepeat> AnalystRunData::QueryReadRepeats() {
    constexpr std::int16_t kMeltCurveFlag = 8;
    std::vector<ReadRepeat> repeats;
    const opticaldata::ODDocRec& rec = analyst_.Record();
    // Takes the shorter of list and count, with a negative count as 0: 10 entries with a DataCount
    // of 4 give 4 repeats.
    const std::size_t n =
        std::min(rec.OpticalDataList.size(), static_cast<std::size_t>(std::max(rec.DataCount, 0)));
    repeats.reserve(n);
    for (std::size_t i = 0; i < n; ++i) {
        const opticaldata::OpticalDataListHeaderB& h = rec.OpticalDataList[i].Header;
        repeats.push_back(
            {h.HeadStatus.Stage, h.HeadStatus.Repeat, (h.DataCollectionFlags & kMeltCurveFlag) != 0});
    }
    return repeats;
}

}  // namespace run
