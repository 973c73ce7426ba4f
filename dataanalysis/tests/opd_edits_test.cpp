/*
 * Exercises the post-run editing of well definitions: a well is loaded into a one-row edit grid,
 * cells are changed, and the coordinator compares, stores, lists and undoes the change.
 * PostRunEdits drives the single steps; ApplyingEdits runs them together through
 * UpdateDAEditedWells. The results show up in the working plate PSDoc, in the stored edits under
 * UserDataAnalysis and in the grid of the settings double, while PSDocOriginal holds the collected
 * definitions they are compared with. A well has to be displayed before its cells are typed over,
 * since the comparison works on the loaded row.
 */
#include "analysis/amp_analysis.h"
#include "analysis/data_analyst.h"
#include "common/picture_keys.h"
#include "dataanalysis/frmData.h"
#include "opd_fixture.h"
#include "platform/ui_service.h"
#include "platform/vbnum.h"

#include <gtest/gtest.h>

#include <set>

namespace dataanalysis {
namespace {

namespace ps = platesetup::modPSUtils;

class PostRunEdits : public ::testing::Test, public testing::CoordinatorFixture {
protected:
    // The base fixture has already bound the coordinator without a settings window. Binding again
    // adds one, so the listing of edits has a grid to write to. The analysis records are built
    // before the well selection is loaded from them.
    PostRunEdits() {
        coordinator.Bind({&ampWindow, nullptr, &endPoint, nullptr, nullptr, &settings});
        data.Form_Load(&images);
        coordinator.InitializeDADataRec();
        coordinator.LoadAnalysisWellSelection();
    }
    // Columns 1 to 4 hold the type, replicate number, quantity and identifier. Column 5, the Apply
    // to Replicates tick, is left out.
    std::vector<std::string> EditRow() const {
        std::vector<std::string> row;
        for (int c = 1; c <= 4; ++c) row.push_back(data.vaSpreadVDEdit.Text(c, 1));
        return row;
    }
    opticaldata::WellSampleRecord& Collected(std::size_t well) {
        return amp.analyst.Record().PSDocOriginal.WellInfos.at(well).Samples.at(0);
    }
    // The keys go through a named local because the set's begin and end iterators must come from
    // the same vector; two separate calls would give iterators of two different vectors.
    common::PictureKeyList images{[] {
        const std::vector<std::string> keys = common::PictureImageKeys();
        return std::set<std::string>(keys.begin(), keys.end());
    }()};
    testing::SettingsGrids settings;
};

// Plate positions are passed as column, then row, both counted from 1, while well indexes count
// from 0 along the rows: column 1, row 2 is B1, index 12.
TEST_F(PostRunEdits, AWellIsLoadedIntoTheEditGridByItsType) {
    struct Case {
        std::int16_t column, row;
        std::int32_t status;
        std::string well;
        std::vector<std::string> cells;
        bool replicateLocked, quantityLocked;
    };
    // A1's stored 1234.5 is shown with four digits as 1.235e+03. An unknown has a replicate number
    // but no quantity, and a blank has neither, so the cells showing N/A are also the locked ones.
    const Case cases[] = {
        {1, 1, 0, "A1", {"Standard", "1", "1.235e+03", "Std-A"}, false, false},
        {2, 1, 0, "A2", {"Unknown", "1", "N/A", "Unk-A"}, false, true},
        {3, 1, 0, "A3", {"Blank", "N/A", "N/A", "Bl"}, true, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(coordinator.DisplayWellForPostRunEdit(c.column, c.row), c.status) << c.well;
        EXPECT_EQ(data.lblPREWellID, c.well);
        EXPECT_EQ(EditRow(), c.cells) << c.well;
        EXPECT_EQ(data.vaSpreadVDEdit.Format(2, 1).locked, c.replicateLocked) << c.well;
        EXPECT_EQ(data.vaSpreadVDEdit.Format(3, 1).locked, c.quantityLocked) << c.well;
    }
    // B1 carries only the second fluor: nothing to edit, the grid keeps the last well.
    EXPECT_EQ(coordinator.DisplayWellForPostRunEdit(1, 2), kStatusNothingToEdit);
    EXPECT_EQ(data.lblPREWellID, "A3");
}

// RemoveMWUnchangedWellRows gives two answers: the return value says whether the row differs from
// the well at all, and the out parameter whether the difference matters to the analysis. A new
// identifier gives true and false.
TEST_F(PostRunEdits, TheChangeTestSetsTheFlagOnlyForChangesThatAffectTheAnalysis) {
    struct Case {
        const char* name;
        int column;
        std::string text;
        bool differs, changed;
    };
    const Case cases[] = {
        {"unchanged", 0, "", false, false}, {"identifier", 4, "Std-B", true, false},
        {"replicate", 2, "2", true, true},  {"quantity", 3, "1.000e+03", true, true},
        {"type", 1, "Unknown", true, true},
    };
    for (const Case& c : cases) {
        // The well is loaded again on each pass, because a differing row stays in the grid and
        // would carry its typed text into the next case.
        ASSERT_EQ(coordinator.DisplayWellForPostRunEdit(1, 1), 0);
        // Column 0 stands for the case in which nothing is typed.
        if (c.column != 0) data.vaSpreadVDEdit.SetText(c.column, 1, c.text);
        bool changed = false;
        EXPECT_EQ(coordinator.RemoveMWUnchangedWellRows(changed), c.differs) << c.name;
        EXPECT_EQ(changed, c.changed) << c.name;
        // Only an unchanged grid is emptied; its headers stay.
        EXPECT_EQ(data.vaSpreadVDEdit.Text(1, 1).empty(), !c.differs) << c.name;
    }
    // A blank identifier matches an empty cell.
    amp.analyst.Record().PSDoc.WellInfos[0].Samples[0].SampleId = "   ";
    // The three spaces in the working plate come out as an empty cell. The comparison has to treat
    // both as equal, or an untouched row would count as an edit.
    ASSERT_EQ(coordinator.DisplayWellForPostRunEdit(1, 1), 0);
    EXPECT_EQ(data.vaSpreadVDEdit.Text(4, 1), "");
    bool changed = false;
    EXPECT_FALSE(coordinator.RemoveMWUnchangedWellRows(changed));
}

// Quantities are compared as amounts, not as numbers: both sides are brought to the same units
// first, and a different identifier is enough to list the well as well.
TEST_F(PostRunEdits, ASampleIsListedWhenItsConvertedQuantityDiffers) {
    struct Case {
        const char* name;
        double editedQuantity;
        std::int32_t editedUnits;
        std::string editedId;
        bool listed;
    };
    const std::int32_t ng = 9, pg = 10;
    // From nanograms to picograms the factor is 1000. So 5000 pg equals the original 5 ng and is
    // not listed, while 5 pg is only 0.005 ng and is listed although the number 5 did not change.
    const Case cases[] = {
        {"5 ng as 5000 pg", 5000.0, pg, "S1", false}, {"5 ng made 5 pg", 5.0, pg, "S1", true},
        {"5 ng to 6 ng", 6.0, ng, "S1", true},        {"identifier", 5.0, ng, "S2", true},
        {"5 ng as 5 micromoles", 7.0, 2, "S1", true},
    };
    for (const Case& c : cases) {
        const opticaldata::WellInfoRec original =
            testing::PlateWell(4, {{1, ps::kSampleTypeStandard, 1, 5.0, "S1", ng}});
        const opticaldata::WellInfoRec edited = testing::PlateWell(
            4, {{1, ps::kSampleTypeStandard, 1, c.editedQuantity, c.editedId, c.editedUnits}});
        // The list begins with one empty element, which means "no entries yet". It keeps that size
        // whether or not the sample is listed.
        std::vector<ModifiedWellVASRec> list(1);
        EXPECT_EQ(coordinator.LoadMWVASRecs(list, edited, original), c.listed) << c.name;
        ASSERT_EQ(list.size(), 1u) << c.name;  // the first record takes the empty element's place
        // A sample type of 0 shows that the element is still the empty one, so nothing was written
        // for an unchanged well.
        EXPECT_EQ(list[0].SampleType != 0, c.listed) << c.name;
    }
    // Without a quantity, other units change no amount.
    std::vector<ModifiedWellVASRec> none(1);
    // The edited well is passed before the original one. With 0.0 on both sides the differing unit
    // codes must not be taken for a change.
    EXPECT_FALSE(coordinator.LoadMWVASRecs(
        none, testing::PlateWell(4, {{1, ps::kSampleTypeStandard, 1, 0.0, "S1", pg}}),
        testing::PlateWell(4, {{1, ps::kSampleTypeStandard, 1, 0.0, "S1", ng}})));
    // Nothing left of a quantity or a replicate number: the markers.
    std::vector<ModifiedWellVASRec> list(1);
    // The identifier B is the same on both sides; the change of type from standard to blank, with
    // its number and quantity gone, is what lists the well.
    EXPECT_TRUE(
        coordinator.LoadMWVASRecs(list, testing::PlateWell(4, {{1, ps::kSampleTypeBlank, 0, 0.0, "B", ng}}),
                                  testing::PlateWell(4, {{1, ps::kSampleTypeStandard, 1, 5.0, "B", ng}})));
    EXPECT_EQ(list[0].Quantity, kNoQuantity);
    EXPECT_EQ(list[0].ReplicateNumber, kNoReplicate);
    // The samples passed in carry only dye code 1, not a fluor name; the coordinator supplies the
    // name.
    EXPECT_EQ(list[0].FluorName, "FAM-490");
}

// The listing depends on order: the records are sorted by well first and by dye code within a
// well. Here (13, 1), (2, 4), (2, 1) becomes (2, 1), (2, 4), (13, 1).
TEST_F(PostRunEdits, TheListingWritesOneRowPairPerWellInWellOrder) {
    std::vector<ModifiedWellVASRec> sorted(3);
    sorted[0].WellIndex = 13;
    sorted[0].DyeCode = 1;
    sorted[1].WellIndex = 2;
    sorted[1].DyeCode = 4;
    sorted[2].WellIndex = 2;
    sorted[2].DyeCode = 1;
    modOPDUtils::SortListModifiedWellVASRecs(sorted);
    EXPECT_EQ(sorted[0].WellIndex, 2);
    EXPECT_EQ(sorted[0].DyeCode, 1);
    EXPECT_EQ(sorted[1].DyeCode, 4);
    EXPECT_EQ(sorted[2].WellIndex, 13);

    // The records are given with A2 (index 1) before A1 (index 0), so the expected order shows
    // that UpdateMWParamsRow sorts them itself.
    std::vector<ModifiedWellVASRec> list = {
        {1, 1, "FAM-490", ps::kSampleTypeStandard, 4, 1500.0, "Edited"},
        {0, 1, "FAM-490", ps::kSampleTypeUnknown, kNoReplicate, kNoQuantity, "Now unknown"},
    };
    coordinator.UpdateMWParamsRow(list);
    const platform::SpreadModel& grid = settings.modifiedWells;
    ASSERT_EQ(grid.MaxRows(), 4);
    // Column 0 is the row header, followed by fluor, well, type, replicate number, quantity and
    // identifier. The Original row repeats neither fluor nor well and takes its values from the
    // collected plate; the markers for a missing number or quantity appear as empty cells.
    const std::vector<std::vector<std::string>> expected = {
        {"MODIFIED", "FAM-490", "A1", "Unknown", "", "", "Now unknown"},
        {"Original", "", "", "Standard", "1", "1.235e+03", "Std-A"},
        {"MODIFIED", "FAM-490", "A2", "Standard", "4", "1.500e+03", "Edited"},
        {"Original", "", "", "Unknown", "1", "", "Unk-A"},
    };
    for (int row = 1; row <= 4; ++row)
        for (int col = 0; col <= 6; ++col)
            EXPECT_EQ(grid.Text(col, row),
                      expected[static_cast<std::size_t>(row - 1)][static_cast<std::size_t>(col)])
                << row << "," << col;
    // A well already listed is rewritten in its pair.
    std::vector<ModifiedWellVASRec> again = {{1, 1, "FAM-490", ps::kSampleTypeStandard, 5, 1500.0, "Again"}};
    // A2 holds rows 3 and 4, so the new identifier must turn up in row 3 and the grid must stay at
    // two pairs.
    coordinator.UpdateMWParamsRow(again);
    EXPECT_EQ(grid.MaxRows(), 4);
    EXPECT_EQ(grid.Text(6, 3), "Again");
}

TEST_F(PostRunEdits, TheStoredEditsAreListedAndEnableTheRestoreButton) {
    // This is a reference into the analyst's record, so the assignment further down changes the
    // very data that the coordinator reads.
    opticaldata::PlateSetupPostRunEditRec& stored =
        amp.analyst.Record().UserDataAnalysis.PlateSetupPostRunEdit;
    // With no stored edits the listing has no rows and there is nothing to restore, so the button
    // stays disabled.
    coordinator.InitializeModWellsParamsFromOPD();
    EXPECT_EQ(settings.modifiedWells.MaxRows(), 0);
    EXPECT_FALSE(data.m_picRestoreOriginalDefinition.PictureEnabled());

    // A copy of the collected well is renamed and stored. The collected plate keeps Std-A, which
    // is what the Original row must show.
    opticaldata::WellInfoRec edited = amp.analyst.Record().PSDocOriginal.WellInfos[0];
    edited.Samples[0].SampleId = "Renamed";
    stored = opticaldata::testing::Edits({edited});
    coordinator.InitializeModWellsParamsFromOPD();
    EXPECT_EQ(settings.modifiedWells.Text(6, 1), "Renamed");
    EXPECT_EQ(settings.modifiedWells.Text(6, 2), "Std-A");
    EXPECT_TRUE(data.m_picRestoreOriginalDefinition.PictureEnabled());
}

TEST_F(PostRunEdits, ReplicateNumbersAndConflictsBetweenEditRows) {
    // Standards 1 (A1), 2 (second layer of A3, not a first sample) and 3 (B1, first sample).
    EXPECT_EQ(coordinator.GetNextReplicateNumber(ps::kSampleTypeStandard), 2);
    // Unknown 1 is taken by A2, so the next is 2. The plate has no positive control, so that
    // numbering starts at 1.
    EXPECT_EQ(coordinator.GetNextReplicateNumber(ps::kSampleTypeUnknown), 2);
    EXPECT_EQ(coordinator.GetNextReplicateNumber(ps::kSampleTypePositive), 1);

    platform::SpreadModel& edit = data.vaSpreadVDEdit;
    edit.SetMaxRows(3);
    // The first two rows name the same group, Unknown 2. The third has no replicate number and so
    // cannot belong to a group or conflict with one.
    const std::vector<std::vector<std::string>> rows = {
        {"Unknown", "2", "N/A", "U"}, {"Unknown", "2", "1.0", "U"}, {"Standard", "N/A", "1", "X"}};
    for (int r = 1; r <= 3; ++r)
        for (int c = 1; c <= 4; ++c)
            edit.SetText(c, r, rows[static_cast<std::size_t>(r - 1)][static_cast<std::size_t>(c - 1)]);
    std::int16_t a = 0, b = 0;
    EXPECT_EQ(coordinator.CheckForRepConflicts(a, b), 0);  // unknowns differing in quantity only
    // Members of one group must share their identifier. With U in row 1 and V in row 2 the check
    // fails and reports the two row numbers through its out parameters.
    edit.SetText(4, 2, "V");
    EXPECT_EQ(coordinator.CheckForRepConflicts(a, b), kStatusReplicateConflict);
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 2);
}

// Entries are matched by well index. The second call finds well 5 and overwrites it, then appends
// well 7, so the count goes from 1 to 2 and not to 3.
TEST_F(PostRunEdits, EachEditedWellReplacesItsEntryOrIsAppended) {
    opticaldata::PlateSetupPostRunEditRec record;
    modOPDUtils::LoadUDARModWells(record,
                                  {testing::PlateWell(5, {{1, ps::kSampleTypeBlank, 0, 0.0, "a", 9}})});
    EXPECT_EQ(record.EditedWellCount, 1);
    modOPDUtils::LoadUDARModWells(record,
                                  {testing::PlateWell(5, {{1, ps::kSampleTypeBlank, 0, 0.0, "b", 9}}),
                                   testing::PlateWell(7, {{1, ps::kSampleTypeBlank, 0, 0.0, "c", 9}})});
    ASSERT_EQ(record.EditedWellCount, 2);
    EXPECT_EQ(record.Wells[0].Samples[0].SampleId, "b");
    EXPECT_EQ(record.Wells[1].WellIndex, 7);
}

TEST_F(PostRunEdits, UnitsAsCollectedAndAsEdited) {
    std::string units = "picograms";
    // The string is both input and output: it is replaced by the units of the collected plate, and
    // the result says whether that changed it. The second call therefore returns false.
    EXPECT_TRUE(coordinator.GetOrigUnits(units));
    EXPECT_EQ(units, "nanograms");
    EXPECT_FALSE(coordinator.GetOrigUnits(units));

    // Starting from -1 shows that both values are really written: without a stored edit each
    // becomes 0.
    std::int32_t original = -1, edited = -1;
    coordinator.GetUnitChangeForDL(0, original, edited);
    EXPECT_EQ(original, 0);
    EXPECT_EQ(edited, 0);
    opticaldata::WellInfoRec well = amp.analyst.Record().PSDocOriginal.WellInfos[0];
    // The stored edit differs from the collected well in its unit code alone, 10 against 9, so the
    // pair reported for the well is 9 and 10.
    well.Samples[0].QuantityCode = 10;
    amp.analyst.Record().UserDataAnalysis.PlateSetupPostRunEdit = opticaldata::testing::Edits({well});
    coordinator.GetUnitChangeForDL(0, original, edited);
    EXPECT_EQ(original, 9);
    EXPECT_EQ(edited, 10);

    analysis::PCRStdCurveDataRec curve;
    curve.UnknownPoints.resize(1);
    curve.UnknownPoints[0].WellIndex = 1;
    curve.UnknownPoints[0].Quantity = 4e37;
    // The calculated quantities have to be handed over before a factor can be applied to them,
    // since ApplyUnitFactorToUknQuant is given only a well index and looks the quantity up.
    coordinator.AcceptUknQuantityData(curve);
    double quantity = -1.0;
    coordinator.ApplyUnitFactorToUknQuant(1, 1000.0, quantity);
    // 4e37 times 1000 would be 4e40; the result is held at the upper limit of 1e38.
    EXPECT_EQ(quantity, 1e38);
    quantity = -1.0;
    // Well 40 has no calculated point, so the caller's value is left as it was.
    coordinator.ApplyUnitFactorToUknQuant(40, 1000.0, quantity);
    EXPECT_EQ(quantity, -1.0);
}

// One edit of A1 through the window's path: the well loaded, a cell typed, Apply Edits.
class ApplyingEdits : public PostRunEdits {
protected:
    // The tick in column 5 is set on every call, so one left by an earlier edit cannot spread this
    // one to the replicates. EXPECT is used because the fatal ASSERT macros need a function that
    // returns void.
    std::int32_t Apply(int column, const std::string& text, bool applyToReplicates = false) {
        EXPECT_EQ(coordinator.DisplayWellForPostRunEdit(1, 1), 0);
        data.vaSpreadVDEdit.SetText(column, 1, text);
        data.vaSpreadVDEdit.SetValue(5, 1, applyToReplicates ? 1.0 : 0.0);
        return coordinator.UpdateDAEditedWells(true);
    }
    const opticaldata::PlateSetupPostRunEditRec& Stored() {
        return amp.analyst.Record().UserDataAnalysis.PlateSetupPostRunEdit;
    }
    opticaldata::WellSampleRecord& Working(std::size_t well) {
        return amp.analyst.Record().PSDoc.WellInfos.at(well).Samples.at(0);
    }
    // The text must match what AmpWindowLog writes for a recomputation with repaint suspended.
    // Exactly one entry is required, so a second recomputation fails the check too; a test that
    // applies several edits has to clear the log between them.
    bool Reanalysed() const {
        return std::count(ampWindow.log.begin(), ampWindow.log.end(), "threshold, repaint suspended") == 1;
    }
};

TEST_F(ApplyingEdits, AnIdentifierOnlyEditIsStoredExactlyAndRedoesNoAnalysis) {
    // The dirty state is cleared first, so that finding it set afterwards can be credited to the
    // edit.
    amp.analyst.SetODMasterRecDirtyState(false);
    EXPECT_EQ(Apply(4, "Std-Z"), 0);
    ASSERT_EQ(Stored().EditedWellCount, 1);
    // This refers into the stored list, so it is read before the next Apply, which may rewrite
    // that list.
    const opticaldata::WellSampleRecord& stored = Stored().Wells[0].Samples[0];
    EXPECT_EQ(stored.SampleId, "Std-Z");
    // The grid shows 1.235e+03; the stored 1234.5 is not rounded by an edit of the name.
    EXPECT_EQ(stored.Quantity, 1234.5);
    EXPECT_EQ(Working(0).SampleId, "Std-Z");
    EXPECT_TRUE(amp.analyst.Record().Dirty);
    // An identifier has no effect on the results, so the threshold is not recomputed.
    EXPECT_FALSE(Reanalysed());
    EXPECT_TRUE(data.m_picRestoreOriginalDefinition.PictureEnabled());
    EXPECT_EQ(settings.modifiedWells.Text(6, 1), "Std-Z");
    EXPECT_EQ(settings.modifiedWells.Text(6, 2), "Std-A");
    // Nothing changed the second time: 1013 and the grid emptied.
    EXPECT_EQ(Apply(4, "Std-Z"), kStatusNothingToEdit);
    EXPECT_EQ(data.vaSpreadVDEdit.Text(1, 1), "");
}

TEST_F(ApplyingEdits, ATypedQuantityIsLimitedInTheStoreTheGridAndTheListing) {
    struct Case {
        const char* typed;
        double stored;
    };
    // The first two values lie outside the accepted range and are pulled to its ends, 1e38 and
    // 1e-45. The third lies inside and is kept exactly.
    const Case cases[] = {{"5E+40", 1e38}, {"1E-50", 1e-45}, {"2000", 2000.0}};
    for (const Case& c : cases) {
        // Reanalysed looks for a single entry, so each pass needs an empty log.
        ampWindow.log.clear();
        EXPECT_EQ(Apply(3, c.typed), 0) << c.typed;
        EXPECT_EQ(Working(0).Quantity, c.stored) << c.typed;
        // The listing is formatted from the limited value, not from the typed text: 5E+40 is
        // listed as 1.000e+38.
        EXPECT_EQ(settings.modifiedWells.Text(5, 1), platform::vb::Format(c.stored, "0.000e+00")) << c.typed;
        EXPECT_TRUE(Reanalysed()) << c.typed;
    }
}

TEST_F(ApplyingEdits, TheRenumberingQuestionGuardsAnExistingGroup) {
    // A3's first sample joins A2 as Unknown 1: a group of two.
    for (opticaldata::PSDocRec* doc : {&amp.analyst.Record().PSDoc, &amp.analyst.Record().PSDocOriginal}) {
        // Both plates are changed alike, so the group counts as collected and not as an earlier
        // edit.
        doc->WellInfos[2].Samples[0].SampleTypeId = ps::kSampleTypeUnknown;
        doc->WellInfos[2].Samples[0].ReplicateNumber = 1;
    }
    // The constructor built the analysis records from the unchanged plate; they have to be rebuilt
    // for A3 to count as Unknown 1.
    coordinator.InitializeDADataRec();
    ASSERT_EQ(coordinator.DisplayWellForPostRunEdit(1, 1), 0);
    data.vaSpreadVDEdit.SetText(1, 1, "Unknown");
    data.vaSpreadVDEdit.SetText(2, 1, "1");
    data.vaSpreadVDEdit.SetText(3, 1, "N/A");

    // The answer is queued before the call because the message box takes it while
    // UpdateDAEditedWells is running.
    capture.ui.ui.boxAnswers.push_back(platform::mb::IdCancel);
    EXPECT_EQ(coordinator.UpdateDAEditedWells(true), kStatusEditStopped);
    ASSERT_EQ(capture.boxes().size(), 1u);
    EXPECT_EQ(
        capture.boxes()[0].text,
        "This defines well A1 as a member of an existing replicate group.  However, Apply to Replicates box "
        "is not checked.  \r\nTherefore it will be assigned an unused replicate number.");
    // Cancel stops the edit before anything is written: no stored entry, and A1 is still a
    // standard in the working plate.
    EXPECT_EQ(Stored().EditedWellCount, 0);
    EXPECT_EQ(Working(0).SampleTypeId, ps::kSampleTypeStandard);
    EXPECT_EQ(data.vaSpreadVDEdit.Text(1, 1), "Unknown");  // the row stays for correction
    EXPECT_TRUE(data.m_picRestoreOriginalDefinition.PictureEnabled());

    capture.ui.ui.boxAnswers.push_back(platform::mb::IdOK);
    // The row is still in the grid from the cancelled attempt, so it can be applied again without
    // loading the well.
    EXPECT_EQ(coordinator.UpdateDAEditedWells(true), 0);
    EXPECT_EQ(Working(0).SampleTypeId, ps::kSampleTypeUnknown);
    EXPECT_EQ(Working(0).ReplicateNumber, 2);  // the lowest number no unknown carries
    // The 1234.5 of the former standard must not survive in an unknown, whose quantity cell reads
    // N/A.
    EXPECT_EQ(Working(0).Quantity, 0.0);
    EXPECT_EQ(Working(1).SampleId, "Unk-A");  // the old group is not touched
}

TEST_F(ApplyingEdits, JoiningAGroupOfOneBringsItsMemberInLine) {
    // Only the type and quantity are typed over. The replicate cell keeps the 1 that A1 had as
    // Standard 1, so the row now names Unknown 1, the group in which A2 is alone.
    ASSERT_EQ(coordinator.DisplayWellForPostRunEdit(1, 1), 0);
    data.vaSpreadVDEdit.SetText(1, 1, "Unknown");
    data.vaSpreadVDEdit.SetText(3, 1, "N/A");
    EXPECT_EQ(coordinator.UpdateDAEditedWells(true), 0);
    // A group of one is joined without a question (the fixture's engine, without
    // readings, reports its own re-analysis failure).
    for (const auto& box : capture.boxes()) EXPECT_EQ(box.text.find("This defines well"), std::string::npos);
    EXPECT_EQ(Working(0).ReplicateNumber, 1);
    EXPECT_EQ(Working(1).SampleId, "Std-A");  // A2 takes the edited well's identifier
    // A2 was changed along with A1, so it is stored and listed too; its pair follows A1's in rows
    // 3 and 4.
    ASSERT_EQ(Stored().EditedWellCount, 2);
    EXPECT_EQ(settings.modifiedWells.Text(2, 3), "A2");
    EXPECT_EQ(settings.modifiedWells.Text(6, 3), "Std-A");
}

TEST_F(ApplyingEdits, TickedApplyToReplicatesCarriesTheEditToThePreviousGroup) {
    // A3's first sample becomes Standard 1 with A1: one group of two.
    for (opticaldata::PSDocRec* doc : {&amp.analyst.Record().PSDoc, &amp.analyst.Record().PSDocOriginal}) {
        // A3 takes over A1's whole sample and then gets an identifier of its own, so the test can
        // see that the identifier is carried along as well as the quantity.
        doc->WellInfos[2].Samples[0] = doc->WellInfos[0].Samples[0];
        doc->WellInfos[2].Samples[0].SampleId = "Std-A2";
    }
    coordinator.InitializeDADataRec();
    // Only A1 is edited. Because the box is ticked, A3 must end with 2000 and with A1's
    // identifier.
    EXPECT_EQ(Apply(3, "2.000e+03", true), 0);
    EXPECT_EQ(Working(2).Quantity, 2000.0);
    EXPECT_EQ(Working(2).SampleId, "Std-A");
}

// A stored edit and an undo end with the normal pointer; a cancelled one leaves it alone.
TEST_F(ApplyingEdits, TheBusyPointerIsResetOnlyAfterAnEditWasApplied) {
    testing::BusyLog busy;
    // Replacing the amplification chart in the windows lets the busy log receive the coordinator's
    // pointer calls in order.
    amp.amp.Windows().ampChart = busy;
    ASSERT_EQ(Apply(4, "Std-Z"), 0);
    ASSERT_FALSE(busy.log.empty());
    EXPECT_EQ(busy.log.back(), "pointer 0");
    busy.log.clear();
    EXPECT_EQ(Apply(4, "Std-Z"), kStatusNothingToEdit);
    // An edit that changes nothing must not touch the pointer at all, not even to reset it.
    EXPECT_TRUE(busy.log.empty());
    coordinator.RestoreWellModsToOriginal();
    ASSERT_FALSE(busy.log.empty());
    EXPECT_EQ(busy.log.back(), "pointer 0");
}

TEST_F(ApplyingEdits, UndoPutsTheCollectedDefinitionsBackAndKeepsTheRecordsWells) {
    ASSERT_EQ(Apply(4, "Std-Z"), 0);
    coordinator.RestoreWellModsToOriginal();
    EXPECT_EQ(Working(0).SampleId, "Std-A");
    // Undo does not drop the stored entry; it overwrites it with the collected definition. The
    // listing is emptied all the same, as no difference is left to show.
    ASSERT_EQ(Stored().EditedWellCount, 1);
    EXPECT_EQ(Stored().Wells[0].Samples[0].SampleId, "Std-A");
    EXPECT_EQ(settings.modifiedWells.MaxRows(), 0);
}

TEST_F(ApplyingEdits, UndoWithoutAThresholdStillShowsTheCollectedIdentifierInTheGrid) {
    // Raw, melt-only or end-point data: no baseline threshold to refresh columns by.
    ASSERT_FALSE(analysis::modDAUtils::IsPCRThresholdAvailable(amp.analyst.State()));
    platform::SpreadModel& grid = data.vaSpreadDAQuantitiesIDs;
    // The sheet is filled before the edit, so the later texts show whether the edit and the undo
    // refresh it.
    coordinator.DisplayDAQuantitiesIDsWells(1, grid);
    ASSERT_EQ(Apply(4, "Std-Z"), 0);
    // rfind with position 0 is a test for a prefix, so further text after the identifier does not
    // matter. Sheet row 3 holds the identifiers of plate row A.
    ASSERT_EQ(grid.Text(1, 3).rfind("Std-Z", 0), 0u) << grid.Text(1, 3);
    coordinator.RestoreWellModsToOriginal();
    EXPECT_EQ(grid.Text(1, 3).rfind("Std-A", 0), 0u) << grid.Text(1, 3);
}

TEST_F(ApplyingEdits, AUnitsChangeConvertsWithinAFamilyOnly) {
    // The new units come first, then the old ones. 1234.5 ng times 1000 gives 1234500 pg, and the
    // unit code goes from 9 to 10 without a warning.
    coordinator.UpdateDAUnits("picograms", "nanograms", false);
    EXPECT_EQ(Working(0).Quantity, 1234500.0);
    EXPECT_EQ(Working(0).QuantityCode, 10);
    EXPECT_TRUE(capture.ui.ui.barLines.empty());
    EXPECT_EQ(settings.unitsChange, (std::pair<std::string, std::string>{"picograms", "nanograms"}));
    std::int32_t original = 0, edited = 0;
    // The original stays at the collected units, whatever the working plate has been changed to.
    coordinator.GetUnitChangeForDL(0, original, edited);
    EXPECT_EQ(original, 9);
    EXPECT_EQ(edited, 10);

    // There is no factor between a mass and an amount of substance. The number is kept, only the
    // code changes, and the user is warned once.
    coordinator.UpdateDAUnits("micromoles", "picograms", false);
    EXPECT_EQ(Working(0).Quantity, 1234500.0);
    EXPECT_EQ(Working(0).QuantityCode, 2);
    ASSERT_EQ(capture.ui.ui.barLines.size(), 1u);
    EXPECT_EQ(capture.ui.ui.barLines[0].text,
              "Change in Units may make Standard quantities and calculated concentrations invalid.");

    // With true as the last argument even a change across families adds no second warning, and the
    // pair of unit names in the settings window is cleared.
    coordinator.UpdateDAUnits("nanograms", "micromoles", true);
    EXPECT_EQ(capture.ui.ui.barLines.size(), 1u);
    EXPECT_EQ(settings.unitsChange, (std::pair<std::string, std::string>{"", ""}));
}

}  // namespace
}  // namespace dataanalysis
