/*
 * Checks how a RawDataFilter turns the raw optical readings of a plate into composite values per
 * filter pair and well, ending in filtered result RFUs. Data starts in the analyst's record:
 * selected fluorophores give the filter pair list, readings are gathered into sets and reading
 * groups, and each set's DCSRec receives the composites. Filter pairs must be loaded first, by
 * LoadFilterPairRecList or InitRawDataFilter; a set then gets its store entry before its reading
 * groups are loaded, while UpdateRawDataFilter goes from readings to composites in one call. The
 * record is shared by everything in a test, so table-driven loops clear its reading list and build
 * a new filter for each case. Failures come back as status numbers with 0 for success, and message
 * boxes and log lines are read from the capture object.
 */
#include "analysis/raw_data_filter.h"

#include "analyst_fixture.h"
#include "capture.h"
#include "common/fault_services.h"
#include "common/table_hop.h"
#include "kessrin/api.h"
#include "od_fixture.h"
#include "platform/registry.h"
#include "test_folder.h"

#include <gtest/gtest.h>

namespace analysis {
namespace {

using namespace opticaldata::testing;
using analysis::testing::CameraModelZero;
using analysis::testing::FakeFiles;
using analysis::testing::SetFamHexFilterWheel;

// A catalog with three fluorophores, a filter wheel setup with their filters and
// a plate setup that selects some of them.
class FilterPairTest : public ::testing::Test {
protected:
    // The analyst starts with FAM and HEX selected. The other two fluorophores serve the failure
    // tests: Twin repeats FAM's two filter names, and Lost names an excitation filter that the
    // list load cannot find in the wheel.
    FilterPairTest() {
        AddFluor(11, "FAM", "485/20", "530/30");
        AddFluor(12, "HEX", "530/30", "560/20");
        AddFluor(13, "Twin", "485/20", "530/30");  // FAM's filters
        AddFluor(14, "Lost", "999/1", "530/30");
        SetFamHexFilterWheel(analyst.Record().FilterWheelSetup);
        analyst.Record().FilePath = "/data/run.odm";
        analyst.Record().PlateSetupFileName = "plate.pts";
        SelectFluors({11, 12});
    }
    // Kept as a void function because a fatal gtest assertion returns from the function it stands
    // in and cannot be used in a constructor directly. A failed write ends only this call; the
    // fixture constructor goes on with the next fluorophore.
    void AddFluor(std::int32_t id, const char* name, const char* ex, const char* em) {
        MasterFluorophoreRec rec{id, name, ex, em, false};
        ASSERT_EQ(modTableHop::WriteMasterFluorophoreRec(rec, true, true), 0);
    }
    // The place of an id in the list decides its dye layer: the first id is layer 1, the second
    // layer 2. Wells do not change with the ids: layer 1 is in wells 0 and 1, layer 2 in wells 0
    // and 2.
    void SelectFluors(std::vector<std::int32_t> ids) {
        opticaldata::PSDocRec& plate = analyst.Record().PSDoc;
        // This assignment replaces the whole plate setup, so the file path and the selected
        // fluorophores have to be set after it.
        plate = Plate({Well(0, {1, 2}), Well(1, {1}), Well(2, {2})}, static_cast<std::int32_t>(ids.size()));
        plate.FilePath = "plate.pts";
        plate.SelFluors.clear();
        for (std::int32_t id : ids) plate.SelFluors.push_back({id, 2, 0, 0});
    }

    // Members are built in this order and destroyed in reverse. The initializers depend on it: the
    // registry file lies inside dir, the analyst takes files, and the filter takes the analyst.
    platform::testing::TempFolder dir;
    platform::registry::ScopedRegistry registry{dir.file("registry.ini")};
    kessrin::ScopedKessrinApi api{CameraModelZero()};
    common::testing::Capture capture;
    FakeFiles files;
    DataAnalyst analyst{files};
    RawDataFilter filter{analyst};
};

// A code is built from zero-based wheel positions as (excitation + 1) * 10 + (emission + 1), so
// positions 1 and 2 give 2 * 10 + 3 = 23.
TEST(FilterPairCode, FromPositions) {
    EXPECT_EQ(GenerateFilterPairCode(0, 0), 11);
    EXPECT_EQ(GenerateFilterPairCode(5, 5), 66);
    EXPECT_EQ(GenerateFilterPairCode(1, 2), 23);
}

// FAM's filters sit at wheel positions 1 and 2, which gives code 23. HEX excites through 530/30 at
// position 2 and emits through 560/20 at position 3, which gives code 34.
TEST_F(FilterPairTest, ListFollowsTheSelectedFluors) {
    ASSERT_EQ(filter.LoadFilterPairRecList(analyst.Record(), true), 0);
    ASSERT_EQ(filter.FilterPairCount(), 2);
    const FilterPairRec& fam = filter.FilterPairRecList()[0];
    EXPECT_EQ(fam.DyeLayer, 1);
    EXPECT_EQ(fam.ExFilterName, "485/20");
    EXPECT_EQ(fam.EmFilterName, "530/30");
    EXPECT_EQ(fam.FilterPairCode, 23);
    EXPECT_EQ(fam.FluorId, 11);
    EXPECT_EQ(filter.FilterPairRecList()[1].FilterPairCode, 34);
    // The index is an output argument and the return value is a status. A pair of positions that
    // no selected fluorophore uses gives 1002, whereas the name query reports the same situation
    // with the text "Not Found".
    std::int16_t index = -1;
    EXPECT_EQ(filter.QueryFilterPairIndex(index, 2, 3), 0);
    EXPECT_EQ(index, 1);
    EXPECT_EQ(filter.QueryFilterPairIndex(index, 0, 0), 1002);
    EXPECT_EQ(filter.QueryFilterPairFluorName(1, 2), "FAM");
    EXPECT_EQ(filter.QueryFilterPairFluorName(3, 3), "Not Found");
    EXPECT_TRUE(capture.boxes().empty());
}

// FAM and Twin differ in id and name but share both filters, so their readings could not be told
// apart by filter pair code. The load refuses the plate setup, shows one box naming the plate
// file, and leaves the DAFault flag unset.
TEST_F(FilterPairTest, TwoFluorsThroughOneFilterPairAreRefused) {
    SelectFluors({11, 13});
    EXPECT_EQ(filter.LoadFilterPairRecList(analyst.Record(), true), 1255);
    ASSERT_EQ(capture.boxes().size(), 1u);
    EXPECT_EQ(capture.boxes()[0].text,
              "LoadFilterPairRecList: plate.pts\r\ncontains two or more selected fluorophors with an "
              "identical pair "
              "of excitation and emission filters.\r\nThis file cannot be used.");
    EXPECT_FALSE(common::DAFault().fault);
}

TEST_F(FilterPairTest, MissingFilterNamesTheDataFile) {
    SelectFluors({14});
    // The last argument decides only whether the user sees a message: the status is 1213 both
    // times, but with false no box appears.
    EXPECT_EQ(filter.LoadFilterPairRecList(analyst.Record(), false), 1213);
    EXPECT_TRUE(capture.boxes().empty());
    EXPECT_EQ(filter.LoadFilterPairRecList(analyst.Record(), true), 1213);
    ASSERT_FALSE(capture.boxes().empty());
    // Only the last box is compared, so the test does not depend on how many were shown before it.
    // Here the text names the data file, not the plate file as for duplicate filter pairs.
    EXPECT_EQ(
        capture.boxes().back().text,
        "LoadFilterPairRecList: /data/run.odm\r\ncontains corrupted database keys and cannot be analyzed.\r\n"
        "This file may have been created with a beta version of the software.");
}

// An id of 0 marks an entry with no fluorophore. Such entries are passed over, so two of them are
// neither a missing filter nor a duplicate pair, and an empty list counts as success.
TEST_F(FilterPairTest, NoSelectedFluorGivesAnEmptyList) {
    SelectFluors({0, 0});
    EXPECT_EQ(filter.LoadFilterPairRecList(analyst.Record(), true), 0);
    EXPECT_EQ(filter.FilterPairCount(), 0);
}

// One reading: filter positions, exposure code, reading group, multiplet closed.
struct Rd {
    // Filter positions are zero-based wheel positions, so 1 and 2 mean code 23. The fixture sets
    // the highest exposure code to 2, and each step below it doubles the normalisation factor:
    // code 2 gives 1, code 1 gives 2, code 0 gives 4.
    std::int16_t ex, em, exposure;
    std::int32_t group;
    bool closes;
    // The repeat number of the reading. AddSet also takes the set's Cycle from it, so the readings
    // of one set should carry the same value.
    std::int16_t repeat = 1;
};

class ReadingGroupTest : public FilterPairTest {
protected:
    ReadingGroupTest() {
        // A nonfatal check, since the fatal form does not compile in a constructor. Tests that
        // build a RawDataFilter of their own have to load its filter pairs again, because the list
        // belongs to the filter.
        EXPECT_EQ(filter.LoadFilterPairRecList(analyst.Record(), false), 0);  // codes 23 and 34
        analyst.Record().SaturationControl.MaxExposureCode = 2;
    }
    // A closed PCR set over the given readings.
    DCSRec AddSet(std::initializer_list<Rd> readings) {
        // Readings are appended to the record's list, so sets added earlier keep valid indexes.
        // After a first set of three readings, a second set of three gets ODBBeg 3, ODBEnd 5 and
        // indexes 3 to 5. The flags use -1 for true.
        DCSRec dcs;
        dcs.DCSSemanticDataType = kDCSPCRCycle;
        dcs.Complete = -1;
        auto& list = analyst.Record().OpticalDataList;
        dcs.ODBBeg = static_cast<std::int32_t>(list.size());
        for (const Rd& r : readings) {
            opticaldata::OpticalDataListEntry e = Reading(2, 1, r.repeat, 1);
            e.Header.ExcitationPosition = r.ex;
            e.Header.EmissionPosition = r.em;
            e.Header.ExposureCode = r.exposure;
            e.Header.ReadingGroup = r.group;
            e.Header.MultipletClosed = r.closes ? -1 : 0;
            dcs.ODBIndexList.push_back(static_cast<std::int32_t>(list.size()));
            list.push_back(e);
            // The last reading wins, so the set's Cycle is the repeat of its final reading.
            dcs.Cycle = r.repeat;
        }
        // DataCount has to follow the list here, since ODBEnd below is computed from it.
        analyst.Record().DataCount = static_cast<std::int32_t>(list.size());
        dcs.Pop = static_cast<std::int32_t>(dcs.ODBIndexList.size());
        dcs.ODBCapacity = dcs.Pop;
        dcs.ODBEnd = analyst.Record().DataCount - 1;
        return dcs;
    }
    std::int32_t Load(const DCSRec& dcs) {
        // The store entry has to exist before reading groups can be loaded into it. The first
        // status other than 0 is returned, and a failed allocation skips the load.
        std::int32_t s = filter.AllocDCSReadingGroupRecStore(analyst.Record(), dcs);
        if (s == 0) s = filter.LoadDCSReadingGroupRec(analyst.Record(), dcs);
        return s;
    }
};

TEST_F(ReadingGroupTest, OneExposurePerFilterPair) {
    DCSRec dcs = AddSet({{1, 2, 2, 1, true}, {2, 3, 0, 1, true}, {1, 2, 2, 2, true}, {2, 3, 2, 2, true}});
    ASSERT_EQ(Load(dcs), 0);
    const DCSRGRStoreRec& e = filter.Store().at(0);
    ASSERT_EQ(e.ReadingGroupCount, 2);
    EXPECT_EQ(e.ReadingCountExtended, 2);
    // One factor per reading, in set order. Only the second reading was taken at exposure code 0,
    // two steps below the maximum of 2, so it is scaled by 2 * 2 = 4.
    EXPECT_EQ(e.ExposureNormList, (std::vector<double>{1.0, 4.0, 1.0, 1.0}));
    for (int r = 0; r < 2; ++r) {
        const DCSReadingGroupRec& g = e.ReadingGroupList[static_cast<std::size_t>(r)];
        EXPECT_EQ(g.ClosedMultipletCount, 2);
        EXPECT_EQ(g.MultipletCount, 2);
        EXPECT_EQ(g.MaxMultipletLength, 1);
        EXPECT_EQ(g.FirstPosition, 2 * r);
        EXPECT_EQ(g.LastPosition, 2 * r + 1);
        EXPECT_EQ(g.ReadingGroupId, r + 1);
        // Each record starts with the filter pair code and the multiplet length, followed by two
        // position fields. Group 0 covers positions 0 and 1, group 1 covers positions 2 and 3.
        EXPECT_EQ(g.MultipletList,
                  (std::vector<MultipletRecord>{{23, 1, 2 * r, 2 * r}, {34, 1, 2 * r + 1, 2 * r + 1}}));
        EXPECT_TRUE(filter.QueryIncludeReadingGroup(0, r));
    }
}

TEST_F(ReadingGroupTest, BoostedFilterPairMakesALongMultiplet) {
    // FAM read at three exposures (only the third closes), HEX once.
    DCSRec dcs = AddSet({{1, 2, 0, 5, false}, {1, 2, 1, 5, false}, {1, 2, 2, 5, true}, {2, 3, 2, 5, true}});
    ASSERT_EQ(Load(dcs), 0);
    const DCSRGRStoreRec& e = filter.Store().at(0);
    const DCSReadingGroupRec& g = e.ReadingGroupList.at(0);
    // The longest multiplet sets the length of the group: FAM has three readings and HEX one, so
    // the group counts for three extended readings and not for four.
    EXPECT_EQ(g.MaxMultipletLength, 3);
    EXPECT_EQ(g.ClosedMultipletCount, 2);
    // Both position fields hold the first reading of the multiplet. FAM's three readings at
    // positions 0 to 2 therefore give 0 and 0, and HEX starts at position 3.
    EXPECT_EQ(g.MultipletList, (std::vector<MultipletRecord>{{23, 3, 0, 0}, {34, 1, 3, 3}}));
    EXPECT_EQ(e.ReadingCountExtended, 3);
    // The three FAM exposures have codes 0, 1 and 2, which give 4, 2 and 1; HEX at code 2 gives 1.
    EXPECT_EQ(e.ExposureNormList, (std::vector<double>{4.0, 2.0, 1.0, 1.0}));
}

TEST_F(ReadingGroupTest, IncompleteGroupAddsNothing) {
    // Group 1 lacks its HEX reading; only group 2 counts.
    DCSRec dcs = AddSet({{1, 2, 2, 1, true}, {1, 2, 2, 2, true}, {2, 3, 2, 2, true}});
    ASSERT_EQ(Load(dcs), 0);
    const DCSRGRStoreRec& e = filter.Store().at(0);
    // The incomplete group keeps its place in the list but is excluded from the count, so only the
    // single-length group 2 contributes 1. Group 2 starts at position 1, right after the lone FAM
    // reading.
    EXPECT_EQ(e.ReadingCountExtended, 1);
    EXPECT_FALSE(filter.QueryIncludeReadingGroup(0, 0));
    EXPECT_TRUE(filter.QueryIncludeReadingGroup(0, 1));
    EXPECT_EQ(e.ReadingGroupList[1].FirstPosition, 1);
}

// A reading group number of 0 means that no group was assigned. The store entry still exists after
// the refusal but holds no groups.
TEST_F(ReadingGroupTest, ReadingsWithoutGroupNumbersAreRefused) {
    DCSRec dcs = AddSet({{1, 2, 2, 0, true}, {2, 3, 2, 0, true}});
    EXPECT_EQ(Load(dcs), 1262);
    EXPECT_EQ(filter.Store().at(0).ReadingGroupCount, 0);
}

TEST_F(ReadingGroupTest, GroupAcrossTwoSetsIsRefusedExceptForCalibration) {
    for (bool calibration : {false, true}) {
        SCOPED_TRACE(calibration);
        // A new filter for each pass starts with an empty store, so the sets of the pass before
        // cannot affect the result. The Load helper works on the fixture's own filter, hence the
        // separate calls below.
        RawDataFilter f{analyst};
        ASSERT_EQ(f.LoadFilterPairRecList(analyst.Record(), false), 0);
        analyst.Record().PSDoc.Header.PlateSetupUse =
            calibration ? opticaldata::kUsePureDyeCalibration : opticaldata::kUseRegularPCR;
        // Reading group 2 is split: its FAM reading closes the first set and its HEX reading opens
        // the second. Groups 1 and 3 are whole. The first set loads in both modes; the split is
        // reported as 1263 only when the second one is loaded, and pure dye calibration accepts
        // it.
        DCSRec first = AddSet({{1, 2, 2, 1, true}, {2, 3, 2, 1, true}, {1, 2, 2, 2, true}});
        DCSRec second = AddSet({{2, 3, 2, 2, true, 2}, {1, 2, 2, 3, true, 2}, {2, 3, 2, 3, true, 2}});
        ASSERT_EQ(f.AllocDCSReadingGroupRecStore(analyst.Record(), first), 0);
        ASSERT_EQ(f.LoadDCSReadingGroupRec(analyst.Record(), first), 0);
        ASSERT_EQ(f.AllocDCSReadingGroupRecStore(analyst.Record(), second), 0);
        EXPECT_EQ(f.LoadDCSReadingGroupRec(analyst.Record(), second), calibration ? 0 : 1263);
    }
}

// The set is not in the analyst's list and carries repeat 3 although the store is still empty. The
// allocation itself fails, before any reading group is loaded.
TEST_F(ReadingGroupTest, SetOutOfOrderIsRefused) {
    DCSRec dcs = AddSet({{1, 2, 2, 1, true, 3}, {2, 3, 2, 1, true, 3}});
    EXPECT_EQ(filter.AllocDCSReadingGroupRecStore(analyst.Record(), dcs), 1297);
}

// The sets of the analyst's list take the store entry of their place in the list: a
// repeat the poll never read (here 3) leaves no gap, and a set dropped as incomplete
// gives its place, entry and all, to the set after it.
TEST_F(ReadingGroupTest, ASetOfTheListTakesTheEntryOfItsPlaceNotOfItsRepeat) {
    // A reference to the analyst's own list, not a copy, so the sets added here are the ones the
    // filter looks up when it computes an entry's index.
    std::vector<DCSRec>& sets = analyst.State().DCSList;
    for (std::int16_t repeat : {1, 2, 4}) {
        // The repeat also serves as the reading group number, so no group is shared between two
        // sets. Repeats 1, 2 and 4 take entries 0, 1 and 2.
        sets.push_back(AddSet({{1, 2, 2, repeat, true, repeat}, {2, 3, 2, repeat, true, repeat}}));
    }
    for (std::size_t i = 0; i < sets.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(filter.ComputeDCSRGRIndexFromDCS(sets[i]), static_cast<std::int32_t>(i));
        ASSERT_EQ(Load(sets[i]), 0);
    }
    EXPECT_EQ(filter.StoreCount(), 3);
    // Repeat 4 dropped; repeat 5, with two complete groups, closes in its place.
    sets.pop_back();
    sets.push_back(
        AddSet({{1, 2, 2, 5, true, 5}, {2, 3, 2, 5, true, 5}, {1, 2, 2, 6, true, 5}, {2, 3, 2, 6, true, 5}}));
    ASSERT_EQ(Load(sets.back()), 0);
    EXPECT_EQ(filter.StoreCount(), 3);
    // Entry 2 held one group for repeat 4. Finding two groups and an extended count of 2 shows
    // that the entry was filled anew for repeat 5 and not appended to.
    EXPECT_EQ(filter.Store().at(2).ReadingGroupCount, 2);
    EXPECT_EQ(filter.Store().at(2).ReadingCountExtended, 2);
}

// The composite records have one element per filter pair, in filter pair order. They are allocated
// here without loading any reading groups, and the well lists are filled by hand to test the
// lookup alone.
TEST_F(ReadingGroupTest, CompositeIndexesAndMultiplets) {
    DCSRec dcs = AddSet({{1, 2, 2, 1, true}, {2, 3, 2, 1, true}});
    ASSERT_EQ(filter.AllocCompositeMasterRecList(dcs), 0);
    ASSERT_EQ(dcs.CompositeMasterRecList.size(), 2u);
    EXPECT_EQ(dcs.CompositeMasterRecList[1].DyeLayer, 2);
    EXPECT_EQ(dcs.CompositeMasterRecList[1].FilterPairCode, 34);
    dcs.CompositeMasterRecList[0].CompositeWellDataRecList.resize(2);
    dcs.CompositeMasterRecList[0].CompositeWellDataRecList[0].WellInfoIndex = 0;
    dcs.CompositeMasterRecList[0].CompositeWellDataRecList[1].WellInfoIndex = 2;
    std::int16_t index = -1;
    // The lookup turns a well info index into a place in the well list of one filter pair. Well 2
    // is the second element, so the result is 1; well 1 is not in the list and gives 1002.
    EXPECT_EQ(filter.GetCompositeWellDataSourceIndex(dcs, index, 0, 2), 0);
    EXPECT_EQ(index, 1);
    EXPECT_EQ(filter.GetCompositeWellDataSourceIndex(dcs, index, 0, 1), 1002);
    std::vector<std::int16_t> pops;
    ASSERT_EQ(filter.GetCWDRecordPopList(pops), 0);
    EXPECT_EQ(pops, (std::vector<std::int16_t>{2, 2}));  // layer 1: wells 0, 1; layer 2: wells 0, 2
}

// Readings with well values: per reading the inner value of every well (outer is a
// tenth of it) and the saturated-pixel count of well position 0.
void SetWells(opticaldata::ODDocRec& rec, const DCSRec& dcs, const std::vector<float>& inner,
              const std::vector<std::int16_t>& sat0) {
    for (std::size_t k = 0; k < dcs.ODBIndexList.size(); ++k) {
        opticaldata::OpticalDataListEntry& e =
            rec.OpticalDataList[static_cast<std::size_t>(dcs.ODBIndexList[k])];
        // Temperature and counter rise with the reading, so a later check can tell which reading a
        // composite came from: reading 2 has 62 degrees and counter 102.
        e.Header.HeadStatus.Temperature = 60.0f + static_cast<float>(k);
        e.Header.ReadingCounter = 100 + static_cast<std::int32_t>(k);
        e.Wells.clear();
        for (std::int16_t w = 0; w < 3; ++w) {
            e.Wells.push_back(
                {w, inner[k] + w, inner[k] / 10.0f, static_cast<std::int16_t>(w == 0 ? sat0[k] : 0)});
        }
    }
}

TEST_F(ReadingGroupTest, SaturationTable) {
    // FAM read at 64 ms (factor 2) and 128 ms (factor 1), HEX once at 128 ms;
    // well position 0, saturated from 10 pixels.
    struct Case {
        const char* name;
        std::vector<std::int16_t> sat;  // FAM short, FAM long, HEX
        double inner0, inner1;          // FAM's two composite inner values of well 0
        bool srd;
    };
    // A count equal to the threshold of 10 is already saturated, while 9 is not. A saturated
    // reading takes its value from the unsaturated exposure of the same multiplet: a saturated
    // long exposure becomes 100 / 0.5 = 200, a saturated short one 150 / 1.0 = 150. With both
    // saturated, each keeps its own scaled value, 200 and 150.
    const Case cases[] = {
        {"none", {0, 0, 0}, 2 * 100.0, 1 * 150.0, false},
        {"long_saturated", {0, 10, 0}, 2 * 100.0, 100.0 / 0.5, false},
        {"short_saturated", {12, 9, 0}, 150.0 / 1.0, 150.0, false},
        {"both_saturated", {10, 10, 0}, 2 * 100.0, 150.0, true},
    };
    for (const char* version : {"02.00", "01.11"}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(version) + " " + c.name);
            analyst.Record().OpticalDataList.clear();
            analyst.Record().OriginalFileVersion = version;
            analyst.Record().SaturationControl.SatPixelCountThreshold = 10;
            analyst.SetPCRDataAnalysisRec(1, 1, 1, 5, 3, 3, 3);  // raw values, no intracycle filter
            RawDataFilter f{analyst};
            // Init also supplies the filter pair list, so this filter needs no
            // LoadFilterPairRecList call of its own.
            ASSERT_EQ(f.InitRawDataFilter(analyst.Record(), false, false, false), 0);
            DCSRec dcs = AddSet({{1, 2, 1, 1, false}, {1, 2, 2, 1, true}, {2, 3, 2, 1, true}});
            SetWells(analyst.Record(), dcs, {100.0f, 150.0f, 80.0f}, c.sat);
            // Cleared after the setup, so that only lines written by the update are counted.
            capture.sink.lines.clear();
            ASSERT_EQ(f.UpdateRawDataFilter(analyst.Record(), dcs), 0);
            const CompositeWellDataRec& fam = dcs.CompositeMasterRecList.at(0).CompositeWellDataRecList.at(0);
            ASSERT_EQ(fam.Population, 2);
            EXPECT_DOUBLE_EQ(fam.InnerList[0].Value, c.inner0);
            EXPECT_DOUBLE_EQ(fam.InnerList[1].Value, c.inner1);
            EXPECT_DOUBLE_EQ(fam.ResultRFUList[1].Value, c.inner1);
            // Values are the same for both file versions; only the log differs. Version 02.00
            // writes one line for each reading of a wholly saturated multiplet, two here, and
            // 01.11 writes none.
            const bool logged = c.srd && std::string(version) == "02.00";
            ASSERT_EQ(capture.sink.lines.size(), logged ? 2u : 0u);
            if (logged) {
                EXPECT_EQ(capture.sink.lines[0], "SRD: Sat. counts used.  Cycle=1 Well=A1 Reading=100");
            }
            // HEX is padded to FAM's length with its own pooled value.
            const CompositeWellDataRec& hex = dcs.CompositeMasterRecList.at(1).CompositeWellDataRecList.at(0);
            ASSERT_EQ(hex.Population, 2);
            EXPECT_EQ(hex.InnerList[0].Extended, 0);
            EXPECT_NE(hex.InnerList[1].Extended, 0);
            EXPECT_DOUBLE_EQ(hex.InnerList[1].Value, 80.0);
            // The padded entry keeps the temperature of HEX's own reading, number 2 in the set, so
            // 60 + 2 = 62. Its Extended flag is what sets it apart from a measured value.
            EXPECT_FLOAT_EQ(hex.XList[1], 62.0f);
            EXPECT_EQ(hex.InnerList[1].ReadingGroupId, 1);
        }
    }
}

// Every well of a filter pair filled in one straight loop holds the same bits as
// the step-by-step fill of each well: two exposures per multiplet, three reading
// groups, saturated readings (one multiplet wholly), intracycle filters, analysis
// modes and well factors.
TEST_F(ReadingGroupTest, StraightAndStepByStepFillAgreeBitForBit) {
    struct Case {
        std::int32_t mode, code;
        bool factors, collecting;
    };
    const Case cases[] = {{1, 1, false, false},
                          {2, 2, true, false},
                          {4, 3, true, false},
                          {4, 2, true, true},
                          {2, 1, true, false}};
    // The straight fill reuses the records of the case before (another analysis of
    // the same plate): every field is written again.
    DCSRec reused;
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "mode " << c.mode << " code " << c.code << " factors "
                                          << c.factors << " collecting " << c.collecting);
        opticaldata::ODDocRec& rec = analyst.Record();
        rec.OpticalDataList.clear();
        rec.OriginalFileVersion = "02.00";
        rec.SaturationControl.SatPixelCountThreshold = 10;
        rec.WellFactorFPList.assign(2, {});
        if (c.factors) {
            // One list per filter pair, with one factor per well. The factor of 0 belongs to a
            // well of the FAM layer; a factor of 0 leaves the result undivided.
            rec.WellFactorFPList[0].Factors = {0.97f, 0.0f, 1.13f};
            rec.WellFactorFPList[1].Factors = {1.07f, 0.91f, 1.003f};
        }
        // Sets the width of the intracycle filter. Codes 2 and 3 filter only from width 2 upwards,
        // so 3 keeps them active.
        analyst.State().DataAnalysis.SubsetPopRDBaseLine = 3;
        analyst.SetPCRDataAnalysisRec(c.mode, c.code, 1, 5, 3, 3, 3);
        DCSRec dcs = AddSet({{1, 2, 1, 1, false},
                             {1, 2, 2, 1, true},
                             {2, 3, 1, 1, false},
                             {2, 3, 2, 1, true},
                             {1, 2, 1, 2, false},
                             {1, 2, 2, 2, true},
                             {2, 3, 1, 2, false},
                             {2, 3, 2, 2, true},
                             {1, 2, 1, 3, false},
                             {1, 2, 2, 3, true},
                             {2, 3, 1, 3, false},
                             {2, 3, 2, 3, true}});
        for (std::size_t k = 0; k < dcs.ODBIndexList.size(); ++k) {
            opticaldata::OpticalDataListEntry& e =
                rec.OpticalDataList[static_cast<std::size_t>(dcs.ODBIndexList[k])];
            e.Header.HeadStatus.Temperature = 60.1f + 0.37f * static_cast<float>(k);
            e.Header.ReadingCounter = 100 + static_cast<std::int32_t>(k);
            e.Wells.clear();
            for (std::int16_t w = 0; w < 3; ++w) {
                // Steps such as 37.7 and 11.9 have no exact binary form, so a different order of
                // arithmetic in the two fills could show up in the compared values.
                const float inner = 100.3f + 37.7f * static_cast<float>(k) + 11.9f * static_cast<float>(w);
                // Well 1's first FAM multiplet is saturated at both exposures.
                const bool saturated = (k + static_cast<std::size_t>(w)) % 5 == 0 || (w == 1 && k < 2);
                // Well 0 is saturated at readings 0, 5 and 10, well 1 at 0, 1, 4 and 9, and well 2
                // at 3 and 8. Multiplets are the pairs 0-1, 2-3 and so on, so only well 1's first
                // pair is saturated at both exposures.
                e.Wells.push_back({w, inner, inner / 9.7f, static_cast<std::int16_t>(saturated ? 12 : 0)});
            }
        }
        bool collecting = c.collecting;
        RawDataFilter straight{analyst};
        RawDataFilter stepwise{analyst};
        for (RawDataFilter* f : {&straight, &stepwise}) {
            f->SetWellFactorCollectingQuery([&] { return collecting; });
            ASSERT_EQ(f->InitRawDataFilter(rec, false, false, false), 0);
        }
        // Pop is 0 only before the first case, so the set is copied once and its composites are
        // reused afterwards. Its reading indexes stay right because every case clears the list and
        // adds twelve readings at the same places.
        if (reused.Pop == 0) reused = dcs;
        DCSRec& a = reused;
        capture.sink.lines.clear();
        ASSERT_EQ(straight.UpdateRawDataFilter(rec, a), 0);
        // A copy is needed because the same sink is cleared and filled again by the stepwise run.
        const std::vector<std::string> straightLines = capture.sink.lines;

        DCSRec b = dcs;
        capture.sink.lines.clear();
        // From here on the stages behind UpdateRawDataFilter are run by hand: store entry, reading
        // groups, composite records, then for each filter pair the wells of its dye layer.
        // Planning and sizing the well list come before the single wells are filled.
        ASSERT_EQ(stepwise.AllocDCSReadingGroupRecStore(rec, b), 0);
        ASSERT_EQ(stepwise.LoadDCSReadingGroupRec(rec, b), 0);
        ASSERT_EQ(stepwise.AllocCompositeMasterRecList(b), 0);
        ASSERT_EQ(a.CompositeMasterRecList.size(), 2u);
        for (std::int16_t f = 0; f < 2; ++f) {
            std::int16_t count = 0;
            std::vector<std::int16_t> wells;
            ASSERT_EQ(modDAUtils::DetermineDyeLayerWellInfoIndexList(rec.PSDoc, count, wells, f + 1), 0);
            ASSERT_TRUE(stepwise.PlanWells(rec, b, f, wells, count));
            SizeWellList(b.CompositeMasterRecList[static_cast<std::size_t>(f)],
                         static_cast<std::size_t>(count));
            for (std::int16_t w = 0; w < count; ++w)
                ASSERT_EQ(
                    stepwise.UpdateCompositeWellDataRec(rec, b, f, w, wells[static_cast<std::size_t>(w)]), 0);
        }
        EXPECT_EQ(straightLines, capture.sink.lines);
        EXPECT_EQ(straightLines.size(), 2u);  // one per reading of well 1's wholly saturated multiplet

        for (std::size_t f = 0; f < 2; ++f) {
            const auto& wa = a.CompositeMasterRecList[f].CompositeWellDataRecList;
            const auto& wb = b.CompositeMasterRecList[f].CompositeWellDataRecList;
            ASSERT_EQ(wa.size(), 2u);
            ASSERT_EQ(wa.size(), wb.size());
            for (std::size_t w = 0; w < wa.size(); ++w) {
                SCOPED_TRACE(::testing::Message() << "pair " << f << " well " << w);
                // Three reading groups with two exposures each give six composite values per well.
                EXPECT_EQ(wa[w].Population, 6);
                EXPECT_EQ(wa[w].Population, wb[w].Population);
                EXPECT_EQ(wa[w].Capacity, wb[w].Capacity);
                EXPECT_EQ(wa[w].WellInfoIndex, wb[w].WellInfoIndex);
                EXPECT_EQ(wa[w].InnerList, wb[w].InnerList);
                EXPECT_EQ(wa[w].OuterList, wb[w].OuterList);
                EXPECT_EQ(wa[w].ResultRFUList, wb[w].ResultRFUList);
                EXPECT_EQ(wa[w].XList, wb[w].XList);
            }
        }
    }

    // A filter code the intracycle filter does not know stops at the first well;
    // the wells after it read as new, not as the last analysis left them.
    analyst.State().DataAnalysis.PCRDigitalFilter = 7;
    RawDataFilter unknown{analyst};
    ASSERT_EQ(unknown.InitRawDataFilter(analyst.Record(), false, false, false), 0);
    EXPECT_EQ(unknown.UpdateRawDataFilter(analyst.Record(), reused), 1013);
    const auto& stopped = reused.CompositeMasterRecList.at(0).CompositeWellDataRecList;
    ASSERT_EQ(stopped.size(), 2u);
    // The first well is filled before its filter step fails, so it keeps its six values. The
    // second has to be reset: it held well 1 with six values from the last case, and callers would
    // otherwise read those as current.
    EXPECT_EQ(stopped[0].Population, 6);
    EXPECT_EQ(stopped[0].WellInfoIndex, 0);
    EXPECT_TRUE(stopped[1].InnerList.empty());
    EXPECT_TRUE(stopped[1].ResultRFUList.empty());
    EXPECT_TRUE(stopped[1].XList.empty());
    EXPECT_EQ(stopped[1].Population, 0);
    EXPECT_EQ(stopped[1].Capacity, 0);
    EXPECT_EQ(stopped[1].WellInfoIndex, 0);
}

TEST_F(ReadingGroupTest, ResultRFUByModeAndWellFactor) {
    struct Case {
        std::int32_t mode;
        float factor;
        bool collecting;
        double result;
    };
    // Inner 128 (factor 1), outer 12.8.
    const Case cases[] = {{1, 0.0f, false, 128.0},
                          {2, 0.0f, false, 128.0 - 12.8},
                          {4, 2.0f, false, (128.0 - 12.8) / 2.0},
                          {2, 2.0f, true, 128.0 - 12.8},
                          {1, 0.5f, false, 256.0}};
    for (const Case& c : cases) {
        analyst.Record().OpticalDataList.clear();
        analyst.Record().WellFactorFPList.assign(1, {});
        analyst.Record().WellFactorFPList[0].Factors = {c.factor, 1.0f, 1.0f};
        analyst.SetPCRDataAnalysisRec(c.mode, 1, 1, 5, 3, 3, 3);
        RawDataFilter f{analyst};
        f.SetWellFactorCollectingQuery([&] { return c.collecting; });
        ASSERT_EQ(f.InitRawDataFilter(analyst.Record(), false, false, false), 0);
        DCSRec dcs = AddSet({{1, 2, 2, 1, true}, {2, 3, 2, 1, true}});
        SetWells(analyst.Record(), dcs, {128.0f, 50.0f}, {0, 0});
        ASSERT_EQ(f.UpdateRawDataFilter(analyst.Record(), dcs), 0);
        const auto& fam = dcs.CompositeMasterRecList.at(0).CompositeWellDataRecList.at(0);
        // A tolerance is used because the well values are floats: 12.8 is not exact there and
        // differs from the double in the table.
        EXPECT_NEAR(fam.ResultRFUList.at(0).Value, c.result, 1e-4) << c.mode << " " << c.factor;
    }
}

// Trailing moving mean over `width`, the first values over what is there so far.
std::vector<double> MovingMean(const std::vector<double>& v, int width) {
    std::vector<double> out;
    for (std::size_t i = 0; i < v.size(); ++i) {
        const std::size_t from =
            i + 1 >= static_cast<std::size_t>(width) ? i + 1 - static_cast<std::size_t>(width) : 0;
        double sum = 0;
        for (std::size_t k = from; k <= i; ++k) sum += v[k];
        out.push_back(sum / static_cast<double>(i - from + 1));
    }
    return out;
}

// Builds a well record by hand with an inner value and result RFU of x and an outer value of x /
// 10. Population has to match the list lengths, since the filters take their number of values from
// the record.
CompositeWellDataRec Values(const std::vector<double>& v) {
    CompositeWellDataRec c;
    for (double x : v) {
        c.InnerList.push_back({x, 0, 1});
        c.OuterList.push_back({x / 10, 0, 1});
        c.ResultRFUList.push_back({x, 0, 1});
    }
    c.Population = static_cast<std::int32_t>(v.size());
    return c;
}

TEST_F(ReadingGroupTest, IntracycleFilters) {
    const std::vector<double> v{4, 8, 6, 10, 2};
    const double mean = 6.0;
    struct Case {
        std::int32_t width, code, status;
        std::vector<double> expected;
    };
    // Code 2 is a trailing moving mean. Code 3 weights the mean of all values twice against each
    // value: the first becomes (2 * 6 + 4) / 3 = 16 / 3. An unknown code fails with 1013 and
    // leaves the values as they were.
    const Case cases[] = {
        {3, 2, 0, MovingMean(v, 3)},
        {9, 2, 0, MovingMean(v, 5)},  // the width is cut to the population
        {3,
         3,
         0,
         {(2 * mean + 4) / 3, (2 * mean + 8) / 3, (2 * mean + 6) / 3, (2 * mean + 10) / 3,
          (2 * mean + 2) / 3}},
        {1, 2, 0, v},
        {1, 7, 0, v},  // no filtering below width 2, whatever the code
        {3, 7, 1013, v},
    };
    for (const Case& c : cases) {
        analyst.State().DataAnalysis.SubsetPopRDBaseLine = static_cast<std::int16_t>(c.width);
        RawDataFilter f{analyst};
        ASSERT_EQ(f.InitRawDataFilter(analyst.Record(), false, false, false), 0);
        CompositeWellDataRec cwd = Values(v);
        EXPECT_EQ(f.FilterRawDataIntracycle(cwd, c.code), c.status);
        for (std::size_t i = 0; i < v.size(); ++i) {
            EXPECT_DOUBLE_EQ(cwd.InnerList[i].Value, c.expected[i]) << c.width << " " << c.code << " " << i;
            // The outer values go through the same filter. Both filters are linear, so one tenth
            // of the input stays one tenth of the output.
            EXPECT_NEAR(cwd.OuterList[i].Value * 10, c.status == 0 ? c.expected[i] : v[i], 1e-9);
        }
    }
    // A single value passes through unchanged with status 0.
    CompositeWellDataRec single = Values({5});
    EXPECT_EQ(filter.FilterRawDataIntracycle(single, 2), 0);
    EXPECT_EQ(single.InnerList[0].Value, 5);
}

TEST_F(ReadingGroupTest, IntracycleWidthOfAClosedSetIsTheSubPopulationPreference) {
    // Seven reading groups of one FAM and one HEX reading each: seven composite
    // values per well. The melt smoothing switch is set to the other width each
    // time, so a filter that took it would give other result RFUs.
    const std::vector<double> fam{10, 40, 20, 80, 30, 60, 50};
    const double mean = 290.0 / 7.0;
    std::vector<double> weighted;
    for (double v : fam) weighted.push_back((2 * mean + v) / 3);
    struct Case {
        std::int16_t subPop;
        std::int32_t smooth, code;
        std::vector<double> expected;
    };
    // Widths 5 and 6 agree on the first five values and differ from the sixth on: 230 / 5 = 46
    // against 240 / 6 = 40. A filter using the wrong setting therefore fails at index 5.
    const Case cases[] = {
        {5, 6, 2, MovingMean(fam, 5)},
        {6, 5, 2, MovingMean(fam, 6)},
        {5, 6, 1, fam},
        {5, 6, 3, weighted},
        {1, 6, 2, fam},  // below 2 nothing is filtered, whatever the smoothing switch says
        {0, 5, 3, fam},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "width " << c.subPop << " code " << c.code);
        analyst.Record().OpticalDataList.clear();
        analyst.State().DataAnalysis.SubsetPopRDBaseLine = c.subPop;
        analyst.State().DataAnalysis.SmoothFilterWidth = c.smooth;
        analyst.SetPCRDataAnalysisRec(1, c.code, 1, 5, 3, 3, 3);  // raw values: result RFU = inner
        RawDataFilter f{analyst};
        ASSERT_EQ(f.InitRawDataFilter(analyst.Record(), false, false, false), 0);
        EXPECT_EQ(f.IntracycleFilterWidth(), c.subPop);
        DCSRec dcs = AddSet({{1, 2, 2, 1, true},
                             {2, 3, 2, 1, true},
                             {1, 2, 2, 2, true},
                             {2, 3, 2, 2, true},
                             {1, 2, 2, 3, true},
                             {2, 3, 2, 3, true},
                             {1, 2, 2, 4, true},
                             {2, 3, 2, 4, true},
                             {1, 2, 2, 5, true},
                             {2, 3, 2, 5, true},
                             {1, 2, 2, 6, true},
                             {2, 3, 2, 6, true},
                             {1, 2, 2, 7, true},
                             {2, 3, 2, 7, true}});
        // The order follows the set, FAM and HEX in turn. HEX is a constant 500, far from FAM's
        // range, so a HEX reading that slipped into a FAM window would be easy to see.
        std::vector<float> inner;
        for (double v : fam) {
            inner.push_back(static_cast<float>(v));
            inner.push_back(500.0f);
        }
        SetWells(analyst.Record(), dcs, inner, std::vector<std::int16_t>(inner.size(), 0));
        ASSERT_EQ(f.UpdateRawDataFilter(analyst.Record(), dcs), 0);
        const CompositeWellDataRec& well = dcs.CompositeMasterRecList.at(0).CompositeWellDataRecList.at(0);
        ASSERT_EQ(well.Population, 7);
        for (std::size_t i = 0; i < fam.size(); ++i) {
            EXPECT_DOUBLE_EQ(well.ResultRFUList.at(i).Value, c.expected[i]) << i;
        }
    }
}

TEST_F(ReadingGroupTest, GlobalFilterAcrossSets) {
    // Ten sets of four values per well: window max(40 / 20, 2) = 2; the real
    // amplification curve's shape does not matter for a moving mean.
    std::vector<DCSRec> sets(10);
    std::vector<double> all;
    for (int d = 0; d < 10; ++d) {
        sets[static_cast<std::size_t>(d)].CompositeMasterRecList.resize(2);
        for (int fp = 0; fp < 2; ++fp) {
            for (int w = 0; w < 2; ++w) {
                std::vector<double> v;
                // The base changes with filter pair, well and set, so mixing up any of them
                // changes the averages. Pair 0, well 1 starts with 10, 11, 12, 13 in set 0 and 11,
                // 12, 13, 14 in set 1.
                for (int e = 0; e < 4; ++e) v.push_back(100.0 * fp + 10.0 * w + d * d + e);
                if (fp == 0 && w == 1) all.insert(all.end(), v.begin(), v.end());
                sets[static_cast<std::size_t>(d)]
                    .CompositeMasterRecList[static_cast<std::size_t>(fp)]
                    .CompositeWellDataRecList.push_back(Values(v));
            }
        }
    }
    ASSERT_EQ(filter.FilterRawDataGlobal(sets, 0, 9), 0);
    // The expectation runs over all 40 values of the well as one series, so the window crosses set
    // borders. Set 1's first value becomes (13 + 11) / 2 = 12; a filter that started again in each
    // set would give 11.
    const std::vector<double> expected = MovingMean(all, 2);
    for (int d = 0; d < 10; ++d) {
        const auto& c =
            sets[static_cast<std::size_t>(d)].CompositeMasterRecList[0].CompositeWellDataRecList[1];
        for (int e = 0; e < 4; ++e)
            EXPECT_DOUBLE_EQ(c.ResultRFUList[static_cast<std::size_t>(e)].Value,
                             expected[static_cast<std::size_t>(d * 4 + e)]);
    }
    // A range whose first set lies after its last is refused with 1259.
    EXPECT_EQ(filter.FilterRawDataGlobal(sets, 3, 2), 1259);
}

}  // namespace
}  // namespace analysis
