/*
 * Connects the amplification analysis to the filter and deconvolution passes and to the threshold
 * search. The pass services hold little logic of their own: they add the analyst's record or state
 * to a request and hand back the pass's status. The camera preferences are read on first demand
 * and then kept.
 */
#include "analysis/amp_passes.h"

#include "analysis/curve_shape.h"
#include "analysis/user_settings.h"

namespace analysis {

std::int32_t PassesAmpServices::InitRawDataFilter(bool send, bool resetOnly, bool show) {
    return passes_->filter.InitRawDataFilter(analyst_->Record(), send, resetOnly, show);
}

std::int32_t PassesAmpServices::InitDeconvolutionDatabase(bool keep, bool show) {
    return passes_->decon.InitDeconvolutionDatabase(analyst_->Record(), keep, show);
}

std::int32_t PassesAmpServices::FilterRawDataGlobal(std::vector<DCSRec>& sets, std::int32_t first,
                                                    std::int32_t last) {
    return passes_->filter.FilterRawDataGlobal(sets, first, last);
}

std::int16_t PassesAmpServices::DyeLayerToDeconDbDLIndex(std::int32_t dyeLayer) {
    // A dye layer the database does not hold answers position 0, as the database does.
    std::int16_t position = 0;
    passes_->decon.DyeLayerToDeconDbDLIndex(position, dyeLayer);
    return position;
}

std::int32_t PassesAmpServices::ComputeResponseMatrixElements() {
    const AnalysisState& state = analyst_->State();
    // The closed-set count travels with the list, so the matrix is computed from closed sets and
    // not from the list's length.
    return passes_->decon.ComputeResponseMatrixElements(state.DCSList, state.DataAnalysis.ClosedQCDCSCount,
                                                        true);
}

void PassesAmpServices::UpdateUserDataAnalysisRec() {
    // The namespace must be spelled out: unqualified, the name would find this member, which takes
    // no argument.
    analysis::UpdateUserDataAnalysisRec(*analyst_);
}

void PassesAmpServices::CallUpdateUserDataAnalysisRec() {
    analysis::CallUpdateUserDataAnalysisRec(*analyst_);
}

void PassesRunSetupServices::InitPCRDataAnalysisRec(std::int16_t plateSetupUse, bool newAnalysis,
                                                    bool resetWindow) {
    amp_->InitPCRDataAnalysisRec(plateSetupUse, newAnalysis, resetWindow);
}

void PassesRunSetupServices::InitUserDataAnalysisRec() {
    amp_->InitUserDataAnalysisRec();
}

std::int32_t PassesRunSetupServices::InitDeconvolutionDatabase(opticaldata::ODDocRec& rec) {
    // Works on the caller's record, not the analyst's, with keep off and show on.
    return passes_->decon.InitDeconvolutionDatabase(rec, false, true);
}

}  // namespace analysis

namespace analysis {

::CameraPreferencesRec LibraryCameraPreferences::CameraPreferences() {
    if (!loaded_) LoadCameraPreferencesRec();
    return prefs_;
}

void LibraryCameraPreferences::LoadCameraPreferencesRec() {
    // Set before the read, so CameraPreferences does not retry after a failed load. A direct call
    // here still reads again.
    loaded_ = true;
    ::CameraPreferencesRec read = prefs_;
    // Reading into a copy leaves prefs_ as it was unless the load returns 0.
    if (analysis::LoadCameraPreferencesRec(read) == 0) prefs_ = read;
}

std::int32_t AnalysisThresholdMethod::GetThresholdFunction() {
    ThresholdSearch search(amp_->Analyst(), *amp_);
    return modDataAnalPresentation::GetThresholdFunction(search, amp_->Windows().wellLists->AnalysisWells());
}

}  // namespace analysis
