/*
 * Drives the protocol editor without real windows: edit options that show and hide grid columns,
 * stages added to the grid, and protocols loaded, saved and asked about on exit. Grid, session
 * document and data collection tree have to agree, so the stage fixture fills the grid first, then
 * rebuilds the document and then the tree. Message boxes take scripted answers in order and are
 * recorded, as are status bar lines. The file tests write actual files into a test folder, and
 * those that save read the result back through a second document.
 */
#include <gtest/gtest.h>

#include "gradient_fixture.h"
#include "pcol_fixture.h"
#include "platform/files.h"
#include "platform/ui_service.h"
#include "protocol/data_collection.h"
#include "protocol/pcol_options.h"
#include "protocol/pcol_stages.h"
#include "protocol/pcol_workshop.h"
#include "protocol/to_buffer_mngr.h"

#include "kessrin/api.h"

namespace protocol {
namespace {

using namespace modTOPcolUtils;
using testing::FillGrid;
using testing::RowCells;
using testing::Step;
using testing::With;
namespace mb = platform::mb;

// ---------------------------------------------------------------------------
// Edit options

TEST(EditOptions, ColumnsShownHiddenAndRefused) {
    // A false result means that the uncheck was refused and the columns stay in view. The two
    // cases on a used hold column show the effect of force on identical rows: without it column 9
    // stays, with it column 9 goes.
    struct Case {
        const char* name;
        std::vector<RowCells> rows;
        // Needed because columns can serve several options: with 5 and 6 checked, unchecking 6
        // hides column 18 but keeps 19 and 20, which item 5 still uses.
        std::vector<int> checkedBefore;  // items checked (forced) before the call
        std::int16_t item;
        bool checked, force, result;
        // Columns left out of both lists are not checked. A temperature increment on a melt row
        // counts for the melt option alone, so in that case unchecking IncrementTemp succeeds, 15
        // stays for the melt curve and the repeat columns 19 and 20 go.
        std::vector<int> shown, hidden;
    } cases[] = {
        {"hold shown", {}, {}, editopt::InfiniteHold, true, false, true, {9}, {}},
        {"hold in use",
         {With(Step("1", "1", "1", "60", ""), {{pcol::Hold, "1"}})},
         {0},
         0,
         false,
         false,
         false,
         {9},
         {}},
        {"hold forced",
         {With(Step("1", "1", "1", "60", ""), {{pcol::Hold, "1"}})},
         {0},
         0,
         false,
         true,
         true,
         {},
         {9}},
        {"gradient", {}, {}, editopt::Gradient, true, false, true, {11, 12}, {}},
        {"gradient off",
         {Step("1", "1", "1", "60")},
         {1},
         editopt::Gradient,
         false,
         false,
         true,
         {},
         {11, 12}},
        {"increment temperature", {}, {}, editopt::IncrementTemp, true, false, true, {15, 19, 20}, {}},
        {"increment temperature in use",
         {With(Step("1", "40", "1", "60"), {{pcol::PlusTemp, "0.5"}})},
         {3},
         editopt::IncrementTemp,
         false,
         false,
         false,
         {15, 19, 20},
         {}},
        {"increment temperature only on melt rows, melt on",
         {With(Step("1", "1", "1", "60"), {{pcol::MeltCurve, "1"}, {pcol::PlusTemp, "0.5"}})},
         {2, 3},
         editopt::IncrementTemp,
         false,
         false,
         true,
         {13, 15},
         {19, 20}},
        {"decrement time keeps the repeat columns for another option",
         {},
         {5, 6},
         editopt::DecrementTime,
         false,
         false,
         true,
         {17, 19, 20},
         {18}},
        {"melt curve", {}, {}, editopt::MeltCurve, true, false, true, {13, 15, 16}, {14, 19, 20}},
        {"melt curve in use",
         {With(Step("1", "1", "1", "60"), {{pcol::MeltCurve, "1"}, {pcol::PlusTemp, "0.5"}})},
         {2},
         editopt::MeltCurve,
         false,
         false,
         false,
         {13},
         {}},
        {"melt curve off",
         {Step("1", "1", "1", "60")},
         {2},
         editopt::MeltCurve,
         false,
         false,
         true,
         {},
         {13, 14, 15, 16, 19, 20}},
        {"ramping with a rate",
         {Step("1", "1", "1", "60", "00:30", "1.0")},
         {7},
         editopt::Ramping,
         false,
         false,
         false,
         {6},
         {}},
        {"ramping all MAX", {Step("1", "1", "1", "60")}, {7}, editopt::Ramping, false, false, true, {}, {6}},
        {"cycle description never refused",
         {With(Step("1", "1", "1", "60"), {{pcol::CycleName, "Hot"}})},
         {8},
         editopt::CycleDescription,
         false,
         false,
         true,
         {},
         {2}},
        {"unknown item", {}, {}, 12, false, false, true, {}, {}},
    };
    for (const Case& c : cases) {
        platform::ScopedRecordingUi ui;
        ProtocolGridForm form(kWorkshopGrid);
        FillGrid(form.grid, c.rows);
        form.SetEditOptionsForceClearFlag(true);
        for (int item : c.checkedBefore) form.editOptions.SetChecked(item, true);
        form.SetEditOptionsForceClearFlag(false);
        EXPECT_EQ(ShowEditOptionColumns(form, c.item, c.checked, c.force), c.result) << c.name;
        // Ramp cells of MAX count as unused, so column 6 can then be hidden, while a cell of 1.0
        // keeps it in view.
        for (int col : c.shown) EXPECT_FALSE(form.grid.ColHidden(col)) << c.name << " col " << col;
        for (int col : c.hidden) EXPECT_TRUE(form.grid.ColHidden(col)) << c.name << " col " << col;
        // Turning the melt curve on also writes headings into row 0 and sets widths. HowOften is
        // hidden by then yet still reports 6.0, so width and visibility are separate states.
        if (c.item == editopt::MeltCurve && c.checked) {
            EXPECT_EQ(form.grid.Text(pcol::PlusTemp, 0), " + Temp");
            EXPECT_EQ(form.grid.Text(pcol::MinusTemp, 0), " - Temp");
            EXPECT_DOUBLE_EQ(form.grid.ColWidth(pcol::PlusTemp), 5.0);
            EXPECT_DOUBLE_EQ(form.grid.ColWidth(pcol::HowOften), 6.0);
        }
    }
}

TEST(EditOptions, TheListRefusesAnUncheckAndChecksTheItemAgain) {
    platform::ScopedRecordingUi ui;
    ProtocolGridForm form(kWorkshopGrid);
    FillGrid(form.grid, {With(Step("1", "40", "1", "60"), {{pcol::PlusTemp, "0.5"}})});
    form.editOptions.SetChecked(editopt::IncrementTemp, true);
    // Acts as a user's click would: the item is unchecked, the filled column causes a refusal, and
    // the item is checked again.
    form.editOptions.UserToggleCheck(editopt::IncrementTemp);
    EXPECT_TRUE(form.editOptions.Checked(editopt::IncrementTemp));
    ASSERT_EQ(ui.ui.barLines.size(), 1u);
    EXPECT_EQ(ui.ui.barLines[0].text, "Unable to hide option column - column is not empty.");
    EXPECT_EQ(ui.ui.barLines[0].type, 1);
    EXPECT_FALSE(form.grid.ColHidden(pcol::PlusTemp));
    // Clearing all options forces them, whatever the columns hold.
    form.editOptions.SetChecked(editopt::CycleDescription, true);
    ClearEditOptions(form);
    for (int item = 0; item < editopt::Count; ++item) EXPECT_FALSE(form.editOptions.Checked(item)) << item;
    EXPECT_TRUE(form.grid.ColHidden(pcol::PlusTemp));
    EXPECT_TRUE(form.grid.ColHidden(pcol::CycleName));
    // The flag has to be down again, or later unchecks by the user would hide filled columns too.
    EXPECT_FALSE(form.GetEditOptionsForceClearFlag());
    EXPECT_EQ(ui.ui.barLines.size(), 1u);
}

TEST(EditOptions, DisplayedProtocolSetsMeltAndIncrementOptions) {
    platform::ScopedRecordingUi ui;
    ProtocolGridForm form(kWorkshopGrid);
    ThermalTableRec melt = testing::Row(2, 1, 1, 60.0f);
    melt.Flags = 9;
    melt.TempIncrement = 0.5f;
    DisplayTOPcol(testing::DocWithRows({testing::Row(1, 1, 1, 95.0f), melt}), form);
    EXPECT_TRUE(form.editOptions.Checked(editopt::MeltCurve));
    EXPECT_FALSE(form.editOptions.Checked(editopt::IncrementTemp));  // only the melt step needed it
    EXPECT_EQ(form.grid.Text(pcol::MeltCurve, 2), "1");
    EXPECT_FALSE(form.grid.ColHidden(pcol::PlusTemp));
    EXPECT_TRUE(form.grid.ColHidden(pcol::BeginRepeat));
    EXPECT_TRUE(form.grid.ColHidden(pcol::HowOften));
    EXPECT_TRUE(form.grid.ColHidden(pcol::TargetTemp));
}

// ---------------------------------------------------------------------------
// Stages and new protocols

// Rows as "cycle/repeats/step/setpoint" texts.
std::vector<std::string> GridRows(platform::SpreadModel& g) {
    std::vector<std::string> rows;
    // Only used rows are listed, so the blank row that follows them does not appear. A continuing
    // step has empty cycle and repeat cells and reads as two slashes, step, slash and setpoint,
    // which the expected lists spell as adjacent literals that join into one.
    for (int r = 1; r <= GetPcolRowCount(g); ++r)
        rows.push_back(g.Text(pcol::Cycle, r) + "/" + g.Text(pcol::Repeats, r) + "/" + g.Text(pcol::Step, r) +
                       "/" + g.Text(pcol::Setpoint, r));
    return rows;
}

class Stages : public ::testing::Test {
protected:
    // Brings the editor to a consistent starting state. The grid comes first because the document
    // is rebuilt from it, and the document comes before the tree because the tree is drawn from
    // session_.ep.
    void Fill(const std::vector<RowCells>& rows) {
        FillGrid(session_.workshop.vaSpreadEdit.grid, rows);
        session_.workshop.vaSpreadEdit.m_intEPRowCount = static_cast<std::int16_t>(rows.size());
        // The row after the last used one is kept blank and locked as the place to append: three
        // rows lock row 4.
        session_.workshop.vaSpreadEdit.LockEditProtocolSpreadRow(static_cast<std::int16_t>(rows.size() + 1));
        UpdateEPTODocRec(session_);
        DisplayDataCollectionInfo(session_, session_.ep);
    }
    platform::SpreadModel& Grid() { return session_.workshop.vaSpreadEdit.grid; }

    platform::ScopedRecordingUi ui_;
    ProtocolSession session_;
};

TEST_F(Stages, IntoAnEmptyGrid) {
    session_.workshop.vaSpreadEdit.LockEditProtocolSpreadRow(1);
    // The tag carries the number of steps in the new stage as text, here two.
    session_.workshop.picAddStageTag = "2";
    AddStage(session_, 1);
    EXPECT_EQ(GridRows(Grid()), (std::vector<std::string>{"1/1/1/95.0",
                                                          "/"
                                                          "/2/55.0"}));
    EXPECT_EQ(session_.workshop.vaSpreadEdit.m_intEPRowCount, 2);
    // Two used rows and the blank one, which is locked again in its new place.
    EXPECT_EQ(Grid().MaxRows(), 3);
    EXPECT_TRUE(Grid().Format(4, 3).locked);
    EXPECT_EQ(session_.ep.Header.ThermalRowCount, 2);
    EXPECT_EQ(session_.workshop.tvwDataCollection.Count(), 3);
    EXPECT_EQ(Grid().ActiveCol(), pcol::Dwell);
    EXPECT_EQ(session_.workshopSelection.first, 1);
    EXPECT_EQ(session_.workshopSelection.last, 2);
}

TEST_F(Stages, AppendedOnTheBlankRow) {
    Fill({Step("1", "1", "1", "95.0"), Step("2", "40", "1", "95.0"), Step("", "", "2", "60.0")});
    session_.workshop.picAddStageTag = "1";
    AddStage(session_, 4);
    // The stage gets the next cycle number, 3, a single repeat, and the same 60.0 as the row above
    // it.
    EXPECT_EQ(GridRows(Grid()), (std::vector<std::string>{"1/1/1/95.0", "2/40/1/95.0",
                                                          "/"
                                                          "/2/60.0",
                                                          "3/1/1/60.0"}));
    EXPECT_EQ(Grid().Text(pcol::RampRate, 4), "MAX");
    EXPECT_EQ(Grid().Text(pcol::Dwell, 4), "00:30");
    EXPECT_EQ(session_.ep.Header.ThermalRowCount, 4);
    // A row below the blank row changes nothing.
    AddStage(session_, 9);
    EXPECT_EQ(GridRows(Grid()).size(), 4u);
}

TEST_F(Stages, InsertedAtRowOneRenumbersEveryCycle) {
    Fill({Step("1", "1", "1", "95.0"), Step("2", "40", "1", "95.0"), Step("", "", "2", "60.0")});
    session_.epValidated = true;
    session_.workshop.picAddStageTag = "2";
    AddStage(session_, 1);
    // Both old cycles move up by one number, 1 to 2 and 2 to 3, while their repeats and setpoints
    // stay. The new steps open at 25.0 and not at the 95.0 and 55.0 used for an empty grid.
    EXPECT_EQ(GridRows(Grid()), (std::vector<std::string>{"1/1/1/25.0",
                                                          "/"
                                                          "/2/25.0",
                                                          "2/1/1/95.0", "3/40/1/95.0",
                                                          "/"
                                                          "/2/60.0"}));
    EXPECT_FALSE(session_.epValidated);
    EXPECT_EQ(session_.workshopSelection.first, 1);
    EXPECT_EQ(session_.workshopSelection.last, 2);
}

TEST_F(Stages, InsertedMidCycleGoesInFrontOfTheCycle) {
    Fill({Step("1", "1", "1", "95.0"), Step("2", "40", "1", "94.0"), Step("", "", "2", "60.0"),
          Step("", "", "3", "72.0")});
    // A collecting step in cycle 2 moves with its cycle.
    tvwDataCollection_NodeClick(session_, session_.workshop.tvwDataCollection.IndexOf(NodeKey(2, 2)));
    ASSERT_EQ(session_.m_intDataCollectionStage, 2);
    session_.workshop.picAddStageTag = "1";
    // Row 3 lies inside cycle 2. A new stage there would cut the cycle in two, so it is placed at
    // row 2, and the old cycle becomes cycle 3 with its steps together.
    AddStage(session_, 3);
    EXPECT_EQ(GridRows(Grid()), (std::vector<std::string>{"1/1/1/95.0", "2/1/1/94.0", "3/40/1/94.0",
                                                          "/"
                                                          "/2/60.0",
                                                          "/"
                                                          "/3/72.0"}));
    EXPECT_EQ(session_.m_intDataCollectionStage, 3);
    // The flag was at index 2 and has moved to index 3 with its step; the new stage at index 1
    // starts without collection.
    EXPECT_EQ(session_.ep.ThermalRows[3].Flags, 1);  // cycle 3 step 2
    EXPECT_EQ(session_.ep.ThermalRows[1].Flags, 0);
}

TEST_F(Stages, NewProtocol) {
    // An old path is planted so that its removal can be seen: a new protocol belongs to no file
    // yet.
    session_.ep.FilePath = "old.tmo";
    Fill({Step("1", "1", "1", "95.0"), Step("2", "1", "1", "60.0")});
    NewEPProtocol(session_);
    EXPECT_EQ(GridRows(Grid()), (std::vector<std::string>{"1/1/1/95.0",
                                                          "/"
                                                          "/2/55.0",
                                                          "/"
                                                          "/3/72.0"}));
    for (int r = 1; r <= 3; ++r) {
        EXPECT_EQ(Grid().Text(pcol::Dwell, r), "00:30");
        EXPECT_EQ(Grid().Text(pcol::RampRate, r), "MAX");
    }
    EXPECT_EQ(Grid().MaxRows(), 4);
    EXPECT_TRUE(Grid().Format(1, 4).locked);
    EXPECT_EQ(session_.workshop.vaSpreadEdit.m_intEPRowCount, 3);
    EXPECT_EQ(session_.ep.FilePath, "");
    // The new document holds an open buffer of its own, which this test closes on its last line
    // because the fixture does not.
    EXPECT_NE(session_.ep.BufferHandle, 0);
    EXPECT_EQ(session_.ep.Header.ThermalRowCount, 3);
    EXPECT_TRUE(session_.ep.Dirty);
    EXPECT_EQ(session_.workshop.tvwDataCollection.Count(), 4);
    // The cycle's own node comes first, with step 0 in its key, ahead of the three step nodes.
    EXPECT_EQ(session_.workshop.tvwDataCollection.Node(1)->key, "1StageStep0");
    EXPECT_EQ(session_.m_intDataCollectionStage, 0);
    modTOBufferMngr::CloseBuffer(session_.ep.BufferHandle);
}

TEST(StageSelection, AfterDeletes) {
    struct Case {
        // Rows removed above shift the selection up, so 8 to 10 less rows 5 and 6 gives 6 to 8.
        // Removing the selection itself clears it to 0, and removing rows below it changes
        // nothing. A single row taken from its middle also leaves the range as it was.
        std::int16_t first, last, deletedFrom, count, newFirst, newLast;
    } cases[] = {
        {8, 10, 5, 2, 6, 8},
        {8, 10, 8, 3, 0, 0},
        {8, 10, 11, 1, 8, 10},
        {8, 10, 9, 1, 8, 10},
    };
    for (const Case& c : cases) {
        ProtocolSession session;
        session.workshopSelection = {c.first, c.last};
        AdjustEPSelectionAfterDelete(session, c.deletedFrom, c.count);
        EXPECT_EQ(session.workshopSelection.first, c.newFirst);
        EXPECT_EQ(session.workshopSelection.last, c.newLast);
    }
}

// ---------------------------------------------------------------------------
// Names

TEST(ProtocolNames, FileNameRules) {
    // Blanks around a name are tolerated but a name of blanks is refused, as is a leading dot. A
    // leading digit and an extension are allowed.
    const std::pair<const char*, bool> cases[] = {
        {"", false},        {"   ", false},      {"a*b", false},  {"a/b", false},  {"a\\b", false},
        {".hidden", false}, {"  Run 1  ", true}, {"2Step", true}, {"x.tmo", true},
    };
    for (const auto& [name, valid] : cases) EXPECT_EQ(IsFileNameValid(name), valid) << "'" << name << "'";

    ProtocolSession session;
    session.ep.FilePath = "C:\\Parvex\\User1\\2Step.tmo";
    EXPECT_FALSE(IsDifferentFromEPFileName(session, "2Step.tmo"));
    EXPECT_TRUE(IsDifferentFromEPFileName(session, "2step.tmo"));
    // The comparison needs a folder in front of the name. Without one, or with the backslash in
    // first position as below, the same name counts as different.
    session.ep.FilePath = "2Step.tmo";
    EXPECT_TRUE(IsDifferentFromEPFileName(session, "2Step.tmo"));
    session.ep.FilePath = "\\2Step.tmo";
    EXPECT_TRUE(IsDifferentFromEPFileName(session, "2Step.tmo"));

    session.ep.FilePath = "/data/Run.tmo";
    // Paths are compared without regard to case, owners with it: this pair matches, while equal
    // paths whose owners differ in one capital letter do not.
    session.vp.FilePath = "/DATA/run.TMO";
    session.ep.Header.OwnerID = session.vp.Header.OwnerID = "Ann";
    EXPECT_TRUE(IsLibraryPcolInWorkshop(session));
    session.vp.FilePath = session.ep.FilePath;
    session.vp.Header.OwnerID = "ann";
    EXPECT_FALSE(IsLibraryPcolInWorkshop(session));
}

// ---------------------------------------------------------------------------
// Files: the Library view, Save and Save As, exit

class ScriptedWindows : public ProtocolFileList,
                        public SaveAsDialog,
                        public WorkshopPlateSetup,
                        public OpticalDataSaving,
                        public WorkshopTabs {
public:
    // One object answers for all five window interfaces, so a test scripts replies and reads call
    // counts in one place.
    void BindTo(ProtocolSession& session) {
        session.windows.fileList = *this;
        session.windows.saveAs = *this;
        session.windows.plateSetup = *this;
        session.windows.data = *this;
        session.windows.workshopTabs = *this;
    }

    void RefreshProtocolFileList() override { ++refreshes; }
    void RefreshProtocolLists() override { ++refreshes; }
    std::string ProtocolListFolder() override { return listFolder; }
    void ReturnProtocolListsTo(const std::string& folder) override { listFolder = folder; }
    void SelectProtocolInListbox(std::string&, bool) override {}
    SaveAsChoice ShowSaveAsDialog(const SaveAsRequest& request) override {
        requests.push_back(request);
        // As the Library's dialog does, Save moves the Library's lists to its folder.
        if (!choice.fileName.empty()) listFolder = choice.folder;
        return choice;
    }
    bool IsPSFormChanged() override { return psChanged; }
    bool IsPSPlateEmpty() override { return false; }
    bool IsPSFluorListEmpty() override { return psNoFluors; }
    bool GetPTSNameDirtyFlag() override { return false; }
    bool SavePSToFile(bool) override {
        ++psSaves;
        return true;
    }
    bool QueryODMasterRecDirtyState() override { return odDirty; }
    void ClearDAFaultRec() override { ++faultClears; }
    std::int32_t SaveOPDFile(std::string&) override { return 0; }
    std::int32_t QueryOPDFileSaveAs() override { return 0; }
    std::int32_t SaveOPDFileAs() override {
        ++odDialogs;
        // A non-zero status, which the exit code takes as a failed save and so asks whether to
        // leave anyway.
        return 1129;
    }
    void ShowWorkshopTab(std::int16_t tab) override { tabs.push_back(tab); }

    SaveAsChoice choice;
    std::string listFolder;  // where the Library's protocol lists stand
    std::vector<SaveAsRequest> requests;
    int refreshes = 0, psSaves = 0, faultClears = 0, odDialogs = 0;
    bool psChanged = false, psNoFluors = false, odDirty = false;
    std::vector<std::int16_t> tabs;
};

class ProtocolFiles : public testing::GradientFolder {
protected:
    void SetUp() override {
        GradientFolder::SetUp();
        windows_.BindTo(session_);
        session_.currentUserName = "Ann";
    }
    void TearDown() override {
        // Closes buffers by number, whatever a test left open, before the folder is torn down, so
        // that open buffers do not carry over into the next test.
        for (std::int32_t h = 1; h <= 10; ++h) kessrin::Kessrin().TcbCloseBuffer(h);
        GradientFolder::TearDown();
    }
    // A protocol file of two stages, the second collecting, written through the library.
    std::string WriteProtocol(const std::string& name, const std::string& owner) {
        TODocRec doc;
        EXPECT_EQ(modTOBufferMngr::OpenBuffer(doc.BufferHandle, kProtocolBufferType), 0);
        modTOBufferMngr::InitializeTODocRec(doc);
        ProtocolGridForm form(kLibraryGrid);
        FillGrid(form.grid,
                 {Step("1", "1", "1", "95.0"), Step("2", "40", "1", "95.0"), Step("", "", "2", "60.0")});
        RebuildTODocRecFromGrid(doc, form.grid);
        // Set after the rebuild, which fills the thermal rows from the grid. Index 2 is grid row
        // 3, step 2 of cycle 2.
        doc.ThermalRows[2].Flags = 3;
        doc.Header.OwnerID = owner;
        doc.Header.Description = "Two stages";
        doc.Citations = {"First", "Second"};
        doc.Header.CitationCount = 2;
        doc.FilePath = folder_.file(name);
        EXPECT_EQ(modTOBufferMngr::SaveTODocRecAs(doc), 0);
        modTOBufferMngr::CloseBuffer(doc.BufferHandle);
        return doc.FilePath;
    }
    // The Workshop holding a valid, changed protocol under `name`.
    void EditInWorkshop(const std::string& name) {
        // Goes through the Library view as a user would, because the Workshop loads the protocol
        // held there and is given no path.
        ASSERT_EQ(LoadLibraryVP(session_, WriteProtocol(name, "Ann"), name, false, ""), 0);
        ASSERT_EQ(LoadAndDisplayVPInWorkshop(session_), 0);
        // Replaces 60.0; the save tests look for 58.0 at index 2 of the file read back.
        session_.workshop.vaSpreadEdit.grid.SetText(pcol::Setpoint, 3, "58.0");
        // The changed mark is what makes exit and loading ask about saving.
        session_.workshop.tmoDirty = true;
    }
    std::string Bytes(const std::string& path) {
        std::string bytes;
        EXPECT_EQ(platform::files::ReadWholeFile(path, bytes), 0);
        return bytes;
    }

    platform::ScopedRecordingUi ui_;
    // Declared before the session, and so destroyed after it, because the session is bound to this
    // object.
    ScriptedWindows windows_;
    ProtocolSession session_;
};

TEST_F(ProtocolFiles, LibraryShowsAFileAndForgetsAMovedOne) {
    const std::string path = WriteProtocol("Two.tmo", "Bob");
    ASSERT_EQ(LoadLibraryVP(session_, path, "Two.tmo", false, ""), 0);
    EXPECT_EQ(session_.library.txtViewTOPcolName.text, "Two.tmo");
    EXPECT_EQ(session_.library.txtViewTOOwnerID, "Bob");
    EXPECT_EQ(session_.library.txtViewCitations, "First\r\n\r\nSecond");
    EXPECT_EQ(session_.library.txtViewPcolDescription, "Two stages");
    EXPECT_EQ(GridRows(session_.library.vaSpreadView.grid),
              (std::vector<std::string>{"1/1/1/95.0", "2/40/1/95.0",
                                        "/"
                                        "/2/60.0"}));
    EXPECT_FALSE(session_.library.gbViewProtocol.Visible());
    EXPECT_DOUBLE_EQ(session_.library.vaSpreadView.grid.ColWidth(pcol::CycleName), 13);
    EXPECT_EQ(session_.librarySelection.first, 1);

    // A failed open also has to clear the path of the file loaded before, so that the Library no
    // longer points at the earlier protocol.
    EXPECT_EQ(LoadLibraryVP(session_, folder_.file("Moved.tmo"), "Moved.tmo", false, ""),
              kStatusLibraryOpenFailed);
    EXPECT_EQ(session_.vp.FilePath, "");
}

TEST_F(ProtocolFiles, OpenedInTheWorkshop) {
    ASSERT_EQ(LoadLibraryVP(session_, WriteProtocol("Two.tmo", "Bob"), "Two.tmo", false, ""), 0);
    session_.workshop.tmoNameDirty = true;
    EXPECT_TRUE(OpenVPInWorkshop(session_));
    EXPECT_EQ(session_.workshop.txtEditTOPcolName, "Two.tmo");
    EXPECT_EQ(session_.workshop.txtEditTOOwnerID, "Bob");
    EXPECT_EQ(session_.workshop.txtEditCitations, "First\r\n\r\nSecond");
    EXPECT_FALSE(session_.workshop.tmoNameDirty);
    EXPECT_EQ(session_.m_intDataCollectionStage, 2);
    EXPECT_TRUE(session_.m_bRealTimeStepFlag);
    EXPECT_TRUE(IsLibraryPcolInWorkshop(session_));
    // Unsaved changes: Cancel keeps them.
    session_.workshop.tmoDirty = true;
    // Cancel answers the save question, so nothing is loaded and the changed mark stays.
    ui_.ui.boxAnswers = {mb::IdCancel};
    EXPECT_FALSE(OpenVPInWorkshop(session_));
    EXPECT_TRUE(session_.workshop.tmoDirty);
    EXPECT_EQ(ui_.ui.boxes.back().text,
              "Changes have been made to the Protocol in the Workshop.  Save changes?");
    EXPECT_EQ(ui_.ui.boxes.back().title, "Protocol Workshop");
}

TEST_F(ProtocolFiles, SaveWritesTheEditorIntoTheFile) {
    EditInWorkshop("Two.tmo");
    // This text lives in the edit box and the 58.0 in the grid; saving has to gather both into the
    // document before it writes.
    session_.workshop.txtEditPcolDesc = "Changed";
    bool dirty = true;
    ASSERT_EQ(SaveEPProtocol(session_, dirty), 0);
    EXPECT_FALSE(dirty);
    EXPECT_EQ(windows_.refreshes, 1);
    // A separate document is read from disk, so the checks below see the file and not what memory
    // still holds.
    TODocRec back;
    back.FilePath = folder_.file("Two.tmo");
    ASSERT_EQ(modTOBufferMngr::OpenProtocolFile(back), 0);
    EXPECT_EQ(back.Header.Description, "Changed");
    EXPECT_FLOAT_EQ(back.ThermalRows[2].Setpoint, 58.0f);
    EXPECT_EQ(back.ThermalRows[2].Flags, 3);  // the tree's settings
}

TEST_F(ProtocolFiles, SaveAsDeclinedOverwriteKeepsTheOldBytes) {
    const std::string other = WriteProtocol("Other.tmo", "Bob");
    const std::string before = Bytes(other);
    EditInWorkshop("Two.tmo");
    windows_.listFolder = "/library/folder";
    // The name has no extension; .tmo is added before the check for an existing file, as the
    // question with the full path shows.
    windows_.choice = {folder_.path(), "Other"};
    ui_.ui.boxAnswers = {mb::IdNo};
    bool dirty = true;
    EXPECT_EQ(SaveEPProtocolAs(session_, dirty), kStatusOverwriteDeclined);
    EXPECT_TRUE(dirty);
    EXPECT_EQ(Bytes(other), before);
    EXPECT_EQ(ui_.ui.boxes.back().text, "File " + other + " already exists.  OK to overwrite?");
    // The dialog has moved the lists to the test folder by now, so the old folder has to be put
    // back when the overwrite is declined.
    EXPECT_EQ(windows_.listFolder, "/library/folder");
    EXPECT_EQ(session_.ep.FilePath, folder_.file("Two.tmo"));
    ASSERT_EQ(windows_.requests.size(), 1u);
    EXPECT_EQ(windows_.requests[0].caption, " Saving a Protocol");
    EXPECT_EQ(windows_.requests[0].pattern, "*.tmo");
    EXPECT_EQ(windows_.requests[0].fileName, "Two.tmo");
    EXPECT_EQ(windows_.requests[0].folder, folder_.path());
}

TEST_F(ProtocolFiles, SaveAsOverwriteTakesTheNewOwner) {
    WriteProtocol("Other.tmo", "Bob");
    EditInWorkshop("Two.tmo");
    // Differs from the current user, so the save has to change the owner in the document, the edit
    // box and the file.
    session_.ep.Header.OwnerID = "Bob";
    // The extension typed here is replaced, so the target is still Other.tmo.
    windows_.choice = {folder_.path(), "Other.txt"};
    ui_.ui.boxAnswers = {mb::IdYes};
    bool dirty = true;
    ASSERT_EQ(SaveEPProtocolAs(session_, dirty), 0);
    EXPECT_FALSE(dirty);
    EXPECT_EQ(session_.ep.FilePath, folder_.file("Other.tmo"));
    EXPECT_EQ(session_.workshop.txtEditTOOwnerID, "Ann");
    EXPECT_EQ(session_.workshop.txtEditTOPcolName, "Other.tmo");
    EXPECT_EQ(windows_.listFolder, folder_.path());
    TODocRec back;
    back.FilePath = folder_.file("Other.tmo");
    ASSERT_EQ(modTOBufferMngr::OpenProtocolFile(back), 0);
    EXPECT_EQ(back.Header.OwnerID, "Ann");
}

TEST_F(ProtocolFiles, SaveAsRefusalsLeaveTheProtocolUnsaved) {
    const std::string other = WriteProtocol("Locked.tmo", "Bob");
    ASSERT_EQ(platform::files::SetReadOnly(other, true), 0);
    EditInWorkshop("Two.tmo");
    bool dirty = true;
    // Read-only target.
    windows_.choice = {folder_.path(), "Locked"};
    // A read-only target is refused outright: no answer to an overwrite question is scripted here.
    EXPECT_EQ(SaveEPProtocolAs(session_, dirty), kStatusFileAccess);
    EXPECT_EQ(ui_.ui.boxes.back().text, "This file is Read Only.  Save to a different filename.");
    EXPECT_TRUE(dirty);
    // Cancelled dialog.
    windows_.choice = {folder_.path(), ""};
    EXPECT_EQ(SaveEPProtocolAs(session_, dirty), kStatusSaveAsCancelled);
    // A save that fails: the document keeps its path and owner.
    session_.ep.Header.OwnerID = "Bob";
    // The folder does not exist, so the write fails, and the document has to end up with its
    // former path and owner rather than those of the attempted copy.
    windows_.choice = {folder_.file("no such folder"), "New"};
    EXPECT_NE(SaveEPProtocolAs(session_, dirty), 0);
    EXPECT_TRUE(dirty);
    EXPECT_EQ(session_.ep.FilePath, folder_.file("Two.tmo"));
    EXPECT_EQ(session_.ep.Header.OwnerID, "Bob");
    EXPECT_NE(ui_.ui.boxes.back().text.find("could not be saved."), std::string::npos);
}

TEST_F(ProtocolFiles, SaveAsForUser1StartsInItsFolder) {
    EditInWorkshop("Two.tmo");
    session_.currentUserName = "User1";
    bool dirty = true;
    // The result is not checked: no choice is scripted, so the dialog counts as cancelled, and the
    // folder it was offered is what matters.
    SaveEPProtocolAs(session_, dirty);
    ASSERT_EQ(windows_.requests.size(), 1u);
    EXPECT_EQ(windows_.requests[0].folder, platform::paths::UserFolder());
}

TEST_F(ProtocolFiles, ExitWithAnIncompleteProtocol) {
    session_.workshop.tmoDirty = true;
    FillGrid(session_.workshop.vaSpreadEdit.grid, {Step("1", "1", "1", "95.0")});  // no data analysis
    // Answers in order: save the changes, acknowledge that the protocol is incomplete, do not go
    // on with the exit.
    ui_.ui.boxAnswers = {mb::IdYes, mb::IdOK, mb::IdNo};
    EXPECT_FALSE(QuerySaveOnExit(session_));
    ASSERT_EQ(ui_.ui.boxes.size(), 3u);
    EXPECT_EQ(ui_.ui.boxes[1].text,
              "Unable to Save: The protocol in the workshop has has incorrect or incomplete data.");
    EXPECT_EQ(ui_.ui.boxes[2].text, "Could not save protocol.  Continue with exit?");
    EXPECT_EQ(ui_.ui.boxes[2].style, mb::YesNo);
}

TEST_F(ProtocolFiles, ExitSavesAChangedProtocolThenAsksOnlyWhatMatters) {
    EditInWorkshop("Two.tmo");
    windows_.psChanged = true;
    windows_.psNoFluors = true;  // a plate setup without fluors is dropped without a question
    windows_.odDirty = true;
    // Two answers are enough, since the plate setup raises no question. The first saves the
    // protocol and the second accepts leaving without the optical data.
    ui_.ui.boxAnswers = {mb::IdYes, mb::IdYes};
    EXPECT_TRUE(QuerySaveOnExit(session_));
    ASSERT_EQ(ui_.ui.boxes.size(), 2u);
    EXPECT_EQ(ui_.ui.boxes[0].text, "Changes have been made to the Protocol in the Workshop.  Save changes?");
    EXPECT_EQ(ui_.ui.boxes[1].text, "Could not save Optical Data File.  Continue with exit?");
    EXPECT_FALSE(session_.workshop.tmoDirty);
    EXPECT_EQ(windows_.psSaves, 0);
    EXPECT_EQ(windows_.odDialogs, 1);
    EXPECT_EQ(windows_.faultClears, 1);
    TODocRec back;
    back.FilePath = folder_.file("Two.tmo");
    ASSERT_EQ(modTOBufferMngr::OpenProtocolFile(back), 0);
    EXPECT_FLOAT_EQ(back.ThermalRows[2].Setpoint, 58.0f);
}

TEST_F(ProtocolFiles, ExitStopsOnCancelOrNo) {
    session_.workshop.tmoDirty = true;
    ui_.ui.boxAnswers = {mb::IdCancel};
    EXPECT_FALSE(QuerySaveOnExit(session_));
    windows_.psChanged = true;
    // No to the protocol moves on to the plate setup, where Cancel still stops the exit.
    ui_.ui.boxAnswers = {mb::IdNo, mb::IdCancel};
    EXPECT_FALSE(QuerySaveOnExit(session_));
    EXPECT_EQ(ui_.ui.boxes.back().text,
              "Changes have been made to the Plate Setup in the Workshop.  Save changes?");
    // The protocol is asked about again, since an exit stopped after No has left its changed mark
    // in place. Had the mark been cleared, No would answer the plate question and nothing would be
    // saved.
    ui_.ui.boxAnswers = {mb::IdNo, mb::IdYes};
    EXPECT_TRUE(QuerySaveOnExit(session_));
    EXPECT_EQ(windows_.psSaves, 1);
}

TEST_F(ProtocolFiles, AnIncompleteProtocolAsksBeforeLoadingFromTheLibrary) {
    ASSERT_EQ(LoadLibraryVP(session_, WriteProtocol("Two.tmo", "Ann"), "Two.tmo", false, ""), 0);
    session_.workshop.tmoDirty = true;
    session_.workshop.txtEditTOPcolName = "Draft";
    // A single step without data analysis cannot pass the save check, so the Yes to saving leads
    // to the second question.
    FillGrid(session_.workshop.vaSpreadEdit.grid, {Step("1", "1", "1", "95.0")});
    ui_.ui.boxAnswers = {mb::IdYes, mb::IdNo};
    EXPECT_FALSE(OpenVPInWorkshop(session_));
    EXPECT_EQ(
        ui_.ui.boxes.back().text,
        "Unable to save protocol in Workshop - it is incorrect or incomplete. Continue loading protocol from "
        "the Library into the Workshop?");
    // Tab 1 has been shown once by the time the load is given up, and the unsaved edits are kept.
    EXPECT_EQ(windows_.tabs, std::vector<std::int16_t>{1});
    EXPECT_TRUE(session_.workshop.tmoDirty);
}

}  // namespace
}  // namespace protocol
