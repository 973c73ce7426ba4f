/*
 * Checks the store that turns the engine's amplification data into one record per well, with the
 * mean RFU of the last cycles, the sample type and the plate's extremes. UpdateExternalData copies
 * the engine's data and builds the records; a later SetEndCyclesToAverage rebuilds them from that
 * copy. The tests fill the engine through the fixture plate, then call Initialize, set the cycles
 * and update, in that order.
 */
#include "endpoint/datastore.h"
#include "endpoint_fixture.h"

#include <gtest/gtest.h>

namespace endpoint {
namespace {

using testing::EndPointPlate;
using testing::kNeg;
using testing::kPos;
using testing::kPureDye;
using testing::kStd;
using testing::kUnk;

// The plate is a member because the stores work on its analyst, which therefore has to outlive
// them.
class DatastoreTest : public ::testing::Test {
protected:
    // Call plate.Load first: the update reads whatever the engine holds at that moment. The cycles
    // are set before it so that the build already uses the wanted count.
    CEndPointDatastore Loaded(std::int16_t endCycles = 5) {
        CEndPointDatastore store(plate.analyst);
        store.Initialize();
        store.SetEndCyclesToAverage(endCycles);
        store.UpdateExternalData();
        return store;
    }
    std::vector<std::string> Wells(const CEndPointDatastore& store) {
        return store.WellDataRecords()->Keys();
    }
    EndPointPlate plate;
};

TEST(EndPointSampleTypeTest, NamesTheControlsExactly) {
    const std::pair<std::int32_t, const char*> cases[] = {
        {0, "Empty"},           {0x100, "Blank"},        {0x1000, "Negative"}, {0x2000, "Positive"},
        {0x100000, "Standard"}, {0x10000000, "Unknown"}, {0x10000, ""},        {0x20000, ""},
    };
    // The last two codes have no name and give an empty text instead of a failure.
    for (const auto& [id, text] : cases) EXPECT_EQ(EndPointSampleType(id), text) << id;
    CEndPointWellRecord record;
    // The control type is found by comparing the whole text with its case, so "positive" and "Pos
    // Control" are no controls.
    for (const auto& [type, control] : std::vector<std::pair<std::string, std::int32_t>>{{"Positive", 1},
                                                                                         {"Negative", -1},
                                                                                         {"positive", 0},
                                                                                         {"Pos Control", 0},
                                                                                         {"Unknown", 0},
                                                                                         {"", 0}}) {
        record.SampleType = type;
        EXPECT_EQ(record.ControlType(), control) << type;
        EXPECT_EQ(record.IsControl(), control != 0) << type;
    }
}

TEST_F(DatastoreTest, AveragesTheLastPointsOfEachSeries) {
    plate.Load({{0, kUnk, 0.0}});
    auto& points = plate.analyst.State().DisplayData.Series[0].Points;
    for (int p = 0; p < 40; ++p) points[static_cast<std::size_t>(p)].Amp = p;  // last five: 35 .. 39
    CEndPointDatastore store = Loaded(5);
    EXPECT_DOUBLE_EQ(store.GetWellRecord("A1").AverageRFU, 37.0);
    // More cycles than points: all of them, and the setting follows the data.
    store.SetEndCyclesToAverage(50);
    EXPECT_EQ(store.EndCyclesToAverage(), 40);
    // The mean of 0 to 39 is 19.5; a division by the requested 50 would give 15.6.
    EXPECT_DOUBLE_EQ(store.GetWellRecord("A1").AverageRFU, 19.5);
    EXPECT_EQ(store.NumberOfAmpCyclePointsPerSeries(), 40);
}

TEST_F(DatastoreTest, RecordsFollowTheAnalysedWellListInWellOrder) {
    std::vector<testing::PlateWell> wells;
    for (std::int16_t w = 0; w <= 12; ++w) wells.emplace_back(w, kUnk, 100.0 + w, "id" + std::to_string(w));
    plate.Load(wells);
    CEndPointDatastore store = Loaded();
    // A row has twelve wells, so index 12 is B1. The names have no leading zero, and A10 after A9
    // shows that the order is that of the wells and not of the texts.
    EXPECT_EQ(Wells(store), (std::vector<std::string>{"A1", "A2", "A3", "A4", "A5", "A6", "A7", "A8", "A9",
                                                      "A10", "A11", "A12", "B1"}));
    const CEndPointWellRecord& third = store.GetWellRecord("A3");
    EXPECT_EQ(third.WellIndex, 2);
    EXPECT_EQ(third.WellIdentifier, "id2");
    EXPECT_DOUBLE_EQ(third.AverageRFU, 102.0);
}

TEST_F(DatastoreTest, WellIndexIsThePositionInTheSelectionNotThePlateIndex) {
    plate.Load({{40, kUnk, 5.0}, {7, kUnk, 6.0}, {95, kUnk, 7.0}});
    CEndPointDatastore store = Loaded();
    // Index 40 is 3 * 12 + 4, hence row D and column 5. The keys keep the order of the selection,
    // not that of the plate.
    EXPECT_EQ(Wells(store), (std::vector<std::string>{"D5", "A8", "H12"}));
    EXPECT_EQ(store.GetWellRecord("H12").WellIndex, 2);
    EXPECT_DOUBLE_EQ(store.GetWellRecord("H12").AverageRFU, 7.0);
}

TEST_F(DatastoreTest, ExtremesComeFromTheWellsWhateverTheirBrightness) {
    // Two of these values lie above 32767, the limit of a signed 16-bit number.
    plate.Load({{0, kUnk, 20000.0}, {1, kUnk, 60000.0}, {2, kUnk, 35000.0}});
    CEndPointDatastore store = Loaded();
    EXPECT_DOUBLE_EQ(store.MinimumRFU(), 20000.0);
    EXPECT_DOUBLE_EQ(store.MaximumRFU(), 60000.0);
    EXPECT_DOUBLE_EQ(store.GetAbsoluteRFURange(), 40000.0);

    // With all wells below zero, a maximum that started from 0 would stay there instead of
    // reaching -20.
    plate.Load({{0, kUnk, -50.0}, {1, kUnk, -20.0}});
    store.UpdateExternalData();
    EXPECT_DOUBLE_EQ(store.MinimumRFU(), -50.0);
    EXPECT_DOUBLE_EQ(store.MaximumRFU(), -20.0);
}

TEST_F(DatastoreTest, RangeIsValidOnlyAboveTwo) {
    // The limit itself is excluded: a span of 2.5 is valid, one of exactly 2.0 is not.
    const std::tuple<double, double, bool> cases[] = {
        {100.0, 102.5, true}, {100.0, 102.0, false}, {5.0, 5.0, false}};
    for (const auto& [low, high, valid] : cases) {
        plate.Load({{0, kUnk, low}, {1, kUnk, high}});
        CEndPointDatastore store = Loaded();
        EXPECT_EQ(store.IsRFURangeValid(), valid) << low << " " << high;
    }
}

TEST_F(DatastoreTest, NothingLoadedAndNoWellsGiveNoRange) {
    CEndPointDatastore store(plate.analyst);
    store.Initialize();
    // Before the first update the range is 0 and the record collection exists but is empty, so
    // callers can ask for its count.
    EXPECT_EQ(store.GetAbsoluteRFURange(), 0.0);
    EXPECT_FALSE(store.IsRFURangeValid());
    EXPECT_EQ(store.WellDataRecords()->Count(), 0u);
    plate.Load({});
    store.SetEndCyclesToAverage(5);
    store.UpdateExternalData();
    // An empty well list counts as a successful load; both extremes are then 0, not leftovers of a
    // search for them.
    EXPECT_TRUE(store.IsLoaded());
    EXPECT_EQ(store.MinimumRFU(), 0.0);
    EXPECT_EQ(store.MaximumRFU(), 0.0);
    EXPECT_FALSE(store.IsRFURangeValid());
}

TEST_F(DatastoreTest, SampleTypeIsThatOfTheLowestDyeCode) {
    plate.Load({{0, kPureDye, 1.0}, {1, kUnk, 2.0}, {2, kPos, 3.0}, {3, kNeg, 4.0}, {4, kStd, 5.0}});
    auto& infos = plate.analyst.Record().PSDoc.WellInfos;
    opticaldata::WellSampleRecord second;
    second.PSCDyeCode = 2;
    second.SampleTypeId = kPos;
    infos[1].Samples.push_back(second);  // B: Unknown on dye 1, positive on dye 2
    // The count is kept beside the list and has to grow with it.
    infos[1].SampleCount = 2;
    CEndPointDatastore store = Loaded();
    const std::tuple<const char*, const char*, std::int32_t> expected[] = {{"A1", "", 0},
                                                                           {"A2", "Unknown", 0},
                                                                           {"A3", "Positive", 1},
                                                                           {"A4", "Negative", -1},
                                                                           {"A5", "Standard", 0}};
    // A2 stays "Unknown" although its second sample is a positive control, because that one
    // belongs to dye 2. Pure dye has no name here and gives an empty type.
    for (const auto& [well, type, control] : expected) {
        EXPECT_EQ(store.GetWellRecord(well).SampleType, type) << well;
        EXPECT_EQ(store.GetWellRecord(well).ControlType(), control) << well;
    }
}

TEST_F(DatastoreTest, CaptionAndDataFollowEntryZeroOfTheUserSettings) {
    const std::pair<std::int32_t, const char*> captions[] = {
        {1, ""}, {2, "Background Subtracted"},
        {3, ""}, {4, "PCR Base Line Subtracted"},
        {5, ""}, {7, "PCR Base Line Subtracted Curve Fit"}};
    for (const auto& [mode, caption] : captions) {
        plate.Load({{0, kUnk, 10.0}, {1, kUnk, 20.0}}, 40, mode);
        analysis::PCRAmpCycleData curveFit = plate.analyst.State().DisplayData;
        for (auto& series : curveFit.Series) series.Points.back().Amp += 5.0;  // +1 on the mean of five
        // Only mode 7 reads the curve-fit data. Its last point is 5 higher, which lifts the mean
        // of five points from 10 to 11 and shows which source was used.
        plate.analyst.State().CurveFitData = curveFit;
        CEndPointDatastore store = Loaded();
        EXPECT_EQ(store.DataSourceCaption(), caption) << mode;
        EXPECT_DOUBLE_EQ(store.GetWellRecord("A1").AverageRFU, mode == 7 ? 11.0 : 10.0) << mode;
    }
}

TEST_F(DatastoreTest, TheSnapshotIgnoresLaterEngineChanges) {
    plate.Load({{0, kUnk, 10.0}});
    CEndPointDatastore store = Loaded();
    // Keeps the collection handed out before the rebuild, to show that a rebuild makes a new one
    // instead of emptying this one.
    const auto held = store.WellDataRecords();
    for (auto& point : plate.analyst.State().DisplayData.Series[0].Points) point.Amp = 99.0;
    store.SetEndCyclesToAverage(4);  // rebuilds from the copy, not the engine
    EXPECT_DOUBLE_EQ(store.GetWellRecord("A1").AverageRFU, 10.0);
    EXPECT_NE(store.WellDataRecords(), held);
    EXPECT_EQ(held->Count(), 1u);  // whoever kept the old collection keeps its records
    // Only this call fetches the engine's changed points, so the 99 appears here and not after the
    // change of cycles.
    store.UpdateExternalData();
    EXPECT_DOUBLE_EQ(store.GetWellRecord("A1").AverageRFU, 99.0);
}

TEST_F(DatastoreTest, NoCyclesToAverageKeepThePreviousRecords) {
    plate.Load({{0, kUnk, 10.0}, {1, kUnk, 30.0}});
    CEndPointDatastore store = Loaded();
    // Zero and negative counts skip the build, so the two wells and their span of 30 - 10 stay.
    for (std::int16_t cycles : {0, -3}) {
        store.SetEndCyclesToAverage(cycles);
        EXPECT_EQ(store.WellDataRecords()->Count(), 2u);
        EXPECT_DOUBLE_EQ(store.GetAbsoluteRFURange(), 20.0);
    }
    // Data without points lower the setting to 0: the previous records stay.
    store.SetEndCyclesToAverage(5);
    // The cycles are cut to the number of points, here 0, and the build is skipped as above. The
    // two records are those of the earlier plate, although the new one has a single well.
    plate.Load({{0, kUnk, 50.0}}, 0);
    store.UpdateExternalData();
    EXPECT_EQ(store.EndCyclesToAverage(), 0);
    EXPECT_EQ(store.WellDataRecords()->Count(), 2u);
}

TEST_F(DatastoreTest, AFailedBuildIsLoggedAndLeavesNoRange) {
    plate.Load({{0, kUnk, 10.0}, {1, kUnk, 30.0}, {2, kUnk, 50.0}});
    // The wells are built in order, so the first two records exist when the third well's series is
    // missed.
    plate.analyst.State().DisplayData.Series.pop_back();  // the third well has no series
    CEndPointDatastore store = Loaded();
    EXPECT_FALSE(store.IsLoaded());
    // The range is 0 although the two remaining records differ by 20: after a failed build the
    // extremes are not to be used.
    EXPECT_EQ(store.GetAbsoluteRFURange(), 0.0);
    EXPECT_FALSE(store.IsRFURangeValid());
    EXPECT_EQ(store.WellDataRecords()->Count(), 2u);
    EXPECT_TRUE(plate.capture.boxes().empty());
    ASSERT_FALSE(plate.capture.sink.lines.empty());
    EXPECT_EQ(plate.capture.sink.lines[0], "LoadWellDataRecords: System Error = 9");
}

TEST_F(DatastoreTest, LookingUpAMissingWellFailsAndAddsNothing) {
    plate.Load({{0, kUnk, 10.0}});
    CEndPointDatastore store = Loaded();
    // The second key differs from an existing one only in case. The count below shows that a
    // failed lookup leaves no empty record behind.
    EXPECT_THROW(store.GetWellRecord("B7"), common::Failure);
    EXPECT_THROW(store.GetWellRecord("a1"), common::Failure);
    EXPECT_EQ(store.WellDataRecords()->Count(), 1u);
}

}  // namespace
}  // namespace endpoint
