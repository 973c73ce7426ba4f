// Numeric helpers of the analysis, chart and run code: powers of ten, the data
// list smoothing filters, means, set operations on well lists, binary searches,
// range and membership tests and small sorts.
//
// Lists are zero-based; an empty list stands for one that was never sized. Output
// lists are sized by the routine that fills them. Routines with a status answer 0
// or a number; those that trap their failures report them under their own name
// (ErrorHandler) and then answer the failure's number.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace common {

namespace modMathUtil {

// result := 10^x; 1150 on overflow (result untouched, nothing reported).
std::int32_t AntiLog10(double& result, double x);
// result := log10(x); 1147 for x <= 0 (result untouched, nothing reported).
std::int32_t Log10(double& result, double x);

// The mean of `count` elements from `start`; count 0 leaves `mean` untouched.
std::int32_t FdlFilterArithmeticMean(double& mean, std::span<const double> list, std::int32_t start,
                                     std::int32_t count);

// Smoothing of a data list: mode 1 trailing mean of `width`, mode 2 pull towards
// the list's mean, mode 3 centred boxcar of odd `width` (even widths drop one;
// below 3 answers 1005 with an unchanged copy). Any other mode answers 1013 with a
// zeroed output.
std::int32_t FdlFilterDataList(std::vector<double>& output, std::span<const double> input, std::int16_t mode,
                               std::int32_t width);

// output(i) := (weight * mean + input(i)) / (weight + 1) for weight > 0, else
// input(i), over the indexes of the output (which the caller has sized).
std::int32_t FdlFilterWeightedMean(std::vector<double>& output, std::span<const double> input, double weight);

// The mean of all elements; 0 for an empty list.
double MatMean(std::span<const double> list);

// Elements of A (all of it) that are not in B, in A's order. With countA or countB
// at most 0 the output is all of A and the count is countA. At least one element
// is kept; with count 0 it is not part of the result.
std::int32_t SetDifferenceAMinusBInt(std::vector<std::int16_t>& output, std::int32_t& outputCount,
                                     std::span<const std::int16_t> a, std::int32_t countA,
                                     std::span<const std::int16_t> b, std::int32_t countB);

// The first countA elements of A with those of the first countB of B not in A,
// sorted ascending without repeats. The count is the output's length; two empty
// inputs give an empty output.
std::int32_t SetUnionAOrBInt(std::vector<std::int16_t>& output, std::int32_t& outputCount,
                             std::span<const std::int16_t> a, std::int32_t countA,
                             std::span<const std::int16_t> b, std::int32_t countB);

}  // namespace modMathUtil

namespace modGenUtil {

// In an ascending list: the last index whose value is <= x (LB) or the first whose
// value is >= x (UB). False, index untouched, when x lies beyond the list's end on
// that side, and when the search fails (an empty list).
bool BinSearchLBDouble(std::span<const double> list, double x, std::int32_t& index);
bool BinSearchUBDouble(std::span<const double> list, double x, std::int32_t& index);

// True when a * scale and b * scale round (halves to even) to the same 32-bit
// integer; False, after a report, when a product is beyond that range.
bool CompareEqualDouble(double a, double b, std::int32_t scale);

inline bool InRangeDouble(double value, double low, double high) {
    return low <= value && value <= high;
}
inline bool InRangeInt(std::int16_t value, std::int16_t low, std::int16_t high) {
    return low <= value && value <= high;
}
inline bool InRangeLong(std::int32_t value, std::int32_t low, std::int32_t high) {
    return low <= value && value <= high;
}
inline double MaxDouble(double a, double b) {
    return a > b ? a : b;
}
inline std::int16_t MaxInt(std::int16_t a, std::int16_t b) {
    return b < a ? a : b;
}
inline std::int32_t MaxLong(std::int32_t a, std::int32_t b) {
    return b < a ? a : b;
}
inline double MinDouble(double a, double b) {
    return a >= b ? b : a;
}
inline std::int16_t MinInt(std::int16_t a, std::int16_t b) {
    return a < b ? a : b;
}
inline std::int32_t MinLong(std::int32_t a, std::int32_t b) {
    return a < b ? a : b;
}

// Every argument (ascending) matched by its own element of the ascending list;
// False for no arguments.
bool IsArgumentListInSortedListInt(std::span<const std::int16_t> list,
                                   std::span<const std::int16_t> arguments);
// Every argument equal to some element of the list; False for no arguments.
bool IsArgumentListInUnsortedListLong(std::span<const std::int32_t> list,
                                      std::span<const std::int32_t> arguments);
// Scans the ascending list up to the first element >= value; `index` is left where
// the scan stopped (the list's length when every element is smaller).
bool IsInSortedListInt(std::int16_t& index, std::span<const std::int16_t> list, std::int16_t value);
// Scans the whole list; `index` is the first equal element or the list's length.
bool IsInUnsortedListInt(std::int32_t& index, std::span<const std::int16_t> list, std::int16_t value);

// The input without elements equal to their predecessor.
void RemoveDuplicateElementsInt(std::vector<std::int16_t>& output, std::span<const std::int16_t> input);
// Exchange sort in place: order 1 ascending, any other descending.
void SortListInt(std::vector<std::int16_t>& list, std::int16_t order);

}  // namespace modGenUtil

}  // namespace common
