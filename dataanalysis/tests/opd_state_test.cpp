/*
 * Checks the coordinator's small getters, setters and look-ups, and the text helpers of
 * modOPDUtils, against values written by hand into the analyst's record, plate and analysis state.
 * A typical test changes that data, calls the coordinator and reads back a return value or an out
 * argument. Many out arguments are preset to a recognisable value, so that a call which should
 * leave them alone can be told from one that writes. Order matters in the well tests: the well
 * table is built before it is queried, and a selection must be loaded before a well can be
 * reported as not deleted.
 */
#include "analysis/data_analyst.h"
#include "opd_fixture.h"

#include <gtest/gtest.h>

namespace dataanalysis {
namespace {

using testing::CoordinatorFixture;

// GoogleTest builds a new fixture for each test, so changes to the record, the dye layer or the
// run type do not carry over to the next one.
class CoordinatorState : public ::testing::Test, public CoordinatorFixture {};

TEST_F(CoordinatorState, FirstReporterSetsTheDyeLayerOrFallsBackToOne) {
    struct Case {
        std::vector<std::int16_t> kinds;
        std::int32_t count;
        bool found;
        std::int32_t layer;  // PCRDyeLayer after
        std::int32_t out;    // the out argument, preset to 9
    };
    // The layer is the index of the first kind 2 entry plus one: in 1, 1, 2, 2 that is index 2, so
    // layer 3. Without such an entry the stored layer falls back to 1, but the out argument keeps
    // its 9.
    const Case cases[] = {
        {{}, 0, false, 1, 9},
        {{1, 1}, 2, false, 1, 9},
        {{1, 1, 2, 2}, 4, true, 3, 3},
        {{2}, 1, true, 1, 1},
    };
    for (const Case& c : cases) {
        std::vector<opticaldata::SelFluorRec> table;
        for (std::int16_t k : c.kinds) table.push_back({1, k, 0, 0});
        // Starting from 7 makes the fallback visible, since a layer of 1 afterwards must have been
        // written by the call.
        coordinator.SetPCRDyeLayer(7);
        std::int32_t out = 9;
        EXPECT_EQ(coordinator.SetPCRDyeLayerToFirstReporter(table, c.count, out), c.found) << c.count;
        EXPECT_EQ(coordinator.GetPCRDyeLayer(), c.layer) << c.count;
        EXPECT_EQ(out, c.out) << c.count;
    }
}

TEST_F(CoordinatorState, FluorIndexMapsToLayersOneToFourOnly) {
    // Indexes 0 to 3 map to index plus one. Both neighbours of that range, -1 and 4, leave the
    // output at its preset 55.
    const std::pair<std::int16_t, std::int32_t> cases[] = {{0, 1}, {3, 4}, {4, 55}, {-1, 55}};
    for (auto [index, expected] : cases) {
        std::int32_t layer = 55;
        coordinator.FluorIndexToPCRDyeLayer(index, layer);
        EXPECT_EQ(layer, expected) << index;
    }
}

TEST_F(CoordinatorState, DataTypePostRunFromTheReadingCounts) {
    struct Case {
        std::int32_t pcr, melt;
        std::int16_t expected;
    };
    // PCR readings contribute 1 and melt readings 2, so a file with both gives 3 and one with
    // neither gives 0. The size of a count does not matter, only whether it is above zero.
    for (const Case& c : {Case{5, 3, 3}, Case{5, 0, 1}, Case{0, 3, 2}, Case{0, 0, 0}}) {
        amp.analyst.Record().QCDataCount = c.pcr;
        amp.analyst.Record().MCDataCount = c.melt;
        std::int16_t type = 0;
        coordinator.GetDataTypePostRun(type);
        EXPECT_EQ(type, c.expected) << c.pcr << "/" << c.melt;
    }
}

TEST_F(CoordinatorState, OpeningDataLeavesTheRunTypeOfTheLastPreparedRun) {
    coordinator.SetDataRunType(kRunTypeBoth);
    std::int16_t type = 0;
    coordinator.GetDataRunType(type);
    EXPECT_EQ(type, kRunTypeBoth);
}

TEST_F(CoordinatorState, SampleTypeTextsAreComparedExactly) {
    // Several texts share one code, for example the three negative control spellings at 0x1000.
    // Unrecognised text gives 0, the same as Empty, which is what a lower-case custom or a
    // trailing space after standard leads to.
    const std::pair<const char*, std::int32_t> cases[] = {
        {"Empty", 0},          {"Blank", 0x100},        {"Negative", 0x1000},
        {"- Control", 0x1000}, {"Neg Control", 0x1000}, {"Positive", 0x2000},
        {"+ Control", 0x2000}, {"Pos Control", 0x2000}, {"Custom1", 0x10000},
        {"Pure Dye", 0x10000}, {"Custom2", 0x20000},    {"Custom", 0x20000},
        {"custom", 0},         {"Standard", 0x100000},  {"Unknown", 0x10000000},
        {"standard ", 0},
    };
    for (auto [text, code] : cases) EXPECT_EQ(modOPDUtils::GetDASampleTypeId(text), code) << text;
}

TEST_F(CoordinatorState, BlankTextsBecomeEmptyOthersStayWhole) {
    // Only a text made up entirely of spaces is emptied; the spaces around a letter are kept.
    const std::pair<std::string, std::string> cases[] = {{"   ", ""}, {" a ", " a "}, {"", ""}};
    for (auto [in, out] : cases) {
        // The helper edits its argument in place, so it gets a copy and the failure message can
        // still quote the original text.
        std::string text = in;
        modOPDUtils::TrimToEmptyIfBlank(text);
        EXPECT_EQ(text, out) << '"' << in << '"';
    }
}

TEST_F(CoordinatorState, FileNameIsThePartAfterTheLastBackslash) {
    // A path that ends in a backslash yields an empty name, while one without any backslash leaves
    // the output untouched. A caller therefore cannot rely on the name being filled for a bare
    // file name.
    const std::pair<std::string, std::string> cases[] = {
        {"C:\\Data\\run 1.odm", "run 1.odm"}, {"C:\\Data\\", ""}, {"run.odm", "kept"}};
    for (auto [path, expected] : cases) {
        std::string name = "kept";
        modOPDUtils::StrExtractFilenameFromPath(path, name);
        EXPECT_EQ(name, expected) << path;
    }
}

TEST_F(CoordinatorState, DataWindowLocationAsTheSettingsWindowShowsIt) {
    struct Case {
        double fraction;
        bool atBeginning, atEnd;
        std::string text;
    };
    // Positions very near 0 or 1 set a flag and leave the text empty; others are given as a whole
    // percentage. 0.125 is 12.5 percent and is shown as 12 %, so the half is not rounded up.
    for (const Case& c : {Case{0.004, true, false, ""}, Case{0.999, false, true, ""},
                          Case{0.95, false, false, "95 %"}, Case{0.125, false, false, "12 %"}}) {
        amp.analyst.State().DataAnalysis.DataWindowPosition = c.fraction;
        // The presets are the opposite of what most cases expect, so a false flag or an empty text
        // must have been written by the call.
        bool begin = true, end = true;
        std::string text = "x";
        coordinator.GetDataWindowParams(begin, end, text);
        EXPECT_EQ(begin, c.atBeginning) << c.fraction;
        EXPECT_EQ(end, c.atEnd) << c.fraction;
        EXPECT_EQ(text, c.text) << c.fraction;
    }
}

TEST_F(CoordinatorState, FilteringTextsByKind) {
    analysis::PCRDataAnalysisRec& da = amp.analyst.State().DataAnalysis;
    da.PCRDigitalFilter = 2;
    da.PCRGlobalFilter = -1;
    da.MCDigitalFilter = 3;
    std::string text;
    bool global = false;
    // The last argument picks the source: 1 reads the PCR filters, 2 the melt filters, and 3
    // matches neither and must change nothing.
    coordinator.GetFilteringParams(text, 5, global, 1);
    EXPECT_EQ(text, "Rolling BoxCar W = 5");
    EXPECT_TRUE(global);
    coordinator.GetFilteringParams(text, 5, global, 2);
    EXPECT_EQ(text, "Weighted Mean");
    // The flag was left true by the PCR call, so the melt call has to clear it explicitly.
    EXPECT_FALSE(global);
    text = "kept";
    global = true;
    coordinator.GetFilteringParams(text, 5, global, 3);
    EXPECT_EQ(text, "kept");
    EXPECT_TRUE(global);
    da.PCRDigitalFilter = 1;
    coordinator.GetFilteringParams(text, 5, global, 1);
    EXPECT_EQ(text, "NONE");
}

TEST_F(CoordinatorState, WellTableHasARowPerSelectedFluor) {
    // The number of rows follows this header count, not the number of dye layers that have wells.
    amp.analyst.Record().PSDoc.Header.SelFluorCount = 3;
    coordinator.InitializeDADataRec();
    const auto& rows = coordinator.DAData();
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].DyeCode, 1);
    EXPECT_EQ(rows[0].WellCount, 3);
    EXPECT_EQ(rows[0].QuantityCode, 9);
    EXPECT_EQ(rows[0].Wells[0].SampleTypeId, platesetup::modPSUtils::kSampleTypeStandard);
    EXPECT_DOUBLE_EQ(rows[0].Wells[0].Quantity, 1234.5);
    EXPECT_EQ(rows[1].DyeCode, 2);
    EXPECT_EQ(rows[1].WellCount, 2);
    // Wells is a compact list in which the second entry can be plate well 12, so it must be
    // searched by WellIndex and not indexed by plate position.
    EXPECT_EQ(rows[1].Wells[1].WellIndex, 12);
    // A dye layer without wells keeps its row.
    EXPECT_EQ(rows[2].DyeCode, 4);
    EXPECT_EQ(rows[2].WellCount, 0);
    EXPECT_EQ(rows[2].QuantityCode, 0);
}

TEST_F(CoordinatorState, PredicatesOverTheWellTableAndTheSelection) {
    coordinator.InitializeDADataRec();
    EXPECT_TRUE(coordinator.IsWellInSDL(2));
    EXPECT_FALSE(coordinator.IsWellInSDL(12));
    // Layer 0 selects no dye layer, so even well 2, found just before, is no longer a member.
    coordinator.SetPCRDyeLayer(0);
    EXPECT_FALSE(coordinator.IsWellInSDL(2));
    // Before any selection the look-up fails, is reported, and the well counts as excluded.
    EXPECT_TRUE(coordinator.IsWellDeleted(0));
    EXPECT_EQ(capture.boxes().size(), 1u);
    // The layer is put back to 1 before the selection is loaded. Well 12 is not among the wells of
    // that layer, and it counts as deleted too.
    coordinator.SetPCRDyeLayer(1);
    coordinator.LoadAnalysisWellSelection();
    EXPECT_FALSE(coordinator.IsWellDeleted(0));
    EXPECT_TRUE(coordinator.IsWellDeleted(12));
}

TEST_F(CoordinatorState, ReplicateGroupsCountTheirSampleType) {
    auto& doc = amp.analyst.Record().PSDoc;
    using testing::PlateWell;
    namespace ps = platesetup::modPSUtils;
    // Wells 0 to 2 are standards of group 3, and well 3 is an unknown with the same group number.
    // Counting by type as well as number gives 3 for well 0 but 1 for well 3. Group 0 means no
    // group, so well 4 gives 0, as does well 50, which is not on the plate.
    doc = opticaldata::testing::Plate({
        PlateWell(0, {{1, ps::kSampleTypeStandard, 3, 1.0, "a"}}),
        PlateWell(1, {{1, ps::kSampleTypeStandard, 3, 1.0, "b"}}),
        PlateWell(2, {{1, ps::kSampleTypeStandard, 3, 1.0, "c"}}),
        PlateWell(3, {{1, ps::kSampleTypeUnknown, 3, 0.0, "d"}}),
        PlateWell(4, {{1, ps::kSampleTypeUnknown, 0, 0.0, "e"}}),
    });
    EXPECT_EQ(coordinator.GetReplicatePop(0, 1), 3);
    EXPECT_EQ(coordinator.GetReplicatePop(3, 1), 1);
    EXPECT_EQ(coordinator.GetReplicatePop(4, 1), 0);
    EXPECT_EQ(coordinator.GetReplicatePop(50, 1), 0);
    // The result is the number of matching wells and not a plain yes or no.
    EXPECT_EQ(coordinator.IsReplicateGroupDefined(3, ps::kSampleTypeStandard, 1), 3);
    EXPECT_EQ(coordinator.IsReplicateGroupDefined(7, ps::kSampleTypeStandard, 1), 0);
}

TEST_F(CoordinatorState, LookUpsLeaveTheirOutputsWhenNothingMatches) {
    std::int32_t color = 5;
    coordinator.GetDAFluorColor(3, color);  // not a dye code
    EXPECT_EQ(color, 5);
    // A dye code past the selected fluors fails in the look-up, which reports it.
    coordinator.GetDAFluorColor(4, color);
    EXPECT_EQ(color, 5);
    EXPECT_EQ(capture.boxes().size(), 1u);
    coordinator.GetDAFluorColor(2, color);
    EXPECT_EQ(color, 0x00FFFF);
    opticaldata::WellInfoRec rec;
    rec.WellIndex = 77;
    coordinator.GetWellInfoRec(40, rec);
    EXPECT_EQ(rec.WellIndex, 77);
    std::int32_t type = -1;
    std::string id = "kept";
    std::int16_t rep = -1;
    double qty = -1;
    coordinator.GetSampleData(40, type, id, rep, qty, 1);
    EXPECT_EQ(id, "kept");
    coordinator.GetSampleData(12, type, id, rep, qty, 2);
    EXPECT_EQ(id, "Other");
    EXPECT_EQ(rep, 3);
    EXPECT_EQ(coordinator.GetNumberOfFluorsInWellDA(2), 2);
    EXPECT_EQ(coordinator.GetNumberOfFluorsInWellDA(40), 0);
    // Well 12 is the plate's fourth record.
    EXPECT_EQ(coordinator.GetNumberOfFluorsInWellDA(12), 1);
    // Still the one box from dye code 4: look-ups for the absent well 40 fail silently, unlike a
    // valid dye code beyond the selected fluors.
    EXPECT_EQ(capture.boxes().size(), 1u);
    std::string units;
    coordinator.GetStandardUnits(units);
    EXPECT_EQ(units, "nanograms");
    EXPECT_EQ(coordinator.GetDAFluorName(), "FAM-490");
}

TEST_F(CoordinatorState, UnknownQuantitiesComeFromTheLastStandardCurve) {
    analysis::PCRStdCurveDataRec curve;
    analysis::PCRUnknownPointRec point;
    point.WellIndex = 1;
    point.Quantity = 42.0;
    curve.UnknownPoints = {point};
    // The curve has to be handed over before the look-ups, which search its unknown points by well
    // index. Well 1 returns 0 and its quantity; well 0 returns kStatusNotInList and leaves the
    // caller's 7 in place.
    coordinator.AcceptUknQuantityData(curve);
    double q = 0;
    EXPECT_EQ(coordinator.GetUnknownStartingQuantity(1, q), 0);
    EXPECT_DOUBLE_EQ(q, 42.0);
    q = 7;
    EXPECT_EQ(coordinator.GetUnknownStartingQuantity(0, q), kStatusNotInList);
    EXPECT_DOUBLE_EQ(q, 7);
}

}  // namespace
}  // namespace dataanalysis
