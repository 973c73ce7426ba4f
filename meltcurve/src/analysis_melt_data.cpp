/*
 * Serves the melt curve window by passing its questions and changes on through amp_ to the
 * analyst, the melt part and the run and camera services. Nothing is cached here, so each call
 * reflects the state at that moment. Settings travel both ways: StoredMeltParams reads the record
 * of the current dye layer and StoreMeltParams hands a new one to the analyst. Well questions are
 * answered from the plate setup's WellInfos.
 */
#include "meltcurve/analysis_melt_data.h"

#include "analysis/user_settings.h"
#include "common/wells.h"
#include "platesetup/ps_utils2.h"

namespace meltcurve {

const analysis::PCRAmpCycleData& AnalysisMeltData::NewMeltPoints() {
    return amp_.Melt().MeltCurveData();
}

bool AnalysisMeltData::AnalysisActive() {
    return amp_.Analyst().State().DataAnalysis.AnalysisActive != 0;
}

std::int32_t AnalysisMeltData::SmoothFilterWidth() {
    return amp_.Analyst().State().DataAnalysis.SmoothFilterWidth;
}

bool AnalysisMeltData::IsProtocolRunningOnDataHead() {
    return amp_.Services().run->IsProtocolRunning(amp_.Analyst().QueryODMasterRecHead());
}

// The lookup reports success with 0. Any other status gives a default-constructed record, so a
// caller cannot tell a missing entry from one that holds only defaults.
opticaldata::MPDARecUserParams AnalysisMeltData::StoredMeltParams() {
    opticaldata::UserDyeLayerParams params;
    const analysis::DataAnalyst& analyst = amp_.Analyst();
    // A dye layer without a stored entry has no stored melt settings.
    if (analysis::QueryOD_UDARUserDyeLayerParams(analyst, params,
                                                 analysis::CurrentDyeLayerPosition(analyst)) != 0)
        return {};
    return params.MPDA;
}

std::vector<std::int16_t> AnalysisMeltData::AllWellsInDyeList() {
    std::vector<std::int16_t> wells;
    amp_.Analyst().GetAllWellsInDyeList(wells);
    return wells;
}

void AnalysisMeltData::SetActiveWellListDisplay(const std::vector<std::int16_t>& wells) {
    amp_.Analyst().SetSDLActiveWellListDisplay(wells);
}

}  // namespace meltcurve

namespace meltcurve {

// Finds the well's record by its index, turns the current dye layer into a dye code, and asks for
// the sample id under that code. A well that is not in the plate setup gives an empty string.
std::string AnalysisMeltData::WellSampleIdentifier(std::int16_t wellIndex) {
    const analysis::DataAnalyst& analyst = amp_.Analyst();
    const std::vector<platesetup::WellInfoRec>& wells = analyst.Record().PSDoc.WellInfos;
    std::int16_t position = 0;
    if (common::modTCUtilities::FindRecordIndexByKey(position, wellIndex, wells) != 0) return {};
    std::int32_t dyeCode = 0;
    analysis::modDAUtils::DyeLayerToDyeCode(dyeCode, analyst.State().DataAnalysis.DyeLayer);
    std::string id = platesetup::modPSUtils2::GetWellSampleIdForDyeLayer(
        wells[static_cast<std::size_t>(position)], dyeCode);
    // An id made only of spaces counts as no id: three spaces become empty, while " A1 " is
    // returned with its spaces.
    if (id.find_first_not_of(' ') == std::string::npos) id.clear();
    return id;
}

bool AnalysisMeltData::HasPCRReadings() {
    const analysis::DataAnalyst& analyst = amp_.Analyst();
    return analyst.QueryODMasterRecQCDataCount(analyst.QueryODMasterRecHead()) != 0;
}

void AnalysisMeltData::StoreMeltParams(const opticaldata::MPDARecUserParams& params) {
    analysis::UpdateUserDataAnalysisRecMP(amp_.Analyst(), params);
}

std::int32_t AnalysisMeltData::CorrectPCRData(std::int16_t dyeLayerPosition,
                                              const std::vector<double>& factors) {
    return amp_.Melt().CorrectSDLDataCountsForMeltCurve(dyeLayerPosition, 0, factors);
}

// Keeps the order of WellInfos, because the plate indexes of the PCR correction are positions in
// this list; sorting or filtering it would pair factors with the wrong wells.
std::vector<std::int16_t> AnalysisMeltData::DataFileWellIndexList() {
    std::vector<std::int16_t> wells;
    for (const platesetup::WellInfoRec& w : amp_.Analyst().Record().PSDoc.WellInfos)
        wells.push_back(w.WellIndex);
    return wells;
}

std::string AnalysisMeltData::DataFilePath() {
    return amp_.Analyst().Record().FilePath;
}

std::unique_ptr<charts::frmSetDigitalFilters> AnalysisMeltData::MeltFilterDialog(
    charts::FilterChangeGuard& guard) {
    return std::make_unique<charts::frmSetDigitalFilters>(charts::FilterTarget::Melt, amp_.Analyst(),
                                                          amp_.Services().camera.get(), guard);
}

}  // namespace meltcurve
