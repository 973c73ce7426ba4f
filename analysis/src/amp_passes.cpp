#include "analysis/amp_passes.h"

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
    return passes_->decon.ComputeResponseMatrixElements(state.DCSList, state.DataAnalysis.ClosedQCDCSCount,
                                                        true);
}

}  // namespace analysis
