// The Run Prep tab: its checks before a run, the well-factor source, the message
// of a failed start, and Begin Run against the scripted instrument.
#include "workshop/run_prep.h"

#include "common/frmDiagnosticsMngr.h"
#include "common/messages.h"
#include "common/picture_keys.h"
#include "diagnostics_capture.h"
#include "fake_camera.h"
#include "fake_instrument.h"
#include "fake_services.h"
#include "picture_keys_fixture.h"
#include "platesetup/ps_utils2.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "platform/ui_service.h"
#include "protocol/to_buffer_mngr.h"
#include "run/acquisition.h"
#include "run/begin_run.h"
#include "run/camera_control.h"
#include "run/run_state.h"
#include "run/well_factors.h"
#include "run_parts.h"
#include "test_folder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <set>
#include <string>
#include <vector>

namespace workshop {
namespace {

using run::testing::FakeCamera;
using run::testing::FakeInstrument;

// Stands in for the program's windows: each call leaves one line in a single list, so a test can
// compare the whole sequence, order included, with one EXPECT_EQ.
class RecordingWindows : public BeginRunWindows {
public:
    // Logs the question before looking at the answer, so a cancelled dialog still leaves its "ask"
    // line. With no answer scripted it returns false and leaves chosen untouched, which is how a
    // cancel looks to Begin Run.
    bool AskDataFileName(std::string& chosen, const std::string& folder, std::string& defaultName) override {
        calls.push_back("ask " + defaultName);
        asked.push_back(folder);
        if (!answer) return false;
        chosen = *answer;
        return true;
    }
    void ClearAnalysisForNewData() override { calls.push_back("clear"); }
    void UpdateDataFileName(const std::string& name) override { calls.push_back("file " + name); }
    void ReloadDiagnosticsWindow() override { calls.push_back("diagnostics"); }
    void SetRunDescription(const std::string& notes) override { calls.push_back("notes " + notes); }
    void DiscardRunData() override { calls.push_back("discard"); }
    void ShowRunTimeCentral() override { calls.push_back("Run-Time Central"); }
    void PrepareAnalysisForRun(bool calibration) override {
        calls.push_back(calibration ? "analysis Calibration" : "analysis Analyse");
    }
    void ShowWorkshopRunPrep() override { calls.push_back("Run Prep"); }
    // Empty means the user cancels the dialog. A path set here stays in force for later questions
    // until a test changes it.
    std::optional<std::string> answer;
    std::vector<std::string> calls;
    // The offered folders are kept apart from calls because they lie under a temporary path that
    // differs between test runs; the lines in calls can then be compared as fixed text.
    std::vector<std::string> asked;
};

// Imaging with scripted results. An optimisation answers 100 plus the exposure code, so code 2
// gives 102, which cannot be mistaken for a stored level such as 30.
class ScriptedImaging : public run::ImagingBias {
public:
    std::int32_t ISAutoBias(bool, std::int16_t& bias, std::int16_t code) override {
        // The level is logged as it comes in, before it is overwritten, so the log shows what the
        // caller started from.
        calls.push_back("auto " + std::to_string(code) + " " + std::to_string(bias));
        // A failing code returns before bias is assigned, so the caller's level stays as it was.
        if (code == failAt) return 1;
        bias = static_cast<std::int16_t>(100 + code);
        return 0;
    }
    std::int32_t ISSaveBias(bool, std::int16_t bias) override {
        calls.push_back("save " + std::to_string(bias));
        return saveAnswer;
    }
    std::vector<std::string> calls;
    // Codes count up from 0, so -1 matches none of them and no optimisation fails unless a test
    // asks for it.
    int failAt = -1;
    std::int32_t saveAnswer = 0;
};

// A protocol of two steps, 95 degrees in cycle 1 and 60 degrees in cycle 2. The 95 degree step
// matters: it is the one at or above the 90 degrees Initiate asks for when it looks for the
// well-factor collection step.
protocol::TODocRec Protocol() {
    protocol::TODocRec doc;
    protocol::modTOBufferMngr::InitializeTODocRec(doc);
    protocol::ThermalTableRec row;
    row.Cycle = 1;
    row.Step = 1;
    row.Setpoint = 95.0f;
    row.Repeats = 1;
    row.Dwell = 30;
    protocol::ThermalTableRec collect = row;
    collect.Cycle = 2;
    collect.Setpoint = 60.0f;
    collect.Flags = 1;
    // A blank row follows the two real ones, and the header counts only the real ones: three rows
    // in the vector, ThermalRowCount 2.
    doc.ThermalRows = {row, collect, protocol::ThermalTableRec{}};
    doc.Header.ThermalRowCount = 2;
    return doc;
}

// Gives each test a Run Prep tab on a real RunState, with the instrument, camera, clock, user
// interface and windows replaced by fakes. The fakes for instrument and camera keep static state,
// so the constructor resets them before anything is loaded; otherwise one test would see the
// answers scripted by another.
class RunPrep : public ::testing::Test {
protected:
    // The members are built in the order they are declared, before this body runs, so the fake
    // library is already in place when state and tab are constructed.
    RunPrep() : scoped(FakeCamera::Api(FakeInstrument::Api())) {
        FakeInstrument::Reset();
        FakeCamera::Reset();
        ::setenv("PARVEX_HOME", folder.path().c_str(), 1);
        // The shipped defaults, dynamicwf.tmo among them.
        platform::paths::EnsureProgramFolder();
        // Diagnostics are a program-wide record, so they are set back here for each test; one test
        // below switches a field of it.
        common::InitDADiagnosticsRec();
        state.SetPrepPanel(tab);
        state.rtuInitializeSlots();
        tab.SetWindows(windows);
        tab.SetImagingBias(imaging);
        tab.Form_Load(workshop::testing::PictureKeys());
        // Valid names for protocol and plate, so the checks get past the names unless a test
        // spoils them.
        tab.Form().txtRPPcolFilename = "Run A.tmo";
        tab.Form().txtRPPSFilename = "Plate A.psm";
    }
    ~RunPrep() override {
        // The body of a destructor runs before the members go, so the fake library still answers
        // these calls. Handles 1 to 10 are closed whether or not the test used them, leaving no
        // open buffer to the next one.
        for (std::int32_t h = 1; h <= 10; ++h) kessrin::Kessrin().TcbCloseBuffer(h);
        ::unsetenv("PARVEX_HOME");
    }
    // A regular run loaded into slot 0 with a one-dye plate of two wells, ready for Begin Run.
    void Initiate() {
        // The ASSERT lines here return from Initiate, not from the test that called it: after a
        // failed step the test goes on with a half-prepared run, so the first failure reported is
        // the one to read.
        const protocol::TODocRec protocol = Protocol();
        ASSERT_EQ(state.rtuLoadRunListPcol(protocol, "Run A", 600, 0), 0);
        platesetup::PSDocRec plate;
        plate.Header.WellInfoCount = 2;
        plate.Header.SelFluorCount = 1;
        plate.Header.PlateSetupUse = 1;
        // Three records for two wells: as with the protocol rows, a blank one follows those the
        // header counts.
        plate.WellInfos.assign(3, platesetup::WellInfoRec{});
        for (int w = 0; w < 2; ++w) {
            plate.WellInfos[static_cast<std::size_t>(w)].WellIndex = static_cast<std::int16_t>(w);
            platesetup::modPSUtils2::SetWellFluorsForExternalWellFactors(
                plate.WellInfos[static_cast<std::size_t>(w)], {1});
        }
        ASSERT_EQ(state.rtuLoadPSDocRec(plate), 0);
        state.Camera().LoadCameraPreferencesRec();
        state.Camera().LoadCameraBiasLevels();
        // Well factors from this plate, collected at the 95 degree step.
        state.WellFactorModes().FindWFCollectionStep(protocol, 90.0f);
        state.WellFactorModes().CheckWFPlateFluors(plate);
        state.WellFactorModes().SetWellFactorMode(run::wfmode::Dynamic);
        // Setting a mode can be refused, so it is read back. The bar line is printed on failure
        // because it carries the reason for the refusal.
        ASSERT_EQ(state.WellFactorModes().GetWellFactorMode(), run::wfmode::Dynamic) << Bar().front();
        tab.RPEnableRun(true);
        // The blanks around the notes are deliberate: Begin Run has to hand them on trimmed, as
        // "first plate".
        tab.Form().txtDataRunNotes = "  first plate  ";
        // Loading has made calls of its own. The logs are emptied last, so what a test finds in
        // them comes from Begin Run and not from the preparation.
        FakeInstrument::calls.clear();
        FakeCamera::calls.clear();
        // Camera calls also go into the instrument's log. With one shared list a test can check
        // the order between the two, such as the bias being set before the start.
        FakeCamera::alsoLog = &FakeInstrument::calls;
        log.lines.clear();
    }
    // Gives just the texts of the bar lines; a test that cares about type or beep reads
    // ui.ui.barLines itself.
    std::vector<std::string> Bar() const {
        std::vector<std::string> lines;
        for (const auto& l : ui.ui.barLines) lines.push_back(l.text);
        return lines;
    }
    // The last time `call` was made; the size of the log when never.
    std::size_t Find(const std::string& call) const {
        const auto& c = FakeInstrument::calls;
        const auto last = std::find(c.rbegin(), c.rend(), call);
        // Turns a reverse position into an index from the front. In a log of 5 with the last match
        // at index 3, last is one step past rbegin, rend minus last is 4, and taking 1 off gives
        // 3.
        return last == c.rend() ? c.size() : static_cast<std::size_t>(c.rend() - last - 1);
    }

    platform::testing::TempFolder folder;
    // The fixed time makes the proposed data file names predictable: "Data 14-Nov-23 2213" in the
    // tests below comes from it.
    platform::FakeClock clock{0, 1'700'000'000};  // 14 Nov 2023 22:13 UTC
    platform::ScopedRecordingUi ui;
    common::testing::DiagnosticsCapture log;
    // Declared ahead of state and tab, so it is built before them and destroyed after them;
    // neither ever lives without the fake library.
    kessrin::ScopedKessrinApi scoped;
    run::testing::RecordingRunView view;
    run::testing::TestRunParts parts;
    run::RunState state{view, parts.parts()};
    protocol::ProtocolSession session;
    RunPrepTab tab{session, state, clock};
    RecordingWindows windows;
    ScriptedImaging imaging;
};

// Begin Run draws the emulation pictures when the library emulates the camera (bit 0 of
// its mode); it is off after the load, and a click on it then begins nothing.
TEST_F(RunPrep, BeginRunDrawsItsPicturesByTheLibrarysEmulationMode) {
    // Mode 2 is the telling case: it is not zero, yet its bit 0 is clear, so the plain picture is
    // expected. Mode 3 has bit 0 set along with another bit and gives the emulation picture.
    const struct {
        std::int32_t mode;
        const char* word;
    } cases[] = {{0, "beginrun"}, {1, "beginemurun"}, {2, "beginrun"}, {3, "beginemurun"}};
    for (const auto& c : cases) {
        common::testing::FakeLibrary library;
        library.mode = c.mode;
        // The fixture has already loaded the form once. It is loaded again after the mode is set
        // because the picture names are picked during the load, and the load also switches off the
        // run enabled by the previous case.
        tab.Form_Load(workshop::testing::PictureKeys());
        const std::string word = c.word;
        EXPECT_FALSE(tab.IsRunEnabled()) << c.mode;
        EXPECT_EQ(tab.picRPBegin.Picture(), word + "_disabled") << c.mode;
        tab.m_picBeginRun.PictureBox_MouseDown(common::kLeftButton);
        tab.m_picBeginRun.PictureBox_MouseUp(common::kLeftButton);
        tab.m_picBeginRun.PictureBox_Click();
        EXPECT_TRUE(windows.calls.empty()) << c.mode;
        tab.RPEnableRun(true);
        EXPECT_EQ(tab.picRPBegin.Picture(), word + "_normal") << c.mode;
        tab.m_picBeginRun.PictureBox_MouseDown(common::kLeftButton);
        EXPECT_EQ(tab.picRPBegin.Picture(), word + "_mousedown") << c.mode;
        // The button is released without a Click, so Begin Run does not start and windows.calls is
        // still empty when the next case checks it.
        tab.m_picBeginRun.PictureBox_MouseUp(common::kLeftButton);
    }
    // A message box is not expected in any of the modes; each one that appeared is reported with
    // its text.
    for (const auto& box : ui.ui.boxes) ADD_FAILURE() << box.text;
}

// The volume is rounded before it is compared, and the two halves show how: 100.5 goes to 100 and
// is accepted, 14.5 goes to 14 and is refused, as with rounding a half to the even neighbour.
// Rounding halves up would give 101 and 15 and turn both results round. Empty and non-numeric text
// is refused with the same message as a number out of range.
TEST_F(RunPrep, TheSampleVolumeMustRoundTo15To100Microlitres) {
    struct Case {
        const char* text;
        bool accepted;
    };
    const Case cases[] = {{"15", true},   {"100", true},      {"100.5", true}, {"50", true},
                          {"14", false},  {"101", false},     {"14.5", false}, {"", false},
                          {"abc", false}, {"99999999", false}};
    for (const Case& c : cases) {
        ui.ui.barLines.clear();
        tab.Form().txtRPSampleVol.SetText(c.text);
        EXPECT_EQ(tab.ManageRPPlateSetupControls(), c.accepted) << c.text;
        if (!c.accepted) {
            EXPECT_EQ(Bar(),
                      (std::vector<std::string>{
                          "Algorithm volume must be between 15 and 100 ul.Please correct this value."}))
                << c.text;
        }
    }
    // Another temperature method does not look at the volume.
    tab.Form().optRPAlgorithm.value = false;
    tab.Form().optRPTempMonBlock.value = true;
    tab.Form().txtRPSampleVol.SetText("abc");
    EXPECT_TRUE(tab.ManageRPPlateSetupControls());
}

// Leaving the volume box with a number outside 15..100 puts the entry's text back
// and keeps the focus there; a number inside is kept.
TEST_F(RunPrep, TheSampleVolumeBoxCancelsAnEntryOutside15To100) {
    struct Case {
        const char* typed;
        const char* kept;
        bool cancelled;
    };
    // 15 and 100 themselves are kept, 14 and 101 are the nearest whole numbers refused, and an
    // empty box is refused as well.
    const Case cases[] = {{"15", "15", false}, {"100", "100", false}, {"64", "64", false},
                          {"14", "50", true},  {"101", "50", true},   {"", "50", true}};
    common::TextBoxModel& box = tab.Form().txtRPSampleVol;
    EXPECT_EQ(box.Text(), "50");
    for (const Case& c : cases) {
        box.SetText("50");
        // Getting the focus is the moment the text to go back to is remembered, so it has to come
        // after "50" is set and before the new text is typed.
        tab.m_TBSampleVol.TextBox_GotFocus();
        box.SetText(c.typed);
        bool cancel = false;
        // The recorder goes on counting over the cases, so the beeps of one case are the
        // difference between two readings.
        const int beeps = ui.ui.beeps;
        tab.m_TBSampleVol.TextBox_Validate(cancel);
        EXPECT_EQ(cancel, c.cancelled) << c.typed;
        EXPECT_EQ(box.Text(), c.kept) << c.typed;
        EXPECT_EQ(ui.ui.beeps - beeps, c.cancelled ? 1 : 0) << c.typed;
    }
    // Only digits reach the box.
    for (char key : {'a', '.', ' ', '5'}) {
        auto code = static_cast<std::int16_t>(key);
        tab.m_TBSampleVol.TextBox_KeyPress(code);
        // A refused key is turned into code 0, which is how a KeyPress handler swallows a
        // character; '5' comes through unchanged.
        EXPECT_EQ(code, key == '5' ? '5' : 0) << key;
    }
}

// A left click on the enabled picture is Begin Run; a disabled one does nothing.
TEST_F(RunPrep, TheBeginRunPictureRunsBeginRunOnlyWhileEnabled) {
    Initiate();
    // With no answer the dialog counts as cancelled, so a click that reaches Begin Run leaves
    // exactly one "ask" line and goes no further.
    windows.answer.reset();
    tab.RPEnableRun(false);
    tab.m_picBeginRun.PictureBox_MouseDown(common::kLeftButton);
    tab.m_picBeginRun.PictureBox_MouseUp(common::kLeftButton);
    tab.m_picBeginRun.PictureBox_Click();
    EXPECT_TRUE(windows.calls.empty());
    tab.RPEnableRun(true);
    tab.m_picBeginRun.PictureBox_MouseDown(common::kLeftButton);
    tab.m_picBeginRun.PictureBox_MouseUp(common::kLeftButton);
    tab.m_picBeginRun.PictureBox_Click();
    EXPECT_EQ(windows.calls, (std::vector<std::string>{"ask Data 14-Nov-23 2213"}));
}

TEST_F(RunPrep, TheNamesAreCheckedFirstAndARunningProtocolRefusesWithoutAWord) {
    struct Case {
        const char* protocol;
        const char* plate;
        const char* message;
    };
    const Case cases[] = {
        {"", "", "Missing or Invalid Protocol File Name.  Unable to run."},
        {".hidden", "Plate A.psm", "Missing or Invalid Protocol File Name.  Unable to run."},
        {"Run A.tmo", "", "Missing or Invalid Plate Setup File Name.  Unable to run."},
        {"Run A.tmo", "a/b.psm", "Missing or Invalid Plate SetupFile Name.  Unable to run."},
    };
    // A volume of 5 is refused too. Since each case expects a single message about a name, the
    // test shows that the names are checked before the volume, and the protocol's name before the
    // plate's, as in the first case where both are empty.
    tab.Form().txtRPSampleVol.SetText("5");
    for (const Case& c : cases) {
        ui.ui.barLines.clear();
        tab.Form().txtRPPcolFilename = c.protocol;
        tab.Form().txtRPPSFilename = c.plate;
        EXPECT_FALSE(tab.ManageRPPlateSetupControls());
        EXPECT_EQ(Bar(), (std::vector<std::string>{c.message})) << c.protocol << "|" << c.plate;
        EXPECT_EQ(ui.ui.barLines.front().type, 1);
        EXPECT_TRUE(ui.ui.barLines.front().beep);
    }
    ui.ui.barLines.clear();
    // The plate name of the last case and the volume of 5 are both still invalid here. That the
    // bar stays empty shows that the running protocol is looked at before either of them.
    state.SetProtocolRunningFlag(true);
    EXPECT_FALSE(tab.ManageRPPlateSetupControls());
    EXPECT_TRUE(ui.ui.barLines.empty());
}

// The option numbers do not follow the mode numbers: option 0 is persistent, mode 4, and option 1
// is dynamic, mode 1. Mode 2 marks neither option and shows as a tick in the menu instead. An
// unknown mode such as 7 clears the label and both options.
TEST_F(RunPrep, TheWellFactorSourceShowsTheModeAndFollowsOnlyAnEnabledRun) {
    struct Case {
        std::int16_t mode;
        const char* label;
        bool persistentOption, dynamicOption;
    };
    const Case cases[] = {
        {1, "Well factors from experimental plate selected.", false, true},
        {2, "Well factors from external plate selected.", false, false},
        {3, "", false, false},
        {4, "Persistent well factors selected.", true, false},
        {7, "", false, false},
    };
    for (const Case& c : cases) {
        tab.ShowRPWellFactorCollectionMode(c.mode);
        EXPECT_EQ(tab.Form().lblSelectedWellFactor, c.label) << c.mode;
        EXPECT_EQ(tab.Form().optRPWellFactors[0].value, c.persistentOption) << c.mode;
        EXPECT_EQ(tab.Form().optRPWellFactors[1].value, c.dynamicOption) << c.mode;
        EXPECT_EQ(tab.Form().mnuRPExternal.checked, c.mode == 2) << c.mode;
    }
    // Mode 3 speaks only for a persistent well-factor collection run.
    protocol::TODocRec pwf = Protocol();
    // Mode 3 gave an empty label in the table above. The same mode gives a text after this load,
    // so the label depends on the loaded run as well as on the mode.
    ASSERT_EQ(state.rtuLoadRunListPcol(pwf, "persistentwf", 600, 5), 0);
    tab.ShowRPWellFactorCollectionMode(3);
    EXPECT_EQ(
        tab.Form().lblSelectedWellFactor,
        "Collecting persistent well factors- insert well factor plate (see manual). Click Begin Run when "
        "ready to proceed.");

    // Begin Run disabled: a click changes nothing.
    tab.RPEnableRun(false);
    // Showing a mode works even while the run is disabled; it is the clicks that are ignored. Both
    // clicks ask for the dynamic source, so a change would show in the label.
    tab.ShowRPWellFactorCollectionMode(4);
    tab.optRPWellFactors_Click(1);
    tab.mnuRPDynamic_Click();
    EXPECT_EQ(tab.Form().lblSelectedWellFactor, "Persistent well factors selected.");

    tab.SetRPWellFactorEnable(false, 3);
    EXPECT_FALSE(tab.Form().optRPWellFactors[0].enabled || tab.Form().optRPWellFactors[1].enabled ||
                 tab.Form().mnuRPDynamic.enabled || tab.Form().mnuRPPersistent.enabled);
    // Enabling is not all or nothing: with these arguments the persistent option and its menu
    // entry come back while the dynamic option stays off.
    tab.SetRPWellFactorEnable(true, 4);
    EXPECT_TRUE(tab.Form().optRPWellFactors[0].enabled && tab.Form().mnuRPPersistent.enabled);
    EXPECT_FALSE(tab.Form().optRPWellFactors[1].enabled);
}

// The run buttons switched take the prepared run away: Begin Run goes off, the line
// says what is left to do, and the well-factor source stays the user's to choose.
// Each later withdrawal says what is left then.
TEST_F(RunPrep, AWithdrawnRunKeepsTheSourceChoiceAndEachWithdrawalSaysWhatIsLeft) {
    // WithdrawRun differs from RPEnableRun(false), which also freezes the well-factor source.
    // After a withdrawal the clicks below still reach the mode in RunState, not just the label on
    // the form.
    Initiate();
    tab.WithdrawRun("Initialize Instrument failed.");
    EXPECT_FALSE(tab.IsRunEnabled());
    EXPECT_FALSE(tab.m_picBeginRun.PictureEnabled());
    EXPECT_EQ(tab.Form().lblBeginRun, "Initialize Instrument failed.");

    struct Click {
        std::int16_t index;
        std::int16_t mode;
        const char* label;
    };
    // Initiate leaves the mode dynamic, so persistent comes first: each of the two clicks then
    // makes a real change.
    for (const Click& c :
         {Click{0, run::wfmode::Persistent, "Persistent well factors selected."},
          Click{1, run::wfmode::Dynamic, "Well factors from experimental plate selected."}}) {
        tab.optRPWellFactors_Click(c.index);
        EXPECT_EQ(state.WellFactorModes().GetWellFactorMode(), c.mode) << c.index;
        EXPECT_EQ(tab.Form().lblSelectedWellFactor, c.label) << c.index;
        EXPECT_EQ(tab.Form().optRPWellFactors[0].value, c.index == 0) << c.index;
        EXPECT_EQ(tab.Form().optRPWellFactors[1].value, c.index == 1) << c.index;
    }
    // Choosing a source does not bring the withdrawn run back; that takes RPEnableRun(true), which
    // also empties the line.
    EXPECT_FALSE(tab.IsRunEnabled());

    // Initialize Instrument found the instrument again: only what is left is said.
    tab.WithdrawRun("Prepare the run again.");
    EXPECT_EQ(tab.Form().lblBeginRun, "Prepare the run again.");
    EXPECT_FALSE(tab.IsRunEnabled());
    // A run prepared afresh: nothing is left to say.
    tab.RPEnableRun(true);
    EXPECT_EQ(tab.Form().lblBeginRun, "");
    EXPECT_TRUE(tab.IsRunEnabled());
}

// A Begin Run the instrument did not answer takes the run away for good: the source
// can no longer change, and the line that asks for Initialize Instrument gives way to
// what is left once the run buttons are switched again. Before any run was prepared,
// or after a run began, the switch says nothing here.
TEST_F(RunPrep, ABeginRunNotAnsweredIsWithdrawnAndTheNextWithdrawalReplacesItsWords) {
    // Called before Initiate on purpose: no run has been prepared yet, so there is nothing to take
    // away and the words are dropped.
    tab.WithdrawRun("Prepare the run again.");
    EXPECT_EQ(tab.Form().lblBeginRun, "");

    Initiate();
    FakeInstrument::emulation = 1;
    // This flag makes the refusal final. The same start answer, 1205, without it leaves the run
    // loaded and Begin Run enabled, as the test of a failed start further down shows.
    FakeInstrument::remoteError = 1;
    FakeInstrument::execAnswer = 1205;
    windows.answer = folder.file("User1/Run 1.odm");
    tab.m_picBeginRun_Click();
    ASSERT_EQ(Bar().size(), 1u);
    EXPECT_EQ(tab.Form().lblBeginRun,
              "The instrument did not answer.  Choose Initialize Instrument, then prepare the run again.");
    EXPECT_FALSE(tab.IsRunEnabled());
    // After WithdrawRun this click would have changed the mode to persistent. After an unanswered
    // start it is ignored, and both the mode and the label stay dynamic.
    tab.optRPWellFactors_Click(0);
    EXPECT_EQ(state.WellFactorModes().GetWellFactorMode(), run::wfmode::Dynamic);
    EXPECT_EQ(tab.Form().lblSelectedWellFactor, "Well factors from experimental plate selected.");

    tab.WithdrawRun("Prepare the run again.");
    EXPECT_EQ(tab.Form().lblBeginRun, "Prepare the run again.");
    EXPECT_FALSE(tab.IsRunEnabled());

    // A run that began: the switches of its start and end say nothing here.
    FakeInstrument::remoteError = 0;
    FakeInstrument::execAnswer = 0;
    // Takes the place of preparing the run again, so that this press can start it now that the
    // instrument answers.
    tab.RPEnableRun(true);
    ui.ui.barLines.clear();
    windows.answer = folder.file("User1/Run 2.odm");
    tab.m_picBeginRun_Click();
    ASSERT_TRUE(Bar().empty()) << Bar().front();
    // The start has used up the prepared run, so this call finds nothing to withdraw and the line
    // stays empty, as it did before the first Initiate.
    tab.WithdrawRun("Prepare the run again.");
    EXPECT_EQ(tab.Form().lblBeginRun, "");
}

// The mode matters for some statuses. 1234 means a bad value in the persistent file when the mode
// is 4, but a protocol without a step of 90 degrees or more when the mode is 1. 1249, 1267, 1323
// and 1325 share one text, and 1322 and 1327 get the general error text.
TEST(BeginRunMessages, EachStatusHasItsText) {
    const std::string pwf =
        "Current persistent well factor file is not valid. Initiate persistent well factor collection in "
        "Imaging Services.";
    struct Case {
        std::int32_t status;
        std::int16_t mode;
        std::string text;
    };
    const Case cases[] = {
        {1009, 4,
         "rtuDownLoadProtocols: Instrument unable to reset head.  Reinitialize the instrument and try "
         "again."},
        {1049, 4, "The persistent well factor protocol file is missing.  "},
        {1203, 4,
         "rtuDownLoadProtocols: Can't download to this slot.  It's already running a protocol.\r\n "
         "Reinitialize "
         "the instrument and try again. "},
        {1214, 4,
         "Bias Optimization failed!  Can not proceed with run.\r\nVerify camera operation in Imaging "
         "Services."},
        {1234, 4,
         "Invalid well factor in persistent well factor file. Initiate persistent well factor collection in "
         "Imaging Services."},
        {1234, 1, "No step at or higher than the 90 degrees required for dynamic well factors."},
        {1249, 4, pwf},
        {1267, 1, pwf},
        {1323, 4, pwf},
        {1325, 4, pwf},
        {1261, 4,
         "Error 1261: The plate setup for this run has one or more wells with multiple dyes.  \r\nA "
         "calibration "
         "run cannot be done with this plate."},
        {1326, 4,
         "Current persistent well factors have expired.  Initiate persistent well factor collection in "
         "Imaging "
         "Services."},
        {1322, 4, common::modTCUtilities::GetErrorMessageText(1322)},
        {1327, 4, common::modTCUtilities::GetErrorMessageText(1327)},
    };
    for (const Case& c : cases) EXPECT_EQ(run::BeginRunMessage(c.status, c.mode), c.text) << c.status;
}

TEST_F(RunPrep, BeginRunDownloadsThenOptimisesTheBiasThenStarts) {
    Initiate();
    FakeInstrument::emulation = 1;  // the emulated camera: the stored level of the run's exposure
    common::DADiagnostics().BiasOpt = true;
    windows.answer = folder.file("User1/Run 1.odm");

    tab.m_picBeginRun_Click();

    // Has to be an ASSERT: the next line reads the first element, which must not be done on an
    // empty vector.
    ASSERT_FALSE(windows.asked.empty()) << (Bar().empty() ? "" : Bar().front());
    EXPECT_EQ(windows.asked.front(), folder.file("User1"));
    EXPECT_EQ(windows.calls,
              (std::vector<std::string>{"ask Data 14-Nov-23 2213", "diagnostics", "clear", "file Run 1.odm",
                                        "notes first plate", "Run-Time Central", "analysis Analyse"}));
    EXPECT_EQ(state.RunDataFileName(), folder.file("User1/Run 1.odm"));
    // Download, then the bias of exposure 6 (level 70) saved and set, then the start.
    const std::string handle = std::to_string(state.SlotRec(0).Protocol.BufferHandle);
    const std::size_t store = Find("StoreRunProtocol " + handle + ",0,0");
    // The stored levels rise by 10 from 10 at exposure 0, so exposure 6 has 10 + 6 * 10 = 70.
    const std::size_t bias = Find("TcdSetCameraBias 70");
    const std::size_t exposure = Find("TcdSetCameraExposure 6");
    const std::size_t start = Find("ExecProtocol " + handle + ",3");
    // Find gives the size of the log for a call that was not made. Once the start is known to be
    // below that size, the three comparisons after it prove that the other calls were found as
    // well as that they came in this order.
    ASSERT_LT(start, FakeInstrument::calls.size());
    EXPECT_LT(store, bias);
    EXPECT_LT(bias, exposure);
    EXPECT_LT(exposure, start);
    // There is a save but no "auto" line: for an emulated camera the stored level is taken over
    // without an optimisation.
    EXPECT_EQ(imaging.calls, (std::vector<std::string>{"save 70"}));
    std::vector<std::string> bo;
    // The capture holds other diagnostics as well; keeping just the lines that begin with "BO:"
    // makes the comparison independent of them.
    for (const auto& l : log.lines)
        if (l.rfind("BO:", 0) == 0) bo.push_back(l);
    EXPECT_EQ(bo, (std::vector<std::string>{"BO: Initial Bias = 70 Exposure = 2048ms",
                                            "BO: Optimized Bias = 70 Return code = 0"}));
    EXPECT_EQ(state.CurrentRun().RunState, 1);
    EXPECT_FALSE(tab.m_picBeginRun.PictureEnabled());
    EXPECT_FALSE(tab.Form().runNotesEnabled);
    EXPECT_TRUE(ui.ui.barLines.empty());
    // The last state given to the view is off after a start; a failed start ends with it on again.
    EXPECT_EQ(view.menu.back(), false);
}

TEST_F(RunPrep, CancellingTheFileDialogChangesNothing) {
    Initiate();
    windows.answer.reset();
    tab.BeginRun();
    ASSERT_EQ(windows.calls, (std::vector<std::string>{"ask Data 14-Nov-23 2213"}));
    // Initiate emptied this log, so an empty log means that the cancelled dialog came before
    // anything was sent to the instrument.
    EXPECT_TRUE(FakeInstrument::calls.empty());
    EXPECT_TRUE(ui.ui.barLines.empty());
    EXPECT_TRUE(tab.m_picBeginRun.PictureEnabled());
    EXPECT_EQ(state.SlotRec(0).State, common::SlotLoaded);
}

TEST_F(RunPrep, AStartThatFailsAfterTheDownloadClearsTheStoredProtocol) {
    Initiate();
    // Taken before Begin Run because the download adds rows for the well-factor stages; the
    // refusal has to bring the count back to this value, or a second press would add them twice.
    const std::size_t initiatedRows = state.SlotRec(0).Protocol.ThermalRows.size();
    FakeInstrument::emulation = 1;
    FakeInstrument::execAnswer = 1205;
    windows.answer = folder.file("User1/Run 1.odm");
    tab.BeginRun();
    EXPECT_EQ(Bar(), (std::vector<std::string>{run::BeginRunMessage(1205, run::wfmode::Dynamic)}));
    ASSERT_FALSE(FakeInstrument::calls.empty());
    // The clearing has to be the last call: nothing may be sent after it that would leave the
    // instrument holding part of the run.
    EXPECT_EQ(FakeInstrument::calls.back(), "ClearRunProtocol 0,0");
    EXPECT_FALSE(state.IsProtocolRunning(0));
    EXPECT_EQ(view.menu.back(), true);
    EXPECT_EQ(std::count(windows.calls.begin(), windows.calls.end(), "Run-Time Central"), 0);
    // The data record the download set up goes with the refusal.
    EXPECT_EQ(std::count(windows.calls.begin(), windows.calls.end(), "discard"), 1);
    // The run is back as initiated: the well-factor stages the download added are gone,
    // and Begin Run can be pressed again.
    EXPECT_EQ(state.SlotRec(0).State, common::SlotLoaded);
    EXPECT_EQ(state.SlotRec(0).Protocol.ThermalRows.size(), initiatedRows);
    EXPECT_TRUE(tab.m_picBeginRun.PictureEnabled());
    EXPECT_TRUE(tab.IsRunEnabled());

    // With the instrument answering, the second press starts the run.
    FakeInstrument::execAnswer = 0;
    ui.ui.barLines.clear();
    windows.answer = folder.file("User1/Run 2.odm");
    tab.m_picBeginRun_Click();
    EXPECT_TRUE(Bar().empty()) << Bar().front();
    EXPECT_EQ(FakeInstrument::calls.back(),
              "ExecProtocol " + std::to_string(state.SlotRec(0).Protocol.BufferHandle) + ",3");
    EXPECT_EQ(state.SlotRec(0).State, common::SlotDownloaded);
    // windows.calls was not emptied between the presses, so this count covers both: none from the
    // refused start, one from the one that worked.
    EXPECT_EQ(std::count(windows.calls.begin(), windows.calls.end(), "Run-Time Central"), 1);
    EXPECT_FALSE(tab.m_picBeginRun.PictureEnabled());
}

// A refused Begin Run takes away only what its run set up: the analysis shown stays
// untouched until the download reaches the run's data record; from there on the
// refusal leaves nothing of either.
TEST_F(RunPrep, ARefusalTakesAwayOnlyWhatTheRefusedRunSetUp) {
    // refuse is run after the resets and after Initiate, so it changes the answers for Begin Run
    // alone and the preparation always succeeds.
    struct Case {
        const char* name;
        std::function<void()> refuse;
        std::vector<std::string> windows;
    };
    const std::vector<std::string> kept{"ask Data 14-Nov-23 2213", "diagnostics"};
    // Differs from kept by the steps tied to the data record: once the old analysis has been
    // cleared and the new file named, a refusal must also end in "discard".
    const std::vector<std::string> replaced{"ask Data 14-Nov-23 2213", "diagnostics", "clear",
                                            "file Run 1.odm", "discard"};
    const Case cases[] = {
        {"a run the program does not know in a slot",
         [] {
             // Index 2 is marked active while the program has loaded its run into slot 0, so the
             // instrument reports a run that RunState knows nothing about.
             FakeInstrument::activeSlots = {0, 0, 1, 0, 0};
         },
         kept},
        {"the store refused", [] { FakeInstrument::storeAnswer = 1206; }, kept},
        {"the head reset refused", [] { FakeInstrument::resetAnswer = 1009; }, replaced},
        {"the start refused",
         [] { FakeInstrument::execAnswer = 1205; },
         {"ask Data 14-Nov-23 2213", "diagnostics", "clear", "file Run 1.odm", "notes first plate",
          "discard"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The scripted answers are static and outlive a case. Without this reset the refusal of
        // one case would still be in force while the next is prepared.
        FakeInstrument::Reset();
        FakeCamera::Reset();
        Initiate();
        FakeInstrument::emulation = 1;
        c.refuse();
        windows.calls.clear();
        ui.ui.barLines.clear();
        windows.answer = folder.file("User1/Run 1.odm");
        tab.m_picBeginRun_Click();
        EXPECT_EQ(Bar().size(), 1u);
        EXPECT_EQ(windows.calls, c.windows);
        EXPECT_FALSE(state.IsProtocolRunning(0));
    }
}

// Each code is handed its stored level, 10 for code 0 up to 40 for code 3, and a success replaces
// it with 100 plus the code. Code 3 fails, so the levels become 100, 101, 102 and then the old 40
// to 80. Codes 4 to 7 are not tried, and nothing is saved.
TEST_F(RunPrep, ARealCameraIsOptimisedCodeByCodeUntilOneFails) {
    Initiate();
    imaging.failAt = 3;
    windows.answer = folder.file("User1/Run 1.odm");
    tab.BeginRun();
    EXPECT_EQ(imaging.calls, (std::vector<std::string>{"auto 0 10", "auto 1 20", "auto 2 30", "auto 3 40"}));
    EXPECT_EQ(state.Camera().BiasLevels(), (std::array<std::int32_t, 8>{100, 101, 102, 40, 50, 60, 70, 80}));
    // The bar shows the words for 1214 and not for the 1 the optimisation returned: the failure is
    // translated into a status of Begin Run.
    EXPECT_EQ(Bar(), (std::vector<std::string>{run::BeginRunMessage(1214, run::wfmode::Dynamic)}));
    // Cleared from the instrument, loaded again for another Begin Run.
    EXPECT_EQ(state.SlotRec(0).State, common::SlotLoaded);
    EXPECT_TRUE(tab.m_picBeginRun.PictureEnabled());
}

// Every status the steps of Begin Run can end with has words of its own on the
// error bar, never "Unknown Error".
TEST(BeginRunMessages, EveryStatusBeginRunCanReturnHasWords) {
    namespace cs = run::camerastatus;
    // The list is kept by hand. A status added to a step of Begin Run is covered by this test only
    // once it is added here too.
    const std::int32_t statuses[] = {
        // Persistent well factors and the well-factor stages.
        run::kStatusWellFactorProtocolMissing,
        run::kStatusWellFactorModeRefused,
        run::kStatusNoWellFactorSetPoint,
        run::kStatusWellFactorCollectionFailed,
        run::kStatusPWFNotAFile,
        1324,
        1325,
        run::kStatusPWFOutOfDate,
        1249,
        run::kStatusInvalidFilterPosition,
        // The run's buffers in the instrument library.
        1001,
        1013,
        1061,
        1127,
        // The camera: initialisation, bias optimisation, bias and exposure.
        cs::PortFailure,
        cs::DriverFailure,
        cs::ExposureOutOfRange,
        cs::BiasOutOfRange,
        cs::HomingFailed,
        cs::CameraWheelHoming,
        cs::LampWheelHoming,
        cs::DriverBusy,
        cs::NotSupported,
        cs::Unknown,
        cs::ExposureNotSet,
        cs::OldPreferencesFile,
        run::kStatusImageFailed,
        1031,
        // The instrument's slots, the download and the start.
        run::kStatusComPortFailure,
        run::kStatusNotInRemote,
        run::kStatusInstrumentFault,
        run::kStatusSelfTest,
        run::kStatusUnknownSlotRunning,
        run::kStatusWantedSlotRunning,
        run::kStatusHeadBusy,
        run::kStatusNotStored,
        run::kStatusSlotActiveAtStart,
        run::kStatusSlotNotFree,
        run::kStatusHeadOutOfRange,
        run::kStatusLibraryException,
        // The run's data: calibration files, the response matrix and the plate's dyes.
        1002,
        1146,
        1153,
        1154,
        1057,
        1264,
        1265,
        1261,
        1273,
        1047,
    };
    // Both modes are tried because the words for a status can depend on the mode, as with 1234.
    for (const std::int16_t mode : {run::wfmode::Dynamic, run::wfmode::Persistent}) {
        for (const std::int32_t status : statuses) {
            const std::string text = run::BeginRunMessage(status, mode);
            EXPECT_FALSE(text.empty()) << status;
            // Searches inside the text and does not compare the whole, so the phrase is caught
            // with a number or other words around it as well.
            EXPECT_EQ(text.find("Unknown Error"), std::string::npos) << status << " mode " << mode;
        }
    }
}

// Failing to save the level is treated differently from failing to find one: an optimisation that
// fails stops the run with 1214, whereas here the run starts and the user is merely told.
TEST_F(RunPrep, ABiasThatCannotBeSavedIsAnAdvisoryAndTheRunStarts) {
    Initiate();
    FakeInstrument::emulation = 1;
    imaging.saveAnswer = 1304;
    windows.answer = folder.file("User1/Run 1.odm");
    tab.BeginRun();
    ASSERT_EQ(ui.ui.barLines.size(), 1u);
    // Type 2 marks the advisory; the refusals in the test of the names have type 1.
    EXPECT_EQ(ui.ui.barLines[0].type, 2);
    EXPECT_EQ(FakeInstrument::calls.back(),
              "ExecProtocol " + std::to_string(state.SlotRec(0).Protocol.BufferHandle) + ",3");
    EXPECT_TRUE(std::any_of(log.lines.begin(), log.lines.end(),
                            [](const std::string& l) { return l.rfind("BO: Bias not saved", 0) == 0; }));
}

// Does without Initiate because this run needs neither a plate nor a chosen well-factor source:
// the protocol is loaded directly and the mode set to None.
TEST_F(RunPrep, APersistentCollectionRunKeepsItsDataAsideWithoutAsking) {
    ASSERT_EQ(state.rtuLoadRunListPcol(Protocol(), "persistentwf", 600, 5), 0);
    state.WellFactorModes().SetWellFactorMode(run::wfmode::None);
    tab.RPEnableRun(true);
    FakeInstrument::emulation = 1;
    tab.BeginRun();
    // No answer is scripted either, so a dialog would have been cancelled and the run given up.
    // The file name is instead put together from "PWF" and the clock, in the temporary folder.
    EXPECT_TRUE(windows.asked.empty());
    EXPECT_EQ(state.RunDataFileName(),
              platform::paths::Join(platform::paths::TempFolder(), "PWF 14-Nov-23 2213.odm"));
}

}  // namespace
}  // namespace workshop
