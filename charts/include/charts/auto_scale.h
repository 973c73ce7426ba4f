// Full-view scaling of the amplification and melt charts: the range of all
// points, widened by a margin and rounded outward to whole numbered-tick steps.
#pragma once

#include "analysis/amp_cycle_data.h"

#include <cstdint>
#include <string>

namespace charts {

// What the rounding stores in the amplification window.
class AmpChartScaleTarget {
public:
    virtual ~AmpChartScaleTarget() = default;
    virtual void updatePCRPlotScaleAC(double xMin, double xMax, double yMin, double yMax) = 0;
    virtual bool GetbAxisLog() = 0;
};

// What the rounding stores in the melt window, per curve type (1 fluorescence,
// 2 negative derivative).
class MeltChartScaleTarget {
public:
    virtual ~MeltChartScaleTarget() = default;
    virtual void GetCurveTypeAndStepSize(std::int32_t& curveType, std::int32_t& yStep,
                                         std::int32_t& xStep) = 0;
    virtual void updatefrmMeltScale(std::int32_t curveType, double xMin, double xMax, double yMin,
                                    double yMax) = 0;
    virtual bool GetbAxisLog(std::int32_t curveType) = 0;
};

// No amplification window yet: nothing is stored and the axis counts as linear.
class NoAmpChartScaleTarget final : public AmpChartScaleTarget {
public:
    void updatePCRPlotScaleAC(double, double, double, double) override {}
    bool GetbAxisLog() override { return false; }
};

// No melt window yet: no curve type, so nothing is stored.
class NoMeltChartScaleTarget final : public MeltChartScaleTarget {
public:
    void GetCurveTypeAndStepSize(std::int32_t& curveType, std::int32_t&, std::int32_t&) override {
        curveType = 0;
    }
    void updatefrmMeltScale(std::int32_t, double, double, double, double) override {}
    bool GetbAxisLog(std::int32_t) override { return false; }
};

// The two windows the rounding stores into, bound by the program.
struct ChartScaleTargets {
    AmpChartScaleTarget& amp;
    MeltChartScaleTarget& melt;
};

inline constexpr const char* kWindowPCRAmpCycle = "PCRAmpCycle";
inline constexpr const char* kWindowMeltCurve = "MeltCurve";

namespace modChartAutoScale {

// Range of all points (every series over the shared X values), widened 5 %.
// An empty data set is reported and leaves the range as it was.
void GetChartRangePCRAMPCycle(const analysis::PCRAmpCycleData& data, double& xMin, double& xMax, double& yMin,
                              double& yMax);
// Range of the melt points: X the temperature, Y the value (Amp), over NmSer
// series of PPSer points, widened 5 %.
void GetChartRangeMeltCurve(const analysis::PCRAmpCycleData& data, double& xMin, double& xMax, double& yMin,
                            double& yMax);
// Widens each axis by `percent` of its span on each side.
void procIncreaseRange(double& xMin, double& xMax, double& yMin, double& yMax, std::int16_t percent);
// Rounds the range to whole steps (X min at least 0), stores it in the named
// window, and widens a logarithmic Y axis to powers of ten. A step of 0 or less
// is reported and leaves the range as it was.
void AdjustChartRangeWithTickSpacing(ChartScaleTargets& windows, double& xMin, double& xMax, double& yMin,
                                     double& yMax, std::int32_t xStep, std::int32_t yStep,
                                     const std::string& windowName, bool keepYMin, bool keepYMax);

}  // namespace modChartAutoScale

}  // namespace charts
