/*
 * Tests the commands that save an optical data file: directly under a path, through the file
 * dialog, and after asking about unsaved changes; a last test covers the header preview. The path
 * decides the format, and the format decides whether the record takes over the new name and loses
 * its dirty state. FakeFiles notes each write and returns a status the test can set, while Capture
 * collects log lines, boxes, dialogs and error bar lines and supplies queued answers. Those
 * answers have to be queued before the command runs.
 */
#include "analysis/save_commands.h"

#include "analyst_fixture.h"
#include "capture.h"
#include "odf_records.h"
#include "platform/files.h"
#include "test_folder.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace analysis {
namespace {

using analysis::testing::FakeFiles;

class SaveCommandsTest : public ::testing::Test {
protected:
    // The starting point is a record with a name, data format 2 and unsaved changes.
    SaveCommandsTest() {
        analyst.SetODMasterRecFileName(0, "/data/run1.odm");
        analyst.SetFileFormat(2);
        analyst.SetODMasterRecDirtyState(true);
    }
    FakeFiles files;
    DataAnalyst analyst{files};
    // Fixed at 1,700,000,000 seconds, which the log lines show as 11/14/2023 10:13:20 PM.
    platform::FakeClock clock{0, 1'700'000'000};
    SaveCommands commands{analyst, clock};
    common::testing::Capture capture;
};

TEST_F(SaveCommandsTest, PathAndExtensionChooseTheFormat) {
    // Only ".csv" in small letters selects format 1; ".CSV", ".Csv" and ".txt" are written as data
    // files in format 2. A csv save is an export: the record keeps its own name and stays dirty,
    // whereas a data save takes over the path and clears the dirty state.
    struct Case {
        const char* given;
        const char* written;
        std::int32_t format;
        const char* recordPath;
        bool dirtyAfter;
    };
    const Case cases[] = {
        {"", "/data/run1.odm", 2, "/data/run1.odm", false},
        {"/data/copy.odm", "/data/copy.odm", 2, "/data/copy.odm", false},
        {"/data/run1.csv", "/data/run1.csv", 1, "/data/run1.odm", true},
        {"/data/run1.CSV", "/data/run1.CSV", 2, "/data/run1.CSV", false},
        {"/data/run1.Csv", "/data/run1.Csv", 2, "/data/run1.Csv", false},
        {"/data/notes.txt", "/data/notes.txt", 2, "/data/notes.txt", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.given);
        // A save can change the record's name and dirty state, so each case gets its own files and
        // analyst.
        FakeFiles f;
        DataAnalyst a{f};
        a.SetODMasterRecFileName(0, "/data/run1.odm");
        a.SetFileFormat(2);
        a.SetODMasterRecDirtyState(true);
        SaveCommands s{a, clock};
        std::string path = c.given;
        EXPECT_EQ(s.SaveOPDFile(path), 0);
        // The path is also an output: an empty one comes back as the name that was used.
        EXPECT_EQ(path, c.written);
        ASSERT_EQ(f.saved.size(), 1u);
        EXPECT_EQ(f.saved[0], (FakeFiles::Save{c.written, c.format}));
        EXPECT_EQ(a.QueryODMasterRecFileName(0), c.recordPath);
        // Stays 2 even after a csv export, so the next plain save is a data file again.
        EXPECT_EQ(a.Record().FileFormat, 2);
        EXPECT_EQ(a.QueryODMasterRecDirtyState(0), c.dirtyAfter);
    }
}

TEST_F(SaveCommandsTest, OwnFileOfAnotherExtensionIsSavedAsDataFile) {
    // The csv name comes from the record here, not from the caller. It is then changed to .odm,
    // while a csv path passed in by the caller is written as csv.
    analyst.SetODMasterRecFileName(0, "/data/run1.csv");
    std::string path;
    EXPECT_EQ(commands.SaveOPDFile(path), 0);
    EXPECT_EQ(path, "/data/run1.odm");
}

TEST_F(SaveCommandsTest, NoNameAnywhereIs1058) {
    analyst.SetODMasterRecFileName(0, "");
    std::string path;
    // With neither a given path nor a name in the record, the command stops before anything is
    // written.
    EXPECT_EQ(commands.SaveOPDFile(path), 1058);
    EXPECT_TRUE(files.saved.empty());
}

TEST_F(SaveCommandsTest, SavesAreLoggedAndFailuresShownInTheErrorBar) {
    std::string path = "/data/a.odm";
    ASSERT_EQ(commands.SaveOPDFile(path), 0);
    ASSERT_EQ(capture.sink.lines.size(), 1u);
    EXPECT_EQ(capture.sink.lines[0], "Optical Data File: a.odm saved at 11/14/2023 10:13:20 PM.");

    // The write now fails with 75, which must come back unchanged and appear in both the log line
    // and the error bar.
    files.saveStatus = 75;
    path = "/data/b.odm";
    EXPECT_EQ(commands.SaveOPDFile(path), 75);
    EXPECT_EQ(capture.sink.lines.back(),
              "Optical Data File: b.odm file save FAILED at 11/14/2023 10:13:20 PM with error =75.");
    ASSERT_EQ(capture.ui.ui.barLines.size(), 1u);
    EXPECT_EQ(capture.ui.ui.barLines[0].text, "SaveOPDFile: Failed to save optical data, error =75.");
    EXPECT_EQ(capture.ui.ui.barLines[0].type, 1);
    EXPECT_TRUE(capture.ui.ui.barLines[0].beep);

    // Turns off the log line only. The failure is still returned and still adds a second line to
    // the error bar.
    commands.SetSaveLogEnabled(false);
    const std::size_t lines = capture.sink.lines.size();
    EXPECT_EQ(commands.SaveOPDFile(path), 75);
    EXPECT_EQ(capture.sink.lines.size(), lines);
    EXPECT_EQ(capture.ui.ui.barLines.size(), 2u);
}

TEST_F(SaveCommandsTest, SaveAsTable) {
    struct Case {
        const char* name;
        // What the dialog returns; nullopt stands for a cancelled dialog.
        std::optional<std::string> dialog;
        std::deque<int> boxAnswers;
        std::int32_t status;
        const char* written;  // nullptr: nothing
        std::int32_t format;
        const char* warning;  // nullptr: no box
    };
    // A typed name that does not end in .odm brings up a box before the save. OK writes csv for
    // .csv and a data file for .txt; Cancel returns 1129, the same status as a cancelled dialog.
    const Case cases[] = {
        {"cancelled", std::nullopt, {}, 1129, nullptr, 0, nullptr},
        {"data_file", "/out/new.odm", {}, 0, "/out/new.odm", 2, nullptr},
        {"csv_typed_ok",
         "/out/new.csv",
         {platform::mb::IdOK},
         0,
         "/out/new.csv",
         1,
         "File name extension (new.csv) does not match selected file type. File will be written as a comma "
         "delimited "
         "(.csv) file."},
        {"csv_typed_cancel", "/out/new.csv", {platform::mb::IdCancel}, 1129, nullptr, 0, "(new.csv)"},
        {"other_extension_is_a_data_file",
         "/out/new.txt",
         {platform::mb::IdOK},
         0,
         "/out/new.txt",
         2,
         "File will be written as a data (.odm) file."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Created anew for each case, so dialogs, boxes and log lines are counted from zero and
        // unused answers do not carry over.
        common::testing::Capture local;
        local.ui.ui.dialogAnswers.push_back(c.dialog);
        local.ui.ui.boxAnswers = c.boxAnswers;
        FakeFiles f;
        DataAnalyst a{f};
        a.SetODMasterRecFileName(0, "/data/run1.odm");
        SaveCommands s{a, clock};
        int refreshed = 0;
        // Counts the second window callback, which has to run once after a save and not at all
        // when nothing was written.
        s.SetWindows({nullptr, [&] { ++refreshed; }, nullptr});
        bool allow = true;
        EXPECT_EQ(s.SaveOPDFileAs(allow), c.status);
        // Starts as true and must be false after a cancelled dialog as well as after a save.
        EXPECT_FALSE(allow);
        ASSERT_EQ(local.ui.ui.dialogs.size(), 1u);
        const auto& d = local.ui.ui.dialogs[0];
        EXPECT_EQ(d.title, "Save Optical Data to File");
        EXPECT_EQ(d.filter, "Data files (*.odm) |*.odm");
        EXPECT_EQ(d.defaultExt, "odm");
        // The proposed name and folder come from the record's /data/run1.odm, with the extension
        // removed.
        EXPECT_EQ(d.fileName, "run1");
        EXPECT_EQ(d.initialFolder, "/data");
        if (c.written == nullptr) {
            EXPECT_TRUE(f.saved.empty());
            EXPECT_EQ(refreshed, 0);
        } else {
            ASSERT_EQ(f.saved.size(), 1u);
            EXPECT_EQ(f.saved[0], (FakeFiles::Save{c.written, c.format}));
            EXPECT_EQ(refreshed, 1);
        }
        if (c.warning == nullptr) {
            EXPECT_TRUE(local.boxes().empty());
        } else {
            ASSERT_EQ(local.boxes().size(), 1u);
            EXPECT_NE(local.boxes()[0].text.find(c.warning), std::string::npos) << local.boxes()[0].text;
        }
        if (!c.dialog) {
            EXPECT_TRUE(local.sink.lines.empty());
        }
    }
}

TEST_F(SaveCommandsTest, AFailingDialogIsReportedAndSavesNothing) {
    struct ThrowingUi : platform::RecordingUi {
        std::optional<std::string> SaveFileDialog(const platform::FileDialogRequest&) override {
            throw std::runtime_error("no display");
        }
    } ui;
    // The service is swapped for the whole program and points to a local object. It is put back
    // before the checks, because a failing ASSERT would leave the test with the pointer still set.
    platform::UiService* previous = platform::SetUi(&ui);
    bool allow = false;
    const std::int32_t status = commands.SaveOPDFileAs(allow);
    platform::SetUi(previous);
    // An exception in the dialog ends like a cancelled one for the caller; the log line tells the
    // two apart.
    EXPECT_EQ(status, 1129);
    EXPECT_TRUE(files.saved.empty());
    ASSERT_FALSE(capture.sink.lines.empty());
    EXPECT_EQ(capture.sink.lines[0].rfind("OPDFileSaveDialog: System Error = 5", 0), 0u)
        << capture.sink.lines[0];
}

TEST_F(SaveCommandsTest, TheNameBoxGivesTheDefaultName) {
    capture.ui.ui.dialogAnswers.push_back(std::nullopt);
    // The first callback supplies the name. It takes the place of run1 from the record and loses
    // its extension in the same way.
    commands.SetWindows({[] { return std::string("typed name.odm"); }, nullptr, nullptr});
    bool allow = false;
    EXPECT_EQ(commands.SaveOPDFileAs(allow), 1129);
    EXPECT_EQ(capture.ui.ui.dialogs.at(0).fileName, "typed name");
}

TEST_F(SaveCommandsTest, AMissingFolderIsCreatedBeforeTheDialog) {
    platform::testing::TempFolder folder;
    // Two levels are missing, so both have to be created. This happens although the dialog is then
    // cancelled.
    const std::string missing = folder.file("a/b");
    capture.ui.ui.dialogAnswers.push_back(std::nullopt);
    std::string chosen;
    std::string name = "x.odm";
    EXPECT_FALSE(commands.OPDFileSaveDialog(chosen, missing, name, true, "T"));
    EXPECT_TRUE(platform::files::IsDirectory(missing));
    // The name is passed in and out: the dialog code hands it back without the extension.
    EXPECT_EQ(name, "x");
    EXPECT_EQ(capture.ui.ui.dialogs.at(0).filter,
              "Data files (*.odm) |*.odm|Comma delimited files (*.csv) |*.csv");
}

TEST_F(SaveCommandsTest, QuerySaveBeforeAnotherFile) {
    struct Case {
        bool dirty;
        // 0 means that no box is expected, so no answer is queued.
        int answer;
        std::int32_t status;
        std::size_t boxes;
        std::size_t dialogs;
    };
    // A clean record passes without a box. No goes on without saving, Cancel stops with 1129, and
    // Yes leads to the save dialog, whose cancellation gives 1129 too, so the caller does not open
    // another file.
    const Case cases[] = {
        {false, 0, 0, 0, 0},
        {true, platform::mb::IdNo, 0, 1, 0},
        {true, platform::mb::IdCancel, 1129, 1, 0},
        {true, platform::mb::IdYes, 1129, 1, 1},  // the dialog is then cancelled
    };
    for (const Case& c : cases) {
        common::testing::Capture local;
        if (c.answer != 0) local.ui.ui.boxAnswers.push_back(c.answer);
        // Queued for each case, though only Yes gets as far as the dialog.
        local.ui.ui.dialogAnswers.push_back(std::nullopt);
        analyst.SetODMasterRecDirtyState(c.dirty);
        EXPECT_EQ(commands.QueryOPDFileSaveAs(), c.status);
        ASSERT_EQ(local.boxes().size(), c.boxes);
        EXPECT_EQ(local.ui.ui.dialogs.size(), c.dialogs);
        if (c.boxes > 0) {
            EXPECT_EQ(local.boxes()[0].text,
                      "The data file being analyzed contains unsaved changes. \r\n\r\n\r\nSAVE before "
                      "opening a new file?");
            EXPECT_EQ(local.boxes()[0].style, 19);
        }
    }
    EXPECT_TRUE(files.saved.empty());
}

TEST_F(SaveCommandsTest, HeaderPreviewKeepsThePreviousPathOnFailure) {
    platform::testing::TempFolder folder;
    const std::string good = folder.file("good.odm");
    // The preview reads from disk, so a real file is needed here in place of FakeFiles.
    ASSERT_EQ(platform::files::WriteFileAtomic(good, opticaldata::testing::SmallRunFile()), 0);
    EXPECT_EQ(commands.QueryOPDFileHeaderPath(), "");
    EXPECT_EQ(commands.OpenOPDFileHeader(good), 0);
    EXPECT_EQ(commands.QueryOPDFileHeaderPath(), good);
    EXPECT_EQ(commands.PreviewHeader().DataCount, 1);
    EXPECT_NE(commands.OpenOPDFileHeader(folder.file("none.odm")), 0);
    // The path changes only when a header has been read, so the failed attempt leaves the earlier
    // one in place.
    EXPECT_EQ(commands.QueryOPDFileHeaderPath(), good);
}

}  // namespace
}  // namespace analysis
