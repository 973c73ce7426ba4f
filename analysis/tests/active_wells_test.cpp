/*
 * Exercises how the analyst keeps its lists of active wells for analysis and display, and how dye
 * layers, dye codes and plate rows map to one another. The fixture builds a seven-well plate,
 * selects layer 1 and initialises the lists; tests then change the layer or the selection and read
 * the lists back. Getters return a count and a list, and the count governs: an empty result can
 * still hold one element, so the helpers cut each list to its count.
 */
#include "analysis/data_analyst.h"

#include "analyst_fixture.h"
#include "capture.h"
#include "od_fixture.h"

#include <gtest/gtest.h>

namespace analysis {
namespace {

using namespace opticaldata::testing;
using analysis::testing::FakeFiles;
using List = std::vector<std::int16_t>;

// Dye layer 1 (code 1) in wells 0, 2, 4, 6; dye layer 2 (code 2) in wells 1, 2, 3;
// well 5 carries dye layer 3 only.
opticaldata::PSDocRec TwoLayerPlate() {
    // The numbers in braces are dye codes, not layers: layer 3 has code 4, which is why well 5
    // belongs to layer 3. Well 2 carries two codes and is the one well shared by two layers.
    return Plate(
        {Well(0, {1}), Well(1, {2}), Well(2, {1, 2}), Well(3, {2}), Well(4, {1}), Well(5, {4}), Well(6, {1})},
        3);
}

class ActiveWellsTest : public ::testing::Test {
protected:
    // The plate and the layer come first, as InitActiveWellRec builds its lists from them.
    ActiveWellsTest() {
        analyst.Record().PSDoc = TwoLayerPlate();
        analyst.SetPCRDataAnalysisRec(6, 4, 4, 1, 3, 4, 3);
        analyst.InitActiveWellRec();
    }
    // n starts at -1 so that a getter that does not set it makes the resize fail.
    List Active() {
        std::int16_t n = -1;
        List l;
        analyst.GetActiveWellListAnalysis(n, l);
        l.resize(static_cast<std::size_t>(n));
        return l;
    }
    List SDL() {
        std::int16_t n = -1;
        List l;
        analyst.GetSDLActiveWellListAnalysis(n, l);
        std::int16_t pop = -1;
        analyst.GetSDLActiveWellListAnalysisPop(pop);
        EXPECT_EQ(pop, n);
        l.resize(static_cast<std::size_t>(n));
        return l;
    }
    List Excluded() {
        std::int16_t n = -1;
        List l;
        analyst.GetSDLActiveWellListExcluded(n, l);
        l.resize(static_cast<std::size_t>(n));
        return l;
    }
    void SetLayer(std::int32_t layer) { analyst.SetPCRDataAnalysisRec(6, 4, 4, layer, 3, 4, 3); }

    FakeFiles files;
    DataAnalyst analyst{files};
    common::testing::Capture capture;
};

TEST_F(ActiveWellsTest, InitTakesEveryWellAndTheDisplayTheSDLsWells) {
    EXPECT_EQ(Active(), (List{0, 1, 2, 3, 4, 5, 6}));
    std::int16_t n = 0;
    List display;
    analyst.GetSDLActiveWellListDisplay(n, display);
    EXPECT_EQ(display, (List{0, 2, 4, 6}));
    EXPECT_EQ(SDL(), (List{0, 2, 4, 6}));
    EXPECT_TRUE(Excluded().empty());
}

TEST_F(ActiveWellsTest, ReplacingTheSDLPartLeavesOtherLayersAlone) {
    // The result is the active wells outside the layer joined with the new selection, {1, 3, 5}
    // with {2, 6}, in ascending order.
    analyst.SetActiveWellListAnalysis({2, 6});
    EXPECT_EQ(Active(), (List{1, 2, 3, 5, 6}));  // wells 0 and 4 leave; 1, 3, 5 are other layers
    EXPECT_EQ(SDL(), (List{2, 6}));
    EXPECT_EQ(Excluded(), (List{0, 4}));
    EXPECT_FALSE(analyst.IsInActiveWellListAnalysis(4));
    EXPECT_TRUE(analyst.IsInActiveWellListAnalysis(5));

    // Well 2 also carries layer 2: it counts there as long as it is active.
    SetLayer(2);
    EXPECT_EQ(SDL(), (List{1, 2, 3}));

    // The full list brings the layer's wells back, in ascending order.
    SetLayer(1);
    analyst.SetActiveWellListAnalysis({6, 4, 2, 0});
    EXPECT_EQ(Active(), (List{0, 1, 2, 3, 4, 5, 6}));
}

TEST_F(ActiveWellsTest, SetOperationsWithEmptyLists) {
    // An empty selection removes every well of the layer.
    analyst.SetActiveWellListAnalysis({});
    EXPECT_EQ(Active(), (List{1, 3, 5}));
    EXPECT_EQ(SDL(), List{});
    EXPECT_EQ(Excluded(), (List{0, 2, 4, 6}));

    // Back from nothing.
    analyst.SetActiveWellListAnalysis({0});
    EXPECT_EQ(Active(), (List{0, 1, 3, 5}));

    // A layer without wells: nothing is removed; the given wells join.
    SetLayer(4);
    // Well 9 is not on the plate; the setter takes it all the same.
    analyst.SetActiveWellListAnalysis({9});
    EXPECT_EQ(Active(), (List{0, 1, 3, 5, 9}));

    // An empty active list stays empty under an empty selection.
    DataAnalyst empty{files};
    empty.SetActiveWellListAnalysis({});
    std::int16_t n = -1;
    List l;
    empty.GetActiveWellListAnalysis(n, l);
    EXPECT_EQ(n, 0);
    // Read without its count of 0, this list would look as if well 0 were active.
    EXPECT_EQ(l, List{0});
}

// Two failures are told apart: 1043 for a valid layer that no well carries, 1050 for a layer
// outside 1 to 4. Outputs start at -1 to show that they are reset even on failure.
TEST_F(ActiveWellsTest, DyeLayerWithoutWellsAndBadDyeLayers) {
    const auto& plate = analyst.Record().PSDoc;
    std::int16_t n = -1;
    List l;
    EXPECT_EQ(modDAUtils::DetermineDyeLayerWellIndexList(plate, n, l, 4), 1043);
    EXPECT_EQ(n, 0);
    EXPECT_EQ(l, List{0});
    for (std::int32_t layer : {0, 5, -1}) {
        EXPECT_EQ(modDAUtils::DetermineDyeLayerWellIndexList(plate, n, l, layer), 1050);
        EXPECT_EQ(n, 0);
        std::int32_t code = -1;
        EXPECT_EQ(modDAUtils::DyeLayerToDyeCode(code, layer), 1050);
        EXPECT_EQ(code, 0);
        std::int16_t position = -1;
        EXPECT_EQ(modDAUtils::DyeLayerToSelectedFluorTableIndex(position, layer), 1050);
        EXPECT_EQ(position, 0);
    }
    SetLayer(4);
    EXPECT_EQ(SDL(), List{});
    std::int16_t count = -1;
    List info;
    // Layer 0 stands for the current layer in this call, here 4, hence 1043; the conversions above
    // reject 0 with 1050.
    EXPECT_EQ(analyst.GetSDLActiveWellInfoListAnalysis(count, info, 0), 1043);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(analyst.GetSDLActiveWellInfoListAnalysis(count, info, 5), 1050);
}

TEST_F(ActiveWellsTest, DyeLayerConversions) {
    // Codes double with the layer, 1 << (layer - 1), so each is a single bit: layer 4 gives 8.
    const std::int32_t codes[] = {1, 2, 4, 8};
    for (std::int32_t layer = 1; layer <= 4; ++layer) {
        std::int32_t code = 0;
        std::int16_t position = -1;
        EXPECT_EQ(modDAUtils::DyeLayerToDyeCode(code, layer), 0);
        EXPECT_EQ(code, codes[layer - 1]);
        EXPECT_EQ(modDAUtils::DyeLayerToSelectedFluorTableIndex(position, layer), 0);
        EXPECT_EQ(position, layer - 1);
    }
}

TEST_F(ActiveWellsTest, WellInfoPositionsOfTheActiveWells) {
    std::int16_t n = -1;
    List l;
    // Layer 2 is asked for explicitly while layer 1 is current. Row and well numbers coincide on
    // this plate.
    EXPECT_EQ(analyst.GetSDLActiveWellInfoListAnalysis(n, l, 2), 0);
    EXPECT_EQ(l, (List{1, 2, 3}));
    EXPECT_EQ(modDAUtils::DetermineDyeLayerWellInfoIndexList(analyst.Record().PSDoc, n, l, 3), 0);
    EXPECT_EQ(l, List{5});

    // Only active wells of the layer are listed.
    analyst.SetPCRDataAnalysisRec(6, 4, 4, 2, 3, 4, 3);
    analyst.SetActiveWellListAnalysis({3});
    EXPECT_EQ(analyst.GetSDLActiveWellInfoListAnalysis(n, l, 0), 0);
    EXPECT_EQ(n, 1);
    EXPECT_EQ(l, List{3});
}

// A well table from a file need not be in well order nor free of repeats: the
// positions are the first rows holding each well, and a layer list out of order
// is walked, never bisected.
TEST_F(ActiveWellsTest, WellInfoPositionsOfAnUnorderedTable) {
    struct Case {
        opticaldata::PSDocRec plate;
        List active;
        List positions;
    };
    // Each case holds a plate, the active wells and the expected rows. In the first, well 1 has
    // code 1 in row 2, yet its first row, 0, is expected, although that row carries code 2. In the
    // second the layer's wells come as 4, 0, 2: one forward pass skips 0 and 2 in the active list
    // to reach 4, and nothing after it can match, so row 0 stands alone.
    const Case cases[] = {
        {Plate({Well(1, {2}), Well(0, {1}), Well(1, {1}), Well(3, {1})}, 2), {0, 1, 3}, {1, 0, 3}},
        {Plate({Well(4, {1}), Well(0, {1}), Well(2, {1})}, 1), {0, 2, 4}, {0}},
    };
    for (const Case& c : cases) {
        analyst.Record().PSDoc = c.plate;
        analyst.State().ActiveWells.ActiveWellListAnalysis = c.active;
        std::int16_t n = -1;
        List l;
        EXPECT_EQ(analyst.GetSDLActiveWellInfoListAnalysis(n, l, 1), 0);
        l.resize(static_cast<std::size_t>(n));
        EXPECT_EQ(l, c.positions);
    }
}

TEST_F(ActiveWellsTest, AllWellsInDyeCountsSamples) {
    // Two samples of the dye in well 0 make the count 2 + 1 + 1 + 1 = 5, while the list names the
    // well once.
    analyst.Record().PSDoc.WellInfos[0] = Well(0, {1, 1});
    EXPECT_EQ(analyst.GetAllWellsInDye(), 5);
    List l;
    analyst.GetAllWellsInDyeList(l);
    EXPECT_EQ(l, (List{0, 2, 4, 6}));
}

TEST_F(ActiveWellsTest, DisplayListIsReplacedWhole) {
    // The display list keeps the given order, unlike the analysis list, which comes back sorted.
    analyst.SetSDLActiveWellListDisplay({6, 0});
    std::int16_t n = 0;
    List l;
    analyst.GetSDLActiveWellListDisplay(n, l);
    EXPECT_EQ(n, 2);
    EXPECT_EQ(l, (List{6, 0}));
}

TEST_F(ActiveWellsTest, FluorNamesByMode) {
    opticaldata::ODDocRec& rec = analyst.Record();
    rec.RMEList = {{"FAM", 0, {}}, {"HEX", 0, {}}};
    rec.RMEListCount = 2;
    rec.WellFactorFPList.resize(1);
    rec.WellFactorFPList[0].FluorName = "Calibration dye";
    // Three old names against two new ones show that the list is replaced and shortened, not
    // overwritten in part.
    std::vector<std::string> names{"old1", "old2", "old3"};
    analyst.PopulateWellsInfoFluorName("Analyse", names);
    EXPECT_EQ(names, (std::vector<std::string>{"FAM", "HEX"}));
    analyst.PopulateWellsInfoFluorName("Calibration", names);
    EXPECT_EQ(names, std::vector<std::string>{"Calibration dye"});
    analyst.PopulateWellsInfoFluorName("analyse", names);  // exact text only
    EXPECT_EQ(names, std::vector<std::string>{"Calibration dye"});
}

TEST_F(ActiveWellsTest, FilterPairKey) {
    opticaldata::WellFactorFPRec wf;
    wf.ExFilter = "A";
    wf.EmFilter = "B";
    analyst.Record().WellFactorFPList = {wf};
    std::string key;
    EXPECT_EQ(analyst.GetDyeLayerFilterPairKey(0, key), 0);
    EXPECT_EQ(key, "A_!_B");
    // Index 1 is past the single entry: the call returns 9 and leaves key as it was.
    EXPECT_EQ(analyst.GetDyeLayerFilterPairKey(1, key), 9);
    EXPECT_EQ(key, "A_!_B");
}

TEST_F(ActiveWellsTest, AWellCountBeyondTheTableIsReportedNotRead) {
    // The header now claims far more rows than the table has; the call must return 9 and log a
    // line that names the function.
    analyst.Record().PSDoc.Header.WellInfoCount = 200;
    std::int16_t n = -1;
    List l;
    EXPECT_EQ(modDAUtils::DetermineDyeLayerWellIndexList(analyst.Record().PSDoc, n, l, 1), 9);
    ASSERT_FALSE(capture.sink.lines.empty());
    EXPECT_NE(capture.sink.lines.front().find("DetermineDyeLayerWellIndexList: System Error = 9"),
              std::string::npos);
}

}  // namespace
}  // namespace analysis
