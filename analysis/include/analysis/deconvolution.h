// Dye deconvolution: the response matrix of a well's dyes through their filter
// pairs is inverted and scaled, and each composite reading vector is multiplied by
// it to give one pure value per dye. Matrices are lists of n x n doubles in row
// order, element (i, j) at i * n + j.
#pragma once

#include "analysis/analysis_records.h"

#include <cstdint>
#include <string>
#include <vector>

namespace analysis::modDeconvolutionLayer {

// A deconvolution matrix is the inverse response matrix times this.
inline constexpr double kDeconScale = 5000.0;
// Largest deviation of the product of a matrix and its inverse from the identity.
inline constexpr double kInverseTolerance = 0.0001;

// 0 and the inverse of the n x n matrix `a`; 1153 when it has none (singular or
// not finite), 9 when `a` does not hold n x n elements.
std::int32_t InvertResponseMatrix(std::vector<double>& inverse, const std::vector<double>& a, std::int16_t n);

// What the matrix diagnostics lines show of a well: its dyes' names and, per
// row, its filter pair as excitation "_!_" emission.
struct MatrixLabels {
    std::vector<std::string> fluorNames;
    std::vector<std::string> filterPairKeys;
};

// 0, or 1154 when a * inverse differs from the identity by more than `tolerance`
// in any element (bounds included). Logs the three matrices.
std::int32_t ValidateMatrixInverse(const std::vector<double>& a, const std::vector<double>& inverse,
                                   std::int16_t n, double tolerance, const MatrixLabels& labels,
                                   std::int32_t inversionStatus);
void NormalizeDeconMatrix(std::vector<double>& matrix);
// The lines of one matrix block: the text alone when n < 2.
void GenerateMatrixDiagnostic(const std::vector<double>& matrix, std::int16_t n, const MatrixLabels& labels,
                              const std::string& text);
// The scaled deconvolution matrix of a response matrix: 1 / a for one dye (1154 for
// 0), else the checked inverse; the status of the inversion or of its check.
std::int32_t ComputeDeconMatrixFromResponse(std::vector<double>& matrix, const std::vector<double>& a,
                                            std::int16_t n, const MatrixLabels& labels);
// pure(i) = sum over j of w(i, j) * c(j), in that order.
void DeconvolveCompositeCountVector(std::vector<double>& pure, const std::vector<double>& composite,
                                    const std::vector<double>& w, std::int16_t n);

// Well factors of one dye layer (filter pair index p) from the composite data of the
// first `count` sets: one per well of the layer, normalised to mean 1. 0, 1272 (no
// data) or 1234 (zero mean, a factor not above 0, or max/min above the limit: the
// persistent limit for mode 3, else the dynamic one).
struct WellFactorLimits {
    float maxPersistentRatio = 4.0f;
    float maxDynamicRatio = 4.0f;
};
// The limits of the thermal-cycler settings file, 4.0 each when missing.
WellFactorLimits ReadWellFactorLimits();
std::int32_t ExtractWellFactorDataList(std::vector<float>& factors, const std::vector<DCSRec>& sets,
                                       std::int32_t count, std::int16_t p, std::int16_t wellCount,
                                       std::int16_t mode, bool fault, const WellFactorLimits& limits);

}  // namespace analysis::modDeconvolutionLayer
