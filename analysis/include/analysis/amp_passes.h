// The roles that the analysis answers itself: the raw-data filter and the
// deconvolution database of the loaded data, the stored user settings, the run
// set-up's analysis steps, the camera preferences through the instrument library
// and the threshold method of the selected wells.
#pragma once

#include "analysis/amp_analysis.h"
#include "analysis/analysis_services.h"
#include "analysis/run_setup.h"

namespace analysis {

class PassesAmpServices final : public LoadedDataPasses, public UserAnalysisSettings {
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
// deconvolution database of the same data.
class PassesRunSetupServices final : public RunAnalysisInit {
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

// Ruxo.ini's camera preferences, loaded through the instrument library at the
// first question and again at each LoadCameraPreferencesRec. A failed load
// leaves the record as it was (all zero before the first success).
class LibraryCameraPreferences final : public CameraPreferencesSource {
public:
    ::CameraPreferencesRec CameraPreferences() override;
    void LoadCameraPreferencesRec() override;

private:
    ::CameraPreferencesRec prefs_{};
    bool loaded_ = false;
};

// GetThresholdFunction over the amplification window's analysis wells list, with
// the analysis's own threshold search.
class AnalysisThresholdMethod final : public ThresholdMethod {
public:
    explicit AnalysisThresholdMethod(AmpAnalysis& amp) : amp_(&amp) {}
    std::int32_t GetThresholdFunction() override;

private:
    AmpAnalysis* amp_;
};

}  // namespace analysis
