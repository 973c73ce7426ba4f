// The threshold method choice and what the automatic threshold and baseline read
// from the shape of each amplification curve: the slope of a sliding straight
// line over four points, the point of maximum curvature (inflection threshold)
// and the automatic baseline cycles.
#pragma once

#include "analysis/amp_cycle_data.h"
#include "analysis/threshold_search.h"

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

namespace analysis {

class DataAnalyst;

namespace modDataAnalPresentation {

// 0 standard-curve search when two standard quantities are selected; 1 the
// inflection threshold when a standard, unknown or positive control is selected; else 2.
std::int32_t GetThresholdFunction(ThresholdSearch& search, const std::vector<AnalysisWellInfo>& wells);

// Mode 1: the five values from position p; other modes leave the window alone.
void getValues(std::span<const double> source, std::int16_t mode, std::int16_t position,
               std::vector<double>& window);
// Least squares of y = c0 + c1 x over the first `count` window points; False,
// after a box for the codes that have a text, when the fit is refused.
bool solvePolynomial(std::span<const double> xs, std::span<const double> ys, std::int16_t mode,
                     std::int16_t count, std::vector<double>& coefficients);

bool getInflectionPoint(const PCRAmpCycleData& data, std::int16_t mode, std::int16_t window, double threshold,
                        const std::vector<std::int16_t>& starts, const std::vector<AnalysisWellInfo>& wells,
                        std::vector<double>& values);

// The baseline cycles of every series; `defaultBaselineEnd` is read from the
// instrument settings for ten points or more. With ten points or more `seriesDone`
// hears the number of series finished after each one (the re-analysis progress).
bool getSeriesBaselineCycles(const PCRAmpCycleData& data, std::int16_t mode, std::int16_t window,
                             double threshold, std::int16_t limit, std::vector<SeriesBaselineCycleRec>& table,
                             const std::function<void(std::int32_t)>& seriesDone);

// A full copy; degree and kind have no effect.
std::int32_t FitPCRACTracesToPolynomial(const PCRAmpCycleData& source, std::int16_t degree, std::int16_t kind,
                                        PCRAmpCycleData& target);
inline std::int16_t QueryCurveFitPolynomialDegree() {
    return 0;
}

}  // namespace modDataAnalPresentation

namespace modDDPCRAmpCycle {

// The threshold of the inflection method: the mean fluorescence at the maximum
// curvature point of the selected standard, unknown and positive-control curves.
double GetThresholdValueInflection(const DataAnalyst& analyst, const PCRAmpCycleData& data,
                                   const std::vector<SeriesBaselineCycleRec>& baselineCycles,
                                   const std::vector<AnalysisWellInfo>& wells);
bool CalcMaxCurvaturePoint(std::span<const double> xs, std::span<const double> ys, std::int16_t mode,
                           std::int16_t window, double threshold, std::int16_t start, std::int16_t& point);
bool calcCycleMin(std::span<const double> xs, std::span<const double> ys, std::int16_t mode,
                  std::int16_t window, std::int16_t& position, std::int16_t end, double threshold);
bool calcCycleMax(std::span<const double> xs, std::span<const double> ys, std::int16_t mode,
                  std::int16_t window, std::int16_t& position, std::int16_t& end, double threshold,
                  std::int16_t& limit, std::int16_t defaultBaselineEnd);

}  // namespace modDDPCRAmpCycle

}  // namespace analysis
