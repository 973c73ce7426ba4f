/*
 * Provides numeric helpers in two groups that lean on each other: logarithms, smoothing filters
 * and set operations on one side, searches, comparisons and sorting of lists on the other. Most
 * functions run their body inside Trapped and hand results back through reference parameters, with
 * a status code or a bool as the return value. The set operations use the list searches, and the
 * union also relies on sorting before duplicates are removed. The searches on sorted lists expect
 * ascending order and do not check it.
 */
#include "common/math_utils.h"

#include "common/checked_index.h"
#include "common/failure.h"

#include <cmath>

namespace common {

using detail::At;
using detail::UBound;

namespace modMathUtil {

// Computes 10 to the power x as exp(x * ln 10). For x = 400 that overflows to infinity, so 1150 is
// returned and result keeps its old value; x = -400 underflows to 0 and counts as success.
std::int32_t AntiLog10(double& result, double x) {
    double r = std::exp(std::log(10.0) * x);
    if (!std::isfinite(r)) return 1150;
    result = r;
    return 0;
}

std::int32_t Log10(double& result, double x) {
    // Written as !(x > 0) so that NaN is refused together with zero and negatives; infinity needs
    // the second test. result is untouched on refusal.
    if (!(x > 0) || !std::isfinite(x)) return 1147;
    result = std::log(x) / std::log(10.0);
    return 0;
}

namespace {

// The mean without a trap of its own, for the filters' inner loops.
std::int32_t arithmeticMean(double& mean, std::span<const double> list, std::int64_t start,
                            std::int64_t count) {
    // A count of 0 leaves mean as the caller had it, which avoids a division by zero.
    if (count == 0) return 0;
    double sum = 0;
    for (std::int64_t i = start; i <= start + count - 1; ++i) sum += At(list, i);
    mean = sum / static_cast<double>(count);
    return 0;
}

// Pulls each value towards the mean of the whole input. With weight 2 and input 0, 3, 6 the mean
// is 3, and the output is (6 + 0) / 3 = 2, then 3, then 4. A weight of 0 or less copies the input.
// The loop runs over output, so the caller sizes it beforehand.
std::int32_t weightedMean(std::vector<double>& output, std::span<const double> input, double weight) {
    double m = MatMean(input);
    for (std::size_t i = 0; i < output.size(); ++i) {
        double v = At(input, static_cast<std::int64_t>(i));
        output[i] = weight > 0 ? (weight * m + v) / (weight + 1) : v;
    }
    return 0;
}

}  // namespace

std::int32_t FdlFilterArithmeticMean(double& mean, std::span<const double> list, std::int32_t start,
                                     std::int32_t count) {
    return Trapped("FdlFilterArithmeticMean", [&] { return arithmeticMean(mean, list, start, count); });
}

std::int32_t FdlFilterWeightedMean(std::vector<double>& output, std::span<const double> input,
                                   double weight) {
    return Trapped("FdlFilterWeightedMean", [&] { return weightedMean(output, input, weight); });
}

// Mode 1 is a trailing mean, mode 2 the weighted mean with weight 2, mode 3 a centred mean. The
// input must not be a view of output, because output is overwritten before the input is read.
std::int32_t FdlFilterDataList(std::vector<double>& output, std::span<const double> input, std::int16_t mode,
                               std::int32_t width) {
    return Trapped("FdlFilterDataList", [&]() -> std::int32_t {
        const std::int64_t ub = UBound(input);
        if (ub < 0) throw std::out_of_range("empty input");
        output.assign(input.size(), 0.0);
        switch (mode) {
            case 1: {
                output[0] = input[0];
                for (std::int64_t i = 1; i <= ub; ++i) {
                    // The window ends at i and grows until it holds width values. For width 3 and
                    // input 1, 2, 3, 4 the output is 1, 1.5, 2, 3: i = 1 averages two values, i =
                    // 3 averages those at 1 to 3.
                    std::int64_t start = i < width - 1 ? 0 : i - width + 1;
                    std::int64_t count = i < width - 1 ? i + 1 : width;
                    std::int32_t status =
                        arithmeticMean(output[static_cast<std::size_t>(i)], input, start, count);
                    if (status != 0) return status;
                }
                return 0;
            }
            case 2:
                return FdlFilterWeightedMean(output, input, 2);
            case 3: {
                // The copy supplies the first and last values, which the loop below never reaches,
                // and is what output holds when a width under 3 is refused with 1005.
                output.assign(input.begin(), input.end());
                if (width < 3) return 1005;
                // A centred window needs an odd width, so 4 becomes 3.
                if (width % 2 == 0) --width;
                for (std::int64_t i = 1; i <= ub - 1; ++i) {
                    std::int64_t half = (width - 1) / 2;
                    // Near either end the half-width shrinks so that the window stays symmetric
                    // and inside the list. With six values and width 5, i = 1 and i = 4 get half =
                    // 1 and average three values, while i = 2 and i = 3 average five.
                    if (i < half) half = i;
                    if (i > ub - half) half = ub - i;
                    std::int32_t status = FdlFilterArithmeticMean(output[static_cast<std::size_t>(i)], input,
                                                                  static_cast<std::int32_t>(i - half),
                                                                  static_cast<std::int32_t>(2 * half + 1));
                    if (status != 0) return status;
                }
                return 0;
            }
            default:
                return 1013;
        }
    });
}

// An empty list gives 0.
double MatMean(std::span<const double> list) {
    double mean = 0;
    Trapped("MatMean", [&] {
        if (list.empty()) return 0;
        double sum = 0;
        for (double v : list) sum += v;
        mean = sum / static_cast<double>(list.size());
        return 0;
    });
    return mean;
}

// Keeps the values of a that b lacks, in their order and with their repeats. Go by outputCount,
// not by the size of output: 1, 2, 3 minus 2 gives 1, 3 and a count of 2, but 2 minus 2 gives a
// count of 0 with one zero element left.
std::int32_t SetDifferenceAMinusBInt(std::vector<std::int16_t>& output, std::int32_t& outputCount,
                                     std::span<const std::int16_t> a, std::int32_t countA,
                                     std::span<const std::int16_t> b, std::int32_t countB) {
    return Trapped("SetDifferenceAMinusBInt", [&] {
        output.assign(a.size(), 0);
        if (countA <= 0 || countB <= 0) {
            output.assign(a.begin(), a.end());
            outputCount = countA;
        } else {
            std::int32_t n = 0;
            for (std::int16_t value : a) {
                std::int32_t where = 0;
                if (!modGenUtil::IsInUnsortedListInt(where, b, value))
                    output[static_cast<std::size_t>(n++)] = value;
            }
            outputCount = n;
        }
        // Leaves at least one element even when outputCount is 0.
        output.resize(static_cast<std::size_t>(modGenUtil::MaxLong(0, outputCount - 1)) + 1);
        return 0;
    });
}

// For a = 3, 1 and b = 1, 2 the joined list is 3, 1, 2 and the output 1, 2, 3. The search in a
// only spares repeats between the lists; repeats within one list go in the last step.
std::int32_t SetUnionAOrBInt(std::vector<std::int16_t>& output, std::int32_t& outputCount,
                             std::span<const std::int16_t> a, std::int32_t countA,
                             std::span<const std::int16_t> b, std::int32_t countB) {
    return Trapped("SetUnionAOrBInt", [&] {
        std::vector<std::int16_t> joined;
        for (std::int32_t i = 0; i < countA; ++i) joined.push_back(At(a, i));
        for (std::int32_t i = 0; i < countB; ++i) {
            std::int16_t value = At(b, i);
            std::int32_t where = 0;
            if (countA <= 0 || !modGenUtil::IsInUnsortedListInt(where, a, value)) joined.push_back(value);
        }
        if (joined.empty()) {
            // Nothing in either list: an empty union rather than a failure.
            output.clear();
            outputCount = 0;
            return 0;
        }
        // Sorting has to come first, since the duplicate removal compares neighbours only.
        modGenUtil::SortListInt(joined, 1);
        modGenUtil::RemoveDuplicateElementsInt(output, joined);
        outputCount = static_cast<std::int32_t>(output.size());
        return 0;
    });
}

}  // namespace modMathUtil

namespace modGenUtil {

namespace {

// The common descent of both searches; answers the last midpoint and whether x was met.
std::int64_t descend(std::span<const double> list, double x, bool& found) {
    std::int64_t lo = 0;
    std::int64_t hi = UBound(list);
    std::int64_t mid = 0;
    found = false;
    do {
        // A midpoint on a half goes to the even neighbour under the default rounding mode: bounds
        // 0 and 3 give 2, bounds 0 and 1 give 0. A miss moves lo or hi past mid, so the range
        // shrinks each time and the loop ends.
        mid = static_cast<std::int64_t>(std::nearbyint(static_cast<double>(lo) + (hi - lo) / 2.0));
        double v = At(list, mid);
        if (v < x) {
            lo = mid + 1;
        } else if (v > x) {
            hi = mid - 1;
        } else {
            found = true;
        }
    } while (!found && lo <= hi);
    return mid;
}

}  // namespace

// Finds the last element not above x. In 1, 3, 5 with x = 4 the descent ends at index 2; 5 is too
// large, so the answer is index 1. With x = 0 there is no such element: the result is false and
// index is untouched.
bool BinSearchLBDouble(std::span<const double> list, double x, std::int32_t& index) {
    bool result = true;
    if (Trapped("BinSearchLBDouble", [&] {
            bool found = false;
            std::int64_t mid = descend(list, x, found);
            if (found || At(list, mid) < x) {
                index = static_cast<std::int32_t>(mid);
            } else if (mid == 0) {
                result = false;
            } else if (At(list, mid - 1) <= x) {
                index = static_cast<std::int32_t>(mid - 1);
            }
            return 0;
        }) != 0) {
        return false;
    }
    return result;
}

// The mirror of BinSearchLBDouble: the first element not below x. In 1, 3, 5 with x = 2 the
// descent ends at index 0, so the answer is index 1; x = 9 gives false.
bool BinSearchUBDouble(std::span<const double> list, double x, std::int32_t& index) {
    bool result = true;
    if (Trapped("BinSearchUBDouble", [&] {
            bool found = false;
            std::int64_t mid = descend(list, x, found);
            if (found || At(list, mid) > x) {
                index = static_cast<std::int32_t>(mid);
            } else if (mid >= UBound(list)) {
                result = false;
            } else if (At(list, mid + 1) >= x) {
                index = static_cast<std::int32_t>(mid + 1);
            }
            return 0;
        }) != 0) {
        return false;
    }
    return result;
}

// Compares after scaling and rounding, not by distance. At scale 1000, 1.234 and 1.2341 are equal,
// yet 1.2344 and 1.2346 differ, as they round to 1234 and 1235.
bool CompareEqualDouble(double a, double b, std::int32_t scale) {
    bool equal = false;
    Trapped("CompareEqualDouble", [&] {
        equal = detail::RoundToInt<std::int32_t>(a * scale) == detail::RoundToInt<std::int32_t>(b * scale);
        return 0;
    });
    return equal;
}

// Walks both lists once, so the arguments must ascend too. A match uses up its list entry: 2, 2 is
// not found in 1, 2, 4. An empty argument list answers false.
bool IsArgumentListInSortedListInt(std::span<const std::int16_t> list,
                                   std::span<const std::int16_t> arguments) {
    bool result = false;
    Trapped("IsArgumentListInSortedListInt", [&] {
        std::size_t position = 0;
        for (std::int16_t argument : arguments) {
            bool matched = false;
            while (position < list.size() && list[position] <= argument) {
                if (list[position++] == argument) {
                    matched = true;
                    break;
                }
            }
            result = matched;
            if (!matched) break;
        }
        return 0;
    });
    return result;
}

// Rescans the list for each argument, so order is free and a repeated argument may match the same
// element. No arguments answers false.
bool IsArgumentListInUnsortedListLong(std::span<const std::int32_t> list,
                                      std::span<const std::int32_t> arguments) {
    bool result = false;
    Trapped("IsArgumentListInUnsortedListLong", [&] {
        for (std::int32_t argument : arguments) {
            result = false;
            for (std::int32_t element : list) {
                if (element == argument) {
                    result = true;
                    break;
                }
            }
            if (!result) break;
        }
        return 0;
    });
    return result;
}

// When the value is missing, index is where it would be inserted: 4 in 1, 3, 5 gives false and 2.
bool IsInSortedListInt(std::int16_t& index, std::span<const std::int16_t> list, std::int16_t value) {
    bool result = false;
    Trapped("IsInSortedListInt", [&] {
        std::size_t i = 0;
        while (i < list.size() && list[i] < value) ++i;
        result = i < list.size() && list[i] == value;
        index = detail::RoundToInt<std::int16_t>(static_cast<double>(i));
        return 0;
    });
    return result;
}

// When the value is missing, index is the size of the list.
bool IsInUnsortedListInt(std::int32_t& index, std::span<const std::int16_t> list, std::int16_t value) {
    bool result = false;
    Trapped("IsInUnsortedListInt", [&] {
        std::size_t i = 0;
        while (i < list.size() && list[i] != value) ++i;
        result = i < list.size();
        index = static_cast<std::int32_t>(i);
        return 0;
    });
    return result;
}

// Drops an element equal to the one before it, so the input must be sorted for a full clean-up,
// and it must not be empty because element 0 seeds the result. Collecting in kept lets the input
// be a view of output.
void RemoveDuplicateElementsInt(std::vector<std::int16_t>& output, std::span<const std::int16_t> input) {
    Trapped("RemoveDuplicateElementsInt", [&] {
        std::vector<std::int16_t> kept{At(input, 0)};
        for (std::size_t i = 1; i < input.size(); ++i) {
            if (input[i] != input[i - 1]) kept.push_back(input[i]);
        }
        output = std::move(kept);
        return 0;
    });
}

void SortListInt(std::vector<std::int16_t>& list, std::int16_t order) {
    Trapped("SortListInt", [&] {
        bool swapped = true;
        while (swapped) {
            swapped = false;
            for (std::size_t j = 0; j + 1 < list.size(); ++j) {
                // Order 1 sorts ascending, other values descending. The comparison is strict:
                // swapping equal neighbours would keep swapped true and the loop would never end.
                bool outOfOrder = order == 1 ? list[j + 1] < list[j] : list[j] < list[j + 1];
                if (outOfOrder) {
                    std::swap(list[j], list[j + 1]);
                    swapped = true;
                }
            }
        }
        return 0;
    });
}

}  // namespace modGenUtil

}  // namespace common
