/*
 * Drives the Workshop plate editor on in-memory plates and checks what each edit leaves in the
 * well records, the grid, the quantities sheet, the replicate counters and the dilution series
 * boxes. Tests paint or clear a range through add and erase, then read the wells back through rec
 * and rep. Wells count from 0 along the rows, twelve to a row, while grid rows and columns count
 * from 1, so well 14 is row 2, column 3. Counters and recorded messages are shared state that
 * builds up within a test.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "plate_fixture.h"
#include "platesetup/plate_grid.h"
#include "platesetup/ps_utils2.h"
#include "platform/ui_service.h"

namespace platesetup {
namespace {

using namespace testing;

// A Workshop editor as the window opens it: set-up grid and sheet, the units list
// (entry i has code i), one green fluor, dye layer 1, whole plate mode.
class Editing : public ::testing::Test {
protected:
    platform::ScopedRecordingUi ui;
    Plates p;
    PlateEditor& ed = p.ed;
    WorkshopPlateControls& w = ed.workshop;

    // Calling this again does not empty the wells, and it appends the units a second time; the
    // first thirteen entries still have index equal to code, so entry 9 stays nanograms.
    void SetUp() override {
        modPSUtils::InitializePlateGrid(w.flxgrdSamplePlate);
        modPSUtils::InitializeQuantIDsSpread(w.vaSpreadPTSQuantitiesIDs);
        for (std::int32_t code = 0; code <= 12; ++code)
            w.lstbxStandardUnits.emplace_back(modPSUtils::GetUnitsString(code), code);
        w.unitsListIndex = 9;  // nanograms
        p.fluors({kDyeGreen, kDyeBlue});
        ed.eps.EditMode = kWholePlateMode;
        ed.SetEPSFluorCodeForSDL(1);
        ed.NextStdRepNumber = 1;
        ed.NextUknRepNumber = 1;
        ed.ResetDilutionSeries();
    }
    // Both corners are 1-based grid positions and belong to the range. A dye of 0 stands for the
    // selected layer, while -1 is passed on as it is.
    void add(const char* tool, int r1, int c1, int r2, int c2, std::int32_t dye = 0) {
        w.lstvwSampleSetupTag = tool;
        ed.EditPerDyeLayerAddFluor(dye ? dye : ed.GetEPSFluorCodeForSDL(), static_cast<std::int16_t>(r1),
                                   static_cast<std::int16_t>(c1), static_cast<std::int16_t>(r2),
                                   static_cast<std::int16_t>(c2));
    }
    void erase(int r1, int c1, int r2, int c2) {
        ed.RemoveFluorFromWellsPerDyeLayer(ed.GetEPSFluorCodeForSDL(), static_cast<std::int16_t>(r1),
                                           static_cast<std::int16_t>(c1), static_cast<std::int16_t>(r2),
                                           static_cast<std::int16_t>(c2));
    }
    // Looks only at the SampleCount entries in use, because a well emptied by Put still keeps a
    // blank entry in Samples. The pointer leads into the live plate, so look the record up again
    // after an edit.
    const WellSampleRecord* rec(int well, std::int32_t dye = 1) {
        WellInfoRec& x = p.eps(well);
        for (int i = 0; i < x.SampleCount; ++i)
            if (x.Samples[static_cast<std::size_t>(i)].PSCDyeCode == dye)
                return &x.Samples[static_cast<std::size_t>(i)];
        return nullptr;
    }
    std::int16_t rep(int well) { return rec(well) ? rec(well)->ReplicateNumber : -1; }
};

// The next number already belongs to a group, so the new wells must join it and copy its
// identifier, quantity and units. The counter moves once for the whole range, from 4 to 5.
TEST_F(Editing, StandardOverA1ToA3OpensOneReplicateNumber) {
    // Replicate 4 already has an identifier and quantity in the layer.
    Put(p.eps(40), {S(kSampleTypeStandard, 1, 4, 2.5, "group 4", 9)});
    ed.NextStdRepNumber = 4;
    add("Standard", 1, 1, 1, 3);
    for (int well : {0, 1, 2}) {
        ASSERT_TRUE(rec(well)) << well;
        EXPECT_EQ(rec(well)->SampleTypeId, kSampleTypeStandard);
        EXPECT_EQ(rec(well)->ReplicateNumber, 4);
        EXPECT_EQ(rec(well)->SampleId, "group 4");
        EXPECT_EQ(rec(well)->Quantity, 2.5);
        EXPECT_EQ(rec(well)->QuantityCode, 9);
        EXPECT_EQ(w.flxgrdSamplePlate.Cell(1, well + 1).text, "4");
        EXPECT_EQ(w.flxgrdSamplePlate.Cell(1, well + 1).picture, "standard");
    }
    EXPECT_FALSE(rec(3));
    EXPECT_EQ(ed.NextStdRepNumber, 5);
    EXPECT_EQ(w.txtNewNumber, "5");
    // The sheet was refilled for the layer.
    EXPECT_EQ(w.vaSpreadPTSQuantitiesIDs.Text(2, 1), "Standard 4");
    EXPECT_EQ(w.vaSpreadPTSQuantitiesIDs.Text(0, 2), "nanograms");
    EXPECT_TRUE(ui.ui.boxes.empty());
}

// 96 is the last usable number. Handing it out leaves the counter at 97, which marks the range as
// used up: the next Unknown edit writes nothing and leaves the counter alone.
TEST_F(Editing, ReplicateNumbersStopAt96) {
    ed.NextUknRepNumber = 96;
    add("Unknown", 2, 1, 2, 1);
    EXPECT_EQ(rep(12), 96);
    EXPECT_EQ(ed.NextUknRepNumber, 97);
    add("Unknown", 2, 2, 2, 4);
    EXPECT_FALSE(rec(13));
    EXPECT_EQ(ed.NextUknRepNumber, 97);
    ASSERT_EQ(ui.ui.barLines.size(), 1u);
    EXPECT_EQ(ui.ui.barLines[0].text, "Reached upper limit of replicate numbers for Unknown.");
    EXPECT_EQ(ui.ui.barLines[0].type, 1);
    EXPECT_TRUE(ui.ui.barLines[0].beep);
    // Blanks carry no number and are not limited.
    add("Blank", 2, 2, 2, 2);
    EXPECT_EQ(rep(13), 0);
}

// In the first case A1 and A2 get 1, A3 and B3 get 2, and C1 gets Unknown 1 because the two types
// are counted apart; the counters end at 3 and 2. In the second, A2 gets 2 when painted again, not
// the 1 still held by A1 and A4.
TEST_F(Editing, ScriptedSequences) {
    struct Step {
        const char* tool;  // "Erase" erases
        int r1, c1, r2, c2;
    };
    struct Case {
        const char* name;
        std::vector<Step> steps;
        std::vector<std::pair<int, std::int16_t>> reps;  // well, replicate (-1: no record in the layer)
        std::int16_t nextStd, nextUkn;
    };
    const Case cases[] = {
        {"two standard groups and an unknown",
         {{"Standard", 1, 1, 1, 2}, {"Standard", 1, 3, 2, 3}, {"Unknown", 3, 1, 3, 1}},
         {{0, 1}, {1, 1}, {2, 2}, {14, 2}, {24, 1}, {3, -1}},
         3,
         2},
        {"erase inside a group, numbers never go back",
         {{"Standard", 1, 1, 1, 4}, {"Erase", 1, 2, 1, 3}, {"Standard", 1, 2, 1, 2}},
         {{0, 1}, {1, 2}, {2, -1}, {3, 1}},
         3,
         1},
        {"erase all", {{"Standard", 1, 1, 8, 12}, {"Erase", 1, 1, 8, 12}}, {{0, -1}, {95, -1}}, 2, 1},
        {"blank over a standard", {{"Standard", 1, 1, 1, 2}, {"Blank", 1, 2, 1, 2}}, {{0, 1}, {1, 0}}, 2, 1},
    };
    for (const Case& c : cases) {
        // Puts the counters back to 1 but keeps the wells, so the next line has to empty all 96,
        // or records of the previous case would show up in this one.
        SetUp();
        for (int i = 0; i < kWellCount; ++i) Put(p.eps(i), {});
        for (const Step& s : c.steps) {
            if (std::string(s.tool) == "Erase")
                erase(s.r1, s.c1, s.r2, s.c2);
            else
                add(s.tool, s.r1, s.c1, s.r2, s.c2);
        }
        for (const auto& [well, r] : c.reps) EXPECT_EQ(rep(well), r) << c.name << " well " << well;
        EXPECT_EQ(ed.NextStdRepNumber, c.nextStd) << c.name;
        EXPECT_EQ(ed.NextUknRepNumber, c.nextUkn) << c.name;
    }
    EXPECT_TRUE(ui.ui.boxes.empty());
}

// Each layer has its own record in a well, and an edit of one must not touch the other. The three
// wells hold both layers, layer 1 only and layer 2 only.
TEST_F(Editing, BlankKeepsOtherLayersAndEraseRedrawsWhatRemains) {
    Put(p.eps(0), {S(kSampleTypeStandard, 1, 3, 5, "s"), S(kSampleTypeUnknown, 2, 7, 0, "u")});
    Put(p.eps(1), {S(kSampleTypeBlank, 1)});
    Put(p.eps(2), {S(kSampleTypeBlank, 2)});
    add("Blank", 1, 1, 1, 1);
    ASSERT_TRUE(rec(0));
    EXPECT_EQ(rec(0)->SampleTypeId, kSampleTypeBlank);
    EXPECT_EQ(rec(0)->ReplicateNumber, 0);
    EXPECT_EQ(rec(0)->Quantity, 0.0);
    EXPECT_EQ(rec(0)->SampleId, "");
    EXPECT_EQ(rec(0, 2)->SampleId, "u");
    EXPECT_EQ(rec(0, 2)->ReplicateNumber, 7);

    // A1 drops from two records to one and gets its picture from the one left; A2 drops to none.
    erase(1, 1, 1, 3);
    EXPECT_EQ(p.eps(0).SampleCount, 1);
    EXPECT_EQ(w.flxgrdSamplePlate.Cell(1, 1).picture, "RGBBlue");  // layer 2 remains
    EXPECT_EQ(p.eps(1).SampleCount, 0);
    EXPECT_EQ(w.flxgrdSamplePlate.Cell(1, 2).picture, "Empty");
    EXPECT_EQ(p.eps(2).SampleCount, 1);  // never held layer 1: untouched
    EXPECT_TRUE(ui.ui.boxes.empty());
}

// Neither -1 nor 0 names a layer, so both edits must leave the wells and the counter as they were
// and report once each.
TEST_F(Editing, AddingWithoutADyeLayerIsRefused) {
    ed.SetEPSFluorCodeForSDL(0);
    add("Standard", 1, 1, 1, 2, -1);
    w.lstvwSampleSetupTag = "Standard";
    ed.EditPerDyeLayerAddFluor(0, 1, 1, 1, 2);
    EXPECT_EQ(p.eps(0).SampleCount, 0);
    EXPECT_EQ(p.eps(1).SampleCount, 0);
    EXPECT_EQ(ed.NextStdRepNumber, 1);
    EXPECT_TRUE(modPSUtils::IsPerDyeLayerModeEnabled(p.docs->EPSWellInfo));
    ASSERT_EQ(ui.ui.barLines.size(), 2u);
    EXPECT_EQ(ui.ui.barLines[1].type, 1);
    EXPECT_TRUE(ui.ui.barLines[1].beep);
}

// Replicate 2 lies one step before the old first replicate, so the start quantity moves up by one
// factor, 1e-5 * 10 = 1e-4. That way the series still gives replicate 3 its 1e-5.
TEST_F(Editing, SeriesRangeWidensAndNarrows) {
    // Standards 3, 4, 5 present; boxes 3 to 5; a series defined; next Standard 2.
    Put(p.eps(10), {S(kSampleTypeStandard, 1, 3, 1e-5)});
    Put(p.eps(11), {S(kSampleTypeStandard, 1, 4, 1e-6)});
    Put(p.eps(12), {S(kSampleTypeStandard, 1, 5, 1e-7)});
    w.chkDilutionSeries = true;
    w.txtDilSeriesRepFirst = "3";
    w.txtDilSeriesRepLast = "5";
    w.txtDilutionFactor = "10";
    w.txtSeriesStartQuantity = "1E-05";
    w.txtSeriesID = "series";
    ed.NextStdRepNumber = 2;
    add("Standard", 1, 1, 1, 2);
    EXPECT_EQ(w.txtDilSeriesRepFirst, "2");
    EXPECT_EQ(w.txtDilSeriesRepLast, "5");
    EXPECT_EQ(w.txtSeriesStartQuantity, "1.00E-04");
    for (int well : {0, 1}) {
        EXPECT_EQ(rec(well)->SampleId, "series");
        EXPECT_NEAR(rec(well)->Quantity / 1e-4, 1.0, 1e-12);
    }
    // Erasing every Standard of the layer leaves the range 1 to 1.
    erase(1, 1, 2, 12);
    EXPECT_EQ(w.txtDilSeriesRepFirst, "1");
    EXPECT_EQ(w.txtDilSeriesRepLast, "1");

    // Without a series the range still widens to take in a new replicate.
    w.chkDilutionSeries = false;
    w.txtDilSeriesRepFirst = "1";
    w.txtDilSeriesRepLast = "10";
    ed.NextStdRepNumber = 12;
    add("Standard", 3, 1, 3, 1);
    EXPECT_EQ(w.txtDilSeriesRepLast, "12");
    EXPECT_EQ(rec(24)->SampleId, "");
}

// The index is the row, with A as 0, times twelve plus the column less one: B7 is 1 * 12 + 6 = 18
// and H12 is 7 * 12 + 11 = 95. Text that names no well gives -1.
TEST_F(Editing, CurrentWellIdentifierAndQuantity) {
    struct NameCase {
        const char* text;
        std::int16_t index;
    };
    for (const NameCase& c : {NameCase{"B7", 18}, NameCase{"", -1}, NameCase{"   ", -1}, NameCase{"A1", 0},
                              NameCase{"H12", 95}, NameCase{"Bx", -1}}) {
        w.txtFirstRepRowCol = c.text;
        EXPECT_EQ(ed.GetCurrentWellIndex(), c.index) << c.text;
    }
    // Both edits hand out replicate 1, one as Standard and one as Unknown. A group is the type
    // together with the number, so an identifier typed for A2 reaches A1 to A3 but not B1.
    add("Standard", 1, 1, 1, 3);
    add("Unknown", 2, 1, 2, 1);
    w.txtFirstRepRowCol = "A2";
    w.txtSampleID = "typed";
    ed.SetCurrentWellID();
    for (int well : {0, 1, 2}) EXPECT_EQ(rec(well)->SampleId, "typed");
    EXPECT_EQ(rec(12)->SampleId, "");

    struct QtyCase {
        const char* text;
        bool scientific;
        double stored;
    };
    // Text that is no number is stored as 0, and 1e40 and -5 end on the limits 1e38 and 1e-45.
    // Scientific notation keeps three decimals: 12346 becomes 1.235e4 and is stored as 12350.
    for (const QtyCase& c :
         {QtyCase{"abc", false, 0.0}, QtyCase{"1e40", false, 1e38}, QtyCase{"-5", false, 1e-45},
          QtyCase{"12346", true, 12350.0}, QtyCase{"2.5", false, 2.5}}) {
        w.chkbxNotations = c.scientific;
        w.txtFirstRepRowCol = "A1";
        w.txtStandardQuantity = c.text;
        ed.SetCurrentWellQty();
        for (int well : {0, 1, 2}) EXPECT_EQ(rec(well)->Quantity, c.stored) << c.text << " well " << well;
        EXPECT_EQ(w.txtFirstRepRowCol, "A1");
    }
    EXPECT_TRUE(ui.ui.boxes.empty());
}

// The 0 in well 31 is skipped as unnumbered. The smallest number is 1, and the first well holding
// it, 20, is returned. The next number is the largest plus one, 7 + 1 = 8, so gaps such as 2 are
// not filled.
TEST_F(Editing, ReplicateNumberingFromThePlate) {
    Put(p.eps(5), {S(kSampleTypeStandard, 1, 7)});
    Put(p.eps(10), {S(kSampleTypeStandard, 1, 3)});
    Put(p.eps(20), {S(kSampleTypeStandard, 1, 1)});
    Put(p.eps(30), {S(kSampleTypeStandard, 1, 1)});
    Put(p.eps(31), {S(kSampleTypeStandard, 1, 0)});
    std::int16_t first = 0, last = 0;
    EXPECT_EQ(ed.GetStdFirstLastRepNumber(first, last), 20);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(last, 7);
    EXPECT_EQ(ed.ResetNextStdRepNumber(), 8);
    ed.NextUknRepNumber = 40;
    EXPECT_EQ(ed.ResetNextUknRepNumber(), 1);
    // Preset to show that a search for an absent type returns -1 and leaves first alone.
    first = last = 99;
    EXPECT_EQ(ed.GetUknFirstLastRepNumber(first, last), -1);
    EXPECT_EQ(first, 99);
    // Per dye layer only wells holding the selected layer count.
    ed.eps.EditMode = kPerDyeLayerMode;
    ed.SetEPSFluorCodeForSDL(2);
    EXPECT_EQ(ed.ResetNextStdRepNumber(), 1);
}

// All four wells carry number 4, two as Unknown and two as Standard. The calls take a well index,
// and that well's type and number decide which others follow: well 1 renames 0 and 1, well 2 sets
// the quantity of 2 and 3.
TEST_F(Editing, GroupsTakeIdentifiersQuantitiesAndHighlight) {
    Put(p.eps(0), {S(kSampleTypeUnknown, 1, 4, 0, "a")});
    Put(p.eps(1), {S(kSampleTypeUnknown, 1, 4, 0, "b")});
    Put(p.eps(2), {S(kSampleTypeStandard, 1, 4, 1, "c")});
    Put(p.eps(3), {S(kSampleTypeStandard, 1, 4, 1, "d")});
    ed.UpdateEPSRepsID(1, "four");
    EXPECT_EQ(rec(0)->SampleId, "four");
    EXPECT_EQ(rec(1)->SampleId, "four");
    EXPECT_EQ(rec(2)->SampleId, "c");
    ed.UpdateEPSRepsQuantity(2, 9.0);
    EXPECT_EQ(rec(3)->Quantity, 9.0);
    EXPECT_EQ(rec(0)->Quantity, 0.0);

    auto& grid = w.flxgrdSamplePlate;
    ed.HighlightAllReplicates(2, true);
    EXPECT_EQ(grid.Cell(1, 3).back, kDyeBlue);
    EXPECT_EQ(grid.Cell(1, 4).back, kDyeBlue);
    EXPECT_EQ(grid.Cell(1, 1).back, platform::vbcolor::ApplicationWorkspace);
    EXPECT_TRUE(grid.Visible());
    ed.HighlightAllReplicates(-1, true);
    for (int r = 1; r <= 8; ++r)
        for (int c = 1; c <= 12; ++c)
            EXPECT_EQ(grid.Cell(r, c).back, platform::vbcolor::ApplicationWorkspace);
    EXPECT_TRUE(ui.ui.boxes.empty());
}

// The factor is applied once for each replicate after the first: rising from 0.001 by 10,
// replicate 3 is 0.001 * 10 * 10 = 0.1. A replicate before the first gets the start quantity.
// Results are held between 1e-45 and 1e38, so 1e37 * 100 gives 1e38.
TEST(DilutionSeries, QuantitiesAndClamps) {
    struct Case {
        double start;
        std::int32_t factor;
        bool increasing;
        std::int16_t first, n;
        double expected;
    };
    for (const Case& c : {Case{0.001, 10, false, 1, 1, 0.001}, Case{0.001, 10, false, 1, 2, 1e-4},
                          Case{0.001, 10, false, 1, 3, 1e-5}, Case{0.001, 10, true, 1, 3, 0.1},
                          Case{0.001, 10, true, 5, 2, 0.001}, Case{1e37, 100, true, 1, 2, 1e38},
                          Case{1e37, 100, true, 1, 9, 1e38}, Case{1e-44, 10, false, 1, 2, 1e-45},
                          Case{1e-44, 10, false, 1, 6, 1e-45}}) {
        DilutionSeriesRecord rec{1, c.factor, c.start, c.first, 10, c.increasing};
        const double q = CalculateDilutionSeriesStd(c.n, rec);
        // The ratio is tested because an absolute tolerance of 1e-12 would accept wrong answers
        // among the tiny values.
        EXPECT_NEAR(q / c.expected, 1.0, 1e-12) << c.start << " n " << c.n;
    }
}

TEST_F(Editing, ApplyingASeriesAndChangingUnits) {
    for (int i = 0; i < 5; ++i)
        Put(p.eps(i), {S(kSampleTypeStandard, 1, static_cast<std::int16_t>(i + 1), 7, "", 8)});
    Put(p.eps(5), {S(kSampleTypeUnknown, 1, 1, 0, "", 8)});
    // Only the last replicate is set; the record already holds a start of 0.001 and a factor of
    // 10. Replicate 5 lies past the range and must keep its 7.
    ed.DilutionSeriesList[0].LastReplicate = 4;
    EXPECT_TRUE(ed.TestForStandards());
    ed.CalculateDilutionSeries(true, "dil");
    const double expected[] = {0.001, 1e-4, 1e-5, 1e-6};
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(rec(i)->Quantity / expected[i], 1.0, 1e-12) << i;
        EXPECT_EQ(rec(i)->SampleId, "dil");
    }
    EXPECT_EQ(rec(4)->Quantity, 7.0);
    EXPECT_EQ(w.txtFirstRepRowCol, "A4");  // the last replicate's well is shown

    // Units: micrograms (8) to nanograms (9) converts without a word.
    ed.EPSQuantityUnits = 8;
    // The stored values are in the units of EPSQuantityUnits and are converted to those of the
    // list entry: 7 micrograms become 7 * 1000 = 7000 nanograms.
    w.unitsListIndex = 9;
    ed.SetQuantityUnits();
    EXPECT_NEAR(rec(4)->Quantity, 7000.0, 1e-9);
    EXPECT_EQ(rec(5)->QuantityCode, 9);
    EXPECT_TRUE(ui.ui.barLines.empty());
    // Across families: the advisory, codes change, values stay.
    w.unitsListIndex = 2;
    ed.SetQuantityUnits();
    EXPECT_NEAR(rec(4)->Quantity, 7000.0, 1e-9);
    EXPECT_EQ(rec(4)->QuantityCode, 2);
    ASSERT_EQ(ui.ui.barLines.size(), 1u);
    EXPECT_EQ(ui.ui.barLines[0].text, "Change in Units may make Standard quantities invalid.");
    EXPECT_EQ(ui.ui.barLines[0].type, 2);
    ed.SetQuantityUnits();  // the current entry again: nothing
    EXPECT_EQ(ui.ui.barLines.size(), 1u);

    ed.DisplayEPSStandardUnits();
    EXPECT_EQ(w.unitsListIndex, 2);
    EXPECT_FALSE(ed.GetPTSCFlag(1));
}

// A start quantity, factor or last replicate of 0 stops the calculation before a well is changed.
// With both start and factor missing, the start box gets the focus. A disabled box gets none, and
// a missing last replicate moves no focus.
TEST_F(Editing, AnIncompleteSeriesCalculatesNothingAndFocusesTheMissingBox) {
    struct Case {
        const char* name;
        double start;
        std::int32_t factor;
        std::int16_t last;
        bool boxesEnabled;
        const char* focus;
    };
    for (const Case& c : {Case{"no factor", 0.001, 0, 4, true, "txtDilutionFactor"},
                          Case{"no start", 0.0, 10, 4, true, "txtSeriesStartQuantity"},
                          Case{"no start, no factor", 0.0, 0, 4, true, "txtSeriesStartQuantity"},
                          Case{"no factor, box disabled", 0.001, 0, 4, false, ""},
                          Case{"no start, box disabled", 0.0, 10, 4, false, ""},
                          Case{"no last replicate", 0.001, 10, 0, true, ""}}) {
        SCOPED_TRACE(c.name);
        Put(p.eps(0), {S(kSampleTypeStandard, 1, 1, 7, "", 8)});
        ed.DilutionSeriesList[0].StartQuantity = c.start;
        ed.DilutionSeriesList[0].DilutionFactor = c.factor;
        ed.DilutionSeriesList[0].LastReplicate = c.last;
        w.txtDilutionFactorEnabled = w.txtSeriesStartQuantityEnabled = c.boxesEnabled;
        // Cleared for each case, since a name left by the previous one could pass for a new focus
        // change.
        w.focus.clear();
        ed.CalculateDilutionSeries(true, "dil");
        EXPECT_EQ(w.focus, c.focus);
        EXPECT_EQ(rec(0)->Quantity, 7.0);
        EXPECT_EQ(rec(0)->SampleId, "");
    }
}

// The boxes are stored as the record of the selected layer, which is found again by the DyeCode
// set before the lookup. The start quantity is rounded to three decimals in scientific notation:
// 0.000123456 becomes 1.235e-4.
TEST_F(Editing, LoadingTheSeriesBoxes) {
    w.txtSeriesStartQuantity = "0.000123456";
    w.txtDilutionFactor = "5";
    w.txtDilSeriesRepFirst = "2";
    w.txtDilSeriesRepLast = "6";
    w.optIncreaseConc = true;
    ed.LoadDilutionSeriesRecord();
    DilutionSeriesRecord rec;
    rec.DyeCode = 1;
    ed.GetDilutionSeriesRecord(rec);
    EXPECT_NEAR(rec.StartQuantity / 0.0001235, 1.0, 1e-12);
    EXPECT_EQ(rec.DilutionFactor, 5);
    EXPECT_EQ(rec.FirstReplicate, 2);
    EXPECT_EQ(rec.LastReplicate, 6);
    EXPECT_TRUE(rec.Increasing);
    EXPECT_EQ(ed.DilutionSeriesCount, 1);
    // No series is stored for layer 2, so the lookup must leave the caller's record, with its 77,
    // as it was.
    DilutionSeriesRecord other;
    other.DyeCode = 2;
    other.DilutionFactor = 77;
    ed.GetDilutionSeriesRecord(other);
    EXPECT_EQ(other.DilutionFactor, 77);
    // A box that is not a number is reported and changes nothing.
    w.txtDilutionFactor = "ten";
    ed.LoadDilutionSeriesRecord();
    ed.GetDilutionSeriesRecord(rec);
    EXPECT_EQ(rec.DilutionFactor, 5);
    EXPECT_EQ(ui.ui.boxes.size(), 1u);
}

}  // namespace
}  // namespace platesetup
