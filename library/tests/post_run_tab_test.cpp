// The View Post-Run Data tab and the Library's lists, with the analysis
// coordinator and the run state played by the test.
#include "library/frmLibrary.h"
#include "library/post_run_preview.h"

#include "hand_over_fixture.h"
#include "opticaldata/odf_file.h"
#include "platform/files.h"
#include "platform/ui_service.h"
#include "test_folder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

namespace library {
namespace {

// Answers a status per file name; records what was asked.
class ScriptedPostRun final : public PostRunData {
public:
    // The script is keyed by the bare file name, so a test need not know the temporary folder. A
    // path without a slash also works: npos + 1 is 0 and the whole string is the name. A refused
    // file is still recorded in previews but touches neither the panel nor previewed, so
    // PreviewedFile() goes on naming the last file that was accepted.
    std::int32_t LoadLibraryVPRD(const std::string& path, PostRunPanel& panel) override {
        previews.push_back(path.substr(path.find_last_of('/') + 1));
        const auto it = statuses.find(previews.back());
        const std::int32_t status = it == statuses.end() ? 0 : it->second;
        if (status == 0) {
            previewed = path;
            panel.txtVPRDODDescription = "about " + previews.back();
            panel.protocolFileName = "run.tmo";
            panel.plateSetupFileName = "run.psm";
        }
        return status;
    }
    // Leaves the panel as it is and counts the call, so a test can tell that the access rule was
    // applied without depending on its outcome.
    void ManageVPRDControlsAccess(PostRunPanel&) override { ++managed; }
    std::string PreviewedFile() override { return previewed; }
    std::map<std::string, std::int32_t> statuses;
    // Bare names in the order they were asked for, refusals included; previewed below holds a full
    // path instead.
    std::vector<std::string> previews;
    std::string previewed;
    int managed = 0;
};

using Instrument = testing::ScriptedInstrument;

// Sets up a program folder with four data files in User1 and one in elsewhere, and links the fakes
// to it. The constructor builds no frmLibrary: a test calls Loaded(), or creates the window itself
// when the start-up preview is what it checks. A test that scripts a status for the start-up file
// has to do so before Form_Load runs.
class PostRunTab : public ::testing::Test {
protected:
    PostRunTab() {
        platform::files::CreateDirectories(folder.file("User1"));
        platform::files::CreateDirectories(folder.file("elsewhere"));
        // The content does not matter here, because ScriptedPostRun goes by the name and does not
        // open the file. The files have to exist all the same, since the lists read the folder.
        for (const char* name : {"Sample Linearity File.odm", "good.odm", "two fluors.odm", "other.odm"})
            platform::files::WriteFileAtomic(folder.file(std::string("User1/") + name), "x");
        platform::files::WriteFileAtomic(folder.file("elsewhere/far.odm"), "x");
        links.postRun = &postRun;
        links.instrument = &instrument;
        links.analysis = &analysis;
        links.programFolder = folder.path();
    }
    // Replaces the window with a fresh one, so a loop can call this once per case. The preview
    // made by Form_Load is dropped from the record, which leaves previews with what the test
    // itself causes. The scripted statuses, the recorded boxes and bar lines and the calls in
    // analysis survive, so a loop has to clear those it looks at.
    frmLibrary& Loaded() {
        library = std::make_unique<frmLibrary>(links);
        library->Form_Load();
        postRun.previews.clear();
        return *library;
    }
    // Looks the row up by name, so the tests do not depend on the order in which the list sorts
    // its files. The comparison is exact, and -1 means the list does not show the file, even if it
    // is already on disk but the list has not been read again.
    int Entry(const std::string& name) const {
        const auto& files = library->vprd.files;
        for (int i = 0; i < files.ListCount(); ++i)
            if (files.FileName(i) == name) return i;
        return -1;
    }
    // An empty string stands for no selection, which lets a test compare with "" instead of
    // checking the index first.
    std::string Selected() const {
        const auto& files = library->vprd.files;
        return files.ListIndex() < 0 ? std::string() : files.FileName(files.ListIndex());
    }

    platform::testing::TempFolder folder;
    platform::ScopedRecordingUi ui;
    ScriptedPostRun postRun;
    Instrument instrument;
    testing::RecordingHandOver analysis;
    frmLibrary::Links links;
    // Declared last, so it is destroyed first, while the fakes that links points to and the
    // temporary folder still exist.
    std::unique_ptr<frmLibrary> library;
};

TEST_F(PostRunTab, TheLoadShowsTheDefaultDataFileOfUser1WithoutPreviewingItTwice) {
    // Loaded() is not used here because it clears previews, and the start-up preview is the
    // subject of this test.
    library = std::make_unique<frmLibrary>(links);
    library->Form_Load();
    EXPECT_EQ(library->vprd.files.Path(), folder.file("User1"));
    EXPECT_EQ(library->vprd.dirs.Path(), folder.file("User1"));
    EXPECT_EQ(library->vprd.files.Pattern(), "*.odm");
    EXPECT_EQ(postRun.previews, (std::vector<std::string>{"Sample Linearity File.odm"}));
    EXPECT_EQ(Selected(), "Sample Linearity File.odm");
    EXPECT_EQ(library->txtVPRDODFileName.caption, "Sample Linearity File.odm");
    EXPECT_EQ(library->txtVPRDPcolFilename.caption, "run.tmo");
    EXPECT_EQ(library->m_strLastODFolder, folder.file("User1"));
    EXPECT_EQ(library->m_strLastODFileName, "Sample Linearity File.odm");
    // The selection's own click was swallowed, and so is the next double-click.
    EXPECT_FALSE(library->g_bSkipVPRDClick);
    EXPECT_TRUE(library->m_bSkipVPRDDblClick);
    library->vprd.files.list.UserDblClick();
    EXPECT_TRUE(analysis.loaded.empty());
    // The first double-click used up the skip flag, so this one gets through to the hand-over.
    library->vprd.files.list.UserDblClick();
    EXPECT_EQ(analysis.loaded.size(), 1u);
    // Only the View Protocol frame shows; the other lists start in User1 too.
    EXPECT_TRUE(library->fraViewThermal);
    EXPECT_FALSE(library->fraViewOptical || library->fraViewQuantitiesIds || library->fraViewDataFiles);
    EXPECT_EQ(library->tabstripLibrary.SelectedIndex(), frmLibrary::kTabProtocol);
    EXPECT_EQ(library->pcol.files.Path(), folder.file("User1"));
    EXPECT_EQ(library->ps.files.Path(), folder.file("User1"));
    // The fixture writes no .psm file, so this name is set at load without a matching file in the
    // folder.
    EXPECT_EQ(library->m_strLastPSFileName, "Template.psm");
}

TEST_F(PostRunTab, AMissingDefaultDataFileIsSaidInABox) {
    // Has to be scripted before Loaded(), since Form_Load asks for this file while it runs.
    postRun.statuses["Sample Linearity File.odm"] = kStatusCannotOpen;
    Loaded();
    std::vector<std::string> boxes;
    for (const auto& box : ui.ui.boxes) boxes.push_back(box.text);
    EXPECT_EQ(
        boxes,
        (std::vector<std::string>{
            "There was an error in opening the default data file.  It has either been moved or deleted."}));
    EXPECT_EQ(Selected(), "");
}

TEST_F(PostRunTab, AGoodSelectionPreviewsAndBecomesTheLastGoodFile) {
    Loaded();
    library->vprd.files.list.UserSelect(Entry("good.odm"));
    EXPECT_EQ(postRun.previews, (std::vector<std::string>{"good.odm"}));
    EXPECT_EQ(library->m_strLastODFileName, "good.odm");
    EXPECT_EQ(library->txtVPRDODFileName.caption, "good.odm");
    EXPECT_EQ(library->postRun.txtVPRDODDescription, "about good.odm");
    // Form_Load left this flag true. A good selection by the user clears it, which is why the
    // double-click below hands the file over at once instead of being swallowed like the first one
    // after start-up.
    EXPECT_FALSE(library->m_bSkipVPRDDblClick);
    EXPECT_EQ(library->focus, "fillstbxVPRD");
    library->vprd.files.list.UserDblClick();
    EXPECT_EQ(analysis.loaded.size(), 1u);
    EXPECT_TRUE(ui.ui.barLines.empty());
}

TEST_F(PostRunTab, ARefusedSelectionSaysWhyAndReturnsToTheLastGoodFile) {
    struct Case {
        std::int32_t status;
        const char* text;
    };
    // Three statuses have a sentence of their own. 1061 is an example of the rest, which get the
    // general sentence with the file name and no reason.
    for (const Case& c :
         {Case{kStatusMultipleFluors,
               "two fluors.odm has multiple fluors loaded.  This is not a valid data file."},
          Case{kStatusNotParvexFile,
               "Unable to open selected data file, two fluors.odm, because it is not a Parvex file."},
          Case{kStatusCannotOpen,
               "There was an error in opening the default data file.  It has either been moved or deleted."},
          Case{1061, "Unable to open selected data file, two fluors.odm"}}) {
        SCOPED_TRACE(c.text);
        // The recording UI outlives the window that Loaded() replaces, so without this the second
        // case would find two bar lines and fail the count of one.
        ui.ui.barLines.clear();
        postRun.statuses["two fluors.odm"] = c.status;
        Loaded();
        library->vprd.files.list.UserSelect(Entry("two fluors.odm"));
        // The last good file is selected again without a second preview.
        EXPECT_EQ(postRun.previews, (std::vector<std::string>{"two fluors.odm"}));
        // Nothing else has been accepted since Form_Load, so the start-up file is still the last
        // good one.
        EXPECT_EQ(Selected(), "Sample Linearity File.odm");
        EXPECT_EQ(library->txtVPRDODFileName.caption, "Sample Linearity File.odm");
        ASSERT_EQ(ui.ui.barLines.size(), 1u);
        EXPECT_EQ(ui.ui.barLines[0].text, c.text);
        EXPECT_EQ(ui.ui.barLines[0].type, 1);
        EXPECT_TRUE(ui.ui.barLines[0].beep);
        // The double-click that may follow does nothing.
        library->vprd.files.list.UserDblClick();
        EXPECT_TRUE(analysis.loaded.empty());
    }
}

TEST_F(PostRunTab, ARefusalInAnotherFolderMovesBothListsBack) {
    Loaded();
    postRun.statuses["far.odm"] = kStatusMultipleFluors;
    // Setting the folder list moves the file list along with it. Browsing alone does not change
    // the remembered folder, which still names User1 when the refusal below needs it.
    ASSERT_EQ(library->vprd.dirs.SetPath(folder.file("elsewhere")), 0);
    EXPECT_EQ(library->vprd.files.Path(), folder.file("elsewhere"));
    library->vprd.files.list.UserSelect(Entry("far.odm"));
    EXPECT_EQ(library->vprd.files.Path(), folder.file("User1"));
    EXPECT_EQ(library->vprd.dirs.Path(), folder.file("User1"));
    EXPECT_EQ(Selected(), "Sample Linearity File.odm");
}

TEST_F(PostRunTab, WhenTheLastGoodFileIsGoneTheSampleFileIsPreviewed) {
    Loaded();
    library->vprd.files.list.UserSelect(Entry("good.odm"));
    // Sets up a remembered name without a file. m_strLastODFileName still says good.odm, but after
    // the Refresh the list has no such row. Refusing other.odm then looks for good.odm, does not
    // find it and falls back to the sample file.
    ASSERT_EQ(::unlink(folder.file("User1/good.odm").c_str()), 0);
    library->vprd.files.Refresh();
    postRun.previews.clear();
    postRun.statuses["other.odm"] = kStatusMultipleFluors;
    library->vprd.files.list.UserSelect(Entry("other.odm"));
    // Selected without the skip flag: its own click previews it.
    EXPECT_EQ(postRun.previews, (std::vector<std::string>{"other.odm", "Sample Linearity File.odm"}));
    EXPECT_EQ(Selected(), "Sample Linearity File.odm");
    // The fall-back counts as a normal good selection, so the remembered name moves from the
    // deleted good.odm to the sample file.
    EXPECT_EQ(library->m_strLastODFileName, "Sample Linearity File.odm");
}

// The sample file refused as well: the fall-back goes one level deep, leaves the
// list in User1 with nothing chosen and says once why the user's file was refused.
TEST_F(PostRunTab, WhenTheSampleFileIsRefusedTooTheFallBackStopsWithNothingSelected) {
    // The reason for refusing the sample file must not matter, so the same outcome is expected for
    // a status with its own meaning and for a general one.
    for (const std::int32_t sampleStatus : {kStatusMultipleFluors, kStatusCannotOpen, 1061}) {
        SCOPED_TRACE(sampleStatus);
        // The previous round left the sample file refused. Without clearing that, Form_Load would
        // already fail to preview it and the round would start from a different state.
        postRun.statuses.clear();
        ui.ui.barLines.clear();
        // The round before deleted this file, so it is written again for Entry() to find it.
        platform::files::WriteFileAtomic(folder.file("User1/good.odm"), "x");
        Loaded();
        library->vprd.files.list.UserSelect(Entry("good.odm"));
        ASSERT_EQ(::unlink(folder.file("User1/good.odm").c_str()), 0);
        library->vprd.files.Refresh();
        postRun.previews.clear();
        // Both refusals are scripted after the load and after good.odm was accepted, so they
        // affect just the selection that follows.
        postRun.statuses["other.odm"] = kStatusMultipleFluors;
        postRun.statuses["Sample Linearity File.odm"] = sampleStatus;
        library->vprd.files.list.UserSelect(Entry("other.odm"));
        EXPECT_EQ(postRun.previews, (std::vector<std::string>{"other.odm", "Sample Linearity File.odm"}));
        EXPECT_EQ(Selected(), "");
        EXPECT_EQ(library->vprd.files.Path(), folder.file("User1"));
        // An accepted preview is what changes the remembered name. Both files were refused, so it
        // keeps good.odm although that file is gone.
        EXPECT_EQ(library->m_strLastODFileName, "good.odm");
        // Two files were refused but one line is shown: the second refusal is silent, so the text
        // about the file the user chose stays on the bar.
        ASSERT_EQ(ui.ui.barLines.size(), 1u);
        EXPECT_EQ(ui.ui.barLines[0].text,
                  "other.odm has multiple fluors loaded.  This is not a valid data file.");
        // The next choice of the user previews as usual.
        postRun.previews.clear();
        // Clearing the selection must leave no skip flag behind; if it did, this click would be
        // swallowed and previews would stay empty.
        library->vprd.files.list.UserSelect(Entry("two fluors.odm"));
        EXPECT_EQ(postRun.previews, (std::vector<std::string>{"two fluors.odm"}));
        EXPECT_EQ(library->m_strLastODFileName, "two fluors.odm");
    }
}

TEST_F(PostRunTab, AnalyzeHandsThePreviewedFileOverAndSaysWhenThatFailed) {
    Loaded();
    library->m_picAnalyzeData_Click();
    EXPECT_EQ(analysis.loaded, std::vector<std::string>{"Sample Linearity File.odm"});
    EXPECT_TRUE(ui.ui.boxes.empty());

    // Stays set for the rest of the test, so the last click below fails for the same reason.
    analysis.loadStatus = 1061;
    library->m_picAnalyzeData_Click();
    ASSERT_EQ(ui.ui.boxes.size(), 1u);
    EXPECT_EQ(ui.ui.boxes[0].text, "Optical Data File load failed");

    // Declining the external-calibration question is no failure.
    library->postRun.chkbxExternalRME = true;
    ui.ui.boxAnswers.push_back(platform::mb::IdNo);
    EXPECT_EQ(library->LoadOPD(), kStatusCancelled);
    // The fake records a file when the load is attempted, even if it fails: one entry from the
    // good click and one from the failed click. The declined question adds none, because it stops
    // the flow before the load.
    EXPECT_EQ(analysis.loaded.size(), 2u);
    library->m_picAnalyzeData_Click();  // the default answer of the question goes on
    EXPECT_EQ(ui.ui.boxes.back().text, "Optical Data File load failed");
}

// The hand-over by the analysed data: the threshold is shown and computed only for
// the baseline-subtracted modes, normalized data are shown like raw data, and an
// end-point run goes to Data Analysis without a threshold.
TEST_F(PostRunTab, AnalyzeDataActivatesDataAnalysisByTheAnalysisMode) {
    // The steps up to and including the load and the fluor names do not depend on the mode, so
    // they are kept apart from the case table. The order is part of the check: the file is checked
    // and the save question settled before the baselines are hidden and the button is turned off.
    const std::vector<std::string> before = {"repaint off",         "pointer 11", "check",       "prepare",
                                             "hide baselines",      "button off", "no override", "load",
                                             "fluor names Analyse", "button on"};
    // The clean-up that closes every open, whether it succeeded or not; the failure tests below
    // expect the same three steps at the end.
    const std::vector<std::string> after = {"progress hidden", "repaint on", "pointer 0"};
    struct Case {
        std::int32_t mode;
        bool pcr, endPoint;
        std::vector<std::string> steps;
    };
    const std::vector<std::string> raw = {"end point controls", "threshold method", "pointer 11",
                                          "controls",           "activate",         "marker hidden",
                                          "end point new data"};
    // The expected call list is before + steps + after. Mode 4 with pcr and no end point gives 10
    // + 8 + 3 = 21 entries. The last two rows repeat mode 4 to show that the mode has no say once
    // endPoint is set or pcr is off: neither of them shows the marker or computes a threshold.
    const Case cases[] = {
        {1, true, false, raw},
        {2, true, false, raw},
        {3, true, false, raw},
        {5, true, false, raw},
        {4,
         true,
         false,
         {"end point controls", "threshold method", "pointer 11", "marker shown", "controls", "activate",
          "threshold", "end point new data"}},
        {7,
         true,
         false,
         {"end point controls", "threshold method", "pointer 11", "marker shown", "curve fit", "controls",
          "activate", "threshold", "end point new data"}},
        // A mode without a display of its own stays where it is.
        {6, true, false, {"end point controls", "threshold method", "pointer 11", "end point new data"}},
        {4, true, true, {"end point controls", "end point new data", "controls", "activate"}},
        {4, false, false, {"controls", "activate"}},
    };
    Loaded();
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << "mode " << c.mode << " pcr " << c.pcr << " end point " << c.endPoint);
        analysis.calls.clear();
        analysis.mode = c.mode;
        analysis.pcr = c.pcr;
        analysis.endPoint = c.endPoint;
        // Set by hand because the fake load does not reset the Library's variables. Starting from
        // true makes the check at the end of the loop show that LoadOPD itself clears the flag.
        library->g_bNewDataLoading = true;
        ASSERT_EQ(library->LoadOPD(), 0);
        std::vector<std::string> expected = before;
        expected.insert(expected.end(), c.steps.begin(), c.steps.end());
        expected.insert(expected.end(), after.begin(), after.end());
        EXPECT_EQ(analysis.calls, expected);
        EXPECT_FALSE(library->g_bNewDataLoading);
    }
}

TEST_F(PostRunTab, AFailedOrDeclinedLoadGivesTheChartsAndThePointerBack) {
    Loaded();
    analysis.loadStatus = 1061;
    // The load had begun (the analysis reset the Library's variables): it is over now.
    library->g_bNewDataLoading = true;
    EXPECT_EQ(library->LoadOPD(), 1061);
    EXPECT_FALSE(library->g_bNewDataLoading);
    // Compared with a good open, "fluor names Analyse" and "button on" are absent: the flow leaves
    // right after the failed load and goes straight to the clean-up.
    EXPECT_EQ(analysis.calls, (std::vector<std::string>{"repaint off", "pointer 11", "check", "prepare",
                                                        "hide baselines", "button off", "no override", "load",
                                                        "progress hidden", "repaint on", "pointer 0"}));

    analysis.calls.clear();
    library->postRun.chkbxExternalRME = true;
    ui.ui.boxAnswers.push_back(platform::mb::IdNo);
    EXPECT_EQ(library->LoadOPD(), kStatusCancelled);
    // Neither "check" nor "prepare" appears, so the question comes before the file is looked at.
    // The repaint and the pointer were already changed by then and have to be put back.
    EXPECT_EQ(analysis.calls, (std::vector<std::string>{"repaint off", "pointer 11", "progress hidden",
                                                        "repaint on", "pointer 0"}));
    // The one box is the question. LoadOPD returned 1061 above without showing anything; the
    // message about a failed load comes from m_picAnalyzeData_Click, which calls it.
    ASSERT_EQ(ui.ui.boxes.size(), 1u);
    EXPECT_EQ(ui.ui.boxes[0].text,
              "Using an external Calibration file will modify this data file.  Continue?");
}

// Until the file has been read and the save question answered, the open analysis
// is left alone: the Data Analysis button keeps its state, the threshold override
// its value, the baseline displays their place. A refused file has had its own
// box; a cancel needs none.
TEST_F(PostRunTab, ARefusedFileOrACancelledSaveQuestionLeavesTheOpenAnalysisAlone) {
    struct Case {
        const char* name;
        std::int32_t check, prepare;
        std::vector<std::string> steps;
        bool loadFailedBox;
    };
    // The step that fails decides how far the flow gets: a failed check means prepare is not
    // called, and a failed prepare means nothing is hidden, switched off or loaded. The last two
    // rows fail at the same step and differ in the box, since a cancel is the user's own choice
    // and 1116 is not.
    const Case cases[] = {
        {"a damaged file", 1061, 0, {"check"}, false},
        {"a file without readings", 1299, 0, {"check"}, false},
        {"the save question cancelled", 0, kStatusCancelled, {"check", "prepare"}, false},
        {"the save failed", 0, 1116, {"check", "prepare"}, true},
    };
    Loaded();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        analysis.calls.clear();
        ui.ui.boxes.clear();
        analysis.checkStatus = c.check;
        analysis.prepareStatus = c.prepare;
        library->m_picAnalyzeData_Click();
        std::vector<std::string> expected = {"repaint off", "pointer 11"};
        expected.insert(expected.end(), c.steps.begin(), c.steps.end());
        expected.insert(expected.end(), {"progress hidden", "repaint on", "pointer 0"});
        EXPECT_EQ(analysis.calls, expected);
        // This record is not cleared between the cases, so it also shows that none of the earlier
        // ones reached the load.
        EXPECT_TRUE(analysis.loaded.empty());
        EXPECT_FALSE(library->g_bNewDataLoading);
        if (c.loadFailedBox) {
            ASSERT_EQ(ui.ui.boxes.size(), 1u);
            EXPECT_EQ(ui.ui.boxes[0].text, "Optical Data File load failed");
        } else {
            // The fake check shows no box, so an empty list means the click handler added none of
            // its own. The streamed text is evaluated only when the check fails, so front() is not
            // called on an empty list.
            EXPECT_TRUE(ui.ui.boxes.empty()) << ui.ui.boxes.front().text;
        }
    }
}

// A failure trapped after the analysis reset the Library's variables ends the open
// all the same: nothing stays loading, the charts draw and the pointer is back.
TEST_F(PostRunTab, AFailureTrappedMidwayLeavesNothingLoading) {
    Loaded();
    // The two hooks put the failure at the awkward moment: the load has reset the Library's
    // variables, and the next step, the fluor names, throws before the flow reaches its normal
    // end.
    analysis.onLoad = [this] { library->ResetVariables(); };
    analysis.onFluorNames = [] { throw std::runtime_error("a step failed"); };
    library->m_picAnalyzeData_Click();
    EXPECT_FALSE(library->g_bNewDataLoading);
    // Without three entries, end() - 3 below would point before the start of the vector, so the
    // test has to stop here instead of going on.
    ASSERT_GE(analysis.calls.size(), 3u);
    EXPECT_EQ(std::vector<std::string>(analysis.calls.end() - 3, analysis.calls.end()),
              (std::vector<std::string>{"progress hidden", "repaint on", "pointer 0"}));
    // One failure gives two boxes, in this order: the trap reports the exception, then the click
    // handler sees a status that is not 0 and reports the failed load.
    ASSERT_EQ(ui.ui.boxes.size(), 2u);
    EXPECT_NE(ui.ui.boxes[0].text.find("unexpected fault"), std::string::npos) << ui.ui.boxes[0].text;
    EXPECT_EQ(ui.ui.boxes[1].text, "Optical Data File load failed");
}

TEST_F(PostRunTab, CalibrationAsksFirstAndOpensThePureDyeDataOnTheQuantificationTab) {
    Loaded();
    ui.ui.boxAnswers.push_back(platform::mb::IdNo);
    library->cmdVPRDCalibration_Click();
    // The answer is taken before any work starts, so No leaves even the clean-up undone.
    EXPECT_TRUE(analysis.calls.empty());
    ASSERT_EQ(ui.ui.boxes.size(), 1u);
    EXPECT_EQ(
        ui.ui.boxes[0].text,
        "Opening this calibration file will overwrite your existing calibration values. \r\n It is advised "
        "to make a copy of the RME.ini file before proceeding. \r\nDo you want to continue opening "
        "Sample Linearity File.odm?");

    struct Case {
        std::int32_t status;
        std::vector<std::string> calls;
    };
    // This path has its own sequence, without the check and prepare steps of LoadOPD. A failed
    // load still updates the controls and hides the progress; activating the tab is the one step
    // it leaves out.
    for (const Case& c : {Case{0,
                               {"clean up", "selection work reset", "hide baselines", "load", "controls",
                                "progress hidden", "activate tab 2"}},
                          Case{1061,
                               {"clean up", "selection work reset", "hide baselines", "load", "controls",
                                "progress hidden"}}}) {
        analysis.calls.clear();
        analysis.loadStatus = c.status;
        ui.ui.boxAnswers.push_back(platform::mb::IdYes);
        library->cmdVPRDCalibration_Click();
        EXPECT_EQ(analysis.calls, c.calls);
        // Checked for both outcomes, since a flag left on after the failed load would make the
        // next ordinary open look like a calibration.
        EXPECT_FALSE(library->g_bCalledFromCalibration);
        EXPECT_FALSE(library->g_bNewDataLoading);
    }
    EXPECT_EQ(analysis.loaded.back(), "Sample Linearity File.odm");
}

TEST_F(PostRunTab, ADoubleClickWhileAProtocolRunsDoesNothing) {
    Loaded();
    library->vprd.files.list.UserDblClick();  // swallows the start-up selection's
    // Set after the skip flag is used up, so what holds the next double-clicks back is the running
    // protocol and not the flag.
    instrument.running = true;
    library->vprd.files.list.UserDblClick();
    // Repeated because a skip flag would let a second double-click through, while a running
    // protocol has to block it again.
    library->vprd.files.list.UserDblClick();
    EXPECT_TRUE(analysis.loaded.empty());
}

TEST_F(PostRunTab, TheTabRereadsTheFolderKeepsTheChoiceAndSetsTheButtons) {
    Loaded();
    library->vprd.files.list.UserSelect(Entry("good.odm"));
    // Drops the preview of good.odm made by the selection above, so the empty record checked later
    // shows that choosing it again after the reread loaded nothing.
    postRun.previews.clear();
    // Written after the list was filled, so it can appear in the list only if selecting the tab
    // reads the folder again.
    platform::files::WriteFileAtomic(folder.file("User1/new.odm"), "x");
    library->tabstripLibrary.UserSelect(frmLibrary::kTabPostRun);
    EXPECT_TRUE(library->fraViewDataFiles);
    EXPECT_FALSE(library->fraViewThermal);
    EXPECT_GE(Entry("new.odm"), 0);
    EXPECT_EQ(Selected(), "good.odm");
    EXPECT_TRUE(postRun.previews.empty());
    EXPECT_EQ(postRun.managed, 1);
}

TEST_F(PostRunTab, ThePlateTabEnablesTheRunButtonsOnlyWhenTheInstrumentCanRun) {
    struct Case {
        bool running, remote, enabled;
    };
    // The run buttons need both conditions, no run in progress and remote true; each of the two
    // other rows breaks one of them. Editing a plate needs neither, so that button is expected on
    // in all three.
    for (const Case& c : {Case{false, true, true}, Case{true, true, false}, Case{false, false, false}}) {
        Loaded();
        instrument.running = c.running;
        instrument.remote = c.remote;
        // Starts with the four buttons off, so one found enabled afterwards was switched on by the
        // tab change.
        library->m_picEditPlate.enabled = library->m_picRunPlate.enabled = false;
        library->m_picRunProtocol.enabled = library->m_picVPSRunEndPoint.enabled = false;
        library->tabstripLibrary.UserSelect(frmLibrary::kTabPlateSetup);
        EXPECT_TRUE(library->m_picEditPlate.enabled);
        EXPECT_EQ(library->m_picRunPlate.enabled, c.enabled);
        EXPECT_EQ(library->m_picRunProtocol.enabled, c.enabled);
        EXPECT_EQ(library->m_picVPSRunEndPoint.enabled, c.enabled);
        EXPECT_TRUE(library->fraViewOptical);
    }
}

TEST_F(PostRunTab, ANamedFileIsPreviewedAndHandedOver) {
    Loaded();
    // A path with a folder moves the lists there first, then selects the file and hands it over,
    // although the window was showing User1.
    EXPECT_EQ(library->SetFileNameAndLoadOPD(folder.file("elsewhere/far.odm")), 0);
    EXPECT_EQ(library->vprd.dirs.Path(), folder.file("elsewhere"));
    EXPECT_EQ(Selected(), "far.odm");
    EXPECT_EQ(library->txtVPRDODFileName.caption, "far.odm");
    EXPECT_EQ(analysis.loaded, std::vector<std::string>{"far.odm"});

    postRun.statuses["good.odm"] = 1061;
    // The call below passes a bare name, which is looked for in the folder on show, so the lists
    // have to be back in User1.
    library->vprd.dirs.SetPath(folder.file("User1"));
    EXPECT_EQ(library->SetFileNameAndLoadOPD("good.odm"), 1061);
    ASSERT_FALSE(ui.ui.barLines.empty());
    // The wording here carries no file name, unlike the one for a refused click in the list.
    EXPECT_EQ(ui.ui.barLines.back().text, "Unable to open selected data file.");
    EXPECT_EQ(analysis.loaded.size(), 1u);
    EXPECT_EQ(frmLibrary::PathHasFolder("a/b.odm"), true);
    EXPECT_EQ(frmLibrary::PathHasFolder("b.odm"), false);
}

TEST_F(PostRunTab, AFolderThatCannotBeReadReturnsTheListsToTheProgramFolder) {
    Loaded();
    // A drive whose current folder has gone: the lists go back to the program folder.
    library->vprd.drives.SetCurrentFolder(folder.file("gone"));
    library->drvlstbxVPRD_Change();
    EXPECT_EQ(library->vprd.files.Path(), folder.path());
    EXPECT_TRUE(ui.ui.barLines.empty());  // not one of the three numbers with a message
}

// The preview of a real file: a file that is not a data file keeps the panel.
TEST(PostRunPreviewTest, AFileThatCannotBeReadLeavesThePanelAndThePreviewAlone) {
    platform::testing::TempFolder folder;
    platform::ScopedRecordingUi ui;
    platform::files::WriteFileAtomic(folder.file("junk.odm"), "not a data file at all");
    Instrument instrument;
    // This is the real preview, which reads the files from disk, so from here on their content
    // matters.
    PostRunPreview preview(instrument);
    PostRunPanel panel;
    panel.txtVPRDODDescription = "kept";
    EXPECT_EQ(preview.LoadLibraryVPRD(folder.file("missing.odm"), panel), kStatusCannotOpen);
    EXPECT_TRUE(ui.ui.boxes.empty());  // the Library words a missing file itself
    // Each file is asked for twice, so a second attempt has to refuse it as well. PreviewedFile()
    // is still empty at the end because no file has been accepted yet.
    for (const std::string name : {"junk.odm", "missing.odm"}) {
        EXPECT_NE(preview.LoadLibraryVPRD(folder.file(name), panel), 0) << name;
        EXPECT_NE(preview.LoadLibraryVPRD(folder.file(name), panel), kStatusMultipleFluors) << name;
        EXPECT_EQ(panel.txtVPRDODDescription, "kept");
        EXPECT_EQ(preview.PreviewedFile(), "");
    }
}

// A data file without a fluor or with several is refused as one with multiple fluors
// (1300) and never becomes the file Analyze Data opens.
TEST(PostRunPreviewTest, ARefusedFileLeavesTheLastGoodFileToAnalyse) {
    platform::testing::TempFolder folder;
    platform::ScopedRecordingUi ui;
    Instrument instrument;
    PostRunPreview preview(instrument);
    PostRunPanel panel;
    // Indexed by the fluor count: 0 picks none.odm, 1 one.odm and 2 two.odm.
    const char* names[] = {"none.odm", "one.odm", "two.odm"};
    for (const std::int32_t fluors : {1, 0, 2}) {
        opticaldata::ODDocRec rec;
        rec.PSDocOriginal.Header.PlateSetupUse = 1;
        rec.PSDocOriginal.Header.SelFluorCount = fluors;
        // The vector is kept as long as the count in the header says; with 0 it is empty.
        rec.PSDocOriginal.SelFluors.assign(static_cast<std::size_t>(fluors),
                                           opticaldata::SelFluorRec{7, 2, 0, 255});
        rec.PSDoc = rec.PSDocOriginal;
        // Holds at least one entry even for the file without fluors: max(0, 1) is 1.
        rec.UserDataAnalysis.DyeLayerParams.resize(static_cast<std::size_t>(std::max(fluors, 1)));
        rec.FilePath = folder.file(names[fluors]);
        ASSERT_EQ(opticaldata::modODFBufferMngr::WriteODDocRecOPD(rec), 0);
    }
    // The good file goes first, so there is a previewed path that the two refusals could wrongly
    // replace.
    ASSERT_EQ(preview.LoadLibraryVPRD(folder.file("one.odm"), panel), 0);
    EXPECT_EQ(preview.LoadLibraryVPRD(folder.file("none.odm"), panel), kStatusMultipleFluors);
    EXPECT_EQ(preview.LoadLibraryVPRD(folder.file("two.odm"), panel), kStatusMultipleFluors);
    EXPECT_EQ(preview.PreviewedFile(), folder.file("one.odm"));
}

// Filling the panel sets the buttons only for uses 1 and 5; the access rule of the
// navigation and the analysis enables Analyze Data for every use but calibration.
TEST(PostRunPreviewTest, ThePanelKeepsItsButtonsForUsesItDoesNotKnow) {
    platform::testing::TempFolder folder;
    platform::ScopedRecordingUi ui;
    struct Case {
        std::int16_t use;
        bool running;
        bool loadedAnalyze, loadedCalibration;    // after LoadLibraryVPRD
        bool managedAnalyze, managedCalibration;  // after ManageVPRDControlsAccess
    };
    // Use 2 shows the two stages: the load does not know it and leaves both buttons on as they
    // started, then the access rule turns calibration off. Use 5 has calibration on and Analyze
    // Data off after both stages. In the last row a running instrument turns both off, although
    // use 1 would otherwise allow Analyze Data.
    const Case cases[] = {
        {1, false, true, false, true, false},  {5, false, false, true, false, true},
        {2, false, true, true, true, false},   {0, false, true, true, true, false},
        {1, true, false, false, false, false},
    };
    for (const Case& c : cases) {
        opticaldata::ODDocRec rec;
        rec.PSDocOriginal.Header.PlateSetupUse = c.use;
        rec.PSDocOriginal.Header.SelFluorCount = 1;
        rec.PSDocOriginal.SelFluors = {opticaldata::SelFluorRec{7, 2, 0, 255}};
        rec.PSDoc = rec.PSDocOriginal;
        rec.UserDataAnalysis.DyeLayerParams.resize(1);
        rec.FilePath = folder.file("use.odm");
        ASSERT_EQ(opticaldata::modODFBufferMngr::WriteODDocRecOPD(rec), 0);
        Instrument instrument;
        instrument.running = c.running;
        PostRunPreview preview(instrument);
        // Made anew for each case, since an unknown use leaves the buttons as they were and would
        // otherwise show the result of the case before.
        PostRunPanel panel;  // both buttons enabled as the window starts
        ASSERT_EQ(preview.LoadLibraryVPRD(rec.FilePath, panel), 0) << c.use;
        EXPECT_EQ(panel.analyzeDataEnabled, c.loadedAnalyze) << c.use;
        EXPECT_EQ(panel.calibrationEnabled, c.loadedCalibration) << c.use;
        preview.ManageVPRDControlsAccess(panel);
        EXPECT_EQ(panel.analyzeDataEnabled, c.managedAnalyze) << c.use;
        EXPECT_EQ(panel.calibrationEnabled, c.managedCalibration) << c.use;
    }
}

}  // namespace
}  // namespace library
