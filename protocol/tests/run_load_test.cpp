/*
 * Exercises the path that takes a protocol from the Workshop, the Library or a file into run slot
 * 0, with the instrument, the windows and the message boxes replaced by recording fakes. Each test
 * puts the fixture's session into some state, starts a run, then compares the returned status with
 * what the fakes recorded: the slot contents, the order of instrument calls, the plate loads and
 * the error bar lines. The check on optical steps and the lookup of single INI files are also
 * tested directly. Protocol buffers and the remembered absence of Pelo.ini outlive a session, so
 * the fixture resets both around each test.
 */
#include <gtest/gtest.h>

#include "doc_fixture.h"
#include "fake_run_execution.h"
#include "gradient_fixture.h"
#include "pcol_fixture.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "platform/ui_service.h"
#include "protocol/pcol_timing.h"
#include "protocol/pcol_workshop.h"
#include "protocol/run_load.h"
#include "protocol/startup_checks.h"
#include "protocol/to_buffer_mngr.h"

#include "kessrin/api.h"

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace protocol {
namespace {

using namespace modTOPcolUtils;
using testing::DocWithRows;
using testing::FakeRunExecution;
using testing::FillGrid;
using testing::Row;
using testing::Step;
namespace mb = platform::mb;

// These files exist at the start of each fixture test. Factor96.ini is left out on purpose of the
// lookup test, which expects it to be absent without removing it.
const char* const kIniNames[] = {"Mask96.ini", "RME.ini", "Gradient.ini", "Pelo.ini", "Ruxo.ini"};

// The windows around a run start: the plate side answers what the test says and
// records what it was asked.
class RunWindows : public WorkshopPlateSetup,
                   public OpticalDataSaving,
                   public DataRunKind,
                   public MainWindowControl,
                   public WorkshopTabs,
                   public RunPlateSource {
public:
    // Binds every role it fills into `session`.
    void BindTo(ProtocolSession& session) {
        // One object fills all six roles, so whatever a run start asks through any of them ends up
        // in the same set of records. A later `windows_ = RunWindows{}` clears answers and records
        // in place, and the session keeps reaching the same object without being bound again.
        session.windows.plateSetup = *this;
        session.windows.data = *this;
        session.windows.dataRunKind = *this;
        session.windows.mainWindow = *this;
        session.windows.workshopTabs = *this;
        session.windows.runPlate = *this;
    }

    // The fixed answers describe a plate side with nothing waiting to be saved and fluors loaded.
    // That leaves plateEmpty, dataSaveAnswer and plateStatus as the only switches by which a test
    // can make this side refuse a run.
    bool IsPSFormChanged() override { return false; }
    bool IsPSPlateEmpty() override { return plateEmpty; }
    bool IsPSFluorListEmpty() override { return false; }
    bool GetPTSNameDirtyFlag() override { return false; }
    bool SavePSToFile(bool) override { return false; }
    bool QueryODMasterRecDirtyState() override { return false; }
    void ClearDAFaultRec() override {}
    std::int32_t SaveOPDFile(std::string&) override { return 0; }
    std::int32_t SaveOPDFileAs() override { return 1129; }
    std::int32_t QueryOPDFileSaveAs() override { return dataSaveAnswer; }
    void SetDataRunType(std::int16_t type) override { dataRunTypes.push_back(type); }
    bool IsMainWindowMinimized() override { return false; }
    void RestoreMainWindow() override {}
    // Number and text are joined into one string, so an expected entry reads like "3:Running:
    // Instrument Error ", trailing space included.
    void SetStatusPanelText(int panel, const std::string& text) override {
        panels.push_back(std::to_string(panel) + ":" + text);
    }
    void ShowWorkshopTab(std::int16_t tab) override { tabs.push_back(tab); }
    std::int32_t LoadPSForRunWorkshop(std::string& message) override { return plate("workshop", message); }
    std::int32_t LoadPSForRunLibrary(std::string& message) override { return plate("library", message); }
    std::int32_t LoadPSForRunFilename(const std::string& path, std::string& message) override {
        return plate("file " + path, message);
    }

    // Shared by the three loaders; the prefix in `what` tells which of them was used. The load is
    // recorded before the status is looked at, so a refused load still appears in plateLoads. The
    // message is written only on failure and otherwise keeps what the caller had in it.
    std::int32_t plate(const std::string& what, std::string& message) {
        plateLoads.push_back(what);
        if (plateStatus != 0) message = "Unable to run! Error loading plate setup.";
        return plateStatus;
    }

    // The first three members are answers set by a test, and their defaults let a run through. The
    // vectors below them grow in call order and are emptied only by replacing the whole object.
    bool plateEmpty = false;
    std::int32_t dataSaveAnswer = 0;
    std::int32_t plateStatus = 0;
    std::vector<std::int16_t> dataRunTypes;
    std::vector<std::string> panels;
    std::vector<std::int16_t> tabs;
    std::vector<std::string> plateLoads;
};

class RunStart : public testing::GradientFolder {
public:  // the case tables arrange through a reference
    // The base set-up goes first because the steps after it write below folder_. The flag that
    // remembers a missing Pelo.ini is cleared here as well as in TearDown, since it survives the
    // file being put back and would make later runs fail. The user name matches the owner that
    // WriteProtocol puts into its files.
    void SetUp() override {
        GradientFolder::SetUp();
        ResetPeloIniMissingForTesting();
        ASSERT_EQ(platform::files::CreateDirectories(folder_.file("Ini")), 0);
        ASSERT_EQ(platform::files::CreateDirectories(folder_.file("User1")), 0);
        for (const char* name : kIniNames) WriteIniFile(name);
        windows_.BindTo(session_);
        session_.currentUserName = "Ann";
    }
    // Buffers are closed by number, 1 to 10, whoever opened them. Tests may therefore leave
    // handles open, as the one counting free buffers does, without starving the next test.
    void TearDown() override {
        for (std::int32_t h = 1; h <= 10; ++h) kessrin::Kessrin().TcbCloseBuffer(h);
        ResetPeloIniMissingForTesting();
        GradientFolder::TearDown();
    }
    // A token section is enough content, because these tests depend on whether the file is there
    // and not on its settings.
    void WriteIniFile(const std::string& name) {
        ASSERT_EQ(platform::files::WriteFileAtomic(folder_.file("Ini/" + name), "[x]\r\n"), 0);
    }
    // The result of the removal is ignored, so a file that is already gone is no error. The lookup
    // test relies on this when it removes the same names again for each case.
    void RemoveIniFile(const std::string& name) { std::remove(folder_.file("Ini/" + name).c_str()); }

    // A protocol file: one stage of 95.0, then 40 repeats of 95.0/60.0 whose
    // second step collects for real-time analysis (repeats of that stage given).
    std::string WriteProtocol(const std::string& path, const std::string& repeats = "40") {
        // Uses EXPECT rather than ASSERT throughout, because a gtest ASSERT returns without a
        // value and cannot stand in a function that returns a string.
        TODocRec doc;
        EXPECT_EQ(modTOBufferMngr::OpenBuffer(doc.BufferHandle, kProtocolBufferType), 0);
        modTOBufferMngr::InitializeTODocRec(doc);
        ProtocolGridForm form(kLibraryGrid);
        FillGrid(form.grid,
                 {Step("1", "1", "1", "95.0"), Step("2", repeats, "1", "95.0"), Step("", "", "2", "60.0")});
        // The rows come from the grid, so the flags are set only after this call. Row index 2 is
        // the third grid line, the 60.0 step whose stage and repeats are blank because it
        // continues the cycle begun on the line above.
        RebuildTODocRecFromGrid(doc, form.grid);
        doc.ThermalRows[2].Flags = 3;
        doc.Header.OwnerID = "Ann";
        doc.FilePath = path;
        // The save takes its destination from doc.FilePath, which must be set before it. Closing
        // the buffer afterwards leaves the file as the only trace, so a test that loads it starts
        // with the full pool of buffers.
        EXPECT_EQ(modTOBufferMngr::SaveTODocRecAs(doc), 0);
        modTOBufferMngr::CloseBuffer(doc.BufferHandle);
        return path;
    }
    std::string UserFile(const std::string& name) const {
        return platform::paths::Join(platform::paths::UserFolder(), name);
    }
    // The Library and the Workshop both showing Two.tmo.
    void OpenInWorkshop() {
        // The Library has to be loaded first, because the Workshop call names no file and takes
        // over what the Library shows. A failing ASSERT in here leaves only this helper, and the
        // calling test carries on after it.
        ASSERT_EQ(LoadLibraryVP(session_, WriteProtocol(folder_.file("Two.tmo")), "Two.tmo", false, ""), 0);
        ASSERT_EQ(LoadAndDisplayVPInWorkshop(session_), 0);
        ASSERT_EQ(session_.workshop.txtEditTOPcolName, "Two.tmo");
    }
    // Besides collecting the texts, this checks that each line was of type 1 and beeped, so
    // comparing the result covers those too. The log is not cleared, so two refused runs in one
    // test give two entries.
    std::vector<std::string> BarLines() const {
        std::vector<std::string> lines;
        for (const auto& line : ui_.ui.barLines) {
            EXPECT_EQ(line.type, 1);
            EXPECT_TRUE(line.beep);
            lines.push_back(line.text);
        }
        return lines;
    }
    // Returns the texts of all boxes since the recording began, in the order they were shown,
    // including those answered in an earlier run of the same test.
    std::vector<std::string> BoxTexts() const {
        std::vector<std::string> texts;
        for (const auto& box : ui_.ui.boxes) texts.push_back(box.text);
        return texts;
    }

    // The session is declared last and so destroyed first, while the windows it is bound to still
    // exist.
    platform::ScopedRecordingUi ui_;
    FakeRunExecution run_;
    RunWindows windows_;
    ProtocolSession session_;
};

// ---------------------------------------------------------------------------
// The protocol into run slot 0

TEST_F(RunStart, AChangedWorkshopProtocolRunsAsItStandsUnderItsMarkedName) {
    OpenInWorkshop();
    const std::string path = folder_.file("Two.tmo");
    std::string before;
    ASSERT_EQ(platform::files::ReadWholeFile(path, before), 0);
    // Grid rows count from 1 and ThermalRows from 0, so row 3 here is ThermalRows[2] in the slot
    // below. The dirty flag is set by hand next to the edit; it is what earns the name its "(M) "
    // mark.
    session_.workshop.vaSpreadEdit.grid.SetText(pcol::Setpoint, 3, "58.0");
    session_.workshop.tmoDirty = true;

    EXPECT_EQ(RunFromWorkshop(session_, "", runtype::Regular), 0);

    const std::int32_t total = ComputeTotalTime(session_.workshop.vaSpreadEdit.grid);
    EXPECT_GT(total, 40 * 90);  // forty cycles of two 30-second dwells, and more for the ramps
    EXPECT_EQ(run_.slot0.name, "(M) Two.tmo");
    EXPECT_EQ(run_.slot0.duration, total);
    EXPECT_EQ(run_.slot0.state, common::SlotLoaded);
    EXPECT_EQ(run_.slot0.protocol.Header.ProtocolUsage, runtype::Regular);
    ASSERT_EQ(run_.slot0.protocol.Header.ThermalRowCount, 3);
    EXPECT_FLOAT_EQ(run_.slot0.protocol.ThermalRows[2].Setpoint, 58.0f);
    // The mask looks only at the two bits WriteProtocol set. They are not part of the edited grid
    // text, so this shows that rebuilding the rows from the grid did not lose them.
    EXPECT_EQ(run_.slot0.protocol.ThermalRows[2].Flags & 3, 3);  // the tree's settings went along
    EXPECT_EQ(session_.runPrep.txtRPPcolFilename, "(M) Two.tmo");
    // The protocol is handed to the slot before the instrument is asked whether it is ready, and
    // the graph is drawn only after a good answer. The refusal table further down depends on this
    // order to show how far a run got.
    EXPECT_EQ(run_.calls, (std::vector<std::string>{"load protocol", "ready?", "protocol graph"}));
    EXPECT_EQ(windows_.dataRunTypes, (std::vector<std::int16_t>{datarun::PCR}));
    EXPECT_EQ(windows_.plateLoads, (std::vector<std::string>{"workshop"}));
    EXPECT_EQ(windows_.tabs, (std::vector<std::int16_t>{4}));
    EXPECT_TRUE(session_.runPrep.runNotesEnabled);
    EXPECT_TRUE(BarLines().empty());
    // Run, not saved.
    std::string after;
    ASSERT_EQ(platform::files::ReadWholeFile(path, after), 0);
    EXPECT_EQ(after, before);
    // Running must leave the edit pending. If the flag were cleared here, the Workshop would count
    // the unsaved 58.0 as saved while the file still holds 60.0.
    EXPECT_TRUE(session_.workshop.tmoDirty);
}

TEST_F(RunStart, AnUnchangedWorkshopProtocolRunsUnderItsName) {
    OpenInWorkshop();
    // Stale notes are planted so that the last check can prove a new run start empties them.
    session_.runPrep.txtDataRunNotes = "last run";
    EXPECT_EQ(RunFromWorkshop(session_, "", runtype::Regular), 0);
    EXPECT_EQ(run_.slot0.name, "Two.tmo");
    EXPECT_EQ(run_.slot0.duration, ComputeTotalTime(session_.workshop.vaSpreadEdit.grid));
    EXPECT_EQ(session_.runPrep.txtRPPcolFilename, "Two.tmo");
    EXPECT_EQ(session_.runPrep.txtDataRunNotes, "");
}

TEST_F(RunStart, EndPointFromTheWorkshopRunsTheFileForSixtySeconds) {
    OpenInWorkshop();
    const std::string endPoint = WriteProtocol(UserFile(kEndPointProtocolFile));
    // A path that is not empty makes this a file run: the protocol, the display name and the fixed
    // duration no longer come from the Workshop grid. The plate still does, as the recorded
    // "workshop" load shows.
    EXPECT_EQ(RunFromWorkshop(session_, endPoint, runtype::EndPoint), 0);
    EXPECT_EQ(run_.slot0.name, "END POINT");
    EXPECT_EQ(run_.slot0.duration, kFileRunDuration);
    EXPECT_EQ(run_.slot0.protocol.Header.ProtocolUsage, runtype::EndPoint);
    EXPECT_EQ(run_.slot0.protocol.FilePath, endPoint);
    EXPECT_EQ(session_.runPrep.txtRPPcolFilename, "END POINT");
    EXPECT_EQ(windows_.plateLoads, (std::vector<std::string>{"workshop"}));
}

TEST_F(RunStart, TheFileRunKeepsItsBufferUntilTheNextFileRun) {
    const std::string protocolPath = WriteProtocol(UserFile(kPersistentWFProtocolFile));
    const std::string platePath = UserFile(kPersistentWFPlateFile);
    // The display name follows the run type here, not the file, and the plate comes from the path
    // given as the last argument.
    EXPECT_EQ(RunSpecial(session_, protocolPath, runtype::PersistentWellFactor, platePath), 0);
    EXPECT_EQ(run_.slot0.name, "WELL FACTOR");
    EXPECT_EQ(run_.slot0.protocol.Header.ProtocolUsage, runtype::PersistentWellFactor);
    EXPECT_EQ(windows_.plateLoads, (std::vector<std::string>{"file " + platePath}));
    // The handle stays in session_.runFile after the call returns, so the buffer is still open
    // while the slot holds the protocol.
    const std::int16_t first = session_.runFile.BufferHandle;
    ASSERT_NE(first, 0);

    // Any other run type shows the file's name.
    run_.slot0.state = common::SlotCompleted;
    // A Library run given a path also goes through runFile. It has to release the buffer of the
    // first file run before keeping its own.
    EXPECT_EQ(RunFromLibrary(session_, protocolPath, runtype::Regular), 0);
    EXPECT_EQ(run_.slot0.name, kPersistentWFProtocolFile);
    EXPECT_NE(session_.runFile.BufferHandle, 0);
    // Only the second file run's buffer is open: nine of the ten are free.
    int opened = 0;
    // Opens buffers until the pool refuses. Ten in total less the one held by runFile gives 9; a
    // first buffer left open would give 8, and a second one closed too early would give 10. The
    // opened handles are left for TearDown to close.
    for (std::int16_t handle = 0; modTOBufferMngr::OpenBuffer(handle, kProtocolBufferType) == 0;) ++opened;
    EXPECT_EQ(opened, 9);
}

TEST_F(RunStart, ASpecialRunWithoutItsProtocolFileLoadsNoPlate) {
    // Opening the protocol comes before the slot and the plate, so a failure there leaves both
    // untouched. The bar names only the file, without its folder, and runFile is left with no path
    // and no handle.
    EXPECT_EQ(RunSpecial(session_, UserFile(kPersistentWFProtocolFile), runtype::PersistentWellFactor,
                         UserFile(kPersistentWFPlateFile)),
              kStatusCannotOpen);
    EXPECT_EQ(BarLines(), (std::vector<std::string>{"Unable to open protocol file persistentwf.tmo"}));
    EXPECT_EQ(session_.runFile.FilePath, "");
    EXPECT_EQ(session_.runFile.BufferHandle, 0);
    EXPECT_TRUE(windows_.plateLoads.empty());
    EXPECT_TRUE(run_.calls.empty());
}

TEST_F(RunStart, ALibraryRunOfTheChangedWorkshopProtocolAsksFirst) {
    OpenInWorkshop();
    session_.workshop.tmoDirty = true;
    const std::string question =
        " This protocol has been modified in the Workshop.  Proceed with  running this version?";

    // Declining is the user's own choice, so it returns its status without adding a line to the
    // error bar, and nothing reaches the slot.
    ui_.ui.boxAnswers = {mb::IdNo};
    EXPECT_EQ(RunFromLibrary(session_, "", runtype::Regular), kStatusRunDeclined);
    EXPECT_EQ(BoxTexts(), (std::vector<std::string>{question}));
    EXPECT_TRUE(BarLines().empty());
    EXPECT_TRUE(run_.calls.empty());

    // With Yes the run proceeds under the plain name, without the "(M) " mark a Workshop run would
    // give, and its duration is taken from the Library grid. A Library run also leaves the
    // Workshop tab as it is.
    ui_.ui.boxAnswers = {mb::IdYes};
    EXPECT_EQ(RunFromLibrary(session_, "", runtype::Regular), 0);
    EXPECT_EQ(run_.slot0.name, "Two.tmo");
    EXPECT_EQ(run_.slot0.duration, ComputeTotalTime(session_.library.vaSpreadView.grid));
    EXPECT_EQ(windows_.plateLoads, (std::vector<std::string>{"library"}));
    EXPECT_TRUE(session_.runPrep.runNotesEnabled);
    EXPECT_TRUE(windows_.tabs.empty());
}

TEST_F(RunStart, TheThermalCyclerIniMissingIsToldButTheRunGoesOn) {
    OpenInWorkshop();
    // Of the INI files the fixture writes, this is the one whose absence does not stop a run. It
    // is reported in a message box, while the others refuse the run with a line on the error bar.
    RemoveIniFile("Ruxo.ini");
    EXPECT_EQ(RunFromWorkshop(session_, "", runtype::Regular), 0);
    EXPECT_EQ(BoxTexts(),
              (std::vector<std::string>{"Ruxo.ini file cannot be found.  Defaults will be used."}));
    EXPECT_EQ(run_.slot0.name, "Two.tmo");
}

TEST_F(RunStart, ACameraIniMissingAtStartUpRefusesEveryRunUntilRestart) {
    OpenInWorkshop();
    RemoveIniFile("Pelo.ini");
    // This call returns the file's number and also records that Pelo.ini was missing. Writing the
    // file back does not undo that record, so both run starts below are refused with the restart
    // text, one bar line each. Within the tests only ResetPeloIniMissingForTesting clears it.
    EXPECT_EQ(VerifyIniFiles(true), 1244);
    WriteIniFile("Pelo.ini");  // restored meanwhile
    const std::string text =
        " Unable to run - Pelo.ini is missing.  Restore Pelo.ini to the INI directory and restart Parvex.";
    EXPECT_EQ(RunFromWorkshop(session_, "", runtype::Regular), kStatusCannotOpen);
    EXPECT_EQ(RunFromLibrary(session_, "", runtype::Regular), kStatusCannotOpen);
    EXPECT_EQ(BarLines(), (std::vector<std::string>{text, text}));
    EXPECT_TRUE(run_.calls.empty());
}

// The refusals of a Workshop run, each with the line it leaves on the error bar.
TEST_F(RunStart, WorkshopRefusals) {
    // `arrange` may be null when the path alone causes the refusal. `path` is relative to the test
    // folder, and empty means the protocol open in the Workshop. `runCalls` shows how far the
    // start came: an empty list means it was refused before the slot was touched.
    struct Case {
        const char* name;
        std::function<void(RunStart&)> arrange;
        std::string path;
        std::int32_t status;
        std::vector<std::string> bar;
        std::vector<std::string> runCalls;
    } cases[] = {
        {"plate empty",
         [](RunStart& t) { t.windows_.plateEmpty = true; },
         "",
         kStatusPlateEmpty,
         {" Unable to run - no fluors loaded or plate is empty."},
         {}},
        {"analysed data not saved", [](RunStart& t) { t.windows_.dataSaveAnswer = 1129; }, "", 1129, {}, {}},
        {"Mask96.ini missing: named",
         [](RunStart& t) { t.RemoveIniFile("Mask96.ini"); },
         "",
         1238,
         {"Unable to run - missing ini file.  Mask96.ini file cannot be found."},
         {}},
        {"RME.ini missing: named",
         [](RunStart& t) { t.RemoveIniFile("RME.ini"); },
         "",
         1241,
         {"Unable to run - missing ini file.  RME.ini file cannot be found."},
         {}},
        {"Gradient.ini missing: named",
         [](RunStart& t) { t.RemoveIniFile("Gradient.ini"); },
         "",
         1284,
         {"Unable to run - missing ini file.  Gradient.ini file cannot be found."},
         {}},
        {"Pelo.ini missing now: named, and from now on refused",
         [](RunStart& t) { t.RemoveIniFile("Pelo.ini"); },
         "",
         1244,
         {"Unable to run - missing ini file.  Pelo.ini file cannot be found.  "},
         {}},
        {"grid refused",
         [](RunStart& t) {
             // Row 1 is a stage with a single repeat, so a temperature step of 1.0 per cycle has
             // no second cycle to act on, and the grid check turns the protocol down.
             t.session_.workshop.vaSpreadEdit.grid.SetText(pcol::PlusTemp, 1, "1.0");
             t.session_.workshop.tmoDirty = true;
         },
         "",
         kStatusProtocolInvalid,
         {"Unable to run!  Need multiple cycles for incrementing or decrementing in this step."},
         {}},
        {"protocol file missing",
         nullptr,
         "User1/Nope.tmo",
         kStatusCannotOpen,
         {"Unable to open protocol file Nope.tmo"},
         {}},
        {"no repeats in the collecting stage",
         [](RunStart& t) {
             // Row 2 carries the repeats for its whole cycle, including the collecting step on row
             // 3. Lowering it from 40 to 1 therefore leaves the collected step without repeats.
             t.session_.workshop.vaSpreadEdit.grid.SetText(pcol::Repeats, 2, "1");
             t.session_.workshop.tmoDirty = true;
         },
         "",
         kStatusNoRepeats,
         {" Unable to run - No repeats in PCR or Melt Curve step."},
         {}},
        {"slot already downloaded",
         [](RunStart& t) { t.run_.slot0.state = common::SlotDownloaded; },
         "",
         common::kStatusSlotNotFree,
         {},
         {"load protocol"}},
        {"slot running since start-up",
         [](RunStart& t) { t.run_.slot0.state = common::SlotActiveAtStart; },
         "",
         common::kStatusSlotActiveAtStart,
         {},
         {"load protocol"}},
        {"instrument not ready",
         [](RunStart& t) { t.run_.instrumentStatus = common::kStatusInstrumentNotReady; },
         "",
         common::kStatusInstrumentNotReady,
         {},
         {"load protocol", "ready?", "buttons off", "initialize on"}},
        {"instrument fault",
         [](RunStart& t) { t.run_.instrumentStatus = common::kStatusInstrumentFault; },
         "",
         common::kStatusInstrumentFault,
         {},
         {"load protocol", "ready?", "buttons off", "initialize on"}},
        {"plate setup refused",
         [](RunStart& t) { t.windows_.plateStatus = 1060; },
         "",
         1060,
         {"Unable to run! Error loading plate setup."},
         {"load protocol", "ready?", "protocol graph"}},
    };
    // The cases share one fixture, so each pass first puts back whatever an earlier case may have
    // changed: the Pelo.ini record, the files, the logs, the slot and the window answers. The
    // dirty flag is cleared before the reload, so no old edit is pending, and after it, so the run
    // starts from an unchanged protocol. The case's own arrangement comes last, or these resets
    // would undo it.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ResetPeloIniMissingForTesting();
        for (const char* name : kIniNames) WriteIniFile(name);
        ui_.ui.barLines.clear();
        run_.calls.clear();
        run_.slot0 = {};
        run_.instrumentStatus = 0;
        windows_ = RunWindows{};
        session_.workshop.tmoDirty = false;
        OpenInWorkshop();
        session_.workshop.tmoDirty = false;
        session_.runPrep = {};
        if (c.arrange) c.arrange(*this);
        // An empty path is passed on as empty. Joined with the folder it would no longer be empty
        // and would ask for a file run.
        const std::string path = c.path.empty() ? "" : folder_.file(c.path);

        EXPECT_EQ(RunFromWorkshop(session_, path, runtype::Regular), c.status);
        EXPECT_EQ(BarLines(), c.bar);
        EXPECT_EQ(run_.calls, c.runCalls);
        // Common to all refusals: the notes stay disabled and the run tab is not shown, even when
        // the protocol has already reached the slot.
        EXPECT_FALSE(session_.runPrep.runNotesEnabled);
        EXPECT_TRUE(windows_.tabs.empty());
        // Only the two instrument statuses write to the status panel; the other refusals must
        // leave it alone.
        const bool instrument =
            c.status == common::kStatusInstrumentNotReady || c.status == common::kStatusInstrumentFault;
        EXPECT_EQ(windows_.panels, instrument ? std::vector<std::string>{"3:Running: Instrument Error "}
                                              : std::vector<std::string>{});
        // A protocol handed to the slot stays there, shown or not.
        EXPECT_EQ(run_.slot0.name, instrument || c.status == 1060 ? "Two.tmo" : "");
        // The file name is shown only after the instrument has answered that it is ready. An
        // instrument error thus leaves a protocol in the slot with no name on display, while a
        // refused plate, status 1060, leaves both.
        EXPECT_EQ(session_.runPrep.txtRPPcolFilename, c.status == 1060 ? "Two.tmo" : "");
        // Closing by number frees the pool for the next case. The session's records are then
        // replaced, so that none of them still holds a handle to a closed buffer when the next
        // protocol is loaded.
        for (std::int32_t h = 1; h <= 10; ++h) kessrin::Kessrin().TcbCloseBuffer(h);
        session_.ep = {};
        session_.vp = {};
        session_.runFile = {};
    }
}

TEST_F(RunStart, NoPlateIsLoadedWhileAProtocolRuns) {
    OpenInWorkshop();
    run_.running = true;
    // Both starts succeed while a run is active, but neither asks for a plate. The single tab
    // entry comes from the Workshop start, since the Library start does not switch tabs.
    EXPECT_EQ(RunFromWorkshop(session_, "", runtype::Regular), 0);
    EXPECT_EQ(RunFromLibrary(session_, "", runtype::Regular), 0);
    EXPECT_TRUE(windows_.plateLoads.empty());
    EXPECT_EQ(windows_.tabs, (std::vector<std::int16_t>{4}));
}

TEST_F(RunStart, ACheckThatBreaksDownPassesNothing) {
    OpenInWorkshop();
    testing::CapturingSink log;
    // A header that counts more rows than the document holds.
    session_.ep.Header.ThermalRowCount = 50;
    std::string message;
    // The check fails on the count of 50 and its error number, 9, becomes the result. No data run
    // type is announced either, so a breakdown is treated as a refusal and not as a pass.
    EXPECT_EQ(LoadPcolForRun(session_, session_.ep, "Two.tmo", 60, true, message, runtype::Regular), 9);
    EXPECT_TRUE(run_.calls.empty()) << "an unchecked protocol never reaches the slot";
    EXPECT_TRUE(windows_.dataRunTypes.empty());
    // The log is searched for the text instead of being compared whole, so other lines written
    // during the load do not matter.
    bool reported = false;
    for (const std::string& line : log.lines)
        reported |= line.find(" VerifyOpticalRun: System Error = 9") != std::string::npos;
    EXPECT_TRUE(reported);
}

// ---------------------------------------------------------------------------
// The optical-run check

ThermalTableRec Flagged(ThermalTableRec row, std::int16_t flags) {
    // The row arrives by value, so this changes a copy and the call can sit inside a table entry.
    row.Flags = flags;
    return row;
}

TEST(VerifyOpticalRun, StatusesMessagesAndDataRunType) {
    constexpr std::int16_t kCont = kNotGiven16;  // a step after the first of its cycle
    // A single unflagged stage that opens most protocols below. Its one repeat causes no refusal,
    // because repeats matter only for cycles that collect or melt.
    const ThermalTableRec hot = Row(1, 1, 1, 95.0f);
    // In these rows flag 1 or 3 makes a step count as PCR, 8 as melt curve, and 9 as both. Repeats
    // are read from the first row of the cycle: with 40 there and 0 on the flagged second step the
    // check passes, but with 1 there and 40 on the flagged step it answers 1275. Rows are judged
    // in order, so a melt step followed by another step of its cycle gives 1276 before a later
    // single-repeat stage is reached.
    struct Case {
        const char* name;
        std::vector<ThermalTableRec> rows;
        std::int32_t status;
        std::string message;
        std::vector<std::int16_t> dataRunType;
    } cases[] = {
        {"real-time step", {hot, Row(2, 40, 1, 95), Flagged(Row(kCont, 0, 2, 60), 3)}, 0, "", {datarun::PCR}},
        {"collect only", {hot, Flagged(Row(2, 40, 1, 60), 1)}, 0, "", {datarun::PCR}},
        {"melt cycle only", {hot, Flagged(Row(2, 80, 1, 55), 8)}, 0, "", {datarun::MeltCurve}},
        {"real-time then melt",
         {hot, Flagged(Row(2, 40, 1, 60), 3), Flagged(Row(3, 80, 1, 55), 9)},
         0,
         "",
         {datarun::PCRAndMeltCurve}},
        {"one repeat of the collect step",
         {hot, Flagged(Row(2, 1, 1, 60), 1)},
         1275,
         " Unable to run - No repeats in PCR or Melt Curve step.",
         {}},
        {"repeats come from the cycle's first row",
         {hot, Row(2, 1, 1, 95), Flagged(Row(kCont, 40, 2, 60), 3)},
         1275,
         " Unable to run - No repeats in PCR or Melt Curve step.",
         {}},
        {"one repeat of the melt step",
         {hot, Flagged(Row(2, 1, 1, 55), 8)},
         1275,
         " Unable to run - No repeats in PCR or Melt Curve step.",
         {}},
        {"melt followed by a step of its cycle",
         {hot, Flagged(Row(2, 80, 1, 55), 8), Row(kCont, 0, 2, 60)},
         1276,
         " Unable to run - Melt Curve in stage with multiple steps.",
         {}},
        {"melt as second step of its cycle",
         {hot, Row(2, 80, 1, 95), Flagged(Row(kCont, 0, 2, 55), 8)},
         1276,
         " Unable to run - Melt Curve in stage with multiple steps.",
         {}},
        {"melt before the last collecting cycle",
         {hot, Flagged(Row(2, 80, 1, 55), 8), Flagged(Row(3, 40, 1, 60), 1)},
         1274,
         " Unable to run - Melt Curve occurs before PCR Quantification. ",
         {}},
        {"two melt cycles",
         {hot, Flagged(Row(2, 40, 1, 60), 3), Flagged(Row(3, 80, 1, 55), 8), Flagged(Row(4, 80, 1, 55), 8)},
         1291,
         " Unable to run - Multiple melt curve cycles defined. ",
         {}},
        {"nothing collected",
         {hot, Row(2, 40, 1, 60)},
         1229,
         "Unable to run - Protocol has no data analysis defined.",
         {}},
        {"empty protocol", {}, 1229, "Unable to run - Protocol has no data analysis defined.", {}},
        {"the first failing row wins",
         {hot, Flagged(Row(2, 80, 1, 55), 8), Row(kCont, 0, 2, 60), Flagged(Row(3, 1, 1, 60), 1)},
         1276,
         " Unable to run - Melt Curve in stage with multiple steps.",
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The recorder, windows and session are new for each case, so a data run type announced by
        // one case cannot be counted in the next.
        platform::ScopedRecordingUi ui;
        RunWindows windows;
        ProtocolSession session;
        windows.BindTo(session);
        // Starts with leftover text so that a passing check has to empty the message, not merely
        // leave it alone.
        std::string message = "old";
        EXPECT_EQ(VerifyOpticalRun(session, DocWithRows(c.rows), message), c.status);
        EXPECT_EQ(message, c.message);
        // A passing protocol announces its type exactly once, and a refused one announces nothing.
        EXPECT_EQ(windows.dataRunTypes, c.dataRunType);
        EXPECT_TRUE(ui.ui.boxes.empty());
    }
}

// ---------------------------------------------------------------------------
// One INI file

TEST_F(RunStart, CheckIniFileAnswersTheNumberOfTheFileThatFailed) {
    // The number depends on the exact spelling of the path. "\Ini\mask96.ini" differs from the
    // known name only in case, yet gets the general 1049 and not 1238.
    struct Case {
        const char* path;
        std::int32_t missing;
    } cases[] = {
        {kMask96Ini, 1238}, {kRmeIni, 1241},      {kGradientIni, 1284},       {kPeloIni, 1244},
        {kRuxoIni, 1247},   {kFactor96Ini, 1250}, {"\\Ini\\Other.ini", 1049}, {"\\Ini\\mask96.ini", 1049},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        // All the files are removed for each case, so the answer can depend only on the path asked
        // for.
        for (const char* name : kIniNames) RemoveIniFile(name);
        EXPECT_EQ(CheckIniFile(c.path, true), c.missing);
    }
    // Files that open answer 0, whatever their name; the letter case of the file does not matter.
    ASSERT_EQ(platform::files::WriteFileAtomic(folder_.file("Ini/factor96.INI"), "x"), 0);
    ASSERT_EQ(platform::files::WriteFileAtomic(folder_.file("Ini/Other.ini"), "x"), 0);
    // The file on disk is spelled factor96.INI, so opening ignores letter case even though
    // choosing the number does not.
    EXPECT_EQ(CheckIniFile(kFactor96Ini, true), 0);
    EXPECT_EQ(CheckIniFile("\\Ini\\Other.ini", false), 0);
    // Forward slashes reach the same file as the backslashes above, and both are resolved below
    // the test folder.
    EXPECT_EQ(CheckIniFile("/Ini/Other.ini", false), 0);
}

TEST_F(RunStart, CheckIniFileClearsReadOnlyOnlyWhenAsked) {
    const std::string mask = folder_.file("Ini/Mask96.ini");
    ASSERT_EQ(platform::files::SetReadOnly(mask, true), 0);
    // The call without clearing has to come first, because the later one changes the file. A
    // read-only file can still be opened, so both answer 0 and only the attribute tells them
    // apart.
    EXPECT_EQ(CheckIniFile(kMask96Ini, false), 0);
    EXPECT_TRUE(platform::files::IsReadOnly(mask));
    EXPECT_EQ(CheckIniFile(kMask96Ini, true), 0);
    EXPECT_FALSE(platform::files::IsReadOnly(mask));
}

}  // namespace
}  // namespace protocol
