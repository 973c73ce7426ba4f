/*
 * Checks that sets reused from one analysis to the next look brand new while their memory is kept.
 * Sets are filled with nonzero values at every level, passed through RecycleDCSList and TakeDCS,
 * and sized again with the Size functions; after each step the ExpectNew checks look for
 * leftovers. A pointer taken before recycling then shows that a well's value buffer was kept and
 * not allocated again.
 */
#include "analysis/analysis_records.h"

#include <gtest/gtest.h>

namespace analysis {
namespace {

// Gives each list and number a value other than its default, so that a member missed by the reset
// fails in ExpectNew. A member added to the record needs a line here and one there.
CompositeWellDataRec FilledComposite(double v) {
    CompositeWellDataRec r;
    r.InnerList = {{v, -1, 3}, {v + 1, 0, 3}};
    r.OuterList = r.InnerList;
    r.ResultRFUList = r.InnerList;
    r.XList = {60.0f, 61.0f};
    r.Capacity = 2;
    r.Population = 2;
    r.WellInfoIndex = 7;
    return r;
}

// Three values per list here, so a kept RFUList buffer has room for at least three.
SDLWellDataRec FilledSDL(float v) {
    SDLWellDataRec r;
    r.RFUList = {v, v + 1, v + 2};
    r.XList = {60.0f, 60.0f, 60.0f};
    r.Capacity = 3;
    r.Population = 3;
    r.Zero = 1.0f;
    r.MeanRFU = v;
    r.SDRFU = 0.5f;
    r.MeanSubsetCount = 3;
    r.MeanSubsetCenter = 1;
    r.BaseLineSubsetOffset = 1;
    r.BaseLineSubsetCount = 2;
    r.WellInfoIndex = 9;
    return r;
}

// An empty list may still own its buffer; only what a reader of the record can see has to be new.
void ExpectNew(const CompositeWellDataRec& r) {
    EXPECT_TRUE(r.InnerList.empty());
    EXPECT_TRUE(r.OuterList.empty());
    EXPECT_TRUE(r.ResultRFUList.empty());
    EXPECT_TRUE(r.XList.empty());
    EXPECT_EQ(r.Capacity, 0);
    EXPECT_EQ(r.Population, 0);
    EXPECT_EQ(r.WellInfoIndex, 0);
}

void ExpectNew(const SDLWellDataRec& r) {
    EXPECT_TRUE(r.RFUList.empty());
    EXPECT_TRUE(r.XList.empty());
    EXPECT_EQ(r.Capacity, 0);
    EXPECT_EQ(r.Population, 0);
    EXPECT_EQ(r.Zero, 0.0f);
    EXPECT_EQ(r.MeanRFU, 0.0f);
    EXPECT_EQ(r.SDRFU, 0.0f);
    EXPECT_EQ(r.MeanSubsetCount, 0);
    EXPECT_EQ(r.MeanSubsetCenter, 0);
    EXPECT_EQ(r.BaseLineSubsetOffset, 0);
    EXPECT_EQ(r.BaseLineSubsetCount, 0);
    EXPECT_EQ(r.WellInfoIndex, 0);
}

DCSRec FilledSet(std::int16_t cycle) {
    DCSRec set;
    set.Complete = -1;
    set.Cycle = cycle;
    set.Pop = 4;
    // Two records per master list, two composite wells and three SDL wells each: the test sizes
    // these lists below and above those numbers to mix reused and newly made records.
    set.ODBIndexList = {1, 2, 3, 4};
    set.CompositeMasterRecList.resize(2);
    set.SDLMasterRecList.resize(2);
    for (auto& m : set.CompositeMasterRecList) {
        m.DyeLayer = 2;
        m.FilterPairCode = 23;
        m.CompositeWellDataRecList = {FilledComposite(5), FilledComposite(6)};
    }
    for (auto& m : set.SDLMasterRecList) {
        m.DyeLayer = 2;
        m.WellCount = 3;
        m.SDLWellDataRecList = {FilledSDL(5), FilledSDL(6), FilledSDL(7)};
    }
    return set;
}

// The master lists must read as empty even though their records are kept for reuse, so a pass
// cannot take old records for results.
void ExpectNew(const DCSRec& set) {
    EXPECT_EQ(set.Complete, 0);
    EXPECT_EQ(set.Cycle, 0);
    EXPECT_EQ(set.Pop, 0);
    EXPECT_TRUE(set.ODBIndexList.empty());
    EXPECT_TRUE(set.CompositeMasterRecList.empty());
    EXPECT_TRUE(set.SDLMasterRecList.empty());
}

// A set of the next analysis must read as a new one at every step: a value left
// from the analysis before would show in the next plate's curves.
TEST(DCSStorage, SetsOfANewAnalysisReadAsNewAndKeepTheirStorage) {
    std::vector<DCSRec> sets{FilledSet(1), FilledSet(2)};
    // Taken before recycling, since the address is the only proof that the same buffer comes back
    // at the end.
    const float* storage = sets[0].SDLMasterRecList[0].SDLWellDataRecList[0].RFUList.data();
    std::vector<DCSRec> spare;
    // Keeps one set, reset in place, and moves the other to the spare list.
    RecycleDCSList(sets, spare, 1);
    ASSERT_EQ(sets.size(), 1u);
    ExpectNew(sets[0]);
    ASSERT_EQ(spare.size(), 1u);
    DCSRec second = TakeDCS(spare);
    ExpectNew(second);
    EXPECT_TRUE(spare.empty());
    ExpectNew(TakeDCS(spare));  // nothing spare: a plain new set

    // Well lists of every size, from none to more than the set had.
    for (const std::size_t n : {std::size_t{0}, std::size_t{2}, std::size_t{5}}) {
        SCOPED_TRACE(n);
        DCSRec set = FilledSet(3);
        std::vector<DCSRec> pool{std::move(set)};
        DCSRec next = TakeDCS(pool);
        // The set had two master records, so the third is newly made while the first two are
        // reused; all three must look alike.
        SizeCompositeMasterRecList(next, 3);
        SizeSDLMasterRecList(next, 3);
        ASSERT_EQ(next.CompositeMasterRecList.size(), 3u);
        ASSERT_EQ(next.SDLMasterRecList.size(), 3u);
        for (auto& m : next.CompositeMasterRecList) {
            EXPECT_EQ(m.DyeLayer, 0);
            EXPECT_EQ(m.FilterPairCode, 0);
            EXPECT_TRUE(m.CompositeWellDataRecList.empty());
            // Sizing happens in two steps, master list first and then its wells, and old wells
            // could reappear at either. With 5 wells, reused and new records stand side by side.
            SizeWellList(m, n);
            ASSERT_EQ(m.CompositeWellDataRecList.size(), n);
            for (const auto& r : m.CompositeWellDataRecList) ExpectNew(r);
        }
        for (auto& m : next.SDLMasterRecList) {
            EXPECT_EQ(m.DyeLayer, 0);
            EXPECT_EQ(m.WellCount, 0);
            EXPECT_TRUE(m.SDLWellDataRecList.empty());
            SizeWellList(m, n);
            ASSERT_EQ(m.SDLWellDataRecList.size(), n);
            for (const auto& r : m.SDLWellDataRecList) ExpectNew(r);
        }
    }

    // The storage travels with the set, in the sets' order: the pass that takes
    // it fills it again.
    SizeSDLMasterRecList(sets[0], 2);
    // Three wells bring back what set 0 held before, so its first well must have the first well's
    // old buffer.
    SizeWellList(sets[0].SDLMasterRecList[0], 3);
    EXPECT_EQ(sets[0].SDLMasterRecList[0].SDLWellDataRecList[0].RFUList.data(), storage);
    EXPECT_GE(sets[0].SDLMasterRecList[0].SDLWellDataRecList[0].RFUList.capacity(), 3u);
}

}  // namespace
}  // namespace analysis
