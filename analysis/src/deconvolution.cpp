/*
 * Turns response matrices into deconvolution matrices, applies such matrices to composite
 * readings, and derives relative well factors. A response matrix is inverted, multiplied back to
 * check for the identity, written to the diagnostics and only then scaled; a single dye needs just
 * a reciprocal. Matrices travel as flat row-major vectors of n * n values, so element (i, j) is at
 * i * n + j. Well factors are computed separately from the composite data of several sets and
 * tested against limits passed in by the caller.
 */
#include "analysis/deconvolution.h"

#include "common/diagnostics.h"
#include "common/failure.h"
#include "common/raisers.h"
#include "kessrin/api.h"
#include "platform/vbnum.h"

#include <Eigen/Dense>

#include <cmath>
#include <stdexcept>

namespace analysis::modDeconvolutionLayer {

namespace {

using Matrix = Eigen::Matrix<double, Eigen::Dynamic, Eigen::Dynamic, Eigen::RowMajor>;

// The size must match exactly, 9 values for n = 3, because Eigen::Map reads from the bare pointer
// without a check. The row-major type matters too: Eigen's default column order would yield the
// transpose.
Matrix ToMatrix(const std::vector<double>& v, std::int16_t n) {
    if (n < 1 || v.size() != static_cast<std::size_t>(n) * static_cast<std::size_t>(n)) {
        throw std::out_of_range("Subscript out of range");
    }
    return Eigen::Map<const Matrix>(v.data(), n, n);
}

// A NaN fails both comparisons and so counts as out of range.
bool InRange(double x, double low, double high) {
    return x >= low && x <= high;
}

}  // namespace

std::int32_t InvertResponseMatrix(std::vector<double>& inverse, const std::vector<double>& a,
                                  std::int16_t n) {
    return common::Trapped("InvertResponseMatrix", [&]() -> std::int32_t {
        const Matrix m = ToMatrix(a, n);
        // Zero-filled ahead of the tests, so that a 1153 still leaves n * n values which
        // ValidateMatrixInverse can multiply and print.
        inverse.assign(static_cast<std::size_t>(n) * static_cast<std::size_t>(n), 0.0);
        if (!m.allFinite()) return 1153;
        const Eigen::FullPivLU<Matrix> lu(m);
        if (!lu.isInvertible()) return 1153;
        const Matrix inv = lu.inverse();
        // Inverting a nearly singular matrix can overflow even though the pivots passed, hence a
        // second finiteness test.
        if (!inv.allFinite()) return 1153;
        Eigen::Map<Matrix>(inverse.data(), n, n) = inv;
        return 0;
    });
}

// An n below 2 prints text alone, which is how callers write captions; from 2 up, text is ignored
// and the matrix is printed. labels must then hold at least n names and n keys.
void GenerateMatrixDiagnostic(const std::vector<double>& matrix, std::int16_t n, const MatrixLabels& labels,
                              const std::string& text) {
    common::TrappedVoid("GenerateMatrixDiagnostic", [&] {
        if (n < 2) {
            common::AddDiagnosticLine(text);
            return;
        }
        std::string heading(22, ' ');
        for (std::int16_t k = 0; k < n; ++k)
            heading += labels.fluorNames.at(static_cast<std::size_t>(k)) + std::string(8, ' ');
        common::AddDiagnosticLine(heading);
        for (std::int16_t i = 0; i < n; ++i) {
            std::string line = labels.filterPairKeys.at(static_cast<std::size_t>(i));
            for (std::int16_t j = 0; j < n; ++j) {
                line += " " +
                        platform::vb::Format(matrix.at(static_cast<std::size_t>(i * n + j)), "0.000000E+000");
            }
            common::AddDiagnosticLine(line);
        }
    });
}

// Writes the diagnostics whether or not the check passes; product lives outside the lambda so that
// a failing one can still be shown. Bounds are inclusive: with a tolerance of 0.01, a diagonal
// 0.995 passes and an off-diagonal 0.02 gives 1154.
std::int32_t ValidateMatrixInverse(const std::vector<double>& a, const std::vector<double>& inverse,
                                   std::int16_t n, double tolerance, const MatrixLabels& labels,
                                   std::int32_t inversionStatus) {
    std::vector<double> product;
    const std::int32_t result = common::Trapped("ValidateMatrixInverse", [&]() -> std::int32_t {
        const Matrix p = ToMatrix(a, n) * ToMatrix(inverse, n);
        product.assign(p.data(), p.data() + p.size());
        for (std::int16_t i = 0; i < n; ++i) {
            for (std::int16_t j = 0; j < n; ++j) {
                const double x = p(i, j);
                const bool ok =
                    i == j ? InRange(x, 1.0 - tolerance, 1.0 + tolerance) : InRange(x, -tolerance, tolerance);
                if (!ok) return 1154;
            }
        }
        return 0;
    });
    GenerateMatrixDiagnostic(a, 1, labels, "Starting matrix.");
    GenerateMatrixDiagnostic(a, n, labels, "");
    GenerateMatrixDiagnostic(a, 1, labels, " ");
    GenerateMatrixDiagnostic(a, 1, labels, "Inverse matrix. RC = " + std::to_string(inversionStatus));
    GenerateMatrixDiagnostic(inverse, n, labels, "");
    GenerateMatrixDiagnostic(a, 1, labels, " ");
    GenerateMatrixDiagnostic(a, 1, labels, "Product matrix.  RC = " + std::to_string(result));
    if (product.size() == static_cast<std::size_t>(n) * static_cast<std::size_t>(n)) {
        GenerateMatrixDiagnostic(product, n, labels, "");
    }
    GenerateMatrixDiagnostic(a, 1, labels, " ");
    return result;
}

void NormalizeDeconMatrix(std::vector<double>& matrix) {
    for (double& x : matrix) x *= kDeconScale;
}

std::int32_t ComputeDeconMatrixFromResponse(std::vector<double>& matrix, const std::vector<double>& a,
                                            std::int16_t n, const MatrixLabels& labels) {
    std::int32_t status = 0;
    if (n == 1) {
        if (a.size() != 1) return 9;
        // Zero has no reciprocal, so the single-dye case rejects it with the validation status
        // 1154.
        if (a[0] == 0.0 || !std::isfinite(a[0])) return 1154;
        matrix.assign(1, 1.0 / a[0]);
    } else {
        status = InvertResponseMatrix(matrix, a, n);
        const std::int32_t v = ValidateMatrixInverse(a, matrix, n, kInverseTolerance, labels, status);
        // An inversion failure keeps its own status, so 1153 is not replaced by the 1154 that its
        // zero matrix causes.
        if (status == 0) status = v;
    }
    // Scaling must follow the validation, which compares the product of a and the unscaled inverse
    // with the identity.
    if (status == 0) NormalizeDeconMatrix(matrix);
    return status;
}

// Multiplies row by row: w {2, -1, 0, 1} with composite {30, 10} gives pure {50, 10}. pure is
// cleared first, so it must not be the same vector as composite.
void DeconvolveCompositeCountVector(std::vector<double>& pure, const std::vector<double>& composite,
                                    const std::vector<double>& w, std::int16_t n) {
    common::TrappedVoid("DeconvolveCompositeCountVector", [&] {
        pure.assign(static_cast<std::size_t>(std::max<std::int16_t>(n, 0)), 0.0);
        for (std::int16_t i = 0; i < n; ++i) {
            double sum = 0.0;
            for (std::int16_t j = 0; j < n; ++j) {
                sum += w.at(static_cast<std::size_t>(i * n + j)) * composite.at(static_cast<std::size_t>(j));
            }
            pure[static_cast<std::size_t>(i)] = sum;
        }
    });
}

WellFactorLimits ReadWellFactorLimits() {
    WellFactorLimits limits;
    const auto read = kessrin::Kessrin().TcbReadWellFactorControlValues2;
    // Without the entry point, limits keeps the values it was constructed with.
    if (read != nullptr) {
        std::int16_t selection = 0;
        std::int16_t applyPersistent = 0;
        read(&selection, &limits.maxPersistentRatio, &limits.maxDynamicRatio, &applyPersistent);
    }
    return limits;
}

// Sums each well's readings over the sets and divides by the mean of those sums. Sums of 90, 100
// and 110 give factors 0.9, 1.0 and 1.1 and a ratio of about 1.22, which must not exceed the limit
// chosen by mode.
std::int32_t ExtractWellFactorDataList(std::vector<float>& factors, const std::vector<DCSRec>& sets,
                                       std::int32_t count, std::int16_t p, std::int16_t wellCount,
                                       std::int16_t mode, bool fault, const WellFactorLimits& limits) {
    return common::Trapped("ExtractWellFactorDataList", [&]() -> std::int32_t {
        const char* name = "ExtractWellFactorDataList";
        const float limit = mode == 3 ? limits.maxPersistentRatio : limits.maxDynamicRatio;
        const std::int16_t n = wellCount;
        factors.assign(static_cast<std::size_t>(std::max<std::int16_t>(n, 0)), 0.0f);
        std::int64_t total = 0;
        for (std::int32_t d = 0; d < count; ++d) {
            const auto& wells = sets.at(static_cast<std::size_t>(d))
                                    .CompositeMasterRecList.at(static_cast<std::size_t>(p))
                                    .CompositeWellDataRecList;
            for (std::int16_t w = 0; w < n; ++w) {
                const CompositeWellDataRec& rec = wells.at(static_cast<std::size_t>(w));
                for (std::int32_t e = 0; e < rec.Population; ++e) {
                    factors[static_cast<std::size_t>(w)] +=
                        static_cast<float>(rec.ResultRFUList.at(static_cast<std::size_t>(e)).Value);
                }
            }
            if (n > 0) total += wells.at(0).Population;
        }
        if (total <= 0 || n <= 0) {
            common::modRaiseErr::Raise_ERROR_WELL_FACTOR_DATA_EMPTY(name, p, fault);
            return 1272;
        }
        double sum = 0.0;
        for (float f : factors) sum += f;
        const double mean = sum / n;
        if (mean == 0.0) {
            common::modRaiseErr::Raise_ERROR_WELL_FACTOR(name, p, {}, false, false, 0.0f, 0.0f, fault);
            return 1234;
        }
        // Positive factors average 1, so the lowest is about 1 at most and replaces the starting
        // 100.
        float lowest = 100.0f;
        float highest = 0.0f;
        std::vector<std::int16_t> bad;
        for (std::int16_t w = 0; w < n; ++w) {
            float& f = factors[static_cast<std::size_t>(w)];
            f = static_cast<float>(f / mean);
            lowest = std::min(lowest, f);
            highest = std::max(highest, f);
            // Written as a negation so that NaN is caught too. Failing wells are collected first,
            // so that one error can name them together.
            if (!(f > 0.0f)) bad.push_back(w);
        }
        if (!bad.empty()) {
            common::modRaiseErr::Raise_ERROR_WELL_FACTOR(name, p, bad, true, false, 0.0f, 0.0f, fault);
            return 1234;
        }
        // With the nonpositive factors already rejected, lowest is above zero here.
        const float ratio = highest / lowest;
        if (ratio > limit) {
            common::modRaiseErr::Raise_ERROR_WELL_FACTOR(name, p, {}, false, true, ratio, limit, fault);
            return 1234;
        }
        return 0;
    });
}

}  // namespace analysis::modDeconvolutionLayer
