// The automatic threshold by standard-curve search: trial thresholds are probed
// by the correlation of the standard curve they give, and the best is returned.
// The analysis state is left exactly as it was; the caller applies the result.
#pragma once

#include "analysis/std_curve.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace analysis {

class DataAnalyst;

// An entry of the amplification window's analysis wells list.
struct AnalysisWellInfo {
    std::int16_t WellIndex = 0;
    std::int32_t SampleType = 0;
    std::int16_t Selected = 0;  // -1 selected
};

// What the crossing search and the analysis windows lend the threshold search.
class ThresholdSearchHooks {
public:
    virtual ~ThresholdSearchHooks() = default;
    // The crossing of series `series` at the baseline record's BaseLineThreshold:
    // sets its ThresholdCrossed and ThrCycl. False after a failure.
    virtual bool FindSeriesThresholdCrossingDataWindowT(DataAnalyst& analyst, std::int16_t dyeLayerIndex,
                                                        std::int16_t series) = 0;
    // The amplification chart's threshold marker "Y" and its repaint suspension.
    virtual void SetThresholdMarker(double value) = 0;
    virtual void SetRepaintSuspended(bool suspended) = 0;
    // Tab 2 ("PCR Quantification") of the data analysis window is selected.
    virtual bool IsQuantificationTabSelected() = 0;
    virtual void ResetBusyCursor() = 0;
};

// A probe value that marks an invalid probe.
inline constexpr double kInvalidProbe = 10.0;

class ThresholdSearch {
public:
    ThresholdSearch(DataAnalyst& analyst, ThresholdSearchHooks& hooks) : analyst_(&analyst), hooks_(&hooks) {}

    // Probe value of a trial threshold: the correlation of its standard curve, or 10.
    using Probe = std::function<double(double threshold)>;

    // Searches from the computed baseline threshold with `step` (halved as the
    // search refines) and answers the threshold found.
    double CalcTargetThreshold(float& step);
    double CalcTargetThreshold(float& step, const Probe& probe);
    // The probe of the search; the trial threshold as its decimal text.
    double CalcCorrCoeff(const std::string& trialThreshold);
    // -1 when a fit was tried, 0 when the points cannot give one.
    std::int32_t SolveRegression(std::vector<PCRStdPointRec>& standards);
    // Two selected standards of the selected dye layer with different quantities.
    bool HasTwoStandardQuantities(const std::vector<AnalysisWellInfo>& wells);

    std::int16_t DyeLayerIndex() const { return dyeLayerIndex_; }
    bool TurnFlag() const { return turn_; }

private:
    void SetDyeLayerIndex();

    DataAnalyst* analyst_;
    ThresholdSearchHooks* hooks_;
    std::int16_t dyeLayerIndex_ = 0;
    bool turn_ = false;
    // The last SolveRegression made a fit, and its correlation.
    bool fitMade_ = false;
    double fitCorrelation_ = 0.0;
};

}  // namespace analysis
