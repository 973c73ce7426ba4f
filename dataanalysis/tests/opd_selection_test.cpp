/*
 * Checks the round trip of a well selection: clicks on the plate grid go into the coordinator's
 * working list, from there into the analysis, and show up in the chart entries, the quantities
 * grid and the windows. LoadSWWellIndexList reads the clicks and must succeed before
 * LoadSWNewSelection or AnalyseSelectedWells applies them. A refused list leaves the analysis
 * selection as it was. The fakes log their calls, so the tests can also compare order.
 */
#include "analysis/data_analyst.h"
#include "opd_fixture.h"
#include "platform/vbcolor.h"

#include <gtest/gtest.h>

namespace dataanalysis {
namespace {

class WellSelection : public ::testing::Test, public testing::CoordinatorFixture {
protected:
    void SetUp() override {
        // Wells 0, 1 and 2 start out marked selected: the last value, -1, is the mark for a
        // selected well, and 0 the one for a deselected well. The loading calls after this give
        // the coordinator's list and the grid the same three wells.
        for (std::int16_t w : {0, 1, 2}) traces.WellsInfoArr.push_back({w, 0, 0, 0, 0, 1, -1});
        coordinator.InitializeDADataRec();
        coordinator.LoadAnalysisWellSelection();
        coordinator.LoadSelWellsForm();
    }
    // Row 0 and column 0 lie outside the wells, so well w is at row w / 12 + 1 and column w % 12 +
    // 1. Well 12 is at (2, 1), and well 50, used below, at (5, 3).
    const platform::FlexCell& Cell(int row, int col) const {
        return selectWells.flxgrdDASelectWells.Cell(row, col);
    }
    void Click(int row, int col) { selectWells.flxgrdDASelectWells.UserClick(row, col); }
};

TEST_F(WellSelection, ThePlateOpensWithTheAnalysedWellsSelected) {
    EXPECT_EQ(coordinator.SWWellIndexList(), (std::vector<std::int16_t>{0, 1, 2}));
    ASSERT_EQ(coordinator.SWWellSampleList().size(), 3u);
    // A selected standard: "StandardSel" and its replicate number in blue.
    EXPECT_EQ(Cell(1, 1).picture, "StandardSel");
    EXPECT_EQ(Cell(1, 1).text, "1");
    EXPECT_EQ(Cell(1, 1).fore, platform::vbcolor::Blue);
    EXPECT_TRUE(Cell(1, 1).bold);
    EXPECT_EQ(Cell(1, 2).picture, "UnknownSel");
    // The blank carries two dye layers: yellow, picture at the bottom, no text.
    EXPECT_EQ(Cell(1, 3).picture, "BlankSel");
    EXPECT_EQ(Cell(1, 3).text, "");
    EXPECT_EQ(Cell(1, 3).back, platform::vbcolor::Yellow);
    EXPECT_EQ(Cell(1, 3).pictureAlignment, platform::flexalign::CenterBottom);
    // A well of the other dye layer keeps the reset's picture; the corner shows the fluor.
    EXPECT_EQ(Cell(2, 1).picture, "Empty");
    EXPECT_EQ(Cell(0, 0).back, platform::vbcolor::Blue);
    // The chart's entries take each well's sample type and replicate.
    EXPECT_EQ(traces.WellsInfoArr[0].SampleType, platesetup::modPSUtils::kSampleTypeStandard);
    EXPECT_EQ(traces.WellsInfoArr[0].RepNo, 1);
    // No gradient steps: the temperature box stays hidden.
    EXPECT_FALSE(selectWells.gbPerRowSetpoint.Visible());
}

TEST_F(WellSelection, OneWellDrawnByTypeAndState) {
    namespace ps = platesetup::modPSUtils;
    struct Case {
        std::int32_t type;
        bool selected;
        const char* picture;
        const char* text;
        platform::VbColor fore;
    };
    const Case cases[] = {
        {ps::kSampleTypeEmpty, true, "Empty", "", platform::vbcolor::Blue},
        {ps::kSampleTypeStandard, false, "Standard", "4", platform::vbcolor::Black},
        {ps::kSampleTypeNegative, true, "NegativeSel", "", platform::vbcolor::Blue},
        {ps::kSampleTypePureDye, false, "Custom1", "", platform::vbcolor::Black},
        {0x4000, true, "Empty", "", platform::vbcolor::Blue},  // outside the table: the reset's picture
    };
    for (const Case& c : cases) {
        // Clears the cell drawn by the previous row of the table; without it the type outside the
        // table would show an old picture and not "Empty".
        selectWells.InitializeSelWellsPlate();
        coordinator.DisplayWellSampleBitmap(50, c.type, 4, c.selected);
        EXPECT_EQ(Cell(5, 3).picture, c.picture) << c.type;
        EXPECT_EQ(Cell(5, 3).text, c.text) << c.type;
        EXPECT_EQ(Cell(5, 3).fore, c.fore) << c.type;
    }
}

TEST_F(WellSelection, AChoiceRoundTripsIntoTheAnalysisAndTheGrid) {
    Click(1, 2);  // deselect the unknown
    EXPECT_EQ(Cell(1, 2).picture, "Unknown");
    EXPECT_EQ(Cell(1, 2).fore, platform::vbcolor::Black);
    // Reading the clicks updates the working list and the chart entries at once; the analysis gets
    // the choice in a second step, LoadSWNewSelection.
    ASSERT_EQ(coordinator.LoadSWWellIndexList(), 0);
    EXPECT_EQ(coordinator.SWWellIndexList(), (std::vector<std::int16_t>{0, 2}));
    EXPECT_EQ(traces.WellsInfoArr[1].Selected, 0);
    EXPECT_EQ(traces.WellsInfoArr[0].Selected, -1);

    ASSERT_EQ(coordinator.LoadSWNewSelection(), 0);
    EXPECT_EQ(coordinator.AnalysisWellSelection(), (std::vector<std::int16_t>{0, 2}));
    std::int16_t count = 0;
    std::vector<std::int16_t> active;
    amp.analyst.GetSDLActiveWellListAnalysis(count, active);
    // count says how many entries are meant, so the vector is cut to it before the comparison.
    active.resize(static_cast<std::size_t>(count));
    EXPECT_EQ(active, (std::vector<std::int16_t>{0, 2}));
    // The other dye layer's wells stay active.
    EXPECT_TRUE(amp.analyst.IsInActiveWellListAnalysis(12));
    EXPECT_EQ(ampWindow.log, (std::vector<std::string>{"ResetSelectionWork"}));
    // The View/Save grid follows: the unknown is excluded now.
    EXPECT_EQ(data.vaSpreadDAQuantitiesIDs.Text(2, 3), "EXCLUDED");
    EXPECT_EQ(data.vaSpreadDAQuantitiesIDs.Text(1, 3), "Std-A");

    // Reading the list back as the trace style dialog does.
    bool filled = false;
    std::vector<std::int16_t> read;
    // The entry is pushed before filled is tested, because the flag comes with the last entry and
    // not after it: index 0 gives well 0 with filled false, index 1 gives well 2 with filled true.
    for (std::int64_t i = 0; !filled; ++i) read.push_back(coordinator.GetSWWellIndexListEntry(i, filled));
    EXPECT_EQ(read, (std::vector<std::int16_t>{0, 2}));
}

TEST_F(WellSelection, AnEmptyChoiceIsRefusedAndChangesNothing) {
    const auto flags = traces.WellsInfoArr;
    for (int col : {1, 2, 3}) Click(1, col);
    EXPECT_EQ(coordinator.LoadSWWellIndexList(), kStatusNoWellsSelected);
    // A refused choice leaves one entry of 0 in the list while the count is 0. Well 0 is a real
    // well, so a reader must go by the count or the filled flag, not by the list's size.
    EXPECT_EQ(coordinator.SWWellIndexList(), (std::vector<std::int16_t>{0}));
    EXPECT_EQ(coordinator.SWWellIndexCount(), 0);
    EXPECT_EQ(traces.WellsInfoArr, flags);
    EXPECT_EQ(coordinator.AnalysisWellSelection(), (std::vector<std::int16_t>{0, 1, 2}));
    // A reader of the list ends at once, on no well.
    bool filled = false;
    coordinator.GetSWWellIndexListEntry(0, filled);
    EXPECT_TRUE(filled);

    // Goes through the form's own button to show that the refusal also reaches the user, as a
    // single bar line, and that the analysis keeps its wells.
    selectWells.SetAnalysis(coordinator);
    selectWells.m_picAnalyzeSelectedWells_Click();
    ASSERT_EQ(capture.ui.ui.barLines.size(), 1u);
    EXPECT_EQ(capture.ui.ui.barLines[0].text, "No wells selected for analysis.");
    EXPECT_EQ(capture.ui.ui.barLines[0].type, 1);
    EXPECT_EQ(coordinator.AnalysisWellSelection(), (std::vector<std::int16_t>{0, 1, 2}));
}

// Analyze Selected Wells recomputes threshold, end-point results and curve only
// for amplification data that is not a pure-dye calibration.
TEST_F(WellSelection, AnalyzingRecomputesOnlyAmplificationData) {
    class Curve final : public StdCurvePage {
    public:
        std::int32_t CreateStdCurve(bool) override {
            ++calls;
            // A nonzero status stands for a curve that cannot be built, which is what makes the
            // coordinator go back a tab; returning 0 would leave that path untested.
            return 1043;
        }
        int calls = 0;
    };
    struct Case {
        const char* name;
        std::int32_t readings;
        std::int16_t use;
        bool recomputed;
    };
    const Case cases[] = {
        {"amplification data", 12, platesetup::modPSUtils::kPlateUseRegularPCR, true},
        {"no readings", 0, platesetup::modPSUtils::kPlateUseRegularPCR, false},
        {"pure dye plate", 12, platesetup::modPSUtils::kPlateUsePureDyeCalibration, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Curve curve;
        coordinator.Bind({&ampWindow, &curve, &endPoint, nullptr});
        ampWindow.log.clear();
        endPoint.changed = false;
        endPoint.updates = 0;
        amp.analyst.Record().QCDataCount = c.readings;
        amp.analyst.Record().PSDoc.Header.PlateSetupUse = c.use;
        // Two selections in a row make the end point tab the previous one, so the return after the
        // failed curve has a known target.
        data.tabstripData.Select(kTabEndPoint);
        data.tabstripData.Select(kTabStandardCurve);
        Click(1, 2);
        ASSERT_EQ(coordinator.LoadSWWellIndexList(), 0);
        coordinator.AnalyseSelectedWells();
        // Clicks are toggles: this second one selects the unknown again, so the next round's first
        // click deselects it as before.
        Click(1, 2);
        EXPECT_EQ(coordinator.AnalysisWellSelection(), (std::vector<std::int16_t>{0, 2}));
        // The amplification window's inputs come back in every case; its threshold only with
        // amplification data, and the data window's Set button goes off last.
        std::vector<std::string> expected = {"ResetSelectionWork", "enable"};
        if (c.recomputed) expected.push_back("selection threshold");
        expected.push_back("Set off");
        EXPECT_EQ(ampWindow.log, expected);
        EXPECT_EQ(endPoint.changed, c.recomputed);
        EXPECT_EQ(endPoint.updates, c.recomputed ? 1 : 0);
        EXPECT_EQ(curve.calls, c.recomputed ? 1 : 0);
        // A curve that cannot be built sends the tab strip back to the tab before.
        EXPECT_EQ(data.tabstripData.SelectedIndex(), c.recomputed ? kTabEndPoint : kTabStandardCurve);
    }
}

TEST_F(WellSelection, AnalyzingHoldsTheBusyStateUntilTheEnd) {
    testing::BusyLog busy;
    amp.amp.Windows().ampChart = busy;
    amp.amp.Windows().meltChart = busy;
    Click(1, 2);
    ASSERT_EQ(coordinator.LoadSWWellIndexList(), 0);
    coordinator.AnalyseSelectedWells();
    // Six entries are needed for the first three and the last three to be separate ranges; with
    // fewer the iterators would overlap or run out of range.
    ASSERT_GE(busy.log.size(), 6u);
    EXPECT_EQ(std::vector<std::string>(busy.log.begin(), busy.log.begin() + 3),
              (std::vector<std::string>{"pointer 11", "amp repaint off", "melt repaint off"}));
    // Both repaints come back on before the pointer is reset, so the two pointer changes enclose
    // the work.
    EXPECT_EQ(std::vector<std::string>(busy.log.end() - 3, busy.log.end()),
              (std::vector<std::string>{"amp repaint on", "melt repaint on", "pointer 0"}));
}

TEST_F(WellSelection, EditsOfThePlateRefreshEveryView) {
    // The record is edited directly, so the views still show an unknown until
    // UpdateDisplayWithEdits is called.
    amp.analyst.Record().PSDoc.WellInfos[1].Samples[0].SampleTypeId =
        platesetup::modPSUtils::kSampleTypeStandard;
    amp.analyst.Record().PSDoc.WellInfos[1].Samples[0].ReplicateNumber = 2;
    data.tabstripData.Select(kTabStandardCurve);
    class Curve final : public StdCurvePage {
    public:
        std::int32_t CreateStdCurve(bool flag) override {
            calls.push_back(flag);
            return 0;
        }
        std::vector<bool> calls;
    } curve;
    coordinator.Bind({&ampWindow, &curve, &endPoint, nullptr});
    coordinator.UpdateDisplayWithEdits(true);
    EXPECT_EQ(Cell(1, 2).picture, "StandardSel");
    EXPECT_EQ(Cell(1, 2).text, "2");
    EXPECT_EQ(data.vaSpreadDAQuantitiesIDs.Text(2, 1), "Standard 2");
    EXPECT_EQ(ampWindow.log, (std::vector<std::string>{"UpdateTCCGridAC"}));
    EXPECT_EQ(curve.calls, (std::vector<bool>{true}));
    EXPECT_TRUE(endPoint.changed);
}

}  // namespace
}  // namespace dataanalysis
