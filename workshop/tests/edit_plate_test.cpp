// The Edit Plate Setup tab's handlers in scripted sessions on a new Workshop plate
// setup (FAM, per-dye-layer editing): tools on the grid, the replicate, identifier,
// fluor and name boxes, quantities, the dilution series, import and sheet output.
#include "workshop/frmEdit.h"

#include "catalog_fixture.h"
#include "picture_keys_fixture.h"
#include "plate_fixture.h"
#include "platesetup/plate_grid.h"
#include "platesetup/ps_utils.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "platform/ui_service.h"

#include <gtest/gtest.h>

#include <string>

namespace workshop {
namespace {

using platesetup::testing::kSampleTypeStandard;
using platesetup::testing::kSampleTypeUnknown;

// Records what the tab asks of the display.
class RecordingOutput final : public platesetup::SheetOutput {
public:
    // Keeps only the block and a count. The sheet's own text is left out, as the tests read that
    // from the model.
    void CopyToClipboard(const platform::SpreadModel&, const platform::CellBlock& block) override {
        copied = block;
        ++copies;
    }
    // Copies the print settings at the moment of the call, so a test can still read them after the
    // tab has finished printing.
    void Print(const platform::SpreadModel& sheet) override { printed = sheet.print; }
    platform::CellBlock copied;
    int copies = 0;
    platform::SpreadPrintSettings printed;
};

// Every test starts from a loaded form with an empty plate, the changed flag down and no messages.
// Members are built in the order they are declared, so the plate editor and the session must stand
// above the form that is given them, and the references below it must follow.
class EditPlate : public catalog_testing::RegistryTest {
protected:
    platesetup::testing::Plates p;
    protocol::ProtocolSession session;
    frmEdit form{session, p.ed};
    // These are references into the form and the plate editor, so a test sees each change a
    // handler makes without fetching anything again.
    EditPlateTab& tab = form.EditPlate();
    platesetup::WorkshopPlateControls& w = p.ed.workshop;
    platform::FlexGridModel& grid = w.flxgrdSamplePlate;

    // The order matters: the defaults and the program folder come before the form loads, and the
    // plate is shown before FAM is chosen.
    void SetUp() override {
        seedDefaults();
        ASSERT_EQ(platform::paths::EnsureProgramFolder(), 0);
        session.currentUserName = "User1";
        form.Form_Load(workshop::testing::PictureKeys());
        p.ed.DisplayCustomPlateSetup();
        tab.optFAM_Click();
        // Argument 2 stands for the plate setup, where the protocol tests pass 1. It comes after
        // the set-up steps so that a raised changed flag can only come from the test itself.
        form.InitializeEditBool(2);
        ui.ui.barLines.clear();
    }
    // A left-button drag from one cell to another, then the click.
    void Drag(int row, int col, int rowSel, int colSel, int shift = 0) {
        // The press tells the tab the button and the Shift state. The selection that follows acts
        // on them, so the press must come first.
        tab.flxgrdSamplePlate_MouseDown(1, shift);
        grid.UserSelect(row, col, rowSel, colSel);
    }
    // Wells count from 0 along the rows, while grid rows and columns count from 1 with the headers
    // at 0. Grid cell (2, 2) is B2, well (2 - 1) * 12 + (2 - 1) = 13.
    std::int32_t Type(int well) { return p.ed.GetEPSSampleTypeInWell(static_cast<std::int16_t>(well)); }
    std::int16_t Rep(int well) { return p.ed.GetEPSSampleNumber(static_cast<std::int16_t>(well)); }
    // Gives an empty string when nothing was shown, since back() on an empty list is undefined.
    std::string LastBar() const { return ui.ui.barLines.empty() ? "" : ui.ui.barLines.back().text; }
};

// Only standards and unknowns carry a replicate number the user can choose, so the number box
// opens for those two tools alone. The cursor is the one tool with mode 0.
TEST_F(EditPlate, ToolsSetTheModeAndTheReplicateBox) {
    const struct {
        const char* tag;
        int mode;
        bool numberEnabled;
    } cases[] = {
        {"Standard", 1, true},  {"Unknown", 1, true}, {"Blank", 1, false},  {"Positive", 1, false},
        {"Negative", 1, false}, {"Erase", 1, false},  {"Cursor", 0, false},
    };
    for (const auto& c : cases) {
        tab.lstvwSampleSetup_ItemClick(c.tag);
        EXPECT_EQ(w.m_intOpticalOpMode, c.mode) << c.tag;
        EXPECT_EQ(form.txtNewNumberEnabled, c.numberEnabled) << c.tag;
    }
    // No well holds a standard yet, so the next free number is 1.
    tab.lstvwSampleSetup_ItemClick("Standard");
    EXPECT_EQ(w.txtNewNumber, "1");
}

TEST_F(EditPlate, AClickOrDragAppliesTheToolToTheBlock) {
    // A drag from H12 up to A1: all 96 wells one Standard group, A1 the anchor.
    tab.lstvwSampleSetup_ItemClick("Standard");
    Drag(8, 12, 1, 1);
    // Wells 0, 47 and 95 are A1, D12 and H12: the first, one at the end of a middle row, and the
    // last.
    for (int well : {0, 47, 95}) {
        EXPECT_EQ(Type(well), kSampleTypeStandard);
        EXPECT_EQ(Rep(well), 1);
    }
    EXPECT_EQ(w.txtFirstRepRowCol, "A1");
    // Group 1 is taken, so the box moves on to the next number for the following block.
    EXPECT_EQ(w.txtNewNumber, "2");
    EXPECT_TRUE(form.IsPSFormChanged());
    EXPECT_TRUE(grid.Visible());

    // The header of column 5 with the Unknown tool: A5 to H5 one Unknown group.
    tab.lstvwSampleSetup_ItemClick("Unknown");
    tab.flxgrdSamplePlate_MouseDown(1, 0);
    // Row 0 is the header row, so this one click stands for the whole column.
    grid.UserClick(0, 5);
    for (int row = 0; row < 8; ++row) {
        EXPECT_EQ(Type(row * 12 + 4), kSampleTypeUnknown);
        // Unknowns are numbered apart from standards: both types may hold a group 1 at once.
        EXPECT_EQ(Rep(row * 12 + 4), 1);
    }
    // Well 5 is A6, just right of the column, and must keep its standard.
    EXPECT_EQ(Type(5), kSampleTypeStandard);

    // Erase on B2.
    tab.lstvwSampleSetup_ItemClick("Erase");
    Drag(2, 2, 2, 2);
    EXPECT_EQ(Type(13), platesetup::testing::kSampleTypeEmpty);
}

// The quantities sheet lists the wells as they stand after each tool, removals and
// changes of unit included, not only after a sample is added.
TEST_F(EditPlate, TheQuantitiesSheetFollowsTheWellsAfterEachTool) {
    const platform::SpreadModel& sheet = w.vaSpreadPTSQuantitiesIDs;
    tab.lstvwSampleSetup_ItemClick("Standard");
    // Three separate clicks make three groups, because the number box advances after each one:
    // Standard 1, 2 and 3 in A1 to A3.
    for (int col = 1; col <= 3; ++col) Drag(1, col, 1, col);
    // Cells are addressed as column, then row. For A3, row 1 of the sheet holds the type and
    // number and row 2 the quantity.
    ASSERT_EQ(sheet.Text(3, 1), "Standard 3");
    tab.lstbxStandardUnits_Click(8);
    EXPECT_EQ(sheet.Text(0, 2), "nanograms");
    const struct {
        const char* tool;
        int col;
        const char* listed;
    } cases[] = {{"Erase", 3, ""}, {"Blank", 2, "Blank"}, {"Negative", 1, "Neg Control"}};
    // The tools work from column 3 back to 1, so each one replaces a standard that has not been
    // touched since it was placed.
    for (const auto& c : cases) {
        tab.lstvwSampleSetup_ItemClick(c.tool);
        Drag(1, c.col, 1, c.col);
        EXPECT_EQ(sheet.Text(c.col, 1), c.listed) << c.tool;
        // An erased well shows no quantity at all, while a blank or a negative control shows N/A
        // because it takes none.
        EXPECT_EQ(sheet.Text(c.col, 2), c.listed[0] == '\0' ? "" : "N/A") << c.tool;
    }
}

TEST_F(EditPlate, CursorShiftAndOtherButtonsChangeNoWell) {
    tab.lstvwSampleSetup_ItemClick("Unknown");
    Drag(3, 7, 3, 7);
    // Drops the flag raised by placing the Unknown, so that the checks below speak only for the
    // cursor and the refused clicks.
    form.InitializeEditBool(2);
    tab.lstvwSampleSetup_ItemClick("Cursor");
    Drag(1, 1, 1, 1);
    EXPECT_EQ(Type(0), platesetup::testing::kSampleTypeEmpty);
    EXPECT_FALSE(form.IsPSFormChanged());
    Drag(3, 7, 3, 7);
    EXPECT_EQ(w.txtFirstRepRowCol, "C7");  // the clicked well is shown

    tab.lstvwSampleSetup_ItemClick("Standard");
    Drag(2, 2, 2, 2, 1);  // with Shift
    EXPECT_EQ(Type(13), platesetup::testing::kSampleTypeEmpty);
    tab.flxgrdSamplePlate_MouseDown(2, 0);  // a right press
    grid.UserClick(2, 2);
    EXPECT_EQ(Type(13), platesetup::testing::kSampleTypeEmpty);
    EXPECT_FALSE(form.IsPSFormChanged());
    // A refused press must not block later ones: the new press replaces the stored button and
    // Shift state.
    Drag(2, 2, 2, 2);  // the next plain click works
    EXPECT_EQ(Type(13), kSampleTypeStandard);
}

TEST_F(EditPlate, TheReplicateBoxTakesTheNextNumberOrPutsTheNextFreeOneBack) {
    tab.lstvwSampleSetup_ItemClick("Standard");
    // A typed number is used for the next block, and counting goes on from there: 5 is placed,
    // then 6 is offered.
    tab.txtNewNumber_Commit("5");
    Drag(1, 1, 1, 1);
    EXPECT_EQ(Rep(0), 5);
    EXPECT_EQ(w.txtNewNumber, "6");
    // Valid numbers run from 1 to 96, one for each well. Both values just outside, empty text and
    // a non-number bring back the free number 6.
    for (const char* bad : {"0", "97", "", "x"}) {
        tab.txtNewNumber_Commit(bad);
        EXPECT_EQ(w.txtNewNumber, "6") << bad;
    }
    tab.lstvwSampleSetup_ItemClick("Blank");
    tab.txtNewNumber_Commit("0");
    // The 6 belonged to the standards. No blank is placed yet, so a refused entry here gives 1.
    EXPECT_EQ(w.txtNewNumber, "1");

    // Number 96 is the last: the block after it is refused with its message.
    tab.lstvwSampleSetup_ItemClick("Standard");
    tab.txtNewNumber_Commit("96");
    Drag(2, 1, 2, 1);
    EXPECT_EQ(Rep(12), 96);
    // The refusal must come before the well is written, so C1 stays empty.
    Drag(3, 1, 3, 1);
    EXPECT_EQ(Type(24), platesetup::testing::kSampleTypeEmpty);
    EXPECT_EQ(LastBar(), "Reached upper limit of replicate numbers for Standard.");
}

TEST_F(EditPlate, TheIdentifierBoxNeedsACurrentWell) {
    // The box is unlocked by hand so that the missing current well is the only thing that can stop
    // the entry.
    w.sampleIdLocked = false;
    w.txtFirstRepRowCol.clear();
    tab.txtSampleID_Commit("Lot 7");
    EXPECT_FALSE(form.IsPSFormChanged());
    tab.lstvwSampleSetup_ItemClick("Unknown");
    // A1 and A2 form one group with A1 current. The identifier is then read from A2, which shows
    // that it goes to the whole group.
    Drag(1, 1, 1, 2);
    form.InitializeEditBool(2);
    ASSERT_FALSE(w.sampleIdLocked);
    // The outer spaces go before the cut to 20 characters, so the two leading ones do not use up
    // any of the length.
    tab.txtSampleID_Commit("  Lot 7 of a long series name ");
    EXPECT_EQ(p.ed.GetEPSSampleIDInWell(1), "Lot 7 of a long seri");  // trimmed, 20 characters
    EXPECT_TRUE(form.IsPSFormChanged());
}

TEST_F(EditPlate, FluorophoreOptions) {
    tab.optUserDefinedFluorName_Click();
    EXPECT_EQ(w.txtUserDefinedFluorName, "My Fluorophore");
    ASSERT_FALSE(ui.ui.barLines.empty());
    EXPECT_EQ(LastBar(), "Enter your fluorophore name.");
    // A hint has type 2; the refusal in the dilution series test has type 1.
    EXPECT_EQ(ui.ui.barLines.back().type, 2);
    ui.ui.barLines.clear();
    // Clicking the option when it is already chosen must repeat the hint.
    tab.optUserDefinedFluorName_Click();
    EXPECT_EQ(LastBar(), "Enter your fluorophore name.");
    tab.txtUserDefinedFluorName_Commit("ROX");
    EXPECT_EQ(w.txtEPSQIDsFluorName, "ROX");
    // An empty name cannot stand, so the option itself goes back to FAM along with the name shown.
    tab.txtUserDefinedFluorName_Commit("");
    EXPECT_EQ(LastBar(), "No fluorophore name. Changing to default fluorophore, FAM-490.");
    EXPECT_EQ(w.fluorOption, platesetup::WorkshopPlateControls::kFAM);
    EXPECT_EQ(w.txtEPSQIDsFluorName, "FAM-490");
    tab.optSYBR_Click();
    EXPECT_EQ(w.txtEPSQIDsFluorName, "SYBR-490");
    EXPECT_TRUE(form.IsPSFormChanged());
}

TEST_F(EditPlate, TheFileNameBoxFollowsTheStoredName) {
    p.ed.docs.EPSDocRec.FilePath = "/data/User1/Plate1.psm";
    // Differs from the stored name only in case and the missing extension, so it counts as the
    // same name and the text stays as typed.
    tab.txtEditPSFileName_Change("plate1");
    tab.txtEditPSFileName_LostFocus();
    EXPECT_FALSE(form.GetPTSNameDirtyFlag());
    EXPECT_EQ(w.txtEditPSFileName, "plate1");
    tab.txtEditPSFileName_Change("plate2");
    // The extension is added on leaving the box, not while typing, and the finished name goes to
    // both name boxes.
    tab.txtEditPSFileName_LostFocus();
    EXPECT_TRUE(form.GetPTSNameDirtyFlag());
    EXPECT_EQ(w.txtEditPSFileName, "plate2.psm");
    EXPECT_EQ(w.txtEditTOPColPSFileName, "plate2.psm");
    for (const char* bad : {".hidden", "a/b"}) {
        ui.ui.barLines.clear();
        tab.txtEditPSFileName_Change(bad);
        // The message comes with the change itself, before the box loses the focus.
        EXPECT_EQ(LastBar(), "Empty or invalid filename.") << bad;
    }
}

TEST_F(EditPlate, DilutionSeriesFillsItsFieldsAndWritesTheQuantities) {
    // Standards 1 to 6 in A1 to A6.
    tab.lstvwSampleSetup_ItemClick("Standard");
    for (int col = 1; col <= 6; ++col) Drag(1, col, 1, col);
    form.InitializeEditBool(2);
    // Ticking the box fills in the lowest and highest standard in use, here 1 and 6, and a factor
    // of 10. This alone is no change to the plate.
    tab.chkDilutionSeries_Click(true);
    EXPECT_TRUE(tab.seriesFieldsVisible);
    EXPECT_EQ(w.txtDilSeriesRepFirst, "1");
    EXPECT_EQ(w.txtDilSeriesRepLast, "6");
    EXPECT_EQ(w.txtDilutionFactor, "10");
    EXPECT_TRUE(grid.Visible());
    EXPECT_FALSE(form.IsPSFormChanged());

    tab.txtSeriesStartQuantity_Commit("0.001");
    tab.txtDilSeriesRepLast_Commit("5");
    tab.optIncreaseConc_Click();
    ASSERT_TRUE(tab.IsDilutionSeriesEnabled());
    tab.m_picApplyDilution_Click();
    // Replicate n gets 0.001 * 10^(n - 1) when the series increases, so replicate 5 ends at 10.
    // Well i holds replicate i + 1.
    const double expected[] = {0.001, 0.01, 0.1, 1, 10};
    for (int i = 0; i < 5; ++i)
        EXPECT_NEAR(p.ed.GetEPSSampleQuantity(static_cast<std::int16_t>(i)), expected[i], 1e-12);
    EXPECT_EQ(p.ed.GetEPSSampleQuantity(5), 0.0);  // replicate 6 keeps its quantity
    // Once applied, the button goes off until a series field is edited, so the same series is not
    // offered twice.
    EXPECT_FALSE(tab.IsDilutionSeriesEnabled());
    EXPECT_TRUE(form.IsPSFormChanged());
    // Changing only the identifier enables it again.
    tab.txtSeriesID_Commit("Std");
    EXPECT_TRUE(tab.IsDilutionSeriesEnabled());

    // Closing the series only hides its fields; the quantities already written stay in the wells.
    tab.chkDilutionSeries_Click(false);
    EXPECT_FALSE(tab.seriesFieldsVisible);
    EXPECT_NEAR(p.ed.GetEPSSampleQuantity(4), 10, 1e-12);
}

TEST_F(EditPlate, TheApplyButtonFollowsTheSeriesFields) {
    tab.lstvwSampleSetup_ItemClick("Standard");
    Drag(1, 1, 1, 1);
    tab.chkDilutionSeries_Click(true);
    tab.txtSeriesStartQuantity_Commit("0.001");
    ASSERT_TRUE(tab.IsDilutionSeriesEnabled());
    const struct {
        const char* first;
        const char* last;
        const char* factor;
        const char* start;
        bool enabled;
    } cases[] = {
        {"1", "5", "10", "0.001", true},  {"", "5", "10", "0.001", false}, {"1", "0", "10", "0.001", false},
        {"1", "5", "", "0.001", false},   {"1", "5", "10", "", false},     {"1", "5", "10", "abc", false},
        {"6", "5", "10", "0.001", false},
    };
    // The fields are set directly, without their handlers, so the click on the direction option is
    // what makes the tab check them again. The first case passes with a last replicate of 5
    // although only Standard 1 exists: the button looks at the fields, not at the wells.
    for (const auto& c : cases) {
        w.txtDilSeriesRepFirst = c.first;
        w.txtDilSeriesRepLast = c.last;
        w.txtDilutionFactor = c.factor;
        w.txtSeriesStartQuantity = c.start;
        tab.optDecreaseConc_Click();
        EXPECT_EQ(tab.IsDilutionSeriesEnabled(), c.enabled)
            << c.first << " " << c.last << " " << c.factor << " " << c.start;
    }
}

TEST_F(EditPlate, ApplyingWithoutStandardsIsRefused) {
    tab.chkDilutionSeries_Click(true);
    EXPECT_EQ(w.txtDilSeriesRepFirst, "1");
    EXPECT_EQ(w.txtDilSeriesRepLast, "1");
    // Turned on by hand so that the handler is reached and has to look for standards itself.
    w.dilutionApplyEnabled = true;
    tab.m_picApplyDilution_Click();
    EXPECT_EQ(LastBar(), "No standards defined for dilution series.");
    EXPECT_EQ(ui.ui.barLines.back().type, 1);
    EXPECT_FALSE(tab.IsDilutionSeriesEnabled());
    EXPECT_FALSE(form.IsPSFormChanged());
}

TEST_F(EditPlate, QuantitiesTheirNotationAndLimits) {
    tab.lstvwSampleSetup_ItemClick("Standard");
    Drag(1, 1, 1, 1);
    ASSERT_FALSE(w.standardQuantityLocked);
    form.InitializeEditBool(2);
    // A false result keeps the focus in the box. 1E-50 is above zero but too small to accept, and
    // the stored quantity stays 0.
    EXPECT_FALSE(tab.txtStandardQuantity_Commit("1E-50"));
    EXPECT_EQ(p.ed.GetEPSSampleQuantity(0), 0.0);
    EXPECT_FALSE(tab.txtStandardQuantity_Commit("-1"));
    EXPECT_FALSE(form.IsPSFormChanged());
    EXPECT_TRUE(tab.txtStandardQuantity_Commit("1000"));
    EXPECT_EQ(p.ed.GetEPSSampleQuantity(0), 1000.0);
    EXPECT_TRUE(form.IsPSFormChanged());

    form.InitializeEditBool(2);
    // The notation changes only how the text is written, 1000 to 1.00E+03 and back, so the changed
    // flag must stay down.
    w.txtStandardQuantity = "1000";
    tab.chkbxNotations_Click(true);
    EXPECT_EQ(w.txtStandardQuantity, "1.00E+03");
    tab.chkbxNotations_Click(false);
    EXPECT_EQ(w.txtStandardQuantity, "1000");
    EXPECT_FALSE(form.IsPSFormChanged());
    // A read-only box lets the focus go whatever it holds.
    w.standardQuantityLocked = true;
    EXPECT_TRUE(tab.txtStandardQuantity_Commit(""));
}

TEST_F(EditPlate, ImportWritesIdentifiersOrSaysWhyNot) {
    tab.lstvwSampleSetup_ItemClick("Standard");
    Drag(1, 1, 1, 2);  // A1, A2 one group
    tab.lstvwSampleSetup_ItemClick("Unknown");
    Drag(1, 3, 1, 3);
    form.InitializeEditBool(2);
    const std::string file = dir.file("ids.csv");
    const struct {
        const char* text;
        const char* message;
    } cases[] = {
        {"S1\r\nS2\r\nU1\r\n",
         "The import file contains different identifiers for samples with the same replicate "
         "number."},
        {"S\r\nS\r\nU\r\nextra\r\n",
         "The import file contains identifiers for wells that have no sample loaded."},
        {"S\r\nS\r\nAn identifier that is too long\r\n",
         "The import file contains identifiers longer than 20 characters."},
    };
    // Lines go to wells in order, the first to A1. S1 and S2 therefore split the group in A1 and
    // A2, the fourth line falls on the empty A4, and the third is too long for A3.
    for (const auto& c : cases) {
        ASSERT_EQ(platform::files::WriteFileAtomic(file, c.text), 0);
        // Queues the answer for the next file dialog. With no answer queued, the dialog counts as
        // cancelled.
        ui.ui.dialogAnswers.push_back(file);
        tab.DoImport();
        EXPECT_EQ(LastBar(), c.message);
        // The whole file is checked before anything is written, so even good lines ahead of the
        // bad one leave no trace.
        EXPECT_EQ(p.ed.GetEPSSampleIDInWell(0), "");
        EXPECT_FALSE(form.IsPSFormChanged());
    }
    // Cancelled: nothing changes, nothing is shown.
    ui.ui.barLines.clear();
    tab.DoImport();
    EXPECT_TRUE(ui.ui.barLines.empty());
    // A missing file.
    ui.ui.dialogAnswers.push_back(dir.file("gone.csv"));
    tab.DoImport();
    EXPECT_EQ(LastBar(), "There was an error loading info from the file.");

    // A comma does not split a line: all of "S,1" is one identifier.
    ASSERT_EQ(platform::files::WriteFileAtomic(file, "S,1\r\nS,1\r\nU\r\n"), 0);
    ui.ui.dialogAnswers.push_back(file);
    tab.DoImport();
    EXPECT_EQ(p.ed.GetEPSSampleIDInWell(1), "S,1");
    EXPECT_EQ(p.ed.GetEPSSampleIDInWell(2), "U");
    EXPECT_TRUE(form.IsPSFormChanged());
    EXPECT_EQ(form.tabstripWorkshop.SelectedIndex(), frmEdit::kTabQuantities);
}

TEST_F(EditPlate, CopyAndPrintTheWholeSheet) {
    RecordingOutput output;
    // The tab keeps a reference to this object, not a copy, so it must outlive the calls below.
    tab.sheetOutput = output;
    w.txtEditPSFileName = "Plate1.psm";
    w.txtEPSQIDsFluorName = "FAM-490";
    tab.CopyToClipBoard();
    const platform::SpreadModel& sheet = w.vaSpreadPTSQuantitiesIDs;
    EXPECT_EQ(output.copies, 1);
    // The block starts at column 0 and row 0, so the headers are copied with the data.
    EXPECT_EQ(output.copied.col, 0);
    EXPECT_EQ(output.copied.row, 0);
    EXPECT_EQ(output.copied.col2, sheet.MaxCols());
    EXPECT_EQ(output.copied.row2, sheet.MaxRows());
    tab.PrintSpread();
    EXPECT_EQ(output.printed.header, "Quantities/Identifiers: Plate1.psm FAM-490");
    // Kept apart from the Library's printout of the stored plate setup as a file, and
    // told by its command: the job goes under the header, as the Library's does.
    EXPECT_EQ(output.printed.fileName, "Plate1 FAM-490 Workshop Quantities");
    EXPECT_EQ(output.printed.jobName, output.printed.header);
    EXPECT_EQ(output.printed.command, "Print Sheet in the Workshop");
    EXPECT_EQ(output.printed.orientation, 2);
    EXPECT_FALSE(output.printed.useDataMax);
    EXPECT_TRUE(output.printed.rowHeaders && output.printed.colHeaders && output.printed.grid &&
                output.printed.border);
}

TEST_F(EditPlate, VerifyReplicatesByConfiguration) {
    tab.lstvwSampleSetup_ItemClick("Standard");
    Drag(1, 1, 2, 3);  // A1:B3 group 1
    const struct {
        int first, last, configuration;
        bool same;
    } cases[] = {
        {0, 2, 1, true},  {0, 3, 1, false},  {0, 12, 2, true}, {0, 24, 2, false},
        {0, 14, 3, true}, {0, 15, 3, false}, {5, 5, 1, true},  {0, 95, 9, true},
    };
    // Configuration 1 compares along a row, 2 down a column and 3 over the block between the two
    // corners. From A1, well 14 is B3 and still in the group, while 15 is B4 and outside it. A
    // single well agrees with itself, even an empty one, and an unknown configuration such as 9
    // gives true without comparing.
    for (const auto& c : cases)
        EXPECT_EQ(tab.VerifyReplicates(static_cast<std::int16_t>(c.first), static_cast<std::int16_t>(c.last),
                                       static_cast<std::int16_t>(c.configuration)),
                  c.same)
            << c.first << " " << c.last << " " << c.configuration;
}

// A plate put into the Workshop unticks the series box from code, which runs its
// handler: the series fields go and the well editor comes back.
TEST_F(EditPlate, APlatePutIntoTheWorkshopHidesTheSeriesFields) {
    tab.lstvwSampleSetup_ItemClick("Standard");
    Drag(1, 1, 1, 3);
    tab.chkDilutionSeries_Click(true);
    ASSERT_TRUE(tab.seriesFieldsVisible);
    // The precondition: the series must be open before the reload, or the checks after it would
    // prove nothing.
    ASSERT_TRUE(tab.IsDilutionSeriesDefined());

    p.ed.DisplayCustomPlateSetup();
    EXPECT_FALSE(w.chkDilutionSeries);
    EXPECT_FALSE(tab.IsDilutionSeriesDefined());
    EXPECT_FALSE(tab.seriesFieldsVisible);
    EXPECT_TRUE(w.optIncreaseConc);
    EXPECT_TRUE(grid.Visible());
}

TEST_F(EditPlate, ThePlateGridIsShownAgainAfterAFailedRedraw) {
    grid.SetRows(2);  // too small for the plate: every redraw fails part-way
    // Each of the three redraws is run in turn, since each must show the grid again by itself when
    // it stops early.
    p.ed.HighlightAllReplicates(0, true);
    EXPECT_TRUE(grid.Visible());
    p.ed.DisplayEPSWellSamplesForWholePlateMode();
    EXPECT_TRUE(grid.Visible());
    p.ed.SetEPSDisplayControls();
    EXPECT_TRUE(grid.Visible());
}

}  // namespace
}  // namespace workshop
