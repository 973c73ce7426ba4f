/*
 * Passes requests of the data set code on to acquisition, the run services, the raw data filter
 * and the deconvolution. Acquisition may be absent, which gives an empty reading or the code 1000,
 * but the filter and deconvolution pointers must be set before use. The well factor query is
 * stored here and also handed to the filter.
 */
#include "analysis/analysis_services.h"

#include "common/fault_services.h"

namespace analysis {

opticaldata::ODLWellValueRec AnalysisDCSServices::LastWellValue(std::int16_t wellIndex) {
    if (acquisition_ == nullptr) return {};
    return acquisition_->LastWellValue(wellIndex);
}

bool AnalysisDCSServices::IsProtocolRunning(std::int16_t head) {
    return common::RunServices().IsProtocolRunning(head);
}

std::int32_t AnalysisDCSServices::LoadOpticalDataListHeader(opticaldata::OpticalDataListHeaderB& header,
                                                            std::int16_t head, std::int16_t wellCount) {
    if (acquisition_ == nullptr) return 1000;
    return acquisition_->LoadOpticalDataListHeader(header, head, wellCount);
}

std::int32_t AnalysisDCSServices::UpdateRawDataFilter(const opticaldata::ODDocRec& rec, DCSRec& dcs) {
    return filter_->UpdateRawDataFilter(rec, dcs);
}

std::int32_t AnalysisDCSServices::DeconvolveCompositeMasterRecList(DCSRec& dcs, std::int16_t plateSetupUse) {
    return decon_->DeconvolveCompositeMasterRecList(dcs, plateSetupUse);
}

void AnalysisDCSServices::SetWellFactorCollectingQuery(std::function<bool()> query) {
    // Copied before the move below, which gives the original away.
    collecting_ = query;
    filter_->SetWellFactorCollectingQuery(std::move(query));
}

}  // namespace analysis
