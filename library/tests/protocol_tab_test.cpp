// The View Protocol tab over the shipped defaults: the "Selected Protocol:" banner
// of View Plate Setup follows every good preview, and a protocol that cannot be
// opened leaves the tab on a protocol its buttons can act on, or on none.
#include "library/frmLibrary.h"

#include "defaults_folder.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "protocol/pcol_grid.h"
#include "protocol/pcol_session.h"
#include "protocol/pcol_workshop.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace library {
namespace {

class ProtocolTab : public testing::DefaultsFolderTest {
protected:
    void SetUp() override {
        DefaultsFolderTest::SetUp();
        session.currentUserName = "User1";
        links.protocols = &session;
        links.plates = &plates;
        links.programFolder = platform::paths::ProgramFolder();
        // Two more protocols beside the default, copies of it under other names.
        std::string bytes;
        ASSERT_EQ(platform::files::ReadWholeFile(User("2Step.tmo"), bytes), 0);
        for (const char* name : {"Second.tmo", "Third.tmo"})
            ASSERT_EQ(platform::files::WriteFileAtomic(User(name), bytes), 0);
        library = std::make_unique<frmLibrary>(links);
        // As the program binds it: the loader keeps the list on the shown protocol.
        session.windows.fileList = *library;
        library->Form_Load();
        ASSERT_EQ(library->txtViewPSTOPFileName.caption, "2Step.tmo");
        ui.ui.barLines.clear();
    }
    static std::string User(const std::string& name) {
        return platform::paths::Join(platform::paths::UserFolder(), name);
    }
    void Choose(const std::string& name) {
        platform::FileListModel& files = library->pcol.files;
        for (int i = 0; i < files.ListCount(); ++i)
            if (files.FileName(i) == name) return files.list.UserSelect(i);
        ADD_FAILURE() << name << " is not listed";
    }
    int GridRows() { return protocol::modTOPcolUtils::GetPcolRowCount(session.library.vaSpreadView.grid); }

    frmLibrary::Links links;
    std::unique_ptr<frmLibrary> library;
};

TEST_F(ProtocolTab, TheSelectedProtocolBannerFollowsEachPreview) {
    for (const char* name : {"Second.tmo", "Third.tmo", "2Step.tmo"}) {
        SCOPED_TRACE(name);
        Choose(name);
        EXPECT_EQ(library->txtViewTOPcolName.caption, name);
        EXPECT_EQ(library->txtViewPSTOPFileName.caption, name);
        EXPECT_EQ(library->txtViewPSTOPFileName.text, name);
    }
    EXPECT_TRUE(ui.ui.barLines.empty());
}

// The Workshop saved its protocol as another file and shows it in the Library: the
// banners name it, and the list, chosen again by the banner's name as the
// navigation bar does, stays on it.
TEST_F(ProtocolTab, TheWorkshopsSavedProtocolShownInTheLibraryIsNamedAndListed) {
    session.ep.FilePath = User("Third.tmo");
    session.workshop.txtEditTOPcolName = "Third.tmo";
    protocol::modTOPcolUtils::LoadAndDisplayEPInLibrary(session);
    ASSERT_TRUE(ui.ui.barLines.empty());
    EXPECT_EQ(session.vp.FilePath, User("Third.tmo"));
    EXPECT_EQ(library->txtViewTOPcolName.caption, "Third.tmo");
    EXPECT_EQ(library->txtViewPSTOPFileName.caption, "Third.tmo");
    std::string name = library->txtViewTOPcolName.text;
    library->SelectProtocolInListbox(name, true);
    platform::FileListModel& files = library->pcol.files;
    ASSERT_GE(files.ListIndex(), 0);
    EXPECT_EQ(files.FileName(files.ListIndex()), "Third.tmo");
    EXPECT_EQ(session.vp.FilePath, User("Third.tmo"));
}

TEST_F(ProtocolTab, TheLoadSetsTheGridsColumnWidthsAndHidesTheRampTime) {
    const platform::SpreadModel& grid = session.library.vaSpreadView.grid;
    const std::pair<int, double> widths[] = {{1, 5},  {2, 13}, {3, 7},  {4, 5},  {5, 12}, {6, 6},
                                             {8, 6},  {9, 5},  {10, 8}, {11, 8}, {12, 8}, {13, 5},
                                             {15, 5}, {16, 5}, {17, 5}, {18, 5}, {19, 6}, {20, 5}};
    for (const auto& [col, width] : widths) EXPECT_DOUBLE_EQ(grid.ColWidth(col), width) << col;
    EXPECT_DOUBLE_EQ(grid.RowHeight(0), 20);
    EXPECT_TRUE(grid.ColHidden(7));
    EXPECT_FALSE(grid.ColHidden(2));
}

TEST_F(ProtocolTab, AProtocolThatCannotBeOpenedReopensTheLastGoodOne) {
    Choose("Second.tmo");
    const std::string shown = session.vp.FilePath;
    ASSERT_EQ(std::remove(User("Third.tmo").c_str()), 0);
    Choose("Third.tmo");
    ASSERT_EQ(ui.ui.barLines.size(), 1u);
    EXPECT_EQ(ui.ui.barLines[0].text,
              "There was an error in opening the selected protocol. It has either been moved or deleted.");
    // The shown protocol is open again, so Edit and Print act on it.
    EXPECT_EQ(session.vp.FilePath, shown);
    EXPECT_EQ(library->txtViewTOPcolName.caption, "Second.tmo");
    EXPECT_EQ(library->txtViewPSTOPFileName.caption, "Second.tmo");
    EXPECT_EQ(GridRows(), 3);
    EXPECT_TRUE(library->m_picEditProtocol.enabled);
    EXPECT_TRUE(library->m_picPrintProtocol.enabled);
    platform::FileListModel& files = library->pcol.files;
    ASSERT_GE(files.ListIndex(), 0);
    EXPECT_EQ(files.FileName(files.ListIndex()), "Second.tmo");
    EXPECT_FALSE(library->m_bSkipFileListClick);
}

TEST_F(ProtocolTab, WithTheLastGoodProtocolGoneTooTheTabIsEmptied) {
    Choose("Second.tmo");
    ASSERT_EQ(std::remove(User("Second.tmo").c_str()), 0);
    ASSERT_EQ(std::remove(User("Third.tmo").c_str()), 0);
    Choose("Third.tmo");
    ASSERT_EQ(ui.ui.barLines.size(), 1u);
    EXPECT_EQ(session.vp.FilePath, "");
    EXPECT_EQ(GridRows(), 0);
    EXPECT_FALSE(session.library.gbViewProtocol.Visible());
    EXPECT_EQ(library->txtViewTOPcolName.caption, "");
    EXPECT_EQ(library->txtViewPSTOPFileName.caption, "");
    EXPECT_FALSE(library->m_picEditProtocol.enabled);
    EXPECT_FALSE(library->m_picPrintProtocol.enabled);
    EXPECT_TRUE(library->m_picCreateProtocol.enabled);
    // The next good preview brings the tab and its buttons back.
    library->pcol.files.Refresh();
    Choose("2Step.tmo");
    EXPECT_EQ(library->txtViewTOPcolName.caption, "2Step.tmo");
    EXPECT_EQ(GridRows(), 3);
    EXPECT_TRUE(library->m_picEditProtocol.enabled);
    EXPECT_TRUE(library->m_picPrintProtocol.enabled);
}

}  // namespace
}  // namespace library
