/*
 * Tests the plate editor and the modPSUtils helpers on small plates built from sample records.
 * Most tests fill wells through the Plates fixture, set the edit mode or selected dye layer
 * directly, and check what the accessors return or write. The Workshop side (eps) and the Library
 * side (vps) are filled separately, and several tests check that work on one leaves the other
 * alone. A recording UI collects message boxes, so the tests can tell a reported failure from a
 * quiet neutral answer.
 */
#include <gtest/gtest.h>

#include "plate_fixture.h"
#include "platesetup/plate_edit.h"
#include "platesetup/ps_utils2.h"
#include "platform/ui_service.h"

namespace platesetup {
namespace {

using namespace testing;
using modPSUtils::GetNumberOfFluorsInWell;
using modPSUtils::IsPerDyeLayerModeEnabled;
using modPSUtils::IsWholePlateModeEnabled;

// Member order matters: ui is built first and destroyed last, so the recording UI is in place for
// the whole life of the plates, and p must exist before ed can refer to its editor.
class PlateEdit : public ::testing::Test {
protected:
    platform::ScopedRecordingUi ui;
    Plates p;
    PlateEditor& ed = p.ed;
};

TEST_F(PlateEdit, SelectedDyeLayerTakesOnlyTheFourCodes) {
    ed.SetEPSFluorCodeForSDL(4);
    EXPECT_EQ(ed.GetEPSFluorCodeForSDL(), 4);
    ed.SetEPSFluorCodeForSDL(3);
    // An invalid code clears the Workshop's layer to 0, whereas the Library keeps its previous
    // layer, as the 8 below shows. The two setters are not interchangeable.
    EXPECT_EQ(ed.GetEPSFluorCodeForSDL(), 0);
    ed.SetVPSFluorCodeForSDL(8);
    ed.SetVPSFluorCodeForSDL(3);
    EXPECT_EQ(ed.vps.SelectedDyeLayer, 8);
}

TEST_F(PlateEdit, FlagsOneTwoAndFour) {
    ed.SetPTSCFlag(1, true);
    ed.SetPTSCFlag(4, true);
    // Flag 3 does not exist: setting it is ignored, and it must not be taken as flags 1 and 2
    // together.
    ed.SetPTSCFlag(3, true);
    EXPECT_TRUE(ed.GetPTSCFlag(1));
    EXPECT_FALSE(ed.GetPTSCFlag(2));
    EXPECT_FALSE(ed.GetPTSCFlag(3));
    EXPECT_FALSE(ed.GetPTSCFlag(4));  // read through IsPTSDisplayInProgress only
    EXPECT_TRUE(ed.IsPTSDisplayInProgress());
}

TEST_F(PlateEdit, ModeOfAPlateFollowsWhatItsWellsAllow) {
    // Each case gives the expected mode and which modes remain allowed. The arguments of S are
    // sample type, dye code, replicate number, quantity, identifier and units, with trailing ones
    // left out.
    struct Case {
        const char* name;
        WellList wells;
        std::int16_t mode;
        bool perDyeLayer, wholePlate;
    };
    // Whole-plate mode wins when both modes are possible, as for the empty plate. Differing units,
    // disagreeing records within a well or unequal replicates rule it out, and a sample with dye
    // code 0 rules out per-dye-layer mode. When both are ruled out the mode still becomes
    // per-dye-layer, with both flags false.
    const Case cases[] = {
        {"blanks in layer 1, same units",
         {{0, {S(kSampleTypeBlank, 1, 0, 0, "", 1)}}, {5, {S(kSampleTypeBlank, 1, 0, 0, "", 1)}}},
         kWholePlateMode,
         true,
         true},
        {"blanks in units 1 and 2",
         {{0, {S(kSampleTypeBlank, 1, 0, 0, "", 1)}}, {5, {S(kSampleTypeBlank, 1, 0, 0, "", 2)}}},
         kPerDyeLayerMode,
         true,
         false},
        {"records of a well disagree",
         {{0, {S(kSampleTypeBlank, 1), S(kSampleTypeUnknown, 2, 1)}}},
         kPerDyeLayerMode,
         true,
         false},
        {"sample without a dye code", {{0, {S(kSampleTypeBlank, 0)}}}, kWholePlateMode, false, true},
        {"standards 2 differ in quantity",
         {{0, {S(kSampleTypeStandard, 1, 2, 10)}}, {1, {S(kSampleTypeStandard, 1, 2, 11)}}},
         kPerDyeLayerMode,
         true,
         false},
        {"neither mode",
         {{0, {S(kSampleTypeBlank, 0, 0, 0, "", 1)}}, {1, {S(kSampleTypeBlank, 1, 0, 0, "", 2)}}},
         kPerDyeLayerMode,
         false,
         false},
        {"empty plate", {}, kWholePlateMode, true, true},
    };
    for (const Case& c : cases) {
        // A new set of plates for each case keeps wells and modes of the previous case from
        // affecting the result.
        Plates q;
        q.fill(c.wells);
        q.ed.LoadPlateModeBooleans(kWorkshopSide, q.docs->EPSWellInfo);
        EXPECT_EQ(q.ed.eps.EditMode, c.mode) << c.name;
        EXPECT_EQ(q.ed.eps.PerDyeLayerEnabled, c.perDyeLayer) << c.name;
        EXPECT_EQ(q.ed.eps.WholePlateEnabled, c.wholePlate) << c.name;
        // The Library's state is its own.
        EXPECT_EQ(q.ed.vps.EditMode, kEditModeNone) << c.name;
    }
    // Side 3 is neither Workshop nor Library, so the call must leave the mode unset.
    ed.LoadPlateModeBooleans(3, p.docs->EPSWellInfo);
    EXPECT_EQ(ed.eps.EditMode, kEditModeNone);
}

TEST_F(PlateEdit, WholePlateReplicatesCompareDyeSetQuantityAndIdentifierExactly) {
    struct Case {
        const char* name;
        WellList wells;
        bool valid;
    };
    // Only wells with the same type and replicate number are compared, which is why standards 1
    // and 2 may differ in quantity. Quantity counts for standards but not for unknowns, while
    // identifiers count for both and are case-sensitive.
    const Case cases[] = {
        {"equal standards",
         {{0, {S(kSampleTypeStandard, 1, 2, 5, "a")}}, {1, {S(kSampleTypeStandard, 1, 2, 5, "a")}}},
         true},
        {"identifier case",
         {{0, {S(kSampleTypeStandard, 1, 2, 5, "a")}}, {1, {S(kSampleTypeStandard, 1, 2, 5, "A")}}},
         false},
        {"dye set",
         {{0, {S(kSampleTypeStandard, 1, 2, 5)}},
          {1, {S(kSampleTypeStandard, 1, 2, 5), S(kSampleTypeStandard, 2, 2, 5)}}},
         false},
        {"unknowns ignore quantity",
         {{0, {S(kSampleTypeUnknown, 1, 3, 5)}}, {1, {S(kSampleTypeUnknown, 1, 3, 6)}}},
         true},
        {"unknown identifiers",
         {{0, {S(kSampleTypeUnknown, 1, 3, 0, "x")}}, {1, {S(kSampleTypeUnknown, 1, 3, 0, "y")}}},
         false},
        {"different numbers",
         {{0, {S(kSampleTypeStandard, 1, 1, 5)}}, {1, {S(kSampleTypeStandard, 1, 2, 6)}}},
         true},
    };
    for (const Case& c : cases) {
        Plates q;
        q.fill(c.wells);
        EXPECT_EQ(modPSUtils::AreReplicatesValidForWholePlateMode(q.docs->EPSWellInfo), c.valid) << c.name;
    }
    std::vector<std::int16_t> list;
    modPSUtils::GetRepNumbersForWholePlateMode(p.docs->EPSWellInfo, kSampleTypeStandard, list);
    // With no standards on the plate the list is a single 0 rather than empty, so callers cannot
    // use an empty list as the sign for "none".
    EXPECT_EQ(list, std::vector<std::int16_t>{0});
    p.fill({{3, {S(kSampleTypeStandard, 1, 7)}},
            {4, {S(kSampleTypeStandard, 1, 2)}},
            {9, {S(kSampleTypeStandard, 1, 7)}}});
    modPSUtils::GetRepNumbersForWholePlateMode(p.docs->EPSWellInfo, kSampleTypeStandard, list);
    // Numbers come in order of first appearance by well, not sorted, and the repeated 7 is listed
    // once. The earlier 0 is gone, so the list is replaced and not appended to.
    EXPECT_EQ(list, (std::vector<std::int16_t>{7, 2}));
}

TEST_F(PlateEdit, NumberOfFluorsInAWell) {
    p.fill(
        {{0, {S(kSampleTypeBlank, 1), S(kSampleTypeBlank, 4)}},
         {1,
          {S(kSampleTypeBlank, 1), S(kSampleTypeBlank, 2), S(kSampleTypeBlank, 4), S(kSampleTypeBlank, 8)}},
         {2, {S(kSampleTypeBlank, 16)}}});
    EXPECT_EQ(GetNumberOfFluorsInWell(0, p.docs->EPSWellInfo), 2);
    EXPECT_EQ(GetNumberOfFluorsInWell(1, p.docs->EPSWellInfo), 4);
    // Code 16 is outside the four layers and adds nothing, so a well can hold a record and still
    // count 0 fluors, just like the empty well 3.
    EXPECT_EQ(GetNumberOfFluorsInWell(2, p.docs->EPSWellInfo), 0);
    EXPECT_EQ(GetNumberOfFluorsInWell(3, p.docs->EPSWellInfo), 0);
}

TEST_F(PlateEdit, AFailingAccessorReportsAndAnswersANeutralValue) {
    // Without an edit mode these accessors give neutral values even for a good well, so a mode is
    // set to make the bad index the thing under test.
    ed.eps.EditMode = kWholePlateMode;
    // Subscript failures are reported once each, and the answers are never the number 9.
    EXPECT_EQ(GetNumberOfFluorsInWell(96, p.docs->EPSWellInfo), 0);
    EXPECT_EQ(ed.GetEPSSampleNumber(96), 0);
    EXPECT_EQ(ed.GetEPSSampleQuantity(-1), 0.0);
    EXPECT_EQ(ed.GetEPSSampleTypeInWell(100), 0);
    EXPECT_EQ(ed.GetEPSSampleIDInWell(100), "");
    // One box for each of the five calls above: a neutral answer does not mean that the failure
    // went unreported.
    EXPECT_EQ(ui.ui.boxes.size(), 5u);
    // A corrupt well (count beyond its records) makes the unit search fail: 0, not 9.
    p.eps(4).SampleCount = 3;
    EXPECT_EQ(ed.GetEPSSampleUnits(), 0);
    // The neutral answer here is -1, because 0 would name a real well.
    EXPECT_EQ(ed.GetFirstLoadedSampleIndex(), -1);
}

// One expected reading of the same well under a given edit mode and selected dye layer (sdl).
struct AccessorCase {
    std::int16_t mode;
    std::int32_t sdl;
    std::string id;
    std::int16_t rep;
    double qty;
    std::int32_t type;
};

TEST_F(PlateEdit, WorkshopAccessorsFollowTheEditMode) {
    p.fill({{10, {S(kSampleTypeStandard, 1, 3, 2.5, "std", 8), S(kSampleTypeUnknown, 4, 5, 0, "unk", 9)}}});
    // Whole-plate mode reads the first record even though layer 4 is selected. Per-dye-layer mode
    // picks the record by dye code, so layer 4 gives "unk" and the absent layer 2 gives neutral
    // values. With no mode nothing is read, although layer 1 has a record.
    const AccessorCase cases[] = {
        {kWholePlateMode, 4, "std", 3, 2.5, kSampleTypeStandard},
        {kPerDyeLayerMode, 4, "unk", 5, 0.0, kSampleTypeUnknown},
        {kPerDyeLayerMode, 1, "std", 3, 2.5, kSampleTypeStandard},
        {kPerDyeLayerMode, 2, "", 0, 0.0, 0},
        {kEditModeNone, 1, "", 0, 0.0, 0},
    };
    for (const AccessorCase& c : cases) {
        ed.eps.EditMode = c.mode;
        ed.eps.SelectedDyeLayer = c.sdl;
        EXPECT_EQ(ed.GetEPSSampleIDInWell(10), c.id) << c.mode << "/" << c.sdl;
        EXPECT_EQ(ed.GetEPSSampleNumber(10), c.rep) << c.mode << "/" << c.sdl;
        EXPECT_EQ(ed.GetEPSSampleQuantity(10), c.qty) << c.mode << "/" << c.sdl;
        EXPECT_EQ(ed.GetEPSSampleTypeInWell(10), c.type) << c.mode << "/" << c.sdl;
    }
    ed.eps.EditMode = kPerDyeLayerMode;
    ed.eps.SelectedDyeLayer = 4;
    // Units follow the same choice of record: 9 from the layer 4 record here, and 8 from the first
    // record once whole-plate mode is set below.
    EXPECT_EQ(ed.GetEPSSampleUnits(), 9);
    ed.SetEPSSampleIdentifier(10, "new");
    ed.SetEPSSampleQuantity(10, 7.0);
    // In per-dye-layer mode a write reaches only the record of the selected layer, so the layer 1
    // record keeps "std".
    EXPECT_EQ(p.eps(10).Samples[0].SampleId, "std");
    EXPECT_EQ(p.eps(10).Samples[1].SampleId, "new");
    EXPECT_EQ(p.eps(10).Samples[1].Quantity, 7.0);
    ed.SetEPSFluorCodeForSDL(2);  // absent layer: nothing written
    ed.SetEPSSampleIdentifier(10, "none");
    EXPECT_EQ(p.eps(10).Samples[0].SampleId, "std");
    ed.eps.EditMode = kWholePlateMode;
    EXPECT_EQ(ed.GetEPSSampleUnits(), 8);
    // In whole-plate mode a write goes to every record of the well, although a read uses only the
    // first.
    ed.SetEPSSampleIdentifier(10, "all");
    EXPECT_EQ(p.eps(10).Samples[0].SampleId, "all");
    EXPECT_EQ(p.eps(10).Samples[1].SampleId, "all");
    ed.eps.EditMode = kEditModeNone;
    // With no edit mode the write is dropped, so the quantity remains 2.5.
    ed.SetEPSSampleQuantity(10, 99.0);
    EXPECT_EQ(p.eps(10).Samples[0].Quantity, 2.5);
    EXPECT_EQ(ed.GetEPSSampleUnits(), 0);
    // The mode is still unset here, which shows that the check for a fluor looks at the well's
    // records and does not depend on the edit mode.
    EXPECT_TRUE(ed.IsEPSFluorInWell(10, 4));
    EXPECT_FALSE(ed.IsEPSFluorInWell(10, 2));
}

TEST_F(PlateEdit, FirstLoadedSampleAndUnits) {
    p.fill({{2, {S(kSampleTypeBlank, 1)}}, {7, {S(kSampleTypeStandard, 2, 1, 1, "", 9)}}});
    ed.eps.EditMode = kPerDyeLayerMode;
    ed.eps.SelectedDyeLayer = 0;
    EXPECT_EQ(ed.GetFirstLoadedSampleIndex(), -1);  // wells hold samples, but no layer is selected
    ed.eps.SelectedDyeLayer = 2;
    // Well 2 is loaded too, but only in layer 1, so the search for layer 2 passes over it.
    // Whole-plate mode below accepts any layer and stops at well 2.
    EXPECT_EQ(ed.GetFirstLoadedSampleIndex(), 7);
    ed.eps.EditMode = kWholePlateMode;
    EXPECT_EQ(ed.GetFirstLoadedSampleIndex(), 2);
    ed.eps.EditMode = kEditModeNone;
    EXPECT_EQ(ed.GetFirstLoadedSampleIndex(), -1);

    // The Library looks at dye layer 1 whatever layer it has selected.
    p.fill({{0, {S(kSampleTypeBlank, 1, 0, 0, "", 4), S(kSampleTypeBlank, 2, 0, 0, "", 11)}}}, true);
    ed.vps.EditMode = kPerDyeLayerMode;
    ed.vps.SelectedDyeLayer = 2;
    // Units 4 belong to the layer 1 record; 11 would mean that the selected layer 2 had been used.
    EXPECT_EQ(ed.GetVPSSampleUnits(), 4);
}

TEST_F(PlateEdit, EmptyPlateAndCalibration) {
    EXPECT_TRUE(ed.IsPSPlateEmpty(1));
    // An unknown side number is reported as empty, and without touching either plate's wells.
    EXPECT_TRUE(ed.IsPSPlateEmpty(7));
    // A record out of use does not count.
    p.eps(3).Samples[0].SampleTypeId = kSampleTypeBlank;
    // Only SampleTypeId was written and SampleCount is still 0, so the count decides which records
    // are in use.
    EXPECT_TRUE(ed.IsPSPlateEmpty(1));
    p.fill({{5, {S(kSampleTypeBlank, 1)}}}, true);
    // Filling the Library must not make the Workshop, side 1, look loaded.
    EXPECT_TRUE(ed.IsPSPlateEmpty(1));
    EXPECT_FALSE(ed.IsPSPlateEmpty(2));

    PSDocRec doc = Doc({{0, {S(kSampleTypeBlank, 1), S(kSampleTypePureDye, 2)}}});
    // The pure dye sits in the second record of the well, so a check of first records alone would
    // miss it.
    EXPECT_TRUE(modPSUtils::IsPTSCalibration(doc));
    // The well data is still there, but a header count of 0 means that no wells are looked at.
    doc.Header.WellInfoCount = 0;
    EXPECT_FALSE(modPSUtils::IsPTSCalibration(doc));
}

TEST_F(PlateEdit, FluorListAndColours) {
    p.fluors({kDyeGreen, kDyeBlue});
    EXPECT_FALSE(ed.IsPSFluorListEmpty(1));
    EXPECT_TRUE(ed.IsPSFluorListEmpty(2));
    // Side 3 is unknown and answers false, unlike IsPSPlateEmpty, which answers true for an
    // unknown side.
    EXPECT_FALSE(ed.IsPSFluorListEmpty(3));
    // Starts from an arbitrary value so that the first lookup visibly writes it. Codes 3 and 4
    // then have no row and must leave the blue from layer 2 in place. Looking up layer 1 last
    // shows that c can still change.
    platform::VbColor c = 123;
    ed.GetEPSFluorColor(2, c);
    EXPECT_EQ(c, kDyeBlue);
    ed.GetEPSFluorColor(3, c);
    EXPECT_EQ(c, kDyeBlue);
    ed.GetEPSFluorColor(4, c);  // no row for layer 4
    EXPECT_EQ(c, kDyeBlue);
    ed.GetEPSFluorColor(1, c);
    EXPECT_EQ(c, kDyeGreen);
}

TEST_F(PlateEdit, ClearingTheWorkshopEmptiesWellsCellsAndCounters) {
    p.fill({{0, {S(kSampleTypeStandard, 1, 4)}}, {95, {S(kSampleTypeBlank, 2)}}});
    // Flag1, the well index and the counter are given values that clearing has to undo, so a reset
    // of the sample count alone would not pass.
    p.eps(0).Flag1 = 3;
    p.eps(40).WellIndex = 77;
    ed.NextStdRepNumber = 9;
    ed.ClearEPSWellInfoAndPlate();
    auto& grid = ed.workshop.flxgrdSamplePlate;
    for (int i = 0; i < kWellCount; ++i) {
        EXPECT_EQ(p.eps(i).SampleCount, 0) << i;
        EXPECT_EQ(p.eps(i).Flag1, 0) << i;
        EXPECT_EQ(p.eps(i).WellIndex, i) << i;
        // Row 0 and column 0 of the grid hold no wells, hence the added 1. Well 13 is at row 2,
        // column 2, and well 95 at row 8, column 12.
        const auto& cell = grid.Cell(i / 12 + 1, i % 12 + 1);
        EXPECT_EQ(cell.picture, "Empty") << i;
        EXPECT_EQ(cell.alignment, platform::flexalign::CenterCenter) << i;
        EXPECT_EQ(cell.pictureAlignment, platform::flexalign::CenterCenter) << i;
        EXPECT_EQ(cell.back, platform::vbcolor::InactiveTitleBar) << i;
    }
    EXPECT_EQ(ed.NextStdRepNumber, 1);
    EXPECT_EQ(ed.NextUknRepNumber, 1);
    EXPECT_EQ(ed.workshop.txtNewNumber, "1");
    EXPECT_TRUE(grid.Visible());
    // No box means that no step of the clearing failed and was merely trapped.
    EXPECT_TRUE(ui.ui.boxes.empty());

    p.fill({{1, {S(kSampleTypeBlank, 1)}}}, true);
    p.vps(1).WellIndex = 50;
    ed.ClearVPSWellInfoAndPlate();
    EXPECT_EQ(p.vps(1).SampleCount, 0);
    EXPECT_EQ(p.vps(1).WellIndex, 1);
    // Library well 1 is at row 1, column 2 by the same mapping.
    EXPECT_EQ(ed.library.flxgrdDyePlateView.Cell(1, 2).picture, "Empty");
}

TEST_F(PlateEdit, ClearingAWellOutsideThePlateIsASubscriptFailure) {
    // Unlike the accessors, this call returns a status, so the failure number 9 itself is the
    // expected answer, along with one message box.
    EXPECT_EQ(ed.ClearEPSWell(96), 9);
    EXPECT_EQ(ui.ui.boxes.size(), 1u);
}

}  // namespace
}  // namespace platesetup
