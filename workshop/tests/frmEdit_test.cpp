// The Workshop window's state: its tabs, the document flags with their Save and
// run buttons, saving through real files, and the questions that guard unsaved work.
#include "workshop/frmEdit.h"

#include "catalog_fixture.h"
#include "kessrin/api.h"
#include "pcol_fixture.h"
#include "picture_keys_fixture.h"
#include "plate_fixture.h"
#include "platesetup/plate_grid.h"
#include "platesetup/ps_codes.h"
#include "platesetup/ps_utils.h"
#include "platform/files.h"
#include "platform/ui_service.h"
#include "protocol/null_roles.h"
#include "protocol/pcol_grid.h"
#include "protocol/pcol_workshop.h"
#include "protocol/to_buffer_mngr.h"

#include <gtest/gtest.h>

namespace workshop {
namespace {

namespace mb = platform::mb;
namespace tu = protocol::modTOPcolUtils;
using platesetup::WorkshopPlateControls;
using protocol::testing::FillGrid;
using protocol::testing::Step;

// The three run buttons move together; true when they are enabled.
bool RunButtonsEnabled(const frmEdit& form) {
    // The first button is the reference. A button that disagrees is reported as a non-fatal
    // failure, so the caller still gets a value and its own expectation runs too.
    const bool on = form.m_picRunWithSelectedProtocol.PictureEnabled();
    EXPECT_EQ(form.m_picRunWithSelectedPlate.PictureEnabled(), on);
    EXPECT_EQ(form.m_picEPSRunEndPoint.PictureEnabled(), on);
    return on;
}

// Gives each test a loaded form over its own session and plate editor. The helpers below put
// content into the editor or the session by the same calls the windows use, so a test starts from
// a known plate or protocol and then acts on the form.
class Workshop : public catalog_testing::RegistryTest {
protected:
    // Declaration order matters here: w refers into p.ed, and form is built from session and p.ed,
    // so these must be constructed before the form and destroyed after it.
    platesetup::testing::Plates p;
    WorkshopPlateControls& w = p.ed.workshop;
    protocol::ProtocolSession session;
    frmEdit form{session, p.ed};

    void SetUp() override {
        seedDefaults();
        // Bound as the program binds them.
        session.windows.plateSetup = form.Services();
        session.windows.workshopTabs = form.Services();
        // Set before Form_Load, because the load fills the Workshop's owner box:
        // LoadsOnItsProtocolTabWithBothDocumentsClean finds User1 there. The tests on foreign
        // owners also depend on this name.
        session.currentUserName = "User1";
        // The Library's plate view, which has no window in these tests.
        platesetup::modPSUtils::InitializePlateGrid(p.ed.library.flxgrdDyePlateView);
        platesetup::modPSUtils::InitializeQuantIDsSpread(p.ed.library.vaSpreadVPSQuantitiesIDs);
        form.Form_Load(workshop::testing::PictureKeys());
    }
    void TearDown() override {
        // The buffers live behind the shared Kessrin() object and not in the fixture, so they
        // would outlast the test. Handles 1 to 10 are closed whether or not the test used them.
        for (std::int32_t h = 1; h <= 10; ++h) kessrin::Kessrin().TcbCloseBuffer(h);
    }
    // A FAM plate with Standards, Unknowns and a Blank in the Workshop.
    void famPlate() {
        p.ed.DisplayCustomPlateSetup();
        w.fluorOption = WorkshopPlateControls::kFAM;
        p.ed.LoadEPSSelFluor(9, "");
        for (auto [tool, r1, c1, r2, c2] :
             {std::tuple{"Standard", 1, 1, 1, 3}, std::tuple{"Unknown", 2, 1, 2, 2},
              std::tuple{"Blank", 8, 12, 8, 12}}) {
            // The edit call is not told which sample type to place; it takes the tool from this
            // tag, so the tag must be set before each call. The ranges are first row, first
            // column, last row, last column: 1,1 to 1,3 is A1 to A3 (Standard), 2,1 to 2,2 is B1
            // to B2 (Unknown) and 8,12 is H12 (Blank).
            w.lstvwSampleSetupTag = tool;
            p.ed.EditPerDyeLayerAddFluor(1, static_cast<std::int16_t>(r1), static_cast<std::int16_t>(c1),
                                         static_cast<std::int16_t>(r2), static_cast<std::int16_t>(c2));
        }
        // SetCurrentWellQty has no arguments: it reads the well from this box and the amount from
        // the next, so both are filled first. The quantities sheet later shows this 250 for A1 as
        // 2.50e+02.
        w.txtFirstRepRowCol = "A1";
        w.txtStandardQuantity = "250";
        p.ed.SetCurrentWellQty();
    }
    // A protocol of two stages written to `name`, then opened in the Workshop.
    void protocolInWorkshop(const std::string& name, const std::string& owner, bool reads = false) {
        // A scratch record is built from a grid, written to disk and closed, and then the file is
        // loaded as a user would load it. A failed ASSERT in here leaves only this helper, not the
        // calling test, so later failures in that test may come from this setup.
        protocol::TODocRec doc;
        ASSERT_EQ(protocol::modTOBufferMngr::OpenBuffer(doc.BufferHandle, protocol::kProtocolBufferType), 0);
        protocol::modTOBufferMngr::InitializeTODocRec(doc);
        protocol::ProtocolGridForm grid(protocol::kLibraryGrid);
        FillGrid(grid.grid,
                 {Step("1", "1", "1", "95.0"), Step("2", "40", "1", "95.0"), Step("", "", "2", "60.0")});
        tu::RebuildTODocRecFromGrid(doc, grid.grid);
        // Marks the third row, the 60.0 step of stage 2, as one that collects data. Without such a
        // step the validation behind EPSave_Click refuses the protocol, while a direct
        // SaveTOPcolToFile still accepts it.
        if (reads) doc.ThermalRows[2].Flags = protocol::dcflag::Collect | protocol::dcflag::RealTime;
        doc.Header.OwnerID = owner;
        doc.FilePath = dir.file(name);
        ASSERT_EQ(protocol::modTOBufferMngr::SaveTODocRecAs(doc), 0);
        protocol::modTOBufferMngr::CloseBuffer(doc.BufferHandle);
        // The file goes into the Library's part of the session first. The following call gets
        // nothing but the session and moves that loaded protocol on into the Workshop, so the two
        // cannot change places.
        ASSERT_EQ(tu::LoadLibraryVP(session, dir.file(name), name, false, ""), 0);
        ASSERT_EQ(tu::LoadAndDisplayVPInWorkshop(session), 0);
    }
    struct Flags {
        bool protocol, protocolName, plate, plateName;
        // Comparing the whole state at once means that a change leaking from one document to the
        // other fails a test, even if the test was only about one of them.
        bool operator==(const Flags&) const = default;
    };
    Flags flags() const {
        // The order must match the members of Flags. All four are bool, so two swapped entries
        // would still compile and quietly mix up the documents.
        return {form.IsEPFormChanged(), form.GetTMONameDirtyFlag(), form.IsPSFormChanged(),
                form.GetPTSNameDirtyFlag()};
    }
};

// The load makes the nine picture buttons of the window's own tabs: each draws its own
// images, a disabled one raises no Click, and the run and save rules draw at once.
TEST_F(Workshop, LoadMakesThePictureButtonsWithTheirOwnImages) {
    // Ties a button to the box it should draw in and to the word that starts its image keys. The
    // state is added as a suffix, so "import" gives "import_normal", "import_mouseover" and so on.
    struct Row {
        common::CPictureBox& button;
        common::PictureBoxModel& box;
        const char* word;
    };
    const Row rows[] = {
        {form.m_picImport, form.picImport, "import"},
        {form.m_picApplyDilution, form.picCalculateDilutionSeries, "applydilution"},
        {form.m_picSavePlate, form.picEPSSave, "saveplate"},
        {form.m_picEPSRunEndPoint, form.picEPSEPARun, "endpointrun"},
        {form.m_picRunWithSelectedProtocol, form.picEPSRun, "runwithselprotocol"},
        {form.m_picSaveProtocol, form.picEPSave, "saveprotocol"},
        {form.m_picRunWithSelectedPlate, form.picEPRun, "runwithselplate"},
        {form.m_picCopyToClipboard, form.picCopytoClipboard, "copytoclip"},
        {form.m_picPrintSpread, form.picPrintSpread, "printspread"},
    };
    for (const Row& row : rows) {
        const std::string word = row.word;
        // Compares addresses, not contents. The image checks below read row.box, so they would
        // prove nothing about a button that was attached to some other box.
        ASSERT_EQ(row.button.PictureBox(), &row.box) << word;
        // Pressed and released with the pointer inside: the pressed, then the mouse-over image.
        row.button.SetPictureEnabled(true);
        row.button.PictureBox_MouseMove(0);
        EXPECT_EQ(row.box.Picture(), word + "_mouseover");
        row.button.PictureBox_MouseDown(common::kLeftButton);
        EXPECT_EQ(row.box.Picture(), word + "_mousedown");
        row.button.PictureBox_MouseUp(common::kLeftButton);
        // After the release the pointer still counts as inside and the mouse-over image stays;
        // only leaving the box brings back the normal one.
        row.button.PictureBox_MouseLeave();
        EXPECT_EQ(row.box.Picture(), word + "_normal");
        row.button.SetPictureEnabled(false);
        EXPECT_EQ(row.box.Picture(), word + "_disabled");
    }
    // Nothing was drawn that the image list lacks, and no fault was reported.
    for (const auto& box : ui.ui.boxes) ADD_FAILURE() << box.text;

    // A disabled Save Protocol does nothing; enabled, its click saves (here: refuses the empty protocol).
    form.InitializeEditBool(3);
    EXPECT_EQ(form.picEPSave.Picture(), "saveprotocol_disabled");
    EXPECT_EQ(form.picEPSSave.Picture(), "saveplate_disabled");
    EXPECT_EQ(form.picEPSRun.Picture(), "runwithselprotocol_normal");
    // Emptied so that the next expectation sees only what the disabled button's click writes.
    ui.ui.barLines.clear();
    form.m_picSaveProtocol.PictureBox_MouseDown(common::kLeftButton);
    form.m_picSaveProtocol.PictureBox_Click();
    EXPECT_TRUE(ui.ui.barLines.empty());
    // The name comes first because setting the flag is what redraws the buttons. With the name box
    // still empty at that moment, Save would stay disabled and the click below would do nothing.
    session.workshop.txtEditTOPcolName = "Two.tmo";
    form.SetTMODirtyFlag(true);
    EXPECT_EQ(form.picEPSave.Picture(), "saveprotocol_normal");
    EXPECT_EQ(form.picEPSRun.Picture(), "runwithselprotocol_disabled");
    form.m_picSaveProtocol.PictureBox_MouseDown(common::kLeftButton);
    form.m_picSaveProtocol.PictureBox_Click();
    ASSERT_FALSE(ui.ui.barLines.empty());
    EXPECT_EQ(ui.ui.barLines.back().text, "Unable to save! Protocol is empty.");
    // A refused save must leave the flag up; otherwise the unsaved protocol would look clean and
    // the run buttons would come back.
    EXPECT_TRUE(form.IsEPFormChanged());

    // The apply button shows the plate editor's verdict on the series boxes.
    form.m_picApplyDilution.SetPictureEnabled(true);
    // The button has just been forced on while the editor's verdict is off. The two disagree on
    // purpose, so the first Refresh has to change the button and cannot pass by leaving it alone.
    ASSERT_FALSE(w.dilutionApplyEnabled);
    form.Refresh();
    EXPECT_FALSE(form.m_picApplyDilution.PictureEnabled());
    EXPECT_EQ(form.picCalculateDilutionSeries.Picture(), "applydilution_disabled");
    w.dilutionApplyEnabled = true;
    form.Refresh();
    EXPECT_EQ(form.picCalculateDilutionSeries.Picture(), "applydilution_normal");
}

TEST_F(Workshop, LoadsOnItsProtocolTabWithBothDocumentsClean) {
    ASSERT_EQ(form.tabstripWorkshop.Count(), 4);
    const char* captions[] = {"Edit Protocol", "Edit Plate Setup", "View Quantities/Identifiers", "Run Prep"};
    // Tabs count from 1 and the array from 0, hence captions[i - 1].
    for (int i = 1; i <= 4; ++i) EXPECT_EQ(form.tabstripWorkshop.At(i)->caption, captions[i - 1]);
    EXPECT_EQ(form.tabstripWorkshop.SelectedIndex(), frmEdit::kTabProtocol);
    EXPECT_TRUE(form.fraEditProtocolVisible);
    EXPECT_FALSE(form.fraEditOpticalVisible || form.fraEditCitationsVisible || form.fraEditRunPrepVisible);
    EXPECT_EQ(flags(), (Flags{false, false, false, false}));
    EXPECT_FALSE(form.m_picSaveProtocol.PictureEnabled());
    EXPECT_FALSE(form.m_picSavePlate.PictureEnabled());
    EXPECT_TRUE(RunButtonsEnabled(form));
    EXPECT_EQ(session.workshop.txtEditTOOwnerID, "User1");
    EXPECT_EQ(w.txtNewNumber, "1");
    // The protocol flows reach this window's plate side and tabs.
    session.windows.workshopTabs->ShowWorkshopTab(frmEdit::kTabRunPrep);
    EXPECT_TRUE(form.fraEditRunPrepVisible);
    EXPECT_FALSE(form.fraEditProtocolVisible);
}

// The main window as a protocol flow brings the Workshop forward.
class RecordingWindow final : public WorkshopWindow {
public:
    void BringWorkshopForward() override { ++broughtForward; }
    int broughtForward = 0;
};

TEST_F(Workshop, AFlowShowingATabBringsTheWorkshopForward) {
    RecordingWindow window;
    form.window = window;
    // Goes through the session's role and not through the form, the route a protocol flow takes.
    // One call must bring the window forward exactly once, although it also selects a tab.
    session.windows.workshopTabs->ShowWorkshopTab(frmEdit::kTabPlate);
    EXPECT_EQ(window.broughtForward, 1);
    EXPECT_EQ(form.tabstripWorkshop.SelectedIndex(), frmEdit::kTabPlate);
    EXPECT_TRUE(form.fraEditOpticalVisible);
}

// The navigation bar's switch to the Workshop: the pointer tool, normal editing.
TEST_F(Workshop, ResetPlateEditingReturnsToThePointerTool) {
    form.tabstripWorkshop.Select(frmEdit::kTabPlate);
    form.EditPlate().lstvwSampleSetup_ItemClick("Unknown");
    // Checks that the tool really switched the number box on. If it had not, the last expectation
    // of this test would pass without the reset doing anything.
    ASSERT_TRUE(form.txtNewNumberEnabled);
    form.ResetPlateEditing();
    EXPECT_EQ(w.lstvwSampleSetupTag, "Cursor");
    EXPECT_EQ(w.m_intOpticalOpMode, 0);
    EXPECT_FALSE(form.txtNewNumberEnabled);
}

TEST_F(Workshop, QuantitiesTabIsRefusedWithoutFluorsAndLandsOnThePlateTab) {
    // The tool, the mode and the number box are given values unlike the ones a reset leaves, so
    // the checks at the end can only pass if the refusal itself resets the plate tools.
    w.lstvwSampleSetupTag = "Standard";
    w.m_intOpticalOpMode = 2;
    form.txtNewNumberEnabled = true;
    ASSERT_LT(p.ed.GetEPSFluorCount(), 1);
    form.tabstripWorkshop.Select(frmEdit::kTabQuantities);
    ASSERT_FALSE(ui.ui.barLines.empty());
    EXPECT_EQ(ui.ui.barLines.back().text,
              " No fluors loaded in this plate setup.  Quantities/Identifiers tab not available.");
    EXPECT_EQ(ui.ui.barLines.back().type, 1);
    EXPECT_TRUE(ui.ui.barLines.back().beep);
    // The refused selection does not go back to the tab it came from, which was the protocol tab
    // after the load; it moves on to the plate tab, where fluors can be added.
    EXPECT_EQ(form.tabstripWorkshop.SelectedIndex(), frmEdit::kTabPlate);
    EXPECT_TRUE(form.fraEditOpticalVisible);
    EXPECT_FALSE(form.fraEditCitationsVisible);
    EXPECT_EQ(w.lstvwSampleSetupTag, "Cursor");
    EXPECT_EQ(w.m_intOpticalOpMode, 0);
    EXPECT_FALSE(form.txtNewNumberEnabled);
}

TEST_F(Workshop, QuantitiesTabShowsTheFirstDyeLayer) {
    famPlate();
    // Filling the plate may already have written to the bar, so the test compares line counts
    // instead of expecting an empty bar.
    const std::size_t bar = ui.ui.barLines.size();
    form.tabstripWorkshop.Select(frmEdit::kTabQuantities);
    EXPECT_EQ(ui.ui.barLines.size(), bar);
    EXPECT_EQ(form.tabstripWorkshop.SelectedIndex(), frmEdit::kTabQuantities);
    EXPECT_TRUE(form.fraEditCitationsVisible);
    EXPECT_FALSE(form.fraEditOpticalVisible);
    EXPECT_EQ(w.txtEPSQIDsFluorName, "FAM-490");
    EXPECT_EQ(w.vaSpreadPTSQuantitiesIDs.Text(0, 2), "copy number");  // the unit chosen at load
    // Well A1: its Standard and the quantity typed for it.
    EXPECT_EQ(w.vaSpreadPTSQuantitiesIDs.Text(1, 1), "Standard 1");
    // The typed 250 appears in scientific form with two decimals: 2.50 times 10 to the power 2.
    EXPECT_EQ(w.vaSpreadPTSQuantitiesIDs.Text(1, 2), "2.50e+02");
}

// The load prepares the plate tab itself: grid headers, the quantities sheet, the
// well array, the units list and the next replicate numbers.
TEST_F(Workshop, LoadPreparesThePlateTab) {
    const platform::FlexGridModel& grid = w.flxgrdSamplePlate;
    // Eight plate rows and twelve columns, plus one header row and one header column: 9 by 13.
    // Wells therefore start at row 1, column 1.
    ASSERT_EQ(grid.Rows(), 9);
    ASSERT_EQ(grid.Cols(), 13);
    const char* rows[] = {" A", " B", " C", " D", " E", " F", " G", " H"};
    for (int row = 1; row <= 8; ++row) EXPECT_EQ(grid.TextMatrix(row, 0), rows[row - 1]);
    EXPECT_EQ(grid.TextMatrix(0, 1), " 1");
    EXPECT_EQ(grid.TextMatrix(0, 12), " 12");
    EXPECT_TRUE(grid.Visible());
    EXPECT_EQ(w.vaSpreadPTSQuantitiesIDs.Text(0, 1), " A");
    EXPECT_EQ(w.vaSpreadPTSQuantitiesIDs.Text(0, 2), "Quantity");
    // Text takes the column first and the row second, the reverse of TextMatrix above. Each plate
    // row takes three sheet rows, so A stands at 1 and H at 1 + 7 * 3 = 22.
    EXPECT_EQ(w.vaSpreadPTSQuantitiesIDs.Text(0, 22), " H");

    const char* units[] = {"copy number", "micromoles", "nanomoles", "picomoles", "femtomoles", "attomoles",
                           "milligrams",  "micrograms", "nanograms", "picograms", "femtograms", "attograms"};
    ASSERT_EQ(w.lstbxStandardUnits.size(), 12u);
    for (std::size_t i = 0; i < 12; ++i) {
        EXPECT_EQ(w.lstbxStandardUnits[i].first, units[i]);
        // The code stored with each unit is its list position plus one. This is why list index 0
        // below goes with a selected unit of 1, copy number.
        EXPECT_EQ(w.lstbxStandardUnits[i].second, static_cast<std::int32_t>(i + 1));
    }
    EXPECT_EQ(w.unitsListIndex, 0);
    EXPECT_EQ(w.SelectedUnits(), 1);
    // Filling the list was no user's choice: the flag is down and nothing is marked changed.
    EXPECT_FALSE(p.ed.GetPTSCFlag(2));
    EXPECT_FALSE(form.IsPSFormChanged());

    EXPECT_EQ(p.ed.NextStdRepNumber, 1);
    EXPECT_EQ(p.ed.NextUknRepNumber, 1);
    EXPECT_FALSE(form.EditPlate().seriesFieldsVisible);
    EXPECT_TRUE(w.standardQuantityLocked);
    EXPECT_TRUE(w.sampleIdLocked);
    for (const platesetup::WellInfoRec& well : p.ed.docs.EPSWellInfo) EXPECT_EQ(well.SampleCount, 0);
    // Wells count from 0 along each plate row, so the last one, H12, is 7 * 12 + 11 = 95.
    EXPECT_EQ(p.ed.docs.EPSWellInfo[95].WellIndex, 95);
}

// With nothing but the load before it, a custom plate takes Standards and Unknowns
// from the tools: no fault box, and the wells change.
TEST_F(Workshop, ToolsWorkRightAfterTheLoad) {
    p.ed.DisplayCustomPlateSetup();
    form.EditPlate().optFAM_Click();
    EditPlateTab& tab = form.EditPlate();
    for (auto [tool, col] : {std::pair{"Standard", 1}, std::pair{"Unknown", 2}}) {
        tab.lstvwSampleSetup_ItemClick(tool);
        // The press comes before the selection, in the order a user's drag would deliver them.
        // Each pass picks one well of row A: column 1 is well 0 and column 2 is well 1.
        tab.flxgrdSamplePlate_MouseDown(1, 0);
        w.flxgrdSamplePlate.UserSelect(1, col, 1, col);
    }
    for (const auto& box : ui.ui.boxes) ADD_FAILURE() << box.text;
    EXPECT_EQ(p.ed.GetEPSSampleTypeInWell(0), platesetup::modPSUtils::kSampleTypeStandard);
    EXPECT_EQ(p.ed.GetEPSSampleTypeInWell(1), platesetup::modPSUtils::kSampleTypeUnknown);
    EXPECT_EQ(p.ed.GetEPSSampleUnits(), 1);
    EXPECT_TRUE(form.IsPSFormChanged());
}

// Each case sets all four flags, performs one action and compares all four. InitializeEditBool
// clears the protocol pair for 1, the plate pair for 2 and both for 3; any other part, tried here
// with 0 and 4, must change nothing.
TEST_F(Workshop, DocumentStateTable) {
    struct Case {
        const char* event;
        Flags before;
        std::function<void(frmEdit&)> act;
        Flags after;
    } cases[] = {
        {"edit protocol", {}, [](frmEdit& f) { f.SetTMODirtyFlag(true); }, {true, false, false, false}},
        {"edit plate", {}, [](frmEdit& f) { f.SetPTSDirtyFlag(true); }, {false, false, true, false}},
        {"type protocol name",
         {false, false, true, true},
         [](frmEdit& f) {
             f.SetTMODirtyFlag(true);
             f.SetTMONameChangedFlag(true);
         },
         {true, true, true, true}},
        {"Library protocol loaded",
         {true, true, true, true},
         [](frmEdit& f) { f.InitializeEditBool(1); },
         {false, false, true, true}},
        {"Library plate moved in",
         {true, true, true, true},
         [](frmEdit& f) { f.InitializeEditBool(2); },
         {true, true, false, false}},
        {"start-up", {true, true, true, true}, [](frmEdit& f) { f.InitializeEditBool(3); }, {}},
        {"unknown part 0",
         {true, true, true, true},
         [](frmEdit& f) { f.InitializeEditBool(0); },
         {true, true, true, true}},
        {"unknown part 4",
         {true, false, true, false},
         [](frmEdit& f) { f.InitializeEditBool(4); },
         {true, false, true, false}},
        {"protocol save with an empty name",
         {true, true, true, false},
         [](frmEdit& f) {
             // A save refused for its name must return false and leave the flags exactly as they
             // were, including those of the other document.
             f.Session().workshop.txtEditTOPcolName = "";
             EXPECT_FALSE(f.SaveTOPcolToFile());
         },
         {true, true, true, false}},
        {"plate save with a bad name",
         {false, false, true, true},
         [](frmEdit& f) {
             // An asterisk cannot stand in a Windows file name, so the save is refused and both
             // plate flags stay up.
             f.Plates().workshop.txtEditPSFileName = "a*b.psm";
             EXPECT_FALSE(f.SavePSToFile(false));
         },
         {false, false, true, true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.event);
        // Brings every case back to the clean state, so nothing is carried over from the case
        // before it.
        form.InitializeEditBool(3);
        form.SetTMODirtyFlag(c.before.protocol);
        form.SetTMONameChangedFlag(c.before.protocolName);
        form.SetPTSDirtyFlag(c.before.plate);
        form.SetPTSNameChangedFlag(c.before.plateName);
        c.act(form);
        EXPECT_EQ(flags(), c.after);
    }
}

// Save needs two things: a changed document and a real name, where an empty box or a bare pattern
// such as "*.tmo" counts as no name. The buttons are only worked out again when a flag is set, so
// each case writes the name before the flag.
TEST_F(Workshop, SaveButtonsFollowTheFlagAndTheName) {
    struct Case {
        const char* name;
        bool dirty;
        bool enabled;
    } protocolCases[] = {{"Two.tmo", true, true},
                         {"Two.tmo", false, false},
                         {"", true, false},
                         {"*.tmo", true, false}},
      plateCases[] = {
          {"Plate.psm", true, true}, {"Plate.psm", false, false}, {"", true, false}, {"*.psm", true, false}};
    for (const Case& c : protocolCases) {
        SCOPED_TRACE(std::string("protocol ") + c.name);
        session.workshop.txtEditTOPcolName = c.name;
        form.SetTMODirtyFlag(c.dirty);
        EXPECT_EQ(form.m_picSaveProtocol.PictureEnabled(), c.enabled);
        // The name plays no part in the run rule: an unnamed document blocks a run because it is
        // changed, not because it has no name.
        EXPECT_EQ(RunButtonsEnabled(form), !c.dirty);
    }
    // A run needs both documents saved: the protocol is clean while the plate changes.
    form.SetTMODirtyFlag(false);
    for (const Case& c : plateCases) {
        SCOPED_TRACE(std::string("plate ") + c.name);
        w.txtEditPSFileName = c.name;
        form.SetPTSDirtyFlag(c.dirty);
        EXPECT_EQ(form.m_picSavePlate.PictureEnabled(), c.enabled);
        EXPECT_EQ(RunButtonsEnabled(form), !c.dirty);
    }
    bool running = true;
    form.isProtocolRunning = [&] { return running; };
    form.SetTMODirtyFlag(false);
    EXPECT_FALSE(RunButtonsEnabled(form));
    // Not under remote control: no run either.
    running = false;
    // With this the plate is clean as well and nothing is running, so the remote state is the only
    // thing left that can block a run in the next check.
    form.SetPTSDirtyFlag(false);
    form.isInRemote = [] { return false; };
    form.SetTMODirtyFlag(false);
    EXPECT_FALSE(RunButtonsEnabled(form));
    form.isInRemote = [] { return true; };
    // The form does not watch its two hooks. Setting a flag, even to the value it already has,
    // makes it ask them again, so each change of a hook is followed by such a call.
    form.SetTMODirtyFlag(false);
    EXPECT_TRUE(RunButtonsEnabled(form));
}

TEST_F(Workshop, ProtocolEditedSavedAndReopened) {
    protocolInWorkshop("Two.tmo", "User1");
    // The text is written straight into the grid model, so the test raises the flag itself. Grid
    // rows count from 1 and ThermalRows from 0: row 3 here is ThermalRows[2] below.
    session.workshop.vaSpreadEdit.grid.SetText(protocol::pcol::Setpoint, 3, "58.0");
    form.SetTMODirtyFlag(true);
    EXPECT_TRUE(form.m_picSaveProtocol.PictureEnabled());
    ASSERT_TRUE(form.SaveTOPcolToFile());
    EXPECT_EQ(flags(), (Flags{false, false, false, false}));
    EXPECT_FALSE(form.m_picSaveProtocol.PictureEnabled());
    EXPECT_TRUE(RunButtonsEnabled(form));
    // A fresh record read from disk shows that the new setpoint reached the file and not just the
    // session.
    protocol::TODocRec back;
    back.FilePath = dir.file("Two.tmo");
    ASSERT_EQ(protocol::modTOBufferMngr::OpenProtocolFile(back), 0);
    EXPECT_FLOAT_EQ(back.ThermalRows[2].Setpoint, 58.0f);
}

// The Library's lists as the Workshop's saves refresh them.
class RecordingLists final : public protocol::ProtocolFileList, public platesetup::PlateFileList {
public:
    // Stands in for both Library lists. The refreshes are counted and the selected plate is
    // remembered; the other overrides are there to complete the interfaces and answer nothing.
    void RefreshProtocolFileList() override {}
    void RefreshProtocolLists() override { ++protocolRefreshes; }
    std::string ProtocolListFolder() override { return {}; }
    void ReturnProtocolListsTo(const std::string&) override {}
    void SelectProtocolInListbox(std::string&, bool) override {}
    void RefreshPlateLists() override { ++plateRefreshes; }
    void SelectPlateInList(const std::string& name) override { selectedPlate = name; }
    std::string PlateListFolder() override { return {}; }
    void ReturnPlateListsTo(const std::string&) override {}
    int protocolRefreshes = 0, plateRefreshes = 0;
    std::string selectedPlate;
};

std::string Bytes(const std::string& path) {
    std::string text;
    platform::files::ReadWholeFile(path, text);
    return text;
}

// Save Protocol validates first: a protocol that reads nothing is refused with the
// validator's words, its file stays as it was and it stays marked changed.
TEST_F(Workshop, SaveProtocolRefusesAProtocolThatReadsNothing) {
    RecordingLists lists;
    session.windows.fileList = lists;
    protocolInWorkshop("Quiet.tmo", "User1");
    // Taken after the protocol is opened and before the edit. The edited setpoint makes the grid
    // differ from the file, so a save that slipped past the validator would show up in the bytes.
    const std::string before = Bytes(dir.file("Quiet.tmo"));
    session.workshop.vaSpreadEdit.grid.SetText(protocol::pcol::Setpoint, 3, "58.0");
    form.SetTMODirtyFlag(true);
    form.EPSave_Click();
    ASSERT_FALSE(ui.ui.barLines.empty());
    EXPECT_EQ(ui.ui.barLines.back().text, "Unable to save! No Data Analysis or Melt Curve Defined.");
    EXPECT_EQ(ui.ui.barLines.back().type, 1);
    EXPECT_EQ(Bytes(dir.file("Quiet.tmo")), before);
    EXPECT_TRUE(form.IsEPFormChanged());
    EXPECT_TRUE(form.m_picSaveProtocol.PictureEnabled());
    EXPECT_EQ(lists.protocolRefreshes, 0);
    // The session holds a reference to lists, which ends with this test body while the session
    // lives on in the fixture. The null role is put back before that happens.
    session.windows.fileList = protocol::NullProtocolWindows().fileList;
}

// A valid, changed protocol is saved, shown in the Library and listed there; with
// nothing changed Save Protocol does nothing.
TEST_F(Workshop, SaveProtocolSavesAndShowsTheProtocolInTheLibrary) {
    RecordingLists lists;
    session.windows.fileList = lists;
    protocolInWorkshop("Two.tmo", "User1", true);
    // Opening the protocol has left its path here. Once cleared, the path shows whether a click
    // loaded the saved file into the Library: it stays empty after the idle click and is filled
    // after the real save.
    session.vp.FilePath.clear();
    form.EPSave_Click();
    EXPECT_EQ(lists.protocolRefreshes, 0);
    EXPECT_TRUE(session.vp.FilePath.empty());

    session.workshop.vaSpreadEdit.grid.SetText(protocol::pcol::Setpoint, 3, "58.0");
    form.SetTMODirtyFlag(true);
    ui.ui.barLines.clear();
    form.EPSave_Click();
    EXPECT_TRUE(ui.ui.barLines.empty());
    EXPECT_EQ(flags(), (Flags{false, false, false, false}));
    EXPECT_EQ(session.vp.FilePath, dir.file("Two.tmo"));
    EXPECT_EQ(session.library.txtViewTOPcolName.text, "Two.tmo");
    EXPECT_EQ(session.library.vaSpreadView.grid.Text(protocol::pcol::Setpoint, 3), "58.0");
    // One refresh in total, counted over both clicks, so the idle click added none.
    EXPECT_EQ(lists.protocolRefreshes, 1);
    protocol::TODocRec back;
    back.FilePath = dir.file("Two.tmo");
    ASSERT_EQ(protocol::modTOBufferMngr::OpenProtocolFile(back), 0);
    EXPECT_FLOAT_EQ(back.ThermalRows[2].Setpoint, 58.0f);
    session.windows.fileList = protocol::NullProtocolWindows().fileList;
}

TEST_F(Workshop, AnotherUsersProtocolAsksForANameAndACancelKeepsItUnsaved) {
    // The owner differs from the session's User1, so the save turns into a question for a new
    // name. No dialog answer is queued, which the scripted dialog treats as a cancel.
    protocolInWorkshop("Bobs.tmo", "Bob");
    session.workshop.vaSpreadEdit.grid.SetText(protocol::pcol::Setpoint, 3, "58.0");
    form.SetTMODirtyFlag(true);
    EXPECT_FALSE(form.SaveTOPcolToFile());  // the name dialog answers "cancelled"
    EXPECT_TRUE(form.IsEPFormChanged());
    EXPECT_TRUE(form.m_picSaveProtocol.PictureEnabled());
    EXPECT_FALSE(RunButtonsEnabled(form));
}

TEST_F(Workshop, PlateEditedSavedAsAndReopened) {
    famPlate();
    w.txtEditPSOwnerID = "Bob";  // another user's plate: Save Plate asks for a name
    w.txtEditPSFileName = "Mine.psm";
    // Answers are queued before the action that asks for them, since the click runs through the
    // dialog without a pause.
    ui.ui.dialogAnswers.push_back(dir.file("Mine.psm"));
    RecordingLists lists;
    p.ed.fileList = lists;
    form.EPSSave_Click();
    // The Library lists the saved plate setup and selects it.
    EXPECT_EQ(lists.plateRefreshes, 2);  // after the Save As, and after the save
    EXPECT_EQ(lists.selectedPlate, "Mine.psm");
    p.ed.fileList = platesetup::NoPlateFiles();
    EXPECT_EQ(flags(), (Flags{false, false, false, false}));
    EXPECT_FALSE(form.m_picSavePlate.PictureEnabled());
    ASSERT_EQ(ui.ui.dialogs.size(), 1u);
    // A copy by value, because the next line replaces the plate in the editor. The file is then
    // opened on the Library side and compared well by well with this copy.
    const platesetup::WellInfoArray saved = p.docs->EPSWellInfo;
    p.ed.DisplayCustomPlateSetup();
    ASSERT_EQ(p.ed.LoadLibraryVPS(dir.file("Mine.psm")), 0);
    for (int i = 0; i < platesetup::kWellCount; ++i)
        EXPECT_EQ(p.vps(i), saved[static_cast<std::size_t>(i)]) << i;
    // The plate was Bob's before the save. Saved under a chosen name, it belongs to the current
    // user.
    EXPECT_EQ(p.docs->VPSDocRec.Header.OwnerID, "User1");
}

TEST_F(Workshop, SavePlateRefusals) {
    // An empty plate.
    p.ed.DisplayCustomPlateSetup();
    form.SetPTSDirtyFlag(true);
    form.EPSSave_Click();
    EXPECT_EQ(ui.ui.barLines.back().text, " Plate is empty.  Unable to save.");
    EXPECT_TRUE(form.IsPSFormChanged());
    // A user-defined fluor left unnamed, or keeping its default name when the user says No.
    famPlate();
    form.SetPTSDirtyFlag(true);
    w.fluorOption = WorkshopPlateControls::kOtherFluor;
    w.txtUserDefinedFluorName = "";
    form.EPSSave_Click();
    EXPECT_EQ(ui.ui.barLines.back().text, "No fluorophore name entered. Unable to save.");
    w.txtUserDefinedFluorName = "My Fluorophore";
    // Queued just for the default-name question. The unnamed fluor before it was refused outright,
    // with a line on the bar and no question.
    ui.ui.boxAnswers.push_back(mb::IdNo);
    form.EPSSave_Click();
    EXPECT_EQ(ui.ui.boxes.back().text, "Do you wish to save with this default name, My Fluorophore?");
    // Both fluor checks come before the file dialog, so a refused plate never gets as far as
    // asking for a name.
    EXPECT_TRUE(ui.ui.dialogs.empty());
    EXPECT_EQ(flags(), (Flags{false, false, true, false}));
}

TEST_F(Workshop, ExitQuestionsWithScriptedAnswers) {
    famPlate();
    // The protocol is asked about first, and a cancel there ends the matter: one question, not
    // two. In the last case No to both lets the exit go on, yet the changed flags stay up, because
    // here No only skips the save.
    struct Case {
        const char* name;
        std::vector<int> answers;
        bool goOn;
        std::size_t questions;
        bool protocolStillChanged;
    } cases[] = {
        {"cancel at the protocol", {mb::IdCancel}, false, 1, true},
        {"no, then cancel at the plate", {mb::IdNo, mb::IdCancel}, false, 2, true},
        {"no to both", {mb::IdNo, mb::IdNo}, true, 2, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        session.workshop.txtEditTOPcolName = "Two.tmo";
        form.SetTMODirtyFlag(true);
        form.SetPTSDirtyFlag(true);
        ui.ui.boxes.clear();
        // Assigning replaces whatever an earlier case left in the queue, so each case answers only
        // with its own script.
        ui.ui.boxAnswers.assign(c.answers.begin(), c.answers.end());
        EXPECT_EQ(form.QuerySaveOnExit(), c.goOn);
        // Fatal on purpose, because the lines below index into the boxes.
        ASSERT_EQ(ui.ui.boxes.size(), c.questions);
        EXPECT_EQ(ui.ui.boxes[0].text,
                  "Changes have been made to the Protocol in the Workshop.  Save changes?");
        if (c.questions > 1) {
            EXPECT_EQ(ui.ui.boxes[1].text,
                      "Changes have been made to the Plate Setup in the Workshop.  Save changes?");
        }
        EXPECT_EQ(form.IsEPFormChanged(), c.protocolStillChanged);
        EXPECT_TRUE(form.IsPSFormChanged());
    }
}

TEST_F(Workshop, LoadingOverAChangedProtocol) {
    struct Case {
        const char* name;
        int answer;
        bool stop;
        bool stillChanged;
    } cases[] = {{"cancel keeps everything", mb::IdCancel, true, true},
                 {"no discards the changes", mb::IdNo, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        session.workshop.txtEditTOPcolName = "Two.tmo";
        form.SetTMODirtyFlag(true);
        ui.ui.boxAnswers = {c.answer};
        // The result reads the other way round from QuerySaveOnExit: true means stop here, false
        // means the load may go ahead. No also lowers the changed flag, since the protocol is
        // about to be replaced.
        EXPECT_EQ(form.QueryAndSaveTOPCol(false), c.stop);
        EXPECT_EQ(form.IsEPFormChanged(), c.stillChanged);
        EXPECT_EQ(form.m_picSaveProtocol.PictureEnabled(), c.stillChanged);
        // The plate is clean throughout this test, so the run buttons follow the protocol's flag
        // alone.
        EXPECT_EQ(RunButtonsEnabled(form), !c.stillChanged);
    }
}

}  // namespace
}  // namespace workshop
