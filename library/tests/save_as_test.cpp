// The Save As dialog: picking a folder and a name, refusing a bad name, and
// moving the Library's list of the kind saved.
#include "library/frmSaveAs.h"

#include "platform/files.h"
#include "platform/ui_service.h"
#include "test_folder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <string>
#include <utility>

namespace library {
namespace {

// Runs the Save As dialog against a temporary program folder, on its own, tied to a Library, and
// through the service that shows it and returns the choice. The fixture writes the files first,
// then loads the Library and the dialog, so that their lists find something. A test sets up the
// dialog, acts as the user on its folder list, file list or name box, and presses Save or Cancel.
// Results are read from the name box, the visible flag, the count of hides and the recorded status
// bar lines.
class SaveAs : public ::testing::Test {
protected:
    SaveAs() {
        for (const char* sub : {"User1", "Runs"}) platform::files::CreateDirectories(folder.file(sub));
        for (const char* name :
             {"User1/a.tmo", "User1/b.psm", "Runs/old.tmo", "Runs/old.psm", "Runs/old.odm"})
            platform::files::WriteFileAtomic(folder.file(name), "x");
        links.programFolder = folder.path();
        links.currentUserName = "nobody";  // the Library's lists stay in the program folder
        library = std::make_unique<frmLibrary>(links);
        library->Form_Load();
        dialog.Form_Load();
        // Counting, rather than setting a flag, lets a test tell a dialog that stayed open (0)
        // from one hidden exactly once (1).
        dialog.onHidden = [this] { ++hidden; };
    }
    // What the Workshop does before it shows the dialog.
    void Prepare(const char* pattern, const char* name) {
        dialog.Prepare({" Saving", name, folder.file("User1"), pattern});
    }

    // Declared first because the dialog's initializer below reads its path. Members are destroyed
    // in reverse order, so the folder also outlives the forms that use it.
    platform::testing::TempFolder folder;
    platform::ScopedRecordingUi ui;
    frmLibrary::Links links;
    std::unique_ptr<frmLibrary> library;
    // This dialog has no Library to move; the test of the moving lists builds its own dialog with
    // one.
    frmSaveAs dialog{folder.path(), nullptr};
    int hidden = 0;
};

TEST_F(SaveAs, TheLoadListsTheProgramFoldersProtocols) {
    EXPECT_EQ(dialog.fillstbxSavePcolFiles.Path(), folder.path());
    EXPECT_EQ(dialog.fillstbxSavePcolFiles.Pattern(), "*.tmo");
    EXPECT_EQ(dialog.dirlstbxSavePcolDir.Path(), folder.path());
}

TEST_F(SaveAs, SaveMovesTheLibrarysListOfThatKindToTheChosenFolder) {
    struct Case {
        const char* pattern;
        bool protocolMoves, plateMoves;
    };
    for (const Case& c :
         {Case{"*.tmo", true, false}, Case{"*.psm", false, true}, Case{"*.odm", false, false}}) {
        SCOPED_TRACE(c.pattern);
        // A fresh Library for each case: a list moved to Runs by the previous case would otherwise
        // still be there and spoil the comparison.
        library = std::make_unique<frmLibrary>(links);
        library->Form_Load();
        frmSaveAs withLibrary(folder.path(), library.get());
        withLibrary.Form_Load();
        withLibrary.txtSaveAsFileName = "new";
        withLibrary.fillstbxSavePcolFiles.SetPattern(c.pattern);
        // The user opens the folder "Runs" and picks a file there.
        ASSERT_EQ(withLibrary.dirlstbxSavePcolDir.SetPath(folder.file("Runs")), 0);
        EXPECT_EQ(withLibrary.fillstbxSavePcolFiles.Path(), folder.file("Runs"));
        // Runs holds one file of each kind, so index 0 under any of the three patterns is the
        // matching "old" file.
        withLibrary.fillstbxSavePcolFiles.list.UserSelect(0);
        // Adding 2 skips the "*." of the pattern: "*.psm" leaves "psm", and the expected name is
        // "old.psm". It replaces the "new" typed before.
        EXPECT_EQ(withLibrary.txtSaveAsFileName, std::string("old.") + (c.pattern + 2));
        withLibrary.m_picSave_Click();
        // Each line compares two truths, so a false in the case demands that the list did not go
        // to Runs. The data list stays in the program folder for all three patterns, "*.odm"
        // included.
        EXPECT_EQ(library->pcol.files.Path() == folder.file("Runs"), c.protocolMoves);
        EXPECT_EQ(library->pcol.dirs.Path() == folder.file("Runs"), c.protocolMoves);
        EXPECT_EQ(library->ps.files.Path() == folder.file("Runs"), c.plateMoves);
        EXPECT_EQ(library->vprd.files.Path(), folder.path());
    }
}

TEST_F(SaveAs, ABadNameIsRefusedAndTheDialogStaysOpen) {
    for (const char* name : {"", "   ", "a*b", "dir/name", ".hidden"}) {
        SCOPED_TRACE(name);
        Prepare("*.psm", name);
        // Cleared on each pass, so that the single line expected below belongs to this name and
        // not to an earlier one.
        ui.ui.barLines.clear();
        dialog.m_picSave_Click();
        ASSERT_EQ(ui.ui.barLines.size(), 1u);
        EXPECT_EQ(ui.ui.barLines[0].text, "Empty or invalid filename.");
        EXPECT_TRUE(ui.ui.barLines[0].beep);
        EXPECT_TRUE(dialog.visible);
        EXPECT_EQ(hidden, 0);
    }
    // The same dialog still accepts a good name after five refusals. A space inside a name is
    // allowed, and the name is kept as typed, with no ".psm" added.
    Prepare("*.psm", "plate 7");
    dialog.m_picSave_Click();
    EXPECT_FALSE(dialog.visible);
    EXPECT_EQ(dialog.txtSaveAsFileName, "plate 7");
    EXPECT_EQ(hidden, 1);
}

// A listed name with letters the program's text lacks is not copied into the name
// box, where it would name another file: the user is told why.
TEST_F(SaveAs, PickingANameTheProgramCannotHoldIsRefusedInWords) {
    // The temporary stream closes at the end of this statement, so the file is complete before
    // Prepare points the dialog at its folder.
    std::ofstream(folder.file("User1/\xCE\xA9mega.tmo")) << "x";  // "Ω", UTF-8 as the system names it
    Prepare("*.tmo", "Mine.tmo");
    platform::FileListModel& files = dialog.fillstbxSavePcolFiles;
    // The other program's name lists as the system spells it.
    const std::pair<const char*, const char*> picks[] = {{"\x0E\xCE\xA9mega.tmo\x0F", "Mine.tmo"},
                                                         {"a.tmo", "a.tmo"}};
    // The refused name comes first and must leave the prepared "Mine.tmo" in the box; the plain
    // name then replaces it. Where both strings of a pair are equal, no message is expected.
    for (const auto& [shown, kept] : picks) {
        SCOPED_TRACE(shown);
        ui.ui.barLines.clear();
        int at = -1;
        for (int i = 0; i < files.ListCount(); ++i)
            if (files.FileName(i) == shown) at = i;
        // The entry is looked up by name, as its place in the list is not fixed here. If it is
        // missing, the index stays -1 and the test stops before selecting it.
        ASSERT_GE(at, 0);
        files.SetListIndex(at);
        EXPECT_EQ(dialog.txtSaveAsFileName, kept);
        if (std::string(shown) == kept) {
            EXPECT_TRUE(ui.ui.barLines.empty());
        } else {
            ASSERT_EQ(ui.ui.barLines.size(), 1u);
            // The message is given the bare name, without the \x0E and \x0F that enclose the
            // listed one.
            EXPECT_EQ(ui.ui.barLines[0].text, platform::files::NameNotHeldText("\xCE\xA9mega.tmo"));
        }
    }
}

TEST_F(SaveAs, CancelEmptiesTheNameAndHides) {
    Prepare("*.tmo", "Custom.tmo");
    dialog.m_picCancel_Click();
    EXPECT_EQ(dialog.txtSaveAsFileName, "");
    EXPECT_FALSE(dialog.visible);
    EXPECT_EQ(hidden, 1);
}

TEST_F(SaveAs, TheServiceAnswersWhatTheUserChoseInTheDialog) {
    // The user goes to Runs, picks a file's name and saves; then cancels; then closes.
    std::function<void()> user;
    // The callback plays the user while the dialog is shown. It holds "user" by reference, so each
    // later assignment changes what the next showing does; one must be assigned before the first
    // call, as calling an empty std::function throws.
    SaveAsDialogService service(dialog, [&] { user(); });
    user = [&] {
        EXPECT_TRUE(dialog.visible);
        EXPECT_EQ(dialog.Caption, " Saving a Plate Setup");
        EXPECT_EQ(dialog.txtSaveAsFileName, "Custom.psm");
        dialog.dirlstbxSavePcolDir.SetPath(folder.file("Runs"));
        dialog.fillstbxSavePcolFiles.list.SetListIndex(0);
        dialog.fillstbxSavePcolFiles_Click();
        dialog.m_picSave_Click();
    };
    protocol::SaveAsChoice choice =
        service.ShowSaveAsDialog({" Saving a Plate Setup", "Custom.psm", folder.file("User1"), "*.psm"});
    EXPECT_EQ(choice.folder, folder.file("Runs"));
    EXPECT_EQ(choice.fileName, "old.psm");
    user = [&] { dialog.m_picCancel_Click(); };
    choice = service.ShowSaveAsDialog({" Saving a Protocol", "Two.tmo", folder.file("User1"), "*.tmo"});
    EXPECT_EQ(choice.fileName, "");
    // A user who presses neither button stands for closing the window. The offered "Two.tmo" must
    // not come back as a choice: the name is empty, as after Cancel.
    user = [] {};
    choice = service.ShowSaveAsDialog({" Saving a Protocol", "Two.tmo", folder.file("User1"), "*.tmo"});
    EXPECT_EQ(choice.fileName, "");
    EXPECT_FALSE(dialog.visible);
}

}  // namespace
}  // namespace library
