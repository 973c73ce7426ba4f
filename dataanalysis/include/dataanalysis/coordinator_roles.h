// What the analysis coordinator needs of the analysis windows that sit above the
// Data Analysis window (amplification, standard curve, end point), one small role
// each, with the explicit null object that stands in until the window is built.
#pragma once

#include "common/roles.h"

#include <cstdint>
#include <string>

namespace dataanalysis {

// The amplification window.
class AmpCycleWindow {
public:
    virtual ~AmpCycleWindow() = default;
    // Refills the threshold-cycle grid from the analysis.
    virtual void UpdateTCCGridAC() = 0;
    // Empties the work lists that follow the well selection: the baseline-cycle list
    // of the single-point display mode and the curve-fit series lists.
    virtual void ResetSelectionWork() = 0;
};

// The standard-curve page of the Data Analysis window.
class StdCurvePage {
public:
    virtual ~StdCurvePage() = default;
    // Rebuilds the regression, chart and grid; 0 or the failure (1043: too few standards).
    virtual std::int32_t CreateStdCurve(bool afterEdit) = 0;
};

// The end-point window's results as other windows read them.
class EndPointResults {
public:
    virtual ~EndPointResults() = default;
    virtual bool EndPointDataChanged() = 0;
    virtual void SetEndPointDataChanged(bool changed) = 0;
    virtual bool EndPointShowingAnalysis() = 0;
    // The call of a well ("A1" to "H12"): "Positive", "Negative", "+", "?", "-" or "".
    virtual std::string EndPointCall(const std::string& wellName) = 0;
};

// The protocol in run slot 0, while a protocol runs.
class RunSlotQuery {
public:
    virtual ~RunSlotQuery() = default;
    // The RunType of the slot's protocol (2: end point).
    virtual std::int16_t rtuQueryPcolRunType() = 0;
};

class NoAmpCycleWindow final : public AmpCycleWindow, public common::NullRole {
public:
    void UpdateTCCGridAC() override {}
    void ResetSelectionWork() override {}
};

// No standard curve is drawn; the answer is success so that callers go on.
class NoStdCurvePage final : public StdCurvePage, public common::NullRole {
public:
    std::int32_t CreateStdCurve(bool) override { return 0; }
};

// No analysis shown and no data changed.
class NoEndPointResults final : public EndPointResults, public common::NullRole {
public:
    bool EndPointDataChanged() override { return false; }
    void SetEndPointDataChanged(bool) override {}
    bool EndPointShowingAnalysis() override { return false; }
    std::string EndPointCall(const std::string&) override { return {}; }
};

// A slot without a protocol: run type 0.
class NoRunSlot final : public RunSlotQuery, public common::NullRole {
public:
    std::int16_t rtuQueryPcolRunType() override { return 0; }
};

}  // namespace dataanalysis
