/*
 * Tests the functions that read, change and query one well's record. A well keeps its sample
 * entries in a vector beside a separate count, and the count decides which entries are in use.
 * Per-layer functions look an entry up by its dye code, while whole-plate functions read the first
 * entry or write to all of them. The tests build wells with the small helpers below, call a
 * function, and compare whole records so that a change to a neighbouring field also shows. The
 * last test makes count and vector disagree and expects a logged status instead of a read past the
 * end.
 */
#include <gtest/gtest.h>

#include "doc_fixture.h"
#include "platesetup/ps_codes.h"
#include "platesetup/ps_utils2.h"

namespace platesetup {
namespace {

using namespace modPSUtils2;
using modPSUtils::kSampleTypeBlank;
using modPSUtils::kSampleTypeStandard;
using modPSUtils::kSampleTypeUnknown;

// The type comes second here, but the record's own order is id, replicate, quantity, quantity
// code, type, dye. The braces fill the fields by position, so a change to that order must be made
// here too. Sample("s1", kSampleTypeStandard, 1, 10.0, 9, 1) yields replicate 1, quantity 10.0,
// quantity code 9 and dye 1.
WellSampleRecord Sample(std::string id, std::int32_t type, std::int16_t rep, double qty, std::int32_t qcode,
                        std::int32_t dye) {
    return {std::move(id), rep, qty, qcode, type, dye};
}

// A well with entries in use for the given samples.
WellInfoRec Well(std::vector<WellSampleRecord> samples, std::int16_t index = 17) {
    WellInfoRec w;
    // The flags are set to non-zero values so that tests can tell a flag that was kept from one
    // that was cleared.
    w.Flag1 = 4;
    w.Flag2 = 5;
    w.WellIndex = index;
    // The count is taken before the placeholder is pushed. An empty well therefore has a count of
    // 0 and a vector of one blank record, which is also the shape the clear and remove tests
    // expect.
    w.SampleCount = static_cast<std::int16_t>(samples.size());
    if (samples.empty()) samples.push_back({});
    w.Samples = std::move(samples);
    return w;
}

// Dye codes 1, 2 and 4 sit at positions 0, 1 and 2. Code 4 at position 2 exposes a lookup that
// mistakes the code for a position.
WellInfoRec ThreeLayers() {
    return Well({Sample("s1", kSampleTypeStandard, 1, 10.0, 9, 1),
                 Sample("s2", kSampleTypeUnknown, 2, 0.0, 0, 2),
                 Sample("s4", kSampleTypeBlank, 0, 0.0, 0, 4)});
}

TEST(WellGetters, PerDyeLayerAndWholePlate) {
    const WellInfoRec w = ThreeLayers();
    const WellInfoRec empty = Well({});
    struct Case {
        std::int32_t code;
        std::string id;
        std::int16_t rep;
        double qty;
        std::int32_t qcode, type;
    };
    // The last case asks for code 8, which no entry carries; the getters then return an empty
    // string or zero.
    for (const Case& c :
         {Case{1, "s1", 1, 10.0, 9, kSampleTypeStandard}, Case{2, "s2", 2, 0.0, 0, kSampleTypeUnknown},
          Case{4, "s4", 0, 0.0, 0, kSampleTypeBlank}, Case{8, "", 0, 0.0, 0, 0}}) {
        EXPECT_EQ(GetWellSampleIdForDyeLayer(w, c.code), c.id) << c.code;
        EXPECT_EQ(GetWellReplicateNumberForDyeLayer(w, c.code), c.rep) << c.code;
        EXPECT_EQ(GetWellSampleQuantityForDyeLayer(w, c.code), c.qty) << c.code;
        EXPECT_EQ(GetWellSampleQuantityCodeForDyeLayer(w, c.code), c.qcode) << c.code;
        EXPECT_EQ(GetWellSampleTypeForDyeLayer(w, c.code), c.type) << c.code;
        // An empty well is in no layer.
        EXPECT_EQ(GetWellSampleIdForDyeLayer(empty, c.code), "");
        EXPECT_EQ(GetWellSampleTypeForDyeLayer(empty, c.code), 0);
    }
    // Whole-plate getters answer from the first entry. The other entries hold different values, so
    // reading one of them would fail here.
    EXPECT_EQ(GetWellSampleIdForWholePlateMode(w), "s1");
    EXPECT_EQ(GetWellReplicateNumberForWholePlateMode(w), 1);
    EXPECT_EQ(GetWellSampleQuantityForWholePlateMode(w), 10.0);
    EXPECT_EQ(GetWellSampleQuantityCodeForWholePlateMode(w), 9);
    EXPECT_EQ(GetWellSampleTypeForWholePlateMode(w), kSampleTypeStandard);
    EXPECT_EQ(GetWellSampleTypeForWholePlateMode(empty), 0);
    EXPECT_EQ(GetWellSampleIdForWholePlateMode(empty), "");

    // Entries beyond the count are not in use.
    WellInfoRec partly = w;
    // The record for dye 2 is still in the vector, but a count of 1 puts it out of use.
    partly.SampleCount = 1;
    EXPECT_EQ(GetWellSampleIdForDyeLayer(partly, 2), "");
}

TEST(WellSetters, PerDyeLayerTouchesOneEntryWholePlateEvery) {
    WellInfoRec w = ThreeLayers();
    EXPECT_EQ(SetWellSampleIdForDyeLayer(w, 2, "new"), 0);
    EXPECT_EQ(SetWellReplicateNumberForDyeLayer(w, 2, 7), 0);
    EXPECT_EQ(SetWellSampleQuantityForDyeLayer(w, 2, 3.5), 0);
    EXPECT_EQ(SetWellSampleQuantityCodeForDyeLayer(w, 2, 4), 0);
    EXPECT_EQ(SetWellSampleTypeForDyeLayer(w, 2, kSampleTypeStandard), 0);
    // The five setters together rewrote the entry for dye 2, and its dye code is the one value
    // left as it was.
    EXPECT_EQ(w.Samples[1], Sample("new", kSampleTypeStandard, 7, 3.5, 4, 2));
    EXPECT_EQ(w.Samples[0], ThreeLayers().Samples[0]);
    EXPECT_EQ(w.Samples[2], ThreeLayers().Samples[2]);
    // Code 8 has no entry, so each of the five setters must report that instead of adding one.
    for (std::int32_t status :
         {SetWellSampleIdForDyeLayer(w, 8, "x"), SetWellReplicateNumberForDyeLayer(w, 8, 1),
          SetWellSampleQuantityForDyeLayer(w, 8, 1.0), SetWellSampleQuantityCodeForDyeLayer(w, 8, 1),
          SetWellSampleTypeForDyeLayer(w, 8, 1)})
        EXPECT_EQ(status, kStatusNotFound);

    WellInfoRec all = ThreeLayers();
    EXPECT_EQ(SetWellSampleIdForWholePlateMode(all, "same"), 0);
    EXPECT_EQ(SetWellReplicateNumberForWholePlateMode(all, 3), 0);
    EXPECT_EQ(SetWellSampleQuantityForWholePlateMode(all, 2.0), 0);
    EXPECT_EQ(SetWellSampleQuantityCodeForWholePlate(all, 8), 0);
    EXPECT_EQ(SetWellSampleTypeForWholePlateMode(all, kSampleTypeUnknown), 0);
    // The index expression maps dye codes 1, 2 and 4 to positions 0, 1 and 2. Each entry receives
    // the shared values but keeps its own dye code.
    for (std::int32_t dye : {1, 2, 4})
        EXPECT_EQ(all.Samples[static_cast<std::size_t>(dye == 4 ? 2 : dye - 1)],
                  Sample("same", kSampleTypeUnknown, 3, 2.0, 8, dye));

    WellInfoRec empty = Well({});
    // The copy proves that the placeholder record stays untouched. Comparing the count alone would
    // miss a setter that wrote into it.
    const WellInfoRec before = empty;
    for (std::int32_t status :
         {SetWellSampleIdForWholePlateMode(empty, "x"), SetWellReplicateNumberForWholePlateMode(empty, 1),
          SetWellSampleQuantityForWholePlateMode(empty, 1.0),
          SetWellSampleQuantityCodeForWholePlate(empty, 1), SetWellSampleTypeForWholePlateMode(empty, 1)})
        EXPECT_EQ(status, kStatusNotFound);
    EXPECT_EQ(empty, before);
}

TEST(WellQueries, LayersFluorsAndSamples) {
    const WellInfoRec w = ThreeLayers();
    EXPECT_TRUE(IsWellInDyeLayer(w, 4));
    EXPECT_FALSE(IsWellInDyeLayer(w, 8));
    // Even code 0 finds nothing, because with a count of zero the placeholder entry is not in use.
    EXPECT_FALSE(IsWellInDyeLayer(Well({}), 0));

    // The index starts at a value that neither outcome gives, so each call must be seen to write
    // it. A hit stores the position of the first matching entry and a miss stores 0.
    std::int16_t index = 9;
    // Entry 0 has dye code 0, which does not count as a fluor, so the first hit is at position 1.
    WellInfoRec fluorOnly = Well({Sample("", 0, 0, 0, 0, 0), Sample("", 0, 0, 0, 0, 2)});
    EXPECT_TRUE(IsAnyFluorInWell(fluorOnly, index));
    EXPECT_EQ(index, 1);
    EXPECT_FALSE(IsAnySampleInWell(fluorOnly, index));
    EXPECT_EQ(index, 0);
    // Both identifiers are empty and both entries have a dye. Only the type differs, so it is the
    // type that makes entry 1 a sample.
    WellInfoRec second = Well({Sample("", 0, 0, 0, 0, 1), Sample("", kSampleTypeBlank, 0, 0, 0, 2)});
    EXPECT_TRUE(IsAnySampleInWell(second, index));
    EXPECT_EQ(index, 1);
    index = 3;
    EXPECT_FALSE(IsAnyFluorInWell(Well({}), index));
    EXPECT_EQ(index, 0);

    std::vector<std::int32_t> codes;
    EXPECT_EQ(GetAllFluorsInWell(w, codes), 0);
    EXPECT_EQ(codes, (std::vector<std::int32_t>{1, 2, 4}));
    // An empty well gives status 1218 and a list holding a single 0, not an empty list. The
    // earlier 1, 2, 4 are gone, so the output is replaced and not appended to.
    EXPECT_EQ(GetAllFluorsInWell(Well({}), codes), 1218);
    EXPECT_EQ(codes, std::vector<std::int32_t>{0});
}

TEST(WellQueries, WholePlateAgreement) {
    struct Case {
        const char* name;
        WellSampleRecord other;
        bool enabled;
    };
    // Two layers agree when identifier, type, replicate and quantity match exactly, including the
    // case of the identifier. Quantity code and dye are not compared: 9 against 3 and 1 against 2
    // still pass in the first case.
    const WellSampleRecord first = Sample("Std-A", kSampleTypeStandard, 2, 5.0, 9, 1);
    for (const Case& c :
         {Case{"other units and dye", Sample("Std-A", kSampleTypeStandard, 2, 5.0, 3, 2), true},
          Case{"case of the identifier", Sample("std-a", kSampleTypeStandard, 2, 5.0, 9, 2), false},
          Case{"type", Sample("Std-A", kSampleTypeUnknown, 2, 5.0, 9, 2), false},
          Case{"replicate", Sample("Std-A", kSampleTypeStandard, 3, 5.0, 9, 2), false},
          Case{"quantity", Sample("Std-A", kSampleTypeStandard, 2, 5.5, 9, 2), false}})
        EXPECT_EQ(IsWellSampleEnabledForWholePlateMode(Well({first, c.other})), c.enabled) << c.name;
    // With one entry or none there is nothing to disagree, so the answer is true.
    EXPECT_TRUE(IsWellSampleEnabledForWholePlateMode(Well({first})));
    EXPECT_TRUE(IsWellSampleEnabledForWholePlateMode(Well({})));
}

TEST(WellQueries, StandardQuantities) {
    struct Case {
        std::int32_t type;
        double qty;
        bool valid;
    };
    // The entry under test is the second one, so the check has to go past the first. A Standard of
    // 1e-45 passes, which means the comparison is with zero itself and not with a tolerance. An
    // Unknown may have quantity 0.
    for (const Case& c : {Case{kSampleTypeStandard, 1e-45, true}, Case{kSampleTypeStandard, 0.0, false},
                          Case{kSampleTypeUnknown, 0.0, true}})
        EXPECT_EQ(ValidateStandardQuantities(Well(
                      {Sample("a", kSampleTypeUnknown, 1, 1, 0, 1), Sample("b", c.type, 1, c.qty, 0, 2)})),
                  c.valid)
            << c.type << " " << c.qty;
}

TEST(WellRecords, LoadAndStore) {
    const WellInfoRec w = ThreeLayers();
    WellSampleRecord r;
    EXPECT_EQ(LoadWellSampleRecordPerDyeLayer(w, 2, r), 0);
    EXPECT_EQ(r, w.Samples[1]);
    EXPECT_EQ(LoadWellSampleRecordPerDyeLayer(w, 8, r), kStatusNotFound);

    // The whole-plate load copies the values of the first entry but stamps the requested dye on
    // the result, so asking for 4 returns the s1 data with dye 4.
    EXPECT_EQ(LoadWellSampleRecordWholePlateMode(w, 4, r), 0);
    EXPECT_EQ(r, Sample("s1", kSampleTypeStandard, 1, 10.0, 9, 4));
    // Unlike the per-layer load, an empty well succeeds here and overwrites the output with a
    // blank record.
    EXPECT_EQ(LoadWellSampleRecordWholePlateMode(Well({}), 0, r), 0);
    EXPECT_EQ(r, WellSampleRecord{});
    // A well in use must contain the requested dye, although the values would come from the first
    // entry anyway.
    EXPECT_EQ(LoadWellSampleRecordWholePlateMode(Well({Sample("x", 1, 1, 1, 1, 1)}), 2, r), kStatusNotFound);

    WellInfoRec perLayer = ThreeLayers();
    // The number is a position, not a dye code. The record is stored whole, so its dye 8 replaces
    // the 2 that was at position 1.
    EXPECT_EQ(StoreWellSampleRecordPerDyeLayer(perLayer, 1, Sample("z", kSampleTypeBlank, 0, 0, 0, 8)), 0);
    EXPECT_EQ(perLayer.Samples[1], Sample("z", kSampleTypeBlank, 0, 0, 0, 8));
    // Position 3 equals the count, so it is one past the last entry and is refused.
    EXPECT_EQ(StoreWellSampleRecordPerDyeLayer(perLayer, 3, Sample("z", 0, 0, 0, 0, 8)), kStatusNotFound);

    WellInfoRec whole = ThreeLayers();
    EXPECT_EQ(StoreWellSampleRecordWholePlateMode(whole, 0, Sample("w", kSampleTypeUnknown, 6, 1.5, 2, 1)),
              0);
    // The third entry takes the new values but keeps dye 4, although the stored record says 1.
    EXPECT_EQ(whole.Samples[2], Sample("w", kSampleTypeUnknown, 6, 1.5, 2, 4));
}

TEST(WellLayers, AddSortsByDyeCode) {
    WellInfoRec w = Well({});
    EXPECT_EQ(AddWSRPerDyeLayer(w, 4), 0);
    // Naming the entry before the next add shows that sorting moves whole records and not just dye
    // codes.
    EXPECT_EQ(SetWellSampleIdForDyeLayer(w, 4, "four"), 0);
    EXPECT_EQ(AddWSRPerDyeLayer(w, 1), 0);
    ASSERT_EQ(w.SampleCount, 2);
    EXPECT_EQ(w.Samples[0].PSCDyeCode, 1);
    EXPECT_EQ(w.Samples[0].SampleId, "");
    // Adding dye 1 pushed this entry from position 0 to 1 with its identifier intact.
    EXPECT_EQ(w.Samples[1], Sample("four", 0, 0, 0, 0, 4));
    EXPECT_EQ(AddWSRPerDyeLayer(w, 2), 0);
    std::vector<std::int32_t> codes;
    EXPECT_EQ(GetAllFluorsInWell(w, codes), 0);
    EXPECT_EQ(codes, (std::vector<std::int32_t>{1, 2, 4}));
}

TEST(WellLayers, SortKeepsEqualCodesInOrder) {
    WellInfoRec w = Well({Sample("a", 0, 0, 0, 0, 8), Sample("b", 0, 0, 0, 0, 2), Sample("c", 0, 0, 0, 0, 8),
                          Sample("d", 0, 0, 0, 0, 1)});
    // Codes 8, 2, 8, 1 sort to 1, 2, 8, 8. The two entries with code 8 keep their order, a before
    // c, which gives "dbac".
    SortWellSampleRecordList(w);
    std::string order;
    for (const WellSampleRecord& s : w.Samples) order += s.SampleId;
    EXPECT_EQ(order, "dbac");
}

TEST(WellLayers, Remove) {
    WellInfoRec w = ThreeLayers();
    EXPECT_EQ(RemoveWSRForPSCDyeCode(w, 2), 0);
    ASSERT_EQ(w.SampleCount, 2);
    EXPECT_EQ(w.Samples[0], ThreeLayers().Samples[0]);
    EXPECT_EQ(w.Samples[1], ThreeLayers().Samples[2]);
    EXPECT_EQ(w.Flag1, 4);

    // Removing a code the well does not have is a success that changes nothing.
    EXPECT_EQ(RemoveWSRForPSCDyeCode(w, 8), 0);
    EXPECT_EQ(w.SampleCount, 2);

    WellInfoRec single = Well({Sample("only", kSampleTypeUnknown, 1, 0, 0, 2)});
    EXPECT_EQ(RemoveWSRForPSCDyeCode(single, 1), 0);
    EXPECT_EQ(single.SampleCount, 1);
    EXPECT_EQ(RemoveWSRForPSCDyeCode(single, 2), 0);
    WellInfoRec emptied = Well({}, 17);
    // Removing the last entry also zeroes both flags, while the well index 17 stays. The earlier
    // removal, which left entries behind, kept the flags.
    emptied.Flag1 = emptied.Flag2 = 0;
    EXPECT_EQ(single, emptied);
}

TEST(WellLayers, WholePlateAndExternalFluorLists) {
    WellInfoRec w = Well({Sample("id", kSampleTypeStandard, 2, 4.0, 9, 1)});
    // The added layers are copies of the first entry that differ only in dye code.
    EXPECT_EQ(SetWellFluorsForWholePlateMode(w, {1, 2, 8}), 0);
    ASSERT_EQ(w.SampleCount, 3);
    EXPECT_EQ(w.Samples[2], Sample("id", kSampleTypeStandard, 2, 4.0, 9, 8));
    EXPECT_EQ(w.Samples[1], Sample("id", kSampleTypeStandard, 2, 4.0, 9, 2));

    WellInfoRec ext = ThreeLayers();
    // Here existing entries keep their samples and the added fourth layer is blank, where the
    // whole-plate variant would copy the first entry.
    EXPECT_EQ(SetWellFluorsForExternalWellFactors(ext, {1, 2, 4, 8}), 0);
    ASSERT_EQ(ext.SampleCount, 4);
    EXPECT_EQ(ext.Samples[1].SampleId, "s2");
    EXPECT_EQ(ext.Samples[3], Sample("", 0, 0, 0, 0, 8));
    EXPECT_EQ(SetWellFluorsForExternalWellFactors(ext, {2}), 0);
    EXPECT_EQ(ext.SampleCount, 1);
    // Entries are matched by position. Shrinking to {2} keeps the first entry, s1, and gives it
    // dye 2; it does not pick the entry that had dye 2 before.
    EXPECT_EQ(ext.Samples[0], Sample("s1", kSampleTypeStandard, 1, 10.0, 9, 2));

    EXPECT_EQ(SetWellFluorForIndex(ext, 0, 4), 0);
    EXPECT_EQ(ext.Samples[0].PSCDyeCode, 4);
    EXPECT_EQ(SetWellFluorForIndex(ext, 1, 4), kStatusNotFound);
}

TEST(WellLayers, SizeAndClear) {
    WellInfoRec w = ThreeLayers();
    // The argument is the highest position, not the number of entries: 1 leaves two. The old
    // contents are replaced by blank records.
    SizeWellSampleRecordList(w, 1);
    EXPECT_EQ(w.SampleCount, 2);
    EXPECT_EQ(w.Samples, std::vector<WellSampleRecord>(2));
    EXPECT_EQ(ClearAllWellData(w), 0);
    EXPECT_EQ(w.SampleCount, 0);
    EXPECT_EQ(w.Flag1, 0);
    // Clearing keeps the well index, so the record still tells which well it belongs to.
    EXPECT_EQ(w.WellIndex, 17);
    EXPECT_EQ(w.Samples, std::vector<WellSampleRecord>(1));
}

TEST(WellFaults, AListShorterThanItsCountIsReportedNotRead) {
    protocol::testing::CapturingSink log;
    WellInfoRec broken = ThreeLayers();
    broken.SampleCount = 4;  // one more than the list holds
    // This getter returns a string and has no status to return, so the log is the only sign of the
    // fault.
    EXPECT_EQ(GetWellSampleIdForDyeLayer(broken, 8), "");
    std::vector<std::int32_t> codes;
    EXPECT_EQ(GetAllFluorsInWell(broken, codes), 9);
    EXPECT_EQ(SetWellSampleIdForWholePlateMode(broken, "x"), 9);
    // Three failing calls leave six lines, two for each, so the message of the second call is at
    // index 2.
    ASSERT_EQ(log.lines.size(), 6u);
    EXPECT_EQ(log.lines[0], "GetWellSampleIdForDyeLayer: System Error = 9");
    EXPECT_EQ(log.lines[2], "GetAllFluorsInWell: System Error = 9");
}

}  // namespace
}  // namespace platesetup
