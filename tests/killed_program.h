// The program killed (SIGKILL) during its run on tcsim, the simulated thermal cycler
// as a program of its own, and started again: the killed program is this test program
// run again with the filter KilledProgram.RunsUntilKilled.
#pragma once

#include "ShellProgram.h"

#include "child_process.h"
#include "frmLibraryView.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "program_home.h"
#include "run_documents.h"
#include "tcsim_process.h"

#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QStatusBar>
#include <QTest>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace killedrun {

namespace mb = platform::mb;

// A 0:30 step lasts a second.
inline constexpr const char* kTimeFactor = "30";
// The child's terminal of tcsim, and where it reports.
inline constexpr const char* kChildDevice = "PARVEX_KILLED_CHILD_DEVICE";
inline constexpr const char* kChildReport = "PARVEX_KILLED_CHILD_REPORT";
inline constexpr const char* kChildHome = "PARVEX_KILLED_CHILD_HOME";
inline constexpr const char* kChildCycles = "PARVEX_KILLED_CHILD_CYCLES";
// Set: the child pauses its run before it reports.
inline constexpr const char* kChildPaused = "PARVEX_KILLED_CHILD_PAUSED";
// Set to a melt step: the child runs a PCR and melt protocol and reports once its
// run is in that melt step.
inline constexpr const char* kChildMeltStep = "PARVEX_KILLED_CHILD_MELT_STEP";
// Set to a socket on tcsim's input: the child lets each held dwell go as it is done
// with the step.
inline constexpr const char* kChildReleases = "PARVEX_KILLED_CHILD_RELEASES";
inline constexpr const char* kName = "Killed";

inline std::string UserFile(const std::string& name) {
    return platform::paths::Join(platform::paths::UserFolder(), name);
}

// Cycles of a minute, read at 60 degrees: forty last about 80 seconds at the time factor.
// The plate is read through `fluor`.
inline void WriteRunDocuments(std::int16_t cycles = 40, runroad::PlateFluor fluor = runroad::kFamOnSet1) {
    ASSERT_FALSE(runroad::WriteProtocol(kName, runroad::CollectingProtocol(cycles, 30)).empty());
    ASSERT_FALSE(runroad::WritePlate(
                     kName, std::vector<std::int32_t>(4, platesetup::modPSUtils::kSampleTypeStandard), fluor)
                     .empty());
}

inline double SecondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The waits for the instrument that the status bar named while this watched it, and
// how long each was named: a call that keeps the window over a second shows one,
// an ask of a silent instrument for the link's ten seconds less that second.
class InstrumentWaitsShown final : public QObject {
public:
    explicit InstrumentWaitsShown(QStatusBar& bar) {
        QObject::connect(&bar, &QStatusBar::messageChanged, this, [this](const QString& text) {
            const bool waiting = text.startsWith("Waiting for the instrument");
            if (waiting && !since_) {
                since_ = std::chrono::steady_clock::now();
                ++count;
            } else if (!waiting && since_) {
                longest_ = std::max(longest_, SecondsSince(*since_));
                since_.reset();
            }
        });
    }
    // The longest wait named so far, one still named included.
    double Longest() const { return since_ ? std::max(longest_, SecondsSince(*since_)) : longest_; }
    void Clear() {
        count = 0;
        longest_ = 0;
    }
    int count = 0;

private:
    static double SecondsSince(std::chrono::steady_clock::time_point start) {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    std::optional<std::chrono::steady_clock::time_point> since_;
    double longest_ = 0;
};

class KilledDuringARun : public runroad::ProgramOnTcsim {
protected:
    // tcsim holds a dwell until the program asked about the head once in it: the run
    // left by the killed program waits for the program started again, however long
    // a busy machine takes to start it.
    KilledDuringARun() : ProgramOnTcsim(kTimeFactor, "1") {}
    // Each dwell held until the killed program is done with its step.
    explicit KilledDuringARun(runroad::HoldDwells hold) : ProgramOnTcsim(kTimeFactor, hold) {}

    // This test program run again as the program killed: its run of `cycles` begun
    // on tcsim, then reporting the diagnostics lines it shows and "ready" before it waits.
    pid_t StartKilledProgram(std::FILE*& report, int cycles, bool paused, int meltStep = 0) {
        int out[2];
        if (::pipe(out) != 0) return -1;
        // The copy outlives the exec, as the tcsim socket does not.
        const int releases = TcsimReleases() >= 0 ? ::dup(TcsimReleases()) : -1;
        const char* home = std::getenv("PARVEX_HOME");
        platform::testing::ChildProcess child("/proc/self/exe",
                                              {"killed", "--gtest_filter=KilledProgram.RunsUntilKilled"});
        child.Set(kChildDevice, device)
            .Set(kChildReport, std::to_string(out[1]))
            .Set(kChildHome, home != nullptr ? home : "")
            .Set(kChildCycles, std::to_string(cycles));
        if (paused) child.Set(kChildPaused, "1");
        if (meltStep > 0) child.Set(kChildMeltStep, std::to_string(meltStep));
        if (releases >= 0) child.Set(kChildReleases, std::to_string(releases));
        const pid_t pid =
            child.OutputToFile(folder.file("killed.log")).Close(out[0]).DieWithParent(SIGKILL).Start();
        ::close(out[1]);
        if (releases >= 0) ::close(releases);
        report = ::fdopen(out[0], "r");
        return pid;
    }
    std::string ChildLog() {
        std::string text;
        platform::files::ReadWholeFile(folder.file("killed.log"), text);
        return text;
    }
    // The program killed (SIGKILL) a second after its run of `cycles` saved readings
    // (`paused`: and the user paused it); `logged`: the diagnostics lines it showed by then.
    void KillTheProgramDuringItsRun(int cycles, std::vector<std::string>& logged, bool paused = false) {
        std::FILE* report = nullptr;
        const pid_t killed = StartKilledProgram(report, cycles, paused);
        ASSERT_NO_FATAL_FAILURE(KillWhenReady(killed, report, logged, std::chrono::seconds(1)));
    }
    // The program killed (SIGKILL) as soon as its run of two PCR cycles and a melt is
    // in melt step `meltStep`.
    void KillTheProgramInMeltStep(int meltStep) {
        std::FILE* report = nullptr;
        const pid_t killed = StartKilledProgram(report, 2, false, meltStep);
        std::vector<std::string> logged;
        ASSERT_NO_FATAL_FAILURE(KillWhenReady(killed, report, logged, std::chrono::seconds(0)));
    }
    // The killed program's report read up to its "ready"; then, `after` that, killed.
    void KillWhenReady(pid_t killed, std::FILE* report, std::vector<std::string>& logged,
                       std::chrono::seconds after) {
        ASSERT_GT(killed, 0);
        ASSERT_NE(report, nullptr);
        bool ready = false;
        char line[4096];
        while (!ready && std::fgets(line, sizeof line, report) != nullptr) {
            std::string text(line);
            if (!text.empty() && text.back() == '\n') text.pop_back();
            if (text == "ready")
                ready = true;
            else
                logged.push_back(text);
        }
        std::fclose(report);
        if (!ready) ::kill(killed, SIGKILL);
        ASSERT_TRUE(ready) << ChildLog();
        std::this_thread::sleep_for(after);
        ASSERT_EQ(::kill(killed, SIGKILL), 0);
        int status = 0;
        ::waitpid(killed, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status)) << ChildLog();
    }
    // Started again after the kill, the start-up question (of a protocol `paused` on
    // the instrument, or running) answered `answer`.
    void StartAgain(shell::ui::ShellProgram& program, int answer, bool paused = false) {
        platform::SetUi(&ui.ui);
        ui.ui.boxAnswers = {answer};
        ASSERT_TRUE(program.RunStartUp());
        const std::vector<std::string> asked = BoxesWith(paused ? "A protocol is paused on the instrument."
                                                                : "A protocol is running on the instrument.");
        ASSERT_EQ(asked.size(), 1u) << Shown();
        EXPECT_NE(asked[0].find("its readings are no longer collected"), std::string::npos) << asked[0];
        EXPECT_NE(asked[0].find("Begin Run and Data Analysis wait for its end"), std::string::npos)
            << asked[0];
        ui.ui.boxes.clear();
    }
    // The killed run's saved data opened in Data Analysis, then a new run begun and ended.
    void OpenTheKilledDataAndBeginARun(shell::ui::ShellProgram& program) {
        const std::string killedData = std::string(kName) + ".odm";
        shell::testing::OpenThroughTheLibrary(program, killedData, Shown());
        ASSERT_FALSE(HasFatalFailure());
        EXPECT_EQ(program.App().Analyst().Record().FilePath, UserFile(killedData));
        EXPECT_GT(program.App().Analyst().QueryODMasterRecQCDataCount(0), 0);

        ui.ui.boxes.clear();
        RunFromTheLibrary(program, std::string(kName) + ".psm", std::string(kName) + ".tmo");
        ClickBeginRun(program, UserFile("After the kill.odm"));
        ASSERT_FALSE(HasFatalFailure());
        EXPECT_TRUE(BoxesWith("rtuLoadRunListPcol").empty()) << Shown();
        QTest::mouseClick(program.NavigationBarView().Picture(shell::NavModule::Instrument), Qt::LeftButton);
        ASSERT_NO_FATAL_FAILURE(ClickInRunTimeCentral(program, "picRunPcolStopB1"));
        ASSERT_NO_FATAL_FAILURE(EndRun(program));
        WaitFor([&] { return !program.RunTimeCentral().tmrGetHeadStatus.Enabled(); }, 30);
        EXPECT_FALSE(program.RunTimeCentral().tmrGetHeadStatus.Enabled()) << Shown();
    }

    // What Run-Time Central's Thermal Cycler tab and the status bar show.
    static std::string CentralText(shell::ui::ShellProgram& program, const char* name) {
        QMdiSubWindow* window = Window(program, "frmInstrument");
        if (window == nullptr) return "(no Run-Time Central)";
        if (auto* box = window->findChild<QLineEdit*>(name)) return box->text().toStdString();
        if (auto* label = window->findChild<QLabel*>(name)) return label->text().toStdString();
        return std::string("(no ") + name + ")";
    }
    static std::string StatusPanel3(shell::ui::ShellProgram& program) {
        auto* panel = program.MainView().findChild<QLabel*>("StatusBar1Panel3");
        return panel != nullptr ? panel->text().toStdString() : "(no panel)";
    }
    static library::ui::frmLibraryView* LibraryView(shell::ui::ShellProgram& program) {
        return program.MainView().findChild<library::ui::frmLibraryView*>();
    }
    // The killed run's data file clicked in the Library's post-run list.
    void ClickTheKilledData(shell::ui::ShellProgram& program) {
        QTest::mouseClick(program.NavigationBarView().Picture(shell::NavModule::Library), Qt::LeftButton);
        library::ui::frmLibraryView* library = LibraryView(program);
        ASSERT_NE(library, nullptr);
        shell::testing::ClickLibraryFile(*library, library::frmLibrary::kTabPostRun,
                                         std::string(kName) + ".odm", Shown());
    }
};

}  // namespace killedrun
