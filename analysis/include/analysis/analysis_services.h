// The passes over a closing data candidate set, joined for the grouping code: the
// raw-data filter builds the set's composite data and the deconvolution database
// turns them into per-dye-layer well data.
#pragma once

#include "analysis/data_candidate_sets.h"
#include "analysis/decon_database.h"
#include "analysis/raw_data_filter.h"

#include <cstdint>
#include <functional>

namespace analysis {

// What a running acquisition hands to a new reading.
class AcquisitionSource {
public:
    virtual ~AcquisitionSource() = default;
    virtual opticaldata::ODLWellValueRec LastWellValue(std::int16_t wellIndex) = 0;
    virtual std::int32_t LoadOpticalDataListHeader(opticaldata::OpticalDataListHeaderB& header,
                                                   std::int16_t head, std::int16_t wellCount) = 0;
};

class AnalysisDCSServices : public DCSServices {
public:
    AnalysisDCSServices(RawDataFilter& filter, DeconvolutionLayer& decon,
                        AcquisitionSource* acquisition = nullptr)
        : filter_(&filter), decon_(&decon), acquisition_(acquisition) {}

    // Without an acquisition (an opened file) no reading is transferred: the values
    // are empty and the header load answers 1000.
    opticaldata::ODLWellValueRec LastWellValue(std::int16_t wellIndex) override;
    std::int32_t LoadOpticalDataListHeader(opticaldata::OpticalDataListHeaderB& header, std::int16_t head,
                                           std::int16_t wellCount) override;
    // The run in use (common::RunServices) answers.
    bool IsProtocolRunning(std::int16_t head) override;
    bool IsWellFactorCollecting() override { return collecting_ && collecting_(); }
    std::int32_t UpdateRawDataFilter(const opticaldata::ODDocRec& rec, DCSRec& dcs) override;
    std::int32_t DeconvolveCompositeMasterRecList(DCSRec& dcs, std::int16_t plateSetupUse) override;

    void SetAcquisitionSource(AcquisitionSource* acquisition) { acquisition_ = acquisition; }
    // Whether well factors are being collected; the raw-data filter asks the same.
    void SetWellFactorCollectingQuery(std::function<bool()> query);

    RawDataFilter& Filter() { return *filter_; }
    DeconvolutionLayer& Decon() { return *decon_; }

private:
    RawDataFilter* filter_;
    DeconvolutionLayer* decon_;
    AcquisitionSource* acquisition_;
    std::function<bool()> collecting_;
};

// The raw-data filter, the deconvolution database and the services over them for
// one data analyst, kept together.
struct AnalysisPasses {
    explicit AnalysisPasses(DataAnalyst& analyst) : filter(analyst), decon(analyst, filter) {}
    AnalysisPasses(const AnalysisPasses&) = delete;
    AnalysisPasses& operator=(const AnalysisPasses&) = delete;

    RawDataFilter filter;
    DeconvolutionLayer decon;
    AnalysisDCSServices services{filter, decon};
};

}  // namespace analysis
