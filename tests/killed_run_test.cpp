// Runs cut off on tcsim, the simulated thermal cycler as a program of its own:
// the program killed (SIGKILL) during its run and started again, and tcsim killed
// during a run of the program.
#include "ShellProgram.h"
#include "killed_program.h"

#include "frmDiagnosticsMngrView.h"
#include "opticaldata/odf_file.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "program_home.h"
#include "run_documents.h"
#include "tcsim_process.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <ostream>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace {

using namespace killedrun;

// The killed melt: stage 3 of twenty steps.
constexpr std::int16_t kMeltStage = 3;
constexpr std::int16_t kMeltSteps = 20;

// The window thread waits for one ask of a silent instrument (ten seconds), never
// for two. Such an ask is named on the status bar for nine seconds or more, however
// busy the machine; a slow call of the machine's own is named for far less.
constexpr double kAskNamed = 8;
constexpr double kOneAsk = 18;
constexpr const char* kRunLeftRunningPanel = "Running: Protocol started before this program - Block 1";
constexpr const char* kInstrumentLostText = "The instrument is not responding";

// `action` on the window thread. One that has not come back after two minutes ends
// the test program with a message rather than hanging it.
template <class Action>
void WithWatchdog(Action action) {
    std::mutex mutex;
    std::condition_variable back;
    bool done = false;
    std::thread watchdog([&] {
        std::unique_lock<std::mutex> lock(mutex);
        if (!back.wait_for(lock, std::chrono::minutes(2), [&] { return done; })) {
            std::fprintf(stderr, "The window thread has not come back for two minutes.\n");
            std::_Exit(1);
        }
    });
    action();
    {
        const std::lock_guard<std::mutex> lock(mutex);
        done = true;
    }
    back.notify_one();
    watchdog.join();
}

TEST_F(KilledDuringARun, TheNextStartSaysTheReadingsAreNoLongerCollectedAndYesFreesAnalysisAndRuns) {
    std::vector<std::string> logged;
    ASSERT_NO_FATAL_FAILURE(KillTheProgramDuringItsRun(40, logged));

    // What the killed program logged up to a second before it died is in the file.
    std::string diagnostics;
    ASSERT_EQ(platform::files::ReadWholeFile(platform::paths::DiagnosticsFile(), diagnostics), 0);
    ASSERT_GT(logged.size(), 4u);
    for (const std::string& l : logged) EXPECT_NE(diagnostics.find(l + "\r\n\r\n"), std::string::npos) << l;

    // Started again: the run left on the instrument is told for what it is, and stopped.
    shell::ui::ShellProgram program;
    ASSERT_NO_FATAL_FAILURE(StartAgain(program, mb::IdYes));
    EXPECT_FALSE(program.Run().IsProtocolRunning(0));
    EXPECT_FALSE(program.RunTimeCentral().tmrGetHeadStatus.Enabled());
    OpenTheKilledDataAndBeginARun(program);
}

TEST_F(KilledDuringARun, NoShowsTheRunLeftInRunTimeCentralAndItsEndFreesAnalysisAndRunsWithoutAClick) {
    std::vector<std::string> logged;
    // Twenty cycles: the run left ends while the test waits.
    ASSERT_NO_FATAL_FAILURE(KillTheProgramDuringItsRun(20, logged));
    shell::ui::ShellProgram program;
    ASSERT_NO_FATAL_FAILURE(StartAgain(program, mb::IdNo));
    EXPECT_EQ(StatusPanel3(program), kRunLeftRunningPanel);

    // Run-Time Central shows the run that no one collects: its state and time left.
    QTest::mouseClick(program.NavigationBarView().Picture(shell::NavModule::Instrument), Qt::LeftButton);
    WaitFor([&] { return CentralText(program, "lblCycleStatus").find("Time left:") != std::string::npos; },
            10);
    EXPECT_EQ(CentralText(program, "txtRunStateB1"), "Running");
    EXPECT_NE(CentralText(program, "lblCycleStatus")
                  .find("Started before this program: its readings are not "
                        "collected.  Time left: "),
              std::string::npos)
        << CentralText(program, "lblCycleStatus");
    EXPECT_FALSE(CentralText(program, "txtRTEStopTime").empty());
    EXPECT_EQ(CentralText(program, "lblB1RteProtocol"), "(started before this program)");

    // Meanwhile runs wait, as the start-up question said: Run Protocol is off.
    QTest::mouseClick(program.NavigationBarView().Picture(shell::NavModule::Library), Qt::LeftButton);
    library::ui::frmLibraryView* library = LibraryView(program);
    ASSERT_NE(library, nullptr);
    shell::testing::ClickLibraryFile(*library, library::frmLibrary::kTabPlateSetup,
                                     std::string(kName) + ".psm");
    shell::testing::ClickLibraryFile(*library, library::frmLibrary::kTabProtocol,
                                     std::string(kName) + ".tmo");
    auto* runProtocol = library->findChild<QPushButton*>("picRunProtocol");
    ASSERT_NE(runProtocol, nullptr);
    EXPECT_FALSE(runProtocol->isEnabled());
    QTest::mouseClick(runProtocol, Qt::LeftButton);
    EXPECT_TRUE(ui.ui.boxes.empty()) << Shown();
    EXPECT_FALSE(program.App().Run().RunPrep().IsRunEnabled());
    // ... and so is the analysis of data.
    ASSERT_NO_FATAL_FAILURE(ClickTheKilledData(program));
    EXPECT_FALSE(library->AnalyzeButton()->isEnabled());

    // The run ends on the instrument; the user clicks nothing.
    ui.ui.boxes.clear();
    WaitFor([&] { return !program.RunTimeCentral().tmrGetHeadStatus.Enabled(); }, 90);
    ASSERT_FALSE(program.RunTimeCentral().tmrGetHeadStatus.Enabled()) << Shown();
    EXPECT_FALSE(program.Run().IsProtocolRunning(0));
    EXPECT_TRUE(library->AnalyzeButton()->isEnabled());
    EXPECT_EQ(StatusPanel3(program), "Protocol started before this program ended - Block 1");
    EXPECT_EQ(CentralText(program, "txtRunStateB1"), "Idle");
    EXPECT_EQ(CentralText(program, "lblCycleStatus"), "The protocol started before this program has ended.");
    EXPECT_TRUE(ui.ui.boxes.empty()) << Shown();
    OpenTheKilledDataAndBeginARun(program);
}

// The instrument stops answering while the run left goes on: killed, or silent.
class KilledThenInstrumentGone : public KilledDuringARun, public ::testing::WithParamInterface<int> {};

TEST_P(KilledThenInstrumentGone, EveryClickReturnsAtOnceAndTheProgramGoesOnWithoutTheInstrument) {
    const bool silent = GetParam() == SIGSTOP;
    std::vector<std::string> logged;
    ASSERT_NO_FATAL_FAILURE(KillTheProgramDuringItsRun(40, logged));
    shell::ui::ShellProgram program;
    ASSERT_NO_FATAL_FAILURE(StartAgain(program, mb::IdNo));
    WaitFor([&] { return program.RunTimeCentral().txtRunStateB1 == "Running"; }, 10);
    EXPECT_EQ(program.RunTimeCentral().txtRunStateB1, "Running") << Shown();
    ASSERT_NO_FATAL_FAILURE(ClickTheKilledData(program));
    library::ui::frmLibraryView* library = LibraryView(program);
    EXPECT_FALSE(library->AnalyzeButton()->isEnabled());

    // A click returns without asking the instrument, whose wait the status bar would
    // name; the machine's load may slow the click's own work, not this.
    InstrumentWaitsShown waits(*program.MainView().statusBar());
    if (silent)
        SilenceTcsim();
    else
        StopTcsim(SIGKILL);
    // A click in a later second than any ask before it.
    std::this_thread::sleep_for(std::chrono::milliseconds(1100));
    WithWatchdog([&] { ClickTheKilledData(program); });
    EXPECT_LT(waits.Longest(), kAskNamed) << "the click asked the instrument";

    // At most one ask waits for the instrument; then it is lost and nothing asks again.
    double longest = 0;
    const auto since = std::chrono::steady_clock::now();
    while (BoxesWith(kInstrumentLostText).empty() && SecondsSince(since) < 40) {
        const auto step = std::chrono::steady_clock::now();
        QTest::qWait(50);
        longest = std::max(longest, SecondsSince(step));
    }
    ASSERT_EQ(BoxesWith(kInstrumentLostText).size(), 1u) << Shown();
    EXPECT_LT(longest, kOneAsk);
    EXPECT_FALSE(program.Run().IsProtocolRunning(0));
    EXPECT_FALSE(program.RunTimeCentral().tmrGetHeadStatus.Enabled());
    EXPECT_EQ(StatusPanel3(program), "Run State: Unknown");
    QTest::mouseClick(program.NavigationBarView().Picture(shell::NavModule::Instrument), Qt::LeftButton);
    EXPECT_EQ(CentralText(program, "txtRunStateB1"), "Unknown");
    EXPECT_EQ(CentralText(program, "lblCycleStatus"), "The instrument is not responding.");
    // No end is foreseen of a run no one follows.
    EXPECT_EQ(CentralText(program, "txtRTEStopTime"), "");

    // The silent instrument's one ask was named as long as it waited.
    if (silent) {
        EXPECT_GE(waits.Longest(), kAskNamed);
    }
    // The saved data are the user's again, each click answered without an ask.
    waits.Clear();
    WithWatchdog([&] { ClickTheKilledData(program); });
    ASSERT_TRUE(library->AnalyzeButton()->isEnabled()) << Shown();
    WithWatchdog([&] {
        QTest::mouseClick(library->AnalyzeButton(), Qt::LeftButton);
        QCoreApplication::processEvents();
    });
    EXPECT_EQ(program.App().Analyst().Record().FilePath, UserFile(std::string(kName) + ".odm"));
    // The program keeps answering, and nothing more is said.
    QTest::qWait(1000);
    EXPECT_LT(waits.Longest(), kAskNamed) << "a click or a tick after the loss asked the instrument";
    EXPECT_EQ(BoxesWith(kInstrumentLostText).size(), 1u) << Shown();

    // Exit asks nothing of the lost instrument.
    program.SetOnEndProgram([] {});
    ui.ui.boxes.clear();
    program.MainView().ActionOf("mnuExit")->trigger();
    QCoreApplication::processEvents();
    EXPECT_TRUE(program.MainScreen().IsClosed()) << Shown();
    EXPECT_TRUE(BoxesWith("Instrument").empty()) << Shown();
}

INSTANTIATE_TEST_SUITE_P(Roads, KilledThenInstrumentGone, ::testing::Values(SIGKILL, SIGSTOP),
                         [](const ::testing::TestParamInfo<int>& road) {
                             return std::string(road.param == SIGKILL ? "TcsimKilled" : "TcsimSilent");
                         });

// The program killed by the test above; skipped unless that test runs it.
class KilledProgram : public runroad::ProgramOnCycler {
protected:
    KilledProgram() : ProgramOnCycler(false) {}
};

TEST_F(KilledProgram, RunsUntilKilled) {
    const char* device = std::getenv(kChildDevice);
    const char* reportFd = std::getenv(kChildReport);
    const char* home = std::getenv(kChildHome);
    if (device == nullptr || reportFd == nullptr || home == nullptr)
        GTEST_SKIP() << "run by KilledDuringARun only";
    ::setenv("PARVEX_HOME", home, 1);
    std::FILE* report = ::fdopen(std::atoi(reportFd), "w");
    ASSERT_NE(report, nullptr);
    ConnectTo(device);
    shell::ui::ShellProgram program;
    Start(program, false, true);
    if (const char* releases = std::getenv(kChildReleases)) {
        const int socket = std::atoi(releases);
        new runroad::DwellReleaser(
            program, [socket](const runroad::HeadStep& step) { runroad::SendRelease(socket, step); });
    }
    const char* cycles = std::getenv(kChildCycles);
    const char* meltStep = std::getenv(kChildMeltStep);
    if (meltStep != nullptr) {
        ASSERT_FALSE(runroad::WritePCRAndMelt(kName, {2, 3, 6}, {kMeltSteps, 6}).empty());
        ASSERT_FALSE(runroad::WritePlate(kName, 4).empty());
    } else {
        WriteRunDocuments(static_cast<std::int16_t>(cycles != nullptr ? std::atoi(cycles) : 40));
    }
    const std::string data = UserFile(std::string(kName) + ".odm");
    RunFromTheLibrary(program, std::string(kName) + ".psm", std::string(kName) + ".tmo");
    ClickBeginRun(program, data);
    ASSERT_FALSE(HasFatalFailure());
    if (meltStep != nullptr) {
        // Until the head is in that melt step, as the program last read it.
        const int step = std::atoi(meltStep);
        const auto inStep = [&] {
            const auto& head = program.Run().CurrentRun().HeadStatus;
            return head.Stage == kMeltStage && head.Repeat >= step;
        };
        // Each step waits for this program: on a busy machine that takes minutes.
        runroad::WaitInRealTime(inStep, 300);
        ASSERT_TRUE(inStep()) << Shown();
        std::fprintf(report, "ready\n");
        std::fflush(report);
        runroad::WaitInRealTime([] { return false; }, 120);
        return;
    }
    // Until the run has saved readings.
    runroad::WaitInRealTime(
        [&] {
            return program.App().Analyst().QueryODMasterRecQCDataCount(0) >= 2 &&
                   !program.App().Analyst().QueryODMasterRecDirtyState(0) && platform::files::Exists(data);
        },
        60);
    ASSERT_TRUE(platform::files::Exists(data)) << Shown();
    if (std::getenv(kChildPaused) != nullptr) {
        // The user pauses the run in Run-Time Central; the poll sees the head paused.
        QTest::mouseClick(program.NavigationBarView().Picture(shell::NavModule::Instrument), Qt::LeftButton);
        auto* pause = Widget<QWidget>(program, "frmInstrument", "picRunPcolStopB1");
        ASSERT_NE(pause, nullptr);
        QTest::mouseClick(pause, Qt::LeftButton);
        runroad::WaitInRealTime([&] { return program.Run().CurrentRun().HeadStatus.RunState == 2; }, 30);
        ASSERT_EQ(program.Run().CurrentRun().HeadStatus.RunState, 2) << Shown();
    }

    auto* diagnostics = program.MainView().findChild<frmDiagnosticsMngrView*>();
    ASSERT_NE(diagnostics, nullptr);
    for (int i = 0; i < diagnostics->lbDiagsDisplay->count(); ++i)
        std::fprintf(report, "%s\n", diagnostics->lbDiagsDisplay->item(i)->text().toStdString().c_str());
    std::fprintf(report, "ready\n");
    std::fflush(report);
    // The run goes on until the test kills this program.
    runroad::WaitInRealTime([] { return false; }, 120);
}

// Killed in the tenth step of a melt of twenty: the data file holds the melt steps
// the program had read by then, each saved as its step ended.
class KilledDuringAMelt : public KilledDuringARun {
protected:
    // No step ends before the program is done with it, however busy the machine: each
    // melt step read whole, and the program cannot pass step 10 before the kill.
    KilledDuringAMelt() : KilledDuringARun(runroad::HoldDwells{}) {}
};

TEST_F(KilledDuringAMelt, TheDataFileHoldsTheMeltStepsTakenBeforeTheStepUnderWay) {
    ASSERT_NO_FATAL_FAILURE(KillTheProgramInMeltStep(10));
    const runroad::SavedReadings saved = runroad::ReadBack(UserFile(std::string(kName) + ".odm"));
    ASSERT_EQ(saved.status, 0) << ChildLog();
    EXPECT_EQ(saved.cycles, (std::set<int>{1, 2}));
    std::set<int> upToNine;
    for (int step = 1; step <= 9; ++step) upToNine.insert(step);
    std::set<int> upToTen = upToNine;
    upToTen.insert(10);
    std::string held;
    for (int step : saved.meltRepeats) held += " " + std::to_string(step);
    EXPECT_TRUE(saved.meltRepeats == upToNine || saved.meltRepeats == upToTen) << "melt steps held:" << held;
}

// tcsim killed during a run: after the two boxes of the lost instrument, Data
// Analysis is as after any finished run.
class TcsimKilled : public runroad::ProgramOnTcsim {
protected:
    // Each step held until the program is done with it: the readings are taken
    // however busy the machine.
    TcsimKilled() : ProgramOnTcsim(kTimeFactor, runroad::HoldDwells{}) {}
};

TEST_F(TcsimKilled, AfterTheLostInstrumentTheAnalysisControlsAreEnabledAndNoProgressIsLeft) {
    shell::ui::ShellProgram program;
    Start(program, false, true);
    WriteRunDocuments();
    RunFromTheLibrary(program, std::string(kName) + ".psm", std::string(kName) + ".tmo");
    ClickBeginRun(program, UserFile(std::string(kName) + ".odm"));
    runtime::frmInstrument& central = program.RunTimeCentral();
    analysis::DataAnalyst& analyst = program.App().Analyst();
    WaitFor([&] { return analyst.QueryODMasterRecQCDataCount(0) >= 2; }, 300);
    ASSERT_GE(analyst.QueryODMasterRecQCDataCount(0), 2) << Shown();
    // The user watches the run's analysis.
    QTest::mouseClick(program.NavigationBarView().Picture(shell::NavModule::DataAnalysis), Qt::LeftButton);
    QTest::qWait(500);

    StopTcsim(SIGKILL);
    WaitFor([&] { return !central.tmrGetHeadStatus.Enabled(); }, 30);
    ASSERT_FALSE(central.tmrGetHeadStatus.Enabled()) << Shown();
    EXPECT_EQ(BoxesWith("rtuGetHeadStatus: Run being terminated").size(), 1u) << Shown();
    EXPECT_EQ(BoxesWith("Instrument is not responding").size(), 1u) << Shown();
    QTest::qWait(500);
    QTest::mouseClick(program.NavigationBarView().Picture(shell::NavModule::DataAnalysis), Qt::LeftButton);
    QTest::qWait(500);

    // The user picks another analysis mode: the run is over for the window too.
    auto* mode = program.MainView().findChild<QComboBox*>("cbNoiseReductionBaseLine");
    ASSERT_NE(mode, nullptr);
    ASSERT_TRUE(mode->isEnabled());
    ASSERT_GT(mode->count(), 1);
    mode->setFocus();
    QTest::keyClick(mode, mode->currentIndex() > 0 ? Qt::Key_Up : Qt::Key_Down);
    QTest::qWait(500);
    for (const char* name :
         {"picReportViewerPCRQC", "picSelectWells", "cbNoiseReductionBaseLine", "picToggleChartView"}) {
        auto* control = program.MainView().findChild<QWidget*>(name);
        ASSERT_NE(control, nullptr) << name;
        EXPECT_TRUE(control->isEnabled()) << name << "\n" << Shown();
    }
    EXPECT_FALSE(program.App().Progress().Visible());
    for (QWidget* window : QApplication::topLevelWidgets())
        EXPECT_FALSE(window->isVisible() && window->windowTitle() == "Operation: Percent Complete");
}

// What the data file on disk holds when a box comes up, against what the run holds
// in memory.
class FileAtEachBox final : public platform::RecordingUi {
public:
    FileAtEachBox(analysis::DataAnalyst& analyst, std::string path)
        : analyst_(analyst), path_(std::move(path)) {}
    struct Seen {
        std::int32_t inMemory = 0;
        std::int32_t onDisk = -1;
        std::int32_t lastInMemory = -1;  // reading counter of the last reading
        std::int32_t lastOnDisk = -1;
        std::set<int> cyclesOnDisk;
    };
    int MsgBox(const std::string& text, int style, const std::string& title) override {
        Seen seen;
        const opticaldata::ODDocRec& rec = analyst_.Record();
        seen.inMemory = rec.DataCount;
        if (rec.DataCount > 0)
            seen.lastInMemory =
                rec.OpticalDataList[static_cast<std::size_t>(rec.DataCount - 1)].Header.ReadingCounter;
        const runroad::SavedReadings saved = runroad::ReadBack(path_);
        if (saved.status == 0) {
            seen.onDisk = saved.doc.DataCount;
            seen.cyclesOnDisk = saved.cycles;
            if (saved.doc.DataCount > 0)
                seen.lastOnDisk = saved.doc.OpticalDataList[static_cast<std::size_t>(saved.doc.DataCount - 1)]
                                      .Header.ReadingCounter;
        }
        atBox.push_back(seen);
        return RecordingUi::MsgBox(text, style, title);
    }
    std::string Shown() const {
        std::string text;
        for (const auto& box : boxes) text += "box: " + box.text + "\n";
        return text;
    }
    std::vector<Seen> atBox;  // one for each box, in order

private:
    analysis::DataAnalyst& analyst_;
    std::string path_;
};

// The instrument lost during a run of the program: tcsim killed, or silent.
class InstrumentLostDuringARun : public runroad::ProgramOnTcsim, public ::testing::WithParamInterface<int> {
protected:
    // Each step held until the program is done with it: the readings are taken
    // however busy the machine.
    InstrumentLostDuringARun() : ProgramOnTcsim(kTimeFactor, runroad::HoldDwells{}) {}
};

TEST_P(InstrumentLostDuringARun, TheReadingsAreOnDiskBeforeItsBoxesAndNothingAsksTheInstrumentAgain) {
    shell::ui::ShellProgram program;
    program.SetOnEndProgram([] {});
    Start(program, false, true);
    WriteRunDocuments();
    const std::string dataPath = UserFile(std::string(kName) + ".odm");
    RunFromTheLibrary(program, std::string(kName) + ".psm", std::string(kName) + ".tmo");
    ClickBeginRun(program, dataPath);
    runtime::frmInstrument& central = program.RunTimeCentral();
    analysis::DataAnalyst& analyst = program.App().Analyst();
    auto centralText = [&](const char* name) {
        auto* box = Widget<QLineEdit>(program, "frmInstrument", name);
        return box != nullptr ? box->text().toStdString() : std::string("(no ") + name + ")";
    };
    // Until readings are taken that only the memory holds.
    WaitFor(
        [&] {
            return analyst.QueryODMasterRecQCDataCount(0) >= 2 && analyst.QueryODMasterRecDirtyState(0) &&
                   platform::files::Exists(dataPath);
        },
        300);
    ASSERT_TRUE(analyst.QueryODMasterRecDirtyState(0)) << Shown();
    QTest::mouseClick(program.NavigationBarView().Picture(shell::NavModule::Instrument), Qt::LeftButton);
    ASSERT_FALSE(centralText("txtRTEStopTime").empty());

    FileAtEachBox boxes(analyst, dataPath);
    platform::SetUi(&boxes);
    if (GetParam() == SIGSTOP)
        SilenceTcsim();
    else
        StopTcsim(SIGKILL);
    WaitFor([&] { return !central.tmrGetHeadStatus.Enabled(); }, 90);
    ASSERT_FALSE(central.tmrGetHeadStatus.Enabled()) << boxes.Shown();

    // Both boxes of the loss: each names the file, which already holds the last reading.
    const std::string fileLine = "The data file " + dataPath + "\r\n";
    ASSERT_GE(boxes.boxes.size(), 2u) << boxes.Shown();
    const char* lossTexts[] = {"rtuGetHeadStatus: Run being terminated because 3 consecutive calls",
                               " rtuTerminateRun: Instrument is not responding."};
    for (std::size_t i = 0; i < 2; ++i) {
        SCOPED_TRACE(lossTexts[i]);
        EXPECT_EQ(boxes.boxes[i].text.rfind(lossTexts[i], 0), 0u) << boxes.Shown();
        EXPECT_NE(boxes.boxes[i].text.find(fileLine), std::string::npos) << boxes.Shown();
        const FileAtEachBox::Seen& seen = boxes.atBox[i];
        EXPECT_GT(seen.inMemory, 0);
        EXPECT_EQ(seen.onDisk, seen.inMemory);
        EXPECT_EQ(seen.lastOnDisk, seen.lastInMemory);
    }
    // ... and the cycles it holds, as runs ("1 to 3, 5").
    const std::set<int>& cycles = boxes.atBox[0].cyclesOnDisk;
    ASSERT_FALSE(cycles.empty()) << boxes.Shown();
    std::string runs;
    for (auto at = cycles.begin(); at != cycles.end();) {
        const int first = *at;
        int last = first;
        for (++at; at != cycles.end() && *at == last + 1; ++at) last = *at;
        runs += (runs.empty() ? "" : ", ") + std::to_string(first) +
                (last != first ? " to " + std::to_string(last) : "");
    }
    EXPECT_NE(boxes.boxes[0].text.find(fileLine + "holds these readings of this run:\r\nStage 2, " +
                                       (cycles.size() == 1 ? "cycle " : "cycles ") + runs),
              std::string::npos)
        << boxes.Shown();

    // Run-Time Central foresees no end of the run.
    QTest::mouseClick(program.NavigationBarView().Picture(shell::NavModule::Instrument), Qt::LeftButton);
    EXPECT_EQ(centralText("txtRunStateB1"), "Unknown");
    EXPECT_EQ(centralText("txtRTEStopTime"), "");

    // Exit asks nothing of the lost instrument.
    boxes.boxes.clear();
    program.MainView().ActionOf("mnuExit")->trigger();
    QCoreApplication::processEvents();
    EXPECT_TRUE(program.MainScreen().IsClosed()) << boxes.Shown();
    for (const auto& box : boxes.boxes) EXPECT_EQ(box.text.find("Instrument"), std::string::npos) << box.text;
    platform::SetUi(&ui.ui);
}

INSTANTIATE_TEST_SUITE_P(Roads, InstrumentLostDuringARun, ::testing::Values(SIGKILL, SIGSTOP),
                         [](const ::testing::TestParamInfo<int>& road) {
                             return std::string(road.param == SIGKILL ? "TcsimKilled" : "TcsimSilent");
                         });

// How a run is cut short in the middle of a read step.
enum class Cut { EndRun, LostInstrument };

// The moment of the cut, in the dwell of a read step that has its first readings:
// just after the poll read the head (the next read is a second away), or just after
// a reading that left its exposure series open (the set is short).
enum class CutAt { JustPolled, SeriesOpen };

struct CutRoad {
    Cut cut;
    CutAt cutAt;
    // What Run-Time Central's run state then reads.
    const char* runState;
};

std::ostream& operator<<(std::ostream& out, const CutRoad& road) {
    return out << (road.cut == Cut::EndRun ? "End Run" : "lost instrument")
               << (road.cutAt == CutAt::JustPolled ? " just after a poll" : " in an open exposure series");
}

// The cycles of stage 2 that a box of the run names as left out of `file`.
std::set<int> CyclesNamedLeftOut(const std::vector<std::string>& boxes, const std::string& file) {
    const std::string stage = "Stage 2, cycle";
    std::set<int> named;
    for (const std::string& box : boxes) {
        const std::size_t at = box.find(stage);
        // The boxes of a lost instrument name the file too, with the cycles it holds.
        if (box.find("The data file " + file) == std::string::npos || at == std::string::npos ||
            box.find("but not these data sets") == std::string::npos)
            continue;
        const std::size_t end = std::min(box.find("\r\n", at), box.size());
        for (std::size_t i = at + stage.size(); i < end;) {
            if (!std::isdigit(static_cast<unsigned char>(box[i]))) {
                ++i;
                continue;
            }
            std::size_t j = i;
            while (j < end && std::isdigit(static_cast<unsigned char>(box[j]))) ++j;
            named.insert(std::stoi(box.substr(i, j - i)));
            i = j;
        }
    }
    return named;
}

// A run of the shipped plate, whose dye saturates the camera after some cycles so
// that a read step needs more than one exposure, cut short in a read step (the
// user's End Run, or tcsim killed). Either way the run is shown ended, the set cut is in the saved file or
// named as left out, the analysis shows every cycle the file holds, and no backup file appears unannounced,
// also after a later save.
class RunCutShort : public runroad::ProgramOnTcsim, public testing::WithParamInterface<CutRoad> {
protected:
    RunCutShort() : ProgramOnTcsim(kTimeFactor) {}

    // The chart's cycles, the memory's and the file's readings agree.
    void ExpectAnalysisIsTheFile(shell::ui::ShellProgram& program, const std::string& path) {
        const runroad::SavedReadings saved = runroad::ReadBack(path);
        ASSERT_EQ(saved.status, 0);
        analysis::DataAnalyst& analyst = program.App().Analyst();
        EXPECT_EQ(analyst.QueryODMasterRecDataCount(0), saved.doc.DataCount) << Shown();
        const charts::ChartGroupModel& chart = program.App().Amplification().oc2dPCRAmpCycle;
        ASSERT_GT(chart.SeriesCount(), 0) << Shown();
        EXPECT_EQ(chart.Series(1).X.size(), saved.cycles.size()) << Shown();
        const std::string backup = opticaldata::modODFBufferMngr::BackupPathOf(path);
        if (platform::files::Exists(backup)) {
            EXPECT_FALSE(BoxesWith(backup).empty()) << Shown();
        }
    }
};

TEST_P(RunCutShort, TheRunIsShownEndedAndTheFileTheAnalysisAndTheUserAgree) {
    shell::ui::ShellProgram program;
    Start(program, true, true);
    WriteRunDocuments();
    const std::string dataPath = UserFile(std::string(kName) + ".odm");
    RunFromTheLibrary(program, "persistentwf.psm", std::string(kName) + ".tmo");
    ClickBeginRun(program, dataPath);
    runtime::frmInstrument& central = program.RunTimeCentral();
    analysis::DataAnalyst& analyst = program.App().Analyst();

    // Until the moment of the road's cut in a read step of a later cycle.
    std::int16_t cutCycle = 0;
    std::int32_t lastPoll = program.Run().CurrentRun().LastPollTime;
    WaitFor(
        [&] {
            const opticaldata::ODDocRec& rec = analyst.Record();
            const run::RunListRec& entry = program.Run().CurrentRun();
            const bool polled = entry.LastPollTime != lastPoll;
            lastPoll = entry.LastPollTime;
            if (rec.DataCount == 0) return !central.tmrGetHeadStatus.Enabled();
            const auto& last = rec.OpticalDataList[static_cast<std::size_t>(rec.DataCount - 1)].Header;
            const bool reading =
                last.HeadStatus.Repeat > 2 && last.HeadStatus.Stage == entry.HeadStatus.Stage &&
                last.HeadStatus.Repeat == entry.HeadStatus.Repeat &&
                last.HeadStatus.Step == entry.HeadStatus.Step && entry.HeadStatus.StepState == 2;
            const bool cut = GetParam().cutAt == CutAt::JustPolled ? reading && polled
                                                                   : reading && last.MultipletClosed == 0;
            if (cut) cutCycle = last.HeadStatus.Repeat;
            return cutCycle != 0 || !central.tmrGetHeadStatus.Enabled();
        },
        120);
    ASSERT_NE(cutCycle, 0) << "no reading left its exposure series open\n" << Shown();
    QTest::mouseClick(program.NavigationBarView().Picture(shell::NavModule::Instrument), Qt::LeftButton);
    if (GetParam().cut == Cut::EndRun) {
        ASSERT_NO_FATAL_FAILURE(ClickInRunTimeCentral(program, "picRunPcolStopB1"));
        ASSERT_NO_FATAL_FAILURE(EndRun(program));
    } else {
        StopTcsim(SIGKILL);
    }
    WaitFor([&] { return !central.tmrGetHeadStatus.Enabled(); }, 30);
    ASSERT_FALSE(central.tmrGetHeadStatus.Enabled()) << Shown();
    QTest::qWait(500);

    // Run-Time Central no longer shows the run going on.
    auto text = [&](const char* name) {
        auto* box = Widget<QLineEdit>(program, "frmInstrument", name);
        return box != nullptr ? box->text().toStdString() : std::string("(no ") + name + ")";
    };
    EXPECT_EQ(text("txtRunStateB1"), GetParam().runState);
    for (const char* moving : {"Ramping", "Dwell"}) EXPECT_NE(text("txtHSCSStateB1"), moving);
    EXPECT_TRUE(text("txtHSCVDwellTimeRemainingB1").empty() || text("txtHSCVDwellTimeRemainingB1") == "0:00")
        << text("txtHSCVDwellTimeRemainingB1");
    auto* holding = Widget<QLabel>(program, "frmInstrument", "lblHoldingB1");
    ASSERT_NE(holding, nullptr);
    EXPECT_EQ(holding->text().toStdString(), "TERMINATED");
    QTest::mouseClick(program.NavigationBarView().Picture(shell::NavModule::Instrument), Qt::LeftButton);
    QDir().mkpath(PARVEX_BINARY_DIR "/artifacts");
    program.MainView().grab().save(QString(PARVEX_BINARY_DIR "/artifacts/run_time_central_after_") +
                                   (GetParam().cut == Cut::EndRun ? "end_run.png" : "lost_instrument.png"));

    // The cycle cut is in the file, or the user is told it was left out.
    ASSERT_NO_FATAL_FAILURE(ExpectAnalysisIsTheFile(program, dataPath));
    const runroad::SavedReadings saved = runroad::ReadBack(dataPath);
    const std::set<int> named = CyclesNamedLeftOut(BoxesWith("The data file "), dataPath);
    EXPECT_NE(saved.cycles.count(cutCycle) == 1, named.count(cutCycle) == 1) << "cycle " << cutCycle << "\n"
                                                                             << Shown();
    for (int cycle : named) EXPECT_EQ(saved.cycles.count(cycle), 0u) << cycle;

    // The user picks another analysis mode, which analyses and saves the data again.
    QTest::mouseClick(program.NavigationBarView().Picture(shell::NavModule::DataAnalysis), Qt::LeftButton);
    auto* mode = program.MainView().findChild<QComboBox*>("cbNoiseReductionBaseLine");
    ASSERT_NE(mode, nullptr);
    ASSERT_TRUE(mode->isEnabled()) << Shown();
    mode->setFocus();
    QTest::keyClick(mode, mode->currentIndex() > 0 ? Qt::Key_Up : Qt::Key_Down);
    QTest::qWait(500);
    std::string current;
    ASSERT_EQ(program.App().Save().SaveOPDFile(current), 0) << Shown();
    ASSERT_NO_FATAL_FAILURE(ExpectAnalysisIsTheFile(program, dataPath));
}

INSTANTIATE_TEST_SUITE_P(Roads, RunCutShort,
                         testing::Values(CutRoad{Cut::EndRun, CutAt::JustPolled, "Idle"},
                                         CutRoad{Cut::EndRun, CutAt::SeriesOpen, "Idle"},
                                         CutRoad{Cut::LostInstrument, CutAt::SeriesOpen, "Unknown"}));

}  // namespace
