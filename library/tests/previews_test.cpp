// The protocol and plate-setup lists: clicks preview, files that cannot be shown
// leave the last good one selected, and code selections load nothing.
#include "library/frmLibrary.h"

#include "platesetup/plate_edit.h"
#include "platform/files.h"
#include "platform/ui_service.h"
#include "protocol/pcol_session.h"
#include "test_folder.h"

#include <gtest/gtest.h>

#include <cstdio>

namespace library {
namespace {

class Previews : public ::testing::Test {
protected:
    Previews() {
        platform::files::CreateDirectories(folder.file("User1"));
        for (const char* name : {"2Step.tmo", "bad.tmo", "Template.psm", "bad.psm"})
            platform::files::WriteFileAtomic(folder.file(std::string("User1/") + name), "not a document");
        links.protocols = &session;
        links.plates = &plates;
        links.programFolder = folder.path();
        library = std::make_unique<frmLibrary>(links);
        library->Form_Load();
        ui.ui.barLines.clear();
        ui.ui.boxes.clear();
    }
    static std::string Selected(const platform::FileListModel& files) {
        return files.ListIndex() < 0 ? std::string() : files.FileName(files.ListIndex());
    }
    static int Entry(const platform::FileListModel& files, const std::string& name) {
        for (int i = 0; i < files.ListCount(); ++i)
            if (files.FileName(i) == name) return i;
        return -1;
    }

    platform::testing::TempFolder folder;
    platform::ScopedRecordingUi ui;
    protocol::ProtocolSession session;
    platesetup::PlateEditor plates{platesetup::PSDocuments()};
    frmLibrary::Links links;
    std::unique_ptr<frmLibrary> library;
};

TEST_F(Previews, AProtocolThatCannotBeOpenedIsSaidOnTheErrorBar) {
    // A damaged file is named as damaged, with the open's status.
    library->pcol.files.list.UserSelect(Entry(library->pcol.files, "bad.tmo"));
    ASSERT_EQ(ui.ui.barLines.size(), 1u);
    EXPECT_EQ(
        ui.ui.barLines[0].text,
        "Unable to open selected protocol, bad.tmo, because the file is damaged or is not a protocol (error "
        "1061).");
    EXPECT_EQ(ui.ui.barLines[0].type, 1);
    // One that is gone since the list was filled has moved or been deleted.
    ui.ui.barLines.clear();
    const int entry = Entry(library->pcol.files, "2Step.tmo");
    ASSERT_EQ(std::remove(folder.file("User1/2Step.tmo").c_str()), 0);
    library->pcol.files.list.UserSelect(entry);
    ASSERT_EQ(ui.ui.barLines.size(), 1u);
    EXPECT_EQ(ui.ui.barLines[0].text,
              "There was an error in opening the selected protocol. It has either been moved or deleted.");
}

TEST_F(Previews, SelectProtocolInListboxTakesTheListsSpellingAndLoadsNothing) {
    std::string name = "2STEP.TMO";
    library->pcol.files.SetListIndex(-1);
    library->SelectProtocolInListbox(name, true);
    EXPECT_EQ(name, "2Step.tmo");
    EXPECT_EQ(Selected(library->pcol.files), "2Step.tmo");
    EXPECT_FALSE(library->m_bSkipFileListClick);  // the selection's own click took it
    EXPECT_TRUE(ui.ui.barLines.empty());          // nothing was loaded
    // Already selected: the flag is left alone, so the user's next click previews.
    library->SelectProtocolInListbox(name, true);
    EXPECT_FALSE(library->m_bSkipFileListClick);
    std::string missing = "none.tmo";
    library->SelectProtocolInListbox(missing, true);
    EXPECT_EQ(missing, "none.tmo");
    EXPECT_EQ(library->focus, "fillstbxPcolFiles");
}

TEST_F(Previews, TheProtocolFlowsRefreshTheListAfterASave) {
    protocol::ProtocolFileList& list = *library;
    platform::files::WriteFileAtomic(folder.file("User1/New.tmo"), "saved");
    EXPECT_EQ(Entry(library->pcol.files, "New.tmo"), -1);
    list.RefreshProtocolFileList();
    EXPECT_GE(Entry(library->pcol.files, "New.tmo"), 0);
}

// Reading the plate-setup folder again (the Library shown again) lists files
// written meanwhile and keeps the chosen one chosen without loading it again; a
// chosen file that is gone leaves nothing chosen.
TEST_F(Previews, ThePlateListReadAgainKeepsItsChoiceAndLoadsNothing) {
    platform::FileListModel& files = library->ps.files;
    library->m_bSkipFileListClick = true;
    ASSERT_EQ(files.SetListIndex(Entry(files, "bad.psm")), 0);
    ASSERT_EQ(Selected(files), "bad.psm");
    ui.ui.barLines.clear();
    ASSERT_EQ(platform::files::WriteFileAtomic(folder.file("User1/Added.psm"), "written meanwhile"), 0);
    ASSERT_EQ(Entry(files, "Added.psm"), -1);

    library->RefreshPlateFileList();
    EXPECT_EQ(Entry(files, "Added.psm"), 0);
    EXPECT_EQ(Selected(files), "bad.psm");
    EXPECT_FALSE(library->m_bSkipFileListClick);
    // Loading the damaged file would have said so.
    EXPECT_TRUE(ui.ui.barLines.empty());

    ASSERT_EQ(std::remove(folder.file("User1/bad.psm").c_str()), 0);
    library->RefreshPlateFileList();
    EXPECT_EQ(Selected(files), "");
    EXPECT_FALSE(library->m_bSkipFileListClick);
    EXPECT_TRUE(ui.ui.barLines.empty());
}

TEST_F(Previews, APlateSetupThatCannotBeShownLeavesTheLastGoodOneSelected) {
    platform::FileListModel& files = library->ps.files;
    library->m_strLastPSFileName = "Template.psm";
    files.list.UserSelect(Entry(files, "bad.psm"));
    EXPECT_EQ(Selected(files), "Template.psm");
    EXPECT_FALSE(library->m_bSkipFileListClick);
    EXPECT_TRUE(library->flxgrdDyePlateViewVisible);
    EXPECT_EQ(library->m_strLastPSFileName, "Template.psm");
}

TEST_F(Previews, WithTheLastGoodPlateSetupGoneTheTemplateIsTriedOnce) {
    platform::FileListModel& files = library->ps.files;
    library->m_strLastPSFileName = "gone.psm";
    files.list.UserSelect(Entry(files, "bad.psm"));
    // The template failed as well: it stays selected and nothing loops.
    EXPECT_EQ(files.Path(), folder.file("User1"));
    EXPECT_EQ(Selected(files), "Template.psm");
}

}  // namespace
}  // namespace library
