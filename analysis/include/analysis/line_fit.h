// The straight-line least-squares fit and the column statistics the analysis
// uses for baselines, the standard curve and the sliding slope windows.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace analysis {

// Codes of the fit, in the numbering its callers show texts for.
namespace fitcode {
inline constexpr std::int32_t kBadValue = 6;          // a value that is not a finite number
inline constexpr std::int32_t kSizesDiffer = 11;      // y and x of different lengths
inline constexpr std::int32_t kSingular = 17;         // every x the same
inline constexpr std::int32_t kUnderDetermined = 23;  // fewer than two observations
}  // namespace fitcode

struct LineFit {
    double Intercept = 0.0;  // coefficient 0
    double Slope = 0.0;      // coefficient 1
    // Observed minus fitted y of every observation.
    std::vector<double> Residuals;
    // The multiple correlation coefficient R (|Pearson r| for one regressor):
    // 0 to 1, 1 for a perfect fit; 0 when y has no spread.
    double Correlation = 0.0;
    std::int32_t Observations = 0;
};

// Ordinary least squares of y = c0 + c1 x. 0, or a fitcode; on a code `fit` is
// left as it was.
std::int32_t SolveLineFit(std::span<const double> y, std::span<const double> x, LineFit& fit);

// Mean and sample standard deviation (n - 1; 0 for one value) of a column. A spread
// below what single precision tells apart at the mean is rounding noise of values
// that are equal as measured, and is 0.
// 0, or fitcode::kBadValue for an empty column or a value that is not finite.
std::int32_t ColumnMeanSD(std::span<const double> values, double& mean, double& sd);

}  // namespace analysis
