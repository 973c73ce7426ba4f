/*
 * Checks the numeric helpers, mostly through tables of input and expected result. Many of them
 * return a status, with 0 for success, and write the answer to their first argument. Bad arguments
 * may come back as a plain status, while an index outside a list is reported as fault 9 under the
 * name of the function, which the tests read from the captured log. Several tests fill the output
 * with an odd value first, to show whether a call wrote to it or left it alone.
 */
#include "common/math_utils.h"
#include "capture.h"

#include <gtest/gtest.h>
#include <cmath>
#include <limits>

using namespace common;
using common::testing::Capture;
using Ints = std::vector<std::int16_t>;
using Doubles = std::vector<double>;

namespace {

void ExpectNear(const Doubles& actual, const Doubles& expected) {
    // Stops the loop from indexing past the shorter list. It leaves only this helper; the calling
    // test goes on.
    ASSERT_EQ(actual.size(), expected.size());
    for (std::size_t i = 0; i < actual.size(); ++i) EXPECT_NEAR(actual[i], expected[i], 1e-12) << i;
}

}  // namespace

TEST(PowersOfTen, ResultsAndFailures) {
    double r = -1;
    EXPECT_EQ(modMathUtil::AntiLog10(r, 2), 0);
    EXPECT_NEAR(r, 100, 1e-9);
    EXPECT_EQ(modMathUtil::Log10(r, 1000), 0);
    EXPECT_NEAR(r, 3, 1e-12);
    r = 42;
    // Ten to the power 400 is beyond the range of a double, so the call answers 1150 and r keeps
    // its 42.
    EXPECT_EQ(modMathUtil::AntiLog10(r, 400), 1150);
    EXPECT_EQ(r, 42);
    EXPECT_EQ(modMathUtil::Log10(r, 0), 1147);
    EXPECT_EQ(modMathUtil::Log10(r, -3), 1147);
    EXPECT_EQ(r, 42);
}

TEST(FdlFilterDataList, Table) {
    // The mean of 3, 4 and 10, expected at the fourth position in mode 3.
    const double third = 17.0 / 3.0;
    // Mode 1 averages each element with those before it: at width 3 the second is (1 + 2) / 2 =
    // 1.5 and the last (3 + 4 + 5) / 3 = 4. Mode 2 agrees with weights that fall with distance:
    // the first of 0, 3, 6 is (3*0 + 2*3 + 1*6) / 6 = 2. Mode 3 centres its window and narrows it
    // near the ends, so width 5 gives (1 + 2 + 3 + 4 + 10) / 5 = 4 in the middle but leaves 1 and
    // 10 alone. Width 4 acts as 3.
    struct Case {
        Doubles input;
        std::int16_t mode;
        std::int32_t width;
        std::int32_t status;
        Doubles output;
    } cases[] = {
        {{1, 2, 3, 4, 5}, 1, 3, 0, {1, 1.5, 2, 3, 4}},
        {{1, 2, 3, 4, 5}, 1, 1, 0, {1, 2, 3, 4, 5}},
        {{0, 3, 6}, 2, 0, 0, {2, 3, 4}},
        {{1, 2, 3, 4, 10}, 3, 4, 0, {1, 2, 3, third, 10}},
        {{1, 2, 3, 4, 10}, 3, 5, 0, {1, 2, 4, third, 10}},
        {{1, 2, 3, 4, 10}, 3, 2, 1005, {1, 2, 3, 4, 10}},
        {{1, 2, 3, 4, 10}, 7, 3, 1013, {0, 0, 0, 0, 0}},
        {{5}, 3, 3, 0, {5}},
    };
    Capture capture;
    for (const auto& c : cases) {
        // One element of 99 shows that the function sets the size itself. On 1005 the output is a
        // copy of the input, on 1013 it is zeros of the same length.
        Doubles output{99};
        EXPECT_EQ(modMathUtil::FdlFilterDataList(output, c.input, c.mode, c.width), c.status)
            << "mode " << c.mode << " width " << c.width;
        ExpectNear(output, c.output);
    }
    // The statuses 1005 and 1013 are returned quietly, without a box or a log line.
    EXPECT_TRUE(capture.boxes().empty());
    EXPECT_TRUE(capture.sink.lines.empty());
}

TEST(FdlFilterDataList, EmptyInputIsReportedAsSubscriptFault) {
    Capture capture;
    Doubles output;
    EXPECT_EQ(modMathUtil::FdlFilterDataList(output, Doubles{}, 1, 3), 9);
    ASSERT_FALSE(capture.sink.lines.empty());
    EXPECT_EQ(capture.sink.lines[0], "FdlFilterDataList: System Error = 9");
}

TEST(Means, Table) {
    const Doubles list{1, 2, 3, 4};
    double mean = -1;
    // Starts at index 1 and takes two elements: (2 + 3) / 2 = 2.5. A count of 0 succeeds but
    // leaves the mean as it was, so a caller has to give it a value beforehand.
    EXPECT_EQ(modMathUtil::FdlFilterArithmeticMean(mean, list, 1, 2), 0);
    EXPECT_EQ(mean, 2.5);
    mean = -1;
    EXPECT_EQ(modMathUtil::FdlFilterArithmeticMean(mean, list, 1, 0), 0);
    EXPECT_EQ(mean, -1);
    EXPECT_EQ(modMathUtil::MatMean(list), 2.5);
    EXPECT_EQ(modMathUtil::MatMean(Doubles{}), 0);

    Capture capture;
    // Two elements from index 3 would need index 4 of a list that ends at 3.
    EXPECT_EQ(modMathUtil::FdlFilterArithmeticMean(mean, list, 3, 2), 9);
    EXPECT_EQ(mean, -1);
    ASSERT_FALSE(capture.sink.lines.empty());
    EXPECT_EQ(capture.sink.lines[0], "FdlFilterArithmeticMean: System Error = 9");
}

TEST(FdlFilterWeightedMean, RunsOverTheOutputsIndexes) {
    Doubles output(3);
    EXPECT_EQ(modMathUtil::FdlFilterWeightedMean(output, Doubles{0, 3, 6}, 0), 0);
    ExpectNear(output, {0, 3, 6});
    Capture capture;
    // Four outputs over three inputs lead to index 3, one past the end of the input.
    Doubles longer(4);
    EXPECT_EQ(modMathUtil::FdlFilterWeightedMean(longer, Doubles{0, 3, 6}, 2), 9);
    EXPECT_EQ(capture.sink.lines.at(0), "FdlFilterWeightedMean: System Error = 9");
}

TEST(SetOperations, Union) {
    struct Case {
        Ints a;
        std::int32_t countA;
        Ints b;
        std::int32_t countB;
        Ints output;
    } cases[] = {
        {{5, 1}, 2, {1, 7}, 2, {1, 5, 7}},
        {{5, 1}, 2, {}, 0, {1, 5}},
        {{}, 0, {7, 3}, 2, {3, 7}},
        {{5, 1, 9}, 2, {9}, 1, {1, 5}},  // 9 is in the whole list A
        {{3, 3, 1}, 3, {1}, 1, {1, 3}},  // the count follows the repeats removed
        {{}, 0, {}, 0, {}},              // two empty lists: an empty union
        {{0}, 0, {0}, 0, {}},
    };
    for (const auto& c : cases) {
        // Old contents and a wrong count must both be replaced, even when the union is empty.
        Ints output{42, 42, 42};
        std::int32_t count = -7;
        EXPECT_EQ(modMathUtil::SetUnionAOrBInt(output, count, c.a, c.countA, c.b, c.countB), 0);
        EXPECT_EQ(output, c.output);
        EXPECT_EQ(count, static_cast<std::int32_t>(c.output.size()));
    }
}

TEST(SetOperations, UnionCountBeyondTheListIsReported) {
    Capture capture;
    Ints output;
    std::int32_t count = 0;
    // A count of 2 for a list of one element makes the function read past its end.
    EXPECT_EQ(modMathUtil::SetUnionAOrBInt(output, count, Ints{1}, 2, Ints{2}, 1), 9);
    EXPECT_EQ(capture.sink.lines.at(0), "SetUnionAOrBInt: System Error = 9");
}

// The order of A is kept, without sorting. When nothing remains, the output still has one element
// while the count is 0, so a caller must go by the count and not by the size of the list.
TEST(SetOperations, Difference) {
    struct Case {
        Ints a;
        std::int32_t countA;
        Ints b;
        std::int32_t countB;
        Ints output;
        std::int32_t count;
    } cases[] = {
        {{5, 1, 7}, 3, {1}, 1, {5, 7}, 2}, {{5, 1, 7}, 3, {1}, 0, {5, 1, 7}, 3},
        {{5, 1, 7}, 0, {1}, 1, {5}, 0},  // one element is kept, outside the count
        {{1, 7}, 2, {7, 1}, 2, {0}, 0},    {{1, 7}, 2, {3}, 1, {1, 7}, 2},
    };
    for (const auto& c : cases) {
        Ints output;
        std::int32_t count = -7;
        EXPECT_EQ(modMathUtil::SetDifferenceAMinusBInt(output, count, c.a, c.countA, c.b, c.countB), 0);
        EXPECT_EQ(output, c.output);
        EXPECT_EQ(count, c.count);
    }
}

// LB finds the last element not above x and UB the first not below it: for 2.5 in 1, 2, 3 they
// give indexes 1 and 2. When there is none the answer is false and the index keeps its old value,
// here -5.
TEST(BinarySearch, Table) {
    const Doubles list{1, 2, 3};
    struct Case {
        bool lower;
        double x;
        bool found;
        std::int32_t index;
    } cases[] = {
        {true, 2.5, true, 1},  {true, 0.5, false, -5}, {true, 9, true, 2},    {true, 2, true, 1},
        {true, 1, true, 0},    {true, 3, true, 2},     {false, 2.5, true, 2}, {false, 9, false, -5},
        {false, 0.5, true, 0}, {false, 3, true, 2},    {false, 1, true, 0},   {false, 1.5, true, 1},
    };
    for (const auto& c : cases) {
        std::int32_t index = -5;
        bool found = c.lower ? modGenUtil::BinSearchLBDouble(list, c.x, index)
                             : modGenUtil::BinSearchUBDouble(list, c.x, index);
        EXPECT_EQ(found, c.found) << (c.lower ? "LB " : "UB ") << c.x;
        EXPECT_EQ(index, c.index) << (c.lower ? "LB " : "UB ") << c.x;
    }
}

TEST(BinarySearch, LongerListsFindEveryRange) {
    Doubles list;
    for (int i = 0; i < 37; ++i) list.push_back(i * 0.5);
    for (int k = 0; k < 72; ++k) {
        // The added 0.1 keeps x off the multiples of 0.5 in the list. For k = 3, x is 0.85, so lb
        // must be 1 (0.5) and ub 2 (1.0).
        double x = k * 0.25 + 0.1;
        std::int32_t lb = -1, ub = -1;
        bool l = modGenUtil::BinSearchLBDouble(list, x, lb);
        bool u = modGenUtil::BinSearchUBDouble(list, x, ub);
        EXPECT_TRUE(l);
        ASSERT_GE(lb, 0);
        EXPECT_LE(list[lb], x);
        // The neighbour has to lie on the other side of x, which proves that the bound is the
        // closest one.
        if (lb + 1 < 37) {
            EXPECT_GT(list[lb + 1], x);
        }
        if (x <= list.back()) {
            EXPECT_TRUE(u);
            EXPECT_GE(list[ub], x);
            if (ub > 0) {
                EXPECT_LT(list[ub - 1], x);
            }
        } else {
            EXPECT_FALSE(u);
        }
    }
}

// An empty list is a subscript fault and not just a value that was not found; the log line shows
// this, and the index stays at 4.
TEST(BinarySearch, FailedSearchAnswersFalse) {
    Capture capture;
    std::int32_t index = 4;
    EXPECT_FALSE(modGenUtil::BinSearchLBDouble(Doubles{}, 1, index));
    EXPECT_FALSE(modGenUtil::BinSearchUBDouble(Doubles{}, 1, index));
    EXPECT_EQ(index, 4);
    EXPECT_EQ(capture.sink.lines.at(0), "BinSearchLBDouble: System Error = 9");
}

TEST(CompareEqualDouble, Table) {
    struct Case {
        double a, b;
        std::int32_t scale;
        bool equal;
    } cases[] = {
        {72.34, 72.26, 10, true}, {72.34, 72.24, 10, false}, {2.5, 1.5, 1, true},
        {0.5, -0.5, 1, true},     {3.5, 4.5, 1, true},       {3.5, 2.5, 1, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(modGenUtil::CompareEqualDouble(c.a, c.b, c.scale), c.equal) << c.a << " " << c.b;
    }
}

TEST(CompareEqualDouble, BeyondThirtyTwoBitsIsReportedAndFalse) {
    Capture capture;
    // The two values are identical, yet 3e9 exceeds the 32-bit limit of 2147483647, so the
    // comparison ends in fault 6 and answers false.
    EXPECT_FALSE(modGenUtil::CompareEqualDouble(3e9, 3e9, 1));
    EXPECT_FALSE(modGenUtil::CompareEqualDouble(std::nan(""), 1, 1));
    EXPECT_EQ(capture.sink.lines.at(0), "CompareEqualDouble: System Error = 6");
}

TEST(RangesAndExtremes, Table) {
    EXPECT_TRUE(modGenUtil::InRangeDouble(1, 1, 2));
    EXPECT_TRUE(modGenUtil::InRangeInt(2, 1, 2));
    EXPECT_FALSE(modGenUtil::InRangeLong(3, 1, 2));
    EXPECT_FALSE(modGenUtil::InRangeLong(0, 1, 2));
    EXPECT_EQ(modGenUtil::MaxDouble(1, 2), 2);
    EXPECT_EQ(modGenUtil::MaxInt(3, 2), 3);
    EXPECT_EQ(modGenUtil::MaxLong(-1, 0), 0);
    EXPECT_EQ(modGenUtil::MinDouble(1, 2), 1);
    EXPECT_EQ(modGenUtil::MinInt(3, 2), 2);
    EXPECT_EQ(modGenUtil::MinLong(-1, 0), -1);
}

// Each argument uses up an element, so 2, 2 needs two 2s in the list. The arguments must be sorted
// like the list: 3, 1 is not found in 1, 2, 3. An empty argument list answers false.
TEST(Membership, ArgumentListInSortedList) {
    struct Case {
        Ints list, arguments;
        bool result;
    } cases[] = {
        {{1, 2, 3}, {2, 2}, false}, {{1, 2, 2, 3}, {2, 2}, true}, {{1, 2, 3}, {}, false},
        {{1, 2, 3}, {1, 3}, true},  {{1, 2, 3}, {3, 1}, false},   {{1, 3}, {2}, false},
        {{}, {1}, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(modGenUtil::IsArgumentListInSortedListInt(c.list, c.arguments), c.result);
}

TEST(Membership, ArgumentListInUnsortedList) {
    using Longs = std::vector<std::int32_t>;
    // Here order does not matter and a repeated argument may match the same element, so the single
    // 3 serves twice.
    EXPECT_TRUE(modGenUtil::IsArgumentListInUnsortedListLong(Longs{7, 1, 3}, Longs{3, 3, 7}));
    EXPECT_FALSE(modGenUtil::IsArgumentListInUnsortedListLong(Longs{7, 1, 3}, Longs{3, 4}));
    EXPECT_FALSE(modGenUtil::IsArgumentListInUnsortedListLong(Longs{7, 1, 3}, Longs{}));
}

// The index is written on a miss too. In the sorted list it is where the value would be inserted:
// 4 gives 2, and 9 gives 3, one past the end. In the unsorted list a hit gives the first match and
// a miss gives the size.
TEST(Membership, SingleValues) {
    const Ints sorted{1, 3, 5};
    struct Case {
        std::int16_t value;
        bool found;
        std::int16_t index;
    } sortedCases[] = {{3, true, 1}, {4, false, 2}, {0, false, 0}, {9, false, 3}};
    for (const auto& c : sortedCases) {
        std::int16_t index = -1;
        EXPECT_EQ(modGenUtil::IsInSortedListInt(index, sorted, c.value), c.found) << c.value;
        EXPECT_EQ(index, c.index) << c.value;
    }
    const Ints unsorted{5, 1, 3, 1};
    std::int32_t index = -1;
    EXPECT_TRUE(modGenUtil::IsInUnsortedListInt(index, unsorted, 1));
    EXPECT_EQ(index, 1);
    EXPECT_FALSE(modGenUtil::IsInUnsortedListInt(index, unsorted, 2));
    EXPECT_EQ(index, 4);
}

TEST(SortAndDuplicates, Table) {
    Ints list{3, 1, 2, 3};
    // Mode 1 sorts upwards and mode 2 downwards.
    modGenUtil::SortListInt(list, 1);
    EXPECT_EQ(list, (Ints{1, 2, 3, 3}));
    modGenUtil::SortListInt(list, 2);
    EXPECT_EQ(list, (Ints{3, 3, 2, 1}));

    Ints output{9, 9, 9, 9, 9};
    // Only neighbours are compared, so the last 1 stays; a list must be sorted first to lose all
    // its repeats. The output also shrinks from its five old elements.
    modGenUtil::RemoveDuplicateElementsInt(output, Ints{1, 1, 2, 1});
    EXPECT_EQ(output, (Ints{1, 2, 1}));
    modGenUtil::RemoveDuplicateElementsInt(output, Ints{4});
    EXPECT_EQ(output, (Ints{4}));

    Capture capture;
    modGenUtil::RemoveDuplicateElementsInt(output, Ints{});
    EXPECT_EQ(capture.sink.lines.at(0), "RemoveDuplicateElementsInt: System Error = 9");
}
