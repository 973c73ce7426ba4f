#include "analysis/cycle_positions.h"

#include "closed_cycles.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace analysis {
namespace {

// Cycles 1 to `last` without those in `cut`.
std::vector<std::int16_t> Held(int last, const std::set<int>& cut) {
    std::vector<std::int16_t> cycles;
    for (int c = 1; c <= last; ++c)
        if (cut.count(c) == 0) cycles.push_back(static_cast<std::int16_t>(c));
    return cycles;
}

std::set<int> MoreThanHalf() {
    std::set<int> cut;
    for (int c = 2; c <= 40; c += 2) cut.insert(c);
    for (int c = 31; c <= 40; ++c) cut.insert(c);
    return cut;
}

struct GapShape {
    const char* name;
    std::set<int> cut;
};

const std::vector<GapShape>& Shapes() {
    static const std::vector<GapShape> shapes = {
        {"none", {}},
        {"the last two", {39, 40}},
        {"consecutive pairs", {22, 26, 27, 30, 31, 35, 36, 39, 40}},
        {"cycles 2-4", {2, 3, 4}},
        {"the first ones", {1, 2}},
        {"one inside the baseline", {7}},
        {"more than half", MoreThanHalf()},
    };
    return shapes;
}

// Every position names a cycle the data hold, and that cycle leads back to it.
TEST(CyclePositions, EveryPositionNamesTheCycleItHolds) {
    for (const GapShape& shape : Shapes()) {
        SCOPED_TRACE(shape.name);
        const std::vector<std::int16_t> cycles = Held(40, shape.cut);
        for (std::int32_t p = 0; p < static_cast<std::int32_t>(cycles.size()); ++p) {
            const std::int32_t cycle = CycleAtPosition(cycles, p);
            EXPECT_EQ(shape.cut.count(cycle), 0u) << p;
            EXPECT_EQ(cycle, cycles[static_cast<std::size_t>(p)]);
            EXPECT_EQ(FirstPositionFrom(cycles, cycle), p);
            EXPECT_EQ(LastPositionThrough(cycles, cycle), p);
        }
    }
}

// A cycle the data lack: the first position from it is the next cycle held, the
// last through it the cycle held before; past the data one position a cycle.
TEST(CyclePositions, ACycleTheDataLackFallsBetweenItsNeighbours) {
    struct Case {
        const char* name;
        std::set<int> cut;
        int cycle;
        std::int32_t first;
        std::int32_t last;
    };
    const std::vector<Case> cases = {
        {"cycle 7 cut", {7}, 7, 6, 5},
        {"cycles 2-4 cut, cycle 3", {2, 3, 4}, 3, 1, 0},
        {"cycles 1-2 cut, cycle 1", {1, 2}, 1, 0, -1},
        // Past the data positions go on one a cycle.
        {"the last two cut, cycle 39", {39, 40}, 39, 38, 38},
        {"the last two cut, cycle 41", {39, 40}, 41, 40, 40},
        {"no gap, past the data", {}, 45, 44, 44},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<std::int16_t> cycles = Held(40, c.cut);
        EXPECT_EQ(FirstPositionFrom(cycles, c.cycle), c.first);
        EXPECT_EQ(LastPositionThrough(cycles, c.cycle), c.last);
    }
}

// Without gaps, or before any set closed, position p is cycle p + 1 both ways.
TEST(CyclePositions, WithoutGapsAPositionIsItsCycleLessOne) {
    for (const std::vector<std::int16_t>& cycles : {Held(40, {}), std::vector<std::int16_t>{}}) {
        for (std::int32_t p = 0; p < 60; ++p) {
            EXPECT_EQ(CycleAtPosition(cycles, p), p + 1);
            EXPECT_EQ(FirstPositionFrom(cycles, p + 1), p);
            EXPECT_EQ(LastPositionThrough(cycles, p + 1), p);
        }
    }
    // Past the last set read, one position a cycle.
    const std::vector<std::int16_t> cut = Held(30, {29, 30});
    EXPECT_EQ(CycleAtPosition(cut, 28), 29);
    EXPECT_EQ(CycleAtPosition(cut, 30), 31);
}

TEST(CyclePositions, ATypedBaselineTakesTheSetsOfItsCyclesAndAtLeastFour) {
    struct Case {
        const char* name;
        std::set<int> cut;
        int firstCycle;
        int lastCycle;
        std::int32_t begin;
        std::int32_t end;
    };
    const std::vector<Case> cases = {
        {"no gap", {}, 3, 12, 2, 11},
        {"cycle 7 inside", {7}, 3, 12, 2, 10},
        {"the first cycle cut", {3}, 3, 12, 2, 10},
        {"cycles 2-4 cut", {2, 3, 4}, 3, 12, 1, 8},
        // Cycles 4 to 6 cut: of 3 to 6 only cycle 3 is held; three more follow it.
        {"all but one cut", {4, 5, 6}, 3, 6, 2, 5},
        {"past the data", {39, 40}, 30, 45, 29, 44},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<std::int16_t> cycles = Held(40, c.cut);
        std::int32_t begin = -1;
        std::int32_t end = -1;
        BaselinePositionsOfCycles(cycles, c.firstCycle, c.lastCycle, begin, end);
        EXPECT_EQ(begin, c.begin);
        EXPECT_EQ(end, c.end);
    }
}

TEST(CyclePositions, TheCyclesAreThoseOfTheClosedPCRSets) {
    AnalysisState state;
    testing::SetClosedPCRCycles(state, {1, 2, 5, 6});
    DCSRec melt;
    melt.Cycle = 1;
    melt.DCSSemanticDataType = kDCSMeltCurve;
    state.DCSList.push_back(melt);
    state.DataAnalysis.ClosedQCDCSCount = 3;  // the set of cycle 6 is still open
    EXPECT_EQ(ClosedPCRCycles(state), (std::vector<std::int16_t>{1, 2, 5}));
    state.DataAnalysis.ClosedQCDCSCount = 4;
    EXPECT_EQ(ClosedPCRCycles(state), (std::vector<std::int16_t>{1, 2, 5, 6}));
}

}  // namespace
}  // namespace analysis
