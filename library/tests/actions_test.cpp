// The Library's protocol actions over a program folder with its default files:
// Edit and Create put a protocol into the Workshop, Print prints the shown grid,
// Run refuses what cannot run; no action works on a protocol that is not shown.
#include "library/frmLibrary.h"

#include "catalog_fixture.h"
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

#include <cstdlib>
#include <string>
#include <vector>

namespace library {
namespace {

class RecordingWorkshop final : public LibraryWorkshop {
public:
    bool IsEPFormChanged() override { return changed; }
    bool QueryAndSaveTOPCol(bool custom) override {
        calls.push_back(custom ? "QueryAndSaveTOPCol custom" : "QueryAndSaveTOPCol");
        return cancel;
    }
    void SetTMODirtyFlag(bool dirty) override { calls.push_back(dirty ? "dirty" : "clean"); }
    void SetTMONameChangedFlag(bool on) override { calls.push_back(on ? "name changed" : "name kept"); }
    void SetEditOpMode(std::int16_t mode) override { calls.push_back("mode " + std::to_string(mode)); }
    void ShowWorkshop(std::int16_t tab) override { calls.push_back("show " + std::to_string(tab)); }
    void PrepareRunFromLibrary() override { calls.push_back("prepare run"); }
    bool changed = false;
    bool cancel = false;
    std::vector<std::string> calls;
};

class RecordingPrinter final : public platesetup::SheetOutput {
public:
    void CopyToClipboard(const platform::SpreadModel&, const platform::CellBlock&) override {}
    void Print(const platform::SpreadModel& sheet) override {
        printed = sheet.print;
        ++prints;
    }
    platform::SpreadPrintSettings printed;
    int prints = 0;
};

class Actions : public catalog_testing::RegistryTest {
protected:
    void SetUp() override {
        seedDefaults();
        ::setenv("PARVEX_HOME", (home.path() + "/Parvex").c_str(), 1);
        ASSERT_EQ(platform::paths::EnsureProgramFolder(), 0);
        platesetup::modPSUtils::InitializeWellInfoArray(docs.EPSWellInfo);
        platesetup::modPSUtils::InitializeWellInfoArray(docs.VPSWellInfo);
        session.currentUserName = "User1";
        links.protocols = &session;
        links.plates = &plates;
        links.programFolder = platform::paths::ProgramFolder();
        library = std::make_unique<frmLibrary>(links);
        library->BindWorkshop(workshop);
        library->BindPrinter(printer);
        library->Form_Load();
        ASSERT_EQ(session.library.txtViewTOPcolName, "2Step.tmo");
        ui.ui.boxes.clear();
        ui.ui.barLines.clear();
    }
    void TearDown() override {
        for (std::int32_t h = 1; h <= 10; ++h) kessrin::Kessrin().TcbCloseBuffer(h);
        ::unsetenv("PARVEX_HOME");
    }

    platform::testing::TempFolder home;
    protocol::ProtocolSession session;
    platesetup::PlateSetupDocuments docs;
    platesetup::PlateEditor plates{docs};
    frmLibrary::Links links;
    RecordingWorkshop workshop;
    RecordingPrinter printer;
    std::unique_ptr<frmLibrary> library;
};

TEST_F(Actions, EditPutsTheShownProtocolIntoTheWorkshop) {
    protocol::modTOPcolUtils::NewEPProtocol(session);
    library->m_picEditProtocol_Click();
    EXPECT_EQ(workshop.calls, (std::vector<std::string>{"mode 0", "show 1"}));
    EXPECT_EQ(session.workshop.txtEditTOPcolName, "2Step.tmo");
    EXPECT_EQ(protocol::modTOPcolUtils::GetPcolRowCount(session.workshop.vaSpreadEdit.grid), 3);
}

TEST_F(Actions, CreateStartsACustomProtocolOrStopsWhenTheUserCancels) {
    session.workshop.txtEditCitations = "old notes";
    workshop.changed = true;
    workshop.cancel = true;
    library->m_picCreateProtocol_Click();
    EXPECT_EQ(workshop.calls, (std::vector<std::string>{"QueryAndSaveTOPCol custom"}));
    EXPECT_EQ(session.workshop.txtEditCitations, "old notes");

    workshop.calls.clear();
    workshop.cancel = false;
    library->m_picCreateProtocol_Click();
    EXPECT_EQ(workshop.calls, (std::vector<std::string>{"QueryAndSaveTOPCol custom", "clean", "mode 0",
                                                        "show 1", "dirty", "name changed"}));
    EXPECT_EQ(session.workshop.txtEditTOPcolName, "Custom.tmo");
    EXPECT_EQ(session.workshop.txtEditTOOwnerID, "User1");
    EXPECT_EQ(session.workshop.txtEditCitations, "");
    EXPECT_EQ(protocol::modTOPcolUtils::GetPcolRowCount(session.workshop.vaSpreadEdit.grid), 3);
    EXPECT_FALSE(plates.workshop.psChanged);
}

TEST_F(Actions, PrintPrintsTheWholeGridLandscapeUnderTheProtocolsName) {
    library->m_picPrintProtocol_Click();
    ASSERT_EQ(printer.prints, 1);
    EXPECT_EQ(printer.printed.header, "2Step.tmo");
    EXPECT_FALSE(printer.printed.useDataMax);
    EXPECT_EQ(printer.printed.orientation, 2);
}

TEST_F(Actions, NothingActsOnAProtocolThatIsNotShown) {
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
    EXPECT_NE(rc, 0);
    EXPECT_TRUE(workshop.calls.empty());
}

}  // namespace
}  // namespace library
