// The melt window's data source in the program: the analysis engine's melt pass
// and the data analyst's state.
#pragma once

#include "analysis/amp_analysis.h"
#include "meltcurve/melt_roles.h"

namespace meltcurve {

// Adapts the analysis engine to the MeltDataSource interface, so that code using the interface can
// read melt points and well lists and store parameters without knowing AmpAnalysis. It owns
// nothing: the engine is held by reference and must outlive it.
class AnalysisMeltData final : public MeltDataSource {
public:
    explicit AnalysisMeltData(analysis::AmpAnalysis& amp) : amp_(amp) {}

    const analysis::PCRAmpCycleData& NewMeltPoints() override;
    bool AnalysisActive() override;
    std::int32_t SmoothFilterWidth() override;
    bool IsProtocolRunningOnDataHead() override;
    opticaldata::MPDARecUserParams StoredMeltParams() override;
    std::vector<std::int16_t> AllWellsInDyeList() override;
    void SetActiveWellListDisplay(const std::vector<std::int16_t>& wells) override;
    std::string WellSampleIdentifier(std::int16_t wellIndex) override;
    bool HasPCRReadings() override;
    void StoreMeltParams(const opticaldata::MPDARecUserParams& params) override;
    std::int32_t CorrectPCRData(std::int16_t dyeLayerPosition, const std::vector<double>& factors) override;
    std::vector<std::int16_t> DataFileWellIndexList() override;
    std::string DataFilePath() override;
    // The caller owns the returned dialog, while the guard is only passed by reference.
    std::unique_ptr<charts::frmSetDigitalFilters> MeltFilterDialog(charts::FilterChangeGuard& guard) override;
    // The interface call has no argument; the engine's is fixed at 0 here.
    void RedrawPCRChart() override { amp_.RedrawPCRChart(0); }

private:
    analysis::AmpAnalysis& amp_;
};

}  // namespace meltcurve
