/*
 * Exercises the View/Save Data page's logic without widgets, by raising user actions on the
 * window's model. A click on the plate sheet opens a well for editing, Apply checks the row and
 * passes it to the coordinator, and Restore brings back the file's definitions. Units, view
 * choices and the dye name run through the same model. Results are read from the model, the
 * analyst's record and the captured message bar, whose lines pile up until a test clears them.
 */
#include "dataanalysis/view_save_page.h"
#include "analysis/data_analyst.h"
#include "common/picture_keys.h"
#include "dataanalysis/frmData.h"
#include "fake_services.h"
#include "opd_fixture.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace dataanalysis {
namespace {

class ViewSavePage : public ::testing::Test, public testing::CoordinatorFixture {
protected:
    // The windows are bound before the coordinator is used, and the form is loaded before the
    // coordinator fills its controls. The data record comes first, then the well selection, the
    // controls and the units. Null entries are windows that these tests do not supply.
    ViewSavePage() {
        coordinator.Bind({&ampWindow, nullptr, &endPoint, nullptr, nullptr, &settings});
        data.Form_Load(&images);
        coordinator.InitializeDADataRec();
        coordinator.LoadAnalysisWellSelection();
        coordinator.LoadDAControlsSelectedWells();
        coordinator.DisplayOPDStandardUnits();
    }
    // A user's click on the plate sheet, then on each edit cell as given.
    void Open(int sheetCol, int sheetRow) { data.vaSpreadDAQuantitiesIDs.UserClick(sheetCol, sheetRow); }
    // Acts as a user's entry in the opened row: the cell is made active first, then edited. A
    // refused edit fails the test and prints the text. Tests that must bypass this handling write
    // with SetText instead.
    void Type(int col, const std::string& text) {
        data.vaSpreadVDEdit.SetActiveCell(col, 1);
        EXPECT_TRUE(data.vaSpreadVDEdit.UserEdit(col, 1, text)) << text;
    }
    // Reads type, replicate, quantity and identifier, the four columns that a change of sample
    // type can touch.
    std::vector<std::string> EditRow() const {
        std::vector<std::string> row;
        for (int c = 1; c <= 4; ++c) row.push_back(data.vaSpreadVDEdit.Text(c, 1));
        return row;
    }
    const std::vector<platform::RecordingUi::BarLine>& Bar() const { return capture.ui.ui.barLines; }
    // Gives the working definition of a well by its index from 0, so A1 is 0 and A2 is 1. The
    // reference can be written to. It is separate from the post-run edit record, which the tests
    // read on its own.
    opticaldata::WellSampleRecord& Working(std::size_t well) {
        return amp.analyst.Record().PSDoc.WellInfos.at(well).Samples.at(0);
    }
    // A press followed by a click, as a real mouse would send them. The box toggles: one call
    // opens the units edit, a second closes it.
    void ClickUnitsBox() {
        data.m_picEditUnits.PictureBox_MouseDown(common::kLeftButton);
        data.m_picEditUnits.PictureBox_Click();
    }
    void ClickButton(common::CPictureBox& button) {
        button.PictureBox_MouseDown(common::kLeftButton);
        button.PictureBox_Click();
    }

    // Holds every key in the program's own list, so loading the form finds its pictures. The keys
    // are kept in a local first because both iterators must come from the same vector.
    common::PictureKeyList images{[] {
        const std::vector<std::string> keys = common::PictureImageKeys();
        return std::set<std::string>(keys.begin(), keys.end());
    }()};
    testing::SettingsGrids settings;
    // Declared last because it is built on the data, the coordinator and the analyst. The tests
    // hardly call it: it answers the events they raise on the data.
    ViewSaveDataPage page{data, coordinator, amp.analyst};
};

TEST_F(ViewSavePage, AnyOfAWellsThreeRowsOpensItAndOtherClicksOpenNothing) {
    struct Case {
        int col, row;
        const char* well;  // "" opens nothing
    };
    // A well takes three sheet rows, so the plate row is (row - 1) / 3: rows 1 to 3 give A and row
    // 4 gives B.
    const Case cases[] = {
        {1, 1, "A1"},
        {1, 2, "A1"},
        {1, 3, "A1"},
        {2, 3, "A2"},
        // B1 carries only the other dye layer; headers open nothing.
        {1, 4, ""},
        {0, 2, ""},
        {3, 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.col << "," << c.row);
        // Puts the panel back to closed before each case, so a well opened earlier cannot make a
        // later case pass.
        data.lblPREWellID.clear();
        data.picPostRunEditVisible = false;
        data.vaSpreadVDEditReadOnly = true;
        Open(c.col, c.row);
        const bool opened = *c.well != '\0';
        EXPECT_EQ(data.lblPREWellID, c.well);
        EXPECT_EQ(data.picPostRunEditVisible, opened);
        EXPECT_EQ(data.vaSpreadVDEditReadOnly, !opened);
    }
    EXPECT_TRUE(data.vaSpreadVDEditVisible);
    EXPECT_TRUE(data.picApplyEditsVisible);
    EXPECT_EQ(data.vaSpreadVDEdit.Text(0, 0), "");
    EXPECT_EQ(data.vaSpreadVDEdit.Text(5, 0), "Apply to Replicates?");
}

TEST_F(ViewSavePage, ExcludedWellsAndRunningProtocolsOpenNothing) {
    // Leaves out index 1, which is A2. The coordinator has to load the selection again before the
    // click, as it did in the fixture.
    amp.analyst.SetActiveWellListAnalysis({0, 2});
    coordinator.LoadAnalysisWellSelection();
    Open(2, 1);
    EXPECT_EQ(data.lblPREWellID, "");
    // Created after the first click, so that click was judged without a run. A1 is still in the
    // active list, so the running protocol is what keeps it shut.
    common::testing::FakeRun run;
    run.running = true;
    Open(1, 1);
    EXPECT_EQ(data.lblPREWellID, "");
    EXPECT_FALSE(data.picPostRunEditVisible);
}

// The type decides which cells apply. A blank locks replicate and quantity at N/A; a standard
// unlocks both, with an empty replicate and a zero quantity; an unknown has a replicate but no
// quantity. The old numbers do not come back, while the identifier stays throughout.
TEST_F(ViewSavePage, ChangingTheSampleTypeSetsTheCellsThatApply) {
    Open(1, 1);
    Type(1, "Blank");
    EXPECT_EQ(EditRow(), (std::vector<std::string>{"Blank", "N/A", "N/A", "Std-A"}));
    EXPECT_TRUE(data.vaSpreadVDEdit.Format(2, 1).locked);
    EXPECT_TRUE(data.vaSpreadVDEdit.Format(3, 1).locked);
    Type(1, "Standard");
    EXPECT_EQ(EditRow(), (std::vector<std::string>{"Standard", "", "0.000e+00", "Std-A"}));
    EXPECT_FALSE(data.vaSpreadVDEdit.Format(2, 1).locked);
    EXPECT_FALSE(data.vaSpreadVDEdit.Format(3, 1).locked);
    Type(1, "Unknown");
    EXPECT_EQ(EditRow(), (std::vector<std::string>{"Unknown", "", "N/A", "Std-A"}));
    EXPECT_FALSE(data.vaSpreadVDEdit.Format(2, 1).locked);
}

// Leaving the cell formats a valid number with three decimals, so 250 becomes 2.500e+02. Text that
// is no number, and a negative one, stay as typed; refusing them is left to Apply.
TEST_F(ViewSavePage, AQuantityLeftInScientificOrPlainFormIsShownInTheEditFormat) {
    Open(1, 1);
    const std::pair<const char*, const char*> cases[] = {
        {"1e3", "1.000e+03"}, {"250", "2.500e+02"}, {"12x", "12x"}, {"-5", "-5"}};
    for (const auto& [typed, shown] : cases) {
        Type(3, typed);
        EXPECT_EQ(data.vaSpreadVDEdit.Text(3, 1), shown) << typed;
    }
}

TEST_F(ViewSavePage, KeysAreFilteredByColumn) {
    Open(1, 1);
    struct Case {
        int col;
        const char* text;
        int key;
        bool passes;
    };
    // The quantity takes digits, e and a plus sign. The replicate takes digits up to two
    // characters: 2 after "1" passes, 3 after "12" does not. The control codes 8, 13 and 3 pass,
    // and 8 does so even in a full cell, otherwise a full cell could not be corrected.
    const Case cases[] = {
        {3, "", '7', true},  {3, "", 'e', true}, {3, "", '+', true},  {3, "", 'x', false},
        {3, "", ' ', false}, {2, "", '9', true}, {2, "1", '2', true}, {2, "12", '3', false},
        {2, "", 'a', false}, {2, "12", 8, true}, {3, "1", 13, true},  {2, "", 3, true},
        {4, "", 'x', true},  {4, "", '#', true},
    };
    for (const Case& c : cases) {
        data.vaSpreadVDEdit.SetText(c.col, 1, c.text);
        data.vaSpreadVDEdit.SetActiveCell(c.col, 1);
        // The key press returns 0 when the key was swallowed.
        EXPECT_EQ(data.vaSpreadVDEdit.UserKeyPress(c.key) != 0, c.passes)
            << c.col << " '" << c.text << "' " << c.key;
    }
}

TEST_F(ViewSavePage, ApplyRefusesAnInvalidRowWithTheFirstFailingCheck) {
    struct Case {
        const char* type;
        const char* replicate;
        const char* quantity;
        const char* message;
    };
    // Replicates run from 1 to 96: 0 and 97 are refused, while 96 gets through to the quantity
    // check. Text such as 12a is invalid, but 1e9 counts as a number and is out of range, as is
    // 99999. Negative, zero and malformed quantities are told apart from a missing one.
    const Case cases[] = {
        {"Standard", "", "1e3", " Edited well missing replicate number."},
        {"Standard", "12a", "1e3", " Replicate number is invalid."},
        {"Unknown", "abc", "N/A", " Replicate number is invalid."},
        {"Standard", "97", "1e3", " Replicate Number outside acceptable range."},
        {"Standard", "0", "1e3", " Replicate Number outside acceptable range."},
        {"Unknown", "99999", "N/A", " Replicate Number outside acceptable range."},
        {"Standard", "1e9", "1e3", " Replicate Number outside acceptable range."},
        {"Standard", "96", "", " Edited well missing standard quantity."},
        {"Standard", "3", "-5", " Edited well Standard quantity is negative which is invalid."},
        {"Standard", "3", "0.000e+00", " Edited well Standard quantity is invalid."},
        {"Standard", "3", "1e3e", " Edited well Standard quantity is invalid."},
    };
    // Opening the well once is enough, because a refused Apply leaves it open for the next case.
    Open(1, 1);
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.type << " '" << c.replicate << "' '" << c.quantity << "'");
        capture.ui.ui.barLines.clear();
        // Written straight into the cells, past the key filter and the edit handling, so Apply
        // also meets text that could not be typed, such as 12a.
        data.vaSpreadVDEdit.SetText(1, 1, c.type);
        data.vaSpreadVDEdit.SetText(2, 1, c.replicate);
        data.vaSpreadVDEdit.SetText(3, 1, c.quantity);
        ClickButton(data.m_picApplyWellChanges);
        // Stops the test when no line came, as the next checks read the first one.
        ASSERT_EQ(Bar().size(), 1u);
        EXPECT_EQ(Bar()[0].text, c.message);
        EXPECT_EQ(Bar()[0].type, 1);
        EXPECT_TRUE(Bar()[0].beep);
        // The panel is left as it was; nothing is stored.
        EXPECT_EQ(data.lblPREWellID, "A1");
        EXPECT_FALSE(data.vaSpreadVDEditReadOnly);
        EXPECT_EQ(amp.analyst.Record().UserDataAnalysis.PlateSetupPostRunEdit.EditedWellCount, 0);
        EXPECT_FALSE(data.m_picRestoreOriginalDefinition.PictureEnabled());
    }
}

TEST_F(ViewSavePage, ValidRowsGoToTheCoordinator) {
    struct Case {
        const char* type;
        const char* replicate;
        const char* quantity;
        std::int32_t storedType;
    };
    const Case cases[] = {
        {"Standard", "96", "2e3", platesetup::modPSUtils::kSampleTypeStandard},
        {"Unknown", "5", "N/A", platesetup::modPSUtils::kSampleTypeUnknown},
        {"Blank", "N/A", "N/A", platesetup::modPSUtils::kSampleTypeBlank},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        // Opened again for each case, because a successful Apply lets go of the well.
        Open(1, 1);
        data.vaSpreadVDEdit.SetText(1, 1, c.type);
        data.vaSpreadVDEdit.SetText(2, 1, c.replicate);
        data.vaSpreadVDEdit.SetText(3, 1, c.quantity);
        ClickButton(data.m_picApplyWellChanges);
        EXPECT_TRUE(Bar().empty());
        EXPECT_EQ(Working(0).SampleTypeId, c.storedType);
        // The panel stays, read-only and without a well.
        EXPECT_EQ(data.lblPREWellID, "");
        EXPECT_TRUE(data.vaSpreadVDEditReadOnly);
        EXPECT_TRUE(data.picPostRunEditVisible);
        EXPECT_TRUE(data.m_picRestoreOriginalDefinition.PictureEnabled());
    }
    // The last case was the blank, whose N/A replicate is stored as 0 and replaces the 5 of the
    // case before.
    EXPECT_EQ(Working(0).ReplicateNumber, 0);
}

TEST_F(ViewSavePage, AnUnchangedRowStoresNothingAndACancelledQuestionKeepsThePanel) {
    Open(1, 1);
    // Applying without a change empties the sheet and lets go of the well like a successful edit,
    // but records nothing, so there is nothing to restore.
    ClickButton(data.m_picApplyWellChanges);
    EXPECT_EQ(data.vaSpreadVDEdit.Text(1, 1), "");
    EXPECT_TRUE(data.vaSpreadVDEditReadOnly);
    EXPECT_EQ(data.lblPREWellID, "");
    EXPECT_FALSE(data.m_picRestoreOriginalDefinition.PictureEnabled());
    EXPECT_EQ(amp.analyst.Record().UserDataAnalysis.PlateSetupPostRunEdit.EditedWellCount, 0);

    // A2 joins the standards' group 1 of two wells without ticking the box: Cancel.
    Working(2).SampleTypeId = platesetup::modPSUtils::kSampleTypeStandard;
    Working(2).ReplicateNumber = 1;
    Open(2, 1);
    data.vaSpreadVDEdit.SetText(1, 1, "Standard");
    data.vaSpreadVDEdit.SetText(3, 1, "1e3");
    // The answer is queued before the click, because the question is asked and answered within it.
    capture.ui.ui.boxAnswers = {platform::mb::IdCancel};
    ClickButton(data.m_picApplyWellChanges);
    EXPECT_EQ(data.lblPREWellID, "A2");
    EXPECT_FALSE(data.vaSpreadVDEditReadOnly);
    // Cancelling must leave the well's stored type alone and keep the row open for another try.
    EXPECT_EQ(Working(1).SampleTypeId, platesetup::modPSUtils::kSampleTypeUnknown);

    ClickButton(data.m_picHideEditWell);
    EXPECT_FALSE(data.picPostRunEditVisible);
}

TEST_F(ViewSavePage, EditingTheUnitsRunsFromTheBoxToTheListAndBack) {
    EXPECT_EQ(data.txtVDUnits, "nanograms");
    ClickUnitsBox();
    EXPECT_TRUE(data.lstbxVDEditUnitsVisible);
    EXPECT_FALSE(data.lblVDUnitsVisible);
    // Opening the list selects the present unit in it. The box must still be checked afterwards,
    // which tells this selection from a user's choice.
    EXPECT_EQ(data.lstbxVDEditUnits.Text(), "nanograms");
    // The program's selection did not end the edit.
    EXPECT_TRUE(data.m_picEditUnits.PictureChecked());

    // A unit of the same family: converted, the restore button on.
    data.lstbxVDEditUnits.UserSelect(data.lstbxVDEditUnits.Find("picograms"));
    EXPECT_FALSE(data.m_picEditUnits.PictureChecked());
    EXPECT_FALSE(data.lstbxVDEditUnitsVisible);
    EXPECT_TRUE(data.lblVDUnitsVisible);
    EXPECT_EQ(data.txtVDUnits, "picograms");
    // One nanogram is 1000 picograms, so the stored 1234.5 becomes 1234500; the quantities are
    // converted, not just relabelled.
    EXPECT_EQ(Working(0).Quantity, 1234500.0);
    EXPECT_TRUE(data.m_picRestoreOriginalDefinition.PictureEnabled());

    // A click on the sheet cancels an open edit.
    ClickUnitsBox();
    Open(0, 0);
    EXPECT_FALSE(data.m_picEditUnits.PictureChecked());
    EXPECT_FALSE(data.lstbxVDEditUnitsVisible);
    // The cancel flag has to be down again once the edit has closed.
    EXPECT_FALSE(page.g_bVDUnitsEditCancelled);
    EXPECT_EQ(data.txtVDUnits, "picograms");

    // Unchecking the box without another choice changes nothing.
    ClickUnitsBox();
    ClickUnitsBox();
    EXPECT_EQ(data.txtVDUnits, "picograms");
    // Still empty after everything so far, so the conversion from nanograms to picograms raised no
    // message either.
    EXPECT_TRUE(Bar().empty());

    // The other family: the advisory.
    ClickUnitsBox();
    // Mass and moles share no fixed factor, so this change brings a warning where the earlier one
    // converted.
    data.lstbxVDEditUnits.UserSelect(data.lstbxVDEditUnits.Find("micromoles"));
    ASSERT_EQ(Bar().size(), 1u);
    EXPECT_EQ(Bar()[0].text,
              "Change in Units may make Standard quantities and calculated concentrations invalid.");

    // The file's own units again: restored without an advisory.
    ClickUnitsBox();
    data.lstbxVDEditUnits.UserSelect(data.lstbxVDEditUnits.Find("nanograms"));
    EXPECT_EQ(data.txtVDUnits, "nanograms");
    // The line from the previous step is still there, so a count of one means that this step added
    // none.
    EXPECT_EQ(Bar().size(), 1u);
    EXPECT_EQ(settings.unitsChange, (std::pair<std::string, std::string>{"", ""}));

    // Preparing the page again keeps one entry per unit.
    data.InitViewEditSaveTab();
    // A second preparation that added to the list without clearing it would give 24.
    EXPECT_EQ(data.lstbxVDEditUnits.ListCount(), 12);
}

TEST_F(ViewSavePage, RestoreBringsBackTheFilesUnitsAndWellsAndDisablesItself) {
    ClickUnitsBox();
    data.lstbxVDEditUnits.UserSelect(data.lstbxVDEditUnits.Find("picograms"));
    Open(1, 1);
    // Column 4 is the identifier, so both kinds of edit, units and well, are in place before the
    // restore.
    Type(4, "Std-Z");
    ClickButton(data.m_picApplyWellChanges);
    // Confirms that the edit was stored; otherwise the restore below would have nothing to undo
    // and would pass for no reason.
    ASSERT_EQ(Working(0).SampleId, "Std-Z");
    ASSERT_TRUE(data.m_picRestoreOriginalDefinition.PictureEnabled());

    ClickButton(data.m_picRestoreOriginalDefinition);
    EXPECT_EQ(data.txtVDUnits, "nanograms");
    EXPECT_EQ(data.lstbxVDEditUnits.Text(), "nanograms");
    EXPECT_FALSE(data.m_picEditUnits.PictureChecked());
    EXPECT_EQ(Working(0).SampleId, "Std-A");
    EXPECT_EQ(Working(0).Quantity, 1234.5);
    // The quantity and its code must come back together, since the number was converted along with
    // the units.
    EXPECT_EQ(Working(0).QuantityCode, 9);
    EXPECT_FALSE(data.m_picRestoreOriginalDefinition.PictureEnabled());
    // The stored edit record keeps its wells, now with their collected definitions.
    const opticaldata::PlateSetupPostRunEditRec& stored =
        amp.analyst.Record().UserDataAnalysis.PlateSetupPostRunEdit;
    // The count is checked before the first stored well is read.
    ASSERT_GT(stored.EditedWellCount, 0);
    EXPECT_EQ(stored.Wells[0].Samples[0].SampleId, "Std-A");
}

// Raises the view choice as the page's options would. A refusal has to undo the whole choice: the
// view code, the option buttons and the sheet's row heading all return to standard quantities.
TEST_F(ViewSavePage, ViewsWithoutAThresholdAreRefusedBackToStandardQuantities) {
    struct Case {
        std::int16_t view;
        const char* refusal;
    };
    const Case cases[] = {
        {kViewThresholdCycle, "Perform PCR Baseline Subtraction  to see Threshold Cycles."},
        {kViewConcentration,
         "Perform PCR Baseline Subtraction and Standard Curve to see Calculated Concentrations."},
    };
    // A count above zero means there are amplification readings, which is the condition for the
    // refusal.
    amp.analyst.Record().QCDataCount = 12;
    for (const Case& c : cases) {
        capture.ui.ui.barLines.clear();
        data.ViewOptionClicked.Raise(c.view);
        ASSERT_EQ(Bar().size(), 1u);
        EXPECT_EQ(Bar()[0].text, c.refusal);
        EXPECT_EQ(Bar()[0].type, 1);
        EXPECT_EQ(data.QueryVDSelectedView(), kViewStandardQuantities);
        EXPECT_TRUE(data.optVDStandardQuantities.value);
        EXPECT_FALSE(data.optVDTCycle.value || data.optVDConcentration.value);
        EXPECT_EQ(data.vaSpreadDAQuantitiesIDs.Text(0, 2), "Quantity");
    }
    // Without amplification readings only the view code changes.
    amp.analyst.Record().QCDataCount = 0;
    capture.ui.ui.barLines.clear();
    data.ViewOptionClicked.Raise(kViewThresholdCycle);
    EXPECT_TRUE(Bar().empty());
    EXPECT_EQ(data.QueryVDSelectedView(), kViewThresholdCycle);
    EXPECT_EQ(data.vaSpreadDAQuantitiesIDs.Text(0, 2), "Quantity");
}

TEST_F(ViewSavePage, TheFluorNameIsRenamedOnlyByANewNonEmptyName) {
    common::TextBoxModel& box = data.txtEditFluorName;
    box.SetText("FAM-490");
    // Plays one visit to the name box: focus, new text, loss of focus, then the signal that the
    // name was left. The focus steps come first so the box has finished its own handling when the
    // signal is raised.
    auto Leave = [&](const std::string& text) {
        data.m_TBEditedFluorName.TextBox_GotFocus();
        box.SetText(text);
        data.m_TBEditedFluorName.TextBox_LostFocus();
        data.FluorNameLeft.Raise();
    };
    // Cleared here and again before the last visit, so a dirty record can be traced to the visit
    // just made.
    amp.analyst.SetODMasterRecDirtyState(false);
    Leave("");
    // An empty entry is turned down and the former name is put back in the box.
    EXPECT_EQ(box.Text(), "FAM-490");
    EXPECT_FALSE(amp.analyst.Record().Dirty);
    // Blanks around the name are trimmed before it is stored, and the standard curve's dye label
    // takes the new name too.
    Leave("  Cy5  ");
    EXPECT_EQ(coordinator.GetDAFluorName(), "Cy5");
    EXPECT_TRUE(amp.analyst.Record().Dirty);
    EXPECT_EQ(data.txtStdCurvSelFluor, "Cy5");
    amp.analyst.SetODMasterRecDirtyState(false);
    // The same name again is no change, so it must not mark the record as needing a save.
    Leave("Cy5");
    EXPECT_FALSE(amp.analyst.Record().Dirty);
}

}  // namespace
}  // namespace dataanalysis
