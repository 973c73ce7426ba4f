// The amplification analysis's filter and deconvolution calls answered by the
// raw-data filter and the deconvolution database of the loaded data. The program
// derives its own services from this one for the run code and the coordinator.
#pragma once

#include "analysis/amp_analysis.h"
#include "analysis/analysis_services.h"
#include "analysis/run_setup.h"

namespace analysis {

class PassesAmpServices : public AmpAnalysisServices {
public:
    PassesAmpServices(DataAnalyst& analyst, AnalysisPasses& passes) : analyst_(&analyst), passes_(&passes) {}

    std::int32_t InitRawDataFilter(bool send, bool resetOnly, bool show) override;
    std::int32_t InitDeconvolutionDatabase(bool keep, bool show) override;
    std::int32_t FilterRawDataGlobal(std::vector<DCSRec>& sets, std::int32_t first,
                                     std::int32_t last) override;
    std::int16_t DyeLayerToDeconDbDLIndex(std::int32_t dyeLayer) override;
    // Over the closed sets of a pure-dye calibration plate.
    std::int32_t ComputeResponseMatrixElements() override;
    // The analysis windows' settings into the data's user analysis record.
    void UpdateUserDataAnalysisRec() override;
    void CallUpdateUserDataAnalysisRec() override;

private:
    DataAnalyst* analyst_;
    AnalysisPasses* passes_;
};

// The run set-up's analysis steps answered by the amplification analysis and the
// deconvolution database of the same data. The program derives its own services
// from this one for the run code and the windows.
class PassesRunSetupServices : public RunSetupServices {
public:
    PassesRunSetupServices(AnalysisPasses& passes, AmpAnalysis& amp) : passes_(&passes), amp_(&amp) {}

    void InitPCRDataAnalysisRec(std::int16_t plateSetupUse, bool newAnalysis, bool resetWindow) override;
    void InitUserDataAnalysisRec() override;
    // A new run builds the database afresh and shows what stops it.
    std::int32_t InitDeconvolutionDatabase(opticaldata::ODDocRec& rec) override;

private:
    AnalysisPasses* passes_;
    AmpAnalysis* amp_;
};

}  // namespace analysis
