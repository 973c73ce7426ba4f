/*
 * Checks the sheet that shows the wells of one fluor, with three sheet rows for each plate row:
 * type and number, a value, and the identifier. SetUp writes results into the coordinator's
 * analysis data and limits the analysis to A1 and A2. The tests then choose a view or change a
 * state, reload and read the texts back through Cells. Several loads run over the same sheet, so a
 * view also has to replace what the previous one left there.
 */
#include "analysis/data_analyst.h"
#include "opd_fixture.h"
#include "platform/vbcolor.h"

#include <gtest/gtest.h>

namespace dataanalysis {
namespace {

using Rows = std::vector<std::vector<std::string>>;

// Wells A1 (Standard 1, Ct 23.456), A2 (Unknown 1, Ct 25.04, 42 calculated), A3
// (Blank, excluded from the analysis, carries a second dye layer) and B1 (only on
// dye layer 2): the grid of dye code 1 for each view.
class ViewSaveGrid : public ::testing::Test, public testing::CoordinatorFixture {
protected:
    void SetUp() override {
        // This has to come first, because the results below are written into the records it
        // creates.
        coordinator.InitializeDADataRec();
        auto& wells = coordinator.DAData()[0].Wells;
        // -1 is the Visual Basic value for True.
        wells[0].HasThresholdCycle = -1;
        wells[0].ThresholdCycle = 23.456;
        wells[1].HasThresholdCycle = -1;
        wells[1].ThresholdCycle = 25.04;
        wells[1].Quantity = 42.0;
        // A3, index 2, is left out of the list, which is why it appears as EXCLUDED.
        amp.analyst.SetActiveWellListAnalysis({0, 1});
        coordinator.LoadAnalysisWellSelection();
        // The expected texts rest on this selection, so a test stops here if it did not arrive.
        ASSERT_EQ(coordinator.AnalysisWellSelection(), (std::vector<std::int16_t>{0, 1}));
    }

    void Choose(OptionControl& option) {
        // The controls are set as plain values, so the other options are cleared by hand to leave
        // exactly one chosen.
        for (OptionControl* o : {&data.optVDStandardQuantities, &data.optVDConcentration, &data.optVDTCycle,
                                 &data.optVDEndPoint})
            o->value = false;
        option.value = true;
    }

    // Only the values of A1 and A2 vary between views. The last three rows stay blank because B1
    // has no sample on dye layer 1.
    Rows Expected(const std::string& a1, const std::string& a2) const {
        return {{"Standard 1", "Unknown 1", "Blank", ""},
                {a1, a2, "N/A", ""},
                {"Std-A", "Unk-A", "EXCLUDED", ""},
                {"", "", "", ""},
                {"", "", "", ""},
                {"", "", "", ""}};
    }
};

TEST_F(ViewSaveGrid, EachViewWritesItsValueRowsOverTheWellRows) {
    Choose(data.optVDStandardQuantities);
    coordinator.LoadDAQuantitiesIDsSelectedFluor();
    // The sheet shows 1234.5 with three digits, where the edit grid shows four. A2 is an unknown
    // and has no standard quantity.
    EXPECT_EQ(Cells(), Expected("1.23e+03", "N/A"));
    EXPECT_EQ(data.vaSpreadDAQuantitiesIDs.Text(0, 2), "Quantity");

    Choose(data.optVDTCycle);
    coordinator.LoadDAQuantitiesIDsSelectedFluor();
    // One decimal is shown: 23.456 becomes 23.5 and 25.04 becomes 25.0.
    EXPECT_EQ(Cells(), Expected("23.5", "25.0"));
    // The header repeats for every plate row, three sheet rows apart: row 5 is the value row of B.
    EXPECT_EQ(data.vaSpreadDAQuantitiesIDs.Text(0, 5), "Ct");

    Choose(data.optVDConcentration);
    coordinator.LoadDAQuantitiesIDsSelectedFluor();
    // A standard keeps its defined quantity in this view, while the unknown shows the calculated
    // 42.
    EXPECT_EQ(Cells(), Expected("1.23e+03", "4.20e+01"));
    // Row 23 is 2 + 3 x 7, the value row of the eighth plate row, H.
    EXPECT_EQ(data.vaSpreadDAQuantitiesIDs.Text(0, 23), "Concentration");

    // The end-point option keeps the texts of the well rows under "Quantity".
    Choose(data.optVDEndPoint);
    coordinator.LoadDAQuantitiesIDsSelectedFluor();
    EXPECT_EQ(Cells(), Expected("1.23e+03", "N/A"));
    EXPECT_EQ(data.vaSpreadDAQuantitiesIDs.Text(0, 2), "Quantity");
    EXPECT_TRUE(data.vaSpreadDAQuantitiesIDsVisible);
}

TEST_F(ViewSaveGrid, EndPointCallsAreShownOnlyForACurrentAnalysis) {
    // The ordinary load supplies the type and identifier rows that surround the end-point calls.
    coordinator.LoadDAQuantitiesIDsSelectedFluor();
    endPoint.showing = true;
    coordinator.DisplayDAQuantitiesIDsEndPoint(1, data.vaSpreadDAQuantitiesIDs);
    EXPECT_EQ(Cells(), Expected("Positive", "-"));
    EXPECT_EQ(data.vaSpreadDAQuantitiesIDs.Text(0, 2), "EndPoint");
    EXPECT_EQ(data.vaSpreadDAQuantitiesIDs.Format(1, 2).hAlign, platform::HAlign::Center);
    EXPECT_TRUE(capture.boxes().empty());

    endPoint.changed = true;
    coordinator.DisplayDAQuantitiesIDsEndPoint(1, data.vaSpreadDAQuantitiesIDs);
    // Outdated calls are blanked and not left standing, and the user is told to analyse again.
    EXPECT_EQ(Cells(), Expected("", ""));
    ASSERT_EQ(capture.boxes().size(), 1u);
    EXPECT_EQ(
        capture.boxes()[0].text,
        "Output data may be changed, please go to the \rEnd Point Analysis tab to reanalyze and update your "
        "output data");

    // The changed flag is still set here, so the second message also shows that a missing analysis
    // is reported ahead of an outdated one.
    endPoint.showing = false;
    coordinator.DisplayDAQuantitiesIDsEndPoint(1, data.vaSpreadDAQuantitiesIDs);
    ASSERT_EQ(capture.boxes().size(), 2u);
    EXPECT_EQ(capture.boxes()[1].text,
              "Unable to display End Point Results, End Point Analysis has not been conducted");
}

TEST_F(ViewSaveGrid, CellColoursFollowTheFluorAndTheSelection) {
    coordinator.LoadDAQuantitiesIDsSelectedFluor();
    const platform::SpreadModel& grid = data.vaSpreadDAQuantitiesIDs;
    // The blue fluor: light blue text on blue.
    EXPECT_EQ(grid.EffectiveBackColor(1, 1), platform::vbcolor::Blue);
    EXPECT_EQ(grid.EffectiveForeColor(1, 3), platform::vbcolor::Cyan);
    EXPECT_EQ(grid.Format(1, 1).hAlign, platform::HAlign::Left);
    EXPECT_EQ(grid.Format(1, 2).hAlign, platform::HAlign::Right);
    // The excluded well: grey-text system colour behind black text.
    EXPECT_EQ(grid.EffectiveBackColor(3, 3), platform::vbcolor::GrayText);
    EXPECT_EQ(grid.EffectiveForeColor(3, 3), platform::vbcolor::Black);
    // Columns never narrower than 8.3.
    EXPECT_GE(grid.ColWidth(4), 8.3);

    // The stored green is shown as green.
    amp.analyst.Record().PSDoc.SelFluors[0].Color = static_cast<std::int32_t>(0xFFFFFF00u);
    // Colours are applied while the sheet is loaded, so a new fluor colour needs another load to
    // show.
    coordinator.LoadDAQuantitiesIDsSelectedFluor();
    EXPECT_EQ(grid.EffectiveBackColor(2, 1), platform::vbcolor::Green);
    EXPECT_EQ(grid.EffectiveForeColor(2, 1), platform::vbcolor::Black);
}

TEST_F(ViewSaveGrid, AnEmptyWellLeavesItsThreeCellsBlank) {
    using testing::PlateWell;
    namespace ps = platesetup::modPSUtils;
    coordinator.LoadDAQuantitiesIDsSelectedFluor();
    // Index 3 is A4, the fourth column. Even the identifier E must stay hidden when the type is
    // empty.
    coordinator.LoadDAQuantitiesIDsWells(1, data.vaSpreadDAQuantitiesIDs,
                                         {PlateWell(3, {{1, ps::kSampleTypeEmpty, 0, 0.0, "E"}})});
    for (int r = 1; r <= 3; ++r) EXPECT_EQ(data.vaSpreadDAQuantitiesIDs.Text(4, r), "") << r;
}

TEST_F(ViewSaveGrid, ReloadingForTheSelectionClearsTheEditRowAndShowsTheUnits) {
    data.vaSpreadVDEdit.SetText(1, 1, "Standard");
    data.lblPREWellID = "A1";
    // The edit row and its well label belong to the previous selection and are cleared together;
    // the units text comes from the plate's unit code 9.
    coordinator.LoadDAControlsSelectedWells();
    EXPECT_EQ(data.vaSpreadVDEdit.Text(1, 1), "");
    EXPECT_EQ(data.lblPREWellID, "");
    EXPECT_EQ(data.txtVDUnits, "nanograms");
    EXPECT_EQ(Cells()[0][0], "Standard 1");
}

TEST_F(ViewSaveGrid, TheUnitsListSelectsTheStandardsUnitsWithoutItsClick) {
    int clicks = 0;
    // Selecting an entry in code may raise the same click as the user does. The handler counts
    // only clicks that arrive while the loading flag is down, so 0 means the flag covered the
    // selection.
    data.lstbxVDEditUnits.click = [&] {
        if (!data.g_bVDUnitsListLoading) ++clicks;
    };
    coordinator.DisplayOPDStandardUnits();
    EXPECT_EQ(data.lstbxVDEditUnits.Text(), "nanograms");
    EXPECT_EQ(clicks, 0);
    // The flag must be lowered again, or later clicks by the user would be ignored as well.
    EXPECT_FALSE(data.g_bVDUnitsListLoading);
}

TEST_F(ViewSaveGrid, ARunWithoutCollectingStepsLeavesTheTemperatureBoxAlone) {
    // The box is made visible beforehand, so the call meets a box in use. It returns 0 and loads
    // no data, and with no data there is no reading to select.
    data.gbPerRowSetpoints.SetVisible(true);
    EXPECT_EQ(coordinator.DisplayDAGradientBox(data.gbPerRowSetpoints, false), 0);
    EXPECT_FALSE(data.gbPerRowSetpoints.HasData());
    EXPECT_FALSE(coordinator.SelectGBCurrentReading(data.gbPerRowSetpoints));
}

}  // namespace
}  // namespace dataanalysis
