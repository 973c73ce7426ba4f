// The Library's protocol actions over a program folder with its default files:
// Edit and Create put a protocol into the Workshop, Print prints the shown grid,
// Run refuses what cannot run; no action works on a protocol that is not shown.
#include "library/frmLibrary.h"

#include "defaults_folder.h"
#include "hand_over_fixture.h"
#include "kessrin/api.h"
#include "platesetup/plate_edit.h"
#include "platesetup/ps_utils.h"
#include "platform/paths.h"
#include "protocol/pcol_grid.h"
#include "protocol/pcol_lookups.h"
#include "protocol/pcol_session.h"
#include "protocol/pcol_stages.h"
#include "test_folder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace library {
namespace {

// Stands in for the Workshop: the calls that change something are logged as text in `calls`, so a
// test can compare both which ones were made and their order. The two questions about unsaved
// changes are answered from fields and leave no entry, so an empty log means that nothing was
// changed or shown, not that nothing was asked.
class RecordingWorkshop final : public LibraryWorkshop {
public:
    bool IsEPFormChanged() override { return changed; }
    bool QueryAndSaveTOPCol(bool custom) override {
        calls.push_back(custom ? "QueryAndSaveTOPCol custom" : "QueryAndSaveTOPCol");
        // True stands for a user who cancelled; Create Protocol must then stop with this call as
        // its last.
        return cancel;
    }
    void SetTMODirtyFlag(bool dirty) override { calls.push_back(dirty ? "dirty" : "clean"); }
    void SetTMONameChangedFlag(bool on) override { calls.push_back(on ? "name changed" : "name kept"); }
    void SetEditOpMode(std::int16_t mode) override { calls.push_back("mode " + std::to_string(mode)); }
    void ShowWorkshop(std::int16_t tab) override { calls.push_back("show " + std::to_string(tab)); }
    void PrepareRunFromLibrary() override { calls.push_back("prepare run"); }
    void PrepareEndPointRun() override { calls.push_back("prepare end point run"); }
    bool IsPSFormChanged() override { return plateChanged; }
    void SetPTSDirtyFlag(bool dirty) override { calls.push_back(dirty ? "plate dirty" : "plate clean"); }
    bool SavePSToFile(bool loadInLibrary) override {
        calls.push_back(loadInLibrary ? "save plate, show in Library" : "save plate");
        // False plays a save that failed, which makes Create Plate ask a second question.
        return saves;
    }
    void DisableSavePlate() override { calls.push_back("no plain save"); }
    bool changed = false;
    bool cancel = false;
    bool plateChanged = false;
    bool saves = true;
    std::vector<std::string> calls;
};

// Keeps what the Library hands to the printer and the clipboard: the copied block, the print
// settings and a count of prints. Only the latest of each is held, so a test checks `prints`
// before it reads `printed`.
class RecordingPrinter final : public platesetup::SheetOutput {
public:
    void CopyToClipboard(const platform::SpreadModel&, const platform::CellBlock& block) override {
        copied = block;
    }
    platform::CellBlock copied;
    void Print(const platform::SpreadModel& sheet) override {
        // The settings are copied during the call, so later changes to the sheet do not alter what
        // the test sees.
        printed = sheet.print;
        ++prints;
    }
    platform::SpreadPrintSettings printed;
    int prints = 0;
};

using Instrument = testing::ScriptedInstrument;

class Actions : public testing::DefaultsFolderTest {
protected:
    // The base step comes first because it points PARVEX_HOME at the temporary folder and fills
    // it; the program folder is read from there afterwards. The links are complete before the form
    // is built from them, and the Workshop and printer are bound before Form_Load runs.
    void SetUp() override {
        DefaultsFolderTest::SetUp();
        session.currentUserName = "User1";
        links.protocols = &session;
        links.plates = &plates;
        links.instrument = &instrument;
        links.programFolder = platform::paths::ProgramFolder();
        library = std::make_unique<frmLibrary>(links);
        library->BindWorkshop(workshop);
        library->BindPrinter(printer);
        library->Form_Load();
        // The tests rely on 2Step.tmo being shown after loading; a fatal failure here keeps the
        // test body from running on another protocol.
        ASSERT_EQ(session.library.txtViewTOPcolName.text, "2Step.tmo");
        // Messages from loading are dropped, so that the counts in a test cover only its own
        // actions.
        ui.ui.boxes.clear();
        ui.ui.barLines.clear();
    }
    frmLibrary::Links links;
    Instrument instrument;
    RecordingWorkshop workshop;
    RecordingPrinter printer;
    // Built in SetUp, once the program folder exists. Declared last, it is destroyed first, while
    // the instrument, Workshop and printer it was given are still there.
    std::unique_ptr<frmLibrary> library;
};

TEST_F(Actions, EditPutsTheShownProtocolIntoTheWorkshop) {
    protocol::modTOPcolUtils::NewEPProtocol(session);
    library->m_picEditProtocol_Click();
    // No save question is logged, since `changed` is false by default. Mode 0 must be set before
    // tab 1 is shown.
    EXPECT_EQ(workshop.calls, (std::vector<std::string>{"mode 0", "show 1"}));
    EXPECT_EQ(session.workshop.txtEditTOPcolName, "2Step.tmo");
    EXPECT_EQ(protocol::modTOPcolUtils::GetPcolRowCount(session.workshop.vaSpreadEdit.grid), 3);
}

TEST_F(Actions, CreateStartsACustomProtocolOrStopsWhenTheUserCancels) {
    session.workshop.txtEditCitations = "old notes";
    session.workshop.txtEditPcolDesc = "old description";
    workshop.changed = true;
    workshop.cancel = true;
    library->m_picCreateProtocol_Click();
    // The single entry shows that the cancel is obeyed before the mode, the tab or the texts are
    // touched.
    EXPECT_EQ(workshop.calls, (std::vector<std::string>{"QueryAndSaveTOPCol custom"}));
    EXPECT_EQ(session.workshop.txtEditCitations, "old notes");
    EXPECT_EQ(session.workshop.txtEditPcolDesc, "old description");

    workshop.calls.clear();
    workshop.cancel = false;
    library->m_picCreateProtocol_Click();
    // The order matters: the protocol is marked clean ahead of the switch and dirty after tab 1 is
    // shown, so the new custom protocol ends up counting as unsaved.
    EXPECT_EQ(workshop.calls, (std::vector<std::string>{"QueryAndSaveTOPCol custom", "clean", "mode 0",
                                                        "show 1", "dirty", "name changed"}));
    EXPECT_EQ(session.workshop.txtEditTOPcolName, "Custom.tmo");
    EXPECT_EQ(session.workshop.txtEditTOOwnerID, "User1");
    EXPECT_EQ(session.workshop.txtEditCitations, "");
    EXPECT_EQ(session.workshop.txtEditPcolDesc, "");
    EXPECT_EQ(protocol::modTOPcolUtils::GetPcolRowCount(session.workshop.vaSpreadEdit.grid), 3);
    // Creating a protocol must not mark the plate setup in the Workshop as changed.
    EXPECT_FALSE(plates.workshop.psChanged);
}

TEST_F(Actions, PrintPrintsTheWholeGridLandscapeUnderTheProtocolsName) {
    library->m_picPrintProtocol_Click();
    ASSERT_EQ(printer.prints, 1);
    EXPECT_EQ(printer.printed.header, "2Step.tmo");
    // The name loses its extension and gains a word: 2Step.tmo gives "2Step Protocol", while the
    // header keeps the full file name.
    EXPECT_EQ(printer.printed.fileName, "2Step Protocol");
    EXPECT_FALSE(printer.printed.useDataMax);
    EXPECT_EQ(printer.printed.orientation, 2);
}

TEST_F(Actions, NothingActsOnAProtocolThatIsNotShown) {
    // Only the path is emptied; the name box still reads 2Step.tmo. It is therefore the path that
    // decides whether a protocol counts as shown.
    session.vp.FilePath.clear();
    library->m_picEditProtocol_Click();
    library->m_picPrintProtocol_Click();
    EXPECT_EQ(library->InitiateRunFromLibrary(), kStatusCannotOpen);
    EXPECT_TRUE(workshop.calls.empty());
    EXPECT_EQ(printer.prints, 0);
}

TEST_F(Actions, ARefusedRunLeavesTheLibraryShown) {
    // No run INI files in a new program folder: the run checks refuse.
    const std::int32_t rc = library->InitiateRunFromLibrary();
    // Which status comes back is left open; the test needs a refusal that reaches neither the run
    // preparation nor a change of tab.
    EXPECT_NE(rc, 0);
    EXPECT_TRUE(workshop.calls.empty());
}

TEST_F(Actions, EditPlatePutsTheShownPlateSetupIntoTheWorkshopUnderItsName) {
    // Values that differ from the shown plate setup, so the checks below pass only if Edit Plate
    // overwrites them.
    plates.workshop.txtEditPSFileName = "Other.psm";
    plates.workshop.txtEditPSOwnerID = "Someone";
    library->m_picEditPlate_Click();
    EXPECT_EQ(workshop.calls, (std::vector<std::string>{"show 2"}));
    EXPECT_EQ(plates.workshop.txtEditPSFileName, "Template.psm");
    EXPECT_EQ(plates.workshop.txtEditTOPColPSFileName, "Template.psm");
    EXPECT_EQ(plates.workshop.txtEditPSOwnerID, plates.library.txtViewPSOwnerID);
    EXPECT_FALSE(plates.workshop.psChanged);
}

// Create Plate over unsaved Workshop changes: the answers to the save question,
// a save that fails and the question whether to go on.
TEST_F(Actions, CreatePlateFollowsTheAnswersAboutTheWorkshopsUnsavedPlateSetup) {
    // The calls that end each path on which a plate is created; `with` puts the calls of the save
    // question ahead of them.
    const std::vector<std::string> created = {"show 2", "plate dirty", "no plain save"};
    auto with = [&](std::vector<std::string> first) {
        first.insert(first.end(), created.begin(), created.end());
        return first;
    };
    // `answers` are given to the message boxes in turn, and `saves` is the result of the save.
    // `createsCustom` tells whether the name becomes Custom.psm or stays Mine.psm.
    struct Case {
        const char* name;
        bool changed;
        std::vector<int> answers;
        bool saves;
        std::vector<std::string> calls;
        bool createsCustom;
    };
    // A failed save leaves out "plate clean". In "save failed, stop" the user answers Yes, the
    // save returns false, and No to the second question shows tab 2 with the old plate still in
    // it. In "save failed, go on" the second Yes leads straight to the three creating calls.
    const Case cases[] = {
        {"unchanged", false, {}, true, created, true},
        {"cancel", true, {platform::mb::IdCancel}, true, {}, false},
        {"no", true, {platform::mb::IdNo}, true, with({"plate clean"}), true},
        {"saved",
         true,
         {platform::mb::IdYes},
         true,
         with({"save plate, show in Library", "plate clean"}),
         true},
        {"save failed, stop",
         true,
         {platform::mb::IdYes, platform::mb::IdNo},
         false,
         {"save plate, show in Library", "show 2"},
         false},
        {"save failed, go on",
         true,
         {platform::mb::IdYes, platform::mb::IdYes},
         false,
         with({"save plate, show in Library"}),
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one fixture, so the logs, flags, answers and plate name are set afresh
        // each time round.
        workshop.calls.clear();
        ui.ui.boxes.clear();
        workshop.plateChanged = c.changed;
        workshop.saves = c.saves;
        ui.ui.boxAnswers.assign(c.answers.begin(), c.answers.end());
        plates.workshop.txtEditPSFileName = "Mine.psm";
        library->m_picCreatePlate_Click();
        EXPECT_EQ(workshop.calls, c.calls);
        EXPECT_EQ(plates.workshop.txtEditPSFileName, c.createsCustom ? "Custom.psm" : "Mine.psm");
        // As many boxes as answers: an unchanged plate raises none, and the second question comes
        // only after a failed save.
        EXPECT_EQ(ui.ui.boxes.size(), c.answers.size());
        if (c.answers.size() == 2) {
            EXPECT_EQ(ui.ui.boxes[1].text, "Continue creating custom plate setup?");
        }
    }
}

TEST_F(Actions, TheQuantitiesSheetIsCopiedWholeAndPrintedUnderThePlateAndFluor) {
    library->m_picCopyToClipboard_Click();
    const platform::SpreadModel& sheet = plates.library.vaSpreadVPSQuantitiesIDs;
    // The block starts at column 0 and row 0 rather than 1, and runs to column 12 and row 24.
    EXPECT_EQ(printer.copied.col, 0);
    EXPECT_EQ(printer.copied.row, 0);
    EXPECT_EQ(printer.copied.col2, 12);
    EXPECT_EQ(printer.copied.row2, 24);
    // Copying also leaves the block selected on the sheet. The check comes first because the next
    // line dereferences the optional.
    ASSERT_TRUE(sheet.Selection().has_value());
    EXPECT_EQ(sheet.Selection()->row2, 24);

    library->m_picPrintSpread_Click();
    ASSERT_EQ(printer.prints, 1);
    EXPECT_EQ(printer.printed.header, "Quantities/Identifiers: Template.psm FAM-490");
    // Built from the same parts as the header, but without the .psm extension and with the kind of
    // sheet at the end.
    EXPECT_EQ(printer.printed.fileName, "Template FAM-490 Quantities");
    EXPECT_EQ(printer.printed.jobName, printer.printed.header);
    EXPECT_EQ(printer.printed.command, "Print in the Library");
    EXPECT_TRUE(printer.printed.border && printer.printed.colHeaders && printer.printed.rowHeaders &&
                printer.printed.grid);
    EXPECT_FALSE(printer.printed.useDataMax);
    EXPECT_EQ(printer.printed.orientation, 2);
}

TEST_F(Actions, ARefusedEndPointRunLeavesTheLibraryShown) {
    // The well masks a run needs removed from the program folder: the run checks refuse.
    ASSERT_EQ(std::remove(platform::paths::Join(platform::paths::IniFolder(), "Mask96.ini").c_str()), 0);
    const std::string refusal = "Unable to run - missing ini file.  Mask96.ini file cannot be found.";
    // Unlike the protocol run, this refusal still returns 0; it can be seen only in the status bar
    // line and the untouched Workshop.
    EXPECT_EQ(library->InitiateEPRunFromLibrary(), 0);
    EXPECT_TRUE(workshop.calls.empty());
    ASSERT_EQ(ui.ui.barLines.size(), 1u);
    EXPECT_EQ(ui.ui.barLines[0].text, refusal);
    library->m_picRunPlate_Click();
    EXPECT_TRUE(workshop.calls.empty());
    // Run Plate meets the same check and adds a second line, as the first is not cleared in
    // between.
    ASSERT_EQ(ui.ui.barLines.size(), 2u);
    EXPECT_EQ(ui.ui.barLines[1].text, refusal);
}

// A click on a grid row selects its cycle in the grid; the header row and the
// rows below the protocol change nothing.
TEST_F(Actions, AGridClickSelectsTheCycleOfItsRow) {
    auto selected = [&] {
        return std::vector<std::int16_t>{session.librarySelection.first, session.librarySelection.last};
    };
    // The preview selected the first cycle.
    ASSERT_EQ(selected(), (std::vector<std::int16_t>{1, 1}));
    library->vaSpreadView_Click(1, 0);
    // 2Step.tmo has three rows, so row 4 is the first one below the protocol.
    library->vaSpreadView_Click(1, 4);
    EXPECT_EQ(selected(), (std::vector<std::int16_t>{1, 1}));
    platform::SpreadModel& grid = session.library.vaSpreadView.grid;
    // Goes through the grid's own click, which also proves that the form listens to it. Row 3
    // belongs to the cycle of rows 2 to 3, so both are selected.
    grid.UserClick(2, 3);
    EXPECT_EQ(selected(), (std::vector<std::int16_t>{2, 3}));
    library->vaSpreadView_Click(1, 1);
    EXPECT_EQ(selected(), (std::vector<std::int16_t>{1, 1}));
    // A gradient step that is not in the grid changes nothing.
    session.library.gbViewProtocol.StepChanged.Raise(0, 9, 9);
    EXPECT_EQ(selected(), (std::vector<std::int16_t>{1, 1}));
    // A step that is in the grid selects its whole cycle, the same rows 2 to 3 as the click on row
    // 3.
    session.library.gbViewProtocol.StepChanged.Raise(0, 2, 2);
    EXPECT_EQ(selected(), (std::vector<std::int16_t>{2, 3}));
}

// A plate setup shown enables Edit Plate, and the two runs only when the
// instrument can run; the run code's switches reach the Library's run buttons.
TEST_F(Actions, AShownPlateSetupEnablesEditAndTheRunsWhenTheInstrumentCanRun) {
    struct Case {
        bool running, remote, runs;
    };
    // Looked up by name, so the test does not depend on the order of the file list; -1 means not
    // found and stops the test below.
    const int entry = [&] {
        for (int i = 0; i < library->ps.files.ListCount(); ++i)
            if (library->ps.files.FileName(i) == "Template.psm") return i;
        return -1;
    }();
    ASSERT_GE(entry, 0);
    // Runs are expected only with no protocol running and the instrument in remote; the second and
    // third cases each break one of these conditions.
    for (const Case& c : {Case{false, true, true}, Case{true, true, false}, Case{false, false, false}}) {
        instrument.running = c.running;
        instrument.remote = c.remote;
        // Everything starts switched off, so a button found enabled was enabled by showing the
        // plate setup.
        for (const char* name : {"m_picRunProtocol", "m_picRunPlate", "m_picVPSRunEndPoint", "m_picBeginRun"})
            library->SetRunButtonEnabled(name, false);
        library->m_picEditPlate.enabled = false;
        // Deselects the entry, so that each case picks the template anew.
        library->ps.files.SetListIndex(-1);
        library->ps.files.list.UserSelect(entry);
        EXPECT_TRUE(library->m_picEditPlate.enabled);
        EXPECT_EQ(library->m_picRunProtocol.enabled, c.runs);
        EXPECT_EQ(library->m_picRunPlate.enabled, c.runs);
        // Showing a plate setup leaves the end-point button alone; it follows the switch used
        // below.
        EXPECT_FALSE(library->m_picVPSRunEndPoint.enabled);
    }
    library->SetRunButtonEnabled("m_picVPSRunEndPoint", true);
    library->SetRunButtonEnabled("m_picBeginRun", true);
    EXPECT_TRUE(library->m_picVPSRunEndPoint.enabled);
}

}  // namespace
}  // namespace library
