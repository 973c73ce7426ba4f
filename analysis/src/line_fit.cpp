// Exact two-pass sums about the means: the centred form keeps the fit accurate
// for x values far from 0 (time bases of late cycles, large log quantities).
#include "analysis/line_fit.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace analysis {

namespace {

bool AllFinite(std::span<const double> v) {
    return std::all_of(v.begin(), v.end(), [](double d) { return std::isfinite(d); });
}

double Mean(std::span<const double> v) {
    double sum = 0.0;
    for (double d : v) sum += d;
    return sum / static_cast<double>(v.size());
}

}  // namespace

std::int32_t SolveLineFit(std::span<const double> y, std::span<const double> x, LineFit& fit) {
    if (y.size() != x.size()) return fitcode::kSizesDiffer;
    if (y.size() < 2) return fitcode::kUnderDetermined;
    if (!AllFinite(y) || !AllFinite(x)) return fitcode::kBadValue;
    const double mx = Mean(x);
    const double my = Mean(y);
    double sxx = 0.0;
    double sxy = 0.0;
    double syy = 0.0;
    for (std::size_t i = 0; i < x.size(); ++i) {
        const double dx = x[i] - mx;
        const double dy = y[i] - my;
        sxx += dx * dx;
        sxy += dx * dy;
        syy += dy * dy;
    }
    if (sxx == 0.0) return fitcode::kSingular;
    LineFit out;
    out.Slope = sxy / sxx;
    out.Intercept = my - out.Slope * mx;
    if (!std::isfinite(out.Slope) || !std::isfinite(out.Intercept)) return fitcode::kBadValue;
    out.Residuals.resize(y.size());
    for (std::size_t i = 0; i < y.size(); ++i) out.Residuals[i] = y[i] - (out.Intercept + out.Slope * x[i]);
    if (syy > 0.0) {
        // A line through two points fits them exactly; say so without rounding noise.
        out.Correlation = y.size() == 2 ? 1.0 : std::min(1.0, std::fabs(sxy) / std::sqrt(sxx * syy));
    }
    out.Observations = static_cast<std::int32_t>(y.size());
    fit = std::move(out);
    return 0;
}

std::int32_t ColumnMeanSD(std::span<const double> values, double& mean, double& sd) {
    if (values.empty() || !AllFinite(values)) return fitcode::kBadValue;
    const double m = Mean(values);
    double ss = 0.0;
    for (double v : values) ss += (v - m) * (v - m);
    mean = m;
    sd = values.size() < 2 ? 0.0 : std::sqrt(ss / static_cast<double>(values.size() - 1));
    // Threshold cycles and readings are single-precision figures: replicates that
    // read alike differ only in their last bits or in the rounding of the sum.
    constexpr double kSinglePrecisionNoise = 16.0 * std::numeric_limits<float>::epsilon();
    if (sd <= kSinglePrecisionNoise * std::fabs(m)) sd = 0.0;
    return 0;
}

}  // namespace analysis
