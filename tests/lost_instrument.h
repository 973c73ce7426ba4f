// The program on tcsim, a program of its own, losing its instrument: the fixtures
// that look at every run command, follow runs to their end and prepare a run on
// each road to Begin Run.
#pragma once

#include "ShellProgram.h"
#include "killed_program.h"

#include "frmEditView.h"
#include "frmLibraryView.h"
#include "mdifrmMainScreenView.h"
#include "opticaldata/odf_file.h"
#include "picture_images.h"
#include "protocol/run_load.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTest>

#include <signal.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <optional>
#include <ostream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>
namespace lostinstrument {

using namespace killedrun;

constexpr const char* kCloseHost = "Close Host software";
constexpr const char* kLostInstrumentWords = "The instrument is not responding";
// The data file of the program's own run on the roads that begin with one.
constexpr const char* kOwnData = "Lost.odm";
// Run Prep, of a run prepared there before Initialize Instrument, or before a Begin
// Run the instrument did not answer.
constexpr const char* kPrepareAgain =
    "Initialize Instrument was chosen after this run was prepared.  Prepare the run again.";
constexpr const char* kNoAnswerPrepareAgain =
    "The instrument did not answer.  Choose Initialize Instrument, then prepare the run again.";

// What the run commands and Analyze Data are: enabled or not.
struct Buttons {
    bool libraryRunProtocol = false;
    bool libraryRunPlate = false;
    bool libraryEndPoint = false;
    bool workshopRunProtocol = false;
    bool workshopRunPlate = false;
    bool workshopEndPoint = false;
    bool beginRun = false;
    bool analyzeData = false;
    bool operator==(const Buttons&) const = default;
};

inline std::ostream& operator<<(std::ostream& out, const Buttons& b) {
    auto on = [](bool enabled) { return enabled ? "on" : "off"; };
    return out << "Library: Run Protocol " << on(b.libraryRunProtocol) << ", Run Plate "
               << on(b.libraryRunPlate) << ", End Point Run " << on(b.libraryEndPoint) << ", Analyze Data "
               << on(b.analyzeData) << "; Workshop: Run Protocol " << on(b.workshopRunProtocol)
               << ", Run Plate " << on(b.workshopRunPlate) << ", End Point Run " << on(b.workshopEndPoint)
               << "; Run Prep: Begin Run " << on(b.beginRun);
}

// Runs wait: every run command off; Analyze Data off, or on where the data are free.
constexpr Buttons kRunsWait{false, false, false, false, false, false, false, false};
constexpr Buttons kRunsWaitDataFree{false, false, false, false, false, false, false, true};
// Runs may start (nothing initiated yet), the data are free.
constexpr Buttons kRunsFree{true, true, true, true, true, true, false, true};

class LostInstrument : public KilledDuringARun {
protected:
    static QLabel* WorkshopPicture(shell::ui::ShellProgram& program, const char* name) {
        return Widget<QLabel>(program, "frmEdit", name);
    }
    static bool PictureEnabled(const QLabel* picture, const std::string& key) {
        return picture != nullptr &&
               picture->pixmap().toImage() !=
                   common::ui::PictureImages::Standard().Image(key + "_disabled").toImage();
    }
    void ClickWorkshopTab(shell::ui::ShellProgram& program, int index) {
        auto* tabs = Widget<QTabBar>(program, "frmEdit", "tabstripWorkshop");
        ASSERT_NE(tabs, nullptr);
        QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(index).center());
        ASSERT_EQ(tabs->currentIndex(), index);
    }

    // Each run command and Analyze Data where the user meets them (the Library's
    // protocol, plate and data tabs with the road's files chosen, the Workshop's
    // protocol and plate tabs, Run Prep), read; each one that is off clicked too,
    // which must show nothing and prepare no run.
    Buttons LookAndClick(shell::ui::ShellProgram& program, const std::string& data) {
        Buttons seen;
        const std::size_t boxes = ui.ui.boxes.size();
        auto clickedOff = [&](QWidget* button, const char* what) {
            QTest::mouseClick(button, Qt::LeftButton);
            EXPECT_EQ(ui.ui.boxes.size(), boxes) << what << " is off, yet a click showed:\n" << Shown();
            EXPECT_FALSE(program.App().Run().RunPrep().IsRunEnabled()) << what;
        };
        QTest::mouseClick(program.NavigationBarView().Picture(shell::NavModule::Library), Qt::LeftButton);
        library::ui::frmLibraryView* library = LibraryView(program);
        if (library == nullptr) {
            ADD_FAILURE() << "no Library";
            return seen;
        }
        shell::testing::ClickLibraryFile(*library, library::frmLibrary::kTabPlateSetup,
                                         std::string(kName) + ".psm", Shown());
        auto* runPlate = library->findChild<QPushButton*>("picVPSRun");
        auto* endPoint = library->findChild<QPushButton*>("picVPSEPARun");
        if (runPlate == nullptr || endPoint == nullptr) {
            ADD_FAILURE() << "no Run Plate or End Point Run";
            return seen;
        }
        seen.libraryRunPlate = runPlate->isEnabled();
        seen.libraryEndPoint = endPoint->isEnabled();
        if (!seen.libraryRunPlate) clickedOff(runPlate, "Run Plate");
        if (!seen.libraryEndPoint) clickedOff(endPoint, "End Point Run");
        shell::testing::ClickLibraryFile(*library, library::frmLibrary::kTabProtocol,
                                         std::string(kName) + ".tmo", Shown());
        auto* runProtocol = library->findChild<QPushButton*>("picRunProtocol");
        if (runProtocol == nullptr) {
            ADD_FAILURE() << "no Run Protocol";
            return seen;
        }
        seen.libraryRunProtocol = runProtocol->isEnabled();
        if (!seen.libraryRunProtocol) clickedOff(runProtocol, "Run Protocol");
        shell::testing::ClickLibraryFile(*library, library::frmLibrary::kTabPostRun, data, Shown());
        seen.analyzeData = library->AnalyzeButton()->isEnabled();
        if (!seen.analyzeData) clickedOff(library->AnalyzeButton(), "Analyze Data");

        QTest::mouseClick(program.NavigationBarView().Picture(shell::NavModule::Workshop), Qt::LeftButton);
        struct Picture {
            int tab;
            const char* name;
            const char* key;
            bool Buttons::*seen;
        };
        const Picture pictures[] = {
            {0, "picEPRun", "runwithselplate", &Buttons::workshopRunPlate},
            {1, "picEPSRun", "runwithselprotocol", &Buttons::workshopRunProtocol},
            {1, "picEPSEPARun", "endpointrun", &Buttons::workshopEndPoint},
            {3, "picRPBegin", "beginemurun", &Buttons::beginRun},
        };
        for (const Picture& p : pictures) {
            ClickWorkshopTab(program, p.tab);
            QLabel* picture = WorkshopPicture(program, p.name);
            if (picture == nullptr || !picture->isVisible()) {
                ADD_FAILURE() << p.name << " is not shown";
                continue;
            }
            seen.*p.seen = PictureEnabled(picture, p.key);
            if (!(seen.*p.seen)) clickedOff(picture, p.name);
        }
        return seen;
    }

    // The road's step `when`: the buttons as `expected`.
    void Step(shell::ui::ShellProgram& program, const char* when, const Buttons& expected,
              const std::string& data = std::string(kName) + ".odm") {
        SCOPED_TRACE(when);
        EXPECT_EQ(LookAndClick(program, data), expected) << Shown();
    }

    // Runs may start again: the Library's Run Protocol prepares a run, and the
    // instrument takes it without a box.
    void RunProtocolPreparesARun(shell::ui::ShellProgram& program) {
        const std::size_t boxes = ui.ui.boxes.size();
        RunFromTheLibrary(program, std::string(kName) + ".psm", std::string(kName) + ".tmo");
        EXPECT_EQ(ui.ui.boxes.size(), boxes) << Shown();
    }

    // What Run Prep says under Begin Run.
    static std::string RunPrepSays(shell::ui::ShellProgram& program) {
        auto* line = Widget<QLabel>(program, "frmEdit", "lblBeginRun");
        return line != nullptr ? line->text().toStdString() : "(no lblBeginRun)";
    }

    static QRadioButton* SourceOption(shell::ui::ShellProgram& program, std::int16_t mode) {
        return Widget<QRadioButton>(
            program, "frmEdit", mode == run::wfmode::Persistent ? "optRPWellFactors0" : "optRPWellFactors1");
    }
    // Run Prep shows one well-factor source chosen, `mode`, the line under the options
    // names it, and it is the source in force.
    void ExpectSourceShown(shell::ui::ShellProgram& program, std::int16_t mode, const std::string& when) {
        SCOPED_TRACE(when);
        QRadioButton* persistent = SourceOption(program, run::wfmode::Persistent);
        QRadioButton* dynamic = SourceOption(program, run::wfmode::Dynamic);
        auto* line = Widget<QLabel>(program, "frmEdit", "lblSelectedWellFactor");
        ASSERT_TRUE(persistent && dynamic && line);
        ASSERT_TRUE(persistent->isVisible() && dynamic->isVisible());
        EXPECT_EQ(persistent->isChecked(), mode == run::wfmode::Persistent);
        EXPECT_EQ(dynamic->isChecked(), mode == run::wfmode::Dynamic);
        EXPECT_EQ(line->text().toStdString(), mode == run::wfmode::Persistent
                                                  ? "Persistent well factors selected."
                                                  : "Well factors from experimental plate selected.");
        EXPECT_EQ(program.Run().WellFactorModes().GetWellFactorMode(), mode);
    }
    // Run Prep after its run was taken away: the well-factor options clicked in turn,
    // `last` last. Where the choice is still `open` each click chooses its source;
    // otherwise the source in force stays. After each click, and after leaving Run Prep
    // and the Workshop and coming back, one source is shown chosen, the one in force.
    // Answers it.
    std::int16_t ClickEachSource(shell::ui::ShellProgram& program, bool open, std::int16_t last) {
        QTest::mouseClick(program.NavigationBarView().Picture(shell::NavModule::Workshop), Qt::LeftButton);
        std::int16_t inForce = program.Run().WellFactorModes().GetWellFactorMode();
        const std::int16_t first =
            last == run::wfmode::Dynamic ? run::wfmode::Persistent : run::wfmode::Dynamic;
        for (std::int16_t mode : {first, last}) {
            const std::string clicked = mode == run::wfmode::Dynamic ? "experimental plate" : "persistent";
            ClickWorkshopTab(program, 3);
            QRadioButton* option = SourceOption(program, mode);
            if (option == nullptr) {
                ADD_FAILURE() << "no well-factor option " << clicked;
                return inForce;
            }
            QTest::mouseClick(option, Qt::LeftButton);
            if (open) inForce = mode;
            ExpectSourceShown(program, inForce, clicked + " clicked");
            ClickWorkshopTab(program, 0);
            ClickWorkshopTab(program, 3);
            ExpectSourceShown(program, inForce, clicked + " clicked, the tab left and shown again");
            QTest::mouseClick(program.NavigationBarView().Picture(shell::NavModule::Library), Qt::LeftButton);
            QTest::mouseClick(program.NavigationBarView().Picture(shell::NavModule::Workshop),
                              Qt::LeftButton);
            ClickWorkshopTab(program, 3);
            ExpectSourceShown(program, inForce, clicked + " clicked, the Workshop left and shown again");
        }
        return inForce;
    }
    // The well-factor source a run saved in `data` was read with.
    static std::int16_t SavedSource(const std::string& data) {
        opticaldata::ODDocRec saved;
        saved.FilePath = UserFile(data);
        if (opticaldata::modODFBufferMngr::OpenODDocRec(saved) != 0) return -1;
        return saved.WellFactorData.WellFactorMode;
    }

    // The lost instrument said once, Run-Time Central showing it.
    // A silent line costs the link's wait at each of the poll's three asks.
    void WaitForTheLoss(shell::ui::ShellProgram& program, double seconds = 40) {
        WaitFor(
            [&] {
                return !BoxesWith(kLostInstrumentWords).empty() ||
                       !BoxesWith("Instrument is not responding").empty();
            },
            seconds);
        WaitFor([&] { return !program.RunTimeCentral().tmrGetHeadStatus.Enabled(); }, 30);
        ASSERT_FALSE(program.RunTimeCentral().tmrGetHeadStatus.Enabled()) << Shown();
        EXPECT_EQ(StatusPanel3(program), "Run State: Unknown");
        EXPECT_FALSE(program.Run().IsProtocolRunning(0));
    }

    // The program's own run begun from the Library, until it has saved readings.
    void BeginOwnRun(shell::ui::ShellProgram& program) {
        ASSERT_NO_FATAL_FAILURE(WriteRunDocuments());
        RunFromTheLibrary(program, std::string(kName) + ".psm", std::string(kName) + ".tmo");
        ASSERT_NO_FATAL_FAILURE(ClickBeginRun(program, UserFile(kOwnData)));
        WaitFor([&] { return program.App().Analyst().QueryODMasterRecQCDataCount(0) >= 2; }, 300);
        ASSERT_GE(program.App().Analyst().QueryODMasterRecQCDataCount(0), 2) << Shown();
    }

    // A short run begun from the Library and followed to its end: its readings saved
    // in `data`.
    void RunToItsEnd(shell::ui::ShellProgram& program, const std::string& data = "Found again.odm") {
        ASSERT_NO_FATAL_FAILURE(WriteRunDocuments(3));
        const std::size_t boxes = ui.ui.boxes.size();
        RunFromTheLibrary(program, std::string(kName) + ".psm", std::string(kName) + ".tmo");
        ASSERT_NO_FATAL_FAILURE(ClickBeginRun(program, UserFile(data)));
        ASSERT_NO_FATAL_FAILURE(FollowToItsEnd(program, data, boxes));
    }
    // The short run begun followed until it completes: its readings saved in `data`,
    // no box beyond the `boxes` shown before it.
    void FollowToItsEnd(shell::ui::ShellProgram& program, const std::string& data, std::size_t boxes) {
        runtime::frmInstrument& central = program.RunTimeCentral();
        WaitFor([&] { return !central.tmrGetHeadStatus.Enabled(); }, 300);
        ASSERT_FALSE(central.tmrGetHeadStatus.Enabled()) << "the run did not end\n" << Shown();
        EXPECT_EQ(central.lblHoldingB1.caption, "COMPLETED");
        EXPECT_FALSE(program.Run().IsProtocolRunning(0));
        EXPECT_GE(program.App().Analyst().QueryODMasterRecQCDataCount(0), 3);
        EXPECT_TRUE(platform::files::Exists(UserFile(data)));
        EXPECT_EQ(ui.ui.boxes.size(), boxes) << Shown();
    }

    // The idle instrument gone (tcsim killed) or silent (stopped), then Initialize
    // Instrument chosen: it fails with the box of the road.
    void LoseWhileIdleAndInitialize(shell::ui::ShellProgram& program, bool killed) {
        if (killed)
            StopTcsim(SIGKILL);
        else
            SilenceTcsim();
        ui.ui.boxes.clear();
        ASSERT_NO_FATAL_FAILURE(ClickInitializeInstrument(program));
        const char* told = killed ? " Com Port failure.  Running in Edit Mode only."
                                  : " Unable to put Instrument in Remote.  Running in Edit Mode only.";
        std::vector<std::string> shown;
        for (const auto& box : ui.ui.boxes) shown.push_back(box.text);
        EXPECT_EQ(shown, std::vector<std::string>{told});
        EXPECT_EQ(StatusPanel3(program),
                  killed ? "Running: Com Port Error" : "Running: Instrument not in Remote");
        ui.ui.boxes.clear();
    }

    // The run left watched: Run-Time Central shows it in `state`, the poll follows it.
    void ExpectWatched(shell::ui::ShellProgram& program, const char* state) {
        QTest::mouseClick(program.NavigationBarView().Picture(shell::NavModule::Instrument), Qt::LeftButton);
        WaitFor([&] { return CentralText(program, "txtRunStateB1") == state; }, 10);
        EXPECT_EQ(CentralText(program, "txtRunStateB1"), state) << Shown();
        EXPECT_EQ(CentralText(program, "lblB1RteProtocol"), "(started before this program)");
        EXPECT_TRUE(program.RunTimeCentral().tmrGetHeadStatus.Enabled());
        EXPECT_TRUE(program.Run().IsProtocolRunning(0));
    }
    // Run-Time Central shows the run found and nothing of the program's own run cut
    // off before it: no "TERMINATED", start time, stage, step, set point, plate or trace.
    void ExpectTheFoundRunAlone(shell::ui::ShellProgram& program) {
        auto* holding = Widget<QLabel>(program, "frmInstrument", "lblHoldingB1");
        ASSERT_NE(holding, nullptr);
        EXPECT_TRUE(holding->isHidden()) << holding->text().toStdString();
        for (const char* shown : {"txtRTEStartTime", "txtHSCSStageB1", "txtHSCSStepB1", "txtHSCSIterationB1",
                                  "txtHSPVSetPointB1", "txtSampleTempB1", "lblB1RtePlateSetup"})
            EXPECT_EQ(CentralText(program, shown), "") << shown;
        EXPECT_TRUE(program.RunTimeCentral().graph.Head(0).samples.empty());
    }
    // Run-Time Central, looked at after Initialize Instrument found the instrument
    // idle: its state as it is now, and nothing of the run before.
    void ExpectFoundIdle(shell::ui::ShellProgram& program) {
        QTest::mouseClick(program.NavigationBarView().Picture(shell::NavModule::Instrument), Qt::LeftButton);
        EXPECT_EQ(CentralText(program, "txtRunStateB1"), "Idle");
        ExpectTheFoundRunAlone(program);
        EXPECT_EQ(CentralText(program, "lblB1RteProtocol"), "");
    }
    // The cable now leads to the instrument that still runs the protocol left, and
    // Initialize Instrument is chosen: the run found is watched, shown alone, and runs
    // wait (`data` on the Library's list) until its end frees them.
    void InitializeFindsTheRunLeft(shell::ui::ShellProgram& program, const std::string& data) {
        ::setenv("PARVEX_COM1", device.c_str(), 1);
        ASSERT_NO_FATAL_FAILURE(ClickInitializeInstrument(program));
        EXPECT_EQ(StatusPanel3(program), "Running: Protocol started before this program - Block 1");
        ExpectWatched(program, "Running");
        ExpectTheFoundRunAlone(program);
        Step(program, "run found by Initialize Instrument", kRunsWait, data);
        ASSERT_NO_FATAL_FAILURE(WaitForTheRunLeftToEnd(program));
        Step(program, "run found ended", kRunsFree, data);
        RunProtocolPreparesARun(program);
    }
    // Until the run left has ended on the instrument; nothing clicked.
    void WaitForTheRunLeftToEnd(shell::ui::ShellProgram& program) {
        WaitFor([&] { return !program.RunTimeCentral().tmrGetHeadStatus.Enabled(); }, 120);
        ASSERT_FALSE(program.RunTimeCentral().tmrGetHeadStatus.Enabled()) << Shown();
        EXPECT_FALSE(program.Run().IsProtocolRunning(0));
        EXPECT_EQ(StatusPanel3(program), "Protocol started before this program ended - Block 1");
    }
};

// A frame as tcsim's frame log has it: when it arrived (the machine's monotonic
// clock, which steady_clock reads too), what became of it, its code and arguments.
struct TcsimFrame {
    long long ms = 0;
    std::string heard;             // "answered", "held" or "unheard"
    std::vector<long long> words;  // the code, then the arguments
    bool Answered() const { return heard == "answered"; }
    bool Is(long long code, long long first = -1) const {
        return !words.empty() && words[0] == code && (first < 0 || (words.size() > 1 && words[1] == first));
    }
    std::string Text() const {
        std::string text = heard;
        for (long long word : words) text += " " + std::to_string(word);
        return text;
    }
};
inline std::vector<TcsimFrame> ReadTcsimFrames(const std::string& path) {
    std::vector<TcsimFrame> frames;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        TcsimFrame frame;
        if (!(words >> frame.ms >> frame.heard)) continue;
        long long word = 0;
        while (words >> word) frame.words.push_back(word);
        frames.push_back(frame);
    }
    return frames;
}
inline std::string FramesText(const std::vector<TcsimFrame>& frames) {
    std::string text;
    for (const TcsimFrame& frame : frames) text += frame.Text() + "\n";
    return text;
}
// Seconds from a moment of tcsim's frame log until now.
inline double SecondsSinceFrame(const TcsimFrame& frame) {
    const auto now = std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::steady_clock::now().time_since_epoch());
    return static_cast<double>(now.count() - frame.ms) / 1000.0;
}

// The roads a run is prepared on to Begin Run.
enum class Prepared { LibraryRunProtocol, WorkshopRunWithPlate, EndPointRun, CollectFactors };

// The serial link waits ten seconds for an answer: the refusal comes after one such
// wait and its margin, not one per ask of the start.
constexpr double kOneWaitSeconds = 15;
constexpr const char* kHeadStatusUnread =
    "The instrument's head status cannot be read.  Reinitialize the instrument and try again.";

// A run prepared on each road to Begin Run.
class PreparedOnARoad : public LostInstrument {
protected:
    // The Library shown with the run's plate clicked in it.
    library::ui::frmLibraryView* LibraryWithPlate(shell::ui::ShellProgram& program,
                                                  const std::string& plate) {
        QTest::mouseClick(program.NavigationBarView().Picture(shell::NavModule::Library), Qt::LeftButton);
        library::ui::frmLibraryView* library = LibraryView(program);
        EXPECT_NE(library, nullptr);
        if (library != nullptr)
            shell::testing::ClickLibraryFile(*library, library::frmLibrary::kTabPlateSetup, plate, Shown());
        return library;
    }
    // The run prepared by the road's own button: Run Prep shown, Begin Run on.
    void Prepare(shell::ui::ShellProgram& program, Prepared road) {
        const std::string plate = std::string(kName) + ".psm";
        const std::string protocol = std::string(kName) + ".tmo";
        switch (road) {
            case Prepared::LibraryRunProtocol:
                ASSERT_NO_FATAL_FAILURE(RunFromTheLibrary(program, plate, protocol));
                break;
            case Prepared::WorkshopRunWithPlate: {
                // Chosen in the Library, which opens them in the Workshop too.
                library::ui::frmLibraryView* library = LibraryWithPlate(program, plate);
                ASSERT_NE(library, nullptr);
                shell::testing::ClickLibraryFile(*library, library::frmLibrary::kTabProtocol, protocol,
                                                 Shown());
                QTest::mouseClick(program.NavigationBarView().Picture(shell::NavModule::Workshop),
                                  Qt::LeftButton);
                ASSERT_NO_FATAL_FAILURE(ClickWorkshopTab(program, 0));
                QLabel* run = WorkshopPicture(program, "picEPRun");
                ASSERT_NE(run, nullptr);
                QTest::mouseClick(run, Qt::LeftButton);
                break;
            }
            case Prepared::EndPointRun: {
                library::ui::frmLibraryView* library = LibraryWithPlate(program, plate);
                ASSERT_NE(library, nullptr);
                auto* endPoint = library->findChild<QPushButton*>("picVPSEPARun");
                ASSERT_NE(endPoint, nullptr);
                QTest::mouseClick(endPoint, Qt::LeftButton);
                ASSERT_EQ(program.Run().rtuQueryPcolRunType(), protocol::runtype::EndPoint) << Shown();
                break;
            }
            case Prepared::CollectFactors: {
                QTest::mouseClick(program.NavigationBarView().Picture(shell::NavModule::Instrument),
                                  Qt::LeftButton);
                auto* tabs = Widget<QTabBar>(program, "frmInstrument", "tabstripInstrument");
                ASSERT_NE(tabs, nullptr);
                QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(1).center());
                ASSERT_NO_FATAL_FAILURE(ClickInRunTimeCentral(program, "picCollectPWF"));
                ASSERT_EQ(program.Run().rtuQueryPcolRunType(), protocol::runtype::PersistentWellFactor)
                    << Shown();
                break;
            }
        }
        ASSERT_TRUE(program.App().Run().RunPrep().IsRunEnabled()) << Shown();
    }
    // The program started on tcsim and a short run prepared on `road`. Every dwell is
    // held until the program is done with its step: a run started on the instrument
    // stays in its first dwell, and a run after a refusal is read whole however busy
    // the machine. `readsPerDwell` ("0": none) in place of the fixture's: a dwell that
    // needs no read goes on while the program hears nothing.
    void StartAndPrepare(shell::ui::ShellProgram& program, Prepared road,
                         const char* readsPerDwell = nullptr) {
        StopTcsim(SIGTERM);
        hold_ = runroad::HoldDwells{};
        frameLog_ = folder.file("tcsim-frames.log");
        ASSERT_NO_FATAL_FAILURE(StartTcsim(readsPerDwell));
        Start(program, false, true);
        // The Workshop gives the plate it runs its own filter set: a plate of a dye on
        // another set is one it cannot read.
        ASSERT_NO_FATAL_FAILURE(WriteRunDocuments(
            3, road == Prepared::WorkshopRunWithPlate ? runroad::kFam490OnSet4 : runroad::kFamOnSet1));
        ASSERT_NO_FATAL_FAILURE(Prepare(program, road));
    }
    // Begin Run clicked on the run prepared, its data file named where it is asked
    // for: answers the seconds the click held the program.
    double ClickBeginRun(shell::ui::ShellProgram& program, Prepared road) {
        // A collection run's data file is named without asking.
        if (road != Prepared::CollectFactors) ui.ui.dialogAnswers.push_back(UserFile("Refused.odm"));
        QLabel* begin = WorkshopPicture(program, "picRPBegin");
        if (begin == nullptr || !begin->isVisible()) {
            ADD_FAILURE() << "Begin Run is not shown";
            return 0;
        }
        const auto clicked = std::chrono::steady_clock::now();
        QTest::mouseClick(begin, Qt::LeftButton);
        return SecondsSince(clicked);
    }
    // The frames tcsim's log holds (StartAndPrepare), from the `from`th on.
    std::vector<TcsimFrame> TcsimFrames(std::size_t from = 0) const {
        std::vector<TcsimFrame> frames = ReadTcsimFrames(frameLog_);
        frames.erase(frames.begin(),
                     frames.begin() + static_cast<std::ptrdiff_t>(std::min(from, frames.size())));
        return frames;
    }
    // Begin Run refused: one line on the error bar, the run not running, Begin Run off
    // with Run Prep asking for Initialize Instrument.
    void ExpectRefused(shell::ui::ShellProgram& program) {
        EXPECT_FALSE(program.Run().IsProtocolRunning(0));
        ASSERT_EQ(ui.ui.barLines.size(), 1u) << Shown();
        EXPECT_EQ(ui.ui.barLines[0].type, 1);
        EXPECT_FALSE(program.App().Run().RunPrep().IsRunEnabled());
        EXPECT_FALSE(PictureEnabled(WorkshopPicture(program, "picRPBegin"), "beginemurun"));
        EXPECT_EQ(RunPrepSays(program), kNoAnswerPrepareAgain);
    }
};

// From the moment the instrument fell silent: the wait for the unanswered ask, and
// one more where an ask to take the protocol off again must go out. The program's
// own work before the silence is no wait for the instrument, and is not counted.
constexpr double kOneMoreAskSeconds = 25;
constexpr const char* kRefusedRunStopped =
    "of the run whose Begin Run this program refused when the instrument "
    "did not answer.  This program has stopped it on the instrument.";
// Head 1 as tcsim says: its run state (0 idle, 1 running, 3 complete), its slot, and
// whether slot 0 holds a protocol; run state -1 when tcsim said nothing.
struct TcsimHead {
    int run = -1;
    int slot = -1;
    int slotZeroStored = -1;
};
inline TcsimHead ReadTcsimHead(const std::string& state) {
    TcsimHead head;
    if (std::sscanf(state.c_str(), "state %d %d %d", &head.run, &head.slot, &head.slotZeroStored) != 3)
        return TcsimHead{};
    return head;
}

}  // namespace lostinstrument
